/*
 * The one place that ties the engine interface to Qt Multimedia.
 */
#include "media/voz/MotorGrabacion.h"

#include "media/TaMediosQt.h"

std::unique_ptr<MotorGrabacion> MotorGrabacion::delSistema()
{
    // The result is passed on unchecked, so a null reaches the caller.
    return TaMediosQt::compartido().microfono();
}

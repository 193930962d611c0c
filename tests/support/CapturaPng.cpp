/*
 * Shows the widget if needed, grabs it and saves it as a PNG, replacing an earlier capture of the
 * same name.
 */
#include "support/CapturaPng.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

QString carpetaCapturas()
{
    return QStringLiteral(TANDELO_CAPTURAS_DIR);
}

QString capturarPng(QWidget *widget, const QString &nombre)
{
    if (!widget)
        return {};
    // The widget stays shown after the call.
    if (!widget->isVisible())
        widget->show();
    widget->ensurePolished();
    QDir().mkpath(carpetaCapturas());
    const QString ruta = carpetaCapturas() + QLatin1Char('/') + nombre + QStringLiteral(".png");
    const QPixmap imagen = widget->grab();
    if (imagen.isNull() || !imagen.save(ruta, "PNG"))
        return {};
    return ruta;
}

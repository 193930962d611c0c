#include "permissions/TaAutorizacion.h"

#include "platform/base/Registro.h"

#include <QCoreApplication>
#include <QPointer>

TaAutorizacion &TaAutorizacion::compartida()
{
    static QPointer<TaAutorizacion> instancia;
    if (!instancia)
        instancia = new TaAutorizacion(QCoreApplication::instance());
    return *instancia;
}

TaAutorizacion::TaAutorizacion(QObject *parent)
    : QObject(parent)
{
}

void TaAutorizacion::setColorMarca(std::optional<quint32> color)
{
    if (color == m_colorMarca)
        return;
    m_colorMarca = color;
    qCDebug(lcPermissions) << "color de marca"
                           << (color ? QString::number(*color, 16) : QStringLiteral("ninguno"));
    emit colorMarcaCambio();
}

/*
 * Holds one optional colour and signals its changes.
 */
#include "theme/color/TaMarcaEmpresa.h"

#include "platform/base/Registro.h"

#include <QCoreApplication>
#include <QPointer>

TaMarcaEmpresa &TaMarcaEmpresa::compartida()
{
    static QPointer<TaMarcaEmpresa> instancia;
    // Owned by the application object when there is one; once that deletes it, the QPointer reads
    // null and the next call makes another.
    if (!instancia)
        instancia = new TaMarcaEmpresa(QCoreApplication::instance());
    return *instancia;
}

TaMarcaEmpresa::TaMarcaEmpresa(QObject *parent)
    : QObject(parent)
{
}

void TaMarcaEmpresa::setColorMarca(std::optional<quint32> color)
{
    if (color == m_colorMarca)
        return;
    // Stored before the signal, so slots read the new value.
    m_colorMarca = color;
    qCDebug(lcTheme) << "color de marca" << (color ? QString::number(*color, 16) : QStringLiteral("ninguno"));
    emit colorMarcaCambio();
}

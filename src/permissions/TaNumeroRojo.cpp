#include "permissions/TaNumeroRojo.h"

#include "platform/base/Reloj.h"

#include <QCoreApplication>
#include <QPointer>

TaNumeroRojo &TaNumeroRojo::compartida()
{
    static QPointer<TaNumeroRojo> instancia;
    if (!instancia)
        instancia = new TaNumeroRojo(QCoreApplication::instance());
    return *instancia;
}

void TaNumeroRojo::leido(const QString &ruta)
{
    if (ruta.isEmpty())
        return;
    m_ocultos.insert(ruta, Reloj::sistema().ahora());
    emit cambio();
}

void TaNumeroRojo::mostrar(const QString &ruta)
{
    if (m_ocultos.remove(ruta) > 0)
        emit cambio();
}

bool TaNumeroRojo::oculto(const QString &ruta, const QDateTime &ts) const
{
    const auto it = m_ocultos.constFind(ruta);
    return it != m_ocultos.constEnd() && (!ts.isValid() || ts <= it.value());
}

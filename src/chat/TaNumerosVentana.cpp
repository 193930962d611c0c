#include "chat/TaNumerosVentana.h"

#include "permissions/TaNumeroRojo.h"

std::optional<QString> taRutaChat(const QString &empresaId, const QString &chatId)
{
    if (empresaId.isEmpty() || chatId.isEmpty())
        return std::nullopt;
    return QStringLiteral("empresas/%1/chats/%2").arg(empresaId, chatId);
}

QMap<Seccion, int> taNumerosArea(const TaCuentasVentana &c)
{
    if (!c.listo || !c.c1)
        return {};
    return {{Seccion::feed, c.feed}, {Seccion::trabajo, c.trabajo}, {Seccion::empresa, c.empresa},
            {Seccion::ajustes, c.invitaciones}};
}

TaNumerosRojo::TaNumerosRojo(QObject *parent) : TaNumerosVentana(parent)
{
    connect(&TaNumeroRojo::compartida(), &TaNumeroRojo::cambio, this, &TaNumerosVentana::cambio);
}

TaCuentasVentana TaNumerosRojo::cuentas(const QString &) const { return {}; }

void TaNumerosRojo::verChat(const std::optional<QString> &) {}

void TaNumerosRojo::sellarVisto(const QString &, const QString &) {}

/*
 * Turns the shared counter state into a snapshot for one company and passes the window's calls on
 * to that state. `cuentas` builds a new snapshot per call and `taNumerosArea` picks the sidebar's
 * numbers from it; nothing is kept here, so `cambio` is the cue to ask again.
 */
#include "chat/TaNumerosVentana.h"

#include "permissions/TaNumeroRojo.h"


std::optional<QString> taRutaChat(const QString &empresaId, const QString &chatId)
{
    if (empresaId.isEmpty() || chatId.isEmpty())
        return std::nullopt;
    // Both ids are filled in by one `arg` call, so a "%2" inside the first id is not replaced: "a"
    // and "b" give "empresas/a/chats/b".
    return QStringLiteral("empresas/%1/chats/%2").arg(empresaId, chatId);
}

QMap<Seccion, int> taNumerosArea(const TaCuentasVentana &c)
{
    // Past this check all four sections are in the map, zeros included, so an empty map means
    // unknown counts.
    if (!c.listo || !c.c1)
        return {};
    return {{Seccion::feed, c.feed}, {Seccion::trabajo, c.trabajo}, {Seccion::empresa, c.empresa},
            {Seccion::ajustes, c.invitaciones}};
}

TaNumerosRojo::TaNumerosRojo(QObject *parent) : TaNumerosVentana(parent)
{
    connect(&TaNumeroRojo::compartida(), &TaNumeroRojo::cambio, this, &TaNumerosVentana::cambio);
}

namespace {

std::optional<QDateTime> fecha(const std::optional<db::Timestamp> &t)
{
    if (!t)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(t->toMillis(), Qt::UTC);
}

} // namespace

TaCuentasVentana TaNumerosRojo::cuentas(const QString &empresaId) const
{
    const TaEstadoNumeroRojo &e = TaNumeroRojo::compartida().estado();
    TaCuentasVentana c;
    c.listo = e.listo;
    c.c1 = e.doc.c1;
    // Counts stay zero and dates unset here; `listo` tells this apart from a company with nothing
    // unread.
    if (!c.listo)
        return c;
    c.noLeidos = e.deEmpresaInterno(empresaId);
    for (const TaPendiente &p : e.visiblesPendientes())
        if (p.e == empresaId && p.cx.isEmpty())
            c.rutasNoLeidas.insert(p.ruta);
    c.feed = e.feed(empresaId);
    c.trabajo = e.trabajo(empresaId);
    c.empresa = e.empresa(empresaId);
    c.invitaciones = e.invitaciones();
    c.masNuevoFeed = fecha(e.masNuevo(QStringLiteral("feed"), empresaId));
    c.masNuevoMemoria = fecha(e.masNuevo(QStringLiteral("memoria"), empresaId));
    return c;
}

void TaNumerosRojo::verChat(const std::optional<QString> &ruta) { TaNumeroRojo::compartida().verChat(ruta); }

void TaNumerosRojo::sellarVisto(const QString &tipo, const QString &empresaId)
{
    TaNumeroRojo::compartida().sellarVisto(tipo, empresaId);
}

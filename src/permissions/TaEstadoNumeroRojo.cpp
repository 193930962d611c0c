/*
 * Turns the counters document into plain items and works out which of them still count. Each
 * accepted reading replaces the document whole, while hides, seals and the chat on screen are kept
 * beside it and applied as filters when a count is asked for. The two visibles lists do that
 * filtering, and the section counters, the newest-item query and the dock number all start from
 * them, so a new filter belongs there. Accepting a reading also discards the hides and seals that
 * no longer match anything in it.
 */
#include "permissions/TaEstadoNumeroRojo.h"

namespace {

// Lives as long as the program, so mapaDe can return a reference to it when the wanted map is
// absent.
const db::Value kVacio = db::Value::emptyMap();

QString textoDe(const db::Value &m, std::string_view clave)
{
    const db::Value *v = m.isMap() ? m.get(clave) : nullptr;
    return v && v->isString() ? QString::fromStdString(v->stringValue()) : QString();
}

// An item without a usable time gets the earliest one, so a seal on its section, whatever its
// time, covers it.
db::Timestamp horaDe(const db::Value &m)
{
    const db::Value *v = m.isMap() ? m.get(std::string_view("ts")) : nullptr;
    return v && v->isTimestamp() ? v->timestampValue() : kPasadoLejano;
}

const db::Value &mapaDe(const db::Value &datos, std::string_view clave)
{
    const db::Value *v = datos.isMap() ? datos.get(clave) : nullptr;
    return v && v->isMap() ? *v : kVacio;
}

// The item under `ruta`: the unread chats first, then the others.
const TaPendiente *itemDe(const TaDocNumeroRojo &doc, const QString &ruta)
{
    if (auto it = doc.pendientes.constFind(ruta); it != doc.pendientes.constEnd())
        return &it.value();
    if (auto it = doc.otros.constFind(ruta); it != doc.otros.constEnd())
        return &it.value();
    return nullptr;
}

template <typename Condicion> int contar(const QList<TaPendiente> &items, Condicion &&condicion)
{
    int n = 0;
    for (const TaPendiente &p : items)
        n += condicion(p) ? 1 : 0;
    return n;
}

} // namespace

const QSet<QString> &taSumandosTrabajo()
{
    static const QSet<QString> s{QStringLiteral("tarea"), QStringLiteral("evento")};
    return s;
}

const QSet<QString> &taSumandosEmpresa()
{
    static const QSet<QString> s{QStringLiteral("mencion"), QStringLiteral("ingreso"), QStringLiteral("solicitud"),
                                 QStringLiteral("puesto"), QStringLiteral("memoria")};
    return s;
}

const QSet<QString> &taSumandosConSello()
{
    static const QSet<QString> s{QStringLiteral("feed"), QStringLiteral("memoria")};
    return s;
}

QString taClaveSello(const QString &s, const QString &e)
{
    return s + QChar(0x00B7) + e;
}

TaDocNumeroRojo TaDocNumeroRojo::leer(const db::Value &datos)
{
    TaDocNumeroRojo d;
    for (const auto &[clave, valor] : mapaDe(datos, "pendientes").mapValue()) {
        const QString ruta = QString::fromStdString(clave);
        // The kind is fixed here and not read from the entry, and the last field stays empty
        // because only the other items carry a chat route.
        d.pendientes.insert(ruta, TaPendiente{ruta, QStringLiteral("chat"), textoDe(valor, "e"), textoDe(valor, "cx"),
                                              horaDe(valor), QString()});
    }
    for (const auto &[clave, valor] : mapaDe(datos, "otros").mapValue()) {
        const QString ruta = QString::fromStdString(clave);
        d.otros.insert(ruta, TaPendiente{ruta, textoDe(valor, "s"), textoDe(valor, "e"), textoDe(valor, "cx"),
                                         horaDe(valor), textoDe(valor, "c")});
    }
    const db::Value *c1 = datos.isMap() ? datos.get(std::string_view("c1")) : nullptr;
    d.c1 = c1 && c1->isBoolean() && c1->boolValue();
    return d;
}

void TaEstadoNumeroRojo::recibir(const TaLecturaNumeroRojo &lectura)
{
    if (lectura.error)
        return;
    // A document absent from the cache may still exist in the service, so this reading must not
    // empty the counts or mark the state as ready.
    if (!lectura.existe && lectura.deCache)
        return;
    // Here a missing document is the service's own answer, so it counts as an empty one and clears
    // the numbers.
    doc = lectura.existe ? lectura.doc : TaDocNumeroRojo{};
    listo = true;
    confirmado = !lectura.deCache;
    // A hide lasts while the item keeps the time it had; a newer version shows again.
    for (auto it = ocultos.begin(); it != ocultos.end();) {
        // An item hidden with time 100 stays hidden while the document still says 100; if it comes
        // back with 120, or is gone, the hide is erased.
        const TaPendiente *p = itemDe(doc, it.key());
        if (p && p->ts == it.value())
            ++it;
        else
            it = ocultos.erase(it);
    }
    // A seal lasts while it still hides something.
    for (auto it = sellados.begin(); it != sellados.end();) {
        // A feed seal at 50 is kept while the document holds a feed item of that company dated 50
        // or earlier; if just one dated 60 remains, the seal goes, and that item was visible
        // anyway.
        bool tapa = false;
        for (const TaPendiente &p : std::as_const(doc.otros)) {
            if (p.ts <= it.value() && taClaveSello(p.s, p.e) == it.key()) {
                tapa = true;
                break;
            }
        }
        if (tapa)
            ++it;
        else
            it = sellados.erase(it);
    }
}

void TaEstadoNumeroRojo::ocultar(const QString &ruta)
{
    if (const TaPendiente *p = itemDe(doc, ruta))
        ocultos.insert(ruta, p->ts);
}

void TaEstadoNumeroRojo::leido(const QString &ruta)
{
    ocultar(ruta);
    // Mentions with no chat have an empty route in `c`, so an empty `ruta` would match and hide
    // them all.
    if (ruta.isEmpty())
        return;
    for (const TaPendiente &p : std::as_const(doc.otros)) {
        // The hide is stored under the mention's own route and time, so recibir can later compare
        // it with that same item.
        if (p.s == QLatin1String("mencion") && p.c == ruta)
            ocultos.insert(p.ruta, p.ts);
    }
}

void TaEstadoNumeroRojo::sellar(const QString &s, const QString &e, db::Timestamp hasta)
{
    const QString clave = taClaveSello(s, e);
    const db::Timestamp actual = sellados.value(clave, kPasadoLejano);
    // Equality is accepted so that a first seal at kPasadoLejano is still stored; with a strict
    // comparison, items without a time could never be sealed.
    if (hasta >= actual)
        sellados.insert(clave, hasta);
}

QList<TaPendiente> TaEstadoNumeroRojo::visiblesPendientes() const
{
    QList<TaPendiente> lista;
    for (const TaPendiente &p : doc.pendientes) {
        // Being on screen leaves no mark: once another chat is shown, this one counts again unless
        // it was also hidden.
        if ((enPantalla && p.ruta == *enPantalla) || ocultos.contains(p.ruta))
            continue;
        lista.append(p);
    }
    return lista;
}

QList<TaPendiente> TaEstadoNumeroRojo::visiblesOtros() const
{
    QList<TaPendiente> lista;
    for (const TaPendiente &p : doc.otros) {
        if (ocultos.contains(p.ruta))
            continue;
        // The check for an empty chat route keeps mentions without one visible even if the route
        // on screen is an empty string.
        if (p.s == QLatin1String("mencion") && !p.c.isEmpty() && enPantalla && p.c == *enPantalla)
            continue;
        if (taSumandosConSello().contains(p.s)) {
            const auto sello = sellados.constFind(taClaveSello(p.s, p.e));
            // The limit is inclusive because a section is sealed with the time of its newest item,
            // which must disappear too.
            if (sello != sellados.constEnd() && p.ts <= sello.value())
                continue;
        }
        lista.append(p);
    }
    return lista;
}

int TaEstadoNumeroRojo::deEmpresaInterno(const QString &empresaId) const
{
    // Chats shared with another company carry a connection id and are left out, though numeroDock
    // still includes them.
    return contar(visiblesPendientes(), [&](const TaPendiente &p) { return p.e == empresaId && p.cx.isEmpty(); });
}

int TaEstadoNumeroRojo::feed(const QString &empresaId) const
{
    return contar(visiblesOtros(), [&](const TaPendiente &p) { return p.s == QLatin1String("feed") && p.e == empresaId; });
}

int TaEstadoNumeroRojo::trabajo(const QString &empresaId) const
{
    return contar(visiblesOtros(), [&](const TaPendiente &p) {
        return taSumandosTrabajo().contains(p.s) && p.e == empresaId && p.cx.isEmpty();
    });
}

int TaEstadoNumeroRojo::empresa(const QString &empresaId) const
{
    // Unlike trabajo, this does not look at the connection id, so an item counts here with or
    // without one.
    return contar(visiblesOtros(),
                  [&](const TaPendiente &p) { return taSumandosEmpresa().contains(p.s) && p.e == empresaId; });
}

int TaEstadoNumeroRojo::invitaciones() const
{
    return contar(visiblesOtros(), [](const TaPendiente &p) { return p.s == QLatin1String("invitacion"); });
}

std::optional<db::Timestamp> TaEstadoNumeroRojo::masNuevo(const QString &s, const QString &e) const
{
    std::optional<db::Timestamp> mas;
    for (const TaPendiente &p : visiblesOtros()) {
        // The first match is taken whatever its time, so an item dated kPasadoLejano still gives a
        // result and not none.
        if (p.s == s && p.e == e && (!mas || p.ts > *mas))
            mas = p.ts;
    }
    return mas;
}

int TaEstadoNumeroRojo::numeroDock() const
{
    // With 3 visible chats and 2 other items the result is 5 when c1 is true and 3 when it is
    // false.
    return int(visiblesPendientes().size()) + (doc.c1 ? int(visiblesOtros().size()) : 0);
}

/*
 * Keeps two sorted runs of messages, `viejos` and `vivos`, that meet without overlap. Each live
 * snapshot moves what slid out of the window into `viejos` and trims what no longer precedes the
 * window; pages are filtered against the same boundary, so the two runs can be shown one after the
 * other. Messages fetched ahead wait in `viejos` with their ids in `ocultos`. When the window
 * empties or jumps ahead, the older part is dropped and `epoca` rises.
 */
#include "model/mensajes/TaHistorialMensajes.h"

#include <QHash>

#include <algorithm>

// Two messages with the same `ts`, or both without one, fall back to the id, so distinct ids never
// tie and the boundary between old and live is exact.
bool TaHistorialMensajes::antes(const Mensaje &a, const Mensaje &b)
{
    if (a.ts && b.ts) {
        if (*a.ts != *b.ts)
            return *a.ts < *b.ts;
    } else if (a.ts.has_value() != b.ts.has_value()) {
        return a.ts.has_value();   // an untimed message lies after every timed one
    }
    return a.id < b.id;
}

QList<MensajeCompartido> TaHistorialMensajes::unir(const QList<MensajeCompartido> &a, const QList<MensajeCompartido> &b)
{
    QHash<QString, qsizetype> donde;
    QList<MensajeCompartido> r;
    donde.reserve(a.size() + b.size());
    r.reserve(a.size() + b.size());
    for (const QList<MensajeCompartido> *l : {&a, &b}) {
        for (const MensajeCompartido &m : *l) {
            auto it = donde.constFind(m->id);
            if (it != donde.constEnd()) {
                // The later copy takes the slot: [m1, m2] with [m2', m3] gives [m1, m2', m3]. Its
                // `ts` may differ, hence the sort at the end.
                r[*it] = m;
            } else {
                donde.insert(m->id, r.size());
                r.append(m);
            }
        }
    }
    std::stable_sort(r.begin(), r.end(), [](const MensajeCompartido &x, const MensajeCompartido &y) { return antes(*x, *y); });
    return r;
}

QList<Mensaje> TaHistorialMensajes::fijados(const QList<MensajeCompartido> &cargados, const std::optional<QList<Mensaje>> &escuchados)
{
    const auto cuenta = [](const Mensaje &m) { return m.fijado && !m.eliminado; };
    QList<Mensaje> r;
    // A given but empty list is an answer too: nothing is pinned, and `cargados` is not consulted.
    if (escuchados) {
        for (const Mensaje &m : *escuchados)
            if (cuenta(m))
                r.append(m);
        std::stable_sort(r.begin(), r.end(), &antes);
        return r;
    }
    for (const Mensaje &m : cargados)
        if (cuenta(m))
            r.append(m);
    return r;
}

void TaHistorialMensajes::tirar()
{
    viejos.clear();
    ocultos.clear();
    ++epoca;
}

void TaHistorialMensajes::recibirVivos(QList<MensajeCompartido> nuevos, bool lleno, bool delServidor)
{
    // What did not change keeps its record: a snapshot maps every message of the window again.
    if (!vivos.isEmpty() && !nuevos.isEmpty()) {
        // The keys are views into ids owned by `vivos`, so `vivos` must not change while this map
        // is used.
        QHash<QStringView, qsizetype> donde;
        donde.reserve(vivos.size());
        for (qsizetype i = 0; i < vivos.size(); ++i)
            donde.insert(QStringView(vivos.at(i)->id), i);
        for (MensajeCompartido &m : nuevos)
            if (const auto it = donde.constFind(QStringView(m->id)); it != donde.constEnd() && vivos.at(*it) == m)
                m = vivos.at(*it);
    }
    llenoVivo = lleno;
    if (!lleno && delServidor)
        inicioVisto = true;
    // An empty window throws the older pages away too, and `epoca` rises even if nothing was held.
    if (nuevos.isEmpty()) {
        vivos.clear();
        tirar();
        return;
    }
    const Mensaje &primero = *nuevos.first();
    // Only a full window pushes messages out; one absent from a short window is not kept. With a
    // window of three, [m1, m2, m3] followed by [m2, m3, m4] moves m1 to `viejos`, and finding m2
    // in the old window proves the overlap.
    if (lleno && !vivos.isEmpty()) {
        QSet<QString> enNueva;
        enNueva.reserve(nuevos.size());
        for (const MensajeCompartido &m : nuevos)
            enNueva.insert(m->id);
        QList<MensajeCompartido> salidos;
        bool solapa = false;
        for (const MensajeCompartido &m : std::as_const(vivos)) {
            if (m->id == primero.id)
                solapa = true;
            if (!enNueva.contains(m->id) && antes(*m, primero))
                salidos.append(m);
        }
        if (!salidos.isEmpty()) {
            if (!solapa) {
                // The new window jumped past the old one: the history no longer joins it.
                vivos = std::move(nuevos);
                tirar();
                // Messages older than this window were just dropped, so having once seen the start
                // no longer counts.
                inicioVisto = false;
                return;
            }
            // The usual case: the slid-out messages are newer than every old one.
            // Then they append in place; otherwise a full union sorts it out.
            bool alFinal = viejos.isEmpty() || antes(*viejos.last(), *salidos.first());
            if (alFinal) {
                QSet<QString> idsViejos;
                for (const MensajeCompartido &m : std::as_const(salidos))
                    idsViejos.insert(m->id);
                // Comparing the ends does not rule out an id already in `viejos` under another
                // `ts`; appending it would break uniqueness.
                alFinal = std::none_of(viejos.cbegin(), viejos.cend(),
                                       [&](const MensajeCompartido &m) { return idsViejos.contains(m->id); });
            }
            if (alFinal)
                viejos.append(salidos);
            else
                viejos = unir(viejos, salidos);
        }
    }
    // `viejos` is sorted: what does not come before the window is its tail.
    qsizetype corte = viejos.size();
    // A message is not before itself, so an old copy of the first live one is cut as well.
    while (corte > 0 && !antes(*viejos.at(corte - 1), primero))
        --corte;
    const bool quitados = corte != viejos.size();
    if (quitados)
        viejos.resize(corte);
    // `hayMas` is true while `ocultos` holds anything, so the ids of messages just cut must leave
    // it.
    if (quitados && !ocultos.isEmpty()) {
        QSet<QString> quedan;
        for (const MensajeCompartido &m : std::as_const(viejos))
            if (ocultos.contains(m->id))
                quedan.insert(m->id);
        ocultos = std::move(quedan);
    }
    vivos = std::move(nuevos);
}

void TaHistorialMensajes::recibirPagina(const QList<MensajeCompartido> &pagina, bool llena, bool delServidor, bool revelarYa)
{
    if (!llena && delServidor)
        inicioVisto = true;
    QList<MensajeCompartido> tomados;
    // Without live messages there is no boundary to test; the next snapshot cuts what overlaps.
    if (vivos.isEmpty()) {
        tomados = pagina;
    } else {
        const Mensaje &primero = *vivos.first();
        for (const MensajeCompartido &m : pagina)
            if (antes(*m, primero))
                tomados.append(m);
    }
    if (tomados.isEmpty())
        return;
    viejos = unir(viejos, tomados);
    if (!revelarYa)
        for (const MensajeCompartido &m : std::as_const(tomados))
            ocultos.insert(m->id);
}

void TaHistorialMensajes::revelar(qsizetype n)
{
    if (n < 1 || ocultos.isEmpty())
        return;
    // Visible messages are passed over without using up `n`: with [a, b, c] and a and b hidden, n
    // = 1 shows b.
    for (qsizetype i = viejos.size() - 1; i >= 0 && n > 0; --i) {
        if (ocultos.remove(viejos.at(i)->id))
            --n;
    }
}

void TaHistorialMensajes::revelarDesde(const QString &id)
{
    const auto it = std::find_if(viejos.cbegin(), viejos.cend(), [&](const MensajeCompartido &m) { return m->id == id; });
    for (auto i = it; i != viejos.cend(); ++i)
        ocultos.remove((*i)->id);
}

bool TaHistorialMensajes::reemplazar(const Mensaje &m)
{
    for (MensajeCompartido &v : viejos) {
        if (v->id != m.id)
            continue;
        if (*v == m)
            return false;
        // The slot is kept and not sorted again, so the order of `viejos` relies on `m` having the
        // same `ts`.
        v = m;
        return true;
    }
    return false;
}

QList<MensajeCompartido> TaHistorialMensajes::enConversacion(qsizetype hueco) const
{
    QList<MensajeCompartido> r;
    r.reserve(viejos.size() - ocultos.size() + vivos.size() + hueco);
    if (ocultos.isEmpty()) {
        r.append(viejos);
        r.append(vivos);
        return r;
    }
    for (const MensajeCompartido &m : viejos)
        if (!ocultos.contains(m->id))
            r.append(m);
    r.append(vivos);
    return r;
}

std::optional<QString> TaHistorialMensajes::masViejoId() const
{
    // Hidden messages count, so this is the oldest one loaded, not the oldest one shown.
    if (!viejos.isEmpty())
        return viejos.first()->id;
    if (!vivos.isEmpty())
        return vivos.first()->id;
    return std::nullopt;
}

bool TaHistorialMensajes::contiene(const QString &id) const
{
    const auto es = [&](const MensajeCompartido &m) { return m->id == id; };
    return std::any_of(vivos.cbegin(), vivos.cend(), es) || esViejo(id);
}

bool TaHistorialMensajes::esViejo(const QString &id) const
{
    return std::any_of(viejos.cbegin(), viejos.cend(), [&](const MensajeCompartido &m) { return m->id == id; });
}

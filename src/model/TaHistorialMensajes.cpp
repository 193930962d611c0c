/*
 * Keeps a conversation as two sorted runs: `vivos`, the latest live window, and `viejos`, the
 * messages before it. recibirVivos replaces the window and moves what slid out of it into
 * `viejos`; recibirPagina merges older pages there, hidden through `ocultos` until revelar or
 * revelarDesde shows them. Both trim at the window's first message, so enConversacion can join the
 * runs without sorting. All of this rests on the order given by `antes`, which a live window must
 * already follow when it is handed in.
 */
#include "model/TaHistorialMensajes.h"

#include <QHash>

#include <algorithm>

// A strict order by time and then id, so messages with equal times, or with none, still have one
// fixed order.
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

QList<Mensaje> TaHistorialMensajes::unir(const QList<Mensaje> &a, const QList<Mensaje> &b)
{
    QHash<QString, qsizetype> donde;
    QList<Mensaje> r;
    donde.reserve(a.size() + b.size());
    r.reserve(a.size() + b.size());
    for (const QList<Mensaje> *l : {&a, &b}) {
        for (const Mensaje &m : *l) {
            auto it = donde.constFind(m.id);
            if (it != donde.constEnd()) {
                // The copy read last wins, so `b` overrides `a`: [1, 2] with [2', 3] gives [1, 2',
                // 3]. The sort below moves the message if its time changed.
                r[*it] = m;
            } else {
                donde.insert(m.id, r.size());
                r.append(m);
            }
        }
    }
    std::stable_sort(r.begin(), r.end(), &antes);
    return r;
}

QList<Mensaje> TaHistorialMensajes::fijados(const QList<Mensaje> &cargados, const std::optional<QList<Mensaje>> &escuchados)
{
    const auto cuenta = [](const Mensaje &m) { return m.fijado && !m.eliminado; };
    QList<Mensaje> r;
    // A listened list replaces the loaded messages even when it is empty; only its absence falls
    // back to them, in the order they come.
    for (const Mensaje &m : escuchados ? *escuchados : cargados)
        if (cuenta(m))
            r.append(m);
    if (escuchados)
        std::stable_sort(r.begin(), r.end(), &antes);
    return r;
}

void TaHistorialMensajes::tirar()
{
    viejos.clear();
    ocultos.clear();
    // A value of `epoca` noted before the drop no longer matches after it.
    ++epoca;
}

void TaHistorialMensajes::recibirVivos(QList<Mensaje> nuevos, bool lleno, bool delServidor)
{
    llenoVivo = lleno;
    // A server window with room to spare holds the whole conversation, so its beginning is known.
    // A short window from elsewhere proves nothing.
    if (!lleno && delServidor)
        inicioVisto = true;
    if (nuevos.isEmpty()) {
        vivos.clear();
        tirar();
        return;
    }
    const Mensaje &primero = nuevos.first();
    // Only a full window pushes messages out: [a, b, c] followed by [b, c, d] makes `a` old. In a
    // shorter one a missing message did not slide out, so it is not kept.
    if (lleno && !vivos.isEmpty()) {
        QSet<QString> enNueva;
        enNueva.reserve(nuevos.size());
        for (const Mensaje &m : nuevos)
            enNueva.insert(m.id);
        QList<Mensaje> salidos;
        bool solapa = false;
        for (const Mensaje &m : std::as_const(vivos)) {
            if (m.id == primero.id)
                solapa = true;
            if (!enNueva.contains(m.id) && antes(m, primero))
                salidos.append(m);
        }
        if (!salidos.isEmpty()) {
            if (!solapa) {
                // The new window jumped past the old one: the history no longer joins it.
                vivos = std::move(nuevos);
                tirar();
                inicioVisto = false;
                return;
            }
            // The usual case: the slid-out messages are newer than every old one.
            // Then they append in place; otherwise a full union sorts it out.
            bool alFinal = viejos.isEmpty() || antes(viejos.last(), salidos.first());
            if (alFinal) {
                QSet<QString> idsViejos;
                for (const Mensaje &m : std::as_const(salidos))
                    idsViejos.insert(m.id);
                // An id already in `viejos` would appear twice after a plain append, even when the
                // order fits; unir replaces it instead.
                alFinal = std::none_of(viejos.cbegin(), viejos.cend(),
                                       [&](const Mensaje &m) { return idsViejos.contains(m.id); });
            }
            if (alFinal)
                viejos.append(salidos);
            else
                viejos = unir(viejos, salidos);
        }
    }
    // `viejos` is sorted: what does not come before the window is its tail.
    qsizetype corte = viejos.size();
    // Equal counts as not before, so the window's own first message leaves `viejos` too.
    while (corte > 0 && !antes(viejos.at(corte - 1), primero))
        --corte;
    const bool quitados = corte != viejos.size();
    if (quitados)
        viejos.resize(corte);
    if (quitados && !ocultos.isEmpty()) {
        // Hidden ids must all belong to `viejos`: enConversacion subtracts their number when it
        // reserves.
        QSet<QString> quedan;
        for (const Mensaje &m : std::as_const(viejos))
            if (ocultos.contains(m.id))
                quedan.insert(m.id);
        ocultos = std::move(quedan);
    }
    // `primero` refers into `nuevos`, so the list is moved only once the trimming is done.
    vivos = std::move(nuevos);
}

void TaHistorialMensajes::recibirPagina(const QList<Mensaje> &pagina, bool llena, bool delServidor, bool revelarYa)
{
    if (!llena && delServidor)
        inicioVisto = true;
    QList<Mensaje> tomados;
    if (vivos.isEmpty()) {
        tomados = pagina;
    } else {
        // The window wins over the page: what lies at or after its first message is left out, so
        // no message ends up in both runs.
        const Mensaje &primero = vivos.first();
        for (const Mensaje &m : pagina)
            if (antes(m, primero))
                tomados.append(m);
    }
    if (tomados.isEmpty())
        return;
    viejos = unir(viejos, tomados);
    if (!revelarYa)
        for (const Mensaje &m : std::as_const(tomados))
            ocultos.insert(m.id);
}

void TaHistorialMensajes::revelar(qsizetype n)
{
    if (n < 1 || ocultos.isEmpty())
        return;
    // Goes from the newest end, so messages appear next to those already shown. With a, b and c
    // hidden in [a, b, c, d] and n = 2, c and b appear and a stays hidden; d does not count.
    for (qsizetype i = viejos.size() - 1; i >= 0 && n > 0; --i) {
        if (ocultos.remove(viejos.at(i).id))
            --n;
    }
}

void TaHistorialMensajes::revelarDesde(const QString &id)
{
    const auto it = std::find_if(viejos.cbegin(), viejos.cend(), [&](const Mensaje &m) { return m.id == id; });
    // Shows the message and everything newer in `viejos`; an unknown id gives the end and shows
    // nothing.
    for (auto i = it; i != viejos.cend(); ++i)
        ocultos.remove(i->id);
}

bool TaHistorialMensajes::reemplazar(const Mensaje &m)
{
    for (Mensaje &v : viejos) {
        if (v.id != m.id)
            continue;
        if (v == m)
            return false;
        v = m;
        return true;
    }
    return false;
}

QList<Mensaje> TaHistorialMensajes::enConversacion(qsizetype hueco) const
{
    // Reserved once: a message is a large record, and every regrowth of
    // the list would copy all of them again.
    QList<Mensaje> r;
    // `hueco` only adds capacity; the returned list's size does not include it.
    r.reserve(viejos.size() - ocultos.size() + vivos.size() + hueco);
    if (ocultos.isEmpty()) {
        r.append(viejos);
        r.append(vivos);
        return r;
    }
    for (const Mensaje &m : viejos)
        if (!ocultos.contains(m.id))
            r.append(m);
    r.append(vivos);
    return r;
}

// Hidden messages count as well: this is the oldest one loaded, not the oldest one shown.
std::optional<QString> TaHistorialMensajes::masViejoId() const
{
    if (!viejos.isEmpty())
        return viejos.first().id;
    if (!vivos.isEmpty())
        return vivos.first().id;
    return std::nullopt;
}

bool TaHistorialMensajes::contiene(const QString &id) const
{
    const auto es = [&](const Mensaje &m) { return m.id == id; };
    return std::any_of(vivos.cbegin(), vivos.cend(), es) || esViejo(id);
}

bool TaHistorialMensajes::esViejo(const QString &id) const
{
    return std::any_of(viejos.cbegin(), viejos.cend(), [&](const Mensaje &m) { return m.id == id; });
}

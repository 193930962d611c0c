#include "work/OrigenesTareas.h"

QString OrigenesTareas::nombreDe(const Tarea &t)
{
    QString origen = recortarBlancos(t.origen);
    if (origen.isEmpty())
        origen = QStringLiteral("General");
    return origen;
}

void OrigenesTareas::seguir(const QList<TareaPtr> &tareas)
{
    ++m_pase;
    // The records of the list: a new one has its origin read once, under the key already kept
    // for that text (so that its list's text is the key's own).
    for (const TareaPtr &t : tareas) {
        if (!t)
            continue;
        auto it = m_porTarea.find(t.get());
        if (it == m_porTarea.end()) {
            Entrada e;
            e.tarea = t;
            e.hecha = t->terminada();
            const QString nombre = nombreDe(*t);
            ++m_hashes;
            auto c = m_conteos.constFind(nombre);
            if (c == m_conteos.constEnd()) {
                ++m_hashes;
                c = m_conteos.insert(nombre, {});
            }
            e.lista = c.key();
            it = m_porTarea.insert(t.get(), std::move(e));
        }
        if (it->pase != m_pase) {
            it->pase = m_pase;
            it->vistas = 0;
        }
        ++it->vistas;
    }
    // What each record adds now against what it added before; the records gone leave.
    bool algunaVacia = false;
    for (auto it = m_porTarea.begin(); it != m_porTarea.end();) {
        Entrada &e = it.value();
        const qint64 ahora = e.pase == m_pase ? e.vistas : 0;
        if (ahora != e.veces) {
            sumar(e, ahora - e.veces);
            algunaVacia = algunaVacia || ahora < e.veces;
            e.veces = ahora;
        }
        if (ahora == 0)
            it = m_porTarea.erase(it);
        else
            ++it;
    }
    // A list whose last task went is no list any more (erased by position: no text hashed).
    if (algunaVacia)
        for (auto it = m_conteos.begin(); it != m_conteos.end();)
            it = it->total == 0 ? m_conteos.erase(it) : std::next(it);
}

void OrigenesTareas::sumar(const Entrada &e, qint64 veces)
{
    ++m_hashes;
    ConteoTareas &c = m_conteos[e.lista];
    c.total += veces;
    if (e.hecha)
        c.parcial += veces;
}

QList<TareaPtr> OrigenesTareas::tareasDe(const QString &nombre, const QList<TareaPtr> &tareas) const
{
    QList<TareaPtr> r;
    ++m_hashes;
    const auto c = m_conteos.constFind(nombre);
    if (c == m_conteos.constEnd())
        return r;
    // Every task of that list keeps the key's own text: the same address, no characters compared.
    const QString &clave = c.key();
    for (const TareaPtr &t : tareas) {
        if (!t)
            continue;
        const auto e = m_porTarea.constFind(t.get());
        if (e != m_porTarea.constEnd() && e->lista.constData() == clave.constData() && e->lista.size() == clave.size())
            r.append(t);
    }
    return r;
}

void OrigenesTareas::vaciar()
{
    m_porTarea.clear();
    m_conteos.clear();
}

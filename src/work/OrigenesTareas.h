#pragma once
// The lists the tasks name as their origin (the trimmed `origen`, "General" for none), kept across
// the task store's publications: per list its done and all tasks, and per task record its list.
// Records are immutable and the store hands a changed task over as a new record, so a new list of
// tasks is compared with the last one by the records' addresses and only the records that came or
// went have their origin read (trimmed and hashed): another member's 100,000-character origin on
// a thousand tasks is read once, not again at every change of any task. GUI thread only.
#include "work/Tarea.h"

#include <QHash>

struct ConteoTareas {
    qint64 parcial = 0;   // open tasks (per space) or done ones (per list)
    qint64 total = 0;
    friend bool operator==(const ConteoTareas &, const ConteoTareas &) = default;
};

class OrigenesTareas {
public:
    // Brings the counts to `tareas` (a record listed twice counts twice).
    void seguir(const QList<TareaPtr> &tareas);
    // Per list name: done and all tasks of the last list followed; no entry for a list of none.
    const QHash<QString, ConteoTareas> &conteos() const { return m_conteos; }
    // The tasks of `tareas` (the last list followed) whose list is `nombre`, in its order: the
    // name is hashed once, each task's list compared by its kept text's address.
    QList<TareaPtr> tareasDe(const QString &nombre, const QList<TareaPtr> &tareas) const;
    // Forgets everything (a new company).
    void vaciar();
    // How many list names were hashed since the start (for tests): one or two for a record that
    // came, one for a record that went, one for tareasDe().
    qint64 hashes() const { return m_hashes; }
    // The list name of a task: its trimmed origin, "General" without one.
    static QString nombreDe(const Tarea &t);

private:
    struct Entrada {
        TareaPtr tarea;   // keeps the address from being reused while it is counted
        QString lista;    // shares its text with the key in m_conteos
        bool hecha = false;
        qint64 veces = 0;   // times listed in the last list
        qint64 vistas = 0;   // times met in the pass `pase`
        quint64 pase = 0;
    };
    void sumar(const Entrada &e, qint64 veces);

    QHash<const Tarea *, Entrada> m_porTarea;
    QHash<QString, ConteoTareas> m_conteos;
    quint64 m_pase = 0;
    mutable qint64 m_hashes = 0;
};

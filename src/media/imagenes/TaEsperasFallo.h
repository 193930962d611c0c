#pragma once
// Failed addresses (or request keys) and how long each waits before it is tried again. The
// first failure waits `primeraMs`; each further failure doubles the last wait, up to `topeMs`.
// A success forgets the entry (olvidar), and so does a failure that comes after the entry has
// been quiet for a whole `topeMs` past its wait: it starts again at `primeraMs`. Times are a
// monotonic clock's milliseconds (Reloj::monotonoMs), passed in, so the owner picks the clock.
// A plain value; its owner keeps it and calls it on one thread.
#include <QHash>
#include <QString>

class TaEsperasFallo {
public:
    TaEsperasFallo(qint64 primeraMs, qint64 topeMs);

    // Notes a failure of `clave` at `ahoraMs`; the wait it gets, in milliseconds.
    qint64 apuntar(const QString &clave, qint64 ahoraMs);
    // Forgets `clave` (it succeeded).
    void olvidar(const QString &clave) { m_entradas.remove(clave); }
    void vaciar() { m_entradas.clear(); }

    // Whether `clave` still waits at `ahoraMs`.
    bool vigente(const QString &clave, qint64 ahoraMs) const { return restanteMs(clave, ahoraMs) > 0; }
    // Milliseconds until `clave` may be tried again; 0 when it may be now.
    qint64 restanteMs(const QString &clave, qint64 ahoraMs) const;
    // When `clave`'s wait ends (monotonic milliseconds), or -1 when it has no entry.
    qint64 finMs(const QString &clave) const;

    qint64 primeraMs() const { return m_primeraMs; }
    qint64 topeMs() const { return m_topeMs; }
    int entradas() const { return int(m_entradas.size()); }

    // Size of the table that makes apuntar() first drop the entries quiet for a whole `topeMs`.
    static constexpr int kPodarDesde = 201;

private:
    struct Entrada {
        qint64 esperaMs = 0; // the last wait given
        qint64 finMs = 0;    // when it ends
    };
    qint64 m_primeraMs;
    qint64 m_topeMs;
    QHash<QString, Entrada> m_entradas;
};

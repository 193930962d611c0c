#include "service/depositos/VolcadorWal.h"

#include <sqlite3.h>

#include <pthread.h>

#include <chrono>

namespace service {

std::unique_ptr<VolcadorWal> VolcadorWal::instalar(sqlite3 *principal, const std::string &archivo)
{
    sqlite3 *propia = nullptr;
    if (sqlite3_open_v2(archivo.c_str(), &propia, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_exec(propia, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(propia);
        return nullptr;
    }
    std::unique_ptr<VolcadorWal> v(new VolcadorWal(principal, propia));
    // Replaces SQLite's automatic checkpoint (itself a hook of this kind).
    sqlite3_wal_hook(principal, &VolcadorWal::alConfirmar, v.get());
    return v;
}

VolcadorWal::VolcadorWal(sqlite3 *principal, sqlite3 *propia)
    : m_principal(principal), m_propia(propia), m_hilo([this] { bucle(); })
{
}

VolcadorWal::~VolcadorWal()
{
    sqlite3_wal_autocheckpoint(m_principal, kPaginas);
    {
        std::lock_guard l(m_m);
        m_fin = true;
    }
    m_cv.notify_one();
    m_hilo.join();
    sqlite3_close_v2(m_propia);
}

int VolcadorWal::hechos() const
{
    std::lock_guard l(m_m);
    return m_hechos;
}

bool VolcadorWal::quieto() const
{
    std::lock_guard l(m_m);
    return !m_pedido && !m_enCurso;
}

int VolcadorWal::enElPrincipal() const
{
    std::lock_guard l(m_m);
    return m_enElPrincipal;
}

// On the committing thread, after each commit, with the log's length in pages.
int VolcadorWal::alConfirmar(void *yo, sqlite3 *db, const char *esquema, int paginas)
{
    auto *v = static_cast<VolcadorWal *>(yo);
    {
        std::lock_guard l(v->m_m);
        v->m_paginas = paginas;
    }
    if (paginas >= kPaginasMaximas) {
        sqlite3_wal_checkpoint_v2(db, esquema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        std::lock_guard l(v->m_m);
        ++v->m_enElPrincipal;
    } else if (paginas >= kPaginas) {
        {
            std::lock_guard l(v->m_m);
            if (v->m_pedido || v->m_enCurso)
                return SQLITE_OK;   // the pass running (or due) sees to it
            v->m_pedido = true;
        }
        v->m_cv.notify_one();
    }
    return SQLITE_OK;
}

void VolcadorWal::bucle()
{
    pthread_setname_np(pthread_self(), "tandelo-wal");
    std::unique_lock l(m_m);
    for (;;) {
        m_cv.wait(l, [this] { return m_pedido || m_fin; });
        if (m_fin)
            return;
        m_enCurso = true;
        l.unlock();
        int log = 0, copiadas = 0;
        const int rc = sqlite3_wal_checkpoint_v2(m_propia, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copiadas);
        l.lock();
        m_enCurso = false;
        ++m_hechos;
        // What was committed meanwhile (or a busy pass) is copied by another pass kPausaMs later,
        // without waiting for a commit: once commits stop the log is all copied back, and starts
        // over at the next one; while they go on, the disk is synced at most every kPausaMs.
        // `log`: the log's length when the pass began; `m_paginas`, after the last commit.
        m_pedido = rc != SQLITE_OK || copiadas < log || m_paginas != log;
        if (m_pedido)
            m_cv.wait_for(l, std::chrono::milliseconds(kPausaMs), [this] { return m_fin; });
    }
}

} // namespace service

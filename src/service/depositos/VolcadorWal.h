#pragma once
// Copies a SQLite file's write-ahead log back into the file (a checkpoint) on a thread of its
// own, so that the thread that commits never waits for the disk. With synchronous=NORMAL a
// commit is an append to the log without a sync; SQLite's automatic checkpoint, run by the
// committing connection every 1,000 pages of log, syncs the log and the file: 10–20 ms on a
// busy disk every 150 or so small commits, during which no commit moved. Here the committing
// connection only says how long the log is after each commit, and a second connection of this
// thread checkpoints (passively: it never blocks a writer or a reader, nor is blocked by them),
// again every kPausaMs while commits go on, until one pass finds nothing new: the log starts over
// only after all of it was copied back.
// A log that still grows past kPaginasMaximas (a checkpoint that cannot keep up) is
// checkpointed by the committing connection itself, as SQLite would, so it stays bounded.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace service {

class VolcadorWal {
public:
    // Pages of log after which this thread checkpoints (SQLite's own default), and after which
    // the committing connection does.
    static constexpr int kPaginas = 1000;
    static constexpr int kPaginasMaximas = 8000;
    // Between a pass that left part of the log (commits went on meanwhile) and the next.
    static constexpr int kPausaMs = 2;

    // `principal`: the connection that commits to `archivo`, which is in WAL mode. Null (and
    // `principal` keeps SQLite's automatic checkpoints) if the second connection cannot open.
    static std::unique_ptr<VolcadorWal> instalar(sqlite3 *principal, const std::string &archivo);
    // Stops the thread and closes its connection; `principal` gets SQLite's automatic checkpoints
    // back. Before `principal` closes.
    ~VolcadorWal();

    // Checkpoints done by this thread, and by the committing connection; none asked for or
    // running (tests).
    int hechos() const;
    int enElPrincipal() const;
    bool quieto() const;

private:
    VolcadorWal(sqlite3 *principal, sqlite3 *propia);
    static int alConfirmar(void *yo, sqlite3 *db, const char *esquema, int paginas);
    void bucle();

    sqlite3 *m_principal;
    sqlite3 *m_propia;
    mutable std::mutex m_m;
    std::condition_variable m_cv;
    bool m_pedido = false;
    bool m_enCurso = false;
    int m_paginas = 0;   // the log's length after the last commit
    bool m_fin = false;
    int m_hechos = 0;
    int m_enElPrincipal = 0;
    std::thread m_hilo;
};

} // namespace service

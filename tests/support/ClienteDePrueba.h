#pragma once
// Helpers for tests of the platform clients and of what stands on them: the result of an
// asynchronous call or a coroutine, and listeners that record what they get. Header-only; for
// test areas that link the platform clients.
#include "support/EsperaEventos.h"

#include "platform/cliente/Database.h"

#include <QCoroTask>

#include <functional>
#include <string>
#include <vector>

// The result of `a` once it is ready; DeadlineExceeded when `ms` pass first.
template <class T>
T resultado(const db::Async<T> &a, int ms = 5000)
{
    esperarQue([&] { return a.isReady(); }, ms);
    if (!a.isReady())
        return T(db::Error(db::Code::DeadlineExceeded, "la prueba se cansó de esperar"));
    return a.result();
}

// The result of a coroutine, running the event loop meanwhile.
template <class T>
T esperarTarea(QCoro::Task<T> &&t)
{
    return QCoro::waitFor(std::move(t));
}

// The ids of a snapshot's documents (or of a list of documents), in order.
inline std::vector<std::string> ids(const db::QuerySnapshot &s)
{
    std::vector<std::string> r;
    for (const auto &d : s.documents())
        r.emplace_back(d.id());
    return r;
}

inline std::vector<std::string> ids(const std::vector<db::Document> &docs)
{
    std::vector<std::string> r;
    for (const auto &d : docs)
        r.emplace_back(d.id());
    return r;
}

// Records every snapshot and error a listener gets, in order.
template <class Snapshot>
struct GrabadoraDe {
    std::vector<Snapshot> snaps;
    std::vector<db::Error> errores;
    std::function<void(const db::Result<Snapshot> &)> listener()
    {
        return [this](const db::Result<Snapshot> &r) {
            if (r.ok())
                snaps.push_back(r.value());
            else
                errores.push_back(r.error());
        };
    }
    const Snapshot &ultima() const { return snaps.back(); }
    std::size_t total() const { return snaps.size() + errores.size(); }
};
using Grabadora = GrabadoraDe<db::QuerySnapshot>;
using GrabadoraDoc = GrabadoraDe<db::DocumentSnapshot>;

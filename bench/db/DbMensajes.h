/*
 * Builds reproducible chat messages: one seeded generator is passed by reference from message to
 * message, so the same count and seed give the same list.
 */
#pragma once
// Message-sized documents shared by the engine's benchmarks.
#include "platform/db/Document.h"

#include <random>
#include <string>
#include <vector>

namespace dbbench {

inline db::Document mensaje(int i, std::mt19937 &rng)
{
    // The offset keeps ids at six digits up to i = 899999, so they sort as text in the order of i.
    const std::string id = "m" + std::to_string(100000 + i);
    const auto path = db::Path::parse("empresas/e1/chats/c1/mensajes/" + id).value();
    // Both times share this second, and ts adds random nanoseconds to it. The draws here and in
    // the braced list run in written order, so adding or moving one changes the values of later
    // fields and messages.
    const std::int64_t segundos = 1'700'000'000 + static_cast<std::int64_t>(rng() % 1'000'000);
    return db::Document(
        path,
        db::Value::map({
            {"texto", "Nos vemos mañana a las diez en la sala grande para revisar el plan del trimestre " + std::to_string(i)},
            {"tipo", "texto"},
            {"autorUid", "u" + std::to_string(rng() % 20)},
            {"autorNombre", "Ana López"},
            {"ts", db::Timestamp{segundos, static_cast<std::int32_t>(rng() % 1'000'000'000)}},
            {"tsLocal", db::Timestamp{segundos, 0}},
            {"eliminado", rng() % 10 == 0},
            {"hilo", static_cast<int>(rng() % 4)},
            {"leidoPor", db::Value::map({{"u1", true}, {"u2", true}, {"u3", false}})},
            {"reacciones", db::Value::map({{"u4", db::Value::array({"👍"})}})},
        }));
}

inline std::vector<db::Document> mensajes(int n, unsigned semilla = 1)
{
    std::mt19937 rng(semilla);
    std::vector<db::Document> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out.push_back(mensaje(i, rng));
    return out;
}

} // namespace dbbench

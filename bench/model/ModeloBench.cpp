// The hot paths of the model: mapping a conversation's page of message
// documents and merging it with the conversation's outbox, as the message
// store does on every snapshot; and mapping a large chat list.
#include "model/chats/Chat.h"
#include "model/mensajes/Mensaje.h"
#include "model/mensajes/TaBuzonSalida.h"
#include "platform/db/Timestamp.h"
#include "platform/db/Value.h"

#include <QSet>
#include <QString>

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using db::Value;

// Builds synthetic documents in memory and times two pieces of pure model work over them, with no
// database or event loop. The first benchmark maps a page of 300 messages, then drops from a copy
// of the outbox what the page already confirms and merges the rest into it; the page and the
// outbox share ids on purpose, so both paths run. The second maps 2000 chats for one reader.
// Inputs are built before the timed loops and stay const or unchanged there, so each iteration
// starts from the same data.
constexpr qint64 kT0 = 1772704800000;

// A realistic page: mostly texts, some with reactions, quotes, threads and
// attachments, as a busy group chat has them.
std::vector<std::pair<QString, Value>> mensajes(int n)
{
    std::vector<std::pair<QString, Value>> r;
    r.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const std::string autor = "usuario" + std::to_string(i % 7);
        // Message i is stamped i seconds after kT0, with tsLocal 20 ms earlier, so ids and times
        // rise together through the page.
        db::MapEntries e = {
            {"autorUid", Value(autor)},
            {"autorNombre", Value("Persona " + std::to_string(i % 7))},
            {"texto", Value("Mensaje número " + std::to_string(i) + " con algo de texto para que pese lo normal")},
            {"ts", Value(db::Timestamp::fromMillis(kT0 + i * 1000))},
            {"tsLocal", Value(db::Timestamp::fromMillis(kT0 + i * 1000 - 20))},
            {"tipo", Value(i % 10 == 3 ? "imagen" : "texto")},
        };
        // The extras depend on i alone, so each run maps the same mix: in 300 messages, 75 have
        // reactions, 50 a quote, 34 a thread and 30 an attachment. They can pile up: m36 has
        // reactions, a quote and a thread.
        if (i % 4 == 0)
            e.push_back({"reacciones", Value::map({{"usuario1", Value::array({"👍", "🎉"})}, {"usuario2", "❤"}})});
        if (i % 6 == 0)
            e.push_back({"replyTo", Value::map({{"id", "m" + std::to_string(i - 1)}, {"autor", "Persona 2"}, {"texto", "antes"}})});
        if (i % 9 == 0) {
            e.push_back({"hilo", Value(3)});
            e.push_back({"hiloVistoN", Value::map({{"usuario0", 1}, {"usuario3", 3}})});
            e.push_back({"hiloUltimoAutor", Value("Persona 4")});
            e.push_back({"hiloUltimoTs", Value(db::Timestamp::fromMillis(kT0 + i * 1000 + 500))});
        }
        // Same test as the one that sets tipo to "imagen" above; change both together, or texts
        // would carry image fields.
        if (i % 10 == 3) {
            e.push_back({"url", Value("https://archivos.tandelo.local/img/" + std::to_string(i) + ".jpg")});
            e.push_back({"ar", Value(1.333)});
            e.push_back({"tamano", Value(482133)});
        }
        r.push_back({QStringLiteral("m%1").arg(i), Value(std::move(e))});
    }
    return r;
}

// Confirmed ids count back from m299, so the page merged with this outbox needs at least 300
// messages. buzon(10, 2) gives m299, m298 and then local2 to local9.
TaBuzonSalida<Mensaje> buzon(int n, int yaConfirmados)
{
    TaBuzonSalida<Mensaje> b;
    for (int i = 0; i < n; ++i) {
        // The first `yaConfirmados` have their server copy in the page already.
        const QString id = i < yaConfirmados ? QStringLiteral("m%1").arg(299 - i) : QStringLiteral("local%1").arg(i);
        Mensaje m;
        m.id = id;
        m.texto = QStringLiteral("enviando %1").arg(i);
        m.autorUid = QStringLiteral("usuario0");
        m.miUid = QStringLiteral("usuario0");
        b.anotar(id, m);
    }
    return b;
}

// The expected size and the item count below are tied to the arguments here: changing the page of
// 300 or the outbox of 10 with 2 confirmed means changing them too.
void BM_MapearYFusionar300Con10(benchmark::State &state)
{
    const auto docs = mensajes(300);
    const TaBuzonSalida<Mensaje> original = buzon(10, 2);
    const QString yo = QStringLiteral("usuario0");
    for (auto _ : state) {
        QList<Mensaje> lista;
        lista.reserve(qsizetype(docs.size()));
        for (const auto &[id, datos] : docs)
            lista.append(Mensaje::mapear(id, datos, yo));
        // What the message store does before publishing.
        TaBuzonSalida<Mensaje> b = original;
        // Only ids that are both confirmed in the page and held in the outbox are collected, here
        // m299 and m298.
        QSet<QString> confirmados;
        for (const Mensaje &m : lista)
            if (m.envio == TaEstadoEnvio::confirmado && b.envios.contains(m.id))
                confirmados.insert(m.id);
        b.soltarConfirmados(confirmados);
        QList<Mensaje> publicada = b.fusionar(
            std::move(lista), [](const Mensaje &m) -> const QString & { return m.id; },
            [](Mensaje m, TaEstadoEnvio e) { m.envio = e; return m; });
        benchmark::DoNotOptimize(publicada);
        // 300 from the page plus 10 in the outbox, less the 2 found in both, makes 308. A merge
        // that loses or repeats a message stops the benchmark instead of giving a time for wrong
        // work.
        if (publicada.size() != 308)
            state.SkipWithError("unexpected merged size");
    }
    // Counts page messages, so the rate reads as messages per second; the outbox entries are left
    // out.
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_MapearYFusionar300Con10)->Unit(benchmark::kMicrosecond);

void BM_Mapear2000Chats(benchmark::State &state)
{
    std::vector<std::pair<QString, Value>> docs;
    for (int i = 0; i < 2000; ++i) {
        const bool directo = i % 3 == 0;
        // Chat i has its last message i minutes before kT0 and was read i half minutes before it;
        // its unread count cycles from 0 to 4.
        db::MapEntries e = {
            {"titulo", Value("Chat " + std::to_string(i))},
            {"miembros", Value::array({"yo", "u" + std::to_string(i), "u" + std::to_string(i + 1)})},
            {"nombres", Value::map({{"yo", "Yo Mismo"}, {"u" + std::to_string(i), "Persona " + std::to_string(i)}})},
            {"ultimoMensaje", Value("Último mensaje del chat " + std::to_string(i))},
            {"ultimoAutorUid", Value("u" + std::to_string(i))},
            {"ultimoTs", Value(db::Timestamp::fromMillis(kT0 - i * 60000))},
            {"leido", Value::map({{"yo", Value(db::Timestamp::fromMillis(kT0 - i * 30000))}})},
            {"noLeidos", Value::map({{"yo", i % 5}, {"u" + std::to_string(i), 0}})},
            {"color", Value(4281230335LL)},
        };
        // One id in three starts with "dm_" and the others with "c" (dm_0, c1, c2, dm_3); the
        // fields are built alike for both.
        docs.push_back({(directo ? QStringLiteral("dm_%1") : QStringLiteral("c%1")).arg(i), Value(std::move(e))});
    }
    const QString yo = QStringLiteral("yo");
    for (auto _ : state) {
        QList<Chat> lista;
        lista.reserve(2000);
        for (const auto &[id, datos] : docs)
            lista.append(Chat::mapear(id, datos, yo));
        benchmark::DoNotOptimize(lista);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_Mapear2000Chats)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

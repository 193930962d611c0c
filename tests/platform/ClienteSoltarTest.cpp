// The database client letting go of its parsed documents while keeping those of the targets let
// go of last, within bounds of documents and bytes: what it keeps answers a listen again from
// memory, and that answer is what the disk cache holds (a write of this client's, or another
// listener's answer, after the release included).
#include "support/ClienteDePrueba.h"
#include "platform/cliente/TransporteMemoria.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <limits>

using namespace db;

namespace {

constexpr std::size_t kSinCota = std::numeric_limits<std::size_t>::max();

struct Cliente {
    TransporteMemoria *transporte;
    std::unique_ptr<Database> db;
    Cliente(ServidorMemoria &s, const std::string &uid, const std::string &carpeta = {})
    {
        auto t = std::make_unique<TransporteMemoria>(s);
        transporte = t.get();
        db = std::make_unique<Database>(std::move(t), DatabaseSettings{carpeta});
        db->setUser(uid, uid);
        esperarQue([&] { return db->online(); });
    }
};

std::string coleccion(int k) { return "grupos/g" + std::to_string(k) + "/notas"; }
Query consulta(Database &d, int k) { return d.collection(coleccion(k)).orderBy(FieldPath{"n"}).query(); }

// Three targets, c0 (4 documents), c1 (3) and c2 (5), seeded by another client, listened to by
// `a` until current and let go of in that order (c2 the last). The fields' bytes of each.
struct Tres {
    static constexpr int kTamanos[3] = {4, 3, 5};
    ServidorMemoria s;
    QTemporaryDir carpeta;
    Cliente b{s, "beto"};
    std::unique_ptr<Cliente> a;
    std::size_t bytes[3] = {};
    bool listos = true;   // every target current before it was let go

    Tres()
    {
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < kTamanos[k]; ++i)
                (void)b.db->document(coleccion(k) + "/d" + std::to_string(i))
                    .set(Value::map({{"n", i}, {"texto", "nota " + std::to_string(k) + "." + std::to_string(i)}}));
        esperarQue([&] { return b.db->pendingWriteCount() == 0; });
        a = std::make_unique<Cliente>(s, "ana", carpeta.filePath("main").toStdString());
        for (int k = 0; k < 3; ++k) {
            Grabadora g;
            auto r = a->db->listen(consulta(*a->db, k), {}, g.listener());
            listos = esperarQue([&] {
                return !g.snaps.empty() && !g.ultima().metadata().isFromCache && int(g.ultima().size()) == kTamanos[k];
            }) && listos;
            for (const DocumentSnapshot &d : g.ultima().documents())
                bytes[k] += d.document()->fields().memoria();
            r.remove();
        }
    }
    Database &db() { return *a->db; }
    // The texts of target k's first answer, then its current one.
    static std::vector<std::string> textos(const QuerySnapshot &s)
    {
        std::vector<std::string> r;
        for (const DocumentSnapshot &d : s.documents())
            r.push_back(d.get("texto").stringValue());
        return r;
    }
};

} // namespace

// The newest targets keep theirs while both bounds hold; the first one past either, and every
// older one, go. Listened to again, a kept target takes its view over and reads nothing from the
// disk cache (no document parsed anew); the others are read back whole.
TEST(ClienteSoltar, ConservaLosUltimosObjetivosDentroDeSusCotas)
{
    const struct {
        const char *caso;
        std::size_t documentos;
        int bytesDe;        // the bytes of the newest `bytesDe` targets (c2, c1, c0), or no bound (-1)
        std::size_t menos;  // taken off that
        bool conservados[3];
    } casos[] = {
        {"nada", 0, -1, 0, {false, false, false}},
        {"todos", 12, -1, 0, {true, true, true}},
        {"los dos últimos", 11, -1, 0, {false, true, true}},
        {"el último", 7, -1, 0, {false, false, true}},
        {"ni el último cabe", 4, -1, 0, {false, false, false}},
        {"los bytes de dos", kSinCota, 2, 0, {false, true, true}},
        {"un byte menos que dos", kSinCota, 2, 1, {false, false, true}},
    };
    for (const auto &c : casos) {
        Tres t;
        ASSERT_TRUE(t.listos) << c.caso;
        std::size_t cotaBytes = kSinCota;
        if (c.bytesDe > 0) {
            cotaBytes = 0;
            for (int k = 2; k > 2 - c.bytesDe; --k)
                cotaBytes += t.bytes[k];
            cotaBytes -= c.menos;
        }
        std::size_t esperados = 0;
        for (int k = 0; k < 3; ++k)
            esperados += c.conservados[k] ? std::size_t(Tres::kTamanos[k]) : 0;
        t.db().soltarDocumentosSinEscucha({c.documentos, cotaBytes});
        EXPECT_EQ(t.db().documentsInMemory(), esperados) << c.caso;

        // Offline, so that the cache alone answers.
        t.a->transporte->desconectar();
        ASSERT_TRUE(esperarQue([&] { return !t.db().online(); })) << c.caso;
        for (int k = 2; k >= 0; --k) {
            const std::size_t antes = t.db().documentsInMemory();
            const std::uint64_t retomadas = t.db().vistasRetomadas();
            Grabadora g;
            auto r = t.db().listen(consulta(t.db(), k), {}, g.listener());
            EXPECT_EQ(t.db().vistasRetomadas() - retomadas, c.conservados[k] ? 1u : 0u) << c.caso << " c" << k;
            EXPECT_EQ(t.db().documentsInMemory() - antes, c.conservados[k] ? 0u : std::size_t(Tres::kTamanos[k]))
                << c.caso << " c" << k << ": documents parsed anew";
            ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty(); })) << c.caso;
            std::vector<std::string> esperadas;
            for (int i = 0; i < Tres::kTamanos[k]; ++i)
                esperadas.push_back("nota " + std::to_string(k) + "." + std::to_string(i));
            EXPECT_EQ(Tres::textos(g.snaps[0]), esperadas) << c.caso << " c" << k;
            r.remove();
        }
    }
}

// What happens to a kept target's documents after the release reaches its next listen, as it
// reaches the disk cache: a write of this client's (acknowledged, or still pending), another
// listener's answer, a document deleted under another listener. A change nobody here listened
// to comes with the service's answer, as it does after a read of the disk cache.
TEST(ClienteSoltar, LoQueCambiaTrasSoltarLlegaALaEscuchaSiguiente)
{
    Tres t;
    ASSERT_TRUE(t.listos);
    t.db().soltarDocumentosSinEscucha({kSinCota, kSinCota});
    ASSERT_EQ(t.db().documentsInMemory(), 12u);

    // Another listener of this client's on two of c2's documents, then the changes.
    GrabadoraDoc d3, d4;
    auto r3 = t.db().document(coleccion(2) + "/d3").addSnapshotListener(d3.listener());
    auto r4 = t.db().document(coleccion(2) + "/d4").addSnapshotListener(d4.listener());
    ASSERT_TRUE(esperarQue([&] {
        return !d3.snaps.empty() && !d3.ultima().metadata().isFromCache && !d4.snaps.empty()
            && !d4.ultima().metadata().isFromCache;
    }));
    (void)t.db().document(coleccion(2) + "/d0").update({{FieldPath{"texto"}, Value("propia")}});
    (void)t.b.db->document(coleccion(2) + "/d3").update({{FieldPath{"texto"}, Value("oída")}});
    (void)t.b.db->document(coleccion(2) + "/d4").deleteDocument();
    (void)t.b.db->document(coleccion(2) + "/d1").update({{FieldPath{"texto"}, Value("ajena")}});
    ASSERT_TRUE(esperarQue([&] {
        return t.db().pendingWriteCount() == 0 && t.b.db->pendingWriteCount() == 0 && !d3.snaps.empty()
            && d3.ultima().get("texto").stringValue() == "oída" && !d4.ultima().exists();
    }));
    // And one still pending when the next listen starts.
    t.a->transporte->desconectar();
    ASSERT_TRUE(esperarQue([&] { return !t.db().online(); }));
    (void)t.db().document(coleccion(2) + "/d2").update({{FieldPath{"texto"}, Value("pendiente")}});
    r3.remove();
    r4.remove();

    Grabadora g;
    auto r = t.db().listen(consulta(t.db(), 2), {}, g.listener());
    ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty(); }));
    EXPECT_EQ(Tres::textos(g.snaps[0]), (std::vector<std::string>{"propia", "nota 2.1", "pendiente", "oída"}))
        << "the cache's answer";
    t.a->transporte->conectar();
    ASSERT_TRUE(esperarQue([&] {
        return !g.ultima().metadata().isFromCache && !g.ultima().metadata().hasPendingWrites;
    }));
    EXPECT_EQ(Tres::textos(g.ultima()), (std::vector<std::string>{"propia", "ajena", "pendiente", "oída"}))
        << "the service's";
}

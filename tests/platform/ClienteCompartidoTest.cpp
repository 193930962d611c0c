// What the database client holds once of a listen's documents read back from its disk cache: the
// texts they repeat (a state, a creator) and the paths the cache and the service name their
// members by are the held documents' own, and an update still reaches the listener as the one
// document it changed.
#include "support/ClienteDePrueba.h"
#include "platform/cliente/MensajeCanal.h"
#include "platform/cliente/TransporteMemoria.h"
#include "platform/db/Json.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace db;
using json = nlohmann::json;

namespace {

constexpr const char *kTareas = "empresas/e1/tareas";
constexpr int kTareasSembradas = 6;
const std::string kCreador = "uid-ana-0123456789abcdef";   // past the string's inline buffer

struct Cliente {
    TransporteMemoria *transporte;
    std::unique_ptr<Database> db;
    Cliente(ServidorMemoria &s, const std::string &uid, const std::string &carpeta = {})
    {
        auto t = std::make_unique<TransporteMemoria>(s, false);
        transporte = t.get();
        // Answered as the real service answers a resumed listen: its result's paths, in full only
        // what changed since.
        t->reanudarEscuchas(true);
        db = std::make_unique<Database>(std::move(t), DatabaseSettings{carpeta});
        db->setUser(uid, uid);
        transporte->conectar();
        esperarQue([&] { return db->online(); });
    }
};

const Value *campo(const DocumentSnapshot &d, const char *nombre) { return d.document()->get(nombre); }
const std::string *bytesDe(const Value *v) { return &v->stringValue(); }

} // namespace

TEST(ClienteCompartido, LaEscuchaDesdeLaCacheGuardaUnaVezLoQueSusDocumentosRepiten)
{
    ServidorMemoria s;
    QTemporaryDir carpeta;
    const std::string cache = carpeta.filePath("main").toStdString();
    {
        Cliente b(s, "beto");
        for (int i = 0; i < kTareasSembradas; ++i)
            (void)b.db->document(std::string(kTareas) + "/t" + std::to_string(i))
                .set(Value::map({{"n", i}, {"estado", "Pendiente"}, {"creadorUid", kCreador},
                                 {"titulo", "Tarea " + std::to_string(i)}}));
        ASSERT_TRUE(esperarQue([&] { return b.db->pendingWriteCount() == 0; }));
    }
    const Query tareas = Query(Path::parse(kTareas).value()).orderBy(FieldPath{"n"});
    {
        // The app's last run: the listen's result and its members kept in the cache.
        Cliente a(s, "ana", cache);
        Grabadora g;
        auto r = a.db->listen(tareas, {}, g.listener());
        ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty() && !g.ultima().metadata().isFromCache; }));
        ASSERT_EQ(g.ultima().size(), std::size_t(kTareasSembradas));
    }

    Cliente a(s, "ana", cache);
    Grabadora g;
    auto r = a.db->listen(tareas, {}, g.listener());
    a.db->entregarPendientes();   // the cache's answer, before the service's
    ASSERT_EQ(g.snaps.size(), 1u);
    ASSERT_TRUE(g.snaps[0].metadata().isFromCache);
    const std::vector<DocumentSnapshot> desdeCache = g.snaps[0].documents();
    ASSERT_EQ(desdeCache.size(), std::size_t(kTareasSembradas));
    for (std::size_t i = 1; i < desdeCache.size(); ++i) {
        EXPECT_EQ(bytesDe(campo(desdeCache[i], "estado")), bytesDe(campo(desdeCache[0], "estado"))) << i;
        EXPECT_EQ(bytesDe(campo(desdeCache[i], "creadorUid")), bytesDe(campo(desdeCache[0], "creadorUid"))) << i;
        EXPECT_EQ(campo(desdeCache[i], "titulo")->stringValue(), "Tarea " + std::to_string(i));
    }

    // The service's answer names the same members: their paths are the held documents', and the
    // documents it sends again as they are held stay the copies delivered.
    ASSERT_TRUE(esperarQue([&] { return !g.ultima().metadata().isFromCache; }));
    EXPECT_EQ(a.db->miembrosConRutaPropia(), 0u);
    for (std::size_t i = 0; i < desdeCache.size(); ++i)
        EXPECT_TRUE(a.db->retieneDocumento(*desdeCache[i].document())) << i;

    // Another member changes one task's state: that one document comes as modified, with its
    // new state, and the others stay the very copies read from the cache.
    Cliente b(s, "beto");
    (void)b.db->document(std::string(kTareas) + "/t2").update({{FieldPath{"estado"}, Value("En progreso")}});
    ASSERT_TRUE(esperarQue([&] {
        const Value *e = campo(g.ultima().documents()[2], "estado");
        return e && e->stringValue() == "En progreso";
    }));
    const QuerySnapshot &tras = g.ultima();
    ASSERT_EQ(tras.documentChanges().size(), 1u);
    EXPECT_EQ(tras.documentChanges()[0].type, DocumentChange::Type::Modified);
    EXPECT_EQ(tras.documentChanges()[0].document.id(), "t2");
    for (std::size_t i = 0; i < tras.size(); ++i) {
        if (i == 2)
            continue;
        EXPECT_EQ(&tras.documents()[i].document()->fields(), &desdeCache[i].document()->fields()) << i;
        EXPECT_EQ(campo(tras.documents()[i], "estado")->stringValue(), "Pendiente") << i;
    }
    EXPECT_EQ(a.db->miembrosConRutaPropia(), 0u);
}

// The documents of one answer of the service (its first, and its changes) share the short texts
// they repeat, and decode to what each document decodes to alone.
TEST(ClienteCompartido, LosDocumentosDeUnaRespuestaCompartenSusTextos)
{
    std::vector<Document> sembrados;
    json docs = json::array(), cambios = json::array();
    for (int i = 0; i < 3; ++i) {
        sembrados.emplace_back(Path::parse(std::string(kTareas) + "/t" + std::to_string(i)).value(),
                               Value::map({{"estado", "Pendiente"}, {"creadorUid", kCreador},
                                           {"responsables", Value::array({Value(kCreador)})},
                                           {"titulo", "Tarea " + std::to_string(i)}}),
                               Timestamp{1, 0}, Timestamp{2, 0});
        docs.push_back(toJson(sembrados.back()));
        cambios.push_back({{"type", "modified"}, {"doc", toJson(sembrados.back())}});
    }
    const MensajeCanal inicial = leerMensajeCanal(json{{"op", "initial"}, {"target", 1}, {"docs", docs}}.dump());
    const MensajeCanal cambio = leerMensajeCanal(json{{"op", "changes"}, {"target", 1}, {"changes", cambios}}.dump());
    ASSERT_TRUE(inicial.documentos && inicial.documentos->ok());
    ASSERT_TRUE(cambio.cambios);
    const std::vector<Document> &a = inicial.documentos->value();
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(cambio.cambios->size(), 3u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Document &b = *(*cambio.cambios)[i].document;
        EXPECT_EQ(a[i], sembrados[i]) << i;
        EXPECT_EQ(b, sembrados[i]) << i;
        EXPECT_EQ(bytesDe(a[i].get("estado")), bytesDe(a[0].get("estado"))) << i;
        EXPECT_EQ(bytesDe(a[i].get("creadorUid")), bytesDe(&a[0].get("responsables")->arrayValue()[0])) << i;
        EXPECT_EQ(bytesDe(b.get("creadorUid")), bytesDe(cambio.cambios->front().document->get("creadorUid"))) << i;
    }
}

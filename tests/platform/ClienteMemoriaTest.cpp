// The database client against the in-memory service: latency compensation, listeners, offline
// behaviour and the disk cache across restarts.
#include "support/ClienteDePrueba.h"
#include "platform/cliente/TransporteMemoria.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace db;

namespace {

// One signed-in client on the shared in-memory service. Several may be built on the same
// ServidorMemoria, which must outlive them. The user id is also passed as the token.
struct Cliente {
    TransporteMemoria *transporte;
    std::unique_ptr<Database> db;
    Cliente(ServidorMemoria &s, const std::string &uid, const std::string &carpeta = {}, bool conectado = true)
    {
        auto t = std::make_unique<TransporteMemoria>(s, conectado);
        // Taken before the move: the database owns the transport from then on, so this pointer is
        // good only while db lives.
        transporte = t.get();
        db = std::make_unique<Database>(std::move(t), DatabaseSettings{carpeta});
        db->setUser(uid, uid);
        // The outcome of the wait is not checked here; a client that failed to connect shows up in
        // the test's own assertions. With conectado false the constructor returns at once and the
        // test connects when it wants to.
        if (conectado)
            esperarQue([&] { return db->online(); });
    }
};

// A rule like the service's: nobody touches "privado/…"; writes to "soloLectura/…" are refused.
std::optional<Error> regla(const std::string &, const Path &p, bool escritura)
{
    // Applies to reads and writes alike, since escritura is not looked at; the count check keeps
    // segment(0) from being asked of an empty path.
    if (p.segmentCount() > 0 && p.segment(0) == "privado")
        return Error(Code::PermissionDenied);
    if (escritura && p.segment(0) == "soloLectura")
        return Error(Code::PermissionDenied);
    // No error means the operation is allowed.
    return std::nullopt;
}

} // namespace

TEST(ClienteMemoria, DosClientesVenLasEscriturasDelOtro)
{
    ServidorMemoria s;
    Cliente a(s, "ana"), b(s, "beto");
    Grabadora ga, gb;
    // Ordering by n fixes the expected lists: m1 has 1 and m2 has 2, whichever write reaches the
    // service first.
    auto q = [](Database &d) { return d.collection("salas/s1/mensajes").orderBy(FieldPath{"n"}); };
    auto ra = q(*a.db).addSnapshotListener(ga.listener());
    auto rb = q(*b.db).addSnapshotListener(gb.listener());
    // Both first answers are awaited before writing, so the documents must reach each listener as
    // later changes and not as part of its initial result.
    ASSERT_TRUE(esperarQue([&] { return !ga.snaps.empty() && !gb.snaps.empty(); }));
    a.db->document("salas/s1/mensajes/m1").set(Value::map({{"n", 1}, {"texto", "hola"}}));
    b.db->document("salas/s1/mensajes/m2").set(Value::map({{"n", 2}, {"texto", "qué tal"}}));
    // Size 2 alone is not enough: each client shows its own write before the service confirms it,
    // so the wait also asks that nothing is pending on either side.
    ASSERT_TRUE(esperarQue([&] { return ga.ultima().size() == 2 && gb.ultima().size() == 2 && !ga.ultima().metadata().hasPendingWrites && !gb.ultima().metadata().hasPendingWrites; }));
    EXPECT_EQ(ids(ga.ultima()), (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(ids(gb.ultima()), (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(gb.ultima().documents()[0].get("texto").stringValue(), "hola");
}

TEST(ClienteMemoria, EscrituraLocalPendienteYLuegoConfirmada)
{
    ServidorMemoria s;
    Cliente a(s, "ana");
    Grabadora g;
    // The option asks for metadata-only snapshots too, so the step from pending to confirmed is
    // delivered in any case.
    auto reg = a.db->collection("salas/s1/mensajes").addSnapshotListener(g.listener(), ListenOptions{true});
    ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty(); }));
    // Drops the initial empty snapshot so that front() below is the first one caused by the write.
    g.snaps.clear();

    auto escrito = a.db->document("salas/s1/mensajes/m1").set({{FieldPath{"texto"}, "hola"}, {FieldPath{"ts"}, FieldValue::serverTimestamp()}});
    EXPECT_TRUE(g.snaps.empty()) << "never inside the call that caused it";
    EXPECT_FALSE(escrito.isReady());
    ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty(); }));
    {
        // Front is the local view, delivered before the confirmation. It already holds the
        // document as Added, with the server time still unknown: null by default, and an estimated
        // timestamp when asked for.
        const QuerySnapshot &p = g.snaps.front();
        ASSERT_EQ(p.size(), 1u);
        EXPECT_TRUE(p.metadata().hasPendingWrites);
        EXPECT_TRUE(p.documents()[0].metadata().hasPendingWrites);
        EXPECT_TRUE(p.documents()[0].get("ts").isNull()) << "pending server time reads as null by default";
        EXPECT_TRUE(p.documents()[0].get("ts", ServerTimestampBehavior::Estimate).isTimestamp());
        ASSERT_EQ(p.documentChanges().size(), 1u);
        EXPECT_EQ(p.documentChanges()[0].type, DocumentChange::Type::Added);
    }
    // The write's own result and the confirmed snapshot are awaited apart, as neither is assumed
    // to come before the other.
    ASSERT_TRUE(resultado(escrito).ok());
    ASSERT_TRUE(esperarQue([&] { return !g.ultima().metadata().hasPendingWrites; }));
    EXPECT_EQ(g.ultima().size(), 1u);
    EXPECT_TRUE(g.ultima().documents()[0].get("ts").isTimestamp()) << "the service's time once confirmed";
    EXPECT_EQ(a.db->pendingWriteCount(), 0u);
}

TEST(ClienteMemoria, CambiosDeMetadatosSoloParaQuienLosPide)
{
    ServidorMemoria s;
    Cliente a(s, "ana");
    Grabadora conMeta, sinMeta;
    auto col = a.db->collection("c");
    auto r1 = col.addSnapshotListener(conMeta.listener(), ListenOptions{true});
    auto r2 = col.addSnapshotListener(sinMeta.listener());
    ASSERT_TRUE(esperarQue([&] { return !conMeta.snaps.empty() && !sinMeta.snaps.empty(); }));
    // A plain value: the confirmed document equals the pending one, only metadata changes.
    auto w = col.document("d1").set(Value::map({{"x", 1}}));
    ASSERT_TRUE(resultado(w).ok());
    // Three snapshots are the initial one, the pending write and its confirmation. The last
    // differs from the second only in metadata.
    ASSERT_TRUE(esperarQue([&] { return !conMeta.ultima().metadata().hasPendingWrites && conMeta.snaps.size() >= 3; }));
    // Gives a wrongly sent third snapshot time to reach sinMeta before its count is checked.
    girar();
    EXPECT_EQ(sinMeta.snaps.size(), 2u) << "initial + pending write, no metadata-only snapshot";
    const auto &ultima = conMeta.ultima();
    ASSERT_EQ(ultima.documentChanges().size(), 1u);
    // A change of metadata alone is still listed as a document change, of type Modified, for the
    // listener that asked for it.
    EXPECT_EQ(ultima.documentChanges()[0].type, DocumentChange::Type::Modified);
    EXPECT_FALSE(ultima.documents()[0].metadata().hasPendingWrites);
}

TEST(ClienteMemoria, EscrituraRechazadaSeDeshaceYElListenerVuelveADispararse)
{
    ServidorMemoria s;
    s.fijarRegla(regla);
    Cliente a(s, "ana");
    Grabadora g;
    auto reg = a.db->collection("soloLectura").addSnapshotListener(g.listener());
    ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty(); }));
    auto w = a.db->document("soloLectura/x").set(Value::map({{"a", 1}}));
    // Waits on isReady and not through resultado, so a time-out fails here and is not mistaken for
    // the refusal.
    ASSERT_TRUE(esperarQue([&] { return w.isReady(); }));
    ASSERT_FALSE(w.result().ok());
    EXPECT_EQ(w.result().error().code(), Code::PermissionDenied);
    // The listener sees three states: empty, then the local document before the service has
    // answered, then empty again once the refusal undoes it. The last step must come as a Removed
    // change, or a screen that applies changes would keep the document.
    ASSERT_TRUE(esperarQue([&] { return g.snaps.size() >= 3; }));
    EXPECT_EQ(g.snaps[1].size(), 1u) << "shown at once";
    EXPECT_EQ(g.ultima().size(), 0u) << "rolled back";
    ASSERT_EQ(g.ultima().documentChanges().size(), 1u);
    EXPECT_EQ(g.ultima().documentChanges()[0].type, DocumentChange::Type::Removed);
    EXPECT_EQ(a.db->pendingWriteCount(), 0u);
}

TEST(ClienteMemoria, PermisoDenegadoLlegaAlListenerConCodigo7)
{
    ServidorMemoria s;
    s.fijarRegla(regla);
    Cliente a(s, "ana");
    Grabadora g;
    GrabadoraDoc gd;
    // The refusal has to reach a query listener and a document listener alike, each through its
    // callback as an error and not as an empty snapshot.
    auto r1 = a.db->collection("privado").addSnapshotListener(g.listener());
    auto r2 = a.db->document("privado/x").addSnapshotListener(gd.listener());
    ASSERT_TRUE(esperarQue([&] { return !g.errores.empty() && !gd.errores.empty(); }));
    EXPECT_EQ(g.errores[0].codeNumber(), 7);
    EXPECT_EQ(gd.errores[0].codeNumber(), 7);
    EXPECT_FALSE(r1.active()) << "a failed listener is over";
    // Source::Server makes the read depend on the service's answer, so the rule decides it and not
    // the cache.
    auto leido = resultado(a.db->document("privado/x").get(Source::Server));
    ASSERT_FALSE(leido.ok());
    EXPECT_EQ(leido.error().codeNumber(), 7);
}

TEST(ClienteMemoria, QuitarElRegistroCortaLasEntregasYaEnCola)
{
    ServidorMemoria s;
    Cliente a(s, "ana");
    Grabadora g;
    {
        // The registration lives only in this inner scope while the recorder lives outside it, so
        // a late delivery would still be recorded and counted.
        auto reg = a.db->collection("c").addSnapshotListener(g.listener());
        ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty(); }));
        a.db->document("c/x").set(Value::map({{"a", 1}}));   // its snapshot is queued…
    }                                                          // …and the registration goes first
    // Runs the loop long enough for the queued snapshot to show up if it were still going to be
    // delivered. The one snapshot counted next is the initial one.
    girar(100);
    EXPECT_EQ(g.snaps.size(), 1u);
}

TEST(ClienteMemoria, LecturasSegunOrigenSinConexion)
{
    ServidorMemoria s;
    s.documentos().put(Document(Path::parse("c/uno").value(), Value::map({{"a", 1}})));
    Cliente a(s, "ana");
    ASSERT_TRUE(resultado(a.db->document("c/uno").get()).ok());   // now in the cache
    // Going offline is seen by the database through the event loop, hence the wait: a read made
    // too early could still count on the connection.
    a.transporte->desconectar();
    ASSERT_TRUE(esperarQue([&] { return !a.db->online(); }));

    // Code 0 stands for success, and deCache is looked at only in those rows. Code 14 is
    // Unavailable: a document the cache has never held gives that error and not a snapshot saying
    // that it does not exist.
    const struct { const char *nombre; const char *ruta; Source origen; int codigo; bool deCache; } casos[] = {
        {"servidor sin conexión", "c/uno", Source::Server, 14, false},
        {"por defecto usa la caché", "c/uno", Source::Default, 0, true},
        {"caché", "c/uno", Source::Cache, 0, true},
        {"caché sin el documento", "c/otro", Source::Cache, 14, false},
    };
    for (const auto &k : casos) {
        auto r = resultado(a.db->document(k.ruta).get(k.origen));
        // A row with a code ends at the error; the others also check the value, so a cached answer
        // has to carry the document's data.
        if (k.codigo) {
            ASSERT_FALSE(r.ok()) << k.nombre;
            EXPECT_EQ(r.error().codeNumber(), k.codigo) << k.nombre;
        } else {
            ASSERT_TRUE(r.ok()) << k.nombre;
            EXPECT_EQ(r->metadata().isFromCache, k.deCache) << k.nombre;
            EXPECT_EQ(r->get("a").integerValue(), 1) << k.nombre;
        }
    }
    // Count follows the same split as the reads: asked of the service it fails offline, and by
    // default it counts what the cache holds, here only c/uno.
    auto n = resultado(a.db->collection("c").count(Source::Server));
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().code(), Code::Unavailable);
    auto n2 = resultado(a.db->collection("c").count());
    ASSERT_TRUE(n2.ok());
    EXPECT_EQ(n2.value(), 1);
}

TEST(ClienteMemoria, LosCambiosAplicadosReproducenLaLista)
{
    ServidorMemoria s;
    Cliente a(s, "ana"), b(s, "beto");
    Grabadora g;
    auto reg = a.db->collection("c").orderBy(FieldPath{"n"}).limit(5).addSnapshotListener(g.listener());
    ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty(); }));
    std::vector<Document> lista;
    std::size_t vistos = 0;
    // Replays each snapshot's changes on the list left by the one before, so none may be skipped
    // or applied twice; vistos remembers where the last call stopped. A failed ASSERT leaves only
    // this lambda, not the test.
    auto aplicar = [&] {
        for (; vistos < g.snaps.size(); ++vistos) {
            lista = ChangeSet{g.snaps[vistos].documentChanges()}.applyTo(lista);
            ASSERT_EQ(ids(lista), ids(g.snaps[vistos])) << "snapshot " << vistos;
        }
    };
    // A fixed seed makes each run do the same writes, and unsigned arithmetic wraps by definition.
    // The first round gives x = 7 * 1103515245 + 12345, which wraps to 3429651764: x % 9 is 2, bit
    // 8 is set and (x >> 4) % 5 is 0, so client a deletes d2 before it exists.
    std::uint32_t x = 7;
    for (int i = 0; i < 40; ++i) {
        x = x * 1103515245u + 12345u;
        // Nine possible ids against a limit of 5 make documents enter and leave the window, and
        // the 20 possible values of n allow ties in the order.
        const std::string id = "d" + std::to_string(x % 9);
        Database &quien = (x >> 8) % 2 ? *a.db : *b.db;
        if ((x >> 4) % 5 == 0)
            quien.document("c/" + id).deleteDocument();
        else
            quien.document("c/" + id).set(Value::map({{"n", int((x >> 12) % 20)}}));
        // Only one round in four runs the loop, so writes pile up in between and the listener has
        // to cope with several at a time.
        if (i % 4 == 0) {
            girar(5);
            aplicar();
        }
    }
    // No pending writes means that the service has them all, not that a has heard of the last ones
    // from b; the short spin after it covers that.
    ASSERT_TRUE(esperarQue([&] { return a.db->pendingWriteCount() == 0 && b.db->pendingWriteCount() == 0; }));
    girar(50);
    aplicar();
    // The list rebuilt from changes alone must match the same query run directly on the service's
    // documents.
    EXPECT_EQ(ids(lista), ids(s.documentos().run(a.db->collection("c").orderBy(FieldPath{"n"}).limit(5).query())));
}

TEST(ClienteMemoria, ReferenciasMalasFallanConArgumentoInvalido)
{
    ServidorMemoria s;
    Cliente a(s, "ana");
    // Each breaks a rule of document paths: an odd number of segments ("c", "c/d/e"), an empty
    // segment, a leading slash or a ".." segment.
    const char *malas[] = {"", "c", "c//d", "c/d/e", "/c/d", "c/.."};
    for (const char *ruta : malas) {
        // Making a bad reference does not fail by itself. It gives an invalid reference, and each
        // later operation reports the error through its usual channel: the write's result or the
        // listener's callback.
        auto ref = a.db->document(ruta);
        EXPECT_FALSE(ref.valid()) << ruta;
        auto w = resultado(ref.set(Value::map({{"a", 1}})));
        ASSERT_FALSE(w.ok()) << ruta;
        EXPECT_EQ(w.error().code(), Code::InvalidArgument) << ruta;
        GrabadoraDoc g;
        auto reg = ref.addSnapshotListener(g.listener());
        ASSERT_TRUE(esperarQue([&] { return !g.errores.empty(); })) << ruta;
        EXPECT_EQ(g.errores[0].code(), Code::InvalidArgument) << ruta;
    }
    EXPECT_FALSE(a.db->collection("c").document("con/barra").valid());
    // Without an id a new one of 20 characters is made up, and the reference needs no trip to the
    // service.
    EXPECT_EQ(a.db->collection("c").document().id().size(), 20u);
    // An update needs an existing document, where set would create it.
    auto w = resultado(a.db->document("c/d").update({{FieldPath{"x"}, 1}}));
    ASSERT_FALSE(w.ok());
    EXPECT_EQ(w.error().code(), Code::NotFound);
    // None of the failed writes may have left anything in the service.
    EXPECT_EQ(s.documentos().size(), 0u);
}

TEST(ClienteMemoria, EscrituraSinConexionSobreviveAlReinicioYLlegaAlServicio)
{
    // Declared before the clients, so the folder is removed only after they have closed it.
    QTemporaryDir dir;
    const std::string carpeta = dir.filePath("main").toStdString();
    ServidorMemoria s;
    {
        // Never connected, so both writes can survive only through the folder.
        Cliente a(s, "ana", carpeta, false);
        EXPECT_TRUE(a.db->cacheEnDisco());
        Grabadora g;
        auto reg = a.db->collection("c").addSnapshotListener(g.listener());
        // Two writes on one document stay two entries in the queue, hence the count of 2 below,
        // while the listener shows a single document with both applied.
        a.db->document("c/x").set({{FieldPath{"a"}, 1}, {FieldPath{"ts"}, FieldValue::serverTimestamp()}});
        a.db->document("c/x").update({{FieldPath{"b"}, FieldValue::increment(std::int64_t(2))}});
        ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty() && g.ultima().size() == 1; }));
        EXPECT_TRUE(g.ultima().metadata().isFromCache);
        EXPECT_TRUE(g.ultima().metadata().hasPendingWrites);
        EXPECT_EQ(a.db->pendingWriteCount(), 2u);
    }
    // Checked once the first client is gone: nothing got through before the restart.
    EXPECT_EQ(s.documentos().size(), 0u);
    // The same folder and the same user. The folder is free because the first client ended with
    // its scope.
    Cliente b(s, "ana", carpeta, true);
    ASSERT_TRUE(esperarQue([&] { return b.db->pendingWriteCount() == 0; }));
    auto d = s.documentos().get(Path::parse("c/x").value());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->get("a")->integerValue(), 1);
    // The field did not exist, so the increment starts from 0 and gives 2; a second sending would
    // give 4. The set has to go first, since an update of a missing document is refused.
    EXPECT_EQ(d->get("b")->integerValue(), 2);
    EXPECT_TRUE(d->get("ts")->isTimestamp());
}

TEST(ClienteMemoria, UnAcusePerdidoNoDuplicaElIncremento)
{
    ServidorMemoria s;
    Cliente a(s, "ana");
    ASSERT_TRUE(resultado(a.db->document("c/x").set(Value::map({{"n", 0}}))).ok());
    // The next commit is applied by the service but its answer never arrives, and the connection
    // drops with it. The client cannot tell this from a write that was never received, so it has
    // to send it again.
    a.transporte->perderProximoAcuse();
    auto w = a.db->document("c/x").update({{FieldPath{"n"}, FieldValue::increment(std::int64_t(1))}});
    ASSERT_TRUE(esperarQue([&] { return !a.db->online(); }));
    EXPECT_FALSE(w.isReady());
    // The service already has n = 1 while the client's write is still unresolved.
    EXPECT_EQ(s.documentos().get(Path::parse("c/x").value())->get("n")->integerValue(), 1);
    a.transporte->conectar();
    ASSERT_TRUE(resultado(w, 10000).ok());
    // The set is commit 1 and the increment commit 2. Sending it again after reconnecting must be
    // recognised as already done: otherwise there would be 3 commits and n would be 2.
    EXPECT_EQ(s.commits(), 2u) << "the set and one increment";
    EXPECT_EQ(s.documentos().get(Path::parse("c/x").value())->get("n")->integerValue(), 1);
}

TEST(ClienteMemoria, EscriturasPendientesDeOtraCuentaNoSeMuestranNiSeEnvian)
{
    ServidorMemoria s;
    Cliente a(s, "ana", {}, false);
    // Queued while offline under ana, so it is still waiting when the account changes.
    a.db->document("c/x").set(Value::map({{"a", 1}}));
    a.db->setUser("beto", "beto");
    a.transporte->conectar();
    ASSERT_TRUE(esperarQue([&] { return a.db->online(); }));
    // Being online as beto gives the queue a chance to send; the service must still be empty
    // afterwards.
    girar(50);
    EXPECT_EQ(s.documentos().size(), 0u);
    // The count includes writes queued by another account: the write is held back, not dropped.
    EXPECT_EQ(a.db->pendingWriteCount(), 1u);
    // Returning to the owner is enough to release the write, with no new call from the test.
    a.db->setUser("ana", "ana");
    ASSERT_TRUE(esperarQue([&] { return s.documentos().size() == 1; }));
}

TEST(ClienteMemoria, ElReinicioMuestraPrimeroLaCache)
{
    QTemporaryDir dir;
    const std::string carpeta = dir.filePath("main").toStdString();
    ServidorMemoria s;
    for (int i = 0; i < 3; ++i)
        s.documentos().put(Document(Path::parse("c/d" + std::to_string(i)).value(), Value::map({{"n", i}})));
    // Descending with a limit of 2 over n = 0, 1, 2 gives d2 and d1, so d0 is never part of the
    // result.
    auto consulta = [](Database &d) { return d.collection("c").orderBy(FieldPath{"n"}, Direction::Descending).limit(2); };
    {
        Cliente a(s, "ana", carpeta, true);
        Grabadora g;
        auto reg = consulta(*a.db).addSnapshotListener(g.listener());
        // Waiting for an answer that is not from the cache ensures that the service's full result
        // has arrived before the client closes.
        ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty() && !g.ultima().metadata().isFromCache; }));
        EXPECT_EQ(ids(g.ultima()), (std::vector<std::string>{"d2", "d1"}));
    }
    // Offline restart: the last-known result at once, marked as from the cache.
    {
        Cliente b(s, "ana", carpeta, false);
        Grabadora g;
        auto reg = consulta(*b.db).addSnapshotListener(g.listener());
        ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty(); }));
        EXPECT_TRUE(g.snaps[0].metadata().isFromCache);
        EXPECT_EQ(ids(g.snaps[0]), (std::vector<std::string>{"d2", "d1"}));
        // The service moved on meanwhile; once connected the listener catches up.
        s.documentos().put(Document(Path::parse("c/d9").value(), Value::map({{"n", 9}})));
        b.transporte->conectar();
        ASSERT_TRUE(esperarQue([&] { return !g.ultima().metadata().isFromCache && g.ultima().size() == 2 && ids(g.ultima())[0] == "d9"; }));
        // n = 9 goes to the top and the limit of 2 pushes d1 out.
        EXPECT_EQ(ids(g.ultima()), (std::vector<std::string>{"d9", "d2"}));
    }
}

TEST(ClienteMemoria, CarpetaOcupadaDejaLaCacheEnMemoria)
{
    QTemporaryDir dir;
    const std::string carpeta = Database::carpetaCache(dir.path().toStdString(), "Tandelo", "proyecto");
    EXPECT_EQ(carpeta, dir.path().toStdString() + "/firestore/Tandelo/proyecto/main");
    ServidorMemoria s;
    Cliente uno(s, "ana", carpeta);
    ASSERT_TRUE(uno.db->cacheEnDisco());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(carpeta + "/LOCK")));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(carpeta + "/CURRENT")));
    // Opened while the first client is alive and holds the folder. The second must neither fail
    // nor share the files.
    Cliente dos(s, "ana", carpeta);
    EXPECT_FALSE(dos.db->cacheEnDisco()) << "the folder is held: memory, and the client still works";
    // The write goes to the service as usual, and the first client then reads it from there: the
    // two share data through the service and not through the folder.
    auto w = resultado(dos.db->document("c/x").set(Value::map({{"a", 1}})));
    EXPECT_TRUE(w.ok());
    auto r = resultado(uno.db->document("c/x").get());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->get("a").integerValue(), 1);
}

TEST(ClienteMemoria, LaSondaDeArranqueSeLeeSoloDeLaCache)
{
    ServidorMemoria s;
    // The document does exist in the service, so the failed read below shows that the cache alone
    // was asked.
    s.documentos().put(Document(Path::parse("sonda_cache/arranque").value(), Value::map({{"a", 1}})));
    Cliente a(s, "ana");
    // Taken after the client is online, so the requests made while connecting are not counted. The
    // equality after the read shows that it sent none.
    const int antes = a.transporte->peticiones();
    auto r = resultado(a.db->collection("sonda_cache").document("arranque").get(Source::Cache));
    EXPECT_FALSE(r.ok()) << "not in the cache yet: an answer, not a trip to the service";
    EXPECT_EQ(a.transporte->peticiones(), antes);
}

#include <fcntl.h>
#include <unistd.h>

TEST(ClienteMemoria, ElCandadoDelArranqueNoImpideAbrirLaCacheEnElMismoProceso)
{
    // The start-up locks LOCK itself before the client opens the folder; in one process the two
    // record locks do not conflict, so the client still gets the disk cache.
    QTemporaryDir dir;
    const std::string carpeta = dir.filePath("main").toStdString();
    // The folder has to exist before LOCK can be created in it, as open makes the file but not its
    // directories.
    QDir().mkpath(QString::fromStdString(carpeta));
    const int fd = ::open((carpeta + "/LOCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // The braces zero the structure; a length of 0 makes the lock reach to the end of the file,
    // whatever its size.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // F_SETLK does not wait: if another process held the lock it would return -1 at once.
    ASSERT_EQ(::fcntl(fd, F_SETLK, &fl), 0);
    ServidorMemoria s;
    {
        // The client ends in its own scope, before the descriptor is closed: closing any
        // descriptor of a file drops all the record locks the process has on it, so the reverse
        // order could take the client's lock away while it is in use.
        Cliente a(s, "ana", carpeta);
        EXPECT_TRUE(a.db->cacheEnDisco());
    }
    ::close(fd);
}

TEST(ClienteMemoria, ReferenciasSinBaseDeDatosContestanConError)
{
    // Built by default, with no database behind them. Operations must still give an answer, an
    // error here, and the listener a registration that is not active.
    DocumentReference d;
    auto r = resultado(d.get());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code(), Code::FailedPrecondition);
    QueryReference q;
    EXPECT_FALSE(resultado(q.get()).ok());
    EXPECT_FALSE(q.addSnapshotListener([](const Result<QuerySnapshot> &) {}).active());
}

// A query listened to before answers from the cache; entregarPendientes hands that answer out at
// once (a screen showing it in the frame it opens in), and a listener calling it from within a
// hand-out changes nothing (the answer still comes, from the event loop).
TEST(ClienteMemoria, EntregarPendientesDaLaRespuestaDeLaCacheEnElActo)
{
    ServidorMemoria s;
    Cliente a(s, "ana");
    auto q = [&] { return a.db->collection("salas/s1/mensajes").orderBy(FieldPath{"n"}); };
    a.db->document("salas/s1/mensajes/m1").set(Value::map({{"n", 1}}));
    {
        Grabadora g;
        auto r = q().addSnapshotListener(g.listener());
        // Only after the service's answer is there a known result for this query, which the next
        // listener can then get from the cache.
        ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty() && !g.ultima().metadata().isFromCache; }));
    }
    // Nothing scheduled: nothing happens.
    a.db->entregarPendientes();

    Grabadora g;
    auto r = q().addSnapshotListener(g.listener());
    EXPECT_TRUE(g.snaps.empty());   // a listener is never called from within addSnapshotListener
    a.db->entregarPendientes();
    // Exactly one: the cached answer is handed out inside the call, and the service's has not come
    // yet because the event loop has not run.
    ASSERT_EQ(g.snaps.size(), 1u);
    EXPECT_TRUE(g.ultima().metadata().isFromCache);
    EXPECT_EQ(ids(g.ultima()), (std::vector<std::string>{"m1"}));

    // From within a hand-out: the second listener's answer waits for the event loop.
    Grabadora g2, g3;
    // Declared outside the lambda so that the third listener stays registered after the callback
    // returns.
    ListenerRegistration r3;
    auto r2 = q().addSnapshotListener([&](const Result<QuerySnapshot> &res) {
        g2.listener()(res);
        // Only the first delivery registers the third listener; the service's later answer to g2
        // must not do it again.
        if (g2.snaps.size() == 1) {
            r3 = q().addSnapshotListener(g3.listener());
            // Called while a hand-out is already running, it returns without delivering, so no
            // listener runs inside another one's callback.
            a.db->entregarPendientes();
            EXPECT_TRUE(g3.snaps.empty());
        }
    });
    a.db->entregarPendientes();
    ASSERT_EQ(g2.snaps.size(), 1u);
    EXPECT_TRUE(g3.snaps.empty());
    // The answer skipped by the nested call is not lost: the event loop brings it.
    ASSERT_TRUE(esperarQue([&] { return !g3.snaps.empty(); }));
    EXPECT_EQ(ids(g3.ultima()), (std::vector<std::string>{"m1"}));
}

// A listen answered from the cache and then by the service: the service's answer names as
// changes only what differs from what the cache showed, whether the cache's copies are the ones
// this client last received or were read back from its disk after a restart.
TEST(ClienteMemoria, LaRespuestaDelServicioSoloCambiaLoQueDifiere)
{
    // Update times: t1 for the starting documents and t2 for what changes later. The same n with
    // t2 is the row in which only the service's time moves.
    const Timestamp t1{100, 0}, t2{200, 0};
    const auto poner = [](ServidorMemoria &s, const std::string &id, int n, Timestamp hora) {
        s.documentos().put(Document(Path::parse("c/" + id).value(), Value::map({{"n", n}}), Timestamp{50, 0}, hora));
    };
    // Changes are written as sign, id, old index and new index, with -1 for no place. Raising d0
    // from 0 to 90 moves it from the first place to the third, so it reads "~d0@0>2"; the shifts
    // this causes in d1 and d2 are not listed as changes.
    const struct {
        const char *caso;
        std::function<void(ServidorMemoria &)> mientras;   // what the service does while nobody listens
        const char *cambios;                              // in the service's answer
        const char *despues;                              // what it shows: id=n, in order
    } casos[] = {
        {"nada", [](ServidorMemoria &) {}, "", "d0=0 d1=10 d2=20"},
        {"un campo", [&](ServidorMemoria &s) { poner(s, "d1", 15, t2); }, "~d1@1>1", "d0=0 d1=15 d2=20"},
        {"un campo que reordena", [&](ServidorMemoria &s) { poner(s, "d0", 90, t2); }, "~d0@0>2", "d1=10 d2=20 d0=90"},
        {"solo la hora del servicio", [&](ServidorMemoria &s) { poner(s, "d2", 20, t2); }, "", "d0=0 d1=10 d2=20"},
        {"uno borrado", [](ServidorMemoria &s) { s.documentos().erase(Path::parse("c/d1").value()); }, "-d1@1>-1", "d0=0 d2=20"},
        {"uno nuevo", [&](ServidorMemoria &s) { poner(s, "d3", 30, t2); }, "+d3@-1>3", "d0=0 d1=10 d2=20 d3=30"},
    };
    const auto cambios = [](const QuerySnapshot &q) {
        std::string r;
        for (const DocumentChange &c : q.documentChanges()) {
            if (!r.empty())
                r += ' ';
            r += c.type == DocumentChange::Type::Added ? "+" : c.type == DocumentChange::Type::Removed ? "-" : "~";
            r += std::string(c.document.id()) + "@" + std::to_string(c.oldIndex) + ">" + std::to_string(c.newIndex);
        }
        return r;
    };
    const auto muestra = [](const QuerySnapshot &q) {
        std::string r;
        for (const DocumentSnapshot &d : q.documents())
            r += (r.empty() ? "" : " ") + std::string(d.id()) + "=" + std::to_string(d.get("n").integerValue());
        return r;
    };
    // Each of the 6 cases runs twice, with the same client kept alive and with one rebuilt from
    // the folder, and expects the same answer both times.
    for (const bool reiniciado : {false, true})
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(c.caso) + (reiniciado ? ", tras reiniciar" : ""));
            QTemporaryDir dir;
            const std::string carpeta = dir.filePath("cache").toStdString();
            ServidorMemoria s;
            // Gives d0=0, d1=10 and d2=20, which leaves room to change a value with or without
            // reordering.
            for (int i = 0; i < 3; ++i)
                poner(s, "d" + std::to_string(i), 10 * i, t1);
            auto cliente = std::make_unique<Cliente>(s, "ana", carpeta);
            // Refers to the pointer and not to the client of the moment, so after a restart it
            // queries the new one.
            const auto consulta = [&] { return cliente->db->collection("c").orderBy(FieldPath{"n"}); };
            {
                Grabadora g;
                auto r = consulta().addSnapshotListener(g.listener());
                ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty() && !g.ultima().metadata().isFromCache; }));
            }
            if (reiniciado) {
                // Emptied before building the next: a plain assignment would construct the new
                // client while the old one still held the folder, and it would get its cache in
                // memory.
                cliente.reset();   // the folder's lock goes with it
                cliente = std::make_unique<Cliente>(s, "ana", carpeta);
                ASSERT_TRUE(cliente->db->cacheEnDisco());
            }
            // The service changes with no listener attached, so the client can only find out from
            // the next listen's answer.
            c.mientras(s);
            Grabadora g;
            auto r = consulta().addSnapshotListener(g.listener());
            cliente->db->entregarPendientes();   // the cache's answer, before the service's
            ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty() && !g.ultima().metadata().isFromCache; }));
            // Two snapshots even in the row where nothing changed: the second has no document
            // changes but tells the listener that the result is no longer from the cache.
            ASSERT_EQ(g.snaps.size(), 2u);
            EXPECT_TRUE(g.snaps[0].metadata().isFromCache);
            EXPECT_EQ(muestra(g.snaps[0]), "d0=0 d1=10 d2=20");
            EXPECT_EQ(cambios(g.snaps[1]), c.cambios);
            EXPECT_EQ(muestra(g.snaps[1]), c.despues);
            // The cache keeps what the service said: offline, the next start shows the same.
            r.remove();
            cliente.reset();
            // Built without a connection, so what it shows can come only from the folder.
            cliente = std::make_unique<Cliente>(s, "ana", carpeta, false);
            Grabadora fuera;
            auto rf = consulta().addSnapshotListener(fuera.listener());
            ASSERT_TRUE(esperarQue([&] { return !fuera.snaps.empty(); }));
            EXPECT_TRUE(fuera.ultima().metadata().isFromCache);
            EXPECT_EQ(muestra(fuera.ultima()), c.despues);
        }
}

// The in-memory service resumes a query's listen only when asked to and only from its last
// commit: then it names the result and sends in full what the client does not hold; from an older
// point, a point it never gave, or when not asked to, it sends the whole result again.
TEST(TransporteMemoria, ReanudaDesdeSuUltimoCommitSiSeLePide)
{
    // Keeps the answers to the listen and ignores the other events, so the transport is tested
    // without a database on top.
    struct Receptor : Transporte::Receptor {
        std::vector<CambiosObjetivo> cambios;
        void alConectar() override {}
        void alDesconectar() override {}
        void alRechazarToken() override {}
        void alCambiar(int, CambiosObjetivo c) override { cambios.push_back(std::move(c)); }
        void alFallarObjetivo(int, Error) override {}
    };
    ServidorMemoria s;
    {
        Cliente escritor(s, "ana");
        for (const char *id : {"a", "b", "c"})
            ASSERT_TRUE(resultado(escritor.db->document(std::string("col/") + id).set(Value::map({{"n", 1}}))).ok());
    }
    // Three awaited sets are three commits, so this is "3" and the row for an earlier point uses
    // "2".
    const std::string ultimo = std::to_string(s.commits());
    const auto ruta = [](const char *id) { return Path::parse(std::string("col/") + id).value(); };
    const auto rutas = [](const std::vector<DocumentUpdate> &us) {
        std::vector<std::string> r;
        for (const DocumentUpdate &u : us)
            r.push_back(u.path.toString());
        return r;
    };
    using Textos = std::vector<std::string>;
    // The row gives the point to resume from and the paths the client claims to hold; reanuda and
    // enteros are the expected outcome. Holding a and c from the last commit leaves only b to be
    // sent in full. Holding nothing still resumes, as the point decides that and not the paths.
    const struct {
        const char *nombre;
        bool reanudar;
        std::string desde;
        std::vector<Path> tenidas;
        bool reanuda;
        Textos enteros;
    } casos[] = {
        {"desde el último commit", true, ultimo, {ruta("a"), ruta("c")}, true, {"col/b"}},
        {"con todos", true, ultimo, {ruta("a"), ruta("b"), ruta("c")}, true, {}},
        {"sin ninguno", true, ultimo, {}, true, {"col/a", "col/b", "col/c"}},
        {"desde uno anterior", true, std::to_string(s.commits() - 1), {ruta("a")}, false, {"col/a", "col/b", "col/c"}},
        {"desde ninguno", true, "", {}, false, {"col/a", "col/b", "col/c"}},
        {"sin pedirlo", false, ultimo, {ruta("a")}, false, {"col/a", "col/b", "col/c"}},
    };
    for (const auto &c : casos) {
        // A new transport for each row, so no listen or resume setting passes from one to the
        // next.
        TransporteMemoria t(s);
        t.reanudarEscuchas(c.reanudar);
        Receptor r;
        t.iniciar(&r);
        ASSERT_TRUE(esperarQue([&] { return t.conectado(); })) << c.nombre;
        Objetivo o;
        o.consulta = Query(Path::parse("col").value());
        t.escuchar(1, o, Reanudacion{c.desde, c.tenidas});
        ASSERT_TRUE(esperarQue([&] { return !r.cambios.empty(); })) << c.nombre;
        const CambiosObjetivo &cs = r.cambios.front();
        // A restart and a list of paths exclude each other: either the client starts over from
        // full documents, or it is told the members and completes them with what it holds.
        EXPECT_EQ(cs.reinicio, !c.reanuda) << c.nombre;
        EXPECT_EQ(cs.rutas.has_value(), c.reanuda) << c.nombre;
        if (cs.rutas) {
            Textos todas;
            for (const Path &p : *cs.rutas)
                todas.push_back(p.toString());
            // The paths name the whole result, including the documents the client already has;
            // without them it could not tell which of its copies still belong.
            EXPECT_EQ(todas, (Textos{"col/a", "col/b", "col/c"})) << c.nombre;
        }
        EXPECT_EQ(rutas(cs.documentos), c.enteros) << c.nombre;
        // Resumed or not, the answer is up to date and carries the last commit as the point for
        // the next listen, so a client that had to start over can resume the time after.
        EXPECT_TRUE(cs.actual) << c.nombre;
        EXPECT_EQ(cs.reanudacion, ultimo) << c.nombre;
    }
}

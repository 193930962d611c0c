// The database client against a real embedded service, through both transports: direct calls
// inside the process and the WebSocket channel.
#include "support/ClienteDePrueba.h"
#include "app/integrado/EnlaceIntegrado.h"
#include "platform/cliente/TransporteLocal.h"
#include "platform/cliente/TransporteWebSocket.h"

#include "service/Servicio.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>

#include <mutex>
#include <set>

using namespace db;

namespace {

// Tokens "uid:<uid>" stand for verified identities; "uid:<uid>:<n>" is a later token of the
// same person.
std::optional<service::Identidad> verificador(const QByteArray &token)
{
    if (token.startsWith("uid:"))
        return service::Identidad::usuario(token.mid(4).split(':').first().toStdString());
    return std::nullopt;
}

// The tokens a test revoked (expired, or ended elsewhere): the service refuses them. Read on the
// service's network thread too.
struct Revocados {
    std::mutex m;
    std::set<QByteArray> tokens;
};

enum class Via { Local, WebSocket };

std::string nombreVia(const testing::TestParamInfo<Via> &i)
{
    return i.param == Via::Local ? "Local" : "WebSocket";
}

// A service in a temporary folder that can be stopped and started again on the same port.
struct Servicio {
    QTemporaryDir dir;
    quint16 puerto = 0;
    std::unique_ptr<service::Servicio> s;
    std::unique_ptr<EnlaceIntegrado> enlace;   // what the in-process transport calls
    std::shared_ptr<Revocados> revocados = std::make_shared<Revocados>();

    std::chrono::milliseconds esperaAutenticacion{5000};

    explicit Servicio(std::chrono::milliseconds espera = std::chrono::milliseconds(5000)) : esperaAutenticacion(espera)
    {
        arrancar();
    }
    void arrancar()
    {
        service::OpcionesServicio o;
        o.limites.esperaAutenticacion = esperaAutenticacion;
        o.carpetaDatos = dir.path();
        o.puerto = puerto;
        s = std::make_unique<service::Servicio>(o);
        enlace = std::make_unique<EnlaceIntegrado>(*s);
        QString error;
        EXPECT_TRUE(s->iniciar(&error)) << error.toStdString();
        s->ponerVerificador([r = revocados](const QByteArray &token) -> std::optional<service::Identidad> {
            std::lock_guard l(r->m);
            return r->tokens.count(token) ? std::nullopt : verificador(token);
        });
        puerto = s->puerto();
    }
    void revocar(const QByteArray &token)
    {
        std::lock_guard l(revocados->m);
        revocados->tokens.insert(token);
    }
    void parar()
    {
        enlace.reset();
        s.reset();
    }
    void miembro(const std::string &e, const std::string &uid)
    {
        auto r = s->confirmarAhora(service::Identidad::delServidor(),
                                   Batch{{Mutation::set(Path::parse("empresas/" + e + "/usuarios/" + uid).value(),
                                                        Value::map({{"nombre", uid}}))}});
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
};

class ClienteServicio : public testing::TestWithParam<Via> {
protected:
    Servicio srv;
    std::vector<TransporteLocal *> locales;

    std::unique_ptr<Database> cliente(const std::string &uid, const std::string &carpeta = {}, bool esperar = true)
    {
        std::unique_ptr<Transporte> t;
        if (GetParam() == Via::Local) {
            auto l = std::make_unique<TransporteLocal>(srv.enlace.get());
            locales.push_back(l.get());
            t = std::move(l);
        } else {
            t = std::make_unique<TransporteWebSocket>(TransporteWebSocket::canalDe(srv.s->url()));
        }
        auto db = std::make_unique<Database>(std::move(t), DatabaseSettings{carpeta});
        db->setUser(uid, "uid:" + uid);
        if (esperar) {
            EXPECT_TRUE(esperarQue([&] { return db->online(); }));
        }
        return db;
    }
    // Stops the service under the clients (they go offline) and starts it again.
    void pararServicio()
    {
        for (auto *l : locales)
            l->conectarA(nullptr);
        srv.parar();
    }
    // `mientras` runs once the service is up, before any client is back on it.
    void arrancarServicio(const std::function<void()> &mientras = {})
    {
        srv.arrancar();
        if (mientras)
            mientras();
        for (auto *l : locales)
            l->conectarA(srv.enlace.get());
    }
    std::optional<Document> delServicio(const std::string &ruta)
    {
        auto d = srv.s->leerAhora(service::Identidad::delServidor(), Path::parse(ruta).value());
        return d.ok() ? d.value() : std::nullopt;
    }
    void escribirComoServicio(std::vector<Mutation> m)
    {
        auto r = srv.s->confirmarAhora(service::Identidad::delServidor(), Batch{std::move(m)});
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
};

const char *kMensajes = "empresas/e1/chats/c1/mensajes";

} // namespace

TEST_P(ClienteServicio, DosClientesVenLasEscriturasDelOtro)
{
    srv.miembro("e1", "ana");
    srv.miembro("e1", "beto");
    auto a = cliente("ana"), b = cliente("beto");
    Grabadora ga, gb;
    auto ra = a->collection(kMensajes).orderBy(FieldPath{"n"}).addSnapshotListener(ga.listener());
    auto rb = b->collection(kMensajes).orderBy(FieldPath{"n"}).addSnapshotListener(gb.listener());
    ASSERT_TRUE(esperarQue([&] { return !ga.snaps.empty() && !gb.snaps.empty(); }));
    a->collection(kMensajes).document("m1").set(Value::map({{"n", 1}, {"texto", "hola"}}));
    b->collection(kMensajes).document("m2").set(Value::map({{"n", 2}, {"texto", "buenas"}}));
    ASSERT_TRUE(esperarQue([&] { return ga.ultima().size() == 2 && gb.ultima().size() == 2; }));
    EXPECT_EQ(ids(ga.ultima()), (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(ids(gb.ultima()), (std::vector<std::string>{"m1", "m2"}));
    EXPECT_TRUE(ga.errores.empty());
}

TEST_P(ClienteServicio, EscrituraPendienteLuegoConfirmadaConLaHoraDelServicio)
{
    srv.miembro("e1", "ana");
    auto a = cliente("ana");
    Grabadora g;
    auto reg = a->collection(kMensajes).addSnapshotListener(g.listener(), ListenOptions{true});
    ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty() && !g.ultima().metadata().isFromCache; }));
    const std::size_t antes = g.snaps.size();
    auto w = a->collection(kMensajes).document("m1").set({{FieldPath{"texto"}, "hola"}, {FieldPath{"ts"}, FieldValue::serverTimestamp()}});
    ASSERT_TRUE(esperarQue([&] { return g.snaps.size() > antes; }));
    const QuerySnapshot pendiente = g.snaps[antes];
    ASSERT_EQ(pendiente.size(), 1u);
    EXPECT_TRUE(pendiente.metadata().hasPendingWrites);
    EXPECT_TRUE(pendiente.documents()[0].get("ts").isNull());
    const Timestamp estimada = pendiente.documents()[0].get("ts", ServerTimestampBehavior::Estimate).timestampValue();
    EXPECT_GT(estimada.seconds, 0);
    ASSERT_TRUE(resultado(w).ok());
    ASSERT_TRUE(esperarQue([&] { return !g.ultima().metadata().hasPendingWrites; }));
    EXPECT_TRUE(g.ultima().documents()[0].get("ts").isTimestamp());
}

TEST_P(ClienteServicio, EscrituraRechazadaSeDeshace)
{
    auto a = cliente("ana");
    GrabadoraDoc g;
    auto reg = a->document("membresias/ana").addSnapshotListener(g.listener());
    ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty(); }));
    EXPECT_FALSE(g.snaps.back().exists());
    auto w = a->document("membresias/ana").set(Value::map({{"empresas", Value::array({"yo"})}}));
    ASSERT_TRUE(esperarQue([&] { return w.isReady(); }));
    ASSERT_FALSE(w.result().ok());
    EXPECT_EQ(w.result().error().codeNumber(), 7);
    ASSERT_TRUE(esperarQue([&] { return g.snaps.size() >= 3 && !g.snaps.back().exists(); }));
    EXPECT_TRUE(g.snaps[1].exists()) << "shown at once, then rolled back";
    EXPECT_TRUE(g.snaps[1].metadata().hasPendingWrites);
}

TEST_P(ClienteServicio, PermisoDenegadoLlegaAlListener)
{
    srv.miembro("e2", "beto");
    auto a = cliente("ana");
    Grabadora g;
    auto reg = a->collection("empresas/e2/chats").addSnapshotListener(g.listener());
    ASSERT_TRUE(esperarQue([&] { return !g.errores.empty(); }));
    EXPECT_EQ(g.errores[0].codeNumber(), 7);
    EXPECT_FALSE(reg.active());
    auto leido = resultado(a->document("empresas/e2/chats/c").get(Source::Server));
    ASSERT_FALSE(leido.ok());
    EXPECT_EQ(leido.error().codeNumber(), 7);
}

TEST_P(ClienteServicio, EscrituraSinServicioLlegaTrasReiniciarlo)
{
    srv.miembro("e1", "ana");
    QTemporaryDir cache;
    auto a = cliente("ana", cache.filePath("main").toStdString());
    Grabadora g;
    auto reg = a->collection(kMensajes).addSnapshotListener(g.listener(), ListenOptions{true});
    ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty() && !g.ultima().metadata().isFromCache; }));

    pararServicio();
    ASSERT_TRUE(esperarQue([&] { return !a->online(); }));
    auto lectura = resultado(a->document(std::string(kMensajes) + "/m1").get(Source::Server));
    ASSERT_FALSE(lectura.ok());
    EXPECT_EQ(lectura.error().codeNumber(), 14);
    auto w = a->collection(kMensajes).document("m1").set(Value::map({{"texto", "sin conexión"}}));
    ASSERT_TRUE(esperarQue([&] { return g.ultima().size() == 1; }));
    EXPECT_TRUE(g.ultima().metadata().isFromCache);
    EXPECT_TRUE(g.ultima().metadata().hasPendingWrites);

    arrancarServicio();
    ASSERT_TRUE(esperarQue([&] { return w.isReady(); }, 20000));
    EXPECT_TRUE(w.result().ok());
    ASSERT_TRUE(esperarQue([&] { return !g.ultima().metadata().isFromCache && !g.ultima().metadata().hasPendingWrites; }, 10000));
    auto d = srv.s->leerAhora(service::Identidad::delServidor(), Path::parse(std::string(kMensajes) + "/m1").value());
    ASSERT_TRUE(d.ok() && d.value().has_value());
    EXPECT_EQ(d.value()->get("texto")->stringValue(), "sin conexión");
}

TEST_P(ClienteServicio, ReinicioDelClienteMuestraPrimeroLaCache)
{
    srv.miembro("e1", "ana");
    for (int i = 0; i < 5; ++i)
        srv.s->confirmarAhora(service::Identidad::delServidor(),
                              Batch{{Mutation::set(Path::parse(std::string(kMensajes) + "/m" + std::to_string(i)).value(),
                                                   Value::map({{"n", i}}))}});
    QTemporaryDir cache;
    const std::string carpeta = cache.filePath("main").toStdString();
    auto consulta = [](Database &d) { return d.collection(kMensajes).orderBy(FieldPath{"n"}, Direction::Descending).limit(3); };
    {
        auto a = cliente("ana", carpeta);
        Grabadora g;
        auto reg = consulta(*a).addSnapshotListener(g.listener());
        ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty() && !g.ultima().metadata().isFromCache; }));
        EXPECT_EQ(ids(g.ultima()), (std::vector<std::string>{"m4", "m3", "m2"}));
    }
    srv.s->confirmarAhora(service::Identidad::delServidor(),
                          Batch{{Mutation::set(Path::parse(std::string(kMensajes) + "/m9").value(), Value::map({{"n", 9}}))}});
    auto b = cliente("ana", carpeta, false);
    Grabadora g;
    auto reg = consulta(*b).addSnapshotListener(g.listener());
    ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty(); }));
    EXPECT_TRUE(g.snaps[0].metadata().isFromCache);
    EXPECT_EQ(ids(g.snaps[0]), (std::vector<std::string>{"m4", "m3", "m2"}));
    ASSERT_TRUE(esperarQue([&] { return !g.ultima().metadata().isFromCache; }));
    EXPECT_EQ(ids(g.ultima()), (std::vector<std::string>{"m9", "m4", "m3"}));
}

TEST_P(ClienteServicio, ConsultasLecturasYConteo)
{
    srv.miembro("e1", "ana");
    auto a = cliente("ana");
    WriteBatch lote = a->batch();
    for (int i = 0; i < 4; ++i)
        lote.set(a->collection(kMensajes).document("m" + std::to_string(i)),
                 Value::map({{"n", i}, {"par", i % 2 == 0}}));
    ASSERT_TRUE(resultado(lote.commit()).ok());
    auto q = resultado(a->collection(kMensajes).where(FieldPath{"par"}, Operator::Equal, true).orderBy(FieldPath{"n"}).get(Source::Server));
    ASSERT_TRUE(q.ok()) << q.error().message();
    EXPECT_EQ(ids(q.value()), (std::vector<std::string>{"m0", "m2"}));
    EXPECT_FALSE(q->metadata().isFromCache);
    auto n = resultado(a->collection(kMensajes).count(Source::Server));
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n.value(), 4);
    auto grupo = resultado(a->collectionGroup("mensajes").where(FieldPath{"n"}, Operator::GreaterOrEqual, 3).get(Source::Cache));
    ASSERT_TRUE(grupo.ok());
    EXPECT_EQ(ids(grupo.value()), (std::vector<std::string>{"m3"}));
    auto u = resultado(a->collection(kMensajes).document("m1").update({{FieldPath{"n"}, FieldValue::increment(std::int64_t(10))}}));
    ASSERT_TRUE(u.ok());
    auto d = resultado(a->collection(kMensajes).document("m1").get());
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d->get("n").integerValue(), 11);
}

TEST_P(ClienteServicio, TransaccionesConcurrentesNoPierdenIncrementos)
{
    srv.miembro("e1", "ana");
    srv.miembro("e1", "beto");
    auto a = cliente("ana"), b = cliente("beto");
    const std::string ruta = "empresas/e1/chats/c1";
    ASSERT_TRUE(resultado(a->document(ruta).set(Value::map({{"n", 0}}))).ok());
    auto sumar = [&](Database &db) {
        DocumentReference ref = db.document(ruta);
        return db.runTransaction([ref](TransactionContext &tx) -> QCoro::Task<Status> {
            Result<DocumentSnapshot> snap = co_await tx.get(ref);
            if (!snap.ok())
                co_return Status(snap.error());
            tx.set(ref, Value::map({{"n", snap->get("n").integerValue() + 1}}));
            co_return Status();
        });
    };
    std::vector<Async<Status>> todas;
    for (int i = 0; i < 3; ++i) {
        todas.push_back(sumar(*a));
        todas.push_back(sumar(*b));
    }
    for (auto &t : todas) {
        const Status st = resultado(t, 20000);
        EXPECT_TRUE(st.ok()) << st.error().message();
    }
    auto d = srv.s->leerAhora(service::Identidad::delServidor(), Path::parse(ruta).value());
    ASSERT_TRUE(d.ok() && d.value());
    EXPECT_EQ(d.value()->get("n")->integerValue(), 6);

    // Offline: refused at once with Unavailable.
    pararServicio();
    ASSERT_TRUE(esperarQue([&] { return !a->online(); }));
    const Status fuera = resultado(sumar(*a));
    ASSERT_FALSE(fuera.ok());
    EXPECT_EQ(fuera.error().code(), Code::Unavailable);
}

// The token the client had was revoked (or expired) while it was away: on reconnect the write
// waits, the listener neither fails nor loses anything, and both go on with a fresh token.
TEST_P(ClienteServicio, UnTokenRechazadoAlReconectarDejaLasEscriturasPendientes)
{
    srv.miembro("e1", "ana");
    auto a = cliente("ana");
    Grabadora g;
    auto reg = a->collection(kMensajes).addSnapshotListener(g.listener(), ListenOptions{true});
    ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty() && !g.ultima().metadata().isFromCache; }));

    pararServicio();
    ASSERT_TRUE(esperarQue([&] { return !a->online(); }));
    auto w = a->collection(kMensajes).document("m1").set(Value::map({{"texto", "sin conexión"}}));
    ASSERT_TRUE(esperarQue([&] { return g.ultima().size() == 1; }));
    srv.revocar("uid:ana");
    arrancarServicio();

    ASSERT_TRUE(esperarQue([&] { return a->esperandoToken() || w.isReady(); }, 20000));
    girar(300);
    ASSERT_FALSE(w.isReady()) << "sent as anonymous: " << w.result().error().codeNumber();
    EXPECT_TRUE(a->esperandoToken());
    EXPECT_FALSE(a->online());
    EXPECT_EQ(a->pendingWriteCount(), 1u);
    EXPECT_FALSE(delServicio(std::string(kMensajes) + "/m1"));
    EXPECT_TRUE(g.errores.empty());
    EXPECT_TRUE(reg.active());
    ASSERT_EQ(g.ultima().size(), 1u) << "the write still shows";
    EXPECT_TRUE(g.ultima().metadata().hasPendingWrites);

    a->setUser("ana", "uid:ana:2");
    ASSERT_TRUE(esperarQue([&] { return w.isReady(); }, 10000));
    EXPECT_TRUE(w.result().ok()) << w.result().error().message();
    EXPECT_TRUE(a->online());
    EXPECT_FALSE(a->esperandoToken());
    auto d = delServicio(std::string(kMensajes) + "/m1");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->get("texto")->stringValue(), "sin conexión");
    ASSERT_TRUE(esperarQue([&] { return !g.ultima().metadata().isFromCache && !g.ultima().metadata().hasPendingWrites; }));
    EXPECT_EQ(ids(g.ultima()), (std::vector<std::string>{"m1"}));
    EXPECT_TRUE(g.errores.empty());
}

// The same after a restart of the client: the write on disk waits for a token the service takes.
TEST_P(ClienteServicio, UnaEscrituraEnDiscoEsperaAUnTokenAceptadoTrasReiniciarElCliente)
{
    srv.miembro("e1", "ana");
    QTemporaryDir cache;
    const std::string carpeta = cache.filePath("main").toStdString();
    const std::string ruta = std::string(kMensajes) + "/m1";
    {
        auto a = cliente("ana", carpeta);
        pararServicio();
        ASSERT_TRUE(esperarQue([&] { return !a->online(); }));
        a->document(ruta).set(Value::map({{"texto", "antes de cerrar"}}));
        locales.clear();
    }
    srv.revocar("uid:ana");
    arrancarServicio();

    auto b = cliente("ana", carpeta, false);
    EXPECT_EQ(b->pendingWriteCount(), 1u);
    ASSERT_TRUE(esperarQue([&] { return b->esperandoToken() || b->pendingWriteCount() == 0; }, 20000));
    girar(300);
    ASSERT_EQ(b->pendingWriteCount(), 1u) << "sent as anonymous and dropped";
    EXPECT_TRUE(b->esperandoToken());
    EXPECT_FALSE(delServicio(ruta));
    auto local = resultado(b->document(ruta).get(Source::Cache));
    ASSERT_TRUE(local.ok());
    EXPECT_TRUE(local.value().exists()) << "still shown";

    b->setUser("ana", "uid:ana:2");
    ASSERT_TRUE(esperarQue([&] { return b->pendingWriteCount() == 0; }, 10000));
    auto d = delServicio(ruta);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->get("texto")->stringValue(), "antes de cerrar");
}

// A limited listen resumes after others changed its window meanwhile: a document written long
// before, that enters because another left, comes with its data.
TEST_P(ClienteServicio, ReanudarConLimiteTraeLoQueEntraEnLaVentana)
{
    srv.miembro("e1", "ana");
    for (int i = 0; i < 5; ++i)
        escribirComoServicio({Mutation::set(Path::parse(std::string(kMensajes) + "/m" + std::to_string(i)).value(),
                                            Value::map({{"n", i}}))});
    auto a = cliente("ana");
    Grabadora g;
    auto reg = a->collection(kMensajes).orderBy(FieldPath{"n"}, Direction::Descending).limit(3).addSnapshotListener(g.listener());
    ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty() && !g.ultima().metadata().isFromCache; }));
    EXPECT_EQ(ids(g.ultima()), (std::vector<std::string>{"m4", "m3", "m2"}));

    pararServicio();
    ASSERT_TRUE(esperarQue([&] { return !a->online(); }));
    arrancarServicio([&] {
        escribirComoServicio({Mutation::deleteDocument(Path::parse(std::string(kMensajes) + "/m3").value())});
    });
    ASSERT_TRUE(esperarQue([&] { return a->online() && !g.ultima().metadata().isFromCache; }, 20000));
    ASSERT_EQ(ids(g.ultima()), (std::vector<std::string>{"m4", "m2", "m1"}));
    EXPECT_EQ(g.ultima().documents()[2].get("n").integerValue(), 1);
    EXPECT_TRUE(g.errores.empty());
}

// A cached copy that cannot be read any more (a damaged entry) is not claimed on resume: the
// service sends that document in full although it did not change.
TEST_P(ClienteServicio, UnaCopiaIlegibleDeLaCacheLlegaEnteraAlReanudar)
{
    srv.miembro("e1", "ana");
    for (int i = 0; i < 3; ++i)
        escribirComoServicio({Mutation::set(Path::parse(std::string(kMensajes) + "/m" + std::to_string(i)).value(),
                                            Value::map({{"n", i}}))});
    QTemporaryDir cache;
    const std::string carpeta = cache.filePath("main").toStdString();
    {
        auto a = cliente("ana", carpeta);
        Grabadora g;
        auto reg = a->collection(kMensajes).orderBy(FieldPath{"n"}).addSnapshotListener(g.listener());
        ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty() && !g.ultima().metadata().isFromCache; }));
        EXPECT_EQ(g.ultima().size(), 3u);
        locales.clear();
    }
    {
        auto almacen = cliente::Almacen::abrirDisco(carpeta);
        ASSERT_TRUE(almacen);
        ASSERT_TRUE(almacen->escribir({{"d/" + std::string(kMensajes) + "/m1", std::string("ilegible")}}));
    }
    auto b = cliente("ana", carpeta, false);
    Grabadora g;
    auto reg = b->collection(kMensajes).orderBy(FieldPath{"n"}).addSnapshotListener(g.listener());
    ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty(); }));
    EXPECT_EQ(ids(g.snaps[0]), (std::vector<std::string>{"m0", "m2"})) << "the cache without the damaged copy";
    ASSERT_TRUE(esperarQue([&] { return !g.ultima().metadata().isFromCache; }, 20000));
    ASSERT_EQ(ids(g.ultima()), (std::vector<std::string>{"m0", "m1", "m2"}));
    EXPECT_EQ(g.ultima().documents()[1].get("n").integerValue(), 1);
}

// A document pushed out of a limited window is still current: another listen that holds it
// keeps it.
TEST_P(ClienteServicio, LoQueSaleDeUnaVentanaConLimiteSigueEnOtraEscucha)
{
    srv.miembro("e1", "ana");
    for (int i = 0; i < 3; ++i)
        escribirComoServicio({Mutation::set(Path::parse(std::string(kMensajes) + "/m" + std::to_string(i)).value(),
                                            Value::map({{"n", i}}))});
    auto a = cliente("ana");
    Grabadora ultimos, todos;
    auto r1 = a->collection(kMensajes).orderBy(FieldPath{"n"}, Direction::Descending).limit(2).addSnapshotListener(ultimos.listener());
    auto r2 = a->collection(kMensajes).orderBy(FieldPath{"n"}).addSnapshotListener(todos.listener());
    ASSERT_TRUE(esperarQue([&] {
        return !ultimos.snaps.empty() && !ultimos.ultima().metadata().isFromCache && !todos.snaps.empty() &&
               !todos.ultima().metadata().isFromCache;
    }));
    escribirComoServicio({Mutation::set(Path::parse(std::string(kMensajes) + "/m3").value(), Value::map({{"n", 3}}))});
    const auto conM3 = [](const QuerySnapshot &s) { return !ids(s).empty() && ids(s).back() == "m3"; };
    ASSERT_TRUE(esperarQue([&] { return ids(ultimos.ultima()) == std::vector<std::string>{"m3", "m2"} && conM3(todos.ultima()); }));
    girar(100);
    EXPECT_EQ(ids(todos.ultima()), (std::vector<std::string>{"m0", "m1", "m2", "m3"}));
    auto m1 = resultado(a->document(std::string(kMensajes) + "/m1").get(Source::Cache));
    ASSERT_TRUE(m1.ok());
    EXPECT_TRUE(m1.value().exists());
}

TEST_P(ClienteServicio, UnaVersionEnLasRespuestasDeDosConsultasEsUnaCopia)
{
    // Two listeners whose queries both hold a document: the service sends it in each answer, and
    // the client keeps the one copy it already held, so both results (and whatever a store reads
    // from them) share its fields. A new version is a copy of its own, in both.
    srv.miembro("e1", "ana");
    for (int i = 0; i < 3; ++i)
        escribirComoServicio({Mutation::set(Path::parse(std::string(kMensajes) + "/m" + std::to_string(i)).value(),
                                            Value::map({{"n", i}, {"texto", "hola " + std::to_string(i)}}))});
    auto a = cliente("ana");
    Grabadora todos, desdeUno;
    auto r1 = a->collection(kMensajes).orderBy(FieldPath{"n"}).addSnapshotListener(todos.listener());
    ASSERT_TRUE(esperarQue([&] { return !todos.snaps.empty() && !todos.ultima().metadata().isFromCache; }));
    auto r2 = a->collection(kMensajes)
                  .where(FieldPath{"n"}, Operator::GreaterOrEqual, 1)
                  .orderBy(FieldPath{"n"})
                  .addSnapshotListener(desdeUno.listener());
    ASSERT_TRUE(esperarQue([&] { return !desdeUno.snaps.empty() && !desdeUno.ultima().metadata().isFromCache; }));
    girar(50);
    const auto campos = [](const QuerySnapshot &s, std::size_t i) { return &s.documents()[i].document()->fields(); };
    ASSERT_EQ(ids(todos.ultima()), (std::vector<std::string>{"m0", "m1", "m2"}));
    ASSERT_EQ(ids(desdeUno.ultima()), (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(campos(todos.ultima(), 1), campos(desdeUno.ultima(), 0));
    EXPECT_EQ(campos(todos.ultima(), 2), campos(desdeUno.ultima(), 1));

    escribirComoServicio({Mutation::set(Path::parse(std::string(kMensajes) + "/m2").value(),
                                        Value::map({{"n", 2}, {"texto", "cambiado"}}))});
    const auto cambiado = [](const QuerySnapshot &s) {
        const Value *t = s.documents().back().document()->get("texto");
        return t && *t == Value("cambiado");
    };
    ASSERT_TRUE(esperarQue([&] { return cambiado(todos.ultima()) && cambiado(desdeUno.ultima()); }));
    girar(50);
    EXPECT_EQ(campos(todos.ultima(), 2), campos(desdeUno.ultima(), 1));
    EXPECT_EQ(*todos.ultima().documents()[2].document()->get("texto"), Value("cambiado"));
    // Read back from the cache, the document is the one the service has.
    auto m2 = resultado(a->document(std::string(kMensajes) + "/m2").get(Source::Cache));
    ASSERT_TRUE(m2.ok());
    EXPECT_EQ(m2.value().document()->fields(), delServicio(std::string(kMensajes) + "/m2")->fields());
}

// A one-off read (a page of a chat's history) keeps its documents in the cache only: parsed in
// memory only those a listener holds, so the pages read in a session do not pile up there. They
// read back the same from the cache, online and offline, and a listener that takes them in later
// gets them whole.
TEST_P(ClienteServicio, UnaLecturaSueltaNoGuardaSusDocumentosEnMemoria)
{
    srv.miembro("e1", "ana");
    for (int i = 0; i < 20; ++i)
        escribirComoServicio({Mutation::set(Path::parse(std::string(kMensajes) + "/m" + std::to_string(10 + i)).value(),
                                            Value::map({{"n", i}, {"texto", "mensaje " + std::to_string(i)}}))});
    auto a = cliente("ana");
    Grabadora vivos;
    auto r = a->collection(kMensajes).orderBy(FieldPath{"n"}).limitToLast(5).addSnapshotListener(vivos.listener());
    ASSERT_TRUE(esperarQue([&] { return !vivos.snaps.empty() && !vivos.ultima().metadata().isFromCache; }));
    const std::size_t conVivos = a->documentsInMemory();
    EXPECT_GE(conVivos, 5u);
    // The page before the live window, as a conversation asks for it.
    const QueryReference pagina =
        a->collection(kMensajes).where(FieldPath{"n"}, Operator::Less, 15).orderBy(FieldPath{"n"}).limitToLast(10);
    auto p = resultado(pagina.get(Source::Server));
    ASSERT_TRUE(p.ok()) << p.error().message();
    ASSERT_EQ(ids(p.value()).size(), 10u);
    EXPECT_EQ(ids(p.value()).front(), "m15");   // n = 5 to 14
    EXPECT_EQ(a->documentsInMemory(), conVivos);   // the page's ten are not kept parsed
    // The live window's own documents stay, read in a one-off query too.
    auto ultimos = resultado(a->collection(kMensajes).where(FieldPath{"n"}, Operator::GreaterOrEqual, 15).get(Source::Server));
    ASSERT_TRUE(ultimos.ok());
    EXPECT_EQ(ids(ultimos.value()).size(), 5u);
    EXPECT_EQ(a->documentsInMemory(), conVivos);
    // From the cache: the same documents, with their fields.
    auto cache = resultado(pagina.get(Source::Cache));
    ASSERT_TRUE(cache.ok());
    EXPECT_EQ(ids(cache.value()), ids(p.value()));
    for (std::size_t i = 0; i < cache->size(); ++i)
        EXPECT_EQ(cache->documents()[i].data(), p->documents()[i].data()) << ids(p.value())[i];
    // A listener that takes the page in finds it in the cache at once (before the service answers).
    Grabadora todos;
    auto r2 = a->collection(kMensajes).orderBy(FieldPath{"n"}).addSnapshotListener(todos.listener());
    ASSERT_TRUE(esperarQue([&] { return !todos.snaps.empty() && ids(todos.ultima()).size() == 20; }));
    EXPECT_EQ(ids(todos.ultima()).front(), "m10");
    // Offline, the page still reads back from the cache.
    pararServicio();
    ASSERT_TRUE(esperarQue([&] { return !a->online(); }));
    auto fuera = resultado(pagina.get());
    ASSERT_TRUE(fuera.ok());
    EXPECT_EQ(ids(fuera.value()), ids(p.value()));
    EXPECT_TRUE(fuera->metadata().isFromCache);
}

// Listeners removed leave their documents parsed, for a listener attached again soon; asked to,
// the client lets go of those no listener holds and no pending write touches. They read back
// whole from the cache, pending changes laid over them, and a new listener gets them at once.
TEST_P(ClienteServicio, SoltarLosDocumentosSinEscuchaDejaLosEscuchadosYLosPendientes)
{
    srv.miembro("e1", "ana");
    for (int i = 0; i < 20; ++i)
        escribirComoServicio({Mutation::set(Path::parse(std::string(kMensajes) + "/m" + std::to_string(10 + i)).value(),
                                            Value::map({{"n", i}, {"texto", "mensaje " + std::to_string(i)}}))});
    auto a = cliente("ana");
    EXPECT_EQ(a->soltarDocumentosSinEscucha(), 0u) << "nothing held yet";
    Grabadora ultimos, todos;
    GrabadoraDoc uno;
    auto r1 = a->collection(kMensajes).orderBy(FieldPath{"n"}).limitToLast(5).addSnapshotListener(ultimos.listener());
    auto r2 = a->document(std::string(kMensajes) + "/m10").addSnapshotListener(uno.listener());
    auto r3 = a->collection(kMensajes).orderBy(FieldPath{"n"}).addSnapshotListener(todos.listener());
    ASSERT_TRUE(esperarQue([&] {
        return !ultimos.snaps.empty() && !ultimos.ultima().metadata().isFromCache && !uno.snaps.empty()
            && !todos.snaps.empty() && !todos.ultima().metadata().isFromCache && ids(todos.ultima()).size() == 20;
    }));
    const std::size_t conTodos = a->documentsInMemory();
    ASSERT_GE(conTodos, 20u);
    EXPECT_EQ(a->soltarDocumentosSinEscucha(), 0u) << "every one is held";
    EXPECT_EQ(a->documentsInMemory(), conTodos);

    r3.remove();
    EXPECT_EQ(a->documentsInMemory(), conTodos) << "kept parsed until asked";
    // A write that stays pending (the service is gone) on a document no listener holds.
    pararServicio();
    ASSERT_TRUE(esperarQue([&] { return !a->online(); }));
    (void)a->document(std::string(kMensajes) + "/m12").update({{FieldPath{"texto"}, Value("cambiado")}});
    girar(50);
    // m25…m29, m10 and the pending m12 stay.
    EXPECT_EQ(a->soltarDocumentosSinEscucha(), conTodos - 7);
    EXPECT_EQ(a->documentsInMemory(), 7u);
    EXPECT_EQ(a->soltarDocumentosSinEscucha(), 0u);

    // A listener of all of them again: from the cache at once, whole, m12 as changed here.
    Grabadora otraVez;
    auto r4 = a->collection(kMensajes).orderBy(FieldPath{"n"}).addSnapshotListener(otraVez.listener());
    ASSERT_TRUE(esperarQue([&] { return !otraVez.snaps.empty() && ids(otraVez.ultima()).size() == 20; }));
    const QuerySnapshot &s = otraVez.ultima();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const DocumentSnapshot &d = s.documents()[i];
        const Value texto = d.get(std::string_view("texto"));
        EXPECT_EQ(texto, Value(i == 2 ? std::string("cambiado") : "mensaje " + std::to_string(i))) << ids(s)[i];
    }
    EXPECT_EQ(a->documentsInMemory(), 20u);
}

// A query listened to again (a chat opened again) first answers with what the cache holds for it,
// the same as a client started afresh on that cache would: what the listener let go of last, or
// what another listener of the same query stored after it.
TEST_P(ClienteServicio, EscucharOtraVezEmpiezaPorLoQueLaCacheGuarda)
{
    srv.miembro("e1", "ana");
    const auto escribir = [&](int i) {
        escribirComoServicio({Mutation::set(Path::parse(std::string(kMensajes) + "/m" + std::to_string(i)).value(),
                                            Value::map({{"n", i}}))});
    };
    for (int i = 0; i < 5; ++i)
        escribir(i);
    QTemporaryDir cache;
    const std::string carpeta = cache.filePath("main").toStdString();
    using Ids = std::vector<std::string>;
    const auto ventana = [](Database &db) {
        return db.collection(kMensajes).orderBy(FieldPath{"n"}).limitToLast(3);
    };
    const auto alDia = [](const Grabadora &g, const Ids &esperados) {
        return !g.snaps.empty() && !g.ultima().metadata().isFromCache && ids(g.ultima()) == esperados;
    };
    {
        auto a = cliente("ana", carpeta);
        // Two listeners of one query; the first let go while the second still stores its changes.
        Grabadora g1, g2;
        auto r1 = ventana(*a).addSnapshotListener(g1.listener());
        auto r2 = ventana(*a).addSnapshotListener(g2.listener());
        ASSERT_TRUE(esperarQue([&] { return alDia(g1, {"m2", "m3", "m4"}) && alDia(g2, {"m2", "m3", "m4"}); }));
        r1.remove();
        escribir(5);
        ASSERT_TRUE(esperarQue([&] { return alDia(g2, {"m3", "m4", "m5"}); }));
        // A third one meanwhile: the cache and the service agree, and so does every answer.
        Grabadora g2b;
        auto r2b = ventana(*a).addSnapshotListener(g2b.listener());
        ASSERT_TRUE(esperarQue([&] { return alDia(g2b, {"m3", "m4", "m5"}); }));
        for (const QuerySnapshot &s : g2b.snaps)
            EXPECT_EQ(ids(s), (Ids{"m3", "m4", "m5"})) << (s.metadata().isFromCache ? "from the cache" : "current");
        r2b.remove();
        r2.remove();

        // Listened to again with the service stopped, so that the cache alone answers.
        const auto sinServicio = [&](const Ids &esperados) {
            pararServicio();
            ASSERT_TRUE(esperarQue([&] { return !a->online(); }));
            Grabadora g;
            auto r = ventana(*a).addSnapshotListener(g.listener());
            ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty(); }));
            EXPECT_TRUE(g.snaps[0].metadata().isFromCache);
            EXPECT_EQ(ids(g.snaps[0]), esperados);
        };
        sinServicio({"m3", "m4", "m5"});

        // Back online after a write nobody here listened to.
        arrancarServicio([&] { escribir(6); });
        ASSERT_TRUE(esperarQue([&] { return a->online(); }, 20000));
        Grabadora g4;
        auto r4 = ventana(*a).addSnapshotListener(g4.listener());
        ASSERT_TRUE(esperarQue([&] { return alDia(g4, {"m4", "m5", "m6"}); }, 20000));
        r4.remove();
        sinServicio({"m4", "m5", "m6"});
        locales.clear();
    }
    // The cache on disk holds the same (read by a client with no service to reach).
    Database b(std::make_unique<TransporteLocal>(nullptr), DatabaseSettings{carpeta});
    b.setUser("ana", "uid:ana");
    Grabadora g;
    auto reg = ventana(b).addSnapshotListener(g.listener());
    ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty(); }));
    EXPECT_TRUE(g.snaps[0].metadata().isFromCache);
    EXPECT_EQ(ids(g.snaps[0]), (Ids{"m4", "m5", "m6"}));
}

// A query listened to again takes over the view its last listener let go of only when the cache's
// answer holds the very documents that view does; otherwise the view is built from them. Either
// way the cache's answer (the first, unless the service's comes sooner) holds what the cache does:
// a document another listener saw change or go meanwhile, a sign-in of someone else in between
// (the views are dropped then).
TEST_P(ClienteServicio, EscucharOtraVezRetomaLaVistaSoloConLosMismosDocumentos)
{
    srv.miembro("e1", "ana");
    using Valores = std::vector<std::pair<std::string, std::int64_t>>;   // id, field "x"
    const struct {
        const char *nombre;
        // What happens between letting go and listening again, through `otra` (a listener of the
        // whole collection) or the client `a` itself.
        std::function<void(Database &, const std::string &, Grabadora &)> entre;
        Valores esperados;   // the first answer, the cache's
        Valores alDia;       // the service's after it
        std::uint64_t retomadas;
    } casos[] = {
        {"nada", [](Database &, const std::string &, Grabadora &) {}, {{"m2", 0}, {"m3", 0}, {"m4", 0}},
         {{"m2", 0}, {"m3", 0}, {"m4", 0}}, 1},
        {"otra escucha ve un cambio",
         [this](Database &, const std::string &col, Grabadora &otra) {
             escribirComoServicio(
                 {Mutation::set(Path::parse(col + "/m3").value(), Value::map({{"n", 3}, {"x", 7}}))});
             ASSERT_TRUE(esperarQue([&] { return !otra.snaps.empty() && otra.ultima().documents()[3].get("x") == Value(7); }));
         },
         {{"m2", 0}, {"m3", 7}, {"m4", 0}}, {{"m2", 0}, {"m3", 7}, {"m4", 0}}, 0},
        {"otra escucha ve uno irse",
         [this](Database &, const std::string &col, Grabadora &otra) {
             escribirComoServicio({Mutation::deleteDocument(Path::parse(col + "/m4").value())});
             ASSERT_TRUE(esperarQue([&] { return !otra.snaps.empty() && otra.ultima().size() == 4; }));
         },
         {{"m2", 0}, {"m3", 0}}, {{"m1", 0}, {"m2", 0}, {"m3", 0}}, 0},
        {"llega uno mientras nadie escucha",
         [this](Database &, const std::string &col, Grabadora &) {
             escribirComoServicio({Mutation::set(Path::parse(col + "/m5").value(), Value::map({{"n", 5}, {"x", 5}}))});
         },
         {{"m2", 0}, {"m3", 0}, {"m4", 0}}, {{"m3", 0}, {"m4", 0}, {"m5", 5}}, 1},
        {"otra persona entra y sale",
         [](Database &a, const std::string &, Grabadora &) {
             a.setUser("bea", "uid:bea");
             a.setUser("ana", "uid:ana");
         },
         {{"m2", 0}, {"m3", 0}, {"m4", 0}}, {{"m2", 0}, {"m3", 0}, {"m4", 0}}, 0},
    };
    int k = 0;
    for (const auto &c : casos) {
        const std::string col = "empresas/e1/chats/v" + std::to_string(k++) + "/mensajes";
        std::vector<Mutation> m;
        for (int i = 0; i < 5; ++i)
            m.push_back(Mutation::set(Path::parse(col + "/m" + std::to_string(i)).value(), Value::map({{"n", i}})));
        escribirComoServicio(std::move(m));
        QTemporaryDir cache;
        auto a = cliente("ana", cache.filePath("main").toStdString());
        const auto ventana = [&] { return a->collection(col).orderBy(FieldPath{"n"}).limitToLast(3); };
        Grabadora otra;
        auto ro = a->collection(col).orderBy(FieldPath{"n"}).addSnapshotListener(otra.listener());
        {
            Grabadora g;
            auto r = ventana().addSnapshotListener(g.listener());
            ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty() && !g.ultima().metadata().isFromCache; })) << c.nombre;
            ASSERT_TRUE(esperarQue([&] { return !otra.snaps.empty() && otra.ultima().size() == 5; })) << c.nombre;
            r.remove();
        }
        c.entre(*a, col, otra);
        const std::uint64_t antes = a->vistasRetomadas();
        Grabadora g;
        auto r = ventana().addSnapshotListener(g.listener());
        ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty(); })) << c.nombre;
        EXPECT_EQ(a->vistasRetomadas() - antes, c.retomadas) << c.nombre;
        const QuerySnapshot &primera = g.snaps[0];
        // The cache's answer is handed out on a later turn of the event loop; on a loaded machine
        // the in-process service's can come before it, and then it is the first.
        const Valores &esperados = primera.metadata().isFromCache ? c.esperados : c.alDia;
        Valores vistos;
        for (const DocumentSnapshot &d : primera.documents())
            vistos.emplace_back(std::string(d.id()), d.get("x").integerValue());
        EXPECT_EQ(vistos, esperados) << c.nombre;
        // Its changes are a list built from nothing: the cache's one addition each, in order; the
        // service's, when it came first, whatever it took, applied one after another, its documents.
        if (primera.metadata().isFromCache) {
            ASSERT_EQ(primera.documentChanges().size(), esperados.size()) << c.nombre;
            for (std::size_t i = 0; i < esperados.size(); ++i) {
                EXPECT_EQ(primera.documentChanges()[i].type, DocumentChange::Type::Added) << c.nombre;
                EXPECT_EQ(primera.documentChanges()[i].newIndex, int(i)) << c.nombre;
            }
        }
        std::vector<std::string> aplicados;
        for (const Document &d : ChangeSet{primera.documentChanges()}.applyTo({}))
            aplicados.emplace_back(d.id());
        std::vector<std::string> idsVistos;
        for (const auto &[id, x] : vistos)
            idsVistos.push_back(id);
        EXPECT_EQ(aplicados, idsVistos) << c.nombre;
        // And the service's answer after it.
        ASSERT_TRUE(esperarQue([&] { return !g.ultima().metadata().isFromCache; })) << c.nombre;
        Valores alDia;
        for (const DocumentSnapshot &d : g.ultima().documents())
            alDia.emplace_back(std::string(d.id()), d.get("x").integerValue());
        EXPECT_EQ(alDia, c.alDia) << c.nombre;
        r.remove();
        ro.remove();
        locales.clear();
    }
}

// The views kept are bounded: those of the newest targets let go of only.
TEST_P(ClienteServicio, LasVistasRecordadasSonLasDeLosUltimosObjetivos)
{
    srv.miembro("e1", "ana");
    const std::size_t n = Database::kVistasRecordadas + 2;
    std::vector<Mutation> m;
    for (std::size_t c = 0; c < n; ++c)
        m.push_back(Mutation::set(Path::parse("empresas/e1/chats/t" + std::to_string(c) + "/mensajes/m0").value(),
                                  Value::map({{"n", 0}})));
    escribirComoServicio(std::move(m));
    QTemporaryDir cache;
    auto a = cliente("ana", cache.filePath("main").toStdString());
    const auto consulta = [&](std::size_t c) {
        return a->collection("empresas/e1/chats/t" + std::to_string(c) + "/mensajes").orderBy(FieldPath{"n"});
    };
    for (std::size_t c = 0; c < n; ++c) {
        Grabadora g;
        auto r = consulta(c).addSnapshotListener(g.listener());
        ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty() && !g.ultima().metadata().isFromCache; })) << c;
        r.remove();
    }
    const struct {
        std::size_t chat;
        std::uint64_t retomadas;
    } casos[] = {{n - Database::kVistasRecordadas, 1}, {n - 1, 1}, {1, 0}, {0, 0}};   // each let go of again last
    for (const auto &c : casos) {
        const std::uint64_t antes = a->vistasRetomadas();
        Grabadora g;
        auto r = consulta(c.chat).addSnapshotListener(g.listener());
        ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty(); })) << c.chat;
        EXPECT_EQ(a->vistasRetomadas() - antes, c.retomadas) << c.chat;
        EXPECT_EQ(ids(g.snaps[0]), std::vector<std::string>{"m0"}) << c.chat;
        r.remove();
    }
    locales.clear();
}

// A client started again on its cache resumes its listen; what the service changed meanwhile
// (one change a round, after the rounds before) reaches the listener and the cache's list of the
// result's members: a client with no service to reach shows the service's result afterwards.
TEST_P(ClienteServicio, LaRespuestaReanudadaDejaEnLaCacheElResultadoDelServicio)
{
    srv.miembro("e1", "ana");
    const auto poner = [&](const std::string &id, int n) {
        escribirComoServicio({Mutation::set(Path::parse(std::string(kMensajes) + "/" + id).value(), Value::map({{"n", n}}))});
    };
    for (int i = 0; i < 6; ++i)
        poner("m" + std::to_string(i), i);
    QTemporaryDir cache;
    const std::string carpeta = cache.filePath("main").toStdString();
    using Ids = std::vector<std::string>;
    const auto consulta = [](Database &db) {
        return db.collection(kMensajes).where(FieldPath{"n"}, Operator::GreaterOrEqual, Value(2)).orderBy(FieldPath{"n"});
    };
    const struct {
        const char *nombre;
        std::function<void()> cambio;
        Ids esperados;
    } rondas[] = {
        {"la primera vez", [] {}, {"m2", "m3", "m4", "m5"}},
        {"nada cambió", [] {}, {"m2", "m3", "m4", "m5"}},
        {"uno nuevo", [&] { poner("m6", 6); }, {"m2", "m3", "m4", "m5", "m6"}},
        {"uno borrado",
         [&] { escribirComoServicio({Mutation::deleteDocument(Path::parse(std::string(kMensajes) + "/m3").value())}); },
         {"m2", "m4", "m5", "m6"}},
        {"uno que deja de cumplir el filtro", [&] { poner("m4", 1); }, {"m2", "m5", "m6"}},
        {"uno que empieza a cumplirlo", [&] { poner("m1", 7); }, {"m2", "m5", "m6", "m1"}},
        {"uno que cambia de sitio", [&] { poner("m2", 9); }, {"m5", "m6", "m1", "m2"}},
        {"todos fuera y uno dentro",
         [&] {
             for (const char *id : {"m1", "m2", "m5", "m6"})
                 poner(id, 0);
             poner("m0", 3);
         },
         {"m0"}},
    };
    for (const auto &r : rondas) {
        r.cambio();
        {
            auto a = cliente("ana", carpeta);
            Grabadora g;
            auto reg = consulta(*a).addSnapshotListener(g.listener());
            ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty() && !g.ultima().metadata().isFromCache; })) << r.nombre;
            EXPECT_EQ(ids(g.ultima()), r.esperados) << r.nombre;
            locales.clear();
        }
        Database b(std::make_unique<TransporteLocal>(nullptr), DatabaseSettings{carpeta});
        b.setUser("ana", "uid:ana");
        Grabadora g;
        auto reg = consulta(b).addSnapshotListener(g.listener());
        ASSERT_TRUE(esperarQue([&] { return !g.snaps.empty(); })) << r.nombre;
        EXPECT_TRUE(g.snaps[0].metadata().isFromCache) << r.nombre;
        EXPECT_EQ(ids(g.snaps[0]), r.esperados) << r.nombre << ", sin servicio";
    }
}

INSTANTIATE_TEST_SUITE_P(Vias, ClienteServicio, testing::Values(Via::Local, Via::WebSocket), nombreVia);

// Through the in-process transport, where the test can cut the connection between the moment
// the service takes a commit and the moment its answer comes back.
class ClienteServicioLocal : public ClienteServicio {
protected:
    const std::string ruta = std::string(kMensajes) + "/m1";
    std::int64_t contador()
    {
        auto d = srv.s->leerAhora(service::Identidad::delServidor(), Path::parse(ruta).value());
        EXPECT_TRUE(d.ok() && d.value());
        return d.ok() && d.value() ? d.value()->get("n")->integerValue() : -1;
    }
    Async<Status> sumar(Database &db)
    {
        return db.document(ruta).update({{FieldPath{"n"}, FieldValue::increment(std::int64_t(1))}});
    }
};

TEST_P(ClienteServicioLocal, UnIncrementoCuyoAcuseSePierdeSeAplicaUnaVez)
{
    srv.miembro("e1", "ana");
    auto a = cliente("ana");
    ASSERT_TRUE(resultado(a->document(ruta).set(Value::map({{"n", 0}}))).ok());

    auto w = sumar(*a);
    // The commit is already on its way to the service; the connection drops before the answer.
    locales.back()->conectarA(nullptr);
    EXPECT_EQ(contador(), 1) << "the service applied it";
    locales.back()->conectarA(srv.enlace.get());

    const Status st = resultado(w, 20000);
    ASSERT_TRUE(st.ok()) << st.error().message();
    EXPECT_EQ(a->pendingWriteCount(), 0u);
    EXPECT_EQ(contador(), 1);
    auto leido = resultado(a->document(ruta).get(Source::Server));
    ASSERT_TRUE(leido.ok());
    EXPECT_EQ(leido.value().get("n").integerValue(), 1);
}

TEST_P(ClienteServicioLocal, UnIncrementoPendienteEnDiscoSeAplicaUnaVezTrasReiniciarElCliente)
{
    srv.miembro("e1", "ana");
    QTemporaryDir cache;
    const std::string carpeta = cache.filePath("main").toStdString();
    {
        auto a = cliente("ana", carpeta);
        ASSERT_TRUE(resultado(a->document(ruta).set(Value::map({{"n", 0}}))).ok());
        sumar(*a);
        // The client goes away before the answer: the write stays pending on disk.
        locales.clear();
    }
    EXPECT_EQ(contador(), 1) << "the service applied it";

    auto b = cliente("ana", carpeta, false);
    EXPECT_EQ(b->pendingWriteCount(), 1u);
    ASSERT_TRUE(esperarQue([&] { return b->pendingWriteCount() == 0; }, 20000));
    EXPECT_EQ(contador(), 1);
    auto leido = resultado(b->document(ruta).get(Source::Server));
    ASSERT_TRUE(leido.ok());
    EXPECT_EQ(leido.value().get("n").integerValue(), 1);
}

INSTANTIATE_TEST_SUITE_P(Vias, ClienteServicioLocal, testing::Values(Via::Local), nombreVia);

// The service closes a channel nobody signs in on within its wait, and the client opens it again
// when a token comes. The reads made right after signing in (the person's memberships, the
// company's lists) are asked for while it reopens: they wait for it and come from the service,
// where they failed on an empty cache. With the service gone they answer at once, as offline.
TEST(ClienteTrasEntrar, LasLecturasAlEntrarEsperanAlCanalQueSeReabre)
{
    Servicio srv(std::chrono::milliseconds(300));
    srv.miembro("e1", "ana");
    const std::string ruta = std::string(kMensajes) + "/m1";
    auto r = srv.s->confirmarAhora(service::Identidad::delServidor(),
                                   Batch{{Mutation::set(Path::parse(ruta).value(), Value::map({{"n", 7}}))}});
    ASSERT_TRUE(r.ok()) << r.error().message();

    Database db(std::make_unique<TransporteWebSocket>(TransporteWebSocket::canalDe(srv.s->url())), DatabaseSettings{});
    ASSERT_TRUE(esperarQue([&] { return db.online(); }));
    ASSERT_TRUE(esperarQue([&] { return !db.online(); })) << "closed for not signing in";

    db.setUser("ana", "uid:ana");
    auto doc = db.document(ruta).get();
    auto consulta = db.collection(kMensajes).get();
    auto cuenta = db.collection(kMensajes).count();
    auto delServicio = db.document(ruta).get(Source::Server);

    const auto d = resultado(doc);
    ASSERT_TRUE(d.ok()) << d.error().message();
    EXPECT_TRUE(d->exists());
    EXPECT_FALSE(d->metadata().isFromCache);
    EXPECT_EQ(d->get("n").integerValue(), 7);
    const auto q = resultado(consulta);
    ASSERT_TRUE(q.ok()) << q.error().message();
    EXPECT_EQ(ids(q.value()), (std::vector<std::string>{"m1"}));
    EXPECT_FALSE(q->metadata().isFromCache);
    const auto n = resultado(cuenta);
    ASSERT_TRUE(n.ok()) << n.error().message();
    EXPECT_EQ(n.value(), 1);
    const auto s = resultado(delServicio);
    ASSERT_TRUE(s.ok()) << s.error().message();

    // Offline: signing in again with the service gone, the reads end without a long wait.
    db.setUser({}, {});
    srv.parar();
    ASSERT_TRUE(esperarQue([&] { return !db.online(); }));
    QElapsedTimer reloj;
    reloj.start();
    db.setUser("ana", "uid:ana:2");
    const auto sinServicio = resultado(db.document(std::string(kMensajes) + "/otro").get());
    EXPECT_FALSE(sinServicio.ok());
    EXPECT_LT(reloj.elapsed(), 3000) << "offline reads do not wait out the channel's bound";
}

TEST(TransporteWebSocket, EsperaAlServicioQueTodaviaNoEstaYLuegoEntra)
{
    quint16 puerto;
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        puerto = s.serverPort();
    }
    QTemporaryDir cache;
    Database db(std::make_unique<TransporteWebSocket>(QUrl(QStringLiteral("ws://127.0.0.1:%1/canal").arg(puerto))),
                DatabaseSettings{});
    db.setUser("ana", "uid:ana");
    girar(700);
    EXPECT_FALSE(db.online());
    auto w = db.document("privacidad/ana").set(Value::map({{"nivel", 1}}));

    QTemporaryDir dir;
    service::OpcionesServicio o;
    o.carpetaDatos = dir.path();
    o.puerto = puerto;
    service::Servicio s(o);
    ASSERT_TRUE(s.iniciar());
    s.ponerVerificador(verificador);
    ASSERT_TRUE(esperarQue([&] { return db.online(); }, 15000));
    ASSERT_TRUE(esperarQue([&] { return w.isReady(); }, 5000));
    EXPECT_TRUE(w.result().ok()) << w.result().error().message();
}

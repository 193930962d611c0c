// Listens that follow the same result share it on the store thread; the caps on listens per
// channel and per person, and on what all channels together have waiting to be sent.
#include "Ayudas.h"
#include "RedPrueba.h"
#include "support/EsperaEventos.h"

#include "service/red/JsonEventos.h"
#include "service/red/SalidaCanales.h"

#include "platform/db/Json.h"

#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <numeric>

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// What a listener holds after applying every event it got, as an item model would.
std::vector<db::Document> resultado(Grabadora &g)
{
    std::vector<db::Document> r;
    for (const EventoEscucha &e : g.eventos()) {
        if (e.tipo == EventoEscucha::Tipo::Inicial)
            r = e.documentos;
        else if (e.tipo == EventoEscucha::Tipo::Cambios)
            r = e.cambios.applyTo(r);
    }
    return r;
}

db::Mutation mensaje(const std::string &ruta, std::int64_t n)
{
    return fijar(ruta, Value::map({{"n", Value(n)}}));
}

} // namespace

// Listens of different people on one collection share its result, yet each keeps its own
// access: the one who loses the company stops, the other goes on, and a later identical
// listen starts from the current state.
TEST(Difusion, UnaVistaCompartidaGuardaElAccesoDeCadaUno)
{
    Entorno s;
    s.hacerMiembro("e1", "ana");
    s.hacerMiembro("e1", "beto");
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({mensaje("empresas/e1/mensajes/m1", 1)})).ok());
    const db::Query q = db::Query(P("empresas/e1/mensajes")).orderBy(db::FieldPath::field("n"));

    Grabadora deAna, deBeto;
    std::vector<const std::string *> textos;
    std::mutex textosMutex;
    auto guardarTexto = [&](Grabadora &g) {
        return [&, fn = g.fn()](const EventoEscucha &e) {
            if (e.tipo == EventoEscucha::Tipo::Cambios) {
                std::lock_guard l(textosMutex);
                textos.push_back(e.textoCambios().get());
            }
            fn(e);
        };
    };
    Escucha a = s->escuchar(kAna, q, guardarTexto(deAna), 1);
    Escucha b = s->escuchar(kBeto, q, guardarTexto(deBeto), 2);
    ASSERT_TRUE(deAna.esperar(1) && deBeto.esperar(1));

    ASSERT_TRUE(s->confirmarAhora(kAna, lote({mensaje("empresas/e1/mensajes/m2", 2)})).ok());
    ASSERT_TRUE(deAna.esperar(2) && deBeto.esperar(2));
    EXPECT_EQ(deAna.ultimo().objetivo, 1);
    EXPECT_EQ(deBeto.ultimo().objetivo, 2);
    // One change list, encoded once for both.
    {
        std::lock_guard l(textosMutex);
        ASSERT_EQ(textos.size(), 2u);
        EXPECT_EQ(textos[0], textos[1]);
    }

    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({db::Mutation::deleteDocument(P("empresas/e1/usuarios/beto"))})).ok());
    ASSERT_TRUE(deBeto.esperar(3));
    EXPECT_EQ(deBeto.ultimo().tipo, EventoEscucha::Tipo::Error);
    EXPECT_EQ(deBeto.ultimo().error.code(), db::Code::PermissionDenied);

    ASSERT_TRUE(s->confirmarAhora(kAna, lote({mensaje("empresas/e1/mensajes/m3", 3)})).ok());
    ASSERT_TRUE(deAna.esperar(3));
    Grabadora tarde;
    Escucha c = s->escuchar(kAna, q, tarde.fn(), 3);
    ASSERT_TRUE(tarde.esperar(1));
    ASSERT_TRUE(s->confirmarAhora(kAna, lote({mensaje("empresas/e1/mensajes/m0", 0)})).ok());
    ASSERT_TRUE(deAna.esperar(4) && tarde.esperar(2));
    vaciar(*s);

    const std::vector<std::string> esperado = {"empresas/e1/mensajes/m0", "empresas/e1/mensajes/m1",
                                               "empresas/e1/mensajes/m2", "empresas/e1/mensajes/m3"};
    EXPECT_EQ(rutas(resultado(deAna)), esperado);
    EXPECT_EQ(rutas(resultado(tarde)), esperado);
    EXPECT_EQ(deBeto.cuantos(), 3u);   // nothing after its end
}

// Queries that differ in order, limit or filter keep results of their own; identical ones
// share. Every listener ends where a fresh query of its own stands.
TEST(Difusion, ConsultasDistintasNoSeMezclan)
{
    Entorno s;
    const db::Path col = P("col");
    const db::FieldPath n = db::FieldPath::field("n");
    const struct {
        const char *nombre;
        db::Query q;
    } casos[] = {
        {"ascendente, 2", db::Query(col).orderBy(n).limit(2)},
        {"ascendente, 2 (otra vez)", db::Query(col).orderBy(n).limit(2)},
        {"ascendente, 3", db::Query(col).orderBy(n).limit(3)},
        {"descendente, 2", db::Query(col).orderBy(n, db::Direction::Descending).limit(2)},
        {"últimos 2", db::Query(col).orderBy(n).limitToLast(2)},
        {"n >= 3", db::Query(col).where(n, db::Operator::GreaterOrEqual, Value(3))},
        {"todos", db::Query(col)},
    };
    std::vector<std::unique_ptr<Grabadora>> grabadoras;
    std::vector<Escucha> escuchas;
    for (const auto &c : casos) {
        grabadoras.push_back(std::make_unique<Grabadora>());
        escuchas.push_back(s->escuchar(kServidor, c.q, grabadoras.back()->fn()));
        ASSERT_TRUE(grabadoras.back()->esperar(1)) << c.nombre;
    }
    const std::int64_t orden[] = {5, 1, 4, 2, 6, 3};
    for (std::int64_t k : orden)
        ASSERT_TRUE(s->confirmarAhora(kServidor, lote({mensaje("col/d" + std::to_string(k), k)})).ok());
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({db::Mutation::deleteDocument(P("col/d1")), mensaje("col/d6", 0)})).ok());
    vaciar(*s);

    for (size_t i = 0; i < std::size(casos); ++i) {
        auto fresca = s->consultarAhora(kServidor, casos[i].q);
        ASSERT_TRUE(fresca.ok()) << casos[i].nombre;
        EXPECT_EQ(rutas(resultado(*grabadoras[i])), rutas(*fresca)) << casos[i].nombre;
    }
}

// A collection group is filtered by each reader's rules: the same query of two people in
// different companies are two results; the same person's second listen, opened after a new
// membership, starts from (and follows) what that person may read now.
TEST(Difusion, ElGrupoDeColeccionesSeFiltraPorPersona)
{
    Entorno s;
    s.hacerMiembro("e1", "ana");
    s.hacerMiembro("e2", "beto");
    const db::Query q = db::Query::collectionGroup("mensajes").orderBy(db::FieldPath::field("n"));
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({mensaje("empresas/e3/mensajes/antiguo", 0)})).ok());

    Grabadora deAna, deBeto;
    Escucha a = s->escuchar(kAna, q, deAna.fn());
    Escucha b = s->escuchar(kBeto, q, deBeto.fn());
    ASSERT_TRUE(deAna.esperar(1) && deBeto.esperar(1));
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({mensaje("empresas/e1/mensajes/x", 1), mensaje("empresas/e2/mensajes/y", 2)})).ok());
    vaciar(*s);
    EXPECT_EQ(rutas(resultado(deAna)), (std::vector<std::string>{"empresas/e1/mensajes/x"}));
    EXPECT_EQ(rutas(resultado(deBeto)), (std::vector<std::string>{"empresas/e2/mensajes/y"}));

    s.hacerMiembro("e3", "ana");
    Grabadora otra;
    Escucha a2 = s->escuchar(kAna, q, otra.fn());
    ASSERT_TRUE(otra.esperar(1));
    EXPECT_EQ(rutas(otra.ultimo().documentos),
              (std::vector<std::string>{"empresas/e3/mensajes/antiguo", "empresas/e1/mensajes/x"}));
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({mensaje("empresas/e3/mensajes/antiguo", 5)})).ok());
    vaciar(*s);
    for (Grabadora *g : {&deAna, &otra}) {
        auto fresca = s->consultarAhora(kAna, q);
        ASSERT_TRUE(fresca.ok());
        EXPECT_EQ(rutas(resultado(*g)), rutas(*fresca));
    }
}

// Change lists of consecutive commits spliced into one message: the same bytes as building the
// message object with the lists' items one after the other.
TEST(Difusion, VariasListasEnUnMensaje)
{
    auto cambio = [](const char *ruta, std::int64_t n, int indice) {
        return db::DocumentChange{db::DocumentChange::Type::Added,
                                  db::Document(P(ruta), Value::map({{"n", Value(n)}, {"texto", Value("a\"b,[c]")}}),
                                               db::Timestamp{1, 0}, db::Timestamp{2, 0}),
                                  -1, indice};
    };
    const db::ChangeSet uno{{cambio("c/a", 1, 0)}};
    const db::ChangeSet dos{{cambio("c/b", 2, 1), {db::DocumentChange::Type::Removed, cambio("c/a", 1, 0).document, 0, -1}}};
    const db::ChangeSet vacio;
    const struct {
        const char *nombre;
        std::vector<const db::ChangeSet *> listas;
    } casos[] = {
        {"una", {&uno}},
        {"dos", {&uno, &dos}},
        {"tres, con una vacía en medio", {&dos, &vacio, &uno}},
    };
    for (const auto &c : casos) {
        std::vector<std::shared_ptr<const std::string>> textos;
        json todos = json::array();
        for (const db::ChangeSet *l : c.listas) {
            textos.push_back(std::make_shared<const std::string>(db::dumpJson(jsonCambios(*l))));
            for (const json &j : jsonCambios(*l))
                todos.push_back(j);
        }
        const json esperado = {{"op", "changes"}, {"target", 7}, {"version", 42}, {"changes", todos}};
        EXPECT_EQ(mensajeCambios(7, 42, textos), db::dumpJson(esperado)) << c.nombre;
    }
}

// Many commits at once to a channel: whether they come one by one or several in a message,
// every document arrives once, in commit order, and versions only grow up to the last one.
TEST(Difusion, MuchosCommitsSeguidosLleganTodosEnOrden)
{
    Entorno s(true);
    s->ponerVerificador(verificadorDePrueba);
    s.hacerMiembro("e1", "ana");
    Canal c(s->url());
    c.enviar({{"op", "auth"}, {"id", 1}, {"token", "uid:ana"}});
    const db::Query q = db::Query(P("empresas/e1/mensajes")).orderBy(db::FieldPath::field("n"));
    c.enviar({{"op", "listen"}, {"target", 1}, {"query", db::toJson(q)}});
    ASSERT_FALSE(c.evento(1, "initial").is_null());

    constexpr int kCommits = 300;
    std::atomic<std::uint64_t> ultima{0};
    for (int i = 0; i < kCommits; ++i)
        s->confirmar(kServidor, lote({mensaje("empresas/e1/mensajes/m" + std::to_string(i), i)}),
                     [&](db::Result<Confirmacion> r) {
                         if (r.ok())
                             ultima = std::max<std::uint64_t>(ultima, r->version);
                     });
    std::vector<std::int64_t> llegados;
    std::uint64_t version = 0;
    while (int(llegados.size()) < kCommits) {
        const json m = c.evento(1, "changes");
        ASSERT_FALSE(m.is_null()) << llegados.size();
        EXPECT_GT(m["version"].get<std::uint64_t>(), version);
        version = m["version"].get<std::uint64_t>();
        for (const json &ch : m["changes"]) {
            EXPECT_EQ(ch["type"], "added");
            EXPECT_EQ(ch["newIndex"], int(llegados.size()));
            llegados.push_back(ch["doc"]["fields"]["n"].get<std::int64_t>());
        }
    }
    std::vector<std::int64_t> esperado(kCommits);
    std::iota(esperado.begin(), esperado.end(), 0);
    EXPECT_EQ(llegados, esperado);
    vaciar(*s);
    EXPECT_EQ(version, ultima.load());
}

// One listen more than a channel may hold is refused with code 8; closing one makes room.
TEST(Difusion, UnCanalTieneUnMaximoDeEscuchas)
{
    ServicioRed s([](OpcionesServicio &o) { o.limiteEscuchasCanal = 2; });
    ASSERT_TRUE(s.iniciado);
    s->ponerVerificador(verificadorDePrueba);
    Canal c(s->url());
    c.enviar({{"op", "auth"}, {"id", 1}, {"token", "uid:ana"}});
    ASSERT_FALSE(c.respuesta(1).is_null());
    auto escuchar = [&](int t) {
        c.enviar({{"op", "listen"}, {"target", t}, {"doc", "privacidad/p" + std::to_string(t)}});
    };
    escuchar(1);
    escuchar(2);
    EXPECT_FALSE(c.evento(1, "initial").is_null());
    EXPECT_FALSE(c.evento(2, "initial").is_null());

    escuchar(3);
    const json error = c.evento(3, "listenError");
    ASSERT_FALSE(error.is_null());
    EXPECT_EQ(error["error"]["code"], 8);
    EXPECT_EQ(error["error"]["status"], "RESOURCE_EXHAUSTED");
    EXPECT_EQ(error["error"]["message"],
              "Esta conexión ya tiene abiertas 2 escuchas, el máximo. Deja de escuchar alguna antes de abrir otra.");

    c.enviar({{"op", "unlisten"}, {"target", 1}});
    escuchar(3);
    EXPECT_FALSE(c.evento(3, "initial").is_null());
}

// A person's listens count together over channels and in-process clients; other people and
// the server's own functions are not held back by them.
TEST(Difusion, UnaPersonaTieneUnMaximoDeEscuchas)
{
    ServicioRed s([](OpcionesServicio &o) { o.limiteEscuchasUsuario = 3; });
    ASSERT_TRUE(s.iniciado);
    s->ponerVerificador(verificadorDePrueba);
    const db::Path doc = P("privacidad/ana");

    Grabadora g1, g2;
    Escucha e1 = s->escuchar(kAna, doc, g1.fn());
    Escucha e2 = s->escuchar(kAna, doc, g2.fn());
    ASSERT_TRUE(g1.esperar(1) && g2.esperar(1));

    Canal c(s->url());
    c.enviar({{"op", "auth"}, {"id", 1}, {"token", "uid:ana"}});
    ASSERT_FALSE(c.respuesta(1).is_null());
    c.enviar({{"op", "listen"}, {"target", 1}, {"doc", "privacidad/ana"}});
    EXPECT_FALSE(c.evento(1, "initial").is_null());
    c.enviar({{"op", "listen"}, {"target", 2}, {"doc", "privacidad/ana"}});
    const json error = c.evento(2, "listenError");
    ASSERT_FALSE(error.is_null());
    EXPECT_EQ(error["error"]["code"], 8);
    EXPECT_EQ(error["error"]["message"],
              "Esta cuenta ya tiene abiertas 3 escuchas, el máximo. Cierra alguna antes de abrir otra.");

    Grabadora g3;
    Escucha e3 = s->escuchar(kAna, doc, g3.fn());
    ASSERT_TRUE(g3.esperar(1));
    EXPECT_EQ(g3.ultimo().tipo, EventoEscucha::Tipo::Error);
    EXPECT_EQ(g3.ultimo().error.code(), db::Code::ResourceExhausted);

    for (const Identidad &otro : {kBeto, kServidor}) {
        Grabadora g;
        Escucha e = s->escuchar(otro, doc, g.fn());
        ASSERT_TRUE(g.esperar(1));
        EXPECT_EQ(g.ultimo().tipo, EventoEscucha::Tipo::Inicial) << otro.uid;
    }

    e1.cancelar();
    c.enviar({{"op", "listen"}, {"target", 2}, {"doc", "privacidad/ana"}});
    EXPECT_FALSE(c.evento(2, "initial").is_null());
}

namespace {

// A channel client on a thread of its own that can stop reading: while stopped its thread
// waits, so nothing is read from the socket, as with a client that froze.
class CanalParable {
public:
    CanalParable(const QUrl &base, const json &escucha)
    {
        m_ctx->moveToThread(&m_hilo);
        m_hilo.start();
        QUrl u = base;
        u.setScheme(QStringLiteral("ws"));
        u.setPath(QStringLiteral("/canal"));
        QMetaObject::invokeMethod(m_ctx, [this, u, escucha] {
            m_ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, m_ctx);
            m_ws->setMaxAllowedIncomingMessageSize(1LL << 30);
            QObject::connect(m_ws, &QWebSocket::connected, m_ws, [this, escucha] {
                m_ws->sendTextMessage(QStringLiteral("{\"op\":\"auth\",\"id\":1,\"token\":\"uid:ana\"}"));
                m_ws->sendTextMessage(QString::fromStdString(escucha.dump()));
            });
            QObject::connect(m_ws, &QWebSocket::textMessageReceived, m_ws, [this](const QString &t) {
                const json m = json::parse(t.toStdString(), nullptr, false);
                if (m.value("op", "") == "initial")
                    m_iniciales.fetch_add(1);
                else if (m.value("op", "") == "changes")
                    m_cambios.fetch_add(int(m["changes"].size()));
            });
            QObject::connect(m_ws, &QWebSocket::disconnected, m_ws, [this] { m_cerrado = true; });
            m_ws->open(u);
        });
    }
    ~CanalParable()
    {
        seguir();
        QObject *c = m_ctx;
        QMetaObject::invokeMethod(c, [c] { delete c; }, Qt::BlockingQueuedConnection);
        m_hilo.quit();
        m_hilo.wait();
    }
    void parar()
    {
        m_parado = true;
        QMetaObject::invokeMethod(m_ctx, [this] { m_soltar.acquire(); });
    }
    void seguir()
    {
        if (std::exchange(m_parado, false))
            m_soltar.release();
    }
    int iniciales() const { return m_iniciales.load(); }
    int cambios() const { return m_cambios.load(); }
    bool cerrado() const { return m_cerrado.load(); }

private:
    QThread m_hilo;
    QObject *m_ctx = new QObject;
    QWebSocket *m_ws = nullptr;
    QSemaphore m_soltar;
    bool m_parado = false;
    std::atomic<int> m_iniciales{0};
    std::atomic<int> m_cambios{0};
    std::atomic<bool> m_cerrado{false};
};

} // namespace

// A big write to several clients that stopped reading: the channels' own cap is far away,
// but all they hold together passes the service's cap; the slowest one is closed, only as
// many as needed, and the ones that read stay.
TEST(Difusion, LaSalidaDeTodosLosCanalesTieneUnMaximo)
{
    ServicioRed s([](OpcionesServicio &o) { o.limiteSalidaTotal = 2 * 1024 * 1024; });
    ASSERT_TRUE(s.iniciado);
    s->ponerVerificador(verificadorDePrueba);
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar("empresas/e1/usuarios/ana", Value::map({}))})).ok());

    const db::Query grande(P("empresas/e1/grande"));
    CanalParable lento(s->url(), {{"op", "listen"}, {"target", 1}, {"query", db::toJson(grande)}});
    CanalParable pocoLento(s->url(), {{"op", "listen"}, {"target", 1}, {"doc", "empresas/e1/otra/b"}});
    Canal activo(s->url());
    activo.enviar({{"op", "auth"}, {"id", 1}, {"token", "uid:ana"}});
    activo.enviar({{"op", "listen"}, {"target", 1}, {"query", db::toJson(db::Query(P("empresas/e1/pequena")))}});
    ASSERT_FALSE(activo.evento(1, "initial").is_null());
    ASSERT_TRUE(esperarQue([&] { return lento.iniciales() == 1 && pocoLento.iniciales() == 1; }, 10000));
    lento.parar();
    pocoLento.parar();

    // 60 documents of 256 KB for the slowest (far more than the kernel's socket buffers
    // hold), one for the other, small ones for the reader.
    const std::string relleno(256 * 1024, 'x');
    constexpr int kGrandes = 60;
    std::atomic<int> hechos{0};
    auto contar = [&](db::Result<Confirmacion> r) {
        EXPECT_TRUE(r.ok());
        hechos.fetch_add(1);
    };
    for (int i = 0; i < kGrandes; ++i) {
        s->confirmar(kServidor, lote({fijar("empresas/e1/grande/g" + std::to_string(i), Value::map({{"t", Value(relleno)}}))}), contar);
        s->confirmar(kServidor, lote({mensaje("empresas/e1/pequena/p" + std::to_string(i), i)}), contar);
    }
    s->confirmar(kServidor, lote({fijar("empresas/e1/otra/b", Value::map({{"t", Value(relleno)}}))}), contar);
    int recibidos = 0;
    while (recibidos < kGrandes) {
        const json m = activo.evento(1, "changes");
        ASSERT_FALSE(m.is_null()) << recibidos;
        recibidos += int(m["changes"].size());
    }
    ASSERT_TRUE(esperarQue([&] { return hechos.load() == 2 * kGrandes + 1; }, 10000));
    EXPECT_LE(s->salidaCanales().total(), s->opciones().limiteSalidaTotal);

    lento.seguir();
    pocoLento.seguir();
    EXPECT_TRUE(esperarQue([&] { return lento.cerrado(); }, 10000));
    EXPECT_LT(lento.cambios(), kGrandes);
    EXPECT_TRUE(esperarQue([&] { return pocoLento.cambios() == 1; }, 10000));
    EXPECT_FALSE(pocoLento.cerrado());
    EXPECT_EQ(activo.socket()->state(), QAbstractSocket::ConnectedState);
}

// What one person's listens hold is bounded: each result they do not follow yet takes its
// documents' bytes from their allowance; past it a listen ends with 8 and a sentence. Listens
// of a result they already follow take nothing, and closing one gives its bytes back.
TEST(Difusion, LoQueRetienenLasEscuchasDeUnaPersonaTieneUnMaximo)
{
    ServicioRed s([](OpcionesServicio &o) { o.limiteBytesEscuchasUsuario = 120 * 1024; });
    ASSERT_TRUE(s.iniciado);
    std::vector<db::Mutation> docs;
    for (int i = 0; i < 10; ++i)
        docs.push_back(db::Mutation::set(P("usuarios/ana/habitos/h" + std::to_string(i)),
                                         db::Value::map({{"texto", std::string(5000, 'a' + i)}})));
    ASSERT_TRUE(s->confirmarAhora(kServidor, db::Batch{docs}).ok());
    // The same ten documents (about 50 KB) through queries that differ in their limit.
    auto consulta = [](int limite) { return db::Query(P("usuarios/ana/habitos")).limit(limite); };
    auto abrir = [&](const Identidad &quien, int limite, Grabadora &g) {
        Escucha e = s->escuchar(quien, consulta(limite), g.fn());
        EXPECT_TRUE(g.esperar(1));
        return e;
    };
    Grabadora g10, g11, g12, otra10, beto;
    Escucha e10 = abrir(kAna, 10, g10);
    Escucha e11 = abrir(kAna, 11, g11);
    ASSERT_EQ(g11.ultimo().tipo, EventoEscucha::Tipo::Inicial);
    Escucha e12 = abrir(kAna, 12, g12);
    ASSERT_EQ(g12.ultimo().tipo, EventoEscucha::Tipo::Error) << "a third 50 KB result passes 120 KB";
    EXPECT_EQ(g12.ultimo().error.code(), db::Code::ResourceExhausted);
    EXPECT_EQ(g12.ultimo().error.message(),
              "Las escuchas abiertas de esta cuenta ya reúnen 120 KB de documentos, el máximo. Cierra alguna antes de abrir otra.");
    Escucha e10b = abrir(kAna, 10, otra10);
    EXPECT_EQ(otra10.ultimo().tipo, EventoEscucha::Tipo::Inicial) << "a result she follows already";
    Escucha eb = abrir(Identidad::usuario("beto"), 12, beto);
    EXPECT_NE(beto.ultimo().error.code(), db::Code::ResourceExhausted) << "another person's allowance";

    e11.cancelar();
    Grabadora g12b;
    Escucha e12b = abrir(kAna, 12, g12b);
    EXPECT_EQ(g12b.ultimo().tipo, EventoEscucha::Tipo::Inicial) << "room again once one closed";
}

// What one person's listens hold is bounded in memory too, not only encoded: a list of 100,000
// nulls is 100 KB encoded and 2.4 MB as values. Past the memory allowance a listen ends with 8
// and its own sentence, however little its documents take encoded; a text of as many bytes takes
// only about its size; closing one gives its memory back; another person has his own. Before, one
// person's listens of such documents held 1.5 GB of the service's memory within the 64 MB
// encoded bound.
TEST(Difusion, LaMemoriaQueRetienenLasEscuchasDeUnaPersonaTieneUnMaximo)
{
    ServicioRed s([](OpcionesServicio &o) { o.limiteMemoriaEscuchasUsuario = 24LL * 1024 * 1024; });
    ASSERT_TRUE(s.iniciado);
    std::vector<db::Mutation> docs;
    for (int i = 0; i < 12; ++i)
        docs.push_back(db::Mutation::set(P("usuarios/ana/habitos/n" + std::to_string(i)),
                                         db::Value::map({{"x", db::Value(db::Array(100000))}})));
    for (int i = 0; i < 4; ++i)
        docs.push_back(db::Mutation::set(P("usuarios/ana/habitos/t" + std::to_string(i)),
                                         db::Value::map({{"x", std::string(100000, 'a' + i)}})));
    ASSERT_TRUE(s->confirmarAhora(kServidor, db::Batch{docs}).ok());
    const auto abrir = [&](const Identidad &quien, const std::string &id, Grabadora &g) {
        Escucha e = s->escuchar(quien, P("usuarios/" + quien.uid + "/habitos/" + id), g.fn());
        EXPECT_TRUE(g.esperar(1)) << id;
        return e;
    };
    std::vector<Escucha> abiertas;
    std::vector<std::unique_ptr<Grabadora>> g;
    int admitidas = 0;
    db::Error error;
    for (int i = 0; i < 12; ++i) {
        g.push_back(std::make_unique<Grabadora>());
        abiertas.push_back(abrir(kAna, "n" + std::to_string(i), *g.back()));
        if (g.back()->ultimo().tipo == EventoEscucha::Tipo::Inicial)
            ++admitidas;
        else
            error = g.back()->ultimo().error;
    }
    // 1.2 MB encoded in all, far below the 64 MB encoded bound: the memory stops them.
    EXPECT_GE(admitidas, 8);
    EXPECT_LE(admitidas, 10);
    EXPECT_EQ(error.code(), db::Code::ResourceExhausted);
    EXPECT_EQ(error.message(), "Las escuchas abiertas de esta cuenta ya ocupan 24 MB de memoria en el servicio, el "
                               "máximo. Cierra alguna antes de abrir otra.");
    // Texts of the same encoded size take what they are: four more fit where one list did not.
    abiertas[0].cancelar();
    for (int i = 0; i < 4; ++i) {
        Grabadora t;
        Escucha e = abrir(kAna, "t" + std::to_string(i), t);
        EXPECT_EQ(t.ultimo().tipo, EventoEscucha::Tipo::Inicial) << i;
        abiertas.push_back(std::move(e));
    }
    // Beto's allowance is his own.
    ASSERT_TRUE(s->confirmarAhora(kServidor, db::Batch{{db::Mutation::set(P("usuarios/beto/habitos/n0"),
                                                                           db::Value::map({{"x", db::Value(db::Array(100000))}}))}})
                    .ok());
    Grabadora b;
    Escucha eb = abrir(kBeto, "n0", b);
    EXPECT_EQ(b.ultimo().tipo, EventoEscucha::Tipo::Inicial);
}

// A first result is counted against the channel's output cap before it is built: one that
// would pass the cap by itself closes the channel (1009) and is never sent, even when the
// socket would have taken it at once.
TEST(Difusion, UnPrimerResultadoCuentaContraLaSalidaAntesDeConstruirse)
{
    ServicioRed s([](OpcionesServicio &o) { o.limiteSalidaCanal = 100 * 1024; });
    ASSERT_TRUE(s.iniciado);
    s->ponerVerificador(verificadorDePrueba);
    std::vector<db::Mutation> docs;
    for (int i = 0; i < 6; ++i)
        docs.push_back(db::Mutation::set(P("usuarios/ana/habitos/h" + std::to_string(i)),
                                         db::Value::map({{"texto", std::string(30000, 'a' + i)}})));
    ASSERT_TRUE(s->confirmarAhora(kServidor, db::Batch{docs}).ok());

    Canal c(s->url());
    c.enviar({{"op", "auth"}, {"id", 1}, {"token", "uid:ana"}});
    ASSERT_FALSE(c.respuesta(1).is_null());
    // 30 KB: it fits and comes.
    c.enviar({{"op", "listen"}, {"target", 1}, {"doc", "usuarios/ana/habitos/h0"}});
    EXPECT_FALSE(c.evento(1, "initial").is_null());
    // 180 KB: it does not.
    QSignalSpy cerrado(c.socket(), &QWebSocket::disconnected);
    c.enviar({{"op", "listen"}, {"target", 2}, {"query", db::toJson(db::Query(P("usuarios/ana/habitos")))}});
    ASSERT_TRUE(cerrado.wait(5000) || !cerrado.isEmpty());
    EXPECT_EQ(c.socket()->closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    EXPECT_EQ(c.pendientes(), 0u) << "the result was not sent";
}

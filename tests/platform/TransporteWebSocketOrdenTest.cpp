// The WebSocket transport reads large messages off the GUI thread: what the channel sends is
// still handled in the order it came (listens' changes, answers, errors and the close), a
// message for a listen stopped meanwhile is dropped, one that does not decode gives the error a
// small one gives, and the GUI thread goes on turning while an answer of thousands of documents
// is read.
#include "support/ClienteDePrueba.h"
#include "platform/cliente/TransporteWebSocket.h"
#include "platform/db/Json.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <nlohmann/json.hpp>

#include <deque>
#include <memory>
#include <sstream>

using namespace db;
using json = nlohmann::json;

namespace {
// Documents of a task list, about 150 characters each in JSON: 1,000 of them are a large message.
json documentos(int n, int desde = 0)
{
    json arr = json::array();
    for (int i = desde; i < desde + n; ++i) {
        const Document d(Path::parse("tareas/t" + std::to_string(i)).value(),
                         Value::map({{"titulo", "Revisar el informe número " + std::to_string(i)},
                                     {"hecha", i % 3 == 0},
                                     {"orden", i}}),
                         Timestamp{1'700'000'000, 0}, Timestamp{1'700'000'100 + i, 0});
        arr.push_back(toJson(d));
    }
    return arr;
}

// A channel of its own in this process: records what the transport sends, answers as told.
struct CanalFalso {
    QWebSocketServer servidor{QStringLiteral("falso"), QWebSocketServer::NonSecureMode};
    QWebSocket *canal = nullptr;
    int aperturas = 0;
    std::vector<json> recibidos;

    CanalFalso()
    {
        servidor.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&servidor, &QWebSocketServer::newConnection, [this] {
            canal = servidor.nextPendingConnection();
            ++aperturas;
            QObject::connect(canal, &QWebSocket::textMessageReceived,
                             [this](const QString &t) { recibidos.push_back(json::parse(t.toStdString())); });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/canal").arg(servidor.serverPort())); }
    void enviar(const json &m) { canal->sendTextMessage(QString::fromStdString(m.dump())); }
    void enviarTexto(const std::string &t) { canal->sendTextMessage(QString::fromStdString(t)); }
    // The ids of the requests received with `op`, in order.
    std::deque<json> ids(const std::string &op) const
    {
        std::deque<json> r;
        for (const json &m : recibidos)
            if (m.value("op", std::string()) == op)
                r.push_back(m["id"]);
        return r;
    }
};

// What reaches the receiver and the requests' callbacks, in order, as short lines.
struct Registro : Transporte::Receptor {
    std::vector<std::string> lineas;
    void alConectar() override { lineas.push_back("conexion"); }
    void alDesconectar() override { lineas.push_back("desconexion"); }
    void alRechazarToken() override { lineas.push_back("rechazo"); }
    void alCambiar(int objetivo, CambiosObjetivo c) override
    {
        lineas.push_back("cambio " + std::to_string(objetivo) + " " + std::to_string(c.documentos.size()));
    }
    void alFallarObjetivo(int objetivo, Error e) override
    {
        lineas.push_back("fallo " + std::to_string(objetivo) + " " + std::to_string(e.codeNumber()));
    }
    template <class T>
    std::function<void(Result<T>)> anotar(const std::string &que)
    {
        return [this, que](Result<T> r) {
            if (!r.ok()) {
                lineas.push_back(que + " error " + std::to_string(r.error().codeNumber()));
                mensajes.push_back(r.error().message());
            } else if constexpr (requires { r.value().size(); }) {
                lineas.push_back(que + " " + std::to_string(r.value().size()));
            } else {
                lineas.push_back(que);
            }
        };
    }
    std::vector<std::string> mensajes;   // of the errors, in order
};

std::string unir(const std::vector<std::string> &v)
{
    std::ostringstream o;
    for (const auto &s : v)
        o << "[" << s << "] ";
    return o.str();
}

Objetivo consulta(const char *coleccion)
{
    return Objetivo{Query(Path::parse(coleccion).value()), std::nullopt};
}

Transaction escritura()
{
    Transaction tx;
    tx.writes.mutations.push_back(Mutation::set(Path::parse("tareas/x").value(), Value::map({{"n", 1}})));
    return tx;
}

// A transport connected to `canal` (no token), with `r` as its receiver.
std::unique_ptr<TransporteWebSocket> conectado(CanalFalso &canal, Registro &r)
{
    auto t = std::make_unique<TransporteWebSocket>(canal.url());
    t->iniciar(&r);
    esperarQue([&] { return !r.lineas.empty() && canal.canal; });
    r.lineas.clear();
    return t;
}
} // namespace

// Each mix is sent at once, in the order given: G a listen's first answer of 1,000 documents,
// p a change of one, e the error that ends another listen, Q an answer of 1,000 documents to a
// query, q one of one, a a commit's acknowledgement, x an error answering a commit, C the
// channel closed (a commit still waiting fails then, before the disconnection).
TEST(TransporteWebSocketOrden, LoQueLlegaSeAtiendeEnSuOrden)
{
    struct Caso {
        const char *nombre;
        std::string mezcla;
    };
    const std::vector<Caso> casos = {
        {"un cambio tras una respuesta grande", "G p"},
        {"pequeño, grande, pequeño", "p G p"},
        {"el acuse de una escritura tras una respuesta grande", "G a"},
        {"el error que acaba otra escucha", "G e p"},
        {"el error de una escritura tras una consulta grande", "Q x q"},
        {"dos grandes con pequeños entre medias", "G p Q a G q"},
        {"el cierre tras una respuesta grande", "G C"},
        {"el cierre tras varias", "p Q a G C"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        std::vector<char> mezcla;
        for (char c : caso.mezcla)
            if (c != ' ')
                mezcla.push_back(c);
        const auto cuenta = [&](char k) { return int(std::count(mezcla.begin(), mezcla.end(), k)); };
        const bool cierre = cuenta('C') > 0;

        CanalFalso canal;
        Registro r;
        auto t = conectado(canal, r);
        t->escuchar(1, consulta("tareas"), {});
        t->escuchar(2, consulta("avisos"), {});
        for (int i = 0; i < cuenta('Q') + cuenta('q'); ++i)
            t->consultar(Query(Path::parse("tareas").value()), r.anotar<std::vector<Document>>("consulta"));
        const int commits = cuenta('a') + cuenta('x') + (cierre ? 1 : 0);
        for (int i = 0; i < commits; ++i)
            t->confirmar(escritura(), r.anotar<std::vector<DocumentUpdate>>("commit"), "w-" + std::to_string(i));
        const std::size_t pedidos = 2 + std::size_t(cuenta('Q') + cuenta('q') + commits);
        ASSERT_TRUE(esperarQue([&] { return canal.recibidos.size() == pedidos; }));

        std::deque<json> consultas = canal.ids("query"), confirmaciones = canal.ids("commit");
        std::vector<std::string> esperado;
        for (char k : mezcla) {
            switch (k) {
            case 'G':
                canal.enviar({{"op", "initial"}, {"target", 1}, {"version", 7}, {"docs", documentos(1000)}});
                esperado.push_back("cambio 1 1000");
                break;
            case 'p':
                canal.enviar({{"op", "changes"}, {"target", 1}, {"version", 8},
                              {"changes", {{{"type", "modified"}, {"doc", documentos(1)[0]}}}}});
                esperado.push_back("cambio 1 1");
                break;
            case 'e':
                canal.enviar({{"op", "listenError"}, {"target", 2}, {"error", toJson(Error(Code::PermissionDenied))}});
                esperado.push_back("fallo 2 7");
                break;
            case 'Q':
            case 'q':
                canal.enviar({{"op", "query"}, {"id", consultas.front()}, {"docs", documentos(k == 'Q' ? 1000 : 1)}});
                consultas.pop_front();
                esperado.push_back(k == 'Q' ? "consulta 1000" : "consulta 1");
                break;
            case 'a':
                canal.enviar({{"op", "commit"}, {"id", confirmaciones.front()}, {"version", 9},
                              {"docs", {{{"path", "tareas/x"}, {"doc", documentos(1)[0]}}}}});
                confirmaciones.pop_front();
                esperado.push_back("commit 1");
                break;
            case 'x':
                canal.enviar({{"op", "error"}, {"id", confirmaciones.front()}, {"error", toJson(Error(Code::PermissionDenied))}});
                confirmaciones.pop_front();
                esperado.push_back("commit error 7");
                break;
            case 'C':
                canal.canal->close();
                esperado.push_back("commit error 14");
                esperado.push_back("desconexion");
                break;
            }
        }
        ASSERT_TRUE(esperarQue([&] { return r.lineas.size() >= esperado.size(); })) << unir(r.lineas);
        if (!cierre) {
            girar(100);
            EXPECT_EQ(r.lineas, esperado) << unir(r.lineas);
        } else {
            // Connected again afterwards, by itself; what came before the close never after it.
            EXPECT_EQ(std::vector<std::string>(r.lineas.begin(), r.lineas.begin() + long(esperado.size())), esperado)
                << unir(r.lineas);
        }
        EXPECT_EQ(t->mensajesEnCola(), 0u);
    }
}

// A listen stopped while its answer is being read gets nothing, neither the large answer nor
// the small change queued behind it; the listen before them gets its answer.
TEST(TransporteWebSocketOrden, UnaEscuchaDejadaMientrasSeLeeSuRespuestaNoRecibeNada)
{
    CanalFalso canal;
    Registro r;
    auto t = conectado(canal, r);
    t->escuchar(1, consulta("tareas"), {});
    t->escuchar(2, consulta("avisos"), {});
    ASSERT_TRUE(esperarQue([&] { return canal.recibidos.size() == 2; }));
    // The first is long enough to read that the other two are received while it is.
    canal.enviar({{"op", "initial"}, {"target", 1}, {"version", 3}, {"docs", documentos(20000)}});
    canal.enviar({{"op", "initial"}, {"target", 2}, {"version", 3}, {"docs", documentos(1000)}});
    canal.enviar({{"op", "changes"}, {"target", 2}, {"version", 4},
                  {"changes", {{{"type", "removed"}, {"path", "avisos/a1"}}}}});
    ASSERT_TRUE(esperarQue([&] { return t->mensajesEnCola() == 3; }, 30000)) << unir(r.lineas);
    EXPECT_TRUE(r.lineas.empty()) << unir(r.lineas);
    t->dejarDeEscuchar(2);
    ASSERT_TRUE(esperarQue([&] { return t->mensajesEnCola() == 0; }, 30000));
    girar(100);
    EXPECT_EQ(r.lineas, (std::vector<std::string>{"cambio 1 20000"})) << unir(r.lineas);
}

// The channel dropped while a large answer is being read, and back: the answer, the failure
// of the request left waiting and the disconnection come in that order, then the connection
// again and the new channel's answer; nothing of the old channel after it.
TEST(TransporteWebSocketOrden, ElCanalCaidoYDeVueltaTrasUnaRespuestaGrande)
{
    CanalFalso canal;
    Registro r;
    auto t = conectado(canal, r);
    t->escuchar(1, consulta("tareas"), {});
    t->confirmar(escritura(), r.anotar<std::vector<DocumentUpdate>>("commit"), "w-1");
    ASSERT_TRUE(esperarQue([&] { return canal.recibidos.size() == 2; }));
    canal.enviar({{"op", "initial"}, {"target", 1}, {"version", 3}, {"docs", documentos(5000)}});
    QWebSocket *viejo = canal.canal;
    viejo->close();
    ASSERT_TRUE(esperarQue([&] { return r.lineas.size() == 3; })) << unir(r.lineas);
    EXPECT_EQ(r.lineas, (std::vector<std::string>{"cambio 1 5000", "commit error 14", "desconexion"}));
    EXPECT_FALSE(t->conectado());

    ASSERT_TRUE(esperarQue([&] { return r.lineas.size() == 4; })) << unir(r.lineas);
    EXPECT_EQ(r.lineas.back(), "conexion");
    EXPECT_EQ(canal.aperturas, 2);
    t->escuchar(1, consulta("tareas"), {});
    ASSERT_TRUE(esperarQue([&] { return canal.recibidos.size() == 3; }));
    canal.enviar({{"op", "initial"}, {"target", 1}, {"version", 4}, {"docs", documentos(2)}});
    ASSERT_TRUE(esperarQue([&] { return r.lineas.size() == 5; })) << unir(r.lineas);
    girar(100);
    EXPECT_EQ(r.lineas, (std::vector<std::string>{"cambio 1 5000", "commit error 14", "desconexion", "conexion",
                                                  "cambio 1 2"}));
}

// The transport destroyed while a large answer is being read: the read ends on its own and
// reports to nobody.
TEST(TransporteWebSocketOrden, DestruidoMientrasLeeNoEntregaNada)
{
    CanalFalso canal;
    Registro r;
    auto t = conectado(canal, r);
    t->escuchar(1, consulta("tareas"), {});
    ASSERT_TRUE(esperarQue([&] { return canal.recibidos.size() == 1; }));
    canal.enviar({{"op", "initial"}, {"target", 1}, {"version", 3}, {"docs", documentos(20000)}});
    ASSERT_TRUE(esperarQue([&] { return t->mensajesEnCola() == 1; }, 30000));
    t.reset();
    girar(1500);
    EXPECT_TRUE(r.lineas.empty()) << unir(r.lineas);
}

// A message that does not decode, small or large: the same outcome either way (the request's
// error with the same code and sentence, or the message dropped), and the messages after it
// still come.
TEST(TransporteWebSocketOrden, UnMensajeMalFormadoDaLoMismoGrandeOPequeno)
{
    struct Caso {
        const char *nombre;
        // The text of the message, given the id of the request it answers and some padding
        // (valid documents placed before the bad part).
        std::function<std::string(const json &id, const json &relleno)> texto;
        std::string esperado;   // what the request or the receiver gets; empty: nothing
    };
    json malo = documentos(1)[0];
    malo["path"] = "tareas";   // a collection, not a document
    const std::vector<Caso> casos = {
        {"consulta con un documento sin ruta de documento",
         [&](const json &id, const json &relleno) {
             json docs = relleno;
             docs.push_back(malo);
             return json{{"op", "query"}, {"id", id}, {"docs", docs}}.dump();
         },
         "consulta error 3"},
        {"consulta cuyos documentos no son una lista",
         [&](const json &id, const json &relleno) {
             return json{{"op", "query"}, {"id", id}, {"docs", {{"a", relleno}}}}.dump();
         },
         "consulta error 13"},
        {"acuse con una entrada que no es un objeto",
         [&](const json &id, const json &relleno) {
             json docs = json::array();
             for (const json &d : relleno)
                 docs.push_back({{"path", d["path"]}, {"doc", d}});
             docs.push_back(5);
             return json{{"op", "commit"}, {"id", id}, {"docs", docs}}.dump();
         },
         "commit error 13"},
        {"acuse con un documento que no se lee",
         [&](const json &id, const json &relleno) {
             json docs = json::array();
             for (const json &d : relleno)
                 docs.push_back({{"path", d["path"]}, {"doc", d}});
             docs.push_back({{"path", "tareas/y"}, {"doc", malo}});
             return json{{"op", "commit"}, {"id", id}, {"docs", docs}}.dump();
         },
         "commit error 3"},
        {"cambios con uno que no es un objeto",
         [&](const json &, const json &relleno) {
             json cambios = json::array();
             for (const json &d : relleno)
                 cambios.push_back({{"type", "added"}, {"doc", d}});
             cambios.push_back("nada");
             return json{{"op", "changes"}, {"target", 1}, {"changes", cambios}}.dump();
         },
         ""},
        {"primera respuesta con un documento que no se lee",
         [&](const json &, const json &relleno) {
             json docs = relleno;
             docs.push_back(malo);
             return json{{"op", "initial"}, {"target", 1}, {"docs", docs}}.dump();
         },
         ""},
        {"texto que no es JSON",
         [&](const json &, const json &relleno) { return "{\"op\": \"query\", " + relleno.dump(); },
         ""},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        std::vector<std::string> mensajes;   // the error's sentence, small then large
        for (const bool grande : {false, true}) {
            SCOPED_TRACE(grande ? "grande" : "pequeño");
            CanalFalso canal;
            Registro r;
            auto t = conectado(canal, r);
            t->escuchar(1, consulta("tareas"), {});
            const bool esConsulta = caso.esperado.rfind("consulta", 0) == 0;
            if (esConsulta)
                t->consultar(Query(Path::parse("tareas").value()), r.anotar<std::vector<Document>>("consulta"));
            else
                t->confirmar(escritura(), r.anotar<std::vector<DocumentUpdate>>("commit"), "w-1");
            ASSERT_TRUE(esperarQue([&] { return canal.recibidos.size() == 2; }));
            const std::string texto = caso.texto(canal.recibidos[1]["id"], documentos(grande ? 1000 : 1));
            ASSERT_EQ(texto.size() >= std::size_t(TransporteWebSocket::kMensajeGrande), grande) << texto.size();
            canal.enviarTexto(texto);
            // A small change after it: it still comes, after whatever the bad one gave.
            canal.enviar({{"op", "changes"}, {"target", 1}, {"changes", json::array()}});
            std::vector<std::string> esperado;
            if (!caso.esperado.empty())
                esperado.push_back(caso.esperado);
            esperado.push_back("cambio 1 0");
            ASSERT_TRUE(esperarQue([&] { return r.lineas.size() >= esperado.size(); })) << unir(r.lineas);
            girar(50);
            EXPECT_EQ(r.lineas, esperado) << unir(r.lineas);
            if (!r.mensajes.empty())
                mensajes.push_back(r.mensajes.front());
        }
        if (mensajes.size() == 2) {
            EXPECT_EQ(mensajes[0], mensajes[1]);
        }
    }
}

// While an answer of 20,000 documents is read the GUI thread keeps turning: no turn takes
// half of what reading it on this thread takes. A busy machine can hold back any one turn, so the
// best of three answers counts: read on this thread, every one would have a turn that long.
TEST(TransporteWebSocketOrden, UnaRespuestaGrandeNoDetieneElHiloDeLaVentana)
{
    const std::string texto =
        json{{"op", "initial"}, {"target", 1}, {"version", 3}, {"docs", documentos(20000)}}.dump();
    qint64 leerAqui = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        const MensajeCanal m = leerMensajeCanal(texto);
        leerAqui = std::min(leerAqui, reloj.nsecsElapsed());
        ASSERT_TRUE(m.documentos && m.documentos->ok());
    }

    qint64 peor = std::numeric_limits<qint64>::max();
    for (int intento = 0; intento < 3 && peor >= leerAqui / 2; ++intento) {
        CanalFalso canal;
        Registro r;
        auto t = conectado(canal, r);
        t->escuchar(1, consulta("tareas"), {});
        ASSERT_TRUE(esperarQue([&] { return canal.recibidos.size() == 1; }));
        canal.enviarTexto(texto);
        QElapsedTimer reloj;
        reloj.start();
        qint64 ultimo = 0, peorAqui = 0;
        QTimer latido;
        latido.setInterval(1);
        QObject::connect(&latido, &QTimer::timeout, [&] {
            const qint64 ahora = reloj.nsecsElapsed();
            peorAqui = std::max(peorAqui, ahora - ultimo);
            ultimo = ahora;
        });
        latido.start();
        ASSERT_TRUE(esperarQue([&] { return !r.lineas.empty(); }, 30000));
        girar(50);   // the beat after the turn that handed it over
        EXPECT_EQ(r.lineas, (std::vector<std::string>{"cambio 1 20000"}));
        peor = std::min(peor, peorAqui);
    }
    EXPECT_LT(peor, leerAqui / 2) << "the longest turn " << peor / 1e6 << " ms; reading it here takes "
                                  << leerAqui / 1e6 << " ms";
}

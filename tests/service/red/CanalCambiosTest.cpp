// The exact text a channel client reads for the changes of its listens: text frames, the bytes of
// dumping the message object (keys in order, no spaces, UTF-8), whatever the channel shares
// between the listens of one result (one head for every target, one text for equal targets) and
// however many commits it puts in one message.
#include "Ayudas.h"
#include "RedPrueba.h"

#include "service/red/JsonEventos.h"

#include "platform/db/Json.h"

#include <condition_variable>
#include <mutex>

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// A channel client that keeps every text as it arrived, and counts binary messages (none is
// expected). It reads only while the test waits on it: the rest of the time it is a client that
// stopped reading.
class CanalTextos {
public:
    explicit CanalTextos(const QUrl &base)
    {
        QUrl u = base;
        u.setScheme(QStringLiteral("ws"));
        u.setPath(QStringLiteral("/canal"));
        QObject::connect(&m_ws, &QWebSocket::textMessageReceived,
                         [this](const QString &t) { m_textos.push_back(t.toStdString()); });
        QObject::connect(&m_ws, &QWebSocket::binaryMessageReceived, [this](const QByteArray &) { ++m_binarios; });
        QSignalSpy conectado(&m_ws, &QWebSocket::connected);
        m_ws.open(u);
        EXPECT_TRUE(conectado.wait(5000));
    }
    void enviar(const json &m) { m_ws.sendTextMessage(QString::fromStdString(m.dump())); }
    // Reads until `listo` holds for what arrived (false after 10 s).
    bool esperar(const std::function<bool(const std::vector<std::string> &)> &listo)
    {
        QElapsedTimer t;
        t.start();
        while (!listo(m_textos) && t.elapsed() < 10000) {
            QSignalSpy llega(&m_ws, &QWebSocket::textMessageReceived);
            llega.wait(50);
        }
        return listo(m_textos);
    }
    const std::vector<std::string> &textos() const { return m_textos; }
    int binarios() const { return m_binarios; }

private:
    QWebSocket m_ws;
    std::vector<std::string> m_textos;
    int m_binarios = 0;
};

bool empiezaPor(const std::string &t, std::string_view p)
{
    return t.compare(0, p.size(), p) == 0;
}

// The "changes" messages of `target` among `textos`, in the order they came.
std::vector<std::string> cambiosDe(const std::vector<std::string> &textos, std::int64_t target)
{
    std::vector<std::string> r;
    for (const std::string &t : textos) {
        const json m = json::parse(t, nullptr, false);
        if (m.is_object() && m.value("op", "") == "changes" && m.value("target", json()) == target)
            r.push_back(t);
    }
    return r;
}

// How many documents the "changes" messages of `target` carry.
size_t documentosDe(const std::vector<std::string> &textos, std::int64_t target)
{
    size_t n = 0;
    for (const std::string &t : cambiosDe(textos, target))
        n += json::parse(t)["changes"].size();
    return n;
}

} // namespace

class CanalCambios : public ConDeposito {};

// Four listens of one query on three channels, with targets equal and different (two on one
// channel), over commits fired without waiting: whatever grouping each channel makes, every
// message is the dump of the message object built from the commits' own answers, byte for byte,
// in text frames; every listen gets every commit once, in order. Non-ASCII text (two- to
// four-byte UTF-8) goes through the text conversions both ways.
TEST_P(CanalCambios, CadaClienteLeeLosBytesDelMensajeDeSusCommits)
{
    Entorno s(GetParam(), true);
    s->ponerVerificador(verificadorDePrueba);
    s.hacerMiembro("e1", "ana");
    const db::Query q = db::Query(P("empresas/e1/mensajes")).orderBy(db::FieldPath::field("n"));
    const struct {
        const char *nombre;
        int canal;
        std::int64_t target;
    } escuchas[] = {
        {"canal 0, target 1", 0, 1},
        {"canal 0, target 2 (la misma consulta en el mismo canal)", 0, 2},
        {"canal 1, target 1 (el mismo número que otro canal)", 1, 1},
        {"canal 2, target 90071992547409", 2, 90071992547409},
    };
    std::vector<std::unique_ptr<CanalTextos>> canales;
    for (int i = 0; i < 3; ++i) {
        canales.push_back(std::make_unique<CanalTextos>(s->url()));
        canales.back()->enviar({{"op", "auth"}, {"id", 1}, {"token", "uid:ana"}});
    }
    for (const auto &e : escuchas) {
        canales[e.canal]->enviar({{"op", "listen"}, {"target", e.target}, {"query", db::toJson(q)}});
        ASSERT_TRUE(canales[e.canal]->esperar([&](const std::vector<std::string> &t) {
            for (const std::string &x : t)
                if (json::parse(x).value("op", "") == "initial" && json::parse(x).value("target", json()) == e.target)
                    return true;
            return false;
        })) << e.nombre;
    }

    constexpr int kCommits = 120;
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::optional<Confirmacion>> confirmados(kCommits);
    int respondidos = 0;
    for (int k = 0; k < kCommits; ++k) {
        const std::string texto = "año " + std::to_string(k) + " — 10 € \"citado\" \\ 🙂";
        s->confirmar(kServidor,
                     lote({fijar("empresas/e1/mensajes/m" + std::to_string(1000 + k),
                                 Value::map({{"n", Value(std::int64_t(k))}, {"texto", Value(texto)}}))}),
                     [&, k](db::Result<Confirmacion> r) {
                         std::lock_guard l(m);
                         if (r.ok())
                             confirmados[k] = std::move(*r);
                         ++respondidos;
                         cv.notify_all();
                     });
    }
    {
        std::unique_lock l(m);
        ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(20), [&] { return respondidos == kCommits; }));
    }
    for (int k = 0; k < kCommits; ++k)
        ASSERT_TRUE(confirmados[k]) << k;

    for (const auto &e : escuchas) {
        CanalTextos &c = *canales[e.canal];
        ASSERT_TRUE(c.esperar([&](const std::vector<std::string> &t) { return documentosDe(t, e.target) >= kCommits; }))
            << e.nombre;
        EXPECT_EQ(c.binarios(), 0) << e.nombre;
        int siguiente = 0;
        int enUnMensaje = 0;   // the most commits one message carried
        for (const std::string &texto : cambiosDe(c.textos(), e.target)) {
            ASSERT_TRUE(empiezaPor(texto, "{\"changes\":[")) << e.nombre;
            const json recibido = json::parse(texto);
            const size_t n = recibido["changes"].size();
            ASSERT_GE(n, 1u) << e.nombre;
            ASSERT_LE(siguiente + int(n), kCommits) << e.nombre;
            // The message these commits make, from their answers alone.
            json cambios = json::array();
            for (size_t i = 0; i < n; ++i) {
                const Confirmacion &cf = *confirmados[siguiente + int(i)];
                EXPECT_EQ(cf.documentos.size(), 1u);
                cambios.push_back({{"type", "added"},
                                   {"oldIndex", -1},
                                   {"newIndex", siguiente + int(i)},
                                   {"doc", db::toJson(*cf.documentos.front().document)}});
            }
            const json esperado = {{"op", "changes"},
                                   {"target", e.target},
                                   {"version", confirmados[siguiente + int(n) - 1]->version},
                                   {"changes", cambios}};
            EXPECT_EQ(texto, db::dumpJson(esperado)) << e.nombre << ", desde el commit " << siguiente;
            siguiente += int(n);
            enUnMensaje = std::max(enUnMensaje, int(n));
        }
        EXPECT_EQ(siguiente, kCommits) << e.nombre;
        RecordProperty(std::string("commits_por_mensaje_") + std::to_string(e.canal) + "_" + std::to_string(e.target),
                       enUnMensaje);
    }
}

DEPOSITOS_DE_PRUEBA(CanalCambios);

// The message in two parts is the message: the head does not depend on the target, the tail
// holds the target and the version.
TEST(CanalCambios, CabezaYColaSonElMensaje)
{
    const auto texto = [](std::string t) { return std::make_shared<const std::string>(std::move(t)); };
    const std::vector<std::shared_ptr<const std::string>> una = {texto("[{\"a\":1}]")};
    const std::vector<std::shared_ptr<const std::string>> tres = {texto("[{\"a\":1}]"), texto("[]"),
                                                                  texto("[{\"b\":\"ñ\"},{\"c\":3}]")};
    EXPECT_EQ(cabezaCambios(una), "{\"changes\":[{\"a\":1}],\"op\":\"changes\",\"target\":");
    EXPECT_EQ(cabezaCambios(tres), "{\"changes\":[{\"a\":1},{\"b\":\"ñ\"},{\"c\":3}],\"op\":\"changes\",\"target\":");
    EXPECT_EQ(colaCambios(-3, 18446744073709551615ull), "-3,\"version\":18446744073709551615}");
    EXPECT_EQ(mensajeCambios(7, 42, tres), cabezaCambios(tres) + colaCambios(7, 42));
}

// The channels' last message, over sequences that a network thread meets: every text is the
// message's own, and a text made for one listen is shared (not copied) only with a listen of the
// same target, version and lists.
TEST(CanalCambios, ElUltimoMensajeEsElDeCadaEscucha)
{
    using Listas = std::vector<std::shared_ptr<const std::string>>;
    const auto texto = [](std::string t) { return std::make_shared<const std::string>(std::move(t)); };
    const auto a = texto("[{\"a\":\"ñ€🙂\"}]"), b = texto("[{\"b\":2}]"), vacia = texto("[]");
    // An equal text in a list of its own: the same bytes, another commit.
    const auto otraA = texto(*a);
    struct Paso {
        std::int64_t objetivo;
        Version version;
        Listas listas;
        bool compartido;   // the text of the step before, not a new one
    };
    const struct {
        const char *nombre;
        std::vector<Paso> pasos;
    } casos[] = {
        {"el mismo mensaje tres veces", {{1, 5, {a}, false}, {1, 5, {a}, true}, {1, 5, {a}, true}}},
        {"otro target, la misma cabeza", {{1, 5, {a}, false}, {2, 5, {a}, false}, {-7, 5, {a}, false}}},
        {"la primera lista igual, una más después", {{1, 5, {a}, false}, {1, 6, {a, b}, false}, {1, 5, {a}, false}}},
        {"una lista más larga antes que la corta", {{3, 6, {a, b}, false}, {3, 5, {a}, false}}},
        {"una lista vacía en medio", {{1, 7, {a, vacia, b}, false}, {1, 7, {a, b}, false}}},
        {"el mismo texto en otra lista", {{1, 5, {a}, false}, {1, 5, {otraA}, false}}},
        {"vuelta al primero tras otro", {{1, 5, {a}, false}, {1, 6, {b}, false}, {1, 5, {a}, false}}},
    };
    for (const auto &c : casos) {
        UltimoMensajeCambios ultimo;
        QByteArray anterior;
        for (size_t i = 0; i < c.pasos.size(); ++i) {
            const Paso &p = c.pasos[i];
            const QByteArray t = ultimo.texto(p.objetivo, p.version, p.listas);
            EXPECT_EQ(t.toStdString(), mensajeCambios(p.objetivo, p.version, p.listas)) << c.nombre << ", paso " << i;
            EXPECT_EQ(t.isSharedWith(anterior), p.compartido) << c.nombre << ", paso " << i;
            anterior = t;
        }
    }
}

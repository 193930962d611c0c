// The @handle rule, the server's answer, and the live checker: its pause on
// the clock, its stale answers and its states.
#include "gate/TaHandle.h"

#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using Caso = TaEstadoHandle::Caso;

// The server as the test drives it: each request waits until the test answers it.
class ServidorHandles : public QObject {
    Q_OBJECT
public:
    // Handles in the order they were asked for. The tests read this to tell whether a request went
    // out at all, and with which text.
    QStringList pedidos;
    // What the next respondido delivers; nullopt plays a call that brought no answer.
    std::optional<TaHandleLibre> respuesta;

    // The function handed to the checker. It keeps a pointer to this object, so the server has to
    // outlive the checker that calls it. The second argument, the name, is ignored.
    TaConsultaHandle consulta()
    {
        return [this](QString handle, QString) -> QCoro::Task<std::optional<TaHandleLibre>> {
            // The inner lambda is the coroutine and captures nothing: the server and the handle
            // are parameters, which are kept in the coroutine's own frame. Captures would live in
            // the lambda object, which may be gone when the coroutine resumes.
            return [](ServidorHandles *s, QString handle) -> QCoro::Task<std::optional<TaHandleLibre>> {
                // Noted before the wait, so a test can see the request while it is still
                // unanswered.
                s->pedidos << handle;
                // One respondido wakes all requests waiting at that moment, and they all read the
                // same respuesta.
                co_await qCoro(s, &ServidorHandles::respondido);
                const std::optional<TaHandleLibre> copia = s->respuesta;
                co_return copia;
            }(this, std::move(handle));
        };
    }
    void responder(std::optional<TaHandleLibre> r)
    {
        // Stored before the signal, since a waiting request may resume inside the emit and read it
        // at once.
        respuesta = std::move(r);
        emit respondido();
        girar(5);
    }

signals:
    void respondido();
};

// Builds scripted answers and expected values alike. libre(std::nullopt) is an answer that came
// without a verdict; a bare std::nullopt in its place means no answer came.
TaHandleLibre libre(std::optional<bool> l, QString mensaje = {}, QStringList sug = {})
{
    return {l, std::move(mensaje), std::move(sug)};
}

// The checker wired to the driven server and a fake clock.
struct ConServidor {
    // Declaration order matters: c is built from srv and reloj, so both have to exist before it
    // and go after it.
    ServidorHandles srv;
    RelojFalso reloj;
    TaComprobadorHandle c{srv.consulta(), reloj};
    // Keeps the check that is still waiting for its answer when escribirYPreguntar returns.
    std::optional<QCoro::Task<>> tarea;

    // Types `texto` (the name "Ana") and lets the pause run out: the request is with the server.
    void escribirYPreguntar(const QString &texto)
    {
        // The text goes in first, because comprobar judges the text in place when it is called.
        c.setTexto(texto);
        tarea.emplace(c.comprobar("Ana"));
        reloj.avanzar(400);
        girar(5);
    }
};

} // namespace

TEST(TaHandle, Reglas)
{
    // Outer spaces go first, then the leading "@"s, then capitals are lowered: "  @@Ana.Lopez  "
    // becomes "@@Ana.Lopez", "Ana.Lopez" and "ana.lopez". What is left needs 3 to 30 characters,
    // with no dot or underscore at either end and no two of them side by side, mixed or equal.
    const struct {
        const char *texto;
        const char *esperado;   // nullptr: refused
    } casos[] = {
        {"  @@Ana.Lopez  ", "ana.lopez"},
        {"ab", nullptr},
        {"abcdefghijklmnopqrstuvwxyzabcd", "abcdefghijklmnopqrstuvwxyzabcd"},    // 30
        {"abcdefghijklmnopqrstuvwxyzabcde", nullptr},                            // 31
        {"ana_", nullptr},
        {"_ana", nullptr},
        {".ana", nullptr},
        {"ana.", nullptr},
        {"a.b_c", "a.b_c"},
        {"a._b", nullptr},
        {"a_.b", nullptr},
        {"a..b", nullptr},
        {"a__b", nullptr},
        {"josé", nullptr},
        {"ana lopez", nullptr},
        {"ANA", "ana"},
        {"@", nullptr},
        {"@@@", nullptr},
        {"ana@x", nullptr},
        {"@ ana", nullptr},    // nothing is trimmed after the "@"s
        {"an\u0430", nullptr}, // Cyrillic a
    };
    for (const auto &c : casos) {
        const std::optional<QString> h = ajustesNormalizarHandle(QString::fromUtf8(c.texto));
        // "<nada>" could not pass the rule itself, so an unexpected refusal shows as a plain
        // mismatch.
        if (c.esperado)
            EXPECT_EQ(h.value_or("<nada>"), QString::fromUtf8(c.esperado)) << c.texto;
        else
            EXPECT_FALSE(h.has_value()) << c.texto << " -> " << h.value_or("").toStdString();
    }
}

TEST(TaHandle, NombreParaAlta)
{
    // Spaces are cut at the ends and runs inside shrink to one.
    EXPECT_EQ(taNombreParaAlta(QStringLiteral("  Ana   López ")).value_or("<nada>"), QStringLiteral("Ana López"));
    EXPECT_FALSE(taNombreParaAlta(QStringLiteral("A")).has_value());       // too short
    EXPECT_FALSE(taNombreParaAlta(std::nullopt).has_value());
    EXPECT_FALSE(taNombreParaAlta(QStringLiteral("   ")).has_value());
    // An address is no name, although it is long enough.
    EXPECT_FALSE(taNombreParaAlta(QStringLiteral("ana@x.com")).has_value());
}

TEST(TaHandle, Pie)
{
    using Tono = TaPieHandleTexto::Tono;
    // An empty field has no footer: the result equals a default TaPieHandleTexto.
    EXPECT_EQ(taPieHandle(TaEstadoHandle::de(Caso::vacio)), TaPieHandleTexto{});
    EXPECT_EQ(taPieHandle(TaEstadoHandle::de(Caso::malFormato)),
              (TaPieHandleTexto{"De 3 a 30 caracteres: letras, números, punto o guion bajo.", Tono::rojo, false}));
    EXPECT_EQ(taPieHandle(TaEstadoHandle::de(Caso::verificando)), (TaPieHandleTexto{"Comprobando…", Tono::propio, true}));
    EXPECT_EQ(taPieHandle(TaEstadoHandle::de(Caso::libre)), (TaPieHandleTexto{"Disponible", Tono::verde, false}));
    EXPECT_EQ(taPieHandle(TaEstadoHandle::de(Caso::desconocido)),
              (TaPieHandleTexto{"No pudimos comprobarlo. Puedes seguir.", Tono::propio, false}));
    // Here the sentence travels inside the state, where the other cases have a fixed one.
    EXPECT_EQ(taPieHandle(TaEstadoHandle::noDisponible("Ese @ ya está en uso.")),
              (TaPieHandleTexto{"Ese @ ya está en uso.", Tono::rojo, false}));
}

TEST(TaHandle, RespuestaDelServidor)
{
    const auto leer = [](const char *json) {
        return TaHandleLibre::desde(QJsonDocument::fromJson(QByteArray(json)).object());
    };
    // "@ana2" loses its "@"; the empty text, the number and "@@", which has nothing left after the
    // cut, are dropped.
    EXPECT_EQ(leer(R"({"libre":false,"mensaje":"","sugerencias":["@ana2","",7,"ana.l","@@"]})"),
              libre(false, {}, {"ana2", "ana.l"}));
    // The text "true" is not a boolean, so the verdict stays open instead of counting as free.
    EXPECT_EQ(leer(R"({"libre":"true"})"), libre(std::nullopt));
    EXPECT_EQ(leer(R"({"libre":true,"mensaje":"  hola \n","sugerencias":"x"})"), libre(true, "hola"));
}

TEST(TaComprobadorHandle, EstadosSinPreguntar)
{
    ServidorHandles srv;
    RelojFalso reloj;
    TaComprobadorHandle c(srv.consulta(), reloj);
    // An "@" or several with nothing behind them count as an empty field, not as a malformed
    // handle, so nobody is scolded for having just started.
    const struct {
        const char *texto;
        Caso caso;
    } casos[] = {{"", Caso::vacio}, {"@", Caso::vacio}, {" @@@ ", Caso::vacio}, {"ab", Caso::malFormato},
                 {"jo sé", Caso::malFormato}};
    for (const auto &k : casos) {
        c.setTexto(QString::fromUtf8(k.texto));
        // The clock stands still here, so a check that entered the pause would not finish and
        // waitFor would hang.
        QCoro::waitFor(c.comprobar("Ana"));
        EXPECT_EQ(c.estado().caso, k.caso) << k.texto;
    }
    // Well past the pause, to bring out a request that was merely late.
    reloj.avanzar(1000);
    EXPECT_TRUE(srv.pedidos.isEmpty());
}

TEST(TaComprobadorHandle, PausaYUnaSolaPeticion)
{
    ServidorHandles srv;
    RelojFalso reloj;
    TaComprobadorHandle c(srv.consulta(), reloj);

    // On the fake clock: "ana" at 0, "anab" at 300. At 600 the first pause, due at 400, has run
    // out and the second, due at 700, has not; the last step reaches 700.
    c.setTexto("ana");
    auto primera = c.comprobar("Ana");
    // The state changes as soon as the check starts, not when the request leaves.
    EXPECT_EQ(c.estado().caso, Caso::verificando);
    reloj.avanzar(300);
    girar(5);
    c.setTexto("anab");   // typed on within the pause
    auto segunda = c.comprobar("Ana");
    reloj.avanzar(300);   // the first pause is over: it asks nothing
    girar(5);
    EXPECT_TRUE(srv.pedidos.isEmpty());
    reloj.avanzar(100);   // 0.4 s after the last keystroke
    girar(5);
    EXPECT_EQ(srv.pedidos, QStringList{"anab"});
    srv.responder(libre(true));
    EXPECT_EQ(c.estado().caso, Caso::libre);
}

TEST(TaComprobadorHandle, RespuestaTardiaNoSeMuestra)
{
    ConServidor h;
    h.escribirYPreguntar("ana");
    ASSERT_EQ(h.srv.pedidos, QStringList{"ana"});
    // No second comprobar follows, so the answer for "ana" meets a text it was not asked about.
    // Neither its refusal nor its suggestion may appear.
    h.c.setTexto("anabel");   // typed on while the server thinks
    h.srv.responder(libre(false, "ocupado", {"ana2"}));
    EXPECT_EQ(h.c.estado().caso, Caso::verificando);
    EXPECT_TRUE(h.c.sugerencias().isEmpty());
}

TEST(TaComprobadorHandle, Respuestas)
{
    // A refusal without words gets the standard sentence, and one with words keeps them. An answer
    // lacking a verdict and no answer at all both end as desconocido, never as taken.
    const struct {
        const char *nombre;
        std::optional<TaHandleLibre> respuesta;
        TaEstadoHandle estado;
        QStringList sugerencias;
    } casos[] = {
        {"ocupado sin texto", libre(false, "", {"ana2", "ana.l"}), TaEstadoHandle::noDisponible("Ese @ ya está en uso."),
         {"ana2", "ana.l"}},
        {"ocupado con texto", libre(false, "No se permite"), TaEstadoHandle::noDisponible("No se permite"), {}},
        {"libre", libre(true), TaEstadoHandle::de(Caso::libre), {}},
        {"sin libre", libre(std::nullopt), TaEstadoHandle::de(Caso::desconocido), {}},
        {"sin respuesta", std::nullopt, TaEstadoHandle::de(Caso::desconocido), {}},
    };
    for (const auto &k : casos) {
        ConServidor h;
        h.escribirYPreguntar(" @Ana ");
        // The server is asked about the normalized handle, not the text as typed.
        ASSERT_EQ(h.srv.pedidos, QStringList{"ana"}) << k.nombre;
        h.srv.responder(k.respuesta);
        EXPECT_EQ(h.c.estado(), k.estado) << k.nombre;
        EXPECT_EQ(h.c.sugerencias(), k.sugerencias) << k.nombre;
    }
}

TEST(TaComprobadorHandle, ElegirSugerenciaYMarcar)
{
    ConServidor h;
    h.escribirYPreguntar("ana");
    h.srv.responder(libre(false, "", {"ana2"}));
    // A suggestion counts as free at once: the clock does not move and no further answer is given.
    h.c.elegirSugerencia("ana2");
    EXPECT_EQ(h.c.texto(), QStringLiteral("ana2"));
    EXPECT_EQ(h.c.estado().caso, Caso::libre);
    EXPECT_TRUE(h.c.sugerencias().isEmpty());
    // An outside refusal replaces even a free state.
    h.c.marcarNoDisponible("Escribe tu @ para continuar.");
    EXPECT_EQ(h.c.estado(), TaEstadoHandle::noDisponible("Escribe tu @ para continuar."));
}

TEST(TaHandleAPI, ContraElServicio)
{
    EntornoServicio e;
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    // The owner is a uid other than the signed-in one, so the handle is taken for her.
    ASSERT_TRUE(e.escribir("handles/ocupado", db::Value::map({{"tipo", "usuario"}, {"uid", "otra"}})));
    const TaCanal canal{e.auth, e.callable};
    const auto tomado = QCoro::waitFor(TaHandleAPI::disponible(canal, "ocupado", "Ana Pérez"));
    ASSERT_TRUE(tomado.has_value());
    EXPECT_EQ(tomado->libre, std::optional<bool>(false));
    EXPECT_EQ(tomado->mensaje, QStringLiteral("Ese @ ya está en uso."));
    EXPECT_FALSE(tomado->sugerencias.isEmpty());
    // Suggestions have to pass the local rule, or choosing one would put a malformed handle in the
    // field.
    for (const QString &s : tomado->sugerencias)
        EXPECT_TRUE(ajustesNormalizarHandle(s).has_value()) << s.toStdString();
    const auto suelto = QCoro::waitFor(TaHandleAPI::disponible(canal, "nadie.lo.tiene", "Ana"));
    ASSERT_TRUE(suelto.has_value());
    EXPECT_EQ(suelto->libre, std::optional<bool>(true));
}

#include "TaHandleTest.moc"

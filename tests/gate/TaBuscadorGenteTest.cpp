// The people search model with a server of its own whose answers the test
// releases one by one: the pause while typing, the request counter that drops
// late answers, and the marks of each result's actions.
#include "gate/TaBuscadorGente.h"

#include "support/EsperaEventos.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <deque>
#include <memory>

namespace {

// One request held until the test answers it.
struct Pendiente {
    QJsonObject datos;
    std::optional<TaResultado<QJsonObject>> respuesta;
    bool entregada = false;   // handed back to the model (which takes it in the same turn)
};

QJsonObject resultado(const char *refId, const char *estado, QStringList acciones = {QStringLiteral("invitar")})
{
    QJsonObject r{{"refId", refId}, {"handle", refId}, {"nombre", refId}, {"estado", estado}};
    r.insert("acciones", QJsonArray::fromStringList(acciones));
    return r;
}

QJsonObject respuesta(std::initializer_list<QJsonObject> resultados)
{
    QJsonArray a;
    for (const auto &r : resultados)
        a.append(r);
    return QJsonObject{{"resultados", a}};
}

TaFallo falloServidor(const char *texto) { return TaFallo::de(TaCallableError::servidor(texto)); }

struct Buscador {
    std::deque<std::shared_ptr<Pendiente>> pendientes;   // in the order sent
    TaBuscadorGente modelo{TaGenteContexto::invitarEquipo, std::nullopt,
                           [this](QJsonObject datos) -> QCoro::Task<TaResultado<QJsonObject>> {
                               auto p = std::make_shared<Pendiente>();
                               p->datos = std::move(datos);
                               pendientes.push_back(p);
                               for (int i = 0; i < 2000 && !p->respuesta; ++i)
                                   co_await QCoro::sleepFor(std::chrono::milliseconds(5));
                               p->entregada = true;
                               if (!p->respuesta)
                                   co_return TaFallo::deRed(functions::FalloRed::cancelado);
                               co_return *p->respuesta;
                           }};

    // Answers request `i` (0 = the first sent) and lets the model take it.
    void responder(std::size_t i, TaResultado<QJsonObject> r)
    {
        pendientes.at(i)->respuesta = std::move(r);
        EXPECT_TRUE(esperarQue([&] { return pendientes.at(i)->entregada; })) << "respuesta " << i;
    }
    QString q(std::size_t i) const { return pendientes.at(i)->datos.value("q").toString(); }
};

} // namespace

TEST(TaBuscadorGente, EstaVacio)
{
    for (const char *t : {"", " ", "@", " @ ", "\t@@\n"})
        EXPECT_TRUE(TaBuscadorGente::estaVacio(QString::fromUtf8(t))) << t;
    for (const char *t : {"a", "@a", " a@ ", "."})
        EXPECT_FALSE(TaBuscadorGente::estaVacio(QString::fromUtf8(t))) << t;
}

TEST(TaBuscadorGente, MientrasSeEscribeSaleUnaSolaPeticion)
{
    Buscador b;
    b.modelo.buscar("a", "e1", std::nullopt, true);
    b.modelo.buscar("an", "e1", std::nullopt, true);
    b.modelo.buscar("ana", "e1", std::nullopt, true);
    EXPECT_TRUE(b.modelo.cargando());
    EXPECT_TRUE(b.pendientes.empty());   // still in the pause
    ASSERT_TRUE(esperarQue([&] { return !b.pendientes.empty(); }));
    girar(300);
    ASSERT_EQ(b.pendientes.size(), 1u);
    const QJsonObject esperado{{"q", "ana"}, {"contexto", "invitarEquipo"}, {"empresaId", "e1"}};
    EXPECT_EQ(b.pendientes[0]->datos, esperado);
    b.responder(0, respuesta({resultado("u1", "")}));
    ASSERT_TRUE(b.modelo.respuesta());
    EXPECT_EQ(b.modelo.textoRespuesta(), "ana");
    EXPECT_FALSE(b.modelo.cargando());
    EXPECT_FALSE(b.modelo.fallo());
}

TEST(TaBuscadorGente, TextoEnBlancoLimpiaSinPeticion)
{
    Buscador b;
    b.modelo.buscar("ana", "e1", std::nullopt, false);
    b.responder(0, respuesta({resultado("u1", "")}));
    ASSERT_TRUE(b.modelo.respuesta());
    for (const char *blanco : {"  ", "@", " @ "}) {
        b.modelo.buscar(blanco, "e1", std::nullopt, true);
        EXPECT_FALSE(b.modelo.respuesta()) << blanco;
        EXPECT_TRUE(b.modelo.textoRespuesta().isEmpty()) << blanco;
        EXPECT_FALSE(b.modelo.cargando()) << blanco;
    }
    girar(300);
    EXPECT_EQ(b.pendientes.size(), 1u);
    b.modelo.reintentar();   // nothing to repeat after a blank text
    girar(20);
    EXPECT_EQ(b.pendientes.size(), 1u);
}

TEST(TaBuscadorGente, LasRespuestasViejasNoLlegan)
{
    Buscador b;
    b.modelo.buscar("an", "e1", std::nullopt, false);
    b.modelo.buscar("ana", "e1", std::nullopt, false);
    ASSERT_EQ(b.pendientes.size(), 2u);
    // The newer answers first; the older one, late, is dropped.
    b.responder(1, respuesta({resultado("u-ana", "")}));
    b.responder(0, respuesta({resultado("u-an", "")}));
    ASSERT_TRUE(b.modelo.respuesta());
    EXPECT_EQ(b.modelo.textoRespuesta(), "ana");
    ASSERT_EQ(b.modelo.respuesta()->resultados.size(), 1);
    EXPECT_EQ(b.modelo.respuesta()->resultados[0].refId, "u-ana");

    // A late failure of an older search changes nothing either.
    b.modelo.buscar("anabel", "e1", std::nullopt, false);
    b.modelo.buscar("ana", "e1", std::nullopt, false);
    b.responder(3, respuesta({resultado("u-ana2", "")}));
    b.responder(2, falloServidor("Roto."));
    EXPECT_FALSE(b.modelo.fallo());
    ASSERT_TRUE(b.modelo.respuesta());
    EXPECT_EQ(b.modelo.respuesta()->resultados[0].refId, "u-ana2");
}

TEST(TaBuscadorGente, FalloVisibleYReintento)
{
    Buscador b;
    b.modelo.buscar("ana", "e1", std::nullopt, false);
    b.responder(0, falloServidor("Roto."));
    EXPECT_TRUE(b.modelo.fallo());
    EXPECT_FALSE(b.modelo.cargando());
    EXPECT_FALSE(b.modelo.respuesta());
    b.modelo.reintentar();
    EXPECT_FALSE(b.modelo.fallo());
    EXPECT_TRUE(b.modelo.cargando());
    ASSERT_EQ(b.pendientes.size(), 2u);
    EXPECT_EQ(b.q(1), "ana");
    b.responder(1, respuesta({resultado("u1", "")}));
    EXPECT_TRUE(b.modelo.respuesta());
}

// The service's rate limit, whether it comes as a reply's "limite" or as a refusal with code 8,
// is an answer (the sheet says to wait), never a failure to retry; other refusals are failures.
TEST(TaBuscadorGente, ElLimiteDelServicioNoEsUnFallo)
{
    const struct {
        const char *nombre;
        TaResultado<QJsonObject> r;
        bool limite;
    } casos[] = {
        {"respuesta con limite", QJsonObject{{"limite", true}, {"resultados", QJsonArray()}}, true},
        {"código 8", TaFallo::de(TaCallableError::servidor("Demasiadas búsquedas.", "RESOURCE_EXHAUSTED")), true},
        {"código 7", TaFallo::de(TaCallableError::servidor("No eres miembro.", "PERMISSION_DENIED")), false},
        {"sin estado", falloServidor("Demasiadas búsquedas."), false},
    };
    for (const auto &c : casos) {
        Buscador b;
        b.modelo.buscar("ana", "e1", std::nullopt, false);
        b.responder(0, c.r);
        EXPECT_FALSE(b.modelo.cargando()) << c.nombre;
        EXPECT_EQ(b.modelo.fallo(), !c.limite) << c.nombre;
        EXPECT_EQ(b.modelo.respuesta() && b.modelo.respuesta()->limite, c.limite) << c.nombre;
        if (c.limite) {
            EXPECT_TRUE(b.modelo.respuesta()->resultados.isEmpty()) << c.nombre;
            EXPECT_EQ(b.modelo.textoRespuesta(), "ana") << c.nombre;
        }
    }
}

TEST(TaBuscadorGente, AccionQueFallaConservaElErrorMientrasNoCambieElEstado)
{
    Buscador b;
    b.modelo.buscar("ana", "e1", std::nullopt, false);
    b.responder(0, respuesta({resultado("u1", "libre"), resultado("u2", "libre")}));
    const TaGenteEncontrada fila = b.modelo.respuesta()->resultados[0];

    bool soltar = false;
    std::optional<TaFallo> resultadoAccion = falloServidor("No puedes invitar más.");
    int veces = 0;
    auto hacer = [&]() -> QCoro::Task<std::optional<TaFallo>> {
        ++veces;
        for (int i = 0; i < 2000 && !soltar; ++i)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return resultadoAccion;
    };
    b.modelo.ejecutar(fila, "invitar", QStringLiteral("Invitación enviada"), true, hacer);
    EXPECT_EQ(b.modelo.trabajando().value("usuario:u1"), "invitar");
    // A second action on the same result while the first runs does nothing.
    b.modelo.ejecutar(fila, "invitar", QStringLiteral("Invitación enviada"), true, hacer);
    soltar = true;
    ASSERT_TRUE(esperarQue([&] { return b.modelo.trabajando().isEmpty(); }));
    EXPECT_EQ(veces, 1);
    EXPECT_EQ(b.modelo.errores().value("usuario:u1"), QString::fromUtf8("No puedes invitar más."));
    EXPECT_EQ(b.modelo.etiqueta(fila), std::nullopt);   // no done text after a failure

    // The quiet refresh: same state, the error stays; it fails quietly too.
    ASSERT_TRUE(esperarQue([&] { return b.pendientes.size() == 2; }));
    b.responder(1, respuesta({resultado("u1", "libre"), resultado("u2", "libre")}));
    EXPECT_EQ(b.modelo.errores().value("usuario:u1"), QString::fromUtf8("No puedes invitar más."));
    // Another action that fails with no message of the server's: the fallback.
    resultadoAccion = TaFallo{};
    b.modelo.ejecutar(fila, "invitar", std::nullopt, true, hacer);
    ASSERT_TRUE(esperarQue([&] { return b.pendientes.size() == 3; }));
    EXPECT_EQ(b.modelo.errores().value("usuario:u1"), QString::fromUtf8("No se pudo. Inténtalo otra vez."));
    b.responder(2, falloServidor("Roto."));
    EXPECT_FALSE(b.modelo.fallo());   // a refresh fails quietly: the reply stays
    EXPECT_TRUE(b.modelo.respuesta());
    // A later refresh with the result in another state drops the error.
    b.modelo.reintentar();
    b.responder(3, respuesta({resultado("u1", "invitado", {}), resultado("u2", "libre")}));
    EXPECT_TRUE(b.modelo.errores().isEmpty());

    // Searching another text drops errors whatever the state.
    b.modelo.ejecutar(b.modelo.respuesta()->resultados[1], "invitar", std::nullopt, false, hacer);
    ASSERT_TRUE(esperarQue([&] { return b.modelo.errores().contains("usuario:u2"); }));
    b.modelo.buscar("beto", "e1", std::nullopt, false);
    b.responder(4, respuesta({resultado("u2", "libre")}));
    EXPECT_TRUE(b.modelo.errores().isEmpty());
}

TEST(TaBuscadorGente, AccionHechaMuestraSuTextoHastaLaRespuestaNueva)
{
    Buscador b;
    b.modelo.buscar("ana", "e1", std::nullopt, false);
    b.responder(0, respuesta({resultado("u1", "libre")}));
    const TaGenteEncontrada fila = b.modelo.respuesta()->resultados[0];
    EXPECT_EQ(b.modelo.acciones(fila), QStringList{"invitar"});
    auto bien = []() -> QCoro::Task<std::optional<TaFallo>> { co_return std::nullopt; };
    b.modelo.ejecutar(fila, "invitar", QStringLiteral("Invitación enviada"), true, bien);
    ASSERT_TRUE(esperarQue([&] { return b.modelo.hechos().contains("usuario:u1"); }));
    EXPECT_EQ(b.modelo.etiqueta(fila), QString::fromUtf8("Invitación enviada"));
    EXPECT_TRUE(b.modelo.acciones(fila).isEmpty());
    ASSERT_TRUE(esperarQue([&] { return b.pendientes.size() == 2; }));
    EXPECT_EQ(b.q(1), "ana");
    QJsonObject invitado = resultado("u1", "invitado", {});
    invitado.insert("etiqueta", QString::fromUtf8("Invitación pendiente"));
    b.responder(1, respuesta({invitado}));
    EXPECT_TRUE(b.modelo.hechos().isEmpty());
    const TaGenteEncontrada nueva = b.modelo.respuesta()->resultados[0];
    EXPECT_EQ(b.modelo.etiqueta(nueva), QString::fromUtf8("Invitación pendiente"));
}

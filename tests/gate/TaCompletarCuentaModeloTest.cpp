// The complete-account model: pending items, when the form may be sent, and
// the save through the identity model against a real embedded service.
#include "gate/TaCompletarCuentaModelo.h"

#include "gate/TaIdentidadNube.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

namespace {

using Caso = TaEstadoHandle::Caso;

struct Completar : ::testing::Test {
    EntornoServicio e;
    TaCanal canal{e.auth, e.callable};
    TaIdentidadNube nube{canal};
    TaIdentidadModelo identidad{&nube};
    RelojFalso reloj;
    std::optional<TaHandleLibre> respuesta = TaHandleLibre{true, {}, {}};
    TaConsultaHandle consulta = [this](QString, QString) -> QCoro::Task<std::optional<TaHandleLibre>> {
        const std::optional<TaHandleLibre> copia = respuesta;
        co_return copia;
    };
    QString ana;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
    }
};

} // namespace

TEST_F(Completar, Pendientes)
{
    EXPECT_TRUE(TaCompletarCuentaModelo::pendientes(identidad, {}).isEmpty());   // not loaded yet
    QCoro::waitFor(identidad.cargar());
    EXPECT_EQ(TaCompletarCuentaModelo::pendientes(identidad, {}), (QStringList{"nombre", "handle", "correo"}));
    EXPECT_EQ(TaCompletarCuentaModelo::pendientes(identidad, ana), (QStringList{"nombre", "handle"}));
    EXPECT_EQ(TaCompletarCuentaModelo::pendientes(identidad, "otra"), (QStringList{"nombre", "handle", "correo"}));
    e.auth->signOut();   // loaded for another account than the one signed in now
    EXPECT_TRUE(TaCompletarCuentaModelo::pendientes(identidad, {}).isEmpty());
}

TEST_F(Completar, PuedeContinuarYAvisoDelNombre)
{
    TaCompletarCuentaModelo m(identidad, consulta, reloj);
    EXPECT_FALSE(m.avisoNombre().has_value());
    EXPECT_FALSE(m.puedeContinuar(true, false));   // empty name: refused, yet nothing shown
    m.rellenar("Ana Pérez");
    m.rellenar("Otra");
    EXPECT_EQ(m.nombre(), QStringLiteral("Ana Pérez"));
    EXPECT_TRUE(m.puedeContinuar(true, false));
    m.setNombre("A");
    EXPECT_EQ(m.avisoNombre().value_or(""), QStringLiteral("Tu nombre es muy corto."));
    EXPECT_FALSE(m.puedeContinuar(true, false));
    EXPECT_TRUE(m.puedeContinuar(false, false));

    const auto estadoCon = [&](const char *texto, std::optional<TaHandleLibre> r, qint64 avanzar) {
        respuesta = r;
        m.handle().setTexto(texto);
        auto t = m.handle().comprobar("Ana");
        reloj.avanzar(avanzar);
        girar(5);
        return m.handle().estado().caso;
    };
    m.setNombre("Ana Pérez");
    const struct {
        const char *texto;
        std::optional<TaHandleLibre> respuesta;
        qint64 avanzar;
        Caso caso;
        bool puede;
    } casos[] = {
        {"", std::nullopt, 0, Caso::vacio, true},
        {"ab", std::nullopt, 0, Caso::malFormato, false},
        {"ana.p", std::nullopt, 0, Caso::verificando, true},
        {"ana.p", TaHandleLibre{true, {}, {}}, 400, Caso::libre, true},
        {"ana.p", std::nullopt, 400, Caso::desconocido, true},
        {"ana.p", TaHandleLibre{false, {}, {}}, 400, Caso::noDisponible, false},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(estadoCon(c.texto, c.respuesta, c.avanzar), c.caso) << c.texto;
        EXPECT_EQ(m.puedeContinuar(true, true), c.puede) << c.texto;
        EXPECT_TRUE(m.puedeContinuar(true, false)) << c.texto;
    }
}

TEST_F(Completar, Guardar)
{
    ASSERT_TRUE(e.escribir("handles/ocupado", db::Value::map({{"tipo", "usuario"}, {"uid", "otra"}})));
    QCoro::waitFor(identidad.cargar());
    TaCompletarCuentaModelo m(identidad, consulta, reloj);

    // Handle asked, nothing typed: no handle is sent, and the server has none.
    m.setNombre("  Ana   Pérez ");
    EXPECT_FALSE(QCoro::waitFor(m.guardar(true, true)));
    EXPECT_EQ(m.handle().estado(), TaEstadoHandle::noDisponible("Escribe tu @ para continuar."));
    EXPECT_EQ(identidad.nombre(), QStringLiteral("Ana Pérez"));
    EXPECT_FALSE(m.guardando());

    // Taken by someone else: under the handle field, not as a general error.
    m.handle().setTexto("@Ocupado");
    EXPECT_FALSE(QCoro::waitFor(m.guardar(false, true)));
    EXPECT_EQ(m.handle().estado(), TaEstadoHandle::noDisponible("Ese @ ya está en uso."));
    EXPECT_FALSE(m.errorGeneral().has_value());

    // The server refuses the name: shown under it until the name changes.
    m.setNombre("usuario");
    EXPECT_FALSE(QCoro::waitFor(m.guardar(true, false)));
    ASSERT_TRUE(m.errorNombre().has_value());
    EXPECT_EQ(m.avisoNombre(), m.errorNombre());
    m.setNombre("usuario2");
    EXPECT_FALSE(m.errorNombre().has_value());

    // A second save while one runs is refused without a call.
    m.setNombre("Ana Pérez");
    m.handle().setTexto(" @Ana.P ");
    auto primera = m.guardar(true, true);
    EXPECT_TRUE(m.guardando());
    EXPECT_FALSE(QCoro::waitFor(m.guardar(true, true)));
    EXPECT_TRUE(QCoro::waitFor(std::move(primera)));
    EXPECT_FALSE(m.guardando());
    EXPECT_EQ(identidad.handle(), QStringLiteral("ana.p"));
    EXPECT_EQ(identidad.falta(), QStringList{"correo"});

    // Nobody signed in: the identity model's sentence for the whole form.
    e.auth->signOut();
    EXPECT_FALSE(QCoro::waitFor(m.guardar(true, true)));
    EXPECT_EQ(m.errorGeneral().value_or(""), QStringLiteral("Inicia sesión otra vez."));
}

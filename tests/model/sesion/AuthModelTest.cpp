// The signed-in session against the embedded service with real accounts: the
// user it publishes, the identity it forgets and reloads, and the accounts it
// records and forgets through the app shell's seam.
#include "model/sesion/AuthModel.h"
#include "support/ServicioDePrueba.h"
#include "model/sesion/TaCuentasLocales.h"

#include <gtest/gtest.h>

namespace {

// The own-identity services: the account signed in now, and a load that notes
// which identity the model still held when it started.
struct ServiciosFalsos : TaIdentidadServicios {
    auth::Auth *auth = nullptr;
    TaIdentidadModelo *modelo = nullptr;
    QStringList uidAlCargar;   // the model's uid when each load began

    std::optional<TaUsuarioSesion> usuarioActual() const override
    {
        if (!auth->currentUser())
            return std::nullopt;
        return TaUsuarioSesion{QString::fromStdString(auth->currentUser()->uid), {}, {}};
    }
    QCoro::Task<TaIdentidadResultado<TaIdentidad::Datos>> miIdentidad() override
    {
        uidAlCargar.append(modelo->uid());
        TaIdentidad::Datos d;
        d.uid = usuarioActual() ? usuarioActual()->uid : QString();
        d.nombre = QStringLiteral("Nombre de ") + d.uid;
        co_return d;
    }
    QCoro::Task<TaIdentidadResultado<TaIdentidad::Guardado>> guardarIdentidad(std::optional<QString>,
                                                                             std::optional<QString>) override
    {
        co_return TaIdentidad::Guardado{};
    }
    QCoro::Task<> refrescarSesion() override { co_return; }
    void anotarContrasenaObligatoria(const QString &) override {}
    void apuntarNombreCuenta(const QString &, const QString &) override {}
};

struct CuentasFalsas : TaCuentasLocales {
    auth::Auth *auth = nullptr;
    QStringList recordadas;
    QList<bool> cierres;
    QCoro::Task<> recordar(TaUsuarioSesion u) override
    {
        recordadas.append(u.uid);
        co_return;
    }
    void apuntarNombre(const QString &, const QString &) override {}
    QCoro::Task<> cerrarSesion(bool olvidando) override
    {
        cierres.append(olvidando);
        auth->signOut();
        co_return;
    }
    void anotarContrasenaObligatoria(const QString &) override {}
};

struct Sesion : ::testing::Test {
    EntornoServicio e;
    ServiciosFalsos servicios;
    TaIdentidadModelo identidad{&servicios};
    CuentasFalsas cuentas;

    void SetUp() override
    {
        servicios.auth = e.auth;
        servicios.modelo = &identidad;
        cuentas.auth = e.auth;
        TaCuentasLocales::instalar(&cuentas);
    }
    void TearDown() override { TaCuentasLocales::instalar(nullptr); }
};

} // namespace

TEST_F(Sesion, SigueLasEntradasYLasSalidas)
{
    AuthModel modelo(*e.auth, identidad);
    int avisos = 0;
    QObject::connect(&modelo, &AuthModel::userCambio, [&] { ++avisos; });
    modelo.empezar();
    modelo.empezar();   // one listener only
    girar();
    EXPECT_FALSE(modelo.user().has_value());
    EXPECT_EQ(avisos, 0);

    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    ASSERT_TRUE(esperarQue([&] { return identidad.uid() == ana; }));
    EXPECT_EQ(QString::fromStdString(modelo.user()->uid), ana);
    EXPECT_EQ(identidad.nombre(), QStringLiteral("Nombre de ") + ana);
    EXPECT_EQ(cuentas.recordadas, QStringList{ana});
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(servicios.uidAlCargar, QStringList{QString()});   // nothing to forget on the first sign-in

    // Straight to another account: A's identity is gone before B's load starts.
    const QString bea = e.entrar("bea@ejemplo.com");
    ASSERT_TRUE(esperarQue([&] { return identidad.uid() == bea; }));
    EXPECT_EQ(servicios.uidAlCargar.last(), QString());
    EXPECT_EQ(cuentas.recordadas, QStringList({ana, bea}));

    // The same account reported again keeps the identity and loads it afresh.
    const int cargas = int(servicios.uidAlCargar.size());
    ASSERT_TRUE(QCoro::waitFor(e.auth->signIn("bea@ejemplo.com", "secreta-123")).ok());
    ASSERT_TRUE(esperarQue([&] { return servicios.uidAlCargar.size() > cargas; }));
    EXPECT_EQ(servicios.uidAlCargar.last(), bea);
    ASSERT_TRUE(esperarQue([&] { return cuentas.recordadas.size() == 3; }));

    // Signing out goes through the saved accounts, which end the session.
    modelo.signOut();
    ASSERT_TRUE(esperarQue([&] { return !modelo.user().has_value(); }));
    EXPECT_EQ(cuentas.cierres, QList<bool>{true});
    EXPECT_TRUE(identidad.uid().isEmpty());
    EXPECT_EQ(cuentas.recordadas.size(), 3);   // no saved-account call for a sign-out

    // With nobody signed in, signing out still asks the saved accounts.
    modelo.signOut();
    ASSERT_TRUE(esperarQue([&] { return cuentas.cierres.size() == 2; }));
}

TEST_F(Sesion, UnModeloDestruidoNoRecibeNada)
{
    auto modelo = std::make_unique<AuthModel>(*e.auth, identidad);
    modelo->empezar();
    girar();
    modelo.reset();
    ASSERT_FALSE(e.entrar("ana@ejemplo.com").isEmpty());
    girar(100);
    EXPECT_TRUE(cuentas.recordadas.isEmpty());
}

/*
 * Exercises the identity model's loads, saves and scheduled reloads against a fake service
 * answered by hand and a clock the tests advance themselves. A test sets the signed-in account
 * through Escena and starts a load or a save, whose outcome lands in a shared Espera. A load then
 * stays pending until responder() or fallar() releases it, so the test can change the account or
 * move the clock in between. The release must come after the load has started, because an emitted
 * signal is not kept for later waiters.
 */
#include "model/sesion/TaIdentidadModelo.h"

#include "support/RelojFalso.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QSignalSpy>

#include "Impresion.h"

#include <gtest/gtest.h>

namespace {

using TaIdentidad::Datos;

// Coroutine resumptions may be posted to the event loop: let them run.
void procesar()
{
    // A resumed coroutine may post more work, so the loop is pumped several times. Five is a fixed
    // bound, not a wait for completion: a longer chain would leave the asserts reading a
    // half-finished state.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The identity calls as the test drives them: "miIdentidad" answers only when
// the test calls responder() (or fails with fallar()).
class ServiciosFalsos : public QObject, public TaIdentidadServicios {
    Q_OBJECT
public:
    std::optional<TaUsuarioSesion> usuario;
    int llamadasMi = 0;
    int llamadasGuardar = 0;
    int refrescos = 0;
    QStringList contrasenas;
    QList<std::pair<QString, QString>> nombresApuntados;
    // While set, each save is counted and then fails with this error. A save does not clear it, so
    // a test can still compare against it afterwards.
    std::optional<TaIdentidadError> errorGuardar;

    std::optional<TaUsuarioSesion> usuarioActual() const override { return usuario; }

    QCoro::Task<TaIdentidadResultado<Datos>> miIdentidad() override
    {
        // Counted before suspending, so a test sees the call while its answer is still pending.
        ++llamadasMi;
        // The uid is taken before the wait, so the answer belongs to the account that asked. If
        // "ana" asks and the test switches to "beto" before responder(), the answer still carries
        // "ana".
        const QString uid = usuario ? usuario->uid : QString();
        co_await qCoro(this, &ServiciosFalsos::respondido);
        // Read after resuming: success or failure is decided by whoever releases the call, not
        // when it starts.
        if (m_fallo)
            co_return TaIdentidadError{QStringLiteral("No hay conexión. Inténtalo de nuevo."), {}, {}};
        Datos d = m_respuesta;
        d.uid = uid;
        co_return d;
    }

    QCoro::Task<TaIdentidadResultado<TaIdentidad::Guardado>> guardarIdentidad(std::optional<QString> nombre,
                                                                              std::optional<QString> handle) override
    {
        ++llamadasGuardar;
        if (errorGuardar) {
            const TaIdentidadError copia = *errorGuardar;
            co_return copia;
        }
        // The saved name comes back as nombrePublico leaves it, and an absent handle comes back as
        // an empty string.
        co_return TaIdentidad::Guardado{TaIdentidad::nombrePublico(nombre), handle.value_or(QString())};
    }

    QCoro::Task<> refrescarSesion() override
    {
        ++refrescos;
        co_return;
    }

    void anotarContrasenaObligatoria(const QString &uid) override { contrasenas << uid; }
    void apuntarNombreCuenta(const QString &uid, const QString &nombre) override { nombresApuntados.append({uid, nombre}); }

    void responder(Datos d)
    {
        // The outcome is stored before the signal, since the waiting coroutine reads it on
        // resuming. With no load waiting, the emission is lost and a later load still needs its
        // own.
        m_fallo = false;
        m_respuesta = std::move(d);
        emit respondido();
        procesar();
    }
    void fallar()
    {
        m_fallo = true;
        emit respondido();
        procesar();
    }

signals:
    void respondido();

private:
    Datos m_respuesta;
    bool m_fallo = false;
};

// Check listo before valor: a default valor can pass for a real outcome, as an empty optional is
// also what a failed load gives.
template <typename T>
struct Espera {
    bool listo = false;
    T valor{};
};

// Starts a load and keeps its outcome for the test to read.
std::shared_ptr<Espera<std::optional<Datos>>> cargar(TaIdentidadModelo &m)
{
    auto e = std::make_shared<Espera<std::optional<Datos>>>();
    // The callback holds its own reference to the result, so a load that ends after the test has
    // dropped its handle still writes to live memory.
    m.cargar().then([e](std::optional<Datos> v) {
        e->listo = true;
        e->valor = std::move(v);
    });
    procesar();
    return e;
}

// Needs no responder(), unlike a load: the fake save never suspends, so the outcome is ready once
// the events have run.
std::shared_ptr<Espera<TaIdentidadResultado<Datos>>> guardar(TaIdentidadModelo &m, const QString &nombre,
                                                               std::optional<QString> handle = std::nullopt)
{
    auto e = std::make_shared<Espera<TaIdentidadResultado<Datos>>>();
    m.guardar(nombre, handle).then([e](TaIdentidadResultado<Datos> v) {
        e->listo = true;
        e->valor = std::move(v);
    });
    procesar();
    return e;
}

Datos datos(const QString &nombre, QStringList falta = {}, qint64 reintentar = 0)
{
    Datos d;
    d.nombre = nombre;
    d.handle = QStringLiteral("h_") + nombre.toLower();
    d.correo = nombre.toLower() + QStringLiteral("@ejemplo.com");
    d.falta = std::move(falta);
    d.reintentarEnSeg = reintentar;
    return d;
}

struct Escena {
    RelojFalso reloj;
    ServiciosFalsos servicios;
    // Declared last because it is built from the clock and the services above, and so it is
    // destroyed before them.
    TaIdentidadModelo modelo{&servicios, reloj};

    void avanzar(qint64 ms)
    {
        reloj.avanzar(ms);
        procesar();
    }
    // Changes only what the services report; the model is not told, and a test can use this to
    // switch accounts in the middle of a load.
    void entrar(const QString &uid, const QString &nombre = {}, const QString &correo = {})
    {
        servicios.usuario = TaUsuarioSesion{uid, nombre, correo};
    }
    // Signs in `uid` and applies an identity for it.
    void cargada(const QString &uid, const Datos &d)
    {
        entrar(uid);
        auto e = cargar(modelo);
        servicios.responder(d);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(e->listo && e->valor);
    }
};

} // namespace

TEST(TaIdentidadModelo, SinSesionOlvidaYNoLlama)
{
    Escena s;
    s.cargada("ana", datos("Ana"));
    s.servicios.usuario.reset();
    auto e = cargar(s.modelo);
    EXPECT_TRUE(e->listo);
    EXPECT_FALSE(e->valor);
    // The one call is the one made by cargada(). The load without a session ended by itself, with
    // no answer released.
    EXPECT_EQ(s.servicios.llamadasMi, 1);
    EXPECT_FALSE(s.modelo.resuelta());
    EXPECT_EQ(s.modelo.uid(), "");
    EXPECT_EQ(s.modelo.nombre(), "");
}

TEST(TaIdentidadModelo, DosCargasSeguidasHacenUnaLlamada)
{
    Escena s;
    s.entrar("ana");
    QSignalSpy cambios(&s.modelo, &TaIdentidadModelo::cambio);
    auto a = cargar(s.modelo);
    auto b = cargar(s.modelo);
    EXPECT_EQ(s.servicios.llamadasMi, 1);
    s.servicios.responder(datos("Ana", {}, 0));
    ASSERT_TRUE(a->listo && b->listo);
    EXPECT_EQ(a->valor, b->valor);
    ASSERT_TRUE(a->valor);
    EXPECT_EQ(a->valor->uid, "ana");
    // Both callers get the same answer, but it is applied once, so one change is announced.
    EXPECT_EQ(cambios.count(), 1);
    EXPECT_TRUE(s.modelo.vigente());
    EXPECT_EQ(s.modelo.nombre(), "Ana");
    EXPECT_EQ(s.modelo.correo(), "ana@ejemplo.com");
}

TEST(TaIdentidadModelo, UnaCargaLentaSeCortaALosOchoSegundos)
{
    Escena s;
    s.entrar("ana");
    auto e = cargar(s.modelo);
    // One millisecond short of the 8000 ms limit, so the next step lands exactly on it.
    s.avanzar(7999);
    EXPECT_FALSE(e->listo);
    s.avanzar(1);
    ASSERT_TRUE(e->listo);
    EXPECT_FALSE(e->valor);
    s.servicios.responder(datos("Ana"));
    EXPECT_FALSE(s.modelo.resuelta()) << "the late answer changes nothing";
}

TEST(TaIdentidadModelo, UnFalloDejaLoQueHabia)
{
    Escena s;
    s.cargada("ana", datos("Ana"));
    auto e = cargar(s.modelo);
    s.servicios.fallar();
    ASSERT_TRUE(e->listo);
    EXPECT_FALSE(e->valor);
    EXPECT_EQ(s.modelo.nombre(), "Ana");
    EXPECT_FALSE(s.modelo.reintentoProgramado());
}

TEST(TaIdentidadModelo, CambioDeCuentaDuranteLaCargaDescartaLaRespuesta)
{
    Escena s;
    s.entrar("ana");
    auto e = cargar(s.modelo);
    s.entrar("beto");
    // The answer carries "ana" while the session is now "beto", so it is neither returned nor
    // applied.
    s.servicios.responder(datos("Ana"));
    ASSERT_TRUE(e->listo);
    EXPECT_FALSE(e->valor);
    EXPECT_FALSE(s.modelo.resuelta());
}

TEST(TaIdentidadModelo, PideContrasenaAnotaLaCuenta)
{
    Escena s;
    Datos d = datos("Ana");
    d.pideContrasena = true;
    s.cargada("ana", d);
    EXPECT_EQ(s.servicios.contrasenas, QStringList{"ana"});
}

TEST(TaIdentidadModelo, RecargaPedidaPorElServidor)
{
    // The wait is held between 5 and 300 seconds: 2 becomes 5000 ms and 900 becomes 300000 ms. An
    // esperaMs of -1 means no reload, either because the seconds are not positive or because data
    // is still missing.
    const struct { const char *nombre; qint64 segundos; QStringList falta; qint64 esperaMs; } casos[] = {
        {"2 s sube a 5", 2, {}, 5000},
        {"900 s baja a 300", 900, {}, 300000},
        {"60 s", 60, {}, 60000},
        {"0 no programa", 0, {}, -1},
        {"negativo no programa", -3, {}, -1},
        {"con faltantes no programa", 60, {"correo"}, -1},
    };
    for (const auto &c : casos) {
        Escena s;
        s.cargada("ana", datos("Ana", c.falta, c.segundos));
        EXPECT_EQ(s.modelo.reintentoProgramado(), c.esperaMs > 0) << c.nombre;
        if (c.esperaMs < 0) {
            // Beyond the longest wait of 300000 ms, so a reload wrongly scheduled at any allowed
            // delay would show up here.
            s.avanzar(400000);
            EXPECT_EQ(s.servicios.llamadasMi, 1) << c.nombre;
            continue;
        }
        s.avanzar(c.esperaMs - 1);
        EXPECT_EQ(s.servicios.llamadasMi, 1) << c.nombre;
        s.avanzar(1);
        EXPECT_EQ(s.servicios.llamadasMi, 2) << c.nombre;
    }
}

TEST(TaIdentidadModelo, OlvidarYUnaNuevaCargaCancelanLaRecarga)
{
    {
        Escena s;
        s.cargada("ana", datos("Ana", {}, 10));
        s.modelo.olvidar();
        EXPECT_FALSE(s.modelo.reintentoProgramado());
        s.avanzar(20000);
        EXPECT_EQ(s.servicios.llamadasMi, 1) << "olvidar cancels";
    }
    {
        Escena s;
        s.cargada("ana", datos("Ana", {}, 10));
        // The first reload was due at 10 s. The new load is answered at 4 s with 0 seconds, and
        // advancing to 24 s passes the old due time without a third call.
        s.avanzar(4000);
        auto e = cargar(s.modelo);
        s.servicios.responder(datos("Ana", {}, 0));
        ASSERT_TRUE(e->listo && e->valor);
        s.avanzar(20000);
        EXPECT_EQ(s.servicios.llamadasMi, 2) << "the applied load scheduled anew: nothing";
    }
    {
        Escena s;
        s.cargada("ana", datos("Ana", {}, 10));
        auto g = guardar(s.modelo, "Ana María");
        ASSERT_TRUE(g->listo);
        EXPECT_TRUE(s.modelo.reintentoProgramado()) << "guardar leaves it in place";
        s.avanzar(10000);
        EXPECT_EQ(s.servicios.llamadasMi, 2);
    }
}

TEST(TaIdentidadModelo, GuardarMuestraElNombreGuardadoHastaLaSiguienteCarga)
{
    Escena s;
    s.cargada("ana", datos("Ana", {"nombre", "correo"}));
    // Changes the session's name and e-mail without a load, so the checks below can tell the
    // model's data from the session's.
    s.entrar("ana", "Nombre Viejo", "otra@correo.com");
    auto g = guardar(s.modelo, "  Ana   María ", QStringLiteral("anamaria"));
    ASSERT_TRUE(g->listo);
    const auto *d = std::get_if<Datos>(&g->valor);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->nombre, "Ana María");
    EXPECT_EQ(d->handle, "anamaria");
    // Saving a name removes "nombre" from what is missing; "correo" was not supplied and stays.
    EXPECT_EQ(d->falta, QStringList{"correo"});
    EXPECT_EQ(d->correo, "ana@ejemplo.com") << "vigente: the model's e-mail stays";
    EXPECT_EQ(s.servicios.refrescos, 1);
    EXPECT_EQ(s.servicios.nombresApuntados, (QList<std::pair<QString, QString>>{{"ana", "Ana María"}}));

    EXPECT_EQ(s.modelo.miNombre(s.servicios.usuario), "Ana María") << "the saved name wins over the display name";
    auto e = cargar(s.modelo);
    s.servicios.responder(datos("Ana Servidor"));
    ASSERT_TRUE(e->listo);
    // The session's name also wins over the freshly loaded "Ana Servidor", so the order is saved
    // name, session name, loaded name.
    EXPECT_EQ(s.modelo.miNombre(s.servicios.usuario), "Nombre Viejo") << "the next load clears the override";
}

TEST(TaIdentidadModelo, GuardarSinIdentidadVigenteUsaElCorreoDeLaSesion)
{
    Escena s;
    s.entrar("ana", "", "ana@sesion.com");
    // No load came before, so the save itself has to leave the model with a current identity.
    auto g = guardar(s.modelo, "Ana");
    ASSERT_TRUE(g->listo);
    const auto *d = std::get_if<Datos>(&g->valor);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->correo, "ana@sesion.com");
    EXPECT_TRUE(d->falta.isEmpty());
    EXPECT_TRUE(s.modelo.vigente());
}

TEST(TaIdentidadModelo, GuardarConErrorNoCambiaNada)
{
    Escena s;
    s.cargada("ana", datos("Ana"));
    s.servicios.errorGuardar = TaIdentidadError{"Ese usuario ya existe.", QString("handle"), QString("ocupado")};
    auto g = guardar(s.modelo, "Ana");
    ASSERT_TRUE(g->listo);
    EXPECT_EQ(std::get<TaIdentidadError>(g->valor), *s.servicios.errorGuardar);
    EXPECT_EQ(s.modelo.nombre(), "Ana");
    EXPECT_EQ(s.servicios.refrescos, 0);

    // errorGuardar is still set, yet the result is the session message: the session is checked
    // before the service is called.
    s.servicios.usuario.reset();
    auto sinSesion = guardar(s.modelo, "Ana");
    ASSERT_TRUE(sinSesion->listo);
    EXPECT_EQ(std::get<TaIdentidadError>(sinSesion->valor).mensaje, "Inicia sesión otra vez.");
    EXPECT_EQ(s.servicios.llamadasGuardar, 1) << "nothing is sent without a session";
}

TEST(TaIdentidadModelo, MiNombre)
{
    Escena s;
    s.cargada("ana", datos("Ana Servidor"));
    // The loaded identity is ana's in every row. Its name fills in only for the same uid, when the
    // session's name is empty or the filler "usuario"; for "beto" it is ignored.
    const struct { const char *nombre; std::optional<TaUsuarioSesion> usuario; const char *esperado; } casos[] = {
        {"sin usuario", std::nullopt, ""},
        {"el nombre de la sesion gana", TaUsuarioSesion{"ana", "Ana Sesión", ""}, "Ana Sesión"},
        {"sin nombre de sesion, el cargado", TaUsuarioSesion{"ana", "", ""}, "Ana Servidor"},
        {"nombre de sesion de relleno", TaUsuarioSesion{"ana", "usuario", ""}, "Ana Servidor"},
        {"otra cuenta ignora lo cargado", TaUsuarioSesion{"beto", "", ""}, ""},
        {"otra cuenta con su nombre", TaUsuarioSesion{"beto", "Beto", ""}, "Beto"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(s.modelo.miNombre(c.usuario), QString::fromUtf8(c.esperado)) << c.nombre;
}

TEST(TaIdentidadModelo, NombreParaGuardar)
{
    Escena s;
    s.entrar("ana");
    // With no identity loaded and no session name, the argument is used after cleaning: outer
    // spaces go, inner runs shrink to one, and filler names become empty.
    const struct { const char *argumento; const char *esperado; } sinNombrePropio[] = {
        {"  Pepa  Pig ", "Pepa Pig"},
        {"Cuenta", ""},
        {"sin nombre", ""},
        {"yo", ""},
    };
    for (const auto &c : sinNombrePropio)
        EXPECT_EQ(s.modelo.nombreParaGuardar(QString::fromUtf8(c.argumento)), QString::fromUtf8(c.esperado))
            << c.argumento;
    s.cargada("ana", datos("Ana"));
    EXPECT_EQ(s.modelo.nombreParaGuardar(QStringLiteral("Otro")), "Ana") << "the own name wins";
}

#include "TaIdentidadModeloTest.moc"

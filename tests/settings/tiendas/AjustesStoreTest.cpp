// The settings store against a real embedded service: loading, the profile save, the optimistic
// writes, the notification batch, the member count and the account actions.
#include "settings/AjustesModelo.h"
#include "settings/tiendas/AjustesStore.h"

#include "gate/TaEstado.h"
#include "service/cuentas/Correo.h"
#include "support/CorreoDePrueba.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

db::Value s(const char *t) { return db::Value(t); }

struct EntornoAjustes : ::testing::Test {
    EntornoServicio e{{}, true};   // mail into the data folder, as the app's own service
    QString ana;
    std::unique_ptr<AjustesStore> store;
    QString nombreIdentidad = QStringLiteral("Ana Ruiz");
    QStringList nombresGuardados;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", db::Value::map({{"nombre", s("Norte")}, {"handle", s("norte")}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                               db::Value::map({{"nombre", s("Ana Ruiz")}, {"rol", s("member")}, {"bio", s("Hola")},
                                               {"habilidades", db::Value::array({s("Ventas"), s("Inglés")})},
                                               {"prefsNotif", db::Value::map({{"sonido", db::Value(false)}})}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/otro1", db::Value::map({{"nombre", s("Beto Gil")}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/otro2", db::Value::map({{"nombre", s("Carla Díaz")}})));
        ASSERT_TRUE(e.escribir("usuariosHandles/" + ana.toStdString(), db::Value::map({{"handle", s("ana")}})));
        store = hacer();
    }

    std::unique_ptr<AjustesStore> hacer()
    {
        auto st = std::make_unique<AjustesStore>(*e.db, TaCanal{e.auth, e.callable});
        st->nombreIdentidad = [this] { return nombreIdentidad; };
        st->guardarNombreIdentidad = [this](QString n) -> QCoro::Task<std::optional<QString>> {
            nombresGuardados << n;
            nombreIdentidad = n;
            co_return std::nullopt;
        };
        return st;
    }

    db::Value campo(const std::string &ruta, std::string_view k)
    {
        auto d = e.leer(ruta);
        const db::Value *v = d ? d->get(k) : nullptr;
        return v ? *v : db::Value();
    }
    std::string miRuta() const { return "empresas/e1/usuarios/" + ana.toStdString(); }
    void arrancar()
    {
        store->start(QStringLiteral("e1"), ana);
        ASSERT_TRUE(esperarQue([&] {
            return !store->cargando() && store->empresa().totalUsuarios == 3 && store->hayAdmin().has_value() &&
                   !store->miHandle().isEmpty();
        }));
    }
};

TEST_F(EntornoAjustes, CargaElPerfilLaEmpresaElAdministradorElHandleYCuentaLosMiembros)
{
    arrancar();
    EXPECT_TRUE(store->perfil().existe);
    EXPECT_EQ(store->perfil().nombre, QStringLiteral("Ana Ruiz"));
    EXPECT_EQ(store->perfil().prefs, (QMap<QString, bool>{{QStringLiteral("sonido"), false}}));
    EXPECT_EQ(store->borrador().habilidades, QStringLiteral("Ventas, Inglés"));
    EXPECT_EQ(store->empresa().nombre, QStringLiteral("Norte"));
    EXPECT_EQ(store->empresa().handle, QStringLiteral("norte"));
    EXPECT_EQ(store->empresa().totalUsuarios, 3);
    EXPECT_EQ(store->hayAdmin(), std::optional<bool>(false));
    EXPECT_EQ(store->miHandle(), QStringLiteral("ana"));
    EXPECT_FALSE(store->hayCambios());
    EXPECT_TRUE(store->corriendo());
    EXPECT_TRUE(store->leido());
    store->stop();
    store->stop();
    EXPECT_FALSE(store->corriendo());

    // Started again for the same company and user, what it read stays shown from the start (the
    // panes keep their form); for another company it loads anew.
    store->start(QStringLiteral("e1"), ana);
    EXPECT_FALSE(store->cargando());
    EXPECT_TRUE(store->leido());
    EXPECT_EQ(store->perfil().nombre, QStringLiteral("Ana Ruiz"));
    store->start(QStringLiteral("e2"), ana);
    EXPECT_TRUE(store->cargando());
    EXPECT_FALSE(store->leido());
}

TEST_F(EntornoAjustes, UnaInstantaneaNuevaNoPisaLoQueSeEditaba)
{
    arrancar();
    AjustesBorrador b = store->borrador();
    b.bio = QStringLiteral("Editando ");
    store->setBorrador(b);
    EXPECT_TRUE(store->hayCambios());
    ASSERT_TRUE(e.escribir(miRuta(), db::Value::map({{"nombre", s("Ana Ruiz")}, {"bio", s("Otra")}})));
    ASSERT_TRUE(esperarQue([&] { return store->perfil().bio == QStringLiteral("Otra"); }));
    EXPECT_EQ(store->borrador().bio, QStringLiteral("Editando "));
    // Without edits the draft follows the document.
    store->descartar();
    EXPECT_EQ(store->borrador().bio, QStringLiteral("Otra"));
    ASSERT_TRUE(e.escribir(miRuta(), db::Value::map({{"nombre", s("Ana Ruiz")}, {"bio", s("Tercera")}})));
    ASSERT_TRUE(esperarQue([&] { return store->borrador().bio == QStringLiteral("Tercera"); }));
}

TEST_F(EntornoAjustes, GuardarPerfilEscribeLosCamposNormalizadosYElNombreAparte)
{
    arrancar();
    AjustesBorrador b = store->borrador();
    b.nombre = QStringLiteral("  Ana   María ");
    b.bio = QStringLiteral("  Me gusta el café \n");
    b.habilidades = QStringLiteral(" ,Ventas ,\n, Inglés,, ");
    b.tieneCumple = true;
    b.cumple = QDateTime(QDate(1990, 7, 4), QTime(23, 30));
    store->setBorrador(b);
    store->guardarPerfil();
    EXPECT_TRUE(store->guardando());
    ASSERT_TRUE(esperarQue([&] { return !store->guardando(); }));
    EXPECT_EQ(store->aviso(), std::optional<QString>(QStringLiteral("Cambios guardados")));
    EXPECT_EQ(nombresGuardados, QStringList{QStringLiteral("Ana María")});
    EXPECT_EQ(campo(miRuta(), "bio").stringValue(), "Me gusta el café");
    EXPECT_EQ(campo(miRuta(), "cumple").stringValue(), "07-04");
    EXPECT_EQ(campo(miRuta(), "cumpleAnio").integerValue(), 1990);
    // Her address is not proved: the service takes none on her card (it copies the proved one when
    // she joins), and the profile is saved all the same.
    EXPECT_FALSE(campo(miRuta(), "email").isString());
    EXPECT_EQ(campo(miRuta(), "uid").stringValue(), ana.toStdString());
    const db::Value h = campo(miRuta(), "habilidades");
    ASSERT_TRUE(h.isArray());
    ASSERT_EQ(h.arrayValue().size(), 2u);
    EXPECT_EQ(store->borrador().habilidades, QStringLiteral("Ventas, Inglés"));
    // The member document's name is the server's (copied from the account), never written here.
    EXPECT_EQ(campo(miRuta(), "nombre").stringValue(), "Ana Ruiz");

    // A refused changed name writes nothing.
    b = store->borrador();
    b.nombre = QStringLiteral("yo");
    store->setBorrador(b);
    EXPECT_EQ(store->avisoNombre(), std::optional<QString>(QStringLiteral("Escribe tu nombre real.")));
    store->guardarPerfil();
    EXPECT_FALSE(store->guardando());
    EXPECT_EQ(store->errorMsg(), std::optional<QString>(QStringLiteral("Escribe tu nombre real.")));
}

TEST_F(EntornoAjustes, EstadoFondoYFotoSeVenAlMomentoYSeDeshacenSiFallan)
{
    arrancar();
    const QDateTime enUnaHora = QDateTime::currentDateTime().addSecs(3600);
    const QDateTime hasta = enUnaHora.date() == QDate::currentDate() ? enUnaHora : QDateTime();
    store->aplicarEstado(QStringLiteral("ocupado"), hasta.isValid() ? std::optional<QDateTime>(hasta) : std::nullopt);
    EXPECT_EQ(store->perfil().estado, QStringLiteral("ocupado"));
    EXPECT_EQ(store->estadoVigente(), std::optional<QString>(QStringLiteral("ocupado")));
    ASSERT_TRUE(esperarQue([&] { return store->aviso().has_value(); }));
    EXPECT_TRUE(store->aviso()->startsWith(QStringLiteral("Estado: 🔴 Ocupado")));
    EXPECT_EQ(campo(miRuta(), "estado").stringValue(), "ocupado");

    store->setFondo(QStringLiteral("foto"));
    EXPECT_EQ(store->errorMsg(),
              std::optional<QString>(QStringLiteral("Todavía no tienes una foto de fondo. Súbela desde el teléfono o la web.")));
    store->setFondo(QStringLiteral("menta"));
    ASSERT_TRUE(esperarQue([&] { return store->aviso() == std::optional<QString>(QStringLiteral("Fondo actualizado")); }));
    EXPECT_EQ(campo(miRuta(), "fondoChat").stringValue(), "menta");

    store->setFotoUrl(QStringLiteral("ftp://x.test/a.jpg"));
    EXPECT_EQ(store->errorMsg(), std::optional<QString>(QStringLiteral("La dirección de la foto debe empezar con https://")));
    store->setFotoUrl(QStringLiteral("   "));
    ASSERT_TRUE(esperarQue([&] { return store->aviso() == std::optional<QString>(QStringLiteral("Foto quitada")); }));

    // A write the service refuses (the member document of another company cannot be created)
    // shows the new value at once and the old one after the answer.
    store->start(QStringLiteral("e2"), ana);
    ASSERT_TRUE(esperarQue([&] { return !store->cargando(); }));
    const QString antes = store->perfil().fondoChat;
    store->setFondo(QStringLiteral("lavanda"));
    EXPECT_EQ(store->perfil().fondoChat, QStringLiteral("lavanda"));
    ASSERT_TRUE(esperarQue([&] { return store->errorMsg().has_value(); }));
    EXPECT_EQ(store->perfil().fondoChat, antes);
    EXPECT_FALSE(store->aviso().has_value());
}

TEST_F(EntornoAjustes, LasPreferenciasDeUnaRafagaVanEnUnaSolaEscrituraConSoloLoCambiado)
{
    arrancar();
    ASSERT_TRUE(esperarQue([&] { return e.db->pendingWriteCount() == 0; }));
    store->setPref(QStringLiteral("mensajes"), false);
    store->setPref(QStringLiteral("menciones"), false);
    store->setPref(QStringLiteral("menciones"), true);
    EXPECT_EQ(store->perfil().prefs.value(QStringLiteral("mensajes"), true), false);
    EXPECT_TRUE(store->prefsEnEspera());
    EXPECT_EQ(e.db->pendingWriteCount(), 0u);   // nothing sent during the burst
    ASSERT_TRUE(esperarQue([&] { return !store->prefsEnEspera(); }));
    EXPECT_LE(e.db->pendingWriteCount(), 1u);   // one write for the whole burst
    ASSERT_TRUE(esperarQue([&] { return campo(miRuta(), "prefsNotif").get("mensajes") != nullptr; }));
    const db::Value p = campo(miRuta(), "prefsNotif");
    EXPECT_FALSE(p.get("mensajes")->boolValue());
    EXPECT_TRUE(p.get("menciones")->boolValue());
    ASSERT_NE(p.get("sonido"), nullptr);   // an id the batch did not name keeps its value
    EXPECT_FALSE(p.get("sonido")->boolValue());

    // A change just before stop() is sent by the stop.
    store->setPref(QStringLiteral("tareas"), false);
    store->stop();
    ASSERT_TRUE(esperarQue([&] { return campo(miRuta(), "prefsNotif").get("tareas") != nullptr; }));

    // All off: every preference of the list, "sonido" included, in one write with its notice.
    store->start(QStringLiteral("e1"), ana);
    ASSERT_TRUE(esperarQue([&] { return !store->cargando(); }));
    store->setTodasLasPrefs(false);
    ASSERT_TRUE(esperarQue([&] { return store->aviso().has_value(); }));
    EXPECT_EQ(*store->aviso(), QStringLiteral("Todas las notificaciones desactivadas"));
    const db::Value todas = campo(miRuta(), "prefsNotif");
    for (const TaPref &pref : kAjustesPrefsTodas()) {
        const db::Value *x = todas.get(pref.id.toStdString());
        ASSERT_NE(x, nullptr) << pref.id.toStdString();
        EXPECT_FALSE(x->boolValue()) << pref.id.toStdString();
    }
}

TEST_F(EntornoAjustes, UnLoteFallidoSoloDevuelveLosInterruptoresQueNoCambiaronDespues)
{
    // In e2 Ana has no member document: every write is refused.
    store->start(QStringLiteral("e2"), ana);
    ASSERT_TRUE(esperarQue([&] { return !store->cargando(); }));
    store->setPref(QStringLiteral("mensajes"), false);
    store->setPref(QStringLiteral("tareas"), false);
    store->enviarPrefs();
    store->setPref(QStringLiteral("tareas"), true);   // changed again while the batch is out
    ASSERT_TRUE(esperarQue([&] { return store->errorMsg().has_value(); }));
    EXPECT_EQ(store->perfil().prefs.value(QStringLiteral("mensajes")), true);   // reverted
    EXPECT_EQ(store->perfil().prefs.value(QStringLiteral("tareas")), true);     // keeps the newer value
}

TEST_F(EntornoAjustes, ReclamarAdministradorSoloCuandoNoHayYEliminarCuentaCierraTodo)
{
    arrancar();
    bool salio = false;
    store->salirDeLaCuenta = [&] { salio = true; };
    QCoro::waitFor(store->reclamarAdmin());
    EXPECT_EQ(store->aviso(), std::optional<QString>(QStringLiteral("Ahora eres administrador")))
        << store->errorMsg().value_or(QString()).toStdString();
    EXPECT_EQ(campo(miRuta(), "rol").stringValue(), "admin");
    ASSERT_TRUE(esperarQue([&] { return store->hayAdmin() == std::optional<bool>(true); }));

    // Another member cannot take it once there is one.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                           db::Value::map({{"nombre", s("Ana Ruiz")}, {"rol", s("member")}})));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/otro1", db::Value::map({{"nombre", s("Beto")}, {"rol", s("admin")}})));
    QCoro::waitFor(store->reclamarAdmin());
    EXPECT_EQ(store->errorMsg(), std::optional<QString>(QStringLiteral("Esta empresa ya tiene un administrador.")));
    EXPECT_FALSE(store->aviso().has_value());
    EXPECT_EQ(campo(miRuta(), "rol").stringValue(), "member");

    ASSERT_TRUE(e.escribir("membresias/" + ana.toStdString(),
                           db::Value::map({{"empresas", db::Value::array({db::Value::map({{"id", s("e1")}, {"nombre", s("Norte")}})})}})));
    QCoro::waitFor(store->eliminarCuenta());
    // (The member document's listener may report the lost membership before the reply.)
    EXPECT_TRUE(salio) << store->errorMsg().value_or(QString()).toStdString();
    EXPECT_FALSE(store->corriendo());
    EXPECT_FALSE(e.leer(miRuta()).has_value());
    EXPECT_FALSE(e.leer("membresias/" + ana.toStdString()).has_value());
    EXPECT_FALSE(e.leer("usuariosHandles/" + ana.toStdString()).has_value());
    const auto otraVez = QCoro::waitFor(e.auth->signIn("ana@ejemplo.test", "secreta-123"));
    EXPECT_FALSE(otraVez.value.has_value());
}

TEST_F(EntornoAjustes, ElCorreoDeContrasenaVaALaCuentaYSinCorreoNoSeEnvia)
{
    arrancar();
    store->enviarCorreoContrasena();
    ASSERT_TRUE(esperarQue([&] { return store->aviso().has_value() || store->errorMsg().has_value(); }));
    EXPECT_EQ(store->aviso(), std::optional<QString>(QStringLiteral("Te enviamos un correo a ana@ejemplo.test")))
        << store->errorMsg().value_or(QString()).toStdString();
    const auto correos = service::Correo::leerCarpeta(std::filesystem::path(e.carpeta.path().toStdString()) / "correo");
    ASSERT_EQ(correos.size(), 1u);
    EXPECT_EQ(correos[0].para, "ana@ejemplo.test");

    // A store whose account has no address and whose profile has none says so and sends nothing.
    auto sinCuenta = std::make_unique<AjustesStore>(*e.db, TaCanal{});
    sinCuenta->enviarCorreoContrasena();
    EXPECT_EQ(sinCuenta->errorMsg(), std::optional<QString>(QStringLiteral("No hay correo en tu cuenta.")));
}

// The reset mail's address is kept in the app's settings while its code may still be good: a
// store started again (the app closed and opened) offers it, for the code's hour and no longer;
// the code itself is never stored. A session the service ended because the password changed on
// another device takes the offer away.
TEST_F(EntornoAjustes, ElCorreoDeContrasenaSeOfreceMientrasSuCodigoPuedeValer)
{
    RelojFalso reloj(QDateTime::currentDateTime());
    const auto conReloj = [&] {
        auto st = std::make_unique<AjustesStore>(*e.db, TaCanal{e.auth, e.callable}, reloj);
        st->nombreIdentidad = [this] { return nombreIdentidad; };
        st->start(QStringLiteral("e1"), ana);
        return st;
    };
    const QString grupo = QStringLiteral("restablecimiento/") + ana;
    store = conReloj();
    EXPECT_EQ(store->correoRestablecimiento(), QString());
    store->enviarCorreoContrasena();
    ASSERT_TRUE(esperarQue([&] { return store->aviso().has_value() || store->errorMsg().has_value(); }));
    EXPECT_EQ(store->correoRestablecimiento(), QStringLiteral("ana@ejemplo.test"));
    {
        QSettings ajustes;
        EXPECT_EQ(ajustes.value(grupo + QStringLiteral("/correo")).toString(), QStringLiteral("ana@ejemplo.test"));
        EXPECT_EQ(ajustes.value(grupo + QStringLiteral("/enviadoMs")).toLongLong(), reloj.ahora().toMSecsSinceEpoch());
        ajustes.sync();
        QFile archivo(ajustes.fileName());
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly)) << ajustes.fileName().toStdString();
        const QByteArray guardado = archivo.readAll();
        const QString texto = QString::fromStdString(
            ultimoTextoEnCarpeta(std::filesystem::path(e.carpeta.path().toStdString()) / "correo", "ana@ejemplo.test"));
        const QString codigo = QRegularExpression(QStringLiteral("\\b([A-Z2-9]{4})-([A-Z2-9]{4})\\b")).match(texto).captured(0);
        ASSERT_FALSE(codigo.isEmpty()) << texto.toStdString();
        EXPECT_FALSE(guardado.contains(codigo.toUtf8())) << guardado.toStdString();
        EXPECT_FALSE(guardado.contains(QString(codigo).remove(u'-').toUtf8())) << "the code is never kept";
    }

    // Closed and opened again within the hour: offered still, until the hour is over.
    store.reset();
    reloj.avanzar(AjustesStore::kVidaCodigoMs / 2);
    store = conReloj();
    EXPECT_EQ(store->correoRestablecimiento(), QStringLiteral("ana@ejemplo.test"));
    reloj.avanzar(AjustesStore::kVidaCodigoMs / 2 - 1);
    EXPECT_EQ(store->correoRestablecimiento(), QStringLiteral("ana@ejemplo.test"));
    reloj.avanzar(1);
    EXPECT_EQ(store->correoRestablecimiento(), QString()) << "the code's hour is over";
    EXPECT_FALSE(QSettings().contains(grupo + QStringLiteral("/correo")));
    store = conReloj();
    EXPECT_EQ(store->correoRestablecimiento(), QString());

    // Another device changes the password: this session ends saying so, and the code of the mail
    // before is no longer offered (the service no longer takes it either).
    store->enviarCorreoContrasena();
    ASSERT_TRUE(esperarQue([&] { return store->correoRestablecimiento() == QStringLiteral("ana@ejemplo.test"); }));
    OtraSesion otro(e.integrado);
    ASSERT_TRUE(QCoro::waitFor(otro.plataforma->auth().signIn("ana@ejemplo.test", "secreta-123")).ok());
    ASSERT_TRUE(QCoro::waitFor(otro.plataforma->auth().updatePassword("clave-de-otro-lado")).ok());
    // (Heard at this session's next renewal.)
    EXPECT_FALSE(QCoro::waitFor(e.auth->getIDToken(true)).ok());
    ASSERT_TRUE(e.auth->sesionTerminadaPorServicio());
    EXPECT_EQ(e.auth->sesionTerminadaPorServicio()->motivo, "contrasena");
    EXPECT_EQ(store->correoRestablecimiento(), QString());
    EXPECT_FALSE(QSettings().contains(grupo + QStringLiteral("/correo")));
}

TEST_F(EntornoAjustes, ElServicioAcotaLosCamposDelPerfilQueEscribeElMiembro)
{
    db::DocumentReference yo = e.db->document(miRuta());
    auto escribir = [&](db::FieldInputs campos) { return QCoro::waitFor(yo.set(campos, true)).ok(); };
    auto f = [](const char *n) { return db::FieldPath::field(n); };
    EXPECT_TRUE(escribir({{f("bio"), db::Value(std::string(1024, 'a'))}}));
    EXPECT_FALSE(escribir({{f("bio"), db::Value(std::string(1025, 'a'))}}));
    EXPECT_FALSE(escribir({{f("telefono"), db::Value(std::string(65, '1'))}}));
    EXPECT_FALSE(escribir({{f("prefsNotif"), db::Value::map({{"sonido", db::Value("no")}})}}));
    db::Array muchas;
    for (int i = 0; i < 51; ++i)
        muchas.push_back(db::Value("x"));
    EXPECT_FALSE(escribir({{f("habilidades"), db::Value(muchas)}}));
    EXPECT_FALSE(escribir({{f("nombre"), db::Value("Otro Nombre")}}));   // the server's copy of the account's
    // Only the fields the app writes there: an unknown one is refused with the rest of its write.
    EXPECT_FALSE(escribir({{f("estado"), db::Value("ocupado")}, {f("ultimaVezFeed"), db::FieldValue::serverTimestamp()}}));
    EXPECT_TRUE(escribir({{f("estado"), db::Value("ocupado")}, {f("vistoFeedTs"), db::FieldValue::serverTimestamp()}}));
    EXPECT_EQ(campo(miRuta(), "bio").stringValue().size(), 1024u);
}

} // namespace

// The accounts saved on this device: the list and the device id in a keychain of the test's own
// (TaLlaveroMemoria), device passes from a real embedded service, the switch between accounts,
// and what must never happen to the stored list or to a secret.
#include "app/acceso/TaCuentasGuardadas.h"
#include "AyudasApp.h"
#include "ServidorHttpFalso.h"
#include "app/acceso/TaCuentasAjustes.h"
#include "model/personas/PresenciaPropia.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Resultado = TaCuentasGuardadas::Resultado;

const QString kLista = QString::fromLatin1(TaCuentasGuardadas::kItemLista);
const QString kDispositivo = QString::fromLatin1(TaCuentasGuardadas::kItemDispositivo);
const QString kIlegible = QString::fromLatin1(TaCuentasGuardadas::kItemIlegible);

class Cuentas : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        cuentas.fijarClientes(e.auth, e.callable);
        cuentas.fijarContrasenas(&contrasenas);
        cuentas.fijarEsperaVentana(std::chrono::milliseconds(300));
    }
    QString ajustes() const { return m_dir.filePath("ajustes.ini"); }
    std::optional<QList<TaCuentaGuardada>> guardadas() const { return taCuentasDeJson(llavero.items.value(kLista)); }

    QTemporaryDir m_dir;
    EntornoServicio e;
    TaLlaveroMemoria llavero;
    TaContrasenaObligatoria contrasenas{m_dir.filePath("ajustes.ini")};
    TaCuentasGuardadas cuentas{llavero, m_dir.filePath("ajustes.ini")};
};

} // namespace

TEST_F(Cuentas, RecuerdaNombraYOlvida)
{
    // Nobody signed in: no pass can be had, the accounts are saved without one.
    QCoro::waitFor(cuentas.recordar({"u1", "  Ana   López ", "ana@x.com"}));
    QCoro::waitFor(cuentas.recordar({"u2", "usuario", "bea@x.com"}));   // a placeholder name is not kept
    QCoro::waitFor(cuentas.recordar({"", "Nadie", ""}));                 // no uid: nothing
    QList<TaCuentaGuardada> lista = cuentas.cuentas();
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0].uid, "u2");   // latest first
    EXPECT_EQ(lista[0].nombre, "");
    EXPECT_EQ(lista[1].nombre, "Ana López");
    EXPECT_EQ(lista[1].correo, "ana@x.com");
    EXPECT_EQ(lista[1].proveedor, "password");
    EXPECT_FALSE(lista[1].entraDeUnToque());
    EXPECT_EQ(guardadas(), cuentas.cuentas());   // the keychain holds what the store shows

    // Names: only for a saved account and a name that can be shown.
    cuentas.apuntarNombre("u2", "Bea Ruiz");
    cuentas.apuntarNombre("u1", "ana@x.com");
    cuentas.apuntarNombre("u9", "Otra");
    lista = cuentas.cuentas();
    EXPECT_EQ(lista[0].nombre, QStringLiteral("Bea Ruiz"));
    EXPECT_EQ(lista[1].nombre, QStringLiteral("Ana López"));
    // Recording again refreshes the account and keeps the name saved here.
    QCoro::waitFor(cuentas.recordar({"u1", "", "ana@x.com"}));
    EXPECT_EQ(cuentas.cuentas()[0].uid, "u1");
    EXPECT_EQ(cuentas.cuentas()[0].nombre, "Ana López");

    cuentas.anotarContrasenaObligatoria("u1");
    EXPECT_TRUE(contrasenas.contiene("u1"));
    EXPECT_FALSE(contrasenas.contiene("u2"));

    // Signing out while nobody is signed in forgets nothing.
    QCoro::waitFor(cuentas.cerrarSesion(true));
    EXPECT_EQ(cuentas.cuentas().size(), 2);

    // A signed-in account gets a pass from the service; signing out forgets it.
    const QString uid = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(uid.isEmpty());
    QCoro::waitFor(cuentas.recordar({uid, "Ana", "ana@ejemplo.com"}));
    ASSERT_EQ(cuentas.cuentas().size(), 3);
    EXPECT_TRUE(cuentas.cuentas()[0].entraDeUnToque());
    EXPECT_EQ(cuentas.cuentas()[0].deviceId.size(), 22);
    QCoro::waitFor(cuentas.cerrarSesion(true));
    EXPECT_FALSE(e.auth->currentUser().has_value());
    EXPECT_EQ(cuentas.cuentas().size(), 2);
    EXPECT_EQ(guardadas()->size(), 2);
}

// Replacing the stored list never deletes it first: a refused write keeps the old value.
TEST_F(Cuentas, ReemplazarElItemEsAtomico)
{
    QCoro::waitFor(cuentas.recordar({"u1", "Ana", "ana@x.com"}));
    const QByteArray antes = llavero.items.value(kLista);
    ASSERT_FALSE(antes.isEmpty());
    llavero.rechazarEscrituras = true;
    QCoro::waitFor(cuentas.recordar({"u2", "Bea", "bea@x.com"}));
    EXPECT_EQ(cuentas.cuentas().size(), 2);              // this run shows the new list
    EXPECT_EQ(llavero.items.value(kLista), antes);       // the keychain keeps the old one
    EXPECT_EQ(llavero.borrados, 0);
}

// A stored list that cannot be read is kept aside before anything replaces it; when even that
// fails, the item is left alone.
TEST_F(Cuentas, ListaIlegibleSeApartaYNoSeSobrescribe)
{
    const struct {
        const char *caso;
        bool apartarFalla;
        QByteArray listaFinal;   // empty: the new list
    } casos[] = {
        {"se aparta y la lista nueva ocupa su lugar", false, {}},
        {"no se puede apartar: el item queda intacto", true, "[{\"uid\":\"roto\""},
    };
    for (const auto &c : casos) {
        TaLlaveroMemoria l;
        l.items.insert(kLista, "[{\"uid\":\"roto\"");
        l.rechazarEscrituras = c.apartarFalla;
        TaCuentasGuardadas cs(l, ajustes());
        QCoro::waitFor(cs.recordar({"u1", "Ana", "ana@x.com"}));
        EXPECT_EQ(cs.cuentas().size(), 1) << c.caso;
        if (c.apartarFalla) {
            l.rechazarEscrituras = false;
            QCoro::waitFor(cs.recordar({"u2", "Bea", "bea@x.com"}));
            EXPECT_EQ(l.items.value(kLista), c.listaFinal) << c.caso;
            EXPECT_FALSE(l.items.contains(kIlegible)) << c.caso;
        } else {
            EXPECT_EQ(l.items.value(kIlegible), "[{\"uid\":\"roto\"") << c.caso;
            ASSERT_TRUE(taCuentasDeJson(l.items.value(kLista))) << c.caso;
            EXPECT_EQ(taCuentasDeJson(l.items.value(kLista))->size(), 1) << c.caso;
        }
    }
}

// An account forgotten while its remembering waited for the service stays forgotten.
TEST_F(Cuentas, RecordarNoDevuelveUnaCuentaOlvidada)
{
    const QString uid = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(uid.isEmpty());
    QCoro::waitFor(cuentas.cargar());
    QCoro::Task<> recordando = cuentas.recordar({uid, "Ana", "ana@ejemplo.com"});   // now waits for the service
    QCoro::waitFor(cuentas.olvidar(uid, false));
    QCoro::waitFor(std::move(recordando));
    for (const TaCuentaGuardada &c : cuentas.cuentas())
        EXPECT_NE(c.uid, uid);
    // Named: a range over *guardadas() reads a list the temporary took with it.
    const std::optional<QList<TaCuentaGuardada>> enLlavero = guardadas();
    ASSERT_TRUE(enLlavero);
    for (const TaCuentaGuardada &c : *enLlavero)
        EXPECT_NE(c.uid, uid);
    // Remembered again later, it comes back.
    QCoro::waitFor(cuentas.recordar({uid, "Ana", "ana@ejemplo.com"}));
    EXPECT_EQ(cuentas.cuentas().value(0).uid, uid);
}

// Without a keychain nothing is stored anywhere, and no secret reaches the log or a file.
TEST_F(Cuentas, SinLlaveroNadaSeGuardaYNadaSeRegistra)
{
    RegistroDePrueba registro;
    llavero.alcanzable = false;
    const QString uid = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(uid.isEmpty());
    QCoro::waitFor(cuentas.recordar({uid, "Ana", "ana@ejemplo.com"}));
    ASSERT_EQ(cuentas.cuentas().size(), 1);
    const QString secreto = cuentas.cuentas()[0].secreto;
    ASSERT_FALSE(secreto.isEmpty());   // this run can still switch to it
    EXPECT_TRUE(llavero.items.isEmpty());
    EXPECT_FALSE(algunArchivoContiene(m_dir.path(), secreto.toUtf8()));
    EXPECT_FALSE(algunArchivoContiene(e.carpeta.path(), secreto.toUtf8()));
    EXPECT_FALSE(registro.contiene(secreto));
}

TEST_F(Cuentas, CambiarDeCuentaConElPase)
{
    RegistroDePrueba registro;
    const QString ana = e.entrar("ana@ejemplo.com");
    QCoro::waitFor(cuentas.recordar({ana, "Ana", "ana@ejemplo.com"}));
    const QString bea = e.entrar("bea@ejemplo.com");
    QCoro::waitFor(cuentas.recordar({bea, "Bea", "bea@ejemplo.com"}));
    ASSERT_EQ(cuentas.cuentas().size(), 2);
    const TaCuentaGuardada filaAna = cuentas.cuentas()[1];
    ASSERT_EQ(filaAna.uid, ana);
    ASSERT_TRUE(filaAna.entraDeUnToque());

    // To the account already signed in: done, no curtain.
    int cambios = 0;
    QObject::connect(&cuentas, &TaCuentasGuardadas::cambio, [&] { if (cuentas.cambioEnCurso()) ++cambios; });
    EXPECT_EQ(QCoro::waitFor(cuentas.cambiar(cuentas.cuentas()[0])), Resultado::hecho);
    EXPECT_EQ(cambios, 0);

    // To Ana: the curtain's account is set while it runs, and Ana is signed in after it.
    cuentas.fijarUidVentanaLista(ana);
    QCoro::Task<Resultado> cambio = cuentas.cambiar(filaAna);
    EXPECT_EQ(cuentas.cambioEnCurso().value_or(TaCuentaGuardada{}).uid, ana);
    EXPECT_EQ(QCoro::waitFor(cuentas.cambiar(filaAna)), Resultado::ocupado);
    EXPECT_EQ(QCoro::waitFor(std::move(cambio)), Resultado::hecho);
    EXPECT_FALSE(cuentas.cambioEnCurso().has_value());
    ASSERT_TRUE(e.auth->currentUser());
    EXPECT_EQ(QString::fromStdString(e.auth->currentUser()->uid), ana);
    EXPECT_EQ(cuentas.motivoUltimoFallo(), "");
    EXPECT_FALSE(registro.contiene(filaAna.secreto));

    // A copy with a pass that the stored entry no longer has: the stored entry wins.
    // (No session model here: the switch leaves the order as it was, Bea first.)
    const TaCuentaGuardada copia = cuentas.cuentas().value(0);
    ASSERT_EQ(copia.uid, bea);
    ASSERT_TRUE(copia.entraDeUnToque());
    QCoro::waitFor(cuentas.olvidar(bea, false));
    // Remembered while Ana is the one signed in: no pass is asked with Ana's token for Bea.
    QCoro::waitFor(cuentas.recordar({bea, "Bea", "bea@ejemplo.com"}));
    ASSERT_EQ(cuentas.cuentas().value(0).uid, bea);
    EXPECT_FALSE(cuentas.cuentas().value(0).entraDeUnToque());
    EXPECT_EQ(QCoro::waitFor(cuentas.cambiar(copia)), Resultado::pideCredencial);

    // An account the service does not have: it leaves the list, with its text.
    TaCuentaGuardada falsa{"nadie", "", "", "", "", "secreto-falso", "dispositivo-falso-1234", 0};
    EXPECT_EQ(QCoro::waitFor(cuentas.cambiar(falsa)), Resultado::fallo);
    EXPECT_EQ(cuentas.motivoUltimoFallo(), "sin_cuenta");
    EXPECT_EQ(cuentas.textoUltimoFallo(), "Esa cuenta ya no existe o está deshabilitada; se quitó de la lista.");

    // A stored pass the service refuses: it asks for the credential and the pass is cleared.
    TaLlaveroMemoria otroLlavero;
    otroLlavero.items.insert(kLista, taCuentasAJson({TaCuentaGuardada{bea, "bea@ejemplo.com", "Bea", "", "password",
                                                                      "secreto-falso", "dispositivo-falso-1234", 0}}));
    TaCuentasGuardadas otra(otroLlavero);
    otra.fijarClientes(e.auth, e.callable);
    QCoro::waitFor(otra.cargar());
    EXPECT_EQ(QCoro::waitFor(otra.cambiar(otra.cuentas().value(0))), Resultado::pideCredencial);
    EXPECT_EQ(otra.motivoUltimoFallo(), "");
    EXPECT_FALSE(otra.cuentas().value(0).entraDeUnToque());
    EXPECT_EQ(otra.cuentas().value(0).uid, bea);
    EXPECT_EQ(QString::fromStdString(e.auth->currentUser()->uid), ana);
}

TEST(CuentasGuardadas, TextosDeFallo)
{
    const struct {
        const char *motivo;
        const char *texto;
    } casos[] = {
        {"red", "No se pudo cambiar de cuenta. Revisa tu conexión."},
        {"limite", "Demasiados cambios de cuenta seguidos. Espera un minuto e inténtalo de nuevo."},
        {"sin_cuenta", "Esa cuenta ya no existe o está deshabilitada; se quitó de la lista."},
        {"proveedor", "No se pudo cambiar de cuenta. Inténtalo de nuevo en un momento."},
        {"contrato", "No se pudo cambiar de cuenta. Inténtalo de nuevo en un momento."},
        {"", "No se pudo cambiar de cuenta. Inténtalo de nuevo en un momento."},
        {"RED", "No se pudo cambiar de cuenta. Inténtalo de nuevo en un momento."},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaCuentasGuardadas::textoDeMotivo(c.motivo), QString::fromUtf8(c.texto)) << c.motivo;
}

TEST(CuentasGuardadas, FormaJsonDeLaLista)
{
    const QByteArray bien = R"([{"uid":"u1","correo":"a@x.com","nombre":"Ana","fotoUrl":"","proveedor":"password",)"
                            R"("secreto":"s","deviceId":"d","guardado":1700000000000,"otro":true}])";
    const auto lista = taCuentasDeJson(bien);
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->size(), 1);
    EXPECT_EQ(lista->at(0), (TaCuentaGuardada{"u1", "a@x.com", "Ana", "", "password", "s", "d", 1700000000000}));
    EXPECT_EQ(taCuentasDeJson(taCuentasAJson(*lista)), lista);
    EXPECT_FALSE(taCuentasAJson(*lista).contains("otro"));   // an unknown member goes at the next save
    const struct {
        const char *caso;
        QByteArray json;
    } ilegibles[] = {
        {"no es JSON", "[{"},
        {"no es una lista", "{}"},
        {"sin guardado", R"([{"uid":"u1","correo":"","nombre":"","fotoUrl":"","proveedor":"","secreto":"","deviceId":""}])"},
        {"guardado con fracción",
         R"([{"uid":"u1","correo":"","nombre":"","fotoUrl":"","proveedor":"","secreto":"","deviceId":"","guardado":1.5}])"},
        {"uid numérico",
         R"([{"uid":1,"correo":"","nombre":"","fotoUrl":"","proveedor":"","secreto":"","deviceId":"","guardado":1}])"},
    };
    for (const auto &c : ilegibles)
        EXPECT_FALSE(taCuentasDeJson(c.json)) << c.caso;
    EXPECT_EQ(taCuentasDeJson("[]"), QList<TaCuentaGuardada>{});
}

TEST(CuentasGuardadas, EtiquetaYUnToque)
{
    const struct {
        const char *proveedor;
        const char *etiqueta;
    } casos[] = {{"google.com", "Google"}, {"apple.com", "Apple"},       {"microsoft.com", "Microsoft"},
                 {"facebook.com", "Facebook"}, {"phone", "Teléfono"}, {"password", "Correo"},
                 {"", "Correo"},             {"Google.com", "Correo"}};
    for (const auto &c : casos) {
        TaCuentaGuardada g;
        g.proveedor = c.proveedor;
        EXPECT_EQ(g.etiquetaProveedor(), QString::fromUtf8(c.etiqueta)) << c.proveedor;
    }
    EXPECT_FALSE((TaCuentaGuardada{"u", "", "", "", "", "s", "", 0}).entraDeUnToque());
    EXPECT_FALSE((TaCuentaGuardada{"u", "", "", "", "", "", "d", 0}).entraDeUnToque());
    EXPECT_TRUE((TaCuentaGuardada{"u", "", "", "", "", "s", "d", 0}).entraDeUnToque());
}

TEST(CuentasGuardadas, IdDelDispositivo)
{
    const struct {
        const char *caso;
        std::optional<QByteArray> guardado;
        bool seConserva;
    } casos[] = {
        {"llavero vacío", std::nullopt, false},
        {"16 caracteres", "abcdefghijklmnop", true},
        {"15 caracteres", "abcdefghijklmno", false},
        {"no es UTF-8", QByteArray("abcdefghijklmnop\xff\xfe"), false},
    };
    for (const auto &c : casos) {
        TaLlaveroMemoria l;
        if (c.guardado)
            l.items.insert(kDispositivo, *c.guardado);
        TaCuentasGuardadas cs(l);
        const QString id = QCoro::waitFor(cs.idDispositivo());
        if (c.seConserva) {
            EXPECT_EQ(id.toUtf8(), *c.guardado) << c.caso;
        } else {
            EXPECT_EQ(id.size(), 22) << c.caso;
            EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{22}$").match(id).hasMatch()) << c.caso;
            EXPECT_EQ(l.items.value(kDispositivo), id.toUtf8()) << c.caso;
        }
        TaCuentasGuardadas otra(l);
        EXPECT_EQ(QCoro::waitFor(otra.idDispositivo()), id) << c.caso;
    }
    // A keychain that cannot be reached, or that refuses the write: the id made stays the same
    // for the whole run (the pass registered under it is withdrawn under it), and an unreachable
    // keychain is not written.
    for (const bool alcanzable : {false, true}) {
        TaLlaveroMemoria l;
        l.alcanzable = alcanzable;
        l.rechazarEscrituras = true;
        TaCuentasGuardadas cs(l);
        const QString id = QCoro::waitFor(cs.idDispositivo());
        EXPECT_EQ(id.size(), 22);
        EXPECT_EQ(QCoro::waitFor(cs.idDispositivo()), id) << alcanzable;
        EXPECT_TRUE(l.items.isEmpty());
        EXPECT_EQ(l.escrituras, alcanzable ? 1 : 0);
    }
}

// A pass younger than 20 days is kept without asking the service; one a millisecond older is
// asked for again (here nobody is signed in, so the new entry has none).
TEST(CuentasGuardadas, PaseFrescoHastaVeinteDias)
{
    const struct {
        qint64 edadMs;
        bool conservaPase;
    } casos[] = {{1727999999, true}, {1728000000, false}, {-5000, true}};
    for (const auto &c : casos) {
        RelojFalso reloj;
        const qint64 ahora = reloj.ahora().toMSecsSinceEpoch();
        TaLlaveroMemoria l;
        l.items.insert(kLista, taCuentasAJson({TaCuentaGuardada{"u1", "ana@x.com", "ana", "http://f/1.png", "password",
                                                                "s3creto", "dispositivo-de-prueba1", ahora - c.edadMs}}));
        TaCuentasGuardadas cs(l, {}, reloj);
        QCoro::waitFor(cs.recordar({"u1", "", "ana@x.com"}));
        ASSERT_EQ(cs.cuentas().size(), 1);
        const TaCuentaGuardada g = cs.cuentas()[0];
        EXPECT_EQ(g.entraDeUnToque(), c.conservaPase) << c.edadMs;
        EXPECT_EQ(g.nombre, "") << c.edadMs;          // it only repeated the e-mail's local part
        EXPECT_EQ(g.fotoUrl, "http://f/1.png") << c.edadMs;
        EXPECT_EQ(g.guardado, c.conservaPase ? ahora - c.edadMs : ahora) << c.edadMs;
    }
}

// A pass 20 days old is asked for again showing itself, so that a launch with a stored session (no
// recent sign-in) still renews it. When the service refuses one for want of a recent sign-in, the
// account stays without a pass and the account pane says why and what to do; a pass given later
// takes the note away.
TEST_F(Cuentas, UnPaseNegadoPorFaltaDeEntradaRecienteSeDice)
{
    const QString uid = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(uid.isEmpty());
    ServidorHttpFalso falso;
    functions::Callable callable{QUrl(falso.base())};
    cuentas.fijarClientes(e.auth, &callable);
    llavero.items.insert(kDispositivo, "dispositivo-de-prueba1");
    llavero.items.insert(kLista, taCuentasAJson({TaCuentaGuardada{uid, "ana@ejemplo.com", "Ana", "", "password", "s3creto",
                                                                  "dispositivo-de-prueba1",
                                                                  QDateTime::currentMSecsSinceEpoch() - 21LL * 24 * 3600 * 1000}}));
    TaCuentasAjustes puerto(TaCanal{e.auth, &callable}, &cuentas);
    int cambios = 0;
    QObject::connect(&puerto, &AjustesCuentasPuerto::cambio, [&] { ++cambios; });

    falso.cuerpo = R"({"result":{"ok":false,"motivo":"reciente"}})";
    QCoro::waitFor(cuentas.recordar({uid, "Ana", "ana@ejemplo.com"}));
    ASSERT_EQ(falso.peticiones.size(), 1);
    const QJsonObject datos = QJsonDocument::fromJson(falso.peticiones[0].cuerpo).object().value("data").toObject();
    EXPECT_EQ(datos.value("deviceId").toString(), "dispositivo-de-prueba1");
    EXPECT_EQ(datos.value("secreto").toString(), "s3creto") << "the old pass is shown to renew it";
    ASSERT_EQ(cuentas.cuentas().size(), 1);
    EXPECT_FALSE(cuentas.cuentas()[0].entraDeUnToque());
    const QString texto = QStringLiteral("Este equipo no pudo guardar la entrada de un toque de esta cuenta: el servicio pide "
                                         "haber iniciado sesión hace poco. Vuelve a iniciar sesión en ella para guardarla.");
    EXPECT_EQ(cuentas.sinPase(uid), texto);
    ASSERT_EQ(puerto.cuentas().size(), 1);
    EXPECT_EQ(puerto.cuentas()[0].sinPase, texto);
    EXPECT_GT(cambios, 0);

    // Other refusals say nothing the user can act on; a pass given takes the note away.
    const struct { const char *respuesta; bool pase; } casos[] = {
        {R"({"result":{"ok":false,"motivo":"dispositivo"}})", false},
        {R"({"result":{"ok":false,"motivo":"reciente"}})", false},
        {R"({"result":{"ok":true,"secreto":"nuevo"}})", true},
    };
    for (const auto &c : casos) {
        falso.cuerpo = c.respuesta;
        QCoro::waitFor(cuentas.recordar({uid, "Ana", "ana@ejemplo.com"}));
        EXPECT_EQ(cuentas.cuentas()[0].entraDeUnToque(), c.pase) << c.respuesta;
        const bool dice = QString::fromUtf8(c.respuesta).contains("reciente");
        EXPECT_EQ(cuentas.sinPase(uid), dice ? texto : QString()) << c.respuesta;
        EXPECT_EQ(puerto.cuentas()[0].sinPase, dice ? texto : QString()) << c.respuesta;
    }
    EXPECT_EQ(cuentas.cuentas()[0].secreto, "nuevo");
}

// An older build kept the list (without passes) in the settings: it moves to the keychain.
TEST(CuentasGuardadas, MigraLaListaDeLosAjustes)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath("ajustes.ini");
    {
        QSettings s(archivo, QSettings::IniFormat);
        s.beginWriteArray("cuentasGuardadas", 2);
        s.setArrayIndex(0);
        s.setValue("uid", "u2");
        s.setValue("nombre", "Bea");
        s.setValue("correo", "bea@x.com");
        s.setArrayIndex(1);
        s.setValue("uid", "u1");
        s.setValue("nombre", "Ana");
        s.setValue("correo", "ana@x.com");
        s.endArray();
    }
    TaLlaveroMemoria l;
    TaCuentasGuardadas cs(l, archivo);
    QCoro::waitFor(cs.cargar());
    ASSERT_EQ(cs.cuentas().size(), 2);
    EXPECT_EQ(cs.cuentas()[0].uid, "u2");
    EXPECT_EQ(cs.cuentas()[1].nombre, "Ana");
    EXPECT_EQ(taCuentasDeJson(l.items.value(kLista)), cs.cuentas());
    EXPECT_FALSE(QSettings(archivo, QSettings::IniFormat).contains("cuentasGuardadas/size"));
}

// "Cerrar sesión" while the window is on a company: the member's "no longer online" reaches the
// service before the token goes. The window's own presence stops only when the window goes, after
// the sign-out, and that write the service refuses ("presencia no guardada: No tienes permiso…"):
// the others went on seeing her online.
TEST_F(Cuentas, AlCerrarSesionLaPresenciaSaleAntesQueElToken)
{
    RegistroDePrueba registro;
    const QString uid = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(uid.isEmpty());
    const std::string miembro = "empresas/e1/usuarios/" + uid.toStdString();
    ASSERT_TRUE(e.escribir("empresas/e1", db::Value::map({{"nombre", "Acme"}})));
    ASSERT_TRUE(e.escribir(miembro, db::Value::map({{"nombre", "Ana"}, {"rol", "member"}, {"online", false}})));
    const auto enLinea = [&]() -> std::optional<bool> {
        const auto d = e.leer(miembro);
        const db::Value *v = d ? d->get(std::string_view("online")) : nullptr;
        return v && v->isBoolean() ? std::optional<bool>(v->boolValue()) : std::nullopt;
    };
    auto presencia = std::make_unique<PresenciaPropia>(*e.db);
    presencia->start("e1", uid);
    ASSERT_TRUE(esperarQue([&] { return enLinea() == true; }));
    const int antes = presencia->escrituras();

    QCoro::waitFor(cuentas.cerrarSesion(true));
    EXPECT_FALSE(e.auth->currentUser().has_value());
    EXPECT_EQ(presencia->escrituras(), antes + 1) << "one goodbye, before the sign-out";
    presencia.reset();   // the window goes after the session: nothing more to write
    QTest::qWait(100);
    EXPECT_EQ(enLinea(), false);
    EXPECT_FALSE(registro.contiene(QStringLiteral("presencia no guardada")));
}

// Switching accounts, each presence write goes under the session it belongs to: Ana's goodbye
// before Bea's sign-in, Bea's presence after it, and the service refuses none of them.
TEST_F(Cuentas, AlCambiarDeCuentaCadaPresenciaVaConSuSesion)
{
    RegistroDePrueba registro;
    const QString ana = e.entrar("ana@ejemplo.com");
    QCoro::waitFor(cuentas.recordar({ana, "Ana", "ana@ejemplo.com"}));
    const QString bea = e.entrar("bea@ejemplo.com");
    QCoro::waitFor(cuentas.recordar({bea, "Bea", "bea@ejemplo.com"}));
    const TaCuentaGuardada filaBea = cuentas.cuentas().value(0);
    ASSERT_EQ(filaBea.uid, bea);
    ASSERT_TRUE(filaBea.entraDeUnToque());
    ASSERT_FALSE(ana.isEmpty());
    const TaCuentaGuardada filaAna = cuentas.cuentas().value(1);
    ASSERT_EQ(filaAna.uid, ana);
    ASSERT_TRUE(e.escribir("empresas/e1", db::Value::map({{"nombre", "Acme"}})));
    for (const QString &uid : {ana, bea})
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + uid.toStdString(),
                               db::Value::map({{"nombre", "Alguien"}, {"rol", "member"}, {"online", false}})));
    const auto enLinea = [&](const QString &uid) -> std::optional<bool> {
        const auto d = e.leer("empresas/e1/usuarios/" + uid.toStdString());
        const db::Value *v = d ? d->get(std::string_view("online")) : nullptr;
        return v && v->isBoolean() ? std::optional<bool>(v->boolValue()) : std::nullopt;
    };

    // As the window does: its presence follows whoever is signed in, once the session says so.
    PresenciaPropia presencia(*e.db);
    QObject::connect(e.auth, &auth::Auth::idTokenChanged, &presencia, [&](const QString &uid, const QString &) {
        if (!uid.isEmpty())
            presencia.start("e1", uid);
    }, Qt::QueuedConnection);
    presencia.start("e1", bea);
    ASSERT_TRUE(esperarQue([&] { return enLinea(bea) == true; }));

    cuentas.fijarUidVentanaLista(ana);
    ASSERT_EQ(QCoro::waitFor(cuentas.cambiar(filaAna)), Resultado::hecho);
    ASSERT_EQ(QString::fromStdString(e.auth->currentUser()->uid), ana);
    EXPECT_TRUE(esperarQue([&] { return enLinea(ana) == true && enLinea(bea) == false; }))
        << "ana " << enLinea(ana).value_or(false) << ", bea " << enLinea(bea).value_or(true);

    // And back to Bea.
    cuentas.fijarUidVentanaLista(bea);
    ASSERT_EQ(QCoro::waitFor(cuentas.cambiar(filaBea)), Resultado::hecho);
    EXPECT_TRUE(esperarQue([&] { return enLinea(bea) == true && enLinea(ana) == false; }))
        << "ana " << enLinea(ana).value_or(true) << ", bea " << enLinea(bea).value_or(false);
    QTest::qWait(200);
    EXPECT_FALSE(registro.contiene(QStringLiteral("presencia no guardada")));
    EXPECT_FALSE(registro.contiene(QStringLiteral("presencia de otra sesión")));
}

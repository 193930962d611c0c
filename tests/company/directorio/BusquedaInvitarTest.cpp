// The people search of "Invitar al equipo" on a real embedded service, one state at a time as the
// sheet shows it: the hint before anything is typed, the skeleton rows while the first answer is
// on its way, the rows with "Hay más resultados" when the service found more than it sent, the
// empty answer with "Invitar por correo" and the address the service recognises handed to the
// e-mail field, a failed search with "Reintentar" that then finds, the rate-limit sentence, and
// the caption for a member who may not invite. Captured.
#include "company/ModeloMiEmpresa.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/ingresos/IngresosStore.h"
#include "company/directorio/vistas/CampoCorreosEtiquetas.h"
#include "company/directorio/vistas/BusquedaInvitarEmp.h"
#include "company/directorio/vistas/HojaInvitarEquipo.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "gate/TaCallable.h"
#include "gate/TaBuscadorGente.h"
#include "gate/TaListaGente.h"
#include "platform/functions/Callable.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "theme/EntornoTema.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using db::Value;

namespace {

const QString kPista = QString::fromUtf8("Escribe su nombre o su @. Le llega una invitación a su Tandelo y entra cuando la acepte.");
const QString kHayMas = QString::fromUtf8("Hay más resultados. Escribe un poco más para afinar.");
const QString kFallo = QString::fromUtf8("No se pudo buscar. Revisa tu conexión e inténtalo otra vez.");
const QString kLimite = QString::fromUtf8("Vas muy rápido. Espera unos segundos y vuelve a intentarlo.");
const QString kSoloAdmin = QString::fromUtf8("Solo un administrador puede invitar");

struct BusquedaInvitar : ::testing::Test {
    EntornoServicio e;
    QString jefa;

    void SetUp() override
    {
        jefa = e.entrar("jefa@norte.mx");
        ASSERT_FALSE(jefa.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}, {"handle", "norte"}, {"codigoInvitacion", "VIEJ-0001"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + jefa.toStdString(), Value::map({{"nombre", "Jefa Luna"}, {"rol", "admin"}})));
    }
    std::unique_ptr<ModeloMiEmpresa> abrir(db::Database &db, TaCanal canal, const QString &uid)
    {
        auto m = std::make_unique<ModeloMiEmpresa>(db);
        m->fijarCanal(canal);
        m->iniciar("e1", uid, "Yo");
        esperarQue([&] { return m->ingresos().empresaLeida(); });
        return m;
    }
    std::unique_ptr<ModeloMiEmpresa> abrirJefa() { return abrir(*e.db, {e.auth, e.callable}, jefa); }
    // Someone who uses the service under `nombre` and `handle`.
    static void identidad(OtraSesion &s, const char *correo, const char *nombre, const char *handle)
    {
        ASSERT_FALSE(s.entrar(correo).isEmpty());
        const TaResultado<QJsonObject> r = QCoro::waitFor(ajustesCallable(
            TaCanal{&s.plataforma->auth(), &s.plataforma->callable()}, "guardarIdentidad",
            QJsonObject{{"nombre", nombre}, {"handle", handle}}));
        ASSERT_TRUE(std::holds_alternative<QJsonObject>(r));
    }
    // What the sheet shows: a visible label with exactly `texto`, a visible button reading `texto`.
    static bool muestra(QWidget *hoja, const QString &texto)
    {
        for (QLabel *l : hoja->findChildren<QLabel *>())
            if (l->isVisible() && l->text() == texto)
                return true;
        return false;
    }
    static QPushButton *boton(QWidget *hoja, const QString &texto)
    {
        for (QPushButton *b : hoja->findChildren<QPushButton *>())
            if (b->isVisible() && b->text() == texto)
                return b;
        return nullptr;
    }
    static bool esqueleto(QWidget *hoja)
    {
        for (EsqueletoListaEmp *s : hoja->findChildren<EsqueletoListaEmp *>())
            if (s->isVisible() && s->filas() == 3)
                return true;
        return false;
    }
    static void capturarAmbas(QWidget *w, const QString &nombre)
    {
        QApplication::processEvents();
        capturarPng(w, nombre);
        capturarOscuro(w, nombre);
    }
    static bool lista(HojaInvitarEquipo &hoja) { return hoja.listaGente()->isVisible(); }
    static int filas(HojaInvitarEquipo &hoja) { return hoja.listaGente()->model()->rowCount(); }
    static void buscar(HojaInvitarEquipo &hoja, const QString &texto)
    {
        hoja.campoBuscar()->setFocus();
        hoja.campoBuscar()->clear();
        QTest::keyClicks(hoja.campoBuscar(), texto);
        QTest::keyClick(hoja.campoBuscar(), Qt::Key_Return);
    }
    static bool sinNadaDebajo(QWidget *hoja)
    {
        return !esqueleto(hoja) && !boton(hoja, "Reintentar") && !boton(hoja, "Invitar por correo");
    }
};

} // namespace

// Before anything is typed: the field asks for a name or @, the footer says what happens, and the
// results area is empty. Blanks and a lone "@" count as nothing typed.
TEST_F(BusquedaInvitar, LaPistaAntesDeEscribir)
{
    auto modelo = abrirJefa();
    HojaInvitarEquipo hoja(*modelo);
    hoja.resize(900, hoja.height());
    hoja.show();
    EXPECT_EQ(hoja.campoBuscar()->placeholderText(), "Nombre o @ de la persona");
    EXPECT_TRUE(muestra(&hoja, kPista));
    EXPECT_FALSE(lista(hoja));
    EXPECT_TRUE(sinNadaDebajo(&hoja));
    capturarAmbas(&hoja, "invitar-buscar-pista");
    QTest::keyClicks(hoja.campoBuscar(), " @ ");
    girar(400);
    EXPECT_TRUE(muestra(&hoja, kPista)) << "a blank query is no query";
    EXPECT_EQ(hoja.buscador()->enviadas(), 0);
    EXPECT_TRUE(sinNadaDebajo(&hoja));
}

// Typing: three skeleton rows stand in for the list until the answer arrives; the answer's rows
// replace them, and a second search keeps those rows on screen while it runs.
TEST_F(BusquedaInvitar, EsqueletoMientrasEspera)
{
    OtraSesion ana(e.integrado);
    identidad(ana, "ana@x.mx", "Ana Paz", "ana.paz");
    auto modelo = abrirJefa();
    HojaInvitarEquipo hoja(*modelo);
    hoja.show();
    QTest::keyClicks(hoja.campoBuscar(), "ana");
    ASSERT_TRUE(hoja.buscador()->cargando());
    EXPECT_TRUE(esqueleto(&hoja)) << "nothing to show yet";
    EXPECT_FALSE(lista(hoja));
    EXPECT_FALSE(muestra(&hoja, kPista));
    capturarAmbas(&hoja, "invitar-buscar-esqueleto");
    ASSERT_TRUE(esperarQue([&] { return !hoja.buscador()->cargando(); }, 8000));
    EXPECT_FALSE(esqueleto(&hoja));
    EXPECT_TRUE(lista(hoja));
    EXPECT_EQ(filas(hoja), 1);
    QTest::keyClicks(hoja.campoBuscar(), ".");
    ASSERT_TRUE(hoja.buscador()->cargando());
    EXPECT_TRUE(lista(hoja)) << "the earlier rows stay while the next search runs";
    EXPECT_FALSE(esqueleto(&hoja));
    ASSERT_TRUE(esperarQue([&] { return !hoja.buscador()->cargando(); }, 8000));
}

// More people match than the service sends: the rows it sent, and the footer asks to type more;
// erasing the query brings the hint back. A narrower query that fits says nothing more.
TEST_F(BusquedaInvitar, HayMasResultados)
{
    // 24 people whose @ starts with "pe.": more than the 20 a search sends.
    for (int i = 0; i < 24; ++i) {
        const std::string uid = "gente-" + std::to_string(i), h = "pe." + std::to_string(100 + i);
        ASSERT_TRUE(e.escribir("handles/" + h, Value::map({{"tipo", "usuario"}, {"uid", uid}})));
        ASSERT_TRUE(e.escribir("usuariosHandles/" + uid, Value::map({{"handle", h}})));
    }
    auto modelo = abrirJefa();
    HojaInvitarEquipo hoja(*modelo);
    hoja.resize(900, hoja.height());
    hoja.show();
    buscar(hoja, "pe.");
    ASSERT_TRUE(esperarQue([&] { return filas(hoja) == 20; }, 8000));
    EXPECT_TRUE(lista(hoja));
    EXPECT_TRUE(muestra(&hoja, kHayMas));
    EXPECT_FALSE(muestra(&hoja, kPista));
    capturarAmbas(&hoja, "invitar-buscar-hay-mas");
    buscar(hoja, "pe.12");
    ASSERT_TRUE(esperarQue([&] { return filas(hoja) == 4 && !hoja.buscador()->cargando(); }, 8000));
    EXPECT_FALSE(muestra(&hoja, kHayMas)) << "all of them fit";
    EXPECT_FALSE(muestra(&hoja, kPista));
    buscar(hoja, "pe.");
    ASSERT_TRUE(esperarQue([&] { return muestra(&hoja, kHayMas); }, 8000));
    hoja.campoBuscar()->clear();
    EXPECT_FALSE(muestra(&hoja, kHayMas));
    EXPECT_TRUE(muestra(&hoja, kPista));
    EXPECT_FALSE(lista(hoja));
}

// Nobody by that name: the row quotes the query and "Invitar por correo" moves the focus to the
// e-mail field. An address nobody uses: the service names it and its button alone shows; pressing
// it makes it a chip there, empties the query and moves the focus.
TEST_F(BusquedaInvitar, SinResultadosPasaAlCorreo)
{
    auto modelo = abrirJefa();
    HojaInvitarEquipo hoja(*modelo);
    hoja.resize(900, hoja.height());
    hoja.show();
    hoja.activateWindow();
    buscar(hoja, "zz.nadie");
    const QString sinResultados = QString::fromUtf8("Sin resultados para \"zz.nadie\". Si aún no usa Tandelo, invítala por correo.");
    ASSERT_TRUE(esperarQue([&] { return muestra(&hoja, sinResultados); }, 8000));
    QPushButton *porCorreo = boton(&hoja, "Invitar por correo");
    ASSERT_TRUE(porCorreo);
    EXPECT_FALSE(lista(hoja));
    EXPECT_FALSE(esqueleto(&hoja));
    capturarAmbas(&hoja, "invitar-buscar-sin-resultados");
    QTest::mouseClick(porCorreo, Qt::LeftButton);
    EXPECT_TRUE(hoja.campoCorreos()->hasFocus());
    EXPECT_TRUE(hoja.correos()->chips().isEmpty()) << "a name is no address";
    EXPECT_EQ(hoja.campoBuscar()->text(), "zz.nadie");

    buscar(hoja, "Nueva@X.mx");
    const QString sugerida = QString::fromUtf8("Invitar por correo a nueva@x.mx");
    ASSERT_TRUE(esperarQue([&] { return boton(&hoja, sugerida) != nullptr; }, 8000));
    EXPECT_FALSE(boton(&hoja, "Invitar por correo"));
    EXPECT_FALSE(muestra(&hoja, QString::fromUtf8("Sin resultados para \"Nueva@X.mx\". Si aún no usa Tandelo, invítala por correo.")));
    EXPECT_FALSE(lista(hoja));
    capturarAmbas(&hoja, "invitar-buscar-sugerencia");
    QTest::mouseClick(boton(&hoja, sugerida), Qt::LeftButton);
    ASSERT_EQ(hoja.correos()->chips().size(), 1);
    EXPECT_EQ(hoja.correos()->chips()[0].texto, "nueva@x.mx");
    EXPECT_EQ(hoja.campoBuscar()->text(), "");
    EXPECT_TRUE(hoja.campoCorreos()->hasFocus());
    EXPECT_TRUE(muestra(&hoja, kPista));
    EXPECT_FALSE(boton(&hoja, sugerida));
    EXPECT_EQ(hoja.botonEnviar()->text(), QString::fromUtf8("Enviar 1 invitación"));
}

// The service cannot be reached: only the failure with "Reintentar" shows; once it can, the
// button searches the same text again and the rows come.
TEST_F(BusquedaInvitar, FalloYReintentar)
{
    OtraSesion ana(e.integrado);
    identidad(ana, "ana@x.mx", "Ana Paz", "ana.paz");
    auto modelo = abrirJefa();
    HojaInvitarEquipo hoja(*modelo);
    hoja.resize(900, hoja.height());
    hoja.show();
    const QUrl base = e.callable->base();
    e.callable->fijarBase(QUrl("http://127.0.0.1:9/"));   // nothing listens there
    buscar(hoja, "ana.p");
    ASSERT_TRUE(esperarQue([&] { return hoja.buscador()->fallo(); }, 8000));
    EXPECT_TRUE(muestra(&hoja, kFallo));
    QPushButton *reintentar = boton(&hoja, "Reintentar");
    ASSERT_TRUE(reintentar);
    EXPECT_FALSE(lista(hoja));
    EXPECT_FALSE(esqueleto(&hoja));
    EXPECT_FALSE(boton(&hoja, "Invitar por correo"));
    capturarAmbas(&hoja, "invitar-buscar-fallo");
    e.callable->fijarBase(base);
    QTest::mouseClick(reintentar, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return filas(hoja) == 1 && !hoja.buscador()->cargando(); }, 8000));
    EXPECT_TRUE(lista(hoja));
    EXPECT_FALSE(muestra(&hoja, kFallo));
    EXPECT_FALSE(boton(&hoja, "Reintentar"));
    EXPECT_EQ(hoja.buscador()->textoRespuesta(), "ana.p");
}

// Past the searches a minute allows, the service says so and the sheet shows only that sentence.
TEST_F(BusquedaInvitar, LimiteDeBusquedas)
{
    OtraSesion ana(e.integrado);
    identidad(ana, "ana@x.mx", "Ana Paz", "ana.paz");
    auto modelo = abrirJefa();
    HojaInvitarEquipo hoja(*modelo);
    hoja.resize(900, hoja.height());
    hoja.show();
    buscar(hoja, "ana.p");
    ASSERT_TRUE(esperarQue([&] { return filas(hoja) == 1 && !hoja.buscador()->cargando(); }, 8000));
    const QJsonObject una{{"q", "ana"}, {"contexto", "invitarEquipo"}, {"empresaId", "e1"}};
    for (int i = 1; i < 30; ++i)
        ASSERT_TRUE(std::holds_alternative<QJsonObject>(QCoro::waitFor(ajustesCallable({e.auth, e.callable}, "buscarGente", una)))) << i;
    QTest::keyClick(hoja.campoBuscar(), Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return muestra(&hoja, kLimite); }, 8000));
    EXPECT_FALSE(lista(hoja)) << "the rows go";
    EXPECT_FALSE(muestra(&hoja, kFallo));
    EXPECT_TRUE(sinNadaDebajo(&hoja));
    capturarAmbas(&hoja, "invitar-buscar-limite");
}

// A member whom the company does not let invite still finds people, under the caption, with no
// "Invitar" on their rows; the service names no address for him, so a typed one goes to the
// e-mail field through "Invitar por correo". An administrator sees no caption.
TEST_F(BusquedaInvitar, UnMiembroQueNoInvitaVeElRotulo)
{
    OtraSesion ana(e.integrado);
    identidad(ana, "ana@x.mx", "Ana Paz", "ana.paz");
    OtraSesion beto(e.integrado);
    const QString uidBeto = beto.entrar("beto@norte.mx");
    ASSERT_FALSE(uidBeto.isEmpty());
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + uidBeto.toStdString(), Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos", Value::map({{"base", Value::map({{"invitarPersonas", false}})}})));

    auto modeloJefa = abrirJefa();
    HojaInvitarEquipo deJefa(*modeloJefa);
    deJefa.show();
    buscar(deJefa, "ana.p");
    ASSERT_TRUE(esperarQue([&] { return filas(deJefa) == 1 && !deJefa.buscador()->cargando(); }, 8000));
    EXPECT_FALSE(muestra(&deJefa, kSoloAdmin)) << "an administrator invites";
    deJefa.hide();

    auto modelo = abrir(*beto.db, {&beto.plataforma->auth(), &beto.plataforma->callable()}, uidBeto);
    HojaInvitarEquipo hoja(*modelo);
    hoja.resize(900, hoja.height());
    hoja.show();
    hoja.activateWindow();
    buscar(hoja, "ana.p");
    ASSERT_TRUE(esperarQue([&] { return filas(hoja) == 1 && !hoja.buscador()->cargando(); }, 8000));
    EXPECT_TRUE(muestra(&hoja, kSoloAdmin));
    EXPECT_TRUE(lista(hoja));
    auto *delegado = static_cast<TaGenteDelegado *>(hoja.listaGente()->itemDelegate());
    EXPECT_TRUE(delegado->botones(hoja.listaGente()->visualRect(hoja.listaGente()->model()->index(0, 0)), 0).isEmpty())
        << "no Invitar for him";
    capturarAmbas(&hoja, "invitar-buscar-solo-admin");

    buscar(hoja, "nueva@x.mx");
    const QString sinResultados = QString::fromUtf8("Sin resultados para \"nueva@x.mx\". Si aún no usa Tandelo, invítala por correo.");
    ASSERT_TRUE(esperarQue([&] { return muestra(&hoja, sinResultados); }, 8000));
    EXPECT_FALSE(muestra(&hoja, kSoloAdmin)) << "the caption goes with the rows";
    QPushButton *porCorreo = boton(&hoja, "Invitar por correo");
    ASSERT_TRUE(porCorreo);
    QTest::mouseClick(porCorreo, Qt::LeftButton);
    ASSERT_EQ(hoja.correos()->chips().size(), 1) << "the typed address goes with it";
    EXPECT_EQ(hoja.correos()->chips()[0].texto, "nueva@x.mx");
    EXPECT_EQ(hoja.campoBuscar()->text(), "");
    EXPECT_TRUE(hoja.campoCorreos()->hasFocus());
}

// One given "Dar de baja" is found by her @ and by her name, and her row says so ("Dado de baja"),
// not "Ya está en el equipo": she reads nothing of the company. A plain member gets no button on
// her; an administrator the directory's "Reactivar", which asks its "¿Reactivar persona?" and,
// answered, brings her back: the row then reads "Ya está en el equipo".
TEST_F(BusquedaInvitar, UnaPersonaDadaDeBajaTieneSuEstado)
{
    OtraSesion olga(e.integrado);
    identidad(olga, "olga@norte.mx", "Olga Vidal", "olga.vidal");
    const QString uidOlga = QString::fromStdString(olga.db->uid());
    const std::string suya = "empresas/e1/usuarios/" + uidOlga.toStdString();
    ASSERT_TRUE(e.escribir(suya, Value::map({{"nombre", "Olga Vidal"}, {"handle", "olga.vidal"}, {"rol", "member"}, {"activo", false}})));
    OtraSesion beto(e.integrado);
    const QString uidBeto = beto.entrar("beto@norte.mx");
    ASSERT_FALSE(uidBeto.isEmpty());
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + uidBeto.toStdString(), Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}})));

    const auto lectura = [](HojaInvitarEquipo &h) {
        return h.listaGente()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString();
    };
    auto deBeto = abrir(*beto.db, {&beto.plataforma->auth(), &beto.plataforma->callable()}, uidBeto);
    auto deJefa = abrirJefa();
    ASSERT_TRUE(esperarQue([&] { return deJefa->directorio().por(uidOlga).has_value(); }, 8000));
    for (const char *texto : {"@olga.vidal", "Olga"}) {
        for (const bool jefaBusca : {false, true}) {
            SCOPED_TRACE(std::string(texto) + (jefaBusca ? " (administradora)" : " (miembro)"));
            HojaInvitarEquipo hoja(jefaBusca ? *deJefa : *deBeto);
            hoja.resize(900, hoja.height());
            hoja.show();
            buscar(hoja, QString::fromUtf8(texto));
            ASSERT_TRUE(esperarQue([&] { return filas(hoja) == 1 && !hoja.buscador()->cargando(); }, 8000));
            EXPECT_TRUE(lectura(hoja).endsWith("Dado de baja")) << lectura(hoja).toStdString();
            EXPECT_FALSE(lectura(hoja).contains("Ya está en el equipo"));
            auto *l = static_cast<TaListaGente *>(hoja.listaGente());
            EXPECT_EQ(l->modelo().botones(0), jefaBusca ? QStringList{"reactivar"} : QStringList{});
            if (jefaBusca && QByteArrayView(texto) == "Olga")
                capturarAmbas(&hoja, "invitar-buscar-dada-de-baja");
        }
    }

    // The administrator brings her back from the row.
    HojaInvitarEquipo hoja(*deJefa);
    hoja.resize(900, hoja.height());
    hoja.show();
    buscar(hoja, "olga");
    ASSERT_TRUE(esperarQue([&] { return filas(hoja) == 1 && !hoja.buscador()->cargando(); }, 8000));
    auto *l = static_cast<TaListaGente *>(hoja.listaGente());
    const QRect donde = l->rectoAccion(0, "reactivar");
    ASSERT_FALSE(donde.isEmpty());
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, donde.center());
    auto *busqueda = hoja.findChild<BusquedaInvitarEmp *>();
    ASSERT_TRUE(busqueda);
    QMessageBox *pregunta = busqueda->confirmacion();
    ASSERT_TRUE(pregunta);
    EXPECT_EQ(pregunta->text(), QString::fromUtf8("¿Reactivar persona?"));
    EXPECT_EQ(pregunta->informativeText(),
              QString::fromUtf8("Olga Vidal vuelve al equipo SIN puesto: un administrador tendrá que reasignárselo."));
    QPushButton *si = nullptr;
    for (QAbstractButton *b : pregunta->buttons())
        if (b->text() == "Reactivar")
            si = qobject_cast<QPushButton *>(b);
    ASSERT_TRUE(si);
    si->click();
    ASSERT_TRUE(esperarQue([&] { return lectura(hoja).endsWith("Ya está en el equipo"); }, 8000)) << lectura(hoja).toStdString();
    EXPECT_TRUE(l->modelo().botones(0).isEmpty());
    const auto doc = e.leer(suya);
    ASSERT_TRUE(doc);
    const db::Value *activo = doc->get(db::FieldPath::parse("activo").value());
    ASSERT_TRUE(activo && activo->isBoolean());
    EXPECT_TRUE(activo->boolValue());
}

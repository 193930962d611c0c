// The app's window prepares the areas made ahead once the start has settled and the window rests
// (MainSplit::Fabricas::adelantarEnReposoTrasMs), with the pointer nowhere near the sidebar: the
// feed and Ajustes once the chat list is painted, then one area at a time, Mi Empresa first, each
// once the one before has its answers and its columns. So the first show of each, by a click or a
// shortcut, only switches to it: what reaches the screen changes once, to the area with its data
// (the company's name and its wiki's count, the tasks, the wall's post, the profile), and the
// window had nothing to wait for.
#include "app/ventana/MainSplit.h"
#include "app/ventana/SidebarView.h"
#include "app/areas/TaArea.h"
#include "app/areas/TaAreaAjustes.h"
#include "app/areas/TaAreaEmpresa.h"
#include "app/areas/TaAreaFeed.h"
#include "app/areas/TaAreaTrabajo.h"
#include "chat/TaComandos.h"
#include "model/chats/ChatStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/SeccionEmpresa.h"
#include "company/directorio/vistas/OrganigramaVistaEmp.h"
#include "company/resumen/vistas/ResumenModuloEmp.h"
#include "company/resumen/vistas/TarjetasResumenEmp.h"
#include "feed/FeedModelo.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/pared/ListaMuro.h"
#include "model/Documentos.h"
#include "settings/AjustesModelo.h"
#include "settings/tiendas/AjustesStore.h"
#include "settings/perfil/AjustesCabeceraPerfil.h"
#include "support/EsperaEventos.h"
#include "theme/texto/TaEtiquetaTexto.h"
#include "support/VentanaDePrueba.h"
#include "work/TrabajoModelo.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/TrabajoContenido.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

using db::Value;

namespace {

constexpr int kReposoTrasMs = 200;
constexpr int kArticulos = 3;

struct AreasEnReposo : VentanaSobreServicio {
    // Posts of three colleagues after "p1", as the composer writes them (a third with a title, one
    // in ten an announcement, texts of one to five sentences, one in five with three comments): a
    // wall longer than its screen.
    int postsDeColegas = 0;

    void SetUp() override
    {
        entrarAna();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(membresia(ana, {{"A", "Alfa"}}));
        const std::string u = ana.toStdString();
        const Value ts(db::Timestamp{1700000000, 0});
        ASSERT_TRUE(e.escribir("empresas/A", Value::map({{"nombre", Value("Alfa")}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + u,
                               Value::map({{"uid", Value(u)}, {"nombre", Value("Ana Pérez")}, {"rol", Value("admin")}})));
        for (int i = 0; i < kArticulos; ++i)
            ASSERT_TRUE(e.escribir("empresas/A/wiki/w" + std::to_string(i),
                                   Value::map({{"actualizado", ts}, {"titulo", Value("Guía " + std::to_string(i))}})));
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(e.escribir("empresas/A/tareas/t" + std::to_string(i),
                                   Value::map({{"titulo", Value("Alfa tarea " + std::to_string(i))},
                                               {"estado", Value("Pendiente")},
                                               {"hecha", Value(false)},
                                               {"ts", ts},
                                               {"creadorUid", Value(u)},
                                               {"responsables", Value(db::Array{Value(u)})}})));
        ASSERT_TRUE(e.escribir("empresas/A/muro/p1",
                               Value::map({{"autorUid", Value(u)}, {"contenido", Value("Cerramos el trimestre")}, {"ts", ts}})));
        const char *colegas[][3] = {{"bea", "Bea Ruiz", "Ventas"}, {"carla", "Carla Gómez", "Almacén"}, {"dani", "Dani Soto", ""}};
        for (const auto &[uid, nombre, puesto] : colegas) {
            if (postsDeColegas == 0)
                break;
            ASSERT_TRUE(e.escribir(std::string("empresas/A/usuarios/") + uid,
                                   Value::map({{"uid", Value(uid)}, {"nombre", Value(nombre)}, {"puesto", Value(puesto)},
                                               {"rol", Value("miembro")}})));
        }
        const std::string frase = "Revisamos el pedido del cliente con el equipo de la planta y quedamos en mandar la copia el viernes";
        for (int k = 0; k < postsDeColegas; ++k) {
            const auto &[uid, nombre, puesto] = colegas[k % 3];
            std::string contenido;
            for (int i = 0; i <= k % 5; ++i)
                contenido += (i ? " " : "") + frase + (i % 2 ? ", antes de la reunión." : ".");
            ASSERT_TRUE(e.escribir("empresas/A/muro/c" + std::to_string(k),
                                   Value::map({{"autor", Value(nombre)},
                                               {"autorUid", Value(uid)},
                                               {"puesto", Value(puesto)},
                                               {"contenido", Value(contenido)},
                                               {"titulo", Value(k % 3 == 0 ? "Entrega " + std::to_string(k) : std::string())},
                                               {"esComunicado", Value(k % 10 == 0)},
                                               {"tipo", Value("general")},
                                               {"comentarios", Value(std::int64_t(k % 5 == 0 ? 3 : 0))},
                                               {"ts", Value(db::Timestamp{1700000000 - 60 * (k + 1), 0})}})));
            // One post in five has comments: its card shows the last two under it.
            for (int i = 0; k % 5 == 0 && i < 3; ++i)
                ASSERT_TRUE(e.escribir("empresas/A/muro/c" + std::to_string(k) + "/comentarios/k" + std::to_string(i),
                                       Value::map({{"autor", Value(nombre)},
                                                   {"autorUid", Value(uid)},
                                                   {"texto", Value(i == 2 ? frase + ", y otra cosa más." : std::string("De acuerdo."))},
                                                   {"ts", Value(db::Timestamp{1700000000 - 60 * (k + 1) + 10 * (i + 1), 0})}})));
        }
        iniciarModelos();
        ASSERT_FALSE(HasFatalFailure());
        // The pointer away from where the sidebar shows: it never comes onto it here.
        QCursor::setPos(1500, 1000);
        mostrarVentana(taVentanaDePrueba(e, *auth, *ws, true, nullptr, true, kReposoTrasMs), {1180, 780});
        // Long enough for the service's answers on a loaded machine, were a show to wait for them.
        v->fijarEsperaRespuestas(10'000);
    }

    template <class T>
    T *area(const char *nombre) const
    {
        return v->findChild<T *>(QLatin1String(nombre));
    }
    QImage enPantalla() const { return taEnPantalla(v.get()); }
    int cambiosEnPantalla(QImage &ultima, int ms) const { return taCambiosEnPantalla(v.get(), ultima, ms); }
    static QString textoDe(QWidget *raiz, const char *nombre)
    {
        auto *l = raiz ? raiz->findChild<QLabel *>(QLatin1String(nombre)) : nullptr;
        return l ? l->text() : QString();
    }
    // What the area shown is about, in what is on screen: the company's name and its wiki's count,
    // the tasks, the wall's post, the profile.
    void comprobarDatos(Seccion s) const
    {
        switch (s) {
        case Seccion::empresa: {
            EXPECT_EQ(textoDe(v->detalleActual(), "heroeNombre").toStdString(), "Alfa");
            auto *resumen = v->detalleActual()->findChild<ResumenModuloEmp *>();
            ASSERT_TRUE(resumen);
            QStringList tiles;
            for (TarjetaStatResumenEmp *t : resumen->tarjetasStats())
                tiles << QStringLiteral("%1=%2").arg(t->datos().titulo).arg(t->datos().valor);
            EXPECT_TRUE(tiles.contains(QString::fromUtf8("Artículos wiki=%1").arg(kArticulos))) << tiles.join(u' ').toStdString();
            EXPECT_TRUE(tiles.contains(QStringLiteral("Personas=1"))) << tiles.join(u' ').toStdString();
            break;
        }
        case Seccion::trabajo: {
            auto *p = qobject_cast<TrabajoContenido *>(v->contenidoActual());
            ASSERT_TRUE(p);
            EXPECT_GE(p->filas()->filaDe(QStringLiteral("t0")), 0);
            EXPECT_GE(p->filas()->filaDe(QStringLiteral("t1")), 0);
            break;
        }
        case Seccion::feed: {
            auto *muro = qobject_cast<FeedContenido *>(v->contenidoActual());
            ASSERT_TRUE(muro);
            EXPECT_GE(muro->filas()->filaDe(QStringLiteral("p1")), 0);
            break;
        }
        case Seccion::ajustes: {
            auto *cabecera = v->detalleActual()->findChild<AjustesCabeceraPerfil *>();
            ASSERT_TRUE(cabecera);
            EXPECT_TRUE(cabecera->isVisibleTo(v.get()));
            EXPECT_EQ(cabecera->nombre()->text().toStdString(), "Ana Pérez");
            break;
        }
        default:
            FAIL() << "not an area made ahead";
        }
    }
};

TEST_F(AreasEnReposo, SinElPunteroSePreparanUnaTrasOtra)
{
    // Which area had its columns first, looked at after every turn.
    const std::vector<std::pair<Seccion, const char *>> areas{
        {Seccion::empresa, "areaEmpresa"}, {Seccion::ajustes, "areaAjustes"}, {Seccion::trabajo, "areaTrabajo"},
        {Seccion::feed, "areaFeed"}};
    std::vector<Seccion> orden;
    bool empresaRespondidaAntes = true;
    ASSERT_TRUE(esperarQue(
        [&] {
            for (const auto &[s, nombre] : areas) {
                auto *a = v->findChild<TaArea *>(QLatin1String(nombre));
                if (!a || !a->conPantallas() || std::find(orden.begin(), orden.end(), s) != orden.end())
                    continue;
                orden.push_back(s);
                if (s == Seccion::trabajo) {
                    auto *empresa = area<TaAreaEmpresa>("areaEmpresa");
                    empresaRespondidaAntes = empresaRespondidaAntes && empresa && empresa->conRespuestas();
                }
            }
            return v->adelantadasEnReposo();
        },
        15000))
        << "the areas were not prepared while the window rested";
    // The feed and Ajustes first, once the chat list is painted (Ajustes' columns in one turn, the
    // feed's in two), then the rest at rest.
    EXPECT_EQ(orden, (std::vector<Seccion>{Seccion::ajustes, Seccion::feed, Seccion::empresa, Seccion::trabajo}));
    EXPECT_TRUE(empresaRespondidaAntes) << "the next area started before Mi Empresa had its answers";
    EXPECT_EQ(v->modelo().seccion(), Seccion::chats) << "prepared without being shown";
    EXPECT_TRUE(area<TaAreaEmpresa>("areaEmpresa")->modelo().arrancado());
    EXPECT_TRUE(area<TaAreaAjustes>("areaAjustes")->modelo().respondido());
    EXPECT_EQ(area<TaAreaTrabajo>("areaTrabajo")->modelo().arrancadoPara(), QStringLiteral("A"));
}

// Each area's first show, from the chat list each time: one change on screen, the window holding
// nothing (its data were there), with what the area is about in that frame.
TEST_F(AreasEnReposo, CadaPrimeraVezEsUnCuadroConSusDatos)
{
    // Checked, not assumed: without the preparation the shows below are each made on their show.
    EXPECT_TRUE(esperarQue([&] { return v->adelantadasEnReposo(); }, 8000));
    // The last area's columns painted ahead and their idle turns over.
    girar(500);
    QImage ultima = enPantalla();
    cambiosEnPantalla(ultima, 300);
    for (const Seccion s : {Seccion::empresa, Seccion::trabajo, Seccion::feed, Seccion::ajustes}) {
        SCOPED_TRACE(int(s));
        v->comandos()->irA(s);
        EXPECT_FALSE(v->esperandoRespuestas()) << "shown before its answers were in";
        EXPECT_EQ(cambiosEnPantalla(ultima, 800), 1);
        comprobarDatos(s);
        v->comandos()->irA(Seccion::chats);
        cambiosEnPantalla(ultima, 300);
    }
}

// A click while the areas are made at rest, or before it starts (3 and 4 s after a warm start in
// the app): the area clicked is made first and shown whole, in one change, at any moment after the
// chat list is painted, with nothing in the client yet (the window's first start on this client:
// every answer comes from the service) and with what the window before left in it (a warm start:
// the listens answer at once from the client, as from the disk cache). The click comes as the
// pointer arrives: its coming onto the sidebar (which prepares what is not prepared yet), then the
// click in the same instant or 30 ms later. Before, Trabajo and the feed showed their placeholder
// rows or the mood card's spinner, then their answers; Mi Empresa its name "Mi Empresa" and 0
// wiki articles when its answers came in the click, its columns taking them after the frame.
enum class Momento { antesDelReposo, alHacerseElla };
struct Clic {
    Seccion s;
    const char *area;
    Momento momento;
    int manoMs;   // from the pointer's coming onto the sidebar to the click
};

struct ClicMientrasSeHacen : AreasEnReposo, ::testing::WithParamInterface<Clic> {
    // The feed's wall longer than its screen: its scroll bar shows, and its thumb is in the frame.
    ClicMientrasSeHacen() { postsDeColegas = GetParam().s == Seccion::feed ? 40 : 0; }
    // A new window on the same client, shown as the fixture's was.
    void otraVentana()
    {
        v.reset();
        QCursor::setPos(1500, 1000);
        mostrarVentana(taVentanaDePrueba(e, *auth, *ws, true, nullptr, true, kReposoTrasMs), {1180, 780});
        ASSERT_FALSE(HasFatalFailure());
        v->fijarEsperaRespuestas(10'000);
    }
    // The click at the parameter's moment; what reaches the screen after it.
    void clic()
    {
        const Clic &c = GetParam();
        ASSERT_TRUE(esperarQue([&] { return !v->store().cargando(); }));
        QImage ultima = enPantalla();
        if (c.momento == Momento::antesDelReposo) {
            cambiosEnPantalla(ultima, 60);   // the chat list painted
            // The feed and Ajustes alone made, once the chat list was painted (the feed's answers
            // are the service's slowest, and Ajustes reads the @ from the service: a click in the
            // seconds after the start found them on their way and waited for them, and made the
            // columns in the click).
            for (const TaArea *a : v->findChildren<TaArea *>())
                EXPECT_TRUE(a->objectName() == u"areaFeed" || a->objectName() == u"areaAjustes")
                    << a->objectName().toStdString() << ": the preparation at rest had started";
            auto *feed = area<TaAreaFeed>("areaFeed");
            EXPECT_TRUE(feed && feed->modelo().preparado()) << "the feed waits for the preparation at rest";
            auto *ajustes = area<TaAreaAjustes>("areaAjustes");
            ASSERT_TRUE(ajustes) << "Ajustes waits for the preparation at rest";
            EXPECT_TRUE(ajustes->modelo().store().corriendo()) << "Ajustes' stores wait for kPrepararTrasMs";
            if (c.s == Seccion::ajustes) {
                // Its answers and its columns come before the preparation at rest (300 ms of rest
                // after the chat list's answer; later on a busy machine, so waited for): its show
                // then has nothing to wait for.
                EXPECT_TRUE(esperarQue([&] { return ajustes->conPantallas() && ajustes->completa(); }));
                ultima = enPantalla();
            }
        } else {
            ASSERT_TRUE(esperarQue(
                [&] {
                    ultima = enPantalla();
                    return v->findChild<TaArea *>(QLatin1String(c.area)) != nullptr;
                },
                15000))
                << "not made at rest";
        }
        auto *barra = v->split()->findChild<SidebarView *>();
        ASSERT_TRUE(barra);
        QEvent entra(QEvent::Enter);
        QCoreApplication::sendEvent(barra, &entra);
        QElapsedTimer mano;
        mano.start();
        while (mano.elapsed() < c.manoMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        v->comandos()->irA(c.s);
        if (c.s == Seccion::ajustes && c.momento == Momento::antesDelReposo) {
            EXPECT_FALSE(v->esperandoRespuestas()) << "shown before its answers were in";
        }
        // What reaches the screen, and the wall's height as its scroll bar had it in the first
        // frame and once the wall stood still.
        int cambios = 0;
        std::optional<int> alPrincipio;
        const auto recorrido = [&]() -> std::optional<int> {
            auto *muro = qobject_cast<FeedContenido *>(v->contenidoActual());
            if (c.s != Seccion::feed || !muro)
                return std::nullopt;
            return muro->lista()->verticalScrollBar()->maximum();
        };
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 1500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            QImage ahora = enPantalla();
            if (ahora != ultima) {
                if (++cambios == 1)
                    alPrincipio = recorrido();
                ultima = std::move(ahora);
            }
        }
        EXPECT_EQ(cambios, 1) << "shown half made, then again";
        EXPECT_EQ(alPrincipio, recorrido()) << "the wall's height moved after its first frame";
        if (c.s == Seccion::feed) {
            EXPECT_GT(recorrido().value_or(0), 0) << "a wall within its screen";
        }
        comprobarDatos(c.s);
    }
};

TEST_P(ClicMientrasSeHacen, EsUnCambioConSusDatos)
{
    {
        SCOPED_TRACE("nada en el cliente");
        clic();
    }
    ASSERT_FALSE(HasFatalFailure());
    // Every area made and answered: the client holds their documents for the next window.
    v->comandos()->irA(Seccion::chats);
    ASSERT_TRUE(esperarQue([&] { return v->adelantadasEnReposo(); }, 15000));
    girar(300);
    otraVentana();
    ASSERT_FALSE(HasFatalFailure());
    SCOPED_TRACE("lo de la ventana anterior en el cliente");
    clic();
}

INSTANTIATE_TEST_SUITE_P(
    AreasEnReposo, ClicMientrasSeHacen,
    ::testing::Values(Clic{Seccion::empresa, "areaEmpresa", Momento::antesDelReposo, 0},
                      Clic{Seccion::ajustes, "areaAjustes", Momento::antesDelReposo, 0},
                      Clic{Seccion::trabajo, "areaTrabajo", Momento::antesDelReposo, 0},
                      Clic{Seccion::feed, "areaFeed", Momento::antesDelReposo, 0},
                      Clic{Seccion::empresa, "areaEmpresa", Momento::antesDelReposo, 30},
                      Clic{Seccion::trabajo, "areaTrabajo", Momento::antesDelReposo, 30},
                      Clic{Seccion::feed, "areaFeed", Momento::antesDelReposo, 30},
                      Clic{Seccion::empresa, "areaEmpresa", Momento::alHacerseElla, 0},
                      Clic{Seccion::ajustes, "areaAjustes", Momento::alHacerseElla, 0},
                      Clic{Seccion::trabajo, "areaTrabajo", Momento::alHacerseElla, 0},
                      Clic{Seccion::feed, "areaFeed", Momento::alHacerseElla, 0}),
    [](const ::testing::TestParamInfo<Clic> &i) {
        return std::string(i.param.area) + (i.param.momento == Momento::antesDelReposo ? "AntesDelReposo" : "AlHacerse")
               + std::to_string(i.param.manoMs) + "ms";
    });

// Input keeps the preparation waiting: while the user works, nothing is made.
TEST_F(AreasEnReposo, MientrasElUsuarioTrabajaEspera)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < MainSplit::kDevolverTrasEntrarMs + kReposoTrasMs + 800) {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        QCoreApplication::sendEvent(v.get(), &tecla);
        girar(MainSplit::kReposoMs / 3);
    }
    EXPECT_EQ(area<TaAreaEmpresa>("areaEmpresa"), nullptr) << "made while keys were being pressed";
    ASSERT_TRUE(esperarQue([&] { return v->adelantadasEnReposo(); }, 15000));
}

// Ajustes prepared at rest takes its stores' answers while hidden (the profile's form in place
// of its skeleton): the form is laid out then, at the size it shows at, so its first show measures
// no label again and moves nothing (a hidden widget's layouts wait for its show, which is where
// that first show spent half its time).
TEST_F(AreasEnReposo, AjustesLlegaColocadoConSusRespuestas)
{
    ASSERT_TRUE(esperarQue([&] { return v->adelantadasEnReposo(); }, 15000));
    girar(300);
    auto *ajustes = area<TaAreaAjustes>("areaAjustes");
    ASSERT_TRUE(ajustes && ajustes->conPantallas() && ajustes->conRespuestas());
    const QWidget *detalle = v->findChild<QWidget *>(QStringLiteral("panelesAjustes"));
    ASSERT_TRUE(detalle);
    auto *cabecera = detalle->findChild<AjustesCabeceraPerfil *>();
    ASSERT_TRUE(cabecera);
    EXPECT_EQ(cabecera->nombre()->text().toStdString(), "Ana Pérez");
    const QRect nombreAntes = cabecera->nombre()->geometry();
    const QRect cabeceraAntes = cabecera->geometry();
    EXPECT_GT(nombreAntes.width(), 0);
    const qint64 medidas = TaEtiquetaTexto::medidasHechas();
    v->comandos()->irA(Seccion::ajustes);
    EXPECT_EQ(TaEtiquetaTexto::medidasHechas() - medidas, 0) << "labels measured for the first time in the show";
    EXPECT_EQ(cabecera->geometry(), cabeceraAntes);
    EXPECT_EQ(cabecera->nombre()->geometry(), nombreAntes);
}

// The org chart opened the first time: its bar takes the form its width allows before the frame,
// not after it. Laid out first in its widest form, it pushed the window's columns narrower (the
// sidebar and the list 12 to 27 px), and a frame later they came back.
TEST_F(AreasEnReposo, ElOrganigramaLaPrimeraVezSeColocaEnSuSitio)
{
    v->comandos()->irA(Seccion::empresa);
    girar(800);
    const QList<int> anchos = v->split()->sizes();
    QImage ultima = enPantalla();
    cambiosEnPantalla(ultima, 200);
    area<TaAreaEmpresa>("areaEmpresa")->modelo().setSeccion(SeccionEmpresa::organigrama);
    EXPECT_EQ(cambiosEnPantalla(ultima, 800), 1);
    EXPECT_EQ(v->split()->sizes(), anchos) << "the columns moved for the org chart";
    auto *org = v->findChild<OrganigramaVistaEmp *>();
    ASSERT_TRUE(org);
    EXPECT_LE(org->minimumSizeHint().width(), anchos.value(2));
}

} // namespace

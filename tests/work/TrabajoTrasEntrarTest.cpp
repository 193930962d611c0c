// Trabajo's first show after the session starts, in the window as the app makes it, on a real
// embedded service: the work model was started for the company once the chat list was painted,
// so the frame Trabajo opens in has the tasks as the service has them then (a change made after
// the model started included), never the placeholder rows. Another company made active before
// that show: nothing of what was fetched for the last one shows. Let go unseen, the pointer coming
// onto the sidebar makes it again before the click.
#include "app/ventana/MainSplit.h"
#include "app/areas/TaAreaTrabajo.h"
#include "app/ventana/SidebarView.h"
#include "app/areas/TaAreas.h"
#include "chat/ChatsColumna.h"
#include "chat/TaComandos.h"
#include "model/sesion/AuthModel.h"
#include "model/Documentos.h"
#include "model/sesion/WorkspaceModel.h"
#include "support/NubeDePrueba.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "support/VentanaDePrueba.h"
#include "work/Tarea.h"
#include "work/TareasStore.h"
#include "work/TrabajoModelo.h"
#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/TrabajoDetalle.h"
#include "work/pantalla/PanelTareasTrabajo.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/TrabajoContenido.h"
#include "theme/texto/TaFuentesRetenidas.h"
#include "theme/color/TaPintura.h"
#include "model/TaCalendarioTrabajo.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWheelEvent>
#include <QListView>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using db::Value;

namespace {

Value texto(const std::string &s) { return Value(s); }
Value instante(const QDateTime &d) { return Value(db::Timestamp::fromMillis(d.toMSecsSinceEpoch())); }

struct TrabajoTrasEntrar : VentanaSobreServicio {

    Value tarea(const std::string &titulo) const
    {
        const std::string u = ana.toStdString();
        return doc::mapa({{"titulo", texto(titulo)},
                          {"estado", "Pendiente"},
                          {"hecha", Value(false)},
                          {"venceTs", instante(TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime()))},
                          {"ts", instante(QDateTime::currentDateTime())},
                          {"creadorUid", texto(u)},
                          {"responsables", Value(db::Array{texto(u)})}});
    }
    // Company `c` with Ana and `n` tasks of hers due today ("c-t0"…).
    void sembrar(const std::string &c, const std::string &nombre, int n)
    {
        const std::string u = ana.toStdString();
        ASSERT_TRUE(e.escribir("empresas/" + c, Value::map({{"nombre", Value(nombre)}})));
        ASSERT_TRUE(e.escribir("empresas/" + c + "/usuarios/" + u,
                               Value::map({{"uid", Value(u)}, {"nombre", Value("Ana Pérez")}})));
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(e.escribir("empresas/" + c + "/tareas/" + c + "-t" + std::to_string(i),
                                   tarea(nombre + " tarea " + std::to_string(i))));
    }

    void SetUp() override
    {
        entrarAna();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(membresia(ana, {{"A", "Alfa"}, {"B", "Beta"}}));
        sembrar("A", "Alfa", 2);   // with the one added below, the three a section shows before "Ver más"
        if (HasFatalFailure())
            return;
        sembrar("B", "Beta", 2);
        if (HasFatalFailure())
            return;
        iniciarModelos();
        ASSERT_FALSE(HasFatalFailure());
        mostrarVentana(taVentanaDePrueba(e, *auth, *ws, true), {1180, 780});
    }

    TaAreaTrabajo *area() const { return v->findChild<TaAreaTrabajo *>(QStringLiteral("areaTrabajo")); }
    // The tasks of company `c` the work model holds.
    int tareasDe(const QString &c) const
    {
        int n = 0;
        if (TaAreaTrabajo *a = area())
            for (const TareaPtr &t : a->modelo().tareas().tareas())
                n += t && t->id.startsWith(c + QLatin1Char('-'));
        return n;
    }
    // Trabajo chosen in the sidebar; then what its first frame paints: the layouts posted before
    // it, nothing the event loop would deliver later (no answer of the service).
    TrabajoContenido *mostrarTrabajo()
    {
        v->comandos()->irA(Seccion::trabajo);
        for (int pasada = 0; pasada < 3; ++pasada)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return qobject_cast<TrabajoContenido *>(v->contenidoActual());
    }
    void asentarVentana() const
    {
        for (int pasada = 0; pasada < 3; ++pasada)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(50);
    }
    static bool esqueletoVisible(TrabajoContenido *p)
    {
        QWidget *w = p->findChild<QWidget *>(QStringLiteral("esqueletoTareas"));
        return w && w->isVisibleTo(p->window());
    }
    static int filasDe(TrabajoContenido *p, const QString &c)
    {
        int n = 0;
        for (int i = 0; i < 12; ++i)
            n += p->filas()->filaDe(c + QStringLiteral("-t%1").arg(i)) >= 0;
        return n;
    }
};

TEST_F(TrabajoTrasEntrar, ElPrimerCuadroMuestraLasTareasPreparadasAlDia)
{
    // Once the chat list answered and its frame was painted, the work model listens for A.
    ASSERT_TRUE(esperarQue([&] { return tareasDe(QStringLiteral("A")) == 2 && !area()->modelo().tareas().cargando(); }, 5000));
    EXPECT_EQ(v->modelo().seccion(), Seccion::chats) << "prepared without being shown";
    // A change after the model started, and one more task: the show has them.
    ASSERT_TRUE(e.escribir("empresas/A/tareas/A-t0", tarea("Alfa renombrada")));
    ASSERT_TRUE(e.escribir("empresas/A/tareas/A-t6", tarea("Alfa tarea nueva")));
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr t = area()->modelo().tareas().tarea(QStringLiteral("A-t0"));
        return t && t->titulo == QStringLiteral("Alfa renombrada") && tareasDe(QStringLiteral("A")) == 3;
    }));

    TrabajoContenido *p = mostrarTrabajo();
    ASSERT_TRUE(p);
    EXPECT_FALSE(esqueletoVisible(p)) << "placeholder rows in the first frame";
    EXPECT_EQ(filasDe(p, QStringLiteral("A")), 3) << "every task of A in the first frame";
    EXPECT_EQ(filasDe(p, QStringLiteral("B")), 0);
    EXPECT_EQ(area()->modelo().tareas().tarea(QStringLiteral("A-t0"))->titulo, QStringLiteral("Alfa renombrada"));
    capturarPng(v.get(), QStringLiteral("trabajo-primera-vista-tras-entrar"));

    // Left, it lets go after its wait, as any show of Trabajo.
    v->comandos()->irA(Seccion::chats);
    EXPECT_TRUE(area()->porSoltar());
}

TEST_F(TrabajoTrasEntrar, OtraEmpresaAntesDeMostrarloNoEnsenaNadaDeLaAnterior)
{
    ASSERT_TRUE(esperarQue([&] { return tareasDe(QStringLiteral("A")) == 2; }, 5000));
    for (const Empresa &emp : ws->empresas())
        if (emp.id == QStringLiteral("B"))
            ws->setActivo(emp);
    ASSERT_EQ(v->modelo().empresaId(), QStringLiteral("B"));
    EXPECT_EQ(tareasDe(QStringLiteral("A")), 0) << "A's tasks went with the switch";
    EXPECT_NE(area()->modelo().arrancadoPara(), QStringLiteral("A"));

    // Shown at once or once B was prepared: never a task of A's.
    TrabajoContenido *p = mostrarTrabajo();
    ASSERT_TRUE(p);
    EXPECT_EQ(filasDe(p, QStringLiteral("A")), 0);
    ASSERT_TRUE(esperarQue([&] { return filasDe(p, QStringLiteral("B")) == 2; }));
    EXPECT_EQ(filasDe(p, QStringLiteral("A")), 0);
    EXPECT_EQ(area()->modelo().empresaId(), QStringLiteral("B"));
}

// Prepared and never shown for the wait: the model, its columns and its documents go; shown
// later, it starts again and shows the tasks as the service has them then.
TEST_F(TrabajoTrasEntrar, PreparadaYSueltaSinMostrarseVuelveConLoDeAhora)
{
    ASSERT_TRUE(esperarQue([&] { return tareasDe(QStringLiteral("A")) == 2 && !area()->modelo().tareas().cargando(); }, 5000));
    ASSERT_TRUE(area()->preparadaPorSoltar()) << "a prepared area holds its model only for a while";
    bool suelta = false;
    QObject::connect(area(), &TaAreaTrabajo::soltada, [&] { suelta = true; });
    area()->fijarEsperaSoltarPreparada(150);
    ASSERT_TRUE(esperarQue([&] { return suelta; }, 5000));
    EXPECT_TRUE(area()->modelo().arrancadoPara().isEmpty());
    EXPECT_EQ(tareasDe(QStringLiteral("A")), 0) << "the records went with it";
    EXPECT_FALSE(area()->conPantallas()) << "the columns made ahead went with it";

    // Changed meanwhile: the show has it, and nothing of another company.
    ASSERT_TRUE(e.escribir("empresas/A/tareas/A-t1", tarea("Alfa cambiada al soltar")));
    ASSERT_TRUE(e.escribir("empresas/A/tareas/A-t7", tarea("Alfa tarea tras soltar")));
    TrabajoContenido *p = mostrarTrabajo();
    ASSERT_TRUE(p);
    EXPECT_EQ(area()->modelo().arrancadoPara(), QStringLiteral("A"));
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr t = area()->modelo().tareas().tarea(QStringLiteral("A-t1"));
        return filasDe(p, QStringLiteral("A")) == 3 && t && t->titulo == QStringLiteral("Alfa cambiada al soltar");
    }));
    EXPECT_EQ(filasDe(p, QStringLiteral("B")), 0);
    EXPECT_FALSE(esqueletoVisible(p));
    EXPECT_FALSE(area()->preparadaPorSoltar()) << "shown, it lets go only once left";
    capturarPng(v.get(), QStringLiteral("trabajo-tras-soltarse-sin-mostrar"));
    v->resize(900, 780);
    asentarVentana();
    capturarPng(v.get(), QStringLiteral("trabajo-tras-soltarse-sin-mostrar-900"));
}

// Let go unseen, the client keeps the documents and views of the model's listens; Trabajo shown
// with nothing before it (a shortcut, a menu: the command alone) starts from them, not from the
// disk cache, and shows what the cache holds then: the service's change made meanwhile comes with
// the service's answer, a write of this client's is in the first frame.
struct SueltaSinVer {
    const char *caso;
    bool propia;   // the change written by this client (else by the service)
};

struct TrabajoSueltaSinVer : TrabajoTrasEntrar, ::testing::WithParamInterface<SueltaSinVer> {};

TEST_P(TrabajoSueltaSinVer, UnAtajoLaMuestraConLoQueElClienteGuardo)
{
    ASSERT_TRUE(esperarQue([&] { return tareasDe(QStringLiteral("A")) == 2 && !area()->modelo().tareas().cargando(); }, 5000));
    bool suelta = false;
    QObject::connect(area(), &TaAreaTrabajo::soltada, [&] { suelta = true; });
    area()->fijarEsperaSoltarPreparada(150);
    ASSERT_TRUE(esperarQue([&] { return suelta; }, 5000));
    ASSERT_TRUE(area()->modelo().arrancadoPara().isEmpty());
    const QString titulo = QStringLiteral("Alfa cambiada tras soltar");
    if (GetParam().propia) {
        (void)e.db->document("empresas/A/tareas/A-t1").update({{db::FieldPath{"titulo"}, Value(titulo.toStdString())}});
        ASSERT_TRUE(esperarQue([&] { return e.db->pendingWriteCount() == 0; }));
    } else {
        ASSERT_TRUE(e.escribir("empresas/A/tareas/A-t1", tarea(titulo.toStdString())));
    }

    const std::uint64_t retomadas = e.db->vistasRetomadas();
    const int mapeos = area()->modelo().tareas().mapeos();
    TrabajoContenido *p = mostrarTrabajo();
    ASSERT_TRUE(p);
    // The records kept with their documents: only the task this client changed is read again.
    EXPECT_EQ(area()->modelo().tareas().mapeos() - mapeos, GetParam().propia ? 1 : 0) << "tasks read again in the show";
    // The three task queries' views, but for those the own write changed (built again from the
    // documents held, with it).
    EXPECT_GE(e.db->vistasRetomadas() - retomadas, GetParam().propia ? 1u : 3u) << "views built again from the disk cache";
    EXPECT_FALSE(esqueletoVisible(p)) << "placeholder rows in the first frame";
    EXPECT_EQ(filasDe(p, QStringLiteral("A")), 2) << "every task of A in the first frame";
    EXPECT_EQ(filasDe(p, QStringLiteral("B")), 0);
    if (GetParam().propia) {
        const TareaPtr t = area()->modelo().tareas().tarea(QStringLiteral("A-t1"));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->titulo, titulo) << "the own write in the first frame";
    }
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr t = area()->modelo().tareas().tarea(QStringLiteral("A-t1"));
        return t && t->titulo == titulo;
    }));
    EXPECT_EQ(filasDe(p, QStringLiteral("A")), 2);
    EXPECT_EQ(filasDe(p, QStringLiteral("B")), 0);
}

INSTANTIATE_TEST_SUITE_P(Cambios, TrabajoSueltaSinVer,
                         ::testing::Values(SueltaSinVer{"delServicio", false}, SueltaSinVer{"propia", true}),
                         [](const ::testing::TestParamInfo<SueltaSinVer> &i) { return std::string(i.param.caso); });

// Made ahead, the columns are painted once off screen before the release unseen lets them go: the
// fonts their paint asks for are made then and held, so the shortcut's first frame after the
// release makes none (nor sets up their engines); its pixels are those of the window painted
// again with every painting memo and font made anew.
TEST_F(TrabajoTrasEntrar, SueltaSinVerElAtajoNoHaceFuentesEnSuCuadro)
{
    ASSERT_TRUE(esperarQue([&] { return tareasDe(QStringLiteral("A")) == 2 && !area()->modelo().tareas().cargando(); }, 5000));
    ASSERT_TRUE(esperarQue([&] { return !area()->adelantando() && area()->conPantallas(); }, 5000));
    EXPECT_EQ(area()->turnosAdelantados(), TaAreaTrabajo::kTurnosAdelanto) << "made, laid out and painted ahead";
    bool suelta = false;
    QObject::connect(area(), &TaAreaTrabajo::soltada, [&] { suelta = true; });
    area()->fijarEsperaSoltarPreparada(150);
    ASSERT_TRUE(esperarQue([&] { return suelta; }, 5000));
    ASSERT_FALSE(area()->conPantallas());

    const int hechas = TaFuentesRetenidas::hechas();
    TrabajoContenido *p = mostrarTrabajo();
    ASSERT_TRUE(p);
    ASSERT_EQ(filasDe(p, QStringLiteral("A")), 2);
    const QImage cuadro = v->grab().toImage();
    EXPECT_EQ(TaFuentesRetenidas::hechas(), hechas) << "fonts made in the shortcut's first frame";

    TaPintura::olvidarMemos();
    TaFuentesRetenidas::vaciar();
    v->update();
    EXPECT_EQ(v->grab().toImage(), cuadro) << "the frame differs from the window painted anew";
}

// Let go unseen, then another company made active: what the client kept of the first one's
// listens goes with the switch, not at some later release.
TEST_F(TrabajoTrasEntrar, SueltaSinVerYOtraEmpresaNoGuardaLaAnterior)
{
    ASSERT_TRUE(esperarQue([&] { return tareasDe(QStringLiteral("A")) == 2 && !area()->modelo().tareas().cargando(); }, 5000));
    bool suelta = false;
    QObject::connect(area(), &TaAreaTrabajo::soltada, [&] { suelta = true; });
    area()->fijarEsperaSoltarPreparada(150);
    ASSERT_TRUE(esperarQue([&] { return suelta; }, 5000));
    const std::size_t guardados = e.db->documentsInMemory();
    for (const Empresa &emp : ws->empresas())
        if (emp.id == QStringLiteral("B"))
            ws->setActivo(emp);
    ASSERT_EQ(v->modelo().empresaId(), QStringLiteral("B"));
    EXPECT_LE(e.db->documentsInMemory() + 2, guardados) << "A's two tasks still parsed";
    TrabajoContenido *p = mostrarTrabajo();
    ASSERT_TRUE(p);
    ASSERT_TRUE(esperarQue([&] { return filasDe(p, QStringLiteral("B")) == 2; }));
    EXPECT_EQ(filasDe(p, QStringLiteral("A")), 0);
}

// Let go unseen, then the pointer comes onto the sidebar and moves on it, as on its way to a row:
// the model starts again and its columns are made and laid out meanwhile, without a pause of the
// user's, so the click finds them made and its first frame has the tasks as the service has them
// then. Left unshown, it lets go again after a short wait, and comes back at the next visit.
TEST_F(TrabajoTrasEntrar, SueltaYConElPunteroEnLaBarraSeHaceOtraVez)
{
    ASSERT_TRUE(esperarQue([&] { return tareasDe(QStringLiteral("A")) == 2 && !area()->modelo().tareas().cargando(); }, 5000));
    ASSERT_TRUE(esperarQue([&] { return !area()->adelantando() && area()->conPantallas(); }, 5000));
    int sueltas = 0;
    QObject::connect(area(), &TaAreaTrabajo::soltada, [&] { ++sueltas; });
    area()->fijarEsperaSoltarPreparada(150);
    area()->fijarEsperaSoltarAsomada(400);
    ASSERT_TRUE(esperarQue([&] { return sueltas == 1; }, 5000));
    ASSERT_FALSE(area()->conPantallas());
    ASSERT_TRUE(area()->modelo().arrancadoPara().isEmpty());
    ASSERT_TRUE(e.escribir("empresas/A/tareas/A-t1", tarea("Alfa cambiada al soltar")));
    ASSERT_TRUE(e.escribir("empresas/A/tareas/A-t7", tarea("Alfa tarea tras soltar")));
    QTest::qWait(100);
    EXPECT_TRUE(area()->modelo().arrancadoPara().isEmpty()) << "nothing comes back without the pointer";

    const auto pasarPorLaBarra = [&](int ms) {
        QWidget *lista = v->chats();
        QTest::mouseMove(lista, QPoint(40, 80));
        QElapsedTimer reloj;
        reloj.start();
        for (int paso = 0; reloj.elapsed() < ms; ++paso) {
            QTest::mouseMove(v->barra(), QPoint(20 + paso % 30, 60 + paso % 50));
            QTest::qWait(10);
        }
    };
    const int turnos = area()->turnosAdelantados();
    pasarPorLaBarra(300);
    EXPECT_EQ(area()->modelo().arrancadoPara(), QStringLiteral("A")) << "started while the pointer moved";
    EXPECT_TRUE(area()->conPantallas());
    EXPECT_EQ(area()->turnosAdelantados(), turnos + TaAreaTrabajo::kTurnosAdelanto)
        << "made, laid out and painted while the pointer moved";
    EXPECT_FALSE(area()->adelantando());
    TrabajoContenido *hecha = v->findChild<TrabajoContenido *>();
    ASSERT_TRUE(hecha);
    EXPECT_FALSE(hecha->isVisible());
    ASSERT_TRUE(hecha->parentWidget());
    EXPECT_EQ(hecha->size(), hecha->parentWidget()->contentsRect().size()) << "laid out at the size it shows at";

    // Not shown: it lets go again, sooner than a preparation after the sign-in does.
    ASSERT_TRUE(esperarQue([&] { return sueltas == 2; }, 5000));
    EXPECT_TRUE(area()->modelo().arrancadoPara().isEmpty());
    EXPECT_EQ(tareasDe(QStringLiteral("A")), 0);
    EXPECT_FALSE(area()->conPantallas());

    // Back on the sidebar, then the click: the columns made meanwhile are the ones shown.
    pasarPorLaBarra(300);
    ASSERT_TRUE(area()->conPantallas());
    hecha = v->findChild<TrabajoContenido *>();
    TrabajoContenido *p = mostrarTrabajo();
    ASSERT_TRUE(p);
    EXPECT_EQ(p, hecha) << "the click made its columns again";
    EXPECT_FALSE(esqueletoVisible(p)) << "placeholder rows in the first frame";
    EXPECT_EQ(filasDe(p, QStringLiteral("A")), 3) << "every task of A in the first frame";
    EXPECT_EQ(filasDe(p, QStringLiteral("B")), 0);
    const TareaPtr t = area()->modelo().tareas().tarea(QStringLiteral("A-t1"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->titulo, QStringLiteral("Alfa cambiada al soltar"));
    EXPECT_FALSE(area()->preparadaPorSoltar()) << "shown, it lets go only once left";
    capturarPng(v.get(), QStringLiteral("trabajo-asomada-tras-soltarse"));
}

// In the window as the app makes it, on the embedded service: the pointer resting on a task's row
// in Trabajo has the detail made ahead show that task, hidden, with nothing written; the click
// shows it in that same view and writes its seen mark on the service.
TEST_F(TrabajoTrasEntrar, LaTareaBajoElPunteroSeAbreEnLaVistaHechaAntes)
{
    ASSERT_TRUE(esperarQue([&] { return tareasDe(QStringLiteral("A")) == 2 && !area()->modelo().tareas().cargando(); }, 5000));
    TrabajoContenido *p = mostrarTrabajo();
    ASSERT_TRUE(p);
    auto *detalle = v->findChild<TrabajoDetalle *>();
    ASSERT_TRUE(detalle);
    ASSERT_TRUE(esperarQue([&] { return detalle->reserva() != nullptr; }, 5000)) << "no detail made ahead";
    DetalleTareaView *d = detalle->reserva();
    const QString otra = d->tarea().id == QStringLiteral("A-t0") ? QStringLiteral("A-t1") : QStringLiteral("A-t0");
    const int fila = p->filas()->filaDe(otra);
    ASSERT_GE(fila, 0);
    QListView *lista = p->lista();
    const QPoint punto = lista->visualRect(p->filas()->index(fila)).center();
    // Marked seen on the service itself.
    const auto vista = [&] {
        const std::optional<db::Document> d = e.leer("empresas/A/tareas/" + otra.toStdString());
        return d && mapearTarea(otra, d->fields()).vistoPor.contains(ana);
    };

    QTest::mouseMove(lista->viewport(), punto);
    esperarQue([&] { return d->tarea().id == otra; }, 5000);
    EXPECT_EQ(d->tarea().id, otra) << "the task under the pointer was not made ready";
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(vista()) << "marked seen before it was opened";

    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punto);
    EXPECT_EQ(detalle->cuerpo(), d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->tarea().id, otra);
    ASSERT_TRUE(esperarQue(vista, 5000)) << "no seen mark written";
    asentarVentana();
    capturarPng(v.get(), QStringLiteral("trabajo-tarea-bajo-el-puntero"));
}

// Let go unseen, then another company made active: the pointer on the sidebar brings back nothing
// of the first one; what it shows is the new company's, prepared as after a sign-in.
TEST_F(TrabajoTrasEntrar, SueltaYOtraEmpresaElPunteroNoTraeLaAnterior)
{
    ASSERT_TRUE(esperarQue([&] { return tareasDe(QStringLiteral("A")) == 2 && !area()->modelo().tareas().cargando(); }, 5000));
    bool suelta = false;
    QObject::connect(area(), &TaAreaTrabajo::soltada, [&] { suelta = true; });
    area()->fijarEsperaSoltarPreparada(150);
    ASSERT_TRUE(esperarQue([&] { return suelta; }, 5000));
    for (const Empresa &emp : ws->empresas())
        if (emp.id == QStringLiteral("B"))
            ws->setActivo(emp);
    ASSERT_EQ(v->modelo().empresaId(), QStringLiteral("B"));
    for (int paso = 0; paso < 20; ++paso) {
        QTest::mouseMove(v->barra(), QPoint(20 + paso, 60 + paso));
        QTest::mouseMove(v->chats(), QPoint(40, 80 + paso));
        QTest::qWait(10);
        EXPECT_NE(area()->modelo().arrancadoPara(), QStringLiteral("A"));
        EXPECT_EQ(tareasDe(QStringLiteral("A")), 0);
    }
    TrabajoContenido *p = mostrarTrabajo();
    ASSERT_TRUE(p);
    ASSERT_TRUE(esperarQue([&] { return filasDe(p, QStringLiteral("B")) == 2; }));
    EXPECT_EQ(filasDe(p, QStringLiteral("A")), 0);
}

// The user's input, while the area is made ahead, holds it back: neither the model's start (the
// turn that takes the tasks' answer) nor a turn of its columns lands between two of the user's
// events; once the user pauses the model starts, and its columns are made, then laid out, in
// turns of their own.
struct Entrada {
    const char *nombre;
    std::function<void(QWidget *lista, int paso)> dar;
};

struct TrabajoTrasEntrarConEntrada : TrabajoTrasEntrar, ::testing::WithParamInterface<Entrada> {};

TEST_P(TrabajoTrasEntrarConEntrada, LoHechoAntesEsperaAQueElUsuarioPare)
{
    QListView *lista = v->findChild<QListView *>();
    ASSERT_TRUE(lista);
    QWidget *destino = lista->viewport();
    // Input every 10 ms for 800 ms from the window's first answers on (the chat list painted and
    // the area prepared meanwhile), and on until the area is made. What lands in the wait after an
    // input is looked at when it ends: the model's start only after a pause of kQuietoArranqueMs,
    // a turn of the columns only after one of kQuietoMs. A wait of 10 ms on a loaded machine can
    // last longer than either, and the user has paused then: in that wait, or in the one before
    // (a turn that was due then may run in the next input's own delivery, ahead of the input).
    QElapsedTimer desde, trasEntrada;
    desde.start();
    bool arrancado = false;
    int turnos = 0;
    qint64 pausaAnterior = 0;
    for (int paso = 0; (desde.elapsed() < 800 || !area()) && desde.elapsed() < 15000; ++paso) {
        GetParam().dar(destino, paso);
        trasEntrada.start();
        QTest::qWait(10);
        const qint64 esta = trasEntrada.elapsed();
        const qint64 pausa = std::max(esta, pausaAnterior);
        pausaAnterior = esta;
        if (!area())
            continue;
        if (!arrancado && !area()->modelo().arrancadoPara().isEmpty()) {
            arrancado = true;
            EXPECT_GE(pausa, TaAreaTrabajo::kQuietoArranqueMs) << "the model started between the user's events";
        }
        if (area()->turnosAdelantados() != turnos) {
            turnos = area()->turnosAdelantados();
            EXPECT_GE(pausa, TaAreaTrabajo::kQuietoMs) << "columns made between the user's events";
        }
    }
    ASSERT_TRUE(area()) << "the area is made ahead once the chat list is painted";
    if (!arrancado) {
        EXPECT_FALSE(area()->conPantallas()) << "columns made before the model started";
    }

    // The user pauses: started, then made, laid out at the content column's size and painted off
    // screen, hidden, in turns of their own.
    ASSERT_TRUE(esperarQue(
        [&] { return !area()->adelantando() && area()->turnosAdelantados() == TaAreaTrabajo::kTurnosAdelanto; }, 5000));
    EXPECT_EQ(area()->modelo().arrancadoPara(), QStringLiteral("A"));
    TrabajoContenido *p = v->findChild<TrabajoContenido *>();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->isVisible());
    ASSERT_TRUE(p->parentWidget());
    EXPECT_EQ(p->size(), p->parentWidget()->contentsRect().size()) << "laid out at the size it shows at";
    EXPECT_EQ(filasDe(p, QStringLiteral("A")), 2);
    EXPECT_EQ(v->modelo().seccion(), Seccion::chats);
}

INSTANTIATE_TEST_SUITE_P(
    Entradas, TrabajoTrasEntrarConEntrada,
    ::testing::Values(Entrada{"raton", [](QWidget *w, int paso) { QTest::mouseMove(w, QPoint(40 + paso % 60, 80)); }},
                      Entrada{"rueda",
                              [](QWidget *w, int paso) {
                                  QWheelEvent rueda(QPointF(40, 80), w->mapToGlobal(QPointF(40, 80)), QPoint(),
                                                    QPoint(0, paso % 2 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                                                    Qt::NoScrollPhase, false);
                                  QApplication::sendEvent(w, &rueda);
                              }},
                      Entrada{"tecla", [](QWidget *w, int) { QTest::keyClick(w, Qt::Key_Down); }}),
    [](const ::testing::TestParamInfo<Entrada> &i) { return std::string(i.param.nombre); });

} // namespace

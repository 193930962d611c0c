// The areas' screens in the window, on a real embedded service: left a while they are deleted (the
// models stay), and the next show makes them again, complete in their first paint, at the section,
// tab or pane the user left; a short absence keeps them, and so does an edit in progress.
#include "app/ventana/MainSplit.h"
#include "app/areas/TaArea.h"
#include "app/areas/TaAreaAjustes.h"
#include "app/areas/TaAreaEmpresa.h"
#include "app/areas/TaAreaFeed.h"
#include "app/areas/TaAreaTrabajo.h"
#include "app/areas/TaAreas.h"
#include "company/ModeloMiEmpresa.h"
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/muro/detalle/ComposerComentarioPost.h"
#include "model/sesion/AuthModel.h"
#include "settings/AjustesModelo.h"
#include "support/ServicioDePrueba.h"
#include "support/VentanaDePrueba.h"
#include "theme/color/TaIconos.h"
#include "work/TrabajoModelo.h"
#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/TrabajoDetalle.h"
#include "VentanaPrueba.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using db::Value;

namespace {

struct AreasDejadas : VentanaSobreServicio {
    NumerosDePrueba numeros;
    // The window's wait here: well above the event loop's turns on a loaded machine.
    static constexpr int kEspera = 1500;

    void SetUp() override
    {
        entrarAna();
        ASSERT_FALSE(HasFatalFailure());
        const std::string u = ana.toStdString();
        ASSERT_TRUE(membresia(ana, {{"A", "Alfa"}}));
        ASSERT_TRUE(e.escribir("empresas/A", Value::map({{"nombre", "Alfa"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + u, Value::map({{"nombre", "Ana Pérez"}, {"rol", "admin"}})));
        ASSERT_TRUE(e.escribir("empresas/A/tareas/t1",
                               Value::map({{"titulo", "Revisar el contrato"},
                                           {"estado", "Pendiente"},
                                           {"hecha", Value(false)},
                                           {"ts", Value(db::Timestamp{1700000000, 0})},
                                           {"creadorUid", Value(u)},
                                           {"responsables", Value(db::Array{Value(u)})}})));
        ASSERT_TRUE(e.escribir("empresas/A/muro/p1", Value::map({{"autorUid", Value(u)},
                                                                 {"contenido", "Cerramos el trimestre"},
                                                                 {"ts", Value(db::Timestamp{1700000000, 0})}})));
        iniciarModelos();
        ASSERT_FALSE(HasFatalFailure());

        // The areas as the app's window makes them.
        auto ventana = taVentanaDePrueba(e, *auth, *ws, false, &numeros);
        ventana->fijarEsperaPantallas(kEspera);
        mostrarVentana(std::move(ventana), {1180, 720});
    }

    TaArea *area(Seccion s) { return v->pantallaDe(s).area; }
    // Shown, with the time its stores take to answer and the columns to settle.
    void mostrar(Seccion s)
    {
        v->comandos()->irA(s);
        ASSERT_EQ(v->modelo().seccion(), s);
        girar(300);
    }
    QImage columnas() const { return v->split()->grab().toImage(); }
    void esperarSoltadas(Seccion s)
    {
        QSignalSpy soltadas(area(s), &TaArea::pantallasSoltadas);
        EXPECT_TRUE(esperarQue([&] { return soltadas.count() == 1; }, kEspera + 5000));
    }
};

struct CasoArea {
    Seccion s;
    const char *titulo;
    // What the user leaves chosen in the area's model, and whether it is still chosen.
    std::function<void(TaArea *)> elegir;
    std::function<bool(TaArea *)> elegido;
    // The model keeps its data while the area is away for the test's wait.
    bool conDatosFuera;
};

const CasoArea kCasos[] = {
    {Seccion::feed, "Feed", [](TaArea *a) { static_cast<TaAreaFeed *>(a)->modelo().ponerFiltro(FeedFiltro::comunicados); },
     [](TaArea *a) { return static_cast<TaAreaFeed *>(a)->modelo().filtro() == FeedFiltro::comunicados; }, false},
    {Seccion::trabajo, "Trabajo",
     [](TaArea *a) {
         auto &m = static_cast<TaAreaTrabajo *>(a)->modelo();
         m.setTareaSel(QStringLiteral("t1"));
     },
     [](TaArea *a) { return static_cast<TaAreaTrabajo *>(a)->modelo().tareaSel() == QStringLiteral("t1"); }, true},
    {Seccion::empresa, "Mi Empresa",
     [](TaArea *a) { static_cast<TaAreaEmpresa *>(a)->modelo().setSeccion(SeccionEmpresa::directorio); },
     [](TaArea *a) { return static_cast<TaAreaEmpresa *>(a)->modelo().seccion() == SeccionEmpresa::directorio; }, false},
    {Seccion::ajustes, "Ajustes", [](TaArea *a) { static_cast<TaAreaAjustes *>(a)->modelo().setPanel(PanelAjustes::apariencia); },
     [](TaArea *a) { return static_cast<TaAreaAjustes *>(a)->modelo().panel() == PanelAjustes::apariencia; }, false},
};

} // namespace

// A look elsewhere shorter than the wait keeps the columns (the same widgets come back); left
// longer they are deleted, the model keeping what the user chose, and the next show makes them
// again. The first paint of that return (the layouts posted before it done, nothing else) is the first
// paint of a return to the kept columns; where the model kept its data while away (the work area
// waits before it lets go), it is the picture the area had when it was left.
TEST_F(AreasDejadas, UnRatoFueraSeBorranYVuelvenComoEstaban)
{
    // What the first frame paints: the layouts posted before it, nothing else (a zero-time timer
    // may fire after the frame as well as before it).
    const auto primerCuadro = [this] {
        for (int pasada = 0; pasada < 3; ++pasada)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return columnas();
    };
    int conIconos = 0;   // areas that drew icons of their own before they were let go
    for (const CasoArea &c : kCasos) {
        mostrar(c.s);
        TaArea *a = area(c.s);
        ASSERT_TRUE(a) << c.titulo;
        c.elegir(a);
        girar(300);
        const QImage dejada = columnas();
        QPointer<QWidget> contenido = v->contenidoActual();
        QPointer<QWidget> detalle = v->detalleActual();

        // A short absence.
        mostrar(Seccion::chats);
        EXPECT_TRUE(v->pantallasPorSoltar(c.s)) << c.titulo;
        girar(kEspera / 3);
        v->comandos()->irA(c.s);
        const QImage guardadas = primerCuadro();
        EXPECT_FALSE(v->pantallasPorSoltar(c.s)) << c.titulo;
        EXPECT_EQ(v->contenidoActual(), contenido.data()) << c.titulo << ": the same widgets";
        EXPECT_EQ(v->detalleActual(), detalle.data()) << c.titulo;
        girar(300);

        // Left longer than the wait: the columns go, and the icons and shapes the views drew with
        // them (what the chat list shows draws its own again).
        const int iconos = TaIconos::iconosGuardados();
        mostrar(Seccion::chats);
        esperarSoltadas(c.s);
        if (iconos > 0) {
            EXPECT_LT(TaIconos::iconosGuardados(), iconos) << c.titulo;
            ++conIconos;
        }
        EXPECT_FALSE(contenido) << c.titulo;
        EXPECT_FALSE(detalle) << c.titulo;
        EXPECT_FALSE(v->areaHecha(c.s)) << c.titulo;
        EXPECT_FALSE(v->pantallasPorSoltar(c.s)) << c.titulo;
        EXPECT_TRUE(c.elegido(a)) << c.titulo << ": the model keeps the user's choice";

        v->comandos()->irA(c.s);
        const QImage hechas = primerCuadro();
        EXPECT_TRUE(v->areaHecha(c.s)) << c.titulo;
        ASSERT_NE(v->contenidoActual(), nullptr) << c.titulo;
        EXPECT_EQ(v->contenidoActual(), v->pantallaDe(c.s).contenido) << c.titulo;
        EXPECT_EQ(v->detalleActual(), v->pantallaDe(c.s).detalle) << c.titulo;
        EXPECT_TRUE(c.elegido(a)) << c.titulo;
        EXPECT_TRUE(hechas == guardadas) << c.titulo << ": the first paint of the columns made again is not the kept ones'";
        if (c.conDatosFuera) {
            EXPECT_TRUE(hechas == dejada) << c.titulo << ": the first paint is not the area as it was left";
        }
        mostrar(Seccion::chats);
    }
    EXPECT_GE(conIconos, 1);
}

// An edit in progress keeps the columns past the wait, as long as it lasts: a sheet open over the
// window (here one of the area's columns opened), a comment being written under a post or in a
// task's detail.
// Once it is done, the next wait lets them go.
TEST_F(AreasDejadas, UnaEdicionEnCursoLasGuarda)
{
    struct Caso {
        Seccion s;
        const char *titulo;
        std::function<void()> empezar;
        std::function<void()> terminar;
    };
    QPointer<QDialog> hoja;
    const auto abrirHoja = [&](Seccion s) {
        return [this, &hoja, s] {
            hoja = new QDialog(v->pantallaDe(s).detalle);
            hoja->open();
        };
    };
    const auto cerrarHoja = [&hoja] {
        if (hoja)
            hoja->reject();
    };
    const auto comentario = [this]() -> QPlainTextEdit * {
        auto *columna = qobject_cast<TrabajoDetalle *>(v->pantallaDe(Seccion::trabajo).detalle);
        auto *d = columna ? qobject_cast<DetalleTareaView *>(columna->cuerpo()) : nullptr;
        return d ? d->campoComentario() : nullptr;
    };
    const auto composer = [this]() -> QLineEdit * {
        QWidget *detalle = v->pantallaDe(Seccion::feed).detalle;
        auto *c = detalle ? detalle->findChild<ComposerComentarioPost *>() : nullptr;
        return c ? c->campo() : nullptr;
    };
    const Caso casos[] = {
        {Seccion::feed, "una hoja del feed", abrirHoja(Seccion::feed), cerrarHoja},
        {Seccion::feed, "un comentario de una publicación",
         [&] {
             FeedModelo &m = static_cast<TaAreaFeed *>(area(Seccion::feed))->modelo();
             ASSERT_TRUE(esperarQue([&] { return m.store().posts().size() == 1; }));
             m.ponerSelId(QStringLiteral("p1"));
             ASSERT_TRUE(esperarQue([&] { return composer() && composer()->isVisible(); }));
             composer()->setFocus();
             QTest::keyClicks(composer(), QStringLiteral("Buen trabajo"));
         },
         [&] { composer()->clear(); }},
        {Seccion::empresa, "una hoja de Mi Empresa", abrirHoja(Seccion::empresa), cerrarHoja},
        {Seccion::ajustes, "una hoja de Ajustes", abrirHoja(Seccion::ajustes), cerrarHoja},
        {Seccion::trabajo, "un comentario de una tarea",
         [&] {
             static_cast<TaAreaTrabajo *>(area(Seccion::trabajo))->modelo().setTareaSel(QStringLiteral("t1"));
             girar(300);
             ASSERT_TRUE(comentario());
             comentario()->setFocus();
             QTest::keyClicks(comentario(), QStringLiteral("Lo miro luego"));
         },
         [&] { comentario()->clear(); }},
    };
    for (const Caso &c : casos) {
        mostrar(c.s);
        c.empezar();
        QPointer<QWidget> contenido = v->contenidoActual();
        mostrar(Seccion::chats);
        ASSERT_TRUE(v->pantallasPorSoltar(c.s)) << c.titulo;
        girar(kEspera * 2);
        EXPECT_TRUE(contenido) << c.titulo << ": kept while the edit lasts";
        EXPECT_TRUE(v->areaHecha(c.s)) << c.titulo;
        EXPECT_TRUE(v->pantallasPorSoltar(c.s)) << c.titulo << ": it waits again";
        c.terminar();
        esperarSoltadas(c.s);
        EXPECT_FALSE(contenido) << c.titulo;
    }
}

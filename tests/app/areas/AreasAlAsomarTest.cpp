// The app's window prepares the areas made ahead only once the pointer comes onto the sidebar
// (MainSplit::Fabricas::adelantarAlAsomar): a session that stays on its chat list makes none of
// them and starts none of their stores; the pointer on the sidebar prepares the four one after
// another without pauses, so the area clicked next opens in the frame that stays, as one prepared
// after the chat list did.
// And the pages the session's first answers freed go back once, a while after the chat list's.
// An area shown before its stores answered (a shortcut before the pointer ever came onto the
// sidebar, a click as it arrives) keeps the window's last frame until they have: what reaches the
// screen changes once, to the area whole.
#include "app/ventana/MainSplit.h"
#include "app/ventana/SidebarView.h"
#include "app/areas/TaArea.h"
#include "app/areas/TaAreaAjustes.h"
#include "app/areas/TaAreaEmpresa.h"
#include "app/areas/TaAreaFeed.h"
#include "app/areas/TaAreaTrabajo.h"
#include "chat/TaComandos.h"
#include "company/ModeloMiEmpresa.h"
#include "model/Documentos.h"
#include "model/TaCalendarioTrabajo.h"
#include "settings/AjustesModelo.h"
#include "support/EsperaEventos.h"
#include "support/VentanaDePrueba.h"
#include "work/TareasStore.h"
#include "work/TrabajoModelo.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/TrabajoContenido.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using db::Value;

namespace {

struct AreasAlAsomar : VentanaSobreServicio {
    void SetUp() override
    {
        entrarAna();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(membresia(ana, {{"A", "Alfa"}}));
        const std::string u = ana.toStdString();
        ASSERT_TRUE(e.escribir("empresas/A", Value::map({{"nombre", Value("Alfa")}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + u,
                               Value::map({{"uid", Value(u)}, {"nombre", Value("Ana Pérez")}})));
        const Value vence(db::Timestamp::fromMillis(
            TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime()).toMSecsSinceEpoch()));
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(e.escribir("empresas/A/tareas/A-t" + std::to_string(i),
                                   doc::mapa({{"titulo", Value("Alfa tarea " + std::to_string(i))},
                                              {"estado", "Pendiente"},
                                              {"hecha", Value(false)},
                                              {"venceTs", vence},
                                              {"ts", vence},
                                              {"creadorUid", Value(u)},
                                              {"responsables", Value(db::Array{Value(u)})}})));
        iniciarModelos();
        ASSERT_FALSE(HasFatalFailure());
        // The pointer away from where the sidebar shows: a window shown under it gets its Enter.
        QCursor::setPos(1500, 1000);
        mostrarVentana(taVentanaDePrueba(e, *auth, *ws, true, nullptr, true), {1180, 780});
    }

    template <class T>
    T *area(const char *nombre) const
    {
        return v->findChild<T *>(QLatin1String(nombre));
    }
    void asomar()
    {
        auto *barra = v->split()->findChild<SidebarView *>();
        ASSERT_TRUE(barra);
        QEvent entra(QEvent::Enter);
        QCoreApplication::sendEvent(barra, &entra);
    }
    // The section chosen; then only what its first frame runs (the layouts posted before it).
    void mostrar(Seccion s)
    {
        v->comandos()->irA(s);
        for (int pasada = 0; pasada < 3; ++pasada)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    QImage columnas() const { return v->split()->grab().toImage(); }
    QImage enPantalla() const { return taEnPantalla(v.get()); }
    int cambiosEnPantalla(QImage &ultima, int ms) const { return taCambiosEnPantalla(v.get(), ultima, ms); }
    // Each of `secciones` in turn, made on its show (no pointer came onto the sidebar) or, with
    // `asomada`, prepared in the instant before the first (the click sent as the pointer arrives):
    // what reaches the screen changes once for each, to the area whole.
    void unCambioCadaUna(bool asomada, const std::vector<Seccion> &secciones)
    {
        // Long enough for the service's answers on a loaded machine: let go by them, not the bound.
        v->fijarEsperaRespuestas(10'000);
        ASSERT_TRUE(esperarQue([&] { return !v->split()->findChildren<SidebarView *>().isEmpty(); }));
        QImage ultima = enPantalla();
        cambiosEnPantalla(ultima, 400);   // the chat list settled
        if (asomada)
            asomar();
        for (const Seccion s : secciones) {
            SCOPED_TRACE(int(s));
            v->comandos()->irA(s);
            EXPECT_EQ(cambiosEnPantalla(ultima, 1200), 1) << "painted before its answers came, then again";
            EXPECT_FALSE(v->esperandoRespuestas());
            if (s == Seccion::empresa) {
                EXPECT_EQ(textoDe(v->detalleActual(), "heroeNombre").toStdString(), "Alfa");
            }
            if (auto *ajustes = area<TaAreaAjustes>("areaAjustes"); ajustes && s == Seccion::ajustes) {
                EXPECT_TRUE(ajustes->modelo().respondido());
            }
        }
    }
    static QString textoDe(QWidget *raiz, const char *nombre)
    {
        auto *l = raiz ? raiz->findChild<QLabel *>(QLatin1String(nombre)) : nullptr;
        return l ? l->text() : QString();
    }
};

TEST_F(AreasAlAsomar, SinElPunteroEnLaBarraNoSeHaceNinguna)
{
    // Past the chat list's first answer and the wait of the areas prepared later.
    ASSERT_TRUE(esperarQue([&] { return !v->split()->findChildren<SidebarView *>().isEmpty(); }));
    girar(TaArea::kPrepararTrasMs + 700);
    for (const Seccion s : {Seccion::feed, Seccion::trabajo, Seccion::empresa, Seccion::ajustes}) {
        SCOPED_TRACE(int(s));
        EXPECT_FALSE(v->areaHecha(s));
    }
    EXPECT_EQ(area<TaAreaFeed>("areaFeed"), nullptr);
    EXPECT_EQ(area<TaAreaTrabajo>("areaTrabajo"), nullptr);
    EXPECT_EQ(area<TaAreaEmpresa>("areaEmpresa"), nullptr);
    EXPECT_EQ(area<TaAreaAjustes>("areaAjustes"), nullptr);
}

TEST_F(AreasAlAsomar, ElPunteroEnLaBarraLasPreparaYSuPrimerCuadroSeQueda)
{
    girar(300);
    asomar();
    ASSERT_FALSE(HasFatalFailure());
    // At once, no timer waited for: the company area's stores run. Then the others one after
    // another, each as soon as the one before has its answers and its columns, no pause in the
    // user's input waited for (keys keep coming here): a click right behind the pointer finds at
    // most one other on its way, and its own is made first.
    TaAreaEmpresa *empresa = area<TaAreaEmpresa>("areaEmpresa");
    ASSERT_TRUE(empresa);
    EXPECT_TRUE(empresa->modelo().arrancado());
    const std::pair<Seccion, const char *> areas[] = {
        {Seccion::empresa, "areaEmpresa"}, {Seccion::ajustes, "areaAjustes"}, {Seccion::trabajo, "areaTrabajo"},
        {Seccion::feed, "areaFeed"}};
    std::vector<Seccion> orden;
    ASSERT_TRUE(esperarQue(
        [&] {
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
            QCoreApplication::sendEvent(v.get(), &tecla);
            for (const auto &[s, nombre] : areas) {
                auto *a = v->findChild<TaArea *>(QLatin1String(nombre));
                if (a && a->conPantallas() && std::find(orden.begin(), orden.end(), s) == orden.end())
                    orden.push_back(s);
            }
            return orden.size() == std::size(areas);
        },
        5000))
        << "not all prepared while keys came";
    EXPECT_EQ(orden, (std::vector<Seccion>{Seccion::empresa, Seccion::ajustes, Seccion::trabajo, Seccion::feed}));
    TaAreaAjustes *ajustes = area<TaAreaAjustes>("areaAjustes");
    ASSERT_TRUE(ajustes);
    EXPECT_TRUE(ajustes->modelo().store().corriendo());
    TaAreaTrabajo *trabajo = area<TaAreaTrabajo>("areaTrabajo");
    ASSERT_TRUE(trabajo);
    ASSERT_TRUE(esperarQue(
        [&] {
            return trabajo->modelo().tareas().tareas().size() == 2 && !trabajo->modelo().tareas().cargando()
                   && trabajo->conPantallas() && !trabajo->adelantando() && empresa->conPantallas()
                   && textoDe(empresa->pantalla().detalle, "heroeNombre") == QStringLiteral("Alfa");
        },
        5000));
    EXPECT_EQ(v->modelo().seccion(), Seccion::chats) << "prepared without being shown";

    mostrar(Seccion::empresa);
    QImage primero = columnas();
    EXPECT_EQ(textoDe(v->detalleActual(), "heroeNombre").toStdString(), "Alfa");
    girar(600);
    EXPECT_TRUE(primero == columnas()) << "a later frame changed what Mi Empresa's first showed";

    mostrar(Seccion::trabajo);
    auto *p = qobject_cast<TrabajoContenido *>(v->contenidoActual());
    ASSERT_TRUE(p);
    EXPECT_GE(p->filas()->filaDe(QStringLiteral("A-t0")), 0) << "the tasks in the first frame";
    EXPECT_GE(p->filas()->filaDe(QStringLiteral("A-t1")), 0);
    primero = columnas();
    girar(600);
    EXPECT_TRUE(primero == columnas()) << "a later frame changed what Trabajo's first showed";
}

TEST_F(AreasAlAsomar, PorSuAtajoAntesDeNingunPunteroCambiaLaPantallaUnaVez)
{
    unCambioCadaUna(false, {Seccion::empresa, Seccion::ajustes, Seccion::chats, Seccion::ajustes});
}

TEST_F(AreasAlAsomar, ConElPunteroLlegandoALaBarraCambiaLaPantallaUnaVez)
{
    unCambioCadaUna(true, {Seccion::empresa, Seccion::ajustes, Seccion::empresa});
}

TEST_F(AreasAlAsomar, LaMemoriaDeLasPrimerasRespuestasSeDevuelveUnaVez)
{
    int devueltas = 0;
    v->modelo().devolverMemoria = [&] { ++devueltas; };
    girar(MainSplit::kDevolverTrasEntrarMs / 2);
    EXPECT_EQ(devueltas, 0) << "given back while the start's answers were still coming";
    ASSERT_TRUE(esperarQue([&] { return devueltas == 1; }, MainSplit::kDevolverTrasEntrarMs + 3000));
    // More answers and repaints after it ask for nothing more.
    asomar();
    girar(MainSplit::kDevolverTrasEntrarMs + 500);
    EXPECT_EQ(devueltas, 1);
}

} // namespace

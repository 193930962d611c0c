// The space, goal and habit details of two people on one real embedded service, each with the
// app's own clients, the work screen and the detail column: what Ana (the space's administrator)
// does in her details reaches Beto's open details (the project's state, a milestone ticked, Beto
// made administrator and then offered the milestone tick, a goal's counter stepped), Ana marks a
// team habit and sees its days strip while Beto's copy keeps his own count, and Ana deletes an
// empty space through its confirmation while Beto has it open: his list loses it and his
// column leaves it; a space with an open task is refused with the service's reason.
#include "DosPersonasTrabajo.h"
#include "work/EspaciosStore.h"
#include "work/TrabajoModelo.h"
#include "work/detalle/DetalleEspacioView.h"
#include "work/detalle/DetalleHabitoView.h"
#include "work/detalle/DetalleMetaView.h"
#include "work/detalle/RejillaDias.h"
#include "work/detalle/TrabajoDetalle.h"
#include "work/pantalla/TrabajoContenido.h"

#include "model/Documentos.h"
#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaPulsacionLarga.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace doc;

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// One person's window: the work screen beside the detail column.
struct Puesto {
    std::unique_ptr<TrabajoModelo> modelo;
    std::unique_ptr<QWidget> ventana;
    TrabajoContenido *pantalla = nullptr;
    TrabajoDetalle *columna = nullptr;
    Puesto(db::Database &db, const QString &uid, const QString &nombre)
    {
        modelo = std::make_unique<TrabajoModelo>(db);
        modelo->iniciar("e1", uid, nombre);
        ventana = std::make_unique<QWidget>();
        auto *h = new QHBoxLayout(ventana.get());
        h->setContentsMargins(0, 0, 0, 0);
        pantalla = new TrabajoContenido(*modelo, ventana.get());
        columna = new TrabajoDetalle(*modelo, ventana.get());
        pantalla->setFixedWidth(360);
        h->addWidget(pantalla);
        h->addWidget(columna, 1);
        ventana->resize(1100, 900);
        ventana->show();
    }
    template <class V> V *vista() const { return qobject_cast<V *>(columna->cuerpo()); }
    template <class W = QWidget> W *hijo(const QString &nombre) const
    {
        return columna->cuerpo() ? columna->cuerpo()->findChild<W *>(nombre) : nullptr;
    }
    QString texto(const QString &nombre) const
    {
        auto *l = hijo<QLabel>(nombre);
        return l ? l->text() : QString();
    }
};

// The actions of a row's options, opened by a secondary click on it.
QList<QAction *> menuDe(QWidget *fila)
{
    if (!fila)
        return {};
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5), fila->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(fila, &ev);
    auto *p = fila->findChild<TaPulsacionLarga *>();
    return p && p->menuContextual() ? p->menuContextual()->actions() : QList<QAction *>{};
}

struct DetallesDosSesiones : DosPersonasTrabajo {
    std::unique_ptr<Puesto> pa, pb;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(entrarAmbos());
        const auto espacio = [&](const char *nombre, db::Value hitos) {
            return mapa({{"nombre", nombre}, {"tipo", "proyecto"}, {"estado", "Planeación"},
                         {"creadorUid", ana.toStdString()}, {"admins", lista({ana.toStdString()})},
                         {"miembros", lista({ana.toStdString(), beto.toStdString()})}, {"hitos", std::move(hitos)}});
        };
        ASSERT_TRUE(e.escribir("empresas/e1/espacios/s1", espacio("Lanzamiento", lista({mapa({{"titulo", "Kickoff"}, {"hecho", false}})}))));
        ASSERT_TRUE(e.escribir("empresas/e1/espacios/s2", espacio("Vacío", lista({}))));
        ASSERT_TRUE(e.escribir("empresas/e1/tareas/t1",
                               mapa({{"titulo", "Preparar la feria"}, {"hecha", false}, {"espacioId", "s1"},
                                     {"creadorUid", ana.toStdString()}, {"responsables", lista({ana.toStdString()})}})));
        ASSERT_TRUE(e.escribir("empresas/e1/metas/m1", mapa({{"nombre", "Clientes"}, {"tipo", "numero"}, {"objetivo", int64_t(10)},
                                                             {"valorActual", int64_t(0)}, {"activo", true},
                                                             {"creadorUid", ana.toStdString()}})));
        ASSERT_TRUE(e.escribir("empresas/e1/habitos/h1",
                               mapa({{"nombre", "Caminar"}, {"cantidad", int64_t(1)}, {"periodo", "dia"}, {"activo", true},
                                     {"esEmpresa", true}, {"creadorUid", ana.toStdString()}, {"color", int64_t(0xFF34C759)}})));
        pa = std::make_unique<Puesto>(*e.db, ana, u("Ana Torres"));
        pb = std::make_unique<Puesto>(*otra.db, beto, u("Beto Ruiz"));
        for (Puesto *p : {pa.get(), pb.get()})
            ASSERT_TRUE(esperarQue([&] {
                return p->modelo->espacios().espacios().size() == 2 && p->modelo->metas().metas().size() == 1 &&
                       !p->modelo->habitos().empresa().isEmpty() && p->modelo->tareasDeEspacio("s1").size() == 1;
            }));
    }
    void TearDown() override
    {
        pb.reset();
        pa.reset();
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    }
    static void abrirEspacio(Puesto &p, const char *id)
    {
        p.modelo->setPestana(PestanaTrabajo::espacios);
        p.modelo->setEspacioSel(u(id));
    }
};

} // namespace

TEST_F(DetallesDosSesiones, LoQueHaceUnaEnSusDetallesLoVeLaOtra)
{
    abrirEspacio(*pa, "s1");
    abrirEspacio(*pb, "s1");
    ASSERT_TRUE(esperarQue([&] { return pa->hijo(u("hito.0")) && pb->hijo(u("hito.0")); }));
    DetalleEspacioView *vb = pb->vista<DetalleEspacioView>();
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(pb->texto(u("conteoEspacio")), u("1 abierta · 0 hechas"));
    // Beto is no administrator: the tick is his to look at only.
    ASSERT_NE(pb->hijo<QAbstractButton>(u("marcaHito.0")), nullptr);
    EXPECT_FALSE(pb->hijo<QAbstractButton>(u("marcaHito.0"))->isEnabled());

    // Ana sets the project's state: Beto's picker follows.
    auto *estado = pa->hijo<QComboBox>(u("estadoEspacio"));
    ASSERT_NE(estado, nullptr);
    const int activo = estado->findText(u("Activo"));
    ASSERT_GE(activo, 0);
    estado->setCurrentIndex(activo);
    emit estado->activated(activo);
    ASSERT_TRUE(esperarQue([&] {
        auto *suyo = pb->hijo<QComboBox>(u("estadoEspacio"));
        return suyo && suyo->currentText() == u("Activo") && pb->vista<DetalleEspacioView>()->espacio()->estado == u("Activo");
    }));

    // Ana ticks the milestone: Beto's shows it done.
    QAbstractButton *marca = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (marca = pa->hijo<QAbstractButton>(u("marcaHito.0"))) && marca->isEnabled(); }));
    marca->click();
    ASSERT_TRUE(esperarQue([&] {
        auto *v = pb->vista<DetalleEspacioView>();
        return v && v->espacio() && !v->espacio()->hitos.isEmpty() && v->espacio()->hitos[0].hecho;
    }));

    // Ana makes Beto an administrator from his row's options: his tick becomes his to use.
    QAction *hacerAdmin = nullptr;
    for (QAction *a : menuDe(pa->hijo(u("integrante.") + beto)))
        if (a->text() == u("Hacer admin"))
            hacerAdmin = a;
    ASSERT_NE(hacerAdmin, nullptr);
    hacerAdmin->trigger();
    ASSERT_TRUE(esperarQue([&] {
        auto *suya = pb->hijo<QAbstractButton>(u("marcaHito.0"));
        return suya && suya->isEnabled() && pb->hijo(u("integrante.") + beto)->accessibleDescription() == u("Admin del espacio");
    }));

    // The goal: Ana steps its counter, Beto's detail shows the new count.
    pa->modelo->setPestana(PestanaTrabajo::metas);
    pa->modelo->setMetaSel(u("m1"));
    pb->modelo->setPestana(PestanaTrabajo::metas);
    pb->modelo->setMetaSel(u("m1"));
    ASSERT_TRUE(esperarQue([&] { return pa->hijo<QSpinBox>(u("pasoMeta")) && pb->texto(u("contadorMeta")) == u("0"); }));
    pa->hijo<QSpinBox>(u("pasoMeta"))->stepUp();
    ASSERT_TRUE(esperarQue([&] {
        return pb->texto(u("contadorMeta")) == u("1") && pb->vista<DetalleMetaView>()->meta()->valorActual == 1;
    }));
    EXPECT_TRUE(pb->texto(u("avanceMeta")).startsWith(u("1 de 10"))) << pb->texto(u("avanceMeta")).toStdString();

    // The team habit: Ana marks it and her strip shows today met; Beto's count is his own.
    pa->modelo->setPestana(PestanaTrabajo::habitos);
    pa->modelo->setHabitoSel(u("h1"));
    pb->modelo->setPestana(PestanaTrabajo::habitos);
    pb->modelo->setHabitoSel(u("h1"));
    ASSERT_TRUE(esperarQue([&] { return pa->hijo<QAbstractButton>(u("marcarHabito")) && pb->vista<DetalleHabitoView>(); }));
    pa->hijo<QAbstractButton>(u("marcarHabito"))->click();
    ASSERT_TRUE(esperarQue([&] {
        RejillaDias *r = pa->vista<DetalleHabitoView>() ? pa->vista<DetalleHabitoView>()->rejilla() : nullptr;
        return pa->texto(u("cuentaHoy")) == u("1 de 1 por día") && r && r->dias().size() == 30 && r->dias().last().ok;
    }));
    girar(200);
    EXPECT_EQ(pb->texto(u("cuentaHoy")), u("0 de 1 por día"));
    capturarPng(pa->ventana.get(), u("detalles-dos-sesiones-habito"));
}

TEST_F(DetallesDosSesiones, BorrarUnEspacioVacioYNoUnoConTareasAbiertas)
{
    abrirEspacio(*pa, "s2");
    abrirEspacio(*pb, "s2");
    ASSERT_TRUE(esperarQue([&] { return pa->vista<DetalleEspacioView>() && pb->vista<DetalleEspacioView>(); }));
    const auto confirmar = [&](Puesto &p) {
        QMessageBox *caja = nullptr;
        esperarQue([&] { return (caja = p.pantalla->findChild<QMessageBox *>(u("confirmarEliminarEspacio"))) && caja->isVisible(); });
        if (!caja)
            return false;
        for (QAbstractButton *b : caja->buttons())
            if (b->text() == u("Eliminar")) {
                b->click();
                return true;
            }
        return false;
    };
    // What the toolbar's "Eliminar espacio" asks: Ana confirms.
    pa->modelo->setEspacioAEliminar(*pa->vista<DetalleEspacioView>()->espacio());
    ASSERT_TRUE(confirmar(*pa));
    ASSERT_TRUE(esperarQue([&] { return !e.leer("empresas/e1/espacios/s2").has_value(); }));
    // Beto's list loses it and his column leaves it.
    ASSERT_TRUE(esperarQue([&] { return pb->modelo->espacios().espacios().size() == 1 && !pb->vista<DetalleEspacioView>(); }));
    ASSERT_TRUE(esperarQue([&] { return !pa->modelo->espacioSel().has_value(); })) << pa->modelo->espacioSel().value_or(u("-")).toStdString();

    // A space with an open task stays, and Ana is told why.
    abrirEspacio(*pa, "s1");
    ASSERT_TRUE(esperarQue([&] { return pa->vista<DetalleEspacioView>() && pa->vista<DetalleEspacioView>()->espacio(); }));
    pa->modelo->setEspacioAEliminar(*pa->vista<DetalleEspacioView>()->espacio());
    ASSERT_TRUE(confirmar(*pa));
    ASSERT_TRUE(esperarQue([&] { return pa->modelo->aviso().has_value(); }));
    EXPECT_EQ(*pa->modelo->aviso(), EspaciosStore::kConTareas);
    EXPECT_TRUE(e.leer("empresas/e1/espacios/s1").has_value());
    EXPECT_EQ(pb->modelo->espacios().espacios().size(), 1);
}

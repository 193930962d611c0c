// The work area's main screen of two people on one real embedded service, each with the app's own
// clients: Beto assigns Ana a task, Ana accepts it from its card, Beto follows it in "Delegadas"
// and nudges once, Ana checks it off from its row and Beto's copy shows it done; Ana drags a task
// onto tomorrow in the day strip and the day counts move.
#include "DosPersonasTrabajo.h"
#include "work/FechasTrabajo.h"
#include "work/PersonasTarea.h"
#include "work/TrabajoModelo.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/PanelTareasTrabajo.h"
#include "work/pantalla/TiraDias.h"
#include "work/pantalla/TrabajoContenido.h"

#include "model/Documentos.h"
#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"

#include "theme/color/TaApariencia.h"

#include <QListView>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One person's work area: the model started on e1 and its main screen in a window.
struct Puesto {
    std::unique_ptr<TrabajoModelo> modelo;
    std::unique_ptr<QWidget> ventana;
    TrabajoContenido *pantalla = nullptr;
    Puesto(db::Database &db, const QString &uid, const QString &nombre)
    {
        modelo = std::make_unique<TrabajoModelo>(db);
        modelo->iniciar("e1", uid, nombre);
        ventana = std::make_unique<QWidget>();
        pantalla = new TrabajoContenido(*modelo, ventana.get());
        pantalla->resize(380, 640);
        ventana->resize(380, 640);
        ventana->show();
    }
    QRect rectDe(const QString &id) const
    {
        const int f = pantalla->filas()->filaDe(id);
        return f < 0 ? QRect() : pantalla->lista()->visualRect(pantalla->filas()->index(f));
    }
};

struct DosSesionesTrabajo : DosPersonasTrabajo {
    std::unique_ptr<Puesto> pa, pb;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(entrarAmbos());
        pa = std::make_unique<Puesto>(*e.db, ana, QStringLiteral("Ana Torres"));
        pb = std::make_unique<Puesto>(*otra.db, beto, QStringLiteral("Beto Ruiz"));
        ASSERT_TRUE(esperarQue([&] { return !pa->modelo->tareas().cargando() && !pb->modelo->tareas().cargando(); }));
        // Both directories hold both people before anything is written: the names stored with a
        // task and shown on the rows are read from them.
        ASSERT_TRUE(esperarQue([&] {
            for (const Puesto *p : {pa.get(), pb.get()})
                if (!p->modelo->dir().personas().contains(ana) || !p->modelo->dir().personas().contains(beto))
                    return false;
            return true;
        }));
    }
    void TearDown() override
    {
        pb.reset();
        pa.reset();
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    }
    db::Value campo(const QString &id, std::string_view k)
    {
        auto d = e.leer("empresas/e1/tareas/" + id.toStdString());
        const db::Value *v = d ? d->get(k) : nullptr;
        return v ? *v : db::Value();
    }
    int notasNudge(const QString &id)
    {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                             db::Query(db::Path::parse("empresas/e1/tareas/" + id.toStdString() + "/actividad").value()));
        int n = 0;
        for (const db::Document &d : r.ok() ? *r : std::vector<db::Document>{})
            if (const db::Value *t = d.get("tipo"); t && t->isString() && t->stringValue() == "nudge")
                ++n;
        return n;
    }
};

} // namespace

TEST_F(DosSesionesTrabajo, AsignarAceptarSeguirCerrarYMoverDeDia)
{
    // Beto gives Ana a task for today.
    BorradorTarea b;
    b.titulo = QStringLiteral("Preparar la masa madre");
    b.responsables = {ana};
    b.conFecha = true;
    b.fecha = TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime());
    const std::optional<QString> id = pb->modelo->tareas().guardar(b, std::nullopt, beto, QStringLiteral("Beto Ruiz"),
                                                                   pb->modelo->dir().personas());
    ASSERT_TRUE(id);
    // Ana sees it as a card waiting for her answer; it is not in her day counts yet.
    ASSERT_TRUE(esperarQue([&] {
        const int f = pa->pantalla->filas()->filaDe(*id);
        return f >= 0 && pa->pantalla->filas()->filas()[f].porAceptar;
    }));
    const QString hoy = claveDia(QDateTime::currentDateTime());
    EXPECT_FALSE(pa->pantalla->conteosFecha().contains(hoy));
    capturarPng(pa->ventana.get(), "trabajo_dos_ana_por_aceptar_claro");
    // "Aceptar" on the painted card.
    {
        const QRect r = pa->rectDe(*id);
        const DisposicionPorAceptar d = disponerPorAceptar(*pa->pantalla->filas()->filas()[pa->pantalla->filas()->filaDe(*id)].tarea,
                                                           pa->modelo->dir().personas(), r, QDateTime::currentDateTime());
        EXPECT_EQ(d.quien, QStringLiteral("Beto"));
        QTest::mouseClick(pa->pantalla->lista()->viewport(), Qt::LeftButton, {}, d.aceptar.center().toPoint());
    }
    ASSERT_TRUE(esperarQue([&] {
        const db::Value v = campo(*id, "aceptacion");
        const db::Value *a = v.isMap() ? v.get(ana.toStdString()) : nullptr;
        return a && *a == db::Value(std::string("aceptada"));
    }));
    // Now it counts for today on Ana's strip, as an ordinary row.
    ASSERT_TRUE(esperarQue([&] { return pa->pantalla->conteosFecha().value(hoy).pendientes == 1; }));
    ASSERT_TRUE(esperarQue([&] {
        const int f = pa->pantalla->filas()->filaDe(*id);
        return f >= 0 && !pa->pantalla->filas()->filas()[f].porAceptar;
    }));

    // Beto follows it in "Delegadas": a follow-up row with Ana's name, "¿Cómo va?" once. His copy
    // learns of her answer from the service, after hers: until then the row offers "Recordar".
    pb->modelo->setVista(VistaTareas::asignadas);
    ASSERT_TRUE(esperarQue([&] {
        const int f = pb->pantalla->filas()->filaDe(*id);
        return f >= 0 && pb->pantalla->filas()->filas()[f].seguimiento
            && estadoAsignacionDe(*pb->pantalla->filas()->filas()[f].tarea) == QLatin1String("aceptada");
    }));
    const Tarea enBeto = *pb->pantalla->filas()->filas()[pb->pantalla->filas()->filaDe(*id)].tarea;
    const DisposicionSeguimiento ds = disponerSeguimiento(enBeto, pb->modelo->dir().personas(), beto, pb->rectDe(*id),
                                                          QDateTime::currentDateTime(), false);
    EXPECT_EQ(ds.ejecutor, QStringLiteral("Ana Torres"));
    EXPECT_EQ(ds.textoNudge, QStringLiteral("¿Cómo va?"));
    ASSERT_FALSE(ds.nudge.isNull());
    capturarPng(pb->ventana.get(), "trabajo_dos_beto_delegadas_claro");
    QTest::mouseClick(pb->pantalla->lista()->viewport(), Qt::LeftButton, {}, ds.nudge.center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return notasNudge(*id) == 1; }));
    EXPECT_TRUE(pb->pantalla->delegado()->recordado(*id));
    QTest::mouseClick(pb->pantalla->lista()->viewport(), Qt::LeftButton, {}, ds.nudge.center().toPoint());
    girar(300);
    EXPECT_EQ(notasNudge(*id), 1);   // once per row

    // Ana checks it off from its row; Beto's copy shows it done.
    {
        const int f = pa->pantalla->filas()->filaDe(*id);
        const DisposicionFilaTarea &d = pa->pantalla->delegado()->disposicion(f, pa->rectDe(*id), false);
        QTest::mouseClick(pa->pantalla->lista()->viewport(), Qt::LeftButton, {}, d.check.center().toPoint());
    }
    ASSERT_TRUE(esperarQue([&] { return campo(*id, "hecha") == db::Value(true) || pa->modelo->tareaAEntregar().has_value(); }));
    if (pa->modelo->tareaAEntregar())
        pa->modelo->entregarTarea(*pa->modelo->tareaAEntregar(), QString(), {});
    ASSERT_TRUE(esperarQue([&] { return campo(*id, "hecha") == db::Value(true); }));
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr t = pb->modelo->tareas().tarea(*id);
        return t && t->terminada();
    }));
    ASSERT_TRUE(esperarQue([&] { return pa->pantalla->conteosFecha().value(hoy).hechas == 1; }));

    // Ana drags a task of her own onto tomorrow: dropped on the strip's cell, moved there.
    BorradorTarea propia;
    propia.titulo = QStringLiteral("Pedir harina");
    propia.responsables = {ana};
    propia.conFecha = true;
    propia.conHora = true;
    propia.fecha = TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime()).addSecs(3600 * 2);   // 11:00
    const std::optional<QString> pan = pa->modelo->tareas().guardar(propia, std::nullopt, ana, QStringLiteral("Ana Torres"),
                                                                    pa->modelo->dir().personas());
    ASSERT_TRUE(pan);
    ASSERT_TRUE(esperarQue([&] { return pa->pantalla->filas()->filaDe(*pan) >= 0; }));
    TiraDias *tira = pa->pantalla->panelTareas()->tira();
    const QDateTime manana = TaCalendarioTrabajo::inicioDelDia(QDateTime::currentDateTime()).addDays(1);
    const int fila = tira->modelo()->filaDe(claveDia(manana));
    ASSERT_GE(fila, 0);
    const QPoint punto = tira->vista()->visualRect(tira->modelo()->index(fila)).center();
    // A drag that carries no task id is refused; two ids move the first only.
    {
        QMimeData texto;
        texto.setText(*pan);
        QDropEvent soltar(punto, Qt::MoveAction, &texto, Qt::LeftButton, {});
        QApplication::sendEvent(tira->vista()->viewport(), &soltar);
        EXPECT_FALSE(soltar.isAccepted());
    }
    QMimeData datos;
    datos.setData(QString::fromLatin1(kMimeTareaTrabajo), (*pan + QStringLiteral("\n") + *id).toUtf8());
    QDragEnterEvent entrar(punto, Qt::MoveAction, &datos, Qt::LeftButton, {});
    QApplication::sendEvent(tira->vista()->viewport(), &entrar);
    EXPECT_TRUE(entrar.isAccepted());
    EXPECT_TRUE(tira->modelo()->datos(fila).recibiendo);
    QDropEvent soltar(punto, Qt::MoveAction, &datos, Qt::LeftButton, {});
    QApplication::sendEvent(tira->vista()->viewport(), &soltar);
    EXPECT_TRUE(soltar.isAccepted());
    EXPECT_FALSE(tira->modelo()->datos(fila).recibiendo);
    ASSERT_TRUE(esperarQue([&] {
        const db::Value v = campo(*pan, "venceTs");
        return v.isTimestamp() && claveDia(QDateTime::fromMSecsSinceEpoch(v.timestampValue().toMillis())) == claveDia(manana);
    }));
    // Its hour is kept (11:00), and the other id was not moved.
    const db::Value v = campo(*pan, "venceTs");
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(v.timestampValue().toMillis()).time().hour(), 11);
    const db::Value otra = campo(*id, "venceTs");
    EXPECT_EQ(claveDia(QDateTime::fromMSecsSinceEpoch(otra.timestampValue().toMillis())), hoy);
    ASSERT_TRUE(esperarQue([&] { return pa->pantalla->conteosFecha().value(claveDia(manana)).pendientes == 1; }));
    pa->pantalla->update();
    capturarPng(pa->ventana.get(), "trabajo_dos_ana_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(pa->ventana.get(), "trabajo_dos_ana_oscuro");
    capturarPng(pb->ventana.get(), "trabajo_dos_beto_oscuro");
}

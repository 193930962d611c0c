// The join-requests section: its texts as a table, and on a real embedded service, driven by
// clicks: the administrator switches the approval on, two new accounts ask to join with the
// company's code, she approves one as "Cajero" (the account lands in the company with that
// position) and rejects the other, who cannot ask again until she allows him; a member sees the
// switch and the buttons disabled, with the reason.
#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/ingresos/IngresosEmpTextos.h"
#include "company/ingresos/IngresosStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/SeccionEmpresa.h"
#include "company/vistas/BarraEmp.h"
#include "company/ingresos/vistas/IngresosModuloEmp.h"
#include "gate/TaCallable.h"
#include "permissions/TaAutorizacion.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/listas/TaDeslizarAcciones.h"
#include "theme/controles/TaInterruptor.h"
#include "theme/controles/TaMenuFila.h"
#include "theme/controles/TaMenuPopover.h"
#include "theme/controles/TaPulsacionLarga.h"

#include "EntornoEmpresa.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

using db::Value;

TEST(TextosIngresoEmp, LineaDeFechaYCuentas)
{
    const QDateTime ahora(QDate(2026, 12, 29), QTime(12, 0), QTimeZone::utc());
    IngresoEmpresa pidio;
    pidio.ts = ahora.addSecs(-3 * 3600);
    IngresoEmpresa rechazado = pidio;
    rechazado.resueltaTs = ahora.addSecs(-120);
    const struct {
        const char *caso;
        IngresoEmpresa i;
        bool pendiente;
        const char *linea;
    } casos[] = {
        {"pendiente", pidio, true, "Pidió entrar hace 3 horas"},
        {"pendiente sin fecha", IngresoEmpresa{}, true, ""},
        {"rechazado", rechazado, false, "Rechazada hace 2 minutos"},
        {"rechazado sin fecha de rechazo", pidio, false, "Rechazada hace 3 horas"},
        {"rechazado sin fechas", IngresoEmpresa{}, false, ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TextosIngresoEmp::lineaFecha(c.i, c.pendiente, ahora), QString::fromUtf8(c.linea)) << c.caso;
    EXPECT_EQ(TextosIngresoEmp::porAprobar(0), "0 por aprobar");
    EXPECT_EQ(TextosIngresoEmp::etiquetaEstado(0), "Sin solicitudes pendientes");
    EXPECT_EQ(TextosIngresoEmp::ayudaEstado(0), "Sin solicitudes pendientes");
    // Each count agrees with its word.
    for (const auto &[n, texto] : {std::pair{0, "Sin solicitudes pendientes"}, std::pair{1, "1 solicitud por aprobar"},
                                   std::pair{2, "2 solicitudes por aprobar"}}) {
        EXPECT_EQ(TextosIngresoEmp::etiquetaEstado(n), texto);
        EXPECT_EQ(TextosIngresoEmp::ayudaEstado(n), texto);
    }
    EXPECT_EQ(TextosIngresoEmp::tituloRechazo("Ana"), "¿Rechazar a Ana?");
    EXPECT_EQ(TextosIngresoEmp::enlaceCorreo("ana+x y@ejemplo.test"), "mailto:ana%2Bx%20y@ejemplo.test");
    // The captions of the invitation sheet say what the switch does: waiting while it is on, at once
    // while it is off (but for a link without a code, which only finds the company by its @).
    const QString espera = "Quien use este enlace pide entrar; tú apruebas su entrada en Solicitudes de ingreso.";
    const QString alMomento = "Quien use este enlace entra al momento: la empresa no pide aprobación para entrar.";
    for (const auto &[requiere, conCodigo, esperado] : {std::tuple{true, true, espera}, std::tuple{true, false, espera},
                                                        std::tuple{false, false, espera}, std::tuple{false, true, alMomento}})
        EXPECT_EQ(TextosIngresoEmp::pieEnlace(requiere, conCodigo), esperado) << requiere << conCodigo;
    EXPECT_TRUE(TextosIngresoEmp::pieCodigo(true).startsWith("Quien use el código queda esperando aprobación"));
    EXPECT_TRUE(TextosIngresoEmp::pieCodigo(false).startsWith("Quien use el código entra al momento"));
    EXPECT_TRUE(TextosIngresoEmp::leyendaAprobacion(false).startsWith("Quien llega con el código de invitación o con el enlace personal "
                                                                      "de su correo de invitación entra al momento"));
}

namespace {
struct IngresosVista : EntornoEmpresa {
    static QString unirse(OtraSesion &s)
    {
        const TaResultado<QJsonObject> r =
            QCoro::waitFor(ajustesCallable(TaCanal{&s.plataforma->auth(), &s.plataforma->callable()}, "unirseAEmpresa",
                                           QJsonObject{{"codigo", "NOR123"}}));
        if (const TaFallo *f = std::get_if<TaFallo>(&r))
            return f->descripcion();
        return "OK";
    }
    // A row's slid actions, "titulo·sistema" per side; none when the row does not slide.
    static std::optional<std::pair<QStringList, QStringList>> rieles(IngresosModuloEmp &v, const QString &uid)
    {
        auto *d = v.findChild<TaDeslizarAcciones *>("emp.ing.deslizar." + uid);
        if (!d)
            return std::nullopt;
        const auto ids = [](const QList<TaBotonRiel *> &l) {
            QStringList r;
            for (TaBotonRiel *b : l)
                r << b->accionDeslizar().id();
            return r;
        };
        return std::pair{ids(d->rielIzquierdo()), ids(d->rielDerecho())};
    }
    static TaBotonRiel *riel(IngresosModuloEmp &v, const QString &uid, const QString &titulo)
    {
        auto *d = v.findChild<TaDeslizarAcciones *>("emp.ing.deslizar." + uid);
        for (TaBotonRiel *b : d ? d->rielIzquierdo() + d->rielDerecho() : QList<TaBotonRiel *>())
            if (b->accionDeslizar().titulo == titulo)
                return b;
        return nullptr;
    }
    static QAction *accion(QMenu *m, const QString &texto)
    {
        for (QAction *a : m->actions()) {
            if (a->text() == texto)
                return a;
            if (a->menu())
                if (QAction *x = accion(a->menu(), texto))
                    return x;
        }
        return nullptr;
    }
};
} // namespace

TEST_F(IngresosVista, AprobarConPuestoRechazarYVolverAPermitir)
{
    ModeloMiEmpresa deJefa(*dbJefa), deBeto(*dbBeto);
    deJefa.fijarCanal({e.auth, e.callable});
    deJefa.iniciar("e1", jefa, "Jefa");
    deBeto.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(esperarQue([&] { return deJefa.soyAdmin() && !deJefa.ingresos().cargando() && !deJefa.catalogo().puestos().isEmpty(); }));
    IngresosModuloEmp v(deJefa);
    v.resize(760, 620);
    v.show();
    EXPECT_EQ(v.secciones(), QStringList({"Cómo entra la gente", "Pendientes (0)"}));
    EXPECT_EQ(v.estado()->toolTip(), "Sin solicitudes pendientes");
    ASSERT_TRUE(v.interruptor()->isEnabled());
    QTest::mouseClick(v.interruptor(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return deJefa.ingresos().requiereAprobacion(); }));
    EXPECT_TRUE(v.interruptor()->isChecked());

    OtraSesion uno(e.integrado), dos(e.integrado);
    const QString u1 = uno.entrar("uno@ejemplo.test"), u2 = dos.entrar("dos@ejemplo.test");
    ASSERT_FALSE(u1.isEmpty());
    ASSERT_EQ(unirse(uno), "OK");
    ASSERT_EQ(unirse(dos), "OK");
    ASSERT_TRUE(esperarQue([&] { return deJefa.ingresos().pendientes().size() == 2; }));
    EXPECT_EQ(v.secciones(), QStringList({"Cómo entra la gente", "Pendientes (2)"}));
    EXPECT_EQ(v.subtitulo()->text(), "2 por aprobar");
    capturarPng(&v, QStringLiteral("emp_ingresos"));

    // One approved as "Cajero": he lands in the company with that position.
    IngresoEmpresa primero, segundo;
    for (const IngresoEmpresa &i : deJefa.ingresos().pendientes())
        (i.id == u1 ? primero : segundo) = i;
    std::unique_ptr<QMenu> menu(v.menuDe(primero, true));
    QAction *cajero = accion(menu.get(), "Cajero");
    ASSERT_TRUE(cajero) << "\"Aprobar como…\" lists the positions";
    cajero->trigger();
    ASSERT_TRUE(esperarQue([&] { return e.leer("empresas/e1/usuarios/" + s(u1)).has_value(); }));
    EXPECT_EQ(campo("empresas/e1/usuarios/" + s(u1), "puestoId"), Value("p1"));
    ASSERT_TRUE(esperarQue([&] { return deJefa.ingresos().pendientes().size() == 1 && !deJefa.ingresos().procesando(); }));

    // The other rejected, after confirming: he cannot ask again until allowed.
    QPushButton *rechazar = v.boton(segundo.id, "Rechazar");
    ASSERT_TRUE(rechazar && rechazar->isEnabled());
    QTest::mouseClick(rechazar, Qt::LeftButton);
    ASSERT_TRUE(v.confirmacion());
    EXPECT_EQ(v.confirmacion()->text(), TextosIngresoEmp::tituloRechazo(segundo.nombre));
    QTest::mouseClick(v.confirmacion()->findChild<QPushButton *>("emp.ing.confirmar.si"), Qt::LeftButton);
    EXPECT_FALSE(v.confirmacion()) << "closed at once";
    ASSERT_TRUE(esperarQue([&] { return deJefa.ingresos().rechazadas().size() == 1; }));
    EXPECT_TRUE(v.secciones().contains("Rechazadas (1)"));
    EXPECT_EQ(unirse(dos), "Esa empresa no aceptó tu solicitud para entrar.");
    using Rieles = std::pair<QStringList, QStringList>;
    EXPECT_EQ(rieles(v, segundo.id), (Rieles{{}, {QStringLiteral("Permitir·arrow.uturn.backward")}}));
    ASSERT_TRUE(riel(v, segundo.id, "Permitir"));
    riel(v, segundo.id, "Permitir")->click();
    ASSERT_TRUE(v.confirmacion()) << "slid, \"Permitir\" asks first";
    EXPECT_EQ(v.confirmacion()->text(), TextosIngresoEmp::tituloReabrir(segundo.nombre));
    QTest::mouseClick(v.confirmacion()->findChild<QPushButton *>("emp.ing.confirmar.cancelar"), Qt::LeftButton);
    EXPECT_EQ(deJefa.ingresos().rechazadas().size(), 1);
    QPushButton *reabrir = v.boton(segundo.id, "Volver a permitir");
    ASSERT_TRUE(reabrir && reabrir->isEnabled());
    EXPECT_EQ(reabrir->toolTip(), "Borra el rechazo para que pueda volver a pedir entrar");
    QTest::mouseClick(reabrir, Qt::LeftButton);
    ASSERT_TRUE(v.confirmacion());
    QTest::mouseClick(v.confirmacion()->findChild<QPushButton *>("emp.ing.confirmar.si"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !e.leer("empresas/e1/ingresos/" + s(segundo.id)).has_value(); }));
    EXPECT_EQ(unirse(dos), "OK") << "allowed again, he may ask";

    // A member: the switch and the buttons disabled, with the reason.
    ASSERT_TRUE(esperarQue([&] { return !deBeto.ingresos().cargando(); }));
    IngresosModuloEmp deMiembro(deBeto);
    deMiembro.show();
    EXPECT_FALSE(deMiembro.interruptor()->isEnabled());
}

// "Solicitudes de ingreso" is offered to whoever may read the join requests (the service lets an
// administrator and a holder of `aprobarIngresos` alone): a plain member neither sees it in the
// sidebar nor listens to them (the listen only brought "No tienes permiso" and "Nadie está
// esperando entrar."); given the right, he is offered it, reads who waits and flips the switch,
// and the caption under the switch tells what the switch says now.
TEST_F(IngresosVista, SeOfreceAQuienPuedeLeerlasYLaLeyendaSigueAlInterruptor)
{
    struct Detener {
        ~Detener() { TaAutorizacion::compartida().detener(); }
    } detener;
    OtraSesion uno(e.integrado);
    ASSERT_FALSE(uno.entrar("uno@ejemplo.test").isEmpty());
    ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}, {"codigoInvitacion", "NOR123"}, {"requiereAprobacion", true}})));
    ASSERT_EQ(unirse(uno), "OK");

    const auto ofrecida = [](ModeloMiEmpresa &m, BarraEmp &barra) {
        const bool enBarra = barra.filas()->filaDe(SeccionEmpresa::ingresos) >= 0;
        const bool enTarjetas = SeccionesEmpresa::visibles(m.soyAdmin(), m.apruebaIngresos()).contains(SeccionEmpresa::ingresos);
        EXPECT_EQ(enBarra, enTarjetas);
        return enBarra;
    };
    {
        // A plain member.
        ModeloMiEmpresa deBeto(*dbBeto);
        deBeto.iniciar("e1", beto, "Beto");
        TaAutorizacion::compartida().iniciar(*dbBeto, "e1", beto);
        ASSERT_TRUE(esperarQue([&] { return TaAutorizacion::compartida().cargado() && deBeto.ingresos().empresaLeida(); }));
        BarraEmp barra(deBeto);
        EXPECT_FALSE(deBeto.apruebaIngresos());
        EXPECT_FALSE(ofrecida(deBeto, barra));
        girar(300);
        EXPECT_TRUE(deBeto.ingresos().error().isEmpty()) << deBeto.ingresos().error().toStdString();
        EXPECT_FALSE(deBeto.ingresos().cargando());
        EXPECT_TRUE(deBeto.ingresos().requiereAprobacion()) << "the company document is read all the same";
    }
    // The same member, given the right for himself.
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                           Value::map({{"personas", Value::map({{s(beto), Value::map({{"aprobarIngresos", true}})}})}})));
    ModeloMiEmpresa deBeto(*dbBeto);
    deBeto.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(esperarQue([&] { return !TaAutorizacion::compartida().bloqueo(TaPermiso::aprobarIngresos); }));
    ASSERT_TRUE(esperarQue([&] { return deBeto.ingresos().pendientes().size() == 1; }));
    EXPECT_TRUE(deBeto.ingresos().error().isEmpty());
    EXPECT_FALSE(deBeto.soyAdmin());
    EXPECT_TRUE(deBeto.apruebaIngresos());
    BarraEmp barra(deBeto);
    EXPECT_TRUE(ofrecida(deBeto, barra));
    EXPECT_EQ(deBeto.badge(SeccionEmpresa::ingresos), 1);

    IngresosModuloEmp v(deBeto);
    v.resize(760, 560);
    v.show();
    EXPECT_EQ(v.secciones(), QStringList({"Cómo entra la gente", "Pendientes (1)"}));
    ASSERT_TRUE(v.interruptor()->isEnabled());
    EXPECT_TRUE(v.interruptor()->isChecked());
    EXPECT_EQ(v.leyendaAprobacion()->text(), TextosIngresoEmp::leyendaAprobacion(true));
    const IngresoEmpresa pendiente = deBeto.ingresos().pendientes().first();
    QPushButton *aprobar = v.boton(pendiente.id, "Aprobar");
    ASSERT_TRUE(aprobar);
    EXPECT_TRUE(aprobar->isEnabled());
    capturarPng(&v, QStringLiteral("emp_ingresos_con_derecho"));

    // The switch off: the caption says who enters at once now.
    QTest::mouseClick(v.interruptor(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !deBeto.ingresos().requiereAprobacion(); }));
    EXPECT_FALSE(v.interruptor()->isChecked());
    EXPECT_EQ(v.leyendaAprobacion()->text(), TextosIngresoEmp::leyendaAprobacion(false));
    EXPECT_NE(TextosIngresoEmp::leyendaAprobacion(false), TextosIngresoEmp::leyendaAprobacion(true));
    EXPECT_TRUE(TextosIngresoEmp::leyendaAprobacion(false).contains("solo con el @ público queda pendiente"))
        << "the public @ alone always waits";
    capturarPng(&v, QStringLiteral("emp_ingresos_sin_aprobacion"));

    // The right taken away: the section goes, and so does the listen of the requests.
    deBeto.setSeccion(SeccionEmpresa::ingresos);
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                           Value::map({{"personas", Value::map({{s(beto), Value::map({{"aprobarIngresos", false}})}})}})));
    ASSERT_TRUE(esperarQue([&] { return !deBeto.apruebaIngresos(); }));
    EXPECT_EQ(deBeto.seccion(), SeccionEmpresa::resumen);
    EXPECT_FALSE(deBeto.ingresos().conSolicitudes());
    EXPECT_TRUE(deBeto.ingresos().pendientes().isEmpty());
    ASSERT_TRUE(esperarQue([&] { return barra.filas()->filaDe(SeccionEmpresa::ingresos) < 0; }));
}

// A pending row's menu opens from the keyboard (the row takes the focus; the menu key or
// Shift+F10) and by holding the pointer on it, with the same entries as the secondary click;
// while an approval runs, the bar shows the spinner instead of the count's icon.
TEST_F(IngresosVista, LaFilaAbreSuMenuConTecladoYPulsacionYProcesarGira)
{
    ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}, {"codigoInvitacion", "NOR123"}, {"requiereAprobacion", true}})));
    OtraSesion uno(e.integrado);
    const QString u1 = uno.entrar("uno@ejemplo.test");
    ASSERT_EQ(unirse(uno), "OK");
    ModeloMiEmpresa deJefa(*dbJefa);
    deJefa.fijarCanal({e.auth, e.callable});
    deJefa.iniciar("e1", jefa, "Jefa");
    ASSERT_TRUE(esperarQue([&] { return deJefa.soyAdmin() && deJefa.ingresos().pendientes().size() == 1; }));
    IngresosModuloEmp v(deJefa);
    v.resize(760, 520);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    const IngresoEmpresa pendiente = deJefa.ingresos().pendientes().first();
    const auto filaDe = [&] { return v.findChild<QWidget *>("emp.ing.fila." + pendiente.id); };
    ASSERT_TRUE(filaDe());
    std::unique_ptr<QMenu> deClic(v.menuDe(pendiente, true));
    QStringList esperadas;
    for (QAction *a : deClic->actions())
        esperadas.append(a->isSeparator() ? QStringLiteral("—") : a->text());
    ASSERT_TRUE(esperadas.contains("Aprobar") && esperadas.contains("Copiar nombre"));
    const auto textos = [](const QList<QAction *> &acciones) {
        QStringList r;
        for (QAction *a : acciones)
            r.append(a->isSeparator() ? QStringLiteral("—") : a->text());
        return r;
    };

    QWidget *fila = filaDe();
    EXPECT_TRUE(fila->focusPolicy() & Qt::TabFocus) << "reached with Tab";
    TaPulsacionLarga *pulsacion = fila->findChild<TaPulsacionLarga *>();
    ASSERT_TRUE(pulsacion);
    const struct {
        const char *caso;
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
    } teclas[] = {{"menu key", Qt::Key_Menu, Qt::NoModifier}, {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto &t : teclas) {
        fila->setFocus();
        QTest::keyClick(fila, t.tecla, t.mods);
        QMenu *m = pulsacion->menuContextual();
        ASSERT_TRUE(m) << t.caso;
        EXPECT_TRUE(m->isVisible()) << t.caso;
        EXPECT_EQ(textos(m->actions()), esperadas) << t.caso;
        capturarPng(m, QStringLiteral("emp_ingresos_menu_teclado"));
        m->close();
        girar(20);
    }

    // Held for a moment: the popover with the same entries.
    QElapsedTimer pulsada;
    pulsada.start();
    QTest::mousePress(fila, Qt::LeftButton, {}, QPoint(60, fila->height() / 2));
    QTest::qWait(150);
    // Not yet open, unless a busy machine let the hold's 0.35 s pass meanwhile.
    const bool abierto = pulsacion->abierto();
    if (pulsada.elapsed() < 350) {
        EXPECT_FALSE(abierto) << "a click is not a hold";
    }
    ASSERT_TRUE(esperarQue([&] { return pulsacion->abierto(); }, 1000));
    QTest::mouseRelease(fila, Qt::LeftButton, {}, QPoint(60, fila->height() / 2));
    QStringList delPopover;
    for (TaMenuFila *f : pulsacion->popover()->filas())
        delPopover.append(f->accion()->text());
    QStringList sinSeparadores = esperadas;
    sinSeparadores.removeAll(QStringLiteral("—"));
    EXPECT_EQ(delPopover, sinSeparadores);
    capturarPng(pulsacion->popover(), QStringLiteral("emp_ingresos_pulsacion"));
    pulsacion->popover()->close();
    girar(20);

    TaIndicadorCarga *indicador = v.findChild<TaIndicadorCarga *>("emp.ing.procesando");
    ASSERT_TRUE(indicador);
    EXPECT_FALSE(indicador->isVisible());
    // Slid: "Aprobar" on the left, "Rechazar" on the right; "Rechazar" asks first.
    EXPECT_EQ(rieles(v, pendiente.id), (std::pair<QStringList, QStringList>{{QStringLiteral("Aprobar·checkmark")},
                                                                          {QStringLiteral("Rechazar·xmark")}}));
    ASSERT_TRUE(riel(v, pendiente.id, "Rechazar"));
    EXPECT_TRUE(riel(v, pendiente.id, "Rechazar")->accionDeslizar().destructiva);
    riel(v, pendiente.id, "Rechazar")->click();
    ASSERT_TRUE(v.confirmacion());
    EXPECT_EQ(v.confirmacion()->text(), TextosIngresoEmp::tituloRechazo(pendiente.nombre));
    QTest::mouseClick(v.confirmacion()->findChild<QPushButton *>("emp.ing.confirmar.cancelar"), Qt::LeftButton);
    auto *deslizar = v.findChild<TaDeslizarAcciones *>("emp.ing.deslizar." + pendiente.id);
    deslizar->mover(TaDeslizarAcciones::kAnchoBoton);
    capturarPng(&v, QStringLiteral("emp_ingresos_deslizada"));
    deslizar->cerrar();

    // Approving, slid: the spinner turns in the bar while the store works, then the icon is back.
    ASSERT_TRUE(riel(v, pendiente.id, "Aprobar"));
    riel(v, pendiente.id, "Aprobar")->click();
    ASSERT_TRUE(deJefa.ingresos().procesando());
    EXPECT_TRUE(indicador->isVisible());
    EXPECT_TRUE(indicador->girando());
    EXPECT_EQ(indicador->accessibleName(), "Procesando la solicitud");
    EXPECT_FALSE(v.estado()->isVisible()) << "the spinner instead of the icon";
    // The rows laid anew show at the next turn of the loop; the capture waits for them if the
    // approval is still running then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (deJefa.ingresos().procesando())
        capturarPng(&v, QStringLiteral("emp_ingresos_procesando"));
    ASSERT_TRUE(esperarQue([&] { return !deJefa.ingresos().procesando(); }));
    EXPECT_FALSE(indicador->isVisible());
    EXPECT_TRUE(v.estado()->isVisible());
    EXPECT_TRUE(e.leer("empresas/e1/usuarios/" + s(u1)).has_value());
}

// The notifications pane kept by the detail column, as the account pane is: made ahead while the
// column stands still, kept once shown, current when it shows again (a switch flipped on another
// device, the appearance changed meanwhile) in the frame it shows in, which is the frame that stays
// and the picture a fresh pane paints. Against a real embedded service.
#include "settings/AjustesDetalle.h"
#include "settings/AjustesModelo.h"
#include "settings/AjustesNotifPane.h"

#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "theme/TaApariencia.h"
#include "theme/TaInterruptor.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using db::Value;

namespace {

struct NotifConservada : ::testing::Test {
    EntornoServicio e{{}, true};
    QString ana;
    std::unique_ptr<AjustesModelo> modelo;
    std::unique_ptr<QWidget> ventana;
    AjustesDetalle *detalle = nullptr;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}})));
        ASSERT_TRUE(escribirPrefs(Value::map({{"sonido", false}})));
        modelo = std::make_unique<AjustesModelo>(*e.db, AjustesCanal{e.auth, e.callable});
        modelo->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana"));
        ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando(); }));
        ventana = std::make_unique<QWidget>();
        ventana->resize(700, 900);
        detalle = new AjustesDetalle(*modelo, ventana.get());
        detalle->resize(700, 900);
        ventana->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
    }
    void TearDown() override
    {
        ventana.reset();
        modelo->detener();
    }
    bool escribirPrefs(Value prefs)
    {
        return e.escribir("empresas/e1/usuarios/" + ana.toStdString(), Value::map({{"nombre", "Ana"}, {"prefsNotif", std::move(prefs)}}));
    }
    AjustesNotifPane *notif() const
    {
        return qobject_cast<AjustesNotifPane *>(detalle->panelConservado(PanelAjustes::notificaciones));
    }
    static bool encendido(AjustesNotifPane *p, const char *id)
    {
        const TaInterruptor *i = p ? p->interruptor(QString::fromUtf8(id)) : nullptr;
        return i && i->isChecked();
    }
    // The pane as a fresh one paints it now, at the kept one's size, with the same answer about the
    // desktop's notices.
    QImage comoUnoNuevo(AjustesNotifPane *guardado)
    {
        const AjustesPermisoAvisos permiso = guardado->permiso();
        AjustesNotifPane nuevo(*modelo, [permiso](QObject *, std::function<void(AjustesPermisoAvisos)> listo) { listo(permiso); });
        nuevo.resize(guardado->size());
        nuevo.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&nuevo));
        girar(300);
        return nuevo.grab().toImage();
    }
};

} // namespace

// Shown, left, changed elsewhere, shown again: the same pane, the change in its first frame (no turn
// of the event loop between the click and the grab), nothing built again after it, and the picture
// a fresh pane paints. Before, each visit built a fresh pane, in two frames.
TEST_F(NotifConservada, OtraVisitaTraeEnSuPrimerCuadroLoCambiadoFuera)
{
    const struct {
        const char *caso;
        std::function<bool()> escribir;
        std::function<bool(AjustesNotifPane *)> seVe;
    } casos[] = {
        {"el sonido encendido en otro aparato", [&] { return escribirPrefs(Value::map({{"sonido", true}})); },
         [](AjustesNotifPane *p) { return encendido(p, "sonido"); }},
        {"las menciones apagadas en otro aparato", [&] { return escribirPrefs(Value::map({{"sonido", true}, {"menciones", false}})); },
         [](AjustesNotifPane *p) { return !encendido(p, "menciones"); }},
        {"la apariencia oscura elegida en Apariencia",
         [] {
             TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
             return true;
         },
         [](AjustesNotifPane *) { return TaApariencia::compartida().oscuro(); }},
    };
    const std::shared_ptr<void> volverAlSistema(nullptr, [](void *) { TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema); });
    modelo->setPanel(PanelAjustes::notificaciones);
    ASSERT_TRUE(esperarQue([&] { return detalle->panelActual() && detalle->panelActual()->isVisible(); }));
    const QPointer<AjustesNotifPane> guardado = notif();
    ASSERT_TRUE(guardado);
    ASSERT_EQ(detalle->panelActual(), guardado.data());
    EXPECT_FALSE(encendido(guardado, "sonido"));
    girar(300);
    for (const auto &c : casos) {
        modelo->setPanel(PanelAjustes::apariencia);
        girar(100);
        ASSERT_TRUE(guardado) << c.caso << ": the pane left went";
        EXPECT_FALSE(guardado->isVisible()) << c.caso;
        ASSERT_TRUE(c.escribir()) << c.caso;
        ASSERT_TRUE(esperarQue([&] { return guardado && c.seVe(guardado); })) << c.caso << ": not heard while hidden";
        girar(400);

        modelo->setPanel(PanelAjustes::notificaciones);
        ASSERT_EQ(detalle->panelActual(), guardado.data()) << c.caso;
        EXPECT_TRUE(c.seVe(guardado)) << c.caso;
        const int construcciones = guardado->construcciones();
        const QImage primero = guardado->grab().toImage();
        girar(600);
        EXPECT_EQ(guardado->construcciones(), construcciones) << c.caso << ": built again once shown";
        const QImage queda = guardado->grab().toImage();
        EXPECT_TRUE(primero == queda) << c.caso << ": the pane changed after its first frame";
        EXPECT_TRUE(queda == comoUnoNuevo(guardado)) << c.caso << ": not what a fresh pane shows";
    }
    capturarPng(detalle, "ajustes-notificaciones-conservada-oscura");
}

// Made while the column stands still, after the account pane, before the first visit; that visit
// shows it in its first frame, the one that stays.
TEST_F(NotifConservada, SeHaceAntesDeLaPrimeraVisita)
{
    ASSERT_NE(modelo->panel(), PanelAjustes::notificaciones);
    ASSERT_TRUE(esperarQue([&] { return notif() != nullptr; })) << "not made ahead";
    EXPECT_NE(detalle->panelConservado(PanelAjustes::cuenta), nullptr);
    AjustesNotifPane *reserva = notif();
    EXPECT_FALSE(reserva->isVisible());
    EXPECT_NE(detalle->panelActual(), reserva);

    modelo->setPanel(PanelAjustes::notificaciones);
    ASSERT_EQ(detalle->panelActual(), reserva);
    const int construcciones = reserva->construcciones();
    const QImage primero = reserva->grab().toImage();
    girar(600);
    EXPECT_EQ(reserva->construcciones(), construcciones);
    EXPECT_TRUE(primero == reserva->grab().toImage()) << "the pane changed after its first frame";
    EXPECT_TRUE(primero == comoUnoNuevo(reserva)) << "not what a fresh pane shows";
}

// The desktop's answer about notices is asked again when a kept pane shows again, and at the first
// show of a pane made ahead a while before; a first show right after the pane was made follows the
// question its constructor asked.
TEST_F(NotifConservada, ElPermisoSePreguntaAlVolver)
{
    int preguntas = 0;
    AjustesNotifPane pane(*modelo, [&](QObject *, std::function<void(AjustesPermisoAvisos)> listo) {
        ++preguntas;
        listo(AjustesPermisoAvisos::permitido);
    });
    pane.resize(620, 900);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    EXPECT_EQ(preguntas, 1) << "the first show asked again";
    pane.hide();
    girar(50);
    pane.show();
    girar(50);
    EXPECT_EQ(preguntas, 1) << "asked again within the question's time";
    pane.hide();
    QTest::qWait(2100);
    pane.show();
    girar(50);
    EXPECT_EQ(preguntas, 2) << "not asked again when shown after a while";
}

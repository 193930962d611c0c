// The panes the detail column keeps, "Cuenta" and "Notificaciones": made ahead while the column
// stands still, kept once shown, and current when they show again: what changed elsewhere meanwhile
// (a phone linked from the phone, the company renamed, the member's name, a switch flipped on another
// device, the appearance) is in the frame they show in, and that frame is the one that stays, the
// same picture a fresh pane paints. Against a real embedded service.
#include "settings/aplicacion/AjustesAparienciaPane.h"
#include "settings/piezas/AjustesAvatar.h"
#include "settings/cuenta/AjustesCuentaPane.h"
#include "settings/AjustesDetalle.h"
#include "settings/piezas/AjustesFilas.h"
#include "settings/AjustesModelo.h"
#include "settings/privacidad/AjustesNotifPane.h"

#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaInterruptor.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <span>

using db::Value;

namespace {

struct PanelConservado : ::testing::Test {
    EntornoServicio e{{}, true};
    QString ana;
    std::unique_ptr<AjustesModelo> modelo;
    std::unique_ptr<QWidget> ventana;
    AjustesDetalle *detalle = nullptr;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}, {"handle", "norte"}})));
        ASSERT_TRUE(escribirPrefs(Value::map({{"sonido", false}})));
        ASSERT_TRUE(e.escribir("membresias/" + ana.toStdString(), Value::map({{"telefonos", Value(db::Array{})}})));
        modelo = std::make_unique<AjustesModelo>(*e.db, TaCanal{e.auth, e.callable});
        modelo->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana"));
        ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando() && modelo->store().empresa().nombre == QStringLiteral("Norte"); }));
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
    // Her record, with these notification switches.
    bool escribirPrefs(Value prefs)
    {
        return e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                          Value::map({{"nombre", "Ana"}, {"email", "ana@ejemplo.test"}, {"prefsNotif", std::move(prefs)}}));
    }
    AjustesCuentaPane *cuenta() const { return qobject_cast<AjustesCuentaPane *>(detalle->panelConservado(PanelAjustes::cuenta)); }
    AjustesNotifPane *notif() const
    {
        return qobject_cast<AjustesNotifPane *>(detalle->panelConservado(PanelAjustes::notificaciones));
    }
    static bool encendido(AjustesNotifPane *p, const char *id)
    {
        const TaInterruptor *i = p ? p->interruptor(QString::fromUtf8(id)) : nullptr;
        return i && i->isChecked();
    }
    template <class T>
    static T *hijo(AjustesPanel *p, const char *nombre)
    {
        return p && p->cuerpo() ? p->cuerpo()->findChild<T *>(QString::fromUtf8(nombre)) : nullptr;
    }
    static QString nombreDelDisco(AjustesPanel *p)
    {
        if (p && p->cuerpo())
            for (const AjustesAvatar *a : p->cuerpo()->findChildren<AjustesAvatar *>())
                if (a->datos().lado == 28)
                    return a->datos().nombre;
        return {};
    }
    // The pane as a fresh one paints it now, at the kept one's size (the notifications' with the
    // same answer about the desktop's notices).
    static QImage pintado(QWidget &nuevo, QSize tam)
    {
        nuevo.resize(tam);
        nuevo.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&nuevo));
        girar(300);
        return nuevo.grab().toImage();
    }
    QImage comoUnoNuevo(AjustesCuentaPane *guardado)
    {
        AjustesCuentaPane nuevo(*modelo);
        return pintado(nuevo, guardado->size());
    }
    QImage comoUnoNuevo(AjustesAparienciaPane *guardado)
    {
        AjustesAparienciaPane nuevo(*modelo);
        return pintado(nuevo, guardado->size());
    }
    QImage comoUnoNuevo(AjustesNotifPane *guardado)
    {
        const AjustesPermisoAvisos permiso = guardado->permiso();
        AjustesNotifPane nuevo(*modelo, [permiso](QObject *, std::function<void(AjustesPermisoAvisos)> listo) { listo(permiso); });
        return pintado(nuevo, guardado->size());
    }

    template <class Panel> struct Caso {
        const char *caso;
        std::function<bool()> escribir;
        std::function<bool(Panel *)> seVe;
    };
    // Shown, left for Apariencia, changed elsewhere while hidden, shown again, case by case: the
    // same pane each time, with the change in its first frame (no turn of the event loop between
    // the click and the grab), nothing built again after it, and a fresh pane's picture.
    template <class Panel> void volverTrasCadaCambio(PanelAjustes panel, Panel *guardadoAlPrincipio, std::span<const Caso<Panel>> casos)
    {
        const QPointer<Panel> guardado = guardadoAlPrincipio;
        for (const Caso<Panel> &c : casos) {
            modelo->setPanel(PanelAjustes::apariencia);
            girar(100);
            ASSERT_TRUE(guardado) << c.caso << ": the pane left went";
            EXPECT_FALSE(guardado->isVisible()) << c.caso;
            ASSERT_TRUE(c.escribir()) << c.caso;
            ASSERT_TRUE(esperarQue([&] { return guardado && c.seVe(guardado); })) << c.caso << ": not heard while hidden";
            girar(400);

            modelo->setPanel(panel);
            ASSERT_EQ(detalle->panelActual(), guardado.data()) << c.caso;
            EXPECT_TRUE(c.seVe(guardado)) << c.caso;
            primerCuadroQueQueda(guardado.data(), c.caso);
            if (TaApariencia::compartida().oscuro())
                capturarPng(detalle, QStringLiteral("ajustes-%1-conservada-oscura").arg(tituloPanel(panel).toLower()));
        }
    }
    // The pane just shown: its first frame is the one that stays, and a fresh pane's picture.
    template <class Panel> void primerCuadroQueQueda(Panel *p, const char *caso)
    {
        const int construcciones = p->construcciones();
        const QImage primero = p->grab().toImage();
        girar(600);
        EXPECT_EQ(p->construcciones(), construcciones) << caso << ": built again once shown";
        const QImage queda = p->grab().toImage();
        EXPECT_TRUE(primero == queda) << caso << ": the pane changed after its first frame";
        EXPECT_TRUE(queda == comoUnoNuevo(p)) << caso << ": not what a fresh pane shows";
    }
};
using CuentaConservada = PanelConservado;
using NotifConservada = PanelConservado;

} // namespace

// Shown, left for another pane, changed elsewhere, shown again: the same pane, with the change in
// its first frame (no turn of the event loop between the click and the grab), and nothing moves
// after it. Before, each visit built a fresh pane that started from the phones the last one heard.
TEST_F(CuentaConservada, OtraVisitaTraeEnSuPrimerCuadroLoCambiadoFuera)
{
    const std::string yo = ana.toStdString();
    using C = Caso<AjustesCuentaPane>;
    const C casos[] = {
        {"un teléfono ligado desde el teléfono",
         [&] { return e.escribir("membresias/" + yo, Value::map({{"telefonos", Value(db::Array{Value("+34 600 111 222")})}})); },
         [](AjustesCuentaPane *p) { return hijo<AjustesFilaValor>(p, "filaTelefono") != nullptr; }},
        {"la empresa con otro nombre",
         [&] { return e.escribir("empresas/e1", Value::map({{"nombre", "Sur"}, {"handle", "norte"}})); },
         [](AjustesCuentaPane *p) {
             const QLabel *l = hijo<QLabel>(p, "nombreEmpresa");
             return l && l->text() == QStringLiteral("Sur");
         }},
        {"su nombre cambiado en otro aparato",
         [&] { return e.escribir("empresas/e1/usuarios/" + yo, Value::map({{"nombre", "Ana Belén"}, {"email", "ana@ejemplo.test"}})); },
         [](AjustesCuentaPane *p) { return nombreDelDisco(p) == QStringLiteral("Ana Belén"); }},
        {"la apariencia oscura elegida en Apariencia",
         [] {
             TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
             return true;
         },
         [](AjustesCuentaPane *) { return TaApariencia::compartida().oscuro(); }},
        {"el teléfono quitado",
         [&] { return e.escribir("membresias/" + yo, Value::map({{"telefonos", Value(db::Array{})}})); },
         [](AjustesCuentaPane *p) { return hijo<AjustesFilaValor>(p, "filaTelefono") == nullptr; }},
    };
    const std::shared_ptr<void> volverAlSistema(nullptr, [](void *) { TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema); });
    modelo->setPanel(PanelAjustes::cuenta);
    ASSERT_TRUE(esperarQue([&] { return detalle->panelActual() && detalle->panelActual()->isVisible(); }));
    AjustesCuentaPane *guardado = cuenta();
    ASSERT_TRUE(guardado);
    ASSERT_EQ(detalle->panelActual(), guardado);
    girar(300);
    volverTrasCadaCambio<AjustesCuentaPane>(PanelAjustes::cuenta, guardado, casos);
    capturarPng(detalle, "ajustes-cuenta-conservada");
}

// The pane is made while the column stands still, before its first visit: that visit shows it,
// with the phones the listen heard, in its first frame, which is the one that stays.
TEST_F(CuentaConservada, SeHaceAntesDeLaPrimeraVisita)
{
    ASSERT_TRUE(e.escribir("membresias/" + ana.toStdString(), Value::map({{"telefonos", Value(db::Array{Value("+34 600 111 222")})}})));
    ASSERT_NE(modelo->panel(), PanelAjustes::cuenta);
    ASSERT_TRUE(esperarQue([&] { return cuenta() != nullptr; })) << "not made ahead";
    AjustesCuentaPane *reserva = cuenta();
    EXPECT_FALSE(reserva->isVisible());
    EXPECT_NE(detalle->panelActual(), reserva);
    ASSERT_TRUE(esperarQue([&] { return hijo<AjustesFilaValor>(reserva, "filaTelefono") != nullptr; })) << "the phones not heard ahead";

    modelo->setPanel(PanelAjustes::cuenta);
    ASSERT_EQ(detalle->panelActual(), reserva);
    EXPECT_NE(hijo<AjustesFilaValor>(reserva, "filaTelefono"), nullptr);
    primerCuadroQueQueda(reserva, "la primera visita");
    // At the window's smallest width the column is 364 points.
    detalle->resize(364, 900);
    ventana->resize(364, 900);
    girar(200);
    capturarPng(detalle, "ajustes-cuenta-reserva-estrecha");
}

// The frames of a window that painted something of `panel`: each update request of the window
// (or expose), and the classes of the pane's widgets it painted.
class CuadrosDe : public QObject {
public:
    CuadrosDe(QWidget *ventana, QWidget *panel) : m_ventana(ventana), m_panel(panel) { qApp->installEventFilter(this); }
    ~CuadrosDe() override { qApp->removeEventFilter(this); }
    QList<QStringList> cuadros;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const bool cuadro = (o == m_ventana && e->type() == QEvent::UpdateRequest)
                            || (e->type() == QEvent::Expose && o == m_ventana->windowHandle());
        if (cuadro && !m_dentro) {
            m_dentro = true;
            m_pintados.clear();
            QCoreApplication::sendEvent(o, e);
            m_dentro = false;
            if (!m_pintados.isEmpty())
                cuadros << m_pintados;
            return true;
        }
        if (m_dentro && e->type() == QEvent::Paint && o->isWidgetType()
            && (o == m_panel || m_panel->isAncestorOf(static_cast<QWidget *>(o))))
            m_pintados << QString::fromLatin1(o->metaObject()->className()) + u' ' + o->objectName();
        return false;
    }

private:
    QWidget *m_ventana;
    QWidget *m_panel;
    bool m_dentro = false;
    QStringList m_pintados;
};

// The first visit of the pane made ahead is one frame: nothing of it paints again after the frame
// it shows in. A copyable value (the user's and the company's ids) selectable from the start made
// its text control at its first paint, which laid its text out and asked for a second paint of the
// value a moment later.
TEST_F(CuentaConservada, LaPrimeraVisitaEsUnCuadro)
{
    ASSERT_TRUE(esperarQue([&] { return cuenta() != nullptr; })) << "not made ahead";
    girar(300);
    AjustesCuentaPane *reserva = cuenta();
    modelo->setPanel(PanelAjustes::apariencia);
    girar(300);
    CuadrosDe cuadros(ventana.get(), reserva);
    modelo->setPanel(PanelAjustes::cuenta);
    ASSERT_EQ(detalle->panelActual(), reserva);
    girar(300);
    ASSERT_FALSE(cuadros.cuadros.isEmpty()) << "the pane was not painted";
    for (qsizetype i = 1; i < cuadros.cuadros.size(); ++i)
        ADD_FAILURE() << "frame " << i + 1 << " painted " << cuadros.cuadros[i].join(QStringLiteral(", ")).toStdString();
    // Still selectable, from the pointer's first coming over it.
    const QList<AjustesFilaCopiable *> copiables = reserva->findChildren<AjustesFilaCopiable *>();
    ASSERT_FALSE(copiables.isEmpty());
    for (const AjustesFilaCopiable *f : copiables) {
        QEnterEvent entra(QPointF(2, 2), QPointF(2, 2), f->valor()->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(f->valor(), &entra);
        EXPECT_TRUE(f->valor()->textInteractionFlags() & Qt::TextSelectableByMouse) << f->texto().toStdString();
    }
}

// A pane kept across accounts: the numbers it started from are the account's they were heard for;
// following another account drops them (until its own listen answers), following the same keeps
// them on screen.
TEST_F(CuentaConservada, LosTelefonosSonDeLaCuentaQueSeSigue)
{
    const struct {
        const char *caso;
        QString sigue;
        bool quedan;
    } casos[] = {
        {"la misma cuenta", ana, true},
        {"otra cuenta", QStringLiteral("otra-cuenta"), false},
    };
    for (const auto &c : casos) {
        AjustesVinculos v(*e.db);
        v.partirDe(ana, {QStringLiteral("+34 600 111 222")}, QStringLiteral("ana@ejemplo.test"));
        v.escuchar(c.sigue);
        EXPECT_EQ(v.cargado(), c.quedan) << c.caso;
        EXPECT_EQ(v.telefonos().size(), c.quedan ? 1 : 0) << c.caso;
        EXPECT_EQ(v.correo().isEmpty(), !c.quedan) << c.caso;
        v.dejar();
    }
}

// Shown, left, changed elsewhere, shown again. Before, each visit built a fresh pane, in two frames.
TEST_F(NotifConservada, OtraVisitaTraeEnSuPrimerCuadroLoCambiadoFuera)
{
    using C = Caso<AjustesNotifPane>;
    const C casos[] = {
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
    AjustesNotifPane *guardado = notif();
    ASSERT_TRUE(guardado);
    ASSERT_EQ(detalle->panelActual(), guardado);
    EXPECT_FALSE(encendido(guardado, "sonido"));
    ASSERT_TRUE(esperarQue([&] { return guardado->permiso() != AjustesPermisoAvisos::sinLeer; })) << "the desktop never answered";
    girar(300);
    volverTrasCadaCambio<AjustesNotifPane>(PanelAjustes::notificaciones, guardado, casos);
}

// Made while the column stands still, after the account pane, before the first visit; that visit
// shows it in its first frame, the one that stays.
TEST_F(NotifConservada, SeHaceAntesDeLaPrimeraVisita)
{
    ASSERT_NE(modelo->panel(), PanelAjustes::notificaciones);
    ASSERT_TRUE(esperarQue([&] { return notif() != nullptr; })) << "not made ahead";
    EXPECT_NE(cuenta(), nullptr);
    AjustesNotifPane *reserva = notif();
    EXPECT_FALSE(reserva->isVisible());
    EXPECT_NE(detalle->panelActual(), reserva);
    // The desktop's answer about notices is the one thing the pane waits on, and it comes in its
    // own time (the session bus's, up to 3 s): made ahead means made with it.
    ASSERT_TRUE(esperarQue([&] { return reserva->permiso() != AjustesPermisoAvisos::sinLeer; })) << "the desktop never answered";
    const int hechas = reserva->construcciones();
    girar(200);
    EXPECT_EQ(reserva->construcciones(), hechas) << "built again while hidden, with nothing changed";

    modelo->setPanel(PanelAjustes::notificaciones);
    ASSERT_EQ(detalle->panelActual(), reserva);
    primerCuadroQueQueda(reserva, "la primera visita");
}

// The desktop's answer about notices is asked again when a kept pane shows again after a while (and
// at the first show of a pane made ahead a while before); a first show right after the pane was made
// follows the question its constructor asked.
TEST_F(NotifConservada, ElPermisoSePreguntaAlVolver)
{
    int preguntas = 0;
    const auto lector = [&](QObject *, std::function<void(AjustesPermisoAvisos)> listo) {
        ++preguntas;
        listo(AjustesPermisoAvisos::permitido);
    };
    {
        AjustesNotifPane pane(*modelo, lector);
        pane.resize(620, 900);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        EXPECT_EQ(preguntas, 1) << "the first show right after the pane was made asked again";
    }
    preguntas = 0;
    AjustesNotifPane hecho(*modelo, lector);   // made ahead, shown a while later
    hecho.resize(620, 900);
    QTest::qWait(2100);
    hecho.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hecho));
    EXPECT_EQ(preguntas, 2) << "a pane made ahead showed the answer it had when it was made";
    hecho.hide();
    QTest::qWait(2100);
    hecho.show();
    esperarQue([&] { return preguntas >= 3; }, 5000);
    girar(50);
    EXPECT_EQ(preguntas, 3) << "not asked again when shown again";
}

// Apariencia too is made while the column stands still (its previews were the slowest first frame
// of the panes): its first visit shows that pane, and its first frame is the one that stays.
TEST_F(PanelConservado, AparienciaSeHaceAntesDeLaPrimeraVisita)
{
    ASSERT_NE(modelo->panel(), PanelAjustes::apariencia);
    const auto apariencia = [&] {
        return qobject_cast<AjustesAparienciaPane *>(detalle->panelConservado(PanelAjustes::apariencia));
    };
    ASSERT_TRUE(esperarQue([&] { return apariencia() != nullptr; })) << "not made ahead";
    AjustesAparienciaPane *reserva = apariencia();
    EXPECT_FALSE(reserva->isVisible());
    modelo->setPanel(PanelAjustes::apariencia);
    ASSERT_EQ(detalle->panelActual(), reserva);
    primerCuadroQueQueda(reserva, "la primera visita");
}

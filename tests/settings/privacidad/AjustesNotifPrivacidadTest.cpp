// The notifications and privacy panes: the group switches' state as a table, the switches written
// through the settings store to the real service (a group and all sixteen at once), the desktop's
// permission block; the blocked people's order, search and memo as tables (the memo never serving
// another account's list), and the pane unblocking on the real service after the confirmation.
#include "settings/piezas/AjustesBuscador.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/piezas/AjustesFormulario.h"
#include "settings/AjustesModelo.h"
#include "settings/privacidad/AjustesNotifPane.h"
#include "settings/privacidad/AjustesPrivacidadPane.h"

#include "kit/TaNoDisponible.h"
#include "gate/TaPrivacidadControles.h"
#include "model/sesion/AuthModel.h"
#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/controles/TaInterruptor.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using db::Value;

namespace {

QDateTime dia(int d) { return QDateTime(QDate(2026, 12, d), QTime(10, 0), Qt::UTC); }

QStringList ids(const QList<AjustesBloqueado> &l)
{
    QStringList r;
    for (const auto &b : l)
        r << b.id;
    return r;
}

struct Ajustes : ::testing::Test {
    EntornoServicio e{{}, true};
    QString ana;
    std::unique_ptr<AjustesModelo> modelo;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}})));
        ASSERT_TRUE(e.escribir(miFicha(), Value::map({{"nombre", "Ana"}, {"rol", "member"},
                                                      {"prefsNotif", Value::map({{"sonido", false}, {"menciones", "no"}})}})));
        modelo = std::make_unique<AjustesModelo>(*e.db, TaCanal{e.auth, e.callable});
    }
    void TearDown() override { modelo->detener(); }
    std::string miFicha() const { return "empresas/e1/usuarios/" + ana.toStdString(); }
    void iniciar(const char *empresa = "e1")
    {
        modelo->iniciar(QString::fromUtf8(empresa), ana, QStringLiteral("Ana"));
        ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando() && !modelo->bloqueos().cargando(); }));
    }
    std::optional<bool> prefGuardada(const char *id)
    {
        auto d = e.leer(miFicha());
        const Value *m = d ? d->get("prefsNotif") : nullptr;
        const Value *v = m && m->isMap() ? m->get(id) : nullptr;
        return v && v->isBoolean() ? std::optional<bool>(v->boolValue()) : std::nullopt;
    }
};

} // namespace

TEST(AjustesPrefs, UnGrupoEstaEncendidoApagadoOAMedias)
{
    const QList<TaPref> &trabajo = kAjustesPrefsTrabajo();
    struct Caso {
        const char *nombre;
        QMap<QString, bool> prefs;
        Qt::CheckState grupo;
    };
    const Caso casos[] = {
        {"sin mapa", {}, Qt::Checked},
        {"otras claves apagadas", {{"sonido", false}, {"mensajes", false}}, Qt::Checked},
        {"una apagada", {{"eventos", false}}, Qt::PartiallyChecked},
        {"todas apagadas",
         {{"tareas", false}, {"tareas_completadas", false}, {"solicitudes", false}, {"eventos", false}, {"comunicados", false}},
         Qt::Unchecked},
        {"todas encendidas a mano", {{"tareas", true}, {"comunicados", true}}, Qt::Checked},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ajustesEstadoGrupo(c.prefs, trabajo), c.grupo) << c.nombre;
    EXPECT_TRUE(ajustesPrefActiva({}, QStringLiteral("acuerdos")));
    EXPECT_FALSE(ajustesPrefActiva({{QStringLiteral("acuerdos"), false}}, QStringLiteral("acuerdos")));
    EXPECT_EQ(kAjustesPrefsTodas().size(), 16);
    EXPECT_EQ(kAjustesPrefsEmpresa()[0].id, QStringLiteral("acuerdos"));
    EXPECT_EQ(kAjustesPrefsEmpresa()[0].titulo, QStringLiteral("Compromisos"));
}

TEST_F(Ajustes, NotificacionesPorGrupoYTodasVanAlServicio)
{
    iniciar();
    std::function<void(AjustesPermisoAvisos)> responder;
    AjustesNotifPane pane(*modelo, [&](QObject *, std::function<void(AjustesPermisoAvisos)> listo) { responder = listo; });
    pane.resize(620, 1400);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    ASSERT_TRUE(responder);
    // Not read yet: no block; no notification service: the warning block, then allowed: gone.
    EXPECT_FALSE(pane.bloquePermiso());
    responder(AjustesPermisoAvisos::denegado);
    ASSERT_TRUE(pane.bloquePermiso());
    capturarPng(&pane, QStringLiteral("ajustes-notificaciones-claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&pane, QStringLiteral("ajustes-notificaciones-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    responder(AjustesPermisoAvisos::permitido);
    EXPECT_FALSE(pane.bloquePermiso());

    // Stored off, a text where a boolean belongs (counts as absent), absent: off, on, on.
    EXPECT_FALSE(pane.interruptor(QStringLiteral("sonido"))->isChecked());
    EXPECT_TRUE(pane.interruptor(QStringLiteral("menciones"))->isChecked());
    EXPECT_TRUE(pane.interruptor(QStringLiteral("acuerdos"))->isChecked());
    EXPECT_FALSE(pane.casillaGrupo(QStringLiteral("Sonido")));   // a group of one has none
    ASSERT_TRUE(pane.casillaGrupo(QStringLiteral("Trabajo")));
    EXPECT_EQ(pane.casillaGrupo(QStringLiteral("Trabajo"))->checkState(), Qt::Checked);

    // One switch: the group goes mixed at once, written after the short wait.
    QTest::mouseClick(pane.interruptor(QStringLiteral("eventos")), Qt::LeftButton);
    EXPECT_EQ(pane.casillaGrupo(QStringLiteral("Trabajo"))->checkState(), Qt::PartiallyChecked);
    // The mixed group's box turns the whole group on; on, it turns it off: one batch for the five.
    QTest::mouseClick(pane.casillaGrupo(QStringLiteral("Trabajo")), Qt::LeftButton);
    EXPECT_EQ(pane.casillaGrupo(QStringLiteral("Trabajo"))->checkState(), Qt::Checked);
    QTest::mouseClick(pane.casillaGrupo(QStringLiteral("Trabajo")), Qt::LeftButton);
    EXPECT_EQ(pane.casillaGrupo(QStringLiteral("Trabajo"))->checkState(), Qt::Unchecked);
    EXPECT_TRUE(modelo->store().prefsEnEspera());
    for (const TaPref &p : kAjustesPrefsTrabajo())
        EXPECT_FALSE(pane.interruptor(p.id)->isChecked()) << p.id.toStdString();
    ASSERT_TRUE(esperarQue([&] { return prefGuardada("tareas") == false && prefGuardada("comunicados") == false; }))
        << modelo->store().errorMsg().value_or("").toStdString();
    EXPECT_EQ(prefGuardada("eventos"), std::optional<bool>(false));
    EXPECT_EQ(prefGuardada("mensajes"), std::nullopt);   // another group untouched

    // All sixteen off, "Mi Empresa" included; then all on.
    pane.findChild<QPushButton *>(QStringLiteral("desactivarTodo"))->click();
    for (const TaPref &p : kAjustesPrefsTodas())
        EXPECT_FALSE(pane.interruptor(p.id)->isChecked()) << p.id.toStdString();
    ASSERT_TRUE(esperarQue([&] { return modelo->store().aviso().has_value(); }));
    EXPECT_EQ(modelo->store().aviso().value_or(""), QStringLiteral("Todas las notificaciones desactivadas"));
    for (const TaPref &p : kAjustesPrefsTodas())
        EXPECT_EQ(prefGuardada(p.id.toUtf8().constData()), std::optional<bool>(false)) << p.id.toStdString();
    pane.findChild<QPushButton *>(QStringLiteral("activarTodo"))->click();
    EXPECT_EQ(pane.casillaGrupo(QStringLiteral("Mi Empresa"))->checkState(), Qt::Checked);
    ASSERT_TRUE(esperarQue([&] { return prefGuardada("acuerdos") == true && prefGuardada("sonido") == true; }));
}

// A reader that knows the desktop's answer gives it at once: the pane's first build already holds
// the warning block (or leaves it out), and the same answer later builds nothing more. The
// session bus's reader, once it answered in this process, is such a reader.
TEST_F(Ajustes, ElPermisoSabidoEstaEnElPrimerCuadro)
{
    iniciar();
    for (const AjustesPermisoAvisos sabido : {AjustesPermisoAvisos::denegado, AjustesPermisoAvisos::permitido}) {
        std::function<void(AjustesPermisoAvisos)> responder;
        AjustesNotifPane pane(*modelo, [&](QObject *, std::function<void(AjustesPermisoAvisos)> listo) {
            listo(sabido);
            responder = listo;
        });
        EXPECT_EQ(pane.bloquePermiso() != nullptr, sabido == AjustesPermisoAvisos::denegado);
        EXPECT_EQ(pane.construcciones(), 1);
        pane.resize(620, 1400);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        ASSERT_TRUE(responder);
        responder(sabido);
        EXPECT_EQ(pane.construcciones(), 1);
        // Another answer still shows.
        responder(sabido == AjustesPermisoAvisos::denegado ? AjustesPermisoAvisos::permitido : AjustesPermisoAvisos::denegado);
        EXPECT_EQ(pane.bloquePermiso() != nullptr, sabido != AjustesPermisoAvisos::denegado);
        EXPECT_EQ(pane.construcciones(), 2);
    }
    // The session bus's reader: asked once, its answer is the next pane's first.
    bool leido = false;
    AjustesPermisoAvisos bus = AjustesPermisoAvisos::sinLeer;
    QObject contexto;
    ajustesLeerPermisoAvisos(&contexto, [&](AjustesPermisoAvisos p) {
        bus = p;
        leido = true;
    });
    ASSERT_TRUE(esperarQue([&] { return leido; }));
    EXPECT_EQ(ajustesPermisoAvisosSabido(), bus);
    AjustesNotifPane pane(*modelo);
    EXPECT_EQ(pane.permiso(), bus);
    EXPECT_EQ(pane.bloquePermiso() != nullptr, bus == AjustesPermisoAvisos::denegado);
    EXPECT_EQ(pane.construcciones(), 1);
}

TEST_F(Ajustes, SinFichaEnLaEmpresaNotificacionesLoDiceYReintenta)
{
    ASSERT_TRUE(e.escribir("empresas/e2", Value::map({{"nombre", "Sur"}})));
    iniciar("e2");
    AjustesNotifPane pane(*modelo, [](QObject *, std::function<void(AjustesPermisoAvisos)>) {});
    pane.resize(600, 500);
    pane.show();
    auto *vacio = pane.cuerpo()->findChild<TaNoDisponible *>();
    ASSERT_TRUE(vacio);
    EXPECT_EQ(vacio->titulo(), QStringLiteral("Sin perfil en esta empresa"));
    // Once the member document exists, "Reintentar" brings the switches.
    ASSERT_TRUE(e.escribir("empresas/e2/usuarios/" + ana.toStdString(), Value::map({{"nombre", "Ana"}})));
    QTest::mouseClick(pane.cuerpo()->findChild<QAbstractButton *>(QStringLiteral("reintentar")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return pane.interruptor(QStringLiteral("mensajes")) != nullptr; }));
}

TEST(AjustesBloqueadosLista, OrdenYBusqueda)
{
    const QList<AjustesBloqueado> lista = {
        {"u1", "Ana 10", dia(3)}, {"u2", "ana 2", std::nullopt}, {"u3", "Óscar", dia(5)},
        {"u4", "Beto", dia(3)},   {"u5", "Zoe", std::nullopt},   {"u6", "Mariana", dia(1)},
    };
    // Newest first; equal dates keep the store's order; undated last in the store's order.
    EXPECT_EQ(ids(ajustesOrdenarBloqueados(lista, AjustesOrdenBloqueados::recientes)),
              (QStringList{"u3", "u1", "u4", "u6", "u2", "u5"}));
    // By name: numbers by value, case ignored, accents as Spanish sorts them.
    EXPECT_EQ(ids(ajustesOrdenarBloqueados(lista, AjustesOrdenBloqueados::nombre)),
              (QStringList{"u2", "u1", "u4", "u6", "u3", "u5"}));
    struct Caso {
        const char *busqueda;
        QStringList ids;
    };
    const Caso casos[] = {
        {"", {"u1", "u2", "u3", "u4", "u5", "u6"}},
        {"   \n", {"u1", "u2", "u3", "u4", "u5", "u6"}},
        {"ANA", {"u1", "u2", "u6"}},   // capitals and a part of a word
        {" rian ", {"u6"}},
        {"oscar", {}},                 // accents count
        {"Ósc", {"u3"}},
        {"u3", {}},                    // the id is never searched
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ids(ajustesFiltrarBloqueados(lista, QString::fromUtf8(c.busqueda))), c.ids) << c.busqueda;
    EXPECT_EQ(ajustesFechaBloqueo(std::nullopt), QStringLiteral("Sin fecha de bloqueo"));
    EXPECT_EQ(ajustesFechaBloqueo(dia(29)), QStringLiteral("Bloqueada el 29 de diciembre de 2026"));
}

TEST(AjustesBloqueadosLista, ElMemoNoSirveLaListaDeOtraCuenta)
{
    AjustesMemoBloqueados::olvidar();
    const QList<AjustesBloqueado> deAna = {{"x1", "Xavi", dia(2)}};
    const QList<AjustesBloqueado> deBeto = {{"y1", "Yago", dia(2)}, {"y2", "Yoli", dia(1)}};
    EXPECT_EQ(ids(AjustesMemoBloqueados::lista("ana", deAna, 1, "", AjustesOrdenBloqueados::recientes)), QStringList{"x1"});
    const int calculos = AjustesMemoBloqueados::calculos();
    // The same key, white space around the search included: nothing computed.
    AjustesMemoBloqueados::lista("ana", deAna, 1, "  ", AjustesOrdenBloqueados::recientes);
    EXPECT_EQ(AjustesMemoBloqueados::calculos(), calculos);
    // Another account whose store counts the same version: its own list.
    EXPECT_EQ(ids(AjustesMemoBloqueados::lista("beto", deBeto, 1, "", AjustesOrdenBloqueados::recientes)),
              (QStringList{"y1", "y2"}));
    EXPECT_EQ(AjustesMemoBloqueados::calculos(), calculos + 1);
}

TEST_F(Ajustes, ElAlmacenDeOtraCuentaVaciaElMemo)
{
    AjustesBloqueosStore b(*e.db);
    b.start(ana);
    ASSERT_TRUE(esperarQue([&] { return !b.cargando(); }));
    AjustesMemoBloqueados::lista(ana, b.personas(), b.version(), "", AjustesOrdenBloqueados::recientes);
    EXPECT_FALSE(AjustesMemoBloqueados::clave().isEmpty());
    b.start(ana);   // the same account keeps it
    EXPECT_FALSE(AjustesMemoBloqueados::clave().isEmpty());
    b.start(QStringLiteral("otra"));
    EXPECT_TRUE(AjustesMemoBloqueados::clave().isEmpty());
    b.stop();
}

TEST_F(Ajustes, PrivacidadBuscaOrdenaYDesbloqueaTrasConfirmar)
{
    const std::string base = "bloqueos/" + ana.toStdString() + "/personas/";
    ASSERT_TRUE(e.escribir(base + "u1", Value::map({{"nombre", "Beto Gil"}, {"ts", Value(db::Timestamp::fromMillis(dia(2).toMSecsSinceEpoch()))}})));
    ASSERT_TRUE(e.escribir(base + "u2", Value::map({{"nombre", "Carla Díaz"}, {"ts", Value(db::Timestamp::fromMillis(dia(5).toMSecsSinceEpoch()))}})));
    // A date that is no timestamp: listed, undated.
    ASSERT_TRUE(e.escribir(base + "u3", Value::map({{"nombre", "Alba"}, {"ts", "ayer"}})));
    AuthModel sesion(*e.auth);
    modelo->sesion = &sesion;
    iniciar();
    ASSERT_TRUE(esperarQue([&] { return modelo->bloqueos().personas().size() == 3; }));
    AjustesPrivacidadPane pane(*modelo);
    QStringList preguntas;
    bool si = false;
    pane.confirmar = [&](const QString &t, const QString &) {
        preguntas << t;
        return si;
    };
    pane.resize(620, 900);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    EXPECT_TRUE(pane.cuerpo()->findChild<TaTogglePrivacidadDesconocidos *>());
    EXPECT_TRUE(pane.cuerpo()->findChild<TaPickerNivelMenor *>());
    auto nombres = [&] {
        QStringList r;
        for (auto *f : pane.filas())
            r << f->bloqueado().nombre;
        return r;
    };
    EXPECT_EQ(nombres(), (QStringList{"Carla Díaz", "Beto Gil", "Alba"}));
    EXPECT_TRUE(pane.buscador()->isVisible());
    EXPECT_EQ(pane.filas().last()->fecha()->text(), QStringLiteral("Sin fecha de bloqueo"));
    capturarPng(&pane, QStringLiteral("ajustes-privacidad-claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&pane, QStringLiteral("ajustes-privacidad-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    // The menu bar's Find puts the cursor in the search field.
    pane.activateWindow();
    pane.comandos()->buscar();
    EXPECT_TRUE(pane.buscador()->campo()->hasFocus());
    pane.orden()->setCurrentIndex(1);
    EXPECT_EQ(nombres(), (QStringList{"Alba", "Beto Gil", "Carla Díaz"}));
    // The search keeps the badge at everyone; a search that finds nobody says so.
    QTest::keyClicks(pane.buscador()->campo(), QStringLiteral("zz"));
    EXPECT_TRUE(pane.filas().isEmpty());
    EXPECT_TRUE(pane.cuerpo()->findChild<TaNoDisponible *>(QStringLiteral("sinResultados")));
    EXPECT_EQ(pane.cuerpo()->findChildren<AjustesCabeceraSeccion *>().last()->cuenta(), 3);
    pane.buscador()->setTexto(QStringLiteral("gil"));
    ASSERT_EQ(nombres(), QStringList{"Beto Gil"});
    // The menu copies the id; its "Desbloquear", the button and the swipe all ask first.
    const QList<QAction *> menu = pane.filas()[0]->acciones(&pane);
    menu[1]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("u1"));
    menu[3]->trigger();
    QTest::mouseClick(pane.filas()[0]->boton(), Qt::LeftButton);
    EXPECT_EQ(preguntas, (QStringList{"¿Desbloquear a Beto Gil?", "¿Desbloquear a Beto Gil?"}));
    QTest::qWait(50);
    EXPECT_EQ(modelo->bloqueos().personas().size(), 3);   // "Cancelar" unblocks nobody
    si = true;
    QTest::mouseClick(pane.filas()[0]->boton(), Qt::LeftButton);
    EXPECT_EQ(pane.cuerpo()->findChildren<AjustesCabeceraSeccion *>().last()->cuenta(), 2);
    EXPECT_EQ(pane.buscador()->texto(), QStringLiteral("gil"));
    ASSERT_TRUE(esperarQue([&] { return !e.leer(base + "u1").has_value(); }));
    // The last ones: the empty view, and no search bar.
    pane.buscador()->setTexto(QString());
    while (!pane.filas().isEmpty())
        QTest::mouseClick(pane.filas()[0]->boton(), Qt::LeftButton);
    EXPECT_TRUE(pane.cuerpo()->findChild<TaNoDisponible *>(QStringLiteral("nadieBloqueado")));
    EXPECT_FALSE(pane.buscador()->isVisible());
    ASSERT_TRUE(esperarQue([&] { return !e.leer(base + "u2").has_value() && !e.leer(base + "u3").has_value(); }));
}

// In a window of its least width (900) the pane gets what the sidebar (200) and the settings list
// (280) leave, less their two 1-point handles. The rows of "Quién puede escribirte" asked for 424
// points with their titles on one line: the switch, the menu and the list's order ran past the
// pane's right edge, out of the window.
TEST_F(Ajustes, PrivacidadCabeEnLaVentanaMasAngosta)
{
    AuthModel sesion(*e.auth);
    modelo->sesion = &sesion;
    iniciar();
    AjustesPrivacidadPane pane(*modelo);
    pane.resize(418, 600);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    QTest::qWait(20);
    auto *desconocidos = pane.cuerpo()->findChild<TaTogglePrivacidadDesconocidos *>();
    auto *nivel = pane.cuerpo()->findChild<TaPickerNivelMenor *>();
    auto *orden = pane.cuerpo()->findChild<QComboBox *>("ordenBloqueados");
    ASSERT_TRUE(desconocidos && nivel && orden);
    QList<QWidget *> controles{orden};
    controles << desconocidos->findChildren<TaInterruptor *>().value(0) << nivel->findChildren<QComboBox *>().value(0);
    for (QWidget *w : controles) {
        ASSERT_TRUE(w);
        const QRect r(w->mapTo(&pane, QPoint(0, 0)), w->size());
        EXPECT_LE(r.right(), pane.width() - 1) << w->metaObject()->className();
        EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
    }
    for (QLabel *t : pane.cuerpo()->findChildren<QLabel *>("tituloFila")) {
        const QRect r(t->mapTo(&pane, QPoint(0, 0)), t->size());
        EXPECT_LE(r.right(), pane.width() - 1) << t->text().toStdString();
        EXPECT_GE(t->height(), t->heightForWidth(t->width())) << t->text().toStdString() << ": all its lines show";
    }
    capturarPng(&pane, QStringLiteral("ajustes-privacidad-angosta"));
}

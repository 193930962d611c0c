// The status editor and the "Mi estado" sheet against a real embedded service, on a fake clock: the
// end an apply takes, the grid following the stored status, what is disabled while "Disponible" is
// chosen, the duration menu late at night, the writes of apply and remove, and the sheet closing
// after each of them.
#include "settings/perfil/AjustesCabeceraPerfil.h"
#include "settings/perfil/AjustesEditorEstado.h"
#include "settings/tiendas/AjustesStore.h"

#include "gate/PuertaHoja.h"
#include "gate/TaJornada.h"
#include "kit/TaPastillaEstado.h"
#include "support/CapturaPng.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBotonProminente.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

db::Value s(const char *t) { return db::Value(t); }

QDateTime el5A(int h, int m, int sg = 0)
{
    return QDateTime(QDate(2026, 3, 5), QTime(h, m, sg), Qt::LocalTime);   // a Thursday
}

struct EditorEstado : ::testing::Test {
    EntornoServicio e;
    QString ana;
    RelojFalso reloj{el5A(10, 0)};
    std::unique_ptr<AjustesStore> store;

    void SetUp() override
    {
        TaJornadaActual::fijarJornada(std::nullopt);
        TaJornadaActual::aplicar(std::nullopt);
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", db::Value::map({{"nombre", s("Norte")}})));
        ASSERT_TRUE(e.escribir(ruta(), db::Value::map({{"nombre", s("Ana Ruiz")}, {"rol", s("member")}})));
        store = std::make_unique<AjustesStore>(*e.db, TaCanal{e.auth, e.callable}, reloj);
        store->nombreIdentidad = [] { return QStringLiteral("Ana Ruiz"); };
        store->start(QStringLiteral("e1"), ana);
        ASSERT_TRUE(esperarQue([&] { return !store->cargando() && store->perfil().existe; }));
    }
    void TearDown() override { store.reset(); }

    std::string ruta() const { return "empresas/e1/usuarios/" + ana.toStdString(); }
    db::Value campo(std::string_view k)
    {
        auto d = e.leer(ruta());
        const db::Value *v = d ? d->get(k) : nullptr;
        return v ? *v : db::Value();
    }
    TaCeldaEstado *celda(AjustesEditorEstado &ed, const QString &id)
    {
        return ed.findChild<TaCeldaEstado *>(QStringLiteral("celda-") + id);
    }
    QStringList entradas(const QComboBox *c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i).section(QStringLiteral(" — hasta "), 0, 0);
        return r;
    }
};

} // namespace

TEST(DuracionElegida, ElFinQueTomaAplicar)
{
    RelojFalso reloj(el5A(23, 40));
    const QList<TaDuracion> dos{{"1 hora", el5A(11, 0)}, {"Hasta el final del día", el5A(23, 59, 59)}};
    const QList<TaDuracion> una{{"Hasta el final del día", el5A(23, 59, 59)}};
    const struct {
        QList<TaDuracion> lista;
        int indice;
        QDateTime fin;
    } casos[] = {
        {{}, 1, el5A(23, 59, 59)},   // no list: the end of the day
        {una, 1, el5A(23, 59, 59)},  // one entry whatever the index
        {dos, 0, el5A(11, 0)},
        {dos, 1, el5A(23, 59, 59)},
        {dos, 7, el5A(23, 59, 59)},  // clamped to the last
        {dos, -3, el5A(11, 0)},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ajustesFinElegido(c.lista, c.indice, reloj), c.fin) << c.indice << " of " << c.lista.size();
    EXPECT_EQ(ajustesIndiceDuracion(1, 0), 0);
    EXPECT_EQ(ajustesIndiceDuracion(1, 1), 0);
    EXPECT_EQ(ajustesIndiceDuracion(1, 5), 1);
}

TEST_F(EditorEstado, AplicaEnReunionUnaHoraYLoQuitaEscribiendoEnSuFicha)
{
    AjustesEditorEstado ed(*store, false, {}, nullptr, reloj);
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    // No status: "Disponible" chosen, nothing to apply, nothing to remove.
    EXPECT_EQ(ed.estadoSel(), QStringLiteral("disponible"));
    EXPECT_TRUE(celda(ed, "disponible")->seleccionado());
    EXPECT_FALSE(ed.aplicar()->isEnabled());
    EXPECT_FALSE(ed.duracion()->isEnabled());
    EXPECT_FALSE(ed.quitar()->isEnabled());
    EXPECT_EQ(entradas(ed.duracion()),
              (QStringList{"30 minutos", "1 hora", "2 horas", "4 horas", "Hasta el final del día"}));
    EXPECT_EQ(ed.duracion()->currentIndex(), 1);

    TaCeldaEstado *reunion = celda(ed, "reunion");
    QTest::mouseClick(reunion, Qt::LeftButton, {}, reunion->rect().center());
    EXPECT_EQ(ed.estadoSel(), QStringLiteral("reunion"));
    EXPECT_TRUE(reunion->seleccionado());
    EXPECT_FALSE(celda(ed, "disponible")->seleccionado());
    EXPECT_TRUE(ed.aplicar()->isEnabled());
    EXPECT_TRUE(ed.duracion()->isEnabled());
    EXPECT_TRUE(campo("estado").isNull());   // choosing writes nothing
    capturarPng(&ed, QStringLiteral("ajustes-editor-estado-claro"));

    QTest::mouseClick(ed.aplicar(), Qt::LeftButton);
    EXPECT_EQ(store->estadoVigente(), std::optional<QString>(QStringLiteral("reunion")));
    EXPECT_EQ(store->perfil().estadoHasta, std::optional<QDateTime>(el5A(11, 0)));
    ASSERT_TRUE(esperarQue([&] { return campo("estado").stringValue() == "reunion"; }));
    EXPECT_TRUE(ed.quitar()->isEnabled());

    QTest::mouseClick(ed.quitar(), Qt::LeftButton);
    EXPECT_FALSE(store->estadoVigente().has_value());
    ASSERT_TRUE(esperarQue([&] { return campo("estado").stringValue() == "disponible"; }));
    EXPECT_EQ(campo("estadoHasta").isNull(), true);
    EXPECT_EQ(ed.estadoSel(), QStringLiteral("disponible"));
    EXPECT_FALSE(ed.quitar()->isEnabled());
}

TEST_F(EditorEstado, LaRejillaSigueAlEstadoGuardadoYUnEstadoTerminadoNoCuenta)
{
    AjustesEditorEstado ed(*store, false, {}, nullptr, reloj);
    // Written from another device: the grid moves to it.
    ASSERT_TRUE(e.escribir(ruta(), db::Value::map({{"nombre", s("Ana Ruiz")}, {"rol", s("member")}, {"estado", s("viaje")}})));
    ASSERT_TRUE(esperarQue([&] { return ed.estadoSel() == QStringLiteral("viaje"); }));
    EXPECT_TRUE(celda(ed, "viaje")->seleccionado());
    EXPECT_TRUE(ed.quitar()->isEnabled());
    // A status whose end has passed: "Disponible" and nothing to remove.
    AjustesEditorEstado otro(*store, false, {}, nullptr, reloj);
    store->aplicarEstado(QStringLiteral("comida"), el5A(10, 30));
    reloj.fijarAhora(el5A(10, 45));
    AjustesEditorEstado tarde(*store, false, {}, nullptr, reloj);
    EXPECT_EQ(tarde.estadoSel(), QStringLiteral("disponible"));
    EXPECT_FALSE(tarde.quitar()->isEnabled());
}

// A status ends on its own: at its end the store says so, and the header's pill drops it and the
// inline editor's "Quitar estado" turns off then, not at the next write (the pill kept "En comida ·
// hasta 10:30" all afternoon).
TEST_F(EditorEstado, UnEstadoQueTerminaSaleASuHora)
{
    AjustesEditorEstado ed(*store, false, {}, nullptr, reloj);
    AjustesCabeceraPerfil cabecera(*store, {});
    const TaPastillaEstado &pastilla = *cabecera.pastilla();
    store->aplicarEstado(QStringLiteral("comida"), el5A(10, 30));
    ASSERT_TRUE(esperarQue([&] { return campo("estado") == s("comida"); }));
    EXPECT_EQ(store->estadoVigente(), std::optional<QString>(QStringLiteral("comida")));
    EXPECT_EQ(ed.estadoSel(), QStringLiteral("comida"));
    QSignalSpy cambios(store.get(), &AjustesStore::cambio);
    reloj.avanzar(29 * 60 * 1000);   // 10:29: still on
    EXPECT_EQ(cambios.size(), 0);
    EXPECT_TRUE(pastilla.estado().has_value());
    reloj.avanzar(2 * 60 * 1000);    // 10:31
    EXPECT_EQ(cambios.size(), 1);
    EXPECT_FALSE(store->estadoVigente().has_value());
    EXPECT_FALSE(pastilla.estado().has_value());
    EXPECT_FALSE(ed.quitar()->isEnabled());   // nothing in effect to remove
    EXPECT_EQ(ed.estadoSel(), QStringLiteral("comida"));   // the choice follows the stored id, which stays
    // Removed before its end, nothing is announced at the old end.
    store->aplicarEstado(QStringLiteral("reunion"), el5A(11, 30));
    ASSERT_TRUE(esperarQue([&] { return campo("estado") == s("reunion"); }));
    store->quitarEstado();
    ASSERT_TRUE(esperarQue([&] { return campo("estado") == s("disponible"); }));
    cambios.clear();
    reloj.avanzar(60 * 60 * 1000);
    EXPECT_EQ(cambios.size(), 0);
}

TEST_F(EditorEstado, TardeEnLaNocheSoloQuedaElFinalDelDia)
{
    reloj.fijarAhora(el5A(23, 40));
    AjustesEditorEstado ed(*store, false, {}, nullptr, reloj);
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    EXPECT_EQ(entradas(ed.duracion()), QStringList{"Hasta el final del día"});
    EXPECT_EQ(ed.duracionIdx(), 0);   // the initial 1 clamped when shown
    ed.setEstadoSel(QStringLiteral("nomolestar"));
    ed.aplicarAhora();
    EXPECT_EQ(store->perfil().estado, QStringLiteral("nomolestar"));
    EXPECT_EQ(store->perfil().estadoHasta, std::optional<QDateTime>(el5A(23, 59, 59)));
}

// The sheet's note and the "Durante" menu write their times alike, in the app's 24-hour form: at
// 13:30 the menu reads "14:00", "14:30", … "23:59", and the note said "11:59 p.m." beside them.
TEST_F(EditorEstado, LasHorasDeLaHojaVanEnUnSoloFormato)
{
    reloj.fijarAhora(el5A(13, 30));
    AjustesHojaEstado hoja(*store, nullptr, reloj);
    hoja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));
    auto *nota = hoja.findChild<QLabel *>(QStringLiteral("detalleHoja"));
    ASSERT_TRUE(nota);
    EXPECT_EQ(nota->text(), QStringLiteral("Se quita solo al terminar (máximo hoy a las 23:59)."));
    QStringList horas{nota->text().section(QStringLiteral("a las "), 1).chopped(2)};
    QComboBox *menu = hoja.editor()->duracion();
    for (int i = 0; i < menu->count(); ++i)
        horas << menu->itemText(i).section(QStringLiteral(" — hasta "), 1);
    EXPECT_EQ(horas.size(), 6);
    EXPECT_EQ(horas.last(), QStringLiteral("23:59"));   // "Hasta el final del día"
    const QRegularExpression veinticuatro(QStringLiteral("^([01]?\\d|2[0-3]):[0-5]\\d$"));
    for (const QString &h : horas)
        EXPECT_TRUE(veinticuatro.match(h).hasMatch()) << h.toStdString();
    capturarPng(&hoja, QStringLiteral("ajustes-hoja-estado-horas"));
}

TEST_F(EditorEstado, LaHojaSeCierraTrasAplicarQuitarOElMenuDeUnaCelda)
{
    {   // Return applies the chosen status and closes.
        AjustesHojaEstado hoja(*store, nullptr, reloj);
        hoja.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));
        EXPECT_TRUE(hoja.editor()->esHoja());
        hoja.editor()->setEstadoSel(QStringLiteral("remoto"));
        hoja.editor()->setDuracionIdx(2);   // "2 horas"
        capturarPng(&hoja, QStringLiteral("ajustes-hoja-estado-claro"));
        TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
        QTest::qWait(20);
        capturarPng(&hoja, QStringLiteral("ajustes-hoja-estado-oscuro"));
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
        QTest::keyClick(&hoja, Qt::Key_Return);
        EXPECT_EQ(hoja.result(), QDialog::Accepted);
        EXPECT_FALSE(hoja.isVisible());
        EXPECT_EQ(store->perfil().estado, QStringLiteral("remoto"));
        EXPECT_EQ(store->perfil().estadoHasta, std::optional<QDateTime>(el5A(12, 0)));
    }
    {   // The cell's quick apply, until the end of the day.
        AjustesHojaEstado hoja(*store, nullptr, reloj);
        hoja.show();
        QMenu menu;
        hoja.editor()->findChild<TaCeldaEstado *>(QStringLiteral("celda-cliente"))->llenarMenu(menu);
        menu.actions().at(1)->trigger();
        EXPECT_FALSE(hoja.isVisible());
        EXPECT_EQ(store->perfil().estado, QStringLiteral("cliente"));
        EXPECT_EQ(store->perfil().estadoHasta, std::optional<QDateTime>(el5A(23, 59, 59)));
    }
    {   // Remove, then "Cerrar" writes nothing.
        AjustesHojaEstado hoja(*store, nullptr, reloj);
        hoja.show();
        EXPECT_EQ(hoja.editor()->estadoSel(), QStringLiteral("cliente"));
        QTest::mouseClick(hoja.editor()->quitar(), Qt::LeftButton);
        EXPECT_FALSE(hoja.isVisible());
        EXPECT_FALSE(store->estadoVigente().has_value());
    }
    AjustesHojaEstado hoja(*store, nullptr, reloj);
    hoja.show();
    QTest::keyClick(&hoja, Qt::Key_Return);   // "Disponible" chosen: Return applies nothing
    EXPECT_TRUE(hoja.isVisible());
    QTest::mouseClick(hoja.cerrar(), Qt::LeftButton);
    EXPECT_EQ(hoja.result(), QDialog::Rejected);
    EXPECT_FALSE(hoja.isVisible());
    ASSERT_TRUE(esperarQue([&] { return e.db->pendingWriteCount() == 0; }));
    EXPECT_EQ(campo("estado").stringValue(), "disponible");
}

// The pane catalogue and its search, the records' mapping and draft rules, the settings model's
// starts, and the blocked-people store on a real embedded service.
#include "settings/AjustesModelo.h"
#include "settings/PanelAjustes.h"

#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

namespace {

// Checks the settings' logic without any widget: pane search, the mapping of stored records into
// profiles and drafts, and the model and blocked-people store as they start, restart and stop. The
// first three tests call functions directly on values built in memory. The last two share a
// fixture that signs a user in and writes her records, because the stores fill from listens that
// answer later; they wait on a condition before reading what a listen brings.
db::Value s(const char *t) { return db::Value(t); }

// The query is folded once and then tried on each pane in catalogue order. The lists are compared
// with their order, so the expected panes of a row must stand in catalogue order too.
TEST(PanelAjustes, LaBusquedaEncuentraTitulosYPalabras)
{
    struct Caso {
        const char *texto;
        QList<PanelAjustes> esperados;
    };
    // An empty query keeps every pane. Case and outer spaces don't count, and words outside the
    // title match as well: "wallpaper" finds apariencia. "modo" alone finds that pane, but "modo
    // oscuro total" finds none, so part of a query matching is not enough.
    const QList<Caso> casos{
        {"", panelesAjustes()},
        {"privacidad", {PanelAjustes::privacidad, PanelAjustes::acercaDe}},
        {"notificacion", {PanelAjustes::notificaciones}},
        {"ADMINISTRACIÓN", {PanelAjustes::administracion}},
        {"wallpaper", {PanelAjustes::apariencia}},
        {"  modo ", {PanelAjustes::apariencia}},
        {"modo oscuro total", {}},
        {"contraseña", {PanelAjustes::cuenta}},
    };
    for (const Caso &c : casos) {
        QList<PanelAjustes> hallados;
        // The literals hold accents and ñ, so they are read as UTF-8 before folding.
        const QString plegado = ajustesPlegar(QString::fromUtf8(c.texto));
        for (PanelAjustes p : panelesAjustes())
            if (coincidePanel(p, plegado))
                hallados << p;
        EXPECT_EQ(hallados, c.esperados) << c.texto;
    }
    // Unlike the search, looking a pane up by title is exact: the same word in lower case and
    // without its accent finds nothing.
    EXPECT_EQ(panelDeTitulo(QStringLiteral("Administración")), std::optional(PanelAjustes::administracion));
    EXPECT_FALSE(panelDeTitulo(QStringLiteral("administracion")).has_value());
}

TEST(AjustesPerfil, ElMapeoNuncaFallaYTomaLosValoresPorOmision)
{
    struct Caso {
        const char *nombre;
        db::Value datos;
        std::function<bool(const AjustesPerfil &)> cumple;
    };
    // The birthday text is month-day: "7-4" gives 4 July at noon, in 1995 when no year is stored.
    // With cumpleAnio 2001, "05-10-1990" gives 10 May 2001, so the year inside the text is
    // ignored. Wrong types fall to defaults: activo "no" stays true, and nivel "3" gives none
    // while 3.7 is cut to 3. One bad element empties a whole list, but a bad switch in prefsNotif
    // drops only itself.
    const QList<Caso> casos{
        {"nombre de espacios", db::Value::map({{"nombre", s("   ")}}), [](const AjustesPerfil &p) { return p.nombre.isEmpty(); }},
        {"nombre de relleno", db::Value::map({{"nombre", s("Usuario")}}), [](const AjustesPerfil &p) { return p.nombre.isEmpty(); }},
        {"cumple 7-4", db::Value::map({{"cumple", s("7-4")}}),
         [](const AjustesPerfil &p) { return p.cumple && p.cumple->date() == QDate(1995, 7, 4) && p.cumple->time() == QTime(12, 0); }},
        {"cumple 13-01", db::Value::map({{"cumple", s("13-01")}}), [](const AjustesPerfil &p) { return !p.cumple; }},
        {"cumple 00-10", db::Value::map({{"cumple", s("00-10")}}), [](const AjustesPerfil &p) { return !p.cumple; }},
        {"cumple 05", db::Value::map({{"cumple", s("05")}}), [](const AjustesPerfil &p) { return !p.cumple; }},
        {"cumple 05-xx", db::Value::map({{"cumple", s("05-xx")}}), [](const AjustesPerfil &p) { return !p.cumple; }},
        {"cumple 05-10-1990 con año", db::Value::map({{"cumple", s("05-10-1990")}, {"cumpleAnio", db::Value(2001)}}),
         [](const AjustesPerfil &p) { return p.cumple && p.cumple->date() == QDate(2001, 5, 10); }},
        {"prefs mixtas", db::Value::map({{"prefsNotif", db::Value::map({{"a", db::Value(true)}, {"b", s("no")}})}}),
         [](const AjustesPerfil &p) { return p.prefs == QMap<QString, bool>{{QStringLiteral("a"), true}}; }},
        {"activo en texto", db::Value::map({{"activo", s("no")}}),
         [](const AjustesPerfil &p) { return p.activo && p.rol == QLatin1String("member") && p.fondoChat == QLatin1String("tandelo"); }},
        {"nivel 3.7", db::Value::map({{"nivel", db::Value(3.7)}}), [](const AjustesPerfil &p) { return p.nivel == 3; }},
        {"nivel en texto", db::Value::map({{"nivel", s("3")}}), [](const AjustesPerfil &p) { return !p.nivel; }},
        {"lista mezclada", db::Value::map({{"logros", db::Value::array({s("a"), db::Value(1)})}}),
         [](const AjustesPerfil &p) { return p.logros.isEmpty(); }},
    };
    for (const Caso &c : casos) {
        const AjustesPerfil p = AjustesPerfil::mapear(&c.datos);
        EXPECT_TRUE(p.existe) << c.nombre;
        EXPECT_TRUE(c.cumple(p)) << c.nombre;
    }
    // No record at all is not an error either: it gives the default profile.
    EXPECT_EQ(AjustesPerfil::mapear(nullptr), AjustesPerfil());
}

TEST(AjustesBorrador, ElBorradorDeUnPerfilUneLasListasYGuardaElCumpleNeutro)
{
    AjustesPerfil p;
    p.habilidades = {QStringLiteral("Ventas"), QStringLiteral("Inglés")};
    const AjustesBorrador b(p);
    EXPECT_EQ(b.habilidades, QStringLiteral("Ventas, Inglés"));
    EXPECT_EQ(b.logros, QString());
    EXPECT_FALSE(b.tieneCumple);
    // Noon UTC on 1 January 1995: 788918400 for that midnight plus 43200. The draft holds this
    // date even without a birthday, so tieneCumple is what tells whether it counts.
    EXPECT_EQ(b.cumple.toSecsSinceEpoch(), 788961600);
}

// The user is a member of both e1 and e2, but only e1 gets a company record with a name. A failed
// ASSERT in SetUp keeps the test body from running.
struct ModeloEnServicio : ::testing::Test {
    EntornoServicio e;
    QString ana;
    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", db::Value::map({{"nombre", s("Norte")}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), db::Value::map({{"nombre", s("Ana Ruiz")}})));
        ASSERT_TRUE(e.escribir("empresas/e2/usuarios/" + ana.toStdString(), db::Value::map({{"nombre", s("Ana Ruiz")}})));
    }
};

TEST_F(ModeloEnServicio, IniciarArrancaSoloLoParadoYOtraEmpresaReiniciaTodo)
{
    AjustesModelo m(*e.db, TaCanal{e.auth, e.callable});
    // Without a company the name is taken but the store stays stopped.
    m.iniciar(QString(), ana, QStringLiteral("Ana"));
    EXPECT_EQ(m.miNombre(), QStringLiteral("Ana"));
    EXPECT_FALSE(m.store().corriendo());
    EXPECT_EQ(m.nombreEmpresa(), QString());

    m.iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana"));
    EXPECT_EQ(m.nombreEmpresa(), QStringLiteral("e1"));   // before the company answers
    EXPECT_TRUE(m.store().corriendo());
    EXPECT_TRUE(m.bloqueos().corriendo());
    ASSERT_TRUE(esperarQue([&] { return m.nombreEmpresa() == QLatin1String("Norte"); }));

    // Only this store is stopped, so the same company and user given again must bring it back.
    m.bloqueos().stop();
    m.iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana"));
    EXPECT_TRUE(m.bloqueos().corriendo());

    // Another company restarts every store and clears their messages.
    m.store().setErrorMsg(QStringLiteral("viejo"));
    m.iniciar(QStringLiteral("e2"), ana, QStringLiteral("Ana"));
    EXPECT_FALSE(m.store().errorMsg().has_value());
    EXPECT_EQ(m.store().empresaId(), QStringLiteral("e2"));
    EXPECT_EQ(m.insignia(PanelAjustes::cuenta), 0);

    // The release notes are for the team only.
    EXPECT_FALSE(m.paneles().contains(PanelAjustes::novedades));
    // The count is pinned: a pane added to or taken from those a non-team user sees changes it.
    EXPECT_EQ(m.paneles().size(), 8);
    m.detener();
    EXPECT_FALSE(m.store().corriendo());
    EXPECT_FALSE(m.espacios().corriendo());
}

TEST_F(ModeloEnServicio, LosBloqueadosSeListanDelMasRecienteYSeDesbloquean)
{
    const std::string base = "bloqueos/" + ana.toStdString() + "/personas/";
    ASSERT_TRUE(e.escribir(base + "u1", db::Value::map({{"nombre", s("Beto Gil")},
                                                        {"ts", db::Value(db::Timestamp::fromMillis(1000))}})));
    // Newer than u1 and with a blank name, so this one record tests both the order and the
    // substitute name.
    ASSERT_TRUE(e.escribir(base + "u2", db::Value::map({{"nombre", s("  ")}, {"ts", db::Value(db::Timestamp::fromMillis(2000))}})));
    AjustesBloqueosStore b(*e.db);
    EXPECT_TRUE(b.cargando());
    b.reintentar();   // before any start: nothing
    EXPECT_FALSE(b.corriendo());
    b.start(ana);
    ASSERT_TRUE(esperarQue([&] { return b.personas().size() == 2; }));
    EXPECT_EQ(b.personas()[0].id, QStringLiteral("u2"));
    EXPECT_EQ(b.personas()[0].nombre, QStringLiteral("Sin nombre"));
    EXPECT_EQ(b.personas()[1].nombre, QStringLiteral("Beto Gil"));
    // Taken once the list has loaded, so the checks below count only the changes made by
    // unblocking.
    const int version = b.version();

    b.desbloquear(AjustesBloqueado{});   // an empty uid unblocks nobody
    EXPECT_EQ(b.personas().size(), 2);
    EXPECT_EQ(b.version(), version);

    b.desbloquear(b.personas()[1]);
    // Read with no wait in between: the person leaves the list within the call, as one version
    // step, before the record is seen gone from the service.
    EXPECT_EQ(b.personas().size(), 1);
    EXPECT_EQ(b.version(), version + 1);
    ASSERT_TRUE(esperarQue([&] { return !e.leer(base + "u1").has_value(); }));
    // Gives late answers from the listen time to arrive; one that put the person back or set an
    // error would show below.
    girar(100);
    EXPECT_EQ(b.personas().size(), 1);
    EXPECT_FALSE(b.errorMsg().has_value());
}

} // namespace

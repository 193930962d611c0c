// The company summary's figures without widgets: the page's counts and their memo, the
// birthdays and anniversaries of the next days, the commitments by state, the tiles, the module
// counts and the user's own rows.
#include "company/resumen/ResumenEmp.h"
#include "support/IdiomaDePrueba.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <tuple>

namespace {

// Builds a commitment from the parts the counts look at. Every argument after the state can be
// left out, so a row sets just what its rule depends on: `compromiso("Pendiente", {}, {}, "u1")`
// has a creator but no responsible person and no due date.
RegistroMemoria compromiso(const char *estado, QStringList responsables = {}, QString responsableUid = {},
                           QString creador = {}, std::optional<QDate> vence = std::nullopt)
{
    RegistroMemoria r;
    r.estado = QString::fromUtf8(estado);
    r.responsables = std::move(responsables);
    r.responsableUid = std::move(responsableUid);
    r.creadorUid = std::move(creador);
    // Without a date `venceTs` keeps its default value. With one, noon local time puts the
    // timestamp well inside the intended day, so the overdue rows turn on the date and not on an
    // hour close to midnight.
    if (vence)
        r.venceTs = QDateTime(*vence, QTime(12, 0));
    return r;
}

// Counterpart of `compromiso` for requests. The recipient list and the single `dirigidaUid` are
// separate arguments because either of them can address a request to the user, and the table
// exercises each on its own.
SolicitudEmpresa solicitud(const char *estado, QStringList destinatarios = {}, QString dirigida = {})
{
    SolicitudEmpresa s;
    s.estado = QString::fromUtf8(estado);
    s.destinatarios = std::move(destinatarios);
    s.dirigidaUid = std::move(dirigida);
    return s;
}

// `cumple` is the raw month-day text, passed on unparsed so that malformed forms can be tested
// too. The defaults give a member with no birthday, birth year or joining date, who produces no
// celebration until a test supplies one.
MiembroDirectorioEmp miembro(const char *id, const char *nombre, const char *cumple = "",
                             std::optional<int> anio = std::nullopt, std::optional<QDateTime> ingreso = std::nullopt)
{
    MiembroDirectorioEmp m;
    m.id = QString::fromUtf8(id);
    m.nombre = QString::fromUtf8(nombre);
    m.cumple = QString::fromUtf8(cumple);
    m.cumpleAnio = anio;
    m.ingreso = ingreso;
    return m;
}

// A fixed "today" keeps results independent of the clock. Being mid-December, a 30-day window runs
// to 14 January, so the year change is covered as well.
const QDate kHoy(2025, 12, 15);

} // namespace

TEST(CifrasResumen, CadaCuentaConSuRegla)
{
    const QDate ayer = kHoy.addDays(-1);
    // The expected figures are positional: pending, overdue, fulfilled, mine, open requests, wiki
    // articles, requests addressed to me. Reordering the fields of `CifrasResumen` would silently
    // change what each row means. In the mixed requests row, "Pendiente" and "En revisión" are
    // open, giving 2, and just the first names u1, giving 1; "Aprobada" is closed and lowercase
    // "nueva" matches no open state.
    const struct {
        const char *que;
        QList<RegistroMemoria> compromisos;
        QList<SolicitudEmpresa> solicitudes;
        QList<QString> espacios;   // one article per entry, with that espacioId
        CifrasResumen esperado;
    } casos[] = {
        {"cancelado no cuenta", {compromiso("Cancelado", {"u1"}, {}, "u1", ayer)}, {}, {}, {}},
        {"cumplido solo en cumplidos", {compromiso("Cumplido", {"u1"}, {}, "u1", ayer)}, {}, {}, {0, 0, 1, 0, 0, 0, 0}},
        {"abierto sin responsables creado por mí es mío", {compromiso("Pendiente", {}, {}, "u1")}, {}, {},
         {1, 0, 0, 1, 0, 0, 0}},
        {"con responsables que no me incluyen no es mío", {compromiso("Pendiente", {"u2"}, {}, "u1")}, {}, {},
         {1, 0, 0, 0, 0, 0, 0}},
        {"el responsable suelto cuenta", {compromiso("En curso", {}, "u1", "u2")}, {}, {}, {1, 0, 0, 1, 0, 0, 0}},
        {"vencido ayer, no hoy", {compromiso("Pendiente", {}, {}, {}, ayer), compromiso("Pendiente", {}, {}, {}, kHoy)}, {},
         {}, {2, 1, 0, 0, 0, 0, 0}},
        {"solicitud nueva dirigida a mí por dirigidaUid", {}, {solicitud("Nueva", {}, "u1")}, {}, {0, 0, 0, 0, 1, 0, 1}},
        {"solicitudes abiertas y cerradas",
         {},
         {solicitud("Pendiente", {"u2", "u1"}), solicitud("En revisión", {"u2"}), solicitud("Aprobada", {"u1"}),
          solicitud("nueva", {"u1"})},
         {},
         {0, 0, 0, 0, 2, 0, 1}},
        {"wiki fuera de espacios", {}, {}, {"", "esp1", ""}, {0, 0, 0, 0, 0, 2, 0}},
    };
    for (const auto &c : casos) {
        QList<ArticuloWiki> articulos;
        for (const QString &e : c.espacios) {
            ArticuloWiki a;
            a.espacioId = e;
            articulos.append(a);
        }
        // The user is u1 and not an administrator in every row, so the rule for requests to the
        // administrators stays out of the table and is checked separately below.
        EXPECT_EQ(contarCifrasResumen(c.compromisos, c.solicitudes, articulos, "u1", false, kHoy), c.esperado) << c.que;
    }
    // One addressed to the administrators is addressed to each of them, but to its requester.
    SolicitudEmpresa aAdmins = solicitud("Nueva", {});
    aAdmins.solicitanteUid = "u2";
    // The copy differs from the first request in its requester alone. An administrator u1 must
    // therefore get 1: a result of 2 would mean that the user's own request was counted as
    // addressed to them.
    SolicitudEmpresa suya = aAdmins;
    suya.solicitanteUid = "u1";
    for (const auto &[admin, n] : {std::pair{true, 1}, std::pair{false, 0}})
        EXPECT_EQ(contarCifrasResumen({}, {aAdmins, suya}, {}, "u1", admin, kHoy).dirigidasAMi, n) << admin;
}

TEST(CifrasResumen, LaClaveYElMemoQueSeRehaceAlCambiarElDia)
{
    EXPECT_EQ(claveCifrasResumen(12, 4, 7, "u1"), "12|4|7|u1");
    MemoEmp<QString, int> memo;
    int cuentas = 0;
    // Returns how many times it has run, so the value handed back by the memo shows whether it was
    // computed again or reused.
    const auto contar = [&] { return ++cuentas; };
    EXPECT_EQ(memo.obtener(claveCifrasResumen(12, 4, 7, "u1"), kHoy, contar), 1);
    EXPECT_EQ(memo.obtener(claveCifrasResumen(12, 4, 7, "u1"), kHoy, contar), 1) << "same key, same day";
    EXPECT_EQ(memo.recalculos, 1);
    // The changes accumulate: each row differs from the one before it in a single component, which
    // pins the recalculation on that component. The last row repeats the previous key and moves
    // the day alone, so a memo that ignored the day would return 5 there and not 6.
    const struct {
        const char *que;
        QString clave;
        QDate dia;
    } cambios[] = {
        {"commitments", claveCifrasResumen(13, 4, 7, "u1"), kHoy},
        {"requests", claveCifrasResumen(13, 5, 7, "u1"), kHoy},
        {"wiki", claveCifrasResumen(13, 5, 8, "u1"), kHoy},
        {"user", claveCifrasResumen(13, 5, 8, "u2"), kHoy},
        {"midnight", claveCifrasResumen(13, 5, 8, "u2"), kHoy.addDays(1)},
    };
    int esperado = 1;
    for (const auto &c : cambios) {
        ++esperado;
        EXPECT_EQ(memo.obtener(c.clave, c.dia, contar), esperado) << c.que;
        EXPECT_EQ(memo.recalculos, esperado) << c.que;
    }
}

TEST(FestejosEmp, CumpleanosYAniversariosDeLaVentana)
{
    // Joining dates are built and read in the same zone here, so no row shifts by a day. The
    // effect of the zone has its own test.
    const QTimeZone utc = QTimeZone::utc();
    const auto en = [&](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(10, 0), utc); };
    // The window includes its last day: from 15 December, 14 January is 30 days away and enters,
    // 15 January is 31 and does not. A date already past moves to next year, so 14 December is 364
    // days off. Empty pieces between hyphens are skipped, which is why "-03-05" is valid while
    // "1990-03-05", with three pieces, is not. Month 13 uses a window of 400 because rolling it
    // over to 5 January would give 310 days, which a window of 30 would hide.
    const struct {
        const char *que;
        QDate hoy;
        MiembroDirectorioEmp m;
        int ventana;
        QStringList esperado;   // "dias cuando detalle" of each entry
    } casos[] = {
        {"hoy", kHoy, miembro("a", "Ana", "12-15"), 30, {"0 Hoy Cumpleaños"}},
        {"mañana", kHoy, miembro("a", "Ana", "12-16"), 30, {"1 Mañana Cumpleaños"}},
        {"ayer pasa al año que viene", kHoy, miembro("a", "Ana", "12-14"), 30, {}},
        {"a 30 días entra", kHoy, miembro("a", "Ana", "01-14"), 30, {"30 30 d Cumpleaños"}},
        {"a 31 días no", kHoy, miembro("a", "Ana", "01-15"), 30, {}},
        {"ventana negativa", kHoy, miembro("a", "Ana", "12-15"), -1, {}},
        {"3-5", QDate(2025, 3, 1), miembro("a", "Ana", "3-5"), 30, {"4 4 d Cumpleaños"}},
        {"-03-05", QDate(2025, 3, 1), miembro("a", "Ana", "-03-05"), 30, {"4 4 d Cumpleaños"}},
        {"tres piezas", QDate(2025, 3, 1), miembro("a", "Ana", "1990-03-05"), 30, {}},
        {"una pieza", QDate(2025, 3, 1), miembro("a", "Ana", "03/05"), 30, {}},
        {"espacio delante", QDate(2025, 3, 1), miembro("a", "Ana", " 03-05"), 30, {}},
        {"mes 13", QDate(2025, 3, 1), miembro("a", "Ana", "13-05"), 400, {}},
        {"29 feb el 28 de un año común", QDate(2025, 2, 28), miembro("a", "Ana", "02-29"), 30, {"1 Mañana Cumpleaños"}},
        {"29 feb el 1 de marzo de un año común", QDate(2025, 3, 1), miembro("a", "Ana", "02-29"), 30, {"0 Hoy Cumpleaños"}},
        {"29 feb en bisiesto", QDate(2028, 2, 28), miembro("a", "Ana", "02-29"), 30, {"1 Mañana Cumpleaños"}},
        {"31 de abril es 1 de mayo", QDate(2025, 4, 30), miembro("a", "Ana", "04-31"), 30, {"1 Mañana Cumpleaños"}},
        {"cumple 35", QDate(2025, 3, 1), miembro("a", "Ana", "03-05", 1990), 30, {"4 4 d Cumple 35 años"}},
        {"año 1900", QDate(2025, 3, 1), miembro("a", "Ana", "03-05", 1900), 30, {"4 4 d Cumpleaños"}},
        {"año futuro", QDate(2025, 3, 1), miembro("a", "Ana", "03-05", 2030), 30, {"4 4 d Cumpleaños"}},
        {"un año hoy", kHoy, miembro("a", "Ana", "", {}, en(2024, 12, 15)), 30, {"0 Hoy 1 año en la empresa"}},
        {"entró hoy", kHoy, miembro("a", "Ana", "", {}, en(2025, 12, 15)), 30, {}},
        {"entrará", kHoy, miembro("a", "Ana", "", {}, en(2026, 1, 2)), 30, {}},
        {"31 dic visto el 15", kHoy, miembro("a", "Ana", "", {}, en(2024, 12, 31)), 30, {"16 16 d 1 año en la empresa"}},
        {"dos años", kHoy, miembro("a", "Ana", "", {}, en(2023, 12, 20)), 30, {"5 5 d 2 años en la empresa"}},
        {"ambos el mismo día, el cumpleaños primero", kHoy, miembro("a", "Ana", "12-20", {}, en(2020, 12, 20)), 30,
         {"5 5 d Cumpleaños", "5 5 d 5 años en la empresa"}},
    };
    for (const auto &c : casos) {
        QStringList r;
        // Each call gets a single member, so two entries in the result come from the same person
        // and their order shows that the birthday precedes the anniversary on a shared day. Age
        // and years of service are those reached on the celebrated date: 2025 - 1990 gives 35, and
        // someone who joined today has 0 years and yields nothing.
        for (const FestejoEmp &f : calcularFestejosEmp({c.m}, c.ventana, c.hoy, utc))
            r << QStringLiteral("%1 %2 %3").arg(f.dias).arg(f.cuando(), f.detalle());
        EXPECT_EQ(r, c.esperado) << c.que;
    }
    EXPECT_TRUE(calcularFestejosEmp({}, 30, kHoy, utc).isEmpty());
}

TEST(FestejosEmp, ElIngresoSeLeeEnLaZonaDelUsuarioYElOrden)
{
    // Midnight in Madrid on 16 December is still the 15th in UTC.
    const QDateTime medianoche(QDate(2024, 12, 16), QTime(0, 0), QTimeZone("Europe/Madrid"));
    // Returns -1 when there is no celebration, because 0 is a real answer meaning today.
    const auto una = [&](const QTimeZone &z) {
        const auto l = calcularFestejosEmp({miembro("a", "Ana", "", {}, medianoche)}, 30, kHoy, z);
        return l.isEmpty() ? -1 : l.first().dias;
    };
    EXPECT_EQ(una(QTimeZone("Europe/Madrid")), 1);
    EXPECT_EQ(una(QTimeZone::utc()), 0);

    ConIdioma es(QLocale(QLocale::Spanish, QLocale::Spain));
    // The input is deliberately out of order. Five people share 20 December, so the order among
    // them depends on the kind of celebration and the name, and Cris, two days earlier, has to
    // move to the front.
    const QList<MiembroDirectorioEmp> gente{miembro("b", "Beto", "12-20"), miembro("x", "Item 10", "12-20"),
                                            miembro("y", "Item 2", "12-20"), miembro("a", "alba", "12-20"),
                                            miembro("c", "Cris", "12-18"), miembro("d", "Dani", "", {}, QDateTime(QDate(2020, 12, 20), QTime(9, 0), QTimeZone::utc()))};
    QStringList ids;
    for (const FestejoEmp &f : calcularFestejosEmp(gente, 30, kHoy, QTimeZone::utc()))
        ids << f.id();
    // Days come first, then birthdays before anniversaries, then names. Dani would precede both
    // Items by name but ends last because his entry is an anniversary. "alba" goes before "Beto"
    // despite the lowercase letter, and "Item 2" before "Item 10" because digits compare as
    // numbers.
    EXPECT_EQ(ids, (QStringList{QString::fromUtf8("c·c"), QString::fromUtf8("a·c"), QString::fromUtf8("b·c"),
                                QString::fromUtf8("y·c"), QString::fromUtf8("x·c"), QString::fromUtf8("d·a")}));
}

TEST(RepartoCompromisos, SoloLoQueTieneCuenta)
{
    const auto estados = [](const CifrasResumen &c) {
        QStringList r;
        for (const RepartoCompromiso &e : repartoCompromisos(c))
            r << QStringLiteral("%1 %2").arg(e.estado).arg(e.n);
        return r;
    };
    EXPECT_TRUE(estados({}).isEmpty());
    EXPECT_EQ(estados({3, 3, 0}), QStringList{"Vencidos 3"}) << "all overdue: no Pendientes, never negative";
    // Overdue commitments are also counted as pending, so they are subtracted to keep the slices
    // from overlapping: 5 - 2 leaves 3. Fulfilled ones are a separate count and pass through
    // unchanged.
    EXPECT_EQ(estados({5, 2, 4}), (QStringList{"Pendientes 3", "Vencidos 2", "Cumplidos 4"}));
    EXPECT_EQ(repartoCompromisos({0, 0, 1}).first().color, TaColor::verde());
}

TEST(ModulosResumen, CuentasTarjetasYTextoCopiado)
{
    ConteosResumen c;
    c.cifras.wiki = 12;
    c.cifras.pendientes = 4;
    c.cifras.solicitudes = 2;
    c.activos = 9;
    // Nonzero on purpose: the tile shows this 7, while the module's badge is expected to stay at
    // 0.
    c.decisiones = 7;
    c.puestos = 3;
    c.ingresosPendientes = 1;
    c.reportesNuevos = 5;
    c.ambitosConAjustes = 2;
    const struct {
        SeccionEmpresa s;
        int n;
    } casos[] = {
        {SeccionEmpresa::resumen, 0},   {SeccionEmpresa::directorio, 9}, {SeccionEmpresa::organigrama, 9},
        {SeccionEmpresa::wiki, 12},     {SeccionEmpresa::memoria, 4},    {SeccionEmpresa::decisiones, 0},
        {SeccionEmpresa::solicitudes, 2}, {SeccionEmpresa::ingresos, 1}, {SeccionEmpresa::reportes, 5},
        {SeccionEmpresa::catalogos, 3}, {SeccionEmpresa::permisos, 2},  {SeccionEmpresa::ficha, 0},
    };
    // `activos` feeds both the directory and the organisation chart, and the sections without a
    // count of their own give 0.
    for (const auto &k : casos)
        EXPECT_EQ(badgeModuloEmp(k.s, c), k.n) << SeccionesEmpresa::id(k.s).toStdString();
    EXPECT_EQ(textoContadorModulo(SeccionEmpresa::wiki, c), "Wiki: 12");
    // The copied text takes its number from the badge, hence 0 here although there are 7
    // decisions.
    EXPECT_EQ(textoContadorModulo(SeccionEmpresa::decisiones, c), "Decisiones: 0");

    QStringList titulos, ayudas;
    // The administrator flag alone brings the "Por aprobar" tile, even with the join-request
    // permission set to false.
    for (const TarjetaStatEmp &t : tarjetasStatsResumen(c, true, false)) {
        titulos << QStringLiteral("%1 %2").arg(t.titulo).arg(t.valor);
        ayudas << t.ayuda();
    }
    EXPECT_EQ(titulos, (QStringList{"Personas 9", QString::fromUtf8("Artículos wiki 12"), "Compromisos 4", "Decisiones 7",
                                    "Solicitudes 2", "Puestos 3", "Por aprobar 1", "Reportes sin ver 5"}));
    EXPECT_EQ(ayudas.last(), "Ir a Reportes");
    // The hint names the section the tile leads to, which can differ from the tile's own title:
    // this one is "Puestos".
    EXPECT_EQ(ayudas[5], QString::fromUtf8("Ir a Áreas y sucursales"));
    // "Por aprobar" only for whoever may read the join requests, "Reportes sin ver" for an
    // administrator.
    for (const auto &[admin, ingresos, n, ultima] : {std::tuple{false, false, 6, "Puestos"}, std::tuple{false, true, 7, "Por aprobar"},
                                                     std::tuple{true, false, 8, "Reportes sin ver"}}) {
        const QList<TarjetaStatEmp> r = tarjetasStatsResumen(c, admin, ingresos);
        // Six tiles are always expected; the join-request permission adds one, and being an
        // administrator adds two.
        EXPECT_EQ(r.size(), n) << admin << ingresos;
        EXPECT_EQ(r.last().titulo, ultima) << admin << ingresos;
    }
}

TEST(ParaTi, LasFilasDelUsuario)
{
    MiembroDirectorioEmp yo = miembro("u1", "Ana");
    const auto filas = [](const std::optional<MiembroDirectorioEmp> &m, CifrasResumen c) {
        QStringList r;
        for (const FilaParaTi &f : filasParaTi(m, c))
            r << f.etiqueta + QLatin1Char('=') + f.valor;
        return r;
    };
    // Without a member record the job and role rows are left out. The two rows about the user's
    // own work stay even at 0, whereas the overdue row needs a count above 0.
    EXPECT_EQ(filas(std::nullopt, {}), (QStringList{"Compromisos que te tocan=0", "Solicitudes dirigidas a ti=0"}));
    CifrasResumen c;
    c.mios = 2;
    c.vencidos = 1;
    c.dirigidasAMi = 3;
    EXPECT_EQ(filas(std::nullopt, c), (QStringList{"Compromisos que te tocan=2", "Compromisos vencidos=1",
                                                   "Solicitudes dirigidas a ti=3"}));
    // The leading space matters: the role is compared as it is, without trimming, so this value
    // reads as an ordinary member.
    yo.rol = " admin";
    // An empty job still gets a row, with a placeholder text and the grey colour, but an empty
    // area gets none.
    EXPECT_EQ(filas(yo, {}), (QStringList{"Tu puesto=Sin asignar", "Tu rol=Miembro", "Compromisos que te tocan=0",
                                          "Solicitudes dirigidas a ti=0"}));
    EXPECT_EQ(filasParaTi(yo, {}).first().color, TaColor::gris());
    yo.rol = "admin";
    yo.puesto = "Cajera";
    yo.area = "Ventas";
    // With an area set, its row goes between job and role, so the role is at index 2 here and not
    // at 1 as above.
    const QList<FilaParaTi> f = filasParaTi(yo, {});
    EXPECT_EQ(f[0].valor, "Cajera");
    EXPECT_EQ(f[0].color, TaColor::marca());
    EXPECT_EQ(f[1].etiqueta, QString::fromUtf8("Tu área"));
    EXPECT_EQ(f[2].valor, "Administrador");
    EXPECT_EQ(f[2].icono, "shield.lefthalf.filled");
}

TEST(HeroeResumen, TextosDeLosChips)
{
    EXPECT_EQ(textoMiembrosEmp(0), "0 miembros");
    EXPECT_EQ(textoMiembrosEmp(1), "1 miembro");
    // No thousands separator is expected in the number.
    EXPECT_EQ(textoMiembrosEmp(1000), "1000 miembros");
    ConIdioma es(QLocale(QLocale::Spanish, QLocale::Spain));
    // The month name follows the language set just above, and the day is left out.
    EXPECT_EQ(textoFundadaEmp(QDateTime(QDate(2019, 3, 10), QTime(12, 0))), "Desde marzo de 2019");
}

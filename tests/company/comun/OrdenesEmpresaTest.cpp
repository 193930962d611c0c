// The company lists' orders and selector values: keys, directions, the three kinds of text
// comparison and where missing values go.
#include "company/comun/OrdenesEmpresa.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace OrdenesEmp;

namespace {

// GoogleTest builds a new fixture for each test. `antes` is default-constructed at that moment,
// before `SetUp` runs, and so captures the locale that was the default until then.
struct Ordenes : ::testing::Test {
    QLocale antes;
    // The default locale belongs to the whole process. Fixing it to Spanish (Spain) makes a
    // comparison that reads it sort the same on a machine set to another language.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    // Without this, tests that run later in the same process would inherit the Spanish locale.
    void TearDown() override { QLocale::setDefault(antes); }
};

// The title doubles as the id, so titles within one list should differ.
ArticuloWiki articulo(const char *titulo, const char *tipo, const char *autor)
{
    ArticuloWiki a;
    a.id = titulo;
    a.titulo = titulo;
    a.tipo = tipo;
    a.autor = autor;
    return a;
}

// Reduces a list to its titles so that one comparison checks the whole order.
QStringList titulos(const QList<ArticuloWiki> &l)
{
    QStringList r;
    for (const auto &a : l)
        r << a.titulo;
    return r;
}

// A member without a level holds no value, which differs from level 0: the organisation order
// places level 0 first and a missing level near the end.
MiembroDirectorioEmp miembro(const char *nombre, const char *area = "", std::optional<int> nivel = std::nullopt)
{
    MiembroDirectorioEmp m;
    m.id = nombre;
    m.nombre = nombre;
    m.area = area;
    m.nivel = nivel;
    return m;
}

// Seconds since the epoch; the tests depend only on which of two dates is later.
QDateTime en(qint64 s) { return QDateTime::fromSecsSinceEpoch(s); }

} // namespace

TEST_F(Ordenes, TresComparaciones)
{
    // Digits are compared as a number, 2 before 10. Character by character the answer would be the
    // reverse, because '1' comes before '2'.
    EXPECT_LT(natural("Puesto 2", "Puesto 10"), 0);
    EXPECT_LT(natural("Área 9", "Área 10"), 0);
    EXPECT_LT(natural("área", "Zona"), 0) << "accents and case do not decide first";
    // The plain comparison goes by character code: 'Z' is 90 and 'Á' is 193, so the accented word
    // falls after the whole unaccented alphabet, the opposite of `natural`.
    EXPECT_LT(plano("Zona", "Área"), 0);
    EXPECT_LT(plano("Ventas 10", "Ventas 2"), 0);
    EXPECT_LT(plano("Zeta", "ana"), 0) << "upper-case ASCII before lower-case";
    EXPECT_LT(sinMayusculas("Puesto 10", "Puesto 2"), 0) << "digits one by one";
    // A result of 0 means that a sort by this comparison alone does not decide between "ANA" and
    // "ana".
    EXPECT_EQ(sinMayusculas("ANA", "ana"), 0);
}

TEST_F(Ordenes, SelectoresSoloDesdeSuValorExacto)
{
    EXPECT_EQ(desdeTexto<OrdenWiki>("alfabetico"), std::optional<OrdenWiki>(OrdenWiki::alfabetico));
    // One capital letter is enough for no value to come back; the text is not adjusted before it
    // is matched.
    EXPECT_FALSE(desdeTexto<OrdenWiki>("Alfabetico"));
    EXPECT_EQ(desdeTexto<PestanaCatalogo>("sucursales"), std::optional<PestanaCatalogo>(PestanaCatalogo::sucursales));
    EXPECT_EQ(desdeTexto<FiltroRapidoDir>("miArea"), std::optional<FiltroRapidoDir>(FiltroRapidoDir::miArea));
    EXPECT_FALSE(desdeTexto<FiltroReportes>(""));
    // `texto` goes the other way, from the enumerator to the word that stands for it.
    EXPECT_EQ(texto(OrdenMemoria::vence), "vence");
    EXPECT_EQ(texto(FiltroRolMemoria::observando), "observando");
}

TEST_F(Ordenes, ArticulosPorOrden)
{
    // There is one article for each type except aviso, which has two, and the authors include both
    // "ana" and "Ana". This gives the type and author orders ties to settle by title.
    const QList<ArticuloWiki> l{articulo("b", "recurso", "ana"), articulo("Puesto 10", "aviso", "Ana"),
                                articulo("a", "faq", "Beto"), articulo("Puesto 2", "guia", "ana"),
                                articulo("c", "manual", "ana"), articulo("d", "politica", "Ana"),
                                articulo("e", "procedimiento", "Beto"), articulo("f", "aviso", "Beto")};
    // No article here carries a date, and `recientes` returns them in the order they arrived.
    EXPECT_EQ(titulos(articulos(l, OrdenWiki::recientes)), titulos(l));
    EXPECT_EQ(titulos(articulos(l, OrdenWiki::alfabetico)),
              QStringList({"a", "b", "c", "d", "e", "f", "Puesto 2", "Puesto 10"}));
    // The two avisos show the tie rule: "f" arrived last but goes ahead of "Puesto 10" by title.
    // "b", first in the input, ends last because its type is recurso.
    EXPECT_EQ(titulos(articulos(l, OrdenWiki::tipo)),
              QStringList({"f", "Puesto 10", "a", "Puesto 2", "c", "d", "e", "b"}))
        << "Aviso, FAQ, Guía, Manual, Política, Procedimiento, Recurso; a type's articles by title";
    // "ana" and "Ana" form separate groups, the lower-case one first; a plain comparison would put
    // 'A' (65) before 'a' (97). Within ana's group, b, Puesto 2 and c become b, c, Puesto 2.
    const QStringList porAutor = titulos(articulos(l, OrdenWiki::autor));
    EXPECT_EQ(porAutor.mid(0, 3), QStringList({"b", "c", "Puesto 2"})) << "ana before Ana, each by title";
    EXPECT_EQ(porAutor.mid(3, 2), QStringList({"d", "Puesto 10"}));
    EXPECT_EQ(porAutor.mid(5), QStringList({"a", "e", "f"}));
}

TEST_F(Ordenes, ValoresRegistrosYCatalogo)
{
    // The lists are merged and only exact repeats collapse: "Compras" appears once, while "ventas
    // 10" and "Ventas 10" both remain. The order is the number-aware one, with 2 before 10.
    EXPECT_EQ(valoresUnicos({{"Ventas 10", "Compras"}, {"ventas 10", "Ventas 2", "Compras"}}),
              QStringList({"Compras", "Ventas 2", "ventas 10", "Ventas 10"}));
    RegistroMemoria a, b, c, d;
    a.titulo = "Sin fecha 1";
    b.titulo = "Tarde";
    b.venceTs = en(2000);
    c.titulo = "Sin fecha 2";
    d.titulo = "Pronto";
    d.venceTs = en(1000);
    // The earliest due date goes first: 1000, then 2000. The two records without a date keep their
    // relative order from the input, so the sort must not shuffle equals.
    const auto porVence = registros({a, b, c, d}, OrdenMemoria::vence);
    EXPECT_EQ(porVence[0].titulo, "Pronto");
    EXPECT_EQ(porVence[1].titulo, "Tarde");
    EXPECT_EQ(porVence[2].titulo, "Sin fecha 1") << "no due date last, in store order";
    EXPECT_EQ(porVence[3].titulo, "Sin fecha 2");
    EXPECT_EQ(registros({a, b, c, d}, OrdenMemoria::alfabetico)[0].titulo, "Pronto");
    // Catalogue items also sort by name with numbers read whole, so Sucursal 2 passes ahead of
    // Sucursal 10.
    EXPECT_EQ(items({{"Sucursal 10", {}, {}, {}}, {"Sucursal 2", {}, {}, {}}})[0].nombre, "Sucursal 2");
}

TEST_F(Ordenes, SolicitudesPorGrupoYFecha)
{
    // The dates are given in the order updated, resolved, completed, created; an empty pair of
    // braces leaves that date unset.
    const auto sol = [](const char *id, const char *estado, std::optional<qint64> act, std::optional<qint64> res,
                        std::optional<qint64> comp, std::optional<qint64> ts) {
        SolicitudEmpresa s;
        s.id = id;
        s.estado = estado;
        // Keeps a missing date missing. Turning it into second 0 would make it the oldest date
        // instead of no date.
        const auto f = [](std::optional<qint64> x) { return x ? std::optional<QDateTime>(en(*x)) : std::nullopt; };
        s.actualizadaTs = f(act);
        s.resueltaTs = f(res);
        s.completadaTs = f(comp);
        s.ts = f(ts);
        return s;
    };
    const QList<SolicitudEmpresa> l{
        sol("cancelada", "Cancelada", 9000, {}, {}, {}), sol("hecha", "Realizada", {}, 100, 9000, {}),
        sol("aprobada", "Aprobada", {}, 200, {}, {}),    sol("viejaPend", "Nueva", {}, {}, {}, 10),
        sol("nuevaPend", "Pendiente", {}, {}, {}, 50),   sol("sinFecha", "Pendiente", {}, {}, {}, {}),
        sol("revision", "En revisión", {}, {}, {}, 5),   sol("rechazada", "Rechazada", {}, {}, {}, 1),
    };
    QStringList ids;
    for (const auto &s : solicitudes(l))
        ids << s.id;
    // "Nueva" and "Pendiente" sort together, newest first: 50 before 10, with the undated request
    // ahead of both. Among the finished ones, aprobada (200) precedes hecha, which counts as 100
    // and not 9000. Cancelada stays behind them despite its 9000.
    EXPECT_EQ(ids, QStringList({"sinFecha", "nuevaPend", "viejaPend", "revision", "aprobada", "hecha", "cancelada", "rechazada"}))
        << "resueltaTs dates a request even with a later completadaTs; rejected and cancelled after every done one";
}

TEST_F(Ordenes, DirectorioOrganigramaYAreas)
{
    const QList<MiembroDirectorioEmp> l{miembro("Zoe", "Ventas", 3), miembro("Ana", "   "), miembro("Beto", "Ventas", 1),
                                        miembro("Caro", "Área"), miembro("Dani", " Ventas", 0), miembro("Eva", "Ventas")};
    // Sections use the area exactly as stored, so " Ventas" and "Ventas" are two sections, while
    // an area of blanks becomes "Sin área". By first character the order is space (32), S (83), V
    // (86), Á (193).
    const auto secciones = porArea(l);
    QStringList claves;
    for (const auto &s : secciones)
        claves << s.first;
    EXPECT_EQ(claves, QStringList({" Ventas", "Sin área", "Ventas", "Área"})) << "plain order of the stored areas";
    // Stops the test here if the section is short, because the next lines index into it.
    ASSERT_EQ(secciones[2].second.size(), 3);
    EXPECT_EQ(secciones[2].second[0].nombre, "Beto");
    EXPECT_EQ(secciones[2].second[1].nombre, "Zoe");
    EXPECT_EQ(secciones[2].second[2].nombre, "Eva") << "no level counts as 99";

    // With a missing level taken as 99, the levels run 0, 0, 98, 99, 100, which gives the two
    // Puestos, a, c, b. The tie at 0 is settled by name, 2 before 10.
    const auto org = ordenarOrg({miembro("b", "", 100), miembro("c"), miembro("a", "", 98), miembro("Puesto 10", "", 0),
                                 miembro("Puesto 2", "", 0)});
    QStringList nombres;
    for (const auto &m : org)
        nombres << m.nombre;
    EXPECT_EQ(nombres, QStringList({"Puesto 2", "Puesto 10", "a", "c", "b"}));
    const MiembroDirectorioEmp x = miembro("x");
    // A null member sorts after a real one, and two nulls are not less than each other, as a
    // sort's comparison function requires.
    EXPECT_TRUE(ordenOrgMenor(&x, nullptr));
    EXPECT_FALSE(ordenOrgMenor(nullptr, &x));
    EXPECT_FALSE(ordenOrgMenor(nullptr, nullptr));

    QList<MiembroDirectorioEmp> activos;
    for (const char *area : {"B", "B", "A", "A", "C", "D", "E", "F", " A", "G"})
        activos << miembro("m", area);
    // Unlike `porArea`, this trims: " A" joins the two "A" for a count of 3, ahead of B with 2. C,
    // D, E, F and G have one person each, and G is the one that does not fit in six.
    const auto cuentas = personasPorArea(activos);
    ASSERT_EQ(cuentas.size(), 6) << "seven areas: the six largest";
    EXPECT_EQ(cuentas[0], (std::pair<QString, int>("A", 3))) << "trimmed areas count as one";
    EXPECT_EQ(cuentas[1], (std::pair<QString, int>("B", 2)));
    EXPECT_EQ(cuentas[5].first, "F");
    activos.removeLast();
    EXPECT_EQ(personasPorArea(activos).size(), 6) << "exactly six stay";
}

TEST_F(Ordenes, FestejosYAsignables)
{
    EXPECT_TRUE(festejoAntes({2, false, "Zoe"}, {2, true, "Ana"})) << "a birthday before an anniversary on the same day";
    // The number decides before anything else: 1 beats 2 although the second entry is the birthday
    // and has the earlier name.
    EXPECT_TRUE(festejoAntes({1, true, "Zoe"}, {2, false, "Ana"}));
    EXPECT_TRUE(festejoAntes({2, false, "Ana"}, {2, false, "beto"}));
    // Upper and lower case sort together, so "beto" goes before "Puesto"; by character code 'P'
    // (80) would precede 'b' (98).
    const auto p = personasAsignables({miembro("beto"), miembro("Ana"), miembro("Puesto 2"), miembro("Puesto 10")});
    EXPECT_EQ(p[0].nombre, "Ana");
    EXPECT_EQ(p[1].nombre, "beto");
    EXPECT_EQ(p[2].nombre, "Puesto 10") << "case-insensitive order compares digits one by one";
}

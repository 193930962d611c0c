// What the directory screen derives from the members and its own state: the columns' order, the
// quick filters, the search, the flat list's groups, the selection, the memo keys and the texts
// it copies and shares.
#include "company/directorio/DirectorioEstadoEmp.h"

#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <functional>

using Campo = OrdenColumnaDirectorio::Campo;
using Filtro = OrdenesEmp::FiltroRapidoDir;

namespace {

// The hook runs last, so it can override what the id filled in: José keeps the id "jose" but gets
// the handle "jj". Without a hook f is empty, and calling an empty std::function throws, hence the
// test before the call.
MiembroDirectorioEmp m(const char *id, const char *nombre, std::function<void(MiembroDirectorioEmp &)> f = {})
{
    MiembroDirectorioEmp r;
    r.id = QString::fromUtf8(id);
    r.nombre = QString::fromUtf8(nombre);
    r.handle = r.id;
    if (f)
        f(r);
    return r;
}

QStringList ids(const QList<MiembroDirectorioEmp> &l)
{
    QStringList r;
    for (const MiembroDirectorioEmp &x : l)
        r << x.id;
    return r;
}

// A store fed by hand: no listener, no service.
struct Vista : ::testing::Test {
    EntornoServicio e;
    // Declared after e because it is built from *e.db: members are constructed in this order and
    // destroyed in reverse, so the store goes away before the environment it was built on.
    DirectorioEmpresaStore dir{*e.db};
    // A delivery replaces the whole list: after the two-member one near the end of the sections
    // test, the subtitle counts 2 and nothing is left of the five members before it.
    void poner(QList<MiembroDirectorioEmp> l) { dir.aplicar(std::move(l), {}); }
};

} // namespace

TEST_F(Vista, OrdenDeCadaColumna)
{
    // By name they run Ana, Beto, Bruno, Carla, Dora, Eva, Fito, Gus, and a member differs from
    // the default in at most one field, so ties in a column show up as runs in name order.
    poner({m("n1", "Ana", [](auto &x) { x.nivel = 1; }), m("n3", "Beto", [](auto &x) { x.nivel = 3; }),
           m("n99", "Carla", [](auto &x) { x.nivel = 99; }), m("sin", "Bruno"),
           m("n150", "Dora", [](auto &x) { x.nivel = 150; }), m("baja", "Eva", [](auto &x) { x.activo = false; }),
           m("linea", "Fito", [](auto &x) { x.online = true; }), m("tel", "Gus", [](auto &x) { x.telefono = "555"; })});
    // No level sorts as 99: Bruno, who has none, comes before Carla's 99 because the name breaks
    // the tie, and Dora's 150 closes the list. State ascends from offline to deactivated to
    // online. Going down is the exact reverse, ties included: Gus ends the offline run upwards and
    // heads it downwards.
    const struct {
        Campo campo;
        bool adelante;
        QStringList esperado;
    } casos[] = {
        {Campo::nivel, true, {"n1", "n3", "sin", "n99", "baja", "linea", "tel", "n150"}},
        {Campo::estado, false, {"linea", "baja", "tel", "n150", "n99", "sin", "n3", "n1"}},
        {Campo::estado, true, {"n1", "n3", "sin", "n99", "n150", "tel", "baja", "linea"}},
        {Campo::telefono, true, {"n1", "n3", "sin", "n99", "n150", "baja", "linea", "tel"}},
        {Campo::nombre, false, {"tel", "linea", "baja", "n150", "n99", "sin", "n3", "n1"}},
    };
    for (const auto &c : casos) {
        DirectorioEstadoEmp v(dir, "n1", true);
        // Eva is inactive; without this flag she would be missing from the lists and no expected
        // order would match.
        v.verBajas = true;
        v.ordenTabla = {OrdenColumnaDirectorio{c.campo, c.adelante}};
        EXPECT_EQ(ids(v.personas()), c.esperado) << OrdenColumnaDirectorio::nombreCampo(c.campo).toStdString() << c.adelante;
    }
}

TEST_F(Vista, FiltrosRapidosYBusqueda)
{
    poner({m("yo", "Yolanda", [](auto &x) {
               x.area = " Ventas ";
               x.puesto = "Jefa";
           }),
           m("ana", "Mariana", [](auto &x) {
               x.area = "ventas";
               x.reportaA = "yo";
               x.puesto = "  ";
           }),
           m("ANA2", "ANA", [](auto &x) {
               x.rol = "admin";
               // "sql av" lies inside the second skill, while "excel sql" spans the end of one and
               // the start of the next: it matches because the skills are searched as one text
               // with a space between them.
               x.habilidades = {"Excel", "SQL avanzado"};
               x.puesto = "Caja";
           }),
           m("jose", "José", [](auto &x) {
               x.online = true;
               // Moves the handle away from the id, so that the unaccented "jose" is left in the
               // id alone. The search for it finds nobody, which shows that the id is not
               // searched.
               x.handle = "jj";
               x.area = "Ventas ";
               x.puesto = "Caja";
           }),
           m("baja", "Zoe Ana", [](auto &x) { x.activo = false; })});
    const struct {
        const char *nombre;
        // For "mi área" the viewer's " Ventas " is trimmed and compared without regard to case, so
        // Mariana's "ventas" matches. The other side is taken as stored: José's "Ventas " with its
        // trailing blank fails, and so does the viewer's own row.
        Filtro filtro;
        // The search ignores case but not accents: "JOSÉ" finds José and "jose" does not. A lone
        // space counts as no search and keeps everyone.
        const char *busqueda;
        // In name order regardless of case, the default sort: ANA, José, Mariana, Yolanda. Zoe Ana
        // is inactive and stays out while verBajas is off, even when the search would match her.
        QStringList esperado;
    } casos[] = {
        {"todos", Filtro::todos, "", {"ANA2", "jose", "ana", "yo"}},
        {"sin puesto (blancos cuentan vacío)", Filtro::sinPuesto, "", {"ana"}},
        {"sin jefe", Filtro::sinJefe, "", {"ANA2", "jose", "yo"}},
        {"admins", Filtro::admins, "", {"ANA2"}},
        {"en línea", Filtro::enLinea, "", {"jose"}},
        {"mi área: sin recortar la del otro", Filtro::miArea, "", {"ana"}},
        {"ana encuentra Mariana y ANA", Filtro::todos, "ana", {"ANA2", "ana"}},
        {"jose no encuentra José", Filtro::todos, "jose", {}},
        {"JOSÉ sí", Filtro::todos, "JOSÉ", {"jose"}},
        {"una habilidad", Filtro::todos, "sql av", {"ANA2"}},
        {"entre habilidades", Filtro::todos, "excel sql", {"ANA2"}},
        {"un espacio", Filtro::todos, " ", {"ANA2", "jose", "ana", "yo"}},
    };
    for (const auto &c : casos) {
        DirectorioEstadoEmp v(dir, "yo", false);
        v.rapido = c.filtro;
        v.busqueda = QString::fromUtf8(c.busqueda);
        EXPECT_EQ(ids(v.personas()), c.esperado) << c.nombre;
    }
    // "Mi área" for a user without an area, or not in the directory: nobody.
    DirectorioEstadoEmp fuera(dir, "nadie", false);
    // ANA2 has no area either, yet she is not returned: an empty area on the viewer's side matches
    // nobody, not the others without one.
    fuera.rapido = Filtro::miArea;
    EXPECT_TRUE(fuera.personas().isEmpty());
    DirectorioEstadoEmp bajas(dir, "yo", false);
    bajas.verBajas = true;
    bajas.busqueda = "ana";
    EXPECT_EQ(ids(bajas.personas()), QStringList({"ANA2", "ana", "baja"}));
}

TEST_F(Vista, SeccionesSeleccionYClave)
{
    // The departments differ in blanks and case, " Caja ", "Caja" and "caja", and still count as
    // the same one: Pita ends up in the viewer's department.
    poner({m("yo", "Yolanda", [](auto &x) {
               x.reportaA = "jefe";
               x.departamento = " Caja ";
           }),
           m("jefe", "Olga", [](auto &x) {
               x.departamento = "Caja";
               x.online = true;
           }),
           m("colega", "Pita", [](auto &x) { x.departamento = "caja"; }), m("otro", "Rita"),
           m("baja", "Zoe", [](auto &x) { x.activo = false; })});
    DirectorioEstadoEmp v(dir, "yo", true);
    EXPECT_EQ(v.clavePersonas(), "1||false|nombre+|todos|");
    // s is read before the filter changes; later checks call secciones() again instead of relying
    // on it.
    const SeccionesDirectorio &s = v.secciones();
    ASSERT_TRUE(s.jefe);
    EXPECT_EQ(s.jefe->id, "jefe");
    EXPECT_EQ(ids(s.miDepartamento), QStringList({"colega"})) << "the boss and the user himself stay out";
    // The viewer is listed among the rest, in name order after Rita; the inactive Zoe is in no
    // section.
    EXPECT_EQ(ids(s.resto), QStringList({"otro", "yo"}));
    EXPECT_TRUE(v.conSecciones());
    // The boss stays even when the filter hides him.
    v.rapido = Filtro::sinJefe;
    ASSERT_TRUE(v.secciones().jefe);
    EXPECT_EQ(v.clavePersonas(), "1||false|nombre+|sinJefe|");
    v.rapido = Filtro::todos;
    // Sections belong to view 0 without a search: the other two views drop them, and so does the
    // one-letter search below.
    for (int modo : {1, 2}) {
        v.modo = modo;
        EXPECT_FALSE(v.conSecciones()) << modo;
    }
    v.modo = 0;
    v.busqueda = "o";
    EXPECT_FALSE(v.conSecciones());
    v.busqueda.clear();

    // Memoised under the key: a second read computes nothing, a new delivery does.
    (void)v.personas();
    // The call just above fills the memo for the current key, so the count read here is a settled
    // baseline and a later increase can come only from a changed key.
    const int antes = v.recalculosPersonas();
    (void)v.personas();
    v.seleccion = {"otro"};
    v.modo = 2;
    (void)v.personas();
    EXPECT_EQ(v.recalculosPersonas(), antes) << "selection and view are not part of the key";
    // The same members are delivered again, and that alone costs one recalculation: the key
    // follows the delivery, not a comparison of contents.
    poner(dir.miembros());
    (void)v.personas();
    EXPECT_EQ(v.recalculosPersonas(), antes + 1);

    // Selection.
    ASSERT_TRUE(v.personaSel());
    // The third constructor argument was true for v, which allows deactivating another member; the
    // same selection under a state built with false gives nothing, as checked further down.
    EXPECT_EQ(v.puedoDarDeBajaSel()->id, "otro");
    v.seleccion = {"yo"};
    EXPECT_FALSE(v.puedoDarDeBajaSel()) << "not himself";
    // Two selected people yield no single person, so actions on one member have nobody to act on.
    v.seleccion = {"otro", "colega"};
    EXPECT_FALSE(v.personaSel());
    v.seleccion = {"ido"};
    EXPECT_FALSE(v.personaSel()) << "one no longer in the directory";
    DirectorioEstadoEmp miembro(dir, "yo", false);
    miembro.seleccion = {"otro"};
    EXPECT_FALSE(miembro.puedoDarDeBajaSel());

    // A user whose boss is himself has none.
    poner({m("yo", "Yolanda", [](auto &x) { x.reportaA = "yo"; }), m("otro", "Rita")});
    DirectorioEstadoEmp solo(dir, "yo", false);
    EXPECT_FALSE(solo.secciones().jefe);
    // Neither a boss nor a department colleague is left to head a section, so the list stays flat
    // even in the default view without a search.
    EXPECT_FALSE(solo.conSecciones());

    // The sort field keeps the direction.
    solo.ordenTabla = {{Campo::nombre, false}, {Campo::area, true}};
    solo.setCampoOrden(Campo::puesto);
    EXPECT_EQ(solo.ordenTabla, QList<OrdenColumnaDirectorio>({{Campo::puesto, false}}));
    EXPECT_EQ(solo.subtitulo(), "2 personas");
    // The subtitle counts who is left after the search, and the singular is for exactly 1: zero
    // takes the plural.
    solo.busqueda = "Rita";
    EXPECT_EQ(solo.subtitulo(), "1 persona");
    solo.busqueda = "nadie";
    EXPECT_EQ(solo.subtitulo(), "0 personas");
}

TEST(TextosDirectorio, CsvTextoYCorreos)
{
    // An empty list still yields the header row, with no line break after it. Columns are
    // separated by tabs, not commas.
    EXPECT_EQ(TextosDirectorio::csvDe({}), QString::fromUtf8("Nombre\tPuesto\tÁrea\tDepartamento\tSucursal\tNivel\tCorreo\tTeléfono\tEstado"));
    const QList<MiembroDirectorioEmp> l{m("a", "Ana Ruiz", [](auto &x) {
                                            x.puesto = "Diseñadora";
                                            x.nivel = 3;
                                            x.email = "ana@x.mx";
                                            x.online = true;
                                        }),
                                        m("b", "", [](auto &x) {
                                            x.activo = false;
                                            // Online and inactive at once: the state column must
                                            // say "Baja", because being deactivated wins over the
                                            // connection.
                                            x.online = true;
                                            x.telefono = "+52 1";
                                            // A tab or line break inside a value would shift the
                                            // columns or split the row when pasted; each becomes a
                                            // space, giving "Ven tas Norte".
                                            x.area = "Ven\ttas\nNorte";
                                        })};
    const QStringList lineas = TextosDirectorio::csvDe(l).split(QLatin1Char('\n'));
    ASSERT_EQ(lineas.size(), 3) << "a line break inside a value breaks no line";
    EXPECT_EQ(lineas[1], QString::fromUtf8("Ana Ruiz\tDiseñadora\t\t\t\tN3\tana@x.mx\t\tActivo"));
    EXPECT_EQ(lineas[2], QString::fromUtf8("\t\tVen tas Norte\t\t\t\t\t+52 1\tBaja"));
    // Nine columns need eight tabs, also when most cells are empty.
    EXPECT_EQ(lineas[2].count(QLatin1Char('\t')), 8);

    // The second person has nothing to print and leaves an empty line, so the text keeps one line
    // per person. The third has no name and starts directly with the address, without a leading
    // separator.
    const QList<MiembroDirectorioEmp> tres{l[0], m("c", "", [](auto &x) { x.handle.clear(); }),
                                           m("d", "", [](auto &x) { x.telefono = "555"; x.email = "ana@x.mx"; })};
    EXPECT_EQ(TextosDirectorio::textoDe(tres), QString::fromUtf8("Ana Ruiz · Diseñadora · ana@x.mx\n\nana@x.mx · 555"));
    EXPECT_EQ(TextosDirectorio::textoDe({}), "");
    // People without an address are skipped, but a repeated address is kept for each person who
    // has it.
    EXPECT_EQ(TextosDirectorio::correosDe(tres), "ana@x.mx, ana@x.mx");

    // The plus is encoded because some mail programs read a bare one as a space.
    EXPECT_EQ(TextosDirectorio::enlaceCorreo("ana+ventas@x.mx"), "mailto:ana%2Bventas@x.mx");
    EXPECT_EQ(TextosDirectorio::enlaceCorreo("a@x.mx?bcc=otro@y.mx"), "mailto:a@x.mx%3Fbcc%3Dotro@y.mx")
        << "an address cannot add recipients";
    EXPECT_EQ(TextosDirectorio::enlaceTelefono("+52 (55) 1234-5678"), "tel:+525512345678");
}

// Every "mailto:" and "tel:" of a member goes through these: what he wrote stays one address or one
// number, whatever it holds.
TEST(TextosDirectorio, LosEnlacesCodificanTodoLoQueElMiembroEscribio)
{
    // The "@" stays as it is, even a second one, and the other delimiters are encoded. A "%"
    // becomes "%25", so "%3F" typed by the member decodes back to those three characters and not
    // to a "?". Outer blanks are trimmed, and an inner one becomes "%20".
    const struct {
        const char *entrada;
        const char *correo;
    } correos[] = {
        {"ana@x.mx", "mailto:ana@x.mx"},
        {"jefe@empresa.example?cc=x@evil.example&body=hola", "mailto:jefe@empresa.example%3Fcc%3Dx@evil.example%26body%3Dhola"},
        {"a@x.mx&body=hola", "mailto:a@x.mx%26body%3Dhola"},
        {"a@x.mx#frag", "mailto:a@x.mx%23frag"},
        {"a@x.mx%3Fcc%3Db@y.mx", "mailto:a@x.mx%253Fcc%253Db@y.mx"},
        {" ana maria@x.mx ", "mailto:ana%20maria@x.mx"},
        {"josé@correo.españa", "mailto:jos%C3%A9@correo.espa%C3%B1a"},
        {"a,b@x.mx;c@y.mx", "mailto:a%2Cb@x.mx%3Bc@y.mx"},
    };
    for (const auto &c : correos) {
        EXPECT_EQ(TextosDirectorio::enlaceCorreo(QString::fromUtf8(c.entrada)), c.correo) << c.entrada;
        // StrictMode makes QUrl reject a malformed link; the default tolerant mode would repair
        // some mistakes and hide them from this check.
        const QUrl u(TextosDirectorio::enlaceCorreo(QString::fromUtf8(c.entrada)), QUrl::StrictMode);
        EXPECT_TRUE(u.isValid()) << c.entrada;
        EXPECT_FALSE(u.hasQuery() || u.hasFragment()) << c.entrada;
    }
    // Digits and plus signs are kept and the rest is dropped, so "555?body=1&x=2" leaves 555, 1
    // and 2, joined as 55512. Digits of other scripts count as digits too and go out as encoded
    // UTF-8.
    const struct {
        const char *entrada;
        const char *tel;
    } telefonos[] = {
        {"+52 (55) 1234-5678", "tel:+525512345678"},
        {"555?body=1&x=2", "tel:55512"},
        {"55 + 12", "tel:55+12"},
        {"٥٥٥ ١٢٣", "tel:%D9%A5%D9%A5%D9%A5%D9%A1%D9%A2%D9%A3"},
    };
    for (const auto &c : telefonos) {
        EXPECT_EQ(TextosDirectorio::enlaceTelefono(QString::fromUtf8(c.entrada)), c.tel) << c.entrada;
        EXPECT_TRUE(QUrl(TextosDirectorio::enlaceTelefono(QString::fromUtf8(c.entrada)), QUrl::StrictMode).isValid()) << c.entrada;
    }
    // Qt takes a single "&" in a button's text as the mark of a shortcut letter and does not show
    // it; doubled, it is drawn as one.
    EXPECT_EQ(TextosDirectorio::textoDeBoton("Recursos & Nómina"), QString::fromUtf8("Recursos && Nómina"));
    EXPECT_EQ(TextosDirectorio::textoDeBoton("&&"), "&&&&");
    EXPECT_EQ(TextosDirectorio::textoDeBoton("Ana"), "Ana");
}

// The wiki module's core: who reads an article, the visibility filter, the search, the orders,
// the memo of the shown list, the selection and the module's operations (save, restore, delete);
// and the texts the wiki's views show.
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/wiki/WikiModuloEmp.h"
#include "company/wiki/TextosWiki.h"
#include "company/wiki/WikiStore.h"

#include <gtest/gtest.h>

using OrdenesEmp::OrdenWiki;

namespace {

// Builds an article with just the fields the visibility rules read. The default author "otro" is
// none of the readers used below, so authorship decides a case only when a test passes an author
// itself.
ArticuloWiki art(const QString &id, const QString &titulo, const QString &modo = "todos", QStringList valores = {},
                 const QString &autorUid = "otro")
{
    ArticuloWiki a;
    a.id = id;
    a.titulo = titulo;
    a.visibilidadModo = modo;
    a.visibilidadValores = std::move(valores);
    a.autorUid = autorUid;
    return a;
}

// Keeps the list's order, so comparing the result checks the sorting as well as which articles are
// present.
QStringList titulos(const QList<ArticuloWiki> &l)
{
    QStringList r;
    for (const ArticuloWiki &a : l)
        r.append(a.titulo);
    return r;
}

} // namespace

TEST(WikiLectura, QuienLeeUnArticulo)
{
    // A reader is given as uid, administrator flag, department, area and groups. The four differ
    // in few fields, so a failing case points at one rule: minusculas differs from ana in the case
    // of the department, and sinFicha has no department, area or groups at all.
    WikiModuloEmp::Lector ana{"ana", false, "Ventas", "Norte", {"g1"}};
    WikiModuloEmp::Lector sinFicha{"ana", false, "", "", {}};
    WikiModuloEmp::Lector minusculas{"ana", false, "ventas", "", {}};
    WikiModuloEmp::Lector admin{"jefa", true, "", "", {}};
    ArticuloWiki deEspacio = art("e", "De un espacio");
    deEspacio.espacioId = "s1";
    ArticuloWiki deEspacioSuyo = deEspacio;
    deEspacioSuyo.autorUid = "ana";
    // Outside a space, an empty value list opens the article whatever the named mode, as
    // "personas" without values shows. With values, the author and an administrator still read it;
    // anyone else needs an exact match in the list the mode selects. An unknown mode matches
    // nobody, even when the values hold the reader's own uid, yet its author keeps access.
    const struct {
        const char *caso;
        ArticuloWiki a;
        WikiModuloEmp::Lector yo;
        bool legible;
    } casos[] = {
        {"abierto", art("1", "x"), ana, true},
        {"de un espacio, ni a su autor", deEspacioSuyo, ana, false},
        {"de un espacio, ni a un administrador", deEspacio, admin, false},
        {"personas sin valores: de todos", art("2", "x", "personas"), ana, true},
        {"personas que la nombran", art("3", "x", "personas", {"ana"}), ana, true},
        {"personas que no la nombran", art("4", "x", "personas", {"beto"}), ana, false},
        {"su autora", art("5", "x", "personas", {"beto"}, "ana"), ana, true},
        {"un administrador lo lee todo", art("6", "x", "personas", {"beto"}), admin, true},
        {"su departamento", art("7", "x", "departamentos", {"Ventas"}), ana, true},
        {"el departamento en minúsculas no es el suyo", art("8", "x", "departamentos", {"Ventas"}), minusculas, false},
        {"sin ficha no tiene departamento", art("9", "x", "departamentos", {"Ventas"}), sinFicha, false},
        {"un departamento vacío no cuenta", art("9b", "x", "departamentos", {""}), sinFicha, false},
        {"su área", art("10", "x", "areas", {"Norte"}), ana, true},
        {"otra área", art("11", "x", "areas", {"Sur"}), ana, false},
        {"su grupo", art("12", "x", "grupos", {"g9", "g1"}), ana, true},
        {"grupos que no son suyos", art("13", "x", "grupos", {"g2"}), ana, false},
        {"un modo desconocido con valores", art("14", "x", "raro", {"ana"}), ana, false},
        {"un modo desconocido, su autora", art("15", "x", "raro", {"beto"}, "ana"), ana, true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(WikiModuloEmp::legible(c.a, c.yo), c.legible) << c.caso;
}

TEST(WikiLectura, FiltroDeVisibilidad)
{
    const ArticuloWiki abierto = art("1", "x");
    const ArticuloWiki personasVacio = art("2", "x", "personas");
    const ArticuloWiki restringido = art("3", "x", "departamentos", {"Ventas"});
    const ArticuloWiki mio = art("4", "x", "todos", {}, "yo");
    const ArticuloWiki raro = art("5", "x", "raro", {"a"});
    const struct {
        const char *filtro;
        const ArticuloWiki &a;
        bool pasa;
    } casos[] = {
        {"todos", raro, true},
        {"abiertas", abierto, true},
        {"abiertas", personasVacio, false},
        {"restringidas", personasVacio, false},
        {"restringidas", restringido, true},
        {"restringidas", abierto, false},
        {"mias", mio, true},
        {"mias", abierto, false},
        {"departamentos", restringido, true},
        {"departamentos", abierto, false},
        {"raro", raro, true},
    };
    // The last argument is the uid that "mias" compares with the author; only the article made
    // with author "yo" matches it.
    for (const auto &c : casos)
        EXPECT_EQ(WikiModuloEmp::pasaVis(c.a, c.filtro, "yo"), c.pasa) << c.filtro << " " << c.a.id.toStdString();
}

TEST(WikiLectura, BusquedaSinPlegarAcentos)
{
    ArticuloWiki a = art("1", "Mi artículo");
    a.contenido = "cuerpo";
    a.autor = "Ana Gil";
    ArticuloWiki dobles = art("2", "Dos  espacios");
    // The search is a plain substring test over title, body and author name that ignores case but
    // not accents: "ARTÍCULO" matches and "articulo" does not. Spaces count as typed, so two
    // spaces match only the title that contains two in a row, and " mi" fails because nothing
    // precedes "Mi" in the title.
    const struct {
        const ArticuloWiki &a;
        const char *busqueda;
        bool pasa;
    } casos[] = {
        {a, "", true},
        {a, "ARTÍCULO", true},
        {a, "articulo", false},
        {a, "CUERPO", true},
        {a, "gil", true},
        {a, "  ", false},
        {dobles, "  ", true},
        {a, " mi", false},   // never trimmed
    };
    for (const auto &c : casos)
        EXPECT_EQ(WikiModuloEmp::pasaBusqueda(c.a, QString::fromUtf8(c.busqueda)), c.pasa)
            << c.a.titulo.toStdString() << " / '" << c.busqueda << "'";
}

TEST(WikiLectura, OrdenesEstables)
{
    const WikiModuloEmp::Lector yo{"yo", false, "", "", {}};
    // Takes the article by value and returns the changed copy, so each row of the list can be
    // built in one expression.
    auto conTipo = [](ArticuloWiki a, const char *tipo, const char *autor) {
        a.tipo = tipo;
        a.autor = autor;
        return a;
    };
    // In the store's order: most recently updated first.
    const QList<ArticuloWiki> tienda = {
        conTipo(art("1", "Manual 10"), "manual", "Zoe"), conTipo(art("2", "Aviso b"), "aviso", "Ana"),
        conTipo(art("3", "Manual 2"), "manual", "Ana"),  conTipo(art("4", "Aviso a"), "aviso", "Ana"),
        conTipo(art("5", "Aviso a"), "aviso", "Ana"),
    };
    // Titles compare their digits as numbers, so "Manual 2" comes before "Manual 10". Type and
    // author orders fall back on the title: by author, Ana's four come first as 4, 5, 2, 3 and
    // then Zoe's 1. Articles 4 and 5 tie on every key and must keep the store's order, which needs
    // a stable sort.
    const struct {
        OrdenWiki orden;
        QStringList ids;
    } casos[] = {
        {OrdenWiki::recientes, {"1", "2", "3", "4", "5"}},
        {OrdenWiki::alfabetico, {"4", "5", "2", "3", "1"}},
        {OrdenWiki::tipo, {"4", "5", "2", "3", "1"}},
        {OrdenWiki::autor, {"4", "5", "2", "3", "1"}},
    };
    for (const auto &c : casos) {
        QStringList ids;
        for (const ArticuloWiki &a : WikiModuloEmp::derivar(tienda, yo, "todos", "todos", c.orden, ""))
            ids.append(a.id);
        EXPECT_EQ(ids, c.ids) << OrdenesEmp::texto(c.orden).toStdString();
    }
    // The type filter leaves articles 1 and 3, in that store order, and the sort then swaps them;
    // comparing character by character would have left "Manual 10" first.
    EXPECT_EQ(titulos(WikiModuloEmp::derivar(tienda, yo, "manual", "todos", OrdenWiki::alfabetico, "")),
              QStringList({"Manual 2", "Manual 10"}));
}

namespace {
// The module over stores fed by hand (the service is only there for the stores' client).
struct ModuloWiki : ::testing::Test {
    // Declaration order matters here. The stores are built from e.db, so e must come first, and m
    // comes last so that it is destroyed before the stores and the clock it was given.
    EntornoServicio e;
    WikiStore wiki{*e.db};
    DirectorioEmpresaStore dir{*e.db};
    CatalogoEmpresaStore cat{*e.db};
    RelojFalso reloj;
    std::unique_ptr<WikiModuloEmp> m;

    // Replaces the module but keeps the same stores and their contents, so a test can look at the
    // same articles as an administrator. Selection, filters and the recalculation count start
    // afresh.
    void crear(bool admin = false)
    {
        m = std::make_unique<WikiModuloEmp>("e1", "yo", "Yo Mismo", admin, wiki, dir, cat);
        m->setReloj(reloj);
    }
    // The user "yo" wrote "a", can read "b" and is not named in "c". The store therefore holds
    // three articles while the module lists two.
    void SetUp() override
    {
        ArticuloWiki conVersiones = art("a", "Alfa", "todos", {}, "yo");
        VersionWiki v;
        v.id = "a_v0";
        v.titulo = "Alfa vieja";
        v.contenido = "antes";
        v.tipo = "manual";
        conVersiones.versiones = {v};
        wiki.aplicar({conVersiones, art("b", "Beta"), art("c", "Oculta", "personas", {"beto"})}, {});
        crear();
    }
};
} // namespace

TEST_F(ModuloWiki, LaListaSeRecalculaSoloCuandoCambiaSuClave)
{
    EXPECT_EQ(titulos(m->articulos()), QStringList({"Alfa", "Beta"}));
    EXPECT_EQ(m->recalculos(), 1);
    // This read and the one after nuevo() must both be answered from the memo, so the count stays
    // at 1.
    m->articulos();
    m->setSeleccion({"a"});
    m->nuevo();
    m->articulos();
    EXPECT_EQ(m->recalculos(), 1) << "the selection and the sheets reuse the list";
    const QString clave = m->claveMemo();
    // The key ends with type filter, visibility filter, order and search, in that sequence. The
    // empty search leaves the closing bar with nothing after it.
    EXPECT_TRUE(clave.endsWith("|todos|todos|recientes|")) << clave.toStdString();
    m->setBusqueda("bet");
    EXPECT_EQ(titulos(m->articulos()), QStringList({"Beta"}));
    EXPECT_EQ(m->recalculos(), 2);
    // Two setters followed by one read raise the count only from 2 to 3: the setters do not
    // recalculate, the read does.
    m->setBusqueda("");
    m->setOrden(OrdenWiki::alfabetico);
    m->articulos();
    EXPECT_EQ(m->recalculos(), 3);
    // A directory snapshot moves the key (the user's department may have changed).
    MiembroDirectorioEmp yo;
    yo.id = "yo";
    dir.aplicar({yo}, {});
    m->articulos();
    EXPECT_EQ(m->recalculos(), 4);
    // A snapshot replaces the store's whole content, so leaving "a" out of it removes Alfa.
    wiki.aplicar({art("b", "Beta")}, {});
    EXPECT_EQ(titulos(m->articulos()), QStringList({"Beta"}));
    EXPECT_EQ(m->recalculos(), 5);
}

TEST_F(ModuloWiki, SeleccionYLoQueSePuedeBorrar)
{
    m->setSeleccion({"a"});
    ASSERT_TRUE(m->articuloSel());
    EXPECT_TRUE(m->borrableSel()) << "its author";
    m->setSeleccion({"b"});
    EXPECT_TRUE(m->articuloSel());
    EXPECT_FALSE(m->borrableSel()) << "another's article, not an administrator";
    // With two ids selected there is no single article to show, and deletion is refused as well,
    // although "a" on its own could be deleted.
    m->setSeleccion({"a", "b"});
    EXPECT_FALSE(m->articuloSel());
    EXPECT_FALSE(m->borrableSel());
    // A filter that hides the selected article keeps it in the detail.
    m->setSeleccion({"b"});
    m->setFiltroVis("mias");
    EXPECT_EQ(titulos(m->articulos()), QStringList({"Alfa"}));
    // The selected article is looked up outside the filtered list: "mias" shows only Alfa, yet "b"
    // is still found.
    ASSERT_TRUE(m->articuloSel());
    EXPECT_EQ(m->articuloSel()->id, "b");
    m->limpiarFiltros();
    // An article the store no longer holds: none, and its id stays selected.
    wiki.aplicar({art("a", "Alfa", "todos", {}, "yo")}, {});
    EXPECT_FALSE(m->articuloSel());
    EXPECT_EQ(m->seleccion(), QSet<QString>({"b"}));
    // The new module has no selection, so each check below sets its own.
    crear(true);
    m->setSeleccion({"a"});
    EXPECT_TRUE(m->borrableSel());
    wiki.aplicar({art("b", "Beta")}, {});
    m->setSeleccion({"b"});
    EXPECT_TRUE(m->borrableSel()) << "an administrator deletes any";
}

TEST_F(ModuloWiki, RestaurarAbreElEditorTrasLaPausaYCancelarLoOlvida)
{
    // A copy, so the article and its version stay valid whatever the module does with its own
    // state. The dereference relies on SetUp having stored "a".
    const ArticuloWiki a = *m->por("a");
    m->verVersiones(a);
    m->restaurar(a.versiones.front(), a);
    EXPECT_FALSE(m->viendoVersiones()) << "the history closes at once";
    EXPECT_FALSE(m->editando());
    // The fake clock stops one millisecond short of the pause and then takes the last one, which
    // pins the exact moment the editor opens.
    reloj.avanzar(WikiModuloEmp::kEsperaRestaurarMs - 1);
    EXPECT_FALSE(m->editando());
    reloj.avanzar(1);
    ASSERT_TRUE(m->editando());
    EXPECT_EQ(m->editando()->id, "a");
    // The saved version travels as a preload next to the article being edited; the article keeps
    // its own id, so saving is still an edit of "a".
    const EntradasEditorWiki entradas = m->entradasEditor(m->editando());
    ASSERT_TRUE(entradas.precarga);
    EXPECT_EQ(entradas.precarga->titulo, "Alfa vieja");
    EXPECT_FALSE(m->entradasEditor(std::nullopt).precarga) << "a new article never gets a version";
    m->cancelar();
    EXPECT_FALSE(m->editando());
    m->editar(a);
    EXPECT_FALSE(m->entradasEditor(m->editando()).precarga) << "cancelling dropped the pending version";
    // An edit started while the pause runs drops the version: the pause then opens the same article.
    m->cancelar();
    m->restaurar(a.versiones.front(), a);
    m->editar(*m->por("b"));
    // Checked without moving the clock: editar() itself must drop the pending restore, not the end
    // of the pause.
    EXPECT_FALSE(m->restaurando());
}

TEST_F(ModuloWiki, EditorConLasListasDeLaEmpresa)
{
    MiembroDirectorioEmp x, y, baja;
    x.id = "x";
    x.nombre = "Xime";
    x.departamento = "Ventas";
    x.area = "Norte";
    y.id = "y";
    y.nombre = "Yago";
    y.departamento = "Compras 10";
    // An inactive member is left out of the team, but the department "Compras 2" is still offered,
    // because departments are gathered from the whole directory. Blank areas are not listed, and
    // "Compras 2" sorts before "Compras 10" by number.
    baja.id = "z";
    baja.activo = false;
    baja.departamento = "Compras 2";
    dir.aplicar({x, y, baja}, {});
    const EntradasEditorWiki en = m->entradasEditor(std::nullopt);
    EXPECT_EQ(en.empresaId, "e1");
    EXPECT_EQ(en.equipo.size(), 2) << "the active members";
    EXPECT_EQ(en.departamentos, QStringList({"Compras 2", "Compras 10", "Ventas"}));
    EXPECT_EQ(en.areas, QStringList({"Norte"}));
}

TEST_F(ModuloWiki, BorrarQuitaLaSeleccionEnElActo)
{
    m->setSeleccion({"a"});
    m->pedirBorrar(*m->por("a"));
    ASSERT_TRUE(m->confirmarBorrado());
    // The checks follow at once, with no wait for the service, so the module must clear the
    // selection and the pending confirmation itself before any answer arrives.
    m->eliminar(*m->confirmarBorrado());
    EXPECT_TRUE(m->seleccion().isEmpty());
    EXPECT_FALSE(m->confirmarBorrado());
    EXPECT_FALSE(m->articuloSel());
}

TEST(TextosWiki, FilaDelArticulo)
{
    // A fixed present keeps the relative times the same whatever day the test runs.
    const QDateTime ahora(QDate(2026, 12, 29), QTime(12, 0));
    ArticuloWiki a = art("1", "T");
    a.tipo = "faq";
    EXPECT_EQ(TextosWiki::metadatos(a, std::nullopt, ahora), "FAQ") << "no author, no time: the type alone";
    a.autor = "Ana";
    a.actualizado = ahora.addSecs(-300);
    EXPECT_EQ(TextosWiki::metadatos(a, std::nullopt, ahora), QString::fromUtf8("FAQ · Ana · hace 5 minutos"));
    a.actualizado = ahora.addSecs(20);
    EXPECT_EQ(TextosWiki::metadatos(a, std::nullopt, ahora), QString::fromUtf8("FAQ · Ana · ahora"))
        << "a stamp a little ahead of this clock reads as just past";
    a.actualizado = ahora;
    EXPECT_EQ(TextosWiki::metadatos(a, std::nullopt, ahora), QString::fromUtf8("FAQ · Ana · ahora"));
    // The tolerance for stamps ahead of the clock is limited: 20 seconds reads as "ahora", but two
    // hours is shown as future time.
    a.actualizado = ahora.addSecs(7200);
    EXPECT_EQ(TextosWiki::metadatos(a, std::nullopt, ahora), QString::fromUtf8("FAQ · Ana · dentro de 2 horas"));
    a.actualizado = ahora.addSecs(-300);
    // The directory's name takes precedence over the author name stored in the article, so "Ana"
    // becomes "Ana López".
    MiembroDirectorioEmp ficha;
    ficha.nombre = "Ana López";
    EXPECT_EQ(TextosWiki::metadatos(a, ficha, ahora), QString::fromUtf8("FAQ · Ana López · hace 5 minutos"));
    // An article is new for less than 24 hours: 86,399 seconds still counts and 86,400 does not.
    // The negative age puts the stamp one minute in the future, which also counts as new.
    const struct {
        qint64 hace;
        bool nueva;
    } nuevas[] = {{86'340, true}, {86'399, true}, {86'400, false}, {-60, true}};
    for (const auto &c : nuevas) {
        a.actualizado = ahora.addSecs(-c.hace);
        EXPECT_EQ(TextosWiki::esNueva(a, ahora), c.nueva) << c.hace;
    }
    a.actualizado.reset();
    EXPECT_FALSE(TextosWiki::esNueva(a, ahora));

    // The preview drops heading, list and emphasis marks and joins the lines with single spaces.
    // Blank lines alone give an empty text, while a bare "**" encloses nothing and stays as it is.
    const struct {
        const char *contenido;
        const char *previa;
    } previas[] = {
        {"\n\n  \n", ""},
        {"# Título\n- uno\n*dos*", "Título uno dos"},
        {"**", "**"},
    };
    for (const auto &c : previas) {
        a.contenido = QString::fromUtf8(c.contenido);
        EXPECT_EQ(TextosWiki::previa(a), QString::fromUtf8(c.previa)) << c.contenido;
    }
    EXPECT_FALSE(TextosWiki::restringido(art("x", "x", "personas")));
    EXPECT_FALSE(TextosWiki::restringido(art("x", "x", "todos", {"a"})));
    EXPECT_TRUE(TextosWiki::restringido(art("x", "x", "grupos", {"g"})));
    EXPECT_EQ(TextosWiki::ayudaAdjuntos(1), "1 adjunto");
    EXPECT_EQ(TextosWiki::ayudaAdjuntos(2), "2 adjuntos");
    EXPECT_EQ(TextosWiki::ayudaVersiones(1), QString::fromUtf8("1 versión guardada"));
    EXPECT_EQ(TextosWiki::ayudaVersiones(2), QString::fromUtf8("2 versiones guardadas"));
}

TEST(TextosWiki, EditorYPantalla)
{
    // A line break is added only when there is text that does not already end in one, so the
    // prefix always starts a line and an empty article gains no blank first line.
    const struct {
        const char *contenido;
        const char *prefijo;
        const char *resultado;
    } prefijos[] = {
        {"", "## ", "## "},
        {"Hola", "## ", "Hola\n## "},
        {"Hola\n", "• ", "Hola\n• "},
    };
    for (const auto &c : prefijos)
        EXPECT_EQ(TextosWiki::insertarPrefijo(QString::fromUtf8(c.contenido), QString::fromUtf8(c.prefijo)),
                  QString::fromUtf8(c.resultado))
            << c.contenido;
    EXPECT_EQ(TextosWiki::insertarMarcador("Hola", "__"), "Hola__texto__");
    EXPECT_EQ(TextosWiki::resumenVisibilidad("personas", 0), "Todos los miembros");
    EXPECT_EQ(TextosWiki::resumenVisibilidad("todos", 3), "Todos los miembros");
    EXPECT_EQ(TextosWiki::resumenVisibilidad("grupos", 1), QString::fromUtf8("Grupos y espacios · 1"));
    EXPECT_EQ(TextosWiki::modoAGuardar("personas", {}), "todos");
    EXPECT_EQ(TextosWiki::modoAGuardar("departamentos", {"u1"}), "departamentos");
    EXPECT_EQ(TextosWiki::valoresAGuardar({"b", "c", "a"}), QStringList({"a", "b", "c"}));
    // The title is judged without its surrounding blanks, and a true second argument blocks saving
    // even with a good title.
    EXPECT_FALSE(TextosWiki::puedeGuardar(" \t ", false));
    EXPECT_TRUE(TextosWiki::puedeGuardar("  Hola  ", false));
    EXPECT_FALSE(TextosWiki::puedeGuardar("Hola", true));
    bool naranja = false;
    // A running upload takes precedence over the count of files still to send: with true and 2 the
    // text asks to wait and the flag stays false. The flag pointer is optional, as the later calls
    // leave it out.
    EXPECT_EQ(TextosWiki::avisoPendiente(true, 2, &naranja), "Espera a que termine la subida para guardar.");
    EXPECT_FALSE(naranja);
    EXPECT_EQ(TextosWiki::avisoPendiente(false, 1, &naranja), "Falta subir 1 archivo: si guardas ahora, no se adjunta.");
    EXPECT_TRUE(naranja);
    EXPECT_EQ(TextosWiki::avisoPendiente(false, 3), "Faltan 3 archivos: si guardas ahora, no se adjuntan.");
    EXPECT_EQ(TextosWiki::avisoPendiente(false, 0), "");
    EXPECT_EQ(TextosWiki::docIdNuevo(1767000000123), "nuevo_1767000000123");

    VersionWiki v;
    v.porNombre = "";
    // The uid is not in the empty directory and the stored name is blank, so the text falls back
    // to "Sin nombre". Without a time the date part is left out too.
    v.porUid = "nadie";
    EXPECT_EQ(TextosWiki::bannerRestaurar(v, {}),
              QString::fromUtf8("Restaurando la versión de Sin nombre. Revísala y guarda: la versión actual se apila en el "
                                "historial, no se pierde."));
    MiembroDirectorioEmp ana;
    ana.id = "ana";
    ana.nombre = "Ana Gil";
    // Now the uid is found, and the current name "Ana Gil" replaces the older one kept in the
    // version.
    v.porUid = "ana";
    v.porNombre = "Ana vieja";
    v.ts = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    EXPECT_TRUE(TextosWiki::bannerRestaurar(v, {ana}).startsWith(QString::fromUtf8("Restaurando la versión de Ana Gil · 5 mar 2026.")))
        << TextosWiki::bannerRestaurar(v, {ana}).toStdString();

    EXPECT_EQ(TextosWiki::subtitulo(0), QString::fromUtf8("0 artículos"));
    EXPECT_EQ(TextosWiki::subtitulo(1), QString::fromUtf8("1 artículo"));
    EXPECT_EQ(TextosWiki::tituloBorrar(""), QString::fromUtf8("¿Eliminar “”?"));
    EXPECT_EQ(TextosWiki::tituloVersiones(0), "Historial de versiones (0)");

    ArticuloWiki a = art("a", "A");
    EXPECT_FALSE(TextosWiki::versionMostrada(a, std::nullopt));
    // The ids run opposite to the variable names on purpose of the list order: v0 carries "a_v1"
    // and goes first, because versions are held newest first.
    VersionWiki v0, v1;
    v0.id = "a_v1";
    v1.id = "a_v0";
    a.versiones = {v0, v1};
    EXPECT_EQ(TextosWiki::versionMostrada(a, std::nullopt)->id, "a_v1") << "the newest without a choice";
    EXPECT_EQ(TextosWiki::versionMostrada(a, QString("a_v0"))->id, "a_v0");
    // A chosen id that is not in the list gives nothing; it does not fall back to the newest.
    EXPECT_FALSE(TextosWiki::versionMostrada(a, QString("otra")));
}

// The company kit's identity views, badges, chips, frames, pickers and address card, built
// offscreen and driven as a user would: what each shows for each case, what a click does.
#include "company/comun/vistas/IdentidadEmp.h"
#include "company/comun/vistas/InsigniasEmp.h"
#include "company/comun/vistas/MapaDireccionEmp.h"
#include "kit/TaTarjetaMapa.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/comun/vistas/SelectoresEmp.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ImagenesDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaPastilla.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTimer>

#include <gtest/gtest.h>

namespace {

// Builds the widgets directly with small made-up data, drives them through clicks, typed text or
// direct calls, and compares their texts, selections, sizes and callbacks with fixed values. Data
// goes in through constructors and comes back through getters, signals and lambdas that write to
// local variables. Widgets put in a window's layout belong to that window, while loose ones are
// held by a unique_ptr or live on the stack. The appearance mode and the address card's link
// opener are shared by the whole process, so a test that changes them puts them back at its end.
MiembroDirectorioEmp miembro(const char *id, const char *nombre, const char *puesto = "", const char *area = "")
{
    MiembroDirectorioEmp m;
    m.id = id;
    m.nombre = nombre;
    m.puesto = puesto;
    m.area = area;
    return m;
}

// Keeps order, repeats and empty strings as given, which the values picker's test depends on.
// Decoding is explicitly UTF-8, so accented literals survive.
QStringList lista(std::initializer_list<const char *> l)
{
    QStringList r;
    for (const char *s : l)
        r << QString::fromUtf8(s);
    return r;
}

} // namespace

TEST(KitEmpresa, ArrobaAvatarYLogo)
{
    // All leading @ signs collapse into one and an inner one stays: "@@@norte" gives "@norte", but
    // "no@rte" gives "@no@rte". An empty handle still yields a lone "@".
    const struct {
        const char *entra, *sale;
    } arrobas[] = {{"norte", "@norte"}, {"@norte", "@norte"}, {"@@@norte", "@norte"}, {"no@rte", "@no@rte"}, {"", "@"}, {"@@", "@"}};
    for (const auto &a : arrobas)
        EXPECT_EQ(empConArroba(a.entra), a.sale) << a.entra;

    // The factory hands back a widget without a parent here, so the unique_ptr has to delete it.
    std::unique_ptr<TaAvatarCirculo> sinNombre(avatarMiembro("", "", 40));
    EXPECT_EQ(TaAvatarCirculo::iniciales(sinNombre->datos()), "?");
    // rgba() packs alpha in the top byte, so the leading FF also checks that the colour is opaque.
    EXPECT_EQ(TaAvatarCirculo::base(sinNombre->datos()).resolver(false).rgba(), 0xFF6C5CE7u);
    EXPECT_EQ(sinNombre->imagen(), nullptr) << "no address: no load";
    std::unique_ptr<TaAvatarCirculo> empresa(avatarMiembro("", "Empresa", 40));
    EXPECT_EQ(TaAvatarCirculo::base(empresa->datos()).resolver(false).rgba(), 0xFF2BAE66u);
    // The square bracket opens an IPv6 host that is never closed, so QUrl rejects the address.
    // Such a member must look like one without a photo, not like one whose photo is still loading.
    std::unique_ptr<TaAvatarCirculo> roto(avatarMiembro("http://[roto", "Ana Gil", 40));
    EXPECT_EQ(TaAvatarCirculo::iniciales(roto->datos()), "AG") << "an address that does not parse keeps the initials";
    EXPECT_FALSE(TaAvatarCirculo::direccionFoto(roto->datos()));

    EXPECT_EQ(LogoEmpresa::iniciales(""), "E");
    EXPECT_EQ(LogoEmpresa::iniciales("Panadería Norte"), "PN");
    LogoEmpresa sinLogo("", "", 40);
    EXPECT_EQ(sinLogo.imagen(), nullptr);
    // No event loop runs between this line and the checks, so the image object must exist as soon
    // as the constructor returns, before any answer could arrive.
    LogoEmpresa conLogo("https://ejemplo.test/logo.png", "Norte", 40);
    EXPECT_NE(conLogo.imagen(), nullptr);
    EXPECT_EQ(conLogo.iniciales(), "N") << "the tile stays under the logo while it loads";
}

TEST(KitEmpresa, FilaMiniYChips)
{
    // The second argument is the detail line. Left empty, it falls back to the member's position,
    // here "Cajera"; when given, as "Turno 1" below, it replaces the position. With neither, the
    // detail stays empty.
    FilaPersonaMini conPuesto(miembro("u1", "Ana Gil", "Cajera"), "");
    EXPECT_EQ(conPuesto.nombre(), "Ana Gil");
    EXPECT_EQ(conPuesto.detalle(), "Cajera");
    FilaPersonaMini conDetalle(miembro("u1", "Ana Gil", "Cajera"), "Turno 1");
    EXPECT_EQ(conDetalle.detalle(), "Turno 1");
    FilaPersonaMini anonimo(miembro("u2", ""), "");
    EXPECT_EQ(anonimo.nombre(), "Sin nombre");
    EXPECT_EQ(anonimo.detalle(), "");
    EXPECT_EQ(TaAvatarCirculo::iniciales(anonimo.avatar()->datos()), "?");

    std::unique_ptr<TaPastilla> chip(chipEmpresa("Ventas", TaColor::azul(), QString("tag")));
    EXPECT_EQ(chip->tono(), TaPastillaTono::tinte);
    EXPECT_FALSE(chip->esBoton());
    std::unique_ptr<TaPastilla> sobre(chipSobreMarca("12 personas", std::nullopt));
    EXPECT_EQ(sobre->tono(), TaPastillaTono::sobreMarca);
}

TEST(KitEmpresa, InsigniaDeEstadoYNivel)
{
    // Activity is decided first: an inactive member reads "Baja" even when online, an active one
    // reads "En línea" only when online and otherwise gets no badge at all. Selection never
    // changes the text; it only swaps the pill for a capsule.
    const struct {
        bool activo, online, seleccionado;
        const char *texto;   // nullptr: nothing
        bool capsula;
    } casos[] = {
        {true, false, false, nullptr, false}, {true, false, true, nullptr, false},
        {false, true, false, "Baja", false},  {false, false, false, "Baja", false},
        {false, true, true, "Baja", true},    {true, true, false, "En línea", false},
        {true, true, true, "En línea", true},
    };
    for (const auto &c : casos) {
        std::unique_ptr<QWidget> w(badgeEstatus(c.activo, c.online, c.seleccionado));
        // The three flags become a label such as "011" (inactive, online, selected), so a failure
        // tells which row of the table broke.
        const std::string n = std::to_string(c.activo) + std::to_string(c.online) + std::to_string(c.seleccionado);
        // A null text means the factory must return no widget. The loop moves on here because the
        // checks below need one.
        if (!c.texto) {
            EXPECT_EQ(w, nullptr) << n;
            continue;
        }
        ASSERT_NE(w, nullptr) << n;
        if (c.capsula) {
            // The cast checks which of the two classes was built, and the ASSERT after it stops
            // the test before a null pointer is used.
            auto *cap = qobject_cast<CapsulaEstatusEmp *>(w.get());
            ASSERT_NE(cap, nullptr) << n;
            EXPECT_EQ(cap->texto(), QString::fromUtf8(c.texto)) << n;
            // The row {false, true, true} is the telling one: the member is online, yet the dot
            // must be missing because activity counts too.
            EXPECT_EQ(cap->conPunto(), c.activo && c.online) << n << ": a withdrawn member's capsule has no dot";
        } else {
            auto *p = qobject_cast<TaPastilla *>(w.get());
            ASSERT_NE(p, nullptr) << n;
            EXPECT_EQ(p->texto(), QString::fromUtf8(c.texto)) << n;
        }
    }
    std::unique_ptr<TaPastilla> n0(nivelPill(0)), n1(nivelPill(1)), n2(nivelPill(2));
    EXPECT_EQ(n0->texto(), "N0");
    EXPECT_EQ(n2->toolTip(), "Nivel 2 del organigrama");
    EXPECT_NE(n1->tinta(), n0->tinta()) << "level 1 alone is green";
    EXPECT_EQ(n0->tinta(), n2->tinta());
}

TEST(KitEmpresa, ChipDeFiltroYListaDeChips)
{
    // Declared before the window because the chip's callback holds a reference to it. Locals die
    // in reverse order, so the window and its chip go first.
    int quitados = 0;
    QWidget ventana;
    auto *v = new QVBoxLayout(&ventana);
    auto *filtro = new ChipFiltroEmp("Área Norte", TaColor::naranja(), [&] { ++quitados; });
    v->addWidget(filtro);
    ventana.show();
    EXPECT_EQ(filtro->pastilla()->toolTip(), QString::fromUtf8("Quitar el filtro «Área Norte»"));
    EXPECT_EQ(filtro->pastilla()->accessibleName(), QString::fromUtf8("Quitar el filtro Área Norte"));
    // The click is delivered synchronously, so the counter can be read on the next line without
    // spinning the event loop.
    QTest::mouseClick(filtro->pastilla(), Qt::LeftButton);
    EXPECT_EQ(quitados, 1);

    // An empty list must ask for no height, so it leaves no gap in the layout that holds it.
    ChipsLista vacia({}, TaColor::azul());
    EXPECT_EQ(vacia.heightForWidth(300), 0);
    ChipsLista chips({"Ventas", "Compras", "Ventas", "Recursos humanos"}, TaColor::azul());
    EXPECT_EQ(chips.chips().size(), 4) << "repeated values are allowed";
    // The preferred width is exactly what a single row needs. That makes it the switching point:
    // at this width the chips share a row, and one pixel less turns them into a column.
    const int ancho = chips.sizeHint().width();
    EXPECT_TRUE(chips.enFilaA(ancho));
    EXPECT_FALSE(chips.enFilaA(ancho - 1));
    EXPECT_GT(chips.heightForWidth(ancho - 1), chips.heightForWidth(ancho)) << "too narrow: a column";
    // Height depends on width, so it is asked for at the same 80 pixels the widget is given. The
    // events processed below let the layout place the chips before their positions are read.
    chips.resize(80, chips.heightForWidth(80));
    chips.show();
    QApplication::processEvents();
    // "Ventas" and "Recursos humanos" differ in width, so equal left edges rule out a centred
    // column.
    EXPECT_EQ(chips.chips()[0]->x(), chips.chips()[3]->x()) << "the column is leading-aligned";

    ListaVinetas vinetas({"Caja", "Inventario"}, "checkmark.circle.fill");
    EXPECT_EQ(vinetas.textos(), QStringList({"Caja", "Inventario"}));
}

TEST(KitEmpresa, MarcosDeModulo)
{
    using O = PestanasEmp::Opcion;
    // The choice depends on both the number of options and the length of their titles. Three short
    // titles fit as segments and a fourth option does not. A single long title is enough to
    // refuse: "Departamentos" has 13 characters, while "Departament" has 11 and passes.
    EXPECT_TRUE(PestanasEmp::comoSegmentado({}));
    EXPECT_TRUE(PestanasEmp::comoSegmentado({{"a", "Puestos"}, {"b", "Áreas"}, {"c", "Sucursales"}}));
    EXPECT_FALSE(PestanasEmp::comoSegmentado({{"a", "Puestos"}, {"b", "Áreas"}, {"c", "Sucursales"}, {"d", "X"}}));
    EXPECT_FALSE(PestanasEmp::comoSegmentado({{"a", "Departamentos"}})) << "12 characters or more";
    EXPECT_TRUE(PestanasEmp::comoSegmentado({{"a", "Departament"}}));

    QWidget ventana;
    taLienzo(&ventana);
    ventana.resize(700, 420);
    auto *v = new QVBoxLayout(&ventana);
    auto *barra = new BarraModuloEmp;
    // The empty help text makes the tooltip fall back to the title, and 300 is the width limit
    // checked once the window is laid out.
    auto *seg = new PestanasEmp("Catálogo", {O{"puestos", "Puestos"}, O{"areas", "Áreas"}, O{"sucursales", "Sucursales"}},
                                "puestos", "", 300);
    // Its titles are short, so the four options alone are what rule out segments here.
    auto *menu = new PestanasEmp("Orden", {O{"a", "Recientes"}, O{"b", "Alfabético"}, O{"c", "Tipo"}, O{"d", "Autor"}}, "a",
                                 "Cómo ordenar", 300);
    barra->contenido()->addWidget(seg);
    barra->contenido()->addWidget(menu);
    v->addWidget(barra);
    // Goes in as the first pane, so index 0 of the sizes read further down is the list and index 1
    // the detail.
    auto *esqueleto = new EsqueletoListaEmp(3, true);
    auto *detalle = new QWidget;
    auto *md = new MaestroDetalleEmp(esqueleto, detalle);
    v->addWidget(md, 1);
    v->addWidget(seccionEmp("Equipo", "3 personas"));
    auto *error = errorTrabajoEmp("Sin conexión");
    v->addWidget(error);
    ventana.show();
    // Lets the pending layout work finish, because the widths and pane sizes below mean nothing
    // before it.
    QApplication::processEvents();

    EXPECT_TRUE(seg->segmentado());
    EXPECT_EQ(seg->control()->toolTip(), "Catálogo") << "no help: the title";
    EXPECT_LE(seg->control()->width(), 300);
    EXPECT_FALSE(menu->segmentado());
    EXPECT_EQ(menu->control()->toolTip(), "Cómo ordenar");
    QString elegido;
    QObject::connect(seg, &PestanasEmp::seleccionCambio, [&](const QString &s) { elegido = s; });
    // Segments follow the order of the options, so index 2 is the third one. The signal carries
    // its key, "sucursales", not the visible title.
    QTest::mouseClick(seg->segmentos().at(2), Qt::LeftButton);
    EXPECT_EQ(elegido, "sucursales");
    EXPECT_EQ(seg->seleccion(), "sucursales");

    EXPECT_EQ(esqueleto->accessibleName(), QString::fromUtf8("Cargando…"));
    // The placeholder rows are disabled so that they can't be used while the real ones load.
    EXPECT_FALSE(esqueleto->isEnabled());
    // The sample titles alternate: row 2 repeats row 0, and row 1 differs.
    EXPECT_EQ(EsqueletoListaEmp::tituloFila(0), "Nombre de ejemplo");
    EXPECT_EQ(EsqueletoListaEmp::tituloFila(1), "Otro elemento");
    EXPECT_EQ(EsqueletoListaEmp::tituloFila(2), "Nombre de ejemplo");
    EXPECT_EQ(EsqueletoListaEmp(0, false).filas(), 0);

    // Requested sizes are only a wish. Asking for 100 must still give the list at least 280, and
    // the opposite request below must neither push it past 420 nor squeeze the detail, which may
    // fall one pixel short of 360.
    md->setSizes({100, 600});
    EXPECT_GE(md->sizes().at(0), 280) << "the list is never narrower than 280";
    md->setSizes({600, 100});
    EXPECT_LE(md->sizes().at(0), 420);
    EXPECT_GE(md->sizes().at(1), 360 - 1);

    EXPECT_EQ(error->botonReintentar(), nullptr) << "no action: no retry";
    // Passing any action, even one that does nothing, is what makes the retry button appear.
    std::unique_ptr<TaErrorFila> conReintento(errorTrabajoEmp("x", [] {}));
    EXPECT_NE(conReintento->botonReintentar(), nullptr);
    std::unique_ptr<TaCabeceraSeccion> s(seccionEmp("Equipo"));
    EXPECT_EQ(s->datos().titulo, "EQUIPO");
    capturarPng(&ventana, "empresa-kit-marcos");
    // The mode belongs to a shared object, so it is set back to light after the capture; otherwise
    // later tests in the same process would start dark.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&ventana, "empresa-kit-marcos-oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
}

// A module's segmented tabs show which one is chosen, in light and dark: the chosen segment on the
// brand's solid colour, the others not (the style's checked button looked like the others in the
// dark).
TEST(KitEmpresa, ElSegmentoElegidoSeVeEnClaroYOscuro)
{
    using O = PestanasEmp::Opcion;
    QWidget ventana;
    taLienzo(&ventana);
    auto *v = new QVBoxLayout(&ventana);
    auto *seg = new PestanasEmp("Catálogo", {O{"puestos", "Puestos"}, O{"areas", "Áreas"}, O{"sucursales", "Sucursales"}},
                                "puestos", "", 300);
    v->addWidget(seg);
    ventana.resize(340, 80);
    ventana.show();
    // Grabs one button alone, so a neighbour's pixels can't be counted. The expected colour is
    // worked out on each call, after the mode has been switched, and 30 is the tolerance handed to
    // the pixel count.
    const auto deMarca = [](QAbstractButton *b) {
        return pixelesCercaDe(b->grab().toImage(), taProfundizaParaBlanco(TaColor::marca(), 4.5).actual(), 30);
    };
    for (const TaApariencia::Modo modo : {TaApariencia::Modo::Claro, TaApariencia::Modo::Oscuro}) {
        TaApariencia::compartida().setModo(modo);
        // The change of mode has to reach the widgets before they are grabbed, or the count could
        // be taken from the previous look.
        QApplication::processEvents();
        const QList<QAbstractButton *> b = seg->segmentos();
        // Stops here if a segment is missing, since the lines below index all three.
        ASSERT_EQ(b.size(), 3);
        EXPECT_GT(deMarca(b[0]), 100) << int(modo);
        // Adding both counts and expecting zero means neither of the other segments may show a
        // single brand pixel.
        EXPECT_EQ(deMarca(b[1]) + deMarca(b[2]), 0) << int(modo);
        QTest::mouseClick(b[2], Qt::LeftButton);
        EXPECT_EQ(seg->seleccion(), "sucursales");
        EXPECT_GT(deMarca(b[2]), 100) << int(modo);
        EXPECT_EQ(deMarca(b[0]) + deMarca(b[1]), 0) << int(modo);
        capturarPng(&ventana, modo == TaApariencia::Modo::Claro ? "empresa-segmentos" : "empresa-segmentos-oscuro");
        // Returns to the first segment, because the next pass begins by expecting it to be the
        // chosen one.
        QTest::mouseClick(b[0], Qt::LeftButton);
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
}

TEST(KitEmpresa, SelectorDePersonas)
{
    // The entries are picked for the searches below: "ana" is a name in u1 and part of "Analista"
    // in u2, only u4 has an accented area starting with "Área", and only u2 and u4 have a space
    // inside a field.
    const QList<MiembroDirectorioEmp> equipo{miembro("u1", "Ana", "Cajera"), miembro("u2", "Beto", "Analista de ventas"),
                                             miembro("u3", "Caro", "Chofer", "Logística"), miembro("u4", "Dani Ruiz", "", "Área Sur")};
    // Stands for the caller's own copy of the selection. "fantasma" belongs to nobody in the team
    // and must still be kept and counted.
    QSet<QString> delLlamador{"u3", "fantasma"};
    int cerrados = 0, cancelados = 0;
    QSet<QString> alCancelar;
    QWidget ventana;
    taLienzo(&ventana);
    auto *v = new QVBoxLayout(&ventana);
    auto *sel = new SelectorPersonasEmpresa(
        "Responsables", equipo, delLlamador, [&] { ++cerrados; },
        [&] {
            ++cancelados;
            // Takes a copy at the moment the cancel callback runs. If the picker called back
            // before announcing the restored selection, this copy would still hold the extra
            // ticks.
            alCancelar = delLlamador;
        });
    // The picker reports its selection through this signal, so the caller's set changes only when
    // the signal is emitted.
    QObject::connect(sel, &SelectorEmp::seleccionCambio, [&](const QSet<QString> &s) { delLlamador = s; });
    v->addWidget(sel);
    ventana.adjustSize();
    ventana.show();
    EXPECT_EQ(sel->textoConteo(), "2 seleccionadas") << "keys that match no listed entry count too";
    ASSERT_NE(sel->busqueda(), nullptr);
    EXPECT_EQ(sel->busqueda()->placeholderText(), QString::fromUtf8("Buscar por nombre, puesto, área…"));

    QTest::keyClicks(sel->busqueda(), "ana");
    EXPECT_EQ(sel->mostrados(), QStringList({"u1", "u2"})) << "the name, or 'ana' inside a position";
    // Together with the "ÁREA" search below, this shows that case is ignored but accents are not:
    // "area" misses "Área Sur", while "ÁREA" finds it.
    sel->busqueda()->setText("area");
    EXPECT_TRUE(sel->mostrados().isEmpty()) << "accents count";
    EXPECT_TRUE(sel->vacioVisible());
    EXPECT_EQ(sel->vacio()->findChild<QLabel *>("vacioTitulo")->text(), "Nadie coincide");
    sel->busqueda()->setText(QString::fromUtf8("ÁREA"));
    EXPECT_EQ(sel->mostrados(), QStringList({"u4"}));
    // Only members with a space inside one field match. Joining the fields with spaces before
    // searching would wrongly bring in u1, as "Ana Cajera".
    sel->busqueda()->setText(" ");
    EXPECT_EQ(sel->mostrados(), QStringList({"u2", "u4"})) << "a space is searched as typed";
    // The clicks below count on rows 0 and 1 being u1 and u2, which holds only with the filter
    // removed.
    sel->busqueda()->clear();

    // A click on the painted row ticks it.
    const QRect fila1 = sel->lista()->visualRect(sel->lista()->model()->index(0, 0));
    QTest::mouseClick(sel->lista()->viewport(), Qt::LeftButton, {}, fila1.center());
    sel->alternar(1);
    EXPECT_EQ(delLlamador, (QSet<QString>{"u1", "u2", "u3", "fantasma"})) << "every tick reaches the caller at once";
    EXPECT_EQ(sel->textoConteo(), "4 seleccionadas");
    capturarPng(&ventana, "empresa-kit-selector-personas");

    // Cancelling brings back the selection the picker was opened with, dropping u1 and u2, which
    // had already reached the caller.
    QTest::mouseClick(sel->botonCancelar(), Qt::LeftButton);
    EXPECT_EQ(cancelados, 1);
    EXPECT_EQ(alCancelar, (QSet<QString>{"u3", "fantasma"})) << "restored before the caller runs";
    // With this filter u3 is the only row shown, and "fantasma" has no row at all. Clearing must
    // remove both, so it can't work from the visible rows alone.
    sel->busqueda()->setText("Caro");
    QTest::mouseClick(sel->botonLimpiar(), Qt::LeftButton);
    EXPECT_TRUE(delLlamador.isEmpty()) << "hidden keys go too";
    EXPECT_FALSE(sel->botonLimpiar()->isEnabled());
    EXPECT_EQ(sel->textoConteo(), "0 seleccionadas");
    // One tick checks the singular wording, which zero and the larger counts don't use.
    sel->alternar(0);
    EXPECT_EQ(sel->textoConteo(), "1 seleccionada");
    QTest::mouseClick(sel->botonListo(), Qt::LeftButton);
    EXPECT_EQ(cerrados, 1);

    // Leaving out the cancel callback is what removes the cancel button.
    SelectorPersonasEmpresa sinCancelar("Agregar observadores", {}, {}, [] {});
    EXPECT_EQ(sinCancelar.botonCancelar(), nullptr);
    EXPECT_TRUE(sinCancelar.vacioVisible()) << "an empty team: nobody matches";
}

TEST(KitEmpresa, SelectorDeValoresYDeGrupos)
{
    // Empty values are dropped and the first of each repeated value keeps its place. The
    // comparison is case-sensitive, so "Ventas" and "ventas" both stay.
    EXPECT_EQ(SelectorValoresEmpresa::unicos(lista({"Ventas", "", "ventas", "Ventas", "Compras"})),
              lista({"Ventas", "ventas", "Compras"}));
    SelectorValoresEmpresa ocho("Áreas", lista({"a", "b", "c", "d", "e", "f", "g", "h"}), {}, [] {});
    EXPECT_EQ(ocho.busqueda(), nullptr);
    EXPECT_EQ(ocho.textoConteo(), "") << "the values picker shows no count";
    // Nine entries go in, but only seven are distinct and not empty. The search field still
    // appears, so the limit of eight is measured on the raw list, before it is cleaned.
    SelectorValoresEmpresa nueve("Áreas", lista({"a", "b", "c", "d", "e", "f", "g", "a", ""}), {}, [] {});
    ASSERT_NE(nueve.busqueda(), nullptr) << "repeats and empties count for the search field";
    nueve.busqueda()->setText("zzz");
    EXPECT_TRUE(nueve.vacioVisible());
    EXPECT_EQ(nueve.vacio()->findChild<QLabel *>("vacioTitulo")->text(), QString::fromUtf8("Sin valores todavía"));

    QList<GrupoWikiEmp> grupos;
    // Nine groups are enough to get the search field that the checks below type into.
    for (int i = 0; i < 9; ++i)
        grupos.append({QString("g%1").arg(i), QString("Grupo %1").arg(i), i == 0});
    SelectorGruposWiki sel(grupos, {"g1"}, [] {});
    EXPECT_EQ(sel.textoConteo(), "1 seleccionado");
    // Row 0 is g0, which joins the g1 chosen at the start, so the count goes from one to two.
    sel.alternar(0);
    EXPECT_EQ(sel.textoConteo(), "2 seleccionados");
    ASSERT_NE(sel.busqueda(), nullptr);
    sel.busqueda()->setText("nada");
    // Unlike the values picker, the empty message here means belonging to no group, so a fruitless
    // search must not show it.
    EXPECT_FALSE(sel.vacioVisible()) << "a search matching nothing leaves an empty list";
    EXPECT_TRUE(sel.mostrados().isEmpty());
    SelectorGruposWiki ninguno({}, {}, [] {});
    EXPECT_TRUE(ninguno.vacioVisible());
    EXPECT_EQ(ninguno.vacio()->findChild<QLabel *>("vacioTitulo")->text(), QString::fromUtf8("No perteneces a ningún grupo"));
}

TEST(KitEmpresa, TarjetaDeDireccion)
{
    QStringList pedidos;
    QList<QUrl> abiertos;
    auto &ab = MapaDireccionEmp::abridor();
    const auto original = ab;
    ab = [&](const QUrl &u) { abiertos << u; };
    // A pretend lookup that records the request at once and answers about 10 ms later, leaving
    // time to observe the searching state. The address is taken by value because the coroutine
    // still reads it after the wait, when the caller's string may be gone. Addresses containing
    // "Nada" are not found; the rest give two places.
    const MapaDireccionEmp::Geocodificador geo = [&](QString d) -> QCoro::Task<TaRespuestaGeo> {
        pedidos << d;
        QTimer t;
        t.start(10);
        co_await t;
        if (d.contains("Nada"))
            co_return TaRespuestaGeo::ninguna();
        co_return TaRespuestaGeo::en({{19.4326, -99.1332}, {20.0, -100.0}});
    };

    // Spaces and a newline trim down to nothing. That is a state of its own: neither searching nor
    // failed.
    MapaDireccionEmp blanco("  \n ", "Norte", nullptr, geo);
    EXPECT_FALSE(blanco.buscando());
    EXPECT_FALSE(blanco.fallo());
    EXPECT_TRUE(pedidos.isEmpty()) << "a blank address asks nothing";

    // Without a lookup function the failure is known inside the constructor, so there is nothing
    // to wait for.
    MapaDireccionEmp sinGeocodificador("Av. Reforma 1, CDMX", "Norte");
    EXPECT_TRUE(sinGeocodificador.fallo()) << "offline there is nothing to ask: not found";
    EXPECT_FALSE(sinGeocodificador.lugar());

    QWidget ventana;
    taLienzo(&ventana);
    ventana.resize(420, 300);
    auto *v = new QVBoxLayout(&ventana);
    // The spaces and newline around the address separate what is displayed, which keeps them, from
    // what is looked up, which doesn't. The empty title makes the pin fall back to "Aquí".
    auto *mapa = new MapaDireccionEmp("  Av. Reforma 1, CDMX\n", "", nullptr, geo);
    v->addWidget(mapa);
    v->addStretch();
    ventana.show();
    EXPECT_TRUE(mapa->buscando());
    EXPECT_EQ(mapa->texto()->text(), "  Av. Reforma 1, CDMX\n") << "shown as typed";
    EXPECT_TRUE(mapa->texto()->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Runs the event loop until the answer arrives. It is an ASSERT because everything after it
    // needs a finished lookup.
    ASSERT_TRUE(esperarQue([&] { return !mapa->buscando(); }));
    EXPECT_EQ(pedidos.back(), "Av. Reforma 1, CDMX") << "trimmed for the lookup";
    ASSERT_TRUE(mapa->lugar());
    // x() holds the first number of the pair, the latitude, and the second place in the answer is
    // ignored.
    EXPECT_DOUBLE_EQ(mapa->lugar()->x(), 19.4326) << "the first place";
    EXPECT_EQ(mapa->etiquetaPin(), QString::fromUtf8("Aquí"));
    EXPECT_TRUE(mapa->tarjeta()->isVisibleTo(&ventana));
    EXPECT_EQ(mapa->tarjeta()->accessibleName(), "Mapa de   Av. Reforma 1, CDMX\n");
    QTest::mouseClick(mapa->botonMapas(), Qt::LeftButton);
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_EQ(abiertos[0].scheme(), "geo");
    // A geo URI puts latitude before longitude. Six fixed decimals turn -99.1332 into -99.133200.
    EXPECT_TRUE(abiertos[0].toString().startsWith("geo:19.432600,-99.133200")) << abiertos[0].toString().toStdString();
    capturarPng(&ventana, "empresa-kit-direccion");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&ventana, "empresa-kit-direccion-oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // A newer address wins over an older lookup still running.
    mapa->setDireccion("Calle Nada 9");
    // Sent while the first lookup is still waiting, so two answers are on their way: not found for
    // "Calle Nada 9" and a place for "Otra 2".
    mapa->setDireccion("Otra 2");
    ASSERT_TRUE(esperarQue([&] { return !mapa->buscando(); }));
    // Spins well past the 10 ms of both lookups, so a late answer has had its chance to overwrite
    // the result before it is checked.
    girar(50);
    EXPECT_TRUE(mapa->lugar()) << "the stale not-found answer was dropped";
    // The same address now runs with no rival, so its not-found answer must be accepted: the maps
    // button goes away and the notice takes over.
    mapa->setDireccion("Calle Nada 9");
    ASSERT_TRUE(esperarQue([&] { return !mapa->buscando(); }));
    EXPECT_TRUE(mapa->fallo());
    EXPECT_FALSE(mapa->botonMapas()->isVisibleTo(&ventana));
    EXPECT_TRUE(mapa->aviso()->isVisibleTo(&ventana));
    EXPECT_EQ(mapa->aviso()->text(), QString::fromUtf8("No se pudo ubicar esta dirección en el mapa."));

    MapaDireccionEmp conTitulo("X 1", "Panadería Norte", nullptr, geo);
    // The pin's label comes from the title alone, so it can be read without waiting for the
    // lookup.
    EXPECT_EQ(conTitulo.etiquetaPin(), QString::fromUtf8("Panadería Norte"));
    ab = original;
}

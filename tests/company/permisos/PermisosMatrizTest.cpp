// The permission matrix: its rules as tables (the state line, the inherited value through the
// scopes, the filter and the subtitle), a row's control, and the module driven by an administrator
// on a real embedded service, blocking "Enviar adjuntos" for one member and letting it inherit again,
// seen live in the member's own copy, while the member's own attempt is refused.
#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/permisos/PermisosMatrizEmp.h"
#include "company/permisos/vistas/PermisosModuloEmp.h"
#include "company/permisos/vistas/FilaPermisoEmp.h"

#include "EntornoEmpresa.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/color/TaApariencia.h"
#include "theme/texto/TaEstilo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QMenu>
#include <QWheelEvent>
#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Checks the permission matrix from the inside out: plain functions over a TaConfigPermisos first,
// then one row widget, then the whole module against a live service. The row tests build
// FilaPermisoEmp by hand with a callback that records what it reports: true to allow, false to
// block, nullopt to clear. In the service test the module writes through the administrator's
// store, and the result is read in three places: the module's labels, the stored document and the
// member's store. Those results arrive asynchronously, so the steps wait with esperarQue, and each
// step builds on the value the one before left.
PermisoEmp permiso(const char *clave)
{
    // The keys used here are plain ASCII, so Latin-1 decoding loses nothing; expected labels with
    // accents need fromUtf8 instead.
    return kPermisoPorClaveEmp().value(QString::fromLatin1(clave));
}

// Counts permissions, not sections: the filter returns a map from section name to the permissions
// kept in it, and an empty map gives 0.
int cuenta(const QMap<QString, QList<PermisoEmp>> &m)
{
    int n = 0;
    // A range-for over a QMap walks its values, so l is a section's list and not a key and value
    // pair.
    for (const auto &l : m)
        n += int(l.size());
    return n;
}

} // namespace

TEST(MatrizPermisos, LineaDeEstadoYSubtitulo)
{
    using V = ValorPermisoEmp;
    // The first two rows pair a written value with the opposite inherited one, to show that an
    // explicit yes or no ignores what is inherited. With hereda the inherited value picks the
    // ending, and esBase picks the wording: at the company there is no written scope above, so it
    // speaks of the factory.
    const struct {
        V valor;
        bool esBase, heredado;
        const char *linea;
    } casos[] = {
        {V::si, true, false, "Permitido explícitamente"},     {V::no, false, true, "Bloqueado explícitamente"},
        {V::hereda, true, true, "De fábrica: todo el equipo"}, {V::hereda, true, false, "De fábrica: solo administradores"},
        {V::hereda, false, true, "Hereda: permitido"},         {V::hereda, false, false, "Hereda: bloqueado"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(MatrizPermisosEmp::lineaEstado(c.valor, c.esBase, c.heredado), QString::fromUtf8(c.linea));
    // The first argument says that nobody has been chosen yet, and it wins over the rest: the name
    // "Cajero" and the count 3 are both left out of the text.
    EXPECT_EQ(MatrizPermisosEmp::subtitulo(true, "Cajero", 3), QStringLiteral("Elige a quién configurar"));
    EXPECT_EQ(MatrizPermisosEmp::subtitulo(false, "Toda la empresa", 0), QStringLiteral("Toda la empresa · sin cambios"));
    EXPECT_EQ(MatrizPermisosEmp::subtitulo(false, "Cajero", 1), QStringLiteral("Cajero · 1 personalizado"));
    EXPECT_EQ(MatrizPermisosEmp::subtitulo(false, "Cajero", 3), QStringLiteral("Cajero · 3 personalizados"));
    // The argument is whether the row belongs to the company's scope. Clearing a value there goes
    // back to the factory's, so the first segment is named differently, while its position stays
    // the same.
    EXPECT_EQ(MatrizPermisosEmp::segmentos(true), (QStringList{"Fábrica", "Sí", "No"}));
    EXPECT_EQ(MatrizPermisosEmp::segmentos(false), (QStringList{"Hereda", "Sí", "No"}));
}

TEST(MatrizPermisos, LoHeredadoBajaDeLaEmpresaAlPuestoYALaPersona)
{
    // One value is written at each level, so the expected results tell the levels apart: the
    // company allows attachments, position p1 blocks them, and person u1 has a value for another
    // permission.
    TaConfigPermisos c;
    c.base = {{"enviarAdjuntos", true}};
    c.puestos = {{"p1", {{"enviarAdjuntos", false}}}};
    c.personas = {{"u1", {{"crearGrupos", true}}}};
    // The rules know nothing of the staff directory: they ask this function for a person's
    // position. An empty answer means no position, and the lookup then goes on to the company.
    const auto puestoDe = [](const QString &uid) { return uid == QLatin1String("u1") ? QStringLiteral("p1") : QString(); };
    const PermisoEmp adjuntos = permiso("enviarAdjuntos"), vaciar = permiso("vaciarChats");
    // The rows for vaciar expect false as the factory's value. If the factory allowed it, they
    // would fail for a reason that has nothing to do with inheritance, so the test stops here
    // first.
    ASSERT_FALSE(vaciar.porOmision);
    const struct {
        AmbitoPermisoEmp ambito;
        PermisoEmp p;
        bool heredado;
    } casos[] = {
        {AmbitoPermisoEmp::base(), adjuntos, adjuntos.porOmision},
        {AmbitoPermisoEmp::puesto("p1"), adjuntos, true},     // the company's
        {AmbitoPermisoEmp::persona("u1"), adjuntos, false},   // his position's wins over the company
        {AmbitoPermisoEmp::persona("u2"), adjuntos, true},    // no position: the company's
        {AmbitoPermisoEmp::persona("u1"), vaciar, false},     // nothing written: the factory's
        {AmbitoPermisoEmp::base(), vaciar, false},
    };
    // What is inherited leaves out the scope's own value. For p1, which has false written, the
    // answer is the company's true; for the company, which has true written, it is the factory's
    // porOmision.
    for (const auto &k : casos)
        EXPECT_EQ(MatrizPermisosEmp::heredado(c, k.ambito, k.p, puestoDe), k.heredado) << k.p.clave.toStdString() << k.ambito.id.toStdString();
    // valor() reads just what is written at the scope asked about: true gives si, false gives no,
    // and a missing key gives hereda, without climbing to the scopes above.
    EXPECT_EQ(MatrizPermisosEmp::valor(c, AmbitoPermisoEmp::persona("u1"), "crearGrupos"), ValorPermisoEmp::si);
    EXPECT_EQ(MatrizPermisosEmp::valor(c, AmbitoPermisoEmp::puesto("p1"), "enviarAdjuntos"), ValorPermisoEmp::no);
    EXPECT_EQ(MatrizPermisosEmp::valor(c, AmbitoPermisoEmp::puesto("p1"), "crearGrupos"), ValorPermisoEmp::hereda);
}

TEST(MatrizPermisos, BuscarYSoloPersonalizados)
{
    TaConfigPermisos c;
    c.base = {{"enviarAdjuntos", false}};
    const AmbitoPermisoEmp base = AmbitoPermisoEmp::base();
    // With no text and the switch off the filter drops nothing, so 58 is the size of the whole
    // catalogue. Adding or removing a permission changes this number, and the two row counts in
    // the service test with it.
    EXPECT_EQ(cuenta(MatrizPermisosEmp::filtrar(c, base, {}, false)), 58);
    // A QMap keeps its keys sorted, so the order of the sections on screen can't come from the
    // map; seccionesVisibles has to give it, equal to the catalogue's own.
    EXPECT_EQ(MatrizPermisosEmp::seccionesVisibles(MatrizPermisosEmp::filtrar(c, base, {}, false)), seccionesPermisoEmp());
    const auto trabajo = MatrizPermisosEmp::filtrar(c, base, QStringLiteral("TRABAJO"), false);
    EXPECT_EQ(trabajo.value(QStringLiteral("Trabajo")).size(), 7);   // the section's name matches, whatever the case
    // value() gives an empty list for a section that was filtered out, so this holds whether the
    // section is missing or merely lacks the permission. The accented search below proves that the
    // permission does belong to this section.
    EXPECT_FALSE(MatrizPermisosEmp::filtrar(c, base, QStringLiteral("busqueda"), false)
                     .value(QStringLiteral("Comunicación"))
                     .contains(permiso("busquedaEmpresa")));   // accents count
    EXPECT_TRUE(MatrizPermisosEmp::filtrar(c, base, QStringLiteral("Búsqueda"), false)
                    .value(QStringLiteral("Comunicación"))
                    .contains(permiso("busquedaEmpresa")));
    // Customised means written at this scope, whichever value it has: the false stored for
    // attachments is enough to keep its row.
    const auto solo = MatrizPermisosEmp::filtrar(c, base, {}, true);
    EXPECT_EQ(cuenta(solo), 1);
    EXPECT_EQ(solo.value(QStringLiteral("Comunicación")).first().clave, QStringLiteral("enviarAdjuntos"));
    // The company's value does not count as a change of position p1, and sections left without
    // rows are dropped from the map instead of staying as empty lists.
    EXPECT_TRUE(MatrizPermisosEmp::filtrar(c, AmbitoPermisoEmp::puesto("p1"), {}, true).isEmpty());
}

TEST(MatrizPermisos, LaFilaPartePorPalabrasYSusSegmentosMidenLoMismo)
{
    // Each row measures and paints its own texts: the description wraps at spaces inside its column,
    // the row grows by a line for each one it takes, and the three segments are as wide as each
    // other, each text whole in its segment, the chosen one's bold too.
    struct Caso {
        const char *clave;
        ValorPermisoEmp valor;
        bool esBase;
        // Width given to the row, in pixels. For the same permission a narrower row takes more
        // lines: generarResumen goes from 1 at 900 to 2 at 560 and 3 at 420.
        int ancho;
        // Lines expected from the description at that width. They depend on the metrics of the
        // nota style, so a change of font or of the text can move these numbers.
        int lineas;
    };
    const Caso casos[] = {
        {"generarResumen", ValorPermisoEmp::hereda, true, 900, 1},
        {"generarResumen", ValorPermisoEmp::hereda, true, 560, 2},
        {"generarResumen", ValorPermisoEmp::hereda, false, 420, 3},
        {"enviarAdjuntos", ValorPermisoEmp::no, false, 900, 1},
        {"enviarAdjuntos", ValorPermisoEmp::si, false, 470, 2},
        {"vaciarChats", ValorPermisoEmp::hereda, false, 380, 3},
    };
    // The same style the row is expected to use, measured outside the widget, so that the checks
    // don't lean on the row's own arithmetic.
    const QFontMetricsF nota(taFuente(TaEstilo::nota));
    QFont negrita = taFuente(TaEstilo::nota);
    negrita.setWeight(QFont::DemiBold);
    const QFontMetricsF fuerte(negrita);
    for (const Caso &k : casos) {
        const PermisoEmp p = permiso(k.clave);
        // After the value come the inherited value, whether the row can be edited, whether it is
        // the company's scope, and the callback for changes, which this test has no use for.
        FilaPermisoEmp fila(p, k.valor, true, true, k.esBase, [](std::optional<bool>) {});
        // The height depends on the wrapping, and the wrapping on the width, so the height is
        // asked for with the same width the row is about to get.
        fila.resize(k.ancho, fila.heightForWidth(k.ancho));
        fila.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fila));
        const QString donde = QStringLiteral("%1 a %2").arg(QLatin1String(k.clave)).arg(k.ancho);
        const QStringList lineas = fila.lineasDescripcion();
        EXPECT_EQ(lineas.size(), k.lineas) << donde.toStdString() << " " << lineas.join('|').toStdString();
        // Joined again with single spaces, the lines must give back the whole description: nothing
        // cut, repeated or split inside a word.
        EXPECT_EQ(lineas.join(QLatin1Char(' ')), p.descripcion.simplified()) << donde.toStdString();
        for (const QString &l : lineas)
            EXPECT_LE(nota.horizontalAdvance(l), fila.anchoColumnaTextos()) << donde.toStdString() << " " << l.toStdString();
        // A line more, the line's height more; the row never shorter than its square and control.
        const int unaLinea = fila.heightForWidth(900);
        // A row 900 wide serves as the one-line reference. With 3 lines the difference must be 2
        // line spacings, give or take the pixel lost in rounding to whole heights.
        EXPECT_NEAR(fila.height() - unaLinea, (k.lineas - 1) * nota.lineSpacing(), 1.0) << donde.toStdString();
        EXPECT_GE(unaLinea, 6 + 30 + 6);

        const QList<QPushButton *> segmentos = {fila.segmento(ValorPermisoEmp::hereda), fila.segmento(ValorPermisoEmp::si),
                                                fila.segmento(ValorPermisoEmp::no)};
        for (QPushButton *b : segmentos) {
            EXPECT_NEAR(b->width(), segmentos[0]->width(), 1) << donde.toStdString() << " " << b->text().toStdString();
            // Measured in bold for the three segments, since whichever is chosen turns bold; the 8
            // extra pixels keep the text off the segment's edges.
            EXPECT_LE(fuerte.horizontalAdvance(b->text()) + 8, b->width()) << b->text().toStdString();
            // Compares the checked state with being the chosen value's segment, so it also fails
            // if a second one is checked.
            EXPECT_EQ(b->isChecked(), b == fila.segmento(k.valor));
            // Inside the row, at its right edge, centred on it.
            const QRect r(b->mapTo(&fila, QPoint(0, 0)), b->size());
            EXPECT_TRUE(fila.rect().contains(r)) << donde.toStdString();
            EXPECT_NEAR(r.center().y(), fila.height() / 2, 1) << donde.toStdString();
        }
        // Maps the point just past the last segment's right edge, so the margin comes out exact:
        // in a row 900 wide it must land at 888.
        EXPECT_EQ(segmentos[2]->mapTo(&fila, QPoint(segmentos[2]->width(), 0)).x(), k.ancho - 12) << donde.toStdString();
        if (k.ancho == 420)
            capturarPng(&fila, QStringLiteral("permisos-fila-estrecha"));
    }
}

TEST(MatrizPermisos, LaFilaSoloAvisaUnCambio)
{
    std::vector<std::optional<bool>> fijados;
    FilaPermisoEmp fila(permiso("vaciarChats"), ValorPermisoEmp::no, false, true, false,
                        [&](std::optional<bool> v) { fijados.push_back(v); });
    // A screen reader gets the permission's title and its state line together, as the segments
    // alone don't say what they refer to.
    EXPECT_EQ(fila.accessibleName(), QStringLiteral("Vaciar chats. Bloqueado explícitamente"));
    EXPECT_EQ(fila.segmento(ValorPermisoEmp::hereda)->text(), QStringLiteral("Hereda"));
    EXPECT_TRUE(fila.segmento(ValorPermisoEmp::no)->isChecked());
    fila.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fila));
    QTest::mouseClick(fila.segmento(ValorPermisoEmp::no), Qt::LeftButton);   // already chosen
    EXPECT_TRUE(fijados.empty());
    QTest::mouseClick(fila.segmento(ValorPermisoEmp::si), Qt::LeftButton);
    QTest::mouseClick(fila.segmento(ValorPermisoEmp::hereda), Qt::LeftButton);
    // The click on the chosen segment left nothing here. Sí arrives as true and Hereda as nullopt,
    // which asks to clear the value and is not the same as false.
    EXPECT_EQ(fijados, (std::vector<std::optional<bool>>{true, std::nullopt}));

    FilaPermisoEmp ajena(permiso("crearGrupos"), ValorPermisoEmp::hereda, true, false, true, [&](std::optional<bool> v) {
        fijados.push_back(v);
    });
    EXPECT_EQ(ajena.segmento(ValorPermisoEmp::hereda)->text(), QStringLiteral("Fábrica"));
    EXPECT_FALSE(ajena.segmento(ValorPermisoEmp::no)->isEnabled());
    EXPECT_EQ(ajena.lineaEstado(), QStringLiteral("De fábrica: todo el equipo"));
    // The description can wrap over several lines in a narrow row; the tooltip carries it in one
    // piece.
    EXPECT_EQ(ajena.toolTip(), permiso("crearGrupos").descripcion);
}

TEST(MatrizPermisos, LaFilaSeDesliza)
{
    std::vector<std::optional<bool>> fijados;
    FilaPermisoEmp fila(permiso("vaciarChats"), ValorPermisoEmp::no, false, true, false,
                        [&](std::optional<bool> v) { fijados.push_back(v); });
    fila.resize(700, fila.heightForWidth(700));
    fila.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fila));
    // Reduces the actions to their titles, in order, because the order is part of what is checked:
    // the menu must show them in the same one.
    const auto titulos = [](const QList<TaAccionDeslizar> &l) {
        QStringList r;
        for (const TaAccionDeslizar &a : l)
            r.append(a.titulo);
        return r;
    };
    // Blocked now: "Permitir" to the right, only "Heredar" left of the values it could take.
    EXPECT_EQ(titulos(fila.accionesDeslizar(true)), QStringList{"Permitir"});
    EXPECT_EQ(titulos(fila.accionesDeslizar(false)), QStringList{"Heredar"});
    // Plays a trackpad gesture: a begin and an end without movement, and one update that carries
    // the whole distance. A positive dx goes to the right. The short wait lets anything the row
    // has queued run before the caller looks.
    const auto deslizar = [&](int dx) {
        const QPointF p(fila.width() / 2.0, fila.height() / 2.0);
        for (const Qt::ScrollPhase fase : {Qt::ScrollBegin, Qt::ScrollUpdate, Qt::ScrollEnd}) {
            const QPoint d(fase == Qt::ScrollUpdate ? dx : 0, 0);
            QWheelEvent e(p, fila.mapToGlobal(p), d, d * 2, Qt::NoButton, Qt::NoModifier, fase, false);
            QApplication::sendEvent(&fila, &e);
        }
        QTest::qWait(10);
    };
    deslizar(200);   // a full swipe allows it
    EXPECT_EQ(fijados, (std::vector<std::optional<bool>>{true}));
    // The test stands in for the module here, handing the row its new value. With sí chosen, the
    // other two values are what the left side can offer.
    fila.actualizar(ValorPermisoEmp::si, false);
    EXPECT_EQ(titulos(fila.accionesDeslizar(false)), (QStringList{"Bloquear", "Heredar"}));
    deslizar(-200);   // to the left: the menu beside the row
    ASSERT_TRUE(fila.menuDeslizar());
    QStringList menu;
    for (QAction *a : fila.menuDeslizar()->actions())
        menu.append(a->text());
    EXPECT_EQ(menu, (QStringList{"Bloquear", "Heredar"}));
    // Triggers the first action, "Bloquear", directly, with no need to find its place on the
    // screen. The menu is then closed by hand so it doesn't stay open over the steps that follow.
    fila.menuDeslizar()->actions().front()->trigger();
    fila.menuDeslizar()->close();
    EXPECT_EQ(fijados, (std::vector<std::optional<bool>>{true, false}));
    // An up-and-down scroll is not a swipe: it goes on to the matrix.
    const QPointF p(10, 10);
    QWheelEvent vertical(p, fila.mapToGlobal(p), QPoint(0, -40), QPoint(0, -80), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&fila, &vertical);
    // A wheel event left unaccepted is passed by Qt to the parent widget. If the row accepted it,
    // the matrix could not be scrolled with the pointer over a row.
    EXPECT_FALSE(vertical.isAccepted());

    // The company's row clears to "Fábrica"; a read-only row offers nothing and writes nothing.
    FilaPermisoEmp base(permiso("crearGrupos"), ValorPermisoEmp::no, false, true, true, [](std::optional<bool>) {});
    // The row is already blocked, so blocking is not offered again, and one action remains on this
    // side.
    EXPECT_EQ(titulos(base.accionesDeslizar(false)), QStringList{"Fábrica"});
    FilaPermisoEmp ajena(permiso("crearGrupos"), ValorPermisoEmp::hereda, true, false, true,
                         [&](std::optional<bool> v) { fijados.push_back(v); });
    EXPECT_TRUE(ajena.accionesDeslizar(true).isEmpty());
    EXPECT_TRUE(ajena.accionesDeslizar(false).isEmpty());
    ajena.resize(700, 80);
    ajena.show();
    const QPointF q(350, 40);
    // The same full swipe to the right that allowed the first row, repeated here because the
    // helper above is bound to that other row.
    for (const Qt::ScrollPhase fase : {Qt::ScrollBegin, Qt::ScrollUpdate, Qt::ScrollEnd}) {
        const QPoint d(fase == Qt::ScrollUpdate ? 200 : 0, 0);
        QWheelEvent e(q, ajena.mapToGlobal(q), d, d * 2, Qt::NoButton, Qt::NoModifier, fase, false);
        QApplication::sendEvent(&ajena, &e);
    }
    QTest::qWait(10);
    // Still the true and the false from the first row: the read-only one shares the recorder and
    // added nothing.
    EXPECT_EQ(fijados.size(), 2u);
}

// Adds nothing to EntornoEmpresa; it gives these tests a suite name of their own.
struct MatrizEnServicio : EntornoEmpresa {};

TEST_F(MatrizEnServicio, LaAdministradoraBloqueaAdjuntosAUnaPersonaYLuegoHereda)
{
    // Two stores on two sessions, the administrator's and the member's, so what one writes reaches
    // the other through the service and not through shared memory.
    PermisosEmpStore permisosJefa(*dbJefa), permisosBeto(*dbBeto);
    DirectorioEmpresaStore directorio(*dbJefa);
    CatalogoEmpresaStore catalogo(*dbJefa);
    permisosJefa.start("e1");
    permisosBeto.start("e1");
    directorio.start("e1");
    catalogo.start("e1");
    // The module is built after everything has loaded: the person selector needs beto in the
    // directory, and the counts below are read at once, without waiting.
    ASSERT_TRUE(esperarQue([&] {
        return !permisosJefa.cargando() && !permisosBeto.cargando() && directorio.por(beto).has_value() && !catalogo.puestos().isEmpty();
    }));
    PermisosModuloEmp m("e1", true, permisosJefa, directorio, catalogo);
    m.resize(820, 700);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    EXPECT_EQ(m.filas().size(), 58);
    EXPECT_EQ(m.etiquetaSubtitulo()->text(), QStringLiteral("Toda la empresa · sin cambios"));

    m.selectorAmbito()->setCurrentIndex(2);
    EXPECT_EQ(m.etiquetaSubtitulo()->text(), QStringLiteral("Elige a quién configurar"));
    EXPECT_TRUE(m.filas().isEmpty());
    EXPECT_TRUE(m.textoVacio().startsWith(QStringLiteral("Elige una persona")));
    // Chosen by uid and not by position in the list. If the uid were not there, findData would
    // give -1, nobody would be selected and the row count below would stop the test.
    m.selectorQuien()->setCurrentIndex(m.selectorQuien()->findData(beto));
    ASSERT_EQ(m.filas().size(), 58);
    // This pointer serves for one click. Later steps ask the module for the row again, so they
    // don't depend on the same widget outliving a change.
    FilaPermisoEmp *adjuntos = m.fila("enviarAdjuntos");
    ASSERT_TRUE(adjuntos);
    QTest::mouseClick(adjuntos->segmento(ValorPermisoEmp::no), Qt::LeftButton);
    // The rows are laid out again after each change.
    esperarQue([&] { return m.etiquetaSubtitulo()->text() == QStringLiteral("Beto Gil · 1 personalizado"); });
    // The wait's result is not asserted; after a timeout this comparison fails and shows the text
    // that was really there.
    EXPECT_EQ(m.etiquetaSubtitulo()->text(), QStringLiteral("Beto Gil · 1 personalizado"));
    EXPECT_EQ(m.fila("enviarAdjuntos")->lineaEstado(), QStringLiteral("Bloqueado explícitamente"));
    // Reads the stored document itself, so a label that changed without a write would not pass.
    // The value sits under personas, then the uid, then the permission's key.
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/config/permisos", ("personas." + s(beto) + ".enviarAdjuntos").c_str()) == db::Value(false); }));
    // The member's own copy sees it live.
    ASSERT_TRUE(esperarQue([&] { return ConfigPermisosEmp::crudo(permisosBeto.config(), AmbitoPermisoEmp::persona(beto), "enviarAdjuntos") == std::optional<bool>(false); }));
    capturarPng(&m, QStringLiteral("permisos-matriz-claro"));
    // The appearance is shared by the whole process, so light mode has to be put back after the
    // capture or later tests would run in dark.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QTest::qWait(20);
    capturarPng(&m, QStringLiteral("permisos-matriz-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // The member's own attempt to lift it is refused and changes nothing.
    permisosBeto.fijar("e1", AmbitoPermisoEmp::persona(beto), "enviarAdjuntos", true);
    ASSERT_TRUE(esperarQue([&] { return !permisosBeto.errorGuardado().isEmpty(); }));
    // The error has arrived by now; this pause gives a write that got through in spite of it time
    // to show up in the document.
    QTest::qWait(100);
    EXPECT_EQ(campo("empresas/e1/config/permisos", ("personas." + s(beto) + ".enviarAdjuntos").c_str()), db::Value(false));
    // Beto's view of the matrix reads it and changes nothing.
    PermisosModuloEmp suya("e1", false, permisosBeto, directorio, catalogo);
    // The second argument, false, makes the module read-only: the segments and the reset button
    // are disabled before any write is tried.
    EXPECT_FALSE(suya.fila("enviarAdjuntos")->segmento(ValorPermisoEmp::si)->isEnabled());
    EXPECT_FALSE(suya.botonRestablecer()->isEnabled());

    // "Hereda" clears it again.
    QTest::mouseClick(m.fila("enviarAdjuntos")->segmento(ValorPermisoEmp::hereda), Qt::LeftButton);
    esperarQue([&] { return m.etiquetaSubtitulo()->text() == QStringLiteral("Beto Gil · sin cambios"); });
    EXPECT_EQ(m.etiquetaSubtitulo()->text(), QStringLiteral("Beto Gil · sin cambios"));
    EXPECT_EQ(m.fila("enviarAdjuntos")->lineaEstado(), QStringLiteral("Hereda: permitido"));
    // Tests that the optional is empty, not that it holds false: a stored false would keep this
    // waiting. Inheriting means the key is gone from the document.
    ASSERT_TRUE(esperarQue([&] { return !ConfigPermisosEmp::crudo(permisosBeto.config(), AmbitoPermisoEmp::persona(beto), "enviarAdjuntos"); }));

    // Only customised, nothing written; a reset asks first and clears the scope in one write.
    m.soloPersonalizados()->setChecked(true);
    EXPECT_TRUE(m.textoVacio().startsWith(QStringLiteral("Nada personalizado todavía")));
    // The filter has to go off first: with nothing customised it leaves no rows, and there would
    // be no crearGrupos row to click.
    m.soloPersonalizados()->setChecked(false);
    QTest::mouseClick(m.fila("crearGrupos")->segmento(ValorPermisoEmp::no), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return m.etiquetaSubtitulo()->text() == QStringLiteral("Beto Gil · 1 personalizado"); }));
    QTest::mouseClick(m.fila("hilos")->segmento(ValorPermisoEmp::si), Qt::LeftButton);
    // Each write's echo from the service may come before the next one's: the count settles at 2.
    ASSERT_TRUE(esperarQue([&] { return m.etiquetaSubtitulo()->text() == QStringLiteral("Beto Gil · 2 personalizados"); }));
    QTest::mouseClick(m.botonRestablecer(), Qt::LeftButton);
    // The click returns with the question still open, so the dialog doesn't block and the test can
    // inspect it and answer it.
    ASSERT_TRUE(m.confirmacion());
    EXPECT_EQ(m.confirmacion()->text(),
              QStringLiteral("Se borran las 2 casilla(s) escritas en este ámbito y vuelve a heredar. No afecta a los demás ámbitos."));
    // Looks for the button by its text, because the order of a message box's buttons depends on
    // the platform.
    for (QAbstractButton *b : m.confirmacion()->buttons())
        if (b->text() == QStringLiteral("Restablecer"))
            b->click();
    ASSERT_TRUE(esperarQue([&] { return m.etiquetaSubtitulo()->text() == QStringLiteral("Beto Gil · sin cambios"); }));
    // The member's copy must end with nothing written for him: the reset removes the keys and does
    // not store defaults in their place.
    ASSERT_TRUE(esperarQue([&] { return ConfigPermisosEmp::cuantasEscritas(permisosBeto.config(), AmbitoPermisoEmp::persona(beto)) == 0; }));
}

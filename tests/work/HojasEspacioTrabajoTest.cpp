// The sheets of a space offscreen: the event editor from 10:00 of its day with its five types,
// the milestone with or without a day, the risk in its level's colour, the group editor in the
// colour the chat will store, the members sheet (who sees what, the menus, the search on names
// only, a space that goes away, the people's photos) and the unavailable sheet's three ways out. Captures of both
// appearances.
#include "work/agenda/EditoresEspacioTrabajo.h"
#include "work/agenda/HojasEspacioTrabajo.h"
#include "work/agenda/ReglasAgenda.h"
#include "work/kit/PieHojaTrabajo.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "model/chats/FuncionesComunes.h"
#include "model/TaCalendarioTrabajo.h"
#include "support/CapturaPng.h"
#include "theme/controles/TaInterruptor.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/EntornoTema.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The appearance is shared by the whole process, so it goes back to light after each test here,
// even one that stops at a failed ASSERT. The milestone and risk test ends in dark and relies on
// this; without it, the next captures named "claro" would be taken in dark.
struct Apariencia : ::testing::Test {
    void TearDown() override { TaApariencia::compartida().setModo(TaApariencia::Modo::Claro); }
    // Gives null when no field has that name. Tests look the field up again instead of keeping the
    // pointer where a sheet may rebuild its contents, since an old pointer could then dangle.
    static QLineEdit *linea(QWidget *w, const char *nombre) { return w->findChild<QLineEdit *>(QString::fromLatin1(nombre)); }
    static CabeceraHojaTrabajo *cabecera(QWidget *w) { return w->findChild<CabeceraHojaTrabajo *>(); }
};

Persona persona(const QString &id, const QString &nombre, const QString &puesto = {}, const QString &handle = {})
{
    Persona p;
    p.id = id;
    p.nombre = nombre;
    // An empty position leaves the field as Persona starts it, so a person without one differs
    // from a person whose position is an empty text.
    if (!puesto.isEmpty())
        p.puesto = puesto;
    p.handle = handle;
    return p;
}

} // namespace

TEST_F(Apariencia, EditorDeEvento)
{
    // 15:00 is reduced to the start of its day before the sheet gets it, so the 10:00 expected
    // below comes from the sheet and not from the hour given here.
    const QDateTime dia = TaCalendarioTrabajo::inicioDelDia(QDateTime(QDate(2026, 5, 14), QTime(15, 0)));
    EditorEventoSheet h(dia);
    QList<std::tuple<QString, QDateTime, QString>> guardados;
    int cancelados = 0;
    h.onGuardar = [&](const QString &t, const QDateTime &f, const QString &tipo) { guardados.append({t, f, tipo}); };
    h.setCancelar([&] { ++cancelados; });
    h.show();
    EXPECT_EQ(h.fecha(), QDateTime(QDate(2026, 5, 14), QTime(10, 0)));
    // The field and the sheet's own value must agree from the start, or the user would save a date
    // other than the one shown.
    EXPECT_EQ(h.findChild<QDateTimeEdit *>(QStringLiteral("fechaEvento"))->dateTime(), h.fecha());
    auto *tipo = h.findChild<QComboBox *>(QStringLiteral("tipoEvento"));
    ASSERT_TRUE(tipo);
    QStringList tipos;
    for (int i = 0; i < tipo->count(); ++i)
        tipos.append(tipo->itemText(i));
    // The order counts as well as the words, because the lists are compared entry by entry.
    EXPECT_EQ(tipos, (QStringList{"Reunión", "Entrega", "Revisión", "Recordatorio", "Otro"}));
    EXPECT_EQ(tipo->currentText(), QStringLiteral("Reunión"));
    // Only white space keeps "Crear" off; the title goes as typed.
    QLineEdit *titulo = linea(&h, "tituloEvento");
    ASSERT_TRUE(titulo);
    // Keys are appended to what is there: three spaces leave the button off, then "Junta " makes
    // the text "   Junta ", which is saved with its three leading spaces and its trailing one.
    QTest::keyClicks(titulo, QStringLiteral("   "));
    EXPECT_FALSE(h.pie()->aceptar()->isEnabled());
    QTest::keyClicks(titulo, QStringLiteral("Junta "));
    EXPECT_TRUE(h.pie()->aceptar()->isEnabled());
    capturarPng(&h, "editor_evento_claro");
    h.pie()->aceptar()->click();
    // An ASSERT and not an EXPECT, as the next lines index the list and would read past its end if
    // nothing had been saved.
    ASSERT_EQ(guardados.size(), 1);
    EXPECT_EQ(std::get<0>(guardados[0]), QStringLiteral("   Junta "));
    EXPECT_EQ(std::get<2>(guardados[0]), QStringLiteral("Reunión"));
    h.pie()->cancelar()->click();
    EXPECT_EQ(cancelados, 1);
    // Escape closes it without saving.
    QTest::keyClick(&h, Qt::Key_Escape);
    EXPECT_FALSE(h.isVisible());
    EXPECT_EQ(guardados.size(), 1);
}

TEST_F(Apariencia, EditoresDeHitoYRiesgo)
{
    EditorHitoSheet hito;
    // One entry for each save; an empty optional records a milestone saved without a day, which is
    // different from no save at all.
    QList<std::optional<QDateTime>> fechas;
    hito.onGuardar = [&](const QString &, const std::optional<QDateTime> &f) { fechas.append(f); };
    hito.show();
    // While the switch is off the date field does not exist, rather than being hidden or disabled.
    EXPECT_FALSE(hito.findChild<QDateEdit *>(QStringLiteral("fechaHito")));
    hito.setTitulo(QStringLiteral("Entrega de la fase 1"));
    // "Con fecha" is the theme's switch, turned on by a click on it.
    auto *conFecha = hito.findChild<TaInterruptor *>(QStringLiteral("conFechaHito"));
    ASSERT_TRUE(conFecha);
    EXPECT_EQ(conFecha->accessibleName(), QStringLiteral("Con fecha"));
    QTest::mouseClick(conFecha, Qt::LeftButton, {}, conFecha->rect().center());
    EXPECT_TRUE(conFecha->isChecked());
    // The wait runs the event loop until the field appears, so the test does not depend on it
    // being built within the click itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hito.findChild<QDateEdit *>(QStringLiteral("fechaHito")) != nullptr; }));
    hito.findChild<QDateEdit *>(QStringLiteral("fechaHito"))->setDate(QDate(2026, 7, 1));
    capturarPng(&hito, "editor_hito_con_fecha");
    capturarOscuro(&hito, QStringLiteral("editor_hito_con_fecha"));
    // The time is read from the sheet because the test does not fix it. Picking July 1 in a field
    // that edits days must leave this time alone, and it is compared after the save.
    const QTime abierta = hito.fecha().time();
    hito.pie()->aceptar()->click();
    // On, then off again: no date.
    hito.setConFecha(false);
    // The same sheet is accepted twice, so the list must hold two entries: first the date chosen,
    // then none, although a day had been picked before the switch went off.
    hito.pie()->aceptar()->click();
    ASSERT_EQ(fechas.size(), 2);
    ASSERT_TRUE(fechas[0]);
    EXPECT_EQ(fechas[0]->date(), QDate(2026, 7, 1));
    EXPECT_EQ(fechas[0]->time(), abierta);   // only the day changes
    EXPECT_FALSE(fechas[1]);

    EditorRiesgoSheet riesgo;
    QList<std::pair<QString, QString>> riesgos;
    riesgo.onGuardar = [&](const QString &t, const QString &n) { riesgos.append({t, n}); };
    riesgo.show();
    EXPECT_EQ(riesgo.nivel(), QStringLiteral("Medio"));
    EXPECT_EQ(colorNivelRiesgo(riesgo.nivel()), TaColor::naranja());
    EXPECT_FALSE(riesgo.pie()->aceptar()->isEnabled());
    QTest::keyClicks(linea(&riesgo, "tituloRiesgo"), QStringLiteral("Lluvias"));
    // "Alto" turns the sheet red at once, the text kept.
    riesgo.findChild<QToolButton *>(QStringLiteral("nivelRiesgo.2"))->click();
    // Both conditions are needed: the level may change before the title field is available again,
    // and the next lines read that field.
    ASSERT_TRUE(QTest::qWaitFor([&] { return riesgo.nivel() == QStringLiteral("Alto") && linea(&riesgo, "tituloRiesgo"); }));
    QApplication::processEvents();
    EXPECT_EQ(linea(&riesgo, "tituloRiesgo")->text(), QStringLiteral("Lluvias"));
    // The match is exact: "alto" in lower case is not a known level and falls back to orange, the
    // colour "Medio" has too.
    for (auto [nivel, color] : {std::pair{"Alto", TaColor::rojo()}, std::pair{"Bajo", TaColor::verde()}, std::pair{"alto", TaColor::naranja()}})
        EXPECT_EQ(colorNivelRiesgo(QString::fromLatin1(nivel)), color) << nivel;
    capturarPng(&riesgo, "editor_riesgo_alto_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&riesgo, "editor_riesgo_alto_oscuro");
    riesgo.pie()->aceptar()->click();
    EXPECT_EQ(riesgos, (QList<std::pair<QString, QString>>{{"Lluvias", "Alto"}}));
}

TEST_F(Apariencia, EditorDeGrupoEnElColorDelChat)
{
    EditorGrupoSheet h(QStringLiteral("Obra Norte"));
    QStringList nombres;
    h.onGuardar = [&](const QString &n) { nombres.append(n); };
    h.show();
    // Before a name is typed the accent is a fixed pair, not a colour worked out from the empty
    // name.
    EXPECT_EQ(h.acento(), taDinamico(0xFF2DD4BF, 0xFF14B8A6));
    EXPECT_EQ(h.windowTitle(), QStringLiteral("Nuevo grupo del espacio"));
    linea(&h, "nombreGrupo")->setText(QStringLiteral("Logística"));
    // The accent follows the name as it changes. The expected value comes from the same palette
    // function applied to the same name, so the editor cannot promise one colour and the chat show
    // another.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.acento() == TaColor::deArgb(colorPaletaTrabajo(QStringLiteral("Logística"))); }));
    QApplication::processEvents();
    // The rebuilt field keeps the text and the focus; spaces at the ends change nothing.
    EXPECT_EQ(linea(&h, "nombreGrupo")->text(), QStringLiteral("Logística"));
    EXPECT_EQ(acentoGrupoEspacio(QStringLiteral("  Logística\t")), acentoGrupoEspacio(QStringLiteral("Logística")));
    // The palette slot is the stable hash modulo 8: a hash of 13 would take entry 5. Changing the
    // hash, the divisor or the order of the palette would recolour names that already have a
    // colour.
    EXPECT_EQ(acentoGrupoEspacio(QStringLiteral("Logística")),
              TaColor::deArgb(paletaUidTrabajo()[std::size_t(taHashEstable(QStringLiteral("Logística")) % 8)]));
    capturarPng(&h, "editor_grupo_claro");
    h.pie()->aceptar()->click();
    EXPECT_EQ(nombres, QStringList{"Logística"});
    // The braces matter: with parentheses around QString() this line would declare a function and
    // not a sheet. A space without a name gets a general subtitle.
    EditorGrupoSheet sinNombre{QString()};
    EXPECT_EQ(sinNombre.findChild<QLabel *>(QStringLiteral("subtituloHoja"))->text(), QStringLiteral("Un chat aparte, dentro del espacio"));
}

TEST_F(Apariencia, IntegrantesQuienVeQueYBusqueda)
{
    Espacio e;
    e.id = QStringLiteral("s1");
    e.nombre = QStringLiteral("Obra Norte");
    e.color = 0xFF2BAE66;
    e.creadorUid = QStringLiteral("ana");
    e.admins = {QStringLiteral("ana")};
    // "fantasma" has no entry in the directory below. It gets no row and is left out of the count,
    // which is why the header says 2 with three ids here.
    e.miembros = {QStringLiteral("ana"), QStringLiteral("beto"), QStringLiteral("fantasma")};
    // Xavier is the decoy for the search: "ana" is inside both his position "Diana de ventas" and
    // his handle "anabel", but not in his name.
    const QList<Persona> dir{persona("ana", "Ana", "Arquitecta"), persona("beto", "Beto"), persona("juli", "Juliana"),
                             persona("x", "Xavier", "Diana de ventas", "anabel")};
    MiembrosEspacioSheet h;
    QStringList agregados, quitados, alternados;
    h.onAgregar = [&](const QString &u) { agregados.append(u); };
    h.onQuitar = [&](const QString &u) { quitados.append(u); };
    h.onAlternarAdmin = [&](const QString &u) { alternados.append(u); };
    h.resize(640, 600);
    h.show();
    // Somebody who does not manage the space reads the lists and the note.
    h.fijar(e, dir, false);
    EXPECT_EQ(h.textosFilas(), (QStringList{"EN EL ESPACIO 2", "Ana [Admin, Creador]", "Beto"}));
    EXPECT_TRUE(h.nota()->isVisible());
    // An empty rectangle means the row offers no options, and the menu filled below stays empty as
    // well, so neither way leads to an action.
    EXPECT_TRUE(h.rectOpciones(QStringLiteral("beto")).isEmpty());
    QMenu nada;
    h.llenarMenu(&nada, QStringLiteral("beto"));
    EXPECT_TRUE(nada.isEmpty());

    h.fijar(e, dir, true);
    EXPECT_FALSE(h.nota()->isVisible());
    // Candidates are the people of the directory who are not members yet. The dash and the
    // position appear for Xavier and are left out for Juliana, who has none.
    EXPECT_EQ(h.textosFilas(), (QStringList{"EN EL ESPACIO 2", "Ana [Admin, Creador]", "Beto", "AGREGAR DEL DIRECTORIO", "+ Juliana",
                                            "+ Xavier — Diana de ventas"}));
    capturarPng(&h, "integrantes_admin_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&h, "integrantes_admin_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    // The creator's menu has no removal; another member's has both entries.
    QMenu creador, otro;
    h.llenarMenu(&creador, QStringLiteral("ana"));
    h.llenarMenu(&otro, QStringLiteral("beto"));
    // Ana is the creator and an admin, so her single entry takes the admin role away; Beto is not
    // an admin and is offered it.
    ASSERT_EQ(creador.actions().size(), 1);
    EXPECT_EQ(creador.actions()[0]->text(), QStringLiteral("Quitar admin"));
    ASSERT_EQ(otro.actions().size(), 2);
    EXPECT_EQ(otro.actions()[0]->text(), QStringLiteral("Hacer admin"));
    otro.actions()[0]->trigger();
    otro.actions()[1]->trigger();
    EXPECT_EQ(alternados, QStringList{"beto"});
    EXPECT_EQ(quitados, QStringList{"beto"});
    QTest::mouseClick(h.lista()->viewport(), Qt::LeftButton, {}, h.rectAgregar(QStringLiteral("juli")).center());
    EXPECT_EQ(agregados, QStringList{"juli"});

    // The search is on names only: "ana" finds Juliana, not the handle or the position.
    QTest::keyClicks(h.busqueda(), QStringLiteral("ana"));
    // The first four rows are skipped: the space's header, Ana, Beto and the directory's header.
    // They stay in place while the search narrows the candidates.
    EXPECT_EQ(h.textosFilas().mid(4), QStringList{"+ Juliana"});
    h.busqueda()->setText(QStringLiteral(" zz "));
    // The text is quoted as typed, with its outer spaces.
    EXPECT_EQ(h.textosFilas().mid(4), QStringList{"Nadie coincide con « zz »"});
    h.busqueda()->clear();
    Espacio todos = e;
    todos.miembros = {"ana", "beto", "juli", "x"};
    h.fijar(todos, dir, true);
    // Six rows come before the message: the space's header, its four members and the directory's
    // header.
    EXPECT_EQ(h.textosFilas().mid(6), QStringList{"Todo el directorio ya está dentro"});

    // Gone while open: said in its place.
    h.fijar(std::nullopt, dir, true);
    EXPECT_FALSE(h.disponible());
    EXPECT_EQ(h.windowTitle(), QStringLiteral("El espacio ya no está disponible"));
}

TEST_F(Apariencia, IntegrantesConSusFotos)
{
    // A member's and a candidate's photos come through the app's image cache; a person without one,
    // or whose photo cannot be read, keeps the initials.
    QTemporaryDir carpeta;
    // Writes a plain 64 by 64 image and returns its file URL. PNG loses nothing, so a pixel read
    // from the painted avatar can be compared exactly with the fill colour.
    const auto foto = [&](const QString &nombre, const QColor &color) {
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(color);
        const QString ruta = carpeta.filePath(nombre);
        img.save(ruta);
        return QUrl::fromLocalFile(ruta).toString();
    };
    Persona ana = persona("ana", "Ana"), beto = persona("beto", "Beto"), caro = persona("caro", "Caro"), dani = persona("dani", "Dani");
    ana.fotoUrl = foto(QStringLiteral("ana.png"), QColor(10, 200, 30));
    caro.fotoUrl = foto(QStringLiteral("caro.png"), QColor(250, 0, 200));
    dani.fotoUrl = QUrl::fromLocalFile(carpeta.filePath(QStringLiteral("no-existe.png"))).toString();
    Espacio e;
    e.id = QStringLiteral("s1");
    e.nombre = QStringLiteral("Obra");
    e.creadorUid = QStringLiteral("ana");
    // Caro is left out so that she is painted as a candidate, which covers photos in both kinds of
    // row.
    e.miembros = {QStringLiteral("ana"), QStringLiteral("beto"), QStringLiteral("dani")};
    MiembrosEspacioSheet h;
    h.resize(640, 600);
    h.show();
    h.fijar(e, {ana, beto, caro, dani}, true);
    TaCacheImagenes &cache = TaCacheImagenes::compartida();
    // The photos may arrive after the sheet is filled, so the test waits for both in the cache
    // before looking at any pixel.
    QTRY_VERIFY(!cache.imagen(QUrl(*ana.fotoUrl)).isNull() && !cache.imagen(QUrl(*caro.fotoUrl)).isNull());
    // The avatar's centre: the card's margin, its padding and half the avatar, on the row's middle.
    const auto centro = [&](const QRect &enFila) { return QPoint(16 + 9 + 13, enFila.center().y()); };
    const auto color = [&](const QPoint &punto) {
        // The grabbed image is in device pixels while the rectangles are in logical ones: at a
        // ratio of 2, x 38 is read at 76.
        return QColor(h.lista()->viewport()->grab().toImage().pixel(punto * h.lista()->viewport()->devicePixelRatioF()));
    };
    // Retried because having the image in the cache does not mean the row has been painted again
    // with it.
    QTRY_COMPARE(color(centro(h.rectOpciones(QStringLiteral("ana")))), QColor(10, 200, 30));
    QTRY_COMPARE(color(centro(h.rectAgregar(QStringLiteral("caro")))), QColor(250, 0, 200));
    // Beside the initials: the disc of the person's palette colour (its light shading allowed).
    const auto disco = [&](const char *uid, const char *nombre) {
        TaDatosAvatar sinFoto;
        sinFoto.semilla = QString::fromLatin1(nombre);   // the colour of the name, as in the space's detail
        const QColor esperado = TaAvatarCirculo::base(sinFoto).actual();
        // Nine pixels left of the centre, x 29, is still inside a disc of radius 13 but clear of
        // the letters in its middle.
        const QColor visto = color(centro(h.rectOpciones(QString::fromLatin1(uid))) + QPoint(-9, 0));
        // The channel that differs most decides: a difference of 24 passes and one of 25 fails.
        return std::max({std::abs(visto.red() - esperado.red()), std::abs(visto.green() - esperado.green()),
                         std::abs(visto.blue() - esperado.blue())}) <= 24;
    };
    EXPECT_TRUE(disco("beto", "Beto"));
    EXPECT_TRUE(disco("dani", "Dani"));
    capturarPng(&h, "integrantes_fotos_claro");
}

TEST(HojaNoDisponible, CerrarReturnYEscape)
{
    // 0 clicks the button, 1 presses Return and 2 presses Escape. A new sheet is built for each
    // way because each one closes it.
    for (int forma = 0; forma < 3; ++forma) {
        HojaNoDisponible h(QStringLiteral("El espacio ya no está disponible"),
                           QStringLiteral("Se eliminó o dejaste de tener acceso mientras la hoja estaba abierta."),
                           QStringLiteral("square.grid.2x2"));
        int cierres = 0;
        h.onCerrar = [&] { ++cierres; };
        h.show();
        if (forma == 0)
            h.findChild<PieHojaTrabajo *>()->aceptar()->click();
        else
            QTest::keyClick(&h, forma == 1 ? Qt::Key_Return : Qt::Key_Escape);
        // Exactly one notice per closing: a way out that both accepts and closes must not report
        // twice.
        EXPECT_EQ(cierres, 1) << forma;
        EXPECT_FALSE(h.isVisible()) << forma;
        if (forma == 0)
            capturarPng(&h, "hoja_no_disponible");
    }
}

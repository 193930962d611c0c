// The task row's value and layout: what it shows for a task (done test, tooltip, novelty dot,
// the metadata strip's chips and badges, the progress line), its hit areas and its equality.
#include "work/pantalla/FilaTareaTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/TiendasTrabajo.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>

namespace {

// Checks the task row without painting it: disponerFilaTarea takes a value (task, user, selection,
// and the texts that sum up people and type) plus a rectangle and a moment, and returns the
// geometry, texts and colours to show. The tests build a Tarea, change a few fields, lay it out
// and look up the strip's pieces by id. The same value decides by equality whether two rows show
// the same, and altoFilaTarea must agree with the height of the full layout. This fixed moment is
// passed to both, so that "overdue" does not depend on the day the tests run.
const QDateTime kAhora = QDateTime(QDate(2026, 3, 12), QTime(10, 0));

// Lays out a copy of the task in a row of 420 by 60, so a test can go on changing its own and call
// again. It passes no people and no company type; tests about faces or such types call
// disponerFilaTarea themselves.
DisposicionFilaTarea disponer(const Tarea &t, const QString &miUid = QStringLiteral("ana"), bool sel = false)
{
    return disponerFilaTarea({std::make_shared<Tarea>(t), miUid, sel, {}}, QRectF(0, 0, 420, 60), kAhora);
}

// Gives the ids in strip order, including pieces that found no room, since those stay in the list
// with an empty rectangle.
QStringList ids(const DisposicionFilaTarea &d)
{
    QStringList r;
    for (const PiezaMetaFila &p : d.piezas)
        r << p.id;
    return r;
}

// The pointer leads into the layout's own list. Calling this on a temporary layout is fine within
// one expression, as the temporary lives until its end, but the result must not be kept. It is
// null when the piece is absent, and several tests below read through it without asking, so there
// a missing piece ends in a crash and not in a failed expectation.
const PiezaMetaFila *pieza(const DisposicionFilaTarea &d, const QString &id)
{
    for (const PiezaMetaFila &p : d.piezas)
        if (p.id == id)
            return &p;
    return nullptr;
}

} // namespace

TEST(FilaTareaTrabajo, HechaPorEstadoAvanceYAyuda)
{
    Tarea t;
    t.titulo = QStringLiteral("Hornear");
    t.estado = QStringLiteral("Completada");   // hecha stays false: still done
    // Late and 40 % reported, and neither may show: a done task has no progress line and no late
    // badge. The help below also loses the "40 %", along with the Markdown signs and the outer
    // blanks of the description.
    t.retrasada = true;
    t.avance = 40;
    t.descripcion = QStringLiteral("  **Masa** madre\n");
    DisposicionFilaTarea d = disponer(t);
    EXPECT_TRUE(d.hecha);
    EXPECT_EQ(d.ayudaCheck, QStringLiteral("Reabrir"));
    EXPECT_FALSE(d.avance);
    EXPECT_FALSE(pieza(d, QStringLiteral("retrasada")));
    EXPECT_EQ(d.ayuda, QStringLiteral("Hornear\n\nMasa madre"));

    struct Caso {
        qint64 avance;
        double valor;
        const char *ayuda;
    };
    // Progress is held within 0 to 100 before it becomes a fraction: -5 gives 0 and 140 gives 1. A
    // reported zero still draws its line, unlike a task that reports none.
    for (const Caso &c : {Caso{-5, 0, "Hornear\n\nAvance reportado: 0 %"}, Caso{140, 1, "Hornear\n\nAvance reportado: 100 %"},
                          Caso{35, 0.35, "Hornear\n\nAvance reportado: 35 %"}}) {
        Tarea a;
        a.titulo = QStringLiteral("Hornear");
        a.avance = c.avance;
        // A description of blanks must count as none, or the help would carry an empty paragraph
        // between the title and the progress.
        a.descripcion = QStringLiteral("   \n ");
        const DisposicionFilaTarea da = disponer(a);
        // The optional is read right below, so the test has to stop here if it is empty.
        ASSERT_TRUE(da.avance) << c.avance;
        EXPECT_DOUBLE_EQ(*da.avance, c.valor);
        EXPECT_EQ(da.ayuda, QString::fromUtf8(c.ayuda));
        EXPECT_EQ(da.ayudaCheck, QStringLiteral("Marcar hecha"));
        // The line starts under the content and ends at the right margin, 2 above the bottom.
        EXPECT_DOUBLE_EQ(da.lineaAvance.left(), da.tarjeta.left() + 13.12);
        EXPECT_DOUBLE_EQ(da.lineaAvance.bottom(), da.tarjeta.bottom() - 2);
    }
    // With no title, description or progress the help has to be empty, not a leftover separator.
    Tarea sin;
    sin.titulo = QString();
    EXPECT_FALSE(disponer(sin).avance);
    EXPECT_EQ(disponer(sin).ayuda, QString());
}

// Over the row's body the help says what the row tells and that a click opens the task; over the
// check and the star, only their own hints.
TEST(FilaTareaTrabajo, LaAyudaDelCuerpoAbreLaTarea)
{
    Tarea t;
    t.titulo = QStringLiteral("Hornear");
    t.descripcion = QStringLiteral("Masa madre");
    const DisposicionFilaTarea d = disponer(t);
    // A point inside the card that touches neither the check nor the star: right of the title's
    // start and 8 above the bottom edge. If the row's geometry changes, this has to stay on the
    // body or the first expectation tests something else.
    const QPointF cuerpo(d.titulo.left() + 20, d.tarjeta.bottom() - 8);
    EXPECT_EQ(ayudaFilaTareaEn(d, cuerpo), QStringLiteral("Hornear\n\nMasa madre\n\nAbrir la tarea"));
    EXPECT_EQ(ayudaFilaTareaEn(d, d.check.center()), QStringLiteral("Marcar hecha"));
    EXPECT_EQ(ayudaFilaTareaEn(d, d.estrella.center()), QStringLiteral("Marcar favorita"));
    // With nothing to tell, the action stands alone, without the blank line that otherwise comes
    // before it.
    EXPECT_EQ(ayudaAbrirTarea(QString()), QStringLiteral("Abrir la tarea"));
}

// The dot needs a user, a last activity by someone else who is known, and no sight of the task at
// or after that activity. The activity here is at 09:00: seen at 09:00 exactly gives no dot, seen
// one second earlier gives one.
TEST(FilaTareaTrabajo, PuntoDeNovedad)
{
    const QDateTime antes = kAhora.addSecs(-3600);
    struct Caso {
        const char *nombre;
        QString miUid;
        QString ultimoUid;
        std::optional<QDateTime> visto;
        bool novedad;
    };
    const Caso casos[] = {
        {"sin usuario", QString(), QStringLiteral("beto"), std::nullopt, false},
        {"actividad propia", QStringLiteral("ana"), QStringLiteral("ana"), std::nullopt, false},
        {"nunca vista", QStringLiteral("ana"), QStringLiteral("beto"), std::nullopt, true},
        {"vista después", QStringLiteral("ana"), QStringLiteral("beto"), kAhora, false},
        {"vista justo entonces", QStringLiteral("ana"), QStringLiteral("beto"), antes, false},
        {"vista antes", QStringLiteral("ana"), QStringLiteral("beto"), antes.addSecs(-1), true},
        {"sin autor", QStringLiteral("ana"), QString(), std::nullopt, false},
    };
    for (const Caso &c : casos) {
        Tarea t;
        t.ultimaActividadTs = antes;
        t.ultimaActividadUid = c.ultimoUid;
        if (c.visto)
            t.vistoPor.insert(QStringLiteral("ana"), *c.visto);
        const DisposicionFilaTarea d = disponer(t, c.miUid);
        EXPECT_EQ(d.novedad, c.novedad) << c.nombre;
        // The dot keeps its place: the title starts at the same x either way.
        EXPECT_DOUBLE_EQ(d.titulo.left(), disponer(Tarea{}).titulo.left()) << c.nombre;
    }
}

TEST(FilaTareaTrabajo, TiraDeMetadatos)
{
    // A default task is the base the rows below depart from; its empty strip is what lets them
    // expect exact lists.
    Tarea base;
    EXPECT_TRUE(ids(disponer(base)).isEmpty());   // general, Media, única: nothing

    struct Caso {
        const char *nombre;
        std::function<void(Tarea &)> cambio;
        QStringList ids;
    };
    // The whole list of ids is compared, so a piece too many fails as much as a missing one. A
    // recurrence that is set but empty still gives its chip, while a time of zero gives none. The
    // last row fills ten fields at once to fix their order.
    const QList<Caso> casos = {
        {"tipo propio", [](Tarea &t) { t.tipoTarea = QStringLiteral("reunion"); }, {"tipo"}},
        {"alta", [](Tarea &t) { t.prioridad = QStringLiteral("Alta"); }, {"prioridad"}},
        {"retrasada", [](Tarea &t) { t.retrasada = true; }, {"retrasada"}},
        {"vence con hora", [](Tarea &t) { t.venceTs = kAhora.addSecs(3600); t.conHora = true; }, {"vence"}},
        {"recurrencia vacía", [](Tarea &t) { t.recurrencia = QString(); }, {"repite"}},
        {"origen", [](Tarea &t) { t.origen = QStringLiteral("Ventas"); }, {"origen"}},
        {"recordatorio y tiempo", [](Tarea &t) {
             t.recordatorios = {RecordatorioTarea{}};
             t.tiempoSegundos = 3900;
         }, {"recordatorio", "tiempo"}},
        {"tiempo cero", [](Tarea &t) { t.tiempoSegundos = 0; t.observadores = {}; }, {}},
        {"todo en orden", [](Tarea &t) {
             t.tipoTarea = QStringLiteral("venta");
             t.prioridad = QStringLiteral("Urgente");
             t.retrasada = true;
             t.venceTs = kAhora.addDays(-2);
             t.recurrencia = QStringLiteral("semanal");
             t.origen = QStringLiteral("Correo");
             // One subtask done and two open.
             t.subtareas = {Subtarea{QStringLiteral("s1"), QStringLiteral("a"), true}, Subtarea{QStringLiteral("s2")},
                            Subtarea{QStringLiteral("s3")}};
             t.observadores = {QStringLiteral("beto")};
             t.comentarios = {ComentarioTarea{}, ComentarioTarea{}};
             t.adjuntos = {AdjuntoTarea{}};
         }, {"tipo", "prioridad", "retrasada", "vence", "repite", "origen", "subtareas", "observadores", "comentarios",
             "adjuntos"}},
    };
    for (const Caso &c : casos) {
        Tarea t;
        c.cambio(t);
        // Wide enough for everything: every item placed, left to right without overlap.
        const DisposicionFilaTarea d =
            disponerFilaTarea({std::make_shared<Tarea>(t), QStringLiteral("ana"), false, {}}, QRectF(0, 0, 1200, 60), kAhora);
        EXPECT_EQ(ids(d), c.ids) << c.nombre;
        // Starts left of the row, then follows the right edge of the piece before. The next one
        // has to begin strictly beyond it, which checks order and overlap together.
        double x = -1;
        for (const PiezaMetaFila &p : d.piezas) {
            EXPECT_FALSE(p.rect.isEmpty()) << c.nombre << " " << p.id.toStdString();
            EXPECT_GT(p.rect.left(), x) << c.nombre;
            x = p.rect.right();
        }
    }

    Tarea t;
    t.prioridad = QStringLiteral("Urgente");
    t.recurrencia = QStringLiteral("semanal");
    t.venceTs = kAhora.addDays(-2);
    t.subtareas = {Subtarea{QStringLiteral("s1"), QStringLiteral("a"), true}, Subtarea{QStringLiteral("s2")},
                   Subtarea{QStringLiteral("s3")}};
    t.tiempoSegundos = 3900;
    DisposicionFilaTarea d = disponer(t);
    EXPECT_EQ(pieza(d, QStringLiteral("prioridad"))->texto, QStringLiteral("Urgente"));
    EXPECT_EQ(pieza(d, QStringLiteral("prioridad"))->color.actual(), TaColor::naranja().actual());
    EXPECT_EQ(pieza(d, QStringLiteral("repite"))->ayuda, QStringLiteral("Semanal"));
    // Done over total, from the three subtasks above.
    EXPECT_EQ(pieza(d, QStringLiteral("subtareas"))->texto, QStringLiteral("1/3"));
    // 3900 s are 65 minutes.
    EXPECT_EQ(pieza(d, QStringLiteral("tiempo"))->texto, QStringLiteral("1 h 5 min"));
    EXPECT_TRUE(pieza(d, QStringLiteral("vence"))->pildora);   // overdue by date: a pill
    EXPECT_EQ(pieza(d, QStringLiteral("vence"))->icono, QStringLiteral("calendar"));
    t.recurrencia = QStringLiteral("cada tanto");
    // A recurrence the row does not know keeps its chip and is explained as "Una vez".
    EXPECT_EQ(pieza(disponer(t), QStringLiteral("repite"))->ayuda, QStringLiteral("Una vez"));
    t.recurrencia = QStringLiteral("diario");   // as the editor stores a daily task
    EXPECT_EQ(pieza(disponer(t), QStringLiteral("repite"))->ayuda, QStringLiteral("Diario"));
    t.hecha = true;   // a done task is not overdue
    // The date is still two days back; the done mark alone takes the pill away, and the piece
    // itself stays.
    EXPECT_FALSE(pieza(disponer(t), QStringLiteral("vence"))->pildora);
    // Due earlier today at a set time: not overdue, the day counts and not the hour; a cancelled
    // task whose day has passed is.
    Tarea temprano;
    temprano.venceTs = QDateTime(kAhora.date(), QTime(8, 0));
    temprano.conHora = true;
    EXPECT_FALSE(pieza(disponer(temprano), QStringLiteral("vence"))->pildora);
    Tarea cancelada;
    cancelada.estado = QStringLiteral("Cancelada");
    cancelada.venceTs = kAhora.addDays(-2);
    EXPECT_TRUE(pieza(disponer(cancelada), QStringLiteral("vence"))->pildora);

    // A narrow row: the strip stops at its end instead of overflowing it.
    Tarea larga;
    // The list name is too long for 240 points and comes after the priority in the strip, so the
    // priority must get its room first and the name has to give way.
    larga.origen = QStringLiteral("Un origen con un nombre muy largo que no cabe entero en la fila");
    larga.prioridad = QStringLiteral("Alta");
    larga.comentarios = {ComentarioTarea{}};
    const DisposicionFilaTarea estrecha =
        disponerFilaTarea({std::make_shared<Tarea>(larga), {}, false, {}}, QRectF(0, 0, 240, 60), kAhora);
    // Pieces with an empty rectangle were not placed and are skipped. The margin of 0.01 absorbs
    // rounding in the sums of widths.
    for (const PiezaMetaFila &p : estrecha.piezas)
        if (!p.rect.isEmpty()) {
            EXPECT_LE(p.rect.right(), estrecha.meta.right() + 0.01) << p.id.toStdString();
        }
    EXPECT_FALSE(pieza(estrecha, QStringLiteral("prioridad"))->rect.isEmpty());
}

TEST(FilaTareaTrabajo, ZonasDeClicYColorDeOrigen)
{
    // Check and star are hit areas, larger than what is drawn: the circle is 18 wide inside a
    // check of 34 by 28. They may not meet each other or leave the card, or a click could mean two
    // things or miss the row, and the title has to end before the star.
    const DisposicionFilaTarea d = disponer(Tarea{});
    EXPECT_EQ(d.check.size(), QSizeF(34, 28));
    EXPECT_EQ(d.estrella.size(), QSizeF(34, 28));
    EXPECT_FALSE(d.check.intersects(d.estrella));
    EXPECT_FALSE(d.titulo.intersects(d.estrella));
    EXPECT_TRUE(d.tarjeta.contains(d.check) && d.tarjeta.contains(d.estrella));
    EXPECT_DOUBLE_EQ(d.circulo.width(), 18);
    EXPECT_DOUBLE_EQ(d.circulo.top(), d.check.top());
    EXPECT_DOUBLE_EQ(d.banda.width(), 4);
    EXPECT_EQ(d.ayudaEstrella, QStringLiteral("Marcar favorita"));
    Tarea fav;
    fav.favorito = true;
    EXPECT_EQ(disponer(fav).ayudaEstrella, QStringLiteral("Quitar de favoritas"));

    // Blanks (spaces, tabs, no-break spaces) are trimmed, line breaks are not: "General" and a line
    // break is a list of its own, with the colour of its hash.
    const struct {
        const char *origen;
        QColor color;
    } colores[] = {
        {"", QColor(0x8E, 0x8E, 0x93)},
        {"  General ", QColor(0x8E, 0x8E, 0x93)},
        {"\u00a0General\t", QColor(0x8E, 0x8E, 0x93)},
        {" \t ", QColor(0x8E, 0x8E, 0x93)},
        {"General\n", QColor(0xFF, 0xCC, 0x00)},
        {"Ventas", QColor(0x5E, 0x5C, 0xE6)},
        {" Ventas ", QColor(0x5E, 0x5C, 0xE6)},
    };
    // The name is trimmed before its colour is worked out, which is why " Ventas " and "Ventas"
    // agree. Going through fromUtf8 matters for the no-break space, which takes two bytes in the
    // literal.
    for (const auto &c : colores)
        EXPECT_EQ(colorDeOrigen(QString::fromUtf8(c.origen)).actual(), c.color) << c.origen;
}

TEST(FilaTareaTrabajo, HuellaEIgualdad)
{
    QHash<QString, Persona> dir;
    dir.insert(QStringLiteral("ana"), Persona{QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("https://f/a")});
    dir.insert(QStringLiteral("beto"), Persona{QStringLiteral("beto"), QStringLiteral("Beto")});
    // One text per person, in the order asked for and not the directory's: id, name and photo
    // joined by bars. Someone unknown keeps a place with the last two parts empty, so that a later
    // arrival in the directory changes the text and with it the row.
    EXPECT_EQ(huellaPersonasTrabajo({QStringLiteral("beto"), QStringLiteral("ana"), QStringLiteral("x")}, dir),
              (QStringList{"beto|Beto|", "ana|Ana|https://f/a", "x||"}));
    EXPECT_TRUE(huellaPersonasTrabajo({}, dir).isEmpty());

    auto t = std::make_shared<Tarea>();
    t->id = QStringLiteral("t1");
    t->responsables = {QStringLiteral("ana")};
    // The row carries the people's summary instead of the directory. That way equality sees the
    // data of the task's responsibles and nothing of anyone else.
    const DatosFilaTarea a{t, QStringLiteral("ana"), false, huellaPersonasTrabajo(t->responsables, dir)};
    // Another record with the same fields, and a directory change of someone not listed: equal.
    auto copia = std::make_shared<Tarea>(*t);
    QHash<QString, Persona> otro = dir;
    // "beto" is not responsible for this task, so his new name leaves the summary as it was.
    otro[QStringLiteral("beto")].nombre = QStringLiteral("Roberto");
    EXPECT_EQ(a, (DatosFilaTarea{copia, QStringLiteral("ana"), false, huellaPersonasTrabajo(copia->responsables, otro)}));
    // The responsible's new name, the selection, the user or a field of the task: unequal.
    otro[QStringLiteral("ana")].nombre = QStringLiteral("Ana María");
    EXPECT_NE(a, (DatosFilaTarea{copia, QStringLiteral("ana"), false, huellaPersonasTrabajo(copia->responsables, otro)}));
    // The summary is reused from the first value here and in the next comparisons, so a single
    // field differs in each and the result can be pinned on it.
    EXPECT_NE(a, (DatosFilaTarea{t, QStringLiteral("ana"), true, a.huellaPersonas}));
    EXPECT_NE(a, (DatosFilaTarea{t, QStringLiteral("beto"), false, a.huellaPersonas}));
    auto cambiada = std::make_shared<Tarea>(*t);
    // One empty comment is enough: the task is compared by its contents, also in what the row
    // shows as a mere count.
    cambiada->comentarios = {ComentarioTarea{}};
    EXPECT_NE(a, (DatosFilaTarea{cambiada, QStringLiteral("ana"), false, a.huellaPersonas}));
}

TEST(FilaTareaTrabajo, DosLineasSinTiraYResponsables)
{
    // A title one line does not hold takes two (the second elided), and the row grows by one line.
    Tarea larga;
    larga.titulo = QStringLiteral("Revisar el horno grande del obrador antes de la primera hornada de la mañana y "
                                  "avisar al técnico si la temperatura no sube como debe");
    larga.prioridad = QStringLiteral("Alta");
    const DisposicionFilaTarea d2 = disponer(larga);
    // Stops the test before the second line is read by index.
    ASSERT_EQ(d2.lineasTitulo.size(), 2);
    EXPECT_TRUE(d2.lineasTitulo[1].endsWith(QChar(0x2026)));
    EXPECT_DOUBLE_EQ(d2.titulo.height(), 32);
    // Copied from the long task to keep its priority. Both rows then have a strip, and the
    // difference in height comes from the title alone: two lines take 32, one takes 16, and the
    // row grows by 16.
    Tarea corta = larga;
    corta.titulo = QStringLiteral("Hornear");
    const DisposicionFilaTarea d1 = disponer(corta);
    EXPECT_EQ(d1.lineasTitulo, QStringList{QStringLiteral("Hornear")});
    EXPECT_DOUBLE_EQ(d2.altoFila - d1.altoFila, 16);
    // The strip moves down with the second line and does not run under it.
    EXPECT_GE(d2.meta.top(), d2.titulo.bottom());
    // Nothing in the strip (no type, "Media", no date, "unica", no list, no badges): no strip line.
    Tarea sola;
    sola.titulo = QStringLiteral("Hornear");
    const DisposicionFilaTarea d0 = disponer(sola);
    EXPECT_TRUE(d0.piezas.isEmpty());
    EXPECT_DOUBLE_EQ(d0.meta.height(), 0);
    // The row keeps the check's 28 points: 8.08 above and below, 2 outside.
    EXPECT_DOUBLE_EQ(d0.altoFila, 8.08 * 2 + 28 + 4);
    // The missing strip must also give back its height, not leave a gap under the title.
    EXPECT_LT(d0.altoFila, d1.altoFila);

    // The responsibles' faces: the user first, at most three, left of the star, the title shorter.
    auto t = std::make_shared<Tarea>(corta);
    // The user is second and there is one person too many: the faces have to come out as "ana",
    // "beto", "caro", with "dani" left out. The directory below knows the first two.
    t->responsables = {QStringLiteral("beto"), QStringLiteral("ana"), QStringLiteral("caro"), QStringLiteral("dani")};
    const QHash<QString, Persona> dir = {{QStringLiteral("ana"), Persona{QStringLiteral("ana"), QStringLiteral("Ana Torres")}},
                                         {QStringLiteral("beto"), Persona{QStringLiteral("beto"), QStringLiteral("Beto Ruiz")}}};
    // The layout never sees the directory; names and photos reach it inside the people's summary,
    // which it has to take apart again.
    const DisposicionFilaTarea dp = disponerFilaTarea({t, QStringLiteral("ana"), false, huellaPersonasTrabajo(t->responsables, dir)},
                                                      QRectF(0, 0, 420, 60), kAhora);
    ASSERT_EQ(dp.avatares.size(), 3);
    EXPECT_EQ(dp.avatares[0].nombre, QStringLiteral("Ana Torres"));
    EXPECT_EQ(dp.avatares[0].iniciales, QStringLiteral("AT"));
    EXPECT_EQ(dp.avatares[1].nombre, QStringLiteral("Beto Ruiz"));
    EXPECT_EQ(dp.avatares[2].nombre, QStringLiteral("caro"));   // not in the directory: its id
    // From left to right the order is title, faces, star. The two limits check that none covers
    // the next, and the last comparison that the title paid for the room, against the same task
    // without people.
    EXPECT_LE(dp.avatares.last().rect.right(), dp.estrella.left());
    EXPECT_LE(dp.titulo.right(), dp.avatares.first().rect.left());
    EXPECT_LT(dp.titulo.width(), d1.titulo.width());

    // A member with no name goes by "@handle" (not "?"); a name holding "|" keeps it, and the
    // photo stays the person's own.
    Persona soloArroba{QStringLiteral("ana")};
    soloArroba.handle = QStringLiteral("ana.ruiz");
    // The bar in this name is also the sign that separates the parts of the summary, and what
    // follows it looks like a photo. Reading the parts must not cut the name there, or the face
    // would load the wrong picture.
    Persona conBarra{QStringLiteral("beto"), QStringLiteral("Beto|https://otra/foto"), QStringLiteral("https://f/b")};
    const QHash<QString, Persona> raros = {{QStringLiteral("ana"), soloArroba}, {QStringLiteral("beto"), conBarra}};
    t->responsables = {QStringLiteral("ana"), QStringLiteral("beto")};
    const DisposicionFilaTarea dr = disponerFilaTarea({t, QStringLiteral("ana"), false, huellaPersonasTrabajo(t->responsables, raros)},
                                                      QRectF(0, 0, 420, 60), kAhora);
    ASSERT_EQ(dr.avatares.size(), 2);
    EXPECT_EQ(dr.avatares[0].nombre, QStringLiteral("@ana.ruiz"));
    // The "@" is dropped and the dot does not split words, so a single initial is left.
    EXPECT_EQ(dr.avatares[0].iniciales, QStringLiteral("A"));
    EXPECT_EQ(dr.avatares[1].nombre, QStringLiteral("Beto|https://otra/foto"));
    EXPECT_EQ(dr.avatares[1].foto, QStringLiteral("https://f/b"));
}

// The height a card answers without laying its row out is the layout's: one title line or two,
// with and without a strip, faces, a finished task's struck title, at each width.
TEST(FilaTareaTrabajo, SuAltoSinDisponerEsElDeLaDisposicion)
{
    // Titles for which the number of characters says little about the width: trailing spaces with
    // nothing to draw, a run with no place to break, narrow letters, two hundred accents stacked
    // on one letter, emoji made of two code units each, and hard line breaks. A height estimated
    // from the length would go wrong on several of them.
    const QList<std::pair<const char *, QString>> titulos{
        {"vacío", QString()},
        {"corto", QStringLiteral("Hornear")},
        {"palabras", QString(QStringLiteral("palabra ")).repeated(60)},
        {"espacios al final", QStringLiteral("Hornear") + QString(300, QLatin1Char(' '))},
        {"sin cortes", QString(2000, QLatin1Char('T'))},
        {"estrechos", QString(150, QLatin1Char('i'))},
        {"marcas", QStringLiteral("e") + QString(200, QChar(0x0301))},
        {"emoji", QString(QStringLiteral("\U0001F600")).repeated(80)},
        {"saltos de línea", QStringLiteral("Uno\nDos\nTres")},
    };
    const QList<std::pair<const char *, std::function<void(Tarea &)>>> tareas{
        {"sola", [](Tarea &) {}},
        {"con tira", [](Tarea &t) {
             t.prioridad = QStringLiteral("Alta");
             // Far too long for the widths tried, so the strip has to cut it. The quick height
             // must agree without measuring that text differently from the layout.
             t.origen = QString(100000, QLatin1Char('M'));
             t.venceTs = kAhora.addDays(-2);
         }},
        {"hecha con responsables", [](Tarea &t) {
             t.hecha = true;
             t.estado = QStringLiteral("Completada");
             // Three faces narrow the title, which can push it from one line to two; the quick
             // height has to subtract the same room.
             t.responsables = {QStringLiteral("ana"), QStringLiteral("beto"), QStringLiteral("caro")};
             t.comentarios.append(ComentarioTarea{});
         }},
    };
    const QHash<QString, Persona> dir = {{QStringLiteral("beto"), Persona{QStringLiteral("beto"), QStringLiteral("Beto Ruiz")}}};
    for (const auto &[nombre, titulo] : titulos)
        for (const auto &[variante, ajustar] : tareas)
            for (const double ancho : {200.0, 420.0, 640.0, 828.0}) {
                // A new task for each combination, since the variant changes it in place. Nine
                // titles, three variants and four widths give 108 comparisons.
                auto t = std::make_shared<Tarea>();
                t->titulo = titulo;
                ajustar(*t);
                const DatosFilaTarea d{t, QStringLiteral("ana"), false, huellaPersonasTrabajo(t->responsables, dir)};
                // The 60 of the rectangle does not decide the result: altoFila comes from the
                // content, as the tests above show with rows of different height in the same
                // rectangle.
                EXPECT_DOUBLE_EQ(altoFilaTarea(d, ancho, kAhora), disponerFilaTarea(d, QRectF(0, 0, ancho, 60), kAhora).altoFila)
                    << nombre << ", " << variante << ", " << ancho;
            }
}

TEST(FilaTareaTrabajo, TipoDelCatalogoYDeLaEmpresa)
{
    // A built-in type: its name, symbol and colour key colour the chip and the band.
    Tarea llamada;
    llamada.tipoTarea = QStringLiteral("llamada");
    llamada.origen = QStringLiteral("Ventas");
    const DisposicionFilaTarea d = disponer(llamada);
    const PiezaMetaFila *chip = pieza(d, QStringLiteral("tipo"));
    // Stops here if there is no chip, as its fields are read through the pointer below.
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->texto, QStringLiteral("Llamada"));
    EXPECT_EQ(chip->icono, QStringLiteral("phone.fill"));
    EXPECT_EQ(chip->color.actual(), TaColor::verde().actual());
    EXPECT_EQ(d.colorTipo.actual(), TaColor::verde().actual());
    // "general": no chip, the band from the list.
    Tarea general;
    general.origen = QStringLiteral("Ventas");
    EXPECT_FALSE(pieza(disponer(general), QStringLiteral("tipo")));
    // With the plain type the band has no colour of its own and falls back to that of the list the
    // task comes from.
    EXPECT_EQ(disponer(general).colorTipo.actual(), colorDeOrigen(QStringLiteral("Ventas")).actual());
    // A company type without a colour key: a grey chip, the band from the list.
    auto propia = std::make_shared<Tarea>(general);
    propia->tipoTarea = QStringLiteral("horno");
    const QHash<QString, TipoTareaEmpresa> propios = {
        {QStringLiteral("horno"), {QStringLiteral("horno"), QStringLiteral("Horneado"), QStringLiteral("flame.fill"), QString()}}};
    // The fifth field carries the summary of the company type. The id "horno" in the task says
    // nothing about its name or symbol, so without this text the chip could not show "Horneado".
    const DisposicionFilaTarea dh = disponerFilaTarea(
        {propia, QStringLiteral("ana"), false, {}, huellaTipoTrabajo(propia->tipoTarea, propios)}, QRectF(0, 0, 420, 60), kAhora);
    ASSERT_TRUE(pieza(dh, QStringLiteral("tipo")));
    // Name and symbol come from the company, but its colour key is empty: the chip turns grey, and
    // the band does not follow it but takes the list's colour, as with a plain task.
    EXPECT_EQ(pieza(dh, QStringLiteral("tipo"))->texto, QStringLiteral("Horneado"));
    EXPECT_EQ(pieza(dh, QStringLiteral("tipo"))->icono, QStringLiteral("flame.fill"));
    EXPECT_EQ(pieza(dh, QStringLiteral("tipo"))->color.actual(), QColor(0x8E, 0x8E, 0x93));
    EXPECT_EQ(dh.colorTipo.actual(), colorDeOrigen(QStringLiteral("Ventas")).actual());
    // A new name of the company type makes the row unequal.
    DatosFilaTarea a{propia, QStringLiteral("ana"), false, {}, huellaTipoTrabajo(propia->tipoTarea, propios)};
    QHash<QString, TipoTareaEmpresa> otros = propios;
    otros[QStringLiteral("horno")].nombre = QStringLiteral("Hornos");
    // The task is the very same object on both sides; the type's summary alone has to make the
    // difference, or a renamed type would keep its old chip.
    EXPECT_NE(a, (DatosFilaTarea{propia, QStringLiteral("ana"), false, {}, huellaTipoTrabajo(propia->tipoTarea, otros)}));
}

// The hand-over chip of rows, follow-up rows and the detail's header: the first rule that applies.
TEST(FilaTareaTrabajo, ChipDeAsignacion)
{
    // The common start: "beto" created the task and handed it to "ana", who has not begun. The
    // rows change what they need from there, so a row that changes nothing gives "Asignada".
    const auto asignada = [](const char *estadoAsignacion) {
        Tarea t;
        t.creadorUid = QStringLiteral("beto");
        t.asignadorUid = QStringLiteral("beto");
        t.responsables = {QStringLiteral("ana")};
        t.asignadoUid = QStringLiteral("ana");
        t.estadoAsignacion = QString::fromUtf8(estadoAsignacion);
        return t;
    };
    // The grey expected for "Asignada", built apart from TaColor::gris(), which the cancelled row
    // expects.
    const QColor gris = taDinamico(0xFF9C9CA2, 0xFF6C6C70).actual();
    // An answer still pending comes before the state: a done task not yet accepted reads "Sin
    // aceptar". A refusal needs everyone who was assigned to refuse. One finished subtask or a
    // single second of focus time is enough for "En curso", even with the state untouched.
    struct Caso {
        const char *nombre;
        std::function<void(Tarea &)> cambio;
        const char *texto;   // none: no chip
        QColor color;
    } casos[] = {
        {"la crea y la hace ella misma", [](Tarea &t) { t = Tarea{}; t.creadorUid = "ana"; t.responsables = {"ana"}; }, nullptr, {}},
        {"por aceptar", [](Tarea &t) { t.aceptacion = {{"ana", "pendiente"}}; }, "Sin aceptar", TaColor::naranja().actual()},
        {"hecha pero por aceptar", [](Tarea &t) { t.aceptacion = {{"ana", "pendiente"}}; t.hecha = true; }, "Sin aceptar",
         TaColor::naranja().actual()},
        {"rechazada", [](Tarea &t) { t.aceptacion = {{"ana", "rechazada"}}; }, "Rechazada", TaColor::rojo().actual()},
        {"completada", [](Tarea &t) { t.estado = "Completada"; }, "Hecha", TaColor::verde().actual()},
        {"cancelada", [](Tarea &t) { t.estado = "Cancelada"; }, "Cancelada", TaColor::gris().actual()},
        {"una subtarea hecha", [](Tarea &t) { t.subtareas = {Subtarea{"s1", "a", true}, Subtarea{"s2"}}; }, "En curso",
         TaColor::morado().actual()},
        {"con tiempo de enfoque", [](Tarea &t) { t.tiempoSegundos = 1; }, "En curso", TaColor::morado().actual()},
        {"en progreso", [](Tarea &t) { t.estado = "En progreso"; }, "En curso", TaColor::morado().actual()},
        {"aceptada", [](Tarea &t) { t.estadoAsignacion = "aceptada"; }, "Aceptada", TaColor::azul().actual()},
        {"sin empezar", [](Tarea &) {}, "Asignada", gris},
        // Two people besides the assigner, one turned it down and the other did not answer: accepted.
        {"una rechaza y otra calla", [](Tarea &t) { t.responsables = {"ana", "carla"}; t.aceptacion = {{"ana", "rechazada"}}; },
         "Asignada", gris},
        {"las dos rechazan", [](Tarea &t) { t.responsables = {"ana", "carla"}; t.aceptacion = {{"ana", "rechazada"}, {"carla", "rechazada"}}; },
         "Rechazada", TaColor::rojo().actual()},
    };
    for (const Caso &c : casos) {
        // Built anew for each row, so that no change leaks into the next.
        Tarea t = asignada("pendiente de empezar");
        c.cambio(t);
        const auto chip = chipAsignacionTrabajo(t);
        // A null text means that no chip may appear. The row ends here, since the lines below read
        // both the chip and the text.
        if (!c.texto) {
            EXPECT_FALSE(chip) << c.nombre;
            continue;
        }
        // Unlike the expectations, this leaves the whole test on failure, so later rows are not
        // tried.
        ASSERT_TRUE(chip) << c.nombre;
        EXPECT_EQ(chip->first, QString::fromUtf8(c.texto)) << c.nombre;
        EXPECT_EQ(chip->second.actual(), c.color) << c.nombre;
    }
}

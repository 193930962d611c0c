// The values of the goal, habit, space rows and the day cell: their texts, derived figures and
// equality; and the rows as painted (captures in both appearances).
#include "work/pantalla/FilasPanelTrabajo.h"

#include "support/CapturaPng.h"

#include "theme/color/TaApariencia.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// Gives each row the same id and name, so cases differ just in type, counts, target and unit. The
// fixed name "Ventas" matters further down: the colour check without a key expects the colour
// derived from that very text.
DatosFilaMeta meta(const char *tipo, qint64 hechas, qint64 total, std::optional<qint64> objetivo = std::nullopt,
                   const char *unidad = "")
{
    DatosFilaMeta d;
    d.meta.id = QStringLiteral("m1");
    d.meta.nombre = QStringLiteral("Ventas");
    d.meta.tipo = QString::fromUtf8(tipo);
    d.meta.objetivo = objetivo;
    d.meta.unidad = QString::fromUtf8(unidad);
    d.hechas = hechas;
    d.total = total;
    return d;
}

} // namespace

TEST(FilaMetaTrabajo, SubtituloPorcentajeYCumplida)
{
    // One row is run through three functions. porcentajeMeta gets just the two counts, so it knows
    // nothing of the type or the target: 40 of 0 must give "0" rather than divide by zero, and 150
    // of 100 must stop at "100".
    struct Caso {
        DatosFilaMeta d;
        const char *subtitulo;
        const char *pct;
        bool cumplida;
    } casos[] = {
        {meta("tareas", 0, 0), "Sin tareas ligadas", "0", false},
        {meta("tareas", 5, 5), "5 de 5 tareas", "100", true},
        {meta("tareas", 1, 1), "1 de 1 tarea", "100", true},
        {meta("tareas", 2, 3), "2 de 3 tareas", "67", false},
        {meta("tareas", 1, 8), "1 de 8 tareas", "12", false},   // 12.5 to even
        {meta("numero", 150, 100, 100, "km"), "150 / 100 km", "100", true},
        {meta("numero", 40, 0, std::nullopt, "km"), "40 km", "0", false},
        {meta("numero", 40, 0, 0, "km"), "40 km", "0", false},
        {meta("numero", 40, 100, 100), "40 / 100", "40", false},
        {meta("Numero", 0, 0), "Sin tareas ligadas", "0", false},   // not "numero": counted by tasks
    };
    // The expected subtitle is streamed into each message, because a failure inside the loop would
    // otherwise not tell which case it came from.
    for (const Caso &c : casos) {
        EXPECT_EQ(subtituloMeta(c.d), QString::fromUtf8(c.subtitulo)) << c.subtitulo;
        EXPECT_EQ(porcentajeMeta(c.d.hechas, c.d.total), QString::fromUtf8(c.pct)) << c.subtitulo;
        EXPECT_EQ(metaCumplida(c.d), c.cumplida) << c.subtitulo;
    }
    // Same counts as the "5 de 5 tareas" goal above, which is met; here automatica makes the
    // difference. The subtitle still reads as it does for a goal.
    DatosFilaMeta lista;
    lista.automatica = true;
    lista.meta.nombre = QStringLiteral("Pedidos");
    lista.hechas = 5;
    lista.total = 5;
    EXPECT_EQ(subtituloMeta(lista), QStringLiteral("5 de 5 tareas"));
    EXPECT_FALSE(metaCumplida(lista));   // a list never shows "Cumplida"
    // Any goal field makes the row unequal; a list compares by name, counts and selection.
    DatosFilaMeta a = meta("tareas", 1, 2), b = a;
    b.meta.icono = QStringLiteral("star");
    EXPECT_FALSE(a == b);
    // Colour: the key when set, else the name's.
    DatosFilaMeta conClave = a;
    // The copy keeps the name "Ventas", so getting verde proves that the key wins over the name
    // and not merely that it works when there is no name.
    conClave.meta.colorClave = QStringLiteral("verde");
    EXPECT_EQ(colorMeta(conClave).actual(), TaColor::verde().actual());
    EXPECT_EQ(colorMeta(a).actual(), colorDeOrigen(QStringLiteral("Ventas")).actual());
}

TEST(FilaHabitoTrabajo, TextosYCumplido)
{
    // "dia" yields no text at all, while a default-constructed QString yields "Por día". The two
    // are distinct inputs, so an unset period must not be folded into "dia".
    EXPECT_FALSE(textoPeriodoHabito(QStringLiteral("dia")));
    EXPECT_EQ(textoPeriodoHabito(QStringLiteral("semana")), QStringLiteral("Por semana"));
    EXPECT_EQ(textoPeriodoHabito(QStringLiteral("mes")), QStringLiteral("Por mes"));
    EXPECT_EQ(textoPeriodoHabito(QString()), QStringLiteral("Por día"));
    EXPECT_EQ(ayudaRachaHabito(1), QStringLiteral("Racha de 1 día"));
    EXPECT_EQ(ayudaRachaHabito(12), QStringLiteral("Racha de 12 días"));
    DatosFilaHabito d;
    // The habit is met once n reaches cantidad, and going past it still counts: 1 of 3 is not met,
    // 5 of 3 is.
    d.habito.cantidad = 3;
    d.n = 1;
    EXPECT_FALSE(habitoCumplido(d));
    d.n = 5;
    EXPECT_TRUE(habitoCumplido(d));
    d.habito.cantidad = 0;
    d.n = 0;
    EXPECT_TRUE(habitoCumplido(d));   // a target of 0 is always met
    // At this point d still has a target of 0 and a count of 0, which is met, so the mark offers
    // "Reiniciar". Raising the target to 2 below makes it unmet and the same point offers
    // "Marcar". Taking the point from rectMarcaHabito keeps the check valid if the mark moves
    // within the row.
    const QRectF fila(0, 0, 360, 56);
    EXPECT_EQ(ayudaFilaHabito(fila, d, rectMarcaHabito(fila).center()), QStringLiteral("Reiniciar"));
    d.habito.cantidad = 2;
    EXPECT_EQ(ayudaFilaHabito(fila, d, rectMarcaHabito(fila).center()), QStringLiteral("Marcar"));
    DatosFilaHabito e = d;
    e.habito.categoria = QStringLiteral("Otra");
    EXPECT_FALSE(d == e);
}

// The name sits in the row's middle when the facts line is empty (a daily habit of one's own with
// no moment, reminder or bar): it kept the room of an empty line below it and rode 8 points high.
// With facts the name rises by half of their line.
TEST(FilaHabitoTrabajo, ElNombreSinHechosVaAlCentro)
{
    // Paints one row and returns the mean y of its dark pixels, each weighted by its darkness, so
    // the vertical place of the text can be measured without knowing the font's metrics.
    const auto centroDeTinta = [](const DatosFilaHabito &d) {
        QImage img(400, 64, QImage::Format_ARGB32);
        // A QImage of this size starts with undefined pixels. White also counts as zero ink, so
        // the unpainted background adds nothing to the mean.
        img.fill(Qt::white);
        {
            // The painter lives in its own block so that it is destroyed, and painting has ended,
            // before the pixels are read.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            pintarFilaHabito(p, QRectF(0, 0, 400, 64), d);
        }
        // The texts' column: past the mark and the emoji disc, short of the count.
        double suma = 0, peso = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 115; x < 300; ++x) {
                // Black gives 1.0 and white 0.0. With the 0.5 threshold a grey of 127 still counts
                // (0.502) and one of 128 does not (0.498), which is what leaves lighter text out
                // of the mean.
                const double tinta = 1.0 - qGray(img.pixel(x, y)) / 255.0;
                if (tinta > 0.5) {
                    suma += y * tinta;
                    peso += tinta;
                }
            }
        // With no dark pixel there is no mean; -1 lies outside the image, so the caller can tell
        // it from a real position.
        return peso > 0 ? suma / peso : -1.0;
    };
    // The measurement needs dark text on the white image, so the appearance is fixed here instead
    // of taken from whatever ran before.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    DatosFilaHabito d;
    d.habito.nombre = QStringLiteral("Revisar el aceite del torno");
    d.habito.emoji = QStringLiteral("🔧");
    d.habito.cantidad = 1;
    d.habito.periodo = QStringLiteral("dia");
    const double solo = centroDeTinta(d);
    // Stops the test if no ink was found, since both comparisons below would then be about -1 and
    // not about the text.
    ASSERT_GT(solo, 0);
    // The row is 64 high, so its middle is 32. The tolerance leaves room for the shapes of the
    // letters, whose ink is not evenly spread around the line's centre.
    EXPECT_NEAR(solo, 32, 2.5);   // the card's middle
    d.habito.periodo = QStringLiteral("semana");
    const double conHechos = centroDeTinta(d);   // the name's ink (the grey facts stay under the threshold)
    // Compared with the first measurement and not with a fixed y, so the offset of the glyphs
    // cancels out. A rise of between 6.5 and 10.5 passes.
    EXPECT_NEAR(conHechos, solo - 8.5, 2);
}

TEST(FilaEspacioTrabajo, PorcentajeYAyudas)
{
    // The first argument is the open tasks, the second the total. A total of 0 has no percentage;
    // 1 open of 3 leaves 2 closed, 66.7, rounded to 67. Just the digits are checked, not what
    // follows them.
    EXPECT_FALSE(porcentajeCerradasEspacio(1, 0));
    EXPECT_TRUE(porcentajeCerradasEspacio(1, 3)->startsWith(QStringLiteral("67")));
    DatosFilaEspacio d;
    d.espacio.nombre = QStringLiteral("Obrador");
    d.espacio.cliente = QStringLiteral("Hotel Sol");
    d.abiertas = 5;
    d.total = 8;
    const QRectF fila(0, 0, 360, 76);
    // The open-tasks chip at the trailing edge has its own help.
    EXPECT_EQ(ayudaFilaEspacio(fila, d, QPointF(fila.right() - 22, fila.center().y())), QStringLiteral("5 tareas abiertas"));
    // A point away from the chip answers with the space's name, even though the client is set as
    // well.
    EXPECT_EQ(ayudaFilaEspacio(fila, d, QPointF(80, 12)), QStringLiteral("Obrador"));
    // A space colour with higher bits reads as its low 24.
    EXPECT_EQ(colorRgbTrabajo(0x12FF8800).actual(), colorRgbTrabajo(0xFFFF8800).actual());
}

TEST(CeldaDiaTrabajo, IgualdadYAyudas)
{
    DatosCeldaDia a;
    a.dia.clave = QStringLiteral("2026-03-10");
    a.dia.fecha = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
    a.dia.numero = QStringLiteral("10");
    // The order is pending, then done: {2, 1} is two pending and one done, which the help below
    // spells out as three tasks.
    a.conteo = ConteoDiaProductividad{2, 1};
    // Labels, today, the hover of a drag: not compared. Key, selection, counts, drops: compared.
    DatosCeldaDia b = a;
    b.dia.esHoy = true;
    b.dia.nombreCorto = QStringLiteral("otro");
    b.recibiendo = true;
    EXPECT_TRUE(a == b);
    for (auto cambiar : std::initializer_list<std::function<void(DatosCeldaDia &)>>{
             [](DatosCeldaDia &c) { c.seleccionado = true; }, [](DatosCeldaDia &c) { c.conteo->hechas = 2; },
             [](DatosCeldaDia &c) { c.conteo.reset(); }, [](DatosCeldaDia &c) { c.conSoltar = true; },
             [](DatosCeldaDia &c) { c.dia.clave = QStringLiteral("2026-03-11"); }}) {
        // Starts from a fresh copy each time, so each change has to break equality by itself and
        // cannot lean on an earlier one.
        DatosCeldaDia c = a;
        cambiar(c);
        EXPECT_FALSE(a == c);
    }
    EXPECT_EQ(ayudaConteoDia(a.conteo), QStringLiteral("3 tareas, 1 hecha, 2 pendientes"));
    EXPECT_EQ(ayudaConteoDia(ConteoDiaProductividad{0, 1}), QStringLiteral("1 tarea, 1 hecha, 0 pendientes"));
    // A missing count and a count of zero tasks read the same.
    EXPECT_EQ(ayudaConteoDia(std::nullopt), QStringLiteral("Sin tareas"));
    EXPECT_EQ(ayudaConteoDia(ConteoDiaProductividad{0, 0}), QStringLiteral("Sin tareas"));
    // Overdue: pending tasks on a day before today only.
    const QDateTime hoy(QDate(2026, 3, 12), QTime(0, 0));
    // The 10th is before the 12th and has two pending tasks. The next two cases each remove one
    // condition: no pending tasks on the same day, then pending tasks on the 13th.
    EXPECT_TRUE(atrasadoDia(a, hoy));
    DatosCeldaDia completo = a;
    completo.conteo = ConteoDiaProductividad{0, 3};
    EXPECT_FALSE(atrasadoDia(completo, hoy));
    DatosCeldaDia futuro = a;
    futuro.dia.fecha = hoy.addDays(1);
    EXPECT_FALSE(atrasadoDia(futuro, hoy));
    // Changed after the copies above were taken, so they keep the earlier value. The check looks
    // at the end of the help, leaving the wording of the day itself free.
    a.conSoltar = true;
    EXPECT_TRUE(ayudaCeldaDia(a).endsWith(QStringLiteral(" · 3 tareas, 1 hecha, 2 pendientes · suelta una tarea aquí para reprogramarla")));
    DatosCeldaDia vacia = a;
    // With neither count nor drop there is nothing to join to the day, so no separator may be left
    // over and no "Sin tareas" is appended after one.
    vacia.conteo.reset();
    vacia.conSoltar = false;
    EXPECT_FALSE(ayudaCeldaDia(vacia).contains(QStringLiteral("·")));
}

TEST(FilasPanelTrabajo, CapturasDeLasFilas)
{
    for (bool oscuro : {false, true}) {
        // The appearance is set before the background colour is read, so that canvas and rows are
        // painted in the same mode.
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QPixmap lienzo(400, 420);
        lienzo.fill(TaColor::lienzo().actual());
        QPainter p(&lienzo);
        p.setRenderHint(QPainter::Antialiasing);
        DatosFilaEspacio e;
        e.espacio.nombre = QStringLiteral("Obrador central");
        e.espacio.tipo = QStringLiteral("proyecto");
        e.espacio.estado = QStringLiteral("Activo");
        e.espacio.iniciales = QStringLiteral("OC");
        e.espacio.color = 0xFF16A2B8;
        e.espacio.cliente = QStringLiteral("Hotel Sol");
        // Two members, but the map handed to the painter holds a person just for "a", so the row
        // is also painted with a member who has no entry.
        e.espacio.miembros = {QStringLiteral("a"), QStringLiteral("b")};
        e.abiertas = 2;
        e.total = 3;
        pintarFilaEspacio(p, QRectF(0, 0, 400, 76), e, {{QStringLiteral("a"), Persona{}}});
        pintarFilaMeta(p, QRectF(0, 80, 400, 64), meta("tareas", 2, 3));
        DatosFilaMeta m = meta("numero", 150, 100, 100, "km");
        m.seleccionada = true;
        pintarFilaMeta(p, QRectF(0, 148, 400, 64), m);
        DatosFilaHabito h;
        h.habito.nombre = QStringLiteral("Beber agua");
        h.habito.emoji = QStringLiteral("💧");
        h.habito.color = 0xFF1F7AE0;
        h.habito.cantidad = 3;
        h.habito.periodo = QStringLiteral("semana");
        h.habito.grupo = QStringLiteral("manana");
        h.habito.recordatorioHora = QStringLiteral("08:00");
        h.habito.esEmpresa = true;
        h.n = 1;
        h.racha = 4;
        pintarFilaHabito(p, QRectF(0, 216, 400, 64), h);
        // One cell value is reused for three paintings and keeps what was set before: the month
        // label added for the second is still there in the third, while the selection is cleared
        // by hand.
        DatosCeldaDia c;
        c.dia.fecha = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
        c.dia.clave = QStringLiteral("2026-03-10");
        c.dia.nombreCorto = QStringLiteral("mar");
        c.dia.numero = QStringLiteral("10");
        c.conteo = ConteoDiaProductividad{2, 1};
        pintarCeldaDia(p, QRectF(20, 300, 48, 67), c, QDateTime(QDate(2026, 3, 12), QTime(0, 0)));
        c.seleccionado = true;
        c.dia.mes = QStringLiteral("MAR");
        pintarCeldaDia(p, QRectF(80, 300, 48, 67), c, QDateTime(QDate(2026, 3, 12), QTime(0, 0)));
        c.seleccionado = false;
        c.conteo = ConteoDiaProductividad{0, 2};
        c.dia.esHoy = true;
        pintarCeldaDia(p, QRectF(140, 300, 48, 67), c, QDateTime(QDate(2026, 3, 12), QTime(0, 0)));
        // The painter must let go of the pixmap before it is saved.
        p.end();
        // Saving does not create folders, so the path is made first; mkpath also succeeds when it
        // already exists.
        QDir().mkpath(carpetaCapturas());
        EXPECT_TRUE(lienzo.save(carpetaCapturas() + (oscuro ? "/filas_panel_trabajo_oscuro.png" : "/filas_panel_trabajo_claro.png")));
    }
    // The appearance is shared by the whole process and the loop ends in dark mode, so it is put
    // back to light for the tests that follow.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
}

// The culture view's mood sections: today's mood (its texts, the painted grid I answer from, the
// distribution), the team's list (who may see it, its order, its rows and their menu, the
// encouragement sent as a direct message) and the climate trend (its heading, states and the
// list of days). Two members on one real embedded service.
#include "feed/FechasFeed.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedPulsoStore.h"
#include "feed/muro/cultura/AnimoCultura.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/cultura/EquipoCultura.h"
#include "feed/muro/cultura/GraficaAnimo.h"
#include "feed/muro/cultura/GraficaTendencia.h"
#include "feed/muro/cultura/HojaAnimar.h"

#include "PantallaMuro.h"
#include "support/ClienteDePrueba.h"
#include "support/CapturaPng.h"

#include "permissions/TaAutorizacion.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using db::Value;

namespace {

// The parentheses matter: u8("x") calls this function and gives a QString, whereas u8"x" would be
// the language's own literal prefix.
QString u8(const char *s) { return QString::fromUtf8(s); }

// Keeps the menu's order, so a comparison with the result checks the sequence of the entries too.
QStringList textos(QMenu *m)
{
    QStringList l;
    for (QAction *a : m->actions())
        if (!a->isSeparator())
            l << a->text();
    return l;
}

// The match is exact, including a final "…" in the label; with no match the result is null.
QAction *entrada(QMenu *m, const QString &texto)
{
    for (QAction *a : m->actions())
        if (a->text() == texto)
            return a;
    return nullptr;
}

} // namespace

TEST(CulturaAnimo, TextosDelAnimoDeHoy)
{
    // No average gives an empty string, so the heading has no detail to show; no answer of mine
    // gives a sentence instead.
    EXPECT_EQ(feedDetallePromedioAnimo(std::nullopt), QString());
    EXPECT_EQ(feedDetallePromedioAnimo(6), u8("Promedio 🙂 Bien"));
    EXPECT_EQ(feedDetallePromedioAnimo(0), u8("Promedio 😭 Fatal"));
    // 14 lies beyond the top step and reads as the last mood, just as 0 reads as the first.
    EXPECT_EQ(feedDetallePromedioAnimo(14), u8("Promedio 🤩 Increíble"));
    EXPECT_EQ(feedLineaMiAnimo(std::nullopt), u8("Aún no registras tu ánimo de hoy."));
    EXPECT_EQ(feedLineaMiAnimo(7), u8("Tu ánimo de hoy: 😌 Tranquilo"));
    EXPECT_EQ(feedLineaMiAnimo(0), u8("Tu ánimo de hoy: 😭 Fatal"));   // clamped in texts
    const struct {
        qint64 n;
        const char *leyenda;
    } leyendas[] = {{0, "DISTRIBUCIÓN DE HOY · 0 RESPUESTAS"}, {1, "DISTRIBUCIÓN DE HOY · 1 RESPUESTA"}, {2, "DISTRIBUCIÓN DE HOY · 2 RESPUESTAS"}};
    // Just 1 takes the singular; 0 is plural like 2.
    for (const auto &l : leyendas)
        EXPECT_EQ(feedLeyendaDistribucion(l.n), u8(l.leyenda)) << l.n;
    // Columns of at least 72 points, 8 apart, one to ten.
    const struct {
        double ancho;
        int columnas;
    } anchos[] = {{40, 1}, {72, 1}, {151, 1}, {152, 2}, {400, 5}, {792, 10}, {2000, 10}};
    // n columns need 72n + 8(n - 1) points. Two need 152, so 151 still gives one; ten need exactly
    // 792. A width of 40 keeps one column although it does not fit, and 2000 stays at ten.
    for (const auto &a : anchos)
        EXPECT_EQ(feedColumnasRejillaAnimo(a.ancho), a.columnas) << a.ancho;
}

TEST(CulturaAnimo, TextosDeLaTendencia)
{
    // Without an average the heading drops that part and its separator, leaving the count of days.
    EXPECT_EQ(feedDetalleTendencia(0, std::nullopt), u8("0 día(s)"));
    EXPECT_EQ(feedDetalleTendencia(14, 72), u8("Promedio del periodo 72% 😌 · 14 día(s)"));
    const struct {
        int pct;
        const char *cara;
    } caras[] = {{0, "😭"}, {15, "😭"}, {19, "😭"}, {20, "😫"}, {29, "😫"}, {99, "💪"}, {100, "🤩"}};
    // The percentage is cut down to its ten, not rounded: 19 stays on the first face and 29 on the
    // second, where rounding would move both up. 0 is raised to the first face, and the last one
    // needs a full 100.
    for (const auto &c : caras)
        EXPECT_EQ(QString::fromUtf8(feedMoodDePct(c.pct).emoji), u8(c.cara)) << c.pct;
    // Days whose key does not read are left out; nothing is sorted or filled in.
    const QList<FeedPuntoTendencia> t{{"2026-12-01", 70, 3}, {"2026-13", 50, 2}, {"2026-12-03", 40, 1}};
    // "2026-13" has no readable day, so three points become two and the later one moves up to
    // index 1.
    const QList<FeedDiaTendencia> p = feedPuntosTendencia(t);
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p.at(0).clave, QStringLiteral("2026-12-01"));
    EXPECT_EQ(p.at(1).clave, QStringLiteral("2026-12-03"));
    // A day's key becomes local midnight of that day, which is what places the point in time.
    EXPECT_EQ(p.at(1).dia, QDateTime(QDate(2026, 12, 3), QTime(0, 0)));
    EXPECT_EQ(feedTextosDiaTendencia(p.at(1)).respuestas, QStringLiteral("1 respuesta"));
    EXPECT_EQ(feedTextosDiaTendencia(p.at(0)).respuestas, QStringLiteral("3 respuestas"));
    EXPECT_EQ(feedTextosDiaTendencia(p.at(0)).pct, QStringLiteral("70%"));
}

TEST(CulturaAnimo, LaFilaDeUnAnimo)
{
    FeedAnimo mio{"a_1", "ana", "Ana Ruiz", "2026-12-01", 6, "Ana Ruiz"};
    // The row is mine when the answer's uid equals the viewer's. That replaces the stored name
    // with "Tú" and takes away the send icon, whose rectangle stays null.
    FeedDisenoFilaAnimo d = feedDisenoFilaAnimo(mio, QStringLiteral("ana"), 400);
    EXPECT_TRUE(d.propia);
    EXPECT_EQ(d.nombre, u8("Tú"));
    EXPECT_EQ(d.ayuda, u8("Este eres tú"));
    EXPECT_EQ(d.accesible, u8("Tú: Bien"));
    EXPECT_TRUE(d.avion.isNull());
    EXPECT_EQ(feedEtiquetaOpcionesAnimo(mio, QStringLiteral("ana")), u8("Opciones de tu ánimo"));
    FeedAnimo otro{"b_1", "beto", "Beto Gil", "2026-12-01", 0, ""};
    d = feedDisenoFilaAnimo(otro, QStringLiteral("ana"), 400);
    EXPECT_FALSE(d.propia);
    EXPECT_EQ(d.nombre, u8("Beto Gil"));
    EXPECT_EQ(d.etiqueta, u8("Fatal"));   // 0 shows the first step…
    EXPECT_EQ(d.valor, 0);                // …coloured as 0
    EXPECT_EQ(d.ayuda, u8("Enviar un mensaje de ánimo a Beto Gil"));
    EXPECT_FALSE(d.avion.isNull());
    // In a row 400 wide the pieces keep their distances from right to left: avion ends 12 before
    // the edge, insignia 10 before avion, and the name 8 before cara. The 0.01 absorbs
    // floating-point rounding.
    EXPECT_LE(d.avion.right(), 400 - 12);
    EXPECT_LE(d.insignia.right(), d.avion.left() - 10 + 0.01);
    EXPECT_LE(d.textoNombre.right(), d.cara.left() - 8 + 0.01);
    EXPECT_EQ(feedEtiquetaOpcionesAnimo(otro, QStringLiteral("ana")), u8("Opciones de Beto Gil"));
    otro.v10 = 12;
    // 12 is above the scale and takes the top label.
    EXPECT_EQ(feedDisenoFilaAnimo(otro, QStringLiteral("ana"), 400).etiqueta, u8("Increíble"));
}

TEST(CulturaAnimo, LaHojaDeAnimo)
{
    // This heart is two code points, U+2764 and the variation selector U+FE0F that asks for the
    // coloured emoji form. Comparing code points catches a lost selector, which is hard to notice
    // by eye.
    EXPECT_EQ(QString::fromUtf8(kFeedEmojisAnimo.at(2)).toUcs4(), (QList<uint>{0x2764, 0xFE0F}));
    // The mood's label goes inside a sentence, so "Bajón" is put in lower case.
    EXPECT_EQ(feedLineaHojaAnimar(u8("Bajón")), u8("Hoy se siente bajón · un gesto rápido o un mensaje"));
    const struct {
        const char *texto;
        bool habilitado;
        const char *enviado;
    } casos[] = {{"", false, ""},           {"   \t ", false, ""},   {"\n\n", false, ""},
                 {"  hola  ", true, "hola"}, {"uno\ndos", true, "uno\ndos"}, {" \n ánimo \n", true, "ánimo"}};
    // Both functions must agree: the button is on exactly where the trimmed text is not empty.
    // Breaks inside the text survive, as in "uno\ndos".
    for (const auto &c : casos) {
        EXPECT_EQ(feedAnimarHabilitado(u8(c.texto)), c.habilitado) << c.texto;
        EXPECT_EQ(feedAnimarTexto(u8(c.texto)), u8(c.enviado)) << c.texto;
    }

    // The sheet: empty, "Enviar" off; line breaks only keep it off; a gesture sends only itself;
    // Escape sends nothing.
    QStringList enviados;
    // Stands in for the real sending: it notes the text and reports success without suspending.
    // The list is shared by the three sheets below, so its size grows from one block to the next.
    const FeedAnimarSheet::Envio anotar = [&](const QString &t) -> QCoro::Task<FeedEnvioDm> {
        enviados << t;
        co_return FeedEnvioDm{true, {}};
    };
    {
        // The sheet lives on the stack, so closing it may hide it but must not delete it; its
        // visibility is read after it closes.
        FeedAnimarSheet hoja(QStringLiteral("Beto Gil"), u8("😞"), u8("Bajón"), anotar);
        hoja.show();
        EXPECT_EQ(hoja.linea()->text(), u8("Hoy se siente bajón · un gesto rápido o un mensaje"));
        EXPECT_FALSE(hoja.enviar()->isEnabled());
        QTest::keyClicks(hoja.campo(), QStringLiteral("   "));
        EXPECT_FALSE(hoja.enviar()->isEnabled());
        // Return on a blank field neither sends nor closes, so the keyboard cannot get round the
        // disabled button.
        QTest::keyClick(hoja.campo(), Qt::Key_Return);
        EXPECT_TRUE(hoja.isVisible());
        hoja.campo()->setPlainText(QStringLiteral("\n\n"));
        EXPECT_FALSE(hoja.enviar()->isEnabled());
        QTest::keyClick(hoja.campo(), Qt::Key_Return);
        EXPECT_TRUE(hoja.isVisible());
        EXPECT_TRUE(enviados.isEmpty());
        // A draft is left in the field on purpose for the gesture below: the list must then hold
        // the heart and nothing of this text.
        hoja.campo()->setPlainText(QStringLiteral("¡Tú puedes!"));
        EXPECT_EQ(hoja.gesto(1)->toolTip(), u8("Enviar 💪 a Beto Gil"));
        capturarPng(&hoja, "feed_hoja_animar_claro");
        TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
        girar(30);
        capturarPng(&hoja, "feed_hoja_animar_oscuro");
        // The appearance is a shared object, so light mode is put back before the test goes on.
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
        QTest::mouseClick(hoja.gesto(2), Qt::LeftButton);
        EXPECT_FALSE(hoja.isVisible());
        EXPECT_EQ(enviados, QStringList{u8("❤️")});
    }
    {
        FeedAnimarSheet hoja(QStringLiteral("Beto Gil"), u8("😞"), u8("Bajón"), anotar);
        hoja.show();
        hoja.campo()->setFocus();
        QTest::keyClicks(hoja.campo(), QStringLiteral("  Vamos  "));
        QTest::keyClick(hoja.campo(), Qt::Key_Return, Qt::ShiftModifier);   // a new line, not a send
        QTest::keyClicks(hoja.campo(), QStringLiteral("equipo"));
        EXPECT_TRUE(hoja.isVisible());
        QTest::keyClick(hoja.campo(), Qt::Key_Return);
        EXPECT_FALSE(hoja.isVisible());
        // Trimming works on the whole message, not line by line: the spaces before "Vamos" go, and
        // the two before the inner break stay.
        EXPECT_EQ(enviados.last(), QStringLiteral("Vamos  \nequipo"));
    }
    {
        FeedAnimarSheet hoja(QStringLiteral("Beto Gil"), u8("😞"), u8("Bajón"), anotar);
        hoja.show();
        QTest::keyClick(&hoja, Qt::Key_Escape);
        EXPECT_FALSE(hoja.isVisible());
        // Still the two messages of the earlier sheets, the heart and the typed text; Escape added
        // none.
        EXPECT_EQ(enviados.size(), 2);
    }
}

// Beto answers from the painted grid; the line, the mark and everyone's figures follow the store.
TEST_F(PantallaMuro, ElAnimoDeHoySeRegistraDesdeLaRejilla)
{
    a.modelo->ponerSeccion(FeedSeccion::cultura);
    b.modelo->ponerSeccion(FeedSeccion::cultura);
    FeedSeccionAnimo *sa = a.detalle->cultura()->animo();
    FeedSeccionAnimo *sb = b.detalle->cultura()->animo();
    // Both stores must finish loading first, or the empty texts checked next could be those of a
    // view that has not received anything yet.
    ASSERT_TRUE(esperarQue([&] { return !b.modelo->pulso().cargando() && !a.modelo->pulso().cargando(); }));
    girar(30);
    EXPECT_EQ(sb->miAnimo()->text(), u8("Aún no registras tu ánimo de hoy."));
    EXPECT_FALSE(sb->rejilla()->marcado());
    EXPECT_EQ(sb->leyenda()->text(), u8("DISTRIBUCIÓN DE HOY · 0 RESPUESTAS"));
    EXPECT_EQ(sb->cabecera()->detalle(), QString());
    EXPECT_FALSE(sb->cargandoDistribucion());
    EXPECT_EQ(sb->grafica()->textoLectura(), u8("Sin respuestas todavía"));

    FeedRejillaAnimo *rejilla = sb->rejilla();
    // The grid lays the ten out as the width allows, and the cell under the pointer is its mood.
    EXPECT_EQ(rejilla->columnas(), feedColumnasRejillaAnimo(rejilla->width()));
    // The height must cover what the grid asks for at its present width; less would cut off the
    // lower rows when it wraps.
    EXPECT_GE(rejilla->height(), rejilla->heightForWidth(rejilla->width()));
    // celda() is asked for the mood's value: cell 7 registers 7, "Tranquilo". A real click at its
    // centre also exercises the translation from position to mood.
    QTest::mouseClick(rejilla, Qt::LeftButton, {}, rejilla->celda(7).center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return sb->miAnimo()->text() == u8("Tu ánimo de hoy: 😌 Tranquilo"); }));
    EXPECT_EQ(rejilla->marcado(), 7);
    ASSERT_TRUE(esperarQue([&] { return sa->leyenda()->text() == u8("DISTRIBUCIÓN DE HOY · 1 RESPUESTA"); }));
    EXPECT_EQ(sa->cabecera()->detalle(), u8("Promedio 😌 Tranquilo"));
    // Beto's answer changes the count and average Ana sees, while her own line and mark stay
    // empty.
    EXPECT_EQ(sa->miAnimo()->text(), u8("Aún no registras tu ánimo de hoy."));
    EXPECT_FALSE(sa->rejilla()->marcado());
    // A second answer replaces the first.
    QTest::mouseClick(rejilla, Qt::LeftButton, {}, rejilla->celda(9).center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return rejilla->marcado() == 9; }));
    // The count stays at one because an answer is kept per member and day, so answering again does
    // not add another.
    EXPECT_EQ(b.modelo->pulso().respuestas(), 1);
    // From here on the window is sized and the section selected for the captures alone; no
    // expectation follows.
    b.ventana->resize(1280, 900);
    girar(50);
    b.modelo->ponerSelCultura(FeedCulturaSeccion::animo);
    girar(400);
    capturarPng(b.ventana.get(), "feed_cultura_animo_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(b.ventana.get(), "feed_cultura_animo_oscuro");
}

// Ana (an administrator) sees who answered what and sends Beto encouragement, which reaches him as
// a direct message; Beto, whose position lacks the right, sees why not and no names.
TEST_F(PantallaMuro, ElAnimoDelEquipoSeVeConPermisoYSeAnima)
{
    TaAutorizacion puertaBeto, puertaAna;
    FeedSeccionEquipo *sa = a.detalle->cultura()->equipo();
    FeedSeccionEquipo *sb = b.detalle->cultura()->equipo();
    // The gates are attached before they are started, which makes the checking state observable;
    // once started, each loads through its own member's connection.
    a.detalle->fijarPuerta(puertaAna);
    b.detalle->fijarPuerta(puertaBeto);
    EXPECT_EQ(sa->estado(), FeedSeccionEquipo::Estado::comprobando);   // nothing arrived yet, even for an administrator
    puertaBeto.iniciar(*dbBeto, QStringLiteral("e1"), beto);
    puertaAna.iniciar(*dbAna, QStringLiteral("e1"), ana);
    a.modelo->ponerSeccion(FeedSeccion::cultura);
    b.modelo->ponerSeccion(FeedSeccion::cultura);
    ASSERT_TRUE(esperarQue([&] { return puertaAna.cargado() && puertaBeto.cargado(); }));
    // The answers go straight to the store, since the grid has its own test. 3 is "Bajón" and 8 is
    // "Contento", the labels expected in the rows below.
    b.modelo->pulso().registrar(3, QStringLiteral("Beto Gil"));
    a.modelo->pulso().registrar(8, QStringLiteral("Ana Ruiz"));
    // State and row count are awaited together, because the list may already be showing with just
    // one of the two answers.
    ASSERT_TRUE(esperarQue([&] { return sa->estado() == FeedSeccionEquipo::Estado::lista && sa->modelo()->rowCount() == 2; }));
    EXPECT_EQ(sa->cabecera()->detalle(), u8("Pulsa a alguien para animarlo 💬"));
    ASSERT_TRUE(sa->menuOrden());
    EXPECT_EQ(sa->menuOrden()->toolTip(), u8("Ordenar la lista"));
    // By mood: Ana (8) first, shown as "Tú".
    EXPECT_EQ(sa->modelo()->animo(0).uid, ana);
    EXPECT_EQ(sa->modelo()->index(0).data(Qt::AccessibleTextRole).toString(), u8("Tú: Contento"));
    EXPECT_EQ(sa->modelo()->index(1).data(Qt::AccessibleTextRole).toString(), u8("Beto Gil: Bajón"));
    EXPECT_EQ(sa->modelo()->index(1).data(Qt::ToolTipRole).toString(), u8("Enviar un mensaje de ánimo a Beto Gil"));
    // By name: Ana Ruiz, Beto Gil (the same here, so sort the other way round with a third).
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/carla", Value::map({{"nombre", Value("carla Díaz")}, {"rol", Value("miembro")}})));
    // Carla's answer is written by hand as a document named by uid and day, with the same day
    // repeated in "fecha". Her 10 puts her first by mood while her name puts her last, so the two
    // orders cannot be confused.
    ASSERT_TRUE(e.escribir("empresas/e1/pulso/carla_" + feedClaveDia(QDateTime::currentDateTime()).toStdString(),
                           Value::map({{"uid", Value("carla")}, {"valor", Value(10)}, {"escala", Value(10)},
                                       {"fecha", Value(feedClaveDia(QDateTime::currentDateTime()).toStdString())},
                                       {"nombre", Value("carla Díaz")}})));
    ASSERT_TRUE(esperarQue([&] { return sa->modelo()->rowCount() == 3; }));
    EXPECT_EQ(sa->modelo()->animo(0).uid, QStringLiteral("carla"));
    QMenu *orden = sa->menuOrden()->menu();
    // The menu is never opened, so its signal is emitted by hand to let entries prepared on
    // showing be there before they are read.
    emit orden->aboutToShow();
    EXPECT_EQ(textos(orden), (QStringList{u8("Por ánimo"), u8("Por nombre")}));
    entrada(orden, u8("Por nombre"))->trigger();
    EXPECT_EQ(sa->orden(), FeedOrdenEquipo::nombre);
    // The new order is checked without waiting: choosing it must rearrange the model at once, with
    // no trip to the service.
    ASSERT_EQ(sa->modelo()->rowCount(), 3);
    EXPECT_EQ(sa->modelo()->animo(0).uid, ana);
    EXPECT_EQ(sa->modelo()->animo(1).uid, beto);
    EXPECT_EQ(sa->modelo()->animo(2).uid, QStringLiteral("carla"));

    // Beto may not: the locked notice with the position's reason, no menu, no rows.
    ASSERT_TRUE(esperarQue([&] { return sb->estado() == FeedSeccionEquipo::Estado::bloqueado; }));
    EXPECT_EQ(sb->cabecera()->detalle(), u8("Quién puso qué pide permiso"));
    EXPECT_EQ(sb->menuOrden(), nullptr);
    EXPECT_FALSE(sb->explicacion()->text().isEmpty());
    // The names are absent from Beto's model, not just hidden by the view.
    EXPECT_EQ(sb->modelo()->rowCount(), 0);

    // My own row: clicking does nothing, its menu offers only "Copiar nombre", which copies the
    // name the answer carries.
    QListView *lista = sa->lista();
    a.ventana->resize(1280, 1000);
    a.modelo->ponerSelCultura(FeedCulturaSeccion::equipo);
    girar(400);
    capturarPng(a.ventana.get(), "feed_cultura_equipo_claro");
    // visualRect() gives viewport coordinates, so the click has to go to the viewport. Row 0 is
    // Ana because the list is now sorted by name.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(sa->modelo()->index(0)).center());
    girar(20);
    EXPECT_EQ(a.detalle->cultura()->hojaAnimar(), nullptr);
    QMenu menu;
    // The row's menu is filled into a local one and never shown, so no popup has to be closed.
    sa->llenarMenuFila(&menu, 0);
    EXPECT_EQ(menu.title(), u8("Opciones de tu ánimo"));
    // The sending entry is present in my own menu but disabled.
    EXPECT_FALSE(entrada(&menu, u8("Enviar ánimo…"))->isEnabled());
    // A known text goes into the clipboard first, so a copy that did nothing would be noticed. The
    // row shows "Tú", yet the copied name is "Ana Ruiz".
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    entrada(&menu, u8("Copiar nombre"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), u8("Ana Ruiz"));

    // Beto's row, clicked: the sheet for him, with his mood; a message goes as a direct message.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(sa->modelo()->index(1)).center());
    FeedAnimarSheet *hoja = a.detalle->cultura()->hojaAnimar();
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->nombre()->text(), u8("Beto Gil"));
    EXPECT_EQ(hoja->linea()->text(), u8("Hoy se siente bajón · un gesto rápido o un mensaje"));
    hoja->campo()->setPlainText(QStringLiteral("  ¡Ánimo, Beto!  "));
    capturarPng(hoja, "feed_cultura_hoja_animar");
    QTest::mouseClick(hoja->enviar(), Qt::LeftButton);
    // The chat's name joins both uids in sorted order, so it is the same document whichever of the
    // two writes first.
    const std::string dm = "empresas/e1/chats/dm_" + std::min(ana, beto).toStdString() + "_" + std::max(ana, beto).toStdString();
    ASSERT_TRUE(esperarQue([&] { return campo(dm, "ultimoMensaje") == Value("¡Ánimo, Beto!"); }));
    // The messages are read through Beto's connection, which shows that he can reach them. Exactly
    // one is expected, signed with Ana's uid and, by the check above, without the outer spaces.
    const auto dms = resultado(dbBeto->collection(dm + "/mensajes").get());
    ASSERT_TRUE(dms.ok());
    ASSERT_EQ(dms->size(), 1);
    EXPECT_EQ(*dms->documents().front().data().get("autorUid"), Value(ana.toStdString()));
    // The sheet goes away after the sending has answered, hence the wait.
    ASSERT_TRUE(esperarQue([&] { return a.detalle->cultura()->hojaAnimar() == nullptr; }));

    // The right withdrawn (Ana no longer an administrator): the list goes, the notice comes.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), Value::map({{"nombre", Value("Ana Ruiz")}, {"rol", Value("miembro")}})));
    ASSERT_TRUE(esperarQue([&] { return sa->estado() == FeedSeccionEquipo::Estado::bloqueado; }));
    EXPECT_EQ(sa->menuOrden(), nullptr);
    EXPECT_EQ(sa->orden(), FeedOrdenEquipo::nombre);   // kept for when it comes back
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(a.ventana.get(), "feed_cultura_equipo_bloqueado_oscuro");
}

// The trend's heading and states, and the list of days newest first behind "Detalle por día".
TEST_F(PantallaMuro, LaTendenciaDelClimaConSuDetallePorDia)
{
    b.modelo->ponerSeccion(FeedSeccion::cultura);
    FeedSeccionTendencia *s = b.detalle->cultura()->tendencia();
    // The history has its own loading flag; waiting for it separates "no days" from "not loaded
    // yet".
    ASSERT_TRUE(esperarQue([&] { return !b.modelo->pulso().cargandoHistorico(); }));
    EXPECT_EQ(s->estado(), FeedSeccionTendencia::Estado::vacio);
    EXPECT_EQ(s->cabecera()->detalle(), u8("0 día(s)"));

    const QDate hoy = QDate::currentDate();
    // The days carry different numbers of answers on purpose. The heading averages days, not
    // answers: (72 + 50 + 80) / 3 is 67, whereas weighting by the 4, 1 and 2 answers would give
    // 71.
    const struct {
        int haceDias;
        double promedio;
        int n;
    } dias[] = {{3, 7.2, 4}, {2, 5.0, 1}, {1, 8.0, 2}};
    // Noon is far from both ends of the day, so a clock change cannot move the key to a
    // neighbouring date.
    for (const auto &d : dias)
        ASSERT_TRUE(e.escribir("empresas/e1/pulsoDia/" + feedClaveDia(QDateTime(hoy.addDays(-d.haceDias), QTime(12, 0))).toStdString(),
                               Value::map({{"n", Value(std::int64_t(d.n))}, {"promedio", Value(d.promedio)}})));
    ASSERT_TRUE(esperarQue([&] { return s->estado() == FeedSeccionTendencia::Estado::grafica; }));
    EXPECT_EQ(s->cabecera()->detalle(), u8("Promedio del periodo 67% 🙂 · 3 día(s)"));
    EXPECT_EQ(s->grafica()->datos().size(), 3);
    EXPECT_FALSE(s->dias()->isVisible());
    // The section is brought into view before the click.
    b.ventana->resize(1280, 1000);
    b.modelo->ponerSelCultura(FeedCulturaSeccion::tendencia);
    girar(400);
    QTest::mouseClick(s->detallePorDia(), Qt::LeftButton);
    EXPECT_TRUE(s->verDetalle());
    ASSERT_TRUE(s->dias()->isVisible());
    // The days were written oldest first and the list turns them round, so the middle row is the
    // day before yesterday, with its single answer.
    const QList<FeedDiaTendencia> &filas = s->dias()->filas();
    ASSERT_EQ(filas.size(), 3);
    EXPECT_EQ(filas.at(0).dia.date(), hoy.addDays(-1));   // newest first
    EXPECT_EQ(filas.at(2).dia.date(), hoy.addDays(-3));
    EXPECT_EQ(feedTextosDiaTendencia(filas.at(1)).respuestas, QStringLiteral("1 respuesta"));
    girar(50);
    capturarPng(b.ventana.get(), "feed_cultura_tendencia_claro");
    // The same button closes the list again.
    QTest::mouseClick(s->detallePorDia(), Qt::LeftButton);
    EXPECT_FALSE(s->dias()->isVisible());
}

// An encouragement is a direct message like any other: a colleague of a higher level whose
// privacy lets nobody below him write first gets none; once he allows it, the same call arrives.
TEST_F(PantallaMuro, ElAnimoRespetaLaPrivacidadDelCompanero)
{
    // A smaller "nivel" ranks higher: Beto's 1 stands above Ana's 5, so his rule for lower levels
    // applies to her. Her role of administrator does not lift it.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                           Value::map({{"nombre", Value("Ana Ruiz")}, {"rol", Value("admin")}, {"nivel", Value(std::int64_t(5))}})));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + beto.toStdString(),
                           Value::map({{"nombre", Value("Beto Gil")}, {"rol", Value("miembro")}, {"nivel", Value(std::int64_t(1))}})));
    ASSERT_TRUE(e.escribir("privacidad/" + beto.toStdString(), Value::map({{"nivelMenor", Value("bloquear")}})));
    // The mood is built by hand and never stored; sending needs it just to know whom to write to.
    const FeedAnimo suyo{beto + QStringLiteral("_hoy"), beto, QStringLiteral("Beto Gil"), QString(), 3, QStringLiteral("Beto Gil")};
    const std::string dm = "empresas/e1/chats/dm_" + std::min(ana, beto).toStdString() + "_" + std::max(ana, beto).toStdString();
    a.modelo->enviarAnimo(suyo, QStringLiteral("¡Ánimo!"));
    // Something that must not happen cannot be awaited, so the test lets a fixed time pass and
    // then looks for the chat.
    girar(600);
    EXPECT_FALSE(e.leer(dm).has_value()) << "no chat, not even a request";
    ASSERT_TRUE(e.escribir("privacidad/" + beto.toStdString(), Value::map({{"nivelMenor", Value("todos")}})));
    // The argument is the same as before; the privacy setting alone has changed, so it alone
    // explains the different outcome.
    a.modelo->enviarAnimo(suyo, QStringLiteral("¡Ánimo!"));
    ASSERT_TRUE(esperarQue([&] { return campo(dm, "ultimoMensaje") == Value("¡Ánimo!"); }));
}

// The small views the settings panes share, built offscreen and driven with QTest: rows, section
// states and skeletons, the search field, the brand background, the message chip, the release
// notes pane and the remote image with its cache forgetting.
#include "settings/piezas/AjustesAyudas.h"
#include "settings/piezas/AjustesBuscador.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/piezas/AjustesFilas.h"
#include "settings/piezas/AjustesFormulario.h"
#include "settings/piezas/AjustesImagenRemota.h"
#include "settings/aplicacion/AjustesNovedades.h"

#include "media/imagenes/TaCacheDisco.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaImagenRemota.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "model/TaMiniatura.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ImagenesDePrueba.h"
#include "support/RelojFalso.h"
#include "support/TopeMemoria.h"
#include "support/IdiomaDePrueba.h"
#include "theme/controles/TaAccesible.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/color/TaGradiente.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaSimbolo.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <QEnterEvent>

#include <gtest/gtest.h>

namespace {

// A window holding views one under another, shown.
struct Lienzo {
    // Held by value, and the parent of the layout and of the views placed in it, so they are
    // deleted with the canvas. Views handed to poner must therefore be on the heap and must not be
    // deleted by the test.
    QWidget ventana;
    QVBoxLayout *columna;
    explicit Lienzo(int ancho = 420, int alto = 300)
    {
        columna = new QVBoxLayout(&ventana);
        columna->addStretch(1);
        ventana.resize(ancho, alto);
    }
    // Takes over the view and returns the same pointer with its concrete type, so a test can
    // build, show and keep it in one expression.
    template <class W>
    W *poner(W *w)
    {
        // The stretch from the constructor stays last: with only the stretch the count is 1 and
        // the first view goes in at 0, the next at 1. Views thus pile up from the top, in the
        // order they were added.
        columna->insertWidget(columna->count() - 1, w);
        w->show();
        ventana.show();
        // EXPECT and not ASSERT, because the fatal form returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        girar(10);
        return w;
    }
};

} // namespace

// An empty subtitle counts as none, so no blank label takes up a line. The destructive flag turns
// both the title and the icon square red, whatever tone was passed in, and leaves the subtitle in
// its secondary colour.
TEST(AjustesFilas, LoQueMuestraUnaEtiqueta)
{
    struct Caso {
        const char *nombre;
        std::optional<QString> subtitulo;
        bool destructiva;
        bool conSubtitulo;
    };
    const Caso casos[] = {
        {"sin subtítulo", std::nullopt, false, false},
        {"subtítulo vacío", QString(), false, false},
        {"con subtítulo", QStringLiteral("Detalle"), false, true},
        {"destructiva", QStringLiteral("Se borra todo"), true, true},
    };
    for (const Caso &c : casos) {
        AjustesEtiqueta e(QStringLiteral("trash"), AjustesTono::azul(), QStringLiteral("Título"), c.subtitulo, c.destructiva);
        EXPECT_EQ(e.subtitulo() != nullptr, c.conSubtitulo) << c.nombre;
        // The tones are resolved to a plain colour for the current appearance before comparing,
        // since a palette holds resolved colours only.
        const QColor esperado = (c.destructiva ? AjustesTono::rojo() : AjustesTono::etiqueta()).actual();
        EXPECT_EQ(e.titulo()->palette().color(QPalette::WindowText), esperado) << c.nombre;
        EXPECT_EQ(e.cuadro()->color().actual(), (c.destructiva ? AjustesTono::rojo() : AjustesTono::azul()).actual()) << c.nombre;
        if (e.subtitulo()) {
            EXPECT_EQ(e.subtitulo()->palette().color(QPalette::WindowText), AjustesTono::etiqueta2().actual()) << c.nombre;
            EXPECT_TRUE(e.subtitulo()->wordWrap()) << c.nombre;
        }
    }
}

TEST(AjustesFilas, UnValorLargoSeCortaYSuAyudaLoDiceEntero)
{
    Lienzo l(360);
    const QString largo = QStringLiteral("Una dirección muy larga que no cabe en el sitio que la fila le deja al valor, ni en dos líneas");
    // The last argument is the limit of lines for the value, here two.
    auto *f = l.poner(new AjustesFilaValor(QStringLiteral("envelope"), AjustesTono::azul(), QStringLiteral("Correo"), std::nullopt, largo, 2));
    EXPECT_EQ(f->etiqueta()->titulo()->palette().color(QPalette::WindowText), AjustesTono::etiqueta().actual());   // never destructive
    // The cut depends on the width the layout gives the label, so it is waited for instead of
    // being read right after construction.
    ASSERT_TRUE(esperarQue([&] { return f->valor()->cortado(); }, 1000));
    // The cut text carries its own line breaks, so splitting on them counts the lines as they are
    // drawn.
    const QStringList lineas = f->valor()->text().split(QLatin1Char('\n'));
    EXPECT_LE(lineas.size(), 2);
    EXPECT_TRUE(lineas.last().endsWith(QChar(0x2026)));
    EXPECT_EQ(f->valor()->toolTip(), largo);
    // Selectable once the pointer comes over it (no text control, and its second paint, before).
    EXPECT_TRUE(f->valor()->seleccionable());
    EXPECT_FALSE(f->valor()->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The enter event is sent by hand, as no real pointer crosses the label in this test. Until it
    // arrives the label says it can be selected but has no selection flag set.
    QEnterEvent entra(QPointF(2, 2), QPointF(2, 2), f->valor()->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(f->valor(), &entra);
    EXPECT_TRUE(f->valor()->textInteractionFlags() & Qt::TextSelectableByMouse);
    capturarPng(&l.ventana, QStringLiteral("ajustes-fila-valor"));

    // The cut at a width, as a rule: short texts unchanged, line breaks kept within the limit.
    const QFont fuente = f->valor()->font();
    EXPECT_EQ(ajustesCortarEnLineas(QStringLiteral("corto"), fuente, 200, 1), QStringLiteral("corto"));
    EXPECT_EQ(ajustesCortarEnLineas(QStringLiteral("a\nb"), fuente, 200, 2), QStringLiteral("a\nb"));
    // A text wider than the line that fits on two comes back broken at a word, whole, each line
    // within the width (not as one line wider than the label, its end cut off where it is drawn).
    const QString ingreso = QStringLiteral("Código: al momento · @: lo aprueba un administrador");
    const QFontMetrics fm(fuente);
    // Three quarters of the text's natural width: too narrow for one line, and wide enough for two
    // even when the break falls at a word.
    const int ancho = fm.horizontalAdvance(ingreso) * 3 / 4;
    const QString partido = ajustesCortarEnLineas(ingreso, fuente, ancho, 2);
    const QStringList dos = partido.split(QLatin1Char('\n'));
    ASSERT_EQ(dos.size(), 2) << partido.toStdString();
    for (const QString &linea : dos)
        EXPECT_LE(fm.horizontalAdvance(linea), ancho) << linea.toStdString();
    // A break takes the place of one space, so joining the two lines with a space must give back
    // the original text exactly.
    EXPECT_EQ(dos.join(QLatin1Char(' ')), ingreso) << "nothing left out";
    // Explicit breaks count against the limit too. Three short lines with a limit of two keep two,
    // and the ellipsis marks that something was dropped although the width was ample.
    const QString tres = ajustesCortarEnLineas(QStringLiteral("a\nb\nc"), fuente, 200, 2);
    EXPECT_EQ(tres.split(QLatin1Char('\n')).size(), 2);
    EXPECT_TRUE(tres.endsWith(QChar(0x2026))) << tres.toStdString();
    // Somebody's 64 Ki value (one word, or words): only what two lines show is laid out and kept.
    for (const QString &enorme : {QString(65536, QLatin1Char('a')), QStringLiteral("palabra ").repeated(8192)}) {
        const QString visto = ajustesCortarEnLineas(enorme, fuente, 200, 2);
        EXPECT_LE(visto.split(QLatin1Char('\n')).size(), 2);
        EXPECT_TRUE(visto.endsWith(QChar(0x2026)));
        // 264 is the width of 200 plus 64, for each of two lines: at most 527 characters are kept
        // out of 65536. Both inputs have that length, "palabra " being 8 characters repeated 8192
        // times.
        EXPECT_LT(visto.size(), 2 * 264);
    }
    f->setValor(QString(65536, QLatin1Char('b')));
    // The same bound as above, taken from the label's real width. It keeps a huge value from being
    // laid out whole on the way to being cut.
    EXPECT_LT(f->valor()->text().size(), 2 * (f->valor()->width() + 64));
    // Only the drawn text is shortened; the tooltip still holds the complete value.
    EXPECT_EQ(f->valor()->toolTip().size(), 65536);
}

// The lines a text takes at a width are kept (the layouts ask for the same widths on every pass),
// and never outlive the text or the font they were laid out in.
TEST(AjustesFilas, LasLineasGuardadasSiguenAlTextoYALaFuente)
{
    AjustesTextoLineas l(QStringLiteral("Una nota que ocupa dos líneas en una fila estrecha de ajustes"), 3);
    const QFontMetrics fm(l.font());
    // Two thirds of the one-line width, so the text needs two of the three lines it is allowed.
    const int ancho = fm.horizontalAdvance(l.textoCompleto()) * 2 / 3;
    const int linea = fm.lineSpacing();
    EXPECT_EQ(l.heightForWidth(ancho), 2 * linea);
    EXPECT_EQ(l.heightForWidth(ancho), 2 * linea);   // the kept cut
    // Four times that width is 8/3 of what the text needs, so it fits on one line. A kept cut that
    // ignored the width it was made for would still answer two.
    EXPECT_EQ(l.heightForWidth(ancho * 4), linea);
    l.setTextoCompleto(QStringLiteral("Corta"));
    EXPECT_EQ(l.heightForWidth(ancho), linea) << "the cut of the text before";
    l.setTextoCompleto(QStringLiteral("Una nota que ocupa dos líneas en una fila estrecha de ajustes"));
    // Going back to the first text must give two lines again, so the result kept for the short
    // text may not survive the change either.
    EXPECT_EQ(l.heightForWidth(ancho), 2 * linea);
    QFont grande = l.font();
    // Text 1.6 times larger in two thirds of the old width needs about 1.6 / 0.67 = 2.4 lines, so
    // it takes three, which is also the limit.
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    l.setFont(grande);
    const int lineaGrande = QFontMetrics(grande).lineSpacing();
    EXPECT_EQ(l.heightForWidth(ancho), 3 * lineaGrande) << "the cut of the font before";
    l.resize(ancho, 3 * lineaGrande);
    l.show();   // its resize, and the cut it shows
    // Two breaks make three lines: the text on show has to agree with the height reported for the
    // same width.
    EXPECT_EQ(l.text().count(QLatin1Char('\n')), 2) << l.text().toStdString();
}

TEST(AjustesFilas, LaFilaDeAccionSeResaltaCorreUnaVezYDeshabilitadaNoHaceNada)
{
    Lienzo l;
    // Both rows add to the same counter, so a stray run of the other row's action would show up in
    // the totals as well.
    int veces = 0;
    auto *conTodo = l.poner(new AjustesFilaAccion(QStringLiteral("link"), AjustesTono::azul(), QStringLiteral("Abrir"),
                                                  QStringLiteral("En el navegador"), QStringLiteral("Web"), false, true,
                                                  [&] { ++veces; }));
    auto *sinNada = l.poner(new AjustesFilaAccion(QStringLiteral("link"), AjustesTono::azul(), QStringLiteral("Nada"), std::nullopt,
                                                  QString(), false, false, [&] { ++veces; }));
    ASSERT_NE(conTodo->valor(), nullptr);
    EXPECT_EQ(conTodo->valor()->text(), QStringLiteral("Web"));
    ASSERT_NE(conTodo->chevron(), nullptr);
    EXPECT_EQ(conTodo->chevron()->nombre(), QStringLiteral("chevron.right"));
    EXPECT_EQ(sinNada->valor(), nullptr);
    EXPECT_EQ(sinNada->chevron(), nullptr);

    // A click in the empty middle counts; Return with the focus too; each runs the action once.
    QTest::mouseClick(conTodo, Qt::LeftButton, {}, QPoint(conTodo->width() / 2, conTodo->height() / 2));
    EXPECT_EQ(veces, 1);
    conTodo->setFocus();
    // Focus arrives through window activation, which may take some turns of the event loop; a key
    // sent earlier could miss the row.
    ASSERT_TRUE(esperarQue([&] { return conTodo->hasFocus(); }, 1000));
    QTest::keyClick(conTodo, Qt::Key_Return);
    EXPECT_EQ(veces, 2);
    EXPECT_TRUE(conTodo->resaltada());   // focused

    // The highlight is a rule of the three flags.
    EXPECT_TRUE(ajustesFilaResaltada(true, false, true));
    EXPECT_TRUE(ajustesFilaResaltada(false, true, true));
    EXPECT_TRUE(ajustesFilaResaltada(true, true, true));
    // The third flag is the enabled state and overrules the other two, so a row that is hovered
    // and focused at once still loses its highlight when disabled.
    EXPECT_FALSE(ajustesFilaResaltada(true, true, false));
    EXPECT_FALSE(ajustesFilaResaltada(false, false, true));

    // Disabled by an enclosing view: 45 %, no highlight, clicks run nothing.
    l.ventana.setEnabled(false);
    // The window is disabled, not the row. Qt passes the state down to the children, and the row
    // has to react to that inherited change.
    EXPECT_DOUBLE_EQ(conTodo->opacidad(), 0.45);
    EXPECT_FALSE(conTodo->resaltada());
    QTest::mouseClick(conTodo, Qt::LeftButton, {}, QPoint(conTodo->width() / 2, conTodo->height() / 2));
    EXPECT_EQ(veces, 2);
    l.ventana.setEnabled(true);
    // Enabling the window again must bring back full opacity, so the dimming follows the state and
    // is not applied once for good.
    EXPECT_DOUBLE_EQ(conTodo->opacidad(), 1.0);
}

TEST(AjustesFilas, LaCabeceraMuestraLaCuentaConLosGruposDelIdiomaYSuNota)
{
    struct Caso {
        int badge;
        QString texto;
    };
    // Fixes the language before the headers are built, because the thousands separator comes from
    // the locale: 1234567 is "1,234,567" in US English and is grouped differently elsewhere.
    ConIdioma en(QLocale(QLocale::English, QLocale::UnitedStates));
    // Zero and negative counts give no badge at all, not a badge reading "0".
    const Caso casos[] = {{0, {}}, {-3, {}}, {1, QStringLiteral("1")}, {1234567, QStringLiteral("1,234,567")}};
    for (const Caso &c : casos) {
        AjustesCabeceraSeccion cab(QStringLiteral("Personas"), std::nullopt, c.badge, AjustesTono::rojo());
        EXPECT_EQ(cab.badge() ? cab.badge()->texto() : QString(), c.texto) << c.badge;
        EXPECT_EQ(cab.cola(), nullptr);
    }
    AjustesCabeceraSeccion cab(QStringLiteral("Personas"), QStringLiteral("3 en total"), 3, AjustesTono::azul());
    ASSERT_NE(cab.cola(), nullptr);
    EXPECT_EQ(cab.cola()->text(), QStringLiteral("3 en total"));
    EXPECT_EQ(cab.titulo()->palette().color(QPalette::WindowText), AjustesTono::etiqueta3().actual());
    // The badge can appear, change and vanish after construction. The pointer is asked for again
    // after each call because it becomes null at zero, so a caller should not hold on to it.
    cab.setBadge(4);
    EXPECT_EQ(cab.badge()->texto(), QStringLiteral("4"));
    cab.setBadge(0);
    EXPECT_EQ(cab.badge(), nullptr);
    // An empty note is treated like a missing one and creates no label.
    EXPECT_EQ(AjustesCabeceraSeccion(QStringLiteral("x"), QString()).cola(), nullptr);
}

TEST(AjustesEstados, PieVacioYErrorEnvuelvenYReintentarLlamaUnaVezPorPulsacion)
{
    // A narrow window, so that the long footer has to wrap.
    Lienzo l(300);
    auto *sin = l.poner(new AjustesPie(QStringLiteral("Sin símbolo"), std::nullopt, AjustesTono::gris()));
    auto *con = l.poner(new AjustesPie(QStringLiteral("Una nota muy larga bajo la sección que ocupa varias líneas en una columna estrecha como esta"),
                                       QStringLiteral("info.circle"), AjustesTono::naranja()));
    EXPECT_EQ(sin->simbolo(), nullptr);
    EXPECT_EQ(sin->texto()->x(), 0);   // against the leading edge, no gap
    ASSERT_NE(con->simbolo(), nullptr);
    EXPECT_TRUE(con->texto()->wordWrap());
    EXPECT_EQ(con->texto()->palette().color(QPalette::WindowText), AjustesTono::naranja().actual());
    // The height must cover at least two line spacings; the one pixel off turns the strict
    // comparison into "two or more".
    EXPECT_GT(con->texto()->height(), 2 * QFontMetrics(con->texto()->font()).lineSpacing() - 1);   // wrapped, not cut

    int reintentos = 0;
    auto *error = l.poner(new AjustesErrorSeccion(QStringLiteral("No se cargaron las invitaciones"),
                                                  QStringLiteral("Sin conexión con el servicio. Vuelve a intentarlo en un momento."),
                                                  [&] { ++reintentos; }));
    auto *vacio = l.poner(new AjustesVacioSeccion(QStringLiteral("envelope"), AjustesTono::gris(), QStringLiteral("No tienes invitaciones.")));
    EXPECT_TRUE(vacio->texto()->wordWrap());
    EXPECT_EQ(error->boton()->text(), QStringLiteral("Reintentar"));
    EXPECT_EQ(error->boton()->toolTip(), QStringLiteral("Volver a intentar la carga"));
    EXPECT_EQ(error->boton()->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // The error detail can be selected with the mouse, so a user can copy it.
    EXPECT_TRUE(error->detalle()->textInteractionFlags() & Qt::TextSelectableByMouse);
    QTest::mouseClick(error->boton(), Qt::LeftButton);
    // The second press must count too: the button neither disables itself nor drops its callback
    // after the first retry.
    QTest::mouseClick(error->boton(), Qt::LeftButton);
    EXPECT_EQ(reintentos, 2);
    capturarPng(&l.ventana, QStringLiteral("ajustes-estados"));
    // However narrow, the button keeps its one-line size and the texts wrap to their full height.
    AjustesErrorSeccion estrecho(QStringLiteral("No se cargaron las invitaciones"), QStringLiteral("Sin conexión con el servicio."), {});
    // No layout sizes this top-level view, so its height is asked for at the width under test.
    // Otherwise the checks on wrapping would measure an arbitrary size.
    estrecho.resize(220, estrecho.heightForWidth(220));
    estrecho.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&estrecho));
    EXPECT_GE(estrecho.boton()->width(), estrecho.boton()->sizeHint().width());
    EXPECT_GE(estrecho.titulo()->height(), estrecho.titulo()->heightForWidth(estrecho.titulo()->width()));
    // Guards the check before it: the title must really need more than one line here, or the
    // full-height comparison would prove nothing.
    EXPECT_GT(estrecho.titulo()->height(), QFontMetrics(estrecho.titulo()->font()).lineSpacing());
    capturarPng(&estrecho, QStringLiteral("ajustes-error-estrecho"));
}

TEST(AjustesEstados, EsqueletosYContador)
{
    // The pane skeleton: 0 rows leaves the first section empty and still draws the second.
    AjustesEsqueleto vacio(0);
    EXPECT_TRUE(vacio.largos(0).isEmpty());
    // The second section keeps its three rows whatever count was asked for; only the first one
    // follows the argument.
    EXPECT_EQ(vacio.largos(1), (QList<QPair<int, int>>{{10, 8}, {13, 14}, {16, 8}}));
    AjustesEsqueleto cinco(5);
    // Each pair is the title length and the subtitle length of a row. Titles repeat after four
    // rows (8, 11, 14, 17, 8) and subtitles after three (10, 14, 18, 10, 14), so neighbouring rows
    // look different while the result stays the same on each run.
    EXPECT_EQ(cinco.largos(0), (QList<QPair<int, int>>{{8, 10}, {11, 14}, {14, 18}, {17, 10}, {8, 14}}));
    // A placeholder must not react or be announced: the pane skeleton is disabled, lets the mouse
    // through and is hidden from assistive technology.
    EXPECT_FALSE(cinco.isEnabled());
    EXPECT_TRUE(cinco.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(TaAccesible::oculto(&cinco));
    // A negative count is clamped to zero, so callers may pass a computed number without checking
    // it.
    EXPECT_EQ(AjustesEsqueleto(-2).filas(), 0);

    // The first argument is the row's position, which sets its bar lengths; the second says
    // whether a placeholder for an action is drawn.
    AjustesFilaEsqueleto cero(0, false), quinta(5, true);
    EXPECT_EQ(cero.largoTitulo(), 12);
    EXPECT_EQ(cero.largoSubtitulo(), 18);
    EXPECT_FALSE(cero.conAccion());
    EXPECT_EQ(quinta.largoTitulo(), 20);
    EXPECT_EQ(quinta.largoSubtitulo(), 24);
    EXPECT_TRUE(quinta.isEnabled());   // not marked disabled, but takes no clicks
    EXPECT_TRUE(quinta.testAttribute(Qt::WA_TransparentForMouseEvents));

    Lienzo l(420, 360);
    l.poner(new AjustesFilaEsqueleto(1, true));
    l.poner(new AjustesEsqueleto(3))->setMinimumHeight(260);
    capturarPng(&l.ventana, QStringLiteral("ajustes-esqueletos"));

    struct Caso {
        int n;
        QString texto;
    };
    // The cases sit on both sides of each limit: nothing below 1, the exact number up to 99, and
    // "99+" from 100 on.
    for (const Caso &c : {Caso{0, {}}, Caso{1, QStringLiteral("1")}, Caso{99, QStringLiteral("99")}, Caso{100, QStringLiteral("99+")}}) {
        AjustesContador k(c.n, TaContadorTono::alerta, false);
        EXPECT_EQ(k.texto(), c.texto) << c.n;
        // The static measure has to agree with the text: it is empty for the same counts that show
        // nothing, so no room is reserved for an invisible counter.
        EXPECT_EQ(AjustesContador::medir(c.n).isEmpty(), c.n < 1) << c.n;
    }
    // On a selected row the alert tone gives way to the selection tone; without selection the
    // requested tone passes through.
    EXPECT_EQ(ajustesTonoContador(TaContadorTono::alerta, true), TaContadorTono::seleccion);
    EXPECT_EQ(ajustesTonoContador(TaContadorTono::neutro, false), TaContadorTono::neutro);
    EXPECT_EQ(AjustesContador(3, TaContadorTono::alerta, true).fondo(), QColor(Qt::white));
}

TEST(AjustesBuscador, LimpiarEscapeYClicEnElMargen)
{
    Lienzo l;
    // Another field that can hold the focus first, so that the click in the margin visibly moves
    // it.
    auto *otro = l.poner(new QLineEdit);
    auto *b = l.poner(new AjustesBuscador(QStringLiteral("Buscar persona"), false));
    QStringList vistos;
    // Records the emitted texts in order, which lets the test catch a missing signal as well as a
    // doubled one.
    QObject::connect(b, &AjustesBuscador::textoCambio, b, [&](const QString &t) { vistos << t; });
    EXPECT_EQ(b->campo()->placeholderText(), QStringLiteral("Buscar persona"));
    // Asked relative to the field, so the answer depends on the button's own hidden state and not
    // on whether the window is on screen.
    EXPECT_FALSE(b->limpiar()->isVisibleTo(b));
    EXPECT_EQ(b->fondo(), AjustesTono::relleno().actual());
    EXPECT_EQ(b->limpiar()->toolTip(), QStringLiteral("Limpiar"));
    EXPECT_EQ(b->limpiar()->accessibleName(), QStringLiteral("Limpiar búsqueda"));

    // A click in the capsule's margin focuses the field.
    otro->setFocus();
    ASSERT_TRUE(esperarQue([&] { return otro->hasFocus(); }, 1000));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(3, b->height() / 2));
    ASSERT_TRUE(esperarQue([&] { return b->campo()->hasFocus(); }, 1000));

    QTest::keyClicks(b->campo(), QStringLiteral("a"));
    EXPECT_TRUE(b->limpiar()->isVisibleTo(b));
    QTest::mouseClick(b->limpiar(), Qt::LeftButton);
    EXPECT_TRUE(b->texto().isEmpty());
    // Clearing must leave the focus in the field, so the user can type a new search at once.
    EXPECT_TRUE(b->campo()->hasFocus());
    EXPECT_FALSE(b->limpiar()->isVisibleTo(b));
    // Exactly two signals: one for the typed letter, one for the clearing, which reports the empty
    // text a single time.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("a"), QString()}));

    // Escape empties a field with text and stays there; on an empty field it goes on.
    struct Espia : QObject {
        int escapes = 0;
        // Sits on the window and counts the Escape presses that reach it. Qt hands a key event on
        // to the parent only when the widget ignored it, so the count tells whether the search
        // field consumed the key.
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
                ++escapes;
            // Returning false lets the event continue, so the observer does not change what it
            // watches.
            return false;
        }
    } espia;
    l.ventana.installEventFilter(&espia);
    QTest::keyClicks(b->campo(), QStringLiteral("ana"));
    QTest::keyClick(b->campo(), Qt::Key_Escape);
    EXPECT_TRUE(b->texto().isEmpty());
    EXPECT_TRUE(b->campo()->hasFocus());
    // The first Escape was used up by emptying the field. Were it passed on, an enclosing view
    // could act on the same key press that cleared the search.
    EXPECT_EQ(espia.escapes, 0);
    QTest::keyClick(b->campo(), Qt::Key_Escape);
    // With nothing left to clear, the second Escape goes up to the window, where it can serve
    // another purpose.
    EXPECT_EQ(espia.escapes, 1);

    auto *vidrio = l.poner(new AjustesBuscador(QStringLiteral("Buscar en Ajustes"), true));
    // The glass variant must not use the plain fill the other variant has.
    EXPECT_NE(vidrio->fondo(), AjustesTono::relleno().actual());
    capturarPng(&l.ventana, QStringLiteral("ajustes-buscador"));
}

TEST(AjustesFondoMarca, ElVeloOscureceElBordeDeInicioYLasEsquinasSiguenElRadio)
{
    // Both images have an alpha channel, since the test reads the transparency of a corner.
    QImage redondo(200, 80, QImage::Format_ARGB32_Premultiplied), recto(200, 80, QImage::Format_ARGB32_Premultiplied);
    for (auto [img, radio] : {std::pair{&redondo, 16.0}, std::pair{&recto, 0.0}}) {
        // A new QImage has undefined contents, so without this fill the corner's alpha of 0 could
        // not be relied on.
        img->fill(Qt::transparent);
        // The painter lives for one turn of the loop and so has finished before the pixels are
        // read.
        QPainter p(img);
        ajustesPintarFondoMarca(p, QRectF(0, 0, 200, 80), radio);
    }
    EXPECT_EQ(qAlpha(redondo.pixel(0, 0)), 0);      // rounded corner
    EXPECT_EQ(qAlpha(recto.pixel(0, 0)), 255);      // square corner
    // Under the scrim, the leading side is darker than the trailing side's plain gradient.
    const QColor inicio(recto.pixel(2, 40)), fin(recto.pixel(199, 40));
    // The reference is the same gradient over the same 200 by 80 area without the scrim. Comparing
    // at equal positions cancels the gradient's own change of lightness from one side to the
    // other.
    QImage sinVelo(200, 80, QImage::Format_ARGB32_Premultiplied);
    {
        // The inner block ends the painter before the image is read below.
        QPainter p(&sinVelo);
        p.fillRect(sinVelo.rect(), TaGradiente::lineal(TaGradiente::paradasCard(), QPointF(0, 0), QPointF(200, 80)));
    }
    EXPECT_LT(inicio.lightness(), QColor(sinVelo.pixel(2, 40)).lightness());
    // One step of lightness is tolerated, for rounding between two separate ways of painting the
    // same colour.
    EXPECT_LE(std::abs(fin.lightness() - QColor(sinVelo.pixel(199, 40)).lightness()), 1);   // clear at the trailing edge
}

// The error hides the notice when both are given, and it is its presence that decides, not its
// content: an empty error still shows the triangle. Errors keep up to three lines and notices two,
// with an ellipsis on the last kept line, so "a\nb\nc\nd" as an error becomes "a", "b", "c…".
TEST(AjustesMensaje, ElErrorGanaYLasLineasTienenTope)
{
    struct Caso {
        const char *nombre;
        std::optional<QString> error, aviso;
        bool visible;
        QString simbolo;
        QStringList lineas;
    };
    const QString triangulo = QStringLiteral("exclamationmark.triangle.fill"), visto = QStringLiteral("checkmark.circle.fill");
    const Caso casos[] = {
        {"los dos", QStringLiteral("x"), QStringLiteral("y"), true, triangulo, {QStringLiteral("x")}},
        {"solo aviso", std::nullopt, QStringLiteral("Guardado"), true, visto, {QStringLiteral("Guardado")}},
        {"ninguno", std::nullopt, std::nullopt, false, {}, {}},
        {"error vacío", QString(), std::nullopt, true, triangulo, {QString()}},
        {"error de cuatro líneas", QStringLiteral("a\nb\nc\nd"), std::nullopt, true, triangulo,
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c…")}},
        {"aviso de tres líneas", std::nullopt, QStringLiteral("a\nb\nc"), true, visto, {QStringLiteral("a"), QStringLiteral("b…")}},
    };
    for (const Caso &c : casos) {
        AjustesMensaje m(c.error, c.aviso);
        // No layout sizes the chip here, so it takes the size it asks for before its lines are
        // read.
        m.resize(m.sizeHint());
        // The chip has not been shown by the test, so isVisible would be false in each case;
        // isHidden tells whether the chip hid itself.
        EXPECT_EQ(!m.isHidden(), c.visible) << c.nombre;
        EXPECT_EQ(m.lineas(), c.lineas) << c.nombre;
        if (c.visible) {
            EXPECT_EQ(m.simbolo(), c.simbolo) << c.nombre;
            EXPECT_EQ(m.color().actual(), (c.error ? AjustesTono::rojo() : AjustesTono::verde()).actual()) << c.nombre;
        } else {
            // Without a message the chip asks for no space, so it leaves no gap in the form around
            // it.
            EXPECT_TRUE(m.sizeHint().isEmpty()) << c.nombre;
        }
    }
    Lienzo l;
    l.poner(new AjustesMensaje(QStringLiteral("No se pudo guardar.\nRevisa tu conexión."), std::nullopt));
    l.poner(new AjustesMensaje(std::nullopt, QStringLiteral("Estado: 🔴 Ocupado")));
    capturarPng(&l.ventana, QStringLiteral("ajustes-mensajes"));
}

TEST(AjustesNovedades, NumeroDeBuildDeUnaVersion)
{
    // Only the digits inside the first closed pair of parentheses count, and other characters are
    // skipped, as in "(b7 x)" giving 7. The twenty nines do not fit in 64 bits, and the result is
    // no build instead of a wrapped number.
    const struct { const char *id; std::optional<qint64> build; } casos[] = {
        {"1.5.10 (285)", 285},
        {"1.1 (232-233)", 233},          // a range counts as its last build
        {"Mac 1.2.21", std::nullopt},    // no parentheses
        {"1.0 ()", std::nullopt},
        {"1.0 (sin)", std::nullopt},
        {"1.0 (12", std::nullopt},       // never closed
        {"1.0 (b7 x)", 7},
        {"1.0 (7) (9)", 7},              // the first parentheses only
        {"1.0 (5 \u00b2)", 5},          // a superscript is numeric but no decimal: skipped
        {"1.0 (99999999999999999999)", std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ajustesBuildDeVersion(QString::fromUtf8(c.id)), c.build) << c.id;
}

TEST(AjustesNovedades, OrdenDeMuestra)
{
    auto dia = [](int m, int d) { return QDateTime(QDate(2026, m, d), QTime(12, 0), Qt::LocalTime); };
    // Versions without title or changes: the order depends on the day and on the build inside the
    // id, and nothing else is needed to test it.
    auto v = [](const char *id, const QDateTime &f) { return ajustesVersion(QString::fromUtf8(id), f, QString(), {}); };
    // On 10 August the ids read as builds 232, 233 and 231, so the range comes first. On 23
    // September "Mac 1.2.10" has no build to compare, so it keeps its written place between 272
    // and 271.
    const QList<AjustesVersion> escritas = {
        v("1.5.6 (279)", dia(9, 28)), v("Mac 1.2.19", dia(10, 1)),                  // a later day goes first
        v("1.1 (232)", dia(8, 10)),   v("1.1 (232-233)", dia(8, 10)), v("1.1 (231)", dia(8, 10)),   // builds on one day
        v("1.5.1 (272)", dia(9, 23)), v("Mac 1.2.10", dia(9, 23)), v("1.5 (271)", dia(9, 23)),   // a build beside none: as written
        v("0.9 (900)", dia(8, 9)),                                                   // a larger build never beats a later day
    };
    QStringList ids;
    for (const AjustesVersion &x : ajustesOrdenarNovedades(escritas))
        ids << x.id;
    EXPECT_EQ(ids, (QStringList{"Mac 1.2.19", "1.5.6 (279)", "1.5.1 (272)", "Mac 1.2.10", "1.5 (271)", "1.1 (232-233)", "1.1 (232)",
                                "1.1 (231)", "0.9 (900)"}));
    EXPECT_EQ(escritas.first().id, QStringLiteral("1.5.6 (279)"));   // the argument is not changed
    // The builder numbers the changes after the version text.
    const AjustesVersion tres = ajustesVersion(QStringLiteral("1.4 (269)"), dia(9, 21), QStringLiteral("T"),
                                               {{AjustesTipoCambio::nuevo, QStringLiteral("a")},
                                                {AjustesTipoCambio::fix, QStringLiteral("b")},
                                                {AjustesTipoCambio::mejora, QStringLiteral("c")}});
    // Fatal on purpose, because the next lines index into the list.
    ASSERT_EQ(tres.cambios.size(), 3);
    // The id is the version text, "#" and the position counted from zero, so the third change ends
    // in "#2". Inserting a change therefore renumbers the ones after it.
    EXPECT_EQ(tres.cambios[2].id, QStringLiteral("1.4 (269)#2"));
    EXPECT_EQ(tres.cambios[1].tipo, AjustesTipoCambio::fix);
}

TEST(AjustesNovedades, ElCatalogoDeLaAppYSuOrdenDeMuestra)
{
    // Every published version, as written, built once.
    const QList<AjustesVersion> &escritas = ajustesNovedadesEscritas();
    // Comparing addresses shows that both calls return the same stored list, not two equal copies.
    ASSERT_EQ(&escritas, &ajustesNovedadesEscritas());
    // The figures in this test describe the catalogue itself. Adding a version changes this count
    // and may change the number of days, of "Mac" entries and of moved entries, as well as the
    // positions checked below.
    ASSERT_EQ(escritas.size(), 82);
    EXPECT_EQ(escritas.first().id, QStringLiteral("1.5.10 (285)"));
    EXPECT_EQ(escritas.first().fecha, QDateTime(QDate(2026, 10, 5), QTime(12, 0)));
    EXPECT_EQ(escritas.last().id, QStringLiteral("1.0.0 (201)"));
    EXPECT_EQ(escritas.last().fecha, QDateTime(QDate(2026, 7, 14), QTime(12, 0)));
    QSet<QString> distintos;
    QSet<QDate> dias;
    int mac = 0;
    for (const AjustesVersion &x : escritas) {
        distintos.insert(x.id);
        dias.insert(x.fecha.date());
        mac += x.id.startsWith(QStringLiteral("Mac ")) ? 1 : 0;
        EXPECT_TRUE(x.fecha.isValid()) << qPrintable(x.id);
    }
    // Ids have to be unique, because the lookups below find a version by the first match of its
    // id.
    EXPECT_EQ(distintos.size(), 82);
    EXPECT_EQ(dias.size(), 26);
    EXPECT_EQ(mac, 21);

    // Shown newest first: by day, then by build when both have one, else as written.
    const QList<AjustesVersion> &notas = ajustesNovedades();
    ASSERT_EQ(&notas, &ajustesNovedades());
    ASSERT_EQ(notas.size(), 82);
    QStringList ids;
    // Counts the positions where the shown list differs from the written one. Equal sizes were
    // asserted just before, so one index is valid in both lists.
    int movidas = 0;
    for (qsizetype i = 0; i < notas.size(); ++i) {
        ids << notas[i].id;
        movidas += notas[i].id != escritas[i].id ? 1 : 0;
    }
    // Pins how far sorting departs from the written order, so an unstable sort that shuffled
    // entries of the same day would be noticed.
    EXPECT_EQ(movidas, 16);
    EXPECT_EQ(ids.mid(0, 4), (QStringList{"1.5.10 (285)", "Mac 1.2.21", "1.5.10 (284)", "1.5.10 (283)"}));
    EXPECT_EQ(ids.indexOf(QStringLiteral("Mac 1.2.19")), 7);
    EXPECT_EQ(ids.value(6), QStringLiteral("1.5.8 (281)"));
    EXPECT_LT(ids.indexOf(QStringLiteral("Mac 1.2.11")), ids.indexOf(QStringLiteral("1.5.1 (272)")));
    EXPECT_EQ(ids.indexOf(QStringLiteral("Mac 1.2.7")), 30);
    EXPECT_EQ(ids.value(29), QStringLiteral("1.4.1 (270)"));
    // True when the given ids stand directly one after another in the shown order. The test for a
    // found index comes first, because indexOf gives -1 for an unknown id.
    const auto seguidas = [&](const QStringList &tramo) {
        const qsizetype i = ids.indexOf(tramo.first());
        return i >= 0 && ids.mid(i, tramo.size()) == tramo;
    };
    EXPECT_TRUE(seguidas({"1.1 (232-233)", "1.1 (232)", "1.1 (231)"}));
    // Builds 272 and 271 share this run with entries that have no build, and those stay exactly
    // where they were written.
    EXPECT_TRUE(seguidas({"1.5.1 (272)", "Mac 1.2.10", "Mac 1.2.9", "1.5 (271)", "Mac 1.2.8"}));

    // The changes the app carries keep their written order, kinds mixed.
    const auto version = [&](const char *id) { return notas.value(ids.indexOf(QString::fromUtf8(id))); };
    QList<AjustesTipoCambio> tipos;
    for (const AjustesCambio &c : version("Mac 1.2.19").cambios)
        tipos << c.tipo;
    EXPECT_EQ(tipos, (QList<AjustesTipoCambio>{AjustesTipoCambio::fix, AjustesTipoCambio::nuevo, AjustesTipoCambio::mejora,
                                                AjustesTipoCambio::fix}));
    EXPECT_EQ(version("1.0.0 (203)").cambios.size(), 5);
    // value() returns a default entry when the index is out of range, so a shortened version fails
    // the comparison instead of reading past the end.
    EXPECT_EQ(version("1.2 (238)").cambios.value(1).tipo, AjustesTipoCambio::seguridad);
    EXPECT_EQ(version("1.5.10 (284)").titulo, QStringLiteral("Entrar y salir de un chat, sin saltos"));
    EXPECT_EQ(version("1.5.1 (273)").titulo,
              QString::fromUtf8("La invitación dice quién te invitó, «Completa tu cuenta» y tu nombre igual en todas tus empresas"));

    // The pane as the detail column builds it: one section per version and the closing note; a
    // version kept without a headline shows none.
    AjustesNovedadesPane pane;
    const QList<PuertaSeccion *> secciones = pane.formulario()->secciones();
    // Fatal, since the sections are indexed below. Section i belongs to version i of the shown
    // list, and the extra one is the closing note.
    ASSERT_EQ(secciones.size(), notas.size() + 1);
    EXPECT_EQ(secciones[0]->findChild<QLabel *>(QStringLiteral("versionNovedad"))->text(), QStringLiteral("Versión 1.5.10 (285)"));
    EXPECT_EQ(secciones[0]->findChildren<TaPastilla *>(QStringLiteral("chipActual")).size(), 1);
    // The headline label exists in each case and is merely hidden when empty, so the test asks for
    // its state and not for a null pointer.
    EXPECT_TRUE(secciones[0]->findChild<QLabel *>(QStringLiteral("tituloNovedad"))->isHidden());
    EXPECT_FALSE(secciones[2]->findChild<QLabel *>(QStringLiteral("tituloNovedad"))->isHidden());
    // The position in ids serves as the section index, which works because the pane lays out its
    // sections in the same order as the list.
    const QList<QWidget *> seguridad =
        secciones[ids.indexOf(QStringLiteral("1.0.0 (203)"))]->findChildren<QWidget *>(QStringLiteral("cambio"));
    ASSERT_EQ(seguridad.size(), 5);
    EXPECT_TRUE(seguridad[4]->accessibleName().startsWith(QStringLiteral("Seguridad. Se cerró un hueco")));
    Lienzo l(520, 900);
    // A second pane on the heap, as the canvas takes ownership of what it is given; the one above
    // lives on the stack and must not be handed over.
    l.poner(new AjustesNovedadesPane)->setMinimumHeight(860);
    capturarPng(&l.ventana, QStringLiteral("ajustes-novedades-app"));

    // At the width of the settings' detail column each change's text starts level with its
    // square and its row is as tall as its lines, not as the lines of a narrower column.
    for (const int ancho : {520, 900}) {
        Lienzo ancha(ancho, 900);
        auto *p = ancha.poner(new AjustesNovedadesPane);
        girar(30);
        const QList<QWidget *> filas = p->findChildren<QWidget *>(QStringLiteral("cambio"));
        ASSERT_FALSE(filas.isEmpty());
        int revisadas = 0;
        for (QWidget *f : filas) {
            // Rows that are not visible have no settled geometry to compare.
            if (!f->isVisible())
                continue;
            auto *texto = f->findChild<QLabel *>(QStringLiteral("textoCambio"));
            auto *cuadro = f->findChild<AjustesIconoCuadro *>();
            ASSERT_TRUE(texto && cuadro);
            // The height the text needs at the width it actually got. A row sized for a narrower
            // column would be taller than this and fail the limit below.
            const int lineas = texto->heightForWidth(texto->width());
            EXPECT_LE(std::abs(texto->geometry().top() - cuadro->geometry().top()), 3) << ancho << ": " << texto->text().toStdString();
            // The row may exceed the taller of text and square by 16 pixels at most: with 40
            // pixels of text the limit is 56.
            EXPECT_LE(f->height(), std::max(lineas, cuadro->height()) + 14 + 2) << ancho << ": " << texto->text().toStdString();
            ++revisadas;
        }
        // Keeps the loop from passing without having measured anything, should the rows turn out
        // hidden.
        EXPECT_GT(revisadas, 10) << ancho;
    }
}

TEST(AjustesNovedades, SeccionesFechasChipYNotaFinal)
{
    // A fixed clock, because the date of the newest version is worded relative to today. It is
    // handed to the pane and to the date function, so the result does not depend on the day the
    // test runs.
    RelojFalso reloj(QDateTime(QDate(2026, 10, 5), QTime(15, 0), Qt::LocalTime));
    auto dia = [](int a, int m, int d) { return QDateTime(QDate(a, m, d), QTime(12, 0), Qt::LocalTime); };
    // Two versions share the clock's day, which separates "newest" from "dated today": only the
    // first in the list may get the chip and the relative date.
    const QList<AjustesVersion> versiones = {
        {QStringLiteral("1.5.10 (285)"), dia(2026, 10, 5), QStringLiteral("Hilos completos y más seguridad"),
         {{QStringLiteral("1.5.10 (285)#0"), AjustesTipoCambio::nuevo, QStringLiteral("Responde en hilo desde cualquier mensaje.")},
          {QStringLiteral("1.5.10 (285)#1"), AjustesTipoCambio::seguridad, QStringLiteral("Las fichas solo aceptan los campos de la app.")},
          {QStringLiteral("1.5.10 (285)#2"), AjustesTipoCambio::fix, QStringLiteral("La barra ya no salta.")}}},
        {QStringLiteral("Mac 1.2.21"), dia(2026, 10, 5), QStringLiteral("Misma fecha, sin número"), {}},
        {QStringLiteral("1.5.9 (282)"), dia(2026, 9, 3), QStringLiteral("Mejoras"),
         {{QStringLiteral("1.5.9 (282)#0"), AjustesTipoCambio::mejora, QStringLiteral("Todo va más rápido.")}}},
    };
    // The pane passes to the canvas in poner, so it is valid until the canvas goes and is not
    // deleted here.
    auto *pane = new AjustesNovedadesPane(versiones, reloj);
    Lienzo l(520, 560);
    l.poner(pane)->setMinimumHeight(520);
    const QList<PuertaSeccion *> secciones = pane->formulario()->secciones();
    ASSERT_EQ(secciones.size(), 4);
    QStringList fechas, chips, titulos;
    for (int i = 0; i < 3; ++i) {
        fechas << secciones[i]->findChild<QLabel *>(QStringLiteral("fechaNovedad"))->text();
        chips << QString::number(secciones[i]->findChildren<TaPastilla *>(QStringLiteral("chipActual")).size());
        titulos << secciones[i]->findChild<QLabel *>(QStringLiteral("versionNovedad"))->text();
    }
    EXPECT_EQ(chips, (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(titulos.first(), QStringLiteral("Versión 1.5.10 (285)"));
    EXPECT_EQ(fechas[0], QStringLiteral("Hoy"));
    // Same day as the first version, yet written out as a date, since relative wording is kept for
    // position 0. The expected text is built with the current locale, so the check holds in any
    // language.
    EXPECT_EQ(fechas[1], QLocale().toString(QDate(2026, 10, 5), QStringLiteral("d MMM yyyy")));
    EXPECT_EQ(secciones[2]->findChild<QLabel *>(QStringLiteral("fechaNovedad"))->toolTip(),
              QLocale().toString(QDate(2026, 9, 3), QStringLiteral("d 'de' MMMM 'de' yyyy")));
    // A change of kind seguridad: its square, its label as tooltip and in the spoken row.
    const QList<QWidget *> cambios = secciones[0]->findChildren<QWidget *>(QStringLiteral("cambio"));
    ASSERT_EQ(cambios.size(), 3);
    auto *cuadro = cambios[1]->findChild<AjustesIconoCuadro *>();
    EXPECT_EQ(cuadro->sistema(), QStringLiteral("lock.shield"));
    EXPECT_EQ(cuadro->toolTip(), QStringLiteral("Seguridad"));
    EXPECT_EQ(cuadro->color().actual(), ajustesColorCambio(AjustesTipoCambio::seguridad).actual());
    // The spoken name joins the label of the kind and the text, because the kind is otherwise told
    // only by a symbol and a colour.
    EXPECT_EQ(cambios[2]->accessibleName(), QStringLiteral("Arreglo. La barra ya no salta."));
    EXPECT_TRUE(secciones[1]->findChildren<QWidget *>(QStringLiteral("cambio")).isEmpty());   // header over an empty section
    EXPECT_EQ(secciones[3]->findChild<QLabel *>(QStringLiteral("textoVacio"))->text(),
              QStringLiteral("El historial completo (170 versiones) vive en la app del teléfono; aquí están las más recientes."));
    capturarPng(&l.ventana, QStringLiteral("ajustes-novedades"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(30);
    capturarPng(&l.ventana, QStringLiteral("ajustes-novedades-oscuro"));
    // The appearance is shared by the whole process, so it is set back to light for the tests that
    // run afterwards.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // The relative day of the newest: yesterday, a weekday within the week.
    EXPECT_EQ(ajustesFechaNovedad(dia(2026, 10, 4), 0, reloj), QStringLiteral("Ayer"));
    // 1 October is four days before the clock's 5 October, near enough to be named by its weekday.
    EXPECT_EQ(ajustesFechaNovedad(dia(2026, 10, 1), 0, reloj), QStringLiteral("Jueves"));
    // An empty list: the closing note alone.
    AjustesNovedadesPane solo({}, reloj);
    EXPECT_EQ(solo.formulario()->secciones().size(), 1);
}

namespace {

struct Imagenes : ::testing::Test {
    // Declared first and so destroyed last: the folder outlives the pipeline that keeps its cache
    // inside it.
    QTemporaryDir dir;
    std::unique_ptr<TaTuberiaImagen> tuberia;
    std::unique_ptr<TaCacheImagenes> cache;
    void SetUp() override
    {
        tuberia = std::make_unique<TaTuberiaImagen>(dir.filePath(QStringLiteral("cache")));
        cache = std::make_unique<TaCacheImagenes>();
    }
    QWidget *etiqueta(const QString &t) { return new QLabel(t); }
    // Returns a view without a parent, which the caller must own. The view gets plain pointers to
    // the fixture's cache and pipeline, and its factories capture the fixture, so it has to be
    // gone before the fixture is. A missing size leaves it to the view's own geometry.
    AjustesImagenRemota *vista(const std::optional<QUrl> &url, std::optional<QSize> tamano = QSize(45, 45))
    {
        return new AjustesImagenRemota(
            url, tamano, [this] { return etiqueta(QStringLiteral("respaldo")); }, [this] { return etiqueta(QStringLiteral("cargando")); },
            nullptr, cache.get(), tuberia.get());
    }
};

} // namespace

TEST_F(Imagenes, SinDireccionRespaldoYConFalloTambienHastaOtraDireccion)
{
    std::unique_ptr<AjustesImagenRemota> nada(vista(std::nullopt));
    EXPECT_TRUE(nada->muestraRespaldo());
    EXPECT_EQ(nada->imagen(), nullptr);
    // Without an address nothing may be requested, so the pipeline stays idle.
    EXPECT_EQ(tuberia->descargasEnCurso(), 0);

    // A file the pipeline may not read fails: the fallback shows.
    QFile f(dir.filePath(QStringLiteral("foto.png")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pngDeColor(QSize(64, 64), Qt::red));
    // Closing writes out the buffered bytes before the pipeline gets the address.
    f.close();
    std::unique_ptr<AjustesImagenRemota> v(vista(QUrl::fromLocalFile(f.fileName())));
    v->show();
    // The refusal arrives later through the event loop, so the loading view is what shows first.
    EXPECT_TRUE(v->muestraCargando());
    ASSERT_TRUE(esperarQue([&] { return v->muestraRespaldo(); }, 3000));
    EXPECT_FALSE(v->tieneImagen());

    // Allowed now, under another name: loading again, then the picture.
    tuberia->permitirCarpeta(dir.path());
    QFile::copy(f.fileName(), dir.filePath(QStringLiteral("otra.png")));
    v->setUrl(QUrl::fromLocalFile(dir.filePath(QStringLiteral("otra.png"))));
    // A new address clears the earlier failure at once: the view returns to loading and does not
    // keep the fallback until the picture arrives.
    EXPECT_TRUE(v->muestraCargando());
    ASSERT_TRUE(esperarQue([&] { return v->tieneImagen(); }, 3000));
    EXPECT_FALSE(v->muestraRespaldo());
}

// Another member's photo that names a device or a FIFO (even one in a folder the pipeline reads):
// nothing is read, the fallback shows, under an address-space cap.
TEST_F(Imagenes, UnDispositivoOUnaFifoDanElRespaldo)
{
    // The folder is allowed, so the FIFO is refused for the kind of file it is and not for where
    // it lies.
    tuberia->permitirCarpeta(dir.path());
    const QString fifo = dir.filePath(QStringLiteral("fifo.png"));
    // Opening a FIFO for reading normally blocks until someone writes, and /dev/zero never ends,
    // so both addresses would hold up or exhaust a reader that merely opened the path. The ".png"
    // ending shows that the name does not decide.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The cap holds from here to the end of the test, so an endless read would run into it instead
    // of taking the machine's memory.
    TopeMemoria tope;
    for (const QUrl &url : {QUrl(QStringLiteral("file:///dev/zero")), QUrl::fromLocalFile(fifo)}) {
        std::unique_ptr<AjustesImagenRemota> v(vista(url));
        v->setCircular(true);
        v->show();
        ASSERT_TRUE(esperarQue([&] { return v->muestraRespaldo(); }, 3000)) << url.toString().toStdString();
        EXPECT_FALSE(v->tieneImagen());
    }
}

TEST_F(Imagenes, SinTamanoNadaSePideHastaQueLaVistaTieneSitio)
{
    tuberia->permitirCarpeta(dir.path());
    QFile f(dir.filePath(QStringLiteral("foto.png")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pngDeColor(QSize(64, 64), Qt::blue));
    f.close();
    // No size is given, so the view has to take the one to decode for from its own geometry.
    std::unique_ptr<AjustesImagenRemota> v(vista(QUrl::fromLocalFile(f.fileName()), std::nullopt));
    v->resize(0, 0);
    // Leaves time for a request made too early to deliver its picture, which the next two checks
    // would then notice.
    girar(100);
    EXPECT_TRUE(v->muestraCargando());
    EXPECT_FALSE(v->tieneImagen());
    // Getting an area is what starts the load; the address was not set again.
    v->resize(45, 45);
    v->show();
    ASSERT_TRUE(esperarQue([&] { return v->tieneImagen(); }, 3000));
}

TEST_F(Imagenes, OlvidarUnaFotoQuitaSusCuatroEntradas)
{
    const QString prefijo = QStringLiteral("https://almacen.ejemplo.app/v0/b/tandelo/o/");
    // The prefix is global to the process, so the old value is kept and put back at the end.
    const QString antes = TaMiniatura::prefijoDescarga();
    TaMiniatura::fijarPrefijoDescarga(prefijo);
    const QUrl foto(prefijo + QStringLiteral("fotos%2Fana.jpg?alt=media"));
    const QList<QUrl> dirs = ajustesDireccionesFoto(foto);
    ASSERT_EQ(dirs.size(), 4);
    // Four different addresses, since two equal ones would leave a cached form untested.
    EXPECT_EQ(QSet<QUrl>(dirs.begin(), dirs.end()).size(), 4);
    const QString raiz = dir.filePath(QStringLiteral("disco"));
    const QImage img = QImage::fromData(pngDeColor(QSize(8, 8), Qt::green));
    for (const QUrl &u : dirs) {
        // Fills both caches for each form: the picture in memory, and a small file on disk whose
        // content does not matter.
        cache->guardar(u, img);
        QFile t(dir.filePath(QStringLiteral("t")));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("x");
        t.close();
        ASSERT_TRUE(TaCacheDisco::guardar(raiz, u, t.fileName()));
    }
    // A neighbouring photo that must survive, so that emptying the whole cache would not pass.
    const QUrl otra(prefijo + QStringLiteral("fotos%2Fbeto.jpg?alt=media"));
    cache->guardar(otra, img);

    // The call clears memory before it returns, which is why that is checked without waiting. The
    // disk entries are only certain to be gone once the future has finished.
    QFuture<void> hecho = ajustesOlvidarFoto(foto, cache.get(), raiz);
    for (const QUrl &u : dirs)
        EXPECT_FALSE(cache->contiene(u)) << u.toString().toStdString();
    EXPECT_TRUE(cache->contiene(otra));
    hecho.waitForFinished();
    for (const QUrl &u : dirs)
        EXPECT_FALSE(TaCacheDisco::buscar(raiz, u)) << u.toString().toStdString();

    // No thumbnail form: the address itself four times. A file address: nothing is touched.
    const QUrl suelta(QStringLiteral("https://otro.ejemplo/a.png"));
    EXPECT_EQ(ajustesDireccionesFoto(suelta), (QList<QUrl>{suelta, suelta, suelta, suelta}));
    const QUrl archivo = QUrl::fromLocalFile(dir.filePath(QStringLiteral("foto.png")));
    cache->guardar(archivo, img);
    // A local file is not a cached download, so forgetting it leaves its entry alone, and the
    // returned future can still be waited on.
    ajustesOlvidarFoto(archivo, cache.get(), raiz).waitForFinished();
    EXPECT_TRUE(cache->contiene(archivo));
    TaMiniatura::fijarPrefijoDescarga(antes);
}

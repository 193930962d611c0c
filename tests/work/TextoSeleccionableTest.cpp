// The title that lays its own text out is a selectable QLabel to look at and to use: the same sizes
// for every width, the same pixels, the same selection under the same drag; another text is shaped
// once and laid out once per width; the keyboard and the context menu copy what is selected.
#include "work/kit/TextoSeleccionable.h"

#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPinturaCopiada.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kLargo =
    QStringLiteral("Preparar el informe trimestral de ventas con las cifras de marzo, abril y mayo para la junta");

struct Caso {
    const char *nombre;
    QString texto;
    bool tachada = false;
    bool hecha = false;   // the done task's colour
};

const Caso kCasos[] = {
    {"corto", QStringLiteral("Llamar a Marta")},
    {"largo", kLargo},
    {"tachado y gris", kLargo, true, true},
    {"varias líneas", QStringLiteral("Primera línea\n\nTercera, tras una vacía\nY la última")},
    {"palabra más ancha que la fila", QStringLiteral("Ver ") + QStringLiteral("abcdefghij").repeated(12) + QStringLiteral(" fin")},
    {"acentos y emoji", QStringLiteral("Revisión del año 😀 con Íñigo y Ñandú, “entre comillas”…")},
    {"espacios dobles y final", QStringLiteral("Dos  espacios   y uno al final ")},
};

template <class L> void preparar(L &l, const Caso &c)
{
    taEstilo(&l, TaEstilo::titulo2);
    if (c.tachada) {
        QFont f = l.font();
        f.setStrikeOut(true);
        l.setFont(f);
    }
    if (c.hecha) {
        QPalette p = l.palette();
        p.setColor(QPalette::WindowText, QColor(140, 140, 150));
        l.setPalette(p);
    }
}

// A QLabel selectable by the mouse, as the title was.
std::unique_ptr<QLabel> etiquetaQt(const Caso &c)
{
    auto l = std::make_unique<QLabel>(c.texto);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    preparar(*l, c);
    return l;
}

std::unique_ptr<TextoSeleccionable> titulo(const Caso &c)
{
    auto l = std::make_unique<TextoSeleccionable>(c.texto);
    preparar(*l, c);
    return l;
}

QImage sobreBlanco(QWidget &w)
{
    QImage i(w.size(), QImage::Format_ARGB32_Premultiplied);
    i.fill(Qt::white);
    w.render(&i, QPoint(), QRegion(), QWidget::DrawChildren);
    return i;
}

void arrastrar(QWidget &w, QPoint desde, QPoint hasta)
{
    QMouseEvent p(QEvent::MouseButtonPress, desde, w.mapToGlobal(desde), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &p);
    QMouseEvent m(QEvent::MouseMove, hasta, w.mapToGlobal(hasta), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &m);
    QMouseEvent r(QEvent::MouseButtonRelease, hasta, w.mapToGlobal(hasta), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(&w, &r);
}

} // namespace

TEST(TextoSeleccionable, MideYPintaComoUnaEtiquetaSeleccionable)
{
    TaPinturaCopiada::olvidar();
    for (const Caso &c : kCasos) {
        const auto qt = etiquetaQt(c);
        const auto mio = titulo(c);
        EXPECT_EQ(mio->sizeHint(), qt->sizeHint()) << c.nombre;
        EXPECT_EQ(mio->minimumSizeHint(), qt->minimumSizeHint()) << c.nombre;
        for (int ancho : {0, 40, 90, 180, 260, 333, 520, 900})
            EXPECT_EQ(mio->heightForWidth(ancho), qt->heightForWidth(ancho)) << c.nombre << " " << ancho;
        // Painted taller than the text too: centred in its height as QLabel centres it.
        for (const QSize tam : {QSize(180, qt->heightForWidth(180)), QSize(333, qt->heightForWidth(333) + 13),
                                QSize(520, qt->heightForWidth(520))}) {
            qt->resize(tam);
            mio->resize(tam);
            EXPECT_EQ(sobreBlanco(*mio), sobreBlanco(*qt)) << c.nombre << " " << tam.width();
        }
        // The same drag selects the same characters, drawn the same.
        qt->resize(260, qt->heightForWidth(260) + 6);
        mio->resize(qt->size());
        const QPoint desde(12, qt->height() / 3), hasta(qt->width() - 30, qt->height() - 4);
        arrastrar(*qt, desde, hasta);
        arrastrar(*mio, desde, hasta);
        // (The document's selection ends its paragraphs with U+2029.)
        EXPECT_EQ(mio->textoSeleccionado(), qt->selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'))) << c.nombre;
        EXPECT_FALSE(mio->textoSeleccionado().isEmpty()) << c.nombre;
        EXPECT_EQ(sobreBlanco(*mio), sobreBlanco(*qt)) << c.nombre << " seleccionado";
    }
}

// Put in a header kept for another task: the new text is shaped once, each width laid out once,
// and it shows what a title made with that text shows, painted once. A text measured before (the
// task seen before, in this title or another) is measured from the memo: only its paint, when not
// copied, lays it out.
TEST(TextoSeleccionable, OtroTextoSeDisponeUnaVezYSeVeComoUnoNuevo)
{
    const QString corto = QStringLiteral("Llamar a Marta");
    int n = 0;
    for (const auto &[antes, despues] : {std::pair{corto, kLargo}, std::pair{kLargo, corto},
                                         std::pair{kLargo, kLargo + QStringLiteral(" y la del año")}}) {
        // Texts no title has measured yet.
        const QString sufijo = QStringLiteral(" (%1)").arg(++n);
        const auto hacer = [](QWidget &ventana, const QString &texto) {
            auto *v = new QVBoxLayout(&ventana);
            auto *l = new TextoSeleccionable(texto, &ventana);
            taEstilo(l, TaEstilo::titulo2);
            v->addWidget(l);
            v->addStretch(1);
            ventana.resize(260, 220);
            ventana.show();
            return l;
        };
        struct Cuenta : QObject {
            int n = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                n += e->type() == QEvent::Paint;
                return false;
            }
        };
        QWidget usada, otra;
        TextoSeleccionable *l = hacer(usada, antes + sufijo);
        TextoSeleccionable *segundo = hacer(otra, antes + sufijo);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&usada));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&otra));
        QTest::qWait(50);
        Cuenta pinturas;
        l->installEventFilter(&pinturas);
        const int formas = l->formas(), disposiciones = l->disposiciones();
        l->ponerTexto(despues + sufijo);
        // Its paint first, then a while for any second one.
        (void)QTest::qWaitFor([&] { return l->formas() - formas >= 1 && pinturas.n >= 1; }, 5000);
        QTest::qWait(150);
        EXPECT_EQ(l->formas() - formas, 1);
        // The hints (the document's own width: three or four widths), one line, the widest word,
        // and the width it was given, each once.
        EXPECT_LE(l->disposiciones() - disposiciones, 8);
        const int tras = l->disposiciones();
        for (int i = 0; i < 3; ++i)
            (void)l->heightForWidth(l->width());
        TaPinturaCopiada::olvidar();   // painted, not copied
        l->repaint();
        EXPECT_EQ(l->disposiciones(), tras);
        EXPECT_EQ(pinturas.n, 2);   // the change, and the repaint asked above
        l->removeEventFilter(&pinturas);

        // The other title takes the text measured above: its paint alone lays it out.
        const int antesSegundo = segundo->disposiciones();
        TaPinturaCopiada::olvidar();
        segundo->ponerTexto(despues + sufijo);
        (void)QTest::qWaitFor([&] { return segundo->disposiciones() - antesSegundo >= 1; }, 5000);
        QTest::qWait(150);
        EXPECT_EQ(segundo->disposiciones() - antesSegundo, 1);

        QWidget nueva;
        TextoSeleccionable *fresco = hacer(nueva, despues + sufijo);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&nueva));
        (void)QTest::qWaitFor([&] {
            return l->size() == fresco->size() && segundo->size() == fresco->size() && l->grab().toImage() == fresco->grab().toImage();
        }, 5000);
        for (TextoSeleccionable *x : {l, segundo}) {
            EXPECT_EQ(x->text(), despues + sufijo);
            EXPECT_EQ(x->size(), fresco->size());
            EXPECT_EQ(x->grab().toImage(), fresco->grab().toImage());
        }
    }
}

TEST(TextoSeleccionable, CopiaConElTecladoYConElMenu)
{
    QWidget ventana;
    auto *v = new QVBoxLayout(&ventana);
    auto *l = new TextoSeleccionable(kLargo, &ventana);
    v->addWidget(l);
    ventana.resize(300, 200);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(l);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(QAccessible::Name), kLargo);

    arrastrar(*l, QPoint(2, l->height() / 2), QPoint(l->width() - 2, l->height() / 2));
    const QString elegido = l->textoSeleccionado();
    ASSERT_FALSE(elegido.isEmpty());
    EXPECT_TRUE(kLargo.contains(elegido));
    EXPECT_TRUE(l->hasFocus());
    QGuiApplication::clipboard()->setText(QStringLiteral("otra cosa"));
    QTest::keyClick(l, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), elegido);

    QTest::keyClick(l, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(l->textoSeleccionado(), kLargo);

    // The menu's "Copiar" (Qt's own words) copies what is selected; "Seleccionar todo" selects all.
    l->seleccionar(0, 8);
    QGuiApplication::clipboard()->setText(QStringLiteral("otra cosa"));
    const auto elegirDelMenu = [l](const char *accion) {
        QTimer::singleShot(50, [accion] {
            if (auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *x : m->actions())
                    if (x->objectName() == QLatin1String(accion))
                        x->trigger();
                m->close();
            }
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), l->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(l, &e);
    };
    elegirDelMenu("edit-copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kLargo.left(8));
    elegirDelMenu("select-all");
    EXPECT_EQ(l->textoSeleccionado(), kLargo);

    // Leaving it drops the selection, as a selectable QLabel does.
    auto *otro = new QWidget(&ventana);
    otro->setFocusPolicy(Qt::StrongFocus);
    otro->show();
    otro->setFocus(Qt::OtherFocusReason);
    QTest::qWait(20);
    EXPECT_TRUE(l->textoSeleccionado().isEmpty());
}

namespace {

// A row's value: one line, right-aligned and centred in the row's height, in the rows' grey.
template <class L> void comoValor(L &l)
{
    taEstilo(&l, TaEstilo::subencabezado, TaColor::etiqueta2());
    l.setWordWrap(false);
    l.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

// The rows' values are such texts on one line, right-aligned: the same sizes and pixels as the
// selectable QLabel they were, at their own width, wider, narrower than the text (a long value
// given way to the row's label) and taller. A drag over one selects the characters under it,
// drawn selected (the QLabel hit-tested its document away from where it drew it: the same drag
// selected nothing there).
TEST(TextoSeleccionable, UnValorDeUnaLineaMideYPintaComoUnaEtiquetaSeleccionable)
{
    TaPinturaCopiada::olvidar();
    for (const QString &texto : {QStringLiteral("Alta"), QStringLiteral("21 dic 2026, 10:30"), QStringLiteral("Sin fecha"),
                                 QStringLiteral("Ñandú y Íñigo 😀 “revisión” del año"), QStringLiteral("Dos  espacios ")}) {
        QLabel qt(texto);
        qt.setTextFormat(Qt::PlainText);
        qt.setTextInteractionFlags(Qt::TextSelectableByMouse);
        comoValor(qt);
        TextoSeleccionable mio(texto);
        comoValor(mio);
        const QString nombre = texto;
        EXPECT_EQ(mio.sizeHint(), qt.sizeHint()) << qPrintable(nombre);
        EXPECT_EQ(mio.minimumSizeHint(), qt.minimumSizeHint()) << qPrintable(nombre);
        EXPECT_EQ(mio.hasHeightForWidth(), qt.hasHeightForWidth()) << qPrintable(nombre);
        const QSize propio = qt.sizeHint();
        for (const QSize tam : {propio, QSize(propio.width() + 40, propio.height()), QSize(propio.width() - 17, propio.height()),
                                QSize(propio.width() + 9, propio.height() + 13)}) {
            qt.resize(tam);
            mio.resize(tam);
            EXPECT_EQ(sobreBlanco(mio), sobreBlanco(qt)) << qPrintable(nombre) << " " << tam.width() << "x" << tam.height();
        }
        // From the right end to the middle: the second half, drawn as a selection.
        mio.resize(propio.width() + 40, propio.height() + 6);
        const QImage antes = sobreBlanco(mio);
        const int medio = mio.width() - propio.width() / 2;
        arrastrar(mio, QPoint(mio.width() - 1, mio.height() / 2), QPoint(medio, mio.height() / 2));
        const QString elegido = mio.textoSeleccionado();
        EXPECT_FALSE(elegido.isEmpty()) << qPrintable(nombre);
        EXPECT_TRUE(texto.endsWith(elegido)) << qPrintable(nombre) << " " << qPrintable(elegido);
        EXPECT_LT(elegido.size(), texto.size()) << qPrintable(nombre);
        EXPECT_NE(sobreBlanco(mio), antes) << qPrintable(nombre);
        mio.seleccionar(0, 0);
        EXPECT_EQ(sobreBlanco(mio), antes) << qPrintable(nombre);
    }
}

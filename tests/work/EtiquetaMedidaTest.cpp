// The label that keeps its height per width: the height it gives is QLabel's own for every width,
// a width asked again lays nothing out, and a new text, wrapping, margin or font measures anew
// (each a row of the table, against a plain QLabel given the same change).
#include "work/kit/EtiquetaMedida.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString kNombre = QString::fromUtf8("Ventas del trimestre de la región norte con un nombre largo ").repeated(30);

} // namespace

TEST(EtiquetaMedida, DaLaAlturaDeQLabelYMideUnaVezPorAncho)
{
    EtiquetaMedida e(kNombre);
    QLabel l(kNombre);
    e.setWordWrap(true);
    l.setWordWrap(true);
    for (int ancho : {120, 300, 640, 300, 120, 640, 1, 5000})
        EXPECT_EQ(e.heightForWidth(ancho), l.heightForWidth(ancho)) << ancho;
    EXPECT_EQ(e.preguntas(), 8);
    EXPECT_EQ(e.medidas(), 5);   // 120, 300, 640, 1 and 5000 once each
}

TEST(EtiquetaMedida, UnCambioQueMueveLaAlturaMideDeNuevo)
{
    struct Caso {
        const char *nombre;
        std::function<void(QLabel &)> cambiar;
    };
    const Caso casos[] = {
        {"texto", [](QLabel &x) { x.setText(x.text() + x.text()); }},
        {"sin ajuste", [](QLabel &x) { x.setWordWrap(false); }},
        {"margen", [](QLabel &x) { x.setMargin(12); }},
        {"márgenes", [](QLabel &x) { x.setContentsMargins(30, 10, 30, 10); }},
        {"sangría", [](QLabel &x) { x.setIndent(40); }},
        {"fuente", [](QLabel &x) {
             QFont f = x.font();
             f.setPointSizeF(f.pointSizeF() * 2);
             x.setFont(f);
         }},
    };
    for (const Caso &c : casos) {
        EtiquetaMedida e(kNombre);
        QLabel l(kNombre);
        e.setWordWrap(true);
        l.setWordWrap(true);
        const int antes = e.heightForWidth(300);
        ASSERT_EQ(antes, l.heightForWidth(300)) << c.nombre;
        c.cambiar(e);
        c.cambiar(l);
        EXPECT_EQ(e.heightForWidth(300), l.heightForWidth(300)) << c.nombre;
        EXPECT_EQ(e.medidas(), 2) << c.nombre;
    }
}

// A label the mouse can select text in is painted once when its window shows and settles, made
// selectable by its maker (the details' names) or born so, wrapping or not: QLabel laid its text
// out at the first paint and asked for another, so each was painted twice, its parent under it.
TEST(EtiquetaMedida, SeleccionableSePintaUnaVez)
{
    const struct {
        const char *caso;
        bool nace;   // EtiquetaSeleccionable
        bool envuelve;
    } casos[] = {{"hecha seleccionable, envuelve", false, true},
                 {"hecha seleccionable, una línea", false, false},
                 {"nace seleccionable, envuelve", true, true},
                 {"nace seleccionable, una línea", true, false}};
    for (const auto &c : casos) {
        QWidget ventana;
        auto *v = new QVBoxLayout(&ventana);
        const QString texto = QStringLiteral("Preparar el informe trimestral de ventas con las cifras de marzo");
        EtiquetaMedida *l = c.nace ? new EtiquetaSeleccionable(texto, &ventana) : new EtiquetaMedida(texto, &ventana);
        if (!c.nace)
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(c.envuelve);
        v->addWidget(l);
        struct Cuenta : QObject {
            int n = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                n += e->type() == QEvent::Paint;
                return false;
            }
        } pinturas;
        l->installEventFilter(&pinturas);
        ventana.resize(300, 200);
        ventana.show();
        // Its paint first, then a while for any second one.
        (void)QTest::qWaitFor([&] { return pinturas.n >= 1; }, 5000);
        QTest::qWait(150);
        EXPECT_EQ(pinturas.n, 1) << c.caso;
        EXPECT_EQ(l->text(), texto) << c.caso;
    }
}

// A selectable label given another text (a detail's title, a row's value, kept for another task)
// shows what a label made with that text shows: the same height for every width, the same
// pixels, painted once; and its text is laid out once for the change (the width set), then twice
// by the measure that settles it, not once more for each of QLabel's settings. Each row: the text
// before and after, wrapping or not, the font struck out (a done task's title).
TEST(EtiquetaMedida, SeleccionableConOtroTextoSeVeComoUnaNueva)
{
    const QString corto = QStringLiteral("Llamar a Marta");
    const QString largo =
        QStringLiteral("Preparar el informe trimestral de ventas con las cifras de marzo, abril y mayo para la junta");
    const struct {
        const char *caso;
        QString antes, despues;
        bool envuelve, tachada;
    } casos[] = {{"corto a largo, envuelve", corto, largo, true, false},
                 {"largo a corto, envuelve", largo, corto, true, false},
                 {"largo a más largo, envuelve", largo, largo + QStringLiteral(" y la del año"), true, false},
                 {"una línea", corto, QStringLiteral("Ana Pérez"), false, false},
                 {"tachada", corto, largo, true, true}};
    for (const auto &c : casos) {
        const auto hacer = [&](QWidget &ventana, const QString &texto) {
            auto *v = new QVBoxLayout(&ventana);
            auto *l = new EtiquetaSeleccionable(texto, &ventana);
            l->setTextFormat(Qt::PlainText);
            l->setWordWrap(c.envuelve);
            if (c.tachada) {
                QFont f = l->font();
                f.setStrikeOut(true);
                l->setFont(f);
            }
            v->addWidget(l);
            v->addStretch(1);
            ventana.resize(260, 220);
            ventana.show();
            return l;
        };
        QWidget usada, nueva;
        EtiquetaSeleccionable *l = hacer(usada, c.antes);
        EtiquetaSeleccionable *fresca = hacer(nueva, c.despues);
        QTest::qWait(100);

        QTextDocument *documento = l->findChild<QTextDocument *>();
        ASSERT_TRUE(documento) << c.caso;
        int disposiciones = 0;
        QObject::connect(documento->documentLayout(), &QAbstractTextDocumentLayout::update,
                         [&disposiciones](const QRectF &) { ++disposiciones; });
        struct Cuenta : QObject {
            int n = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                n += e->type() == QEvent::Paint;
                return false;
            }
        } pinturas;
        l->installEventFilter(&pinturas);
        l->ponerTexto(c.despues);
        EXPECT_LE(disposiciones, 3) << c.caso;
        (void)QTest::qWaitFor([&] { return pinturas.n >= 1 && l->size() == fresca->size(); }, 5000);
        QTest::qWait(150);

        EXPECT_EQ(l->text(), c.despues) << c.caso;
        EXPECT_EQ(pinturas.n, 1) << c.caso;
        EXPECT_EQ(l->size(), fresca->size()) << c.caso;
        QLabel plano(c.despues);
        plano.setWordWrap(c.envuelve);
        plano.setTextInteractionFlags(Qt::TextSelectableByMouse);
        plano.setFont(fresca->font());
        for (int ancho : {90, 180, 260, 700})
            EXPECT_EQ(l->heightForWidth(ancho), plano.heightForWidth(ancho)) << c.caso << " " << ancho;
        EXPECT_EQ(l->grab().toImage(), fresca->grab().toImage()) << c.caso;
        l->removeEventFilter(&pinturas);
    }
}

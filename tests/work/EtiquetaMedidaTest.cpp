// The label that keeps its height per width: the height it gives is QLabel's own for every width,
// a width asked again lays nothing out, and a new text, wrapping, margin or font measures anew
// (each a row of the table, against a plain QLabel given the same change).
#include "work/kit/EtiquetaMedida.h"

#include <QFont>
#include <QTest>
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
        QTest::qWait(150);
        EXPECT_EQ(pinturas.n, 1) << c.caso;
        EXPECT_EQ(l->text(), texto) << c.caso;
    }
}

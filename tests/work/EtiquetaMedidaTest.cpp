// The label that keeps its height per width: the height it gives is QLabel's own for every width,
// a width asked again lays nothing out, and a new text, wrapping, margin or font measures anew
// (each a row of the table, against a plain QLabel given the same change).
#include "work/kit/EtiquetaMedida.h"

#include <QFont>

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

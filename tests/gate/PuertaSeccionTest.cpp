// A form section's one-field row, offscreen, in both appearances: the field is the row's own
// surface (no box of the style's base inside the row), and it is the field its caller named.
#include "gate/PuertaHoja.h"

#include "support/CapturaPng.h"
#include "theme/color/TaApariencia.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QTest>

TEST(PuertaSeccion, ElCampoDeUnaFilaEsDelColorDeLaFila)
{
    for (const auto &[nombre, modo] :
         {std::pair{"claro", TaApariencia::Modo::Claro}, std::pair{"oscuro", TaApariencia::Modo::Oscuro}}) {
        TaApariencia::compartida().setModo(modo);
        PuertaSeccion seccion(QStringLiteral("Código del correo"));
        QLineEdit *campo = seccion.agregarCampo(QStringLiteral("codigo"), QStringLiteral("Código del correo"),
                                                QStringLiteral("XXXX-XXXX"), true);
        ASSERT_TRUE(campo) << nombre;
        EXPECT_EQ(campo->objectName(), QStringLiteral("codigo")) << nombre;
        EXPECT_EQ(campo->accessibleName(), QStringLiteral("Código del correo")) << nombre;
        EXPECT_EQ(campo->placeholderText(), QStringLiteral("XXXX-XXXX")) << nombre;
        EXPECT_EQ(campo->echoMode(), QLineEdit::Password) << nombre;
        seccion.resize(360, seccion.sizeHint().height());
        seccion.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&seccion));
        const QImage imagen = seccion.grab().toImage();
        capturarPng(&seccion, QStringLiteral("PuertaSeccion_campo_") + QString::fromLatin1(nombre));
        // Beside the field, inside its row, and inside the field past its placeholder: one colour.
        const QRect c(campo->mapTo(&seccion, QPoint(0, 0)), campo->size());
        const double escala = imagen.devicePixelRatio();
        const auto pixel = [&](QPoint p) { return imagen.pixelColor(int(p.x() * escala), int(p.y() * escala)); };
        const QColor fila = pixel(QPoint(c.left() - 6, c.center().y()));
        const QColor dentro = pixel(QPoint(c.right() - 8, c.center().y()));
        EXPECT_EQ(dentro.name(), fila.name()) << nombre;
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

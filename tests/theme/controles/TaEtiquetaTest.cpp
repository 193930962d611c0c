/*
 * Checks a label made of a symbol and a title: its size hint, its accessible text and its painted
 * pixels. Sizes are compared with what TaDisenoEtiqueta::medir gives for the same content, not
 * with fixed numbers, so the tests do not depend on the font in use. The painting test runs in
 * light and dark, saves a capture of each, and searches the grabbed image column by column for ink
 * of the expected colour.
 */
#include "theme/controles/TaEtiqueta.h"

#include "support/CapturaPng.h"
#include "theme/controles/TaAccesible.h"
#include "theme/texto/TaDisenoEtiqueta.h"
#include "EntornoTema.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>

#include <cmath>

namespace {

// Columns of `img` holding at least one pixel of `color` (nearly).
QList<int> columnasCon(const QImage &img, const QColor &color)
{
    // Columns come out in ascending order and once each, because the inner loop stops at the first
    // match. A channel may differ by up to 39, so for a target of 120 a value of 159 counts and
    // 160 does not; fainter edge pixels drop out.
    QList<int> r;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40 &&
                std::abs(c.blue() - color.blue()) < 40 && c.alpha() > 200) {
                r.append(x);
                break;
            }
        }
    return r;
}

} // namespace

TEST(TaEtiqueta, TamanoYLecturaDelTitulo)
{
    TaEtiqueta e(QStringLiteral("calendar"), QStringLiteral("Agenda"));
    // Reads the label anew on each call, so the same check serves after the title and the font
    // change. Rounding up keeps fractions from being cut: 61.2 needs 62 pixels.
    const auto ideal = [&] {
        const QSizeF s = TaDisenoEtiqueta::medir(e.simbolo(), e.titulo(), e.font());
        return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
    };
    EXPECT_EQ(e.sizeHint(), ideal());
    const int corto = e.sizeHint().width();

    e.setTitulo(QStringLiteral("Agenda de la semana"));
    EXPECT_GT(e.sizeHint().width(), corto);
    EXPECT_EQ(e.sizeHint(), ideal());
    QFont grande = e.font();
    // pointSizeF is -1 for a font sized in pixels, so this relies on the label's font being sized
    // in points.
    grande.setPointSizeF(grande.pointSizeF() * 2);
    e.setFont(grande);
    EXPECT_EQ(e.sizeHint(), ideal());

    // One element read by its title; the symbol is not read.
    EXPECT_EQ(TaAccesible::rol(&e), QAccessible::StaticText);
    EXPECT_EQ(e.accessibleName(), QStringLiteral("Agenda de la semana"));
    EXPECT_FALSE(e.accessibleName().contains(QStringLiteral("calendar")));
}

TEST(TaEtiqueta, PintaSimboloYTituloEnSuColor)
{
    for (const bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QWidget fondo;
        QPalette p = fondo.palette();
        p.setColor(QPalette::Window, oscuro ? Qt::black : Qt::white);
        fondo.setPalette(p);
        fondo.setAutoFillBackground(true);
        auto *capa = new QHBoxLayout(&fondo);
        auto *etiqueta = new TaEtiqueta(QStringLiteral("calendar"), QStringLiteral("Agenda"));
        auto *azul = new TaEtiqueta(QStringLiteral("star"), QStringLiteral("Favoritos"));
        azul->setColor(TaColor::azul());
        capa->addWidget(etiqueta);
        capa->addWidget(azul);
        fondo.show();
        QApplication::processEvents();
        capturarPng(&fondo, oscuro ? QStringLiteral("etiquetas-oscuro") : QStringLiteral("etiquetas-claro"));

        // The symbol on the left, then 4 points of air, then the title: ink on both sides of the gap.
        const QImage img = etiqueta->grab().toImage();
        const QList<int> tinta = columnasCon(img, TaColor::etiqueta().actual());
        ASSERT_FALSE(tinta.isEmpty()) << oscuro;
        // Finds the widest run of columns without ink: neighbours at 10 and 15 leave 15 - 10 - 1 =
        // 4 empty columns.
        int hueco = 0;
        for (int i = 1; i < tinta.size(); ++i)
            hueco = std::max(hueco, tinta[i] - tinta[i - 1] - 1);
        EXPECT_GE(hueco, int(TaDisenoEtiqueta::kEspacio) - 1) << oscuro;
        // In an image 80 wide, the ink must begin before column 20 and end after column 60.
        EXPECT_LT(tinta.first(), img.width() / 4) << oscuro;
        EXPECT_GT(tinta.last(), img.width() * 3 / 4) << oscuro;
        EXPECT_FALSE(columnasCon(azul->grab().toImage(), TaColor::azul().actual()).isEmpty()) << oscuro;
        // No column may keep the default ink, so the colour set has to reach the symbol and the
        // title alike.
        EXPECT_TRUE(columnasCon(azul->grab().toImage(), TaColor::etiqueta().actual()).isEmpty()) << oscuro;
    }
}

#include "theme/color/TaApariencia.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QStyle>

namespace {
QPalette paletaConVentana(QColor ventana)
{
    QPalette p = QApplication::style()->standardPalette();
    p.setColor(QPalette::Window, ventana);
    return p;
}
} // namespace

TEST(TaApariencia, EsOscuraSegunLaVentana)
{
    EXPECT_TRUE(TaApariencia::esOscura(paletaConVentana(QColor(0x1e, 0x1e, 0x1e))));
    EXPECT_FALSE(TaApariencia::esOscura(paletaConVentana(QColor(0xf5, 0xf5, 0xf5))));
}

TEST(TaApariencia, ModoElegidoYSistema)
{
    auto &ap = TaApariencia::compartida();
    ap.setModo(TaApariencia::Modo::Sistema);
    QApplication::setPalette(paletaConVentana(Qt::white));
    ASSERT_FALSE(ap.oscuro());
    QSignalSpy cambios(&ap, &TaApariencia::cambio);

    ap.setModo(TaApariencia::Modo::Oscuro);
    EXPECT_TRUE(ap.oscuro());
    EXPECT_TRUE(TaApariencia::esOscura(QApplication::palette())); // Qt's widgets follow
    ASSERT_EQ(cambios.count(), 1);
    EXPECT_TRUE(cambios.at(0).at(0).toBool());

    ap.setModo(TaApariencia::Modo::Oscuro); // same mode: no signal
    EXPECT_EQ(cambios.count(), 1);

    ap.setModo(TaApariencia::Modo::Claro);
    EXPECT_FALSE(ap.oscuro());
    EXPECT_EQ(cambios.count(), 2);

    // Back to the system: the desktop's palette decides, and its changes are followed.
    ap.setModo(TaApariencia::Modo::Sistema);
    QApplication::setPalette(paletaConVentana(QColor(0x20, 0x20, 0x20)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ap.oscuro());
    QApplication::setPalette(paletaConVentana(Qt::white));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ap.oscuro());
}

TEST(TaApariencia, ElegidoIgnoraCambiosDelEscritorio)
{
    auto &ap = TaApariencia::compartida();
    ap.setModo(TaApariencia::Modo::Claro);
    QApplication::setPalette(paletaConVentana(QColor(0x10, 0x10, 0x10)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ap.oscuro());
    ap.setModo(TaApariencia::Modo::Sistema);
}

// A widget with a style sheet (the lists' "background: transparent") holds a palette the sheet
// worked out when it was first shown. Flipping the appearance while the app runs must reach it
// and what it holds (its scroll bar, a label inside), as a widget without a sheet is reached.
TEST(TaApariencia, LasHojasDeEstiloSiguenElCambio)
{
    auto &ap = TaApariencia::compartida();
    ap.setModo(TaApariencia::Modo::Claro);
    QWidget ventana;
    auto *lista = new QListView(&ventana);
    lista->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    auto *etiqueta = new QLabel(QStringLiteral("Hola"), lista->viewport());
    auto *sinHoja = new QListView(&ventana);
    auto *caja = new QVBoxLayout(&ventana);
    caja->addWidget(lista);
    caja->addWidget(sinHoja);
    ventana.resize(200, 300);
    ventana.show();
    QCoreApplication::processEvents();
    const struct {
        const char *caso;
        QWidget *w;
    } casos[] = {
        {"barra de la lista con hoja", lista->verticalScrollBar()},
        {"etiqueta dentro de la lista con hoja", etiqueta},
        {"barra de la lista sin hoja", sinHoja->verticalScrollBar()},
    };
    for (bool oscuro : {true, false, true}) {
        ap.setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QCoreApplication::processEvents();
        for (const auto &c : casos) {
            EXPECT_EQ(TaApariencia::esOscura(c.w->palette()), oscuro) << c.caso << (oscuro ? " (oscuro)" : " (claro)");
            EXPECT_EQ(c.w->palette().color(QPalette::WindowText).lightness() > 128, oscuro) << c.caso;
        }
    }
    ap.setModo(TaApariencia::Modo::Sistema);
}

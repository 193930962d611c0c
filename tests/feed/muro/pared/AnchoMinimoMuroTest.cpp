// The wall at the window's minimum width: the content column at its narrowest, beside the detail
// column, and no control's label cut, with and without a filter on.
#include "PantallaMuro.h"

#include "support/CapturaPng.h"
#include "support/ControlesRecortados.h"
#include "theme/EntornoTema.h"

#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

TEST_F(PantallaMuro, AlAnchoMinimoNingunControlSeRecorta)
{
    // The window's minimum (900) less the sidebar's narrowest (200): the wall at the content
    // column's narrowest (280), the detail column the rest; then the wall as wide as it likes.
    const struct {
        int ancho;
        FeedFiltro filtro;
        bool conEtiquetas;   // the filter and create buttons show their labels
    } casos[] = {
        {280, FeedFiltro::todo, false},
        {280, FeedFiltro::guardados, false},
        {560, FeedFiltro::todo, true},
        {560, FeedFiltro::reconocimientos, true},
    };
    for (const auto &c : casos) {
        a.modelo->ponerFiltro(c.filtro);
        a.pantalla->setMinimumWidth(0);
        a.pantalla->setFixedWidth(c.ancho);
        a.ventana->resize(c.ancho + 420, 700);
        girar(50);
        EXPECT_EQ(controlesRecortados(a.ventana.get()), QStringList()) << c.ancho << " " << int(c.filtro);
        // The mood card's title is read whole: on one line where it fits, else wrapped and as
        // tall as its lines.
        for (const char *nombre : {"tituloAnimo"}) {
            auto *l = a.pantalla->findChild<QLabel *>(QString::fromLatin1(nombre));
            ASSERT_TRUE(l) << nombre;
            if (!l->isVisibleTo(a.ventana.get()))
                continue;
            const bool cabe = QFontMetrics(l->font()).horizontalAdvance(l->text()) <= l->contentsRect().width();
            EXPECT_TRUE(cabe || (l->wordWrap() && l->height() >= l->heightForWidth(l->width())))
                << nombre << " " << c.ancho << ": " << l->width() << " × " << l->height();
        }
        QToolButton *filtro = a.pantalla->findChild<QToolButton *>(QStringLiteral("feed.lista.filtro"));
        QToolButton *crear = a.pantalla->botonCrear();
        ASSERT_TRUE(filtro && crear);
        for (QToolButton *b : {filtro, crear}) {
            EXPECT_EQ(b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon, c.conEtiquetas) << c.ancho << " " << b->text().toStdString();
            EXPECT_EQ(b->accessibleName(), b->text()) << c.ancho;   // spoken by its label either way
        }
        if (c.ancho == 280 && c.filtro == FeedFiltro::todo) {
            capturarPng(a.ventana.get(), QStringLiteral("muro_ancho_minimo"));
            capturarOscuro(a.ventana.get(), QStringLiteral("muro_ancho_minimo"));
        }
    }
    // The culture section at the same width: nothing cut either.
    a.modelo->ponerFiltro(FeedFiltro::todo);
    a.modelo->ponerSeccion(FeedSeccion::cultura);
    a.pantalla->setFixedWidth(280);
    a.ventana->resize(700, 700);
    girar(50);
    EXPECT_EQ(controlesRecortados(a.ventana.get()), QStringList());
    // The header's subtitle, under the title and the search, is read whole.
    ASSERT_EQ(a.modelo->subtitulo(), QStringLiteral("Reconocimientos, celebraciones y ánimo"));
    EXPECT_EQ(a.pantalla->subtitulo()->text(), a.modelo->subtitulo());
    EXPECT_TRUE(a.pantalla->subtitulo()->toolTip().isEmpty());
    capturarPng(a.ventana.get(), QStringLiteral("cultura_ancho_minimo"));
    capturarOscuro(a.ventana.get(), QStringLiteral("cultura_ancho_minimo"));
    a.modelo->ponerSeccion(FeedSeccion::muro);

    // A click on the narrow filter button still opens its menu.
    a.ventana->resize(700, 700);
    a.pantalla->setFixedWidth(280);
    girar(50);
    QToolButton *filtro = a.pantalla->findChild<QToolButton *>(QStringLiteral("feed.lista.filtro"));
    ASSERT_TRUE(filtro && filtro->menu());
    bool abierto = false;
    QObject::connect(filtro->menu(), &QMenu::aboutToShow, filtro, [&] {
        abierto = true;
        QTimer::singleShot(0, filtro->menu(), &QMenu::close);
    });
    QTest::mouseClick(filtro, Qt::LeftButton, {}, filtro->rect().center());
    EXPECT_TRUE(abierto);
}

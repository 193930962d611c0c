// A row pressed where the list's edge cuts it: the list keeps still, as it does without the
// delayed scroll; the keyboard's current row still comes into view.
#include "theme/listas/TaPulsarSinDesplazar.h"

#include "support/EsperaEventos.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Returns the scroll bar's value 0.3 s past the delayed scroll's time after a click on the row cut
// by the lower edge, and the value before it.
std::pair<int, int> pulsarLaFilaCortada(QListView &lista)
{
    const int alto = lista.viewport()->height();
    // Scrolled until the row under the lower edge is cut by it, a few points of it in view.
    QModelIndex cortada;
    for (int v = 0; v < 4 * lista.sizeHintForRow(0) && !cortada.isValid(); ++v) {
        lista.verticalScrollBar()->setValue(v);
        const QModelIndex i = lista.indexAt(QPoint(10, alto - 2));
        const QRect r = lista.visualRect(i);
        if (i.isValid() && r.top() < alto - 4 && r.bottom() >= alto)
            cortada = i;
    }
    EXPECT_TRUE(cortada.isValid());
    const int antes = lista.verticalScrollBar()->value();
    QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, QPoint(10, alto - 2));
    EXPECT_EQ(lista.currentIndex(), cortada);
    girar(QApplication::doubleClickInterval() + 400);
    return {antes, lista.verticalScrollBar()->value()};
}
} // namespace

TEST(TaPulsarSinDesplazar, LaFilaPulsadaNoSeTraeEnteraYElTecladoSi)
{
    QStringList filas;
    for (int i = 0; i < 60; ++i)
        filas << QStringLiteral("Fila %1").arg(i);
    QStringListModel modelo(filas);
    for (const bool quieta : {false, true}) {
        SCOPED_TRACE(quieta ? "installed" : "as Qt leaves it");
        QListView lista;
        lista.setModel(&modelo);
        lista.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        lista.resize(200, 207);
        if (quieta)
            taPulsarSinDesplazar(&lista);
        lista.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
        const auto [antes, despues] = pulsarLaFilaCortada(lista);
        if (!quieta) {
            EXPECT_GT(despues, antes) << "Qt brings the row pressed into view: the case this is for";
            continue;
        }
        EXPECT_EQ(despues, antes);
        EXPECT_TRUE(lista.hasAutoScroll());
        const QModelIndex siguiente = lista.model()->index(lista.currentIndex().row() + 1, 0);
        QTest::keyClick(&lista, Qt::Key_Down);
        ASSERT_EQ(lista.currentIndex(), siguiente);
        EXPECT_LE(lista.visualRect(siguiente).bottom(), lista.viewport()->height());
        EXPECT_GT(lista.verticalScrollBar()->value(), antes);
        // Installed twice, still one filter.
        const qsizetype hijos = lista.findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly).size();
        taPulsarSinDesplazar(&lista);
        EXPECT_EQ(lista.findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly).size(), hijos);
    }
}

// A list whose rows ignore the focus: the focus coming and going paints nothing of it nor of
// what lies under it, while what the focus change itself changes is painted.
#include "theme/listas/TaFocoSinRepintar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>

namespace {

// Counts the paints of the widgets it watches.
class Pinturas : public QObject {
public:
    void mirar(QWidget *w) { w->installEventFilter(this); }
    int de(const QWidget *w) const { return m_cuenta.value(w); }
    void reiniciar() { m_cuenta.clear(); }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Paint)
            ++m_cuenta[static_cast<QWidget *>(objeto)];
        return false;
    }

private:
    QHash<const QWidget *, int> m_cuenta;
};

// The rows as the app's delegates draw them: the selection, never the focus.
class SinFoco : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        if (o.state & QStyle::State_Selected)
            p->fillRect(o.rect, Qt::blue);
        p->drawText(o.rect, i.data().toString());
    }
};

// A field and a transparent list over a panel, in a window of their own.
struct Ventana {
    QWidget raiz;
    QLineEdit *campo = new QLineEdit(&raiz);
    QWidget *panel = new QWidget(&raiz);
    QListView *lista = new QListView(panel);
    QStringListModel filas{QStringList{"Chats", "Feed", "Trabajo"}};
    Pinturas pinturas;

    explicit Ventana(bool conAyuda)
    {
        auto *h = new QHBoxLayout(&raiz);
        h->addWidget(campo);
        h->addWidget(panel);
        (new QHBoxLayout(panel))->addWidget(lista);
        lista->setModel(&filas);
        lista->setItemDelegate(new SinFoco(lista));
        lista->setAutoFillBackground(false);
        lista->viewport()->setAutoFillBackground(false);
        if (conAyuda)
            taNoRepintarAlEnfocar(lista);
        raiz.resize(400, 200);
        raiz.show();
        QApplication::setActiveWindow(&raiz);
        campo->setFocus();
        pinturas.mirar(panel);
        pinturas.mirar(lista->viewport());
    }
    bool activa() { return QTest::qWaitForWindowActive(&raiz) && QTest::qWaitForWindowExposed(&raiz); }
    // Paints the window owes, then forgets them.
    void asentar()
    {
        QTest::qWait(30);
        pinturas.reiniciar();
    }
    int pintadas()
    {
        QTest::qWait(30);
        return pinturas.de(panel) + pinturas.de(lista->viewport());
    }
};

} // namespace

TEST(TaFocoSinRepintar, ElFocoQueVieneYVaNoPintaLaListaNiLoDeDebajo)
{
    for (const bool conAyuda : {true, false}) {
        SCOPED_TRACE(conAyuda ? "con la ayuda" : "sin ella");
        Ventana v(conAyuda);
        ASSERT_TRUE(v.activa());
        v.lista->selectionModel()->setCurrentIndex(v.filas.index(1), QItemSelectionModel::ClearAndSelect);
        v.asentar();

        v.lista->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(v.lista->hasFocus());
        const int alEntrar = v.pintadas();
        v.asentar();
        v.campo->setFocus(Qt::MouseFocusReason);
        ASSERT_FALSE(v.lista->hasFocus());
        const int alSalir = v.pintadas();
        if (conAyuda) {
            EXPECT_EQ(alEntrar, 0);
            EXPECT_EQ(alSalir, 0);
        } else {
            // What the list does by itself: both paint the list and the panel under it.
            EXPECT_GT(alEntrar, 0);
            EXPECT_GT(alSalir, 0);
        }
    }
}

TEST(TaFocoSinRepintar, LoQueElFocoCambiaSePintaYLasTeclasSiguen)
{
    Ventana v(true);
    ASSERT_TRUE(v.activa());
    v.asentar();

    // Tab into a list with no current row makes its first row current: that is painted.
    ASSERT_FALSE(v.lista->currentIndex().isValid());
    v.lista->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(v.lista->currentIndex().row(), 0);
    EXPECT_GT(v.pinturas.de(v.lista->viewport()) + v.pintadas(), 0);

    // The list still takes its keys as a focused list does.
    v.asentar();
    QTest::keyClick(v.lista, Qt::Key_Down);
    EXPECT_EQ(v.lista->currentIndex().row(), 1);
    EXPECT_TRUE(v.lista->selectionModel()->isSelected(v.filas.index(1)));
    EXPECT_GT(v.pintadas(), 0);
}

// A picker's search field driving its filtered list from the keyboard.
#include "theme/listas/TaBusquedaLista.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTest>

namespace {

struct Selector {
    QWidget raiz;
    QLineEdit *campo = new QLineEdit(&raiz);
    QListView *lista = new QListView(&raiz);
    QStringListModel nombres{QStringList{"Ana Gil", "Bea Ruiz", "Beatriz Sanz", "Carlos Vidal"}};
    QSortFilterProxyModel filtro;
    QStringList elegidos;

    Selector()
    {
        filtro.setSourceModel(&nombres);
        filtro.setFilterCaseSensitivity(Qt::CaseInsensitive);
        lista->setModel(&filtro);
        QObject::connect(campo, &QLineEdit::textChanged, &filtro, &QSortFilterProxyModel::setFilterFixedString);
        taEnlazarBusqueda(campo, lista, [this](const QModelIndex &i) { elegidos << i.data().toString(); });
    }
    QString actual() const { return lista->currentIndex().data().toString(); }
};

} // namespace

TEST(BusquedaLista, EscribirMoverYElegirConElTeclado)
{
    Selector s;
    EXPECT_EQ(s.actual(), "Ana Gil");   // the first row is forward from the start

    // Typing filters and puts the first match forward: Return opens it.
    QTest::keyClicks(s.campo, "bea");
    EXPECT_EQ(s.actual(), "Bea Ruiz");
    QTest::keyClick(s.campo, Qt::Key_Down);
    EXPECT_EQ(s.actual(), "Beatriz Sanz");
    QTest::keyClick(s.campo, Qt::Key_Down);   // stays on the last row
    EXPECT_EQ(s.actual(), "Beatriz Sanz");
    QTest::keyClick(s.campo, Qt::Key_Up);
    QTest::keyClick(s.campo, Qt::Key_Up);     // stays on the first
    EXPECT_EQ(s.actual(), "Bea Ruiz");
    EXPECT_EQ(s.campo->text(), "bea");        // the keys never reached the field as text
    QTest::keyClick(s.campo, Qt::Key_Return);
    EXPECT_EQ(s.elegidos, QStringList{"Bea Ruiz"});

    // A filter that matches nothing: Return picks nothing.
    s.campo->setText("zz");
    EXPECT_FALSE(s.lista->currentIndex().isValid());
    QTest::keyClick(s.campo, Qt::Key_Down);
    QTest::keyClick(s.campo, Qt::Key_Return);
    EXPECT_EQ(s.elegidos, QStringList{"Bea Ruiz"});

    // Clearing it brings every row back with the first forward.
    s.campo->clear();
    EXPECT_EQ(s.actual(), "Ana Gil");
}

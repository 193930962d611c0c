// The task list as the selection moves from row to row: only the rows whose selection changed are
// laid out and painted again, a row deselected as it was before is drawn from the picture it had
// then, and the list shows the same pixels as a list painted afresh.
#include "PantallaTrabajo.h"

#include <QImage>
#include <memory>

namespace {

// The list's viewport as painted by a delegate with nothing kept.
QImage pintadaDeNuevo(QListView *lista, ListaTareasTrabajo &filas, QAbstractItemDelegate *delegado)
{
    auto fresco = std::make_unique<DelegadoTareaTrabajo>(filas, lista);
    lista->setItemDelegate(fresco.get());
    lista->viewport()->repaint();
    const QImage imagen = lista->viewport()->grab().toImage();
    lista->setItemDelegate(delegado);
    return imagen;
}

} // namespace

TEST_F(Pantalla, AlMoverseLaSeleccionSoloSePintanLasFilasQueCambian)
{
    const std::optional<QString> a = crearDesdeCampo(QStringLiteral("Revisar el horno"));
    const std::optional<QString> b = crearDesdeCampo(QStringLiteral("Pedir harina"));
    const std::optional<QString> c = crearDesdeCampo(QStringLiteral("Contar la caja"));
    ASSERT_TRUE(a && b && c);
    ASSERT_TRUE(esperarQue([&] { return pantalla->filas()->filaDe(*a) >= 0 && pantalla->filas()->filaDe(*b) >= 0; }));
    ASSERT_EQ(modelo->tareaSel(), c);
    QListView *lista = pantalla->lista();
    DelegadoTareaTrabajo *delegado = pantalla->delegado();
    QTest::qWait(300);
    lista->viewport()->repaint();

    // Each click selects `destino`; the rows laid out (and painted) again for it: the newly selected
    // one, and the deselected one unless it kept its picture from before its own selection.
    const struct {
        const char *caso;
        QString destino;
        int nuevas;
    } casos[] = {
        {"the first move: the row selected at the start has no earlier picture", *a, 2},
        {"the row left goes back to its kept picture", *b, 1},
        {"back to a row selected before: its selected look is laid out again", *a, 1},
        {"to the last one", *c, 1},
    };
    for (const auto &caso : casos) {
        const int fila = pantalla->filas()->filaDe(caso.destino);
        ASSERT_GE(fila, 0) << caso.caso;
        const QRect r = filaRect(caso.destino);
        const QPoint punto = delegado->disposicion(fila, r, false).titulo.center().toPoint();
        const int calculadas = delegado->disposicionesCalculadas();
        const int pintadas = delegado->filasPintadas();
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punto);
        ASSERT_TRUE(esperarQue([&] { return modelo->tareaSel() == caso.destino; })) << caso.caso;
        QTest::qWait(300);
        lista->viewport()->repaint();
        EXPECT_EQ(delegado->disposicionesCalculadas() - calculadas, caso.nuevas) << caso.caso;
        EXPECT_EQ(delegado->filasPintadas() - pintadas, caso.nuevas) << caso.caso;

        const QImage vista = lista->viewport()->grab().toImage();
        EXPECT_TRUE(vista == pintadaDeNuevo(lista, *pantalla->filas(), delegado)) << caso.caso;
    }
}

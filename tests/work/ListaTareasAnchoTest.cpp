// The task list when its column changes width: the rows take the height their titles need at the
// new width (a title that wraps to a second line makes its row taller), so no card is painted
// over the next one.
#include "PantallaTrabajo.h"
#include "support/CapturaPng.h"

#include <QAbstractItemDelegate>

#include <algorithm>

namespace {

db::Value texto(const QString &s) { return db::Value(s.toStdString()); }
db::Value instante(const QDateTime &d) { return db::Value(db::Timestamp::fromMillis(d.toMSecsSinceEpoch())); }

// The rows that overlap the one before or whose height is not what the delegate asks at the
// list's width now (0 once the list has laid itself out for that width).
int filasDesajustadas(QListView *lista, const ListaTareasTrabajo *filas)
{
    QStyleOptionViewItem opcion;
    opcion.initFrom(lista);
    opcion.widget = lista;
    int desajustadas = 0;
    QRect antes;
    for (int i = 0; i < filas->rowCount(); ++i) {
        const QModelIndex indice = filas->index(i);
        const QRect r = lista->visualRect(indice);
        const bool solapa = !antes.isNull() && r.top() <= antes.bottom();
        antes = r;
        const bool alto = filas->filas().value(i).tarea &&
                          r.height() != lista->itemDelegate()->sizeHint(opcion, indice).height();
        desajustadas += solapa || alto;
    }
    return desajustadas;
}

// Each task row's height against what the delegate asks at the list's width now, and the rows
// in order without overlapping.
void filasSinSolaparse(QListView *lista, const ListaTareasTrabajo *filas, const char *cuando)
{
    // The list lays itself out again in posted passes after a change of width: wait for them
    // (a busy machine takes longer than a fixed pause), then check each row.
    EXPECT_TRUE(QTest::qWaitFor([&] { return filasDesajustadas(lista, filas) == 0; }, 5000))
        << cuando << ": rows still out of place after 5 s";
    QStyleOptionViewItem opcion;
    opcion.initFrom(lista);
    opcion.widget = lista;
    int tareas = 0;
    QRect antes;
    for (int i = 0; i < filas->rowCount(); ++i) {
        const QModelIndex indice = filas->index(i);
        const QRect r = lista->visualRect(indice);
        if (!antes.isNull()) {
            EXPECT_GT(r.top(), antes.bottom()) << cuando << ": row " << i;
        }
        antes = r;
        if (!filas->filas().value(i).tarea)
            continue;
        ++tareas;
        EXPECT_EQ(r.height(), lista->itemDelegate()->sizeHint(opcion, indice).height()) << cuando << ": row " << i;
    }
    EXPECT_GE(tareas, 3) << cuando;
}

} // namespace

TEST_F(Pantalla, AlEstrecharseLaColumnaCadaFilaTomaSuAlto)
{
    QStringList ids;
    for (const char *titulo : {"Revisar el presupuesto del almacen norte con contabilidad",
                               "Llamar al proveedor de embalajes por la entrega de enero",
                               "Preparar la reunion de los lunes con el equipo de ventas"})
    {
        const std::optional<QString> id = crearDesdeCampo(QString::fromLatin1(titulo));   // typed: ASCII only
        ASSERT_TRUE(id) << titulo;
        ids << *id;
    }
    // The list shows a new task once its write comes back from the store: the widths are tried
    // on the three rows.
    ASSERT_TRUE(esperarQue([&] {
        return std::all_of(ids.cbegin(), ids.cend(), [&](const QString &id) { return pantalla->filas()->filaDe(id) >= 0; });
    })) << "rows " << pantalla->filas()->rowCount();
    QListView *lista = pantalla->lista();

    pantalla->setFixedWidth(620);
    (void)QTest::qWaitFor([&] { return pantalla->width() == 620 && filasDesajustadas(lista, pantalla->filas()) == 0; }, 5000);
    const int anchoAmplio = lista->viewport()->width();
    const int altoAntes = lista->viewport()->height();
    filasSinSolaparse(lista, pantalla->filas(), "wide");

    // Narrower, the list's height the same (as when its scroll bar comes): the titles wrap to a
    // second line.
    lista->setFixedHeight(lista->height());
    pantalla->setFixedWidth(300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lista->viewport()->width() < anchoAmplio; }, 5000))
        << lista->viewport()->width() << " is not below " << anchoAmplio;
    ASSERT_EQ(lista->viewport()->height(), altoAntes);
    filasSinSolaparse(lista, pantalla->filas(), "narrow");
    capturarPng(ventana.get(), QStringLiteral("trabajo-lista-estrecha"));

    // And wide again: one line each, no gaps left of the taller rows.
    pantalla->setFixedWidth(620);
    (void)QTest::qWaitFor([&] { return pantalla->width() == 620; }, 5000);
    filasSinSolaparse(lista, pantalla->filas(), "wide again");
}

// Overdue tasks of every priority, with and without subtasks, in the narrow column the window
// gives the list: each row as tall as its card.
TEST_F(Pantalla, LasAtrasadasTomanElAltoDeSuTarjeta)
{
    const QDateTime hace = QDateTime::currentDateTime().addDays(-10);
    const char *titulos[] = {"Informe lunes sala 998", "Tarde error ver 909", "Tambien error sala 919"};
    const char *prioridades[] = {"Urgente", "Baja", "Alta"};
    for (int i = 0; i < 3; ++i) {
        db::Array subs;
        for (int j = 0; j < 2 * i; ++j)
            subs.push_back(doc::mapa({{"id", texto(QStringLiteral("s%1").arg(j))}, {"texto", "Paso"}, {"hecha", db::Value(j == 0)}}));
        ASSERT_TRUE(crear("atrasada" + std::to_string(i),
                          doc::mapa({{"titulo", texto(QString::fromLatin1(titulos[i]))}, {"estado", "Pendiente"},
                                     {"prioridad", texto(QString::fromLatin1(prioridades[i]))}, {"hecha", db::Value(false)},
                                     {"venceTs", instante(hace)}, {"ts", instante(hace)}, {"creadorUid", texto(ana)},
                                     {"responsables", db::Value(db::Array{texto(ana)})}, {"subtareas", db::Value(std::move(subs))}})));
    }
    QListView *lista = pantalla->lista();
    for (int ancho : {300, 320, 360}) {
        pantalla->setFixedWidth(ancho);
        (void)QTest::qWaitFor([&] { return pantalla->width() == ancho; }, 5000);
        filasSinSolaparse(lista, pantalla->filas(), qPrintable(QStringLiteral("%1 px").arg(ancho)));
    }
    capturarPng(ventana.get(), QStringLiteral("trabajo-atrasadas-estrechas"));
}

// A post deleted while a colleague has it open: two members on one real embedded service, each
// with the wall's real list and the detail column. Ana deletes her own post; on Beto's side the
// row goes, the rest of the wall stays as it was, the detail column goes back to its invitation
// (no other post is opened in its place: the list's own move of the current row off a row that
// leaves is no choice of his) and nothing crashes or warns of a broken change set. The open post
// is the first, a middle one, the last or the only one of the wall, each twice. And the wall's
// list model alone: a change asked for from inside its own change signals waits its turn.
#include "feed/FeedModelo.h"
#include "feed/FeedNuevaPublicacion.h"
#include "feed/FeedStore.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/pared/CarrilMuro.h"
#include "feed/muro/FeedDetalle.h"
#include "feed/muro/pared/ListaMuro.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"
#include "support/CapturaRegistro.h"

#include "kit/TaNoDisponible.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>

namespace {

using MuroBorradoAbierto = PantallaMuro;

// The ids of the post rows of a wall, top to bottom.
QStringList postsDe(ListaMuroModelo &filas)
{
    QStringList r;
    for (const FilaMuro &f : filas.filas())
        if (f.tipo == FilaMuro::Tipo::post)
            r << f.id;
    return r;
}

FilaMuro fila(const QString &id)
{
    auto p = std::make_shared<FeedPost>();
    p->id = id;
    p->autorUid = QStringLiteral("otro");
    p->contenido = QStringLiteral("Texto de ") + id;
    return {FilaMuro::Tipo::post, id, p};
}

QList<FilaMuro> filasDe(const QString &ids)
{
    QList<FilaMuro> r;
    for (const QChar c : ids)
        r.append(fila(QString(c)));
    return r;
}

QString idsDe(const ListaMuroModelo &m)
{
    QString r;
    for (const FilaMuro &f : m.filas())
        r += f.id;
    return r;
}

} // namespace

TEST(ListaMuro, UnCambioPedidoDentroDeOtroEsperaSuTurno)
{
    // What the view and its owner do from the model's own signals (the current row moved off a
    // row that leaves, the selection handed to the area model, which reads the wall again) asks
    // for another change set in the middle of one: it is applied after, whole, and the model's
    // signals stay a valid sequence (Qt's model tester checks every one).
    struct Caso {
        const char *senal;
        QString antes, despues, dentro;   // the rows, then applied, then asked for from inside
    };
    const Caso casos[] = {
        {"rowsAboutToBeRemoved", "abcd", "acd", "xad"},
        {"rowsRemoved", "abcd", "acd", "xad"},
        {"rowsAboutToBeInserted", "abc", "abnc", "c"},
        {"rowsInserted", "abc", "abnc", "bc"},
        {"dataChanged", "abc", "abc", "ab"},
        {"rowsAboutToBeRemoved", "ab", "b", ""},   // the wall emptied from inside: a reset, after
    };
    EntornoServicio e;
    FeedModelo modelo(*e.db);
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.senal) + " " + c.antes.toStdString() + " → " + c.despues.toStdString());
        CapturaRegistro registro;
        ListaMuroModelo lista(modelo);
        QListView vista;
        vista.setModel(&lista);
        QAbstractItemModelTester probador(&lista, QAbstractItemModelTester::FailureReportingMode::Warning);
        lista.aplicar(filasDe(c.antes));
        vista.setCurrentIndex(lista.index(1));
        int dentroDe = 0, peor = 0, pedidos = 0;
        auto empieza = [&] { peor = std::max(peor, ++dentroDe); };
        auto acaba = [&] { --dentroDe; };
        QObject::connect(&lista, &QAbstractItemModel::rowsAboutToBeRemoved, &lista, empieza);
        QObject::connect(&lista, &QAbstractItemModel::rowsRemoved, &lista, acaba);
        QObject::connect(&lista, &QAbstractItemModel::rowsAboutToBeInserted, &lista, empieza);
        QObject::connect(&lista, &QAbstractItemModel::rowsInserted, &lista, acaba);
        auto pedir = [&] {
            if (pedidos++ == 0)
                lista.aplicar(filasDe(c.dentro));
        };
        const QByteArray senal = c.senal;
        if (senal == "rowsAboutToBeRemoved")
            QObject::connect(&lista, &QAbstractItemModel::rowsAboutToBeRemoved, &lista, pedir);
        else if (senal == "rowsRemoved")
            QObject::connect(&lista, &QAbstractItemModel::rowsRemoved, &lista, pedir);
        else if (senal == "rowsAboutToBeInserted")
            QObject::connect(&lista, &QAbstractItemModel::rowsAboutToBeInserted, &lista, pedir);
        else if (senal == "rowsInserted")
            QObject::connect(&lista, &QAbstractItemModel::rowsInserted, &lista, pedir);
        else
            QObject::connect(&lista, &QAbstractItemModel::dataChanged, &lista, pedir);
        QList<FilaMuro> despues = filasDe(c.despues);
        if (senal == "dataChanged")
            despues[1] = fila(QStringLiteral("b"));   // b delivered again: its row changes in place
        lista.aplicar(despues);
        EXPECT_GE(pedidos, 1);   // the signal came (and came again for the change asked from inside)
        EXPECT_LE(peor, 1);
        EXPECT_FALSE(lista.aplicando());
        EXPECT_EQ(idsDe(lista), c.dentro);
        EXPECT_EQ(lista.rowCount(), c.dentro.size());
        EXPECT_EQ(vista.model()->rowCount(), c.dentro.size());
        for (int i = 0; i < lista.rowCount(); ++i)
            EXPECT_EQ(lista.index(i).data(ListaMuroModelo::rolId).toString(), c.dentro.at(i));
        for (const QString &l : registro.lineas())
            EXPECT_FALSE(l.contains(QStringLiteral("FAIL")) || l.contains(QStringLiteral("Invalid index"))) << l.toStdString();
    }
}

TEST_F(MuroBorradoAbierto, LaPublicacionAbiertaQueSuAutoraBorraSeCierraSinTumbarAlOtro)
{
    struct Caso {
        const char *nombre;
        int publicaciones;   // on the wall when Beto opens one
        int abierta;         // which one, from the top
    };
    const Caso casos[] = {
        {"la primera", 3, 0}, {"una del medio", 3, 1}, {"la última", 3, 2}, {"la única", 1, 0},
        {"la primera otra vez", 4, 0}, {"una del medio otra vez", 4, 2}, {"la última otra vez", 4, 3}, {"la única otra vez", 1, 0},
    };
    CapturaRegistro registro;
    int ronda = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Ana publishes; Beto's wall shows every post, newest first.
        for (int i = 0; i < c.publicaciones; ++i) {
            FeedNuevaPublicacionDatos d;
            d.texto = QStringLiteral("Ronda %1, aviso %2").arg(ronda).arg(i);
            a.modelo->store().crearPublicacion(d, ana, QStringLiteral("Ana Ruiz"));
        }
        ASSERT_TRUE(esperarQue([&] { return postsDe(*b.pantalla->filas()).size() == c.publicaciones; }, 10000));
        const QStringList antes = postsDe(*b.pantalla->filas());
        const QString abierta = antes.at(c.abierta);

        // Beto opens it with a click on its card: the detail column shows it.
        ASSERT_TRUE(clic(b, abierta, ZonaPost::abrir));
        ASSERT_TRUE(esperarQue([&] { return b.detalle->tarjeta()->post() && b.detalle->tarjeta()->post()->id == abierta; }));
        ASSERT_TRUE(b.detalle->tarjeta()->isVisible());
        EXPECT_EQ(b.detalle->titulo()->text(), QStringLiteral("Publicación de Ana Ruiz"));

        // Ana deletes it.
        const FeedPostPtr suya = a.modelo->store().porId(abierta);
        ASSERT_TRUE(suya);
        a.modelo->store().eliminar(*suya);
        ASSERT_TRUE(esperarQue([&] { return b.pantalla->filas()->filaDe(abierta) < 0; }, 10000));
        girar(30);

        // Beto's wall: the others, in their order; the detail column invites him to choose.
        QStringList quedan = antes;
        quedan.removeAt(c.abierta);
        EXPECT_EQ(postsDe(*b.pantalla->filas()), quedan);
        EXPECT_EQ(b.pantalla->filas()->rowCount(), b.pantalla->filas()->filas().size());
        EXPECT_EQ(b.pantalla->lista()->model()->rowCount(), b.pantalla->filas()->filas().size());
        EXPECT_EQ(b.pantalla->filas()->filas(), filasMuro(*b.modelo));
        EXPECT_FALSE(b.modelo->seleccionado());
        EXPECT_FALSE(b.detalle->tarjeta()->post());
        EXPECT_FALSE(b.detalle->tarjeta()->isVisible());
        EXPECT_TRUE(b.detalle->vista()->isVisible());
        EXPECT_EQ(b.detalle->titulo()->text(), QStringLiteral("Muro"));
        EXPECT_TRUE(b.pantalla->lista()->selectionModel()->selectedIndexes().isEmpty());
        if (c.publicaciones == 1) {
            EXPECT_GE(b.pantalla->filas()->filaDe(QStringLiteral("#vacio")), 0);
        }
        // Every row still lays out and paints.
        b.pantalla->lista()->viewport()->repaint();
        if (ronda == 1)
            capturarPng(b.ventana.get(), "feed_borrada_abierta_beto");

        // The wall is emptied for the next round.
        for (const FeedPostPtr &p : QList<FeedPostPtr>(a.modelo->store().posts()))
            a.modelo->store().eliminar(*p);
        ASSERT_TRUE(esperarQue([&] { return postsDe(*b.pantalla->filas()).isEmpty() && postsDe(*a.pantalla->filas()).isEmpty(); }, 10000));
        ++ronda;
    }
    for (const QString &l : registro.lineas())
        EXPECT_FALSE(l.contains(QStringLiteral("Invalid index")) || l.contains(QStringLiteral("endRemoveRows"))
                     || l.contains(QStringLiteral("endInsertRows")))
            << l.toStdString();
}

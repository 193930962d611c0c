// What assistive tools see of the post detail's painted comment rows: each row, its author, its
// "Responder a …", its heart and its emoji button by their Spanish names, where they are painted,
// and the presses and the row's menu action doing what a click does.
#include "feed/muro/detalle/ComentariosPost.h"

#include "support/CapturaPng.h"
#include "theme/color/TaColor.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>

#include <memory>

namespace {

// Ids and uids are plain ASCII, so Latin-1 reads them whole, while the name and the text go
// through UTF-8 because they may hold accents or an emoji. The likes map goes from the uid of who
// reacted to the emoji used.
FeedComentarioPtr comentario(const char *id, const char *uid, const char *nombre, const char *texto,
                             QMap<QString, QString> likes)
{
    FeedComentario c;
    c.id = QString::fromLatin1(id);
    c.autorUid = QString::fromLatin1(uid);
    c.autorReal = QString::fromUtf8(nombre);
    c.texto = QString::fromUtf8(texto);
    c.likes = std::move(likes);
    return std::make_shared<const FeedComentario>(c);
}

// One accessible child as read from the list, filled by position below, so the order of the fields
// matters. The rectangle is in the view's own coordinates, and the interface pointer is kept so
// that its actions can be run later.
struct Fila {
    QString nombre, valor;
    QAccessible::Role rol;
    QRect zona;
    QAccessibleInterface *i;
};

} // namespace

TEST(ComentarioAccesible, CadaControlDeLaFilaConSuNombre)
{
    // Declared before the view so that it is destroyed after it, since the view and its delegate
    // both work on this model.
    ModeloComentariosPost filas;
    VistaComentariosPost vista;
    vista.setModel(&filas);
    // The reader is "ana", so the first row is someone else's comment and the second is her own.
    auto *delegado = new DelegadoComentariosPost(filas, &vista, [] {
        ContextoFilaComentario x;
        x.miUid = QStringLiteral("ana");
        x.puedeComentar = true;
        x.marca = TaColor::marca().actual();
        return x;
    });
    vista.setItemDelegate(delegado);
    // The two likes pick the heart's name: "cris" reacted to c1, so the reader still gets "Me
    // gusta", while c2 holds the reader's own reaction and gets "Quitar mi reacción". Both show a
    // count of 1.
    filas.fijar({comentario("c1", "beto", "Beto Gil", "Yo llevo las sillas.", {{QStringLiteral("cris"), QString::fromUtf8("👍")}}),
                 comentario("c2", "ana", "Ana Ruiz", "Gracias 🙌", {{QStringLiteral("ana"), QString::fromUtf8("❤️")}})});
    // The height of 10 is provisional: the rows are measured at width 362 first, and the view then
    // takes the height they need, so that both rows are in sight.
    vista.resize(362, 10);
    vista.medir();
    vista.resize(362, vista.heightForWidth(362));
    vista.show();
    // Forces the layout now, as the rectangles are read straight afterwards.
    vista.doItemsLayout();
    QApplication::processEvents();

    QAccessibleInterface *lista = QAccessible::queryAccessibleInterface(&vista);
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->role(), QAccessible::List);
    QList<Fila> vistos;
    // A child with an object behind it is a real widget, not a painted part, and is left out.
    // Accessible rectangles come in screen coordinates and are mapped back to the view.
    for (int i = 0; i < lista->childCount(); ++i)
        if (QAccessibleInterface *h = lista->child(i); h && !h->object())
            vistos.append({h->text(QAccessible::Name), h->text(QAccessible::Value), h->role(),
                           QRect(vista.mapFromGlobal(h->rect().topLeft()), h->rect().size()), h});
    // Five entries per row in reading order, with the row itself first. The presses below address
    // them by this index: 2 is the reply to c1 and 9 the emoji button of c2.
    const struct {
        const char *nombre;
        const char *valor;
        QAccessible::Role rol;
        int fila;
    } casos[] = {
        {"Comentario de Beto Gil", "Yo llevo las sillas.", QAccessible::ListItem, 0},
        {"Beto Gil", "", QAccessible::Graphic, 0},
        {"Responder a Beto Gil", "", QAccessible::Button, 0},
        {"Me gusta", "1", QAccessible::Button, 0},
        {"Reaccionar al comentario con un emoji", "", QAccessible::Button, 0},
        {"Comentario de Ana Ruiz", "Gracias 🙌", QAccessible::ListItem, 1},
        {"Ana Ruiz", "", QAccessible::Graphic, 1},
        {"Responder a Ana Ruiz", "", QAccessible::Button, 1},
        {"Quitar mi reacción", "1", QAccessible::Button, 1},
        {"Reaccionar al comentario con un emoji", "", QAccessible::Button, 1},
    };
    // Fatal on a mismatch, because the loop and the presses index the list without checking.
    ASSERT_EQ(vistos.size(), std::size(casos));
    for (size_t k = 0; k < std::size(casos); ++k) {
        const auto &c = casos[k];
        const Fila &v = vistos[qsizetype(k)];
        EXPECT_EQ(v.nombre.toStdString(), c.nombre) << k;
        EXPECT_EQ(v.valor.toStdString(), c.valor) << c.nombre;
        EXPECT_EQ(v.rol, c.rol) << c.nombre;
        // Where the row paints it.
        const QRect fila = vista.visualRect(filas.index(c.fila)).translated(vista.viewport()->pos());
        EXPECT_FALSE(v.zona.isEmpty()) << c.nombre;
        EXPECT_TRUE(fila.contains(v.zona)) << c.nombre;
        // The list must also find the child from its interface, the reverse of the lookup by index
        // above.
        EXPECT_GE(lista->indexOfChild(v.i), 0) << c.nombre;
    }

    // The presses and the row's menu action ask for what a click, or a long press, does.
    QList<std::pair<QString, ZonaPost>> acciones;
    QStringList menus;
    QObject::connect(delegado, &DelegadoComentariosPost::accion, [&](const QString &id, ZonaPost z, QPoint) { acciones.append({id, z}); });
    QObject::connect(delegado, &DelegadoComentariosPost::pulsacionLarga, [&](const QString &id, QRect) { menus << id; });
    // A failed ASSERT leaves just this lambda, not the test. The results are compared without any
    // wait, so the signals have to arrive during doAction.
    const auto hacer = [&](int k, const QString &accion) {
        QAccessibleActionInterface *a = vistos[k].i->actionInterface();
        ASSERT_NE(a, nullptr) << k;
        ASSERT_TRUE(a->actionNames().contains(accion)) << k << " " << accion.toStdString();
        a->doAction(accion);
    };
    hacer(2, QAccessibleActionInterface::pressAction());
    hacer(3, QAccessibleActionInterface::pressAction());
    hacer(9, QAccessibleActionInterface::pressAction());
    hacer(5, QStringLiteral("Opciones del comentario"));
    EXPECT_EQ(acciones, (QList<std::pair<QString, ZonaPost>>{{"c1", ZonaPost::comentar}, {"c1", ZonaPost::reaccionar}, {"c2", ZonaPost::emojis}}));
    EXPECT_EQ(menus, QStringList{QStringLiteral("c2")});
    // The author's picture is no button.
    EXPECT_TRUE(vistos[1].i->actionInterface() == nullptr || vistos[1].i->actionInterface()->actionNames().isEmpty());
    capturarPng(&vista, QStringLiteral("feed_comentarios_accesibles"));
}

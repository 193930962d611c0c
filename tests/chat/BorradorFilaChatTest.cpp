// A chat row's "Borrador:" is followed by the draft itself: never by the last message sent, which
// read as if it were still unsent. The row is painted onto a device that keeps the texts drawn.
#include "chat/BorradoresStore.h"
#include "chat/ListaChatsDelegado.h"
#include "chat/ListaChatsModelo.h"
#include "support/CapturaPng.h"
#include "support/TextosPintados.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace {

// The texts row 0 of `m` paints, joined by " | ".
QString pintado(ListaChatsModelo &m)
{
    ListaChatsDelegado delegado;
    QStyleOptionViewItem opcion;
    opcion.rect = QRect(0, 0, 360, ListaChatsDelegado::kAltoFila);
    opcion.state = QStyle::State_Enabled;
    HojaDeTextos hoja(QSize(360, ListaChatsDelegado::kAltoFila));
    {
        QPainter p(&hoja);
        delegado.paint(&p, opcion, m.index(0));
    }
    return hoja.textos().join(QStringLiteral(" | "));
}

Chat equipo()
{
    Chat c;
    c.id = QStringLiteral("c1");
    c.titulo = QStringLiteral("Obra Centro");
    c.esGrupoFlag = true;
    c.miUid = QStringLiteral("u1");
    c.ultimoAutorUid = QStringLiteral("u1");
    c.ultimoMensaje = QStringLiteral("trae la escalera.");
    c.ultimoTs = QDateTime::currentDateTime();
    return c;
}

} // namespace

TEST(BorradorFilaChat, TrasBorradorVaElBorradorNoElUltimoMensaje)
{
    BorradoresStore borradores;
    ListaChatsModelo m;
    m.fijarBorradores(&borradores);
    m.aplicar({equipo()});
    const struct {
        const char *caso;
        QString borrador;   // saved before painting
        bool marca;         // "Borrador:" shown
        QString muestra;    // the text after it (or the preview)
    } casos[] = {
        {"sin borrador: el último mensaje", QString(), false, QStringLiteral("trae la escalera.")},
        {"un borrador a medias", QStringLiteral("@Car"), true, QStringLiteral("@Car")},
        {"sigue escribiendo", QStringLiteral("@Carla ¿Quién cierra hoy?"), true, QStringLiteral("@Carla ¿Quién cierra hoy?")},
        {"en varias líneas", QStringLiteral("uno\ndos"), true, QStringLiteral("uno dos")},
        {"enviado o vaciado", QString(), false, QStringLiteral("trae la escalera.")},
    };
    for (const auto &c : casos) {
        borradores.guardar(QStringLiteral("c1"), c.borrador);
        const QString texto = pintado(m);
        EXPECT_EQ(texto.contains(QStringLiteral("Borrador:")), c.marca) << c.caso << ": " << texto.toStdString();
        EXPECT_TRUE(texto.contains(c.muestra)) << c.caso << ": " << texto.toStdString();
        if (c.marca) {
            EXPECT_FALSE(texto.contains(QStringLiteral("trae la escalera."))) << c.caso << ": " << texto.toStdString();
        }
    }

    // As the list shows it.
    QListView vista;
    vista.setModel(&m);
    vista.setItemDelegate(new ListaChatsDelegado(&vista));
    vista.resize(360, ListaChatsDelegado::kAltoFila + 4);
    borradores.guardar(QStringLiteral("c1"), QStringLiteral("@Car"));
    vista.show();
    EXPECT_FALSE(capturarPng(&vista, "chat_fila_borrador").isEmpty());
}

// The share-into-a-chat sheet: which chats a search leaves and in what order (a table), the
// sections, and the sheet on a real embedded service as Beto uses it: loading, his chats by
// section (a channel he does not run left out), the post's card, a search with no results, a
// chosen chat kept while a search hides it, the card sent into the chat, the store stopped when
// the sheet hides, the empty and error states with their retry; and the service refusing a card
// written into a chat he is not in or a channel he does not run.
#include "EntornoMuro.h"

#include "feed/FeedMiembrosStore.h"
#include "feed/FeedStore.h"
#include "feed/muro/FeedCampoBusqueda.h"
#include "feed/muro/pared/HojaCompartirMuro.h"
#include "feed/muro/composer/HojasMuro.h"

#include "support/CapturaPng.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"

#include "theme/color/TaApariencia.h"
#include "theme/listas/TaErrorPanel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>

using db::FieldPath;
using db::Value;

namespace {

FeedChatDestino destino(const char *id, const char *titulo, const char *seccion, const char *otro = "")
{
    FeedChatDestino d;
    d.id = QString::fromUtf8(id);
    d.titulo = QString::fromUtf8(titulo);
    d.seccion = QString::fromUtf8(seccion);
    d.otroUid = QString::fromUtf8(otro);
    return d;
}

QStringList ids(const QList<FeedChatDestino> &l)
{
    QStringList r;
    for (const FeedChatDestino &d : l)
        r << d.id;
    return r;
}

Value miembros(std::initializer_list<QString> uids)
{
    db::Array a;
    for (const QString &u : uids)
        a.push_back(Value(u.toStdString()));
    return Value(std::move(a));
}

db::Code codigo(const db::Status &s) { return s.ok() ? db::Code::Ok : s.error().code(); }

} // namespace

struct HojaCompartir : EntornoMuro {
    FeedMiembrosStore dir{*dbBeto};
    void SetUp() override
    {
        EntornoMuro::SetUp();
        dir.start(QStringLiteral("e1"));
        ASSERT_TRUE(esperarQue([&] { return !dir.cargando() && dir.miembros().size() == 2; }));
    }
};

TEST_F(HojaCompartir, QueChatsDejaLaBusquedaYEnQueOrden)
{
    const QList<FeedChatDestino> chats = {
        destino("dm_1", "", "Directos", ana.toUtf8().constData()),   // Ana, by the directory
        destino("dm_2", "", "Directos", "nadie"),                     // "Sin nombre"
        destino("g10", "Equipo 10", "Grupos"),
        destino("g2", "Equipo 2", "Grupos"),
        destino("v1", "ventas", "Grupos"),
        destino("v2", "Ventas", "Grupos"),
        destino("d", "Diseño", "Grupos de espacio"),
        destino("c", "Avisos", "Canales"),
        destino("x", "Rara", "Otra sección"),
        destino("sin", "", "Grupos"),                                // "Chat"
    };
    struct Caso {
        const char *busca;
        QStringList ids;
    };
    const Caso casos[] = {
        // Sorted by the shown title: case ignored, "10" before "2", equal titles in the store's order.
        {"", {"dm_1", "c", "sin", "d", "g10", "g2", "x", "dm_2", "v1", "v2"}},
        {"  \t", {"dm_1", "c", "sin", "d", "g10", "g2", "x", "dm_2", "v1", "v2"}},
        {" EQUIPO ", {"g10", "g2"}},
        {"uip", {"g10", "g2"}},              // inside a word
        {"diseno", {}},                       // accents count
        {"Diseño", {"d"}},
        {"ruiz", {"dm_1"}},                   // the directory's name of a direct chat
        {"sin nombre", {"dm_2"}},
        {"Grupos", {}},                       // never the section, the id or the symbol
        {"dm_", {}},
        {"equipo\n", {}},                     // only spaces and tabs are trimmed
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.busca);
        EXPECT_EQ(ids(feedFiltrarDestinos(chats, dir, QString::fromUtf8(c.busca))), c.ids);
    }
    EXPECT_EQ(feedSeccionesCon(chats), (QStringList{"Directos", "Grupos", "Grupos de espacio", "Canales"}));
    EXPECT_EQ(feedSeccionesCon(feedFiltrarDestinos(chats, dir, QStringLiteral("a"))),
              (QStringList{"Directos", "Grupos", "Canales"}));   // "Avisos", "Ventas", "Rara" of an unknown section
    EXPECT_EQ(feedSeccionesCon({}), QStringList());
}

TEST_F(HojaCompartir, BetoEnviaLaTarjetaAUnoDeSusChats)
{
    // Beto's chats: a group, a direct chat with Ana, a channel he created, a space's group; a
    // channel Ana runs and a chat he is not in are not his to publish into.
    ASSERT_TRUE(e.escribir("empresas/e1/chats/g1", Value::map({{"titulo", Value("Equipo")}, {"miembros", miembros({ana, beto})}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/dm_ab",
                           Value::map({{"esDirecto", Value(true)}, {"miembros", miembros({beto, ana})}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1", Value::map({{"titulo", Value("Mis avisos")}, {"esCanal", Value(true)},
                                                              {"creadorUid", Value(beto.toStdString())},
                                                              {"miembros", miembros({ana, beto})}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c2", Value::map({{"titulo", Value("Anuncios")}, {"esCanal", Value(true)},
                                                              {"creadorUid", Value(ana.toStdString())},
                                                              {"admins", miembros({ana})},
                                                              {"miembros", miembros({ana, beto})}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/s1", Value::map({{"titulo", Value("Proyecto Luna")}, {"grupoDeEspacio", Value(true)},
                                                              {"espacioId", Value("esp1")}, {"miembros", miembros({ana, beto})}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/g9", Value::map({{"titulo", Value("Dirección")}, {"miembros", miembros({ana})}})));
    ASSERT_TRUE(e.escribir(post("p1"), Value::map({{"autorUid", Value(ana.toStdString())}, {"autor", Value("Ana Ruiz")},
                                                   {"contenido", Value("  Nueva oficina en el centro 🎉\n")},
                                                   {"ts", Value(db::Timestamp{1000, 0})}})));
    FeedStore muro(*dbBeto);
    muro.start(QStringLiteral("e1"), beto);
    ASSERT_TRUE(esperarQue([&] { return muro.posts().size() == 1; }));
    const FeedPost p = *muro.posts().first();

    QStringList enviados;
    QPointer<FeedCompartirSheet> h = new FeedCompartirSheet(*dbBeto, QStringLiteral("e1"), beto, false, p, dir,
                                                            [&](const QString &chat) {
                                                                enviados << chat;
                                                                muro.compartir(p, chat, beto, QStringLiteral("Beto Gil"));
                                                            });
    // Built, not yet shown: loading, nothing asked of the service.
    EXPECT_EQ(h->estado(), FeedCompartirSheet::Estado::cargando);
    EXPECT_FALSE(h->chats().escuchando());
    EXPECT_EQ(h->windowTitle(), "Compartir publicación");
    EXPECT_EQ(h->findChild<FeedCabeceraHoja *>()->subtitulo()->text(), "Se envía como tarjeta al chat que elijas.");
    EXPECT_EQ(h->findChild<FeedCabeceraHoja *>()->icono(), "paperplane.fill");
    EXPECT_EQ(h->tarjeta()->autor()->text(), "Ana Ruiz");
    EXPECT_EQ(h->tarjeta()->resumen()->text(), "Nueva oficina en el centro 🎉");
    EXPECT_EQ(h->busqueda()->placeholderText(), "Buscar chat…");
    EXPECT_EQ(h->botonPrincipal()->text(), "Compartir");
    h->show();
    EXPECT_TRUE(h->chats().escuchando());
    ASSERT_TRUE(esperarQue([&] { return h->estado() == FeedCompartirSheet::Estado::lista; }));
    EXPECT_EQ(h->filas(), (QStringList{"# Directos", "Ana Ruiz", "# Grupos", "Equipo", "# Grupos de espacio", "Proyecto Luna",
                                       "# Canales", "Mis avisos"}));
    EXPECT_TRUE(esperarQue([&] { return h->busqueda()->hasFocus(); }));
    EXPECT_FALSE(h->botonPrincipal()->isEnabled());
    // Return with nothing chosen sends nothing.
    QTest::keyClick(h->busqueda(), Qt::Key_Return);
    girar(10);
    EXPECT_TRUE(enviados.isEmpty());
    ASSERT_TRUE(h);

    // A search that finds nothing says so for the text as typed; clearing it brings the list back.
    QTest::keyClicks(h->busqueda(), QStringLiteral("zzz "));
    EXPECT_EQ(h->estado(), FeedCompartirSheet::Estado::sinResultados);
    EXPECT_EQ(h->tituloSinResultados()->text(), "Sin resultados para «zzz »");
    EXPECT_TRUE(h->tituloSinResultados()->isVisible());
    h->busqueda()->clear();
    EXPECT_EQ(h->estado(), FeedCompartirSheet::Estado::lista);

    // "Equipo" clicked on the painted list; a search that hides it keeps it chosen.
    QListWidget *l = h->lista();
    QListWidgetItem *equipo = l->findItems(QStringLiteral("Equipo"), Qt::MatchExactly).value(0);
    ASSERT_TRUE(equipo);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(equipo).center());
    EXPECT_EQ(h->sel(), "g1");
    EXPECT_TRUE(h->botonPrincipal()->isEnabled());
    // A section's title takes no click.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
    EXPECT_EQ(h->sel(), "g1");
    capturarPng(h, "feed_compartir_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(20);
    capturarPng(h, "feed_compartir_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    QTest::keyClicks(h->busqueda(), QStringLiteral("ana"));
    EXPECT_EQ(h->filas(), (QStringList{"# Directos", "Ana Ruiz"}));
    EXPECT_TRUE(h->botonPrincipal()->isEnabled());

    // Hidden, the sheet stops listening; shown again, it listens anew.
    h->hide();
    EXPECT_FALSE(h->chats().escuchando());
    h->show();
    EXPECT_TRUE(h->chats().escuchando());

    // Return sends the chosen chat once and closes; the card reaches the group.
    QTest::keyClick(h->busqueda(), Qt::Key_Return);
    EXPECT_EQ(enviados, QStringList{"g1"});
    EXPECT_TRUE(esperarQue([&] { return !h; }));
    ASSERT_TRUE(esperarQue([&] {
        auto r = resultado(dbAna->collection("empresas/e1/chats/g1/mensajes").get());
        return r.ok() && r->size() == 1;
    }));
    const auto msgs = resultado(dbAna->collection("empresas/e1/chats/g1/mensajes").get());
    const Value &m = msgs->documents().front().data();
    EXPECT_EQ(*m.get("tipo"), Value("post"));
    EXPECT_EQ(*m.get("postId"), Value("p1"));
    EXPECT_EQ(*m.get("autorUid"), Value(beto.toStdString()));

    // The same card crafted by hand into a chat he is not in, and into a channel he does not
    // run, is refused; into his own channel it passes.
    auto tarjeta = [&](const char *chat) {
        return codigo(resultado(dbBeto->collection(std::string("empresas/e1/chats/") + chat + "/mensajes").document().set(
            db::FieldInputs{{FieldPath::field("tipo"), Value("post")},
                            {FieldPath::field("postId"), Value("p1")},
                            {FieldPath::field("texto"), Value("Nueva oficina en el centro 🎉")},
                            {FieldPath::field("postAutor"), Value("Ana Ruiz")},
                            {FieldPath::field("postImagen"), Value("")},
                            {FieldPath::field("autorUid"), Value(beto.toStdString())},
                            {FieldPath::field("ts"), db::FieldValue::serverTimestamp()}})));
    };
    EXPECT_EQ(tarjeta("g9"), db::Code::PermissionDenied);
    EXPECT_EQ(tarjeta("c2"), db::Code::PermissionDenied);
    EXPECT_EQ(tarjeta("c1"), db::Code::Ok);
}

TEST_F(HojaCompartir, SinChatsErrorYEscape)
{
    FeedPost p;
    p.id = QStringLiteral("p1");
    p.autorUid = QStringLiteral("desconocido");
    p.imagenUrl = QStringLiteral("https://ejemplo.test/f.jpg");
    int llamadas = 0;
    auto abrir = [&](const QString &empresa) {
        auto *h = new FeedCompartirSheet(*dbBeto, empresa, beto, false, p, dir, [&](const QString &) { ++llamadas; });
        h->show();
        return QPointer<FeedCompartirSheet>(h);
    };
    // Beto is in no chat: "Sin chats"; the author nobody can name reads "Sin nombre", the photo
    // post's summary "Foto".
    QPointer<FeedCompartirSheet> h = abrir(QStringLiteral("e1"));
    ASSERT_TRUE(esperarQue([&] { return h->estado() == FeedCompartirSheet::Estado::sinChats; }));
    EXPECT_EQ(h->tarjeta()->autor()->text(), "Sin nombre");
    EXPECT_EQ(h->tarjeta()->resumen()->text(), "Foto");
    EXPECT_TRUE(h->findChild<QWidget *>(QStringLiteral("sinChats"))->isVisible());
    // A search does not turn "Sin chats" into no results.
    QTest::keyClicks(h->busqueda(), QStringLiteral("x"));
    EXPECT_EQ(h->estado(), FeedCompartirSheet::Estado::sinChats);
    capturarPng(h, "feed_compartir_sin_chats");
    QTest::keyClick(h->busqueda(), Qt::Key_Escape);
    EXPECT_TRUE(esperarQue([&] { return !h; }));
    EXPECT_EQ(llamadas, 0);

    // Another company's chats are refused: the error panel with its fixed texts, and its retry
    // listens again (loading, then the same error).
    h = abrir(QStringLiteral("otra"));
    ASSERT_TRUE(esperarQue([&] { return h->estado() == FeedCompartirSheet::Estado::error; }));
    EXPECT_TRUE(h->panelError()->isVisible());
    EXPECT_EQ(h->panelError()->etiquetaMensaje()->text(), "Revisa tu conexión y vuelve a intentarlo.");
    ASSERT_TRUE(h->panelError()->botonReintentar());
    capturarPng(h, "feed_compartir_error");
    QTest::mouseClick(h->panelError()->botonReintentar(), Qt::LeftButton);
    EXPECT_EQ(h->estado(), FeedCompartirSheet::Estado::cargando);
    ASSERT_TRUE(esperarQue([&] { return h->estado() == FeedCompartirSheet::Estado::error; }));
    h->reject();
    EXPECT_TRUE(esperarQue([&] { return !h; }));
    EXPECT_EQ(llamadas, 0);
}

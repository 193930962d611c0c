// Share destinations, sharing a post into a chat and direct messages from the feed, against the
// real service with two members.
#include "feed/FeedCompartir.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedNuevaPublicacion.h"
#include "feed/FeedStore.h"

#include "EntornoMuro.h"

#include <gtest/gtest.h>

using db::Value;

namespace {

// Every element becomes a string Value and the order is kept; the cases below use it for the
// "admins" and "miembros" arrays.
Value lista(std::initializer_list<const char *> l)
{
    db::Array a;
    for (const char *x : l)
        a.push_back(Value(x));
    return Value(std::move(a));
}

QStringList titulos(const QList<FeedChatDestino> &l)
{
    QStringList r;
    for (const FeedChatDestino &d : l)
        r << d.titulo;
    return r;
}

} // namespace

// Each row feeds one chat document to feedDestinoDe, with "yo" as the asking user, and compares
// the whole destination: id, title, section, symbol and the other member's uid. A direct chat is
// recognised by its "dm_" prefix or by esDirecto, and takes its title from "nombres", so "  Eva
// Paz " becomes "Eva Paz" and the placeholder "SIN NOMBRE" becomes an empty title.
TEST(FeedDestinos, QueChatsSeOfrecenYComo)
{
    struct Caso {
        const char *nombre;
        const char *id;
        // Fields of the wrong type belong here too: a numeric "nombre" is not taken as a title, so
        // that group falls back to "Chat".
        Value doc;
        // Being admin opens a channel run by others, but not personal notes or a chat inside a
        // space: both of those rows pass true and still expect nothing.
        bool soyAdmin;
        // nullopt means the chat must not be offered as a destination at all.
        std::optional<FeedChatDestino> esperado;
    } casos[] = {
        {"notas", "n", Value::map({{"esSolo", Value(true)}, {"titulo", Value("Mis notas")}}), true, std::nullopt},
        {"grupo", "g", Value::map({{"titulo", Value("Ventas")}}), false,
         FeedChatDestino{"g", "Ventas", "Grupos", "person.2.fill", ""}},
        {"grupo sin título", "g2", Value::map({{"nombre", Value(3)}}), false,
         FeedChatDestino{"g2", "Chat", "Grupos", "person.2.fill", ""}},
        {"grupo con nombre antiguo", "g3", Value::map({{"nombre", Value("Viejo")}}), false,
         FeedChatDestino{"g3", "Viejo", "Grupos", "person.2.fill", ""}},
        {"dentro de un espacio", "s", Value::map({{"espacioId", Value("e9")}, {"titulo", Value("Tareas")}}), true, std::nullopt},
        {"grupo del espacio", "s2", Value::map({{"espacioId", Value("e9")}, {"grupoDeEspacio", Value(true)}, {"titulo", Value("Obra")}}),
         false, FeedChatDestino{"s2", "Obra", "Grupos de espacio", "square.stack.3d.up.fill", ""}},
        {"espacio vacío", "s3", Value::map({{"espacioId", Value("")}, {"titulo", Value("Libre")}}), false,
         FeedChatDestino{"s3", "Libre", "Grupos", "person.2.fill", ""}},
        {"canal ajeno", "c", Value::map({{"esCanal", Value(true)}, {"admins", lista({"otro"})}}), false, std::nullopt},
        {"canal ajeno, soy admin", "c", Value::map({{"esCanal", Value(true)}, {"titulo", Value("Noticias")}}), true,
         FeedChatDestino{"c", "Noticias", "Canales", "megaphone.fill", ""}},
        {"canal mío", "c2", Value::map({{"esCanal", Value(true)}, {"creadorUid", Value("yo")}, {"titulo", Value("Mío")}}), false,
         FeedChatDestino{"c2", "Mío", "Canales", "megaphone.fill", ""}},
        {"canal que administro", "c3", Value::map({{"esCanal", Value(true)}, {"admins", lista({"yo"})}, {"titulo", Value("A")}}),
         false, FeedChatDestino{"c3", "A", "Canales", "megaphone.fill", ""}},
        {"directo por prefijo", "dm_otro_yo",
         Value::map({{"miembros", lista({"yo", "otro"})}, {"nombres", Value::map({{"otro", Value("  Eva  Paz ")}})},
                     {"titulo", Value("ignorado")}}),
         false, FeedChatDestino{"dm_otro_yo", "Eva Paz", "Directos", "person.fill", "otro"}},
        {"directo de relleno", "d", Value::map({{"esDirecto", Value(true)}, {"miembros", lista({"otro", "yo"})},
                                                {"nombres", Value::map({{"otro", Value("SIN NOMBRE")}})}}),
         false, FeedChatDestino{"d", "", "Directos", "person.fill", "otro"}},
        {"directo conmigo solo", "dm_yo_yo", Value::map({{"miembros", lista({"yo"})}}), false,
         FeedChatDestino{"dm_yo_yo", "", "Directos", "person.fill", ""}},
    };
    for (const Caso &c : casos) {
        const auto r = feedDestinoDe(QString::fromLatin1(c.id), c.doc, QStringLiteral("yo"), c.soyAdmin);
        // EXPECT rather than ASSERT, so one failing row does not hide the rest; the row's name
        // tells which one failed.
        EXPECT_EQ(r, c.esperado) << c.nombre;
    }

    // The ids differ while three titles differ only in case: "Alfa", "ALFA" and "alfa" must come
    // out in the order they went in, so case must not decide between them. The untitled entry goes
    // first.
    QList<FeedChatDestino> l = {{"1", "beta", "", "", ""}, {"2", "Alfa", "", "", ""}, {"3", "", "", "", "x"},
                                {"4", "ALFA", "", "", ""}, {"5", "Ñandú", "", "", ""}, {"6", "alfa", "", "", ""}};
    feedOrdenarDestinos(l);
    EXPECT_EQ(titulos(l), (QStringList{"", "Alfa", "ALFA", "alfa", "beta", "Ñandú"}));
}

TEST(FeedDestinos, TextoCompartido)
{
    // The limit is 140 characters, not UTF-16 units: 139 letters plus an emoji take 141 QChars yet
    // pass unchanged.
    const QString de140 = QString(139, u'a') + QStringLiteral("😀");
    EXPECT_EQ(feedTextoCompartido(de140), de140);
    // One character over the limit: the cut falls right after the emoji, whose surrogate pair must
    // stay whole, and the ellipsis is added on top of the 140.
    EXPECT_EQ(feedTextoCompartido(de140 + u'b'), de140 + QChar(0x2026));
    // The first 140 characters end in the space; it is trimmed before the ellipsis, leaving 139
    // letters.
    EXPECT_EQ(feedTextoCompartido(QString(139, u'a') + QStringLiteral(" \tzz")), QString(139, u'a') + QChar(0x2026));
    // The cut comes before the trim: the three leading spaces use up part of the 140, so 137
    // letters remain. Trimming first would leave 140.
    EXPECT_EQ(feedTextoCompartido(QStringLiteral("   ") + QString(200, u'é')), QString(137, u'é') + QChar(0x2026));
}

TEST_F(EntornoMuro, CompartirYMensajesDirectos)
{
    // Both members are listed so that the chat can show up in Beto's own list, which is read
    // through his connection.
    ASSERT_TRUE(e.escribir("empresas/e1/chats/g1",
                           Value::map({{"titulo", Value("Equipo")},
                                       {"miembros", Value(db::Array{Value(ana.toStdString()), Value(beto.toStdString())})}})));
    FeedChatsStore chats(*dbBeto);
    chats.start(QStringLiteral("e1"), QString(), false);
    EXPECT_FALSE(chats.cargando()) << "no user: no listener";
    // The same store is started again, now with a user; the earlier call without one must not
    // block this.
    chats.start(QStringLiteral("e1"), beto, false);
    // The list arrives asynchronously, and first() below needs it non-empty, hence the ASSERT.
    ASSERT_TRUE(esperarQue([&] { return !chats.cargando() && chats.chats().size() == 1; }));
    EXPECT_EQ(chats.chats().first().titulo, QStringLiteral("Equipo"));

    // Ana shares her post into it; Beto's list and the chat see it.
    FeedStore muro(*dbAna);
    muro.start(QStringLiteral("e1"), ana);
    FeedNuevaPublicacionDatos d;
    d.texto = QStringLiteral("Nueva oficina 🎉");
    muro.crearPublicacion(d, ana, QStringLiteral("Ana Ruiz"));
    // compartir takes the post from the store's own list, so the new post has to have arrived
    // there first.
    ASSERT_TRUE(esperarQue([&] { return muro.posts().size() == 1; }));
    muro.compartir(*muro.posts().first(), QStringLiteral("g1"), ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/chats/g1", "ultimoMensaje") == Value("📣 Publicación"); }));
    // Read once through Beto's connection, not polled: it counts on the message being there once
    // ultimoMensaje has changed.
    const auto msgs = resultado(dbBeto->collection("empresas/e1/chats/g1/mensajes").get());
    ASSERT_TRUE(msgs.ok());
    ASSERT_EQ(msgs->size(), 1);
    const Value &m = msgs->documents().front().data();
    EXPECT_EQ(*m.get("tipo"), Value("post"));
    EXPECT_EQ(*m.get("postId"), Value(muro.posts().first()->id.toStdString()));
    EXPECT_EQ(*m.get("texto"), Value("Nueva oficina 🎉"));
    EXPECT_EQ(*m.get("postAutor"), Value("Ana Ruiz"));
    // A post without a picture still writes the field, as an empty string.
    EXPECT_EQ(*m.get("postImagen"), Value(""));
    EXPECT_EQ(*m.get("reenviado"), Value(true));
    EXPECT_EQ(campo("empresas/e1/chats/g1", "ultimoAutorUid"), Value(ana.toStdString()));

    // A direct message: the chat is opened, the message and the last-message fields written.
    EXPECT_FALSE(esperarTarea(feedEnviarDm(*dbAna, "e1", ana, "Ana Ruiz", beto, "Beto Gil", " \n ")));
    // A message to oneself is refused, as is the blank one above; neither may leave a message
    // behind, since exactly one is counted below.
    EXPECT_FALSE(esperarTarea(feedEnviarDm(*dbAna, "e1", ana, "Ana Ruiz", ana, "Ana Ruiz", "hola")));
    // The extra fields are merged over the message and win on a clash: its texto becomes "otro",
    // while the chat's ultimoMensaje keeps the trimmed typed text.
    EXPECT_TRUE(esperarTarea(feedEnviarDm(*dbAna, "e1", ana, "Ana Ruiz", beto, "Beto Gil", "  ¿Cómo estás? \n",
                                          QVariantMap{{QStringLiteral("texto"), QStringLiteral("otro")},
                                                      {QStringLiteral("animo"), 7}})));
    // The two uids go in sorted order, so the id is the same whoever writes: "a1" and "b2" give
    // dm_a1_b2 both ways.
    const std::string dm = "empresas/e1/chats/dm_" + std::min(ana, beto).toStdString() + "_" + std::max(ana, beto).toStdString();
    EXPECT_EQ(campo(dm, "ultimoMensaje"), Value("¿Cómo estás?"));
    EXPECT_EQ(campo(dm, "ultimoAutorNombre"), Value("Ana Ruiz"));
    EXPECT_TRUE(campo(dm, "leido").isMap());
    const auto dms = resultado(dbBeto->collection(dm + "/mensajes").get());
    ASSERT_TRUE(dms.ok());
    ASSERT_EQ(dms->size(), 1);
    EXPECT_EQ(*dms->documents().front().data().get("texto"), Value("otro"));
    EXPECT_EQ(*dms->documents().front().data().get("animo"), Value(7));
    // Beto now has the direct chat among his destinations too, under Ana's name.
    ASSERT_TRUE(esperarQue([&] { return chats.chats().size() == 2; }));
    // first() counts on the direct chat being listed ahead of the group "Equipo".
    EXPECT_EQ(chats.chats().first().seccion, QStringLiteral("Directos"));
    EXPECT_EQ(chats.chats().first().otroUid, ana);

    // The reply swaps sender and recipient and must land in the same chat document, which the last
    // check reads through the same path.
    const FeedEnvioDm respuesta = esperarTarea(feedEnviarDm(*dbBeto, "e1", beto, "Beto Gil", ana, "Ana Ruiz", "¡Ánimo!"));
    EXPECT_TRUE(respuesta.enviado);
    EXPECT_TRUE(respuesta.motivo.isEmpty());
    ASSERT_TRUE(esperarQue([&] { return campo(dm, "ultimoMensaje") == Value("¡Ánimo!"); }));
}

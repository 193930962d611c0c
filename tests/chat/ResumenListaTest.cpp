// The chat list's rules: which chats are rows in each view, filter and search; the pending
// counts of the chips; the unread total; the display order; the grouping by space.
#include "chat/ResumenLista.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

// The same id goes into each chat's miUid, into its members and into estado(), so a chat is this
// user's own only while all of them use this constant.
const QString yo = QStringLiteral("yo");
// A fixed instant rather than the current time, so the order of the rows depends only on the
// offsets the tests give.
const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

// A group with the user as member, read, with a last message from someone else at t0 + `s`.
Chat chat(const char *id, int s = 0)
{
    // The chat reads as read because the mark falls one second after the last message: `s` = 10
    // puts the message at t0 + 10 and the mark at t0 + 11. The other builders start from this one
    // and change only what makes their kind different.
    Chat c;
    c.id = QString::fromUtf8(id);
    c.titulo = c.id;
    c.miUid = yo;
    c.esGrupoFlag = true;
    c.miembros = {yo, QStringLiteral("otro")};
    c.ultimoMensaje = QStringLiteral("hola");
    c.ultimoAutorUid = QStringLiteral("otro");
    c.ultimoTs = t0.addSecs(s);
    c.leidoMio = t0.addSecs(s + 1);
    return c;
}
// The default members make it the user's own; a test passes a list without "yo", or an empty one,
// to get a direct chat that must not be a row.
Chat directo(const char *id, QStringList miembros = {QStringLiteral("yo"), QStringLiteral("otro")})
{
    Chat c = chat(id);
    c.esGrupoFlag = false;
    c.esDirecto = true;
    c.miembros = std::move(miembros);
    return c;
}
// It keeps the group flag that chat() sets and leaves the user out of the members. So the groups
// filter has to turn it away for being a channel, and it has to be listed without membership.
Chat canal(const char *id, std::optional<QString> espacio = std::nullopt)
{
    Chat c = chat(id);
    c.esCanal = true;
    c.miembros = {QStringLiteral("otro")};
    c.espacioId = std::move(espacio);
    return c;
}
// The owner goes both in soloUid and as the only member, so a note of somebody else's fails on
// either.
Chat nota(const char *id, const QString &duenio)
{
    Chat c = chat(id);
    c.esGrupoFlag = false;
    c.esSolo = true;
    c.soloUid = duenio;
    c.miembros = {duenio};
    return c;
}
// With `grupo` false this is the space's own chat, the one that gives the space its name; with
// true it is a group inside that space.
Chat espacio(const char *id, const char *espacioId, bool grupo, const char *titulo = "")
{
    Chat c = chat(id);
    c.espacioId = QString::fromUtf8(espacioId);
    c.grupoDeEspacio = grupo;
    // An empty title leaves the one chat() gave, which is the id. The first character is read
    // directly, so `titulo` must not be null.
    if (*titulo)
        c.titulo = QString::fromUtf8(titulo);
    return c;
}
// Without `cuenta` the map gets no entry at all, which is a different case from a count of zero:
// the chat is then unread by its missing mark alone.
Chat sinLeer(Chat c, std::optional<qint64> cuenta = std::nullopt)
{
    c.leidoMio.reset();
    if (cuenta)
        c.noLeidos.insert(yo, *cuenta);
    return c;
}
Chat con(Chat c, bool fijado, bool archivado)
{
    c.fijado = fijado;
    c.archivado = archivado;
    return c;
}

// Keeps the order of the list, so a comparison with its result checks the order as well as the
// members.
QStringList ids(const QList<ChatCompartido> &l)
{
    QStringList r;
    for (const ChatCompartido &c : l)
        r << c->id;
    return r;
}

EstadoLista estado(VistaChats v = VistaChats::normal, FiltroChats f = FiltroChats::todos, QString q = {})
{
    return {yo, v, f, std::move(q)};
}

} // namespace

TEST(ResumenLista, QuienEsFilaEnCadaVistaFiltroYBusqueda)
{
    // Only the title holds the searched word here, and in the next chat only the last message
    // does, so each search case shows which of the two texts was matched.
    Chat titulado = chat("t");
    titulado.titulo = QStringLiteral("Equipo Norte");
    titulado.ultimoMensaje = QStringLiteral("nada");
    Chat porMensaje = chat("m");
    porMensaje.ultimoMensaje = QStringLiteral("La Reunión es mañana");
    // The leading space is the point: "EQUIPO" finds both this title and "Equipo Norte", while "
    // equipo" finds this one alone, so the query must not be trimmed.
    Chat conEspacio = chat("e");
    conEspacio.titulo = QStringLiteral(" equipo");
    // All of these share the last message time t0, so the rows keep this order except for the
    // pinned chat. "fa" is both pinned and archived: it belongs to the archived view and not to
    // the pinned one.
    const QList<ChatCompartido> todos{
        chat("g"),
        directo("d"),
        directo("dAjeno", {QStringLiteral("otro"), QStringLiteral("tercero")}),
        directo("dVacio", {}),
        canal("c"),
        canal("ce", QStringLiteral("s1")),
        nota("n", yo),
        nota("nAjena", QStringLiteral("otro")),
        espacio("s1", "s1", false),
        espacio("s1g", "s1", true),
        con(chat("f"), true, false),
        con(chat("fa"), true, true),
        con(chat("a"), false, true),
        [] { Chat c = chat("gVacio"); c.miembros.clear(); return c; }(),
        [] { Chat c = chat("gAjeno"); c.miembros = {QStringLiteral("otro")}; return c; }(),
        titulado,
        porMensaje,
        conEspacio,
    };
    const struct {
        const char *nombre;
        EstadoLista e;
        QStringList esperado;
    } casos[] = {
        {"todos", estado(), {"g", "d", "c", "ce", "n", "s1", "s1g", "f", "gVacio", "t", "m", "e"}},
        {"directos", estado(VistaChats::normal, FiltroChats::directos), {"d"}},
        {"grupos: sin canales, espacios ni notas", estado(VistaChats::normal, FiltroChats::grupos),
         {"g", "f", "gVacio", "t", "m", "e"}},
        {"canales, también de un espacio", estado(VistaChats::normal, FiltroChats::canales), {"c", "ce"}},
        {"espacios", estado(VistaChats::normal, FiltroChats::espacios), {"ce", "s1", "s1g"}},
        {"notas: solo las mías", estado(VistaChats::normal, FiltroChats::notas), {"n"}},
        {"fijados ignora el filtro y los archivados", estado(VistaChats::fijados, FiltroChats::directos), {"f"}},
        {"archivados ignora el filtro", estado(VistaChats::archivados, FiltroChats::notas), {"fa", "a"}},
        {"búsqueda en el título, sin mayúsculas", estado(VistaChats::normal, FiltroChats::todos, "EQUIPO"), {"t", "e"}},
        {"búsqueda en el último mensaje", estado(VistaChats::normal, FiltroChats::todos, "reunión"), {"m"}},
        {"un espacio delante cuenta", estado(VistaChats::normal, FiltroChats::todos, " equipo"), {"e"}},
        {"sin acentos no casa", estado(VistaChats::normal, FiltroChats::todos, "reunion"), {}},
    };
    for (const auto &c : casos) {
        // visibleEnLista gets the query already in lower case as its third argument, whereas
        // resumirLista further down gets only the state with the text as typed, "EQUIPO" for
        // instance.
        const QString q = c.e.busqueda.toLower();
        QStringList vistos;
        for (const Chat &x : todos) {
            if (visibleEnLista(x, c.e, q))
                vistos << x.id;
        }
        EXPECT_EQ(vistos, c.esperado) << c.nombre;
        // The summary's rows are the same chats, the pinned one first.
        QStringList ordenados = c.esperado;
        // When "f" is not among the expected rows, removeOne returns false and the list stays as
        // it is. In the first case "f" moves from eighth place to the front.
        if (ordenados.removeOne(QStringLiteral("f")))
            ordenados.prepend(QStringLiteral("f"));
        EXPECT_EQ(ids(resumirLista(todos, c.e).filas), ordenados) << c.nombre;
    }
}

TEST(ResumenLista, PendientesPorChipNoDependenDeVistaNiBusqueda)
{
    const QList<ChatCompartido> chats{
        sinLeer(chat("g")),                                       // todos, grupos
        sinLeer(directo("d"), 2),                                 // todos, directos
        sinLeer(canal("ce", QStringLiteral("s1"))),               // todos, canales, espacios
        sinLeer(nota("n", yo)),                                   // todos, notas
        sinLeer(nota("nAjena", QStringLiteral("otro"))),          // nothing: not mine
        sinLeer(directo("dAjeno", {QStringLiteral("otro")})),     // nothing: not a member
        con(sinLeer(chat("a")), false, true),                     // nothing: archived
        [] { Chat c = chat("cuenta"); c.noLeidos.insert(yo, 1); return c; }(),   // read marks say read, count 1
        [] { Chat c = sinLeer(chat("gVacio")); c.miembros.clear(); return c; }(), // everybody's group
        chat("leido"),
    };
    const QHash<FiltroChats, int> esperado{{FiltroChats::todos, 6}, {FiltroChats::grupos, 3},
                                           {FiltroChats::directos, 1}, {FiltroChats::canales, 1},
                                           {FiltroChats::espacios, 1}, {FiltroChats::notas, 1}};
    // The second state shows only the archived chat and the third, searching "zzz", shows no row
    // at all, yet the counts must come out the same: they are taken from the whole list, not from
    // the rows.
    for (const EstadoLista &e : {estado(), estado(VistaChats::archivados), estado(VistaChats::normal, FiltroChats::notas, "zzz")}) {
        const ResumenLista r = resumirLista(chats, e);
        EXPECT_EQ(r.pendientes, esperado);
        EXPECT_EQ(r.pendientesDe(FiltroChats::todos), 6);
    }
    // A filter with nothing pending answers 0, so callers need not ask first whether it has a
    // count.
    EXPECT_EQ(resumirLista({chat("x")}, estado()).pendientesDe(FiltroChats::canales), 0);
}

TEST(ResumenLista, SinLeerSumaLasFilasMostradas)
{
    // A positive count is added as it stands, whatever the mark says. With a missing or negative
    // count the mark decides: unread adds 1 and read adds 0, so -3 gives 1 without a mark and 0
    // with one, and never lowers the total.
    const struct {
        const char *nombre;
        Chat c;
        qint64 esperado;
    } casos[] = {
        {"sin leer por la marca, sin cuenta", sinLeer(chat("a")), 1},
        {"cuenta 5 y marca al día", [] { Chat c = chat("a"); c.noLeidos.insert(yo, 5); return c; }(), 5},
        {"cuenta 5 y marca atrasada", sinLeer(chat("a"), 5), 5},
        {"cuenta negativa, leído", [] { Chat c = chat("a"); c.noLeidos.insert(yo, -3); return c; }(), 0},
        {"cuenta negativa, sin leer", sinLeer(chat("a"), -3), 1},
        {"leído", chat("a"), 0},
        {"oculto por la vista", con(sinLeer(chat("a"), 4), false, true), 0},
    };
    for (const auto &c : casos)
        EXPECT_EQ(resumirLista({c.c}, estado()).sinLeer, c.esperado) << c.nombre;
    // Hidden by the search or the filter: nothing.
    EXPECT_EQ(resumirLista({sinLeer(chat("a"), 4)}, estado(VistaChats::normal, FiltroChats::todos, "zzz")).sinLeer, 0);
    // The chat is a group, so the filter for direct chats takes its row away and its 4 messages
    // with it.
    EXPECT_EQ(resumirLista({sinLeer(chat("a"), 4)}, estado(VistaChats::normal, FiltroChats::directos)).sinLeer, 0);
}

// The chat she is reading: with her read mark, what came after it reads read (the row, its count,
// the chips, the unread total); marked unread (no mark) it stays unread; a chat read already is
// the same record.
TEST(ResumenLista, LoQueLeeAhoraSeLeeLeidoSalvoSiLoMarcoNoLeido)
{
    // Her mark a minute before the last message; `cuenta`: the service's count for her.
    const auto trasSuMarca = [](std::optional<qint64> cuenta) {
        Chat c = chat("a");
        c.leidoMio = c.ultimoTs->addSecs(-60);
        if (cuenta)
            c.noLeidos.insert(yo, *cuenta);
        return c;
    };
    // `pendiente` is what must hold after leyendoAhora. In the third case the dates already say
    // read and only the count of 2 is left, so the count has to be dropped too; in the last two
    // the missing mark wins and nothing is cleared.
    const struct {
        const char *nombre;
        Chat c;
        bool pendiente;
    } casos[] = {
        {"un mensaje tras su marca, sin cuenta aún", trasSuMarca(std::nullopt), false},
        {"tres tras su marca, contados", trasSuMarca(3), false},
        {"su marca al día con la cuenta atrasada", [] { Chat c = chat("a"); c.noLeidos.insert(yo, 2); return c; }(), false},
        {"marcado no leído", sinLeer(chat("a")), true},
        {"marcado no leído, con cuenta", sinLeer(chat("a"), 2), true},
    };
    for (const auto &c : casos) {
        const ChatCompartido visto = leyendoAhora(ChatCompartido(c.c));
        EXPECT_EQ(pendienteLista(*visto), c.pendiente) << c.nombre;
        const ResumenLista r = resumirLista({visto}, estado());
        // Compared only with zero because the amount differs between the two unread cases: 1 when
        // there is no count, 2 when there is.
        EXPECT_EQ(r.sinLeer > 0, c.pendiente) << c.nombre;
        EXPECT_EQ(r.pendientesDe(FiltroChats::todos), c.pendiente ? 1 : 0) << c.nombre;
        EXPECT_EQ(visto->ultimoTs, c.c.ultimoTs) << c.nombre;   // its place in the list stays
    }
    const ChatCompartido leido(chat("a"));
    EXPECT_TRUE(leyendoAhora(leido).mismo(leido));
}

TEST(ResumenLista, OrdenFijadosPrimeroLuegoElMasReciente)
{
    // Two chats lack a date, one pinned and one not, because a missing date must sort last within
    // its own part: "fs" comes after "fijo" but still ahead of "nuevo", the most recent of all.
    // The two chats at t0 + 50 keep the order they came in.
    Chat fijadoSinFecha = con(chat("fs"), true, false);
    fijadoSinFecha.ultimoTs.reset();
    Chat sinFecha = chat("s");
    sinFecha.ultimoTs.reset();
    const QList<ChatCompartido> chats{chat("viejo", 10),  sinFecha,          chat("igual1", 50), con(chat("fijo", 5), true, false),
                            chat("igual2", 50), fijadoSinFecha,   chat("nuevo", 99)};
    EXPECT_EQ(ids(resumirLista(chats, estado()).filas),
              (QStringList{"fijo", "fs", "nuevo", "igual1", "igual2", "viejo", "s"}));
}

TEST(ResumenLista, NombresYGruposPorEspacio)
{
    // The space "s2" has its own chat archived (it still names the space); "s3" has none.
    const QList<ChatCompartido> chats{
        espacio("s1g", "s1", true, "Grupo de Beta"),
        espacio("s3g", "s3", true),
        espacio("s1", "s1", false, "beta"),
        con(espacio("s2", "s2", false, "Alfa"), false, true),
        espacio("s2g", "s2", true),
        espacio("s1g2", "s1", true),
    };
    // The filter leaves the archived "s2" out of the rows, but its title must still reach
    // nombresEspacio, so names are gathered from the whole list before or apart from the
    // filtering.
    ResumenLista r = resumirLista(chats, estado(VistaChats::normal, FiltroChats::espacios));
    EXPECT_EQ(r.nombresEspacio.value("s2"), "Alfa");
    EXPECT_EQ(r.principalEspacio.value("s1"), "s1");
    // Its one chat is a group of the space, which does not count as the main chat, so there is no
    // entry; further down its section falls back on the name "Espacio".
    EXPECT_FALSE(r.principalEspacio.contains("s3"));
    const QList<SeccionEspacio> s = gruposEspacio(r);
    // Stops the test here on a wrong size, since the lines below index the three sections
    // directly.
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0].nombre, "Alfa");
    EXPECT_EQ(ids(s[0].chats), QStringList{"s2g"});
    // Plain character order would put "Espacio" before "beta", as capitals sort first, so this
    // place and the next one fix that the sections are not sorted that way.
    EXPECT_EQ(s[1].nombre, "beta");
    // The space's own chat first, then its groups in the rows' order.
    EXPECT_EQ(ids(s[1].chats), (QStringList{"s1", "s1g", "s1g2"}));
    EXPECT_EQ(s[2].nombre, "Espacio");
    EXPECT_EQ(s[2].id, "s3");
}

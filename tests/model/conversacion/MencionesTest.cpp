// Who a sent text mentions: the words after an at-sign, and the members they name.
#include "model/mensajes/MessageStore.h"

#include "Impresion.h"

#include <gtest/gtest.h>

namespace {

// Sorts a copy so that order does not matter in the comparisons; repeated entries are kept and
// would make them fail.
QStringList ordenados(QStringList l)
{
    l.sort();
    return l;
}

// A set has no fixed order, so it is turned into a list and sorted by the overload above.
QStringList ordenados(const QSet<QString> &s)
{
    return ordenados(QStringList(s.begin(), s.end()));
}

Persona persona(const QString &uid, const QString &nombre, const QString &handle = {})
{
    Persona p;
    p.id = uid;
    p.nombre = nombre;
    p.handle = handle;
    return p;
}

} // namespace

TEST(Menciones, TokensArroba)
{
    // The character before the at-sign decides whether a word starts: in "x_@y", "1@z" and ".@w"
    // none does. In "@ @@ana" the first has no word after it, and the third follows another
    // at-sign and gives "ana".
    struct Caso {
        const char *nombre;
        QString texto;
        QStringList tokens;
    } casos[] = {
        {"al principio", "@ana hola", {"ana"}},
        {"tras un espacio y tras un paréntesis", "hola @Ana y (@BEA)", {"ana", "bea"}},
        {"coma y paréntesis de cierre terminan la palabra", "@ana, @bea) fin", {"ana", "bea"}},
        {"un punto termina la palabra", "@ana.lopez", {"ana"}},
        {"dentro de un correo no empieza nada", "ana@empresa.com x_@y 1@z .@w", {}},
        {"acentos y mayúsculas se pliegan", "@JOSÉ @Ñandú", {"jose", "nandu"}},
        {"acento compuesto (letra y marca) sigue siendo una letra", QString::fromUtf8("@Jose\xCC\x81"), {"jose"}},
        {"el guion bajo es parte de la palabra", "@ana_maria", {"ana_maria"}},
        {"una arroba sola no cuenta; tras otra arroba sí", "@ @@ana", {"ana"}},
        {"todos en cualquier caja", "@ToDoS", {"todos"}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ordenados(MessageStore::tokensArroba(c.texto)), ordenados(c.tokens)) << c.nombre;
}

TEST(Menciones, UidsMencionados)
{
    // Some entries are there for the edge cases: u4 has an empty name, u2 has a handle that must
    // not match, and "fuera" is known here but is not in the chat.
    const QHash<QString, Persona> dir = {
        {"u1", persona("u1", "Ana María López")},
        {"u2", persona("u2", "Beatriz", "anita")},
        {"u3", persona("u3", "José Pérez")},
        {"u4", persona("u4", "")},
        {"yo", persona("yo", "Ana Yo")},
        {"fuera", persona("fuera", "Carla")},
    };
    const QStringList miembros = {"u1", "u2", "u3", "u4", "u5", "yo"};
    // "@ana" fits the first word of both u1 and "yo"; the sender is left out, so only u1 remains.
    // With an empty member list, names are looked up in the whole directory, and so "@carla" finds
    // "fuera".
    struct Caso {
        const char *nombre;
        QString texto;
        QStringList miembros;
        QStringList esperado;
    } casos[] = {
        {"sin arrobas nadie", "hola Ana", miembros, {}},
        {"por la primera palabra, acentos y caja ignorados", "hola @jose", miembros, {"u3"}},
        {"por el nombre entero sin espacios", "@anamarialopez mira", miembros, {"u1"}},
        {"la segunda palabra sola no menciona", "@maria @perez", miembros, {}},
        {"el @ de la cuenta no cuenta", "@anita", miembros, {}},
        {"todos: cada miembro salvo quien envía, una vez", "@todos y @ana", miembros, {"u1", "u2", "u3", "u4", "u5"}},
        {"solo quien envía: nadie", "@yo", miembros, {}},
        {"la primera palabra puede nombrar a varios", "@ana", miembros, {"u1"}},
        {"fuera del chat no se menciona", "@carla", miembros, {}},
        {"chat sin miembros: todos no menciona a nadie", "@todos", {}, {}},
        {"chat sin miembros: se busca en todo el directorio", "@carla @beatriz", {}, {"fuera", "u2"}},
        {"el punto corta el nombre", "@jose.perez", miembros, {"u3"}},
    };
    // The sender is "yo" in each case, and expected uids are compared without regard to order.
    for (const Caso &c : casos)
        EXPECT_EQ(ordenados(MessageStore::uidsMencionados(c.texto, c.miembros, dir, "yo")), ordenados(c.esperado))
            << c.nombre;
}

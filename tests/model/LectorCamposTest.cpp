/*
 * Checks how LectorCampos turns db::Value fields into Qt types, mostly with values built by
 * Documentos.h. The readers take a pointer to the value, and those that return an optional answer
 * nullopt for a value of the wrong kind instead of converting it. The cases cover numbers, lists,
 * field paths keyed by uid and the sharing of repeated texts.
 */
#include "model/LectorCampos.h"

#include "Documentos.h"

#include <gtest/gtest.h>

using namespace doc;

TEST(LectorCampos, ParteEntera)
{
    // The range is closed below and open above: -2^63 is exactly the smallest qint64, while 2^63
    // is one more than the largest, 9223372036854775807. Converting a double outside that range,
    // or NaN, is undefined in C++, so the reader has to refuse it before the cast. The text "12"
    // is not parsed as a number.
    const struct { const char *nombre; Value v; std::optional<qint64> esperado; } casos[] = {
        {"entero", Value(42), 42},
        {"negativo", Value(-7), -7},
        {"doble trunca hacia cero", Value(3.9), 3},
        {"doble negativo trunca hacia cero", Value(-3.9), -3},
        {"NaN", nan(), std::nullopt},
        {"infinito", inf(), std::nullopt},
        {"menos infinito", Value(-std::numeric_limits<double>::infinity()), std::nullopt},
        {"2^63 fuera de rango", Value(9223372036854775808.0), std::nullopt},
        {"1e300 fuera de rango", Value(1e300), std::nullopt},
        {"-2^63 en rango", Value(-9223372036854775808.0), std::numeric_limits<qint64>::min()},
        {"texto", Value("12"), std::nullopt},
        {"booleano", Value(true), std::nullopt},
        {"nulo", Value(), std::nullopt},
        {"marca de tiempo", ts(5), std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(LectorCampos::entero(&c.v), c.esperado) << c.nombre;
    // A null pointer reads as no value, so callers can pass a lookup's result unchecked.
    EXPECT_EQ(LectorCampos::entero(nullptr), std::nullopt);
}

TEST(LectorCampos, Listas)
{
    const Value textos = lista({"a", "b"});
    const Value mezcla = lista({"a", 2});
    EXPECT_EQ(LectorCampos::listaTextos(&textos), (std::optional<QStringList>(QStringList{"a", "b"})));
    EXPECT_EQ(LectorCampos::listaTextos(&mezcla), std::nullopt);
    // The strict reader gives up the whole list for one number; this one leaves "" in its place,
    // so "a" stays at 0 and later elements would keep their index.
    EXPECT_EQ(LectorCampos::listaTextosPorPosicion(&mezcla), (QStringList{"a", ""}));
    const Value noLista("a");
    EXPECT_EQ(LectorCampos::listaTextosPorPosicion(&noLista), QStringList());
}

TEST(LectorCampos, CampoDeUsuarioNoPartePorElPunto)
{
    // Split at the dot, the path would have three segments, leido, ana and perez, and the mark
    // would land in a nested map under "ana".
    const db::FieldPath p = LectorCampos::campoDeUsuario("leido", QStringLiteral("ana.perez"));
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0], "leido");
    EXPECT_EQ(p[1], "ana.perez");
    EXPECT_EQ(p.toString(), "leido.`ana.perez`");
    // Writing through it and reading the map back by uid finds one entry.
    const Value doc = Value::emptyMap().with(p, Value(true));
    const Value *leido = doc.get("leido");
    ASSERT_TRUE(leido && leido->isMap());
    EXPECT_TRUE(LectorCampos::mapaTiene(leido, QStringLiteral("ana.perez")));
    EXPECT_FALSE(LectorCampos::mapaTiene(leido, QStringLiteral("ana")));
}

// A text the records of a list name alike is one QString for all of them: equal texts read again
// share the first one's characters, a text past the bound is read on its own, and what is read is
// the text, as texto() reads it.
TEST(LectorCampos, LosTextosComunesSeLeenUnaVez)
{
    const std::string id = "uid-de-prueba-0123456789abcdef";
    const Value a(id), b(id), otro("uid-de-otra-persona"), noTexto(3);
    // One byte past the bound, the shortest text that must not be shared.
    const std::string largo(LectorCampos::kBytesTextoComun + 1, 'x');
    const Value largoA(largo), largoB(largo);
    const QString qa = *LectorCampos::textoComun(&a), qb = *LectorCampos::textoComun(&b);
    EXPECT_EQ(qa, QString::fromStdString(id));
    // constData() compares addresses, not characters: equal addresses mean one shared buffer. The
    // QStrings stay alive as locals, so a freed buffer cannot be reused and pass for a shared one.
    EXPECT_EQ(qa.constData(), qb.constData());
    const QString qo = *LectorCampos::textoComun(&otro);
    EXPECT_EQ(qo, QStringLiteral("uid-de-otra-persona"));
    EXPECT_NE(qo.constData(), qa.constData());
    const QString la = *LectorCampos::textoComun(&largoA), lb = *LectorCampos::textoComun(&largoB);
    EXPECT_EQ(la, lb);
    EXPECT_NE(la.constData(), lb.constData());
    EXPECT_EQ(LectorCampos::textoComun(&noTexto), std::nullopt);
    EXPECT_EQ(LectorCampos::textoComun(nullptr), std::nullopt);

    const Value gente = lista({id, "uid-de-otra-persona"});
    const std::optional<QStringList> l = LectorCampos::listaTextosComunes(&gente);
    ASSERT_TRUE(l);
    EXPECT_EQ(*l, (QStringList{QString::fromStdString(id), QStringLiteral("uid-de-otra-persona")}));
    // The list reader draws on the same shared texts as textoComun(), so its first element has the
    // address of qa.
    EXPECT_EQ((*l)[0].constData(), qa.constData());
    const Value mezcla = lista({"a", 2});
    EXPECT_EQ(LectorCampos::listaTextosComunes(&mezcla), std::nullopt);
    // An upper bound and not an exact count, since texts read elsewhere in the process may be
    // counted too.
    EXPECT_LE(LectorCampos::textosComunesGuardados(), LectorCampos::kTextosComunes);
}

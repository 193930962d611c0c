// The memo of rendered message texts: keys by text and tint, two bounded generations, promotion
// of old renders still in use, and emptied when the session's user changes.
#include "chat/TaMemoTextoRico.h"
#include "model/sesion/AuthModel.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaColor.h"

#include <gtest/gtest.h>

namespace {

QString texto(int i) { return QStringLiteral("mensaje **%1**").arg(i); }

} // namespace

TEST(TaMemoTextoRico, ClavesPorTextoYTinta)
{
    TaMemoTextoRico m;
    const auto marca = TaTintaTextoChat::deMarca(0xFF336699);
    const struct {
        const char *nombre;
        QString texto;
        TaTintaTextoChat tinta;
        int interpretados;   // after asking
    } pasos[] = {
        {"primera vez", "hola [web](https://ejemplo.com)", TaTintaTextoChat::deClara(), 1},
        {"otra tinta: otra entrada", "hola [web](https://ejemplo.com)", marca, 2},
        {"otro color de empresa", "hola [web](https://ejemplo.com)", TaTintaTextoChat::deMarca(0xFF000000), 3},
        {"sin color de empresa", "hola [web](https://ejemplo.com)", TaTintaTextoChat::deMarca(std::nullopt), 4},
        {"el primer color otra vez: acierto", "hola [web](https://ejemplo.com)", marca, 4},
        {"texto vacío es una clave", "", marca, 5},
        {"equivalente canónico: acierto", QString::fromUtf8("cafe\u0301"), marca, 6},
        {"", QString::fromUtf8("caf\u00e9"), marca, 6},
    };
    for (const auto &p : pasos) {
        m.rico(p.texto, p.tinta);
        EXPECT_EQ(m.interpretados(), p.interpretados) << p.nombre;
    }
    // The links take white for `clara`, the accent for `marca`.
    const auto clara = m.rico("hola [web](https://ejemplo.com)", TaTintaTextoChat::deClara());
    const auto conMarca = m.rico("hola [web](https://ejemplo.com)", marca);
    EXPECT_EQ(clara.acento.actual(), QColor(Qt::white));
    EXPECT_EQ(conMarca.acento.actual(), TaColor::marca().actual());
    EXPECT_EQ(clara.texto, "hola web");
}

TEST(TaMemoTextoRico, DosGeneraciones)
{
    TaMemoTextoRico m;
    const auto t = TaTintaTextoChat::deMarca(std::nullopt);
    for (int i = 0; i < 300; ++i)
        m.rico(texto(i), t);
    EXPECT_EQ(m.enNueva(), 300);
    EXPECT_EQ(m.enVieja(), 0);
    m.rico(texto(300), t);   // the 301st distinct key retires the full generation
    EXPECT_EQ(m.enNueva(), 1);
    EXPECT_EQ(m.enVieja(), 300);
    EXPECT_EQ(m.interpretados(), 301);
    m.rico(texto(7), t);     // found in the old one: copied, not rendered
    EXPECT_EQ(m.enNueva(), 2);
    EXPECT_EQ(m.interpretados(), 301);
    m.rico(texto(7), t);     // a hit in the young one changes nothing
    EXPECT_EQ(m.enNueva(), 2);
    // Fill the young one; 9, still only in the old one, is promoted into it: that swaps first.
    for (int i = 1000; m.enNueva() < 300; ++i)
        m.rico(texto(i), t);
    const int antes = m.interpretados();
    m.rico(texto(9), t);
    EXPECT_EQ(m.enNueva(), 1);
    EXPECT_EQ(m.enVieja(), 300);
    EXPECT_EQ(m.interpretados(), antes);
    // 7 was used in the last generation and survives; 8 was not and is gone with it.
    m.rico(texto(7), t);
    EXPECT_EQ(m.interpretados(), antes);
    m.rico(texto(8), t);
    EXPECT_EQ(m.interpretados(), antes + 1);
}

TEST(TaMemoTextoRico, SeVaciaAlCambiarDeCuenta)
{
    EntornoServicio e;
    ASSERT_FALSE(e.entrar("ana@ejemplo.com").isEmpty());
    AuthModel auth(*e.auth);
    auth.empezar();
    ASSERT_TRUE(esperarQue([&] { return auth.user().has_value(); }));
    TaMemoTextoRico m;
    m.seguirSesion(auth);
    m.rico("secreto de Ana", TaTintaTextoChat::deClara());
    emit auth.userCambio();   // the same user: kept
    EXPECT_EQ(m.enNueva(), 1);
    auth.signOut();
    ASSERT_TRUE(esperarQue([&] { return !auth.user().has_value(); }));
    EXPECT_EQ(m.enNueva() + m.enVieja(), 0);
}

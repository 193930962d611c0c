// A poll as the views draw it: counts, shares, the user's mark and what a click does; and the
// bubble's poll card using it.
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "chat/hojas/EncuestaModelo.h"

#include <gtest/gtest.h>

namespace {

// Builds a poll with two options. `votos` maps a voter's uid to the index of the option they
// chose, so {"yo", 1} is the default user's vote for "Martes". The author is "bea", which means
// that user votes in somebody else's poll.
Mensaje encuesta(QMap<QString, qint64> votos, QString miUid = QStringLiteral("yo"))
{
    Mensaje m;
    m.id = QStringLiteral("p1");
    m.tipo = QStringLiteral("encuesta");
    m.pregunta = QStringLiteral("¿Cuándo?");
    m.opciones = {QStringLiteral("Lunes"), QStringLiteral("Martes")};
    m.votos = std::move(votos);
    m.miUid = std::move(miUid);
    m.autorUid = QStringLiteral("bea");
    m.ts = QDateTime(QDate(2026, 12, 17), QTime(10, 0));
    return m;
}

} // namespace

TEST(EncuestaModelo, CuentasPartesYMiVoto)
{
    // `mia` is the index of the option the user voted for; -1 equals no index in the loop, so
    // neither option may be marked. In the last row the vote for index 7 raises the total to 2 but
    // belongs to neither option: "Lunes" gets 1 of 2, 50 %, and the shares add up to less than
    // 100.
    const struct {
        const char *nombre;
        QMap<QString, qint64> votos;
        QList<qint64> cuentas;
        QList<QString> porcentajes;
        int mia;
        const char *total;
    } casos[] = {
        {"sin votos", {}, {0, 0}, {"0 %", "0 %"}, -1, "0 votos"},
        {"un voto", {{"a", 0}}, {1, 0}, {"100 %", "0 %"}, -1, "1 voto"},
        {"dos y uno", {{"a", 0}, {"b", 0}, {"yo", 1}}, {2, 1}, {"67 %", "33 %"}, 1, "3 votos"},
        {"un voto fuera de las opciones", {{"a", 0}, {"b", 7}}, {1, 0}, {"50 %", "0 %"}, -1, "2 votos"},
    };
    for (const auto &c : casos) {
        const EncuestaModelo e = EncuestaModelo::de(encuesta(c.votos));
        // Ends the test on a wrong size, because the loop below indexes both options.
        ASSERT_EQ(e.opciones.size(), 2) << c.nombre;
        EXPECT_EQ(e.totalTexto, QString::fromUtf8(c.total)) << c.nombre;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(e.opciones[i].votos, c.cuentas[i]) << c.nombre;
            EXPECT_EQ(e.opciones[i].porcentaje, c.porcentajes[i]) << c.nombre;
            EXPECT_EQ(e.opciones[i].mia, i == c.mia) << c.nombre;
            EXPECT_EQ(e.opciones[i].marca, i == c.mia ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"));
            EXPECT_EQ(e.opciones[i].ayuda, i == c.mia ? QStringLiteral("Quitar mi voto")
                                                      : QStringLiteral("Votar por «") + e.opciones[i].texto + QStringLiteral("»"));
        }
    }
    Mensaje vacia = encuesta({});
    vacia.pregunta.clear();
    EXPECT_EQ(EncuestaModelo::de(vacia).pregunta, QStringLiteral("Encuesta"));
    // Without a signed-in user nothing is "mine", even with a vote under an empty id.
    EXPECT_FALSE(EncuestaModelo::de(encuesta({{"", 0}}, QString())).opciones[0].mia);
}

TEST(EncuestaModelo, LaTarjetaDiceQueHaceElClic)
{
    TaDisenador disenador;
    TaFilaMensaje f;
    f.clave = QStringLiteral("p1");
    f.mensaje = encuesta({{"yo", 1}});
    f.revision = 1;
    const auto d = disenador.diseno(f, 420);
    QStringList ayudas;
    for (const TaZonaDiseno &z : d->zonas)
        if (z.nombre.startsWith(QLatin1String("voto:")))
            ayudas << z.ayuda;
    // The vote is for index 1, so only "Martes" offers to take it back. Comparing whole lists also
    // fixes the order of the zones and that each option has exactly one.
    EXPECT_EQ(ayudas, (QStringList{QStringLiteral("Votar por «Lunes»"), QStringLiteral("Quitar mi voto")}));
}

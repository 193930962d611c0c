// The kinds of record cards in chats (title, symbol, colours) as a table, and the requests of a
// chat that a card of kind "solicitud" looks among: only those that concern the signed-in member,
// each once (and the chat's others for whoever sees the company's whole requests), against a real
// embedded service.
#include "chat/burbuja/TaPiezasBurbuja.h"
#include "chat/hojas/RegistrosChat.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <QSet>

#include <gtest/gtest.h>

using db::Value;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

} // namespace

TEST(RegistrosChat, CadaTipoTieneSuTituloSimboloYColor)
{
    const struct {
        const char *tipo;
        const char *titulo;
        const char *simbolo;
        quint32 claro, oscuro;
    } casos[] = {
        {"compromiso", "Compromiso", "doc.text.fill", 0xFFFF8D28, 0xFFFF9230},
        {"decision", "Decisión", "checkmark.seal.fill", 0xFFCB30E0, 0xFFDB34F2},
        {"recordatorio", "Recordatorio", "bell.fill", 0xFF34C759, 0xFF30D158},
        {"solicitud", "Solicitud", "tray.full.fill", 0xFF0088FF, 0xFF0091FF},
        {"encuesta", "Encuesta", "chart.bar.fill", 0xFF14B8A6, 0xFF2DD4BF},
        {"evento", "Evento", "calendar", 0xFFFFCC00, 0xFFFFD600},
        {"tarea", "Tarea", "checkmark.square.fill", 0xFFFF383C, 0xFFFF4245},
        {"", "Tarea", "checkmark.square.fill", 0xFFFF383C, 0xFFFF4245},
        {"Tarea", "Tarea", "checkmark.square.fill", 0xFFFF383C, 0xFFFF4245},
        {"decisión", "Tarea", "checkmark.square.fill", 0xFFFF383C, 0xFFFF4245},
        {"Solicitud", "Tarea", "checkmark.square.fill", 0xFFFF383C, 0xFFFF4245},
    };
    for (const auto &c : casos) {
        const TaPiezasBurbuja::TaMetaRegistro m = TaPiezasBurbuja::metaRegistroChat(QString::fromUtf8(c.tipo));
        EXPECT_EQ(m.titulo, QString::fromUtf8(c.titulo)) << c.tipo;
        EXPECT_EQ(m.simbolo, QString::fromLatin1(c.simbolo)) << c.tipo;
        EXPECT_EQ(m.color, taDinamico(c.oscuro, c.claro)) << c.tipo;
    }
}

namespace {

struct EntornoSolicitudes : ::testing::Test {
    EntornoServicio e;
    QString ana;
    const QString col = QStringLiteral("empresas/e1/solicitudes");
    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(ana), Value::map({{"nombre", "Ana"}})));
        const std::string a = s(ana);
        const struct {
            const char *id;
            Value datos;
        } solicitudes[] = {
            // Sent and observed by Ana: one answer.
            {"s1", Value::map({{"solicitanteUid", a}, {"observadores", Value::array({a})}, {"chatId", "c1"},
                               {"mensajeOrigenId", "m1"}, {"ts", Value(db::Timestamp::fromMillis(1000))}})},
            {"s2", Value::map({{"solicitanteUid", "bea"}, {"destinatarios", Value::array({a})}, {"chatId", "c1"},
                               {"mensajeOrigenId", "m2"}})},
            // Of the chat, but nothing to do with Ana.
            {"s3", Value::map({{"solicitanteUid", "bea"}, {"destinatarios", Value::array({"ciro"})}, {"chatId", "c1"},
                               {"mensajeOrigenId", "m3"}})},
            // Ana's, in another chat.
            {"s4", Value::map({{"solicitanteUid", a}, {"chatId", "c2"}, {"mensajeOrigenId", "m1"}})},
            // A newer request of the same message, deleted.
            {"s5", Value::map({{"dirigidaUid", a}, {"chatId", "c1"}, {"mensajeOrigenId", "m1"}, {"eliminado", true},
                               {"ts", Value(db::Timestamp::fromMillis(9000))}})},
        };
        for (const auto &x : solicitudes)
            ASSERT_TRUE(e.escribir("empresas/e1/solicitudes/" + std::string(x.id), x.datos)) << x.id;
    }
    QSet<QString> ids(const std::optional<std::vector<db::DocumentSnapshot>> &docs)
    {
        QSet<QString> r;
        for (const auto &d : docs.value_or(std::vector<db::DocumentSnapshot>{}))
            r.insert(QString::fromStdString(std::string(d.id())));
        return r;
    }
};

} // namespace

TEST_F(EntornoSolicitudes, SoloLasQueLeTocanYCadaUnaUnaVez)
{
    RegistrosChat reg(*e.db);
    const auto personales = esperarTarea(reg.solicitudesDelChat(col, "c1", ana, false));
    ASSERT_TRUE(personales);
    EXPECT_EQ(personales->size(), 3u); // s1 once though two legs find it
    EXPECT_EQ(ids(personales), (QSet<QString>{"s1", "s2", "s5"}));
    // Whoever may approve requests gets the chat's others too; asking for them without the right
    // gets none of them (the service keeps a request its parties').
    EXPECT_EQ(ids(esperarTarea(reg.solicitudesDelChat(col, "c1", ana, true))), (QSet<QString>{"s1", "s2", "s5"}));
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                           Value::map({{"personas", Value::map({{s(ana), Value::map({{"aprobarSolicitudes", true}})}})}})));
    EXPECT_EQ(ids(esperarTarea(reg.solicitudesDelChat(col, "c1", ana, true))), (QSet<QString>{"s1", "s2", "s3", "s5"}));
    // Answered with nothing, or nobody signed in.
    const auto otroChat = esperarTarea(reg.solicitudesDelChat(col, "c9", ana, false));
    ASSERT_TRUE(otroChat);
    EXPECT_TRUE(otroChat->empty());
    EXPECT_FALSE(esperarTarea(reg.solicitudesDelChat(col, "c1", QString(), false)));

    // A card of kind "solicitud" finds its request among them: the one not deleted.
    reg.fijarTodasSolicitudes([] { return false; });
    Mensaje m;
    m.id = "m1";
    m.registroTipo = "solicitud";
    m.miUid = ana;
    EXPECT_EQ(esperarTarea(reg.resolver(m, "e1", "c1")), std::optional<QString>("empresas/e1/solicitudes/s1"));
    m.id = "m3"; // not Ana's to see
    EXPECT_EQ(esperarTarea(reg.resolver(m, "e1", "c1")), std::nullopt);
}

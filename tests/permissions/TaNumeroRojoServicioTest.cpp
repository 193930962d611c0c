// The counters store against a real embedded service: the counters document written by the
// service, read through the app's database client.
#include "permissions/TaNumeroRojo.h"

#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using db::Value;

namespace {

Value chat(const char *e, db::Timestamp ts)
{
    return Value::map({{"e", Value(e)}, {"cx", Value("")}, {"ts", Value(ts)}});
}

Value otro(const char *s, const char *e, db::Timestamp ts)
{
    return Value::map({{"s", Value(s)}, {"e", Value(e)}, {"cx", Value("")}, {"ts", Value(ts)}, {"c", Value("")}});
}

struct ConServicio : ::testing::Test {
    EntornoServicio entorno;
    QString uid;
    TaNumeroRojo rojo;
    std::vector<std::optional<int>> dock;

    void SetUp() override
    {
        uid = entorno.entrar("ana@ejemplo.test");
        ASSERT_FALSE(uid.isEmpty());
        rojo.fijarBase(entorno.db);
        rojo.alCambiarIcono = [this](std::optional<int> n) { dock.push_back(n); };
    }
    std::string contadores() const { return "contadores/" + uid.toStdString(); }
    void escribirContadores(Value pendientes, Value otros = Value::emptyMap())
    {
        ASSERT_TRUE(entorno.escribir(contadores(), Value::map({{"pendientes", std::move(pendientes)},
                                                               {"otros", std::move(otros)},
                                                               {"c1", Value(false)}})));
    }
    bool esperarDock(std::optional<int> n)
    {
        return esperarQue([&] { return !dock.empty() && dock.back() == n; });
    }
};

const QString kChat = QStringLiteral("empresas/e1/chats/c1");

} // namespace

TEST_F(ConServicio, LaPrimeraLecturaInformaSuNumeroYLuegoSoloLosCambios)
{
    escribirContadores(Value::map({{kChat.toStdString(), chat("e1", db::Timestamp{100, 0})}}));
    QSignalSpy cambios(&rojo, &TaNumeroRojo::cambio);
    rojo.start(uid);
    ASSERT_TRUE(esperarQue([&] { return rojo.estado().listo && rojo.estado().confirmado; }));
    // start() stops first, which clears the dock; then the first reading's number.
    EXPECT_EQ(dock, (std::vector<std::optional<int>>{std::nullopt, 1}));
    EXPECT_EQ(rojo.estado().deEmpresaInterno("e1"), 1);

    // A feed item with c1 false changes the state, not the dock number.
    escribirContadores(Value::map({{kChat.toStdString(), chat("e1", db::Timestamp{100, 0})}}),
                       Value::map({{"empresas/e1/feed/p1", otro("feed", "e1", db::Timestamp{200, 0})}}));
    ASSERT_TRUE(esperarQue([&] { return rojo.estado().feed("e1") == 1; }));
    EXPECT_EQ(dock.size(), 2u);

    // The chat on screen does not count; leaving it counts it again.
    rojo.verChat(kChat);
    EXPECT_EQ(dock.back(), 0);
    rojo.verChat(std::nullopt);
    EXPECT_EQ(dock.back(), 1);

    // A route the document does not hold: nothing changes, nobody is told.
    const int antes = int(cambios.count());
    const size_t dockAntes = dock.size();
    rojo.ocultar(QStringLiteral("empresas/e1/chats/otro"));
    EXPECT_EQ(cambios.count(), antes);
    EXPECT_EQ(dock.size(), dockAntes);

    // Read here: it stops counting at once; marked unread: back.
    rojo.leido(kChat);
    EXPECT_EQ(dock.back(), 0);
    rojo.mostrar(kChat);
    EXPECT_EQ(dock.back(), 1);
}

TEST_F(ConServicio, UnDocumentoAusenteDaCeroYStartDosVecesEscuchaUnaSola)
{
    rojo.start(uid);
    ASSERT_TRUE(esperarDock(0));
    EXPECT_TRUE(rojo.estado().listo);
    EXPECT_TRUE(rojo.estado().doc.pendientes.isEmpty());
    const size_t n = dock.size();
    rojo.start(uid);   // the same user: nothing
    girar(100);
    EXPECT_EQ(dock.size(), n);
    EXPECT_TRUE(rojo.escuchando());

    // Another user: reset, the dock cleared, then that user's reading.
    rojo.start(QStringLiteral("otro"));
    ASSERT_GE(dock.size(), n + 1);
    EXPECT_EQ(dock[n], std::nullopt);
    EXPECT_EQ(rojo.uid(), QStringLiteral("otro"));
    EXPECT_FALSE(rojo.estado().listo);

    rojo.stop();
    EXPECT_EQ(dock.back(), std::nullopt);
    EXPECT_EQ(rojo.estado(), TaEstadoNumeroRojo{});
    EXPECT_FALSE(rojo.escuchando());
}

TEST_F(ConServicio, TrasStopUnaEntregaTardiaNoCambiaNada)
{
    rojo.start(uid);
    ASSERT_TRUE(esperarQue([&] { return rojo.estado().listo; }));
    rojo.stop();
    escribirContadores(Value::map({{kChat.toStdString(), chat("e1", db::Timestamp{100, 0})}}));
    girar(200);
    EXPECT_EQ(rojo.estado(), TaEstadoNumeroRojo{});
    EXPECT_EQ(dock.back(), std::nullopt);
}

TEST_F(ConServicio, SellarVistoGuardaLaHoraEnLaFichaYSellaAqui)
{
    ASSERT_TRUE(entorno.escribir("empresas/e1/usuarios/" + uid.toStdString(), Value::map({{"nombre", Value("Ana")}})));
    ASSERT_TRUE(entorno.escribir("membresias/" + uid.toStdString(),
                                 Value::map({{"empresas", Value(db::Array{Value::map({{"id", Value("e1")}, {"nombre", Value("E1")}})})}})));
    const db::Timestamp item{1700000000, 123456700};
    escribirContadores(Value::emptyMap(), Value::map({{"empresas/e1/feed/p1", otro("feed", "e1", item)},
                                                      {"empresas/e1/memoria/x", otro("memoria", "e1", db::Timestamp{50, 0})}}));
    // Before the first reading: nothing.
    rojo.sellarVisto("feed", "e1");
    EXPECT_TRUE(rojo.estado().sellados.isEmpty());

    rojo.start(uid);
    ASSERT_TRUE(esperarQue([&] { return rojo.estado().listo && rojo.estado().confirmado; }));
    for (const char *s : {"tarea", ""})
        rojo.sellarVisto(s, "e1");
    rojo.sellarVisto("feed", "");
    EXPECT_TRUE(rojo.estado().sellados.isEmpty());

    rojo.sellarVisto("feed", "e1");
    EXPECT_EQ(rojo.estado().sellados.value(taClaveSello("feed", "e1")), item);
    EXPECT_EQ(rojo.estado().feed("e1"), 0);
    rojo.sellarVisto("memoria", "e1");
    EXPECT_EQ(rojo.estado().empresa("e1"), 0);

    const std::string ficha = "empresas/e1/usuarios/" + uid.toStdString();
    ASSERT_TRUE(esperarQue([&] {
        auto d = entorno.leer(ficha);
        return d && d->get(std::string_view("vistoFeedTs")) && d->get(std::string_view("vistoEmpresaTs"));
    }));
    const auto d = entorno.leer(ficha);
    EXPECT_EQ(d->get(std::string_view("vistoFeedTs"))->timestampValue(), (db::Timestamp{1700000000, 123999999}));
    EXPECT_TRUE(d->get(std::string_view("vistoEmpresaTs"))->isTimestamp());
}

TEST(TaNumeroRojo, SelloVistoYRutaDeChat)
{
    struct Sello {
        db::Timestamp fecha;
        std::optional<std::pair<qint64, qint32>> esperado;
    };
    const Sello sellos[] = {
        {{1700000000, 123456700}, std::make_pair(qint64(1700000000), qint32(123999999))},
        {{1700000000, 999999600}, std::make_pair(qint64(1700000001), qint32(999999))},   // rounds to the next µs
        {{1, 0}, std::make_pair(qint64(1), qint32(999999))},
        {{0, 0}, std::nullopt},
        {{-5, 0}, std::nullopt},
        {kPasadoLejano, std::nullopt},
    };
    for (const Sello &s : sellos)
        EXPECT_EQ(TaNumeroRojo::taSelloVisto(s.fecha), s.esperado) << s.fecha.toString();

    struct Ruta {
        const char *e;
        const char *c;
        const char *esperada;
    };
    const Ruta rutas[] = {
        {"e1", "c9", "empresas/e1/chats/c9"},
        {"", "c9", ""},
        {"e1", "", ""},
        {"e/1", "c9", ""},
    };
    for (const Ruta &r : rutas)
        EXPECT_EQ(TaNumeroRojo::taRutaChat(r.e, r.c), QString(r.esperada)) << r.e << " " << r.c;
}

// The thread index the service keeps: built by "construirIndiceHilos" and kept current by the
// commits that change threads, seen counts and chat members; driven through the app's clients.
#include "model/chats/TaIndiceHilos.h"

#include "Conversacion.h"
#include "model/LlamadaNube.h"

#include <QCoroTask>

using namespace doc;

namespace {

struct ConHilos : EmpresaConChat {
    std::string indice;

    ConHilos()
    {
        indice = "empresas/e1/usuarios/" + yo + "/indices/hilos";
        bool ok = e.escribir("empresas/e1/chats/c2", mapa({{"titulo", "Ajeno"}, {"miembros", lista({"bea"})}}));
        const std::string m = "empresas/e1/chats/c1/mensajes/";
        ok = ok &&
             e.escribir(m + "m1", mapa({{"texto", "a"}, {"hilo", 3}, {"hiloVistoN", mapa({{yo, 1}, {"bea", 3}})}}));
        ok = ok && e.escribir(m + "m2", mapa({{"texto", "b"}}));
        ok = ok && e.escribir(m + "m3", mapa({{"texto", "c"}, {"hilo", 2}, {"eliminado", true}}));
        ok = ok && e.escribir(m + "m4", mapa({{"texto", "d"}, {"hilo", 2.0}, {"hiloVistoN", mapa({{yo, 2}})}}));
        ok = ok && e.escribir("empresas/e1/chats/c2/mensajes/x", mapa({{"texto", "x"}, {"hilo", 5}}));
        if (!ok)
            ADD_FAILURE() << "no se pudieron preparar los hilos";
    }

    TaRespuestaNube construir(const QString &empresa)
    {
        QJsonObject datos;
        datos.insert("empresaId", empresa);
        return QCoro::waitFor(llamadaNubeDe(e)("construirIndiceHilos", datos));
    }

    std::optional<TaIndiceHilos> leido()
    {
        const auto d = e.leer(indice);
        return d ? TaIndiceHilos::leer(d->fields()) : std::nullopt;
    }

    // Waits until the index holds `esperadas` as its entries.
    bool entradas(const QList<TaEntradaHilo> &esperadas)
    {
        return esperarQue([&] {
            const auto i = leido();
            return i && i->entradas == esperadas;
        });
    }
};

TaEntradaHilo e(const char *chat, const char *msg, qint64 n, qint64 visto)
{
    return {chat, msg, n, visto};
}

} // namespace

TEST(IndiceHilosServicio, ConstruirListaLosHilosDeMisChats)
{
    ConHilos f;
    EXPECT_FALSE(f.leido().has_value());
    const TaRespuestaNube r = f.construir("e1");
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.resultado->value("hilos").toInt(), 2);

    const std::optional<TaIndiceHilos> i = f.leido();
    ASSERT_TRUE(i.has_value());
    EXPECT_TRUE(i->usable());
    EXPECT_TRUE(i->construido.has_value());
    // m2 has no replies, m3 is deleted, chat c2 is not Ana's.
    EXPECT_EQ(i->entradas, (QList<TaEntradaHilo>{e("c1", "m1", 3, 1), e("c1", "m4", 2, 2)}));
    EXPECT_EQ(TaConteoHilos::contar(i->entradas, std::nullopt, {}, QDateTime::currentDateTimeUtc()).total, 1);

    // Ana reads her index but cannot write it.
    const auto lectura = resultado(f.e.db->document(f.indice).get(db::Source::Server));
    ASSERT_TRUE(lectura.ok());
    EXPECT_TRUE(lectura->exists());
    const db::Status escritura = f.escribirComoAna(f.indice, mapa({{"v", 1}, {"hilos", vacio()}}));
    ASSERT_FALSE(escritura.ok());
    EXPECT_EQ(escritura.error().code(), db::Code::PermissionDenied);
    // Nor reads anyone else's.
    ASSERT_TRUE(f.e.escribir("empresas/e1/usuarios/bea/indices/hilos", mapa({{"v", 1}})));
    const auto ajeno = resultado(f.e.db->document("empresas/e1/usuarios/bea/indices/hilos").get(db::Source::Server));
    ASSERT_FALSE(ajeno.ok());
    EXPECT_EQ(ajeno.error().code(), db::Code::PermissionDenied);
}

TEST(IndiceHilosServicio, ConstruirRechazaLoQueNoEs)
{
    ConHilos f;
    const struct {
        QString empresa;
        const char *mensaje;
    } casos[] = {
        {"", "Falta la empresa del índice de hilos."},
        {"e2", "No perteneces a esa empresa."},
        {"a/b", "Ese identificador no es válido."},
    };
    for (const auto &c : casos) {
        const TaRespuestaNube r = f.construir(c.empresa);
        EXPECT_FALSE(r.ok()) << c.empresa.toStdString();
        EXPECT_EQ(r.error, QString::fromUtf8(c.mensaje)) << c.empresa.toStdString();
    }
}

TEST(IndiceHilosServicio, LasEscriturasLoMantienenAlDia)
{
    ConHilos f;
    ASSERT_TRUE(f.construir("e1").ok());
    const std::string m = "empresas/e1/chats/c1/mensajes/";
    auto actualizar = [&](const std::string &ruta, db::FieldInputs campos) {
        return resultado(f.e.db->document(ruta).update(campos));
    };
    // What other people write (Bea's reply, an author's own deletion) comes in as the service.
    auto deOtro = [&](const std::string &ruta, db::FieldInputs campos) {
        db::Result<db::Mutation> cambio = db::Mutation::update(*db::Path::parse(ruta), campos);
        return cambio.ok() &&
               f.e.servicio().confirmarAhora(service::Identidad::delServidor(), db::Batch{{*cambio}}).ok();
    };

    // A first reply to m2 (as a thread reply writes the parent's counters).
    ASSERT_TRUE(deOtro(m + "m2", {{db::FieldPath::field("hilo"), db::FieldValue::increment(std::int64_t{1})},
                                  {db::FieldPath({"hiloVistoN", "bea"}), db::FieldValue::increment(std::int64_t{1})}}));
    ASSERT_TRUE(f.entradas({e("c1", "m1", 3, 1), e("c1", "m2", 1, 0), e("c1", "m4", 2, 2)}));

    // Ana reads thread m1.
    ASSERT_TRUE(actualizar(m + "m1", {{db::FieldPath({"hiloVistoN", f.yo}), db::Value(3)}}).ok());
    ASSERT_TRUE(f.entradas({e("c1", "m1", 3, 3), e("c1", "m2", 1, 0), e("c1", "m4", 2, 2)}));

    // The same write again changes nothing (derived from state, not from the write).
    ASSERT_TRUE(actualizar(m + "m1", {{db::FieldPath({"hiloVistoN", f.yo}), db::Value(3)}}).ok());
    girar(100);
    EXPECT_EQ(f.leido()->entradas,
              (QList<TaEntradaHilo>{e("c1", "m1", 3, 3), e("c1", "m2", 1, 0), e("c1", "m4", 2, 2)}));

    // A deleted parent leaves the index.
    ASSERT_TRUE(deOtro(m + "m4", {{db::FieldPath::field("eliminado"), db::Value(true)}}));
    ASSERT_TRUE(f.entradas({e("c1", "m1", 3, 3), e("c1", "m2", 1, 0)}));

    // Bea has no index: none is made for her.
    EXPECT_FALSE(f.e.leer("empresas/e1/usuarios/bea/indices/hilos").has_value());

    // Joining c2: the index no longer lists all of Ana's threads and says so.
    ASSERT_TRUE(f.e.escribir("empresas/e1/chats/c2",
                             mapa({{"titulo", "Ajeno"}, {"miembros", lista({"bea", db::Value(f.yo)})}})));
    ASSERT_TRUE(esperarQue([&] { return f.leido() && f.leido()->desbordado; }));
    // A new build lists c2 too and is usable again.
    ASSERT_TRUE(f.construir("e1").ok());
    ASSERT_TRUE(f.entradas({e("c1", "m1", 3, 3), e("c1", "m2", 1, 0), e("c2", "x", 5, 0)}));
    EXPECT_TRUE(f.leido()->usable());

    // Leaving c1 takes its threads out.
    ASSERT_TRUE(f.e.escribir("empresas/e1/chats/c1", mapa({{"titulo", "Equipo"}, {"miembros", lista({"bea"})}})));
    ASSERT_TRUE(f.entradas({e("c2", "x", 5, 0)}));
}

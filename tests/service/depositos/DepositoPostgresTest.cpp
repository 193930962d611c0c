// The store shared by several instances on one PostgreSQL database: its refusals, its
// credentials, its change log, and two services on one database seeing each other's commits.
// Tests that need the cluster skip without it (see BasePostgres.h).
#include "Ayudas.h"

#include "service/depositos/AccesoPostgres.h"
#include "service/depositos/DepositoPostgres.h"
#include "service/motor/Motor.h"

#include <libpq-fe.h>

#include "platform/db/Binary.h"

#include <QDir>
#include <QTcpServer>

#include <atomic>
#include <future>
#include <fstream>
#include <map>
#include <thread>

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

#define NECESITA_POSTGRES()                                                                                         \
    do {                                                                                                           \
        std::string motivo_;                                                                                       \
        if (!BasePostgres::disponible(motivo_))                                                                    \
            GTEST_SKIP() << motivo_;                                                                               \
    } while (false)

std::unique_ptr<BasePostgres> baseNueva()
{
    std::string motivo;
    auto b = BasePostgres::crear(motivo);
    EXPECT_TRUE(b) << motivo;
    return b;
}

// Several services on one database, each with a folder of its own, as instances on several
// machines would run.
struct Instancias {
    std::unique_ptr<BasePostgres> base = baseNueva();
    std::vector<std::unique_ptr<QTemporaryDir>> carpetas;
    std::vector<std::unique_ptr<Servicio>> servicios;

    explicit Instancias(int n)
    {
        for (int i = 0; i < n; ++i)
            arrancar();
    }
    Servicio &arrancar()
    {
        carpetas.push_back(std::make_unique<QTemporaryDir>());
        OpcionesServicio o;
        o.carpetaDatos = carpetas.back()->path();
        o.escucharRed = false;
        o.almacen = QString::fromStdString(base ? base->conexion() : std::string());
        servicios.push_back(std::make_unique<Servicio>(o));
        QString error;
        EXPECT_TRUE(servicios.back()->iniciar(&error)) << error.toStdString();
        return *servicios.back();
    }
    Servicio &operator[](size_t i) { return *servicios[i]; }
};

// Waits for `n` events, longer than Grabadora::esperar alone: another instance's commit
// arrives through the database's notification.
bool esperarEventos(Grabadora &g, size_t n)
{
    for (int i = 0; i < 15; ++i) {
        if (g.esperar(n))
            return true;
    }
    return false;
}

std::vector<db::Document> reconstruir(Grabadora &g)
{
    const auto ev = g.eventos();
    std::vector<db::Document> vista = ev.at(0).documentos;
    for (size_t i = 1; i < ev.size(); ++i)
        vista = ev[i].cambios.applyTo(vista);
    return vista;
}

// A store handle straight on the database, for what the services do not show.
std::unique_ptr<DepositoPostgres> abrirDeposito(const BasePostgres &b, OpcionesPostgres o = {})
{
    std::string error;
    auto d = DepositoPostgres::abrir(b.conexion(), {}, error, o);
    EXPECT_TRUE(d) << error;
    return d;
}

// One commit of `rutas` (set to {v: n}) through `d`, as the store thread makes it.
void commitDirecto(Deposito &d, const std::vector<std::string> &rutas, int n)
{
    ASSERT_TRUE(d.empezar()) << d.error();
    (void)d.pendientes();
    const uint64_t version = d.version() + 1;
    std::vector<db::DocumentUpdate> cambios;
    for (const std::string &r : rutas) {
        const db::Timestamp t{1700000000 + n, 0};
        db::Document doc(P(r), Value::map({{"v", Value(n)}}), t, t);
        ASSERT_TRUE(d.escribir({r, db::encodeBinary(doc.fields()), t, t, version})) << d.error();
        cambios.push_back({P(r), doc});
    }
    ASSERT_TRUE(d.anotarCambios(version, cambios)) << d.error();
    ASSERT_TRUE(d.confirmar(version)) << d.error();
}

} // namespace

TEST(DepositoPostgres, UnaClaveEnLaDireccionSeRechazaSinMostrarla)
{
    const struct {
        const char *direccion;
        const char *esperado;
    } casos[] = {
        {"postgresql://tandelo:secreto-1@127.0.0.1:1/base", "lleva una clave"},
        {"postgresql://tandelo@127.0.0.1:1/base?password=secreto-1", "lleva una clave"},
        {"host=127.0.0.1 port=1 password=secreto-1", "lleva una clave"},
        {"postgresql://[::1/base", "no es válida"},
    };
    for (const auto &c : casos) {
        std::string error;
        EXPECT_FALSE(DepositoPostgres::abrir(c.direccion, {}, error)) << c.direccion;
        EXPECT_NE(error.find(c.esperado), std::string::npos) << c.direccion << ": " << error;
        EXPECT_EQ(error.find("secreto-1"), std::string::npos) << c.direccion << ": " << error;
    }
    // The service refuses any other kind of address for its store, before touching anything.
    QTemporaryDir dir;
    OpcionesServicio o;
    o.carpetaDatos = dir.path();
    o.escucharRed = false;
    o.almacen = QStringLiteral("mysql://equipo/base");
    Servicio s(o);
    QString error;
    EXPECT_FALSE(s.iniciar(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("postgresql://"))) << error.toStdString();
}

TEST(DepositoPostgres, LaClaveSeTomaDeUnArchivoYNuncaSeMuestra)
{
    NECESITA_POSTGRES();
    auto base = baseNueva();
    ASSERT_TRUE(base);
    const std::string rol = "r_" + base->nombre();
    const std::string clave = "clave-" + base->nombre();
    ASSERT_EQ(base->ordenAdministrador("CREATE ROLE " + rol + " LOGIN PASSWORD '" + clave + "'"), "");
    ASSERT_EQ(base->ordenAdministrador("GRANT ALL ON DATABASE " + base->nombre() + " TO " + rol), "");
    ASSERT_EQ(base->orden("GRANT ALL ON SCHEMA public TO " + rol), "");
    struct Limpieza {
        BasePostgres &b;
        std::string rol;
        ~Limpieza()
        {
            b.orden("DROP OWNED BY " + rol);
            b.ordenAdministrador("DROP ROLE IF EXISTS " + rol);
        }
    } limpieza{*base, rol};

    QTemporaryDir dir;
    auto archivo = [&](const char *nombre, const std::string &contenido, QFile::Permissions permisos =
                                                                             QFile::ReadOwner | QFile::WriteOwner) {
        const std::string ruta = dir.filePath(QString::fromUtf8(nombre)).toStdString();
        std::ofstream(ruta) << contenido;
        QFile::setPermissions(QString::fromStdString(ruta), permisos);
        return ruta;
    };
    const struct {
        const char *nombre;
        std::string archivo;
        bool abre;
        const char *esperado;
    } casos[] = {
        {"la clave buena", archivo("buena", clave + "\n"), true, ""},
        {"con fin de línea de Windows", archivo("windows", clave + "\r\n"), true, ""},
        {"una clave equivocada", archivo("mala", "otra-" + clave + "\n"), false, "No se pudo conectar"},
        {"un archivo que no está", dir.filePath(QStringLiteral("falta")).toStdString(), false, "No se pudo leer la clave"},
        {"la clave buena en un archivo que otros leen",
         archivo("abierta", clave + "\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
         false, "pueden leerlo otros usuarios"},
    };
    // Only the file may give the password here: libpq's own file is out of the way.
    const char *antes = std::getenv("PGPASSFILE");
    const std::string guardado = antes ? antes : "";
    ::setenv("PGPASSFILE", "/nonexistent", 1);
    for (const auto &c : casos) {
        std::string error;
        auto d = DepositoPostgres::abrir(base->conexionComo(rol), c.archivo, error);
        EXPECT_EQ(bool(d), c.abre) << c.nombre << ": " << error;
        EXPECT_NE(error.find(c.esperado), std::string::npos) << c.nombre << ": " << error;
        EXPECT_EQ(error.find(clave), std::string::npos) << c.nombre << ": " << error;
    }
    if (antes)
        ::setenv("PGPASSFILE", guardado.c_str(), 1);
    else
        ::unsetenv("PGPASSFILE");
}

TEST(DepositoPostgres, UnEsquemaMasNuevoSeRechazaSinTocarlo)
{
    NECESITA_POSTGRES();
    auto base = baseNueva();
    ASSERT_TRUE(base);
    {
        auto d = abrirDeposito(*base);
        ASSERT_TRUE(d);
        commitDirecto(*d, {"a/1"}, 1);
    }
    EXPECT_EQ(base->valor("SELECT numero FROM tandelo_esquema"), std::to_string(DepositoPostgres::kVersionEsquema));
    const std::string nuevo = std::to_string(DepositoPostgres::kVersionEsquema + 1);
    ASSERT_EQ(base->orden("UPDATE tandelo_esquema SET numero = " + nuevo), "");

    std::string error;
    EXPECT_FALSE(DepositoPostgres::abrir(base->conexion(), {}, error));
    EXPECT_NE(error.find("versión más nueva"), std::string::npos) << error;
    EXPECT_EQ(base->valor("SELECT numero FROM tandelo_esquema"), nuevo);
    EXPECT_EQ(base->valor("SELECT count(*) FROM documentos"), "1");
}

TEST(DepositoPostgres, UnLoteCortadoAMedioNoDejaNada)
{
    NECESITA_POSTGRES();
    auto base = baseNueva();
    ASSERT_TRUE(base);
    auto otro = abrirDeposito(*base);
    ASSERT_TRUE(otro);
    {
        // An instance that dies inside a batch: its connection goes with the batch open.
        auto d = abrirDeposito(*base);
        ASSERT_TRUE(d);
        ASSERT_TRUE(d->empezar());
        const uint64_t v = d->version() + 1;
        ASSERT_TRUE(d->escribir({"a/1", db::encodeBinary(Value::map({})), {1, 0}, {1, 0}, v}));
        ASSERT_TRUE(d->anotarCambios(v, {{P("a/1"), db::Document(P("a/1"), Value::map({}))}}));
    }
    EXPECT_EQ(base->valor("SELECT count(*) FROM documentos"), "0");
    EXPECT_EQ(base->valor("SELECT count(*) FROM cambios"), "0");
    EXPECT_EQ(base->valor("SELECT version FROM estado"), "0");
    // The commit lock went with it: the other instance commits at once, with the next number.
    commitDirecto(*otro, {"a/2"}, 2);
    EXPECT_EQ(otro->version(), 1u);
    EXPECT_EQ(base->valor("SELECT string_agg(ruta, ',') FROM documentos"), "a/2");
}

TEST(DepositoPostgres, ElRegistroSePodaTrasLaInstanciaMasAtrasadaQueSigueViva)
{
    NECESITA_POSTGRES();
    auto base = baseNueva();
    ASSERT_TRUE(base);
    OpcionesPostgres o;
    o.ausencia = std::chrono::milliseconds(1500);
    o.conservar = 0;
    auto rapida = abrirDeposito(*base, o);
    auto lenta = abrirDeposito(*base, o);
    ASSERT_TRUE(rapida && lenta);
    for (int i = 1; i <= 5; ++i)
        commitDirecto(*rapida, {"a/" + std::to_string(i)}, i);

    // The slow one has read nothing: nothing may go.
    ASSERT_EQ(lenta->podar(), std::optional<uint64_t>(0));
    ASSERT_EQ(rapida->podar(), std::optional<uint64_t>(0));
    EXPECT_EQ(base->valor("SELECT count(*) FROM cambios"), "5");

    // Once it has read them, in order, the log goes up to where both are.
    const std::vector<CommitAjeno> leidos = lenta->pendientes();
    ASSERT_EQ(leidos.size(), 5u);
    for (size_t i = 0; i < leidos.size(); ++i) {
        EXPECT_EQ(leidos[i].version, i + 1);
        ASSERT_EQ(leidos[i].cambios.size(), 1u);
        EXPECT_EQ(leidos[i].cambios[0].path.toString(), "a/" + std::to_string(i + 1));
        EXPECT_EQ(leidos[i].cambios[0].document->get("v")->integerValue(), int64_t(i + 1));
    }
    ASSERT_EQ(lenta->podar(), std::optional<uint64_t>(5));
    EXPECT_EQ(base->valor("SELECT count(*) FROM cambios"), "0");
    EXPECT_EQ(lenta->horizonte(), 5u);

    // An instance gone quiet for longer than `ausencia` no longer holds the log back; when
    // it comes back it knows it missed commits.
    commitDirecto(*rapida, {"a/6"}, 6);
    commitDirecto(*rapida, {"a/7"}, 7);
    std::optional<uint64_t> hasta;
    for (int i = 0; i < 100 && hasta != std::optional<uint64_t>(7); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        hasta = rapida->podar();
    }
    ASSERT_EQ(hasta, std::optional<uint64_t>(7));
    EXPECT_FALSE(lenta->desfasado());
    EXPECT_TRUE(lenta->pendientes().empty());
    EXPECT_TRUE(lenta->desfasado());
    lenta->ponerAlDia();
    EXPECT_FALSE(lenta->desfasado());
    EXPECT_EQ(lenta->version(), 7u);
    commitDirecto(*lenta, {"a/8"}, 8);
    EXPECT_EQ(lenta->version(), 8u);
}

TEST(DepositoPostgres, ElRegistroGuardaLosUltimosCommitsAunqueTodosLosHayanLeido)
{
    NECESITA_POSTGRES();
    const struct {
        int64_t conservar;
        uint64_t horizonte;
        const char *quedan;
    } casos[] = {{0, 6, ""}, {3, 3, "4,5,6"}, {10, 0, "1,2,3,4,5,6"}};
    for (const auto &c : casos) {
        SCOPED_TRACE("conservar " + std::to_string(c.conservar));
        auto base = baseNueva();
        ASSERT_TRUE(base);
        OpcionesPostgres o;
        o.conservar = c.conservar;
        auto d = abrirDeposito(*base, o);
        ASSERT_TRUE(d);
        for (int i = 1; i <= 6; ++i)
            commitDirecto(*d, {"a/" + std::to_string(i)}, i);
        EXPECT_EQ(d->podar(), std::optional<uint64_t>(c.horizonte));
        EXPECT_EQ(base->valor("SELECT coalesce(string_agg(version::text, ',' ORDER BY version), '') FROM cambios"),
                  c.quedan);
    }
}

TEST(DepositoPostgres, UnaInstanciaVeLosCommitsDeLaOtraEnOrdenYUnaVez)
{
    NECESITA_POSTGRES();
    Instancias s(2);
    ASSERT_TRUE(s.base);
    const db::Query q = db::Query(P("col")).orderBy(db::FieldPath::field("v"), db::Direction::Descending).limit(5);
    Grabadora enUno, enDos, documento;
    Escucha e1 = s[0].escuchar(kServidor, q, enUno.fn());
    Escucha e2 = s[1].escuchar(kServidor, q, enDos.fn());
    Escucha e3 = s[1].escuchar(kServidor, P("col/d3"), documento.fn());
    ASSERT_TRUE(enUno.esperar(1) && enDos.esperar(1) && documento.esperar(1));

    // Commits from both instances, each one a change the query sees: a new top value.
    const int kCommits = 40;
    std::vector<Version> versiones;
    for (int i = 0; i < kCommits; ++i) {
        Servicio &quien = s[size_t(i % 3 == 0)];
        const std::string id = "d" + std::to_string(i % 8);
        auto c = quien.confirmarAhora(kServidor, lote({fijar("col/" + id, Value::map({{"v", Value(100 + i)}}))}));
        ASSERT_TRUE(c.ok()) << c.error().message();
        versiones.push_back(c->version);
    }
    for (size_t i = 1; i < versiones.size(); ++i)
        ASSERT_EQ(versiones[i], versiones[i - 1] + 1) << "one global sequence across instances";

    for (Grabadora *g : {&enUno, &enDos}) {
        ASSERT_TRUE(esperarEventos(*g, 1 + kCommits)) << g->cuantos();
        const auto ev = g->eventos();
        EXPECT_EQ(ev.size(), size_t(1 + kCommits)) << "exactly one event per commit";
        for (size_t i = 1; i < ev.size(); ++i)
            EXPECT_EQ(ev[i].version, versiones[i - 1]) << i;
    }
    // Rebuilt from the events, both views are what a fresh query says, on either instance.
    auto fresca = s[0].consultarAhora(kServidor, q);
    ASSERT_TRUE(fresca.ok());
    EXPECT_EQ(reconstruir(enUno), *fresca);
    EXPECT_EQ(reconstruir(enDos), *fresca);
    EXPECT_EQ(*s[1].consultarAhora(kServidor, q), *fresca);
    // d3 was written at i = 3, 11, 19, 27, 35: once added, four times modified.
    ASSERT_TRUE(esperarEventos(documento, 6));
    EXPECT_EQ(documento.cuantos(), 6u);
    EXPECT_EQ(documento.ultimo().cambios.changes.at(0).document.get("v")->integerValue(), 135);
}

TEST(DepositoPostgres, LotesConcurrentesDeDosInstanciasNoPierdenNingunaLectura)
{
    NECESITA_POSTGRES();
    Instancias s(2);
    ASSERT_TRUE(s.base);
    ASSERT_TRUE(s[0].confirmarAhora(kServidor, lote({fijar("c/n", Value::map({{"n", Value(0)}}))})).ok());

    // Read, then write the value read plus one, in a transaction; a changed read aborts (10)
    // and the client tries again, as clients do.
    const int kPorHilo = 25;
    std::atomic<int> abortados{0}, otros{0};
    auto sumar = [&](Servicio &sv) {
        for (int i = 0; i < kPorHilo; ++i) {
            for (int intento = 0; intento < 200; ++intento) {
                auto d = sv.leerAhora(kServidor, P("c/n"));
                if (!d.ok() || !*d) {
                    ++otros;
                    break;
                }
                const int64_t n = (*d)->get("n")->integerValue();
                const db::Transaction t{{{P("c/n"), (*d)->updateTime()}},
                                        lote({fijar("c/n", Value::map({{"n", Value(n + 1)}}))})};
                auto r = sv.confirmarAhora(kServidor, t);
                if (r.ok())
                    break;
                if (r.error().code() != db::Code::Aborted) {
                    ++otros;
                    break;
                }
                ++abortados;
            }
        }
    };
    std::thread a(sumar, std::ref(s[0])), b(sumar, std::ref(s[1]));
    a.join();
    b.join();
    EXPECT_EQ(otros.load(), 0);
    auto d = s[1].leerAhora(kServidor, P("c/n"));
    ASSERT_TRUE(d.ok() && *d);
    EXPECT_EQ((*d)->get("n")->integerValue(), 2 * kPorHilo) << abortados.load() << " aborted and retried";
}

TEST(DepositoPostgres, UnaEscuchaSeReanudaEnOtraInstanciaYAntesDelHorizonteTraeTodo)
{
    NECESITA_POSTGRES();
    Instancias s(2);
    ASSERT_TRUE(s.base);
    for (const char *id : {"a", "b", "c"})
        ASSERT_TRUE(s[0].confirmarAhora(kServidor, lote({fijar(std::string("col/") + id, Value::map({{"v", Value(1)}}))})).ok());
    const db::Query q(P("col"));
    Version version = 0;
    {
        Grabadora g;
        Escucha e = s[0].escuchar(kServidor, q, g.fn());
        ASSERT_TRUE(g.esperar(1));
        version = g.ultimo().version;
    }
    // The first instance goes away; the other one takes the writes and the resumed listen.
    s.servicios[0]->detener();
    ASSERT_TRUE(s[1].confirmarAhora(kServidor, lote({fijar("col/b", Value::map({{"v", Value(2)}})),
                                                     db::Mutation::deleteDocument(P("col/c"))}))
                    .ok());
    Grabadora g;
    Escucha e = s[1].escuchar(kServidor, q, g.fn(), 0, version);
    ASSERT_TRUE(g.esperar(1));
    EXPECT_TRUE(g.ultimo().reanudada);
    EXPECT_EQ(rutas(g.ultimo().documentos), (std::vector<std::string>{"col/b"}));
    EXPECT_EQ(g.ultimo().rutas.size(), 2u);

    // Once the log is pruned past that version, the same resume gets the whole result.
    ASSERT_EQ(s.base->orden("UPDATE poda SET hasta = " + std::to_string(version + 1)), "");
    Grabadora todo;
    Escucha e2 = s[1].escuchar(kServidor, q, todo.fn(), 0, version);
    ASSERT_TRUE(todo.esperar(1));
    EXPECT_FALSE(todo.ultimo().reanudada);
    EXPECT_EQ(rutas(todo.ultimo().documentos), (std::vector<std::string>{"col/a", "col/b"}));
}

TEST(DepositoPostgres, UnLoteReenviadoAOtraInstanciaSeContestaSinAplicarseOtraVez)
{
    NECESITA_POSTGRES();
    Instancias s(2);
    ASSERT_TRUE(s.base);
    const Identidad ana = Identidad::usuario("ana");
    ASSERT_TRUE(s[0].confirmarAhora(kServidor, lote({fijar("empresas/e1/usuarios/ana", Value::map({})),
                                                     fijar("empresas/e1/chats/c1", Value::map({{"n", Value(0)}}))}))
                    .ok());
    auto m = db::Mutation::update(P("empresas/e1/chats/c1"),
                                  db::FieldInputs{{db::FieldPath::field("n"), db::FieldValue::increment(std::int64_t(1))}});
    ASSERT_TRUE(m.ok());
    // The first attempt lands on one instance; its acknowledgement is lost and the client,
    // reconnected through the balancer, resends to the other.
    auto primera = s[0].confirmarAhora(ana, lote({*m}), "cliente-1");
    ASSERT_TRUE(primera.ok()) << primera.error().message();
    auto reenvio = s[1].confirmarAhora(ana, lote({*m}), "cliente-1");
    ASSERT_TRUE(reenvio.ok()) << reenvio.error().message();
    EXPECT_EQ(reenvio->version, primera->version);
    EXPECT_EQ(reenvio->hora, primera->hora);
    EXPECT_EQ(reenvio->documentos, primera->documentos);
    auto d = s[1].leerAhora(kServidor, P("empresas/e1/chats/c1"));
    ASSERT_TRUE(d.ok() && *d);
    EXPECT_EQ((*d)->get("n")->integerValue(), 1);
}

TEST(DepositoPostgres, TrasPerderLasConexionesSeSigueSinPerderNada)
{
    NECESITA_POSTGRES();
    Instancias s(2);
    ASSERT_TRUE(s.base);
    Grabadora g;
    Escucha e = s[1].escuchar(kServidor, db::Query(P("col")), g.fn());
    ASSERT_TRUE(g.esperar(1));
    ASSERT_TRUE(s[0].confirmarAhora(kServidor, lote({fijar("col/a", Value::map({}))})).ok());
    ASSERT_TRUE(esperarEventos(g, 2));

    // The server drops every connection of both instances (a restart, a fail-over).
    ASSERT_EQ(s.base->ordenAdministrador("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                                         s.base->nombre() + "'"),
              "");
    auto leido = s[1].leerAhora(kServidor, P("col/a"));
    ASSERT_TRUE(leido.ok()) << leido.error().message();
    EXPECT_TRUE(*leido);
    auto c = s[0].confirmarAhora(kServidor, lote({fijar("col/b", Value::map({}))}));
    ASSERT_TRUE(c.ok()) << c.error().message();
    // The listen on the other instance still follows, in order and once.
    ASSERT_TRUE(esperarEventos(g, 3));
    EXPECT_EQ(g.ultimo().version, c->version);
    EXPECT_EQ(rutas(reconstruir(g)), (std::vector<std::string>{"col/a", "col/b"}));
    vaciar(s[1]);
    EXPECT_EQ(g.cuantos(), 3u);
}

TEST(DepositoPostgres, UnaFilaQueElServidorRechazaDeshaceElLoteYLaConexionSigue)
{
    NECESITA_POSTGRES();
    auto base = baseNueva();
    ASSERT_TRUE(base);
    auto d = abrirDeposito(*base);
    ASSERT_TRUE(d);
    commitDirecto(*d, {"a/1"}, 1);

    // The batch's rows go out together: one of them refused (a log entry numbered as an
    // earlier commit's) fails the whole batch, the rows sent with it included.
    ASSERT_TRUE(d->empezar());
    const db::Timestamp t{1, 0};
    ASSERT_TRUE(d->escribir({"a/2", db::encodeBinary(Value::map({})), t, t, 2}));
    ASSERT_TRUE(d->borrar("a/1"));
    d->limpiarError();
    EXPECT_FALSE(d->anotarCambios(1, {{P("a/2"), db::Document(P("a/2"), Value::map({}))}}));
    EXPECT_NE(d->error().find("escribir"), std::string::npos) << d->error();
    EXPECT_FALSE(d->conflicto());
    d->deshacer();
    EXPECT_EQ(base->valor("SELECT string_agg(ruta, ',') FROM documentos"), "a/1");

    // Nothing is left waiting on the connection: the next batch goes through.
    commitDirecto(*d, {"a/3"}, 3);
    EXPECT_EQ(base->valor("SELECT string_agg(ruta, ',' ORDER BY ruta) FROM documentos"), "a/1,a/3");
    EXPECT_EQ(base->valor("SELECT version FROM estado"), "2");
}

TEST(DepositoPostgres, LoDerivadoQuedaExactoConDosInstanciasEscribiendoALaVez)
{
    NECESITA_POSTGRES();
    auto base = baseNueva();
    ASSERT_TRUE(base);
    // Two store threads on one database, each deriving a count of the new notes in
    // `resumen/notas`, as the service's own derivations keep counters.
    const Derivador cuenta{"cuenta", [](const ContextoDerivacion &c, db::Batch &salida) -> db::Status {
                               for (const db::DocumentUpdate &u : c.cambios) {
                                   if (u.path.segment(0) == "notas" && u.document && !c.previo(u.path))
                                       salida.mutations.push_back(
                                           db::Mutation::merge(P("resumen/notas"), Value::emptyMap())
                                               .withTransform(*db::FieldPath::parse("total"),
                                                              db::FieldValue::increment(std::int64_t{1})));
                               }
                               return {};
                           }};
    std::vector<std::shared_ptr<Motor>> motores;
    for (int i = 0; i < 2; ++i) {
        auto d = abrirDeposito(*base);
        ASSERT_TRUE(d);
        motores.push_back(std::make_shared<Motor>(std::move(d)));
        motores.back()->fijarDerivadores({cuenta});
        motores.back()->arrancar();
    }
    auto enHilo = [](Motor &m, auto f) {
        std::promise<decltype(f())> p;
        auto fut = p.get_future();
        m.encolar([&] { p.set_value(f()); });
        return fut.get();
    };
    constexpr int kNotasPorInstancia = 60;
    std::atomic<int> fallos{0};
    std::vector<std::thread> hilos;
    for (int i = 0; i < 2; ++i) {
        hilos.emplace_back([&, i] {
            for (int n = 0; n < kNotasPorInstancia; ++n) {
                const db::Batch b{{fijar("notas/i" + std::to_string(i) + "n" + std::to_string(n), Value::map({}))}};
                if (!enHilo(*motores[size_t(i)], [&] { return motores[size_t(i)]->confirmar(kServidor, {{}, b}, false); }).ok())
                    ++fallos;
            }
        });
    }
    for (auto &h : hilos)
        h.join();
    EXPECT_EQ(fallos.load(), 0);
    for (auto &m : motores) {
        auto doc = enHilo(*m, [&] { return m->leer(kServidor, P("resumen/notas")); });
        ASSERT_TRUE(doc.ok() && *doc);
        EXPECT_EQ((**doc).get("total")->integerValue(), 2 * kNotasPorInstancia);
    }
    for (auto &m : motores)
        m->detener();
}

// A database server that takes the connection and then says nothing (frozen, or a port that
// swallows packets) fails the connection within seconds instead of hanging its caller for good.
// No PostgreSQL needed: a listening socket that never answers.
TEST(DepositoPostgres, UnServidorQueNoContestaFallaEnSegundos)
{
    QTcpServer mudo;
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
    const std::string direccion = "postgresql://tandelo@127.0.0.1:" + std::to_string(mudo.serverPort()) + "/tandelo";
    struct Resultado {
        std::mutex m;
        std::condition_variable cv;
        bool hecho = false;
        bool conectada = true;
    };
    auto r = std::make_shared<Resultado>();
    // Detached: before the bounds existed it never returned.
    std::thread([r, direccion] {
        pg_conn *c = acceso_postgres::conectar(direccion, "clave");
        const bool ok = PQstatus(c) == CONNECTION_OK;
        PQfinish(c);
        std::lock_guard l(r->m);
        r->hecho = true;
        r->conectada = ok;
        r->cv.notify_all();
    }).detach();
    std::unique_lock l(r->m);
    ASSERT_TRUE(r->cv.wait_for(l, std::chrono::seconds(30), [&] { return r->hecho; }))
        << "the connection still waits after 30 s (its bound is " << acceso_postgres::kEsperaConexion << " s)";
    EXPECT_FALSE(r->conectada);
}

// Reading several paths at once (one query on the shared store) gives exactly what reading each
// existing path alone gives, on both stores: missing paths left out, each path given once, quotes
// and slashes in a path taken as text, a stop after the first row honoured, and the batch this
// handle has open (its writes not committed yet) read as `leer` reads it. (The paths come from a
// kept order, each once.)
TEST(DepositoPostgres, LeerVariosDaLoMismoQueLeerUnoAUno)
{
    NECESITA_POSTGRES();
    auto base = baseNueva();
    ASSERT_TRUE(base);
    QTemporaryDir carpeta;
    std::string error;
    std::unique_ptr<Deposito> sqlite = Deposito::abrir(QDir(carpeta.path()).filePath("d.sqlite").toStdString(), error);
    ASSERT_TRUE(sqlite) << error;
    std::unique_ptr<Deposito> postgres = abrirDeposito(*base);
    ASSERT_TRUE(postgres);
    const std::vector<std::vector<std::string>> pedidos = {
        {},
        {"a/1"},
        {"a/9"},
        {"a/2", "a/9"},
        {"a/1", "a/2", "a/3", "b/1"},
        {"a/3", "zz/1", "b/1"},
        {"a/1'); DELETE FROM documentos; --", "a/1"},
        {"a/1", "a/1/sub/x", "a/", ""},
    };
    for (Deposito *d : {sqlite.get(), postgres.get()}) {
        const char *cual = d == sqlite.get() ? "SQLite" : "PostgreSQL";
        commitDirecto(*d, {"a/1", "a/2", "a/3", "b/1", "a/1/sub/x"}, 1);
        commitDirecto(*d, {"a/2"}, 2);
        const auto unoAUno = [&](const std::vector<std::string> &rutas) {
            std::map<std::string, FilaDocumento> r;
            for (const std::string &ruta : rutas)
                if (std::optional<FilaDocumento> f = d->leer(ruta))
                    r[ruta] = *f;
            return r;
        };
        const auto deUnaVez = [&](const std::vector<std::string> &rutas) {
            std::map<std::string, FilaDocumento> r;
            int filas = 0;
            d->leerVarios(rutas, [&](FilaDocumento &&f) {
                ++filas;
                const std::string ruta = f.ruta;
                r[ruta] = std::move(f);
                return true;
            });
            EXPECT_EQ(filas, int(r.size())) << cual << ": a document given twice";
            return r;
        };
        for (const auto &rutas : pedidos) {
            const auto esperado = unoAUno(rutas);
            EXPECT_EQ(deUnaVez(rutas), esperado) << cual << ", " << rutas.size() << " rutas";
        }
        EXPECT_EQ(deUnaVez({"a/2"}).at("a/2").version, d->version()) << cual;
        int dadas = 0;
        d->leerVarios({"a/1", "a/2", "a/3"}, [&](FilaDocumento &&) { return ++dadas < 1; });
        EXPECT_EQ(dadas, 1) << cual << ": not stopped after the first";

        // Inside a batch not committed yet, as the store thread reads while it applies one.
        ASSERT_TRUE(d->empezar()) << d->error();
        const uint64_t v = d->version() + 1;
        const db::Timestamp t{1800000000, 0};
        ASSERT_TRUE(d->escribir({"a/4", db::encodeBinary(Value::map({{"v", Value(4)}})), t, t, v})) << d->error();
        ASSERT_TRUE(d->borrar("a/3")) << d->error();
        const auto enLote = deUnaVez({"a/4", "a/3", "a/1"});
        EXPECT_EQ(enLote, unoAUno({"a/4", "a/3", "a/1"})) << cual;
        EXPECT_TRUE(enLote.contains("a/4") && !enLote.contains("a/3")) << cual;
        d->deshacer();
        EXPECT_EQ(deUnaVez({"a/4", "a/3"}).size(), 1u) << cual << ": the batch undone";
        EXPECT_TRUE(d->error().empty()) << cual << ": " << d->error();
    }
    EXPECT_EQ(base->valor("SELECT count(*) FROM documentos"), "5");
}

#pragma once
// Small fixtures shared by the service tests: a real service in a temporary folder, paths
// and writes in one line, and a recorder of listen events that can wait for them. The callers
// and the answers' codes are support/IdentidadesDePrueba.h's.
#include "BasePostgres.h"
#include "support/IdentidadesDePrueba.h"

#include "service/Servicio.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace pruebas {

inline db::Path P(const std::string &s)
{
    auto r = db::Path::parse(s);
    EXPECT_TRUE(r.ok()) << s;
    return r.ok() ? *r : db::Path();
}

inline db::Mutation fijar(const std::string &ruta, db::Value campos)
{
    return db::Mutation::set(P(ruta), std::move(campos));
}

inline db::Batch lote(std::vector<db::Mutation> m)
{
    return db::Batch{std::move(m)};
}

// The key of a day `dias` from the service's own local date ("2026-12-30"), as a mood answer's
// `fecha` must be (muro::escribeAnimo).
inline std::string claveDia(int dias = 0)
{
    return QDate::currentDate().addDays(dias).toString(Qt::ISODate).toStdString();
}

inline std::vector<std::string> rutas(const std::vector<db::Document> &docs)
{
    std::vector<std::string> r;
    for (const db::Document &d : docs)
        r.push_back(d.path().toString());
    return r;
}

// The contents a damaged data file is given in these tests.
inline QByteArray contenidoDanado()
{
    return QByteArray(4096, 'x');
}

// Leaves a damaged documents file in `carpeta`, as a disk fault or a stray write would.
inline void danarDatos(const QString &carpeta)
{
    QFile f(carpeta + QStringLiteral("/documentos.sqlite3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenidoDanado());
}

struct Entorno {
    QTemporaryDir dir;
    std::unique_ptr<BasePostgres> base;   // the Postgres store's database
    std::unique_ptr<service::Servicio> servicio;

    explicit Entorno(bool red = false, QString carpeta = {})
    {
        service::OpcionesServicio o;
        o.carpetaDatos = carpeta.isEmpty() ? dir.path() : carpeta;
        o.escucharRed = red;
        iniciar(std::move(o));
    }
    // On either store; a Postgres one on a database of its own (see ConDeposito, which skips
    // when there is no cluster). `ajustar` changes the options a test needs (a low cap).
    explicit Entorno(TipoDeposito tipo, bool red = false,
                     const std::function<void(service::OpcionesServicio &)> &ajustar = {})
    {
        service::OpcionesServicio o;
        o.carpetaDatos = dir.path();
        o.escucharRed = red;
        if (ajustar)
            ajustar(o);
        if (tipo == TipoDeposito::Postgres) {
            std::string motivo;
            base = BasePostgres::crear(motivo);
            EXPECT_TRUE(base) << motivo;
            if (base)
                o.almacen = QString::fromStdString(base->conexion());
        }
        iniciar(std::move(o));
    }
    // On the database of `b` (kept by the caller), in `carpeta` (a folder of its own when empty).
    Entorno(const BasePostgres &b, QString carpeta)
    {
        service::OpcionesServicio o;
        o.carpetaDatos = carpeta.isEmpty() ? dir.path() : carpeta;
        o.escucharRed = false;
        o.almacen = QString::fromStdString(b.conexion());
        o.archivoClaves = QString::fromStdString(b.archivoClaves());
        iniciar(std::move(o));
    }
    void iniciar(service::OpcionesServicio o)
    {
        servicio = std::make_unique<service::Servicio>(std::move(o));
        QString error;
        EXPECT_TRUE(servicio->iniciar(&error)) << error.toStdString();
    }
    service::Servicio &operator*() { return *servicio; }
    service::Servicio *operator->() { return servicio.get(); }

    // Makes `uid` a member of company `e` (the server writes member documents).
    void hacerMiembro(const std::string &e, const std::string &uid)
    {
        auto r = servicio->confirmarAhora(service::Identidad::delServidor(),
                                          lote({fijar("empresas/" + e + "/usuarios/" + uid,
                                                      db::Value::map({{"nombre", db::Value(uid)}}))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
};

class Grabadora {
public:
    service::AlEvento fn()
    {
        return [this](const service::EventoEscucha &e) {
            std::lock_guard l(m_m);
            m_eventos.push_back(e);
            m_hilos.push_back(std::this_thread::get_id());
            m_cv.notify_all();
        };
    }
    // Waits until `n` events arrived (false after two seconds).
    bool esperar(size_t n)
    {
        std::unique_lock l(m_m);
        return m_cv.wait_for(l, std::chrono::seconds(2), [&] { return m_eventos.size() >= n; });
    }
    std::vector<service::EventoEscucha> eventos()
    {
        std::lock_guard l(m_m);
        return m_eventos;
    }
    service::EventoEscucha ultimo()
    {
        std::lock_guard l(m_m);
        return m_eventos.back();
    }
    size_t cuantos()
    {
        std::lock_guard l(m_m);
        return m_eventos.size();
    }
    std::vector<std::thread::id> hilos()
    {
        std::lock_guard l(m_m);
        return m_hilos;
    }

private:
    std::mutex m_m;
    std::condition_variable m_cv;
    std::vector<service::EventoEscucha> m_eventos;
    std::vector<std::thread::id> m_hilos;
};

// A service in `carpeta` on the database of `base` (kept by the caller) or, without one, on the
// SQLite file of the folder: the same data again after a restart, on either store.
inline std::unique_ptr<Entorno> entornoEn(const BasePostgres *base, const QString &carpeta)
{
    return base ? std::make_unique<Entorno>(*base, carpeta) : std::make_unique<Entorno>(false, carpeta);
}

// A database for a test of the PostgreSQL case (none for SQLite); a failure when it cannot be made.
inline std::unique_ptr<BasePostgres> baseSiHaceFalta(TipoDeposito tipo)
{
    if (tipo != TipoDeposito::Postgres)
        return nullptr;
    std::string motivo;
    auto b = BasePostgres::crear(motivo);
    EXPECT_TRUE(b) << motivo;
    return b;
}

// Tests that run on both stores: the parameter says which. The Postgres case skips when no
// cluster is at hand (plain `ctest`); .ci/run provides one.
class ConDeposito : public ::testing::TestWithParam<TipoDeposito> {
protected:
    void SetUp() override
    {
        if (GetParam() == TipoDeposito::Postgres) {
            std::string motivo;
            if (!BasePostgres::disponible(motivo))
                GTEST_SKIP() << motivo;
        }
    }
};

inline std::string nombreDeposito(const ::testing::TestParamInfo<TipoDeposito> &i)
{
    return i.param == TipoDeposito::Sqlite ? "Sqlite" : "Postgres";
}

#define DEPOSITOS_DE_PRUEBA(Suite)                                                                                  \
    INSTANTIATE_TEST_SUITE_P(Depositos, Suite,                                                                     \
                             ::testing::Values(::pruebas::TipoDeposito::Sqlite, ::pruebas::TipoDeposito::Postgres), \
                             ::pruebas::nombreDeposito)

// The code of an answer: 0 when it went through, else its error's.
template <typename R>
int codigo(const R &r)
{
    return r.ok() ? 0 : int(r.error().code());
}

inline std::int64_t ahoraMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The text of `campo` in the map `v`, or `siFalta` when it has none.
inline std::string textoEn(const db::Value *v, std::string_view campo, std::string_view siFalta = "(sin campo)")
{
    const db::Value *c = v && v->isMap() ? v->get(campo) : nullptr;
    return c && c->isString() ? c->stringValue() : std::string(siFalta);
}

inline std::string textoEn(const db::Value &v, std::string_view campo)
{
    return textoEn(&v, campo);
}

// A real service on either store (`e`, made by the test's SetUp) written as the server or as one
// member, and the notices inbox of a person read as the server.
class ConServicioAvisos : public ConDeposito {
public:
    void servidor(std::vector<db::Mutation> m)
    {
        auto r = (*e)->confirmarAhora(kServidor, lote(std::move(m)));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    int como(const std::string &uid, std::vector<db::Mutation> m)
    {
        return codigo((*e)->confirmarAhora(service::Identidad::usuario(uid), lote(std::move(m))));
    }
    std::vector<db::Document> bandeja(const std::string &uid)
    {
        auto r = (*e)->consultarAhora(kServidor, db::Query(P("avisos/" + uid + "/items")));
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
        return r.ok() ? *r : std::vector<db::Document>{};
    }
    // A merge of one field of `ruta`.
    db::Mutation campo(const std::string &ruta, db::FieldPath f, db::FieldInput v)
    {
        return *db::Mutation::set(P(ruta), {{std::move(f), std::move(v)}}, true);
    }

    std::unique_ptr<Entorno> e;
};

// Settles what the store thread had queued: a read goes through the same queue.
inline void vaciar(service::Servicio &s)
{
    (void)s.leerAhora(service::Identidad::delServidor(), P("x/y"));
}

} // namespace pruebas

// A process killed with SIGKILL in the middle of a batch leaves all of it or none, on either
// store. The test runs this same executable as the child (TANDELO_CHOQUE_HIJO names its data
// folder, TANDELO_CHOQUE_ALMACEN its PostgreSQL database if any): it commits large batches in a
// loop until it is killed; the parent then checks what was stored.
#include "Ayudas.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <cstdio>
#include <random>
#include <unistd.h>

using namespace service;
using namespace pruebas;

namespace {

constexpr int kDocsPorLote = 500;

std::string rutaDoc(int i)
{
    return "choque/d" + std::to_string(i);
}

[[noreturn]] void procesoHijo(const QString &carpeta, const QString &almacen)
{
    OpcionesServicio o;
    o.carpetaDatos = carpeta;
    o.escucharRed = false;
    o.almacen = almacen;
    Servicio s(o);
    if (!s.iniciar())
        _exit(3);
    auto previo = s.leerAhora(Identidad::delServidor(), P("choque/contador"));
    int64_t k = previo.ok() && *previo ? (*previo)->get("k")->integerValue() : 0;
    const std::string relleno(120, 'x');
    for (bool avisado = false;; avisado = true) {
        ++k;
        db::Batch b;
        for (int i = 0; i < kDocsPorLote; ++i)
            b.mutations.push_back(fijar(rutaDoc(i), db::Value::map({{"k", db::Value(k)}, {"r", db::Value(relleno)}})));
        b.mutations.push_back(fijar("choque/contador", db::Value::map({{"k", db::Value(k)}})));
        if (!s.confirmarAhora(Identidad::delServidor(), std::move(b)).ok())
            _exit(4);
        if (!avisado) {
            std::fputs("listo\n", stdout);
            std::fflush(stdout);
        }
    }
}

// Runs before the tests, once everything is initialised; the child never gets to them.
class EntornoHijo : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QByteArray carpeta = qgetenv("TANDELO_CHOQUE_HIJO");
        if (!carpeta.isEmpty())
            procesoHijo(QString::fromLocal8Bit(carpeta), QString::fromLocal8Bit(qgetenv("TANDELO_CHOQUE_ALMACEN")));
    }
};
[[maybe_unused]] ::testing::Environment *const g_entornoHijo = ::testing::AddGlobalTestEnvironment(new EntornoHijo);

class Choque : public ConDeposito {};
DEPOSITOS_DE_PRUEBA(Choque);

} // namespace

TEST_P(Choque, UnProcesoMatadoAMitadDeLoteDejaTodoONada)
{
    QTemporaryDir dir;
    std::unique_ptr<BasePostgres> base = baseSiHaceFalta(GetParam());
    ASSERT_TRUE(base || GetParam() == TipoDeposito::Sqlite);
    std::mt19937 azar(12345);
    std::uniform_int_distribution<int> espera(0, 25);
    int64_t anterior = 0;
    constexpr int kRondas = 25;
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        QProcess hijo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TANDELO_CHOQUE_HIJO"), dir.path());
        if (base)
            env.insert(QStringLiteral("TANDELO_CHOQUE_ALMACEN"), QString::fromStdString(base->conexion()));
        hijo.setProcessEnvironment(env);
        hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=*Choque.*")});
        ASSERT_TRUE(hijo.waitForStarted(5000));
        // The test runner prints its own lines first: wait for the child's.
        QByteArray salida;
        while (!salida.contains("listo\n") && hijo.waitForReadyRead(10000))
            salida += hijo.readAllStandardOutput();
        ASSERT_TRUE(salida.contains("listo\n")) << "ronda " << ronda << ": " << hijo.readAllStandardError().toStdString();
        usleep(useconds_t(espera(azar)) * 1000);
        ::kill(pid_t(hijo.processId()), SIGKILL);
        ASSERT_TRUE(hijo.waitForFinished(5000));
        EXPECT_EQ(hijo.exitStatus(), QProcess::CrashExit);

        std::unique_ptr<Entorno> entorno = entornoEn(base.get(), dir.path());
        Entorno &s = *entorno;
        auto docs = s->consultarAhora(Identidad::delServidor(), db::Query(P("choque")));
        ASSERT_TRUE(docs.ok()) << docs.error().message();
        ASSERT_EQ(docs->size(), size_t(kDocsPorLote + 1)) << "ronda " << ronda;
        const int64_t k = (*docs)[0].get("k")->integerValue();
        for (const db::Document &d : *docs)
            ASSERT_EQ(d.get("k")->integerValue(), k) << "ronda " << ronda << ": " << d.path().toString();
        EXPECT_GT(k, anterior) << "ronda " << ronda;
        anterior = k;
    }
}

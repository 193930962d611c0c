// Emptying the window's attachment queue and resuming its upload journal, with a journal and
// uploads that record what they are asked.
#include "chat/ColaAdjuntos.h"
#include "support/EsperaEventos.h"

#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QCoroTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Stands in for a real upload: it moves no bytes and writes "cancelar <id>" and "limpiar <id>"
// into one list that the fixture's uploads share, so a test can check the order of calls across
// items as well as within one. subir() finishes at once with a default result.
struct SubidaQueAnota : SubidaMedios {
    QStringList *anotaciones;
    QString id;
    SubidaQueAnota(QStringList *a, QString i) : anotaciones(a), id(std::move(i)) {}
    QCoro::Task<ResultadoSubida> subir(PeticionSubida) override { co_return ResultadoSubida{}; }
    double fraccion() const override { return 0; }
    void cancelar() override { *anotaciones << QStringLiteral("cancelar %1").arg(id); }
    void limpiarTemporales() override { *anotaciones << QStringLiteral("limpiar %1").arg(id); }
};

// A journal that keeps the ids it is told to and whose passes end when the test says so.
struct DiarioDePrueba : TaDiarioSubidas {
    // Returned by alVaciar() whatever items it is handed, so a test sets it before emptying the
    // queue.
    QSet<QString> guardar;
    QList<MotivoVaciar> motivos;
    QStringList olvidos;
    QStringList vueltas;   // "uid empresa"
    bool detenerVueltas = false;
    QTimer seguir;   // a held pass goes on when it fires
    DiarioDePrueba() { seguir.setSingleShot(true); }
    QSet<QString> alVaciar(MotivoVaciar motivo, const QList<EnvioAdjunto> &) override
    {
        motivos << motivo;
        return guardar;
    }
    void olvidar(const QString &salvo) override { olvidos << salvo; }
    QCoro::Task<bool> anotar(std::shared_ptr<EnvioAdjunto>) override { co_return false; }
    void refrescar(const EnvioAdjunto &) override {}
    void borrar(const QString &) override {}
    QCoro::Task<> vuelta(QString uid, std::optional<QString> empresaId, QDateTime) override
    {
        // Logged before the possible hold, so a test sees a pass as soon as it starts. A request
        // without a company reads "u1 -".
        vueltas << uid + QLatin1Char(' ') + empresaId.value_or(QStringLiteral("-"));
        // Read once, as the pass starts: clearing the flag later does not free a pass already
        // held, which still needs the timer to fire.
        if (detenerVueltas)
            co_await qCoro(&seguir, &QTimer::timeout);
    }
};

struct Cola : ::testing::Test {
    ColaAdjuntos cola;
    DiarioDePrueba diario;
    QStringList anotaciones;
    QStringList borrados;
    QTemporaryDir carpeta;

    Cola()
    {
        // Records the path instead of deleting anything, so borrados lists the placeholders the
        // queue gave up, in order.
        cola.borrarDocumento = [this](const QString &ruta) { borrados << ruta; };
    }
    EnvioAdjunto envio(const QString &id, std::optional<QString> grupo = std::nullopt, bool temporal = false)
    {
        EnvioAdjunto e;
        e.id = id;
        e.grupo = grupo;
        e.mensajePendiente = QStringLiteral("empresas/A/chats/c/mensajes/") + id;
        e.subida = std::make_shared<SubidaQueAnota>(&anotaciones, id);
        e.temporal = temporal;
        // Only a path: no file is created here, so a test that checks the file must write it
        // first.
        e.origen = carpeta.filePath(id);
        return e;
    }
};

} // namespace

// Being kept by the journal spares an item's placeholder only: "b" is still cancelled, cleaned up
// and taken out of the queue.
TEST_F(Cola, VaciarConservaLoQueElDiarioGuarda)
{
    cola.fijarDiario(&diario);
    diario.guardar = {QStringLiteral("b")};
    int despertados = 0;
    EnvioAdjunto a = envio("a", std::nullopt, true);
    // The file has to exist beforehand, or the later check that it is gone would pass even if
    // vaciar() removed nothing.
    QFile f(a.origen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    a.esperandoTurno << [&] { ++despertados; } << [&] { ++despertados; };
    cola.agregar(a);
    cola.agregar(envio("b"));
    cola.agregar(envio("c"), true);
    cola.vaciar(MotivoVaciar::cambioDeEmpresa);

    EXPECT_EQ(diario.motivos, QList<MotivoVaciar>{MotivoVaciar::cambioDeEmpresa});
    // The kept item's placeholder stays; the other two are deleted.
    EXPECT_EQ(borrados, (QStringList{"empresas/A/chats/c/mensajes/a", "empresas/A/chats/c/mensajes/c"}));
    EXPECT_EQ(anotaciones, (QStringList{"cancelar a", "limpiar a", "cancelar b", "limpiar b", "cancelar c", "limpiar c"}));
    EXPECT_FALSE(QFile::exists(a.origen));   // the app's temporary copy
    EXPECT_TRUE(cola.envios().isEmpty());
    EXPECT_TRUE(cola.enCurso().isEmpty());
    EXPECT_TRUE(cola.enCursoVoz().isEmpty());
    EXPECT_EQ(despertados, 2);   // nobody waits for a turn that will never come
}

TEST_F(Cola, Albumes)
{
    const struct {
        const char *nombre;
        QSet<QString> guardados;
        QStringList borrados;
    } casos[] = {
        {"todo guardado deja el álbum", {"a1", "a2"}, {}},
        {"nada guardado lo borra",
         {},
         {"empresas/A/chats/c/mensajes/a1", "empresas/A/chats/c/mensajes/a2", "empresas/A/chats/c/mensajes/album"}},
    };
    for (const auto &c : casos) {
        // The rows share one fixture. vaciar() leaves the queue empty, so the same ids can be
        // added again, but the recorded deletions would carry over.
        borrados.clear();
        cola.fijarDiario(&diario);
        diario.guardar = c.guardados;
        cola.agregar(envio("a1", QStringLiteral("g")));
        cola.agregar(envio("a2", QStringLiteral("g")));
        cola.ponerAlbum(QStringLiteral("g"), QStringLiteral("empresas/A/chats/c/mensajes/album"));
        cola.vaciar(MotivoVaciar::cambioDeCuenta);
        EXPECT_EQ(borrados, c.borrados) << c.nombre;
        EXPECT_TRUE(cola.albumPendiente().isEmpty()) << c.nombre;
    }
}

TEST_F(Cola, SinDiarioVaciaIgualYNoRetoma)
{
    cola.agregar(envio("a"));
    cola.vaciar(MotivoVaciar::cambioDeEmpresa);
    EXPECT_EQ(borrados, QStringList{"empresas/A/chats/c/mensajes/a"});
    EXPECT_TRUE(cola.envios().isEmpty());
    QCoro::waitFor(cola.retomarDiario(QStringLiteral("u1"), QStringLiteral("A")));
    EXPECT_FALSE(cola.sesionDiario());
    EXPECT_FALSE(cola.retomando());
}

TEST_F(Cola, PeticionesDuranteUnaVueltaHacenUnaMas)
{
    cola.fijarDiario(&diario);
    diario.detenerVueltas = true;
    // Not awaited: a QCoro task runs at once up to its first suspension, so the pass for A is
    // already logged and held when the call returns. Waiting here would hang, as nothing has
    // started the timer.
    auto primera = cola.retomarDiario(QStringLiteral("u1"), QStringLiteral("A"));
    ASSERT_TRUE(cola.retomando());
    EXPECT_EQ(diario.vueltas, QStringList{"u1 A"});
    // Two requests while the pass runs: one more pass, for the later company.
    QCoro::waitFor(cola.retomarDiario(QStringLiteral("u1"), QStringLiteral("B")));
    QCoro::waitFor(cola.retomarDiario(QStringLiteral("u1"), QStringLiteral("C")));
    EXPECT_TRUE(cola.otraVueltaDiario());
    // Each request calls olvidar() with its user, even the two that start no pass of their own.
    EXPECT_EQ(diario.olvidos, (QStringList{"u1", "u1", "u1"}));
    // Must come before the wait: the timer is single-shot, so an extra pass that also held would
    // wait for a second timeout that never comes.
    diario.detenerVueltas = false;
    diario.seguir.start(0);
    QCoro::waitFor(std::move(primera));
    // B never gets a pass, because C replaced it while A's was held.
    EXPECT_EQ(diario.vueltas, (QStringList{"u1 A", "u1 C"}));
    EXPECT_FALSE(cola.retomando());
    EXPECT_FALSE(cola.otraVueltaDiario());
    EXPECT_EQ(cola.sesionDiario(), (ColaAdjuntos::Sesion{QStringLiteral("u1"), QStringLiteral("C")}));
}

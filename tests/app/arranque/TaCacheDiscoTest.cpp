// The launch's cache choice: the state file across launches (crashes, healthy marks, requests to
// clear, a new build), the lock against another process, the probe's check, and the clearing that
// never leaves the app's data folder.
#include "app/arranque/TaCacheDisco.h"
#include "support/EsperaEventos.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace TaCacheDisco;

namespace {

class CacheDisco : public ::testing::Test {
protected:
    void SetUp() override
    {
        olvidarParaPruebas();
        ASSERT_TRUE(m_dir.isValid());
        m_soporte = m_dir.filePath("soporte");
    }
    void TearDown() override { olvidarParaPruebas(); }

    QString carpetaCache() const { return carpeta(m_soporte, "tandelo", "integrado"); }
    // One launch of the app: the choice, then the process ends (its locks go with it).
    Decision lanzar(const QString &build = "b1", bool sanaAlFinal = false)
    {
        const Decision d = preparar(m_soporte, "tandelo", "integrado", build);
        if (sanaAlFinal)
            sana(m_soporte);
        olvidarParaPruebas();
        return d;
    }
    void escribirEstado(const QByteArray &json)
    {
        QDir().mkpath(m_soporte);
        QFile f(archivoEstado(m_soporte, Binario::publicado));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }
    void dejarBasura()
    {
        QDir().mkpath(carpetaCache() + "/sub");
        QFile f(carpetaCache() + "/000003.log");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    bool hayBasura() const { return QFile::exists(carpetaCache() + "/000003.log"); }

    QTemporaryDir m_dir;
    QString m_soporte;
};

// A process other than this one that holds the lock while it lives.
struct OtroProceso {
    pid_t pid = -1;
    int listo[2] = {-1, -1};   // child -> parent: the lock is taken (or not)
    int soltar[2] = {-1, -1};  // parent -> child: closed when the child may go
    explicit OtroProceso(const QString &candado)
    {
        const QByteArray ruta = QFile::encodeName(candado);
        if (::pipe(listo) != 0 || ::pipe(soltar) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(listo[0]);
            ::close(soltar[1]);
            const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT, 0644);
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            const char ok = (fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0) ? '1' : '0';
            [[maybe_unused]] auto n = ::write(listo[1], &ok, 1);
            char c;
            [[maybe_unused]] auto m = ::read(soltar[0], &c, 1);   // returns once the parent closes its end
            ::_exit(0);
        }
        ::close(listo[1]);
        ::close(soltar[0]);
        char ok = 0;
        if (::read(listo[0], &ok, 1) != 1 || ok != '1') {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    ~OtroProceso()
    {
        ::close(soltar[1]);
        ::close(listo[0]);
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
    }
};

// Whether another process could take the lock on `candado` now.
bool otroProcesoLoTomaria(const QString &candado)
{
    const QByteArray ruta = QFile::encodeName(candado);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(ruta.constData(), O_RDWR);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        ::_exit(fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0 ? 0 : 1);
    }
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

} // namespace

// The table of launches that each end before their healthy mark (a crash, a kill), then the ones
// after: what each launch chooses and what it leaves in the state file.
TEST_F(CacheDisco, LanzamientosQueFallanHastaRendirse)
{
    const struct {
        const char *caso;
        const char *build;
        bool sanaAlFinal;
        Decision decision;
        qint64 intentos;
        bool vaciadaPorFallos;
        const char *rendidaEnBuild;
        bool basuraBorrada;   // garbage left before this launch is gone after it
    } lanzamientos[] = {
        {"1: estreno, carpeta vaciada", "b1", false, Decision::disco, 1, false, "", true},
        {"2: sin cambios", "b1", false, Decision::disco, 2, false, "", false},
        {"3: dos fallos, se vacía", "b1", false, Decision::disco, 1, true, "", true},
        {"4: sin cambios", "b1", false, Decision::disco, 2, true, "", false},
        {"5: se rinde para b1", "b1", false, Decision::rendida, 0, false, "b1", false},
        {"6: sigue rendida", "b1", false, Decision::rendida, 0, false, "b1", false},
        {"7: otro build vuelve al disco", "b2", true, Decision::disco, 0, false, "b1", false},
        {"8: tras la marca sana cuenta de nuevo", "b2", false, Decision::disco, 1, false, "b1", false},
    };
    for (const auto &l : lanzamientos) {
        dejarBasura();
        EXPECT_EQ(lanzar(l.build, l.sanaAlFinal), l.decision) << l.caso;
        const Estado e = leerEstado(m_soporte, Binario::publicado);
        EXPECT_EQ(e.intentos, l.intentos) << l.caso;
        EXPECT_EQ(e.vaciadaPorFallos, l.vaciadaPorFallos) << l.caso;
        EXPECT_EQ(e.rendidaEnBuild, QString::fromUtf8(l.rendidaEnBuild)) << l.caso;
        EXPECT_TRUE(e.estrenada) << l.caso;
        EXPECT_EQ(!hayBasura(), l.basuraBorrada) << l.caso;
        EXPECT_TRUE(QFile::exists(carpetaCache() + "/LOCK") || l.decision != Decision::disco) << l.caso;
    }
}

TEST_F(CacheDisco, PrimerArranqueEscribeElEstadoEsperado)
{
    EXPECT_EQ(lanzar(), Decision::disco);
    QFile f(archivoEstado(m_soporte, Binario::publicado));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray json = f.readAll();
    EXPECT_FALSE(json.contains('\n'));
    EXPECT_EQ(QJsonDocument::fromJson(json).object(),
              QJsonDocument::fromJson(R"({"estrenada":true,"intentos":1,"vaciadaPorFallos":false,"rendidaEnBuild":"",)"
                                      R"("vaciarAlArrancar":false,"currentAntes":""})")
                  .object());
    // Before the client opens it the folder holds only the lock file.
    EXPECT_EQ(QDir(carpetaCache()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"LOCK"});
}

// The state file as it may be found: each row gives the file and the state read from it.
TEST_F(CacheDisco, LecturaDelArchivoDeEstado)
{
    Estado soloIntentos;
    soloIntentos.intentos = 2;
    Estado completo{true, 3, true, "b7", true, "12\u00b71.5"};
    const struct {
        const char *caso;
        QByteArray json;
        Estado esperado;
    } casos[] = {
        {"vacío", "", Estado{}},
        {"no es JSON", "{no", Estado{}},
        {"no es un objeto", "[1,2]", Estado{}},
        {"intentos con texto", R"({"intentos":"2","estrenada":true})", Estado{}},
        {"intentos con fracción", R"({"intentos":1.5,"estrenada":true})", Estado{}},
        {"booleano con número", R"({"estrenada":1})", Estado{}},
        {"solo intentos", R"({"intentos":2})", soloIntentos},
        {"nulos toman el valor por omisión", R"({"intentos":2,"estrenada":null,"rendidaEnBuild":null})", soloIntentos},
        {"completo con claves de más",
         R"({"estrenada":true,"intentos":3,"vaciadaPorFallos":true,"rendidaEnBuild":"b7","vaciarAlArrancar":true,)"
         R"("currentAntes":"12\u00b71.5","otra":1})",
         completo},
    };
    for (const auto &c : casos) {
        escribirEstado(c.json);
        EXPECT_EQ(leerEstado(m_soporte, Binario::publicado), c.esperado) << c.caso;
    }
}

TEST_F(CacheDisco, SoloIntentosVaciaDosVecesYQuedaEnDisco)
{
    escribirEstado(R"({"intentos":2})");
    dejarBasura();
    EXPECT_EQ(lanzar(), Decision::disco);
    EXPECT_FALSE(hayBasura());
    const Estado e = leerEstado(m_soporte, Binario::publicado);
    EXPECT_EQ(e.intentos, 1);
    EXPECT_TRUE(e.vaciadaPorFallos);
    EXPECT_TRUE(e.estrenada);
}

// Inputs that keep the launch in memory without touching the state file.
TEST_F(CacheDisco, EntradasQueDejanLaCacheEnMemoria)
{
    const struct {
        const char *caso;
        QString soporte;
        const char *app;
        const char *proyecto;
        Binario binario;
        Decision esperada;
    } casos[] = {
        {"sin soporte", "", "tandelo", "integrado", Binario::publicado, Decision::sinRuta},
        {"sin app", m_soporte, "", "integrado", Binario::publicado, Decision::sinRuta},
        {"sin proyecto", m_soporte, "tandelo", "", Binario::publicado, Decision::sinRuta},
        {"proyecto que sube", m_soporte, "tandelo", "..", Binario::publicado, Decision::sinRuta},
        {"app con barra", m_soporte, "a/b", "integrado", Binario::publicado, Decision::sinRuta},
        {"desarrollo", m_soporte, "tandelo", "integrado", Binario::desarrollo, Decision::desarrollo},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(preparar(c.soporte, c.app, c.proyecto, "b1", c.binario), c.esperada) << c.caso;
        EXPECT_FALSE(QFile::exists(archivoEstado(m_soporte, Binario::publicado))) << c.caso;
    }
    // A folder that cannot be made.
    QDir().mkpath(m_soporte);
    QFile tapon(m_soporte + "/firestore");
    ASSERT_TRUE(tapon.open(QIODevice::WriteOnly));
    tapon.close();
    EXPECT_EQ(preparar(m_soporte, "tandelo", "integrado", "b1"), Decision::sinCarpeta);
    EXPECT_EQ(palabra(Decision::sinCarpeta), "sinCarpeta");
    EXPECT_EQ(palabra(Decision::disco), "");
}

TEST_F(CacheDisco, OtroProcesoConElCandadoDaOcupada)
{
    QDir().mkpath(carpetaCache());
    OtroProceso otro(carpetaCache() + "/LOCK");
    ASSERT_GT(otro.pid, 0);
    EXPECT_EQ(preparar(m_soporte, "tandelo", "integrado", "b1"), Decision::ocupada);
    // Memory launches answered before the lock leave no state behind.
    EXPECT_FALSE(QFile::exists(archivoEstado(m_soporte, Binario::publicado)));
}

// The lock of a disk launch lasts as long as the process: a later choice in the same process
// (another connection, a retry) never opens and closes a second descriptor of it.
TEST_F(CacheDisco, ElCandadoDuraTodoElProceso)
{
    ASSERT_EQ(preparar(m_soporte, "tandelo", "integrado", "b1"), Decision::disco);
    const QString candado = carpetaCache() + "/LOCK";
    EXPECT_FALSE(otroProcesoLoTomaria(candado));
    // Given up for this build and asked to clear: the choice answers rendida after taking the lock.
    Estado e = leerEstado(m_soporte, Binario::publicado);
    e.rendidaEnBuild = "b1";
    e.vaciarAlArrancar = true;
    guardarEstado(e, m_soporte, Binario::publicado);
    EXPECT_EQ(preparar(m_soporte, "tandelo", "integrado", "b1"), Decision::rendida);
    EXPECT_FALSE(otroProcesoLoTomaria(candado));
    olvidarParaPruebas();
    EXPECT_TRUE(otroProcesoLoTomaria(candado));
}

TEST_F(CacheDisco, VaciarEnElProximoArranque)
{
    // In a memory launch the request does nothing.
    vaciarEnElProximoArranque();
    EXPECT_FALSE(QFile::exists(archivoEstado(m_soporte, Binario::publicado)));

    ASSERT_EQ(preparar(m_soporte, "tandelo", "integrado", "b1"), Decision::disco);
    vaciarEnElProximoArranque();
    EXPECT_TRUE(leerEstado(m_soporte, Binario::publicado).vaciarAlArrancar);
    olvidarParaPruebas();
    dejarBasura();
    EXPECT_EQ(lanzar(), Decision::disco);
    EXPECT_FALSE(hayBasura());
    EXPECT_TRUE(QFile::exists(carpetaCache() + "/LOCK"));
    EXPECT_FALSE(leerEstado(m_soporte, Binario::publicado).vaciarAlArrancar);
}

// Clearing never reaches outside the app's data folder.
TEST_F(CacheDisco, VaciarSoloDentroDelSoporte)
{
    QTemporaryDir fuera;
    QFile ajeno(fuera.filePath("ajeno.txt"));
    ASSERT_TRUE(ajeno.open(QIODevice::WriteOnly));
    ajeno.close();
    QDir().mkpath(m_soporte + "/firestore/tandelo");
    // A link inside the support folder that leads out of it.
    ASSERT_TRUE(QFile::link(fuera.path(), m_soporte + "/firestore/tandelo/escape"));
    const struct {
        const char *caso;
        QString carpeta;
    } rechazadas[] = {
        {"enlace hacia fuera", m_soporte + "/firestore/tandelo/escape"},
        {"con ..", m_soporte + "/firestore/../../" + QFileInfo(fuera.path()).fileName()},
        {"fuera del todo", fuera.path()},
        {"el propio soporte", m_soporte},
    };
    for (const auto &r : rechazadas) {
        EXPECT_FALSE(vaciar(r.carpeta, m_soporte)) << r.caso;
        EXPECT_TRUE(QFile::exists(fuera.filePath("ajeno.txt"))) << r.caso;
    }
    // Inside: everything but LOCK goes, and a link inside is removed, not followed.
    dejarBasura();
    QFile(carpetaCache() + "/LOCK").open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(fuera.path(), carpetaCache() + "/enlace"));
    EXPECT_TRUE(vaciar(carpetaCache(), m_soporte));
    EXPECT_EQ(QDir(carpetaCache()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList{"LOCK"});
    EXPECT_TRUE(QFile::exists(fuera.filePath("ajeno.txt")));
}

TEST_F(CacheDisco, HuellaDeCurrent)
{
    QDir().mkpath(carpetaCache());
    EXPECT_EQ(huellaCurrent(carpetaCache()), "");
    QFile f(carpetaCache() + "/CURRENT");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString h = huellaCurrent(carpetaCache());
    const QStringList partes = h.split(QChar(0x00B7));
    ASSERT_EQ(partes.size(), 2) << h.toStdString();
    EXPECT_GT(partes[0].toULongLong(), 0u);
    EXPECT_TRUE(partes[1].contains('.') || partes[1].contains('e')) << h.toStdString();
}

// The probe against the real database client: one that opened the folder leaves the build alone;
// a "CURRENT" unchanged since the choice gives the disk cache up for this build.
TEST_F(CacheDisco, SondaYVigilancia)
{
    {
        ASSERT_EQ(preparar(m_soporte, "tandelo", "integrado", "b1"), Decision::disco);
        db::ServidorMemoria servidor;
        db::Database database(std::make_unique<db::TransporteMemoria>(servidor),
                              db::DatabaseSettings{carpetaCache().toStdString()});
        ASSERT_TRUE(database.cacheEnDisco());
        Supervision s;
        bool sana = false;
        QObject::connect(&s, &Supervision::marcadaSana, [&] { sana = true; });
        s.empezar(database, m_soporte, "tandelo", "integrado", "b1", Binario::publicado, std::chrono::milliseconds(50));
        EXPECT_TRUE(esperarQue([&] { return s.sondaContestada() && sana; }));
        const Estado e = leerEstado(m_soporte, Binario::publicado);
        EXPECT_EQ(e.rendidaEnBuild, "");
        EXPECT_EQ(e.intentos, 0);
    }
    olvidarParaPruebas();
    // Nothing opened the folder: the check gives it up for b1.
    Estado e = leerEstado(m_soporte, Binario::publicado);
    e.intentos = 1;
    e.currentAntes = huellaCurrent(carpetaCache());
    guardarEstado(e, m_soporte, Binario::publicado);
    comprobarSonda(m_soporte, "tandelo", "integrado", "b1");
    e = leerEstado(m_soporte, Binario::publicado);
    EXPECT_EQ(e.rendidaEnBuild, "b1");
    EXPECT_EQ(e.intentos, 0);
    EXPECT_EQ(lanzar("b1"), Decision::rendida);
}

// The cache holds the user's documents and download URLs: its folder, its files and the state
// file are the owner's alone whatever the umask, and a cache left open to others (by an older
// version) is closed when opened again.
TEST_F(CacheDisco, LaCacheYSuEstadoSonSoloDelDueno)
{
    const mode_t umaskAntes = ::umask(022);
    struct Restaurar {
        mode_t m;
        ~Restaurar() { ::umask(m); }
    } restaurar{umaskAntes};
    auto modo = [](const QString &ruta) {
        struct stat st {};
        return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    auto abrirYEscribir = [&](const char *nombre) {
        ASSERT_EQ(preparar(m_soporte, "tandelo", "integrado", "b1"), Decision::disco) << nombre;
        db::ServidorMemoria servidor;
        db::Database database(std::make_unique<db::TransporteMemoria>(servidor),
                              db::DatabaseSettings{carpetaCache().toStdString()});
        ASSERT_TRUE(database.cacheEnDisco()) << nombre;
        database.document("usuarios/u1").set(db::Value::map({{"nombre", "Ana"}}));
        girar(50);
    };
    auto archivosPrivados = [&](const char *nombre) {
        EXPECT_EQ(modo(carpetaCache()), 0700) << nombre;
        EXPECT_EQ(modo(archivoEstado(m_soporte, Binario::publicado)), 0600) << nombre;
        int archivos = 0;
        for (const QFileInfo &f : QDir(carpetaCache()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            ++archivos;
            EXPECT_EQ(modo(f.absoluteFilePath()), 0600) << nombre << ": " << f.fileName().toStdString();
        }
        EXPECT_GE(archivos, 4) << nombre;   // LOCK, CURRENT, a manifest, a log…
    };

    abrirYEscribir("nueva");
    archivosPrivados("nueva");
    // The folders made for it below the app's data folder too.
    for (QString d = carpetaCache(); d != m_soporte; d = QFileInfo(d).path())
        EXPECT_EQ(modo(d), 0700) << d.toStdString();
    olvidarParaPruebas();

    ::chmod(QFile::encodeName(carpetaCache()).constData(), 0755);
    for (const QFileInfo &f : QDir(carpetaCache()).entryInfoList(QDir::Files))
        ::chmod(QFile::encodeName(f.absoluteFilePath()).constData(), 0644);
    ::chmod(QFile::encodeName(archivoEstado(m_soporte, Binario::publicado)).constData(), 0644);
    abrirYEscribir("abierta a otros");
    archivosPrivados("abierta a otros");
}

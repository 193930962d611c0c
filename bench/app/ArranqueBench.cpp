// Start-up to the first painted window:
//  - process start (exec) to the first painted window, on a fresh profile and on a warm one (the
//    second launch on that profile), measured from outside: the app is started with
//    TANDELO_MEDIR_ARRANQUE=ventana, which makes it say when it has painted and quit;
//  - a warm profile with a kept session, to the first window painted signed in. The session is
//    kept in the keychain, which this machine's test runs do not have (no Secret Service), so
//    this one runs in the bench's own process with a keychain in memory: it starts from the
//    connection and the window being made, after the libraries are loaded;
//  - a warm profile with a kept session and 1,000 chats in the client's disk cache, launched from
//    outside (exec to the chat list painted with its rows), with the peak resident memory of the
//    launched process (VmHWM). The app is the one main.cpp starts, with its keychain in a file
//    (tandelo_con_llavero); the service a standalone tandelo-servicio seeded by
//    scripts/sembrar-chats as docs/conversacion.md says (1,000 chats, no messages). Seeding takes
//    about half a minute; ARRANQUE_DATOS=<folder> keeps the seeded service there and reuses it,
//    ARRANQUE_PUERTO=<port> and ARRANQUE_PERFIL=<folder> keep its port and the app's profile (to
//    launch the same copy by hand under perf: the command line is the bench's own).
#include "app/arranque/ConexionServicio.h"
#include "app/ventana/RootView.h"
#include "app/arranque/TaCacheDisco.h"
#include "app/acceso/TaLlavero.h"
#include "app/ventana/VentanaPrincipal.h"
#include "model/sesion/AuthModel.h"
#include "platform/auth/Auth.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "EjecutarBench.h"

namespace {

// One launch of the app on the profile in `carpeta`; its time to the first painted window (s).
double lanzar(const QString &carpeta)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString c = carpeta + "/" + QString::fromLatin1(v).toLower();
        QDir().mkpath(c);
        QFile::setPermissions(c, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QString::fromLatin1(v), c);
    }
    env.insert("TANDELO_MEDIR_ARRANQUE", "ventana");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(TANDELO_BINARIO), {});
    QByteArray salida;
    double segundos = -1;
    while (t.elapsed() < 30000 && segundos < 0) {
        if (!p.waitForReadyRead(30000 - int(t.elapsed())))
            break;
        salida += p.readAllStandardOutput();
        if (salida.contains("tandelo: pintada"))
            segundos = double(t.nsecsElapsed()) / 1e9;
    }
    if (!p.waitForFinished(10000))
        p.kill();
    return segundos;
}

void BM_ProcesoHastaVentana_PerfilNuevo(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        const double s = lanzar(dir.path());
        if (s < 0) {
            state.SkipWithError("la aplicación no pintó su ventana");
            return;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_ProcesoHastaVentana_PerfilNuevo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ProcesoHastaVentana_PerfilTibio(benchmark::State &state)
{
    QTemporaryDir dir;
    if (lanzar(dir.path()) < 0) {
        state.SkipWithError("la aplicación no pintó su ventana");
        return;
    }
    for (auto _ : state) {
        const double s = lanzar(dir.path());
        if (s < 0) {
            state.SkipWithError("la aplicación no pintó su ventana");
            return;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_ProcesoHastaVentana_PerfilTibio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Paints of `ventana` once a user is signed in on `conexion`.
class Pintado : public QObject {
public:
    Pintado(QWidget *ventana, ConexionServicio *conexion) : m_ventana(ventana), m_conexion(conexion)
    {
        qApp->installEventFilter(this);
    }
    ~Pintado() override { qApp->removeEventFilter(this); }
    bool listo = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!listo && e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget *>(o)->window() == m_ventana
            && m_conexion->authModel() && m_conexion->authModel()->user())
            listo = true;
        return false;
    }

private:
    QWidget *m_ventana;
    ConexionServicio *m_conexion;
};

void BM_VentanaConSesion_PerfilTibio(benchmark::State &state)
{
    QTemporaryDir dir;
    for (const char *v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(v, (dir.path() + "/" + QString::fromLatin1(v).toLower()).toLocal8Bit());
    TaLlaveroMemoria llavero;
    auto opciones = [&] {
        ConexionServicio::Opciones o;
        o.conSesion = true;
        o.llavero = &llavero;
        return o;
    };
    {
        ConexionServicio c(opciones());
        c.iniciar();
        (void)QTest::qWaitFor([&] { return c.estado() == ConexionServicio::Estado::listo; }, 20000);
        if (!c.auth() || !QCoro::waitFor(c.auth()->createUser("ana@ejemplo.com", "secreta1")).ok()) {
            state.SkipWithError("no se pudo preparar la sesión");
            return;
        }
        (void)QTest::qWaitFor([&] { return !llavero.items.value(ConexionServicio::itemSesion({})).isEmpty(); }, 5000);
    }
    for (auto _ : state) {
        TaCacheDisco::olvidarParaPruebas();
        QElapsedTimer t;
        t.start();
        ConexionServicio c(opciones());
        c.iniciar();
        VentanaPrincipal ventana;
        ventana.raiz()->seguir(&c);
        Pintado pintado(&ventana, &c);
        ventana.show();
        (void)QTest::qWaitFor([&] { return pintado.listo || c.estado() == ConexionServicio::Estado::fallo; }, 20000);
        if (!pintado.listo) {
            state.SkipWithError("la ventana no se pintó con la sesión");
            return;
        }
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        ventana.hide();
    }
}
BENCHMARK(BM_VentanaConSesion_PerfilTibio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The profile folders of one launch: each XDG variable under `carpeta`, owner-only.
QProcessEnvironment entornoDePerfil(const QString &carpeta)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString c = carpeta + "/" + QString::fromLatin1(v).toLower();
        QDir().mkpath(c);
        QFile::setPermissions(c, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QString::fromLatin1(v), c);
    }
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// A standalone service with one person in 1,000 chats, seeded once.
class ServicioSembrado {
public:
    static constexpr const char *kCorreo = "ana@ejemplo.com";
    static constexpr const char *kContrasena = "sembrado-2026";

    ServicioSembrado()
    {
        m_datos = qEnvironmentVariable("ARRANQUE_DATOS");
        if (m_datos.isEmpty()) {
            m_temporal = std::make_unique<QTemporaryDir>();
            m_datos = m_temporal->path() + "/servicio";
        }
        QDir().mkpath(m_datos);
        QFile::setPermissions(m_datos, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const bool sembrado = QFile::exists(m_datos + "/sembrado");
        QString codigo;
        if (!sembrado) {
            QProcess alta;
            alta.setProcessChannelMode(QProcess::MergedChannels);
            alta.start(QStringLiteral(TANDELO_SERVICIO), {"--datos", m_datos, "--crear-empresa", "Sembrada"});
            alta.waitForFinished(60000);
            const QString salida = QString::fromUtf8(alta.readAllStandardOutput());
            const auto m = QRegularExpression(QStringLiteral("código para unirse: (\\S+)")).match(salida);
            if (!m.hasMatch()) {
                m_error = "no se pudo crear la empresa: " + salida.toStdString();
                return;
            }
            codigo = m.captured(1);
        }
        m_puerto = quint16(qEnvironmentVariableIntValue("ARRANQUE_PUERTO"));
        if (!m_puerto) {
            QTcpServer libre;   // a free port for this run
            libre.listen(QHostAddress::LocalHost, 0);
            m_puerto = libre.serverPort();
        }
        m_url = QStringLiteral("http://127.0.0.1:%1").arg(m_puerto);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TANDELO_CORREO_CARPETA", m_datos + "/correo");
        m_servicio.setProcessEnvironment(env);
        m_servicio.setProcessChannelMode(QProcess::MergedChannels);
        m_servicio.start(QStringLiteral(TANDELO_SERVICIO), {"--datos", m_datos, "--puerto", QString::number(m_puerto)});
        QByteArray salida;
        QElapsedTimer t;
        t.start();
        while (!salida.contains("escuchando") && t.elapsed() < 30000 && m_servicio.waitForReadyRead(1000))
            salida += m_servicio.readAll();
        if (!salida.contains("escuchando")) {
            m_error = "el servicio no arrancó: " + salida.toStdString();
            return;
        }
        if (!sembrado) {
            QProcess siembra;
            siembra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            siembra.start(QStringLiteral(TANDELO_FUENTES "/scripts/sembrar-chats"),
                          {"--servicio", m_url, "--codigo", codigo, "--carpeta-correo", m_datos + "/correo", "--largos", "0"});
            if (!siembra.waitForFinished(600000) || siembra.exitCode() != 0) {
                m_error = "no se pudo sembrar: " + siembra.readAllStandardOutput().toStdString();
                return;
            }
            QFile marca(m_datos + "/sembrado");
            marca.open(QIODevice::WriteOnly);
        }
    }
    ~ServicioSembrado()
    {
        m_servicio.terminate();
        if (!m_servicio.waitForFinished(10000))
            m_servicio.kill();
    }

    const std::string &error() const { return m_error; }
    const QString &url() const { return m_url; }

private:
    std::unique_ptr<QTemporaryDir> m_temporal;
    QString m_datos;
    quint16 m_puerto = 0;
    QString m_url;
    QProcess m_servicio;
    std::string m_error;
};

struct Lanzamiento {
    double segundos = -1;   // exec to the paint, seen from outside
    double ms = -1;         // the app's own count from its "arranque" mark
    double picoMiB = -1;    // VmHWM when it quit
};

// One launch of the app with the keychain in `carpeta`/llavero on the profile in `carpeta`,
// to its chat list painted with rows; `espera` ms more before it reports its peak and quits.
Lanzamiento lanzarConSesion(const QString &carpeta, const QString &url, int espera)
{
    QProcessEnvironment env = entornoDePerfil(carpeta);
    env.insert("TANDELO_LLAVERO_ARCHIVO", carpeta + "/llavero");
    env.insert("TANDELO_MEDIR_ARRANQUE", "lista");
    env.insert("TANDELO_MEDIR_ARRANQUE_ESPERA", QString::number(espera));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(TANDELO_CON_LLAVERO), {"--servicio", url});
    QByteArray salida;
    Lanzamiento l;
    const QRegularExpression pintada(QStringLiteral("tandelo: pintada ([0-9.]+)"));
    const QRegularExpression pico(QStringLiteral("tandelo: pico ([0-9]+)"));
    while (t.elapsed() < 60000) {
        if (!p.waitForReadyRead(int(std::max<qint64>(1, 60000 - t.elapsed()))))
            break;
        salida += p.readAllStandardOutput();
        const QString texto = QString::fromUtf8(salida);
        if (l.segundos < 0 && texto.contains("tandelo: pintada")) {
            l.segundos = double(t.nsecsElapsed()) / 1e9;
            l.ms = pintada.match(texto).captured(1).toDouble();
        }
        if (const auto m = pico.match(texto); m.hasMatch()) {
            l.picoMiB = m.captured(1).toDouble() / 1024.0;
            break;
        }
    }
    if (!p.waitForFinished(15000))
        p.kill();
    return l;
}

// The kept session of `kCorreo` on the service at `url`, in the launcher's keychain file.
bool guardarSesion(const QString &carpeta, const QString &url)
{
    for (const char *v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(v, (carpeta + "/bench-" + QString::fromLatin1(v).toLower()).toLocal8Bit());
    TaLlaveroMemoria llavero;
    ConexionServicio::Opciones o;
    o.direccion = url;
    o.conSesion = true;
    o.llavero = &llavero;
    o.carpetaCache = QString();
    ConexionServicio c(o);
    c.iniciar();
    if (!QTest::qWaitFor([&] { return c.estado() == ConexionServicio::Estado::listo; }, 20000) || !c.auth())
        return false;
    if (!QCoro::waitFor(c.auth()->signIn(ServicioSembrado::kCorreo, ServicioSembrado::kContrasena)).ok())
        return false;
    const QString item = ConexionServicio::itemSesion(url);
    if (!QTest::qWaitFor([&] { return !llavero.items.value(item).isEmpty(); }, 5000))
        return false;
    QFile f(carpeta + "/llavero");
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(item.toUtf8() + '\t' + llavero.items.value(item).toBase64() + '\n');
    return true;
}

// Exec to the chat list painted, warm profile (the cache of two earlier launches), kept session.
// Counters: the app's own count from its first line of main (ms_app) and the peak resident
// memory at the paint (pico_MiB) and 3 s after it, once the service's answers are in (pico_3s_MiB).
void BM_ProcesoHastaListaConSesion_1000Chats(benchmark::State &state)
{
    ServicioSembrado servicio;
    if (!servicio.error().empty()) {
        state.SkipWithError(servicio.error().c_str());
        return;
    }
    QTemporaryDir temporal;
    const QString carpetaPerfil = qEnvironmentVariableIsSet("ARRANQUE_PERFIL") ? qEnvironmentVariable("ARRANQUE_PERFIL")
                                                                             : temporal.path();
    struct {
        QString carpeta;
        QString path() const { return carpeta; }
    } perfil{carpetaPerfil};
    if (!guardarSesion(perfil.path(), servicio.url())) {
        state.SkipWithError("no se pudo guardar la sesión");
        return;
    }
    for (int i = 0; i < 2; ++i)
        if (lanzarConSesion(perfil.path(), servicio.url(), 3000).picoMiB < 0) {
            state.SkipWithError("la aplicación no pintó la lista");
            return;
        }
    double ms = 0, pico = 0, pico3 = 0;
    int n = 0;
    for (auto _ : state) {
        const Lanzamiento l = lanzarConSesion(perfil.path(), servicio.url(), 0);
        if (l.segundos < 0 || l.picoMiB < 0) {
            state.SkipWithError("la aplicación no pintó la lista");
            return;
        }
        state.SetIterationTime(l.segundos);
        ms += l.ms;
        pico = std::max(pico, l.picoMiB);
        ++n;
    }
    for (int i = 0; i < 2; ++i)
        pico3 = std::max(pico3, lanzarConSesion(perfil.path(), servicio.url(), 3000).picoMiB);
    state.counters["ms_app"] = n ? ms / n : 0;
    state.counters["pico_MiB"] = pico;
    state.counters["pico_3s_MiB"] = pico3;
}
BENCHMARK(BM_ProcesoHastaListaConSesion_1000Chats)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QApplication>(argc, argv);
}

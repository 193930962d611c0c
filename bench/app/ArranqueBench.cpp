// Start-up to the first painted window:
//  - process start (exec) to the first painted window, on a fresh profile and on a warm one (the
//    second launch on that profile), measured from outside: the app is started with
//    TANDELO_MEDIR_ARRANQUE=ventana, which makes it say when it has painted and quit;
//  - a warm profile with a kept session, to the first window painted signed in. The session is
//    kept in the keychain, which this machine's test runs do not have (no Secret Service), so
//    this one runs in the bench's own process with a keychain in memory: it starts from the
//    connection and the window being made, after the libraries are loaded.
#include "app/ConexionServicio.h"
#include "app/RootView.h"
#include "app/TaCacheFirestore.h"
#include "app/TaLlavero.h"
#include "app/VentanaPrincipal.h"
#include "model/AuthModel.h"
#include "platform/auth/Auth.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
        TaCacheFirestore::olvidarParaPruebas();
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

} // namespace

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QApplication>(argc, argv);
}

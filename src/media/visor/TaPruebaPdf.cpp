/*
 * Runs both sides of the PDF trial. In the app, probar starts this executable again with the
 * hidden argument and the marker variable, and terminar reports the outcome through the signal. In
 * the child, tandelo_proceso_pdf recognises that call and probarEnHijo sets its limits, draws the
 * pages and writes the answer. The two sides share just the argument, the variable, the answer
 * text and the exit status, so these have to change together.
 */
#include "media/visor/TaPruebaPdf.h"

#include "media/TaMediosQt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTimer>

#include <cstring>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr const char *kArgumento = "--tandelo-probar-pdf";
constexpr const char *kRespuesta = "bien\n";
// Set in the child's environment: a program without the hook never starts a child in turn.
constexpr const char *kVariableHijo = "TANDELO_PROCESO_PDF";

std::chrono::milliseconds g_plazo = TaPruebaPdf::kPlazo;

void callarQt(QtMsgType, const QMessageLogContext &, const QString &) {}

void limitar()
{
    const auto poner = [](int recurso, rlim_t blando, rlim_t duro) {
        const rlimit r{blando, duro};
        ::setrlimit(recurso, &r);
    };
    poner(RLIMIT_AS, rlim_t(TaPruebaPdf::kMemoria), rlim_t(TaPruebaPdf::kMemoria));
    // At 20 CPU seconds the soft limit sends SIGXCPU; at 25 the hard one kills.
    poner(RLIMIT_CPU, rlim_t(TaPruebaPdf::kCpuSegundos), rlim_t(TaPruebaPdf::kCpuSegundos + 5));
    poner(RLIMIT_CORE, 0, 0);
    poner(RLIMIT_FSIZE, 1 << 20, 1 << 20);   // it writes nothing but its answer
}

// The child: 0 and "bien" when the document loads and every page (the first kPaginas) lays out
// and draws; 3 otherwise.
int probarEnHijo(const char *ruta)
{
    // Has to come before the document is touched, or loading it would run unbounded.
    limitar();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);   // gone with the app
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    ::prctl(PR_SET_DUMPABLE, 0);
    qInstallMessageHandler(&callarQt);
    // QCoreApplication keeps references to argc and argv, so they must outlive it.
    static int argc = 1;
    static char nombre[] = "tandelo-pdf";
    static char *argv[] = {nombre, nullptr};
    QCoreApplication app(argc, argv);
    if (!TaMediosQt::compartido().pdfSeDibuja(QString::fromLocal8Bit(ruta), TaPruebaPdf::kPaginas))
        return 3;
    const ssize_t n = ::write(STDOUT_FILENO, kRespuesta, std::strlen(kRespuesta));
    return n == ssize_t(std::strlen(kRespuesta)) ? 0 : 3;
}

} // namespace

extern "C" int tandelo_proceso_pdf(int argc, char **argv)
{
    if (argc != 3 || std::strcmp(argv[1], kArgumento) != 0 || !std::getenv(kVariableHijo))
        return -1;
    return probarEnHijo(argv[2]);
}

TaPruebaPdf::TaPruebaPdf(QObject *parent) : QObject(parent) {}

void TaPruebaPdf::fijarPlazo(std::chrono::milliseconds plazo)
{
    g_plazo = plazo.count() > 0 ? plazo : kPlazo;
}

std::chrono::milliseconds TaPruebaPdf::plazo()
{
    return g_plazo;
}

TaPruebaPdf::~TaPruebaPdf()
{
    if (m_proceso) {
        // Disconnected before the kill, so that finished does not call terminar on an object being
        // destroyed.
        m_proceso->disconnect(this);
        m_proceso->kill();
        m_proceso->waitForFinished(1000);
    }
}

void TaPruebaPdf::probar(const QString &ruta)
{
    if (m_proceso || m_hecha)
        return;
    m_proceso = new QProcess(this);
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(kVariableHijo), QStringLiteral("1"));
    m_proceso->setProcessEnvironment(entorno);
    m_proceso->setProcessChannelMode(QProcess::SeparateChannels);
    m_proceso->setStandardErrorFile(QProcess::nullDevice());
    m_proceso->setStandardInputFile(QProcess::nullDevice());
    connect(m_proceso, &QProcess::finished, this, [this](int codigo, QProcess::ExitStatus estado) {
        const QByteArray respuesta = m_proceso->readAllStandardOutput();
        // A zero status is not enough: the answer must match exactly, which a program that ignored
        // the argument would not give.
        terminar(estado == QProcess::NormalExit && codigo == 0 && respuesta == kRespuesta);
    });
    connect(m_proceso, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // The other errors are skipped because a crash also emits finished; a failed start does
        // not.
        if (e == QProcess::FailedToStart)
            terminar(false);
    });
    m_reloj = new QTimer(this);
    m_reloj->setSingleShot(true);
    connect(m_reloj, &QTimer::timeout, this, [this] {
        if (m_proceso)
            m_proceso->kill();   // finished follows, as a crash
    });
    m_reloj->start(g_plazo);
    m_proceso->start(QStringLiteral("/proc/self/exe"), {QString::fromLatin1(kArgumento), ruta});
}

void TaPruebaPdf::terminar(bool sePuede)
{
    // Several paths lead here; the flag lets just the first emit.
    if (m_hecha)
        return;
    m_hecha = true;
    if (m_reloj)
        m_reloj->stop();
    emit terminada(sePuede);
}

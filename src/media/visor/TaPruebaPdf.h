#pragma once
// Whether a PDF can be shown without hanging the app: Qt Pdf's engine loads a document on the
// calling thread and cannot be stopped, and a crafted file (a page tree that points to itself,
// 250 bytes) keeps it loading for ever. So a child process tries first: this same executable
// (/proc/self/exe) started again with a hidden first argument, bounded before it reads a byte
// (kMemoria of address space, kCpuSegundos of CPU, no core dump, killed with its parent). It
// loads the document and lays out and draws every page small (at most kPaginas); the parent
// kills it past kPlazo. Only a child that answers "bien" lets the viewer load the document, and
// the viewer then loads it on a worker thread. Any other end (a limit, a crash, the time, a
// damaged file) is "no se puede mostrar". GUI thread; the wait is asynchronous.
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>

class QProcess;
class QTimer;

extern "C" int tandelo_proceso_pdf(int argc, char **argv) __attribute__((weak));

// The child's exit status when `argv` asks for the child's work (done by then), else -1. Every
// main of a program that may show the viewer hands its arguments here first.
inline int atenderProcesoPdf(int argc, char **argv)
{
    return tandelo_proceso_pdf ? tandelo_proceso_pdf(argc, argv) : -1;
}

class TaPruebaPdf : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPlazo{10000};
    static constexpr qint64 kMemoria = 2048LL * 1024 * 1024;
    static constexpr int kCpuSegundos = 20;
    static constexpr int kPaginas = 2000;

    explicit TaPruebaPdf(QObject *parent = nullptr);
    ~TaPruebaPdf() override;

    // Starts trying `ruta` (once per object); `terminada` comes once, later.
    void probar(const QString &ruta);
    // The wait of the trials made from now on (tests shorten it; zero or less: kPlazo again).
    static void fijarPlazo(std::chrono::milliseconds plazo);
    static std::chrono::milliseconds plazo();

signals:
    // `sePuede`: the child loaded and drew the document in time, within its limits.
    void terminada(bool sePuede);

private:
    void terminar(bool sePuede);

    QProcess *m_proceso = nullptr;
    QTimer *m_reloj = nullptr;
    bool m_hecha = false;
};

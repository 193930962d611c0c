/*
 * Opens a file in three stages, each started by the completion signal of the one before: a worker
 * thread reads the header bytes and MIME name, xdg-mime is asked which program handles that type,
 * and decidir opens the file or shows the refusal. The context of these connections is the owner
 * widget, or the application without one, so destroying it ends the chain. What the lambdas need
 * is captured by value, because abrir has returned by then.
 */
#include "media/visor/TaAbrirFuera.h"

#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "media/visor/TaFiltroURL.h"
#include "platform/base/HilosFondo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QUrl>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace TaAbrirFuera {

namespace {

struct Cabecera {
    QByteArray bytes;
    QString mime;
};

Cabecera leer(const QString &ruta)
{
    static const QMimeDatabase bd;
    Cabecera c;
    QFile f(ruta);
    // A file that cannot be opened leaves bytes empty, and the decision then rests on its name and
    // the handler alone.
    if (f.open(QIODevice::ReadOnly))
        c.bytes = f.read(TaFiltroURL::kBytesCabecera);
    c.mime = bd.mimeTypeForFile(ruta).name();
    return c;
}

void decidir(const QString &ruta, const QByteArray &cabecera, const QString &manejador, QPointer<QWidget> padre, bool conPadre,
             const std::function<void(bool)> &hecho, const std::function<bool(const QUrl &)> &abrirUrl)
{
    // A widget that has died and one never given both leave padre null; conPadre tells them apart,
    // and the first ends here without calling hecho.
    if (conPadre && !padre)
        return;
    if (TaFiltroURL::abrirFueraEsSeguro(QFileInfo(ruta).fileName(), manejador, cabecera)) {
        const QUrl url = QUrl::fromLocalFile(ruta);
        if (abrirUrl)
            abrirUrl(url);
        else
            QDesktopServices::openUrl(url);
        if (hecho)
            hecho(true);
        return;
    }
    TaAvisoAperturaBloqueada::mostrar(
        QString::fromUtf8(kTituloRechazo),
        QStringLiteral("«") + QFileInfo(ruta).fileName()
            + QStringLiteral("» es un programa, un instalador o un acceso directo. Si confías en quien lo mandó, "
                             "guárdalo y ábrelo tú desde tu gestor de archivos."),
        padre);
    if (hecho)
        hecho(false);
}

} // namespace

void abrir(const QString &ruta, QWidget *padre, std::function<void(bool)> hecho, std::function<bool(const QUrl &)> abrirUrl)
{
    if (ruta.isEmpty())
        return;
    QObject *dueno = padre ? static_cast<QObject *>(padre) : qApp;
    const QPointer<QWidget> vigilado(padre);
    const bool conPadre = padre != nullptr;
    auto *vigia = new QFutureWatcher<Cabecera>(dueno);
    QObject::connect(vigia, &QFutureWatcherBase::finished, dueno, [=] {
        // Deletion waits for the event loop, so result() can still be read below.
        vigia->deleteLater();
        const Cabecera c = vigia->result();
        // The program the desktop would use, asked without waiting; none when it cannot say.
        auto *consulta = new QProcess(dueno);
        QObject::connect(consulta, &QProcess::finished, dueno, [=] {
            consulta->deleteLater();
            decidir(ruta, c.bytes, QString::fromUtf8(consulta->readAllStandardOutput()).trimmed(), vigilado, conPadre, hecho,
                    abrirUrl);
        });
        QObject::connect(consulta, &QProcess::errorOccurred, dueno, [=](QProcess::ProcessError e) {
            // A program that fails to start never emits finished, so the chain continues from here
            // with an empty handler. A crash emits finished as well, and acting on it here would
            // decide twice.
            if (e != QProcess::FailedToStart)
                return;
            consulta->deleteLater();
            decidir(ruta, c.bytes, QString(), vigilado, conPadre, hecho, abrirUrl);
        });
        consulta->start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), c.mime});
    });
    // Set after connecting, so that a read that ends at once is not missed.
    vigia->setFuture(QtConcurrent::run(hilosFondo(), [ruta] { return leer(ruta); }));
}

} // namespace TaAbrirFuera

/*
 * Fetches voice notes into the disk cache and answers whoever asked for them. A request looks on
 * disk first, then checks the URL, then waits for the signal that ends the download of that URL.
 * The body is written to a temporary file as it arrives, checked at the end and moved into place
 * on a worker thread. Meanwhile the URL passes from m_descargas to m_asentando, and a second
 * request finds it in one of the two and joins the wait.
 */
#include "media/voz/TaArchivoVoz.h"

#include "media/imagenes/TaCacheDisco.h"
#include "media/TaCarpetaPrivada.h"
#include "media/visor/TaDescarga.h"
#include "media/visor/TaFiltroURL.h"
#include "platform/base/HilosFondo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {

// The fully encoded form keeps escapes such as %2F, so the filter judges the URL as it will be
// requested.
QString textoUrl(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

// Moves a finished download into place, recording the URL, never into a folder kept for
// another URL; the copy's path or empty.
QString asentar(const QString &raiz, const QUrl &url, const QString &temporal, const QString &destino)
{
    // Runs on a worker thread, so it works only on its arguments and touches no member.
    const QString carpeta = QFileInfo(destino).path();
    // The root is made sure of before the folder inside it, and the owner of the folder is asked
    // last. Any refusal deletes the temporary file, which nobody else would collect.
    if (!TaCarpetaPrivada::asegurar(raiz) || !TaCarpetaPrivada::asegurar(carpeta) || TaCacheDisco::esDeOtra(raiz, url)) {
        QFile::remove(temporal);
        return {};
    }
    return TaCacheDisco::guardar(raiz, url, temporal, QFileInfo(destino).fileName()) ? destino : QString();
}

} // namespace

TaArchivoVoz &TaArchivoVoz::compartido()
{
    // The application owns the instance and deletes it with its other children; QPointer then
    // turns null instead of dangling.
    static QPointer<TaArchivoVoz> instancia;
    if (!instancia)
        instancia = new TaArchivoVoz(TaCacheDisco::carpetaRaiz(), QCoreApplication::instance());
    return *instancia;
}

TaArchivoVoz::TaArchivoVoz(const QString &raiz, QObject *parent)
    : QObject(parent)
    , m_raiz(raiz)
{
}

TaArchivoVoz::~TaArchivoVoz()
{
    // Each reply is disconnected before abort(), which emits finished at once: descargaTerminada
    // would otherwise erase entries from the hash being walked. The QFile is deleted, and so
    // closed, before its file is removed.
    for (Descarga &d : m_descargas) {
        d.respuesta->disconnect(this);
        d.respuesta->abort();
        d.respuesta->deleteLater();
        delete d.archivo;
        QFile::remove(d.temporal);
    }
}

QString TaArchivoVoz::extension(const QUrl &url)
{
    static const QStringList kAudio{QStringLiteral("m4a"), QStringLiteral("mp4"), QStringLiteral("aac"),
                                    QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("caf"),
                                    QStringLiteral("3gp"), QStringLiteral("ogg"), QStringLiteral("opus")};
    // The object's name: the last segment of the decoded path (an object name may hold "/").
    QString nombre = url.path(QUrl::FullyDecoded);
    // With no "/" lastIndexOf gives -1 and mid(0) keeps the whole name. A path ending in
    // "notas%2F12.M4A" decodes to "notas/12.M4A", leaves "12.M4A" and gives "m4a".
    nombre = nombre.mid(nombre.lastIndexOf(u'/') + 1);
    const qsizetype punto = nombre.lastIndexOf(u'.');
    // A dot in first place does not count: ".ogg" has no extension here and falls back to "m4a".
    const QString ext = punto > 0 ? nombre.mid(punto + 1).toLower() : QString();
    return kAudio.contains(ext) ? ext : QStringLiteral("m4a");
}

QString TaArchivoVoz::destino(const QUrl &url) const
{
    return destinoEn(m_raiz, url);
}

QString TaArchivoVoz::destinoEn(const QString &raiz, const QUrl &url)
{
    // The name depends on the URL alone, so searching, saving and deleting all arrive at the same
    // file.
    return TaCacheDisco::carpetaDe(raiz, url) + QStringLiteral("/voz.") + extension(url);
}

std::optional<QString> TaArchivoVoz::enDisco(const QString &raiz, const QUrl &url)
{
    if (!url.isValid() || url.isLocalFile() || url.isEmpty())
        return std::nullopt;
    const auto ruta = TaCacheDisco::buscar(raiz, url, QFileInfo(destinoEn(raiz, url)).fileName());
    // An empty file counts as no copy, so the note is downloaded again.
    if (!ruta || QFileInfo(*ruta).size() <= 0)
        return std::nullopt;
    TaCacheDisco::tocar(*ruta);
    return ruta;
}

void TaArchivoVoz::traer(const QUrl &url, int plazoMs, QObject *contexto, Respuesta listo)
{
    // One answer however the download and the time limit race.
    auto respondida = std::make_shared<bool>(false);
    QPointer<QObject> dueno(contexto);
    // `tieneDueno` is noted apart because a null QPointer has two meanings: no context was given,
    // and the answer is due, or the context has died, and it is not.
    auto responder = [respondida, dueno, tieneDueno = contexto != nullptr, listo](const std::optional<QString> &r) {
        if (*respondida)
            return;
        *respondida = true;
        if (tieneDueno && !dueno)
            return;
        listo(r);
    };
    // Queued, so `listo` never runs inside traer() and the caller can finish its own setup first.
    auto enseguida = [this, responder](std::optional<QString> r) {
        QMetaObject::invokeMethod(this, [responder, r] { responder(r); }, Qt::QueuedConnection);
    };
    if (const auto ruta = enDisco(url)) {
        enseguida(ruta);
        return;
    }
    if (!TaFiltroURL::archivo(textoUrl(url))) {
        enseguida(std::nullopt);
        return;
    }
    // The connection lives on the heap so that the lambda can hold it before connect() has filled
    // it in, and undo it later.
    auto *conexion = new QMetaObject::Connection;
    *conexion = connect(this, &TaArchivoVoz::terminada, this, [url, responder, conexion](const QUrl &u, const QString &ruta) {
        // The signal tells of every download, so those of other URLs are passed over and the wait
        // goes on.
        if (u != url)
            return;
        QObject::disconnect(*conexion);
        delete conexion;
        responder(ruta.isEmpty() ? std::nullopt : std::optional<QString>(ruta));
    });
    // Only the answer is given up here. The connection stays until the download ends, when
    // `respondida` makes the late answer do nothing. A negative limit sets no timer.
    if (plazoMs >= 0)
        QTimer::singleShot(plazoMs, this, [responder] { responder(std::nullopt); });
    descargar(url);
}

void TaArchivoVoz::olvidar(const QUrl &url)
{
    if (!url.isValid() || url.isLocalFile())
        return;
    if (const auto ruta = TaCacheDisco::buscar(m_raiz, url, QFileInfo(destino(url)).fileName()))
        QFile::remove(*ruta);
}

void TaArchivoVoz::descargar(const QUrl &url)
{
    // Both are checked because a URL being moved into place has already left m_descargas.
    if (m_descargas.contains(url) || m_asentando.contains(url))
        return;
    Descarga d;
    d.temporal = TaCarpetaPrivada::crearTemporal(m_raiz, QStringLiteral("voz"));
    d.archivo = new QFile(d.temporal);
    if (d.temporal.isEmpty() || !d.archivo->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        delete d.archivo;
        if (!d.temporal.isEmpty())
            QFile::remove(d.temporal);
        // Noted before the signal, so whoever hears it can already ask falloDe() for the cause.
        anotarFallo(url, Fallo::disco);
        QMetaObject::invokeMethod(this, [this, url] { emit terminada(url, QString()); }, Qt::QueuedConnection);
        return;
    }
    if (!m_red)
        m_red = new QNetworkAccessManager(this);
    d.respuesta = taPedirDescarga(*m_red, url, kEsperaMs);
    QNetworkReply *respuesta = d.respuesta;
    m_descargas.insert(url, d);
    connect(respuesta, &QNetworkReply::readyRead, this, [this, url, respuesta] {
        // Looked up anew each time, as an iterator kept from the insertion could be invalid by
        // now. Comparing the reply ignores signals from an earlier download of the same URL.
        auto it = m_descargas.find(url);
        if (it == m_descargas.end() || it->respuesta != respuesta)
            return;
        if (!taVolcarTrozo(*respuesta, *it->archivo, it->bytes, m_tope)) {
            // Set before abort(), which runs descargaTerminada at once: that reads the flag and
            // erases the entry, so `it` must not be used afterwards.
            it->demasiado = true;
            respuesta->abort();
        }
    });
    connect(respuesta, &QNetworkReply::metaDataChanged, this, [this, url, respuesta] {
        auto it = m_descargas.find(url);
        if (it != m_descargas.end() && it->respuesta == respuesta)
            it->respondida = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200
                && respuesta->url().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                    == url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    });
    connect(respuesta, &QNetworkReply::finished, this, [this, url] { descargaTerminada(url); });
}

bool TaArchivoVoz::transmisible(const QUrl &url) const
{
    if (const auto it = m_descargas.constFind(url); it != m_descargas.cend())
        return it->respondida;
    return m_asentando.contains(url) || enDisco(url).has_value();
}

void TaArchivoVoz::anotarFallo(const QUrl &url, Fallo fallo)
{
    // A new URL arriving at 256 entries empties the whole table; one already noted only replaces
    // its cause.
    if (m_fallos.size() >= kFallosGuardados && !m_fallos.contains(url))
        m_fallos.clear();
    m_fallos.insert(url, fallo);
}

void TaArchivoVoz::descargaTerminada(const QUrl &url)
{
    auto it = m_descargas.find(url);
    if (it == m_descargas.end())
        return;
    Descarga d = *it;
    // The entry goes before any signal is sent, so a listener may ask for the same URL again from
    // its slot.
    m_descargas.erase(it);
    d.respuesta->deleteLater();
    if (d.respuesta->error() == QNetworkReply::NoError && !d.demasiado) {
        // Takes what arrived after the last readyRead. It counts towards the limit too, and a
        // short write, as on a full disk, rejects the copy.
        const QByteArray resto = d.respuesta->readAll();
        d.bytes += resto.size();
        d.demasiado = d.bytes > m_tope || d.archivo->write(resto) != resto.size();
    }
    d.archivo->close();
    delete d.archivo;
    const int estado = d.respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (d.respuesta->error() != QNetworkReply::NoError || d.demasiado || estado != 200 || d.bytes <= 0) {
        QFile::remove(d.temporal);
        // No status at all: nothing answered (no connection, cut off, timed out); else the answer.
        anotarFallo(url, estado == 0 && !d.demasiado ? Fallo::red : Fallo::respuesta);
        emit terminada(url, QString());
        return;
    }
    m_fallos.remove(url);
    // Marked before the worker starts, so at no moment does the URL look idle and get downloaded
    // twice.
    m_asentando.insert(url);
    auto *vigia = new QFutureWatcher<QString>(this);
    connect(vigia, &QFutureWatcher<QString>::finished, this, [this, vigia, url] {
        vigia->deleteLater();
        m_asentando.remove(url);
        if (vigia->result().isEmpty())
            anotarFallo(url, Fallo::disco);
        emit terminada(url, vigia->result());
    });
    // Given to the watcher after connecting, so that even a very quick end is heard.
    vigia->setFuture(QtConcurrent::run(hilosFondo(), asentar, m_raiz, url, d.temporal, destino(url)));
}

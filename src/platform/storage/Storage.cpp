/*
 * Talks to the object store over HTTP. An operation checks the path, waits for the user's ID
 * token, sends its request and turns the reply into a StorageResult. Uploads return an UploadTask
 * at once and go on in the coroutine subir, which ends the task through terminar; metadata and
 * delete return their result directly. After a wait, the storage and the task are tested through
 * QPointers, because either may have been destroyed meanwhile.
 */
#include "platform/storage/Storage.h"

#include <QFile>

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace storage {

using functions::FalloRed;

namespace {
// An `http` of 0 means that no HTTP answer is behind the error; the 400s built in this class come
// from local checks, before anything is sent.
StorageError error(int http, const char *mensaje, FalloRed red = FalloRed::ninguno)
{
    return StorageError{http, std::string(mensaje), red};
}

// Leaves `value` empty, which is what makes ok() false; exito() is the counterpart and leaves
// `error` at its defaults.
template <class T>
StorageResult<T> fallo(StorageError e)
{
    StorageResult<T> r;
    r.error = std::move(e);
    return r;
}

template <class T>
StorageResult<T> exito(T v)
{
    StorageResult<T> r;
    r.value = std::move(v);
    return r;
}

// The service's error body {"error": {"message"}} or a generic text.
StorageError errorDe(const functions::RespuestaHttp &r)
{
    if (!r.llego())
        return error(0, "No hay conexión con el servicio.", r.fallo);
    StorageError e;
    e.httpStatus = r.estado;
    // A body that is not JSON, such as a proxy's HTML page, passes through as empty objects and
    // ends as an empty message, so the generic text with the status replaces it.
    e.message = QJsonDocument::fromJson(r.cuerpo).object().value(QLatin1String("error")).toObject()
                    .value(QLatin1String("message")).toString().toStdString();
    if (e.message.empty())
        e.message = "El servicio respondió " + std::to_string(r.estado) + ".";
    return e;
}

// Missing fields become empty strings or zeros, and an unreadable body gives a default Metadata
// instead of an error. Sizes and times travel as JSON doubles, exact up to 2^53.
Metadata metadataDe(const QByteArray &cuerpo)
{
    const QJsonObject o = QJsonDocument::fromJson(cuerpo).object();
    Metadata m;
    m.path = o.value(QLatin1String("ruta")).toString().toStdString();
    m.contentType = o.value(QLatin1String("tipo")).toString().toStdString();
    m.cacheControl = o.value(QLatin1String("cacheControl")).toString().toStdString();
    m.contentDisposition = o.value(QLatin1String("disposicion")).toString().toStdString();
    m.size = qint64(o.value(QLatin1String("tamano")).toDouble());
    m.updatedMs = qint64(o.value(QLatin1String("actualizadoMs")).toDouble());
    m.downloadURL = o.value(QLatin1String("urlDescarga")).toString().toStdString();
    return m;
}
} // namespace

// Does not end the task itself. While the token is awaited there is no reply yet, and subir finds
// the flag afterwards; later, abort() finishes the reply and subir reports the cancellation.
void UploadTask::cancel()
{
    if (m_terminada)
        return;
    m_cancelada = true;
    if (m_reply && m_reply->isRunning())
        m_reply->abort();
}

// The first result wins. m_terminada is set before the signal so that a slot calling cancel()
// finds the task closed, and deleteLater keeps the object alive while slots and subir are still on
// the stack.
void UploadTask::terminar(StorageResult<Metadata> r)
{
    if (m_terminada)
        return;
    m_terminada = true;
    m_resultado = std::move(r);
    emit finished(m_resultado);
    deleteLater();
}

// Without `red` a manager is created as a child. `auth` is watched through a QPointer, so its
// destruction leads to requests without a token.
Storage::Storage(QUrl base, auth::Auth *auth, QNetworkAccessManager *red, QObject *parent)
    : QObject(parent), m_red(red ? red : new QNetworkAccessManager(this)), m_base(std::move(base)), m_auth(auth)
{
}

bool Storage::validPath(const std::string &path)
{
    if (path.empty() || path.front() == '/' || path.back() == '/')
        return false;
    std::size_t inicio = 0;
    // Walks the segments between slashes: "a//b" and "a/../b" are refused, "a/..b" is accepted.
    // After the last segment `inicio` is size + 1, which ends the loop.
    while (inicio <= path.size()) {
        std::size_t fin = path.find('/', inicio);
        if (fin == std::string::npos)
            fin = path.size();
        const std::string_view seg(path.data() + inicio, fin - inicio);
        if (seg.empty() || seg == "." || seg == "..")
            return false;
        inicio = fin + 1;
    }
    // Unsigned, because UTF-8 bytes from 0x80 up would be negative in a signed char and fail the <
    // 0x20 test; "ñ" has to pass.
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F || c == '\\')
            return false;
    return true;
}

// The prefix and path replace any path in m_base. "a b/c?.jpg" is encoded as "a%20b/c%3F.jpg",
// with the slashes kept as separators. TolerantMode accepts those escapes; setPath's default mode
// would take "%" literally and encode it again.
QNetworkRequest Storage::peticion(const char *prefijo, const std::string &path) const
{
    QUrl u = m_base;
    const QByteArray codificada = QUrl::toPercentEncoding(QString::fromStdString(path), "/");
    u.setPath(QString::fromLatin1(prefijo) + QString::fromUtf8(codificada), QUrl::TolerantMode);
    QNetworkRequest req(u);
    functions::ponerClave(req, m_clave);
    return req;
}

// No session and a failed token both give an empty string, and the callers then leave out the
// Authorization header.
QCoro::Task<std::string> Storage::token()
{
    if (!m_auth || !m_auth->currentUser())
        co_return std::string();
    auto t = co_await m_auth->getIDToken();
    co_return t.ok() ? *t.value : std::string();
}

UploadTask *Storage::putData(const std::string &path, QByteArray data, const Metadata &metadata)
{
    auto *tarea = new UploadTask(this);
    if (!validPath(path)) {
        // Deferred to the event loop so that the caller can connect to `finished` first. With the
        // task as context, nothing runs if it is destroyed before.
        QTimer::singleShot(0, tarea, [tarea] { tarea->terminar(fallo<Metadata>(error(400, "La ruta del archivo no es válida."))); });
        return tarea;
    }
    subir(tarea, path, std::move(data), metadata);
    return tarea;
}

UploadTask *Storage::putFile(const std::string &path, const QString &localFile, const Metadata &metadata)
{
    auto *tarea = new UploadTask(this);
    // A child of the task, so the file stays open while the network reads from it and goes away
    // with the task.
    auto *archivo = new QFile(localFile, tarea);
    if (!validPath(path) || !archivo->open(QIODevice::ReadOnly)) {
        const auto e = validPath(path) ? error(400, "No se pudo leer el archivo.") : error(400, "La ruta del archivo no es válida.");
        QTimer::singleShot(0, tarea, [tarea, e] { tarea->terminar(fallo<Metadata>(e)); });
        return tarea;
    }
    subir(tarea, path, QByteArray(), metadata, archivo);
    return tarea;
}

// Parameters are copies or QPointers because the coroutine outlives the call that started it;
// references to the caller's arguments would dangle after the first wait.
QCoro::Task<> Storage::subir(QPointer<UploadTask> tarea, std::string path, QByteArray data, Metadata m,
                             QPointer<QIODevice> archivo)
{
    QPointer<Storage> yo(this);
    const std::string tk = co_await token();
    if (!yo || !tarea)
        co_return;
    // Covers a cancel() that came during the token wait, so no request is sent.
    if (tarea->m_cancelada) {
        tarea->terminar(fallo<Metadata>(error(0, "Se canceló.", FalloRed::cancelado)));
        co_return;
    }
    QNetworkRequest req = peticion("/almacen/o/", path);
    req.setHeader(QNetworkRequest::ContentTypeHeader,
                  m.contentType.empty() ? QByteArrayLiteral("application/octet-stream") : QByteArray::fromStdString(m.contentType));
    if (!m.cacheControl.empty())
        req.setRawHeader("Cache-Control", QByteArray::fromStdString(m.cacheControl));
    if (!m.contentDisposition.empty())
        req.setRawHeader("Content-Disposition", QByteArray::fromStdString(m.contentDisposition));
    if (!tk.empty())
        req.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(tk));
    if (archivo && !archivo->isOpen()) {
        tarea->terminar(fallo<Metadata>(error(400, "No se pudo leer el archivo.")));
        co_return;
    }
    // A file is streamed from the device, which must stay open until the reply finishes; otherwise
    // the bytes in `data` are sent.
    QPointer<QNetworkReply> reply = archivo ? m_red->put(req, archivo.data()) : m_red->put(req, data);
    // From here on cancel() has a reply to abort.
    tarea->m_reply = reply;
    connect(reply, &QNetworkReply::uploadProgress, tarea, [tarea](qint64 hecho, qint64 total) {
        // Drops reports without a known total, so listeners can divide by it.
        if (tarea && total > 0)
            emit tarea->progress(hecho, total);
    });
    co_await qCoro(reply.data()).waitForFinished();
    if (!tarea)
        co_return;
    // The reply can go before the task, for example with its network manager; the task must still
    // finish once.
    if (!reply) {
        tarea->terminar(fallo<Metadata>(error(0, "Se canceló.", FalloRed::cancelado)));
        co_return;
    }
    reply->deleteLater();
    functions::RespuestaHttp r;
    r.estado = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.cuerpo = reply->readAll();
    // Cancellation is tested first because abort() also leaves a network error. Qt sets error()
    // for HTTP failures such as 404 too, so it counts as a network failure just when no status
    // arrived; a kind that clasificar does not name becomes `otro`.
    if (tarea->m_cancelada)
        r.fallo = FalloRed::cancelado;
    else if (reply->error() != QNetworkReply::NoError && r.estado == 0)
        r.fallo = functions::clasificar(reply->error()) == FalloRed::ninguno ? FalloRed::otro
                                                                             : functions::clasificar(reply->error());
    if (!r.exito()) {
        tarea->terminar(fallo<Metadata>(errorDe(r)));
        co_return;
    }
    tarea->terminar(exito(metadataDe(r.cuerpo)));
}

// m_espera limits this request and the delete; uploads do not use it. Members are not touched
// after the last wait, so one check of `yo` is enough.
QCoro::Task<StorageResult<Metadata>> Storage::metadata(std::string path)
{
    if (!validPath(path))
        co_return fallo<Metadata>(error(400, "La ruta del archivo no es válida."));
    QPointer<Storage> yo(this);
    const std::string tk = co_await token();
    if (!yo)
        co_return fallo<Metadata>(error(0, "Se canceló.", FalloRed::cancelado));
    QNetworkRequest req = peticion("/almacen/m/", path);
    if (!tk.empty())
        req.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(tk));
    auto r = co_await functions::enviarHttp(m_red, req, QByteArrayLiteral("GET"), QByteArray(), m_espera);
    if (!r.exito())
        co_return fallo<Metadata>(errorDe(r));
    co_return exito(metadataDe(r.cuerpo));
}

// Has no request of its own: it asks for the metadata and passes its error on, path refusals
// included.
QCoro::Task<StorageResult<std::string>> Storage::downloadURL(std::string path)
{
    auto m = co_await metadata(std::move(path));
    if (!m.ok())
        co_return fallo<std::string>(m.error);
    co_return exito(m.value->downloadURL);
}

// Same steps as metadata(), but the body of a successful answer is ignored: `true` just says that
// the service accepted the request.
QCoro::Task<StorageResult<bool>> Storage::deleteObject(std::string path)
{
    if (!validPath(path))
        co_return fallo<bool>(error(400, "La ruta del archivo no es válida."));
    QPointer<Storage> yo(this);
    const std::string tk = co_await token();
    if (!yo)
        co_return fallo<bool>(error(0, "Se canceló.", FalloRed::cancelado));
    QNetworkRequest req = peticion("/almacen/o/", path);
    if (!tk.empty())
        req.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(tk));
    auto r = co_await functions::enviarHttp(m_red, req, QByteArrayLiteral("DELETE"), QByteArray(), m_espera);
    if (!r.exito())
        co_return fallo<bool>(errorDe(r));
    co_return exito(true);
}

} // namespace storage

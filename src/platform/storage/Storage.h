#pragma once
// The object storage client: uploads with metadata, progress and cancel; size and download URL;
// delete. Objects live under paths like "empresas/e1/chats/c1/foto.jpg": no "..", no empty
// segments, no leading "/" (refused here with a clear error before any request). Requests carry the
// signed-in user's ID token. GUI thread only.
#include "platform/auth/Auth.h"
#include "platform/functions/Callable.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

#include <optional>
#include <string>

namespace storage {

struct Metadata {
    std::string path;
    std::string contentType;
    std::string cacheControl;
    std::string contentDisposition;
    qint64 size = 0;
    qint64 updatedMs = 0;
    std::string downloadURL;   // begins with the service's download prefix; carries an unguessable token
};

struct StorageError {
    int httpStatus = 0;        // 400 bad path, 401 not signed in, 403 refused, 404 missing, 413 too large…
    std::string message;
    functions::FalloRed red = functions::FalloRed::ninguno;   // network failures (cancelado on cancel())
};

template <class T>
struct StorageResult {
    std::optional<T> value;
    StorageError error;
    bool ok() const { return value.has_value(); }
};

// One upload. Emits progress while it sends and finished once (success, failure or cancel). The
// object deletes itself after `finished`; keep a QPointer to it.
class UploadTask : public QObject {
    Q_OBJECT
public:
    void cancel();
    const StorageResult<Metadata> &result() const { return m_resultado; }
    bool isFinished() const { return m_terminada; }

signals:
    void progress(qint64 completed, qint64 total);
    void finished(const storage::StorageResult<storage::Metadata> &result);

private:
    friend class Storage;
    explicit UploadTask(QObject *parent) : QObject(parent) {}
    void terminar(StorageResult<Metadata> r);
    QPointer<QNetworkReply> m_reply;
    bool m_cancelada = false;
    bool m_terminada = false;
    StorageResult<Metadata> m_resultado;
};

class Storage : public QObject {
    Q_OBJECT
public:
    // `auth` gives the ID token (may be null: requests go without one and are refused).
    Storage(QUrl base, auth::Auth *auth, QNetworkAccessManager *red = nullptr, QObject *parent = nullptr);

    // Whether a path may be stored: non-empty segments, none "." or "..", no leading "/", no
    // control characters or backslashes.
    static bool validPath(const std::string &path);

    UploadTask *putData(const std::string &path, QByteArray data, const Metadata &metadata = {});
    // The same from a local file, streamed as it is sent (never read whole into memory). A file
    // that cannot be opened fails the task (400) before any request.
    UploadTask *putFile(const std::string &path, const QString &localFile, const Metadata &metadata = {});
    QCoro::Task<StorageResult<Metadata>> metadata(std::string path);
    QCoro::Task<StorageResult<std::string>> downloadURL(std::string path);
    QCoro::Task<StorageResult<bool>> deleteObject(std::string path);

    void setTimeout(std::chrono::milliseconds t) { m_espera = t; }
    // The embedded service's per-launch key, sent with every request (functions::ponerClave).
    // Download URLs carry it in their path already.
    void fijarClave(QByteArray clave) { m_clave = std::move(clave); }

private:
    QNetworkRequest peticion(const char *prefijo, const std::string &path) const;
    QCoro::Task<std::string> token();
    // `archivo`: when not null, the body is read from it (owned by the task) instead of `data`.
    QCoro::Task<> subir(QPointer<UploadTask> tarea, std::string path, QByteArray data, Metadata m,
                        QPointer<QIODevice> archivo = nullptr);

    QNetworkAccessManager *m_red;
    QUrl m_base;
    QByteArray m_clave;
    QPointer<auth::Auth> m_auth;
    std::chrono::milliseconds m_espera{30000};
};

} // namespace storage

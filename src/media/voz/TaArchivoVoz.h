#pragma once
// Local copies of voice notes, so that a note starts at once, scrubs freely and is not
// streamed twice. The copy of a note lives in the image cache's folder of its URL
// ("<tandelo-fotos>/<FNV-1a of the URL>/voz.<ext>", TaCacheDisco), so it ages and is pruned
// with the pictures. The folder also keeps the source URL ("url"): a folder recorded for
// another URL is a miss, and a download never replaces another URL's folder. Folders are
// 0700, files 0600, written to a hidden temporary file and renamed; no link is followed.
// Only storage download URLs (TaFiltroURL::archivo) are fetched, redirects stay on the first
// origin, and a body above kBytesMaximos is dropped. One download per URL however many rows
// ask; a caller may give a time limit, after which it is answered with nothing while the
// download goes on and fills the cache for the next play. Failures are absent results, never
// logged. GUI thread only (file work runs on worker threads).
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>
#include <optional>

class QFile;
#include <QNetworkAccessManager>
class QNetworkReply;

class TaArchivoVoz : public QObject {
    Q_OBJECT
public:
    static TaArchivoVoz &compartido();
    // Copies under `raiz` (tests); the shared one uses TaCacheDisco::carpetaRaiz().
    explicit TaArchivoVoz(const QString &raiz, QObject *parent = nullptr);
    ~TaArchivoVoz() override;

    QString raiz() const { return m_raiz; }
    void fijarRed(QNetworkAccessManager *red) { m_red = red; }

    // The extension of the copy: the stored object's, lower case, when it is one of
    // m4a mp4 aac mp3 wav caf 3gp ogg opus; "m4a" otherwise.
    static QString extension(const QUrl &url);
    // Where the copy of `url` lives (no file access).
    QString destino(const QUrl &url) const;
    static QString destinoEn(const QString &raiz, const QUrl &url);
    // The usable copy now: the file is there and its folder is recorded for `url` (its date
    // is renewed at most once a day); none otherwise. A file URL is never copied: none.
    std::optional<QString> enDisco(const QUrl &url) const { return enDisco(m_raiz, url); }
    // The same for copies under `raiz`; touches only the disk, so it runs on any thread.
    static std::optional<QString> enDisco(const QString &raiz, const QUrl &url);

    using Respuesta = std::function<void(const std::optional<QString> &ruta)>;
    // The copy of `url`: at once (queued) when on disk, else after the one download of that
    // URL. With `plazoMs` >= 0 the answer is none once that time has passed first. `listo`
    // is called exactly once, on the GUI thread, and not at all when `contexto` is gone.
    void traer(const QUrl &url, int plazoMs, QObject *contexto, Respuesta listo);
    // Whether a player may stream `url` now: its download is answered by the storage itself
    // (status 200, no redirect to another origin), or its copy is on disk.
    bool transmisible(const QUrl &url) const;
    // Why the last download of `url` gave nothing: the network (no connection, cut off, no answer in
    // time), the answer (a status other than 200, an empty or too large body, another origin) or this
    // disk; `ninguno` when it did not fail (or was never asked).
    enum class Fallo { ninguno, red, respuesta, disco };
    Fallo falloDe(const QUrl &url) const { return m_fallos.value(url, Fallo::ninguno); }
    // Deletes the copy of `url` (a copy that would not play). A running download goes on.
    void olvidar(const QUrl &url);

    // The largest body kept (tests lower it).
    void fijarTope(qint64 bytes) { m_tope = bytes; }
    int descargasEnCurso() const { return int(m_descargas.size() + m_asentando.size()); }

    static constexpr qint64 kBytesMaximos = 48ll << 20;
    static constexpr int kEsperaMs = 15000;
    static constexpr int kFallosGuardados = 256;

signals:
    // A download of `url` ended: the copy's path, or empty.
    void terminada(const QUrl &url, const QString &ruta);

private:
    struct Descarga {
        QNetworkReply *respuesta = nullptr;
        QFile *archivo = nullptr;
        QString temporal;
        qint64 bytes = 0;
        bool demasiado = false;
        bool respondida = false; // a 200 from the first origin arrived
    };
    void descargar(const QUrl &url);
    void anotarFallo(const QUrl &url, Fallo fallo);
    void descargaTerminada(const QUrl &url);

    QString m_raiz;
    qint64 m_tope = kBytesMaximos;
    QPointer<QNetworkAccessManager> m_red;
    QHash<QUrl, Descarga> m_descargas;
    QHash<QUrl, Fallo> m_fallos;   // the last failed downloads (at most kFallosGuardados)
    QSet<QUrl> m_asentando; // downloaded, being moved into place
};

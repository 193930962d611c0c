#pragma once
// The image pipeline: turns a request (a picture's URL at a box size) into a decoded bitmap of
// the pixels the box needs. Requests with the same key share one flight; downloads are shared
// per URL; full pictures go through the disk cache (TaCacheDisco) unless the request is
// ephemeral, in which case nothing stays on disk. Downloads stream into a 0600 temporary
// file in the cache's private folder and are renamed into place only once they hold a
// picture; redirects to another origin are refused. A URL answered 403 or 404 is not asked
// again for a while: 3 s after its first refusal, twice the last wait after each further one,
// at most ten minutes; a download of it that succeeds forgets it (derived copies that the
// service is still making come later). A box that a stored thumbnail can fill is served from the smallest such
// thumbnail (256, 400 or 1080 px); a thumbnail that is missing or unreadable is skipped for
// the next rung and finally the file itself. Decoding (TaDecodificacion) runs on worker threads.
//
// GUI thread only; outcomes arrive as signals on the GUI thread, once per flight, to every
// caller of its key. Failures are plain `fallida` signals, never logged with their URL.
#include "media/imagenes/TaDecodificacion.h"
#include "media/imagenes/TaEsperasFallo.h"
#include "platform/base/Reloj.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;
class QFile;

class TaTuberiaImagen : public QObject {
    Q_OBJECT
public:
    static TaTuberiaImagen &compartida();

    // A pipeline on its own disk folder (tests); `raiz` is created 0700 when first written.
    // `reloj` times the waits of refused URLs.
    explicit TaTuberiaImagen(const QString &raiz, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr);
    ~TaTuberiaImagen() override;

    QString raiz() const { return m_raiz; }
    Reloj &reloj() const { return m_reloj; }

    // Joins or starts the flight of the request's key (pedido.clave()). Only what admite()
    // lets through loads; any other fails.
    void pedir(const TaPedidoImagen &pedido);

    // The one check of every picture load, the pipeline's and the memory cache's: an http or
    // https URL with a host and no user name or password, or a file: URL naming a regular file
    // (not a link, device or FIFO) inside the app's own folders (the cache root and those of
    // permitirCarpeta). Picture addresses come from documents other people wrote: a file:
    // address there ("file:///dev/zero", a path of the user's home) is never read.
    bool admite(const QUrl &url) const;
    // Gives up one caller's turn; the flight stops when no caller is left.
    void cancelar(const TaPedidoImagen &pedido);

    // A folder of the app whose files `file:` requests may read (prepared uploads).
    void permitirCarpeta(const QString &carpeta);

    // For a pipeline of its own that fetches from a public server with usage rules (map tiles):
    // the User-Agent its downloads send, the largest body it takes, and a cap on each download's
    // whole time (0: only the transfer timeout, as for stored pictures).
    void fijarDescargas(const QByteArray &agente, qint64 bytesMaximos, int esperaTotalMs);

    bool enVuelo(const QString &clave) const { return m_vuelos.contains(clave); }
    int descargasEnCurso() const { return int(m_descargas.size()); }
    // Milliseconds until a request like `pedido` may get somewhere again: while every remote
    // source it would try (its thumbnails and the file) waits after a refusal, the shortest of
    // those waits; 0 otherwise.
    qint64 esperaMs(const TaPedidoImagen &pedido) const;

    // Largest body accepted for a picture.
    static constexpr qint64 kBytesMaximos = 64ll << 20;
    // How long a 403/404 URL is not asked again: the first wait, doubled on each further
    // refusal up to the longest.
    static constexpr qint64 kMsPrimeraNegacion = 3000;
    static constexpr int kSegundosNegados = 600;

signals:
    void lista(const QString &clave, const TaImagenLista &imagen);
    void fallida(const QString &clave);

private:
    // Where a flight may get its picture, tried in order: the stored thumbnails large enough
    // for the box (smallest first), then the file itself.
    struct Fuente {
        QUrl url;
        std::optional<int> lado; // the thumbnail rung, none for the file itself
    };
    struct Vuelo {
        TaPedidoImagen pedido;
        int turnos = 0;
        quint64 numero = 0;
        QList<Fuente> fuentes;
        int actual = 0;
        const Fuente &fuente() const { return fuentes[actual]; }
    };
    struct Descarga {
        QNetworkReply *respuesta = nullptr;
        QFile *archivo = nullptr;
        QString temporal;
        QStringList claves;
        bool efimera = true;
        qint64 bytes = 0;
        bool demasiado = false;
    };

    static QList<Fuente> fuentesDe(const TaPedidoImagen &pedido);
    void empezarFuente(const QString &clave);
    void buscarEnDisco(const QString &clave);
    void descargar(const QString &clave);
    void descargaTerminada(const QUrl &url);
    void decodificarPara(const QString &clave, const QString &ruta, bool borrarDespues);
    void terminar(const QString &clave, const std::optional<TaImagenLista> &imagen, quint64 numero);
    bool negada(const QUrl &url) const;
    void negar(const QUrl &url);
    bool archivoPermitido(const QString &ruta) const;

    QString m_raiz;
    Reloj &m_reloj;
    QStringList m_carpetasPermitidas;
    // The root's absolute and canonical forms, kept once the root exists (it may not at
    // construction) so each load only looks at its own file. GUI thread only, hence no lock.
    mutable QString m_raizAbsoluta;
    mutable QString m_raizCanonica;
    QNetworkAccessManager *m_red = nullptr;
    QByteArray m_agente;
    qint64 m_bytesMaximos = kBytesMaximos;
    int m_esperaTotalMs = 0;
    QHash<QString, Vuelo> m_vuelos;
    QHash<QUrl, Descarga> m_descargas;
    TaEsperasFallo m_negadas{kMsPrimeraNegacion, kSegundosNegados * 1000ll}; // by URL
    quint64 m_siguienteNumero = 1;
    bool m_podada = false;
};

Q_DECLARE_METATYPE(TaImagenLista)

#pragma once
// The process-wide in-memory image cache, keyed by address, and its loader.
// A picture is downloaded (http, https) or read (a file of the app's own
// folders) without blocking the GUI thread and decoded on a worker thread; the decoded picture is kept
// under its address until the cache's byte budget pushes it out. GUI thread
// only; results arrive through the signals, on the GUI thread.
//
// Avatars load through cargar(); pictures sized for their boxes come from the image
// pipeline (TaTuberiaImagen) and are offered here, and imagenPara() tells when a held one
// is enough for a box. Redirects never leave the first origin, and decoding refuses
// pictures whose size passes the allocation limit.
#include "media/imagenes/TaDecodificacion.h"
#include "media/imagenes/TaEsperasFallo.h"
#include "platform/base/Reloj.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class TaTuberiaImagen;

class TaCacheImagenes : public QObject {
    Q_OBJECT
public:
    // The one instance; created on first use, lives as long as the QApplication.
    static TaCacheImagenes &compartida();

    // A cache of its own (tests); `presupuesto` is the byte budget of the decoded pictures;
    // `reloj` times the waits after failures; `tuberia` (the shared one when null) decides
    // which addresses may load (TaTuberiaImagen::admite).
    explicit TaCacheImagenes(qint64 presupuesto = 96ll << 20, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr,
                             TaTuberiaImagen *tuberia = nullptr);
    ~TaCacheImagenes() override;

    // The decoded picture of `url` when held; a null image otherwise.
    QImage imagen(const QUrl &url) const;
    bool contiene(const QUrl &url) const;

    // Starts loading `url` unless it is held or already loading; the outcome
    // comes as `cargada` or `fallida`. Only what the pipeline admits loads (web addresses, and
    // regular files of the app's own folders, read in chunks up to kBytesMaximos); any other
    // fails without a read, and the caller keeps its fallback. A failed address is not asked again for a while (asked meanwhile,
    // it fails without a request): 3 s after its first failure, twice the last wait after each
    // further one, at most a minute; a success forgets it.
    // With `guardar` false (ephemeral pictures) the decoded picture is handed
    // out but not kept, unless another caller asked for it to be kept.
    void cargar(const QUrl &url, bool guardar = true);

    // Whether `url` is being loaded now.
    bool cargando(const QUrl &url) const { return m_enCurso.contains(url); }

    // Stores a decoded picture (a loaded one, or one made elsewhere).
    void guardar(const QUrl &url, const QImage &imagen);

    // The held picture of the request's URL when it is good enough for the request's box: the
    // file's full size, or at least the pixels the box needs. A null image otherwise.
    QImage imagenPara(const TaPedidoImagen &pedido) const;
    // Offers a picture from the image pipeline: kept unless a larger one is already held
    // (a held picture is never replaced by a smaller one). Ephemeral requests keep nothing.
    void ofrecer(const TaPedidoImagen &pedido, const TaImagenLista &lista);
    void vaciar();
    // Forgets the picture held for `url` (a photo replaced under the same address).
    void olvidar(const QUrl &url);

    // Largest download accepted, and the longest side a decoded picture keeps.
    static constexpr qint64 kBytesMaximos = 25ll << 20;
    static constexpr int kLadoMaximo = 2048;
    // The wait after an address's first failure and the longest one.
    static constexpr qint64 kMsPrimerFallo = 3000;
    static constexpr int kSegundosTrasFallo = 60;

signals:
    void cargada(const QUrl &url, const QImage &imagen);
    void fallida(const QUrl &url);

private:
    void recibido(const QUrl &url, QNetworkReply *respuesta);
    void decodificar(const QUrl &url, const QByteArray &datos);
    void fallar(const QUrl &url);

    QNetworkAccessManager *m_red = nullptr;
    TaTuberiaImagen *m_tuberia = nullptr;
    QCache<QUrl, QImage> m_imagenes;
    QSet<QUrl> m_completas; // held pictures that are the file's full size
    QHash<QUrl, bool> m_enCurso; // address -> keep the picture when it arrives
    Reloj &m_reloj;
    TaEsperasFallo m_fallos{kMsPrimerFallo, kSegundosTrasFallo * 1000ll}; // by address
};

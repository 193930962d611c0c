#pragma once
// Remote pictures for painting delegates (list rows, message bubbles): pintar() draws the
// picture of a URL in a box at once when the memory cache holds one good enough for it;
// otherwise it asks the image pipeline (once per request) and the rows that wanted it are
// repainted when it arrives, through the item view's viewport. A request that failed is not
// asked again while it waits (3 s after its first failure, twice the last wait after each
// further one, at most ten minutes, and never before the pipeline's own wait for its URLs is
// over); when the wait ends, the rows that wanted it meanwhile are repainted, so they ask again
// and a copy the service made late shows by itself. One wake-up is armed on the pipeline's
// clock for the earliest wait. GUI thread only.
#include "media/imagenes/TaDecodificacion.h"
#include "media/imagenes/TaEsperasFallo.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QUrl>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

class QAbstractItemView;
class QPainter;
class TaCacheImagenes;
class TaTuberiaImagen;

// A video playing inside a row (TaAccionesMedia): its last frame (null until the first one)
// and whether it plays; painted instead of the poster.
struct TaVideoEnLinea {
    QImage cuadro;
    bool sonando = false;
};

class TaPintorImagenes : public QObject {
    Q_OBJECT
public:
    // `vista` may be null (then only `llego` tells of arrivals); the pipeline and the cache
    // default to the shared ones.
    explicit TaPintorImagenes(QAbstractItemView *vista, TaTuberiaImagen *tuberia = nullptr,
                              TaCacheImagenes *cache = nullptr, QObject *parent = nullptr);
    ~TaPintorImagenes() override;

    // Draws the picture of `url` filling `caja` (cropped to it) or fitting in it, its corners
    // rounded by `radio`; true when drawn. False: nothing drawn, the caller paints its
    // placeholder, and the picture has been asked for (`indice`'s row repaints when it comes).
    // On a painter that only moves (and scales evenly by the device's pixel ratio) the picture
    // is scaled once per picture, crop, device size and corners into a kept image (at most
    // kEscaladasKiB in all, least recently used out) and copied at whole device pixels.
    bool pintar(QPainter &pintor, const QRectF &caja, const QUrl &url, const QModelIndex &indice,
                TaAjuste ajuste = TaAjuste::Llenar, double escala = 0, double radio = 0);

    // Gives up every pending request (the rows left the screen, the chat closed); the rows
    // waiting for a failed request are not repainted when its wait ends.
    void olvidar();

    int pendientes() const { return int(m_pendientes.size()); }
    // Failed requests whose wait is not over yet.
    int enEspera() const { return int(m_enEspera.size()); }
    // How many scaled images were made (tests: a kept one is not made again).
    int escaladasHechas() const { return m_hechas; }
    static constexpr int kEscaladasKiB = 16 * 1024;

    // Videos playing in rows, by their stored URL: set, read while painting, dropped.
    void fijarVideo(const QUrl &url, const TaVideoEnLinea &video) { m_videos.insert(url, video); }
    void quitarVideo(const QUrl &url) { m_videos.remove(url); }
    const TaVideoEnLinea *video(const QUrl &url) const
    {
        const auto it = m_videos.constFind(url);
        return it == m_videos.cend() ? nullptr : &*it;
    }

signals:
    void llego(const QUrl &url);

private:
    struct Pendiente {
        TaPedidoImagen pedido;
        QList<QPersistentModelIndex> filas;
    };
    // A failed request's wait: when it ends and the rows that wanted it meanwhile.
    struct Espera {
        qint64 finMs = 0;
        QList<QPersistentModelIndex> filas;
    };
    void recibida(const QString &clave, const TaImagenLista &lista);
    void fallida(const QString &clave);
    void repintar(const QList<QPersistentModelIndex> &filas);
    // Arms the one wake-up for `finMs` unless one is armed at that time or earlier.
    void despertarEn(qint64 finMs);
    void despertar();
    // `imagen`'s `fuente` part at `tamano` device pixels, corners rounded by `radio` device
    // pixels, with the pixel ratio `dpr`: kept, made on first use.
    // An opaque picture is kept in bands: the rounded top and bottom rows (with alpha) and the
    // opaque middle, which the raster engine copies without blending.
    struct Escalada {
        QList<QPair<int, QImage>> bandas; // device row where each starts, image
    };
    Escalada escalada(const QImage &imagen, const QRectF &fuente, QSize tamano, double radio, double dpr);

    QPointer<QAbstractItemView> m_vista;
    TaTuberiaImagen *m_tuberia;
    TaCacheImagenes *m_cache;
    QHash<QString, Pendiente> m_pendientes;
    TaEsperasFallo m_esperas; // failures by request key
    QHash<QString, Espera> m_enEspera;
    qint64 m_despertarMs = -1; // when the armed wake-up comes; -1: none
    quint64 m_turnoDespertar = 0; // a wake-up of an older turn does nothing
    QHash<QUrl, TaVideoEnLinea> m_videos;
    QCache<QString, Escalada> m_escaladas{kEscaladasKiB}; // cost: KiB
    int m_hechas = 0;
};

#pragma once
// Remote pictures for painting delegates (list rows, message bubbles): pintar() draws the
// picture of a URL in a box at once when the memory cache holds one good enough for it;
// otherwise it asks the image pipeline (once per request) and the rows that wanted it are
// repainted when it arrives, through the item view's viewport. GUI thread only.
#include "media/TaDecodificacion.h"

#include <QHash>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

class QAbstractItemView;
class QPainter;
class TaCacheImagenes;
class TaTuberiaImagen;

class TaPintorImagenes : public QObject {
    Q_OBJECT
public:
    // `vista` may be null (then only `llego` tells of arrivals); the pipeline and the cache
    // default to the shared ones.
    explicit TaPintorImagenes(QAbstractItemView *vista, TaTuberiaImagen *tuberia = nullptr,
                              TaCacheImagenes *cache = nullptr, QObject *parent = nullptr);
    ~TaPintorImagenes() override;

    // Draws the picture of `url` filling `caja` (cropped to it) or fitting in it; true when
    // drawn. False: nothing drawn, the caller paints its placeholder, and the picture has
    // been asked for (`indice`'s row repaints when it comes).
    bool pintar(QPainter &pintor, const QRectF &caja, const QUrl &url, const QModelIndex &indice,
                TaAjuste ajuste = TaAjuste::Llenar, double escala = 0);

    // Gives up every pending request (the rows left the screen, the chat closed).
    void olvidar();

    int pendientes() const { return int(m_pendientes.size()); }

signals:
    void llego(const QUrl &url);

private:
    struct Pendiente {
        TaPedidoImagen pedido;
        QList<QPersistentModelIndex> filas;
    };
    void recibida(const QString &clave, const TaImagenLista &lista);
    void fallida(const QString &clave);

    QPointer<QAbstractItemView> m_vista;
    TaTuberiaImagen *m_tuberia;
    TaCacheImagenes *m_cache;
    QHash<QString, Pendiente> m_pendientes;
    QSet<QString> m_fallidas; // not asked again by this painter
};

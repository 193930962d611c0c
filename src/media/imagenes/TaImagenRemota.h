#pragma once
// A view that shows the picture at an address, loaded through the shared
// image cache, and a fallback view (`respaldo`) whenever no picture is
// available: while it loads, when it cannot be loaded, and without address.
// A picture already in the cache shows from the first paint. With `porCaja` the picture is
// asked of the image pipeline at the view's measured size (a held one good enough shows at
// once); as the view grows a larger one is asked, and a shown picture is never replaced by a
// smaller one. `fallida` says when the picture cannot be had. GUI thread only.
#include "media/imagenes/TaDecodificacion.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class TaCacheImagenes;
class TaTuberiaImagen;
struct TaImagenLista;

class TaImagenRemota : public QWidget {
    Q_OBJECT
public:
    enum class Modo {
        Llenar,  // covers the whole view, cropping what overflows (centred)
        Ajustar, // fits inside the view, keeping its proportions
    };

    struct Opciones {
        Modo modo = Modo::Llenar;
        std::optional<QSize> tamano;                 // without it, the layout decides
        bool circular = false;                       // clipped to the inscribed circle
        double radio = 0;                            // else corners rounded to this radius (points)
        bool efimera = false;                        // shown but not kept in the cache (view-once media)
        std::function<void(QSize)> alCargar;         // receives the loaded picture's size
        bool porCaja = false;                        // through the image pipeline, sized to the view
    };

    // Takes ownership of `respaldo` (may be null).
    TaImagenRemota(const QUrl &url, Opciones opciones, QWidget *respaldo, QWidget *parent = nullptr,
                   TaCacheImagenes *cache = nullptr, TaTuberiaImagen *tuberia = nullptr);
    ~TaImagenRemota() override;

    QUrl url() const { return m_url; }
    bool tieneImagen() const { return !m_imagen.isNull(); }
    QWidget *respaldo() const { return m_respaldo; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void imagenCambio();
    // The picture cannot be had (the pipeline or the cache gave up on it); the fallback stays.
    void fallida();

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void mostrar(const QImage &imagen);
    void pedirPorCaja();
    void recibida(const QString &clave, const TaImagenLista &lista);

    QUrl m_url;
    Opciones m_opciones;
    QPointer<QWidget> m_respaldo;
    TaCacheImagenes *m_cache;
    TaTuberiaImagen *m_tuberia = nullptr;
    std::optional<TaPedidoImagen> m_pedido; // the request in flight (porCaja)
    QImage m_imagen;
    QPixmap m_escalada; // m_imagen drawn at the current size and pixel ratio
};

#pragma once
// A remote picture in a small fixed place of the settings panes (the avatar, the background
// preview): asked of the image pipeline at the size of its place (`tamano`, or the size the layout
// gives it), with a loading view until it is drawn and the fallback view once it cannot be had (or
// at once without an address). A place with no size yet asks for nothing and keeps the loading view.
//
// ajustesOlvidarFoto drops a photo address and its three thumbnails (256, 400, 1080) from the memory
// cache at once and from the disk cache on a worker thread; the future ends when the disk is clean,
// so a caller that replaces a photo under the same address awaits it before storing the address.
// GUI thread only.
#include <QFuture>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class TaCacheImagenes;
class TaImagenRemota;
class TaTuberiaImagen;

class AjustesImagenRemota : public QWidget {
    Q_OBJECT
public:
    using Fabrica = std::function<QWidget *()>;
    AjustesImagenRemota(const std::optional<QUrl> &url, const std::optional<QSize> &tamano, Fabrica respaldo,
                        Fabrica cargando, QWidget *parent = nullptr, TaCacheImagenes *cache = nullptr,
                        TaTuberiaImagen *tuberia = nullptr);

    std::optional<QUrl> url() const { return m_url; }
    // Another address: the loading view again until its own load ends.
    void setUrl(const std::optional<QUrl> &url);
    // The picture clipped to the circle inscribed in the place (an avatar); off by default.
    void setCircular(bool circular);
    bool circular() const { return m_circular; }

    // What shows now.
    bool muestraRespaldo() const;
    bool muestraCargando() const;
    bool tieneImagen() const;
    TaImagenRemota *imagen() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    void construir();
    std::optional<QUrl> m_url;
    std::optional<QSize> m_tamano;
    Fabrica m_respaldo;
    Fabrica m_cargando;
    TaCacheImagenes *m_cache;
    TaTuberiaImagen *m_tuberia;
    bool m_circular = false;
    QPointer<TaImagenRemota> m_imagen;
    QPointer<QWidget> m_vistaRespaldo;   // the fallback when shown
    QPointer<QWidget> m_vistaCargando;   // the loading view when shown
};

// The four addresses a photo leaves in the caches: itself and its 256, 400 and 1080 thumbnails (the
// address itself where it has no thumbnail form).
QList<QUrl> ajustesDireccionesFoto(const QUrl &url);
// Nothing for no address or a file address.
QFuture<void> ajustesOlvidarFoto(const std::optional<QUrl> &url, TaCacheImagenes *cache = nullptr,
                                 const QString &raizDisco = QString());

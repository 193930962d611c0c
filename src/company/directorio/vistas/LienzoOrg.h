#pragma once
// The org chart board: one scroll area that paints the dotted grid, the connectors (their paths
// built once per layout and appearance) and only the boxes in view, scaled by the zoom from the
// top-left corner, with 480 of spare board right of and below the chart. A drag on empty board
// pans it (the open hand over it), the wheel scrolls, Ctrl+wheel and a pinch zoom (0.35 to 2.4),
// a click on a box selects it, a right click or a long press asks for its menu; the box under the
// pointer grows. It fits the chart to its size once per new layout geometry (the layout's
// signature), as soon as it has a size. Hit-testing uses the layout's rectangles. The photos of the
// people in view are asked of the image cache once each (downloaded and decoded off the GUI
// thread), cut into their discs on a worker thread and kept (at most kFotosGuardadas; past that the
// discs are made again from the cache as they come into view); until then a box shows the
// initials. GUI thread.
#include "company/directorio/DisposicionOrg.h"
#include "company/directorio/vistas/PinturaOrg.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHash>
#include <QUrl>

#include <memory>
#include <optional>

class CatalogoEmpresaStore;
class TaCacheImagenes;
class QVariantAnimation;

class LienzoOrg : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr double kZoomMin = 0.35;
    static constexpr double kZoomMax = 2.4;
    static constexpr double kExtra = 480;

    explicit LienzoOrg(QWidget *parent = nullptr);

    void fijarDisposicion(std::shared_ptr<const DisposicionOrg> d, const CatalogoEmpresaStore *catalogo);
    void fijarMarcas(const QString &seleccion, const QSet<QString> &resaltados, bool hayBusqueda, const QString &miUid);
    const DisposicionOrg *disposicion() const { return m_d.get(); }

    double zoom() const { return m_zoom; }
    QPointF desplazamiento() const;
    // Room kept above the chart for the notices laid over the board's top (TableroOrg): the chart
    // starts below it, and centring and fitting use the board below it.
    void fijarMargenArriba(int px);
    int margenArriba() const { return m_margenArriba; }
    // The factor times the zoom, within the limits, keeping the point in the middle of the view.
    void escalar(double factor);
    void fijarZoom(double z) { escalar(z / std::max(m_zoom, 0.01)); }
    // A board point to the middle of the view (never a negative offset).
    void centrarEn(const QPointF &punto, bool animado = false);
    // The whole chart in view, never above its own size.
    void ajustar();
    // The pinch: from the zoom at rest, within the limits, without moving the view.
    void pellizcar(double factor);
    void terminarPellizco() { m_zoomBase = m_zoom; }
    size_t firmaAjustada() const { return m_firmaAjustada; }
    // The box index at a viewport point; -1 over empty board.
    int nodoEnVista(const QPoint &p) const;
    // The tooltip at a point of the viewport: the count badge's ("2 persona(s) a cargo") over it,
    // else the person's name and position; empty over nobody.
    QString ayudaEn(const QPoint &p) const;
    QPoint puntoDeVista(const QPointF &tablero) const;
    // Where the photos come from (the app's shared cache by default; tests give their own).
    void fijarCacheImagenes(TaCacheImagenes *cache);
    // Whether the disc of the photo at `url` is ready to paint.
    bool tieneFoto(const QString &url) const { return m_fotos.contains(url); }
    static constexpr int kFotosGuardadas = 400;
    bool oscuro() const { return m_estilo.oscuro; }
    const EstiloOrg &estilo() const { return m_estilo; }

signals:
    void seleccionado(const QString &uid);
    void menuPedido(const QString &uid, const QPoint &global);
    void zoomCambio(double zoom);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    void leaveEvent(QEvent *) override;
    void contextMenuEvent(QContextMenuEvent *) override;
    bool viewportEvent(QEvent *) override;
    void changeEvent(QEvent *) override;

private:
    // The board's point at the viewport's top-left: the scroll, less the room above the chart.
    QPointF origen() const;
    void actualizarBarras();
    void encajarSiToca();
    void refrescarEstilo();
    void irA(const QPointF &offset);
    void pedirFotos(const QRectF &zona);
    void hacerDisco(const QString &texto, const QImage &foto);
    void ponerDisco(const QString &texto, const QImage &disco);

    std::shared_ptr<const DisposicionOrg> m_d;
    const CatalogoEmpresaStore *m_catalogo = nullptr;
    EstiloOrg m_estilo;
    TrazosPintadosOrg m_trazos;
    MarcasOrg m_marcas;
    double m_zoom = 1.0;
    double m_zoomBase = 1.0;
    int m_margenArriba = 0;
    size_t m_firmaAjustada = 0;
    bool m_hayFirma = false;
    std::optional<QPoint> m_pulsado;
    std::optional<QPointF> m_panDesde;
    bool m_arrastrando = false;
    int m_pulsadoNodo = -1;
    QElapsedTimer m_pulsacion;
    QVariantAnimation *m_anim = nullptr;
    TaCacheImagenes *m_cache = nullptr;
    QHash<QString, QImage> m_fotos;     // photo address → its disc
    QHash<QUrl, QString> m_pedidas;     // asked of the cache or being cut, by the address as stored
};

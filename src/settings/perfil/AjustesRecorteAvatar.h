#pragma once
// The square viewer where a new profile photo is framed: the prepared preview fills the square
// under a dark veil with a clear circular hole and a thin ring marking the avatar; the picture is
// moved by dragging (after 10 points), zoomed by a touchpad pinch, Ctrl+wheel or the slider, and
// "Centrar" goes back to the starting framing. After every finished change the framing is given
// out as a crop rectangle in unit coordinates of the upright preview (`cuadroCambiado`); while a
// drag or pinch is in progress the picture moves but the committed rectangle stays. The picture
// always covers the whole square. GUI thread only.
#include "settings/perfil/AjustesFotoLocal.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QAbstractButton;
class QSlider;

// The framing's arithmetic, in points of the viewer and pixels of the preview.
struct AjustesEncuadre {
    double ancho = 1;        // preview pixels
    double alto = 1;
    double lado = 224;       // the viewer's side, points
    double zoomMax = 6;      // at least 1
    double zoom = 1;         // committed, 1 … zoomMax
    double zoomGesto = 1;    // the pinch in progress
    QPointF desplaz;         // committed offset of the picture's centre, points, right and down
    QPointF desplazGesto;    // the drag in progress, not limited

    double zoomEfectivo() const;
    // Points per preview pixel: the shorter side fills the viewer at zoom 1.
    double escala() const;
    // The offset limited so that the picture still covers the viewer.
    QPointF limitar(QPointF d) const;
    QPointF desplazMostrado() const { return limitar(desplaz + desplazGesto); }
    // The crop rectangle of the state shown, unit coordinates of the preview.
    QRectF normalizado() const;

    void terminarArrastre(QPointF traslacion);
    void terminarPellizco(double magnificacion);
    void fijarZoom(double valor);
    void centrar();
    bool centrado() const { return zoom == 1 && desplaz.isNull(); }
};

class AjustesRecorteAvatar : public QWidget {
    Q_OBJECT
public:
    AjustesRecorteAvatar(const AjustesFotoLocal::Previa &previa, const QImage &imagen, double lado = 224,
                         double zoomMax = 6, QWidget *parent = nullptr);

    const AjustesEncuadre &encuadre() const { return m_e; }
    // The committed framing (the largest centred square until the user changes it).
    QRectF cuadro() const { return m_cuadro; }

    QWidget *visor() const { return m_visor; }
    QSlider *deslizador() const { return m_slider; }
    QAbstractButton *botonCentrar() const { return m_centrar; }
    // The slider's positions: its whole range is 1 … zoomMax.
    static constexpr int kPasosDeslizador = 1000;

signals:
    void cuadroCambiado(const QRectF &cuadro);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void confirmar();   // commits the framing and refreshes the controls
    void refrescar();
    void pintarVisor(QPainter &p) const;

    AjustesEncuadre m_e;
    QImage m_imagen;
    QRectF m_cuadro;
    QWidget *m_visor = nullptr;
    QSlider *m_slider = nullptr;
    QAbstractButton *m_centrar = nullptr;
    bool m_pulsado = false;
    bool m_arrastrando = false;
    QPointF m_inicio;
    bool m_pellizcando = false;
};

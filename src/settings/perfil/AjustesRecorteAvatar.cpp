/*
 * Lets the user frame a photo and turns the framing into a crop rectangle. Mouse, wheel and
 * touchpad events on the viewer are caught by eventFilter(), which feeds AjustesEncuadre, the
 * plain arithmetic of zoom and offset. A gesture in progress lives in separate fields and just
 * repaints; when it ends it is folded into the committed values and confirmar() recomputes the
 * rectangle, updates the controls and emits the signal. The slider and the centre button take the
 * same way out through confirmar().
 */
#include "settings/perfil/AjustesRecorteAvatar.h"

#include "settings/piezas/AjustesAyudas.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaSimbolo.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <cmath>

namespace {

constexpr double kEspacio = 9.12;
constexpr double kDistanciaArrastre = 10;

// NaN is tested first because std::clamp would hand it back unchanged. The minimum must not exceed
// the maximum, which is why callers pass max(1, zoomMax).
double acotar(double v, double minimo, double maximo)
{
    return std::isnan(v) ? minimo : std::clamp(v, minimo, maximo);
}

// The settings' link style: the accent's text, no frame, the pointing hand; grey when disabled.
class BotonEnlace : public QPushButton {
public:
    explicit BotonEnlace(const QString &texto, QWidget *parent)
        : QPushButton(texto, parent)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFont(TaPintura::fuente(12, QFont::Medium));
        taSeguirTema(this);
    }
    // Measured from the text itself, since paintEvent() draws no button frame: 8 extra points in
    // width and 6 in height.
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font());
        return {int(std::ceil(fm.horizontalAdvance(text()))) + 8, int(std::ceil(fm.height())) + 6};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        QColor c = isEnabled() ? AjustesTono::marcaSolida().actual() : AjustesTono::etiqueta3().actual();
        if (isDown())
            c = TaPintura::conOpacidad(c, 0.6);
        p.setPen(c);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A fixed square that leaves its drawing to the callback and its input to the event filter
// installed on it, so the framing state stays in AjustesRecorteAvatar.
class Visor : public QWidget {
public:
    Visor(std::function<void(QPainter &)> pintar, int lado, QWidget *parent)
        : QWidget(parent)
        , m_pintar(std::move(pintar))
    {
        setFixedSize(lado, lado);
        setAttribute(Qt::WA_AcceptTouchEvents);
        grabGesture(Qt::PinchGesture);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_pintar(p);
    }

private:
    std::function<void(QPainter &)> m_pintar;
};

} // namespace

// The product is limited here, so a pinch that runs past the range shows the limit while zoomGesto
// itself keeps the raw factor.
double AjustesEncuadre::zoomEfectivo() const
{
    return acotar(zoom * zoomGesto, 1, std::max(1.0, zoomMax));
}

// For an 800 × 400 preview in a 224 viewer at zoom 1 the scale is 224 / 400 = 0.56, so the picture
// measures 448 × 224.
double AjustesEncuadre::escala() const
{
    return lado / std::max(1.0, std::min(ancho, alto)) * zoomEfectivo();
}

// Half of what the scaled picture exceeds the viewer by is the room on each side. With 448 × 224
// in a 224 viewer that is 112 across and 0 down, so an offset of (150, 20) becomes (112, 0).
QPointF AjustesEncuadre::limitar(QPointF d) const
{
    const double s = escala();
    const double lx = std::max(0.0, acotar((ancho * s - lado) / 2, 0, INFINITY));
    const double ly = std::max(0.0, acotar((alto * s - lado) / 2, 0, INFINITY));
    return {std::clamp(d.x(), -lx, lx), std::clamp(d.y(), -ly, ly)};
}

// Goes back from viewer points to preview pixels. Moving the picture right moves the crop left,
// hence the subtraction. For 800 × 400 in 224 at zoom 1, k is 400; with no offset the result is
// (0.25, 0, 0.5, 1), and with the offset at 112 the x becomes 0. The width and height differ
// because each is a fraction of its own side, although the crop is square in pixels.
QRectF AjustesEncuadre::normalizado() const
{
    const double s = std::max(escala(), 0.0001);
    const double k = lado / s;
    const QPointF d = desplazMostrado();
    const double cx = ancho / 2 - d.x() / s, cy = alto / 2 - d.y() / s;
    return QRectF((cx - k / 2) / ancho, (cy - k / 2) / alto, k / ancho, k / alto);
}

// The offset is limited after the sum, so travel beyond the edge is dropped, and the gesture is
// cleared so that it is not added a second time by desplazMostrado().
void AjustesEncuadre::terminarArrastre(QPointF traslacion)
{
    desplaz = limitar(desplaz + traslacion);
    desplazGesto = {};
}

void AjustesEncuadre::terminarPellizco(double magnificacion)
{
    zoom = acotar(zoom * magnificacion, 1, std::max(1.0, zoomMax));
    // Must come before limitar(), whose scale includes zoomGesto; otherwise the pinch would count
    // twice in the room allowed.
    zoomGesto = 1;
    desplaz = limitar(desplaz);
}

void AjustesEncuadre::fijarZoom(double valor)
{
    zoom = acotar(valor, 1, std::max(1.0, zoomMax));
    // Zooming out leaves less room, so an offset that was valid has to be limited again. An 800 ×
    // 400 preview in 224 allows 336 across at zoom 2 but 112 at zoom 1.
    desplaz = limitar(desplaz);
}

void AjustesEncuadre::centrar()
{
    zoom = 1;
    zoomGesto = 1;
    desplaz = {};
    desplazGesto = {};
}

AjustesRecorteAvatar::AjustesRecorteAvatar(const AjustesFotoLocal::Previa &previa, const QImage &imagen, double lado,
                                           double zoomMax, QWidget *parent)
    : QWidget(parent)
    , m_imagen(imagen)
{
    // Sides of at least 1 keep the divisions in escala() and normalizado() away from zero.
    m_e.ancho = std::max(1.0, previa.ancho);
    m_e.alto = std::max(1.0, previa.alto);
    m_e.lado = lado;
    m_e.zoomMax = std::max(1.0, zoomMax);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(int(std::lround(kEspacio)));
    m_visor = new Visor([this](QPainter &p) { pintarVisor(p); }, int(std::lround(lado)), this);
    m_visor->setObjectName(QStringLiteral("visorRecorte"));
    m_visor->setToolTip(QStringLiteral("Arrastra para encuadrar · pellizca en el trackpad o usa el control para acercar"));
    m_visor->setAccessibleName(QStringLiteral("Encuadre de la foto de perfil"));
    m_visor->setCursor(Qt::OpenHandCursor);
    m_visor->installEventFilter(this);
    columna->addWidget(m_visor, 0, Qt::AlignHCenter);

    auto *fila = new QWidget(this);
    fila->setFixedWidth(int(std::lround(lado + 120)));
    auto *controles = new QHBoxLayout(fila);
    controles->setContentsMargins(0, 0, 0, 0);
    controles->setSpacing(int(std::lround(kEspacio)));
    controles->addWidget(new TaSimbolo(QStringLiteral("photo"), 12, AjustesTono::etiqueta3(), fila));
    m_slider = new QSlider(Qt::Horizontal, fila);
    m_slider->setRange(0, kPasosDeslizador);
    m_slider->setAccessibleName(QStringLiteral("Acercar la foto"));
    controles->addWidget(m_slider, 1);
    controles->addWidget(new TaSimbolo(QStringLiteral("photo.fill"), 15, AjustesTono::etiqueta3(), fila));
    m_centrar = new BotonEnlace(QStringLiteral("Centrar"), fila);
    m_centrar->setToolTip(QStringLiteral("Volver al encuadre original"));
    controles->addWidget(m_centrar);
    columna->addWidget(fila, 0, Qt::AlignHCenter);

    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        // Position 0 is zoom 1 and the last position is zoomMax: with a maximum of 6, position 200
        // of 1000 gives 1 + 5 × 0.2 = 2.
        m_e.fijarZoom(1 + (m_e.zoomMax - 1) * v / double(kPasosDeslizador));
        confirmar();
    });
    connect(m_centrar, &QAbstractButton::clicked, this, [this] {
        m_e.centrar();
        confirmar();
    });
    // The whole picture until the user changes it.
    m_cuadro = m_e.normalizado();
    // The starting rectangle is not signalled; a caller reads it from cuadro().
    refrescar();
}

// Call it after the gesture has been folded in, since normalizado() also counts a drag or pinch
// still in progress.
void AjustesRecorteAvatar::confirmar()
{
    m_cuadro = m_e.normalizado();
    refrescar();
    emit cuadroCambiado(m_cuadro);
}

void AjustesRecorteAvatar::refrescar()
{
    {
        // Without the blocker, setValue() would come back through valueChanged, replace the zoom
        // by its rounded slider step and emit a second change. A zoom of 1.331 with a maximum of 6
        // sits at position 66, which would return as 1.33.
        const QSignalBlocker b(m_slider);
        m_slider->setValue(m_e.zoomMax > 1 ? int(std::lround((m_e.zoom - 1) / (m_e.zoomMax - 1) * kPasosDeslizador)) : 0);
    }
    m_slider->setEnabled(m_e.zoomMax > 1);
    m_centrar->setEnabled(!m_e.centrado());
    m_visor->update();
}

// Returning true keeps the event from the viewer; a break hands it on as unhandled.
bool AjustesRecorteAvatar::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != m_visor)
        return QWidget::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(evento);
        if (e->button() != Qt::LeftButton)
            break;
        m_pulsado = true;
        m_arrastrando = false;
        m_inicio = e->position();
        return true;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(evento);
        if (!m_pulsado)
            break;
        const QPointF t = e->position() - m_inicio;
        // Small movements are swallowed so that a click does not shift the picture. Once the
        // distance is reached the whole travel since the press applies, not just the part beyond
        // it.
        if (!m_arrastrando && std::hypot(t.x(), t.y()) < kDistanciaArrastre)
            return true;
        if (!m_arrastrando)
            m_visor->setCursor(Qt::ClosedHandCursor);
        m_arrastrando = true;
        m_e.desplazGesto = t;
        m_visor->update();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(evento);
        if (!m_pulsado || e->button() != Qt::LeftButton)
            break;
        m_pulsado = false;
        m_visor->setCursor(Qt::OpenHandCursor);
        // A press released before the drag began changes nothing and emits no signal.
        if (m_arrastrando) {
            m_arrastrando = false;
            m_e.terminarArrastre(e->position() - m_inicio);
            confirmar();
        }
        return true;
    }
    case QEvent::Wheel: {
        auto *e = static_cast<QWheelEvent *>(evento);
        if (!(e->modifiers() & Qt::ControlModifier))
            break;
        const double pasos = e->angleDelta().y() / 120.0;
        if (pasos == 0)
            return true;
        // A wheel step is treated as a complete pinch. One notch is 120 units and a factor of 1.1,
        // so two notches at once give 1.21; negative steps zoom out by the same ratio.
        m_e.terminarPellizco(std::pow(1.1, pasos));
        confirmar();
        return true;
    }
    case QEvent::NativeGesture: {
        auto *e = static_cast<QNativeGestureEvent *>(evento);
        if (e->gestureType() == Qt::BeginNativeGesture) {
            m_pellizcando = true;
            m_e.zoomGesto = 1;
        } else if (e->gestureType() == Qt::ZoomNativeGesture) {
            // Each event carries the change since the last one (0 is none).
            m_pellizcando = true;
            // The changes multiply: two events of 0.1 give 1.21, not 1.2.
            m_e.zoomGesto *= 1 + e->value();
            m_visor->update();
        } else if (e->gestureType() == Qt::EndNativeGesture && m_pellizcando) {
            m_pellizcando = false;
            const double g = m_e.zoomGesto;
            // A pinch that ends within 1 % of where it began is discarded, so resting fingers do
            // not count as a new framing.
            if (std::abs(g - 1) >= 0.01) {
                m_e.terminarPellizco(g);
                confirmar();
            } else {
                m_e.zoomGesto = 1;
                m_visor->update();
            }
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(objeto, evento);
}

void AjustesRecorteAvatar::pintarVisor(QPainter &p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double lado = m_e.lado;
    const QRectF caja(0, 0, lado, lado);
    {
        p.save();
        QPainterPath redondeado;
        redondeado.addRoundedRect(caja, 16, 16);
        p.setClipPath(redondeado);
        const double s = m_e.escala();
        // Sized from the preview's dimensions, the same ones normalizado() uses, so what is drawn
        // and what is cropped agree whatever the resolution of m_imagen.
        QRectF foto(0, 0, m_e.ancho * s, m_e.alto * s);
        foto.moveCenter(caja.center() + m_e.desplazMostrado());
        p.drawImage(foto, m_imagen);
        p.restore();
    }
    // The veil: dark corners, the circle clear.
    QPainterPath velo;
    velo.addRect(caja);
    QPainterPath hueco;
    hueco.addEllipse(caja);
    p.fillPath(velo.subtracted(hueco), QColor(0, 0, 0, int(std::lround(0.42 * 255))));
    QColor anillo = AjustesTono::onMarca().actual();
    anillo.setAlphaF(0.9);
    p.setPen(QPen(anillo, 2));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen's width so that the 2-point ring is not cut off at the viewer's edge.
    p.drawEllipse(caja.adjusted(1, 1, -1, -1));
}

/*
 * Turns an optional ARGB value into the app's solid accent and paints it as a swatch, a pickable
 * disc or a sample message bubble. Every colour here goes through colorMuestraEmp, which is asked
 * again at paint time, so the widgets store the raw value and not the resulting QColor. The disc
 * reports a click but leaves the choice to its owner, who answers through setElegida. The choice
 * box paints nothing itself and just stacks a sample and two labels.
 */
#include "company/resumen/vistas/MuestrasColorEmp.h"

#include "company/resumen/ColoresEmpresa.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTime>
#include <QVBoxLayout>

QColor colorMuestraEmp(std::optional<quint32> argb)
{
    // The given alpha is thrown away: 0x00336699 and 0x80336699 both become 0xFF336699. The
    // arithmetic stays unsigned until it is widened to 64 bits, so the set top byte does not turn
    // the value negative. No value stays nullopt, which is different from black (0xFF000000).
    const std::optional<qint64> opaco = argb ? std::optional<qint64>(qint64((*argb & 0xFFFFFFu) | 0xFF000000u)) : std::nullopt;
    return TaColor::marcaSolida(opaco).actual();
}

// ---- What a swatch and the preview share ----------------------------------------------------

void VistaColorEmp::setArgb(std::optional<quint32> argb)
{
    m_argb = argb;
    update();
}

QColor VistaColorEmp::colorPintado() const
{
    // Worked out on each call and not stored, so a repaint picks up whatever the accent is by
    // then.
    return colorMuestraEmp(m_argb);
}

// ---- Plain swatch --------------------------------------------------------------------------

MuestraColorEmp::MuestraColorEmp(std::optional<quint32> argb, double lado, QWidget *parent)
    : VistaColorEmp(argb, parent), m_lado(lado)
{
    // A fractional side is rounded up to whole points, 14.5 to 15, so the circle is not cut.
    // sizeHint must round in the same way.
    setFixedSize(int(std::ceil(lado)), int(std::ceil(lado)));
    setAccessibleName(QString());
    taSeguirTema(this);
}

QSize MuestraColorEmp::sizeHint() const
{
    return {int(std::ceil(m_lado)), int(std::ceil(m_lado))};
}

void MuestraColorEmp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the 0.5 pen width is taken off each side, so the hairline's outer edge lies on the
    // widget's edge and is not clipped.
    const QRectF r = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    p.setPen(Qt::NoPen);
    p.setBrush(colorPintado());
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(TaColor::separador().actual(), 0.5));
    p.drawEllipse(r);
}

// ---- Pickable disc -------------------------------------------------------------------------

BotonMuestraColorEmp::BotonMuestraColorEmp(std::optional<quint32> argb, const QString &nombre, bool elegida,
                                           std::function<void()> alElegir, QWidget *parent)
    : QAbstractButton(parent), m_argb(argb), m_elegida(elegida)
{
    setFixedSize(34, 34);
    setCursor(Qt::PointingHandCursor);
    setToolTip(nombre);
    setAccessibleName(nombre);
    setCheckable(true);
    setChecked(elegida);
    // A checkable button has already toggled itself when clicked is emitted, so its state is first
    // put back to m_elegida. setChecked emits toggled but not clicked, so this does not run again.
    // The callback comes last and may be empty.
    connect(this, &QAbstractButton::clicked, this, [this, alElegir = std::move(alElegir)] {
        setChecked(m_elegida);   // the sheet decides what is chosen
        if (alElegir)
            alElegir();
    });
    taSeguirTema(this);
}

void BotonMuestraColorEmp::setElegida(bool elegida)
{
    // m_elegida is what paintEvent and the click handler read, while the checked state is what Qt
    // reports to assistive tools. The two must change together.
    m_elegida = elegida;
    setChecked(elegida);
    update();
}

bool BotonMuestraColorEmp::hitButton(const QPoint &pos) const
{
    // The clickable area is the disc of radius 17 around the centre (17, 17), not the whole
    // square. A click at (17, 0) gives 289, equal to the limit, and counts; the corner (0, 0)
    // gives 578 and does not.
    const QPointF c = QRectF(rect()).center();
    const QPointF d = QPointF(pos) - c;
    return d.x() * d.x() + d.y() * d.y() <= 17.0 * 17.0;
}

void BotonMuestraColorEmp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF muestra(3, 3, 28, 28);
    p.setPen(Qt::NoPen);
    p.setBrush(colorMuestraEmp(m_argb));
    p.drawEllipse(muestra);
    // The brush stays empty from here on; otherwise the chosen ring and the focus ring would fill
    // over the swatch and the checkmark.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(TaColor::separador().actual(), 0.5));
    p.drawEllipse(muestra.adjusted(0.25, 0.25, -0.25, -0.25));
    if (m_elegida) {
        QFont f = TaIconos::fuente(12);
        // The pixel size replaces the size the icon font was created with, so the checkmark keeps
        // its proportion to the 28-point swatch.
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(muestra, Qt::AlignCenter, TaIconos::glifo(QStringLiteral("checkmark")));
        p.setPen(QPen(TaColor::etiqueta().actual(), 2));
        // The 2-wide pen is centred on this outline, so the ring covers 0 to 2 from the widget's
        // edge. The swatch starts at 3, which leaves a gap of 1 between them.
        p.drawEllipse(QRectF(1, 1, 32, 32));
    }
    if (hasFocus()) {
        p.setPen(QPen(TaColor::marca().actual(), 1, Qt::DotLine));
        p.drawEllipse(QRectF(0.5, 0.5, 33, 33));
    }
}

// ---- Highlighted choice box ----------------------------------------------------------------

CasillaColorEmp::CasillaColorEmp(QWidget *muestra, const QString &titulo, const std::optional<QString> &detalle, QWidget *parent)
    : QWidget(parent), m_muestra(muestra)
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(6, 6, 6, 6);
    col->setSpacing(3);
    // The box becomes the sample's parent and so deletes it; the caller must not.
    muestra->setParent(this);
    col->addWidget(muestra, 0, Qt::AlignHCenter);
    m_titulo = taEtiqueta(titulo, TaEstilo::encabezado, std::nullopt, this);
    m_titulo->setAlignment(Qt::AlignHCenter);
    m_titulo->setWordWrap(true);
    col->addWidget(m_titulo);
    m_detalle = taEtiqueta(detalle.value_or(QString()), TaEstilo::nota, std::nullopt, this);
    m_detalle->setAlignment(Qt::AlignHCenter);
    m_detalle->setWordWrap(true);
    // The label exists even without a detail, so setDetalle can show it later. A detail that is
    // present but empty still counts as one and keeps its line; nullopt hides it.
    m_detalle->setVisible(detalle.has_value());
    col->addWidget(m_detalle);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void CasillaColorEmp::setDetalle(const std::optional<QString> &detalle)
{
    m_detalle->setText(detalle.value_or(QString()));
    m_detalle->setVisible(detalle.has_value());
}

// ---- Message preview -----------------------------------------------------------------------

VistaPreviaColorEmp::VistaPreviaColorEmp(std::optional<quint32> argb, QWidget *parent) : VistaColorEmp(argb, parent)
{
    setObjectName(QStringLiteral("vistaPreviaColor"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    taSeguirTema(this);
    // The base constructor has stored the colour already; this call is for the accessible name.
    // Inside a constructor the virtual call reaches this class's version, not one of a further
    // subclass.
    setArgb(argb);
}

void VistaPreviaColorEmp::setArgb(std::optional<quint32> argb)
{
    setAccessibleName(QStringLiteral("Vista previa de un mensaje: ") + taNombreColorEmpresa(argb));
    VistaColorEmp::setArgb(argb);
}

QSize VistaPreviaColorEmp::sizeHint() const
{
    // 51 points high: the padding above, 18 and 14 for the two lines with 3 between them, the
    // padding below and 4 to spare. The vertical policy is Fixed, so a layout gives exactly this
    // height.
    return {200, 6 + 18 + 3 + 14 + 6 + 4};
}

void VistaPreviaColorEmp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QString texto = QStringLiteral("¡Listo! Ya quedó.");
    // The time is read at each paint and no timer drives it, so it shows the moment of the last
    // repaint.
    const QString hora = QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
    const QFontMetricsF mt(taFuente(TaEstilo::cuerpo)), mh(taFuente(TaEstilo::nota));
    // The bubble is as wide as the longer of the two lines plus the side padding on both sides,
    // and sits 2 points from the right edge, centred vertically.
    const double ancho = std::max(mt.horizontalAdvance(texto), mh.horizontalAdvance(hora)) + 2 * 9.12;
    const double alto = 6.08 * 2 + mt.height() + 3.04 + mh.height();
    const QRectF burbuja(width() - ancho - 2, (height() - alto) / 2, ancho, alto);
    // Radius 16 except the top-trailing corner (4): a message of one's own.
    QPainterPath forma;
    const double R = 16, r = 4;
    // The outline runs clockwise from the end of the top-left curve. Each corner is a quadratic
    // curve whose control point is the square corner itself, so it meets both sides without a
    // kink.
    forma.moveTo(burbuja.left() + R, burbuja.top());
    forma.lineTo(burbuja.right() - r, burbuja.top());
    forma.quadTo(burbuja.topRight(), QPointF(burbuja.right(), burbuja.top() + r));
    forma.lineTo(burbuja.right(), burbuja.bottom() - R);
    forma.quadTo(burbuja.bottomRight(), QPointF(burbuja.right() - R, burbuja.bottom()));
    forma.lineTo(burbuja.left() + R, burbuja.bottom());
    forma.quadTo(burbuja.bottomLeft(), QPointF(burbuja.left(), burbuja.bottom() - R));
    forma.lineTo(burbuja.left(), burbuja.top() + R);
    forma.quadTo(burbuja.topLeft(), QPointF(burbuja.left() + R, burbuja.top()));
    p.fillPath(forma, colorPintado());
    // The same paddings that went into ancho and alto are taken off again here; change them in
    // both places. The text then hangs from the top and the time from the bottom, which leaves the
    // 3.04 gap between them.
    const QRectF dentro = burbuja.adjusted(9.12, 6.08, -9.12, -6.08);
    taEstilo(p, TaEstilo::cuerpo, TaColor(Qt::white));
    p.drawText(QRectF(dentro.left(), dentro.top(), dentro.width(), mt.height()), Qt::AlignRight | Qt::AlignVCenter, texto);
    QColor blanco(Qt::white);
    blanco.setAlphaF(0.75);
    taEstilo(p, TaEstilo::nota, TaColor(blanco));
    p.drawText(QRectF(dentro.left(), dentro.bottom() - mh.height(), dentro.width(), mh.height()), Qt::AlignRight | Qt::AlignVCenter,
               hora);
}

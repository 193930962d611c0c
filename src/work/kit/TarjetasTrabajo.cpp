/*
 * Provides an event filter that turns a left click on a widget into a callback, and three
 * containers that frame content: a row card, a tinted band and a scrolling column. The filter arms
 * on press and fires on release, so both events must reach the same widget. Card and band keep
 * only the state their painting needs and repaint when it really changes, while the column keeps a
 * trailing stretch that new widgets are inserted before.
 */
#include "work/kit/TarjetasTrabajo.h"

#include "work/kit/PieHojaTrabajo.h"

#include "theme/listas/TaFilaPulsable.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaPintura.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

// --- Task opener ---

AbrirTareaSiHay *AbrirTareaSiHay::aplicar(QWidget *contenido, const Tarea &tarea, std::function<void(const Tarea &)> onAbrir)
{
    // Checked before anything is built, so without an action the content gets no tooltip, filter
    // or pointer styling.
    if (!contenido || !onAbrir)
        return nullptr;
    return new AbrirTareaSiHay(contenido, tarea, std::move(onAbrir));
}

AbrirTareaSiHay::AbrirTareaSiHay(QWidget *contenido, const Tarea &tarea, std::function<void(const Tarea &)> onAbrir)
    : QObject(contenido), m_tarea(tarea), m_onAbrir(std::move(onAbrir))
{
    setObjectName(QStringLiteral("abrirTarea"));
    TaFilaPulsable::aplicar(contenido, 0, false);
    contenido->setToolTip(QStringLiteral("Abrir la tarea"));
    contenido->setAccessibleDescription(QStringLiteral("Botón"));
    // Clicks on the content's empty parts count too.
    contenido->setAttribute(Qt::WA_NoMousePropagation, false);
    contenido->installEventFilter(this);
}

bool AbrirTareaSiHay::eventFilter(QObject *objeto, QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
        // Another button clears the flag and, by returning false, lets its press continue to the
        // content.
        m_pulsado = static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton;
        return m_pulsado;
    case QEvent::MouseButtonDblClick:
        return true;   // one click opens; a second is no second opening
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(evento);
        // The position is local to the content, so dragging off before letting go cancels the
        // click: on a 200 × 40 widget, a release at (210, 20) opens nothing.
        const bool dentro = static_cast<QWidget *>(objeto)->rect().contains(e->position().toPoint());
        if (m_pulsado && e->button() == Qt::LeftButton && dentro) {
            // Disarmed before the call. A double click arrives as press, release, double click,
            // release, and the last release finds the flag false.
            m_pulsado = false;
            // Local copies, because the callback may destroy the content and this opener with it,
            // members included. Nothing of the object is read after the call.
            const auto abrir = m_onAbrir;
            const Tarea t = m_tarea;
            abrir(t);
            return true;
        }
        m_pulsado = false;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(objeto, evento);
}

// --- Row card ---

TarjetaFilaTrabajo::TarjetaFilaTrabajo(QWidget *contenido, bool seleccionada, double radio, QWidget *parent)
    : QWidget(parent), m_seleccionada(seleccionada), m_radio(radio)
{
    setObjectName(QStringLiteral("tarjetaFila"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    if (contenido)
        v->addWidget(contenido);
    taSeguirTema(this);
}

void TarjetaFilaTrabajo::setSeleccionada(bool s)
{
    if (s == m_seleccionada)
        return;
    m_seleccionada = s;
    update();
}

void TarjetaFilaTrabajo::paintEvent(QPaintEvent *)
{
    if (m_seleccionada)
        return;   // the list's own highlight shows through
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 0.5 pen is centred on its path, so a 0.25 inset keeps the whole hairline inside the
    // widget: at width 100 the path runs from 0.25 to 99.75 and the stroke from 0 to 100.
    const QPainterPath forma = TaPintura::redondeado(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), m_radio);
    p.fillPath(forma, TaColor::superficie().actual());
    p.setPen(QPen(TaColor::separador().actual(), 0.5));
    p.drawPath(forma);
}

void TarjetaFilaTrabajo::resizeEvent(QResizeEvent *evento)
{
    // The mask is in widget coordinates and does not scale, so it is rebuilt at each size. Qt also
    // stops delivering mouse events in the corners it cuts away.
    QWidget::resizeEvent(evento);
    // The content clipped to the rounded shape, selected or not.
    setMask(QRegion(TaPintura::redondeado(rect(), m_radio).toFillPolygon().toPolygon()));
}

// --- Header band ---

CabeceraBandaTrabajo::CabeceraBandaTrabajo(QWidget *contenido, const TaColor &color, QWidget *parent)
    : QWidget(parent), m_color(color)
{
    setObjectName(QStringLiteral("cabeceraBanda"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 12, 16, 12);   // 12.16, to the pixel
    // Left alignment keeps the content at its own width instead of stretching it across the band.
    if (contenido)
        v->addWidget(contenido, 0, Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    taSeguirTema(this);
}

void CabeceraBandaTrabajo::ponerColor(const TaColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void CabeceraBandaTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The drawing is delegated, so a change to the tint or bar belongs in `pintarBanda` and
    // affects its other callers too.
    CabeceraHojaTrabajo::pintarBanda(p, rect(), m_color);
}

// --- Sheet body ---

CuerpoHojaTrabajo::CuerpoHojaTrabajo(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("cuerpoHoja"));
    // The content follows the viewport's width, and no horizontal bar is ever shown, so added
    // widgets should be able to shrink or wrap.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *contenido = new QWidget(this);
    m_pila = new QVBoxLayout(contenido);
    m_pila->setContentsMargins(16, 16, 16, 16);
    m_pila->setSpacing(12);   // 12.16, to the pixel
    m_pila->addStretch(1);
    setWidget(contenido);
    taLienzo(viewport());
    // Must follow `setWidget`, which turns the background fill on; otherwise the content would
    // cover the canvas applied to the viewport.
    contenido->setAutoFillBackground(false);
}

void CuerpoHojaTrabajo::agregar(QWidget *w)
{
    // Inserts just before the stretch, keeping widgets at the top in call order: the first goes to
    // index 0 (count 1), the second to index 1 (count 2). Code that uses `pila()` directly must
    // leave the stretch last.
    m_pila->insertWidget(m_pila->count() - 1, w, 0, Qt::Alignment());
}

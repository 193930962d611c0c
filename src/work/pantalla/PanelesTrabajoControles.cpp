// The small controls of the work screen's panels: the segmented picker's segment and row, the
// long press that opens a row's menu, the hairline.
#include "work/pantalla/PanelesTrabajo.h"

#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

// Paints and wires the small controls the panels share, each taking its colours from the theme at
// paint time. segmentosTrabajo builds one exclusive button group and has segmentoTrabajo fill it,
// so a button's id in the group equals its place in the row. A segment draws its text, or a symbol
// once fijarSimbolo has set one, which copies the current text into the tooltip and so has to come
// after setText. The long press is a filter object on a list's viewport that raises the list's own
// context menu signal.
void SegmentoTrabajo::fijarSimbolo(const QString &simbolo)
{
    m_simbolo = simbolo;
    setToolTip(text());
    updateGeometry();
    update();
}

QSize SegmentoTrabajo::sizeHint() const
{
    // A symbol has a fixed width, so the text no longer counts; a text 60 wide asks for 76 by 26.
    if (!m_simbolo.isEmpty())
        return {36, 26};
    const QFontMetrics fm(taFuente(TaEstilo::subencabezado));
    return {fm.horizontalAdvance(text()) + 16, 26};
}

void SegmentoTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset keeps the antialiased outline inside the widget.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (isChecked()) {
        p.setPen(QPen(TaColor::separador().actual(), 0.5));
        p.setBrush(TaColor::superficie().actual());
        p.drawRoundedRect(r, 8, 8);
    } else if (m_encima) {
        p.setPen(Qt::NoPen);
        p.setBrush(TaColor::relleno().actual());
        p.drawRoundedRect(r, 8, 8);
    }
    // Disabled is tested first, so a checked segment that is disabled still gets the faint ink.
    const QColor tinta =
        !isEnabled() ? TaColor::etiqueta3().actual() : isChecked() ? TaColor::marca().actual() : TaColor::etiqueta2().actual();
    if (!m_simbolo.isEmpty()) {
        TaPintura::simbolo(p, r, m_simbolo, 15, tinta);
        return;
    }
    QFont f = taFuente(TaEstilo::subencabezado);
    f.setWeight(isChecked() ? QFont::DemiBold : QFont::Normal);
    p.setFont(f);
    p.setPen(tinta);
    // A 76-wide segment leaves 74 - 4 = 70 for a text measured at 60; the spare room takes up the
    // heavier weight of the checked state, and anything longer is elided.
    p.drawText(r, Qt::AlignCenter, p.fontMetrics().elidedText(text(), Qt::ElideRight, int(r.width()) - 4));
}

void SegmentoTrabajo::enterEvent(QEnterEvent *evento)
{
    m_encima = true;
    update();
    QToolButton::enterEvent(evento);
}

void SegmentoTrabajo::leaveEvent(QEvent *evento)
{
    m_encima = false;
    update();
    QToolButton::leaveEvent(evento);
}

namespace {

// Child of the view it watches, so it lives and dies with it. It only observes: eventFilter
// returns false throughout, and the press still selects or drags as usual.
class PulsacionLarga : public QObject {
public:
    explicit PulsacionLarga(QAbstractItemView *vista) : QObject(vista), m_vista(vista)
    {
        m_reloj.setSingleShot(true);
        m_reloj.setInterval(350);
        // The row is looked up when the time is up, not at the press, so a list that changed
        // meanwhile or a press on empty space opens nothing.
        QObject::connect(&m_reloj, &QTimer::timeout, this, [this] {
            if (m_vista->indexAt(m_punto).isValid())
                emit m_vista->customContextMenuRequested(m_punto);
        });
        // The filter sits on the viewport because mouse events arrive there, and indexAt expects
        // its coordinates.
        vista->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(evento);
            if (e->button() == Qt::LeftButton) {
                m_punto = e->position().toPoint();
                m_reloj.start();
            }
            break;
        }
        case QEvent::MouseMove:
            // Small jitter is allowed: a move of (3, 3) adds up to 6 and keeps the timer, (4, 3)
            // adds up to 7 and stops it.
            if (m_reloj.isActive() && (static_cast<QMouseEvent *>(evento)->position().toPoint() - m_punto).manhattanLength() > 6)
                m_reloj.stop();
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::Leave:
        case QEvent::DragEnter:
            m_reloj.stop();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QAbstractItemView *m_vista;
    QTimer m_reloj;
    QPoint m_punto;
};

} // namespace

void pulsacionLargaAbreMenu(QAbstractItemView *vista)
{
    new PulsacionLarga(vista);
}

LineaTrabajo::LineaTrabajo(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    // Lets clicks and hover through to whatever lies beneath the line.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineaTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), TaColor::separador().actual());
}

QToolButton *segmentoTrabajo(QButtonGroup *grupo, QWidget *padre, const QString &texto, const QString &nombre)
{
    auto *b = new SegmentoTrabajo(padre);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setAccessibleName(texto);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The count is read before the button joins, which gives ids 0, 1, 2 in order of creation.
    grupo->addButton(b, grupo->buttons().size());
    return b;
}

QList<QToolButton *> segmentosTrabajo(QWidget *padre, const QStringList &textos, const QString &nombreBase)
{
    QList<QToolButton *> r;
    // The group belongs to the parent widget, as the buttons do; no segment starts checked, so the
    // caller picks the first one.
    auto *grupo = new QButtonGroup(padre);
    grupo->setExclusive(true);
    for (int i = 0; i < textos.size(); ++i)
        r.append(segmentoTrabajo(grupo, padre, textos[i], nombreBase + QLatin1Char('.') + QString::number(i)));
    return r;
}

/*
 * Drag and drop events reach this object through an event filter on the target widget and on the
 * children registered with cubrir, so neither needs a subclass. eventFilter sends a covered
 * child's events to eventoCubierto and handles the widget's own itself; both switch the highlight
 * through ponerEncima and pass the local files of a drop to the callback. ponerEncima only sets a
 * goal for the animated opacity, whose change signal shows, repaints and hides a layer over the
 * widget. The layer paints from the current label, shape and colours, so a change to them needs no
 * more than a repaint.
 */
#include "theme/controles/TaSoltarArchivos.h"

#include "theme/color/TaMarcaEmpresa.h"
#include "theme/controles/TaAccesible.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaDisenoEtiqueta.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaValorAnimado.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

constexpr double kGrosor = 2;
constexpr double kMargenInsigniaH = 12.16;
constexpr double kMargenInsigniaV = 6.08;
constexpr double kMargenFuera = 12;   // between the badge and the widget's sides, at the least
const QString kSimbolo = QStringLiteral("arrow.down.doc");

// The label cut to fit a badge in a widget `ancho` wide.
QString rotuloEn(const QString &rotulo, double ancho, const QFont &fuente)
{
    // The symbol's width and both side margins come off first. In a widget 200 wide with a symbol
    // measuring 20, the label gets 200 - 2 * (12 + 12.16) - 20 = 131.68. The floor of 0 below
    // keeps a very narrow widget from asking for a negative width.
    const double simbolo = TaDisenoEtiqueta::medir(kSimbolo, QString(), fuente).width();
    const double cabe = ancho - 2 * (kMargenFuera + kMargenInsigniaH) - simbolo;
    return QFontMetricsF(fuente).elidedText(rotulo, Qt::ElideRight, std::max(0.0, cabe));
}

using PintarCapa = std::function<void(QPainter &, const QRectF &)>;

// The drawing is left to a function given at construction. Mouse input passes through to what lies
// below, and the layer starts hidden until the opacity rises above 0.
class Capa : public QWidget {
public:
    Capa(QWidget *parent, PintarCapa pintar)
        : QWidget(parent)
        , m_pintar(std::move(pintar))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        TaAccesible::fijarRol(this, QAccessible::Graphic);
        TaAccesible::ocultar(this);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_pintar(p, rect());
    }

private:
    PintarCapa m_pintar;
};

} // namespace

TaSoltarArchivos *TaSoltarArchivos::aplicar(QWidget *widget, bool activo, const QString &rotulo, double radio,
                                            bool capsula, AlSoltar onSoltar)
{
    // The widget owns the returned object as its QObject parent, so the caller must not keep the
    // pointer beyond the widget's life.
    return new TaSoltarArchivos(widget, activo, rotulo, radio, capsula, std::move(onSoltar));
}

TaSoltarArchivos::TaSoltarArchivos(QWidget *widget, bool activo, const QString &rotulo, double radio, bool capsula,
                                   AlSoltar onSoltar)
    : QObject(widget)
    , m_widget(widget)
    , m_activo(activo)
    , m_rotulo(rotulo)
    , m_radio(radio)
    , m_capsula(capsula)
    , m_onSoltar(std::move(onSoltar))
    , m_opacidad(new TaValorAnimado(0, this))
{
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
    m_capa = new Capa(widget, [this](QPainter &p, const QRectF &r) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setOpacity(m_opacidad->valor());
        const QPainterPath f = forma(r, m_radio, m_capsula);
        p.fillPath(f, colorRelleno());
        QPen borde(colorBorde(), kGrosor, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        borde.setDashPattern({6 / kGrosor, 4 / kGrosor}); // in line widths
        borde.setMiterLimit(10);
        p.strokePath(f, borde);

        // The badge, centred, with a soft shadow 2 points below it.
        const QFont fuente = taFuente(TaEstilo::encabezado);
        const QString rotulo = rotuloEn(m_rotulo, r.width(), fuente);
        const QSizeF t = TaDisenoEtiqueta::medir(kSimbolo, rotulo, fuente);
        QRectF insignia(0, 0, t.width() + 2 * kMargenInsigniaH, t.height() + 2 * kMargenInsigniaV);
        insignia.moveCenter(r.center());
        const QColor sombra = TaColor::sombra().actual();
        // Painted from the widest capsule inwards: i = 4 has a tenth of the shadow's alpha and i =
        // 1 four tenths. The capsules overlap, so the shadow darkens towards the badge.
        for (int i = 4; i >= 1; --i) {
            QColor c = sombra;
            c.setAlphaF(sombra.alphaF() * (1.0 - i / 5.0) / 2);
            p.fillPath(TaPintura::capsula(insignia.translated(0, 2).adjusted(-i, -i, i, i)), c);
        }
        p.fillPath(TaPintura::capsula(insignia), colorInsignia());
        TaDisenoEtiqueta::pintar(p, insignia, kSimbolo, rotulo, fuente, Qt::white);
    });
    // Visibility follows the animated value rather than m_encima, so the layer stays up while it
    // fades out and hides at 0.
    connect(m_opacidad, &TaValorAnimado::cambio, m_capa, [this](double o) {
        m_capa->setVisible(o > 0);
        m_capa->update();
    });
    connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, m_capa, qOverload<>(&QWidget::update));
}

void TaSoltarArchivos::setActivo(bool activo)
{
    // Turning it off in the middle of a drag fades the highlight out. Turning it on shows nothing
    // by itself; that waits for a later drag event.
    m_activo = activo;
    if (!activo)
        ponerEncima(false);
}

void TaSoltarArchivos::setRotulo(const QString &rotulo)
{
    if (rotulo == m_rotulo)
        return;
    m_rotulo = rotulo;
    m_capa->update();
}

QString TaSoltarArchivos::rotuloVisible() const
{
    // Uses the same cut and font as the painting, so both give the same text. Once the widget is
    // gone the label comes back whole.
    return m_widget ? rotuloEn(m_rotulo, m_widget->width(), taFuente(TaEstilo::encabezado)) : m_rotulo;
}

void TaSoltarArchivos::cubrir(QWidget *hijo)
{
    // A second registration would install nothing new, so null and repeated children are dropped
    // here.
    if (!hijo || m_cubiertos.contains(hijo))
        return;
    m_cubiertos.append(hijo);
    hijo->setAcceptDrops(true);
    hijo->installEventFilter(this);
}

double TaSoltarArchivos::opacidad() const
{
    return m_opacidad->valor();
}

QPainterPath TaSoltarArchivos::forma(const QRectF &r, double radio, bool capsula)
{
    // A stroke is centred on its path, so half of it would fall outside the layer and be clipped.
    // A 100 by 40 rectangle gives a shape of 98 by 38.
    const QRectF dentro = r.adjusted(kGrosor / 2, kGrosor / 2, -kGrosor / 2, -kGrosor / 2);
    return capsula ? TaPintura::capsula(dentro) : TaPintura::redondeado(dentro, radio);
}

QColor TaSoltarArchivos::colorRelleno()
{
    return TaColor::tinte(TaColor::marca()).actual();
}

QColor TaSoltarArchivos::colorBorde()
{
    return TaColor::marca().actual();
}

QColor TaSoltarArchivos::colorInsignia()
{
    return TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual();
}

void TaSoltarArchivos::ponerEncima(bool encima)
{
    // Drag moves arrive continuously; without this check each would start the animation again.
    if (encima == m_encima)
        return;
    m_encima = encima;
    if (encima && m_widget) {
        // The layer is fitted and raised at each showing, since children created after it would
        // otherwise cover it.
        m_capa->setGeometry(m_widget->rect());
        m_capa->raise();
    }
    m_opacidad->ir(encima ? 1 : 0, TaMovimiento::kResaltadoMs);
}

// Returning true keeps the event from the child; false lets the child handle it as usual.
bool TaSoltarArchivos::eventoCubierto(QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto *e = static_cast<QDragMoveEvent *>(evento);
        if (!m_activo || locales(e->mimeData()->urls()).isEmpty()) {
            ponerEncima(false);
            return false;
        }
        e->acceptProposedAction();
        ponerEncima(true);
        return true;
    }
    case QEvent::DragLeave:
        ponerEncima(false);
        return false;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(evento);
        // A drop ends the drag without a DragLeave, so the highlight is cleared here, before the
        // callback runs.
        ponerEncima(false);
        const QList<QUrl> archivos = locales(e->mimeData()->urls());
        if (!m_activo || archivos.isEmpty())
            return false;
        e->acceptProposedAction();
        if (m_onSoltar)
            m_onSoltar(archivos);
        return true;
    }
    default:
        return false;
    }
}

bool TaSoltarArchivos::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != m_widget) {
        // The entries are guarded pointers: a deleted child turns null and matches no object.
        for (const QPointer<QWidget> &c : std::as_const(m_cubiertos))
            if (c == objeto)
                return eventoCubierto(evento);
        return false;
    }
    switch (evento->type()) {
    case QEvent::DragEnter: {
        auto *e = static_cast<QDragEnterEvent *>(evento);
        // Only the presence of URLs is checked here; whether they are local files is decided at
        // the drop. Ignoring the event and returning true refuses the drag without the widget's
        // own handler seeing it.
        if (!m_activo || !e->mimeData()->hasUrls()) {
            e->ignore();
            return true;
        }
        e->acceptProposedAction();
        ponerEncima(true);
        return true;
    }
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(evento);
        if (m_activo && e->mimeData()->hasUrls())
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }
    case QEvent::DragLeave:
        ponerEncima(false);
        return true;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(evento);
        ponerEncima(false);
        if (!m_activo) {
            e->ignore();
            return true;
        }
        const QList<QUrl> archivos = locales(e->mimeData()->urls());
        if (archivos.isEmpty()) {
            e->ignore();
            return true;
        }
        e->acceptProposedAction();
        if (m_onSoltar)
            m_onSoltar(archivos);
        return true;
    }
    case QEvent::Resize:
        // No layout manages the layer, so it follows the widget's size here. Returning false
        // leaves the resize to the widget as well.
        m_capa->setGeometry(m_widget->rect());
        return false;
    default:
        return false;
    }
}

// Order and duplicates are kept: a file, a web link and the same file again give that file twice.
QList<QUrl> TaSoltarArchivos::locales(const QList<QUrl> &urls)
{
    QList<QUrl> r;
    for (const QUrl &u : urls)
        if (u.isLocalFile())
            r.append(u);
    return r;
}

// Applies the same test as locales, so for the same input the two results match index by index.
QStringList TaSoltarArchivos::rutasLocales(const QList<QUrl> &urls)
{
    QStringList r;
    for (const QUrl &u : urls)
        if (u.isLocalFile())
            r.append(u.toLocalFile());
    return r;
}

#include "chat/TiraFiltrosChats.h"

#include "chat/TaChipFiltro.h"
#include "theme/color/TaColor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The fade over the trailing edge of the chip strip: the canvas colour from clear to solid, 18
// points wide; clicks go through it to the chips. It shows only while chips lie beyond that edge:
// scrolled to the end, or with every chip in view, the last chip is not faded into a cut word.
// Nor is a chip under it: a chip reads whole or not at all. The canvas starts where the last chip
// that fits whole ends, solid from where the next one begins, so the strip never ends in a stub of
// a capsule and its symbol, nor in "Ca…"; the ones beyond come into view as it scrolls.
class DesvanecidoBorde : public QWidget {
public:
    static constexpr int kAncho = 18;
    DesvanecidoBorde(QScrollArea *padre, QList<TaChipFiltro *> chips) : QWidget(padre), m_chips(std::move(chips))
    {
        setObjectName(QStringLiteral("desvanecido"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        padre->installEventFilter(this);
        for (TaChipFiltro *chip : std::as_const(m_chips))
            chip->installEventFilter(this);   // a count that widens a chip moves the ones after it
        taSeguirTema(this);
        QScrollBar *barra = padre->horizontalScrollBar();
        const auto seguir = [this, barra] {
            colocar();
            setVisible(barra->value() < barra->maximum());
        };
        connect(barra, &QScrollBar::valueChanged, this, seguir);
        connect(barra, &QScrollBar::rangeChanged, this, seguir);
        seguir();
        raise();
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Resize || (objeto != parentWidget() && evento->type() == QEvent::Move))
            colocar();
        return QWidget::eventFilter(objeto, evento);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor lienzo = TaColor::lienzo().actual();
        QLinearGradient g(0, 0, m_rampa, 0);
        g.setColorAt(0, QColor(lienzo.red(), lienzo.green(), lienzo.blue(), 0));
        g.setColorAt(1, lienzo);
        p.fillRect(QRect(0, 0, m_rampa, height()), g);
        p.fillRect(QRect(m_rampa, 0, width() - m_rampa, height()), lienzo);
    }

private:
    void colocar()
    {
        auto *padre = static_cast<QScrollArea *>(parentWidget());
        const int fin = padre->width();
        // The end of the last chip that lies whole before the edge, and where the next one begins
        // (the chips stand in order).
        int ultimoFin = -1;
        int siguiente = fin;
        for (const TaChipFiltro *chip : std::as_const(m_chips)) {
            const int x = chip->mapTo(padre, QPoint(0, 0)).x();
            if (x + chip->width() <= fin)
                ultimoFin = x + chip->width();
            else
                siguiente = std::min(siguiente, x);
        }
        // No chip whole in view (a strip narrower than one chip): the plain fade at the edge.
        const int inicio = ultimoFin >= 0 ? ultimoFin : std::max(0, fin - kAncho);
        m_rampa = ultimoFin >= 0 ? std::clamp(siguiente - inicio, 0, kAncho) : kAncho;
        setGeometry(inicio, 0, fin - inicio, padre->height());
        update();
    }

    int m_rampa = kAncho;
    QList<TaChipFiltro *> m_chips;
};

} // namespace

TiraFiltrosChats::TiraFiltrosChats(FiltroChats elegido, std::function<void(FiltroChats)> alElegir, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("tiraFiltros"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(38);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    auto *fila = new QWidget(this);
    fila->setAutoFillBackground(false);
    auto *caja = new QHBoxLayout(fila);
    caja->setContentsMargins(kMargen, 6, kMargen, 6);
    caja->setSpacing(kEspacio);
    for (FiltroChats f : todosFiltrosChats()) {
        auto *chip = new TaChipFiltro(f, f == elegido, 0, [alElegir, f] {
            if (alElegir)
                alElegir(f);
        }, fila);
        chip->installEventFilter(this);   // a count that widens a chip moves the ones after it
        m_chips.append(chip);
        caja->addWidget(chip);
    }
    caja->addStretch(1);
    setWidget(fila);
    viewport()->installEventFilter(this);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TiraFiltrosChats::aParada);
    new DesvanecidoBorde(this, m_chips);
}

int TiraFiltrosChats::parada(const TaChipFiltro *chip) const
{
    return chip == m_chips.front() ? 0 : chip->x() - kEspacio;
}

QList<int> TiraFiltrosChats::paradas() const
{
    const int maximo = horizontalScrollBar()->maximum();
    QList<int> r;
    for (const TaChipFiltro *chip : m_chips)
        if (const int v = parada(chip); v < maximo && (r.isEmpty() || v > r.back()))
            r << v;
    r << maximo;   // the row ends where a chip begins (ajustarFin), or is not widened yet
    return r;
}

void TiraFiltrosChats::mostrarEntero(TaChipFiltro *chip)
{
    if (!chip)
        return;
    if (QLayout *l = widget()->layout())
        l->activate();   // the chips at their sizes now (a count just changed)
    const int v = horizontalScrollBar()->value(), ancho = viewport()->width();
    if (chip->x() >= v && chip->x() + chip->width() <= v + ancho)
        return;
    const QList<int> p = paradas();
    int destino = p.back();
    for (const int s : p)
        if (chip->x() >= s && chip->x() + chip->width() <= s + ancho) {
            destino = s;
            if (chip->x() < v)
                break;   // brought in from the leading side: the last stop that shows it
        } else if (destino != p.back() && chip->x() >= v) {
            break;   // from the trailing side: the first one that does
        }
    horizontalScrollBar()->setValue(destino);
}

bool TiraFiltrosChats::eventFilter(QObject *objeto, QEvent *evento)
{
    // A wheel turned sideways, up or down moves the strip a chip at a time.
    if (objeto == viewport() && evento->type() == QEvent::Wheel) {
        const int n = m_rueda.pasos(static_cast<QWheelEvent *>(evento));
        const QList<int> p = paradas();
        const int v = horizontalScrollBar()->value();
        qsizetype i = std::lower_bound(p.begin(), p.end(), v) - p.begin();
        if (n > 0)
            i = std::max<qsizetype>(0, i - n);
        else if (n < 0)
            i = std::min(p.size() - 1, i - n);
        m_rueda.tope(i == 0, i == p.size() - 1);
        horizontalScrollBar()->setValue(p.value(i));
        return true;
    }
    // A narrower or wider strip, or a count that moved the chips: the end and the stop again.
    if (evento->type() == QEvent::Resize || (objeto != viewport() && evento->type() == QEvent::Move)) {
        ajustarFin();
        aParada();
    }
    return QScrollArea::eventFilter(objeto, evento);
}

// The row reaches the stop from which the last chips all fit: its end is then a stop, and at it
// the leading chip is whole too.
void TiraFiltrosChats::ajustarFin()
{
    if (m_chips.isEmpty())
        return;
    const int ancho = viewport()->width();
    // Where the row puts the chips, from their sizes: read from their places when a count has
    // just resized one, before the row moved the ones after it, the end was the old one, and a
    // row held narrower than its chips laid them one over another.
    QList<int> paradasNuevas;
    int x = kMargen;
    for (const TaChipFiltro *chip : std::as_const(m_chips)) {
        paradasNuevas << (paradasNuevas.isEmpty() ? 0 : x - kEspacio);
        x += chip->width() + kEspacio;
    }
    const int fin = x - kEspacio + kMargen;
    int minimo = 0;
    if (fin > ancho) {
        for (const int v : std::as_const(paradasNuevas))
            if (fin - v <= ancho) {
                minimo = v + ancho;
                break;
            }
    }
    if (widget()->minimumWidth() != minimo)
        widget()->setMinimumWidth(minimo);
}

// Any scroll ends at a stop: the nearest one on from where it was asked for (the keyboard's focus
// moved to a chip, a caller's own value).
void TiraFiltrosChats::aParada()
{
    const int v = horizontalScrollBar()->value();
    const QList<int> p = paradas();
    const auto s = std::lower_bound(p.begin(), p.end(), v);
    if (s != p.end() && *s != v)
        horizontalScrollBar()->setValue(*s);
}

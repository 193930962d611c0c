/*
 * Makes the status badges, level pills, icon squares, chips and bullet lines of the company
 * screens. Most functions just choose text, colour and tone for a themed control; the selected
 * row's capsule paints itself, with the same paddings in its size and in its drawing. The chip
 * list has no layout: one width test decides between row and column, and the size hints, the
 * height and the placing all rest on it. A list made from given chips also watches them being
 * hidden or shown, and asks its layout for new room when its form changes.
 */
#include "company/comun/vistas/InsigniasEmp.h"

#include "company/comun/vistas/IdentidadEmp.h"

#include "theme/color/TaApariencia.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaIconoCuadro.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kHueco = 6;
}

QWidget *badgeEstatus(bool activo, bool online, bool seleccionado, QWidget *parent)
{
    // This case has to come first: the capsule's text follows `activo` alone, so one built for an
    // active member who is offline would read "En línea".
    if (activo && !online)
        return nullptr;
    if (seleccionado)
        return new CapsulaEstatusEmp(activo, online, parent);
    if (!activo)
        return chipEmpresa(QStringLiteral("Baja"), TaColor::gris(), QStringLiteral("person.crop.circle.badge.minus"), parent);
    return chipEmpresa(QStringLiteral("En línea"), TaColor::verde(), QStringLiteral("circle.fill"), parent);
}

CapsulaEstatusEmp::CapsulaEstatusEmp(bool activo, bool online, QWidget *parent)
    : QWidget(parent), m_texto(activo ? QStringLiteral("En línea") : QStringLiteral("Baja")), m_punto(activo && online)
{
    setAccessibleName(m_texto);
    // Measured once, here; m_texto and m_punto are already set by the initializer list, and
    // sizeHint reads both.
    setFixedSize(sizeHint());
    connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, this, [this] { update(); });
    taSeguirTema(this);
}

QFont CapsulaEstatusEmp::fuente() const
{
    QFont f = taFuente(TaEstilo::nota);
    f.setWeight(QFont::DemiBold);
    return f;
}

QColor CapsulaEstatusEmp::tinta() const
{
    // The colour is looked up at each paint, which is why a repaint is enough when the company's
    // colour changes. Without a company colour an empty value is passed on and marcaSolida
    // chooses.
    const std::optional<quint32> c = TaMarcaEmpresa::compartida().colorMarca();
    return TaColor::marcaSolida(c ? std::optional<qint64>(*c) : std::nullopt).actual();
}

QSize CapsulaEstatusEmp::sizeHint() const
{
    const QFontMetrics fm(fuente());
    // The dot takes 10 px and a gap of 4. With a text 50 px wide the capsule is 8 + 14 + 50 + 8 =
    // 80 px, or 66 without the dot. paintEvent uses the same numbers, so change them together.
    const int punto = m_punto ? 10 + 4 : 0;
    return {8 + punto + fm.horizontalAdvance(m_texto) + 8, fm.height() + 6};
}

void CapsulaEstatusEmp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QPainterPath capsula = TaPintura::redondeado(r, r.height() / 2);
    p.fillPath(capsula, Qt::white);
    p.setPen(tinta());
    qreal x = 8;
    if (m_punto) {
        p.setFont(TaIconos::fuente(10, true));
        p.drawText(QRectF(x, 0, 10, r.height()), Qt::AlignCenter, TaIconos::glifo(QStringLiteral("circle.fill")));
        x += 14;
    }
    p.setFont(fuente());
    // What is left between the start of the text and the right padding: 80 - 22 - 8 = 50 px in the
    // case with the dot, exactly the text's width.
    p.drawText(QRectF(x, 0, r.width() - x - 8, r.height()), Qt::AlignVCenter | Qt::AlignLeft, m_texto);
}

TaPastilla *nivelPill(int nivel, QWidget *parent)
{
    const QString n = QString::number(nivel);
    return new TaPastilla(QStringLiteral("N") + n, std::nullopt, nivel == 1 ? TaColor::verde() : TaColor::gris(),
                          TaPastillaTono::tinte, {}, QStringLiteral("Nivel ") + n + QStringLiteral(" del organigrama"), parent);
}

TaIconoCuadro *empIconoCuadro(const QString &icono, const TaColor &color, double lado, QWidget *parent)
{
    return new TaIconoCuadro(icono, color, lado, TaIconoCuadroTono::tinte, parent);
}

TaIconoCuadro *empIconoSolido(const QString &icono, const TaColor &color, double lado, QWidget *parent)
{
    return new TaIconoCuadro(icono, color, lado, TaIconoCuadroTono::solido, parent);
}

ChipFiltroEmp::ChipFiltroEmp(const QString &texto, const TaColor &color, std::function<void()> onQuitar, QWidget *parent)
    : QWidget(parent)
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(kHueco);
    // The pill itself carries the callback. This widget does not remove or hide itself on a click;
    // that is left to onQuitar.
    m_pastilla = new TaPastilla(texto, QStringLiteral("xmark.circle.fill"), color, TaPastillaTono::tinte, std::move(onQuitar),
                                QStringLiteral("Quitar el filtro «") + texto + QStringLiteral("»"), this);
    m_pastilla->setAccessibleName(QStringLiteral("Quitar el filtro ") + texto);
    m_pastilla->setCursor(Qt::PointingHandCursor);
    h->addWidget(m_pastilla);
    h->addStretch(0);
}

ChipsLista::ChipsLista(const QStringList &valores, const TaColor &color, QWidget *parent) : QWidget(parent), m_hueco(kHueco)
{
    for (const QString &v : valores)
        m_chips.append(chipEmpresa(v, color, std::nullopt, this));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    colocar();
}

ChipsLista::ChipsLista(const QList<TaPastilla *> &chips, int hueco, QWidget *parent)
    : QWidget(parent), m_chips(chips), m_hueco(hueco), m_alturaFija(true)
{
    // The chips become children of the list, and the filter lets it follow one being hidden or
    // shown later.
    for (TaPastilla *c : m_chips) {
        c->setParent(this);
        c->installEventFilter(this);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    colocar();
}

QList<TaPastilla *> ChipsLista::visibles() const
{
    QList<TaPastilla *> r;
    // isHidden rather than isVisible: children of a list not yet on screen are not visible, and
    // they must still be counted when it is measured.
    for (TaPastilla *c : m_chips)
        if (!c->isHidden())
            r.append(c);
    return r;
}

bool ChipsLista::enFilaA(int ancho) const
{
    const QList<TaPastilla *> chips = visibles();
    int total = 0;
    for (qsizetype i = 0; i < chips.size(); ++i)
        total += chips[i]->sizeHint().width() + (i ? m_hueco : 0);
    return total <= ancho;
}

int ChipsLista::heightForWidth(int ancho) const
{
    const QList<TaPastilla *> chips = visibles();
    if (chips.isEmpty())
        return 0;
    // A row is as tall as its tallest chip, a column as its chips and gaps together: three of 20
    // px with a gap of 6 need 20 or 72.
    if (enFilaA(ancho)) {
        int alto = 0;
        for (TaPastilla *c : chips)
            alto = std::max(alto, c->sizeHint().height());
        return alto;
    }
    int alto = 0;
    for (qsizetype i = 0; i < chips.size(); ++i)
        alto += chips[i]->sizeHint().height() + (i ? m_hueco : 0);
    return alto;
}

QSize ChipsLista::sizeHint() const
{
    const QList<TaPastilla *> chips = visibles();
    int ancho = 0;
    for (qsizetype i = 0; i < chips.size(); ++i)
        ancho += chips[i]->sizeHint().width() + (i ? m_hueco : 0);
    // Of a fixed height, the height at the width it was given (a row until it is laid out).
    const bool medida = m_alturaFija && testAttribute(Qt::WA_Resized);
    return {ancho, heightForWidth(medida ? width() : ancho)};
}

QSize ChipsLista::minimumSizeHint() const
{
    // The narrowest form is the column, so the widest chip sets the least width. With a fixed
    // height the least height comes from sizeHint, or the column's height would be demanded even
    // where the row fits.
    int ancho = 0;
    for (TaPastilla *c : visibles())
        ancho = std::max(ancho, c->sizeHint().width());
    return {ancho, m_alturaFija ? sizeHint().height() : heightForWidth(ancho)};
}

void ChipsLista::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    // The height depends on the form, so the layout is told when the form flips and not at each
    // resize. m_enFila holds the form last announced.
    if (m_alturaFija && enFilaA(width()) != m_enFila) {
        m_enFila = !m_enFila;
        updateGeometry();
    }
    colocar();
}

bool ChipsLista::eventFilter(QObject *objeto, QEvent *evento)
{
    // These events come when a chip itself is hidden or shown, not when the whole window is. The
    // sum of widths has changed, so form, size and places are all worked out again. The event
    // still goes on to the chip.
    if (evento->type() == QEvent::HideToParent || evento->type() == QEvent::ShowToParent) {
        m_enFila = enFilaA(width());
        updateGeometry();
        colocar();
    }
    return QWidget::eventFilter(objeto, evento);
}

void ChipsLista::colocar()
{
    const bool fila = enFilaA(width());
    int x = 0, y = 0;
    const int alto = heightForWidth(width());
    for (TaPastilla *c : visibles()) {
        const QSize s = c->sizeHint();
        if (fila) {
            // Chips lower than the row are centred in it: one of 20 px in a row of 24 stands at y
            // = 2.
            c->setGeometry(x, (alto - s.height()) / 2, s.width(), s.height());
            x += s.width() + m_hueco;
        } else {
            c->setGeometry(0, y, s.width(), s.height());
            y += s.height() + m_hueco;
        }
    }
}

ListaVinetas::ListaVinetas(const QStringList &valores, const QString &icono, QWidget *parent)
    : QWidget(parent), m_textos(valores)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    for (const QString &t : valores) {
        auto *fila = new QHBoxLayout;
        fila->setSpacing(6);
        auto *simbolo = new QLabel(TaIconos::glifo(icono), this);
        simbolo->setFont(TaIconos::fuente(13, true));
        auto *texto = new QLabel(t, this);
        texto->setTextFormat(Qt::PlainText);
        texto->setWordWrap(true);
        // Aligned to the top so that the symbol stays beside the first line when the text wraps.
        fila->addWidget(simbolo, 0, Qt::AlignTop);
        fila->addWidget(texto, 1);
        v->addLayout(fila);
    }
}

// The mood card's cells and the row that lays them out in lines.
#include "feed/muro/cultura/TarjetaAnimoMuro.h"

#include "feed/FeedPulsoStore.h"
#include "feed/muro/cultura/TextosAnimo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaPinturaCopiada.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCelda = 64;
constexpr int kCirculo = 36;

TaColor gris() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }

} // namespace

// --- a cell -------------------------------------------------------------------------------------

FeedCeldaAnimo::FeedCeldaAnimo(int valor, QWidget *parent) : QAbstractButton(parent), m_valor(valor)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    const FeedMood &m = kFeedMoods.at(size_t(valor - 1));
    setAccessibleName(QString::fromUtf8(m.etiqueta));
    fijarActual(false);
    // The store decides what is marked, never the click.
    connect(this, &QAbstractButton::clicked, this, [this] { setChecked(!isChecked()); });
}

void FeedCeldaAnimo::fijarActual(bool actual)
{
    // Every refresh of the card marks its cells again: one that stays as it was repaints nothing.
    if (actual == isChecked() && !toolTip().isEmpty())
        return;
    setChecked(actual);
    const QString etiqueta = QString::fromUtf8(kFeedMoods.at(size_t(m_valor - 1)).etiqueta);
    setToolTip(actual ? QStringLiteral("Tu ánimo de hoy: ") + etiqueta
                      : QStringLiteral("Registrar «") + etiqueta + QStringLiteral("» como tu ánimo de hoy"));
    update();
}

QSize FeedCeldaAnimo::sizeHint() const
{
    return {kCelda, 4 + kCirculo + 3 + 14 + 4};
}

void FeedCeldaAnimo::paintEvent(QPaintEvent *e)
{
    // Painted again over the same pixels (the feed shown again), the kept picture is copied: the
    // ten cells' rings and texts drawn again were about 2 M instructions.
    const TaColor c = TaColor::animo(m_valor);
    TaFormaGuardada::Clave clave;
    clave << m_valor << actual() << hasFocus() << size() << c.actual() << TaColor::tinte(c).actual()
          << TaColor::separador().actual() << TaColor::etiqueta().actual() << gris().actual() << TaColor::marca().actual()
          << logicalDpiY();
    // The fonts by hash and spacing (their whole description, QFont::key, was a tenth of the copy).
    for (const QFont &f : {taFuente(TaEstilo::titulo3), taFuente(TaEstilo::nota)})
        clave << qHash(f) << f.letterSpacing() << int(f.letterSpacingType()) << f.wordSpacing() << int(f.capitalization());
    TaPinturaCopiada::pintar(*this, e, clave.bytes(), [this] { pintarCelda(); }, TaPinturaCopiada::Sitio::mismo);
}

void FeedCeldaAnimo::pintarCelda()
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const FeedMood &m = kFeedMoods.at(size_t(m_valor - 1));
    const TaColor c = TaColor::animo(m_valor);
    const QRectF circulo((width() - kCirculo) / 2.0, 4, kCirculo, kCirculo);
    if (actual()) {
        p.setBrush(TaColor::tinte(c).actual());
        p.setPen(QPen(c.actual(), 1.5));
        p.drawEllipse(circulo.adjusted(0.75, 0.75, -0.75, -0.75));
    } else {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(TaColor::separador().actual(), 0.5));
        p.drawEllipse(circulo.adjusted(0.25, 0.25, -0.25, -0.25));
    }
    QFont fe = taFuente(TaEstilo::titulo3);
    p.setFont(fe);
    p.setPen(TaColor::etiqueta().actual());
    TaPintura::textoCorto(p, circulo, Qt::AlignCenter, QString::fromUtf8(m.emoji), fe, m_emoji);
    const QRectF texto(2, circulo.bottom() + 3, width() - 4, 14);
    // Shrinks to 80 % before it is cut; fitted once per width and weight.
    const QString clave = QString::number(width()) + (actual() ? u'b' : u'n');
    if (clave != m_claveEtiqueta) {
        QFont fl = taFuente(TaEstilo::nota);
        if (actual())
            fl.setWeight(QFont::DemiBold);
        const QString etiqueta = QString::fromUtf8(m.etiqueta);
        QFontMetricsF fm(fl);
        if (fm.horizontalAdvance(etiqueta) > texto.width()) {
            fl.setPointSizeF(fl.pointSizeF() * std::max(0.8, texto.width() / fm.horizontalAdvance(etiqueta)));
            fm = QFontMetricsF(fl);
        }
        m_claveEtiqueta = clave;
        m_fuenteEtiqueta = fl;
        m_etiquetaCabe = fm.elidedText(etiqueta, Qt::ElideRight, texto.width());
    }
    p.setPen((actual() ? TaColor::etiqueta() : gris()).actual());
    TaPintura::textoCorto(p, texto, Qt::AlignHCenter | Qt::AlignTop, m_etiquetaCabe, m_fuenteEtiqueta);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(TaColor::marca().actual(), 2));
        p.drawEllipse(circulo.adjusted(-2, -2, 2, 2));
    }
}

// --- the row ------------------------------------------------------------------------------------

namespace {
constexpr int kHuecoLineas = 4;
} // namespace

int FeedCeldaAnimo::anchoMinimo()
{
    // The widest label in the marked weight, at the 80 % the cell may shrink it to, and its 2 a side.
    QFont fl = taFuente(TaEstilo::nota);
    fl.setWeight(QFont::DemiBold);
    const QFontMetricsF fm(fl);
    double mayor = 0;
    for (const FeedMood &m : kFeedMoods)
        mayor = std::max(mayor, fm.horizontalAdvance(QString::fromUtf8(m.etiqueta)));
    return std::max(kCirculo + 8, int(std::ceil(mayor * 0.8)) + 4);
}

FeedFilaAnimo::FeedFilaAnimo(QWidget *parent) : QWidget(parent)
{
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Fixed);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    for (int v = 1; v <= 10; ++v) {
        auto *c = new FeedCeldaAnimo(v, this);
        connect(c, &QAbstractButton::clicked, this, [this, v] { emit elegido(v); });
        m_celdas[size_t(v - 1)] = c;
    }
}

int FeedFilaAnimo::lineasPara(int ancho)
{
    const int minimo = FeedCeldaAnimo::anchoMinimo();
    for (int lineas = 1; lineas < 10; ++lineas) {
        const int porLinea = (10 + lineas - 1) / lineas;
        if (ancho / porLinea >= minimo)
            return lineas;
    }
    return 10;
}

int FeedFilaAnimo::heightForWidth(int ancho) const
{
    const int lineas = lineasPara(ancho);
    return lineas * m_celdas[0]->sizeHint().height() + (lineas - 1) * kHuecoLineas;
}

QSize FeedFilaAnimo::sizeHint() const
{
    return {10 * kCelda, heightForWidth(10 * kCelda)};
}

QSize FeedFilaAnimo::minimumSizeHint() const
{
    const int ancho = FeedCeldaAnimo::anchoMinimo();
    return {ancho, heightForWidth(ancho)};
}

void FeedFilaAnimo::marcar(std::optional<int> valor)
{
    for (FeedCeldaAnimo *c : m_celdas)
        c->fijarActual(valor && c->valor() == *valor);
    m_marcado = valor;
}

void FeedFilaAnimo::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    // The lines left-aligned, each cell an equal share of the width (the last line's as wide).
    const int lineas = lineasPara(width());
    const int porLinea = (10 + lineas - 1) / lineas;
    const int alto = m_celdas[0]->sizeHint().height();
    for (int i = 0; i < 10; ++i) {
        const int columna = i % porLinea, linea = i / porLinea;
        const int x0 = width() * columna / porLinea, x1 = width() * (columna + 1) / porLinea;
        m_celdas[size_t(i)]->setGeometry(x0, linea * (alto + kHuecoLineas), x1 - x0, alto);
    }
    if (heightForWidth(width()) != height())
        updateGeometry();
}

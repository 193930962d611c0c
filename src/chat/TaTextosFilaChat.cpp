#include "chat/TaTextosFilaChat.h"

#include "chat/ListaChatsDelegado.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

#include <cmath>
#include <memory>
#include <unordered_map>

namespace TaTextosFilaChat {

namespace {

// A text laid out in lines as drawText lays it out: its lines placed, its natural width and height.
struct Dispuesto {
    std::unique_ptr<QTextLayout> layout;
    double ancho = 0;
    double alto = 0;
};

// The font itself, not its key: QFont::key() writes the whole description out as text.
struct Clave {
    QString texto;
    QFont fuente;
    double anchoElision;   // < 0: not elided
    double ancho, alto;    // the rectangle's size (wrapping, and where lines stop)
    int banderas;
    Qt::LayoutDirection direccion;   // the painter's
    bool operator==(const Clave &) const = default;
};
struct Hash {
    size_t operator()(const Clave &c) const
    {
        return qHashMulti(0, c.texto, c.fuente, qRound64(c.anchoElision * 64), qRound64(c.ancho * 64),
                          qRound64(c.alto * 64), c.banderas, int(c.direccion));
    }
};
struct ClaveAncho {
    QString texto;
    QFont fuente;
    bool operator==(const ClaveAncho &) const = default;
};
struct HashAncho {
    size_t operator()(const ClaveAncho &c) const { return qHashMulti(0, c.texto, c.fuente); }
};

// The most recently used entries, in two generations: a full new one becomes the old one, and an
// entry found in the old one moves to the new. At most 2 × kPorGeneracion entries.
template <typename K, typename V, typename H>
struct Generaciones {
    std::unordered_map<K, V, H> nueva, vieja;

    const V *buscar(const K &k)
    {
        if (auto it = nueva.find(k); it != nueva.end())
            return &it->second;
        auto it = vieja.find(k);
        if (it == vieja.end())
            return nullptr;
        V v = std::move(it->second);
        vieja.erase(it);
        return &guardar(k, std::move(v));
    }
    const V &guardar(const K &k, V v)
    {
        if (nueva.size() >= kPorGeneracion) {
            vieja.swap(nueva);
            nueva.clear();
        }
        return nueva.insert_or_assign(k, std::move(v)).first->second;
    }
};

using MemoTextos = Generaciones<Clave, std::shared_ptr<const Dispuesto>, Hash>;
using MemoAnchos = Generaciones<ClaveAncho, double, HashAncho>;

// Never destroyed: their layouts hold fonts, which must not outlive the application's font data.
MemoTextos &textos()
{
    static auto &m = *new MemoTextos;
    return m;
}
MemoAnchos &anchos()
{
    static auto &m = *new MemoAnchos;
    return m;
}

// Flags this lays out as drawText does; any other (tabs expanded, mnemonics, justification, no
// clipping...) is left to drawText itself.
constexpr int kBanderasPropias = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask | Qt::TextSingleLine
                                 | Qt::TextWordWrap | Qt::TextWrapAnywhere;

// A right-to-left painter places right-aligned lines by their leading spaces (so may one whose
// direction is the text's, for a right-to-left text).
bool loDisponeDrawText(int banderas, const QPainter &p)
{
    return (banderas & ~kBanderasPropias) || p.layoutDirection() == Qt::RightToLeft;
}
bool derechaPorSusEspacios(const QString &mostrado, int banderas, const QPainter &p)
{
    return (banderas & Qt::AlignRight) && p.layoutDirection() == Qt::LayoutDirectionAuto && mostrado.isRightToLeft();
}

// As drawText does for a painter left to right (or taking the text's direction): line feeds end lines (spaces on a single line),
// carriage returns and tabs are spaces, lines wrap to the rectangle's width when asked and start on
// whole pixels, and no line is laid out below the one that fills the rectangle's height.
std::shared_ptr<const Dispuesto> disponer(const QString &mostrado, const QFont &fuente, const QRectF &r, int banderas,
                                          Qt::LayoutDirection direccion)
{
    const bool ajustar = banderas & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
    const bool unaLinea = banderas & Qt::TextSingleLine;
    QString texto = mostrado;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == u'\r' || c == u'\t' || (unaLinea && c == u'\n'))
            texto[i] = u' ';
        else if (c == u'\n')
            texto[i] = QChar::LineSeparator;
    }
    auto d = std::make_shared<Dispuesto>();
    d->layout = std::make_unique<QTextLayout>(texto, fuente);
    QTextLayout &l = *d->layout;
    QTextOption opcion;
    opcion.setTextDirection(direccion);
    opcion.setAlignment(Qt::AlignLeft);
    if (banderas & Qt::TextWrapAnywhere)
        opcion.setWrapMode(QTextOption::WrapAnywhere);
    l.setTextOption(opcion);
    l.setCacheEnabled(true);
    const double anchoLinea = ajustar ? std::max<qreal>(0, r.width()) : qreal(0x01000000);
    const qreal interlineado = QFontMetricsF(fuente).leading();
    qreal alto = -interlineado;
    qreal ancho = 0;
    l.beginLayout();
    for (;;) {
        QTextLine linea = l.createLine();
        if (!linea.isValid())
            break;
        linea.setLineWidth(anchoLinea);
        alto += interlineado;
        alto = qCeil(alto);
        linea.setPosition(QPointF(0, alto));
        alto += linea.ascent() + linea.descent();
        ancho = std::max(ancho, linea.naturalTextWidth());
        if (alto >= r.height())
            break;
    }
    l.endLayout();
    d->ancho = ancho;
    d->alto = alto;
    return d;
}

void pintarDispuesto(QPainter &p, const Dispuesto &d, const QRectF &r, int banderas)
{
    double yoff = 0, xoff = 0;
    if (banderas & Qt::AlignBottom)
        yoff = r.height() - d.alto;
    else if (banderas & Qt::AlignVCenter)
        yoff = (r.height() - d.alto) / 2;
    if (banderas & Qt::AlignRight)
        xoff = r.width() - d.ancho;
    else if (banderas & Qt::AlignHCenter)
        xoff = (r.width() - d.ancho) / 2;
    // What reaches past the rectangle is cut at it, as drawText cuts it.
    const bool recortar = !r.contains(QRectF(r.x() + xoff, r.y() + yoff, d.ancho, d.alto));
    if (recortar) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
    }
    for (int i = 0; i < d.layout->lineCount(); ++i) {
        const QTextLine linea = d.layout->lineAt(i);
        const double avance = linea.horizontalAdvance();
        xoff = 0;
        if (banderas & Qt::AlignRight)
            xoff = r.width() - avance;
        else if (banderas & Qt::AlignHCenter)
            xoff = (r.width() - avance) / 2;
        linea.draw(&p, QPointF(r.x() + xoff, r.y() + yoff));
    }
    if (recortar)
        p.restore();
}

} // namespace

void pintar(QPainter &p, const QRectF &r, int banderas, const QString &texto, const QFontMetricsF *medidas,
            double anchoElision)
{
    if (texto.isEmpty() || p.pen().style() == Qt::NoPen)
        return;
    if (loDisponeDrawText(banderas, p)) {
        p.drawText(r, banderas, medidas ? ListaChatsDelegado::elidido(texto, *medidas, anchoElision) : texto);
        return;
    }
    const Clave k{texto, p.font(), medidas ? anchoElision : -1.0, r.width(), r.height(), banderas, p.layoutDirection()};
    if (const auto *d = textos().buscar(k)) {
        pintarDispuesto(p, **d, r, banderas);
        return;
    }
    const QString mostrado = medidas ? ListaChatsDelegado::elidido(texto, *medidas, anchoElision) : texto;
    if (mostrado.isEmpty())
        return;
    // U+009C separates length variants, which drawText tries in turn: such a text is not kept.
    if (mostrado.contains(QChar(0x9c)) || derechaPorSusEspacios(mostrado, banderas, p)) {
        p.drawText(r, banderas, mostrado);
        return;
    }
    pintarDispuesto(p, *textos().guardar(k, disponer(mostrado, p.font(), r, banderas, p.layoutDirection())), r, banderas);
}

double ancho(const QString &texto, const QFont &fuente, const QFontMetricsF &medidas)
{
    const ClaveAncho k{texto, fuente};
    if (const double *a = anchos().buscar(k))
        return *a;
    return anchos().guardar(k, medidas.horizontalAdvance(texto));
}

std::size_t guardados()
{
    return textos().nueva.size() + textos().vieja.size() + anchos().nueva.size() + anchos().vieja.size();
}

void olvidar()
{
    textos() = {};
    anchos() = {};
}

} // namespace TaTextosFilaChat

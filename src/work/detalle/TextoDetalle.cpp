#include "work/detalle/TextoDetalle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

TextoDetalle::TextoDetalle(const QString &texto, const QFont &fuente, const TaColor &color, bool tachado, QWidget *parent)
    : QWidget(parent), m_texto(texto), m_fuente(fuente), m_color(color)
{
    m_fuente.setStrikeOut(tachado);
    m_linea = int(std::ceil(QFontMetricsF(m_fuente).lineSpacing()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(texto);
    taSeguirTema(this);
}

TextoDetalle::~TextoDetalle() = default;

void TextoDetalle::fijar(const QString &texto, const TaColor &color, bool tachado)
{
    if (texto == m_texto && color == m_color && tachado == m_fuente.strikeOut())
        return;
    const bool otraMedida = texto != m_texto || tachado != m_fuente.strikeOut();
    m_color = color;
    if (otraMedida) {
        m_texto = texto;
        m_fuente.setStrikeOut(tachado);
        setAccessibleName(texto);
        m_capa.reset();
        m_unaLinea.reset();
        m_enUnaLinea = false;
        m_medido = false;
        m_anchoCapa = -1;
        m_natural = -1;
        m_altoLinea = 0;
        m_altos.clear();
        updateGeometry();
    }
    update();
}

namespace {

QTextLayout *nuevaCapa(const QString &texto, const QFont &fuente)
{
    // Line feeds break lines as the Unicode line separator does.
    QString t = texto;
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto *capa = new QTextLayout(t, fuente);
    QTextOption o;
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    capa->setTextOption(o);
    capa->setCacheEnabled(true);
    return capa;
}

// A text in a font at a width (0: as one line as long as it goes).
struct ClaveTexto {
    QString texto;
    QFont fuente;
    int ancho = 0;
    friend bool operator==(const ClaveTexto &, const ClaveTexto &) = default;
};
size_t qHash(const ClaveTexto &c, size_t semilla = 0) { return qHashMulti(semilla, c.texto, c.fuente, c.ancho); }

// What the process laid out, by text, font and width; all let go at once past `tope` characters.
template <class Valor> struct Guardadas {
    explicit Guardadas(qsizetype t) : tope(t) {}
    const Valor *buscar(const ClaveTexto &c) const
    {
        const auto it = porTexto.constFind(c);
        return it == porTexto.cend() ? nullptr : &*it;
    }
    const Valor &guardar(const ClaveTexto &c, Valor v)
    {
        if (caracteres + c.texto.size() > tope) {
            porTexto.clear();
            caracteres = 0;
        }
        caracteres += c.texto.size();
        return *porTexto.insert(c, std::move(v));
    }
    QHash<ClaveTexto, Valor> porTexto;
    qsizetype caracteres = 0;
    qsizetype tope;
};

// Each text as one line: its layout, or none when it wraps (or reads right to left).
struct LineaComun {
    std::shared_ptr<const QTextLayout> capa;
    int natural = 0;
    int alto = 0;
};

Guardadas<LineaComun> &lineas()
{
    static Guardadas<LineaComun> l(200000);
    return l;
}

// The texts that wrap, laid out at a width.
struct Envuelta {
    std::shared_ptr<const QTextLayout> capa;
    int alto = 0;
};

Guardadas<Envuelta> &envueltas()
{
    static Guardadas<Envuelta> e(100000);
    return e;
}

int g_disposiciones = 0;

} // namespace

int TextoDetalle::disposiciones() { return g_disposiciones; }

void TextoDetalle::disponer(int ancho) const
{
    ancho = std::max(ancho, 20);
    if (!m_medido) {
        m_medido = true;
        // Laid out first as one line as long as it goes: a text that fits at a width is that same
        // line at every width it fits (most subtasks and comments), with no layout per width the
        // column's layouts ask about (each laid the text out, and shaped it, again). A
        // right-to-left line would sit at the end of so long a line: those are laid out per width.
        const ClaveTexto clave{m_texto, m_fuente, 0};
        if (const LineaComun *l = lineas().buscar(clave)) {
            m_unaLinea = l->capa;
            m_natural = l->natural;
            m_altoLinea = l->alto;
        } else {
            std::unique_ptr<QTextLayout> capa;
            bool una = false;
            if (!m_texto.isRightToLeft()) {
                capa.reset(nuevaCapa(m_texto, m_fuente));
                ++g_disposiciones;
                capa->beginLayout();
                QTextLine l = capa->createLine();
                if (l.isValid()) {
                    l.setLineWidth(kSinLimite);
                    una = !capa->createLine().isValid();
                }
                capa->endLayout();
            }
            if (una) {
                m_natural = int(std::ceil(capa->lineAt(0).naturalTextWidth()));
                m_altoLinea = std::max(m_linea, int(std::ceil(capa->lineAt(0).height())));
                m_unaLinea = std::move(capa);
            }
            // A text that wraps is kept too, with no line: the next view of it is not tried as one.
            lineas().guardar(clave, {m_unaLinea, m_natural, m_altoLinea});
        }
    }
    if (m_unaLinea && ancho >= m_natural) {
        m_enUnaLinea = true;
        m_altos.insert(ancho, m_altoLinea);
        return;
    }
    m_enUnaLinea = false;
    if (m_capa && m_anchoCapa == ancho)
        return;
    // Laid out at this width by this view or another before, or now (a layout laid out again at
    // another width shapes its text again: one per width costs no more).
    const ClaveTexto clave{m_texto, m_fuente, ancho};
    const Envuelta *e = envueltas().buscar(clave);
    if (!e) {
        std::shared_ptr<QTextLayout> capa(nuevaCapa(m_texto, m_fuente));
        ++g_disposiciones;
        capa->beginLayout();
        double y = 0;
        for (QTextLine l = capa->createLine(); l.isValid(); l = capa->createLine()) {
            l.setLineWidth(ancho);
            l.setPosition(QPointF(0, y));
            y += l.height();
        }
        capa->endLayout();
        e = &envueltas().guardar(clave, {std::move(capa), std::max(m_linea, int(std::ceil(y)))});
    }
    m_capa = e->capa;
    m_anchoCapa = ancho;
    m_altos.insert(ancho, e->alto);
}

int TextoDetalle::heightForWidth(int ancho) const
{
    ancho = std::max(ancho, 20);
    const auto it = m_altos.constFind(ancho);
    if (it != m_altos.cend())
        return *it;
    disponer(ancho);
    return m_altos.value(ancho);
}

QSize TextoDetalle::sizeHint() const
{
    const int ancho = width() > 20 ? width() : 300;
    return {ancho, heightForWidth(ancho)};
}

void TextoDetalle::paintEvent(QPaintEvent *)
{
    disponer(width());
    QPainter p(this);
    p.setPen(m_color.actual());
    (m_enUnaLinea ? *m_unaLinea : *m_capa).draw(&p, QPointF(0, 0));
}

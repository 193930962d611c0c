#include "theme/texto/TaEtiquetaTexto.h"

#include <QHash>
#include <QTextDocument>

namespace {

// Everything QLabel's sizes of a plain text are worked out from.
struct Clave {
    QString texto;
    QFont fuente;
    int dpi = 0;
    int alineacion = 0;
    bool envuelve = false;
    QMargins margenes;
    int sangria = -1;
    int margen = 0;
    int marco = 0;
    QSize minimo;
    int maximoAncho = 0;
    int direccion = 0;
    bool seleccionable = false;   // measured through its text control's document
    int ancho = -1;   // heightForWidth's width; -1 for the two hints
    friend bool operator==(const Clave &, const Clave &) = default;
};

size_t qHash(const Clave &c, size_t semilla = 0)
{
    return qHashMulti(semilla, c.texto, c.fuente, c.dpi, c.alineacion, c.envuelve, c.margenes.left(), c.margenes.top(),
                      c.margenes.right(), c.margenes.bottom(), c.sangria, c.margen, c.marco, c.minimo.width(),
                      c.minimo.height(), c.maximoAncho, c.direccion, c.seleccionable, c.ancho);
}

// Bounded by entries and by the characters their keys hold (members write some of these texts):
// a full table starts again (the texts of one screen fit many times over).
constexpr qsizetype kGuardadas = 4096;
constexpr qsizetype kCaracteres = 512 * 1024;

template <class V> struct Tabla {
    QHash<Clave, V> datos;
    qsizetype caracteres = 0;
    void poner(const Clave &c, V v)
    {
        if (datos.size() >= kGuardadas || caracteres + c.texto.size() > kCaracteres) {
            datos.clear();
            caracteres = 0;
        }
        datos.insert(c, std::move(v));   // only asked on a miss
        caracteres += c.texto.size();
    }
    void vaciar()
    {
        datos.clear();
        caracteres = 0;
    }
};

struct Medidas {
    Tabla<std::pair<QSize, QSize>> hints;
    Tabla<int> altos;
    qint64 hechas = 0;
};

Medidas &medidas()
{
    static Medidas m;
    return m;
}

// A label QLabel measures with a text document (selectable or rich text) lays that document out
// as it measures: a measure skipped would leave it to the first paint, which asks for another,
// unless the label lays it out itself when resized.
std::optional<Clave> claveDe(const QLabel &l, bool disponeAlRedimensionar, int ancho)
{
    const QString texto = l.text();
    if (texto.isEmpty() || l.buddy())
        return std::nullopt;
    const bool seleccionable =
        l.textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable);
    if (seleccionable && !disponeAlRedimensionar)
        return std::nullopt;
    if (l.textFormat() == Qt::RichText || l.textFormat() == Qt::MarkdownText ||
        (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(texto)))
        return std::nullopt;
    Clave c;
    c.texto = texto;
    c.fuente = l.font();
    c.dpi = l.logicalDpiY();
    c.alineacion = int(l.alignment());
    c.envuelve = l.wordWrap();
    c.margenes = l.contentsMargins();
    c.sangria = l.indent();
    c.margen = l.margin();
    c.marco = l.frameWidth();
    c.minimo = l.minimumSize();
    c.maximoAncho = l.maximumWidth();
    c.direccion = int(l.layoutDirection());
    c.seleccionable = seleccionable;
    c.ancho = ancho;
    return c;
}

} // namespace

QSize TaEtiquetaTexto::sizeHint() const
{
    ensurePolished();
    const auto c = claveDe(*this, disponeAlRedimensionar(), -1);
    if (!c)
        return QLabel::sizeHint();
    Medidas &m = medidas();
    if (const auto it = m.hints.datos.constFind(*c); it != m.hints.datos.cend())
        return it->first;
    ++m.hechas;
    const QSize minimo = QLabel::minimumSizeHint();
    const QSize sugerido = QLabel::sizeHint();
    m.hints.poner(*c, {sugerido, minimo});
    return sugerido;
}

QSize TaEtiquetaTexto::minimumSizeHint() const
{
    ensurePolished();
    const auto c = claveDe(*this, disponeAlRedimensionar(), -1);
    if (!c)
        return QLabel::minimumSizeHint();
    Medidas &m = medidas();
    if (const auto it = m.hints.datos.constFind(*c); it != m.hints.datos.cend())
        return it->second;
    (void)TaEtiquetaTexto::sizeHint();
    return m.hints.datos.value(*c).second;
}

int TaEtiquetaTexto::heightForWidth(int ancho) const
{
    const auto c = claveDe(*this, disponeAlRedimensionar(), ancho);
    if (!c)
        return QLabel::heightForWidth(ancho);
    Medidas &m = medidas();
    if (const auto it = m.altos.datos.constFind(*c); it != m.altos.datos.cend())
        return *it;
    ++m.hechas;
    const int alto = QLabel::heightForWidth(ancho);
    m.altos.poner(*c, alto);
    return alto;
}

qint64 TaEtiquetaTexto::medidasHechas()
{
    return medidas().hechas;
}

void TaEtiquetaTexto::olvidarMedidas()
{
    medidas().hints.vaciar();
    medidas().altos.vaciar();
}

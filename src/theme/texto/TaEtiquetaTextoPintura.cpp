// The pictures a TaEtiquetaTexto keeps of its paints: what was under its rectangle and what QLabel
// left there, copied back when the same label paints over the same pixels again (TaPinturaCopiada).
#include "theme/texto/TaEtiquetaTexto.h"
#include "theme/color/TaPinturaCopiada.h"

#include <QPaintEvent>

namespace {

struct Pinturas {
    qint64 hechas = 0;
    qint64 copiadas = 0;
};

Pinturas &pinturas()
{
    static Pinturas p;
    return p;
}

template <class T> void poner(QByteArray &k, const T &v)
{
    static_assert(std::is_trivially_copyable_v<T>);
    k.append(reinterpret_cast<const char *>(&v), qsizetype(sizeof v));
}

void poner(QByteArray &k, const QString &s)
{
    poner(k, s.size());
    k.append(reinterpret_cast<const char *>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
}

// A label whose paint depends only on what the key holds: plain or selectable text with nothing
// selected and no focus (no caret, no highlight), no picture, movie or buddy, no style sheet and
// no background of its own.
bool sinEstado(const QLabel &l)
{
    if (l.text().isEmpty() || l.buddy() || !l.pixmap().isNull() || l.movie() || l.autoFillBackground()
        || l.testAttribute(Qt::WA_StyleSheet) || l.findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        return false;
    if (l.textFormat() == Qt::RichText || l.textFormat() == Qt::MarkdownText || (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(l.text())))
        return false;
    return !l.hasSelectedText() && !l.hasFocus();
}

QByteArray claveDe(const QLabel &l)
{
    QByteArray k;
    k.reserve(256 + l.text().size() * 2);
    poner(k, l.text());
    poner(k, l.font().key());
    poner(k, l.logicalDpiY());
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const QPalette::ColorRole r : {l.foregroundRole(), QPalette::Text, QPalette::Link})
            poner(k, l.palette().color(g, r).rgba64());
    poner(k, int(l.foregroundRole()));
    poner(k, l.isEnabled());
    poner(k, l.isActiveWindow());
    poner(k, int(l.alignment()));
    poner(k, l.wordWrap());
    poner(k, int(l.textInteractionFlags()));
    poner(k, int(l.textFormat()));
    const QMargins m = l.contentsMargins();
    poner(k, m.left());
    poner(k, m.top());
    poner(k, m.right());
    poner(k, m.bottom());
    poner(k, l.indent());
    poner(k, l.margin());
    poner(k, int(l.frameShape()));
    poner(k, int(l.frameShadow()));
    poner(k, l.lineWidth());
    poner(k, l.midLineWidth());
    poner(k, int(l.layoutDirection()));
    poner(k, l.size());
    poner(k, quintptr(l.style()));
    return k;
}

} // namespace

void TaEtiquetaTexto::paintEvent(QPaintEvent *e)
{
    Pinturas &m = pinturas();
    if (!sinEstado(*this)) {
        ++m.hechas;
        QLabel::paintEvent(e);
        return;
    }
    const auto r = TaPinturaCopiada::pintar(*this, e, claveDe(*this), [&] { QLabel::paintEvent(e); });
    ++(r == TaPinturaCopiada::Resultado::copiada ? m.copiadas : m.hechas);
}

qint64 TaEtiquetaTexto::pinturasHechas()
{
    return pinturas().hechas;
}

qint64 TaEtiquetaTexto::pinturasCopiadas()
{
    return pinturas().copiadas;
}

void TaEtiquetaTexto::olvidarPinturas()
{
    TaPinturaCopiada::olvidar();
}

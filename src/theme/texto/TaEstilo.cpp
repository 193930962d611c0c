/*
 * Turns a text style into a font and a colour and applies them to widgets, painters and labels.
 * Size, weight and letter spacing come from one table, and fonts are obtained through
 * TaFuentesRetenidas. A styled widget carries a child object that sets its colour again when the
 * appearance changes, while a painter gets the colour resolved once, at the call. The label
 * helpers build on this, and one of them can hold back text selection until the pointer enters.
 */
#include "theme/texto/TaEstilo.h"

#include "theme/color/TaApariencia.h"
#include "theme/texto/TaEtiquetaTexto.h"
#include "theme/texto/TaFuentesRetenidas.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace {

// Size, weight and letter spacing, indexed by the style's integer value in taMedida: the rows must
// follow the enumerators' order, and a new style needs its row here.
constexpr TaMedidaEstilo kEscala[] = {
    {26, QFont::Bold, 0.22},      // tituloGrande
    {22, QFont::Bold, -0.36},     // titulo1
    {17, QFont::Bold, -0.43},     // titulo2
    {15, QFont::DemiBold, -0.23}, // titulo3
    {13, QFont::Bold, -0.08},     // encabezado
    {13, QFont::Normal, -0.08},   // cuerpo
    {12, QFont::Normal, 0},       // llamada
    {11, QFont::Normal, 0.06},    // subencabezado
    {10, QFont::Normal, 0.12},    // nota
    {10, QFont::Normal, 0.12},    // leyenda1
    {10, QFont::Normal, 0.12},    // leyenda2
    {13, QFont::Medium, -0.08},   // sobreColor
    {11, QFont::Bold, 0.12},      // seccion
};

// Keeps a widget's text colour resolved against the appearance in force.
class ColorDeEstilo : public QObject {
public:
    // Child of the widget it colours, so it is destroyed with it and the raw pointer is enough.
    // The object name is how taEstilo finds it again.
    ColorDeEstilo(QWidget *widget, TaColor color)
        : QObject(widget)
        , m_widget(widget)
        , m_color(std::move(color))
    {
        setObjectName(QStringLiteral("taColorDeEstilo"));
        aplicar();
        connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &ColorDeEstilo::aplicar);
    }
    void setColor(TaColor color)
    {
        m_color = std::move(color);
        aplicar();
    }

private:
    // Starts from the widget's present palette and replaces three text roles, so its other colours
    // stay as they are.
    void aplicar()
    {
        QPalette p = m_widget->palette();
        const QColor c = m_color.actual();
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::Text, c);
        p.setColor(QPalette::ButtonText, c);
        m_widget->setPalette(p);
    }
    QWidget *m_widget;
    TaColor m_color;
};

} // namespace

TaMedidaEstilo taMedida(TaEstilo estilo)
{
    return kEscala[int(estilo)];
}

QString taFamiliaInterfaz()
{
    return QStringLiteral("Inter");
}

namespace {

QFont hacerFuenteEstilo(double puntos, int peso, double espaciado)
{
    QFont f(taFamiliaInterfaz());
    f.setFamilies({taFamiliaInterfaz(), QStringLiteral("Noto Color Emoji")});
    // A size of 13 becomes 9.75 points, which is 13 pixels at 96 dpi.
    f.setPointSizeF(puntos * 0.75);
    f.setWeight(QFont::Weight(peso));
    f.setLetterSpacing(QFont::AbsoluteSpacing, espaciado);
    return f;
}

QFont hacerFuenteEstiloPixeles(double pixeles, int peso, double espaciado)
{
    QFont f = hacerFuenteEstilo(pixeles, peso, espaciado);
    // Replaces the point size set by hacerFuenteEstilo, as a QFont holds one kind of size or the
    // other.
    f.setPixelSize(int(pixeles));
    return f;
}

} // namespace

QFont taFuente(TaEstilo estilo)
{
    // Held with its engine, as the paints ask for it over and over (TaFuentesRetenidas).
    return taFuente(estilo, taMedida(estilo).peso);
}

QFont taFuente(TaEstilo estilo, QFont::Weight peso, double escala)
{
    const TaMedidaEstilo m = taMedida(estilo);
    // The scale multiplies the size alone: cuerpo at 2 gives 26 with its spacing still -0.08.
    return TaFuentesRetenidas::fuente(hacerFuenteEstilo, m.tamano * escala, peso, m.espaciado);
}

QFont taFuentePixeles(TaEstilo estilo, QFont::Weight peso, int pixeles)
{
    return TaFuentesRetenidas::fuente(hacerFuenteEstiloPixeles, pixeles, peso, taMedida(estilo).espaciado);
}

TaColor taColorDe(TaEstilo estilo)
{
    switch (estilo) {
    case TaEstilo::nota:
    case TaEstilo::leyenda1:
    case TaEstilo::leyenda2:
        return TaColor::etiqueta2();
    case TaEstilo::sobreColor:
        return TaColor(QColor(Qt::white));
    case TaEstilo::seccion:
        return TaColor::etiqueta3();
    default:
        return TaColor::etiqueta();
    }
}

// A given colour wins over the style's own. The follower is looked up by name among direct
// children and cast without a check, so no other child of a styled widget may use that name.
void taEstilo(QWidget *widget, TaEstilo estilo, std::optional<TaColor> color)
{
    if (!widget)
        return;
    widget->setFont(taFuente(estilo));
    TaColor tinta = color.value_or(taColorDe(estilo));
    // One follower per widget: styling twice replaces the colour.
    if (auto *previo = widget->findChild<QObject *>(QStringLiteral("taColorDeEstilo"), Qt::FindDirectChildrenOnly))
        static_cast<ColorDeEstilo *>(previo)->setColor(std::move(tinta));
    else
        new ColorDeEstilo(widget, std::move(tinta));
}

void taEstilo(QPainter &pintor, TaEstilo estilo, std::optional<TaColor> color)
{
    pintor.setFont(taFuente(estilo));
    pintor.setPen(color.value_or(taColorDe(estilo)).actual());
}

QLabel *taEtiqueta(const QString &texto, TaEstilo estilo, std::optional<TaColor> color, QWidget *padre)
{
    auto *l = new TaEtiquetaTexto(texto, padre);
    l->setTextFormat(Qt::PlainText);
    taEstilo(l, estilo, std::move(color));
    return l;
}

namespace {

// Gives its label the flags at the pointer's first Enter, then goes.
class SeleccionAlAsomar : public QObject {
public:
    SeleccionAlAsomar(QLabel *etiqueta, Qt::TextInteractionFlags flags) : QObject(etiqueta), m_flags(flags)
    {
        setObjectName(QLatin1String(kNombre));
        etiqueta->installEventFilter(this);
    }
    static constexpr const char *kNombre = "seleccionAlAsomar";

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Enter) {
            static_cast<QLabel *>(objeto)->setTextInteractionFlags(m_flags);
            // Deferred because this object's own eventFilter is still running; the label receives
            // the Enter as well.
            deleteLater();
        }
        return false;
    }

private:
    Qt::TextInteractionFlags m_flags;
};

} // namespace

// Filters still waiting from earlier calls are deleted first, or their old flags would be applied
// at the next Enter. With the pointer already over the label no Enter is due, so the flags are set
// at once, as they are when there is nothing to enable.
void taSeleccionableAlAsomar(QLabel *etiqueta, Qt::TextInteractionFlags flags)
{
    for (QObject *antes :
         etiqueta->findChildren<QObject *>(QLatin1String(SeleccionAlAsomar::kNombre), Qt::FindDirectChildrenOnly))
        delete antes;
    if (etiqueta->underMouse() || flags == Qt::NoTextInteraction) {
        etiqueta->setTextInteractionFlags(flags);
        return;
    }
    etiqueta->setTextInteractionFlags(Qt::NoTextInteraction);
    new SeleccionAlAsomar(etiqueta, flags);
}

// Starts empty and hidden; taPonerNota fills and shows it.
QLabel *taNotaRoja(QWidget *parent)
{
    QLabel *l = taEtiqueta(QString(), TaEstilo::leyenda2, TaColor::rojo(), parent);
    l->setWordWrap(true);
    l->hide();
    return l;
}

// No text and an empty text both clear the label and hide it.
void taPonerNota(QLabel *nota, const std::optional<QString> &texto)
{
    nota->setText(texto.value_or(QString()));
    nota->setVisible(texto && !texto->isEmpty());
}

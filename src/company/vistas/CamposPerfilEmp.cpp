/*
 * Cleans and judges what is typed in a profile sheet, and sizes its multi-line field. The string
 * functions touch no widget: TaIdentidad decides whether a name is acceptable, while the code here
 * compares cleaned names and picks the message. The text field recounts its laid-out lines after a
 * text change or a resize and fixes its own height from that count.
 */
#include "company/vistas/CamposPerfilEmp.h"

#include "model/TaIdentidad.h"

#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// A tab is a control character, not a space separator, so it is tested apart; line breaks match
// neither test.
bool blancoHorizontal(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

QStringList listaPerfilEmp(const QString &texto)
{
    QStringList r;
    for (const QString &p : texto.split(QLatin1Char(','))) {
        // For " a b , ,c" the pieces trim to "a b", nothing and "c"; the middle one ends with i ==
        // j and is dropped.
        qsizetype i = 0, j = p.size();
        while (i < j && blancoHorizontal(p[i]))
            ++i;
        while (j > i && blancoHorizontal(p[j - 1]))
            --j;
        if (j > i)
            r.append(p.sliced(i, j - i));
    }
    return r;
}

QString NombrePerfilEmp::limpio(const QString &nombre)
{
    return TaIdentidad::sinBordes(TaIdentidad::juntarEspacios(nombre)).normalized(QString::NormalizationForm_C);
}

bool NombrePerfilEmp::tocado(const QString &nombre) const
{
    return limpio(nombre) != limpio(original);
}

bool NombrePerfilEmp::bloquea(const QString &nombre) const
{
    return tocado(nombre) && TaIdentidad::motivoDeNombre(nombre).has_value();
}

QString NombrePerfilEmp::mensaje(const QString &nombre, const std::optional<QString> &errorGuardado)
{
    if (const std::optional<QString> motivo = TaIdentidad::motivoDeNombre(nombre))
        return TaIdentidad::textoDeMotivo(*motivo);
    return errorGuardado.value_or(QString());
}

QWidget *campoConMensajeEmp(QWidget *campo, QLabel *mensaje, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    campo->setParent(w);
    mensaje->setParent(w);
    v->addWidget(campo);
    v->addWidget(mensaje);
    return w;
}

// The range is forced to 1 <= m_min <= m_max, which std::clamp needs: 3 and 2 become 3 and 3.
CampoLineasEmp::CampoLineasEmp(const QString &texto, const QString &marcador, int minLineas, int maxLineas, QWidget *parent)
    : QPlainTextEdit(texto, parent), m_min(std::max(1, minLineas)), m_max(std::max(std::max(1, minLineas), maxLineas))
{
    setPlaceholderText(marcador);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, &CampoLineasEmp::ajustarAlto);
    ajustarAlto();
}

void CampoLineasEmp::resizeEvent(QResizeEvent *evento)
{
    QPlainTextEdit::resizeEvent(evento);
    ajustarAlto();
}

void CampoLineasEmp::ajustarAlto()
{
    int lineas = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        lineas += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    // The scroll bar only once the text is taller than the field can grow.
    setVerticalScrollBarPolicy(lineas > m_max ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Clamped only after the scroll bar is decided, which needs the full count: in a range of 2 to
    // 5, 7 lines give a bar and a height of 5.
    lineas = std::clamp(lineas, m_min, m_max);
    // setFixedHeight below can bring another resizeEvent; with the count unchanged, this return
    // ends the round.
    if (lineas == m_visibles)
        return;
    m_visibles = lineas;
    const QMargins m = contentsMargins();
    const int alto = int(std::ceil(fontMetrics().lineSpacing() * lineas + 2 * document()->documentMargin())) + m.top() + m.bottom();
    setFixedHeight(alto);
}

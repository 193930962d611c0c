/*
 * Provides a labelled frame for a control and a text input that draws its own rounded box.
 * TextoTrabajo holds exactly one of two Qt editors, chosen at construction by the presence of a
 * line range, and its methods branch on which pointer is set. For the multi-line editor, each text
 * change and each show recompute the height, which reaches the parent layout through sizeHint.
 */
#include "work/kit/CamposTrabajo.h"

#include "work/kit/FilasTrabajo.h"
#include "work/kit/VaciosTrabajo.h"

#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {
const TaColor kGrisSecundario = TaColor::etiqueta2();
const TaColor kGrisTerciario = TaColor::etiqueta3();
const TaColor kAgrupado = TaColor::superficie2();

// A transparent Base lets the box painted by TextoTrabajo show through the editor laid over it.
void sinMarco(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    w->setPalette(p);
    w->setAutoFillBackground(false);
}
} // namespace

CampoTrabajo::CampoTrabajo(const QString &icono, const TaColor &color, const QString &titulo, std::optional<QString> pie,
                           QWidget *contenido, QWidget *parent)
    : QWidget(parent), m_contenido(contenido)
{
    setObjectName(QStringLiteral("campoTrabajo"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(9, 9, 9, 9);
    v->setSpacing(6);
    auto *cabecera = new QHBoxLayout;
    cabecera->setSpacing(6);
    cabecera->addWidget(new IconoTrabajo(icono, color, 20, this));
    m_titulo = new QLabel(titulo, this);
    m_titulo->setObjectName(QStringLiteral("titulo"));
    taEstilo(m_titulo, TaEstilo::leyenda2, kGrisSecundario);
    m_titulo->setFont(TaPintura::fuente(10, QFont::DemiBold, 0.12));
    cabecera->addWidget(m_titulo);
    cabecera->addStretch(1);
    v->addLayout(cabecera);
    if (contenido) {
        contenido->setParent(this);
        v->addWidget(contenido);
    }
    if (pie) {
        m_pie = new QLabel(*pie, this);
        m_pie->setObjectName(QStringLiteral("pie"));
        m_pie->setWordWrap(true);   // never cut: it takes the lines it needs
        taEstilo(m_pie, TaEstilo::leyenda2, kGrisTerciario);
        m_pie->setFont(TaPintura::fuente(10, QFont::Normal, 0.12));
        v->addWidget(m_pie);
    }
}

TextoTrabajo::TextoTrabajo(const QString &marcador, const QString &texto, std::optional<std::pair<int, int>> lineas,
                           bool autofoco, QWidget *parent)
    : QWidget(parent), m_lineas(lineas), m_autofoco(autofoco)
{
    setObjectName(QStringLiteral("textoTrabajo"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(9, 7, 9, 7);
    // std::clamp in ajustarAlto needs a minimum no greater than the maximum, and a field needs at
    // least one line. (0, 3) becomes (1, 3), (0, 0) becomes (1, 1), and (4, 2) becomes (4, 4) at
    // the second test.
    if (lineas && lineas->first < 1)
        m_lineas = std::pair(1, std::max(1, lineas->second));
    if (m_lineas && m_lineas->second < m_lineas->first)
        m_lineas->second = m_lineas->first;
    if (!m_lineas) {
        m_linea = new QLineEdit(texto, this);
        m_linea->setPlaceholderText(marcador);
        m_linea->setFrame(false);
        taEstilo(m_linea, TaEstilo::cuerpo);
        sinMarco(m_linea);
        h->addWidget(m_linea);
        connect(m_linea, &QLineEdit::textChanged, this, &TextoTrabajo::textoCambio);
    } else {
        m_area = new QPlainTextEdit(texto, this);
        m_area->setPlaceholderText(marcador);
        m_area->setFrameShape(QFrame::NoFrame);
        m_area->setTabChangesFocus(true);
        m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_area->document()->setDocumentMargin(0);
        taEstilo(m_area, TaEstilo::cuerpo);
        sinMarco(m_area);
        m_area->viewport()->setAutoFillBackground(false);
        h->addWidget(m_area);
        // Connected after the initial text is in place, so that text emits no textoCambio. The
        // height is set before the signal, so listeners already find the new size.
        connect(m_area, &QPlainTextEdit::textChanged, this, [this] {
            ajustarAlto();
            emit textoCambio(m_area->toPlainText());
        });
        ajustarAlto();
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    taSeguirTema(this);
}

QString TextoTrabajo::texto() const
{
    return m_linea ? m_linea->text() : m_area->toPlainText();
}

void TextoTrabajo::setTexto(const QString &texto)
{
    // Setting the same text emits nothing and keeps the cursor and undo history, so a textoCambio
    // handler may write the value back without looping.
    if (texto == this->texto())
        return;
    if (m_linea)
        m_linea->setText(texto);
    else
        m_area->setPlainText(texto);
}

QWidget *TextoTrabajo::editor() const
{
    return m_linea ? static_cast<QWidget *>(m_linea) : static_cast<QWidget *>(m_area);
}

int TextoTrabajo::lineasVisibles() const
{
    return m_lineas ? m_lineasVisibles : 1;
}

void TextoTrabajo::ajustarAlto()
{
    if (!m_area || !m_lineas)
        return;
    // Lines as laid out at the field's width (wrapped lines count), within the range.
    int lineas = 0;
    // A block not laid out yet reports no lines and counts as one. With a range of 2 to 5, three
    // paragraphs of which one wraps into two lines give 4; nine lines give 5 and the rest scrolls.
    for (QTextBlock b = m_area->document()->begin(); b.isValid(); b = b.next())
        lineas += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    lineas = std::clamp(lineas, m_lineas->first, m_lineas->second);
    // m_lineasVisibles starts at 1, so a one-line result alone would look already applied; the
    // minimum height, zero until setFixedHeight has run, forces the first pass.
    if (lineas == m_lineasVisibles && m_area->minimumHeight() > 0)
        return;
    m_lineasVisibles = lineas;
    const int alto = int(std::ceil(m_area->fontMetrics().lineSpacing() * lineas)) + 2;
    m_area->setFixedHeight(alto);
    updateGeometry();
}

QSize TextoTrabajo::sizeHint() const
{
    const int alto = m_linea ? m_linea->sizeHint().height() : m_area->height();
    // The 14 is the layout's margins of 7 above and 7 below. With a line spacing of 18 and three
    // lines, the area is 56 high and the field asks for 70.
    return {200, alto + 14};
}

void TextoTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    pintarRedondeadoConBorde(p, size(), 12, kAgrupado.actual(), TaColor::separador().actual());
}

void TextoTrabajo::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Wrapping depends on the width, which may have changed since the height was last computed.
    if (m_area)
        ajustarAlto();
    // The first focus, once, the first time it is shown (no timer).
    if (m_autofoco && !m_enfocado) {
        m_enfocado = true;
        editor()->setFocus(Qt::OtherFocusReason);
    }
}

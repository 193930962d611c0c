/*
 * Keeps a phone field's text, region and E.164 value in step. An edit runs from QLineEdit's
 * textEdited through aplicar, which formats the digits for m_region and rewrites the field if
 * needed, and on to emitir, which recomputes the number and signals what changed. A value from the
 * parent goes through sincronizar instead, which fills the field without calling emitir. A new
 * region is stored by ponerRegion before any digits are formatted or converted, since both steps
 * read m_region.
 */
#include "theme/controles/TaCampoTelefono.h"

#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaSelectorPais.h"
#include "theme/texto/TaTelefono.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int kEspacioBoton = 4;
constexpr double kPuntosBandera = 15;
constexpr double kPuntosLada = 13;
constexpr double kPuntosChevron = 10;

QFont fuenteBandera() { return TaPintura::fuente(kPuntosBandera, QFont::DemiBold); }
QFont fuenteLada() { return TaPintura::fuente(kPuntosLada); }

bool esNumero(QChar c)
{
    // A surrogate is half of a character outside the basic plane, so one QChar cannot tell whether
    // it belongs to a number. It counts as a stop, and the key filter never steps over it as if it
    // were a separator.
    return c.isNumber() || c.isSurrogate();
}

// Position in `texto` just after its k-th number character (0 when k is 0).
int trasNumeros(const QString &texto, int k)
{
    // Together with numerosAntes this keeps the cursor beside the same digit when separators move.
    // With "5512" and the cursor at 3, three numbers lie before it; in "55 12" the third number is
    // at index 3, so the cursor goes to 4. A text with fewer than k numbers gives its end.
    if (k <= 0)
        return 0;
    int vistos = 0;
    for (int i = 0; i < texto.size(); ++i) {
        if (texto.at(i).isNumber() && ++vistos == k)
            return i + 1;
    }
    return int(texto.size());
}

int numerosAntes(const QString &texto, int posicion)
{
    int k = 0;
    for (int i = 0; i < qMin(posicion, int(texto.size())); ++i)
        if (texto.at(i).isNumber())
            ++k;
    return k;
}

// Backspace or Delete next to a separator the formatter put there ("55 1|234")
// would be undone by the next formatting: step over the separators first, so
// the key removes the neighbouring digit instead.
class SaltaSeparadores : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return false;
        // The cast relies on the filter being installed on a QLineEdit and nothing else.
        auto *campo = static_cast<QLineEdit *>(objeto);
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // With a selection the key removes the selected text, so the cursor must stay where it is.
        if (campo->hasSelectedText() || (tecla != Qt::Key_Backspace && tecla != Qt::Key_Delete))
            return false;
        const QString t = campo->text();
        int c = campo->cursorPosition();
        if (tecla == Qt::Key_Backspace) {
            // In "55 |1234" Backspace starts at 3, passes the space and stops at 2, so the second
            // 5 is deleted. If only separators lie before the cursor, d reaches 0 and the cursor
            // is not moved.
            int d = c;
            while (d > 0 && !esNumero(t.at(d - 1)))
                --d;
            if (d != c && d > 0)
                campo->setCursorPosition(d);
        } else {
            int d = c;
            while (d < t.size() && !esNumero(t.at(d)))
                ++d;
            if (d != c && d < t.size())
                campo->setCursorPosition(d);
        }
        // The event is never consumed: the line edit handles the key itself, from the new cursor
        // position.
        return false;
    }
};

} // namespace

// --- TaBotonPais -----------------------------------------------------------

TaBotonPais::TaBotonPais(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab but not by clicking, so a click on the button leaves the keyboard focus
    // where it was.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleDescription(QStringLiteral("Cambia el país del número"));
    taSeguirTema(this);
    // Its fonts made with it: a column stack asks a hidden page's sizes in the frame of the page
    // it shows, and a font made for this button's size then is made in that frame.
    (void)fuenteBandera();
    (void)fuenteLada();
}

void TaBotonPais::setRegion(const QString &region)
{
    m_region = region;
    const QString lada = TaTelefono::lada(region).value_or(QString());
    setAccessibleName(QStringLiteral("País: ") + TaTelefono::nombre(region) + QStringLiteral(", lada ") + lada);
    // The flag and the dial code set the button's width, so the layout has to ask for its size
    // again.
    updateGeometry();
    update();
}

// The cached picture is valid for one text, font, colour and pixel ratio; a change in any of them,
// such as a move to a screen of another density, makes it again. The cache is mutable because the
// const sizeHint may be the first to fill it.
const TaPintura::TextoCortoGuardado &TaBotonPais::bandera() const
{
    const QString texto = TaTelefono::bandera(m_region);
    const QFont fuente = fuenteBandera();
    const QColor color = TaColor::etiqueta().actual();
    const double dpr = devicePixelRatioF();
    if (m_bandera.imagen.isNull() || m_bandera.texto != texto || m_bandera.fuente != fuente
        || m_bandera.color != color.rgba() || m_bandera.dpr != dpr)
        m_bandera = {texto, fuente, color.rgba(), dpr,
                     texto.isEmpty() ? QPixmap() : TaPintura::imagenTextoCorto(texto, fuente, color, dpr)};
    return m_bandera;
}

QSize TaBotonPais::sizeHint() const
{
    const QFontMetricsF fb(fuenteBandera());
    const QFontMetricsF fl(fuenteLada());
    const QString lada = TaTelefono::lada(m_region).value_or(QString());
    double ancho = bandera().imagen.deviceIndependentSize().width() + kEspacioBoton;
    // The gap goes with the dial code: a region without one leaves no empty space. paintEvent
    // advances x by the same steps, so both must change together.
    if (!lada.isEmpty())
        ancho += fl.horizontalAdvance(lada) + kEspacioBoton;
    ancho += TaPintura::ladoSimbolo(kPuntosChevron);
    const double alto = qMax(fb.height(), fl.height());
    // Rounded up so that fractional widths are not cut. The 2 extra pixels leave one on each side,
    // as painting starts at x = 1.
    return {int(std::ceil(ancho)) + 2, int(std::ceil(alto)) + 4};
}

void TaBotonPais::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r = rect();
    double x = 1;

    // The reference is to m_bandera itself, so this call must come before m_bandera is handed to
    // the drawing below.
    const TaPintura::TextoCortoGuardado &b = bandera();
    p.setPen(TaColor::etiqueta().actual());
    const double anchoBandera = b.imagen.deviceIndependentSize().width();
    TaPintura::textoCorto(p, QRectF(x, 0, anchoBandera, r.height()), Qt::AlignVCenter | Qt::AlignLeft, b.texto,
                          b.fuente, m_bandera);
    x += anchoBandera + kEspacioBoton;

    const QString lada = TaTelefono::lada(m_region).value_or(QString());
    if (!lada.isEmpty()) {
        p.setFont(fuenteLada());
        p.setPen(TaColor::etiqueta2().actual());
        const double ancho = QFontMetricsF(p.font()).horizontalAdvance(lada);
        p.drawText(QRectF(x, 0, ancho + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, lada);
        x += ancho + kEspacioBoton;
    }
    const double lado = TaPintura::ladoSimbolo(kPuntosChevron);
    TaPintura::simbolo(p, QRectF(x, (r.height() - lado) / 2, lado, lado), QStringLiteral("chevron.down"),
                       kPuntosChevron, TaColor::etiqueta3().actual());
    if (hasFocus()) {
        p.setPen(QPen(TaColor::marca().actual(), 1));
        p.setBrush(Qt::NoBrush);
        // Inset by half a pixel because the pen, 1 wide, is centred on the path; otherwise its
        // outer half would fall outside the widget.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}

// --- TaCampoTelefono ---------------------------------------------------------

TaCampoTelefono::TaCampoTelefono(QWidget *parent)
    : QWidget(parent)
{
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    m_boton = new TaBotonPais(this);
    m_campo = new QLineEdit(this);
    m_campo->setAccessibleName(QStringLiteral("Número de teléfono"));
    m_campo->setInputMethodHints(Qt::ImhDialableCharactersOnly | Qt::ImhNoPredictiveText);
    // The filter is a child of the field and is destroyed with it.
    m_campo->installEventFilter(new SaltaSeparadores(m_campo));
    fila->addWidget(m_boton, 0, Qt::AlignVCenter);
    fila->addWidget(m_campo, 1, Qt::AlignVCenter);
    setFocusProxy(m_campo);

    connect(m_boton, &QAbstractButton::clicked, this, &TaCampoTelefono::elegirPais);
    // textEdited, unlike textChanged, is not emitted by setText, so the control's own rewriting
    // does not come back here.
    connect(m_campo, &QLineEdit::textEdited, this, &TaCampoTelefono::editado);
    // Comes after both children exist, because ponerRegion writes to the button and to the field.
    ponerRegion(TaTelefono::regionPorOmision());
}

QString TaCampoTelefono::texto() const
{
    return m_campo->text();
}

void TaCampoTelefono::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Only the first show can take the focus; showing the control again later leaves it where it
    // is.
    if (!m_mostrado) {
        m_mostrado = true;
        if (m_autofoco)
            m_campo->setFocus(Qt::OtherFocusReason);
    }
}

void TaCampoTelefono::editado(const QString &nuevo)
{
    aplicar(nuevo, m_campo->cursorPosition());
}

void TaCampoTelefono::aplicar(const QString &nuevo, int cursor)
{
    // A text with "+" that cannot be split into region and national number goes on below and is
    // handled like typed digits.
    if (nuevo.startsWith(QLatin1Char('+'))) {
        // A whole international number was pasted: take its region and national form.
        if (const auto partes = TaTelefono::descomponer(nuevo)) {
            if (m_region != partes->region) {
                // Set before emitir, which builds the E.164 value from m_region.
                ponerRegion(partes->region);
                emit regionCambiada(m_region);
            }
            ponerTexto(partes->nacional);
            emitir(TaTelefono::soloNumeros(partes->nacional));
            return;
        }
    }
    const QString digitos = TaTelefono::soloNumeros(nuevo);
    const QString formateado = TaTelefono::formatoParcial(digitos, m_region);
    // Rewriting only on a difference matters: setText moves the cursor to the end and clears the
    // undo history.
    if (formateado != nuevo)
        ponerTexto(formateado, trasNumeros(formateado, numerosAntes(nuevo, cursor)));
    emitir(digitos);
}

void TaCampoTelefono::emitir(const QString &digitos)
{
    const auto valor = TaTelefono::e164(digitos, m_region);
    // An empty field is not incomplete; only digits that make no number are.
    ponerIncompleto(!digitos.isEmpty() && !valor);
    const QString w = valor.value_or(QString());
    if (w != m_e164) {
        // Stored before the signal, so a parent that answers by calling setE164 with the same
        // value returns at once there and the text and cursor stay untouched.
        m_e164 = w;
        emit e164Cambiado(w);
    }
}

void TaCampoTelefono::setE164(const QString &valor)
{
    if (valor == m_e164)
        return;
    m_e164 = valor;
    sincronizar(valor);
}

void TaCampoTelefono::sincronizar(const QString &valor)
{
    // Clearing the value empties the field but keeps the region.
    if (valor.isEmpty()) {
        if (!m_campo->text().isEmpty())
            ponerTexto(QString());
        ponerIncompleto(false);
        return;
    }
    if (const auto partes = TaTelefono::descomponer(valor)) {
        if (m_region != partes->region) {
            ponerRegion(partes->region);
            emit regionCambiada(m_region);
        }
        if (m_campo->text() != partes->nacional)
            ponerTexto(partes->nacional);
        ponerIncompleto(false);
        return;
    }
    // Not an international number: its digits, formatted for the current region.
    const QString digitos = TaTelefono::soloNumeros(valor);
    const QString formateado = TaTelefono::formatoParcial(digitos, m_region);
    if (m_campo->text() != formateado)
        ponerTexto(formateado);
    ponerIncompleto(!digitos.isEmpty() && !TaTelefono::e164(digitos, m_region));
}

void TaCampoTelefono::setRegion(const QString &region)
{
    cambiarRegion(region, false);
}

void TaCampoTelefono::cambiarRegion(const QString &region, bool propia)
{
    // Upper case first, so that "mx" and "MX" count as the same region and the call ends below.
    const QString r = region.toUpper();
    if (r == m_region)
        return;
    ponerRegion(r);
    // `propia` marks a choice made in the picker, the one case here that announces the region. It
    // is announced before aplicar reports the number for it.
    if (propia)
        emit regionCambiada(r);
    // The digits already typed are reformatted and reported for the new region.
    aplicar(m_campo->text(), m_campo->cursorPosition());
}

void TaCampoTelefono::ponerRegion(const QString &region)
{
    // Emits nothing itself; callers decide whether the change is announced.
    m_region = region.toUpper();
    m_boton->setRegion(m_region);
    const QString ejemplo = TaTelefono::ejemploMovil(m_region);
    m_campo->setPlaceholderText(ejemplo.isEmpty() ? QStringLiteral("Número") : ejemplo);
}

void TaCampoTelefono::ponerTexto(const QString &texto, int cursor)
{
    m_campo->setText(texto);
    // A negative cursor means leaving it at the end, where setText puts it.
    if (cursor >= 0)
        m_campo->setCursorPosition(qMin(cursor, int(texto.size())));
}

void TaCampoTelefono::ponerIncompleto(bool incompleto)
{
    if (incompleto == m_incompleto)
        return;
    m_incompleto = incompleto;
    emit incompletoCambiado(incompleto);
}

void TaCampoTelefono::elegirPais()
{
    // The QPointer turns null once the closed picker is deleted, so a second click brings the open
    // one forward and a later one creates a new picker.
    if (m_selector) {
        m_selector->raise();
        m_selector->activateWindow();
        return;
    }
    m_selector = new TaSelectorPais(m_region, m_exigeSms, this);
    m_selector->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_selector, &TaSelectorPais::regionElegida, this, [this](const QString &r) { cambiarRegion(r, true); });
    m_selector->open();
}

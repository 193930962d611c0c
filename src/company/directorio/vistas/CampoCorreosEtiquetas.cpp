/*
 * The model holds the truth, chips and remaining text alike, and the widgets are redrawn from it.
 * An edit or Return is first passed to the model; its text is then written back to the line edit,
 * the chip widgets are rebuilt where needed and cambio is emitted. There is no layout manager for
 * the chips: colocar wraps them by hand, and the same routine answers the size queries.
 */
#include "company/directorio/vistas/CampoCorreosEtiquetas.h"

#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The chip's style sheet uses a radius of 11, half this height, to round the ends fully; change
// both together.
constexpr int kAltoChip = 22;
constexpr int kHueco = 6;
constexpr int kLinea = 5;

TaColor colorDe(EstadoEtiquetaCorreo e)
{
    switch (e) {
    case EstadoEtiquetaCorreo::invalida: return TaColor::rojo();
    case EstadoEtiquetaCorreo::noSalio: return TaColor::naranja();
    case EstadoEtiquetaCorreo::pendiente: break;
    }
    return TaColor::marca();
}

// Serves as tooltip and accessible name, so the state is not carried by colour alone.
QString lecturaDe(const EtiquetaCorreo &e)
{
    switch (e.estado) {
    case EstadoEtiquetaCorreo::invalida: return e.texto + QStringLiteral(", no es un correo: no se manda");
    case EstadoEtiquetaCorreo::noSalio: return e.texto + QStringLiteral(", no salió: se vuelve a mandar");
    case EstadoEtiquetaCorreo::pendiente: break;
    }
    return e.texto;
}

} // namespace

CampoCorreosEtiquetas::CampoCorreosEtiquetas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("campoCorreos"));
    m_campo = new QLineEdit(this);
    m_campo->setAccessibleName(QStringLiteral("Correo"));
    m_campo->setPlaceholderText(QStringLiteral("nombre@empresa.com"));
    m_campo->installEventFilter(this);
    // textEdited fires for the user's edits and not for setText, so writing the model's text back
    // below does not enter this handler again.
    connect(m_campo, &QLineEdit::textEdited, this, [this](const QString &) {
        // The model needs the text from before the edit to work out what was inserted, so it is
        // saved before being overwritten.
        const QString antes = m_modelo.texto;
        m_modelo.texto = m_campo->text();
        const int chips = int(m_modelo.etiquetas.size());
        m_modelo.alCambiar(antes);
        // Skipped when equal, because setText moves the cursor to the end and would disturb typing
        // in the middle.
        if (m_campo->text() != m_modelo.texto)
            m_campo->setText(m_modelo.texto);
        // Plain typing leaves the count unchanged and so keeps the existing chip widgets.
        if (chips != m_modelo.etiquetas.size())
            reconstruir();
        emit cambio();
    });
    reconstruir();
}

// Emits cambio even when `m` equals the current model, so a slot on cambio that calls this
// unconditionally would loop.
void CampoCorreosEtiquetas::fijarModelo(const CorreosEtiquetas &m)
{
    m_modelo = m;
    if (m_campo->text() != m_modelo.texto)
        m_campo->setText(m_modelo.texto);
    reconstruir();
    emit cambio();
}

// The returned button lives until the next rebuild, which deletes every chip; do not keep it.
QToolButton *CampoCorreosEtiquetas::quitarDe(const QString &correo) const
{
    for (QWidget *w : m_chips)
        if (w->property("correo").toString() == correo)
            return w->findChild<QToolButton *>();
    return nullptr;
}

bool CampoCorreosEtiquetas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_campo && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // False means there was no text to take, and Return is then announced through intro,
            // after the widgets and cambio are up to date.
            const bool tomada = m_modelo.alIntro();
            m_campo->setText(m_modelo.texto);
            reconstruir();
            emit cambio();
            if (!tomada)
                emit intro();
            // Consumes the key, so it reaches neither the line edit nor a dialog's default button.
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void CampoCorreosEtiquetas::reconstruir()
{
    qDeleteAll(m_chips);
    m_chips.clear();
    for (const EtiquetaCorreo &e : std::as_const(m_modelo.etiquetas)) {
        auto *chip = new QWidget(this);
        // quitarDe finds the chip by this property.
        chip->setProperty("correo", e.texto);
        chip->setAccessibleName(lecturaDe(e));
        chip->setToolTip(lecturaDe(e));
        const QColor c = colorDe(e.estado).actual();
        QColor fondo = c;
        fondo.setAlphaF(0.14);
        chip->setAttribute(Qt::WA_StyledBackground);
        chip->setStyleSheet(QStringLiteral("QWidget { background: rgba(%1,%2,%3,%4); border-radius: 11px; } QLabel { color: %5; background: transparent; }")
                                .arg(fondo.red()).arg(fondo.green()).arg(fondo.blue()).arg(fondo.alphaF()).arg(c.name()));
        auto *h = new QHBoxLayout(chip);
        h->setContentsMargins(9, 0, 3, 0);
        h->setSpacing(3);
        auto *l = new QLabel(e.texto, chip);
        taEstilo(l, TaEstilo::nota);
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(c.name()));
        h->addWidget(l);
        auto *x = new QToolButton(chip);
        x->setAutoRaise(true);
        x->setIcon(TaIconos::icono(QStringLiteral("xmark.circle.fill"), c, 14));
        x->setToolTip(QStringLiteral("Quitar ") + e.texto);
        x->setAccessibleName(QStringLiteral("Quitar ") + e.texto);
        x->setCursor(Qt::PointingHandCursor);
        x->setFixedSize(kAltoChip - 2, kAltoChip - 2);
        x->setStyleSheet(QStringLiteral("background: transparent;"));
        // Captured by value: `e` refers into the model's list and is gone by the time of a click.
        const QUuid id = e.id;
        connect(x, &QToolButton::clicked, this, [this, id] {
            m_modelo.quitar(id);
            reconstruir();
            emit cambio();
        });
        h->addWidget(x);
        chip->setFixedHeight(kAltoChip);
        // A child created after its parent is on screen stays hidden until shown explicitly.
        chip->show();
        m_chips.append(chip);
    }
    m_campo->setPlaceholderText(m_modelo.etiquetas.isEmpty() ? QStringLiteral("nombre@empresa.com") : QStringLiteral("Otro correo"));
    // Another row of chips changes the wanted height, so the parent layout is told. Placement
    // follows directly, since an unchanged size would bring no resize event.
    updateGeometry();
    colocar(width(), true);
}

// Returns the total height for a width, and moves the widgets when `mover` is set. At width 300,
// three chips of 120 start at 0 and 126; the third would end at 372, so it wraps to y = 22 + 5 =
// 27. The field then sits at 27 + 22 + 8 = 57.
int CampoCorreosEtiquetas::colocar(int ancho, bool mover) const
{
    int x = 0, y = 0;
    for (QWidget *c : m_chips) {
        const int w = std::min(ancho, c->sizeHint().width());
        // The first chip of a row does not wrap, otherwise one as wide as the field would leave an
        // empty row above it.
        if (x > 0 && x + w > ancho) {
            x = 0;
            y += kAltoChip + kLinea;
        }
        if (mover)
            c->setGeometry(x, y, w, kAltoChip);
        x += w + kHueco;
    }
    if (!m_chips.isEmpty())
        y += kAltoChip + 8;
    const int alto = m_campo->sizeHint().height();
    if (mover)
        m_campo->setGeometry(0, y, ancho, alto);
    return y + alto;
}

int CampoCorreosEtiquetas::heightForWidth(int ancho) const
{
    return colocar(ancho, false);
}

QSize CampoCorreosEtiquetas::sizeHint() const
{
    const int ancho = width() > 0 ? width() : 320;
    return {ancho, heightForWidth(ancho)};
}

QSize CampoCorreosEtiquetas::minimumSizeHint() const
{
    // The height belongs to the current width, not to the 160 returned beside it.
    return {160, heightForWidth(width() > 0 ? width() : 320)};
}

void CampoCorreosEtiquetas::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    colocar(width(), true);
}

/*
 * Builds the sheet and sends one text at a time. A gesture button hands its emoji straight to
 * enviarTexto, while "Enviar" and Return go through mandar, which trims the message and drops a
 * blank one first. enviarTexto locks the sheet through ponerEnviando, calls the caller's
 * coroutine, and its continuation unlocks the sheet and either closes it or shows the reason.
 * m_enviando is the state all of this shares: it stops a second send and keeps "Enviar" off while
 * the text changes.
 */
#include "feed/muro/cultura/HojaAnimar.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// UTF-8 bytes, so they are read with QString::fromUtf8. The count of five is repeated in m_gestos,
// whose entry i is the button of emoji i: change both together, or at(i) throws while the sheet is
// built.
const std::array<const char *, 5> kFeedEmojisAnimo = {"\U0001F44F", "\U0001F4AA", "\u2764\uFE0F", "\U0001F64C", "\U0001F60A"};

namespace {

// A gesture: the emoji at 26 points on a 46-point disc of the grouped fill, ringed in the
// separator colour; the disc is the button.
class BotonGesto : public QPushButton {
public:
    BotonGesto(const QString &emoji, QWidget *parent) : QPushButton(emoji, parent)
    {
        // Must come before setMask below, which takes its ellipse from rect().
        setFixedSize(46, 46);
        setCursor(Qt::PointingHandCursor);
        // Push buttons in a dialog are auto-default: with the focus on a gesture, Return would
        // press it instead of "Enviar".
        setAutoDefault(false);
        // Reached by Tab but not focused by a click, so the cursor stays in the message field.
        setFocusPolicy(Qt::TabFocus);
        // The colour emoji font first: the interface font has a plain heart of its own, which
        // would win over the heart's emoji form.
        QFont f = TaPintura::fuente(26);
        f.setFamilies({QStringLiteral("Noto Color Emoji"), taFamiliaInterfaz()});
        setFont(f);
        // Clicks on the corners of the square, outside the disc, do not count as the button's.
        setMask(QRegion(rect(), QRegion::Ellipse));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        p.setPen(Qt::NoPen);
        QColor fondo = TaColor::superficie2().actual();
        if (isDown())
            fondo = fondo.darker(110);
        p.setBrush(fondo);
        p.drawEllipse(r);
        p.setPen(QPen(TaColor::separador().actual(), 0.5));
        p.setBrush(Qt::NoBrush);
        // The inset is half the pen's width, so the ring stays inside the disc: 46 less 0.5 leaves
        // an ellipse 45.5 wide, and the stroke's outer edge falls back on 46.
        p.drawEllipse(r.adjusted(0.25, 0.25, -0.25, -0.25));
        p.setFont(font());
        p.setPen(TaColor::etiqueta().actual());
        p.drawText(r, Qt::AlignCenter, text());
    }
};

} // namespace

QString feedLineaHojaAnimar(const QString &etiqueta)
{
    return QStringLiteral("Hoy se siente ") + etiqueta.toLower() + QStringLiteral(" · un gesto rápido o un mensaje");
}

bool feedAnimarHabilitado(const QString &texto) { return !feedAnimarTexto(texto).isEmpty(); }

QString feedAnimarTexto(const QString &texto) { return texto.trimmed(); }

QString feedAvisoAnimoNoEnviado(const QString &motivo) { return QStringLiteral("No se envió. ") + motivo; }

FeedAnimarSheet::FeedAnimarSheet(const QString &nombre, const QString &emoji, const QString &etiqueta,
                                 Envio onEnviar, QWidget *parent)
    : QDialog(parent), m_onEnviar(std::move(onEnviar))
{
    setObjectName(QStringLiteral("hojaAnimar"));
    setWindowTitle(QStringLiteral("Enviar ánimo"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(14);
    // The dialog takes its layout's size, so it grows and shrinks by itself when the field changes
    // height or the notice appears; the user cannot resize it.
    v->setSizeConstraint(QLayout::SetFixedSize);

    auto *cab = new QHBoxLayout;
    cab->setSpacing(12);
    auto *cara = new QLabel(emoji, this);
    cara->setObjectName(QStringLiteral("caraAnimar"));
    cara->setFont(TaPintura::fuente(34));
    cab->addWidget(cara);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    m_nombre = taEtiqueta(nombre, TaEstilo::titulo3, std::nullopt, this);
    m_nombre->setObjectName(QStringLiteral("nombreAnimar"));
    m_linea = taEtiqueta(feedLineaHojaAnimar(etiqueta), TaEstilo::nota, TaColor::etiqueta2(), this);
    m_linea->setObjectName(QStringLiteral("lineaAnimar"));
    textos->addWidget(m_nombre);
    textos->addWidget(m_linea);
    cab->addLayout(textos);
    cab->addStretch(1);
    v->addLayout(cab);

    auto *gestos = new QHBoxLayout;
    gestos->setSpacing(10);
    for (size_t i = 0; i < kFeedEmojisAnimo.size(); ++i) {
        const QString g = QString::fromUtf8(kFeedEmojisAnimo.at(i));
        auto *b = new BotonGesto(g, this);
        b->setObjectName(g);
        b->setToolTip(QStringLiteral("Enviar ") + g + QStringLiteral(" a ") + nombre);
        // Names the action and the person to a screen reader, which would otherwise have only the
        // emoji.
        b->setAccessibleName(b->toolTip());
        // Only the gesture goes, whatever the message holds.
        connect(b, &QPushButton::clicked, this, [this, g] { enviarTexto(g); });
        m_gestos.at(i) = b;
        gestos->addWidget(b);
    }
    gestos->addStretch(1);
    v->addLayout(gestos);

    m_campo = new QPlainTextEdit(this);
    m_campo->setObjectName(QStringLiteral("mensajeAnimar"));
    m_campo->setPlaceholderText(QStringLiteral("Enviar mensaje…"));
    m_campo->setFixedWidth(380);
    m_campo->setTabChangesFocus(true);
    m_campo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The field would take Return as a line break before the dialog saw it, so the key is caught
    // on its way in.
    m_campo->installEventFilter(this);
    v->addWidget(m_campo);

    m_aviso = taEtiqueta(QString(), TaEstilo::nota, TaColor::rojo(), this);
    m_aviso->setObjectName(QStringLiteral("avisoAnimar"));
    m_aviso->setWordWrap(true);
    // The reason comes from the caller: as plain text, any markup in it is shown literally instead
    // of being interpreted.
    m_aviso->setTextFormat(Qt::PlainText);
    m_aviso->setFixedWidth(380);
    m_aviso->hide();
    v->addWidget(m_aviso);

    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("cancelar"));
    m_cancelar->setAutoDefault(false);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    m_enviar = new QPushButton(QStringLiteral("Enviar"), this);
    m_enviar->setObjectName(QStringLiteral("enviar"));
    m_enviar->setDefault(true);
    m_enviar->setEnabled(false);
    connect(m_enviar, &QPushButton::clicked, this, &FeedAnimarSheet::mandar);
    botones->addWidget(m_cancelar);
    botones->addWidget(m_enviar);
    v->addLayout(botones);

    connect(m_campo, &QPlainTextEdit::textChanged, this, [this] {
        // m_enviando counts too, so a text set from code during a send cannot turn the button back
        // on.
        m_enviar->setEnabled(!m_enviando && feedAnimarHabilitado(m_campo->toPlainText()));
        ajustarAlto();
    });
    // textChanged has not fired yet, so the starting height of one line is set by hand.
    ajustarAlto();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, qOverload<>(&QWidget::update));
}

void FeedAnimarSheet::ajustarAlto()
{
    // From one line to four, then it scrolls.
    const QFontMetricsF fm(m_campo->font());
    const int lineas = std::clamp(int(m_campo->document()->lineCount()), 1, 4);
    const double margen = m_campo->document()->documentMargin() * 2 + m_campo->frameWidth() * 2 + 2;
    // Rounded up so the last line is not clipped. With a line spacing of 16.5, a document margin
    // of 4 and a frame of 1, three lines take 49.5 + 8 + 2 + 2 = 61.5, so the field is 62 high.
    m_campo->setFixedHeight(int(std::ceil(lineas * fm.lineSpacing() + margen)));
}

void FeedAnimarSheet::mandar()
{
    const QString t = feedAnimarTexto(m_campo->toPlainText());
    // Needed although "Enviar" is off for a blank text: Return in the field comes here without
    // looking at the button.
    if (t.isEmpty())
        return;   // blank: nothing goes and the sheet stays
    enviarTexto(t);
}

void FeedAnimarSheet::enviarTexto(const QString &texto)
{
    // Return still reaches mandar while the field is read-only, so this is what stops a second
    // send.
    if (m_enviando)
        return;
    // With no sender the sheet just closes as accepted.
    if (!m_onEnviar) {
        accept();
        return;
    }
    // Locked before the call: a task that finishes at once runs the continuation straight away,
    // and locking afterwards would leave the sheet waiting for good.
    ponerEnviando(true);
    // The answer may come after the sheet is destroyed; the pointer is then null, and the
    // continuation captures nothing else of the sheet.
    QPointer<FeedAnimarSheet> yo(this);
    m_onEnviar(texto).then([yo](const FeedEnvioDm &r) {
        if (!yo)
            return;   // closed meanwhile
        yo->ponerEnviando(false);
        if (r.enviado) {
            yo->accept();
            return;
        }
        // Not delivered: the sheet stays with what was typed, and says why.
        yo->m_aviso->setText(feedAvisoAnimoNoEnviado(r.motivo));
        yo->m_aviso->show();
    });
}

void FeedAnimarSheet::ponerEnviando(bool si)
{
    // One send at a time: the gestures, the field and "Enviar" wait for the answer; "Cancelar"
    // still closes.
    m_enviando = si;
    for (QPushButton *g : m_gestos)
        g->setEnabled(!si);
    // Read-only rather than disabled, so the field keeps the focus and its text during the wait.
    m_campo->setReadOnly(si);
    // Judged again from the text on the way back: after a refused gesture with an empty field,
    // "Enviar" stays off.
    m_enviar->setEnabled(!si && feedAnimarHabilitado(m_campo->toPlainText()));
    // Only a new send hides the notice, so the reason of a failure stands until the next try.
    if (si)
        m_aviso->hide();
}

bool FeedAnimarSheet::eventFilter(QObject *objeto, QEvent *evento)
{
    // Return in the field sends (Shift+Return starts a new line).
    if (objeto == m_campo && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ShiftModifier)) {
            mandar();
            // Consumed, so no line break is typed. Return with Ctrl sends as well, since only
            // Shift is excluded.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

/*
 * Builds the message entry area: a quote bar, a strip of mention chips and a row with the attach
 * button, the text field, the voice button and the send button. Each text change runs one chain:
 * the field is resized, the buttons are refreshed and the strip is filled again from the sugerir
 * callback. An event filter on the field takes the keys first, so the strip can be driven while
 * the field keeps the focus. Sending, recording and removing the quote are only emitted as
 * signals. Text rules and mention matching are free functions that need no widget.
 */
#include "chat/conversacion/Compositor.h"

#include "chat/TaBotonEnviar.h"
#include "model/personas/TaIdentidad.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// --- rules ------------------------------------------------------------------------------------

namespace TaComposer {

bool hayTexto(const QString &texto) { return TaIdentidad::conTexto(texto); }

// Blanks and line breaks go from both ends only; those between words stay as typed.
QString textoParaEnviar(const QString &texto) { return texto.trimmed(); }

// A quote wins over a note: with both flags set the field shows the reply text.
QString placeholder(bool citando, bool esNota)
{
    if (citando)
        return QStringLiteral("Responder…");
    return esNota ? QStringLiteral("Escribe una nota") : QStringLiteral("Mensaje");
}

// Keeps the field between one and six lines: 0 gives 1, 4 stays 4 and 9 gives 6.
int lineasVisibles(int lineas) { return std::clamp(lineas, 1, 6); }

} // namespace TaComposer

namespace TaMenciones {

// Empty parts are skipped, so leading or doubled spaces do no harm: "  Ana  Ruiz" gives "Ana". A
// name with nothing but spaces has no parts and comes back as it was.
QString primeraPalabra(const QString &nombre)
{
    const QStringList partes = nombre.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return partes.isEmpty() ? nombre : partes.first();
}

// Looks at the text after the last "@", wherever the cursor stands. The result is filtered, sorted
// and then cut, and an empty list means there is nothing to offer.
QList<Persona> sugerencias(const QString &texto, const QString &miUid, const QHash<QString, Persona> &personas,
                           const Chat &chat)
{
    if (chat.esDirecto || chat.esSolo)
        return {};
    const qsizetype arroba = texto.lastIndexOf(QLatin1Char('@'));
    if (arroba < 0)
        return {};
    // "hola @an" leaves "an" as the query. A space or line break after the "@" means the mention
    // is finished, so "hola @Ana " offers nobody. That is also what closes the strip after
    // completar has added its space.
    const QString palabra = texto.mid(arroba + 1);
    if (palabra.contains(QLatin1Char(' ')) || palabra.contains(QLatin1Char('\n')))
        return {};
    const QString q = palabra.toLower();
    QList<Persona> r;
    for (const Persona &p : personas) {
        if (p.id == miUid || p.nombre.isEmpty() || !p.elegible())
            continue;
        // An empty member list means no filtering by membership, not a chat without people.
        if (!chat.miembros.isEmpty() && !chat.miembros.contains(p.id))
            continue;
        // Matches anywhere in the full name, not just at its start: "ar" finds both "Arturo" and
        // "Marta". A lone "@" has an empty query and lets everyone through.
        if (!q.isEmpty() && !p.nombre.toLower().contains(q))
            continue;
        r << p;
    }
    // The hash gives its people in no fixed order, so they are sorted by name, ignoring case, with
    // the id settling equal names. The same people then come out in the same order, which the
    // comparison in ModeloMenciones::poner relies on to see that nothing changed.
    QCollator orden;
    orden.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(r.begin(), r.end(), [&](const Persona &a, const Persona &b) {
        const int c = orden.compare(a.nombre, b.nombre);
        return c != 0 ? c < 0 : a.id < b.id;
    });
    // Cut after sorting, so the ones kept are the first by name and not whichever the hash gave
    // first.
    if (r.size() > kMaximo)
        r.resize(kMaximo);
    return r;
}

// Replaces everything from the last "@" on: "hola @an" with "Ana Ruiz" becomes "hola @Ana ". Text
// without an "@" is returned unchanged.
QString completar(const QString &texto, const QString &nombre)
{
    const qsizetype arroba = texto.lastIndexOf(QLatin1Char('@'));
    if (arroba < 0)
        return texto;
    const QString token = nombre == QLatin1String("todos") ? nombre : primeraPalabra(nombre);
    return texto.left(arroba) + QLatin1Char('@') + token + QLatin1Char(' ');
}

} // namespace TaMenciones

// --- the strip's model and delegate -----------------------------------------------------------

void ModeloMenciones::poner(const QList<Persona> &personas)
{
    // A reset makes the view drop its current row, so an equal list is left alone and the
    // highlighted chip survives a keystroke that doesn't alter the suggestions.
    if (personas == m_personas)
        return;
    beginResetModel();
    m_personas = personas;
    endResetModel();
}

// Row 0 is the whole group and row n is person n - 1, so three people give four rows. A model with
// rows therefore has at least two.
int ModeloMenciones::rowCount(const QModelIndex &padre) const
{
    // No person to offer hides the whole strip, the group chip included.
    return padre.isValid() || m_personas.isEmpty() ? 0 : int(m_personas.size()) + 1;
}

// Gives the full name to complete with, while the chip shows just the first word. A row out of
// range gives an empty string, which completarMencion takes as nothing to do.
QString ModeloMenciones::nombreDe(int fila) const
{
    if (fila == 0)
        return QStringLiteral("todos");
    return fila > 0 && fila <= m_personas.size() ? m_personas[fila - 1].nombre : QString();
}

QVariant ModeloMenciones::data(const QModelIndex &indice, int rol) const
{
    // The row must be checked before the switch, since the cases below index m_personas with f - 1
    // unguarded.
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const int f = indice.row();
    switch (rol) {
    case Qt::DisplayRole:
        return f == 0 ? QStringLiteral("Todos") : TaMenciones::primeraPalabra(m_personas[f - 1].nombre);
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return f == 0 ? QStringLiteral("Mencionar a todo el grupo")
                      : QStringLiteral("Mencionar a ") + m_personas[f - 1].nombre;
    case NombreRol:
        return nombreDe(f);
    case FotoRol:
        return f == 0 ? QVariant() : QVariant(m_personas[f - 1].fotoUrl.value_or(QString()));
    case EsGrupoRol:
        return f == 0;
    default:
        return {};
    }
}

namespace {
QFont fuenteChip(bool grupo)
{
    return TaPintura::fuente(10, grupo ? QFont::DemiBold : QFont::Medium);
}
} // namespace

// The 6 of spacing is part of the item's width, and paint takes it off again. A person whose text
// is 40 wide needs 3 + 20 + 5 + 40 + 9 = 77, so the item is 83 wide. These numbers must change
// together with the offsets in paint.
QSize DelegadoMenciones::sizeHint(const QStyleOptionViewItem &, const QModelIndex &indice) const
{
    const bool grupo = indice.data(ModeloMenciones::EsGrupoRol).toBool();
    const QFontMetrics fm(fuenteChip(grupo));
    const int texto = fm.horizontalAdvance(indice.data(Qt::DisplayRole).toString());
    // Group: 9 + "@" + 4 + text + 9; person: 3 + avatar 20 + 5 + text + 9. Spacing 6 between chips.
    const int ancho = grupo ? 9 + fm.horizontalAdvance(QLatin1Char('@')) + 4 + texto + 9 : 3 + 20 + 5 + texto + 9;
    return {ancho + 6, kAlto};
}

void DelegadoMenciones::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    const bool grupo = indice.data(ModeloMenciones::EsGrupoRol).toBool();
    const QString texto = indice.data(Qt::DisplayRole).toString();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Drops the 6 of spacing that sizeHint added on the right; the chip is then centred vertically
    // in whatever height the row was given.
    QRectF r = QRectF(opcion.rect).adjusted(0, 0, -6, 0);
    r.setHeight(kAlto);
    r.moveTop(opcion.rect.top() + (opcion.rect.height() - kAlto) / 2.0);
    const double radio = r.height() / 2;
    // Light or dark is read from the window colour of the palette, and a person's chip gets a
    // faint white or black veil to suit it.
    const bool oscuro = opcion.palette.color(QPalette::Window).lightness() < 128;
    const QColor fondo = grupo ? TaColor::tinte(TaColor::marca()).actual()
                               : (oscuro ? QColor::fromRgba(0x14FFFFFF) : QColor::fromRgba(0x14000000));
    p->setPen(Qt::NoPen);
    p->setBrush(fondo);
    p->drawRoundedRect(r, radio, radio);
    if (opcion.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
        QColor borde = TaColor::marca().actual();
        if (!(opcion.state & QStyle::State_Selected))
            borde.setAlphaF(0.45);
        p->setPen(QPen(borde, 1.5));
        p->setBrush(Qt::NoBrush);
        // Inset by half the pen's 1.5 width, so the whole stroke falls inside the chip and isn't
        // clipped at the item's edge.
        p->drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), radio, radio);
    }
    p->setFont(fuenteChip(grupo));
    if (grupo) {
        const QColor tinta = TaColor::textoBadge(TaColor::marca()).actual();
        p->setPen(tinta);
        QFont negrita = fuenteChip(true);
        negrita.setBold(true);
        p->setFont(negrita);
        const QRectF txt = r.adjusted(9, 0, -9, 0);
        p->drawText(txt, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("@ ") + texto);
    } else {
        // The disc takes 3 to 23 from the chip's left edge; the name starts at 28, after a gap of
        // 5.
        const QRectF disco(r.left() + 3, r.center().y() - 10, 20, 20);
        TaDatosAvatar d;
        // Seeded with the full name, not the visible first word, so the disc's colour is not tied
        // to the shortened text.
        d.semilla = indice.data(ModeloMenciones::NombreRol).toString();
        p->setPen(Qt::NoPen);
        p->setBrush(TaAvatarCirculo::base(d).actual());
        p->drawEllipse(disco);
        p->setPen(Qt::white);
        p->setFont(TaPintura::fuente(9, QFont::DemiBold));
        p->drawText(disco, Qt::AlignCenter, d.semilla.left(1).toUpper());
        p->setFont(fuenteChip(false));
        p->setPen(opcion.palette.color(QPalette::WindowText));
        p->drawText(r.adjusted(3 + 20 + 5, 0, -9, 0), Qt::AlignVCenter | Qt::AlignLeft, texto);
    }
    p->restore();
}

// --- the widget -------------------------------------------------------------------------------

Compositor::Compositor(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pieComposer"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(9, 6, 9, 9);
    v->setSpacing(4);

    m_barraCita = new QWidget(this);
    m_barraCita->setObjectName(QStringLiteral("barraCita"));
    auto *fc = new QHBoxLayout(m_barraCita);
    fc->setContentsMargins(0, 0, 0, 0);
    m_textoCita = new QLabel(m_barraCita);
    m_textoCita->setWordWrap(false);
    fc->addWidget(m_textoCita, 1);
    auto *quitar = new QToolButton(m_barraCita);
    quitar->setObjectName(QStringLiteral("quitarCita"));
    quitar->setIcon(TaIconos::icono(QStringLiteral("xmark.circle.fill"), TaColor::gris().actual()));
    quitar->setAutoRaise(true);
    quitar->setAccessibleName(QStringLiteral("Quitar la cita"));
    quitar->setToolTip(QStringLiteral("Quitar la cita"));
    // The click only asks. The bar stays up until ponerCita is called without a quote.
    connect(quitar, &QToolButton::clicked, this, &Compositor::quitarCitaPedida);
    fc->addWidget(quitar);
    m_barraCita->hide();
    v->addWidget(m_barraCita);

    m_menciones = new ModeloMenciones(this);
    m_tira = new QListView(this);
    m_tira->setObjectName(QStringLiteral("tiraMenciones"));
    m_tira->setModel(m_menciones);
    m_tira->setItemDelegate(new DelegadoMenciones(m_tira));
    m_tira->setFlow(QListView::LeftToRight);
    m_tira->setWrapping(false);
    m_tira->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tira->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tira->setFrameShape(QFrame::NoFrame);
    m_tira->setFixedHeight(42);
    // The strip must not take the focus, or a click on a chip would pull the keyboard away from
    // the field, whose event filter moves through the chips.
    m_tira->setFocusPolicy(Qt::NoFocus);
    m_tira->setMouseTracking(true);
    m_tira->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tira->setAutoFillBackground(false);
    m_tira->viewport()->setAutoFillBackground(false);
    m_tira->setAccessibleName(QStringLiteral("Menciones"));
    connect(m_tira, &QListView::clicked, this, [this](const QModelIndex &i) { completarMencion(i.row()); });
    m_tira->hide();
    v->addWidget(m_tira);

    m_capsula = new QWidget(this);
    m_capsula->setObjectName(QStringLiteral("capsulaComposer"));
    auto *fila = new QHBoxLayout(m_capsula);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(10);
    m_adjuntar = new QToolButton(m_capsula);
    m_adjuntar->setObjectName(QStringLiteral("adjuntar"));
    m_adjuntar->setIcon(TaIconos::icono(QStringLiteral("plus"), TaColor::marca().actual()));
    m_adjuntar->setAutoRaise(true);
    m_adjuntar->setFixedSize(28, 28);
    m_adjuntar->setAccessibleName(QStringLiteral("Adjuntar o crear"));
    m_adjuntar->setToolTip(QStringLiteral("Adjuntar un archivo, crear una encuesta o programar un mensaje"));
    m_adjuntar->setPopupMode(QToolButton::InstantPopup);
    m_adjuntar->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    m_menuAdjuntar = new QMenu(m_adjuntar);
    m_menuAdjuntar->setObjectName(QStringLiteral("menuAdjuntar"));
    m_adjuntar->setMenu(m_menuAdjuntar);
    m_menuAdjuntar->installEventFilter(this);
    fila->addWidget(m_adjuntar, 0, Qt::AlignBottom);

    m_campo = new QPlainTextEdit(m_capsula);
    m_campo->setObjectName(QStringLiteral("composer"));
    m_campo->setAccessibleName(QStringLiteral("Mensaje"));
    // Tab leaves the field instead of typing a tab, except while the strip is showing: eventFilter
    // sees the key first and completes a mention.
    m_campo->setTabChangesFocus(true);
    m_campo->setFont(TaPintura::fuente(13));
    m_campo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_campo->installEventFilter(this);
    connect(m_campo, &QPlainTextEdit::textChanged, this, [this] {
        // Editing reopens a strip closed with Escape. This has to come before actualizarMenciones,
        // which offers nobody while the flag is set.
        m_tiraCerrada = false;
        ajustarAlto();
        refrescarBotones();
        actualizarMenciones();
        emit textoCambiado();
    });
    fila->addWidget(m_campo, 1);

    m_voz = new QToolButton(m_capsula);
    m_voz->setObjectName(QStringLiteral("grabarVoz"));
    m_voz->setIcon(TaIconos::icono(QStringLiteral("mic.fill"), TaColor::marca().actual()));
    m_voz->setAutoRaise(true);
    m_voz->setFixedSize(28, 28);
    m_voz->setToolTip(QStringLiteral("Grabar una nota de voz"));
    m_voz->setAccessibleName(QStringLiteral("Grabar una nota de voz"));
    connect(m_voz, &QToolButton::clicked, this, &Compositor::grabarPedido);
    fila->addWidget(m_voz, 0, Qt::AlignBottom);

    m_enviar = new TaBotonEnviar(false, QStringLiteral("Enviar (Intro)"), [this] { emit enviarPedido(); }, m_capsula);
    fila->addWidget(m_enviar, 0, Qt::AlignBottom);
    v->addWidget(m_capsula);
    // Both calls use the field, and refrescarBotones also uses the voice and send buttons, so they
    // come after all of these exist.
    ajustarAlto();
    refrescarBotones();
}

void Compositor::ponerCita(const std::optional<MsgCita> &cita)
{
    m_barraCita->setVisible(cita.has_value());
    // Folding blanks before the cut puts a message of several lines on one line and spends the 120
    // characters on text. The two-argument arg() fills both places in one pass, so a "%2" inside
    // the author's name is not replaced.
    if (cita)
        m_textoCita->setText(
            QStringLiteral("Respondiendo a %1: %2").arg(cita->autor, cita->texto.simplified().left(120)));
}

void Compositor::ponerPlaceholder(const QString &texto)
{
    if (m_campo->placeholderText() != texto)
        m_campo->setPlaceholderText(texto);
}

void Compositor::ponerListo(bool listo)
{
    m_listo = listo;
    refrescarBotones();
}

// Must run after any change to the text, m_listo or m_grabando, as the buttons don't follow them
// by themselves. Missing text is explained before loading, so an empty field in a loading
// conversation asks for a message.
void Compositor::refrescarBotones()
{
    const bool hay = TaComposer::hayTexto(m_campo->toPlainText());
    m_enviar->setActivo(hay && m_listo);
    // Off, the button says why.
    const QString ayuda = !hay     ? QStringLiteral("Escribe un mensaje para enviarlo")
                        : !m_listo ? QStringLiteral("Cargando la conversación…")
                                   : QStringLiteral("Enviar (Intro)");
    if (m_enviar->toolTip() != ayuda)
        m_enviar->setToolTip(ayuda);
    m_voz->setVisible(!hay && !m_grabando);
}

void Compositor::ponerGrabando(bool grabando)
{
    // The recording bar stands where the row was: the field and its buttons go while it records.
    m_grabando = grabando;
    // The three pointers have different types, and a braced list in a range for needs a single
    // one, hence the casts.
    for (QWidget *w : {static_cast<QWidget *>(m_adjuntar), static_cast<QWidget *>(m_campo), static_cast<QWidget *>(m_enviar)})
        w->setVisible(!grabando);
    // The strip stays hidden if the text changes meanwhile, because actualizarMenciones checks
    // m_grabando too.
    if (grabando)
        m_tira->hide();
    refrescarBotones();
}

void Compositor::ajustarAlto()
{
    // Laid-out lines of the plain text layout (wrapped lines count), shown 1 to 6 at a time.
    int lineas = 0;
    // A block that is not laid out yet may report no lines, so each paragraph counts for at least
    // one.
    for (QTextBlock b = m_campo->document()->begin(); b.isValid(); b = b.next())
        lineas += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    const QFontMetrics fm(m_campo->font());
    const int margen = int(m_campo->document()->documentMargin() * 2) + m_campo->frameWidth() * 2 +
                       m_campo->contentsMargins().top() + m_campo->contentsMargins().bottom();
    // The lower of the two limits wins: nine lines with m_maxLineas at 3 show 3. At a line spacing
    // of 17 and a margin of 10 that is 61 pixels, and the rest scrolls.
    const int alto = fm.lineSpacing() * std::min(TaComposer::lineasVisibles(lineas), m_maxLineas) + margen;
    // Setting the height causes a resize, which queues this method again through eventFilter;
    // doing nothing when the height already fits is what ends that loop. The minimum is compared
    // as well, since a layout may have given the right height without it being fixed.
    if (m_campo->height() != alto || m_campo->minimumHeight() != alto)
        m_campo->setFixedHeight(alto);
}

void Compositor::actualizarMenciones()
{
    // With no callback set, or the strip dismissed, the list is empty, and that empties the model
    // and hides the strip.
    const QList<Persona> p =
        (sugerir && !m_tiraCerrada) ? sugerir(m_campo->toPlainText()) : QList<Persona>{};
    m_menciones->poner(p);
    m_tira->setVisible(m_menciones->rowCount() > 0 && !m_grabando);
}

void Compositor::completarMencion(int fila)
{
    const QString nombre = m_menciones->nombreDe(fila);
    if (nombre.isEmpty())
        return;
    // Replacing the text fires textChanged, so the strip is worked out again before this call
    // returns. The cursor goes back to the start, which is why it is moved to the end next.
    m_campo->setPlainText(TaMenciones::completar(m_campo->toPlainText(), nombre));
    m_campo->moveCursor(QTextCursor::End);
    m_campo->setFocus();
}

bool Compositor::eventFilter(QObject *objeto, QEvent *evento)
{
    // The composer stands at the foot of the window: its menu opens upwards, over the conversation,
    // whenever the screen has room above the button (it is filled as it opens, so only now is its
    // height known).
    if (objeto == m_menuAdjuntar && evento->type() == QEvent::Show) {
        // With the button at 900 and a menu 200 high, the menu's top goes to 700. If that is above
        // the screen's usable area, the menu stays where Qt opened it.
        const QPoint boton = m_adjuntar->mapToGlobal(QPoint(0, 0));
        const QScreen *pantalla = m_adjuntar->screen();
        const int arriba = boton.y() - m_menuAdjuntar->height();
        if (!pantalla || arriba >= pantalla->availableGeometry().top())
            m_menuAdjuntar->move(m_menuAdjuntar->x(), arriba);
    }
    // A new width wraps the text anew: the field's height follows its lines.
    if (objeto == m_campo && evento->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &Compositor::ajustarAlto, Qt::QueuedConnection);
    if (objeto == m_campo && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        // Asks whether the strip is hidden within the composer, which doesn't depend on the window
        // itself being shown.
        const bool tira = m_tira->isVisibleTo(this) && m_menciones->rowCount() > 0;
        const int actual = m_tira->currentIndex().isValid() ? m_tira->currentIndex().row() : -1;
        if (tira && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
            const int n = m_menciones->rowCount();
            // The ends hold instead of wrapping: with four rows, Down on row 3 stays there. With
            // none chosen actual is -1, so Down and Up both land on row 0, the group.
            const int nueva = k->key() == Qt::Key_Down ? std::min(actual + 1, n - 1) : std::max(actual - 1, 0);
            m_tira->setCurrentIndex(m_menciones->index(nueva));
            m_tira->scrollTo(m_menciones->index(nueva));
            return true;
        }
        if (tira && k->key() == Qt::Key_Tab) {
            // With no chip chosen, Tab takes row 1, the first person, so the whole group is never
            // mentioned without being picked. Row 1 exists whenever the strip has rows.
            completarMencion(actual >= 0 ? actual : 1);
            return true;
        }
        // Comes before the quote's Escape below: with both showing, the first press closes the
        // strip and the second asks to remove the quote.
        if (tira && k->key() == Qt::Key_Escape) {
            m_tiraCerrada = true;
            actualizarMenciones();
            return true;
        }
        // Return completes a chip if one is chosen and otherwise asks to send. Returning true
        // keeps the line break out of the field; with Shift the key passes through and the field
        // breaks the line.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ShiftModifier)) {
            if (tira && actual >= 0)
                completarMencion(actual);
            else
                emit enviarPedido();
            return true;
        }
        if (k->key() == Qt::Key_Escape && m_barraCita->isVisibleTo(this)) {
            emit quitarCitaPedida();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

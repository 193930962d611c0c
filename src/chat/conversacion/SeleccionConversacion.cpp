// Selection mode of a conversation: the ticked messages, the bar that copies, forwards or deletes
// them together (members of ChatDetailView kept apart from its layout), and the bar itself.
#include "chat/conversacion/SeleccionConversacion.h"

#include "chat/conversacion/ChatDetailView.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "model/mensajes/MessageStore.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QToolButton>

// The singular is for exactly 1, so zero reads "0 seleccionados".
QString taTextoSeleccionados(int n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" seleccionado") : QStringLiteral(" seleccionados"));
}

namespace {
// Builds one button of the bar. An empty simbolo leaves it with text alone, and otherwise the icon
// takes the parent's text colour as it is at this moment. The accessible name is the short label,
// while the longer help goes to the tooltip.
QToolButton *boton(QWidget *padre, const char *nombre, const QString &texto, const QString &simbolo,
                   const QString &ayuda)
{
    auto *b = new QToolButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setText(texto);
    b->setAutoRaise(true);
    b->setToolTip(ayuda);
    b->setAccessibleName(texto);
    if (!simbolo.isEmpty()) {
        b->setIcon(TaIconos::icono(simbolo, padre->palette().color(QPalette::WindowText)));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return b;
}
} // namespace

BarraSeleccion::BarraSeleccion(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("barraSeleccion"));
    auto *f = new QHBoxLayout(this);
    f->setContentsMargins(9, 6, 9, 6);
    f->setSpacing(9);
    cancelar = boton(this, "cancelarSeleccion", QStringLiteral("Cancelar"), {}, QStringLiteral("Salir de la selección (Esc)"));
    QPalette pal = cancelar->palette();
    // The colour is changed in a copy of the button's palette and set back, so the other buttons
    // keep theirs.
    pal.setColor(QPalette::ButtonText, TaColor::marca().actual());
    cancelar->setPalette(pal);
    f->addWidget(cancelar);
    contador = new QLabel(this);
    contador->setObjectName(QStringLiteral("contadorSeleccion"));
    contador->setFont(TaPintura::fuente(13, QFont::Bold));
    f->addWidget(contador);
    f->addStretch(1);
    copiar = boton(this, "copiarSeleccion", QStringLiteral("Copiar"), QStringLiteral("doc.on.doc"),
                   QStringLiteral("Copiar los mensajes como texto"));
    reenviar = boton(this, "reenviarSeleccion", QStringLiteral("Reenviar"), QStringLiteral("arrowshape.turn.up.right"),
                     QStringLiteral("Reenviar los mensajes a otro chat"));
    eliminar = boton(this, "eliminarSeleccion", QStringLiteral("Eliminar"), QStringLiteral("trash"),
                     QStringLiteral("Eliminar los mensajes"));
    // Replaces the icon that boton() has just set in the normal text colour with a red one.
    eliminar->setIcon(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual()));
    f->addWidget(copiar);
    f->addWidget(reenviar);
    f->addWidget(eliminar);
    // Must come last: it writes to the counter and to three buttons, which have to exist by now.
    ponerCuenta(0);
}

// Cancelar is left out of the loop, so the mode can be left with nothing ticked.
void BarraSeleccion::ponerCuenta(int n)
{
    contador->setText(taTextoSeleccionados(n));
    for (QToolButton *b : {copiar, reenviar, eliminar})
        b->setEnabled(n > 0);
}

// --- the view's selection ---------------------------------------------------------------------

QList<Mensaje> ChatDetailView::mensajesSeleccionados() const
{
    QList<Mensaje> r;
    if (m_seleccionados.isEmpty())
        return r;
    // Walks the visible messages instead of the set, which has no order. With C ticked before A
    // and the rows A, B, C, the result is A, C. A ticked id that is no longer visible is left out.
    for (const Mensaje &m : visibles())
        if (m_seleccionados.contains(m.id))
            r << m;
    return r;
}

// Entering and leaving both start from an empty set, so no ticks survive from an earlier
// selection. The message in `con` is ticked just when the mode is being turned on.
void ChatDetailView::ponerSeleccion(bool activa, const std::optional<QString> &con)
{
    m_seleccionando = activa;
    m_seleccionados.clear();
    if (activa && con)
        m_seleccionados.insert(*con);
    refrescarSeleccion();
}

void ChatDetailView::alternarSeleccion(const QString &msgId)
{
    if (!m_seleccionando)
        return;
    // remove() tells whether the id was there: if so it is now unticked, and if not it gets
    // ticked.
    if (!m_seleccionados.remove(msgId))
        m_seleccionados.insert(msgId);
    refrescarSeleccion();
}

void ChatDetailView::refrescarSeleccion()
{
    m_barraSeleccion->setVisible(m_seleccionando);
    m_barraSeleccion->ponerCuenta(int(m_seleccionados.size()));
    // Read before setSeleccion changes the delegate, as it is the one record of the previous mode.
    // The comparison below needs it to tell a mode switch from a mere tick.
    const bool antes = m_delegado->enSeleccion();
    // The predicate looks into the live set while rows are painted, so no copy of the ticks has to
    // be kept in step.
    if (m_seleccionando)
        m_delegado->setSeleccion([this](const QString &id) { return m_seleccionados.contains(id); });
    else
        m_delegado->setSeleccion({});
    if (antes != m_seleccionando) {
        // The indicator's margin narrows the rows.
        const int w = m_lista->viewport()->width();
        // Row heights depend on the width, so a mode switch needs a new layout. A tick changes
        // neither and gets by with the repaint below.
        m_delegado->setAncho(m_seleccionando ? w - DelegadoMensajes::kMargenSeleccion : w);
        m_lista->doItemsLayout();
    }
    m_lista->viewport()->update();
}

void ChatDetailView::copiarSeleccion()
{
    QStringList partes;
    // A message without text, such as a picture, is copied as its summary, so each selected
    // message adds its part.
    for (const Mensaje &m : mensajesSeleccionados())
        partes << (m.texto.isEmpty() ? m.resumen() : m.texto);
    QClipboard *c = QApplication::clipboard();
    c->clear();
    c->setText(partes.join(QLatin1Char('\n')));
}

// The messages go in the list, so the single-message argument is left empty. The selection itself
// stays on.
void ChatDetailView::reenviarSeleccion()
{
    const QList<Mensaje> varios = mensajesSeleccionados();
    if (!varios.isEmpty())
        emit pedirHoja(QStringLiteral("reenviarVarios"), Mensaje{}, varios);
}

void ChatDetailView::borrarSeleccion()
{
    // Taken before ponerSeleccion(false), which empties the set this list is built from.
    const QList<Mensaje> varios = mensajesSeleccionados();
    if (m_msgs && !varios.isEmpty())
        m_msgs->borrarVarios(varios);
    ponerSeleccion(false);
}

// Undoes one layer per key press, search before selection: with both on, the first Esc ends the
// search and leaves the ticks alone. False means that nothing here used the key.
bool ChatDetailView::escapeDeConversacion()
{
    if (m_buscando) {
        buscar(false);
        return true;
    }
    if (m_seleccionando) {
        ponerSeleccion(false);
        return true;
    }
    return false;
}

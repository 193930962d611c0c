// The painted hit areas of the message list and what a click on each does (members of
// ChatDetailView). Every zone a row may name is in one table with its action, so an area that
// answers the pointer without doing anything cannot exist.
#include "chat/conversacion/ChatDetailView.h"

#include "chat/burbuja/TaMediaBurbuja.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/burbuja/TaRefMensaje.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "chat/conversacion/MensajesModelo.h"
#include "chat/voz/FilaResumenVoz.h"
#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "model/mensajes/MessageStore.h"
#include "theme/color/TaIconos.h"

#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

namespace {
// One painted zone: its name, or the start of its name when `prefijo` (what follows is the
// zone's argument), and what a click on it does.
struct ClicZona {
    ChatDetailView &vista;
    const Mensaje &mensaje;
    QString clave;      // the row's key
    QString argumento;  // the zone's name after the prefix
    QPoint punto;       // in the list's viewport
};
} // namespace

bool ChatDetailView::pulsarZona(const QString &clave, const Mensaje &m, const QString &zona, QPoint punto,
                                bool soloMirar)
{
    struct Entrada {
        const char *nombre;
        bool prefijo;
        void (*accion)(const ClicZona &c);
    };
    // Zones the layout names but that act through something else answer nothing here: "burbuja",
    // "texto", "autor" and the media block's own "media" (its sub-zones come through "media:").
    static const Entrada tabla[] = {
        // A failed send's receipt retries it.
        {"recibo", false, [](const ClicZona &c) { c.vista.ejecutarAccion(QStringLiteral("reintentar"), c.mensaje); }},
        // A link in a message goes out only through the link filter.
        {"enlace:", true, [](const ClicZona &c) { TaAvisoAperturaBloqueada::abrirEnlace(QUrl(c.argumento), &c.vista); }},
        // One whose text shows another address than where it goes: asked first.
        {"enlaceDudoso:", true,
         [](const ClicZona &c) { TaAvisoAperturaBloqueada::abrirEnlaceDudoso(QUrl(c.argumento), &c.vista); }},
        // A poll option votes for it, or withdraws the vote when it was the user's (the store decides).
        {"voto:", true,
         [](const ClicZona &c) {
             bool numero = false;
             const int opcion = c.argumento.toInt(&numero);
             if (numero && c.vista.m_msgs)
                 c.vista.m_msgs->votar(c.mensaje, opcion);
         }},
        // The reader confirms having read a message that asks for it.
        {"confirmar", false,
         [](const ClicZona &c) {
             if (c.vista.m_msgs)
                 c.vista.m_msgs->confirmarLectura(c.mensaje);
         }},
        // A quote goes to the message it quotes: the list scrolls there and highlights it.
        {"cita:", true, [](const ClicZona &c) { c.vista.resaltar(c.argumento); }},
        // A reaction chip toggles the user's reaction with its emoji.
        {"reaccion:", true,
         [](const ClicZona &c) {
             if (c.vista.m_msgs && c.vista.listo() && !c.mensaje.eliminado)
                 c.vista.m_msgs->toggleReaccion(c.mensaje, c.argumento);
         }},
        // The "+n" chip: every reaction, in the reactions sheet.
        {"reacciones", false, [](const ClicZona &c) { emit c.vista.pedirHoja(QStringLiteral("reacciones"), c.mensaje); }},
        // "Ver más" / "Ver menos" of a long transcription.
        {"transcripcion", false, [](const ClicZona &c) { c.vista.alternarTranscripcion(c.clave); }},
        // "Ver más" / "Ver menos" of a long message.
        {"verMas", false,
         [](const ClicZona &c) {
             auto *burbuja = dynamic_cast<TaPintorBurbuja *>(c.vista.m_p.pintor.get());
             if (!burbuja)
                 return;
             TaEstadoFila e = burbuja->estado(c.clave);
             e.textoAbierto = !e.textoAbierto;
             burbuja->fijarEstado(c.clave, e);
             c.vista.m_modelo->tocar(c.clave);
             c.vista.m_lista->viewport()->update();
         }},
        // "Ver resumen" under a voice note opens or closes its summary; "Ocultar" closes it.
        {"resumenVoz", false, [](const ClicZona &c) { alternarResumenVoz(c.vista.m_p.pintor.get(), *c.vista.m_modelo, c.clave, std::nullopt); }},
        {"ocultarResumenVoz", false, [](const ClicZona &c) { alternarResumenVoz(c.vista.m_p.pintor.get(), *c.vista.m_modelo, c.clave, false); }},
        // The thread chip opens the thread (where the menu offers it).
        {"hilo", false, [](const ClicZona &c) { c.vista.ejecutarAccion(QStringLiteral("hilo"), c.mensaje); }},
        // "No enviado · Reintentar" under a failed own message.
        {"reintentar", false, [](const ClicZona &c) { c.vista.ejecutarAccion(QStringLiteral("reintentar"), c.mensaje); }},
        // A shared post's card opens the post in the feed.
        {"post", false,
         [](const ClicZona &c) {
             if (!c.mensaje.postId.isEmpty() && c.vista.m_p.onAbrirPost)
                 c.vista.m_p.onAbrirPost(c.mensaje.postId);
         }},
        // A linked message's card opens the message it points at.
        {"refMensaje", false, [](const ClicZona &c) { c.vista.abrirEnlazado(c.mensaje); }},
        // Pictures, videos, voice notes, files, places and contacts.
        {"media:", true,
         [](const ClicZona &c) {
             if (c.vista.m_media)
                 c.vista.m_media->pulsar(c.punto);
         }},
    };
    // The receipt answers a click only under a failed send (elsewhere it only tells its state).
    if (zona == QLatin1String("recibo") && m.envio != TaEstadoEnvio::fallido)
        return false;
    for (const Entrada &e : tabla) {
        const QLatin1StringView nombre(e.nombre);
        if (e.prefijo ? zona.startsWith(nombre) : zona == nombre) {
            if (!soloMirar)
                e.accion(ClicZona{*this, m, clave, zona.mid(nombre.size()), punto});
            return true;
        }
    }
    if (soloMirar) {
        static const QStringList deFilas{QStringLiteral("cerrarRegistro"), QStringLiteral("transcribir"),
                                         QStringLiteral("cancelarTranscripcion"), QStringLiteral("reintentarTranscripcion"),
                                         QStringLiteral("copiarTranscripcion")};
        return deFilas.contains(zona);
    }
    // A card's close area or a transcription row's button (the rows on screen keep them).
    return pulsarZonaFila(clave, m, zona);
}

std::optional<ChatDetailView::ZonaEn> ChatDetailView::zonaEn(QPoint punto) const
{
    const QModelIndex i = m_lista->indexAt(punto);
    const std::optional<Mensaje> m = mensajeEn(punto);
    if (!m)
        return std::nullopt;
    return ZonaEn{m_modelo->fila(i.row()).clave, *m, m_delegado->zona(i, m_lista->visualRect(i), punto)};
}

bool ChatDetailView::eventoDeLista(QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::ContextMenu: {
        const auto *e = static_cast<QContextMenuEvent *>(evento);
        const std::optional<Mensaje> m = mensajeEn(e->pos());
        if (m)
            menuEn(*m, e->globalPos());
        return m.has_value();
    }
    case QEvent::ToolTip: {
        // The zone's own help text ("Ir al mensaje original", "Reaccionar con 👍"...).
        const auto *e = static_cast<QHelpEvent *>(evento);
        const QModelIndex i = m_lista->indexAt(e->pos());
        auto *burbuja = dynamic_cast<const TaPintorBurbuja *>(&m_delegado->pintor());
        const QString ayuda = i.isValid() && burbuja && m_modelo->fila(i.row()).tipo == TaFilaMensaje::Tipo::mensaje
                                  ? burbuja->ayuda(m_modelo->fila(i.row()), m_lista->visualRect(i), e->pos())
                                  : QString();
        if (ayuda.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(e->globalPos(), ayuda, m_lista->viewport());
        return true;
    }
    case QEvent::MouseMove: {
        // The pointing hand only over a zone that does something when clicked.
        const QPoint punto = static_cast<QMouseEvent *>(evento)->pos();
        const std::optional<ZonaEn> z = m_seleccionando ? std::nullopt : zonaEn(punto);
        const bool activa = z && pulsarZona(z->clave, z->mensaje, z->zona, punto, true);
        if (activa)
            m_lista->viewport()->setCursor(Qt::PointingHandCursor);
        else
            m_lista->viewport()->unsetCursor();
        return false;
    }
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent *>(evento)->button() != Qt::LeftButton)
            return false;
        const QPoint punto = static_cast<QMouseEvent *>(evento)->pos();
        // In selection mode a click on a message ticks or unticks it.
        if (m_seleccionando) {
            if (const std::optional<Mensaje> m = mensajeEn(punto))
                alternarSeleccion(m->id);
            return true;
        }
        if (const std::optional<ZonaEn> z = zonaEn(punto))
            pulsarZona(z->clave, z->mensaje, z->zona, punto);
        return false;
    }
    default:
        return false;
    }
}

void ChatDetailView::menuEn(const Mensaje &m, QPoint global)
{
    const std::optional<ZonaEn> z = zonaEn(m_lista->viewport()->mapFromGlobal(global));
    if (z && z->mensaje.id == m.id &&
        (z->zona.startsWith(QLatin1String("reaccion:")) || z->zona == QLatin1String("reacciones")))
        mostrarMenuReacciones(m, global);
    else
        mostrarMenuDe(m, global);
}

void ChatDetailView::mostrarMenuReacciones(const Mensaje &m, QPoint global)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuReacciones"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QColor tinta = palette().color(QPalette::WindowText);
    connect(menu->addAction(TaIconos::icono(QStringLiteral("person.2"), tinta), QStringLiteral("¿Quién reaccionó?")),
            &QAction::triggered, this, [this, m] { emit pedirHoja(QStringLiteral("reacciones"), m); });
    connect(menu->addAction(TaIconos::icono(QStringLiteral("face.smiling"), tinta), QStringLiteral("Reaccionar…")),
            &QAction::triggered, this, [this, m] { emit pedirHoja(QStringLiteral("emoji"), m); });
    menu->popup(global);
}

void ChatDetailView::alternarTranscripcion(const QString &clave)
{
    auto *burbuja = dynamic_cast<TaPintorBurbuja *>(m_p.pintor.get());
    if (!burbuja)
        return;
    TaEstadoFila e = burbuja->estado(clave);
    e.transcripcionAbierta = !e.transcripcionAbierta;
    burbuja->fijarEstado(clave, e);
    m_modelo->tocar(clave);
    m_lista->viewport()->update();
}

void ChatDetailView::abrirEnlazado(const Mensaje &m)
{
    const std::optional<TaRefMensaje> ref = TaRefMensaje::en(m.texto);
    if (!ref || ref->empresaId != m_p.empresaId)
        return;
    // The same conversation: the message is highlighted where it is; another: that chat opens.
    if (ref->chatId == m_chat.id)
        resaltar(ref->msgId);
    else if (m_p.onAbrirChat)
        m_p.onAbrirChat(ref->chatId);
}

std::optional<Mensaje> ChatDetailView::mensajeEn(QPoint punto) const
{
    const QModelIndex i = m_lista->indexAt(punto);
    if (!i.isValid())
        return std::nullopt;
    const TaFilaMensaje &f = m_modelo->fila(i.row());
    if (f.tipo != TaFilaMensaje::Tipo::mensaje)
        return std::nullopt;
    return f.mensaje;
}
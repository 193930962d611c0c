/*
 * Carries files and voice notes from a conversation to the attachment queue and shows the queue's
 * state back as rows in the message list. Picked files go straight to the queue, while a voice
 * note first passes through a recorder and its bar, of which one pair exists at a time. Signals of
 * the view and the queue lead to a full rebuild of the rows for the loaded chat. Clicks and menus
 * on those rows come in through an event filter and end in one method that checks the action
 * against the item's present state. Since recording ends asynchronously, its result is compared
 * with the current chat, quote and recorder before it touches the screen.
 */
#include "chat/conversacion/SubidasConversacion.h"

#include "chat/ColaAdjuntos.h"
#include "chat/conversacion/ChatDetailView.h"
#include "chat/conversacion/FilasConversacion.h"
#include "chat/conversacion/MensajesModelo.h"
#include "chat/conversacion/BarraGrabacionVoz.h"
#include "media/subidas/TaAlmacenamiento.h"
#include "media/voz/TaGrabacionVoz.h"
#include "media/subidas/TaSubidaMedios.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "model/chats/Chat.h"

#include <QDir>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// These texts are both the labels shown and the identifiers of the actions: accionesDe() offers
// them and accion() compares against them, so all uses must share these constants.
const QString kCancelar = QStringLiteral("Cancelar envío");
const QString kReintentar = QStringLiteral("Reintentar");
const QString kDescartar = QStringLiteral("Descartar");

} // namespace

// The view is parent as well as reference, so this object does not outlive it. The queue has its
// own lifetime and is held by a QPointer that is tested before use.
SubidasConversacion::SubidasConversacion(ChatDetailView &vista, ColaAdjuntos &cola)
    : QObject(&vista), m_vista(vista), m_cola(&cola)
{
    setObjectName(QStringLiteral("subidasConversacion"));
    connect(&vista, &ChatDetailView::archivosParaEnviar, this, &SubidasConversacion::encolar);
    // The composer's microphone and "Nota de voz…" start the recording bar.
    connect(&vista, &ChatDetailView::notaDeVozPedida, this, [this] { grabarNotaVoz(); });
    connect(&vista, &ChatDetailView::conversacionAbierta, this, &SubidasConversacion::mostrar);
    connect(&cola, &ColaAdjuntos::enviosCambio, this, &SubidasConversacion::mostrar);
    connect(&cola, &ColaAdjuntos::avisoCambio, this, &SubidasConversacion::mostrar);
    // Two filters: mouse and context menu events of a list arrive at its viewport, while Esc is
    // caught at the view itself.
    if (QListView *lista = vista.lista())
        lista->viewport()->installEventFilter(this);
    vista.installEventFilter(this);
    // The conversation closed (another area, sign-out, the screen gone): the microphone stops
    // and the note is dropped.
    connect(&vista, &ChatDetailView::conversacionCerrada, this, [this] {
        if (m_grabador)
            cerrarGrabacion();
    });
    // Another chat opened: a note being recorded for the previous one is dropped.
    connect(&vista, &ChatDetailView::conversacionAbierta, this, [this](const QString &chatId) {
        // Opening the same chat again keeps the recording, as the note still belongs to it.
        if (m_grabador && chatId != m_chatGrabacion)
            cerrarGrabacion();
        if (m_cola)
            m_cola->ponerAviso(std::nullopt);   // the folder warning belonged to the chat left
    });
}

QString SubidasConversacion::carpetaGrabaciones()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty answer means that the platform has no such location, and the temporary folder takes
    // its place. This only builds the path and creates nothing.
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + QStringLiteral("/Tandelo/grabaciones");
}

void SubidasConversacion::grabarNotaVoz()
{
    // One recording at a time, and just in a loaded chat where the user may write.
    if (m_grabador || !m_cola || m_vista.idCargado().isEmpty() || !m_vista.puedeEscribir())
        return;
    // Remembered now because the view may show another chat by the time the note is ready.
    m_chatGrabacion = m_vista.idCargado();
    m_grabador = new TaGrabadorVoz(carpetaVoz, fabricaMotor ? fabricaMotor() : nullptr, this);
    m_barra = new BarraGrabacionVoz(*m_grabador, [this] { cerrarGrabacion(); }, [this] { enviarNotaVoz(); });
    // Index 0 puts the bar above the rest of the composer's footer, and insertWidget also makes it
    // a child there. Without a box layout it becomes a plain child of the view.
    if (auto *pie = m_vista.pieComposer(); pie && qobject_cast<QVBoxLayout *>(pie->layout()))
        static_cast<QVBoxLayout *>(pie->layout())->insertWidget(0, m_barra);
    else
        m_barra->setParent(&m_vista);
    m_barra->show();
    m_vista.ponerGrabando(true);
    // Started after the bar and the view are set up, so a failure finds the complete state that
    // cerrarGrabacion() takes down.
    if (!m_grabador->empezar())
        avisarProblemaVoz();
}

void SubidasConversacion::avisarProblemaVoz()
{
    if (QMessageBox *alerta = BarraGrabacionVoz::avisarProblemaDe(m_grabador, &m_vista, [this] { cerrarGrabacion(); }))
        m_alertaVoz = alerta;
}

// The common end of a recording, whether sent, discarded or left behind with its chat. Each
// pointer is tested, so calling it with nothing open does no harm.
void SubidasConversacion::cerrarGrabacion()
{
    if (m_grabador) {
        m_grabador->cancelar();
        // deleteLater, because this often runs inside a callback of the bar or the recorder, which
        // must still exist when the call returns.
        m_grabador->deleteLater();
    }
    if (m_barra) {
        m_barra->hide();   // gone at once, not at the next turn of the loop
        m_barra->deleteLater();
    }
    // Cleared at once although the objects die later: a new recording may start straight away, and
    // a late result of the old one no longer matches m_grabador.
    m_grabador = nullptr;
    m_barra = nullptr;
    m_vista.ponerGrabando(false);
}

void SubidasConversacion::enviarNotaVoz()
{
    if (!m_grabador)
        return;
    // finalizar() answers later, when this object, the recorder or the open chat may have changed.
    // The continuation therefore works with guarded pointers and with copies of the chat id and
    // the quote.
    QPointer<SubidasConversacion> yo(this);
    QPointer<TaGrabadorVoz> grabador = m_grabador;
    const QString chatId = m_chatGrabacion;
    // The quote being written goes with the note, as it would with a text.
    const std::optional<MsgCita> cita = m_vista.idCargado() == chatId ? m_vista.citando() : std::nullopt;
    grabador->finalizar().then([yo, grabador, chatId, cita](const std::optional<QString> &archivo) {
        // Without a file, the alert appears just if this recorder is still the current one. A
        // recording closed in the meantime ends silently.
        if (!yo || !archivo) {
            if (archivo)
                QFile::remove(*archivo);   // nobody left to send it
            else if (yo && grabador && grabador == yo->m_grabador)
                yo->avisarProblemaVoz();
            return;
        }
        if (yo->m_cola) {
            const ChatDetailView::Partes &p = yo->m_vista.partes();
            const DestinoAdjuntoChat destino{p.empresaId, chatId, p.miUid, p.miNombre, yo->m_vista.vivo().esSolo, {}};
            // The quote is removed from the composer if the queue took the note and the same chat
            // still shows the same quote. One chosen while the recording was being finished stays.
            if (yo->m_cola->encolar({TaAdjuntoListo{*archivo, {}, QStringLiteral("Nota de voz"), true}}, destino, cita) &&
                cita && yo->m_vista.idCargado() == chatId && yo->m_vista.citando() == cita)
                yo->m_vista.quitarCita();
        } else {
            // With the queue gone nobody else would delete the recording.
            QFile::remove(*archivo);
        }
        // A recording begun in the meantime has another recorder and must not be closed by this
        // result.
        if (grabador == yo->m_grabador)
            yo->cerrarGrabacion();
    });
}

TaSubidaEnCurso SubidasConversacion::filaDe(const EnvioAdjunto &e)
{
    using C = EstadoEnvioAdjunto::Caso;
    TaSubidaEnCurso f;
    f.id = e.id;
    f.nombre = e.nombre;
    f.miniatura = e.vistaMiniatura;
    switch (e.tipo) {
    case TipoMedio::imagen: f.simbolo = QStringLiteral("photo"); break;
    case TipoMedio::video: f.simbolo = QStringLiteral("film"); break;
    case TipoMedio::audio: f.simbolo = QStringLiteral("waveform"); break;
    case TipoMedio::archivo: f.simbolo = QStringLiteral("doc.fill"); break;
    }
    // A failed item returns early: it shows the error text in place of size and progress, and
    // whether it can be retried.
    if (e.estado.caso == C::fallo) {
        f.fallo = true;
        f.reintentable = e.reintentable;
        f.detalle = e.estado.texto;
        return f;
    }
    // The size being sent (a video's re-encoded copy) once known, else the file's.
    const auto *subida = dynamic_cast<const TaSubidaMedios *>(e.subida.get());
    const qint64 n = subida && subida->bytesEnVuelo() ? *subida->bytesEnVuelo() : e.bytes;
    const QString tamano = n >= 1 ? TaAlmacenamiento::textoTamano(n) : QString();
    // Adds the size when there is one: "En espera" with a size text of "18 KB" becomes "En espera
    // · 18 KB". A size below 1 byte counts as unknown and leaves the text as it is.
    const auto conTamano = [&tamano](const QString &t) { return tamano.isEmpty() ? t : t + QStringLiteral(" · ") + tamano; };
    // Keeps the bar within its range: a reported 1.2 is drawn as 1.0.
    f.progreso = std::clamp(e.progreso(), 0.0, 1.0);
    switch (e.estado.caso) {
    case C::subiendo:
        // Compression is tested first, since nothing is being sent yet and the final size may
        // still be unknown.
        f.detalle = subida && subida->comprimiendo() ? QStringLiteral("Preparando el video…")
                    : tamano.isEmpty()               ? QStringLiteral("Enviando…")
                                                     : conTamano(QStringLiteral("Enviando"));
        break;
    case C::publicando: f.detalle = QStringLiteral("Publicando…"); break;
    case C::esperando: f.detalle = conTamano(QStringLiteral("En espera")); break;
    // Already returned above; listed so that the switch names each state.
    case C::fallo: break;
    }
    return f;
}

// Depends on the state alone, so the menu, the row's buttons and the check in accion() agree on
// what is allowed.
QStringList SubidasConversacion::accionesDe(const EnvioAdjunto &e)
{
    if (e.estado.caso != EstadoEnvioAdjunto::Caso::fallo)
        return {kCancelar};
    return e.reintentable ? QStringList{kReintentar, kDescartar} : QStringList{kDescartar};
}

void SubidasConversacion::accion(const QString &id, const QString &etiqueta)
{
    if (!m_cola)
        return;
    const EnvioPtr e = m_cola->envio(id);
    // The row or menu may be older than the state. A "Cancelar envío" chosen from a menu left open
    // while the upload failed is no longer in the list and does nothing.
    if (!e || !accionesDe(*e).contains(etiqueta))
        return;
    if (etiqueta == kCancelar)
        m_cola->cancelar(id);
    else if (etiqueta == kReintentar)
        m_cola->reintentarJuntos({e});
    else
        m_cola->quitar(e);
}

void SubidasConversacion::encolar(const QString &chatId, const QStringList &rutas)
{
    if (!m_cola)
        return;
    const ChatDetailView::Partes &p = m_vista.partes();
    DestinoAdjuntoChat destino{p.empresaId, chatId, p.miUid, p.miNombre, m_vista.vivo().esSolo, {}};
    QList<TaAdjuntoListo> adjuntos;
    for (const QString &r : rutas)
        adjuntos << TaAdjuntoListo{r, {}, std::nullopt, false};
    // Pictures handed over together go as one album.
    if (m_cola->encolar(adjuntos, destino, m_vista.citando(), false, true))
        m_vista.quitarCita();
}

// Builds the whole list anew from the queue on each signal. With no chat loaded or no queue the
// list is empty, which clears the rows.
void SubidasConversacion::mostrar()
{
    QList<TaSubidaEnCurso> filas;
    const QString chatId = m_vista.idCargado();
    if (m_cola && !chatId.isEmpty()) {
        for (const EnvioPtr &e : m_cola->envios(chatId, QString()))
            filas << filaDe(*e);
    }
    m_vista.ponerSubidas(filas);
}

std::optional<QString> SubidasConversacion::idEn(QPoint punto) const
{
    QListView *lista = m_vista.lista();
    if (!lista)
        return std::nullopt;
    const QModelIndex i = lista->indexAt(punto);
    const QString clave = i.data(MensajesModelo::ClaveRol).toString();
    // An upload row's key is this prefix followed by the item's id, so claveSubida with an empty
    // id gives the prefix to test for and to cut off.
    const QString prefijo = claveSubida(QString());
    if (!i.isValid() || !clave.startsWith(prefijo))
        return std::nullopt;
    const QString id = clave.mid(prefijo.size());
    // A row can outlast its item for a moment. Callers rely on this check: menuEn() dereferences
    // the item without testing it again.
    if (!m_cola || !m_cola->envio(id))
        return std::nullopt;
    return id;
}

QMenu *SubidasConversacion::menuEn(QPoint punto, QWidget *padre)
{
    const std::optional<QString> id = idEn(punto);
    if (!id)
        return nullptr;
    auto *menu = new QMenu(padre);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString &etiqueta : accionesDe(*m_cola->envio(*id))) {
        // The action keeps copies of the id and the label, not the item, which may leave the queue
        // while the menu is open.
        menu->addAction(etiqueta, this, [this, id = *id, etiqueta] { accion(id, etiqueta); });
    }
    return menu;
}

bool SubidasConversacion::eventFilter(QObject *objeto, QEvent *evento)
{
    // Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it keeps Esc
    // from also triggering one, such as leaving the selection.
    if (objeto == &m_vista && evento->type() == QEvent::ShortcutOverride && m_grabador
        && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Escape) {
        cerrarGrabacion();   // Esc discards the note being recorded
        evento->accept();
        return true;
    }
    if (evento->type() == QEvent::MouseButtonRelease && m_vista.lista() && objeto == m_vista.lista()->viewport()) {
        // The row's own buttons: "subida:cancelar", "subida:reintentar", "subida:descartar".
        auto *raton = static_cast<QMouseEvent *>(evento);
        const QPoint punto = raton->position().toPoint();
        const std::optional<QString> id = raton->button() == Qt::LeftButton ? idEn(punto) : std::nullopt;
        const QModelIndex i = m_vista.lista()->indexAt(punto);
        // Off an upload row, or with another mouse button, the zone is empty and matches no entry
        // of the table, so the event goes on to the list.
        const QString zona = id ? m_vista.delegado()->zona(i, m_vista.lista()->visualRect(i), punto) : QString();
        static const QHash<QString, QString> botones{{QStringLiteral("subida:cancelar"), kCancelar},
                                                    {QStringLiteral("subida:reintentar"), kReintentar},
                                                    {QStringLiteral("subida:descartar"), kDescartar}};
        if (const auto b = botones.constFind(zona); b != botones.cend()) {
            accion(*id, *b);
            return true;
        }
    }
    if (evento->type() == QEvent::ContextMenu && m_vista.lista() && objeto == m_vista.lista()->viewport()) {
        // The same actions as a menu anywhere on the row.
        auto *e = static_cast<QContextMenuEvent *>(evento);
        if (QMenu *menu = menuEn(e->pos(), m_vista.lista())) {
            // popup() returns at once, unlike exec(), and the menu deletes itself on closing.
            menu->popup(e->globalPos());
            return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}

#include "chat/conversacion/ChatDetailView.h"

#include "chat/ColaAdjuntos.h"
#include "kit/FondosChat.h"
#include "chat/HojaFondoChat.h"
#include "chat/conversacion/HojaChat.h"
#include "chat/hojas/HojasAcciones.h"
#include "chat/hojas/TaTranscripciones.h"
#include "chat/conversacion/PanelInfoChat.h"
#include "chat/conversacion/SubidasConversacion.h"
#include "chat/TaBotonEnviar.h"
#include "chat/TaComandos.h"
#include "chat/conversacion/Compositor.h"
#include "chat/conversacion/ColocacionLista.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "platform/base/MemoriaSistema.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"
#include "chat/conversacion/MensajesModelo.h"
#include "chat/conversacion/SeleccionConversacion.h"
#include "chat/BorradoresStore.h"
#include "chat/burbuja/TaMediaBurbuja.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/TaPintorSencillo.h"
#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "model/personas/BloqueosStore.h"
#include "model/chats/CarpetasStore.h"
#include "model/mensajes/ChatDocStore.h"
#include "model/sesion/EstadoConexion.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/mensajes/MessageStore.h"
#include "model/chats/ProgramadosStore.h"
#include "model/personas/TaIdentidad.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/cuadros/TaRetenerCuadros.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QScrollBar>
#include <QStackedWidget>
#include <QScopedValueRollback>
#include <QTimer>

#include <malloc.h>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <array>
#include <cstdlib>

// --- derived lists ----------------------------------------------------------------------------

QList<MensajeCompartido> ChatDetailView::visibles() const
{
    if (!listo() || !m_msgs)
        return {};
    static const QSet<QString> ninguno;
    QList<MensajeCompartido> r =
        mensajesVisibles(m_msgs->mensajes(), m_p.bloqueos ? m_p.bloqueos->bloqueados() : ninguno, m_p.miUid);
    // The sender goes by his uid: the company's directory names him, whatever name the document
    // carries (a member could write any); the stored name is left only for people it lacks. Only
    // a message whose name changes gets a record of its own, made once per record of the store
    // and name (kept for the opening); the rest stay shared with the store.
    const TaDirectorio &dir = m_p.dir->directorio();
    for (MensajeCompartido &m : r) {
        if (m->autorUid.isEmpty())
            continue;
        QString nombre = dir.nombre(m->autorUid, m->autorNombre);
        if (nombre == m->autorNombre)
            continue;
        if (const auto it = m_conNombre.constFind(m->id);
            it != m_conNombre.constEnd() && it->first.mismo(m) && it->second->autorNombre == nombre) {
            m = it->second;
            continue;
        }
        const MensajeCompartido delStore = m;
        m.editar().autorNombre = std::move(nombre);
        m_conNombre.insert(delStore->id, {delStore, m});
    }
    return r;
}

QList<MensajeCompartido> ChatDetailView::filtrados() const { return mensajesFiltrados(visibles(), m_busqueda); }

// --- refresh ----------------------------------------------------------------------------------

void ChatDetailView::irAMensaje(const QString &msgId, bool hilo)
{
    if (msgId.isEmpty())
        return;
    m_mensajePorVer = msgId;
    m_hiloPorVer = hilo;
    m_paginasPorVer = 0;
    refrescar();
}

// The message a notice opens at is older than those loaded: the history comes a page at a time
// until it is in (refrescar centres it then), up to kPaginasHastaMensaje pages. Not found by the
// chat's beginning (deleted) or that far back, the conversation shows its end, where a chat opens.
void ChatDetailView::buscarMensajePorVer()
{
    if (m_msgs->hayMas() && m_paginasPorVer < kPaginasHastaMensaje) {
        ++m_paginasPorVer;
        pedirHistorial();
        return;
    }
    m_mensajePorVer.reset();
    m_hiloPorVer = false;
    alFinal();
}

void ChatDetailView::refrescar()
{
    ++m_refrescos;
    const QList<MensajeCompartido> vis = visibles();
    // The message a notice opens at, once it is among those shown: highlighted, and centred
    // below instead of the opening's anchoring at the end.
    std::optional<QString> centrar;
    if (m_mensajePorVer && std::any_of(vis.cbegin(), vis.cend(), [&](const MensajeCompartido &x) { return x->id == *m_mensajePorVer; })) {
        centrar = std::exchange(m_mensajePorVer, std::nullopt);
        m_resaltado = centrar;
    }
    TaEntradaFilas e;
    e.filtrados = mensajesFiltrados(vis, m_busqueda);
    e.miUid = m_p.miUid;
    e.leidoAlAbrir = m_leidoAlAbrir;
    e.busqueda = m_busqueda;
    e.resaltado = m_resaltado;
    if (listo())
        e.subidas = m_subidas;
    const int antes = m_modelo->rowCount();
    m_modelo->aplicar(filasConversacion(e, reloj()));

    // Older messages came in on top: the message that was at the top stays there.
    if (int(vis.size()) != m_cuantosVisibles && m_anclaPaginacion) {
        const int fila = m_modelo->filaDe(*m_anclaPaginacion);
        m_anclaPaginacion.reset();
        if (fila >= 0 && m_modelo->rowCount() != antes) {
            m_lista->doItemsLayout();
            m_lista->scrollTo(m_modelo->index(fila), QAbstractItemView::PositionAtTop);
        }
    }
    // The older rest of a page the history brought for the message a notice opened at came in
    // above it while it is highlighted: centred again.
    if (!centrar && m_resaltado && m_paginasPorVer > 0 && int(vis.size()) != m_cuantosVisibles)
        centrar = m_resaltado;
    // Read mark: a new last message from someone else while the chat is open and in view (else
    // when the window comes in front).
    if (int(vis.size()) != m_cuantosVisibles) {
        m_cuantosVisibles = int(vis.size());
        if (!vis.isEmpty() && vis.last()->autorUid != m_p.miUid && listo()) {
            if (!m_p.enVista || m_p.enVista())
                m_p.store->abrirChat(m_chat.id);
            else
                m_leerAlVolver = true;
        }
    }
    if (centrar) {
        centrarResaltado(*centrar);
        // A reply's notice: the thread it went to opens over its parent, as its chip opens it.
        if (std::exchange(m_hiloPorVer, false))
            for (const MensajeCompartido &x : vis)
                if (x->id == *centrar) {
                    ejecutarAccion(QStringLiteral("hilo"), *x);
                    break;
                }
    }
    else if (m_mensajePorVer && listo() && m_msgs && !m_msgs->cargando() && !m_msgs->cargandoMas())
        buscarMensajePorVer();
    const QString ultimo = vis.isEmpty() ? QString() : vis.last()->id;
    if (ultimo != m_ultimoId) {
        m_ultimoId = ultimo;
        llegoUltimo(ultimo);
    }
    refrescarCromo();
    refrescarCabecera();
    refrescarEstado();
    planearFilasVistas();
    if (m_buscando)
        refrescarConteoBusqueda(int(e.filtrados.size()));
    // The first page the opening waited for came: shown once the rest of this turn's answers
    // (the chat's document, the folders) are in too.
    if (esperandoPrimeraPagina() && listo() && m_msgs && !m_msgs->cargando())
        QMetaObject::invokeMethod(this, [this, apertura = m_apertura] {
            if (apertura == m_apertura)
                m_retenidos->soltar();
        }, Qt::QueuedConnection);
    // The pinned band: the newest pinned message among those shown.
    QList<Mensaje> fijados;
    if (listo() && m_msgs)
        for (const Mensaje &m : m_msgs->fijados())
            if (std::any_of(vis.cbegin(), vis.cend(), [&](const Mensaje &x) { return x.id == m.id; }))
                fijados << m;
    m_fijadoId = fijados.isEmpty() ? QString() : fijados.last().id;
    m_bandaFijados->setVisible(!fijados.isEmpty());
    if (!fijados.isEmpty()) {
        const Mensaje &f = fijados.last();
        // "1 fijado" / "3 fijados" and the newest one's summary.
        const QString resumen = f.resumen().simplified().left(140);
        const qsizetype n = fijados.size();
        m_bandaFijados->setText(QStringLiteral("📌 %1 %2 · %3")
                                    .arg(n)
                                    .arg(n == 1 ? QStringLiteral("fijado") : QStringLiteral("fijados"), resumen));
        m_bandaFijados->setAccessibleName(QStringLiteral("%1 mensajes fijados").arg(n));
        // A message with a card shows its record chip beside the line.
        const auto chip = TaMediaBurbuja::chipCard(f);
        const QPixmap imagen = chip ? TaMediaBurbuja::imagenChip(*chip, devicePixelRatioF()) : QPixmap();
        m_bandaFijados->setIcon(imagen.isNull() ? QIcon() : QIcon(imagen));
        if (!imagen.isNull())
            m_bandaFijados->setIconSize((QSizeF(imagen.size()) / imagen.devicePixelRatio()).toSize());
        m_bandaFijados->setAccessibleDescription(chip ? chip->texto : QString());
    }
    std::optional<QString> aviso = m_msgs ? m_msgs->avisoEnvio() : std::nullopt;
    if (!aviso && m_p.adjuntos)
        aviso = m_p.adjuntos->aviso();   // a folder handed to the upload queue
    m_aviso->setVisible(aviso.has_value());
    if (aviso)
        m_aviso->setText(*aviso);
}

void ChatDetailView::refrescarPie()
{
    const Chat c = vivo();
    // A contact request is a direct chat; its sender always gets the normal footer.
    const bool solicitudPendiente = c.esDirecto && c.solicitudEstado == QLatin1String("pendiente") &&
                                    !c.solicitudDe.isEmpty() && c.solicitudDe != m_p.miUid;
    const bool rechazada = c.esDirecto && c.solicitudEstado == QLatin1String("rechazada") &&
                           c.solicitudDe != m_p.miUid && !c.solicitudDe.isEmpty();
    const bool escribe = puedeEscribir(c, m_p.miUid);
    m_pieSolicitud->setVisible(solicitudPendiente);
    if (solicitudPendiente) {
        m_textoSolicitud->setText(textoSolicitud(c, &m_p.dir->directorio()));
    }
    m_pieSoloAdmins->setVisible(!solicitudPendiente && (rechazada || !escribe));
    m_textoSoloAdmins->setText(rechazada ? QStringLiteral("Rechazaste esta solicitud de mensaje.")
                                         : QStringLiteral("Solo los administradores pueden publicar en este canal."));
    m_pieComposer->setVisible(!solicitudPendiente && !rechazada && escribe);
    // Files are taken on the list and on the composer's capsule where she may write.
    const bool soltar = listo() && escribe;
    m_soltarLista->setActivo(soltar);
    m_soltarLista->setRotulo(QStringLiteral("Suelta para enviar a ") + c.tituloVisible(&m_p.dir->directorio()));
    m_soltarComposer->setActivo(soltar);
    m_adjuntar->setVisible(!entradasAdjuntar().isEmpty());
    m_compositor->ponerPlaceholder(placeholderComposer());
    m_compositor->ponerCita(m_citando);
    m_compositor->ponerListo(listo());
}

void ChatDetailView::refrescarCabecera()
{
    const bool hay = listo() && m_msgs && m_msgs->hayMas();
    m_cabecera->setVisible(hay);
    const bool cargando = hay && m_msgs->cargandoMas();
    m_botonHistorial->setVisible(hay && !cargando);
    m_cargandoHistorial->setVisible(cargando);
}

void ChatDetailView::refrescarEstado()
{
    const bool vacia = m_modelo->rowCount() == 0;
    QString estado;
    if (vacia) {
        if (listo() && m_msgs && m_msgs->error())
            estado = QStringLiteral("error");
        else if (!TaIdentidad::sinBlancosDeBorde(m_busqueda).isEmpty())
            estado = QStringLiteral("sinResultados");
        else if (listo() && m_msgs && !m_msgs->cargando())
            estado = QStringLiteral("vacio");
        else if (m_mostrarCarga)
            estado = QStringLiteral("cargando");
    }
    m_estado = estado;
    if (estado.isEmpty()) {
        m_sobreLista->hide();
        return;
    }
    if (estado == QLatin1String("error")) {
        m_error->etiquetaMensaje()->setText(*m_msgs->error());
        m_sobreLista->setCurrentWidget(m_error);
    } else {
        m_vacio->setText(estado == QLatin1String("sinResultados")
                             ? QStringLiteral("Sin resultados para «%1»").arg(m_busqueda)
                         : estado == QLatin1String("vacio") ? QStringLiteral("Sin mensajes\nEscribe el primero abajo.")
                                                            : QStringLiteral("Cargando…"));
        m_sobreLista->setCurrentWidget(m_vacio);
    }
    m_sobreLista->show();
}

void ChatDetailView::refrescarBajar()
{
    const Chat c = vivo();
    const qint64 noLeidos = c.noLeidos.value(m_p.miUid, 0);
    const bool mostrar = listo() && (m_lejosDelFinal || noLeidos >= 1);
    // The unread count rides on the button while the live record still counts any.
    const QString texto = noLeidos >= 1 ? QStringLiteral("⌄ %1").arg(noLeidos > 99 ? QStringLiteral("99+")
                                                                                     : QString::number(noLeidos))
                                        : QStringLiteral("⌄");
    if (m_bajar->text() != texto) {
        m_bajar->setText(texto);
        m_bajar->setFixedWidth(noLeidos >= 1 ? 56 : 32);
    }
    m_bajar->setVisible(mostrar);
}

void ChatDetailView::alFrente()
{
    if (!std::exchange(m_leerAlVolver, false) || m_chat.id.isEmpty())
        return;
    m_p.store->abrirChat(m_chat.id);
}

// --- anchoring and paging ---------------------------------------------------------------------

void ChatDetailView::seguirScroll()
{
    const QScrollBar *b = m_lista->verticalScrollBar();
    // A new range under a list that follows its end: the placement's own handler, after this one,
    // puts it back there (the return-to-end button showed and hid again in every opening). A move
    // is the list's own position (the placement learns of the user's moves after this, too).
    const bool siguiendo = !m_seguirValor && m_colocacion && m_colocacion->pegadoAlFinal();
    const bool lejos = !siguiendo && b->maximum() - b->value() > kLejosDelFinal;
    if (lejos != m_lejosDelFinal) {
        m_lejosDelFinal = lejos;
        refrescarBajar();
    }
    // Scrolling up to the top loads the previous page, once the list was placed at its end; not
    // while a page is coming in (its rows move the range before the position is put back), nor
    // while a message a notice opened at is highlighted there (an early one is near the top).
    if (m_anclado && !m_anclaPaginacion && !m_resaltado && b->value() == b->minimum() && b->maximum() > 0 &&
        m_cabecera->isVisibleTo(this) && m_seguirValor)
        pedirHistorial();
}

// The list then follows its end by itself (ColocacionLista) until the user scrolls away.
void ChatDetailView::llegoUltimo(const QString &id)
{
    if (id.isEmpty() || m_resaltado)
        return;
    alFinal();
    m_anclado = true;
}

void ChatDetailView::irAlFinal()
{
    if (!m_ultimoId.isEmpty() || !m_subidas.isEmpty())
        alFinal();
}

void ChatDetailView::alFinal() { m_colocacion->alFinal(); }

void ChatDetailView::pedirHistorial()
{
    if (!listo() || !m_msgs || !m_msgs->hayMas() || m_msgs->cargandoMas())
        return;
    const QList<MensajeCompartido> f = filtrados();
    m_anclaPaginacion = f.isEmpty() ? std::nullopt : std::optional<QString>(f.first()->id);
    m_msgs->cargarMas();
}

void ChatDetailView::resaltar(const QString &msgId)
{
    const int fila = m_modelo->filaDe(msgId);
    if (fila < 0)
        return;
    m_resaltado = msgId;
    refrescar();
    centrarResaltado(msgId);
}

void ChatDetailView::centrarResaltado(const QString &msgId)
{
    m_colocacion->medirTodo();   // the centre is worked out from every row's real size
    m_lista->scrollTo(m_modelo->index(m_modelo->filaDe(msgId)), QAbstractItemView::PositionAtCenter);
    const quint64 apertura = m_apertura;
    QTimer::singleShot(kResaltadoMs, this, [this, apertura, msgId] {
        if (apertura != m_apertura || m_resaltado != msgId)
            return;
        m_resaltado.reset();
        refrescar();
    });
}

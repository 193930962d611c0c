// The message actions of a conversation: what the menu of each message offers and what each entry
// does (members of ChatDetailView kept apart from its layout). The menu is the bubble's menu model
// (TaMenuBurbuja); every entry ends in a message-store call, a state of the view, a confirmation,
// or a request for one of the conversation's sheets (`pedirHoja`).
#include "chat/conversacion/ChatDetailView.h"

#include "chat/burbuja/TaGestosLista.h"
#include "chat/conversacion/AccionesMensaje.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "chat/conversacion/HojaChat.h"
#include "chat/conversacion/MensajesModelo.h"
#include "chat/hojas/HojasAcciones.h"
#include "chat/hojas/RegistrosChat.h"
#include "chat/hojas/TaTranscripciones.h"
#include "model/chats/CarpetasStore.h"
#include "model/chats/ChatStore.h"
#include "model/chats/ProgramadosStore.h"

#include "model/personas/BloqueosStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/mensajes/MessageStore.h"
#include "permissions/TaAutorizacion.h"
#include "permissions/TaReglasPermisos.h"
#include "theme/controles/TaHoja.h"

#include <QApplication>
#include <QClipboard>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
bool cierraDesdeTarjeta(const Mensaje &m)
{
    const QString k = m.claveCard();
    return !m.eliminado && (k == QLatin1String("tarea") || k == QLatin1String("compromiso") ||
                            k == QLatin1String("solicitud"));
}
} // namespace

TaOfertaMensaje ChatDetailView::ofertaDe(const Mensaje &m) const
{
    TaOfertaMensaje o = TaOfertaMensaje::de(m);
    o.cerrarRegistro = cierraDesdeTarjeta(m) && m_p.registros;
    // Entries whose destination this window does not have are left out rather than dead: a
    // thread opens only where the window gives `onHilo`; reporting once the sheet router has a
    // report sheet (HojasConversacion::registrar for the report case).
    o.abrirHilo = o.abrirHilo && bool(m_p.onHilo);
    o.reportar = o.reportar && HojasConversacion::registrado(HojaChat::Caso::reportar);
    // A device without a model for the user's language does not offer what cannot work.
    o.transcribir = o.transcribir && TaTranscripciones::compartida().capacidad() != TaTranscripciones::Capacidad::noPuede;
    return o;
}

QList<TaEntradaMenu> ChatDetailView::menuDe(const Mensaje &m) const
{
    if (m.eliminado)
        return {};
    const TaOfertaMensaje o = ofertaDe(m);
    // A card offers closing once its record says the user may (the card on screen watches it).
    QList<TaEntradaMenu> r = TaMenuBurbuja::construir(m, o, true, o.cerrarRegistro && m_p.registros->cierreEnMenu(m.id));
    TaMenuBurbuja::griseaRefusadas(r, m, TaAutorizacion::reglasVigentes(m_p.reglas));
    return r;
}

void ChatDetailView::avisoAutz(const QString &texto)
{
    auto *caja = new QMessageBox(QMessageBox::Information, QStringLiteral("No se puede"), texto, QMessageBox::Ok, this);
    caja->setObjectName(QStringLiteral("avisoAutz"));
    taHojaDeVentana(caja);
    caja->open();
}

void ChatDetailView::ejecutarAccion(const QString &id, const Mensaje &m)
{
    if (!listo() || !m_msgs || !accionesMensaje::ofrece(menuDe(m), id))
        return;
    // A greyed entry's action (a gesture or a shortcut asks for it too) says why instead.
    if (const std::optional<TaBloqueo> b =
            TaMenuBurbuja::bloqueoDeEntrada(id, m, TaAutorizacion::reglasVigentes(m_p.reglas))) {
        avisoAutz(b->mensaje());
        return;
    }
    if (accionesMensaje::enStore(*m_msgs, id, m))
        return;
    if (const std::optional<RegistroDeChat> r = TaMenuBurbuja::registroDeId(id)) {
        if (const std::optional<TaBloqueo> b =
                TaMenuBurbuja::bloqueoDeConversion(*r, TaAutorizacion::reglasVigentes(m_p.reglas)))
            avisoAutz(b->mensaje());
        else
            emit pedirHoja(QStringLiteral("convertir-") + textoDeRegistro(*r), m);
        return;
    }
    if (id == QLatin1String("responder")) {
        // A message with thread replies is answered in its thread.
        if (m.hilo >= 1 && m_p.onHilo)
            emit pedirHoja(QStringLiteral("hilo"), m);
        else
            citar(m);
    } else if (id == QLatin1String("hilo")) {
        m_msgs->marcarHiloVisto(m);
        emit pedirHoja(QStringLiteral("hilo"), m);
    } else if (id == QLatin1String("copiar")) {
        accionesMensaje::copiar(m);
    } else if (id == QLatin1String("enlace")) {
        QClipboard *c = QApplication::clipboard();
        c->clear();
        c->setText(QStringLiteral("tandelo://m/%1/%2/%3").arg(m_p.empresaId, m_chat.id, m.id));
    } else if (id == QLatin1String("editar")) {
        emit pedirHoja(QStringLiteral("editar"), m);
    } else if (id == QLatin1String("borrar")) {
        preguntarBorrado(m);
    } else if (id == QLatin1String("seleccionar")) {
        ponerSeleccion(true, m.id);
    } else if (id == QLatin1String("bloquear")) {
        preguntarBloqueo(m);
    } else if (id == QLatin1String("transcribir")) {
        // transcribirAudios was already checked at the top (bloqueoDeEntrada).
        emit pedirHoja(QStringLiteral("transcribir"), m);
    } else {
        // The sheets: "masEmojis" (the emoji picker), "reacciones", "reenviar", "recordarme",
        // "carpeta", "reportar", "cerrarRegistro".
        emit pedirHoja(id == QLatin1String("masEmojis") ? QStringLiteral("emoji") : id, m);
    }
}

void ChatDetailView::preguntarBorrado(const Mensaje &m)
{
    // "Borrar para todos" is one's own message's, while the matrix allows borrarParaTodos.
    const bool propio = !m_p.miUid.isEmpty() && m.autorUid == m_p.miUid &&
                        !TaAutorizacion::reglasVigentes(m_p.reglas).bloqueo(TaPermiso::borrarParaTodos);
    const quint64 apertura = m_apertura;
    accionesMensaje::preguntarBorrado(this, QStringLiteral("borrarMensaje"), QStringLiteral("Borrar mensaje"), propio,
                                      [this, apertura, id = m.id](bool paraTodos) {
                                          if (apertura != m_apertura || !m_msgs)
                                              return;
                                          if (paraTodos)
                                              m_msgs->borrarParaTodos(id);
                                          else
                                              m_msgs->borrarParaMi(id);
                                      });
}

void ChatDetailView::preguntarBloqueo(const Mensaje &m)
{
    if (!m_p.bloqueos)
        return;
    const QString uid = m.autorUid;
    const QString nombre = !m.autorNombre.isEmpty() ? m.autorNombre : m_p.dir->nombre(uid, QString());
    confirmar(QStringLiteral("confirmarBloqueo"), QStringLiteral("¿Bloquear a esta persona?"),
              nombre.isEmpty() ? QStringLiteral("No verás sus mensajes en los chats de esta empresa.")
                               : QStringLiteral("No verás los mensajes de %1 en los chats de esta empresa.").arg(nombre),
              QStringLiteral("Bloquear"), [this, uid, nombre] {
                  m_p.bloqueos->bloquear(uid, nombre);
                  refrescar();
              });
}

HojasAcciones *ChatDetailView::hojasAcciones() const { return m_acciones.data(); }

ContextoHojas ChatDetailView::contextoHojas()
{
    ContextoHojas c;
    c.db = m_p.db;
    c.msgs = m_msgs.get();
    c.programados = m_programados.get();
    c.carpetas = m_carpetas.get();
    c.dir = m_p.dir;
    c.chats = m_p.store;
    c.registros = m_p.registros;
    c.reglas = m_p.reglas;
    c.empresaId = m_p.empresaId;
    c.miUid = m_p.miUid;
    c.miNombre = m_p.miNombre;
    c.chatId = m_chat.id;
    c.chatTitulo = m_chat.titulo.isEmpty() ? m_chat.tituloVisible(&m_p.dir->directorio()) : m_chat.titulo;
    // The callbacks reach this view only while the same conversation is open.
    QPointer<ChatDetailView> yo(this);
    const quint64 apertura = m_apertura;
    const auto vigente = [yo, apertura] { return yo && yo->m_apertura == apertura; };
    c.irA = [yo, vigente](const QString &id) {
        if (vigente())
            yo->resaltar(id);
    };
    c.vaciarComposer = [yo, vigente] {
        if (vigente())
            yo->m_campo->clear();
    };
    c.programadoRechazado = [yo, vigente](const QString &texto, const QString &motivo) {
        if (!vigente())
            return;
        if (yo->m_campo->toPlainText().trimmed().isEmpty())
            yo->m_campo->setPlainText(texto);
        yo->avisoAutz(motivo);
    };
    c.salirDeSeleccion = [yo, vigente] {
        if (vigente())
            yo->ponerSeleccion(false);
    };
    // Through the router, so the new-poll sheet replaces the list as the conversation's one sheet.
    c.nuevaEncuesta = [yo, vigente] {
        if (vigente())
            yo->abrirHoja(HojaChat::de(HojaChat::Caso::encuesta));
    };
    c.apruebaSolicitudes = [yo] {
        if (!yo)
            return false;
        return !TaAutorizacion::reglasVigentes(yo->m_p.reglas).bloqueo(TaPermiso::aprobarSolicitudes);
    };
    c.reloj = &reloj();
    return c;
}

void ChatDetailView::atenderHoja(const QString &tipo, const Mensaje &m, const QList<Mensaje> &varios)
{
    if (!listo())
        return;
    using Caso = HojaChat::Caso;
    static const QHash<QString, Caso> conMensaje{
        {QStringLiteral("editar"), Caso::editar},       {QStringLiteral("reenviar"), Caso::reenviar},
        {QStringLiteral("reacciones"), Caso::reacciones}, {QStringLiteral("emoji"), Caso::emoji},
        {QStringLiteral("nombreHilo"), Caso::nombreHilo},
        {QStringLiteral("carpeta"), Caso::carpeta},     {QStringLiteral("cerrarRegistro"), Caso::cerrarRegistro},
        {QStringLiteral("programar"), Caso::programar}, {QStringLiteral("reportar"), Caso::reportar},
    };
    if (const auto it = conMensaje.constFind(tipo); it != conMensaje.cend()) {
        abrirHoja(HojaChat::conMensaje(*it, m));
    } else if (tipo == QLatin1String("reenviarVarios")) {
        if (!varios.isEmpty())
            abrirHoja(HojaChat::reenviarVarios(varios));
    } else if (tipo.startsWith(QLatin1String("convertir-"))) {
        for (RegistroDeChat r : todosRegistrosDeChat())
            if (tipo.mid(10) == textoDeRegistro(r))
                abrirHoja(HojaChat::convertir(m, r));
    } else if (tipo == QLatin1String("recordarme")) {
        pedirRecordatorio(m);
    } else if (tipo == QLatin1String("hilo")) {
        if (m_p.onHilo)
            m_p.onHilo(m);
    } else if (tipo == QLatin1String("transcribir")) {
        m_transcribiendo.insert(m.id);
        TaTranscripciones::compartida().pedir(*m_p.db, m, m_p.empresaId, m_chat.id);
    }
}

void ChatDetailView::mostrarMenuDe(const Mensaje &m, QPoint global)
{
    // The message menu (the bubble's menu model).
    const QList<TaEntradaMenu> entradas = menuDe(m);
    if (entradas.isEmpty())
        return;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuMensaje"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    TaMenuBurbuja::aQMenu(*menu, entradas, [this, m](const QString &id) { ejecutarAccion(id, m); });
    menu->popup(global);
}

void ChatDetailView::instalarGestos()
{
    // Only rows with a live message take gestures, and none in selection mode (a click ticks).
    m_gestos = new TaGestosLista(
        m_lista->viewport(),
        [this](QPoint punto) -> std::optional<TaGestosLista::Fila> {
            const QModelIndex i = m_lista->indexAt(punto);
            if (!i.isValid() || !listo())
                return std::nullopt;
            const TaFilaMensaje &f = m_modelo->fila(i.row());
            if (f.tipo != TaFilaMensaje::Tipo::mensaje)
                return std::nullopt;
            TaGestosLista::Fila r;
            r.clave = f.clave;
            r.gestos = !m_seleccionando && !f.mensaje->eliminado;
            r.accionesIzquierda = puedeEscribir() ? 1 : 0;
            r.accionesDerecha = ofertaDe(f.mensaje).abrirHilo ? 1 : 0;
            return r;
        },
        this);
    const auto mensajeDe = [this](const QString &clave) -> std::optional<Mensaje> {
        const int fila = m_modelo->filaDe(clave);
        if (fila < 0 || m_modelo->fila(fila).tipo != TaFilaMensaje::Tipo::mensaje)
            return std::nullopt;
        return m_modelo->fila(fila).mensaje;
    };
    connect(m_gestos, &TaGestosLista::menuPedido, this, [this, mensajeDe](const QString &clave, QPoint global) {
        if (const std::optional<Mensaje> m = mensajeDe(clave))
            menuEn(*m, global);   // the reactions row has its own (ZonasConversacion.cpp)
    });
    connect(m_gestos, &TaGestosLista::accionPedida, this, [this, mensajeDe](const QString &clave, const QString &id) {
        if (const std::optional<Mensaje> m = mensajeDe(clave))
            ejecutarAccion(id, *m);   // "responder" or "hilo", only when the menu offers it
    });
    connect(m_gestos, &TaGestosLista::desplazamientoCambio, this, [this] { m_lista->viewport()->update(); });
    QPointer<TaGestosLista> gestos(m_gestos);
    m_delegado->setDesplazamiento([gestos](const QString &clave) { return gestos ? gestos->desplazamiento(clave) : 0.0; });
}

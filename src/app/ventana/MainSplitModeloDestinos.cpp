// MainSplitModelo: what a desktop notice opens in the window.
#include "app/ventana/MainSplitModelo.h"

#include "model/chats/ChatStore.h"
#include "model/LectorCampos.h"
#include "model/sesion/WorkspaceModel.h"
#include "platform/cliente/Database.h"

#include <QPointer>

void MainSplitModelo::abrirDestino(const QString &destinoEmpresa, const AjustesDestinoAviso &destino,
                                   const QString &nombreEmpresa)
{
    if (miUid().isEmpty())
        return;
    // The settings' spaces are the person's own, whichever company is on screen: an invitation to
    // a company he is not in yet opens them here.
    if (destinoEmpresa.isEmpty() || destinoEmpresa == empresaId() || destino.clase == u"ajustes") {
        m_destinoPorAbrir.reset();
        irADestino(destino);
        return;
    }
    m_destinoPorAbrir = std::pair(destinoEmpresa, destino);
    cambiarParaDestino(destinoEmpresa, nombreEmpresa);
}

QCoro::Task<> MainSplitModelo::cambiarParaDestino(QString id, QString nombre)
{
    QPointer<MainSplitModelo> yo(this);
    co_await cambiarEspacio(id);
    // Not among his companies even after a new read (given "Dar de baja" there, or gone from it
    // elsewhere): nothing to open, and the window says why; a list that could not be read says
    // nothing of it (offline).
    if (yo && m_destinoPorAbrir && m_destinoPorAbrir->first == id && empresaId() != id) {
        bool suya = false;
        for (const Empresa &e : m_p.ws->empresas())
            suya = suya || e.id == id;
        if (!suya)
            m_destinoPorAbrir.reset();
        if (!suya && !m_p.ws->noPudimosComprobar()) {
            PuertaAviso aviso;
            aviso.titulo = QStringLiteral("No se pudo abrir el aviso");
            aviso.mensaje = textoAvisoDeEmpresaPerdida(nombre);
            m_aviso = aviso;
            revisar();
        }
    }
}

QString MainSplitModelo::textoAvisoDeEmpresaPerdida(const QString &nombre)
{
    const QString limpio = nombre.trimmed();
    return limpio.isEmpty() ? QStringLiteral("Es de un espacio de trabajo al que ya no perteneces.")
                            : QStringLiteral("Es de %1, un espacio de trabajo al que ya no perteneces.").arg(limpio);
}

void MainSplitModelo::irADestino(const AjustesDestinoAviso &d)
{
    const auto irA = [this](Seccion s) {
        m_hiloSel.reset();
        m_modoChats = ModoColumnaChats::chats();
        m_seccion = s;
        revisar();   // the area starts (or keeps) the company's stores first
        return area(s);
    };
    const QString &c = d.clase;
    if (c == u"chat") {
        // The message the conversation opens at; a thread's parent for its replies, its thread
        // opened over it.
        if (!d.id.isEmpty() && !d.mensajeId.isEmpty())
            m_mensajePorVer = MensajePorVer{d.id, d.mensajeId, d.seccion == u"hilo"};
        if (!d.id.isEmpty())
            abrirChat(d.id);
    } else if (c == u"publicacion") {
        abrirPublicacion(d.id);
    } else if (c == u"historia") {
        if (TaModeloArea *m = irA(Seccion::feed))
            m->abrirElemento(c, d.id);
    } else if (c == u"tarea" || c == u"evento") {
        if (TaModeloArea *m = irA(Seccion::trabajo))
            m->abrirElemento(c, d.id);
    } else if (c == u"recordatorio") {
        abrirRecordatorio(d.id);
    } else if (c == u"solicitud" || c == u"registro") {
        // The module of its section, the record selected in it once its store knows it.
        const QString seccion = c == u"solicitud" ? QStringLiteral("solicitudes")
                                : d.seccion.isEmpty()  ? QStringLiteral("memoria")
                                                       : d.seccion;
        abrirSeccionEmpresa(seccion);
        if (TaModeloArea *m = area(Seccion::empresa); m && !d.id.isEmpty())
            m->abrirElemento(c == u"solicitud"         ? QStringLiteral("solicitud")
                             : seccion == u"decisiones" ? QStringLiteral("decision")
                                                        : QStringLiteral("compromiso"),
                             d.id);
    } else if (c == u"empresa") {
        if (d.seccion.isEmpty()) {
            irA(Seccion::empresa);
        } else {
            abrirSeccionEmpresa(d.seccion);
            // The member it tells of (one who entered without a position) selected there.
            if (TaModeloArea *m = area(Seccion::empresa); m && d.seccion == u"directorio" && !d.id.isEmpty())
                m->abrirElemento(QStringLiteral("miembro"), d.id);
        }
    } else if (c == u"ajustes") {
        if (TaModeloArea *m = irA(Seccion::ajustes); m && !d.seccion.isEmpty())
            m->abrirSeccion(d.seccion);
    }
}

std::optional<MainSplitModelo::MensajePorVer> MainSplitModelo::tomarMensajePorVer(const QString &chatId)
{
    if (!m_mensajePorVer || m_mensajePorVer->chatId != chatId)
        return std::nullopt;
    return std::exchange(m_mensajePorVer, std::nullopt);
}

QCoro::Task<> MainSplitModelo::abrirRecordatorio(QString id)
{
    // A reminder is shown in the chat it was made in (the message it recalls, its card); one
    // without a chat, or unread, opens the work area's tasks.
    QPointer<MainSplitModelo> yo(this);
    const QString empresa = empresaId();
    QString chatId, mensajeId;
    if (db::Path::isValidId(id.toStdString()) && !empresa.isEmpty()) {
        const db::Result<db::DocumentSnapshot> r =
            co_await m_p.store->database()
                .document("empresas/" + empresa.toStdString() + "/usuarios/" + miUid().toStdString() + "/recordatorios/" +
                          id.toStdString())
                .get();
        if (!yo || empresaId() != empresa)
            co_return;
        if (r.ok() && r->exists()) {
            chatId = LectorCampos::texto(LectorCampos::campo(r->data(), "chatId")).value_or(QString());
            mensajeId = LectorCampos::texto(LectorCampos::campo(r->data(), "mensajeOrigenId")).value_or(QString());
        }
    }
    if (!chatId.isEmpty() && db::Path::isValidId(chatId.toStdString())) {
        // At the message it was made from, when it names one.
        if (db::Path::isValidId(mensajeId.toStdString()))
            m_mensajePorVer = MensajePorVer{chatId, mensajeId};
        abrirChat(chatId);
        co_return;
    }
    m_hiloSel.reset();
    m_modoChats = ModoColumnaChats::chats();
    m_seccion = Seccion::trabajo;
    revisar();
    if (TaModeloArea *m = area(Seccion::trabajo))
        m->abrirElemento(QStringLiteral("recordatorio"), id);
}

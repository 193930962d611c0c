// The rows of the message list on screen and what is kept for them (members of ChatDetailView):
// the close area of record cards (CierresTarjetas, through the window's RegistrosChat) and the
// transcription row of voice notes (FilasVoz). The rows shown are worked out after the list
// moves, changes or is resized (once per turn of the event loop); rows leaving the screen are
// let go, so only the cards on screen keep a live listener. A change of either bumps the row's
// revision so it is measured and painted again; clicks on their zones come here.
#include "chat/conversacion/ChatDetailView.h"

#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/MensajesModelo.h"
#include "chat/conversacion/PreviasEnlazadas.h"
#include "chat/hojas/CierresTarjetas.h"
#include "chat/hojas/FilasVoz.h"
#include "chat/hojas/TaTranscripciones.h"
#include "permissions/TaAutorizacion.h"
#include "permissions/TaReglasPermisos.h"

#include <QListView>
#include <QTimer>

void ChatDetailView::instalarFilasVistas(TaPintorBurbuja *burbuja)
{
    const auto tocar = [this](const QString &clave) {
        m_modelo->tocar(clave);
        m_lista->viewport()->update();
    };
    m_filasVoz = new FilasVoz(TaTranscripciones::compartida(), *burbuja, this);
    // Linked messages' cards load their previews once their rows show.
    m_previasEnlazadas = new PreviasEnlazadas(*m_p.db, [burbuja] { return burbuja->previas(); }, this);
    connect(m_previasEnlazadas, &PreviasEnlazadas::filaCambio, this, tocar);
    connect(m_filasVoz, &FilasVoz::filaCambio, this, tocar);
    if (m_p.registros) {
        m_cierres = new CierresTarjetas(*m_p.registros, *burbuja, this);
        connect(m_cierres, &CierresTarjetas::filaCambio, this, tocar);
    }
}

void ChatDetailView::contextoFilasVistas()
{
    m_filasVistas.clear();
    if (m_previasEnlazadas)
        m_previasEnlazadas->abrir(m_p.miUid);
    QPointer<ChatDetailView> yo(this);
    const auto permitido = [yo](TaPermiso p) {
        if (!yo)
            return false;
        return !TaAutorizacion::reglasVigentes(yo->m_p.reglas).bloqueo(p);
    };
    if (m_cierres) {
        CierresTarjetas::Contexto c;
        c.empresaId = m_p.empresaId;
        c.chatId = m_chat.id;
        c.miUid = m_p.miUid;
        c.apruebaSolicitudes = [permitido] { return permitido(TaPermiso::aprobarSolicitudes); };
        m_cierres->fijarContexto(std::move(c));
    }
    if (m_filasVoz) {
        FilasVoz::Contexto c;
        c.db = m_p.db;
        c.empresaId = m_p.empresaId;
        c.chatId = m_chat.id;
        c.puedeTranscribir = [permitido] { return permitido(TaPermiso::transcribirAudios); };
        m_filasVoz->fijarContexto(std::move(c));
    }
}

void ChatDetailView::planearFilasVistas()
{
    if ((!m_cierres && !m_filasVoz) || m_filasPlaneadas)
        return;
    m_filasPlaneadas = true;
    QTimer::singleShot(0, this, [this] {
        m_filasPlaneadas = false;
        seguirFilasVistas();
    });
}

void ChatDetailView::seguirFilasVistas()
{
    QSet<QString> ahora;
    const int n = m_modelo->rowCount();
    if (listo() && n > 0 && m_lista->isVisible()) {
        const QRect vista = m_lista->viewport()->rect();
        const QModelIndex arriba = m_lista->indexAt(QPoint(vista.center().x(), vista.top()));
        int i = arriba.isValid() ? arriba.row() : 0;
        for (; i < n; ++i) {
            const QRect r = m_lista->visualRect(m_modelo->index(i));
            if (r.top() > vista.bottom())
                break;
            if (!r.intersects(vista))
                continue;
            const TaFilaMensaje &f = m_modelo->fila(i);
            if (f.tipo != TaFilaMensaje::Tipo::mensaje)
                continue;
            ahora.insert(f.clave);
            if (m_cierres)
                m_cierres->mostrar(f.clave, f.mensaje);
            if (m_filasVoz)
                m_filasVoz->mostrar(f.clave, f.mensaje);
            if (m_previasEnlazadas)
                m_previasEnlazadas->mostrar(f.clave, f.mensaje);
        }
    }
    for (const QString &clave : std::as_const(m_filasVistas)) {
        if (ahora.contains(clave))
            continue;
        if (m_cierres)
            m_cierres->ocultar(clave);
        if (m_filasVoz)
            m_filasVoz->ocultar(clave);
    }
    m_filasVistas = std::move(ahora);
}

bool ChatDetailView::pulsarZonaFila(const QString &clave, const Mensaje &m, const QString &zona)
{
    if (zona == QLatin1String("cerrarRegistro")) {
        if (!m_cierres)
            return false;
        emit pedirHoja(QStringLiteral("cerrarRegistro"), m);
        return true;
    }
    return m_filasVoz && m_filasVoz->accion(clave, zona);
}

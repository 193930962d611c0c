// MainSplitModelo: what a desktop notice opens in the window.
#include "app/MainSplitModelo.h"

#include "model/WorkspaceModel.h"

#include <QPointer>

// Opens the target at once when it belongs to the current company or names none. Otherwise it is
// kept in m_destinoPorAbrir while the company changes. Ignored when nobody is signed in.
void MainSplitModelo::abrirDestino(const QString &destinoEmpresa, const AjustesDestinoAviso &destino)
{
    if (miUid().isEmpty())
        return;
    if (destinoEmpresa.isEmpty() || destinoEmpresa == empresaId()) {
        // A target still waiting for another company is dropped, so it cannot open later over this
        // one.
        m_destinoPorAbrir.reset();
        irADestino(destino);
        return;
    }
    m_destinoPorAbrir = std::pair(destinoEmpresa, destino);
    cambiarParaDestino(destinoEmpresa);
}

// The id is taken by value because the coroutine outlives the caller's string.
QCoro::Task<> MainSplitModelo::cambiarParaDestino(QString id)
{
    QPointer<MainSplitModelo> yo(this);
    co_await cambiarEspacio(id);
    // Not among his companies even after a new read: nothing to open.
    if (yo && m_destinoPorAbrir && m_destinoPorAbrir->first == id && empresaId() != id) {
        // Reached only if the pending target is still for this id, as a newer notice may have
        // replaced it during the wait. If the company is in the list, the target stays pending.
        bool suya = false;
        for (const Empresa &e : m_p.ws->empresas())
            suya = suya || e.id == id;
        if (!suya)
            m_destinoPorAbrir.reset();
    }
}

// Chooses by d.clase; an unknown class does nothing.
void MainSplitModelo::irADestino(const AjustesDestinoAviso &d)
{
    // Returns the section's area, which may be null, so callers test it.
    const auto irA = [this](Seccion s) {
        m_hiloSel.reset();
        m_modoChats = ModoColumnaChats::chats();
        m_seccion = s;
        revisar();   // the area starts (or keeps) the company's stores first
        return area(s);
    };
    const QString &c = d.clase;
    if (c == u"chat") {
        if (!d.id.isEmpty())
            abrirChat(d.id);
    } else if (c == u"publicacion") {
        abrirPublicacion(d.id);
    } else if (c == u"historia") {
        if (TaModeloArea *m = irA(Seccion::feed))
            m->abrirElemento(c, d.id);
    } else if (c == u"tarea" || c == u"recordatorio" || c == u"evento") {
        if (TaModeloArea *m = irA(Seccion::trabajo))
            m->abrirElemento(c, d.id);
    } else if (c == u"solicitud") {
        abrirSeccionEmpresa(QStringLiteral("solicitudes"));
    } else if (c == u"registro") {
        // Without a section it opens "memoria".
        abrirSeccionEmpresa(d.seccion.isEmpty() ? QStringLiteral("memoria") : d.seccion);
    } else if (c == u"empresa") {
        if (d.seccion.isEmpty())
            irA(Seccion::empresa);
        else
            abrirSeccionEmpresa(d.seccion);
    } else if (c == u"ajustes") {
        if (TaModeloArea *m = irA(Seccion::ajustes); m && !d.seccion.isEmpty())
            m->abrirSeccion(d.seccion);
    }
}

#include "app/avisos/TaAvisosVentana.h"

#include "app/ventana/MainSplitModelo.h"
#include "model/sesion/WorkspaceModel.h"
#include "platform/escritorio/AvisosEscritorio.h"
#include "settings/tiendas/AjustesAvisosStore.h"

#include <QWidget>

#include <utility>

TaAvisosVentana::TaAvisosVentana(db::Database &db, MainSplitModelo &modelo, WorkspaceModel &ws, QDBusConnection bus,
                                 QWidget *ventana, TaCacheImagenes *cache)
    : QObject(ventana), m_modelo(modelo), m_ws(ws), m_ventana(ventana),
      m_escritorio(std::make_unique<AvisosEscritorio>(std::move(bus))),
      m_store(std::make_unique<AjustesAvisosStore>(db, *m_escritorio, cache))
{
    m_store->enPantalla = [this](const AjustesAviso &a) {
        if (!m_modelo.ventanaActiva())
            return false;
        const QString empresa = m_modelo.empresaId();
        for (const AjustesDestinoAviso &e : m_modelo.aLaVista())
            if (ajustesAvisoDe(a, empresa, e))
                return true;
        return false;
    };
    m_store->abrir = [this](const AjustesAviso &a) {
        if (a.destino)
            m_modelo.abrirDestino(a.empresaId, *a.destino, a.empresaNombre);
        else if (!a.empresaId.isEmpty())
            m_modelo.abrirDestino(a.empresaId, AjustesDestinoAviso{QStringLiteral("empresa"), {}, {}, {}}, a.empresaNombre);
        levantar();
    };
    m_store->abrirVentana = [this] { levantar(); };
    QPointer<WorkspaceModel> wsp(&m_ws);
    m_store->alLlegar = [this, wsp](const AjustesAviso &a) {
        // His request was approved: the company joins his list now, not at the next start.
        if (a.tipo == u"ingreso_aprobado" && wsp && !m_modelo.miUid().isEmpty())
            wsp->cargar(m_modelo.miUid());
    };
    connect(&m_ws, &WorkspaceModel::cambio, this, &TaAvisosVentana::seguirEmpresas);
    seguirEmpresas();
    connect(&m_modelo, &MainSplitModelo::cambio, this, &TaAvisosVentana::seguir);
    connect(&m_modelo, &MainSplitModelo::aLaVistaCambio, this, &TaAvisosVentana::seguir);
    // The inbox is read once the service's capabilities are known: a backlog is shown, not lost.
    // A notification service that comes up later reads it again, for what waited unseen.
    connect(m_escritorio.get(), &AvisosEscritorio::listo, this, [this](bool disponible) {
        const bool primera = !std::exchange(m_listo, true);
        if (!primera && disponible && m_store->corriendo())
            m_store->start(m_store->uid());
        seguir();
    });
    m_escritorio->conectar();
}

TaAvisosVentana::~TaAvisosVentana()
{
    m_store->stop();
}

void TaAvisosVentana::seguir()
{
    if (!m_listo)
        return;
    const QString uid = m_modelo.miUid();
    if (uid != m_store->uid()) {
        m_empresas.reset();   // another person's list from here on
        seguirEmpresas();
        if (uid.isEmpty())
            m_store->stop();
        else
            m_store->start(uid);
    }
    // What the active window shows opened is read: its notices go (each once as it comes on).
    QSet<QString> vistos;
    if (m_modelo.ventanaActiva()) {
        const QString empresa = m_modelo.empresaId();
        for (const AjustesDestinoAviso &e : m_modelo.aLaVista()) {
            const QString clave = QStringList{empresa, e.clase, e.seccion, e.id}.join(QChar(0x1F));
            vistos.insert(clave);
            if (!m_leidos.contains(clave))
                m_store->leido(empresa, e);
        }
    }
    m_leidos = std::move(vistos);
}

void TaAvisosVentana::seguirEmpresas()
{
    // Only a list read whole counts: one loading, or that could not be checked, lists nothing.
    if (m_ws.cargando() || m_ws.noPudimosComprobar())
        return;
    QSet<QString> ahora;
    for (const Empresa &e : m_ws.empresas())
        ahora.insert(e.id);
    if (m_empresas)
        for (const QString &id : std::as_const(*m_empresas))
            if (!ahora.contains(id))
                m_store->retirarEmpresa(id);
    m_empresas = std::move(ahora);
}

void TaAvisosVentana::levantar()
{
    if (!m_ventana)
        return;
    QWidget *w = m_ventana->window();
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
}

#include "settings/AjustesModelo.h"

#include "permissions/TaNumeroRojo.h"
#include "platform/auth/Auth.h"

namespace {

QStringList &equipo()
{
    // The build may name the team's uids (comma-separated) with TANDELO_UIDS_EQUIPO.
#ifdef TANDELO_UIDS_EQUIPO
    static QStringList l = QString::fromUtf8(TANDELO_UIDS_EQUIPO).split(QLatin1Char(','), Qt::SkipEmptyParts);
#else
    static QStringList l;
#endif
    return l;
}

} // namespace

const QStringList &AjustesModelo::uidsEquipo() { return equipo(); }
void AjustesModelo::fijarUidsEquipo(QStringList uids) { equipo() = std::move(uids); }

AjustesModelo::AjustesModelo(db::Database &db, AjustesCanal canal, QObject *parent)
    : QObject(parent), m_db(db), m_canal(canal), m_store(std::make_unique<AjustesStore>(db, canal)),
      m_espacios(std::make_unique<AjustesEspaciosStore>(db, canal)), m_bloqueos(std::make_unique<AjustesBloqueosStore>(db))
{
    connect(m_store.get(), &AjustesStore::cambio, this, &AjustesModelo::cambio);
    connect(m_espacios.get(), &AjustesEspaciosStore::cambio, this, &AjustesModelo::cambio);
    connect(m_bloqueos.get(), &AjustesBloqueosStore::cambio, this, &AjustesModelo::cambio);
    // An answered invitation leaves the counters at once.
    m_espacios->ocultarPendiente = [](const QString &ruta) { TaNumeroRojo::compartida().ocultar(ruta); };
}

AjustesModelo::~AjustesModelo() = default;

void AjustesModelo::setPanel(PanelAjustes p)
{
    if (p == m_panel)
        return;
    m_panel = p;
    // A change of pane clears the messages of the three stores.
    m_store->setAviso(std::nullopt);
    m_store->setErrorMsg(std::nullopt);
    m_espacios->limpiarAviso();
    m_espacios->limpiarErrorMsg();
    m_bloqueos->limpiarErrorMsg();
    emit cambio();
}

void AjustesModelo::iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    if (m_miNombre != miNombre) {
        m_miNombre = miNombre;
        emit cambio();
    }
    if (empresaId.isEmpty() || miUid.isEmpty())
        return;
    if (empresaId == m_empresaId && miUid == m_miUid) {
        if (!m_store->corriendo())
            m_store->start(empresaId, miUid);
        if (!m_espacios->corriendo())
            m_espacios->start(miUid);
        if (!m_bloqueos->corriendo())
            m_bloqueos->start(miUid);
        return;
    }
    m_empresaId = empresaId;
    m_miUid = miUid;
    m_store->setAviso(std::nullopt);
    m_store->setErrorMsg(std::nullopt);
    m_espacios->limpiarAviso();
    m_espacios->limpiarErrorMsg();
    m_bloqueos->limpiarErrorMsg();
    m_store->start(empresaId, miUid);
    m_espacios->start(miUid);
    m_bloqueos->start(miUid);
    emit cambio();
}

void AjustesModelo::reanudar()
{
    if (!m_empresaId.isEmpty() && !m_miUid.isEmpty())
        iniciar(m_empresaId, m_miUid, m_miNombre);
}

void AjustesModelo::detener()
{
    m_store->stop();
    m_espacios->stop();
    m_bloqueos->stop();
}

QString AjustesModelo::nombreEfectivo() const
{
    const QString n = m_store->perfil().nombre.trimmed();
    return n.isEmpty() ? m_miNombre : n;
}

QString AjustesModelo::uidActual() const
{
    if (!m_canal.auth || !m_canal.auth->currentUser())
        return {};
    return QString::fromStdString(m_canal.auth->currentUser()->uid);
}

QList<PanelAjustes> AjustesModelo::paneles()
{
    const QString n = nombreEfectivo();
    if (m_nombreCache == n)
        return m_panelesCache;
    m_nombreCache = n;
    const QString uid = uidActual();
    QList<PanelAjustes> l;
    for (PanelAjustes p : panelesAjustes())
        if (p != PanelAjustes::novedades || (!uid.isEmpty() && uidsEquipo().contains(uid)))
            l.append(p);
    m_panelesCache = l;
    return l;
}

int AjustesModelo::insignia(PanelAjustes p) const
{
    switch (p) {
    case PanelAjustes::espacios: return int(m_espacios->invitaciones().size());
    case PanelAjustes::privacidad: return int(m_bloqueos->personas().size());
    default: return 0;
    }
}

QString AjustesModelo::nombreEmpresa() const
{
    return m_store->empresa().nombre.isEmpty() ? m_empresaId : m_store->empresa().nombre;
}

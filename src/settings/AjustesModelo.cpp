/*
 * Holds the selected pane, the ids of company and user, and three stores whose change signals it
 * passes on as its own, so a view follows just one object. iniciar records the ids and starts the
 * stores; detener stops them but keeps the ids, from which reanudar starts them again. The
 * signed-in account and a list in the settings file decide whether the release notes pane is
 * offered.
 */
#include "settings/AjustesModelo.h"

#include "gate/TaPrivacidadControles.h"
#include "permissions/TaNumeroRojo.h"
#include "platform/auth/Auth.h"
#include "platform/cliente/Database.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>

QStringList AjustesModelo::equipoNotas()
{
    // Written by hand in the settings file: a list ("a@x.mx, b@x.mx", which QSettings already
    // splits at the commas) or one text; either way spaces and semicolons separate too.
    const QVariant v = QSettings().value(QLatin1String(kAjustesClaveEquipoNotas));
    const QString junto = v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
    static const QRegularExpression separadores(QStringLiteral("[,;\\s]+"));
    return junto.split(separadores, Qt::SkipEmptyParts);
}

bool AjustesModelo::esDelEquipo(const QStringList &equipo, const QString &uid, const QString &correo)
{
    // Without a uid there is no account to match, whatever the address says.
    if (uid.isEmpty())
        return false;
    for (const QString &e : equipo) {
        // An address is compared whole and without case; anything else is a uid, exactly.
        if (e.contains(u'@') ? (!correo.isEmpty() && e.compare(correo.trimmed(), Qt::CaseInsensitive) == 0) : e == uid)
            return true;
    }
    return false;
}

AjustesModelo::AjustesModelo(db::Database &db, TaCanal canal, QObject *parent)
    : QObject(parent), m_db(db), m_canal(canal), m_store(std::make_unique<AjustesStore>(db, canal)),
      m_espacios(std::make_unique<TaEspaciosStore>(db, canal)), m_bloqueos(std::make_unique<AjustesBloqueosStore>(db))
{
    connect(m_store.get(), &AjustesStore::cambio, this, &AjustesModelo::cambio);
    connect(m_espacios.get(), &TaEspaciosStore::cambio, this, &AjustesModelo::cambio);
    connect(m_bloqueos.get(), &AjustesBloqueosStore::cambio, this, &AjustesModelo::cambio);
    // An answered invitation leaves the counters at once.
    m_espacios->ocultarPendiente = [](const QString &ruta) { TaNumeroRojo::compartida().ocultar(ruta); };
}

AjustesModelo::~AjustesModelo() = default;

void AjustesModelo::pedirRestablecimiento(const QString &codigo)
{
    setPanel(PanelAjustes::cuenta);
    // The code is stored before the signals, so that a listener finds it. cambio is emitted here
    // as well because setPanel stays silent when the account pane is already selected.
    m_restablecimiento = codigo;
    emit restablecimientoPedido();
    emit cambio();
}

void AjustesModelo::cambiarContrasena()
{
    // The pane changes first: setPanel clears the stores' messages and would wipe one set by the
    // sending.
    setPanel(PanelAjustes::cuenta);
    m_store->enviarCorreoContrasena();
}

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

// Can be called again at any time: the same pair of ids starts only the stores that are stopped
// and keeps their messages, while a new pair clears the messages and starts all three. The name is
// taken even when an id is empty, but then the stores are left as they are.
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
    // Privacidad's two controls read their values when shown: read now, they show them at once.
    taRecordarPrivacidad(m_db, miUid);
    emit cambio();
}

bool AjustesModelo::respondido() const
{
    // A stopped store does not count as answered, even if it has read before. The blocks store is
    // not waited for.
    return m_store->corriendo() && m_store->leido() && !m_espacios->cargando();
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

void AjustesModelo::aplicarPendientes()
{
    // The database goes first, so that calls it queues for the stores are delivered by the loop
    // below, now and not at the next turn of the event loop.
    m_db.entregarPendientes();
    for (QObject *s : std::initializer_list<QObject *>{m_store.get(), m_espacios.get(), m_bloqueos.get()})
        QCoreApplication::sendPostedEvents(s, QEvent::MetaCall);
}

QString AjustesModelo::nombreEfectivo() const
{
    // A profile name made of spaces counts as empty and gives way to the name passed to iniciar.
    const QString n = m_store->perfil().nombre.trimmed();
    return n.isEmpty() ? m_miNombre : n;
}

bool AjustesModelo::veNovedades() const
{
    if (!m_canal.auth || !m_canal.auth->currentUser())
        return false;
    const auth::User u = *m_canal.auth->currentUser();
    return esDelEquipo(equipoNotas(), QString::fromStdString(u.uid), QString::fromStdString(u.email));
}

QList<PanelAjustes> AjustesModelo::paneles()
{
    // Read each time: the account may change under the model, and the setting with it.
    const QString n = nombreEfectivo();
    const bool novedades = veNovedades();
    // The cached list serves while both the name and the right to the release notes are those it
    // was built with.
    if (m_nombreCache == n && m_novedadesCache == novedades)
        return m_panelesCache;
    m_nombreCache = n;
    m_novedadesCache = novedades;
    QList<PanelAjustes> l;
    for (PanelAjustes p : panelesAjustes())
        if (p != PanelAjustes::novedades || novedades)
            l.append(p);
    m_panelesCache = l;
    return l;
}

// The number shown beside a pane: three invitations give 3 for the workspaces, and 0 stands for
// nothing to count.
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
    // The company's id stands in while the store has no name for it.
    return m_store->empresa().nombre.isEmpty() ? m_empresaId : m_store->empresa().nombre;
}

/*
 * Keeps the signed-in member's settings as a live copy of database documents and sends the
 * member's edits back. Listener answers are queued to the store with the run number that start()
 * took, so an answer from a stopped run is dropped; they end in m_perfil, m_empresa and the
 * administrator list, each announced by cambio(). The draft is compared with m_perfilBase, which
 * is why new snapshots must replace that base without touching unsaved edits. Writes need
 * m_docRef, set by start(). Small changes go through one optimistic path with a rollback, while
 * the profile save and the batched notification switches have their own.
 */
#include "settings/tiendas/AjustesStore.h"

#include "settings/piezas/AjustesAyudas.h"

#include "gate/TaEspaciosStore.h"   // ajustesParseLista
#include "gate/TaContrasenaNueva.h"
#include "gate/TaEstado.h"
#include "model/personas/DirectorioMiembros.h"
#include "model/LectorCampos.h"
#include "model/RutasModelo.h"
#include "model/personas/TaIdentidad.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "platform/auth/Auth.h"
#include "platform/cliente/Database.h"
#include "platform/db/FieldValue.h"

#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QUrl>

#include <algorithm>

using namespace LectorCampos;

namespace {

db::FieldPath f(const char *nombre) { return db::FieldPath::field(nombre); }
db::Value v(const QString &s) { return db::Value(s.toStdString()); }
// The one form of a name used both for comparing and for saving. If the two differed, a name just
// saved could still count as an unsaved change.
QString limpiar(const QString &s) { return TaIdentidad::sinBordes(TaIdentidad::juntarEspacios(s)); }
QString textoDe(const db::Status &s) { return qtexto(s.error().message()); }

// Goes through milliseconds since the epoch, so the time zone the QDateTime carries does not alter
// the stored instant.
db::Value marcaDeTiempo(const QDateTime &t)
{
    return db::Value(db::Timestamp::fromMillis(t.toMSecsSinceEpoch()));
}

} // namespace

// The store's writes that need the database's types (kept out of the header).
struct AjustesStoreGuardado {
    // Applies a change at once, writes it, and puts the old values back when the write fails.
    static void optimista(AjustesStore &s, db::FieldInputs datos, QString ok, const std::function<void()> &aplicar,
                          std::function<void()> revertir);
    // The end of a profile save: the write's answer and the name save's.
    static QCoro::Task<> terminarGuardado(QPointer<AjustesStore> yo, db::Async<db::Status> escritura,
                                          std::optional<QCoro::Task<std::optional<QString>>> nombre);
};

AjustesStore::AjustesStore(db::Database &db, TaCanal canal, Reloj &reloj, QObject *parent)
    : QObject(parent), m_db(db), m_canal(std::move(canal)), m_reloj(reloj)
{
    // Single shot with a fixed interval: each start() by setPref() begins the wait again, so a run
    // of quick switches ends in one call to enviarPrefs().
    m_tareaPrefs.setSingleShot(true);
    m_tareaPrefs.setInterval(kEsperaPrefsMs);
    connect(&m_tareaPrefs, &QTimer::timeout, this, &AjustesStore::enviarPrefs);
    // Both identity functions are public members holding defaults, so whoever creates the store
    // can replace them afterwards.
    nombreIdentidad = [this] { return TaIdentidadModelo::compartido().miNombre(usuario()); };
    // The lambda is a coroutine and captures nothing: its only state is the by-value parameter,
    // which the coroutine's frame keeps across the wait. An error without a text still gets a
    // sentence, because an empty optional is what means success here.
    guardarNombreIdentidad = [](QString nombre) -> QCoro::Task<std::optional<QString>> {
        const auto r = co_await TaIdentidadModelo::compartido().guardar(std::move(nombre));
        if (const auto *e = std::get_if<TaIdentidadError>(&r))
            co_return e->mensaje.isEmpty() ? QStringLiteral("No se pudo guardar tu nombre. Inténtalo de nuevo.") : e->mensaje;
        co_return std::nullopt;
    };
    connect(&TaIdentidadModelo::compartido(), &TaIdentidadModelo::cambio, this, &AjustesStore::releerNombreIdentidad);
    // Each announced change checks the status's end again, so code that alters
    // m_perfil.estadoHasta needs no call of its own as long as it emits cambio().
    connect(this, &AjustesStore::cambio, this, &AjustesStore::programarFinEstado);
    // The password changed on another device (the service ended this session saying so): a
    // code mailed before is no longer good, and no longer offered.
    if (auth::Auth *a = m_canal.auth) {
        // Other reasons for a session's end leave the pending reset mail as it was; only
        // "contrasena" drops it.
        connect(a, &auth::Auth::sesionCerradaPorServicio, this, [this] {
            const std::optional<auth::AuthError> &fin = m_canal.auth->sesionTerminadaPorServicio();
            if (fin && fin->motivo == "contrasena")
                olvidarRestablecimiento(uidCuenta());
        });
    }
}

void AjustesStore::programarFinEstado()
{
    // This slot runs on every cambio(), including the one its own timer emits. Stopping at an end
    // already handled keeps that from scheduling again without end.
    if (m_perfil.estadoHasta == m_finProgramado)
        return;
    m_finProgramado = m_perfil.estadoHasta;
    // Raised even when there is no new end: a callback scheduled for the earlier one then finds
    // another number and stays silent.
    const quint64 gen = ++m_generacionFin;
    if (!m_finProgramado)
        return;
    // With the end at 11:00:00.000 and the clock at 10:59:58.000, ms is 2000 and the callback is
    // asked for after 2001. An end already past gives a negative number and nothing is scheduled.
    const qint64 ms = m_reloj.ahora().msecsTo(*m_finProgramado);
    if (ms < 0)
        return;
    // Still in effect at its end: it counts as none just after.
    m_reloj.programar(ms + 1, this, [this, gen] {
        if (gen == m_generacionFin)
            emit cambio();
    });
}

AjustesStore::~AjustesStore()
{
    // Switches still waiting for the timer are sent here, and the listeners are removed before the
    // members they fill are destroyed.
    stop();
}

// Built anew from the auth client on each call, so it follows a change of account; none without a
// client or a signed-in user.
std::optional<TaUsuarioSesion> AjustesStore::usuario() const
{
    if (!m_canal.auth || !m_canal.auth->currentUser())
        return std::nullopt;
    const auth::User &u = *m_canal.auth->currentUser();
    return TaUsuarioSesion{qtexto(u.uid), qtexto(u.displayName), qtexto(u.email)};
}

QString AjustesStore::nombreDeIdentidad() const
{
    return nombreIdentidad ? nombreIdentidad() : QString();
}

// The three setters go through poner(), which stays silent when the value is the same. Code that
// changes several fields together assigns them directly and emits once.
void AjustesStore::setBorrador(const AjustesBorrador &b) { poner(m_borrador, b); }
void AjustesStore::setAviso(std::optional<QString> t) { poner(m_aviso, std::move(t)); }
void AjustesStore::setErrorMsg(std::optional<QString> t) { poner(m_errorMsg, std::move(t)); }

// ---- loading ---------------------------------------------------------------------------------

void AjustesStore::start(const QString &empresaId, const QString &uid)
{
    // Must come before the new ids and path are stored: stop() sends the queued switches, and they
    // belong to the member document m_docRef still names.
    stop();
    m_empresaId = empresaId;
    m_miUid = uid;
    // Started again for the profile it read (the area shown again): that stays shown, not the
    // grey rows, until the listener's answer corrects it (its panes are not built twice).
    m_cargando = m_perfilLeido != empresaId + QLatin1Char('/') + uid;
    m_errorMsg.reset();
    m_aviso.reset();
    const std::optional<TaUsuarioSesion> u = usuario();
    m_correoSesion = u ? u->correo : QString();
    m_corriendo = true;
    leerRestablecimiento(uidCuenta());
    // The fields above were assigned without poner(), so this one signal announces them all
    // together.
    emit cambio();

    const std::optional<std::string> rutaMiembro =
        rutaModelo({QStringLiteral("empresas"), empresaId, QStringLiteral("usuarios"), uid});
    const std::optional<std::string> rutaEmpresa = rutaModelo({QStringLiteral("empresas"), empresaId});
    // Ids that give no path end the start here. Without m_docRef the profile, status, photo,
    // background and notification writes return early, and the loading state is ended because no
    // listener will answer.
    if (!rutaMiembro || !rutaEmpresa) {
        m_docRef.reset();
        m_cargando = false;
        emit cambio();
        return;
    }
    // Taken after stop() has raised the number, so it names this run and no earlier one.
    const quint64 gen = m_generacion;
    QPointer<AjustesStore> yo(this);
    // Queues the work to the store's own thread and checks the run when the work is executed, not
    // when it was queued. A stop() in between therefore still drops it.
    auto luego = [yo, gen](std::function<void(AjustesStore &)> hacer) {
        QMetaObject::invokeMethod(
            yo,
            [yo, gen, hacer = std::move(hacer)] {
                if (yo && yo->m_generacion == gen)
                    hacer(*yo);
            },
            Qt::QueuedConnection);
    };

    m_docRef = rutaMiembro;
    m_listener = m_db.document(*rutaMiembro).addSnapshotListener([luego](const db::Result<db::DocumentSnapshot> &r) {
        std::optional<AjustesPerfil> perfil;
        std::optional<QString> error;
        if (r.ok())
        {
            const db::Value d = r->data();
            // A document that does not exist is mapped from a null pointer, which gives a profile
            // too; only a failed listen leaves `perfil` empty.
            perfil = AjustesPerfil::mapear(r->exists() ? &d : nullptr);
        }
        else
            error = qtexto(r.error().message());
        luego([perfil = std::move(perfil), error = std::move(error)](AjustesStore &s) {
            if (perfil) {
                // Records whose profile this is before adopting it, so a later start() for the
                // same company and user can keep showing it instead of the loading state.
                s.m_perfilLeido = s.m_empresaId + QLatin1Char('/') + s.m_miUid;
                s.adoptarPerfil(*perfil);
            }
            // After adoptarPerfil(), so that whoever sees loading end already finds the profile in
            // place. An error ends loading too and leaves the last profile as it was.
            s.poner(s.m_cargando, false);
            if (error)
                s.setErrorMsg(error);
        });
    });

    m_empresaListener = m_db.document(*rutaEmpresa).addSnapshotListener([luego](const db::Result<db::DocumentSnapshot> &r) {
        // A failed read and a missing document both become an empty map, so the fields below take
        // their fallbacks; the name becomes the company's id.
        const db::Value d = r.ok() && r->exists() ? r->data() : db::Value::emptyMap();
        luego([d](AjustesStore &s) {
            // True for the first answer about this company. leido() depends on m_empresaLeida, so
            // that answer must be announced even when the data is equal and ponerEmpresa() would
            // stay silent.
            const bool primera = std::exchange(s.m_empresaLeida, s.m_empresaId) != s.m_empresaId;
            // Starts from the current value because three sources fill m_empresa: this listener,
            // the catalogues and the member count. Starting from an empty one would wipe what the
            // other two gave.
            AjustesEmpresaInfo e = s.m_empresa;
            e.nombre = texto(campo(d, "nombre")).value_or(s.m_empresaId);
            e.fotoUrl = texto(campo(d, "fotoUrl")).value_or(QString());
            e.handle = texto(campo(d, "handle")).value_or(QString());
            e.requiereAprobacion = booleano(campo(d, "requiereAprobacion")).value_or(false);
            if (primera && e == s.m_empresa)
                emit s.cambio();   // as shown before, read now
            s.ponerEmpresa(e);
        });
    });

    // An administrator given "Dar de baja" administers nothing: the service lets a member claim
    // the company then, so the claim is offered too.
    m_directorio = DirectorioMiembros::de(m_db, empresaId);
    // The last function ties the subscription to this run: it holds only while the generation is
    // the one start() took.
    if (m_directorio)
        m_conexionDirectorio = m_directorio->seguir(
            this, [this] { adoptarAdministradores(); }, [this, gen] { return m_generacion == gen; });

    m_catalogosListener = m_db.document(*rutaEmpresa + "/config/catalogos")
                              .addSnapshotListener([luego](const db::Result<db::DocumentSnapshot> &r) {
                                  const db::Value d = r.ok() && r->exists() ? r->data() : db::Value::emptyMap();
                                  luego([d](AjustesStore &s) {
                                      // Changes the three lists alone and keeps the name, photo
                                      // and count set elsewhere.
                                      AjustesEmpresaInfo e = s.m_empresa;
                                      e.areas = listaTextos(campo(d, "areas")).value_or(QStringList());
                                      e.sucursales = listaTextos(campo(d, "sucursales")).value_or(QStringList());
                                      e.departamentos = listaTextos(campo(d, "departamentos")).value_or(QStringList());
                                      s.ponerEmpresa(e);
                                  });
                              });

    // The handle and the member count are single reads, not listeners; recargarHandle() repeats
    // the first on request.
    cargarHandle(uid);
    contarUsuarios(empresaId);
}

void AjustesStore::stop()
{
    // First of all, while m_docRef and the queue still belong together.
    enviarPrefs();
    // Drops the callbacks already queued: removing a listener ends new answers, but not work
    // waiting in the event loop. The profile, the draft and the company's data are kept, so a new
    // start can show them.
    ++m_generacion;
    m_listener.remove();
    m_empresaListener.remove();
    disconnect(m_conexionDirectorio);
    m_directorio.reset();
    // The revision belongs to the directory just released, so it starts again from zero with the
    // next one.
    m_revisionAdmins = 0;
    m_catalogosListener.remove();
    poner(m_corriendo, false);
}

void AjustesStore::reintentar()
{
    if (!m_empresaId.isEmpty() && !m_miUid.isEmpty())
        start(m_empresaId, m_miUid);
}

void AjustesStore::adoptarAdministradores()
{
    if (!m_directorio || m_directorio->error())
        return;   // a failed listen changes nothing of what was known
    // A member's presence renewed names no administrator anew.
    const bool soloPresencia = m_directorio->soloPresenciaDesde(m_revisionAdmins);
    m_revisionAdmins = m_directorio->revision();
    if (soloPresencia)
        return;
    QList<AjustesAdministrador> admins;
    // Only an explicit false in "activo" excludes an administrator; a member without that field
    // counts as active.
    for (const FichaMiembro &f : m_directorio->fichas())
        if (texto(campo(f.datos, "rol")) == QStringLiteral("admin") && booleano(campo(f.datos, "activo")) != std::optional<bool>(false))
            admins.append({f.id, TaIdentidad::nombrePublico(texto(campo(f.datos, "nombre"))),
                           texto(campo(f.datos, "fotoUrl")).value_or(QString())});
    const bool cambia = admins != m_administradores;
    m_administradores = std::move(admins);
    if (cambia)
        emit cambio();
    // Moves from none to true or false with the first delivery, so none means "not known yet" and
    // not "no administrator".
    poner(m_hayAdmin, std::optional<bool>(!m_administradores.isEmpty()));
}

void AjustesStore::recargarHandle() { cargarHandle(m_miUid); }

void AjustesStore::cargarHandle(QString uid)
{
    const std::optional<std::string> ruta = rutaModelo({QStringLiteral("usuariosHandles"), uid});
    if (!ruta) {
        // An id that gives no path counts as read, with no handle; otherwise leido() would wait
        // for an answer that cannot come.
        m_handleLeido = uid;
        poner(m_miHandle, QString());
        return;
    }
    QPointer<AjustesStore> yo(this);
    m_db.document(*ruta).get().then([yo, uid](const db::Result<db::DocumentSnapshot> &r) {
        if (!yo)
            return;
        QString h;
        if (r.ok() && r->exists()) {
            const db::Value d = r->data();
            h = texto(campo(d, "handle")).value_or(QString());
        }
        // As with the company's document, the first answer for a user changes leido() and is
        // announced even when the handle is the same. A failed read gives an empty handle and also
        // counts as an answer.
        const bool primera = std::exchange(yo->m_handleLeido, uid) != uid;
        if (h != yo->m_miHandle)
            yo->poner(yo->m_miHandle, h);
        else if (primera)
            emit yo->cambio();   // the same @ as before, read now
    });
}

void AjustesStore::contarUsuarios(QString empresaId)
{
    const std::optional<std::string> ruta = rutaModelo({QStringLiteral("empresas"), empresaId, QStringLiteral("usuarios")});
    if (!ruta)
        return;
    QPointer<AjustesStore> yo(this);
    // Asks the server for the number alone, without fetching the member documents.
    m_db.collection(*ruta).count(db::Source::Server).then([yo, empresaId](const db::Result<std::int64_t> &r) {
        // A count for a company the store no longer runs for is dropped; errors change nothing.
        if (!yo || !r.ok() || yo->m_empresaId != empresaId)
            return;
        // Reads m_empresa when the answer arrives, not when it was asked for, so changes the
        // listeners made meanwhile are kept.
        AjustesEmpresaInfo e = yo->m_empresa;
        e.totalUsuarios = r.value();
        yo->ponerEmpresa(e);
    });
}

void AjustesStore::ponerEmpresa(const AjustesEmpresaInfo &e) { poner(m_empresa, e); }

AjustesBorrador AjustesStore::normalizado(AjustesBorrador b) const
{
    // Only the name and an unused birthday are brought to one form. Without a birthday the date
    // left in the draft means nothing, so a fixed one stops it from counting as a change.
    b.nombre = limpiar(b.nombre);
    if (!b.tieneCumple)
        b.cumple = ajustesCumpleNeutro();
    return b;
}

void AjustesStore::adoptarPerfil(const AjustesPerfil &nuevo)
{
    if (nuevo == m_perfil)
        return;
    // Must be asked before m_perfilBase is replaced. Afterwards an untouched draft would differ
    // from the new base and be taken for edited.
    const bool conCambios = hayCambios();
    m_perfil = nuevo;
    AjustesBorrador fresco(nuevo);
    // The identity's name wins over the one in the member document whenever there is one.
    if (const QString n = nombreDeIdentidad(); !n.isEmpty())
        fresco.nombre = n;
    m_perfilBase = normalizado(fresco);
    // With a new phone typed but unsaved, a snapshot changing the bio updates the profile and the
    // base but leaves the whole draft alone; hayCambios() then compares that draft with the new
    // base.
    if (!conCambios)
        m_borrador = fresco;
    emit cambio();
}

void AjustesStore::releerNombreIdentidad()
{
    // Before a member document has been read there is no base to correct; adoptarPerfil() takes
    // the identity's name itself when one arrives.
    if (!m_docRef || !m_perfil.existe)
        return;
    const QString n = nombreDeIdentidad();
    if (n.isEmpty() || limpiar(n) == m_perfilBase.nombre)
        return;
    // Asked before the base's name changes, for the same reason as in adoptarPerfil(). Only the
    // name is replaced, so the other draft fields keep their text.
    const bool conCambios = hayCambios();
    m_perfilBase.nombre = limpiar(n);
    if (!conCambios)
        m_borrador.nombre = n;
    emit cambio();
}

// ---- derived values --------------------------------------------------------------------------

std::optional<QString> AjustesStore::estadoVigente() const
{
    return ajustesEstadoVigente(m_perfil.estado, m_perfil.estadoHasta, m_reloj.ahora());
}

bool AjustesStore::hayCambios() const
{
    // The base was normalised when it was set, so only the draft needs it here.
    return normalizado(m_borrador) != m_perfilBase;
}

std::optional<QString> AjustesStore::avisoNombre() const
{
    const QString n = limpiar(m_borrador.nombre);
    // A name equal to the saved one gets no warning, even if the naming rules would refuse it
    // today.
    if (n == m_perfilBase.nombre)
        return std::nullopt;
    const std::optional<QString> motivo = TaIdentidad::motivoDeNombre(n);
    if (!motivo)
        return std::nullopt;
    return TaIdentidad::textoDeMotivo(*motivo);
}

// ---- profile ---------------------------------------------------------------------------------

void AjustesStore::guardarPerfil()
{
    if (!m_docRef)
        return;
    const QString nombre = limpiar(m_borrador.nombre);
    const std::optional<QString> motivo = TaIdentidad::motivoDeNombre(nombre);
    // A refused name stops the save only when it was changed here. With an old name that breaks
    // the rules, the phone, bio and lists can still be saved, and the name itself is not sent.
    if (motivo && nombre != m_perfilBase.nombre) {
        m_aviso.reset();
        m_errorMsg = TaIdentidad::textoDeMotivo(*motivo);
        emit cambio();
        return;
    }
    m_guardando = true;
    m_errorMsg.reset();
    m_aviso.reset();

    const QString telefono = m_borrador.telefono.trimmed();
    const QString bio = m_borrador.bio.trimmed();
    const QStringList habilidades = ajustesParseLista(m_borrador.habilidades);
    const QStringList certificaciones = ajustesParseLista(m_borrador.certificaciones);
    const QStringList logros = ajustesParseLista(m_borrador.logros);
    const QString sep = QStringLiteral(", ");
    // The draft takes exactly the values being written. normalizado() does not trim these other
    // fields, so an untrimmed phone would still count as unsaved once the snapshot brought the
    // trimmed one back.
    m_borrador.nombre = nombre;
    m_borrador.telefono = telefono;
    m_borrador.bio = bio;
    m_borrador.habilidades = habilidades.join(sep);
    m_borrador.certificaciones = certificaciones.join(sep);
    m_borrador.logros = logros.join(sep);

    // The name is not among these fields: it goes to the identity service below. The write merges,
    // so fields not listed stay as they are.
    db::FieldInputs datos{{f("uid"), v(m_miUid)},
                          {f("telefono"), v(telefono)},
                          {f("bio"), v(bio)},
                          {f("habilidades"), valorListaTextos(habilidades)},
                          {f("certificaciones"), valorListaTextos(certificaciones)},
                          {f("logros"), valorListaTextos(logros)},
                          {f("actualizado"), db::FieldValue::serverTimestamp()}};
    if (m_borrador.tieneCumple) {
        // The local calendar day is what counts. 5 March 1990 is written as cumple "03-05" and
        // cumpleAnio 1990; an invalid date falls back to 1 January 1995.
        const QDate d = m_borrador.cumple.toLocalTime().date();
        const int anio = d.isValid() ? d.year() : 1995, mes = d.isValid() ? d.month() : 1, dia = d.isValid() ? d.day() : 1;
        datos.emplace_back(f("cumple"), v(QString::asprintf("%02d-%02d", mes, dia)));
        datos.emplace_back(f("cumpleAnio"), db::Value(std::int64_t(anio)));
        // Rebuilds the draft's date from the day, month and year just written, dropping any time
        // of day it carried.
        if (const std::optional<QDateTime> t = ajustesFecha(anio, mes, dia))
            m_borrador.cumple = *t;
    } else if (m_perfil.cumple) {
        // A merge leaves absent fields untouched, so a birthday taken away has to be deleted
        // explicitly. This is skipped when the loaded profile had none.
        datos.emplace_back(f("cumple"), db::FieldValue::deleteField());
        datos.emplace_back(f("cumpleAnio"), db::FieldValue::deleteField());
    }
    emit cambio();

    // The name is compared with both places that hold it, so it is sent when either the member
    // document or the identity differs from the draft.
    const bool guardarNombre =
        !motivo && (nombre != m_perfil.nombre || nombre != nombreDeIdentidad());
    std::optional<QCoro::Task<std::optional<QString>>> tareaNombre;
    if (guardarNombre && guardarNombreIdentidad)
        tareaNombre.emplace(guardarNombreIdentidad(nombre));   // runs alongside the write
    AjustesStoreGuardado::terminarGuardado(QPointer<AjustesStore>(this), m_db.document(*m_docRef).set(datos, true),
                                           std::move(tareaNombre));
    // The card's address is the account's, copied by the service when he joins; a card made before
    // that takes it here, in a write of its own: the service takes only a proved address, and
    // refusing an unproved one leaves the profile saved.
    if (!m_correoSesion.isEmpty() && m_perfil.email != m_correoSesion)
        (void)m_db.document(*m_docRef).set(db::FieldInputs{{f("email"), v(m_correoSesion)}}, true);
}

QCoro::Task<> AjustesStoreGuardado::terminarGuardado(QPointer<AjustesStore> yo, db::Async<db::Status> escritura,
                                                    std::optional<QCoro::Task<std::optional<QString>>> nombre)
{
    // Both answers are awaited before the store is touched, and the pointer is checked after the
    // last wait, since the store may be destroyed during either. A failed profile write does not
    // cut the name save short.
    const db::Status s = co_await escritura;
    std::optional<QString> errorNombre;
    if (nombre)
        errorNombre = co_await std::move(*nombre);
    if (!yo)
        co_return;
    yo->m_guardando = false;
    // One message for two results: the name's error goes before the database's, and the
    // confirmation appears only when both succeeded.
    if (errorNombre)
        yo->m_errorMsg = errorNombre;
    else if (!s.ok())
        yo->m_errorMsg = textoDe(s);
    else
        yo->m_aviso = QStringLiteral("Cambios guardados");
    emit yo->cambio();
}

void AjustesStore::descartar()
{
    // Rebuilt from the latest profile, so discarding also brings in whatever snapshots delivered
    // while the draft was being edited.
    AjustesBorrador b(m_perfil);
    if (const QString n = nombreDeIdentidad(); !n.isEmpty())
        b.nombre = n;
    m_borrador = b;
    m_errorMsg.reset();
    m_aviso.reset();
    emit cambio();
}

void AjustesStoreGuardado::optimista(AjustesStore &s, db::FieldInputs datos, QString ok,
                                     const std::function<void()> &aplicar, std::function<void()> revertir)
{
    if (!s.m_docRef)
        return;
    // Called at once, so `aplicar` may capture the bare store. `revertir` runs after the answer
    // and its callers capture a QPointer instead.
    aplicar();
    s.m_errorMsg.reset();
    s.m_aviso.reset();
    emit s.cambio();
    QPointer<AjustesStore> yo(&s);
    s.m_db.document(*s.m_docRef).set(datos, true).then([yo, ok = std::move(ok), revertir = std::move(revertir)](const db::Status &s) {
        if (!yo)
            return;
        if (s.ok()) {
            yo->setAviso(ok);
            return;
        }
        // Restores the values before the signal goes out, so the error text and the old values
        // appear together.
        revertir();
        yo->m_errorMsg = textoDe(s);
        emit yo->cambio();
    });
}

// ---- status, background, photo ---------------------------------------------------------------

void AjustesStore::aplicarEstado(const QString &estado, const std::optional<QDateTime> &hasta)
{
    const QDateTime fin = ajustesFinDelDia(m_reloj);
    std::optional<QDateTime> h = hasta;
    // An end later than the one ajustesFinDelDia() gives is brought back to it. One already
    // reached is dropped: at 10:00 an end of 9:30 leaves the status with no end.
    if (h && *h > fin)
        h = fin;
    if (h && *h <= m_reloj.ahora())
        h.reset();
    const bool disponible = estado == QLatin1String("disponible");
    db::FieldInputs datos{{f("estado"), v(estado)}};
    // The merge would keep an earlier status's end, so a status without one must delete the field.
    if (disponible || !h)
        datos.emplace_back(f("estadoHasta"), db::FieldValue::deleteField());
    else
        datos.emplace_back(f("estadoHasta"), marcaDeTiempo(*h));
    const TaEstado d = ajustesEstadoInfo(estado);
    QString ok = QStringLiteral("Estado: ") + d.emoji + QLatin1Char(' ') + d.label;
    if (h)
        ok += QLatin1Char(' ') + ajustesTextoHasta(*h);
    // The local copy mirrors what is written: no end for "disponible" or when it was dropped.
    const std::optional<QDateTime> finLocal = disponible ? std::nullopt : h;
    const QString antes = m_perfil.estado;
    const std::optional<QDateTime> antesHasta = m_perfil.estadoHasta;
    QPointer<AjustesStore> yo(this);
    AjustesStoreGuardado::optimista(*this, 
        std::move(datos), ok,
        [this, estado, finLocal] {
            m_perfil.estado = estado;
            m_perfil.estadoHasta = finLocal;
        },
        [yo, antes, antesHasta] {
            if (!yo)
                return;
            yo->m_perfil.estado = antes;
            yo->m_perfil.estadoHasta = antesHasta;
        });
}

void AjustesStore::quitarEstado()
{
    // Copied before optimista() changes the profile; the rollback needs the values from before.
    const QString antes = m_perfil.estado;
    const std::optional<QDateTime> antesHasta = m_perfil.estadoHasta;
    QPointer<AjustesStore> yo(this);
    AjustesStoreGuardado::optimista(*this, 
        {{f("estado"), v(QStringLiteral("disponible"))}, {f("estadoHasta"), db::FieldValue::deleteField()}},
        QStringLiteral("Estado quitado"),
        [this] {
            m_perfil.estado = QStringLiteral("disponible");
            m_perfil.estadoHasta.reset();
        },
        [yo, antes, antesHasta] {
            if (!yo)
                return;
            yo->m_perfil.estado = antes;
            yo->m_perfil.estadoHasta = antesHasta;
        });
}

void AjustesStore::setFondo(const QString &clave)
{
    // The photo background can be chosen only once the profile holds a photo; otherwise the choice
    // is refused with a sentence and nothing is written.
    if (clave == QLatin1String("foto") && m_perfil.fondoChatFoto.isEmpty()) {
        m_aviso.reset();
        m_errorMsg = QStringLiteral("Todavía no tienes una foto de fondo. Súbela desde el teléfono o la web.");
        emit cambio();
        return;
    }
    if (m_perfil.fondoChat == clave)
        return;
    const QString antes = m_perfil.fondoChat;
    QPointer<AjustesStore> yo(this);
    AjustesStoreGuardado::optimista(*this, {{f("fondoChat"), v(clave)}}, QStringLiteral("Fondo actualizado"), [this, clave] { m_perfil.fondoChat = clave; },
              [yo, antes] {
                  if (yo)
                      yo->m_perfil.fondoChat = antes;
              });
}

void AjustesStore::quitarFondoFoto()
{
    // When the photo is the background in use, the key must change in the same write, or it would
    // go on naming a photo that is gone. Any other chosen background stays as it is.
    const bool conClave = m_perfil.fondoChat == QLatin1String("foto");
    db::FieldInputs datos{{f("fondoChatFoto"), v(QString())}};
    if (conClave)
        datos.emplace_back(f("fondoChat"), v(QStringLiteral("tandelo")));
    const QString antesFoto = m_perfil.fondoChatFoto, antesClave = m_perfil.fondoChat;
    QPointer<AjustesStore> yo(this);
    AjustesStoreGuardado::optimista(*this, 
        std::move(datos), QStringLiteral("Quitamos tu foto de fondo"),
        [this, conClave] {
            m_perfil.fondoChatFoto.clear();
            if (conClave)
                m_perfil.fondoChat = QStringLiteral("tandelo");
        },
        [yo, antesFoto, antesClave] {
            if (!yo)
                return;
            yo->m_perfil.fondoChatFoto = antesFoto;
            yo->m_perfil.fondoChat = antesClave;
        });
}

void AjustesStore::setFotoUrl(const QString &url)
{
    const QString t = url.trimmed();
    // An empty address is accepted and means removing the photo; only a non-empty one has to pass
    // the check.
    if (!t.isEmpty() && !ajustesEsUrlWeb(t)) {
        m_aviso.reset();
        m_errorMsg = QStringLiteral("La dirección de la foto debe empezar con https://");
        emit cambio();
        return;
    }
    const QString antes = m_perfil.fotoUrl;
    QPointer<AjustesStore> yo(this);
    AjustesStoreGuardado::optimista(*this, {{f("fotoUrl"), v(t)}}, t.isEmpty() ? QStringLiteral("Foto quitada") : QStringLiteral("Foto actualizada"),
              [this, t] { m_perfil.fotoUrl = t; },
              [yo, antes] {
                  if (yo)
                      yo->m_perfil.fotoUrl = antes;
              });
}

// ---- notification preferences ----------------------------------------------------------------

void AjustesStore::setPref(const QString &id, bool valor)
{
    if (!m_docRef)
        return;
    // Keeps only the value from before the first switch of a batch. Switching one from on to off,
    // on and off again within the wait records on as the old value and sends a single off. A
    // preference never stored counts as on.
    if (!m_prefsAntes.contains(id))
        m_prefsAntes.insert(id, m_perfil.prefs.value(id, true));
    m_perfil.prefs.insert(id, valor);
    m_prefsPendientes.insert(id, valor);
    m_aviso.reset();
    m_errorMsg.reset();
    emit cambio();
    m_tareaPrefs.start();   // restarts: the batch goes 120 ms after the last switch
}

void AjustesStore::enviarPrefs()
{
    // Also reached from stop() and setTodasLasPrefs(), with the timer perhaps still running;
    // stopping it prevents a second, empty turn.
    m_tareaPrefs.stop();
    if (!m_docRef || m_prefsPendientes.isEmpty())
        return;
    // Both maps are emptied before the write, so switches made while it is under way form a new
    // batch with old values of their own.
    const QMap<QString, bool> pendientes = std::exchange(m_prefsPendientes, {});
    const QMap<QString, bool> antes = std::exchange(m_prefsAntes, {});
    db::FieldInputs datos;
    // Each switch has its own field path under prefsNotif, so the merge leaves the other
    // preferences stored there untouched.
    for (auto it = pendientes.begin(); it != pendientes.end(); ++it)
        datos.emplace_back(campoDeUsuario("prefsNotif", it.key()), db::Value(it.value()));
    QPointer<AjustesStore> yo(this);
    m_db.document(*m_docRef).set(datos, true).then([yo, pendientes, antes](const db::Status &s) {
        if (s.ok() || !yo)
            return;
        // Only the switches left as this batch sent them go back; one changed since keeps its
        // newer value (and its own pending batch).
        for (auto it = antes.begin(); it != antes.end(); ++it)
            if (!yo->m_prefsPendientes.contains(it.key()) && yo->m_perfil.prefs.value(it.key(), true) == pendientes.value(it.key()))
                yo->m_perfil.prefs.insert(it.key(), it.value());
        yo->m_errorMsg = textoDe(s);
        emit yo->cambio();
    });
}

void AjustesStore::setTodasLasPrefs(bool valor)
{
    // Sends queued switches before the general write. Left in the queue, a single "off" could go
    // out after "all on" and undo it for that preference.
    enviarPrefs();
    // Taken after the queue is sent. It already holds those switches, since setPref() applies them
    // at once, so a rollback returns to them and not to an older state.
    const QMap<QString, bool> antes = m_perfil.prefs;
    if (!m_docRef)
        return;
    db::FieldInputs datos;
    for (const TaPref &p : kAjustesPrefsTodas())
        datos.emplace_back(campoDeUsuario("prefsNotif", p.id), db::Value(valor));
    QPointer<AjustesStore> yo(this);
    AjustesStoreGuardado::optimista(*this, 
        std::move(datos),
        valor ? QStringLiteral("Todas las notificaciones activadas") : QStringLiteral("Todas las notificaciones desactivadas"),
        [this, valor] {
            for (const TaPref &p : kAjustesPrefsTodas())
                m_perfil.prefs.insert(p.id, valor);
        },
        [yo, antes] {
            if (yo)
                yo->m_perfil.prefs = antes;
        });
}

// ---- account ---------------------------------------------------------------------------------

QCoro::Task<> AjustesStore::reclamarAdmin()
{
    m_errorMsg.reset();
    m_aviso.reset();
    emit cambio();
    // The coroutine may resume after the store was destroyed, so members are used again only once
    // this pointer has been checked.
    QPointer<AjustesStore> yo(this);
    QJsonObject datos{{QStringLiteral("empresaId"), m_empresaId}};
    const TaResultado<QJsonObject> r = co_await ajustesCallable(m_canal, QStringLiteral("reclamarAdmin"), datos);
    if (!yo)
        co_return;
    // Success only sets the message. The administrator list is not changed here; it follows from
    // the directory's next delivery.
    if (const auto *e = std::get_if<TaFallo>(&r))
        setErrorMsg(e->descripcion());
    else
        setAviso(QStringLiteral("Ahora eres administrador"));
}

QCoro::Task<> AjustesStore::eliminarCuenta()
{
    m_errorMsg.reset();
    m_aviso.reset();
    emit cambio();
    QPointer<AjustesStore> yo(this);
    const TaResultado<QJsonObject> r = co_await ajustesCallable(m_canal, QStringLiteral("eliminarCuenta"), QJsonObject());
    if (!yo)
        co_return;
    // A refusal leaves the session and the pending reset mail untouched and only shows its text.
    if (const auto *e = std::get_if<TaFallo>(&r)) {
        setErrorMsg(e->descripcion());
        co_return;
    }
    // Done before signing out, while the account being deleted is still the one signed in.
    olvidarRestablecimiento(uidCuenta());
    cerrarSesion();
}

void AjustesStore::cerrarSesion()
{
    // Before the sign-out, so the queued switches are sent and the listeners removed while the
    // session still exists.
    stop();
    // The function is set from outside and may be empty; then only the store stops.
    if (salirDeLaCuenta)
        salirDeLaCuenta();
}

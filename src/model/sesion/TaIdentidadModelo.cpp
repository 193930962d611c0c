/*
 * Loads, saves and publishes the identity of the signed-in account. cargar starts a flight or
 * joins the running one, the service or the time limit settles it, and the caller that started it
 * applies the result and schedules the reload the server asked for. guardar uses no flight: it
 * writes, refreshes the session and applies what the service returned. Both go through aplicar,
 * which together with olvidar replaces the published fields as a whole and emits cambio only when
 * something differs.
 */
#include "model/sesion/TaIdentidadModelo.h"

#include "platform/base/Registro.h"

#include <QCoroSignal>

#include <algorithm>

// One load of the identity, shared by every caller that asks for the same
// account while it runs. The first of the call and the time limit to finish
// decides the result; the other is ignored (neither is cancelled).
class TaIdentidadVuelo : public QObject {
    Q_OBJECT
public:
    explicit TaIdentidadVuelo(QString uid) : uid(std::move(uid)) {}

    // hecho and valor are set before listo goes out: a waiter woken by the signal reads valor at
    // once, and one that arrives later sees hecho and does not wait for a signal that will not
    // come again.
    void cruzar(std::optional<TaIdentidad::Datos> resultado)
    {
        if (hecho)
            return;
        hecho = true;
        valor = std::move(resultado);
        emit listo();
    }

    const QString uid;
    bool hecho = false;
    std::optional<TaIdentidad::Datos> valor;

signals:
    void listo();
};

namespace {

// Settles the flight on every path, since a missing service and an error both count as no value.
// Its shared_ptr keeps the flight alive until the answer arrives, even if the model has dropped it
// by then.
QCoro::Task<> correrCarga(std::shared_ptr<TaIdentidadVuelo> vuelo, TaIdentidadServicios *servicios)
{
    if (!servicios) {
        vuelo->cruzar(std::nullopt);
        co_return;
    }
    TaIdentidadResultado<TaIdentidad::Datos> r = co_await servicios->miIdentidad();
    if (const auto *datos = std::get_if<TaIdentidad::Datos>(&r)) {
        vuelo->cruzar(*datos);
    } else {
        qCDebug(lcModel) << "miIdentidad falló:" << std::get<TaIdentidadError>(r).mensaje;
        vuelo->cruzar(std::nullopt);
    }
}

QCoro::Task<std::optional<TaIdentidad::Datos>> esperar(std::shared_ptr<TaIdentidadVuelo> vuelo)
{
    // The flight may be settled already, for instance when there is no service and correrCarga
    // ended inside lanzarCarga.
    if (!vuelo->hecho)
        co_await qCoro(vuelo.get(), &TaIdentidadVuelo::listo);
    // A copy on purpose: QCoro 0.8 moves from a non-const lvalue handed to
    // co_return, which would empty the flight for its other waiters.
    const std::optional<TaIdentidad::Datos> copia = vuelo->valor;
    co_return copia;
}

} // namespace

TaIdentidadModelo::TaIdentidadModelo(TaIdentidadServicios *servicios, Reloj &reloj, QObject *parent)
    : QObject(parent), m_servicios(servicios), m_reloj(reloj)
{
}

TaIdentidadModelo::~TaIdentidadModelo() = default;

TaIdentidadModelo &TaIdentidadModelo::compartido()
{
    static TaIdentidadModelo *modelo = new TaIdentidadModelo(); // lives as long as the process
    return *modelo;
}

// A user with an empty uid counts as nobody, so an empty uidActual() means that there is no usable
// account.
std::optional<TaUsuarioSesion> TaIdentidadModelo::usuarioActual() const
{
    if (!m_servicios)
        return std::nullopt;
    std::optional<TaUsuarioSesion> u = m_servicios->usuarioActual();
    if (u && u->uid.isEmpty())
        return std::nullopt;
    return u;
}

QString TaIdentidadModelo::uidActual() const
{
    const auto u = usuarioActual();
    return u ? u->uid : QString();
}

// m_resuelta alone is not enough: after an account change the old fields stay until aplicar or
// olvidar runs.
bool TaIdentidadModelo::vigente() const
{
    return m_resuelta && m_uid == uidActual();
}

void TaIdentidadModelo::lanzarCarga(const std::shared_ptr<TaIdentidadVuelo> &vuelo)
{
    TaIdentidadVuelo *v = vuelo.get();
    // Armed before the call, so the limit covers the whole load. The lambda holds a plain pointer
    // and so does not prolong the life of the flight.
    m_reloj.programar(kPlazoCargaMs, v, [v] { v->cruzar(std::nullopt); });
    correrCarga(vuelo, m_servicios); // runs on by itself; the flight holds the result
}

QCoro::Task<std::optional<TaIdentidad::Datos>> TaIdentidadModelo::cargar()
{
    const QString uid = uidActual();
    if (uid.isEmpty()) {
        olvidar();
        co_return std::nullopt;
    }
    // esperar takes its own shared_ptr, so this caller still gets an answer if m_enVuelo is
    // replaced or reset meanwhile.
    if (m_enVuelo && m_enVuelo->uid == uid) {
        // Another caller started this load; it applies the result.
        co_return co_await esperar(m_enVuelo);
    }

    auto vuelo = std::make_shared<TaIdentidadVuelo>(uid);
    m_enVuelo = vuelo; // a flight for another account is replaced, not cancelled
    lanzarCarga(vuelo);

    // The model can be destroyed while the load runs; yo is then null, and no member may be
    // touched after the wait before testing it.
    QPointer<TaIdentidadModelo> yo(this);
    const std::optional<TaIdentidad::Datos> valor = co_await esperar(vuelo);
    if (!yo)
        co_return std::nullopt;
    // A newer flight may have taken the place of this one; resetting without the comparison would
    // drop it.
    if (m_enVuelo == vuelo)
        m_enVuelo.reset();
    if (!valor)
        co_return std::nullopt;
    if (valor->uid != uid || uidActual() != uid)
        co_return std::nullopt; // the account changed during the load

    aplicar(*valor);
    if (valor->pideContrasena && m_servicios)
        m_servicios->anotarContrasenaObligatoria(uid);
    programarReintento(*valor);
    co_return valor;
}

QCoro::Task<TaIdentidadResultado<TaIdentidad::Datos>> TaIdentidadModelo::guardar(std::optional<QString> nombre,
                                                                                  std::optional<QString> handle)
{
    const std::optional<TaUsuarioSesion> antes = usuarioActual();
    if (!antes || !m_servicios)
        co_return TaIdentidadError{QStringLiteral("Inicia sesión otra vez."), std::nullopt, std::nullopt};

    QPointer<TaIdentidadModelo> yo(this);
    // Kept in a local because it is used again after the first wait, before yo is tested, when the
    // model may be gone.
    TaIdentidadServicios *servicios = m_servicios;
    TaIdentidadResultado<TaIdentidad::Guardado> r = co_await servicios->guardarIdentidad(nombre, handle);
    if (const auto *error = std::get_if<TaIdentidadError>(&r))
        co_return *error;
    const TaIdentidad::Guardado guardado = std::get<TaIdentidad::Guardado>(r);

    co_await servicios->refrescarSesion();
    if (!yo)
        co_return TaIdentidadError{QStringLiteral("Inicia sesión otra vez."), std::nullopt, std::nullopt};

    const TaUsuarioSesion usuario = usuarioActual().value_or(*antes);
    // Must be read before aplicar overwrites the fields: it tells whether m_correo and m_falta
    // belong to this account. If so, m_falta of "nombre" and "handle" with only a name saved
    // leaves "handle"; if not, falta stays empty.
    const bool eraVigente = vigente();
    TaIdentidad::Datos datos;
    datos.uid = usuario.uid;
    datos.nombre = guardado.nombre;
    datos.handle = guardado.handle;
    datos.correo = eraVigente ? m_correo : usuario.correo;
    if (eraVigente) {
        datos.falta = m_falta;
        if (!guardado.nombre.isEmpty())
            datos.falta.removeAll(QStringLiteral("nombre"));
        if (!guardado.handle.isEmpty())
            datos.falta.removeAll(QStringLiteral("handle"));
    }
    aplicar(datos);
    // Has to follow aplicar, which clears this field; the other way round, the saved name would be
    // lost and miNombre would fall back to the one in the session.
    if (m_nombreRecienGuardado != guardado.nombre) {
        m_nombreRecienGuardado = guardado.nombre;
        emit cambio();
    }
    servicios->apuntarNombreCuenta(datos.uid, guardado.nombre);
    co_return datos;
}

void TaIdentidadModelo::aplicar(const TaIdentidad::Datos &datos)
{
    // Worked out before the fields are overwritten. Dropping a just-saved name counts as a change
    // because miNombre may then give a different text.
    const bool cambia = !m_nombreRecienGuardado.isEmpty() || m_uid != datos.uid || m_nombre != datos.nombre
        || m_handle != datos.handle || m_correo != datos.correo || m_falta != datos.falta || !m_resuelta;
    m_nombreRecienGuardado.clear();
    m_uid = datos.uid;
    m_nombre = datos.nombre;
    m_handle = datos.handle;
    m_correo = datos.correo;
    m_falta = datos.falta;
    m_resuelta = true;
    if (cambia)
        emit cambio();
}

void TaIdentidadModelo::cancelarReintento()
{
    // The programmed call is not withdrawn: it still fires, finds that its number no longer
    // matches and returns.
    ++m_reintentoGen;
    m_reintentoActivo = false;
}

void TaIdentidadModelo::programarReintento(const TaIdentidad::Datos &datos)
{
    // The earlier reload is cancelled even when the new data asks for none, so at most one is
    // pending.
    cancelarReintento();
    // An account with missing items is not reloaded on the server's request.
    if (!datos.falta.isEmpty() || datos.reintentarEnSeg < 1)
        return;
    // A request for 3 seconds becomes 5, 60 stays 60 and 1000 becomes 300.
    const qint64 segundos = std::clamp<qint64>(datos.reintentarEnSeg, 5, 300);
    const quint64 gen = m_reintentoGen;
    m_reintentoActivo = true;
    m_reloj.programar(segundos * 1000, this, [this, gen] {
        if (gen != m_reintentoGen)
            return;
        m_reintentoActivo = false;
        cargar(); // fire and forget: the load applies and schedules by itself
    });
}

// The running load is let go, not stopped: its waiters still get an answer, while a later cargar
// starts a new one.
void TaIdentidadModelo::olvidar()
{
    cancelarReintento();
    m_enVuelo.reset();
    const bool cambia = m_resuelta || !m_uid.isEmpty() || !m_nombre.isEmpty() || !m_handle.isEmpty()
        || !m_correo.isEmpty() || !m_falta.isEmpty() || !m_nombreRecienGuardado.isEmpty();
    m_uid.clear();
    m_nombre.clear();
    m_handle.clear();
    m_correo.clear();
    m_falta.clear();
    m_resuelta = false;
    m_nombreRecienGuardado.clear();
    if (cambia)
        emit cambio();
}

// The just-saved name wins, then the public name from the session, then the loaded one. The first
// and the last count only if the loaded identity has this uid, so one account's name is not shown
// for another.
QString TaIdentidadModelo::miNombre(const std::optional<TaUsuarioSesion> &usuario) const
{
    if (!usuario)
        return {};
    QString respaldo;
    if (m_resuelta && m_uid == usuario->uid) {
        if (!m_nombreRecienGuardado.isEmpty())
            return m_nombreRecienGuardado;
        respaldo = TaIdentidad::nombrePublico(m_nombre);
    }
    const QString delServicio = TaIdentidad::nombrePublico(usuario->nombre);
    return delServicio.isEmpty() ? respaldo : delServicio;
}

QString TaIdentidadModelo::nombreParaGuardar(const std::optional<QString> &s) const
{
    const QString m = miNombre(usuarioActual());
    if (!m.isEmpty())
        return m;
    // s is the last resort, used only when the account itself yields no name.
    return TaIdentidad::nombreParaCopiar(s);
}

QString TaIdentidad::miNombreParaGuardar(const std::optional<QString> &s)
{
    return TaIdentidadModelo::compartido().nombreParaGuardar(s);
}

#include "TaIdentidadModelo.moc"

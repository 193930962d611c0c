/*
 * Keeps the accounts known on this device, with the passes that let them enter again, as one list
 * in memory mirrored to a keychain item. cargar() brings the list in, and edits then go through
 * guardar(), which announces a changed list and queues a write of the whole of it. Other
 * operations can run while a coroutine waits, so the code checks after waiting that the object
 * still lives and edits a new copy of the list. recordar() asks the service for a pass, olvidar()
 * drops the entry and can withdraw it there, and cerrarSesion() does that before the token is
 * lost. The uids that must use a password are a separate list, kept in the settings.
 */
#include "app/acceso/TaCuentasGuardadas.h"


#include "app/arranque/TaCacheDisco.h"
#include "model/personas/PresenciaPropia.h"
#include "model/personas/TaIdentidad.h"
#include "platform/base/Registro.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSettings>
#include <QSysInfo>

#include <memory>

namespace {

const QString kContrasena = QString::fromLatin1(TaContrasenaObligatoria::kClave);
// Where builds before it kept the same list: read once, moved under kContrasena.
const QString kContrasenaAntigua = QStringLiteral("contrasenaObligatoria");
// What an older build kept in the settings: the list without passes, and a request to clear
// the cache at the next launch.
const QString kCuentasAntiguas = QStringLiteral("cuentasGuardadas");
constexpr qint64 kPaseFresco = 1727999999;   // ms: under 20 days

// An empty path means the application's default settings, otherwise an INI file. Callers make one
// for a single operation; destroying it writes out what was changed.
std::unique_ptr<QSettings> ajustes(const QString &archivo)
{
    if (archivo.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(archivo, QSettings::IniFormat);
}

// A stored name that is no usable name, or merely repeats the e-mail's local part.
bool noEsNombre(const QString &nombre, const QString &correo)
{
    // With a stored name "Ventas1" that nombrePublico() leaves as it is, and an e-mail whose part
    // before the @ is "ventas1", the answer is true. An empty stored name gives false: there is
    // nothing to discard.
    const QString p = TaIdentidad::nombrePublico(nombre);
    if (p.isEmpty())
        return !nombre.isEmpty();
    const int arroba = correo.indexOf(QLatin1Char('@'));
    return arroba >= 0 && p.toLower() == correo.left(arroba).toLower();
}

QString textoDe(const QJsonObject &o, const char *clave)
{
    return o.value(QLatin1String(clave)).toString();
}

} // namespace

QString TaCuentaGuardada::etiquetaProveedor() const
{
    if (proveedor == QLatin1String("google.com"))
        return QStringLiteral("Google");
    if (proveedor == QLatin1String("apple.com"))
        return QStringLiteral("Apple");
    if (proveedor == QLatin1String("microsoft.com"))
        return QStringLiteral("Microsoft");
    if (proveedor == QLatin1String("facebook.com"))
        return QStringLiteral("Facebook");
    if (proveedor == QLatin1String("phone"))
        return QStringLiteral("Teléfono");
    // Everything else lands here, including "password" and an empty provider.
    return QStringLiteral("Correo");
}

// These eight keys are the ones taCuentasDeJson() demands. If the reader asks for one more, lists
// already stored without it become unreadable as a whole.
QByteArray taCuentasAJson(const QList<TaCuentaGuardada> &cuentas)
{
    QJsonArray a;
    for (const TaCuentaGuardada &c : cuentas) {
        a.append(QJsonObject{{"uid", c.uid},
                             {"correo", c.correo},
                             {"nombre", c.nombre},
                             {"fotoUrl", c.fotoUrl},
                             {"proveedor", c.proveedor},
                             {"secreto", c.secreto},
                             {"deviceId", c.deviceId},
                             {"guardado", c.guardado}});
    }
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

// All or nothing: one bad entry rejects the whole list, so that cargar() sets the item aside
// instead of silently losing accounts at the next write. An empty array is a valid empty list.
// Unknown keys are accepted but not kept.
std::optional<QList<TaCuentaGuardada>> taCuentasDeJson(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QList<TaCuentaGuardada> r;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject o = v.toObject();
        for (const char *k : {"uid", "correo", "nombre", "fotoUrl", "proveedor", "secreto", "deviceId"})
            if (!o.value(QLatin1String(k)).isString())
                return std::nullopt;
        const QJsonValue g = o.value(QLatin1String("guardado"));
        // The default 0.5 is not whole, so a missing or non-numeric value fails the comparison
        // too. 1700000000000 passes; 12.5 truncates to 12, differs and is refused. Millisecond
        // times are far below 2^53, so a double holds them exactly.
        const double d = g.toDouble(0.5);
        if (!g.isDouble() || d != double(qint64(d)))
            return std::nullopt;
        r.append(TaCuentaGuardada{textoDe(o, "uid"), textoDe(o, "correo"), textoDe(o, "nombre"), textoDe(o, "fotoUrl"),
                                  textoDe(o, "proveedor"), textoDe(o, "secreto"), textoDe(o, "deviceId"), qint64(d)});
    }
    return r;
}

TaContrasenaObligatoria &TaContrasenaObligatoria::compartida()
{
    static TaContrasenaObligatoria instancia;
    return instancia;
}

namespace {

// The stored list; an older build's list moves under the current key the first time (the old
// key is removed, so it is read only once).
QStringList listaContrasenas(QSettings &s)
{
    // Once the current key exists it wins, even with an empty list; an old list found beside it is
    // ignored.
    if (!s.contains(kContrasena) && s.contains(kContrasenaAntigua)) {
        s.setValue(kContrasena, s.value(kContrasenaAntigua).toStringList());
        s.remove(kContrasenaAntigua);
    }
    return s.value(kContrasena).toStringList();
}

} // namespace

void TaContrasenaObligatoria::anotar(const QString &uid)
{
    if (uid.isEmpty())
        return;
    auto s = ajustes(m_archivo);
    QStringList lista = listaContrasenas(*s);
    // Written only when the uid is new, which keeps the list free of duplicates and spares a
    // settings write on repeated calls.
    if (!lista.contains(uid)) {
        lista.append(uid);
        s->setValue(kContrasena, lista);
    }
}

void TaContrasenaObligatoria::quitar(const QString &uid)
{
    auto s = ajustes(m_archivo);
    QStringList lista = listaContrasenas(*s);
    if (lista.removeAll(uid) > 0)
        s->setValue(kContrasena, lista);
}

// Although const, the first query may write: listaContrasenas() moves an old list when it finds
// one. An empty uid answers false without opening the settings.
bool TaContrasenaObligatoria::contiene(const QString &uid) const
{
    return !uid.isEmpty() && listaContrasenas(*ajustes(m_archivo)).contains(uid);
}

// Nothing is read here; the keychain is first touched by cargar() or idDispositivo(). The keychain
// and the clock are not owned and must outlive this object.
TaCuentasGuardadas::TaCuentasGuardadas(TaLlavero &llavero, QString archivoAjustes, Reloj &reloj, QObject *parent)
    : QObject(parent), m_llavero(&llavero), m_archivoAjustes(std::move(archivoAjustes)), m_reloj(reloj)
{
}

TaCuentasGuardadas &TaCuentasGuardadas::compartida()
{
    static TaCuentasGuardadas *instancia = new TaCuentasGuardadas(); // lives as long as the process
    return *instancia;
}

// With no callable, or no `auth` for a call that needs a session, llamar() answers `sinSesion`.
void TaCuentasGuardadas::fijarClientes(auth::Auth *auth, functions::Callable *callable)
{
    m_auth = auth;
    m_callable = callable;
}

void TaCuentasGuardadas::fijarLlavero(TaLlavero &llavero)
{
    m_llavero = &llavero;
    // A cargar() still waiting on the old keychain compares this number when it resumes and drops
    // what it read.
    ++m_generacionLlavero;
    const bool enCurso = m_carga == Carga::enCurso;
    m_carga = Carga::no;
    // Writing stays off until the new keychain has been read, or the emptied list could replace
    // the one stored there. The pending list is dropped as well, since escribirPendiente() would
    // send it to the new keychain.
    m_escribirLista = false;
    m_pendiente.reset();
    m_idDispositivo.clear();
    if (!m_cuentas.isEmpty()) {
        m_cuentas.clear();
        emit cambio();
    }
    // Wakes those waiting in cargar(); they find the state at `no`, and the first to resume starts
    // a load from the new keychain.
    if (enCurso)
        emit cargaTerminada();   // a load from the old keychain is abandoned
}

qint64 TaCuentasGuardadas::ahoraMs() const
{
    return m_reloj.ahora().toMSecsSinceEpoch();
}

QCoro::Task<> TaCuentasGuardadas::cargar()
{
    // A loop, not a single test: after an abandoned load another waiter may already have started
    // the next one, and this caller must wait for that too.
    while (m_carga == Carga::enCurso)
        co_await qCoro(this, &TaCuentasGuardadas::cargaTerminada);
    if (m_carga == Carga::hecha)
        co_return;
    // Set before the first wait, so a second caller waits instead of reading the item again.
    m_carga = Carga::enCurso;
    const quint64 g = m_generacionLlavero;
    TaLlavero &llavero = *m_llavero;
    QPointer<TaCuentasGuardadas> yo(this);
    const TaLlavero::Lectura l = co_await llavero.leer(QString::fromLatin1(kItemLista));
    // Nothing to tidy up here: fijarLlavero() has already reset the state and woken the waiters,
    // and a newer load may own `m_carga` by now.
    if (!yo || g != m_generacionLlavero)
        co_return;
    QList<TaCuentaGuardada> lista;
    if (l.estado == TaLlavero::Estado::ok) {
        if (auto leida = taCuentasDeJson(l.datos)) {
            lista = *leida;
            m_escribirLista = true;
        } else {
            // Unreadable (damaged, or written by a newer build): kept aside before anything can
            // replace it; if even that fails the item is left alone for this run.
            qCWarning(lcApp) << "Tandelo cuentas: la lista guardada no se puede leer; se aparta";
            m_escribirLista = co_await llavero.escribir(QString::fromLatin1(kItemIlegible), l.datos);
            if (!yo || g != m_generacionLlavero)
                co_return;
        }
    } else if (l.estado == TaLlavero::Estado::noEncontrado) {
        m_escribirLista = true;
        // An older build kept the list (without passes) in the settings: it moves to the keychain.
        auto s = ajustes(m_archivoAjustes);
        const int n = s->beginReadArray(kCuentasAntiguas);
        for (int i = 0; i < n; ++i) {
            s->setArrayIndex(i);
            TaCuentaGuardada c;
            c.uid = s->value("uid").toString();
            c.nombre = s->value("nombre").toString();
            c.correo = s->value("correo").toString();
            // Entries without a uid are left behind, as the uid is what every later lookup goes
            // by.
            if (!c.uid.isEmpty())
                lista.append(c);
        }
        s->endArray();
        if (n > 0) {
            const bool escrita = co_await llavero.escribir(QString::fromLatin1(kItemLista), taCuentasAJson(lista));
            if (!yo || g != m_generacionLlavero)
                co_return;
            // The old copy goes only after the keychain has accepted the list. If the write fails,
            // it remains in the settings for a later run to move.
            if (escrita)
                ajustes(m_archivoAjustes)->remove(kCuentasAntiguas);
        }
    } else {
        // `m_escribirLista` stays false: a list may exist behind the error, and the empty one in
        // memory must not overwrite it. The load still counts as done, so it is not tried again
        // until the keychain is changed.
        qCWarning(lcApp) << "Tandelo cuentas: sin llavero; las cuentas de esta sesión no se guardan";
    }
    // Set before the signals, so that slots and resumed waiters see a finished load.
    m_carga = Carga::hecha;
    if (lista != m_cuentas) {
        m_cuentas = lista;
        emit cambio();
    }
    emit cargaTerminada();
}

// Memory changes first and the keychain follows, so callers never wait for the write. The same
// list again is not announced, though it is still queued. Where cargar() left writing off, the
// change lives in memory only.
void TaCuentasGuardadas::guardar(QList<TaCuentaGuardada> lista)
{
    if (lista != m_cuentas) {
        m_cuentas = std::move(lista);
        emit cambio();
    }
    if (!m_escribirLista)
        return;
    // Overwrites a list still waiting its turn. Three changes made during one write cost a single
    // further write, that of the third.
    m_pendiente = taCuentasAJson(m_cuentas);
    if (!m_escribiendo)
        escribirPendiente();
}

// One write at a time, always of the latest list: the keychain ends with the list in memory.
QCoro::Task<> TaCuentasGuardadas::escribirPendiente()
{
    m_escribiendo = true;
    QPointer<TaCuentasGuardadas> yo(this);
    while (yo && m_pendiente) {
        // Taken out before the wait: a guardar() during the write fills `m_pendiente` again, and
        // the loop goes round once more. Clearing it afterwards would lose that newer list.
        const QByteArray datos = *std::exchange(m_pendiente, std::nullopt);
        co_await m_llavero->escribir(QString::fromLatin1(kItemLista), datos);
    }
    if (yo)
        m_escribiendo = false;
}

// Gives the id this device is known by to the service: the one in memory, else the one in the
// keychain, else a new random one. Changing the keychain clears the copy in memory.
QCoro::Task<QString> TaCuentasGuardadas::idDispositivo()
{
    if (!m_idDispositivo.isEmpty())
        co_return m_idDispositivo;
    QPointer<TaCuentasGuardadas> yo(this);
    TaLlavero &llavero = *m_llavero;
    const TaLlavero::Lectura l = co_await llavero.leer(QString::fromLatin1(kItemDispositivo));
    if (!yo)
        co_return QString();
    if (l.estado == TaLlavero::Estado::ok) {
        const QString id = QString::fromUtf8(l.datos);
        // Needs at least 16 characters, and converting back must give the same bytes, which
        // damaged UTF-8 does not. Anything else is replaced by a new id.
        if (id.size() > 15 && id.toUtf8() == l.datos) {
            m_idDispositivo = id;
            co_return id;
        }
    }
    // 16 random bytes are 128 bits, at 6 bits a character 22 characters without padding, which
    // passes the length test above when read back.
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    const QString id = QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // The same id for the rest of the run whatever the keychain does: a pass registered under it
    // must be withdrawn (and switched to) under it. An unreachable keychain is not written.
    m_idDispositivo = id;
    if (l.estado != TaLlavero::Estado::error)
        co_await llavero.escribir(QString::fromLatin1(kItemDispositivo), id.toUtf8());
    co_return id;
}

// Turns a call into either `result` or one kind of failure. After the first wait it uses only its
// own locals, so it can finish even if this object is gone. With `sinSesion` it asks for no token
// and sends an empty one.
QCoro::Task<TaCuentasGuardadas::Llamada> TaCuentasGuardadas::llamar(QString nombre, QJsonObject datos,
                                                                    std::chrono::milliseconds plazo, bool sinSesion)
{
    Llamada r;
    QPointer<auth::Auth> auth = m_auth;
    QPointer<functions::Callable> callable = m_callable;
    if (!callable || (!sinSesion && (!auth || !auth->currentUser()))) {
        r.fallo = Llamada::Fallo::sinSesion;
        r.descripcion = QStringLiteral("No hay sesión iniciada.");
        co_return r;
    }
    QString idToken;
    if (!sinSesion) {
        const auto token = co_await auth->getIDToken(false);
        if (!token.ok()) {
            // A network error is kept apart from a refused token, so the caller can tell being
            // offline from a session that no longer works.
            r.fallo = token.error.code == auth::AuthError::kRed ? Llamada::Fallo::red : Llamada::Fallo::token;
            r.descripcion = QString::fromStdString(token.error.message);
            co_return r;
        }
        idToken = QString::fromStdString(*token.value);
    }
    // The client may have been destroyed while the token was being fetched; the QPointer is null
    // then.
    if (!callable) {
        r.fallo = Llamada::Fallo::sinSesion;
        co_return r;
    }
    const functions::RespuestaCallable resp = co_await callable->llamar(nombre, datos, plazo, idToken);
    if (!resp.http.llego()) {
        r.fallo = Llamada::Fallo::red;
        r.descripcion = resp.http.detalle;
        co_return r;
    }
    // A body that is not JSON becomes an empty object, so it ends as `respuesta` below. So does a
    // successful status without a `result` object.
    const QJsonObject cuerpo = QJsonDocument::fromJson(resp.http.cuerpo).object();
    if (!resp.http.exito() || !cuerpo.value(QLatin1String("result")).isObject()) {
        r.fallo = Llamada::Fallo::respuesta;
        r.descripcion = QStringLiteral("El servicio respondió %1.").arg(resp.http.estado);
        co_return r;
    }
    r.result = cuerpo.value(QLatin1String("result")).toObject();
    co_return r;
}

// Puts the user at the head of the list. A fresh pass only needs its details updated; otherwise
// the device is registered with the service and the entry is rebuilt from the answer, the user
// record and the entry stored by then.
QCoro::Task<> TaCuentasGuardadas::recordar(TaUsuarioSesion usuario)
{
    if (usuario.uid.isEmpty())
        co_return;
    QPointer<TaCuentasGuardadas> yo(this);
    co_await cargar();
    if (!yo)
        co_return;
    const QString uid = usuario.uid;
    // Counted after the load and compared once the service has answered. Looking for the uid in
    // the list would not do: an account signing in for the first time is missing from it too.
    const quint64 olvidos = m_olvidos.value(uid);

    // The rest of the user record comes from the authentication client, when it is this user.
    QString telefono, foto, proveedorUsuario;
    // The load may have taken long enough for another user to be signed in, whose phone and photo
    // must not end up in this entry.
    if (m_auth && m_auth->currentUser() && QString::fromStdString(m_auth->currentUser()->uid) == uid) {
        const auth::User &u = *m_auth->currentUser();
        telefono = QString::fromStdString(u.phoneNumber);
        foto = QString::fromStdString(u.photoURL);
        proveedorUsuario = QString::fromStdString(!u.providers.empty() ? u.providers.front() : u.providerId);
    }
    // An account without an e-mail is listed by its phone number.
    const QString correo = !usuario.correo.isEmpty() ? usuario.correo : telefono;
    const QString nombre = TaIdentidad::nombrePublico(usuario.nombre);

    auto buscar = [&](const QList<TaCuentaGuardada> &lista) -> std::optional<TaCuentaGuardada> {
        for (const TaCuentaGuardada &c : lista)
            if (c.uid == uid)
                return c;
        return std::nullopt;
    };
    const std::optional<TaCuentaGuardada> antes = buscar(m_cuentas);
    // A pass saved exactly 20 days ago has an age of 1728000000 ms, one over the limit, and is
    // registered again; one millisecond younger, it is kept and the service is not called.
    if (antes && antes->entraDeUnToque() && ahoraMs() - antes->guardado <= kPaseFresco) {
        TaCuentaGuardada c = *antes;
        if (!nombre.isEmpty())
            c.nombre = nombre;
        else if (noEsNombre(c.nombre, correo))
            c.nombre.clear();
        if (!correo.isEmpty())
            c.correo = correo;
        if (c.fotoUrl.isEmpty() && !foto.isEmpty())
            c.fotoUrl = foto;
        // `guardado` is left as it was: moving the entry to the front must not make the pass look
        // newer, or it would never come up for renewal.
        QList<TaCuentaGuardada> lista = m_cuentas;
        lista.removeAt(lista.indexOf(*antes));
        lista.prepend(c);
        guardar(lista);
        co_return;
    }

    const QString deviceId = co_await idDispositivo();
    if (!yo)
        co_return;
    QJsonObject datos;
    datos.insert(QLatin1String("deviceId"), deviceId);
    datos.insert(QLatin1String("plataforma"), QLatin1String("linux"));
    datos.insert(QLatin1String("nombre"), QSysInfo::machineHostName());
    // A pass of this device shown renews it even when the session's sign-in is not recent (a
    // launch with a stored session); the service asks nothing else of its holder.
    if (antes && antes->entraDeUnToque() && antes->deviceId == deviceId)
        datos.insert(QLatin1String("secreto"), antes->secreto);
    // The service gives the pass to the account of the token: only the account signed in now
    // may get one (another account's entry would hold a pass that enters this one).
    const bool esLaSesion = m_auth && m_auth->currentUser() && QString::fromStdString(m_auth->currentUser()->uid) == uid;
    // This stands as the outcome when the user is no longer the one signed in: no request is made,
    // but the account is still listed.
    Llamada r{Llamada::Fallo::sinSesion, QString::fromUtf8("No hay sesión iniciada."), {}};
    if (esLaSesion)
        r = co_await llamar(QString::fromUtf8("registrarDispositivoCuenta"), datos, std::chrono::seconds(30));
    if (!yo)
        co_return;
    QString secreto;
    QString sinPase; // what the account pane tells when the service refused the pass, and why
    if (r.fallo != Llamada::Fallo::ninguno) {
        qCInfo(lcApp).noquote() << QString::fromUtf8("Tandelo cuentas: no se pudo registrar el aparato: %1").arg(r.descripcion);
    } else if (r.result.value(QLatin1String("ok")).toBool(false) == true && r.result.value(QLatin1String("ok")).isBool()) {
        secreto = r.result.value(QLatin1String("secreto")).toString();
    } else {
        const QJsonValue motivo = r.result.value(QLatin1String("motivo"));
        qCInfo(lcApp).noquote() << QString::fromUtf8("Tandelo cuentas: sin secreto (%1)")
                                       .arg(motivo.isString() ? motivo.toString() : QString::fromUtf8("?"));
        // A reason that is not text reads as empty and gives no note.
        sinPase = textoSinPase(motivo.toString());
    }
    // Forgotten while the service answered: it stays forgotten.
    if (m_olvidos.value(uid) != olvidos)
        co_return;

    // The list as it is now (other operations may have run meanwhile), not as it was before.
    QList<TaCuentaGuardada> lista = m_cuentas;
    const std::optional<TaCuentaGuardada> existente = buscar(lista);
    TaCuentaGuardada c;
    c.uid = uid;
    c.correo = correo;
    // The authentication client's provider wins, then the one stored before; with neither, a phone
    // number means "phone" and its absence "password".
    c.proveedor = existente ? existente->proveedor : QString();
    if (!proveedorUsuario.isEmpty())
        c.proveedor = proveedorUsuario;
    if (c.proveedor.isEmpty())
        c.proveedor = telefono.isEmpty() ? QString::fromUtf8("password") : QString::fromUtf8("phone");
    // A photo already stored is kept, even if the user record now has another.
    c.fotoUrl = existente && !existente->fotoUrl.isEmpty() ? existente->fotoUrl : foto;
    // A sign-up names the account once it is made: the name may have come while the service answered.
    QString nombreAhora = nombre;
    if (nombreAhora.isEmpty() && m_auth && m_auth->currentUser() && QString::fromStdString(m_auth->currentUser()->uid) == uid)
        nombreAhora = TaIdentidad::nombrePublico(QString::fromStdString(m_auth->currentUser()->displayName));
    if (!nombreAhora.isEmpty())
        c.nombre = nombreAhora;
    else if (existente && !noEsNombre(existente->nombre, correo))
        c.nombre = existente->nombre;
    // The secret and the id it was registered under are stored together, as a pass is only good
    // with both.
    if (!secreto.isEmpty()) {
        c.secreto = secreto;
        c.deviceId = deviceId;
    }
    c.guardado = ahoraMs();
    // Removes every entry with this uid, so the list ends with exactly one, at the front.
    lista.removeIf([&](const TaCuentaGuardada &x) { return x.uid == uid; });
    lista.prepend(c);
    // The note is announced with the list, or alone when the list stays the same.
    const bool avisar = m_sinPase.value(uid) != sinPase && lista == m_cuentas;
    // Updated before guardar(), so that slots of `cambio` already read the new note through
    // sinPase().
    if (sinPase.isEmpty())
        m_sinPase.remove(uid);
    else
        m_sinPase.insert(uid, sinPase);
    guardar(lista);
    if (avisar)
        emit cambio();
}

QString TaCuentasGuardadas::textoSinPase(const QString &motivo)
{
    if (motivo == QLatin1String("reciente"))
        return QStringLiteral("Este equipo no pudo guardar la entrada de un toque de esta cuenta: el servicio pide "
                              "haber iniciado sesión hace poco. Vuelve a iniciar sesión en ella para guardarla.");
    // Other reasons have no text, and recordar() then removes any earlier note.
    return {};
}

void TaCuentasGuardadas::apuntarNombre(const QString &uid, const QString &nombre)
{
    const QString limpio = TaIdentidad::nombrePublico(nombre);
    if (uid.isEmpty() || limpio.isEmpty())
        return;
    // The edit is made on a copy: guardar() compares it with `m_cuentas`, and a change made in
    // place would look like no change and go unannounced. The entry keeps its position.
    QList<TaCuentaGuardada> lista = m_cuentas;
    for (TaCuentaGuardada &c : lista) {
        if (c.uid != uid)
            continue;
        if (c.nombre == limpio)
            return;
        c.nombre = limpio;
        guardar(lista);
        return;
    }
}

// Replaces the secret and restarts the 20-day count, leaving the device id alone. A uid that is
// not listed is ignored.
void TaCuentasGuardadas::guardarPase(const QString &uid, const QString &secreto)
{
    QList<TaCuentaGuardada> lista = m_cuentas;
    for (TaCuentaGuardada &c : lista) {
        if (c.uid == uid) {
            c.secreto = secreto;
            c.guardado = ahoraMs();
            guardar(lista);
            return;
        }
    }
}

// The account stays listed, but without secret or device id, so it can no longer enter with them.
void TaCuentasGuardadas::quitarPase(const QString &uid)
{
    QList<TaCuentaGuardada> lista = m_cuentas;
    for (TaCuentaGuardada &c : lista) {
        if (c.uid == uid) {
            c.secreto.clear();
            c.deviceId.clear();
            guardar(lista);
            return;
        }
    }
}

// Forgets on this device first, so the entry is gone even when the service cannot be reached; the
// outcome of the call is not reported.
QCoro::Task<> TaCuentasGuardadas::olvidar(QString uid, bool enServidor, std::chrono::milliseconds plazo)
{
    QPointer<TaCuentasGuardadas> yo(this);
    // Without the load, a list read later would bring the account back.
    co_await cargar();
    if (!yo)
        co_return;
    // Tells a recordar() waiting for the service to drop its answer. If it noted 2 and finds 3, it
    // leaves the list alone.
    m_olvidos[uid] += 1;
    m_sinPase.remove(uid);
    QList<TaCuentaGuardada> lista = m_cuentas;
    lista.removeIf([&](const TaCuentaGuardada &c) { return c.uid == uid; });
    guardar(lista);
    if (!enServidor)
        co_return;
    const QString deviceId = co_await idDispositivo();
    if (!yo)
        co_return;
    QJsonObject datos;
    // The request names no account: the only one it carries is that of the token, the user signed
    // in now.
    datos.insert(QLatin1String("deviceId"), deviceId);
    co_await llamar(QStringLiteral("olvidarCuentaDispositivo"), datos, plazo);
}

QCoro::Task<> TaCuentasGuardadas::cerrarSesion(bool olvidandoEstaCuenta)
{
    QPointer<TaCuentasGuardadas> yo(this);
    // Read before any wait, so the account forgotten is the one signed in when the call was made.
    const QString uid = m_auth && m_auth->currentUser() ? QString::fromStdString(m_auth->currentUser()->uid) : QString();
    if (olvidandoEstaCuenta) {
        if (!uid.isEmpty()) {
            // While still signed in: the service's call carries this account's token.
            co_await olvidar(uid, true, std::chrono::seconds(30));
            if (!yo)
                co_return;
            qCInfo(lcApp) << "Tandelo cuentas: cuenta olvidada en este dispositivo";
        }
        // Asked for even when nobody is signed in; plain signing out leaves the cache as it is.
        TaCacheDisco::vaciarEnElProximoArranque();
    }
    // "No longer online" goes out while the token still works: the service refuses it after.
    co_await PresenciaPropia::despedirTodas();
    if (!yo)
        co_return;
    // Tested again because the client may have changed during the waits. Signing out comes last,
    // as both steps above need the session.
    if (m_auth)
        m_auth->signOut();
}

// Uses the list set for this object, if there is one, else the shared one. It is apart from the
// accounts, so olvidar() does not clear it.
void TaCuentasGuardadas::anotarContrasenaObligatoria(const QString &uid)
{
    (m_contrasenas ? *m_contrasenas : TaContrasenaObligatoria::compartida()).anotar(uid);
}

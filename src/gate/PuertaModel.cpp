/*
 * Takes a person from signed out to inside: e-mail sign-in, sign-up, the landing of a new account
 * and the links that arrive before any of it is done. The coroutines write their outcome into
 * members through poner, which emits cambio for the screens to read. crearCuenta and the provider
 * sign-in meet in aterrizarNuevo, which asks for the personal space and then stamps the terms.
 * m_trabajando keeps one sign-in or sign-up running at a time, and it is raised before the first
 * suspension.
 */
#include "gate/PuertaModel.h"

#include "gate/TaHandle.h"
#include "model/chats/FuncionesComunes.h"
#include "model/personas/TaIdentidad.h"
#include "model/sesion/TaCuentasLocales.h"
#include "platform/auth/Auth.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

#include <QTextBoundaryFinder>

namespace {

const QString kNoHayCuenta = QStringLiteral("No hay una cuenta con ese correo. ¿Quieres crearla?");
const QString kDeshabilitada = QStringLiteral("Esta cuenta está deshabilitada.");
const QString kDemasiados = QStringLiteral("Demasiados intentos. Espera un momento e inténtalo otra vez.");
const QString kCorreoInvalido = QStringLiteral("Ese correo no tiene una forma válida. Revísalo.");

// The codes the authentication client defines.
bool codigoConocido(int c)
{
    // Membership here decides the route in mensaje: a listed code gets a fixed sentence or the
    // caller's fallback, while an unlisted one may show the client's own message.
    switch (c) {
    case 17004: case 17005: case 17006: case 17007: case 17008: case 17009: case 17010:
    case 17011: case 17012: case 17014: case 17017: case 17020: case 17021: case 17026:
        return true;
    default:
        return false;
    }
}

qsizetype grafemas(const QString &s)
{
    // Counts characters as a reader sees them: an "e" followed by a combining accent is two code
    // units but adds 1. An empty string gives 0, as the finder has no boundary to move to.
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype n = 0;
    while (f.toNextBoundary() >= 0)
        ++n;
    return n;
}

QString normalizarCorreo(const QString &c)
{
    return c.trimmed().toLower();
}

db::FieldInputs entradasDe(const db::Value &mapa)
{
    db::FieldInputs r;
    for (const auto &[clave, valor] : mapa.mapValue())
        r.emplace_back(db::FieldPath{clave}, valor);
    return r;
}

} // namespace

PuertaModel::PuertaModel(PuertaServicios servicios, QObject *parent)
    : QObject(parent), m_servicios(std::move(servicios))
{
}

PuertaModel &PuertaModel::compartida()
{
    // It starts with default services, so auth and db are null until fijarServicios is called; the
    // methods that use those two test them first.
    static PuertaModel *modelo = new PuertaModel(); // lives as long as the process
    return *modelo;
}

void PuertaModel::setAviso(std::optional<PuertaAviso> a)
{
    m_aviso = std::move(a);
    emit cambio();   // every notice is news, even an equal one
}

void PuertaModel::setInvitacionInicial(std::optional<QString> t) { poner(m_invitacionInicial, t); }
void PuertaModel::setChatPendiente(std::optional<TaEnlaceInterno> e) { poner(m_chatPendiente, e); }
void PuertaModel::setRestablecerPendiente(std::optional<QString> codigo) { poner(m_restablecerPendiente, codigo); }
void PuertaModel::setErrorLogin(std::optional<QString> e) { poner(m_errorLogin, e); }
void PuertaModel::setSinCuenta(bool v) { poner(m_sinCuenta, v); }

void PuertaModel::recibirURL(const QUrl &url)
{
    // The first parser that recognises the address wins and the others are not asked, so one URL
    // fills at most one of the pending fields.
    if (std::optional<QString> t = ajustesInvitacionDeURL(url)) {
        setInvitacionInicial(t);
        return;
    }
    if (std::optional<QString> codigo = ajustesRestablecerDeURL(url)) {
        setRestablecerPendiente(codigo);
        return;
    }
    if (std::optional<TaEnlaceInterno> e = ajustesEnlaceInternoDeURL(url))
        setChatPendiente(e);
}

QString PuertaModel::textoSesionTerminada(const auth::AuthError &e)
{
    // The code is tested before the reason, so a disabled account is reported as such even if the
    // reason is "contrasena".
    if (e.code == 17005)
        return kDeshabilitada;
    if (e.motivo == "contrasena")
        return QStringLiteral("Tu sesión se cerró porque la contraseña de tu cuenta cambió en otro aparato.");
    return QStringLiteral("Tu sesión se cerró en el servicio. Vuelve a entrar.");
}

void PuertaModel::alTerminarSesion(const auth::AuthError &e)
{
    // The three fields are written directly and announced once. Through poner, listeners could be
    // called between the changes and see the new line next to the old error.
    m_avisoSesion = textoSesionTerminada(e);
    m_errorLogin.reset();
    m_sinCuenta = false;
    emit cambio();
}

QString PuertaModel::mensaje(const PuertaError &e, const QString &respaldo)
{
    const QString d = e.descripcion();
    return d.isEmpty() ? respaldo : d;
}

QString PuertaModel::mensaje(const auth::AuthError &e, const QString &respaldo)
{
    // A listed code without a sentence here, such as 17009, ends in `respaldo`. An unlisted code
    // goes on to the technical-failure text, then to the client's message, and reaches `respaldo`
    // only when both are missing.
    if (codigoConocido(e.code)) {
        switch (e.code) {
        case 17004: return QStringLiteral("La respuesta del proveedor no se pudo validar. Inténtalo de nuevo.");
        case 17005: return kDeshabilitada;
        case 17006: return QStringLiteral("Este método de acceso no está habilitado en Tandelo.");
        case 17007:
        case 17012:
            return QStringLiteral("Ya hay una cuenta con ese correo, creada con otro método. Entra con el que usaste la "
                                  "primera vez.");
        case 17010: return kDemasiados;
        case 17020: return ajustesTextoSinConexion();
        default: return respaldo;
        }
    }
    if (std::optional<QString> t = ajustesFalloTecnico(TaFallo::deAuth(e)))
        return *t;
    return e.message.empty() ? respaldo : QString::fromStdString(e.message);
}

QString PuertaModel::mensajeAlta(const auth::AuthError &e)
{
    // Only the codes that read differently during a sign-up are handled here. The rest fall
    // through to mensaje: 17010 still gives the too-many-attempts sentence, and 17009 gives the
    // creation fallback.
    switch (e.code) {
    case 17007:
    case 17012:
        return QStringLiteral("Ese correo ya tiene cuenta. Entra con ella o con un código por correo.");
    case 17008: return kCorreoInvalido;
    case 17026: return QStringLiteral("La contraseña es muy corta: usa al menos 6 caracteres.");
    default: return mensaje(e, QStringLiteral("No se pudo crear la cuenta. Inténtalo de nuevo."));
    }
}

QString PuertaModel::mensajeEntrada(const auth::AuthError &e, const QString &estadoCuenta)
{
    switch (e.code) {
    case 17004:
        // Code 17004 alone does not tell a wrong password from an unknown address. Only the answer
        // "nuevo" turns it into the no-account sentence; "nose", an empty string or anything else
        // keeps the mismatch sentence.
        return estadoCuenta == u"nuevo"
                   ? kNoHayCuenta
                   : QStringLiteral("El correo o la contraseña no coinciden. Si olvidaste la contraseña, entra con un "
                                    "código por correo.");
    case 17005: return kDeshabilitada;
    case 17008: return kCorreoInvalido;
    case 17009:
        return QStringLiteral("La contraseña no es correcta. Si la olvidaste, entra con un código por correo.");
    case 17010: return kDemasiados;
    case 17011: return kNoHayCuenta;
    case 17020: return ajustesTextoSinConexion();
    default: return mensaje(e, QStringLiteral("No se pudo entrar. Inténtalo de nuevo."));
    }
}

db::Value PuertaModel::selloTerminos(const QDateTime &ahora)
{
    // The time is stored as milliseconds since the epoch, so the time zone carried by `ahora` does
    // not change the stamp.
    return db::Value::map({{"terminosAceptados", true},
                           {"terminosVersion", kPuertaTerminosVersion.toStdString()},
                           {"terminosAceptadosTs", db::Timestamp::fromMillis(ahora.toMSecsSinceEpoch())}});
}

quint32 PuertaModel::colorDeMiembro(const QString &uid)
{
    // The divisor must stay equal to the length of kPuertaColores. A hash of 13, for example,
    // picks index 5, 0xFFD81B60.
    return kPuertaColores[taHashEstable(uid) % 8];
}

QCoro::Task<QString> PuertaModel::tieneCuenta(QString correo)
{
    const QString funcion = QStringLiteral("correoTieneCuenta");
    QJsonObject datos;
    datos.insert(QLatin1String("correo"), correo);
    const std::optional<QJsonObject> r = co_await ajustesCallablePublica(canal(), funcion, datos, 8);
    // A failed call, an answer without "estado" and one that is not text all become "nose", so the
    // caller has no separate failure to handle.
    const QJsonValue estado = r ? r->value(QLatin1String("estado")) : QJsonValue();
    const QString texto = estado.isString() ? estado.toString() : QStringLiteral("nose");
    co_return texto;
}

void PuertaModel::fijarConfirmacionCorreo(const QString &correo, const QString &confirmacion)
{
    // Stored in the same form that marcarVerificado compares, so capitals and outer spaces do not
    // matter. A later confirmation replaces both the address and its proof.
    m_correoConfirmado = normalizarCorreo(correo);
    m_confirmacion = confirmacion;
}

QCoro::Task<> PuertaModel::marcarVerificado(QString correo)
{
    // Only the proof of this very address counts; it is spent with the call.
    if (m_confirmacion.isEmpty() || normalizarCorreo(correo) != m_correoConfirmado)
        co_return;
    // The exchange empties the member before the request is sent. A second call made during the
    // wait therefore finds no proof and returns, and a failed request does not bring the proof
    // back.
    const QJsonObject datos{{QStringLiteral("confirmacion"), std::exchange(m_confirmacion, QString())}};
    m_correoConfirmado.clear();
    const QString funcion = QStringLiteral("marcarCorreoVerificado");
    const TaResultado<QJsonObject> r = co_await ajustesCallable(canal(), funcion, datos);
    if (std::holds_alternative<QJsonObject>(r) && m_servicios.auth)
        co_await m_servicios.auth->reload();   // a failure is dropped
}

QCoro::Task<> PuertaModel::entrarConCorreo(QString correo, QString contrasena)
{
    if (m_trabajando)
        co_return;
    // The model can be destroyed while this coroutine is suspended. The guard is tested after each
    // wait, before a member is touched again.
    QPointer<PuertaModel> yo(this);
    const QString normal = normalizarCorreo(correo);
    // Raised before the first suspension so that a second press is turned away above. The lines
    // that follow clear what the previous attempt left, including the ended-session line.
    poner(m_trabajando, true);
    poner(m_errorLogin, std::optional<QString>());
    poner(m_avisoSesion, std::optional<QString>());
    poner(m_sinCuenta, false);
    if (!m_servicios.auth) {
        poner(m_errorLogin, std::optional<QString>(QStringLiteral("No se pudo entrar. Inténtalo de nuevo.")));
        poner(m_trabajando, false);
        co_return;
    }
    const auth::AuthResult<auth::User> r =
        co_await m_servicios.auth->signIn(normal.toStdString(), contrasena.toStdString());
    if (!yo)
        co_return;
    if (r.ok()) {
        poner(m_trabajando, false);
        co_return;
    }
    QString estado;
    // The server is asked about the address only for 17004, the ambiguous code. 17011 already says
    // there is no account, and the other codes do not depend on it.
    if (r.error.code == 17004) {
        estado = co_await tieneCuenta(normal);
        if (!yo)
            co_return;
    }
    if (r.error.code == 17011 || (r.error.code == 17004 && estado == u"nuevo"))
        poner(m_sinCuenta, true);
    // The outcome is written before m_trabajando falls, so a listener that reacts to the end of
    // the work finds the sentence and m_sinCuenta already in place.
    poner(m_errorLogin, std::optional<QString>(mensajeEntrada(r.error, estado)));
    poner(m_trabajando, false);
}

QCoro::Task<std::optional<QString>> PuertaModel::crearCuenta(QString nombreTecleado, QString handleTecleado,
                                                               QString correo, QString contrasena)
{
    using R = std::optional<QString>;
    const QString nombre = TaIdentidad::sinBordes(TaIdentidad::juntarEspacios(nombreTecleado));
    const std::optional<QString> handle = ajustesNormalizarHandle(handleTecleado);
    const QString normal = normalizarCorreo(correo);
    if (const std::optional<QString> motivo = TaIdentidad::motivoDeNombre(nombre))
        co_return R(TaIdentidad::textoDeMotivo(*motivo));
    // A handle the normaliser rejects and one it reduces to nothing are refused alike. The
    // normalised form is what later goes to the server, not what was typed.
    if (!handle || handle->isEmpty())
        co_return R(QStringLiteral("Elige tu @: de 3 a 30 caracteres, con letras, números, punto o guion bajo."));
    if (normal.isEmpty())
        co_return R(QStringLiteral("Falta el correo."));
    // The length is counted in visible characters, so an emoji built from several code points
    // counts as 1. The password is sent as typed, without trimming.
    if (grafemas(contrasena) < 6)
        co_return R(QStringLiteral("La contraseña necesita al menos 6 caracteres."));
    // This comes after the checks on purpose of order: a faulty form gets its sentence even while
    // other work runs, and only a valid one is ignored here.
    if (m_trabajando)
        co_return std::nullopt;

    QPointer<PuertaModel> yo(this);
    poner(m_trabajando, true);
    poner(m_altaEnCurso, true);
    // Both flags fall however the creation ends.
    struct Bajar {
        QPointer<PuertaModel> m;
        // Runs at every co_return below, when the coroutine's locals are destroyed, so an early
        // exit needs no cleanup of its own. If the model is already gone, the pointer is null and
        // nothing is touched.
        ~Bajar()
        {
            if (m) {
                m->poner(m->m_trabajando, false);
                m->poner(m->m_altaEnCurso, false);
            }
        }
    } bajar{yo};

    if (!m_servicios.auth)
        co_return R(QStringLiteral("No se pudo crear la cuenta. Inténtalo de nuevo."));
    const auth::AuthResult<auth::User> creado =
        co_await m_servicios.auth->createUser(normal.toStdString(), contrasena.toStdString());
    if (!yo)
        co_return std::nullopt;
    if (!creado.ok())
        co_return R(mensajeAlta(creado.error));
    const QString uid = QString::fromStdString(creado.value->uid);

    // From here on nothing fails the creation.
    if (m_servicios.auth)
        co_await m_servicios.auth->updateProfile(nombre.toStdString(), std::nullopt);
    // The account was saved on this device as it was made, before it had a name.
    if (TaCuentasLocales *cuentas = TaCuentasLocales::instalada())
        cuentas->apuntarNombre(uid, nombre);
    if (yo && m_servicios.auth)
        co_await m_servicios.auth->getIDToken(true);
    if (!yo)
        co_return std::nullopt;
    co_await marcarVerificado(normal);
    if (!yo)
        co_return std::nullopt;
    co_await aterrizarNuevo(uid, nombre, handle);
    if (!yo)
        co_return std::nullopt;
    // The clipboard is looked at last, once the landing is over; a refused sign-up returns earlier
    // and does not read it.
    recogerEnlaceCopiado();
    co_return std::nullopt;
}

QCoro::Task<> PuertaModel::aterrizar(QString uid, bool esNuevo, std::optional<QString> nombreSugerido)
{
    if (!esNuevo)
        co_return;   // an existing account enters without a landing
    // A provider supplies no handle, so none is passed and the request goes out without
    // "handlePreferido".
    co_await aterrizarNuevo(uid, taNombreParaAlta(nombreSugerido), std::nullopt);
}

QCoro::Task<> PuertaModel::aterrizarNuevo(QString uid, std::optional<QString> nombre, std::optional<QString> handle)
{
    QPointer<PuertaModel> yo(this);
    // crearCuenta has already raised this flag, but a provider sign-in arrives here through
    // aterrizar without it.
    poner(m_altaEnCurso, true);
    QJsonObject datos;
    if (nombre)
        datos.insert(QLatin1String("nombre"), *nombre);
    if (handle && !handle->isEmpty())
        datos.insert(QLatin1String("handlePreferido"), *handle);
    const QString funcion = QStringLiteral("crearEspacioPersonal");
    const TaResultado<QJsonObject> r = co_await ajustesCallable(canal(), funcion, datos);
    if (!yo)
        co_return;
    QString empresaId;
    if (const QJsonObject *res = std::get_if<QJsonObject>(&r)) {
        const QJsonValue id = res->value(QLatin1String("id"));
        // Only a plain document id may name the company's documents.
        if (id.isString() && db::Path::isValidId(id.toString().toStdString()))
            empresaId = id.toString();
    } else {
        qCDebug(lcGate) << "crearEspacioPersonal falló:" << std::get<TaFallo>(r).descripcion();
    }
    // A failed call and an unusable id both leave empresaId empty. Either way the global stamp is
    // attempted: sellarTerminos begins with it, and the other branch calls it directly before
    // showing the notice.
    if (!empresaId.isEmpty()) {
        co_await sellarTerminos(empresaId, uid);
    } else {
        co_await sellarTerminosGlobal(uid);
        if (!yo)
            co_return;
        setAviso(PuertaAviso{QUuid::createUuid(), QStringLiteral("Tu cuenta se creó, pero falta tu espacio"),
                                QStringLiteral("Pulsa «Reintentar» en la pantalla siguiente. Si tienes un código de "
                                               "invitación, puedes entrar con él desde ahí.")});
    }
    if (yo)
        poner(m_altaEnCurso, false);
}

void PuertaModel::recogerEnlaceCopiado()
{
    // An invitation that is already held wins, and in that case the clipboard is not even read.
    if (m_invitacionInicial || !m_servicios.portapapeles)
        return;
    const QString texto = m_servicios.portapapeles();
    if (texto.isEmpty())
        return;
    if (!texto.contains(kAjustesDominioWeb + QStringLiteral("/unirse"), Qt::CaseInsensitive))
        return;
    if (ajustesLeerInvitacion(texto).invitacion.isEmpty())
        return;   // only an e-mail invitation is picked up, never a bare handle or code
    // The whole copied text is kept, not the parsed invitation, so whoever takes it from
    // invitacionInicial has to parse it again.
    setInvitacionInicial(texto);
}

QCoro::Task<> PuertaModel::sellarTerminosGlobal(QString uid)
{
    // The uid becomes a segment of the document path, so an id that is not valid there stops the
    // write.
    if (!m_servicios.db || !db::Path::isValidId(uid.toStdString()))
        co_return;
    const db::Value sello = selloTerminos(m_servicios.reloj->ahora());
    const db::Status st = co_await m_servicios.db->document("membresias/" + uid.toStdString()).set(entradasDe(sello), true);
    if (!st.ok())
        qCDebug(lcGate) << "sello de términos no guardado:" << QString::fromStdString(st.error().message());
}

QCoro::Task<> PuertaModel::sellarTerminos(QString empresaId, QString uid)
{
    QPointer<PuertaModel> yo(this);
    // The result of the global stamp is not looked at: the company's document is tried even if
    // that write failed. The services are tested again because they may have changed during the
    // wait.
    co_await sellarTerminosGlobal(uid);
    if (!yo || !m_servicios.db || !db::Path::isValidId(uid.toStdString()))
        co_return;
    db::FieldInputs campos = entradasDe(selloTerminos(m_servicios.reloj->ahora()));
    // Widened to 64 bits because these colours have a full alpha byte: 0xFFE0533D is 4292891453,
    // beyond the signed 32-bit maximum of 2147483647.
    campos.emplace_back(db::FieldPath{"color"}, db::Value(std::int64_t(colorDeMiembro(uid))));
    const db::Status st = co_await m_servicios.db
                              ->document("empresas/" + empresaId.toStdString() + "/usuarios/" + uid.toStdString())
                              .set(campos, true);
    if (!st.ok())
        qCDebug(lcGate) << "sello de términos en la empresa no guardado:" << QString::fromStdString(st.error().message());
}

/*
 * Finds a callable function by name in a table of member pointers, builds the caller's context and
 * turns whatever the function returns or throws into the reply. Store access goes through helpers
 * that throw FalloFuncion, so a function body can read as straight steps and stop anywhere with an
 * answer. Functions that read and then write use a transaction object, which gathers read versions
 * and mutations and sends them to the store in one commit, repeated when another write got in
 * between.
 */
#include "service/funciones/Funciones.h"

#include "platform/base/Registro.h"
#include "service/cuentas/Correo.h"
#include "service/cuentas/Cuentas.h"
#include "service/red/ServidorHttp.h"
#include "service/reglas/Reglas.h"

#include <sodium.h>

namespace service {

namespace {

// Gives the error instead of throwing it, so each call site decides. The store's code and message
// go to the log; the caller sees only a general text.
ErrorFuncion noDisponible(const db::Error &e)
{
    qCWarning(lcService, "Funciones: el almacén de documentos falló (%d): %s", e.codeNumber(), e.message().c_str());
    return ErrorFuncion::de(QStringLiteral("UNAVAILABLE"), QStringLiteral("El servicio no está disponible. Inténtalo de nuevo."));
}

} // namespace

db::Path rutaFunciones(const std::string &texto)
{
    auto r = db::Path::parse(texto);
    // A path that parses but names a collection, such as "handles", is refused too: the callers
    // here read or write single documents.
    if (!r || !r->isDocument())
        throw FalloFuncion{ErrorFuncion::de(QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Falta un dato válido."))};
    return *r;
}

// Reads the store itself, so a document queued by poner or borrar earlier in the same body still
// reads as it was stored.
std::optional<db::Document> TransaccionFunciones::leer(const std::string &ruta)
{
    const db::Path p = rutaFunciones(ruta);
    auto r = docs.leer(p);
    if (!r)
        throw FalloFuncion{noDisponible(r.error())};
    // A missing document is recorded as well, with no version, so that "it was not there" is part
    // of what the commit is given to check.
    std::optional<db::Timestamp> version;
    if (*r)
        version = (*r)->updateTime();
    tx.reads.push_back(db::ReadVersion{p, version});
    return *r;
}

void TransaccionFunciones::poner(const std::string &ruta, db::Value datos, std::vector<db::FieldPath> marcas)
{
    auto m = db::Mutation::set(rutaFunciones(ruta), std::move(datos));
    // Each field in marcas gets the server's time instead of a value from datos; withTransform's
    // result has to be assigned back, or the mark would be lost.
    for (auto &campo : marcas)
        m = m.withTransform(std::move(campo), db::FieldValue::serverTimestamp());
    tx.writes.mutations.push_back(std::move(m));
}

void TransaccionFunciones::fusionar(const std::string &ruta, db::Value datos, std::vector<db::FieldPath> marcas)
{
    auto m = db::Mutation::merge(rutaFunciones(ruta), std::move(datos));
    for (auto &campo : marcas)
        m = m.withTransform(std::move(campo), db::FieldValue::serverTimestamp());
    tx.writes.mutations.push_back(std::move(m));
}

// Records no read: a body whose decision depends on the document's content must call leer on it
// first.
void TransaccionFunciones::borrar(const std::string &ruta)
{
    tx.writes.mutations.push_back(db::Mutation::deleteDocument(rutaFunciones(ruta)));
}

// The three services are held by reference and must outlive this object.
Funciones::Funciones(Cuentas &cuentas, DocumentosFunciones &documentos, Correo &correo, Opciones opciones)
    : m_cuentas(cuentas), m_docs(documentos), m_correo(correo), m_op(std::move(opciones))
{
    // The keys are the names callers send, matched exactly, case included. llamar reads this table
    // without a lock, so it must not change once calls are running.
    m_tabla = {
        {QStringLiteral("miIdentidad"), &Funciones::miIdentidad},
        {QStringLiteral("guardarIdentidad"), &Funciones::guardarIdentidad},
        {QStringLiteral("handleDisponible"), &Funciones::handleDisponible},
        {QStringLiteral("reclamarHandle"), &Funciones::reclamarHandle},
        {QStringLiteral("crearEspacioPersonal"), &Funciones::crearEspacioPersonal},
        {QStringLiteral("unirseAEmpresa"), &Funciones::unirseAEmpresa},
        {QStringLiteral("leerInvitacionCorreo"), &Funciones::leerInvitacionCorreo},
        {QStringLiteral("responderInvitacion"), &Funciones::responderInvitacion},
        {QStringLiteral("salirDeEmpresa"), &Funciones::salirDeEmpresa},
        {QStringLiteral("resolverIngreso"), &Funciones::resolverIngreso},
        {QStringLiteral("invitarUsuario"), &Funciones::invitarUsuario},
        {QStringLiteral("enviarInvitacion"), &Funciones::enviarInvitacion},
        {QStringLiteral("regenerarCodigoInvitacion"), &Funciones::regenerarCodigoInvitacion},
        {QStringLiteral("guardarTurnosSucursal"), &Funciones::guardarTurnosSucursal},
        {QStringLiteral("renombrarValorCatalogo"), &Funciones::renombrarValorCatalogo},
        {QStringLiteral("correoTieneCuenta"), &Funciones::correoTieneCuenta},
        {QStringLiteral("enviarCodigoCorreo"), &Funciones::enviarCodigoCorreo},
        {QStringLiteral("verificarCodigoCorreo"), &Funciones::verificarCodigoCorreo},
        {QStringLiteral("vincularCorreo"), &Funciones::vincularCorreo},
        {QStringLiteral("marcarCorreoVerificado"), &Funciones::marcarCorreoVerificado},
        {QStringLiteral("registrarDispositivoCuenta"), &Funciones::registrarDispositivoCuenta},
        {QStringLiteral("cambiarACuenta"), &Funciones::cambiarACuenta},
        {QStringLiteral("entrarConPase"), &Funciones::entrarConPase},
        {QStringLiteral("olvidarCuentaDispositivo"), &Funciones::olvidarCuentaDispositivo},
        {QStringLiteral("buscarGente"), &Funciones::buscarGente},
        {QStringLiteral("construirIndiceHilos"), &Funciones::construirIndiceHilos},
        {QStringLiteral("reclamarAdmin"), &Funciones::reclamarAdmin},
        {QStringLiteral("eliminarCuenta"), &Funciones::eliminarCuenta},
    };
}

std::vector<QString> Funciones::nombres() const
{
    std::vector<QString> v;
    for (const auto &[nombre, cuerpo] : m_tabla)
        v.push_back(nombre);
    return v;
}

std::string Funciones::Contexto::exigirUid() const
{
    if (uid.empty())
        throw FalloFuncion{ErrorFuncion::de(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Inicia sesión otra vez."))};
    return uid;
}

std::string Funciones::Contexto::grupo() const
{
    // All calls made inside the process share one group, and so any count kept by group.
    return llamada.remitente.isNull() ? std::string("local") : ServidorHttp::grupoDe(llamada.remitente).toStdString();
}

RespuestaFuncion Funciones::llamar(const LlamadaFuncion &llamada)
{
    auto it = m_tabla.find(llamada.nombre);
    if (it == m_tabla.end())
        return ErrorFuncion::de(QStringLiteral("NOT_FOUND"), QStringLiteral("No existe esa función."));
    // A refused token is a failed sign-in, not an anonymous call: functions
    // that work signed out must not silently act for nobody.
    if (llamada.tokenRechazado)
        return ErrorFuncion::de(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Inicia sesión otra vez."));
    // A named local because Contexto keeps only a reference to the data. A null or array payload
    // reads as an empty object, so functions can look up keys without checking its kind.
    const nlohmann::json vacio = nlohmann::json::object();
    const nlohmann::json &datos = llamada.datos.is_object() ? llamada.datos : vacio;
    // A call with the server's identity gets an empty uid, so exigirUid refuses it like an
    // anonymous one.
    Contexto c{llamada, llamada.identidad.servidor ? std::string() : llamada.identidad.uid, datos};
    try {
        nlohmann::json r = (this->*(it->second))(c);
        return r.is_null() ? nlohmann::json::object() : r;
    } catch (const FalloFuncion &f) {
        // FalloFuncion does not derive from std::exception, so it needs its own handler to keep
        // its status and message.
        return f.error;
    } catch (const std::exception &e) {
        qCWarning(lcService, "Funciones: %s falló: %s", qPrintable(llamada.nombre), e.what());
        return ErrorFuncion::de(QStringLiteral("INTERNAL"), QStringLiteral("No se pudo completar la operación."));
    }
}

std::string Funciones::idInvitacionCorreo(const std::string &token)
{
    unsigned char h[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(h, reinterpret_cast<const unsigned char *>(token.data()), token.size());
    // Two hex digits for each of the 32 bytes plus the closing null, 65 in all; the returned id
    // has 64 characters. The same token gives the same id, so an invitation can be found again
    // from its token.
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, h, sizeof h);
    return hex;
}

// Remembers no version. Inside a transaction, use TransaccionFunciones::leer for anything the
// writes depend on.
std::optional<db::Document> Funciones::leer(const std::string &ruta)
{
    auto r = m_docs.leer(rutaFunciones(ruta));
    if (!r)
        throw FalloFuncion{noDisponible(r.error())};
    return *r;
}

std::optional<db::Document> Funciones::fichaActiva(const std::string &uid, const std::string &empresaId)
{
    std::optional<db::Document> ficha = leer("empresas/" + empresaId + "/usuarios/" + uid);
    // Someone given de baja comes out as absent, so callers test one thing; code that must tell
    // the two apart reads the document with leer.
    if (ficha && dadoDeBaja(&ficha->fields()))
        ficha.reset();
    return ficha;
}

std::vector<db::Document> Funciones::consultar(const db::Query &consulta)
{
    auto r = m_docs.consultar(consulta);
    if (!r)
        throw FalloFuncion{noDisponible(r.error())};
    return *r;
}

void Funciones::transaccion(const std::function<void(TransaccionFunciones &)> &cuerpo)
{
    // The body may run up to six times, so it must reset any captured results at its start and
    // have no effects outside `t`. Each try starts with empty reads and writes.
    for (int intento = 0; intento < 6; ++intento) {
        TransaccionFunciones t{m_docs, {}};
        cuerpo(t);
        // With nothing to write there is no commit, and the versions read go unchecked.
        if (t.tx.writes.mutations.empty())
            return;
        auto r = m_docs.confirmar(std::move(t.tx));
        if (r)
            return;
        // Only a conflict is worth another try; other store errors end the call at once.
        if (r.error().code() != db::Code::Aborted)
            throw FalloFuncion{noDisponible(r.error())};
    }
    throw FalloFuncion{ErrorFuncion::de(QStringLiteral("ABORTED"), QStringLiteral("Hubo un cambio al mismo tiempo. Inténtalo de nuevo."))};
}

} // namespace service

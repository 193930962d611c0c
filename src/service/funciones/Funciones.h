#pragma once
// The callable functions of the embedded service that carry the server's
// authority over accounts and membership: identity and handles, the personal
// space, joining and leaving companies, invitations, e-mail codes and device
// passes. Each is a `ManejadorFuncion` (see Rutas.h) registered by name on the
// service; they run on its worker pool and may block.
//
// Replies follow the callable wire format: a "result" map, or an error with a
// status (INVALID_ARGUMENT, UNAUTHENTICATED…), a Spanish message and, where a
// screen needs it, "details" {"campo", "motivo"}. Functions of the e-mail code
// and device families answer refusals inside the result ({"ok": false,
// "motivo": …}) because their clients read only the result.
#include "service/funciones/FuncionesDocumentos.h"
#include "service/red/Rutas.h"

#include <QString>

#include <deque>
#include <functional>
#include <mutex>
#include <map>
#include <optional>
#include <string>

namespace service {

class Correo;
class Cuentas;
class Servicio;

// Raised inside a function to answer with an error; the dispatcher turns it
// into the reply. Never leaves this file's dispatcher.
struct FalloFuncion {
    ErrorFuncion error;
};

class Funciones {
public:
    struct Opciones {
        // Where join links point (the e-mail texts carry them).
        std::string dominioWeb = "tandelo.app";
        // A standalone service's address as its members' apps reach it ("http://192.168.1.5:8787",
        // OpcionesServicio::direccionPublica): its invitation e-mails then carry the app's own link
        // (tandelo://unirse?invitacion=…) and the command that opens it on this service, as the
        // invitation sheet shows them, since the web link reaches only the public service. Empty:
        // the public service, whose mails carry the web link.
        std::string servicioDeEnlaces;
        std::string nombrePersonal = "Personal";
        // Searches (buscarGente) one person may make in a minute.
        int busquedasPorMinuto = 30;
    };

    Funciones(Cuentas &cuentas, DocumentosFunciones &documentos, Correo &correo, Opciones opciones);
    Funciones(Cuentas &cuentas, DocumentosFunciones &documentos, Correo &correo)
        : Funciones(cuentas, documentos, correo, Opciones{})
    {
    }

    // Answers one call (unknown names are NOT_FOUND). Thread-safe.
    RespuestaFuncion llamar(const LlamadaFuncion &llamada);
    // The names this class answers, in a stable order.
    std::vector<QString> nombres() const;
    void registrarEn(Servicio &servicio);

    // The document id under which an e-mail invitation token is kept
    // (`invitacionesCorreo/{id}`): its SHA-256, hex, so the token itself is
    // stored nowhere.
    static std::string idInvitacionCorreo(const std::string &token);
    // Where the service keeps an invitation by @ of `uid` to `empresaId` (invitarUsuario): what
    // its inviter decided (`puestoId`, `rol`, `deUid`, `ts`) and the digest of its one-use secret
    // (`secreto`). No client reads or writes it; the person's own copy
    // (`invitaciones/{uid}/pendientes/{empresaId}`) only shows it and carries the secret.
    static std::string rutaInvitacionArroba(const std::string &uid, const std::string &empresaId);

    // The lines of an invitation e-mail that take the person in with `token`: the web link on the
    // public service; on a standalone one the app's link and the command with its address.
    std::string textoEnlaceInvitacion(const std::string &token) const;

    // Makes `uid` the administrator of every company whose operator named his address as its
    // first administrator (`administradoresPendientes`, written by crearEmpresa), once that
    // address is verified; the companies it joined. Called by miIdentidad,
    // crearEspacioPersonal and marcarCorreoVerificado, and by `--crear-empresa` for an account
    // that already exists. Store failures raise UNAVAILABLE (FalloFuncion).
    std::vector<std::string> tomarAdministraciones(const std::string &uid);

    // Copies the account's public name of `uid` (and `handle`, when given) into his member
    // document in each of his companies, where the directories, the wall and the @-mentions
    // read it. Whoever changes an account's name calls it (guardarIdentidad, the account's
    // profile route, the name a sign-up fills in), so a member document made before the
    // name was set follows it. Store failures raise UNAVAILABLE (FalloFuncion).
    void copiarIdentidadAMiembros(const std::string &uid, bool nombre, const std::optional<std::string> &handle = {});

    // Wrong company codes (unirseAEmpresa) one account, and one address group
    // (ServidorHttp::grupoDe), may try within the accounts' wrong-password window.
    static constexpr int kCodigosPorCuenta = 10;
    static constexpr int kCodigosPorDireccion = 30;
    // Invitations (by @ or by e-mail, one per address) one account sends within that window.
    static constexpr int kInvitacionesPorCuenta = 60;

private:
    // The verified caller and the request data of one call.
    struct Contexto {
        const LlamadaFuncion &llamada;
        std::string uid;            // empty when anonymous
        const nlohmann::json &datos;
        std::string exigirUid() const; // UNAUTHENTICATED when anonymous
        // The caller's address group, as the connection caps count it (ServidorHttp::grupoDe);
        // "local" for a call made in the process.
        std::string grupo() const;
    };
    using Cuerpo = nlohmann::json (Funciones::*)(const Contexto &);

    // Identity (FuncionesIdentidad.cpp).
    nlohmann::json miIdentidad(const Contexto &c);
    nlohmann::json guardarIdentidad(const Contexto &c);
    nlohmann::json handleDisponible(const Contexto &c);
    nlohmann::json reclamarHandle(const Contexto &c);
    // Membership (FuncionesMembresia.cpp).
    nlohmann::json crearEspacioPersonal(const Contexto &c);
    nlohmann::json unirseAEmpresa(const Contexto &c);
    nlohmann::json leerInvitacionCorreo(const Contexto &c);
    nlohmann::json responderInvitacion(const Contexto &c);
    nlohmann::json salirDeEmpresa(const Contexto &c);
    nlohmann::json resolverIngreso(const Contexto &c);
    // Invitations (FuncionesInvitaciones.cpp).
    nlohmann::json invitarUsuario(const Contexto &c);
    nlohmann::json enviarInvitacion(const Contexto &c);
    nlohmann::json regenerarCodigoInvitacion(const Contexto &c);
    bool esAdminDe(const std::string &uid, const std::string &empresaId);
    // PERMISSION_DENIED unless `uid` is an administrator of `empresaId` or holds invitarPersonas.
    void exigirQuienInvita(const std::string &uid, const std::string &empresaId);
    // Counts `cuantas` invitations of `uid`: false (or RESOURCE_EXHAUSTED) past kInvitacionesPorCuenta.
    bool quedanInvitaciones(const std::string &uid, int cuantas);
    void contarInvitaciones(const std::string &uid, int cuantas);
    // A branch's shifts in the catalogue document (FuncionesEmpresa.cpp).
    nlohmann::json guardarTurnosSucursal(const Contexto &c);
    // A catalogue value renamed in the catalogue, every profile and every position at once.
    nlohmann::json renombrarValorCatalogo(const Contexto &c);
    // Whether `uid` holds management right `permiso` in company `empresaId`, as the access rules
    // resolve it (administrators always).
    bool puedeEnEmpresa(const std::string &uid, const std::string &empresaId, std::string_view permiso);
    // E-mail codes (FuncionesCorreo.cpp).
    nlohmann::json correoTieneCuenta(const Contexto &c);
    nlohmann::json enviarCodigoCorreo(const Contexto &c);
    nlohmann::json verificarCodigoCorreo(const Contexto &c);
    nlohmann::json vincularCorreo(const Contexto &c);
    nlohmann::json marcarCorreoVerificado(const Contexto &c);
    // Device passes (FuncionesDispositivo.cpp).
    nlohmann::json registrarDispositivoCuenta(const Contexto &c);
    nlohmann::json cambiarACuenta(const Contexto &c);
    nlohmann::json entrarConPase(const Contexto &c);
    // Redeems the pass in `c.datos`, the try counted under `llamante` (and, with `grupo`, from
    // that address group: Cuentas::canjearPase).
    nlohmann::json canjearPase(const Contexto &c, const std::string &llamante, const std::string &grupo = {});
    nlohmann::json olvidarCuentaDispositivo(const Contexto &c);
    // People and company search (FuncionesBusqueda.cpp).
    nlohmann::json buscarGente(const Contexto &c);
    // Counts one search of `uid`; false when the minute's allowance is spent.
    bool contarBusqueda(const std::string &uid);
    // Account actions of the settings (FuncionesCuenta.cpp).
    nlohmann::json reclamarAdmin(const Contexto &c);
    nlohmann::json eliminarCuenta(const Contexto &c);
    // Thread index (FuncionesHilos.cpp).
    nlohmann::json construirIndiceHilos(const Contexto &c);

    // Shared steps.
    struct Miembro {
        std::string nombre;
        std::string handle;
        std::string fotoUrl;
        std::string rol = "member";   // the app reads "admin" or "member"
        std::string puestoId;
        std::string email;   // the account's verified address (none without one)
    };
    Miembro miembroDe(const std::string &uid);
    // The member document of `uid` in `empresaId` while he is a member: none when he is not listed
    // there, or was given "Dar de baja" (`activo` false), as the access rules read it (fichaDe).
    std::optional<db::Document> fichaActiva(const std::string &uid, const std::string &empresaId);
    // PERMISSION_DENIED (kDeBaja) when `uid` was given "Dar de baja" in `empresaId`: his member
    // document stays, and only an administrator lets him in again, whichever way he tries.
    void exigirNoDadoDeBaja(const std::string &uid, const std::string &empresaId);
    // Whether `uid` going (leaving, or deleting his account) would leave company `empresaId` without
    // an active administrator while another active member remains: he is its one active
    // administrator. The other administrators are read in `t`, so one stepping down meanwhile
    // makes its commit start over.
    bool dejaSinAdministrador(struct TransaccionFunciones &t, const std::string &uid, const std::string &empresaId);
    std::string handleDe(const std::string &uid);
    // Adds `uid` to company `empresaId` (member document and membership list)
    // and drops a pending invitation of that company (its copy and the service's record). Gives
    // the company's name. With `secreto`, only while the service's record of the invitation by @
    // still holds that digest (PERMISSION_DENIED otherwise): accepting uses it up, once.
    // `ademas` writes in the same transaction what comes with the entry (a join request's
    // answer), so the entry's commit knows who let him in.
    std::string agregarMiembro(const std::string &uid, const std::string &empresaId, Miembro m,
                               const std::string &secreto = {},
                               const std::function<void(struct TransaccionFunciones &)> &ademas = {});
    // Takes handle `h` for `uid` in one transaction, releasing the one held before. A handle
    // reglas::handleTomable refuses, or another's, is Ocupado; a change of a handle already held
    // is refused (Pronto) within 30 days of a stamped change, and stamps the new one
    // (`cambiadoEn`), whichever function asked. The first handle a person takes is no change.
    enum class TomaHandle { Tomado, Ocupado, Pronto };
    TomaHandle tomarHandle(const std::string &uid, const std::string &h);
    std::vector<std::string> sugerenciasHandle(const std::string &base, const std::string &nombre, const std::string &uid);

    // Store access that turns failures into UNAVAILABLE replies.
    std::optional<db::Document> leer(const std::string &ruta);
    std::vector<db::Document> consultar(const db::Query &consulta);
    // Runs `cuerpo` until its transaction commits without a conflict (a few tries).
    void transaccion(const std::function<void(struct TransaccionFunciones &)> &cuerpo);

    Cuentas &m_cuentas;
    DocumentosFunciones &m_docs;
    Correo &m_correo;
    Opciones m_op;
    std::map<QString, Cuerpo> m_tabla;
    std::mutex m_mutexBusquedas;
    std::map<std::string, std::deque<qint64>> m_busquedas;   // uid -> times of the last minute's searches
};

// What `transaccion` hands its body: reads that remember their versions and
// the writes to commit.
struct TransaccionFunciones {
    DocumentosFunciones &docs;
    db::Transaction tx;
    std::optional<db::Document> leer(const std::string &ruta);
    void poner(const std::string &ruta, db::Value datos, std::vector<db::FieldPath> marcas = {});
    void fusionar(const std::string &ruta, db::Value datos, std::vector<db::FieldPath> marcas = {});
    void borrar(const std::string &ruta);
};

// Path from text; an id with a "/" or an empty one is refused as INVALID_ARGUMENT.
db::Path rutaFunciones(const std::string &texto);

} // namespace service

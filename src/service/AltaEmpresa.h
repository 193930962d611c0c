#pragma once
// A company made by the operator of a standalone service (`tandelo-servicio --crear-empresa`),
// so that a team on a fresh server has one to join:
//
//     auto docs = service::documentosDe(servicio);
//     service::AltaEmpresa alta = service::crearEmpresa(*docs, "Panadería Sur", "panaderia.sur");
//     if (!alta.error.empty()) … show it …
//     alta.id, alta.codigo, service::enlaceUnirse(alta.codigo)
//
// The document `empresas/{id}` carries what the join function (unirseAEmpresa) and the app
// read: `nombre`, `codigoInvitacion`, `requiereAprobacion` (false) and, with a handle,
// `handle`, reserved as `handles/{h}` with `tipo: "empresa"` in the same transaction. Nobody
// is a member yet: whoever joins with the code comes in as a member ("member"); the public @
// alone, or a company that requires approval, gives a join request an administrator answers.
// The first administrator is named by e-mail (`correoAdministrador`): kept in
// `administradoresPendientes/{id}` (server-only) until the account with that verified address
// takes it (Funciones::tomarAdministraciones).
#include <string>

namespace service {

class DocumentosFunciones;

struct AltaEmpresa {
    std::string id;
    std::string nombre;   // cleaned of extra white space
    std::string codigo;   // the join code, e.g. "K7QX-9M2P"
    std::string handle;   // normalised, without "@"; empty when none was given
    std::string correoAdministrador;   // normalised; empty when none was given
    std::string error;    // Spanish; when set nothing was written
};

struct OpcionesAltaEmpresa {
    std::string handle;                // the public @ (optional)
    std::string correoAdministrador;   // the first administrator's e-mail (optional)
    bool requiereAprobacion = false;   // every entry waits for an administrator's approval
};

// Creates the company; a taken, reserved or malformed handle, an invalid e-mail, or a name the
// rules refuse, gives an error and writes nothing.
AltaEmpresa crearEmpresa(DocumentosFunciones &docs, const std::string &nombre, const OpcionesAltaEmpresa &opciones);
AltaEmpresa crearEmpresa(DocumentosFunciones &docs, const std::string &nombre, const std::string &handle = {});

// The join link the app opens for a code: tandelo://unirse?codigo=…
std::string enlaceUnirse(const std::string &codigo);

} // namespace service

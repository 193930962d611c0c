#pragma once
// The signed-in session at start-up: the session model (AuthModel), the session kept between
// launches, and the seams the model calls (the model sits below the gate, the permissions and
// the app shell, so the app fills them). Made once the authentication and functions clients
// exist; it must live as long as they do (ConexionServicio keeps it). GUI thread only.
//
//     TaArranqueSesion sesion(auth, callable, llavero, "tandelo.sesion.v1.integrado");
//     co_await sesion.restaurar();   // the stored session signs in again; then the model follows
//     sesion.authModel().user();
//
// The refresh token is kept in the keychain item `itemSesion` (service "io.tandelo.cuentas"),
// never in a plain file nor the log; without a reachable keychain the session lasts this run.
#include "gate/TaNube.h"
#include "gate/TaIdentidadNube.h"
#include "model/sesion/AuthModel.h"

#include <memory>

namespace auth {
class Auth;
}
namespace functions {
class Callable;
}
class TaLlavero;

class TaArranqueSesion {
public:
    // `itemSesion` empty: the session is not kept between launches.
    TaArranqueSesion(auth::Auth &auth, functions::Callable &callable, TaLlavero *llavero = nullptr,
                     QString itemSesion = {});
    ~TaArranqueSesion();   // takes the seams down again
    TaArranqueSesion(const TaArranqueSesion &) = delete;
    TaArranqueSesion &operator=(const TaArranqueSesion &) = delete;

    // Reads the kept session, signs it in again (a refused one is forgotten; a network failure
    // keeps it for the next launch) and then starts the session model. Once.
    QCoro::Task<> restaurar();
    bool restaurada() const { return m_restaurada; }

    // The session model of the whole app (started by restaurar()).
    AuthModel &authModel() { return m_authModel; }

    // The cloud-function call the model's stores take (WorkspaceModel).
    TaLlamadaNube llamadaNube() const { return ajustesLlamadaNube(m_canal); }
    const TaCanal &canal() const { return m_canal; }

private:
    struct Almacen;
    auth::Auth &m_auth;
    TaCanal m_canal;
    TaIdentidadNube m_identidad;
    AuthModel m_authModel;
    std::shared_ptr<Almacen> m_almacen;
    bool m_restaurada = false;
    bool m_restaurando = false;
};

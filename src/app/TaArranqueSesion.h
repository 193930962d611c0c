#pragma once
// Start-up of the session's seams: the model sits below the gate, the
// permissions and the app shell, so the app fills what the model calls
// through them. Call once the authentication and functions clients exist;
// the returned object must live as long as they do (the app keeps it).
#include "gate/AjustesNube.h"
#include "gate/TaIdentidadNube.h"

#include <memory>

namespace auth {
class Auth;
}
namespace functions {
class Callable;
}

class TaArranqueSesion {
public:
    TaArranqueSesion(auth::Auth &auth, functions::Callable &callable);
    ~TaArranqueSesion();   // takes the seams down again
    TaArranqueSesion(const TaArranqueSesion &) = delete;
    TaArranqueSesion &operator=(const TaArranqueSesion &) = delete;

    // The cloud-function call the model's stores take (WorkspaceModel).
    TaLlamadaNube llamadaNube() const { return ajustesLlamadaNube(m_canal); }
    const AjustesCanal &canal() const { return m_canal; }

private:
    AjustesCanal m_canal;
    TaIdentidadNube m_identidad;
};

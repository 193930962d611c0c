#pragma once
// Who is calling the service. Every read, listen, write and function call carries one;
// the access rules decide on it. Built only by the service itself: from a token the
// installed verifier accepted, or as the server's own identity for work done by functions.
#include <string>

namespace service {

struct Identidad {
    std::string uid;          // empty: nobody signed in (or a token the verifier refused)
    std::string correo;       // e-mail of the account, when the verifier knows it
    bool servidor = false;    // the service's own functions: the access rules do not apply

    bool autenticada() const { return servidor || !uid.empty(); }

    static Identidad anonima() { return {}; }
    static Identidad usuario(std::string uid, std::string correo = {})
    {
        return Identidad{std::move(uid), std::move(correo), false};
    }
    static Identidad delServidor() { return Identidad{{}, {}, true}; }

    friend bool operator==(const Identidad &, const Identidad &) = default;
};

} // namespace service

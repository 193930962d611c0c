#pragma once
// Who is calling the service. Every read, listen, write and function call carries one;
// the access rules decide on it. Built only by the service itself: from a token the
// installed verifier accepted, or as the server's own identity for work done by functions.
#include <QtGlobal>

#include <functional>
#include <memory>
#include <string>

namespace service {

struct Identidad {
    std::string uid;          // empty: nobody signed in (or a token the verifier refused)
    std::string correo;       // e-mail of the account, when the verifier knows it
    bool servidor = false;    // the service's own functions: the access rules do not apply
    // From a token: when it expires (ms since the epoch; 0: no expiry) and the sign-in
    // session it was minted under (opaque; empty: none). Holders that keep an identity
    // (a WebSocket channel) ask ControlSesiones whether it still stands.
    qint64 expiraMs = 0;
    std::string sesion;
    // Whether `correo` is proved (the account's verified address): the rules take it as the
    // member's own address (ReglasEmpresa.cpp, a member card's `email`).
    bool correoVerificado = false;
    // From a token: when its bearer last proved a credential (ms since the epoch; 0: unknown),
    // for what asks for a recent sign-in (a device pass).
    qint64 entradaMs = 0;

    bool autenticada() const { return servidor || !uid.empty(); }

    static Identidad anonima() { return {}; }
    static Identidad usuario(std::string uid, std::string correo = {})
    {
        return Identidad{std::move(uid), std::move(correo), false};
    }
    static Identidad delServidor() { return Identidad{{}, {}, true}; }

    // The same caller: a refreshed token of the same account is the same identity to the
    // access rules and to listens, whatever its expiry or session.
    friend bool operator==(const Identidad &a, const Identidad &b)
    {
        return a.uid == b.uid && a.correo == b.correo && a.servidor == b.servidor;
    }
};

// What the accounts store plugs in so that a holder of an identity can tell whether it still
// stands after it was verified. Both are thread-safe and cheap.
struct ControlSesiones {
    // Milliseconds the identity still stands; 0 once it ended (token expired, session signed
    // out, password changed or reset, account disabled).
    std::function<qint64(const Identidad &)> restante;
    // Calls `aviso` (on any thread) each time sessions end; it lasts as long as the handle.
    std::function<std::shared_ptr<void>(std::function<void()> aviso)> alTerminar;
};

} // namespace service

#pragma once
// What a company hands out to bring people in, and what the invitation sheet says about it:
// the join link and its ready-made message, the report of an e-mail invitation's reply, and
// the send button's words. Pure functions; any thread.
#include <QJsonObject>
#include <QString>

namespace InvitacionEmp {

// The join link on the service's web host: "/unirse" with "empresa=@handle" (every "@" removed,
// then trimmed, one put back; never encoded) and "codigo=" the trimmed code, percent-encoded so
// that nothing in it can end the value or add another ("&", "=", "+", "#", "%" and spaces are
// encoded); either left out when empty, and no "?" without both.
QString link(const QString &handle, const QString &codigo, const QString &host = QStringLiteral("tandelo.app"));
// The invitation message around that link: "Únete a {empresa} en Tandelo 💬", what the app is
// for, the link on a line of its own and how to use it (with the code, plain, when there is one).
QString texto(const QString &empresa, const QString &handle, const QString &codigo,
              const QString &host = QStringLiteral("tandelo.app"));
// The same message around a link already made (the sheet's, which on a standalone service is the
// app's own form of it).
// `alMomento`: the link or the code lets its holder in at once (the company asks for no approval).
QString textoConEnlace(const QString &empresa, const QString &enlace, const QString &codigo, bool alMomento = false);

struct Informe {
    QString texto;
    bool fallo = false;   // shown in red
    friend bool operator==(const Informe &, const Informe &) = default;
};
// The report of an "enviarInvitacion" reply, one paragraph: when it was sent ("enviado"), how
// many went out, how many did not, who was already in the team, how many days each personal link
// lasts ("caducaDias") and what was not recognised as an address; otherwise why nothing went out
// ("motivo": no address, the sending limit, everybody already in, no sender, anything else). A
// failure (shown in red) for the limit and for an unknown reason.
Informe informeEnvio(const QJsonObject &respuesta);
// "Enviando…", "Enviar 1 invitación", "Enviar 3 invitaciones", "Enviar invitaciones".
QString textoBotonCorreos(int cuantas, bool enviando);

} // namespace InvitacionEmp

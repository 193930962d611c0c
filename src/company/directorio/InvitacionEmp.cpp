/*
 * Words the invitation to a company and the report of what the server answered. texto builds the
 * address with link and hands it to textoConEnlace, which can also be called directly with a link
 * made elsewhere. informeEnvio reads the reply field by field, tolerating absent or mistyped ones,
 * and chooses the sentences and whether they count as a failure. No state is kept, so a result
 * depends only on the arguments.
 */
#include "company/directorio/InvitacionEmp.h"

#include "company/directorio/TroceoCorreos.h"
#include "model/chats/FuncionesComunes.h"

#include <QJsonArray>
#include <QUrl>

namespace InvitacionEmp {

// The handle "@acme" and the code "A&B" end in "/unirse?empresa=@acme&codigo=A%26B".
QString link(const QString &handle, const QString &codigo, const QString &host)
{
    QString h = handle;
    // Trimming comes after the "@" is removed, because that can uncover blanks: "@ acme" must
    // become "acme".
    h.remove(QLatin1Char('@'));
    h = taSinEspaciosNiTabs(h);
    const QString c = taSinEspaciosNiTabs(codigo);
    QStringList partes;
    if (!h.isEmpty())
        partes << QStringLiteral("empresa=@") + h;
    // The second argument lists the characters left as they are. The encoded result is plain
    // ASCII, so reading it as Latin-1 loses nothing.
    if (!c.isEmpty())
        partes << QStringLiteral("codigo=") + QString::fromLatin1(QUrl::toPercentEncoding(c, "-._~!$'()*,;:@/?"));
    const QString base = QStringLiteral("https://") + host + QStringLiteral("/unirse");
    return partes.isEmpty() ? base : base + QLatin1Char('?') + partes.join(QLatin1Char('&'));
}

// Leaves alMomento at its default, so this message speaks of an administrator's approval even with
// a code.
QString texto(const QString &empresa, const QString &handle, const QString &codigo, const QString &host)
{
    return textoConEnlace(empresa, link(handle, codigo, host), codigo);
}

// The link is inserted as given and is not compared with the code, so the caller must pass a pair
// that belongs together.
QString textoConEnlace(const QString &empresa, const QString &enlace, const QString &codigo, bool alMomento)
{
    const QString c = taSinEspaciosNiTabs(codigo);
    // Without a code the link only finds the company by its @: that always waits for approval.
    const bool entra = alMomento && !c.isEmpty();
    // entra chooses the verb here and the closing sentence below; both must follow it or the
    // message would contradict itself.
    QString r = QStringLiteral("Únete a ") + empresa
                + QStringLiteral(" en Tandelo 💬\n\nTandelo es nuestra app para coordinar al equipo: chats, tareas, anuncios y "
                                 "agenda en un solo lugar.\n\nDescarga la app y ")
                + (entra ? QStringLiteral("entra") : QStringLiteral("pide entrar"))
                + QStringLiteral(" a nuestro equipo con este enlace:\n") + enlace
                + QStringLiteral("\n\n¿Ya tienes Tandelo? Pega este enlace");
    // The sentence about pasting the link is still open here, so the code and either ending must
    // continue it, starting with a space.
    if (!c.isEmpty())
        r += QStringLiteral(" o escribe el código ") + c;
    return r + (entra ? QStringLiteral(" en «Unirse a una empresa» y entras al momento.")
                      : QStringLiteral(" en «Unirse a una empresa». Un administrador aprueba tu entrada."));
}

// A sent reply is reported in full and returns before any reason is looked at; the reasons only
// matter when nothing was sent.
Informe informeEnvio(const QJsonObject &respuesta)
{
    // A field that is absent or not a list counts as 0.
    const auto cuenta = [&](const char *clave) {
        const QJsonValue v = respuesta.value(QLatin1String(clave));
        return v.isArray() ? v.toArray().size() : 0;
    };
    // The names as the server gave them: only its texts (one of another kind drops the whole
    // list of unrecognised entries, and only itself from the members').
    QStringList invalidos, dentro;
    if (const QJsonValue v = respuesta.value(QLatin1String("invalidos")); v.isArray()) {
        for (const QJsonValue &e : v.toArray()) {
            if (!e.isString()) {
                invalidos.clear();
                break;
            }
            invalidos << e.toString();
        }
    }
    if (const QJsonValue v = respuesta.value(QLatin1String("yaMiembros")); v.isArray())
        for (const QJsonValue &e : v.toArray())
            if (e.isString())
                dentro << e.toString();

    // Only a JSON true enters here; a 1 or the text "true" goes on to the reasons.
    if (respuesta.value(QLatin1String("enviado")).toBool(false) && respuesta.value(QLatin1String("enviado")).isBool()) {
        const qsizetype enviados = cuenta("enviados"), fallidos = cuenta("fallidos");
        // The parts are chained in a fixed order. With 3 sent, 2 failed and 2 already in: "Se
        // enviaron 3 invitaciones. No salieron 2: reintenta con esos. 2 ya estaban en el equipo."
        QString t = enviados == 1 ? QStringLiteral("Invitación enviada.") : QStringLiteral("Se enviaron %1 invitaciones.").arg(enviados);
        if (fallidos > 0)
            t += QStringLiteral(" No salieron %1: reintenta con esos.").arg(fallidos);
        if (dentro.size() == 1)
            t += QLatin1Char(' ') + dentro.first() + QStringLiteral(" ya estaba en el equipo.");
        else if (dentro.size() > 1)
            t += QStringLiteral(" %1 ya estaban en el equipo.").arg(dentro.size());
        // A fraction is cut to whole days, 7.9 giving 7; below one day the sentence is left out.
        if (const QJsonValue dias = respuesta.value(QLatin1String("caducaDias")); dias.isDouble() && qint64(dias.toDouble()) >= 1)
            t += QStringLiteral(" El enlace de cada persona caduca en %1 días.").arg(qint64(dias.toDouble()));
        if (!invalidos.isEmpty())
            t += QStringLiteral(" No reconocimos: ") + invalidos.join(QStringLiteral(", ")) + QLatin1Char('.');
        // Not shown as a failure even when some addresses failed, since the text already says so.
        return {t, false};
    }
    // An absent reason, or one that isn't text, becomes an empty string and ends in the general
    // message at the bottom.
    const QString motivo = respuesta.value(QLatin1String("motivo")).toString();
    if (motivo == QLatin1String("sin_correos"))
        return {QStringLiteral("No reconocimos ningún correo en lo que pegaste."), false};
    if (motivo == QLatin1String("limite"))
        return {QStringLiteral("Llegaste al tope de invitaciones por ahora. Espera un rato y manda las que faltan."), true};
    if (motivo == QLatin1String("ya_miembros")) {
        // The reply may carry this reason without usable names, so the wording must work without
        // them.
        if (dentro.isEmpty())
            return {QStringLiteral("Esa persona ya está en tu equipo: no hizo falta mandar nada."), false};
        if (dentro.size() == 1)
            return {dentro.first() + QStringLiteral(" ya está en tu equipo: no hizo falta mandar nada."), false};
        return {QStringLiteral("Esas %1 personas ya están en tu equipo: no hizo falta mandar nada. Son ").arg(dentro.size())
                    + dentro.join(QStringLiteral(", ")) + QLatin1Char('.'),
                false};
    }
    // Not a failure: the link can still be shared by hand, and the text points to it.
    if (motivo == QLatin1String("sin_remitente") || motivo == QLatin1String("remitente_no_verificado"))
        return {QStringLiteral("Todavía no mandamos correos desde Tandelo. Comparte el enlace de abajo: llega igual por WhatsApp y "
                               "tú apruebas la entrada."),
                false};
    return {QStringLiteral("No se pudo enviar el correo. Reintenta en un momento."), true};
}

// Sending wins over the count. Zero or a negative count gets the label without a number.
QString textoBotonCorreos(int cuantas, bool enviando)
{
    if (enviando)
        return QStringLiteral("Enviando…");
    if (cuantas == 1)
        return QStringLiteral("Enviar 1 invitación");
    if (cuantas >= 2)
        return QStringLiteral("Enviar %1 invitaciones").arg(cuantas);
    return QStringLiteral("Enviar invitaciones");
}

} // namespace InvitacionEmp

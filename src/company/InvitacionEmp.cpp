#include "company/InvitacionEmp.h"

#include "company/TroceoCorreos.h"

#include <QJsonArray>
#include <QUrl>

namespace InvitacionEmp {

namespace {

// Spaces and tabs at both ends (line breaks stay).
QString sinBlancos(const QString &s)
{
    qsizetype a = 0, b = s.size();
    const auto blanco = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    while (a < b && blanco(s.at(a)))
        ++a;
    while (b > a && blanco(s.at(b - 1)))
        --b;
    return s.mid(a, b - a);
}

QString plural(qsizetype n, const char *uno, const char *varios)
{
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? uno : varios);
}

} // namespace

QString link(const QString &handle, const QString &codigo, const QString &host)
{
    QString h = handle;
    h.remove(QLatin1Char('@'));
    h = sinBlancos(h);
    const QString c = sinBlancos(codigo);
    QStringList partes;
    if (!h.isEmpty())
        partes << QStringLiteral("empresa=@") + h;
    if (!c.isEmpty())
        partes << QStringLiteral("codigo=") + QString::fromLatin1(QUrl::toPercentEncoding(c, "-._~!$'()*,;:@/?"));
    const QString base = QStringLiteral("https://") + host + QStringLiteral("/unirse");
    return partes.isEmpty() ? base : base + QLatin1Char('?') + partes.join(QLatin1Char('&'));
}

QString texto(const QString &empresa, const QString &handle, const QString &codigo, const QString &host)
{
    const QString c = sinBlancos(codigo);
    QString r = QStringLiteral("Únete a ") + empresa
                + QStringLiteral(" en Tandelo 💬\n\nTandelo es nuestra app para coordinar al equipo: chats, tareas, anuncios y "
                                 "agenda en un solo lugar.\n\nDescarga la app y pide entrar a nuestro equipo con este enlace:\n")
                + link(handle, c, host) + QStringLiteral("\n\n¿Ya tienes Tandelo? Pega este enlace");
    if (!c.isEmpty())
        r += QStringLiteral(" o escribe el código ") + c;
    return r + QStringLiteral(" en «Unirse a una empresa». Un administrador aprueba tu entrada.");
}

Informe informeEnvio(const QJsonObject &respuesta)
{
    const QStringList enviados = TroceoCorreos::textos(respuesta.value(QLatin1String("enviados")));
    const QStringList dentro = TroceoCorreos::textos(respuesta.value(QLatin1String("yaMiembros")));
    const QStringList fallidos = TroceoCorreos::textos(respuesta.value(QLatin1String("fallidos")));
    const QStringList invalidos = TroceoCorreos::textos(respuesta.value(QLatin1String("invalidos")));
    QStringList partes;
    if (!enviados.isEmpty()) {
        QString t = enviados.size() == 1 ? QStringLiteral("Se envió 1 invitación") : QStringLiteral("Se enviaron %1 invitaciones").arg(enviados.size());
        const int dias = respuesta.value(QLatin1String("diasExpira")).toInt();
        if (dias > 0)
            t += QStringLiteral(" (caducan en %1 días)").arg(dias);
        partes << t;
    }
    if (!dentro.isEmpty())
        partes << plural(dentro.size(), "ya es del equipo", "ya son del equipo");
    if (!fallidos.isEmpty()) {
        QString t = plural(fallidos.size(), "no salió", "no salieron");
        const QString motivo = respuesta.value(QLatin1String("motivo")).toString();
        if (motivo == QLatin1String("sin_remitente"))
            t += QStringLiteral(": el servicio no tiene correo configurado");
        else if (motivo == QLatin1String("proveedor"))
            t += QStringLiteral(": el servidor de correo no respondió");
        else if (motivo == QLatin1String("correo"))
            t += QStringLiteral(": la dirección no se puede usar");
        partes << t;
    }
    if (!invalidos.isEmpty())
        partes << plural(invalidos.size(), "no es un correo", "no son correos");
    if (partes.isEmpty())
        return {QStringLiteral("No se envió ninguna invitación."), true};
    return {partes.join(QStringLiteral(" · ")) + QLatin1Char('.'), enviados.isEmpty() && (!fallidos.isEmpty() || !invalidos.isEmpty())};
}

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

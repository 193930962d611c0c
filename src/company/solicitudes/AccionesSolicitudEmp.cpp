/*
 * Decides which actions a request offers in each place and writes the texts of its detail and its
 * row. The action lists hold only descriptions, an AccionSolicitud with its label, icon,
 * destructive flag and colour; nothing here carries an action out or changes the request. The
 * functions keep no state: the user, the permission, the locale and the current time come in as
 * arguments, so the same input gives the same list or text apart from the local time zone. Order
 * within a list is part of the result.
 */
#include "company/solicitudes/AccionesSolicitudEmp.h"

#include "company/comun/TiempoRelativoEmp.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaMemoriaColor.h"

namespace {

using A = AccionSolicitud;

EntradaAccionSolicitud entrada(A a, const char *titulo, const char *icono, bool destructiva = false, TaColor color = {})
{
    return {a, QString::fromUtf8(titulo), QString::fromUtf8(icono), destructiva, color};
}

// The first value is for the dark theme and the second for the light one; swapping them would
// still compile. The pair is then passed through taProfundizaParaBlanco, unlike the plain
// taDinamico colour that detalle gives "Poner en proceso".
TaColor tinta(quint32 oscuro, quint32 claro)
{
    return taProfundizaParaBlanco(taDinamico(oscuro, claro), 4.5);
}

} // namespace

namespace AccionesSolicitudEmp {

bool abiertaMia(const SolicitudEmpresa &s, const QString &miUid)
{
    // The empty check comes first because an unknown user would otherwise match a request whose
    // solicitanteUid is empty too and be offered its cancellation.
    return !miUid.isEmpty() && s.solicitanteUid == miUid && EstadoSolicitud::abierta(s.estado);
}

QList<EntradaAccionSolicitud> menu(const SolicitudEmpresa &s, const QString &miUid, bool puedeAprobar)
{
    // Someone who may decide on another's request in bucket 0 gets five entries, from "Poner en
    // proceso" to "Copiar título". An applicant who can't decide but whose request is open gets
    // three: copy, separator and cancel. Someone who is both gets the two groups together.
    QList<EntradaAccionSolicitud> r;
    if (s.puedeDecidir(miUid, puedeAprobar)) {
        if (EstadoSolicitud::cubeta(s.estado) == 0)
            r.append(entrada(A::enProceso, "Poner en proceso", "arrow.triangle.2.circlepath"));
        r.append(entrada(A::realizada, "Marcar realizada", "checkmark.seal.fill"));
        r.append(entrada(A::rechazar, "Rechazar", "xmark", true));
        r.append(entrada(A::observadores, "Agregar observadores", "eye"));
    }
    // Added without a condition, so the menu is never empty and the separator below always has an
    // entry above it.
    r.append(entrada(A::copiarTitulo, "Copiar título", "doc.on.doc"));
    if (abiertaMia(s, miUid)) {
        r.append(entrada(A::separador, "", ""));
        r.append(entrada(A::cancelar, "Cancelar solicitud", "trash", true));
    }
    return r;
}

QList<EntradaAccionSolicitud> izquierda(const SolicitudEmpresa &s, const QString &miUid, bool puedeAprobar)
{
    if (!s.puedeDecidir(miUid, puedeAprobar))
        return {};
    // "Realizada" stays first whether or not "En proceso" follows, which depends on the request
    // still being in bucket 0.
    QList<EntradaAccionSolicitud> r{entrada(A::realizada, "Realizada", "checkmark.seal.fill", false, tinta(0xFF30D158, 0xFF34C759))};
    if (EstadoSolicitud::cubeta(s.estado) == 0)
        r.append(entrada(A::enProceso, "En proceso", "arrow.triangle.2.circlepath", false, tinta(0xFF0091FF, 0xFF0088FF)));
    return r;
}

QList<EntradaAccionSolicitud> derecha(const SolicitudEmpresa &s, const QString &miUid, bool puedeAprobar)
{
    QList<EntradaAccionSolicitud> r;
    if (s.puedeDecidir(miUid, puedeAprobar)) {
        r.append(entrada(A::rechazar, "Rechazar", "xmark", true, tinta(0xFFFF4245, 0xFFFF383C)));
        r.append(entrada(A::observadores, "Observadores", "eye", false, tinta(0xFFDB34F2, 0xFFCB30E0)));
    }
    // Independent of the right to decide: an applicant who can't decide gets "Cancelar" alone, and
    // one who can gets it third.
    if (abiertaMia(s, miUid))
        r.append(entrada(A::cancelar, "Cancelar", "slash.circle", true, tinta(0xFFFF9230, 0xFFFF8D28)));
    return r;
}

QList<QList<EntradaAccionSolicitud>> detalle(const SolicitudEmpresa &s, bool esMia, bool puedeDecidir)
{
    // Each inner list is one row of the detail. A request in bucket 0 gives a decider three rows
    // of one, two and one entries; outside that bucket the first row is missing. The caller has
    // already worked out esMia and puedeDecidir, so neither is checked against a user here.
    QList<QList<EntradaAccionSolicitud>> filas;
    if (puedeDecidir) {
        if (EstadoSolicitud::cubeta(s.estado) == 0)
            filas.append({entrada(A::enProceso, "Poner en proceso", "arrow.triangle.2.circlepath", false,
                                  taDinamico(0xFF0091FF, 0xFF0088FF))});
        filas.append({entrada(A::realizada, "Marcar realizada", "checkmark.seal.fill", false, tinta(0xFF30D158, 0xFF34C759)),
                      entrada(A::rechazar, "Rechazar", "xmark", true)});
        filas.append({entrada(A::observadores, "Agregar observadores", "eye")});
    }
    // Deciding takes precedence: an applicant who can also decide gets only the rows above,
    // whereas menu and derecha add the cancellation for that same person.
    if (esMia && !puedeDecidir) {
        // Confirming is offered only until completadaTs is set, the date that campos shows as
        // "Cerrada por el solicitante".
        if (s.estado == QLatin1String("Aprobada") && !s.completadaTs)
            filas.append({entrada(A::confirmarCierre, "Confirmar que ya se cumplió", "checkmark.circle.fill")});
        if (EstadoSolicitud::abierta(s.estado))
            filas.append({entrada(A::cancelar, "Cancelar solicitud", "trash", true)});
    }
    return filas;
}

} // namespace AccionesSolicitudEmp

namespace DetalleSolicitudEmp {

QList<std::pair<QString, QString>> campos(const SolicitudEmpresa &s, const QLocale &locale)
{
    // The conversion to local time must come before taking the date: 02:00 UTC on the 5th is still
    // the 4th at UTC-6.
    const auto dia = [&](const QDateTime &f) { return locale.toString(f.toLocalTime().date(), QStringLiteral("d 'de' MMMM 'de' yyyy")); };
    // The date follows a fixed pattern while the time uses the locale's short format, so the 12 or
    // 24 hour style is the locale's.
    const auto conHora = [&](const QDateTime &f) {
        return locale.toString(f.toLocalTime(), QStringLiteral("d 'de' MMMM 'de' yyyy, ")) +
               locale.toString(f.toLocalTime().time(), QLocale::ShortFormat);
    };
    // Rows appear in a fixed order and only for values that are present; presence is what counts,
    // so a request with 0 days still gets its "Días" row.
    QList<std::pair<QString, QString>> r;
    if (s.fechaInicio)
        r.append({QStringLiteral("Desde"), dia(*s.fechaInicio)});
    if (s.fechaFin)
        r.append({QStringLiteral("Hasta"), dia(*s.fechaFin)});
    if (s.dias)
        r.append({QStringLiteral("Días"), QString::number(*s.dias)});
    if (s.monto) {
        // A blank request carrying just the amount is passed to datoClave, so the amount is
        // formatted by the same code as in the list's row and the dates or days of the real
        // request can't take its place.
        SolicitudEmpresa solo;
        solo.monto = s.monto;
        r.append({QStringLiteral("Monto"), solo.datoClave(locale)});
    }
    if (!s.extra.isEmpty())
        r.append({tipoSolicitudInfo(s.tipo).extra.value_or(QStringLiteral("Detalle")), s.extra});
    if (s.ts)
        r.append({QStringLiteral("Creada"), conHora(*s.ts)});
    if (s.resueltaTs)
        r.append({QStringLiteral("Resuelta"), conHora(*s.resueltaTs)});
    if (s.completadaTs)
        r.append({QStringLiteral("Cerrada por el solicitante"), conHora(*s.completadaTs)});
    return r;
}

QString verboActividad(const QString &tipo)
{
    if (tipo == u"creado") return QStringLiteral("creó la solicitud");
    if (tipo == u"comentado") return QStringLiteral("comentó");
    if (tipo == u"comenzado") return QStringLiteral("la puso en proceso");
    if (tipo == u"completado") return QStringLiteral("la marcó realizada");
    if (tipo == u"rechazado") return QStringLiteral("la rechazó");
    if (tipo == u"evidencia" || tipo == u"adjunto") return QStringLiteral("adjuntó evidencia");
    // Any type not listed above, including an empty one, reads as an edit, so a new kind of
    // activity needs its own line before this.
    return QStringLiteral("la editó");
}

} // namespace DetalleSolicitudEmp

namespace FilaSolicitudEmp {

QString subtitulo(const SolicitudEmpresa &s, const QString &nombreSolicitante, const QLocale &locale)
{
    QStringList partes{s.tipo};
    // The name given by the caller wins, and the one stored in the request is the fallback. If
    // both are empty the part is left out, so the line never shows two separators in a row.
    const QString nombre = nombreSolicitante.isEmpty() ? s.solicitante : nombreSolicitante;
    if (!nombre.isEmpty())
        partes.append(nombre);
    if (const QString dato = s.datoClave(locale); !dato.isEmpty())
        partes.append(dato);
    return partes.join(QStringLiteral(" · "));
}

bool sinAtender(const SolicitudEmpresa &s, const QDateTime &ahora)
{
    return s.estado == QLatin1String("Nueva") && s.antigua(ahora);
}

QString lineaTiempo(const SolicitudEmpresa &s, const QDateTime &ahora)
{
    // Takes the first date that is set in this order of preference, without comparing them: with
    // no actualizadaTs, resueltaTs is used even if completadaTs is later.
    const std::optional<QDateTime> &ultimo = s.actualizadaTs ? s.actualizadaTs : s.resueltaTs ? s.resueltaTs : s.completadaTs;
    // Without a creation date there is nothing to count from: any later date is shown as an
    // update, and with none of them the request reads as still being sent.
    if (!s.ts)
        return ultimo ? QStringLiteral("Actualizada ") + tiempoRelativoEmp(*ultimo, ahora) : QStringLiteral("Enviando…");
    // Tested before sinAtender, so an old "Nueva" request that was updated shows its update and
    // not the unattended notice. Reading ultimo here relies on fueActualizada being true only when
    // one of the three dates exists.
    if (s.fueActualizada())
        return QStringLiteral("Actualizada ") + tiempoRelativoEmp(*ultimo, ahora);
    if (sinAtender(s, ahora))
        return QStringLiteral("Sin atender · creada ") + tiempoRelativoEmp(*s.ts, ahora);
    return QStringLiteral("Creada ") + tiempoRelativoEmp(*s.ts, ahora);
}

QString ayudaAdjuntos(qsizetype n)
{
    // Only exactly 1 takes the singular, so zero reads "0 adjuntos".
    return n == 1 ? QStringLiteral("1 adjunto") : QStringLiteral("%1 adjuntos").arg(n);
}

} // namespace FilaSolicitudEmp

/*
 * Decides which actions a company request offers to a user in each place (menu, left and right
 * sides, detail) and writes the texts of its list row. Every list is built afresh from the
 * request's state and the user's rights, with entries in display order. Two rights drive them:
 * deciding on the request, and being the requester of one still open. Nothing is carried out here;
 * callers act on the AccionSolicitud in the entry.
 */
#include "company/AccionesSolicitudEmp.h"

#include "company/TiempoRelativoEmp.h"
#include "theme/TaColor.h"
#include "theme/TaMemoriaColor.h"

namespace {

using A = AccionSolicitud;

EntradaAccionSolicitud entrada(A a, const char *titulo, const char *icono, bool destructiva = false, TaColor color = {})
{
    return {a, QString::fromUtf8(titulo), QString::fromUtf8(icono), destructiva, color};
}

// Used for the entries with a strong colour; "Poner en proceso" in detalle keeps the plain colour
// pair instead.
TaColor tinta(quint32 oscuro, quint32 claro)
{
    return taProfundizaParaBlanco(taDinamico(oscuro, claro), 4.5);
}

} // namespace

namespace AccionesSolicitudEmp {

// The empty check matters: without it, a user with no uid would match a request that has no
// requester uid.
bool abiertaMia(const SolicitudEmpresa &s, const QString &miUid)
{
    return !miUid.isEmpty() && s.solicitanteUid == miUid && EstadoSolicitud::abierta(s.estado);
}

// Copying the title is always there, so the menu is never empty. A requester who may not decide
// gets three entries on an open request: copy, separator and cancel.
QList<EntradaAccionSolicitud> menu(const SolicitudEmpresa &s, const QString &miUid, bool puedeAprobar)
{
    QList<EntradaAccionSolicitud> r;
    if (s.puedeDecidir(miUid, puedeAprobar)) {
        // Offered only in bucket 0; the other decisions do not depend on the bucket.
        if (EstadoSolicitud::cubeta(s.estado) == 0)
            r.append(entrada(A::enProceso, "Poner en proceso", "arrow.triangle.2.circlepath"));
        r.append(entrada(A::realizada, "Marcar realizada", "checkmark.seal.fill"));
        r.append(entrada(A::rechazar, "Rechazar", "xmark", true));
        r.append(entrada(A::observadores, "Agregar observadores", "eye"));
    }
    r.append(entrada(A::copiarTitulo, "Copiar título", "doc.on.doc"));
    if (abiertaMia(s, miUid)) {
        // Has no text or icon, so it must be recognised by its action.
        r.append(entrada(A::separador, "", ""));
        r.append(entrada(A::cancelar, "Cancelar solicitud", "trash", true));
    }
    return r;
}

QList<EntradaAccionSolicitud> izquierda(const SolicitudEmpresa &s, const QString &miUid, bool puedeAprobar)
{
    if (!s.puedeDecidir(miUid, puedeAprobar))
        return {};
    QList<EntradaAccionSolicitud> r{entrada(A::realizada, "Realizada", "checkmark.seal.fill", false, tinta(0xFF30D158, 0xFF34C759))};
    if (EstadoSolicitud::cubeta(s.estado) == 0)
        r.append(entrada(A::enProceso, "En proceso", "arrow.triangle.2.circlepath", false, tinta(0xFF0091FF, 0xFF0088FF)));
    return r;
}

// The two conditions are independent: someone who may decide on their own open request gets all
// three entries.
QList<EntradaAccionSolicitud> derecha(const SolicitudEmpresa &s, const QString &miUid, bool puedeAprobar)
{
    QList<EntradaAccionSolicitud> r;
    if (s.puedeDecidir(miUid, puedeAprobar)) {
        r.append(entrada(A::rechazar, "Rechazar", "xmark", true, tinta(0xFFFF4245, 0xFFFF383C)));
        r.append(entrada(A::observadores, "Observadores", "eye", false, tinta(0xFFDB34F2, 0xFFCB30E0)));
    }
    if (abiertaMia(s, miUid))
        r.append(entrada(A::cancelar, "Cancelar", "slash.circle", true, tinta(0xFFFF9230, 0xFFFF8D28)));
    return r;
}

// Each inner list is one row of buttons, so "Marcar realizada" and "Rechazar" share a row. The
// rights come already worked out by the caller. Unlike in the menu, someone who may decide gets no
// cancel button here, even on their own request.
QList<QList<EntradaAccionSolicitud>> detalle(const SolicitudEmpresa &s, bool esMia, bool puedeDecidir)
{
    QList<QList<EntradaAccionSolicitud>> filas;
    if (puedeDecidir) {
        if (EstadoSolicitud::cubeta(s.estado) == 0)
            filas.append({entrada(A::enProceso, "Poner en proceso", "arrow.triangle.2.circlepath", false,
                                  taDinamico(0xFF0091FF, 0xFF0088FF))});
        filas.append({entrada(A::realizada, "Marcar realizada", "checkmark.seal.fill", false, tinta(0xFF30D158, 0xFF34C759)),
                      entrada(A::rechazar, "Rechazar", "xmark", true)});
        filas.append({entrada(A::observadores, "Agregar observadores", "eye")});
    }
    if (esMia && !puedeDecidir) {
        // An approved request can be confirmed by its requester until it has a completion time.
        if (s.estado == QLatin1String("Aprobada") && !s.completadaTs)
            filas.append({entrada(A::confirmarCierre, "Confirmar que ya se cumplió", "checkmark.circle.fill")});
        if (EstadoSolicitud::abierta(s.estado))
            filas.append({entrada(A::cancelar, "Cancelar solicitud", "trash", true)});
    }
    return filas;
}

} // namespace AccionesSolicitudEmp

namespace FilaSolicitudEmp {

// Empty parts are left out so that no separator is doubled: type "Permiso", no name and "3 días"
// give "Permiso · 3 días". The name passed in wins over the one stored in the request.
QString subtitulo(const SolicitudEmpresa &s, const QString &nombreSolicitante, const QLocale &locale)
{
    QStringList partes{s.tipo};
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
    // Taken by priority, not by which is latest: update, then resolution, then completion. It is a
    // reference into s, so nothing is copied.
    const std::optional<QDateTime> &ultimo = s.actualizadaTs ? s.actualizadaTs : s.resueltaTs ? s.resueltaTs : s.completadaTs;
    // Without a creation time, any of those three still gives a line; with none of them the
    // request shows as being sent.
    if (!s.ts)
        return ultimo ? QStringLiteral("Actualizada ") + tiempoRelativoEmp(*ultimo, ahora) : QStringLiteral("Enviando…");
    // Comes before the unattended test, so an old "Nueva" request that was updated shows its
    // update. *ultimo is read directly, which requires one of the three times to be set whenever
    // fueActualizada() is true.
    if (s.fueActualizada())
        return QStringLiteral("Actualizada ") + tiempoRelativoEmp(*ultimo, ahora);
    if (sinAtender(s, ahora))
        return QStringLiteral("Sin atender · creada ") + tiempoRelativoEmp(*s.ts, ahora);
    return QStringLiteral("Creada ") + tiempoRelativoEmp(*s.ts, ahora);
}

QString ayudaAdjuntos(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 adjunto") : QStringLiteral("%1 adjuntos").arg(n);
}

} // namespace FilaSolicitudEmp

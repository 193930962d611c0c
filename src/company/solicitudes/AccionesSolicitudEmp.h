#pragma once
// What a request offers the one who looks at it, wherever it is shown (its row's swipe buttons,
// its menu, the actions of its detail), and the texts of its row. Two conditions decide the
// actions: the user may decide it (SolicitudEmpresa::puedeDecidir, an administrator or whoever
// may approve requests counting as one it goes to; never its requester) and it is an open request
// of his own (its requester, stored state exactly "Nueva", "Pendiente" or "En revisión"). A
// requester who is also among its recipients is its requester: he never decides it. Pure.
#include "company/comun/RegistrosEmpresa.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <utility>

enum class AccionSolicitud { enProceso, realizada, rechazar, observadores, copiarTitulo, separador, cancelar, confirmarCierre };

struct EntradaAccionSolicitud {
    AccionSolicitud accion = AccionSolicitud::copiarTitulo;
    QString titulo;
    QString icono;
    bool destructiva = false;
    TaColor color;   // a swipe button's tint (deepened for white text); unset elsewhere
    friend bool operator==(const EntradaAccionSolicitud &, const EntradaAccionSolicitud &) = default;
};

namespace AccionesSolicitudEmp {
// Its requester, and its stored state exactly one of the open ones.
bool abiertaMia(const SolicitudEmpresa &s, const QString &miUid);
// The context menu: the deciding entries ("Poner en proceso" only while pending), "Copiar título",
// and for its requester's open request a divider and "Cancelar solicitud".
QList<EntradaAccionSolicitud> menu(const SolicitudEmpresa &s, const QString &miUid, bool puedeAprobar);
// The leading swipe buttons ("Realizada", then "En proceso" while pending), only for who decides.
QList<EntradaAccionSolicitud> izquierda(const SolicitudEmpresa &s, const QString &miUid, bool puedeAprobar);
// The trailing ones: "Rechazar" and "Observadores" for who decides, "Cancelar" for its requester.
QList<EntradaAccionSolicitud> derecha(const SolicitudEmpresa &s, const QString &miUid, bool puedeAprobar);
// The detail's rows of buttons, top to bottom; none: no "Acciones" section.
QList<QList<EntradaAccionSolicitud>> detalle(const SolicitudEmpresa &s, bool esMia, bool puedeDecidir);
} // namespace AccionesSolicitudEmp

namespace DetalleSolicitudEmp {
// The "Detalle" rows, each only when its value is stored: "Desde", "Hasta" (day, month and year),
// "Días", "Monto" (pesos, no decimals), the type's extra label (else "Detalle") with the extra
// text, "Creada", "Resuelta", "Cerrada por el solicitante" (with the time).
QList<std::pair<QString, QString>> campos(const SolicitudEmpresa &s, const QLocale &locale = QLocale());
// "Ana López · Solicitud creada" style lines are the view's; this is the verb after the actor's
// name in an activity row ("creó la solicitud", "comentó"...).
QString verboActividad(const QString &tipo);
} // namespace DetalleSolicitudEmp

namespace FilaSolicitudEmp {
// The type, the requester's name (the directory's, else the stored copy) when there is one, the
// key datum when there is one, joined by " · ".
QString subtitulo(const SolicitudEmpresa &s, const QString &nombreSolicitante, const QLocale &locale = QLocale());
// Still "Nueva" and 48 hours old or more (exactly at the bound too): unattended, in red.
bool sinAtender(const SolicitudEmpresa &s, const QDateTime &ahora);
// "Enviando…" before the server confirms it, "Actualizada hace…", "Sin atender · creada hace…",
// else "Creada hace…".
QString lineaTiempo(const SolicitudEmpresa &s, const QDateTime &ahora);
// "1 adjunto", "3 adjuntos".
QString ayudaAdjuntos(qsizetype n);
} // namespace FilaSolicitudEmp

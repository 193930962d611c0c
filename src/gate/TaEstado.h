#pragma once
// The presence statuses a user can show, the colour of each, the choices of
// how long a status lasts, and the notification preference keys that the
// settings write into "prefsNotif". Constants and pure functions; GUI thread.
#include "platform/base/Reloj.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct TaEstado {
    QString id;      // stored as the user's status
    QString emoji;
    QString label;   // shown
    QString color;   // a colour key (ajustesColorEstado)
    friend bool operator==(const TaEstado &, const TaEstado &) = default;
};

// Every status, in the order the status editor lists them.
const QList<TaEstado> &kAjustesEstados();
// The status with that id; "disponible" for none or an unknown id.
TaEstado ajustesEstadoInfo(const std::optional<QString> &id);

// A light/dark pair of opaque colours (#AARRGGBB).
struct TaParColor {
    quint32 claro = 0;
    quint32 oscuro = 0;
    friend bool operator==(const TaParColor &, const TaParColor &) = default;
};
// The status that counts now: `estado` unless it is empty, "disponible" or past its end `hasta`
// (an end equal to `ahora` still counts).
std::optional<QString> ajustesEstadoVigente(const QString &estado, const std::optional<QDateTime> &hasta,
                                            const QDateTime &ahora);
// "· hasta " and the end as a short time of day in the user's locale, without the date.
QString ajustesTextoHasta(const QDateTime &hasta);

// The pair of a colour key; none for a key outside the table, which the views
// draw in the current company's brand accent (TaColor's marca).
std::optional<TaParColor> ajustesColorEstado(const QString &clave);

// One choice of how long a status lasts.
struct TaDuracion {
    QString label;
    QDateTime hasta;
    friend bool operator==(const TaDuracion &, const TaDuracion &) = default;
};

// Today at 23:59:59 (local time); now when that time cannot be had.
QDateTime ajustesFinDelDia(const Reloj &reloj = Reloj::sistema());
// "30 minutos", "1 hora", "2 horas", "4 horas" (those that end before the end
// of the day), "Hasta el fin de la jornada" when the applicable workday ends
// earlier today, then "Hasta el final del día". Computed at most once a minute.
QList<TaDuracion> ajustesDuraciones(const Reloj &reloj = Reloj::sistema());

// One notification switch.
struct TaPref {
    QString id;       // its key in "prefsNotif"
    QString titulo;
    QString detalle;
    QString icono;    // symbol name
    friend bool operator==(const TaPref &, const TaPref &) = default;
};
const QList<TaPref> &kAjustesPrefsAvisarme();
const QList<TaPref> &kAjustesPrefsTrabajo();
const QList<TaPref> &kAjustesPrefsEmpresa();
const QList<TaPref> &kAjustesPrefsSonido();
// The four groups above, in that order.
const QList<TaPref> &kAjustesPrefsTodas();

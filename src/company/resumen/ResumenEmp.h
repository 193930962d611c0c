#pragma once
// What the company summary ("Resumen") shows, computed from the area's stores without widgets:
// the seven counts of the page, the birthdays and work anniversaries of the next days, the
// commitments by state, the counter tiles and the count of each module card. The page keeps each
// derived value in a one-entry memo keyed on the stores' revisions; the memo also remembers the
// day it was computed on, so a page left open past midnight counts again ("Mañana" becomes
// "Hoy", yesterday's due commitments become overdue). GUI thread (the name order reads the
// default locale).
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/MemoEmp.h"
#include "company/comun/RegistrosEmpresa.h"
#include "company/SeccionEmpresa.h"
#include "theme/color/TaColor.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

// The page's counts: open, overdue and fulfilled commitments, the user's open commitments, open
// requests, those addressed to the user, and the wiki articles outside spaces.
struct CifrasResumen {
    int pendientes = 0;
    int vencidos = 0;
    int cumplidos = 0;
    int mios = 0;
    int solicitudes = 0;
    int wiki = 0;
    int dirigidasAMi = 0;
    friend bool operator==(const CifrasResumen &, const CifrasResumen &) = default;
};

// One pass over each list; states compared exactly. `hoy` decides what is overdue. Those addressed
// to the user are those of his "Recibidas" (SolicitudEmpresa::recibidaPor).
CifrasResumen contarCifrasResumen(const QList<RegistroMemoria> &compromisos, const QList<SolicitudEmpresa> &solicitudes,
                                  const QList<ArticuloWiki> &articulos, const QString &miUid, bool revisaDeAdministradores,
                                  const QDate &hoy);
// The counts' memo key: "12|4|7|u1" (commitments, requests and wiki revisions, then the uid).
QString claveCifrasResumen(qint64 memoria, qint64 solicitudes, qint64 wiki, const QString &miUid);

// One upcoming birthday or work anniversary.
struct FestejoEmp {
    enum class Tipo { cumpleanos, aniversario };
    MiembroDirectorioEmp miembro;
    Tipo tipo = Tipo::cumpleanos;
    int dias = 0;    // 0 today, 1 tomorrow
    int anios = 0;   // the age turned (0 unknown), or the years in the company (1 or more)

    friend bool operator==(const FestejoEmp &, const FestejoEmp &) = default;
    // The member's id, "·", then "c" (birthday) or "a" (anniversary).
    QString id() const;
    // "Hoy", "Mañana", else "5 d".
    QString cuando() const;
    // "Cumpleaños", "Cumple 35 años", "1 año en la empresa", "2 años en la empresa".
    QString detalle() const;
    static TaColor color(Tipo tipo);
};

// The celebrations of `miembros` from `hoy` up to `ventanaDias` days ahead (both included): the
// birthday from `cumple` ("MM-DD", a day past its month's end rolling into the next month) and
// the anniversary from `ingreso` read in `zona`; nearest first, a birthday before an
// anniversary the same day, then the name in natural order, else as listed.
QList<FestejoEmp> calcularFestejosEmp(const QList<MiembroDirectorioEmp> &miembros, int ventanaDias, const QDate &hoy,
                                      const QTimeZone &zona = QTimeZone::systemTimeZone());

// The commitments chart: "Pendientes" (open and not overdue), "Vencidos", "Cumplidos", each only
// with a count above 0, in that order.
struct RepartoCompromiso {
    QString estado;
    int n = 0;
    TaColor color;
};
QList<RepartoCompromiso> repartoCompromisos(const CifrasResumen &cifras);

// Everything the tiles and the module cards count.
struct ConteosResumen {
    CifrasResumen cifras;
    int activos = 0;
    int decisiones = 0;
    int puestos = 0;
    int ingresosPendientes = 0;
    int reportesNuevos = 0;
    int ambitosConAjustes = 0;
};

// The count a module card shows for its section (0: no count shown).
int badgeModuloEmp(SeccionEmpresa s, const ConteosResumen &c);
// "Copiar el contador": the section's title, ": " and its count ("Wiki: 12").
QString textoContadorModulo(SeccionEmpresa s, const ConteosResumen &c);

// One counter tile of "Resumen de empresa".
struct TarjetaStatEmp {
    QString titulo;
    int valor = 0;
    QString icono;
    TaColor color;
    SeccionEmpresa seccion = SeccionEmpresa::resumen;
    // "Ir a " and the section's title.
    QString ayuda() const;
};
// The six tiles, "Por aprobar" for whoever is offered the join requests (an administrator or a
// holder of `aprobarIngresos`), and "Reportes sin ver" for an administrator.
QList<TarjetaStatEmp> tarjetasStatsResumen(const ConteosResumen &c, bool soyAdmin, bool apruebaIngresos);

// A row of "Lo que te toca a ti".
struct FilaParaTi {
    QString icono;
    QString etiqueta;
    QString valor;
    TaColor color;
    friend bool operator==(const FilaParaTi &, const FilaParaTi &) = default;
};
// The rows for the user's member record (none: not in the directory) and the counts.
QList<FilaParaTi> filasParaTi(const std::optional<MiembroDirectorioEmp> &yo, const CifrasResumen &cifras);

// The hero's members chip: "1 miembro", "0 miembros", "12 miembros".
QString textoMiembrosEmp(int n);
// "Desde " and the founding date's full month and year in the user's locale.
QString textoFundadaEmp(const QDateTime &fundada);

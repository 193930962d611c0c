/*
 * Turns the lists and counts it is handed into what the summary shows: numbers, Spanish texts,
 * colours and rows. contarCifrasResumen goes over the raw records first, and the chart, the
 * badges, the tiles and the rows are then built from its CifrasResumen without reading those
 * records again. The celebrations take a path of their own, from the members' dates to a sorted
 * list of FestejoEmp that knows how to word itself. Nothing is kept between calls, and today's
 * date, the time zone for joining dates and the user come in as arguments.
 */
#include "company/resumen/ResumenEmp.h"

#include "company/comun/OrdenesEmpresa.h"

#include <QLocale>

#include <algorithm>
#include <numeric>

CifrasResumen contarCifrasResumen(const QList<RegistroMemoria> &compromisos, const QList<SolicitudEmpresa> &solicitudes,
                                  const QList<ArticuloWiki> &articulos, const QString &miUid, bool revisaDeAdministradores,
                                  const QDate &hoy)
{
    CifrasResumen c;
    for (const RegistroMemoria &r : compromisos) {
        // Open means anything but the two closed states, so a record with an empty or unfamiliar
        // state still counts as pending.
        const bool abierto = r.estado != u"Cumplido" && r.estado != u"Cancelado";
        if (abierto) {
            ++c.pendientes;
            // The creator stands in only when nobody is responsible: a commitment the user created
            // but gave to someone else is not counted as theirs.
            const QStringList resp = r.responsablesEfectivos();
            if (resp.contains(miUid) || (resp.isEmpty() && r.creadorUid == miUid))
                ++c.mios;
        }
        // Asked apart from `abierto`, so one record can add to both `pendientes` and `vencidos`;
        // repartoCompromisos subtracts one from the other for that reason.
        if (r.vencido(hoy))
            ++c.vencidos;
        if (r.estado == u"Cumplido")
            ++c.cumplidos;
    }
    for (const SolicitudEmpresa &s : solicitudes) {
        // Here the open states are the ones listed, the reverse of the commitments above: a
        // request in an unfamiliar state is left out of both request counts.
        if (s.estado != u"Nueva" && s.estado != u"Pendiente" && s.estado != u"En revisión")
            continue;
        ++c.solicitudes;
        if (s.recibidaPor(miUid, revisaDeAdministradores))
            ++c.dirigidasAMi;
    }
    for (const ArticuloWiki &a : articulos)
        if (a.espacioId.isEmpty())
            ++c.wiki;
    return c;
}

QString claveCifrasResumen(qint64 memoria, qint64 solicitudes, qint64 wiki, const QString &miUid)
{
    // The bar keeps the numbers from running together: revisions 1 and 24 give "1|24", 12 and 4
    // give "12|4". The uid goes last, so whatever it contains cannot be mistaken for a revision.
    return QString::number(memoria) + QLatin1Char('|') + QString::number(solicitudes) + QLatin1Char('|') +
           QString::number(wiki) + QLatin1Char('|') + miUid;
}

// ---- Celebrations --------------------------------------------------------------------------

QString FestejoEmp::id() const
{
    // One member can have a birthday and an anniversary in the same list, so the member's id alone
    // would not be unique; the final letter tells the two apart.
    return miembro.id + QChar(0x00B7) + (tipo == Tipo::cumpleanos ? QLatin1Char('c') : QLatin1Char('a'));
}

QString FestejoEmp::cuando() const
{
    if (dias == 0)
        return QStringLiteral("Hoy");
    if (dias == 1)
        return QStringLiteral("Mañana");
    return QString::number(dias) + QStringLiteral(" d");
}

QString FestejoEmp::detalle() const
{
    // An age below 1 means the birth year is not known, and the text then leaves the number out.
    if (tipo == Tipo::cumpleanos)
        return anios < 1 ? QStringLiteral("Cumpleaños") : QStringLiteral("Cumple %1 años").arg(anios);
    if (anios == 1)
        return QStringLiteral("1 año en la empresa");
    return QStringLiteral("%1 años en la empresa").arg(anios);
}

TaColor FestejoEmp::color(Tipo tipo)
{
    return tipo == Tipo::cumpleanos ? TaColor::morado() : TaColor::cian();
}

namespace {

// The day of a month in a year, a day past the month's end rolling into the next month
// (29 February of a common year is 1 March; 31 April is 1 May).
QDate diaDelAnio(int anio, int mes, int dia)
{
    // Counts from the 1st because QDate(2025, 2, 29) would be invalid, while 1 February plus 28
    // days is 1 March. A month outside 1 to 12 gives a null date, which callers must check.
    const QDate primero(anio, mes, 1);
    return primero.isValid() ? primero.addDays(dia - 1) : QDate();
}

// The next occurrence of a month and day from `hoy` on: this year's, else next year's.
QDate proxima(const QDate &hoy, int mes, int dia)
{
    QDate f = diaDelAnio(hoy.year(), mes, dia);
    // The comparison is strict, so a date that falls today stays today. With `hoy` on 30 December
    // 2025, 2 January is first tried in 2025, found past, and becomes 2 January 2026.
    if (f.isValid() && f < hoy)
        f = diaDelAnio(hoy.year() + 1, mes, dia);
    return f;
}

// A whole number as written: digits with at most a sign in front (no spaces).
std::optional<int> entero(QStringView pieza)
{
    qsizetype i = 0;
    bool negativo = false;
    if (!pieza.isEmpty() && (pieza[0] == u'+' || pieza[0] == u'-')) {
        negativo = pieza[0] == u'-';
        i = 1;
    }
    // Rejects an empty piece, a lone sign and more than nine digits; 999999999 still fits an int,
    // so the sum below cannot overflow.
    if (i == pieza.size() || pieza.size() - i > 9)
        return std::nullopt;
    int n = 0;
    for (; i < pieza.size(); ++i) {
        const char16_t c = pieza[i].unicode();
        // Only the ASCII digits pass, so one space or letter rejects the whole piece instead of
        // cutting the number short.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c - u'0');
    }
    return negativo ? -n : n;
}

} // namespace

QList<FestejoEmp> calcularFestejosEmp(const QList<MiembroDirectorioEmp> &miembros, int ventanaDias, const QDate &hoy,
                                      const QTimeZone &zona)
{
    QList<FestejoEmp> r;
    if (!hoy.isValid())
        return r;
    for (const MiembroDirectorioEmp &m : miembros) {
        if (!m.cumple.isEmpty()) {
            // The views point into `m.cumple`, which outlives them here. Empty parts are dropped,
            // and anything that does not leave exactly two pieces counts as no birthday; "3-5" is
            // read like "03-05".
            const QList<QStringView> p = QStringView(m.cumple).split(u'-', Qt::SkipEmptyParts);
            const std::optional<int> mes = p.size() == 2 ? entero(p[0]) : std::nullopt;
            const std::optional<int> dia = p.size() == 2 ? entero(p[1]) : std::nullopt;
            if (mes && dia && *mes >= 1 && *mes <= 12 && *dia >= 1 && *dia <= 31) {
                const QDate f = proxima(hoy, *mes, *dia);
                // -1 marks a date that could not be built, and the range check below then discards
                // it.
                const qint64 dias = f.isValid() ? hoy.daysTo(f) : -1;
                if (dias >= 0 && dias <= ventanaDias) {
                    int anios = 0;
                    // The age is the one reached on the date found, not today's: born in 1990,
                    // with the next birthday on 2 January 2026, gives 36. A year of 1900 or
                    // earlier is taken as unknown, and one after the celebration's year is held at
                    // 0.
                    if (m.cumpleAnio && *m.cumpleAnio > 1900)
                        anios = std::max(0, f.year() - *m.cumpleAnio);
                    r.append({m, FestejoEmp::Tipo::cumpleanos, int(dias), anios});
                }
            }
        }
        if (m.ingreso && m.ingreso->isValid()) {
            // The joining date is stored as an instant, so its day depends on the zone: 02:00 UTC
            // on 10 March is still 9 March six hours behind UTC.
            const QDate entro = m.ingreso->toTimeZone(zona).date();
            const QDate f = proxima(hoy, entro.month(), entro.day());
            const qint64 dias = f.isValid() ? hoy.daysTo(f) : -1;
            const int anios = f.isValid() ? f.year() - entro.year() : 0;
            // Needing at least one year leaves out whoever joins today or has a joining date still
            // to come, since neither has an anniversary yet.
            if (dias >= 0 && dias <= ventanaDias && anios >= 1)
                r.append({m, FestejoEmp::Tipo::aniversario, int(dias), anios});
        }
    }
    // Sorted by position, so that no member record is copied while sorting.
    QList<int> orden(r.size());
    std::iota(orden.begin(), orden.end(), 0);
    // The stable sort keeps members that compare equal in the order they were listed. The
    // comparison reads `r`, so nothing may be moved out of it until the sort is over.
    std::stable_sort(orden.begin(), orden.end(), [&r](int i, int j) {
        const FestejoEmp &a = r[i], &b = r[j];
        return OrdenesEmp::festejoAntes({a.dias, a.tipo == FestejoEmp::Tipo::aniversario, a.miembro.nombre},
                                        {b.dias, b.tipo == FestejoEmp::Tipo::aniversario, b.miembro.nombre});
    });
    QList<FestejoEmp> ordenados;
    ordenados.reserve(r.size());
    // Each position appears once in `orden`, so each record is moved exactly once and `r` is not
    // read afterwards.
    for (const int i : orden)
        ordenados.append(std::move(r[i]));
    return ordenados;
}

// ---- Charts, tiles, cards --------------------------------------------------------------------

QList<RepartoCompromiso> repartoCompromisos(const CifrasResumen &c)
{
    // Overdue commitments are taken out of the pending ones so that none is drawn twice: 12 open
    // with 4 overdue become 8 and 4. The floor at 0 keeps a negative slice away if the overdue
    // ever outnumber the open.
    const RepartoCompromiso todas[] = {
        {QStringLiteral("Pendientes"), std::max(0, c.pendientes - c.vencidos), TaColor::naranja()},
        {QStringLiteral("Vencidos"), c.vencidos, TaColor::rojo()},
        {QStringLiteral("Cumplidos"), c.cumplidos, TaColor::verde()},
    };
    QList<RepartoCompromiso> r;
    for (const RepartoCompromiso &e : todas)
        if (e.n > 0)
            r.append(e);
    return r;
}

int badgeModuloEmp(SeccionEmpresa s, const ConteosResumen &c)
{
    // There is no default label, so a compiler that checks switches can point out a section added
    // to the enum but not here. The return after the switch covers a value that matches no case.
    switch (s) {
    case SeccionEmpresa::directorio:
    case SeccionEmpresa::organigrama: return c.activos;
    case SeccionEmpresa::wiki: return c.cifras.wiki;
    case SeccionEmpresa::memoria: return c.cifras.pendientes;
    case SeccionEmpresa::solicitudes: return c.cifras.solicitudes;
    case SeccionEmpresa::ingresos: return c.ingresosPendientes;
    case SeccionEmpresa::reportes: return c.reportesNuevos;
    case SeccionEmpresa::catalogos: return c.puestos;
    case SeccionEmpresa::permisos: return c.ambitosConAjustes;
    case SeccionEmpresa::resumen:
    case SeccionEmpresa::decisiones:
    case SeccionEmpresa::ficha: return 0;
    }
    return 0;
}

QString textoContadorModulo(SeccionEmpresa s, const ConteosResumen &c)
{
    // Takes the number from badgeModuloEmp, so the copied text agrees with the card; a section
    // without a count reads 0.
    return SeccionesEmpresa::titulo(s) + QStringLiteral(": ") + QString::number(badgeModuloEmp(s, c));
}

QString TarjetaStatEmp::ayuda() const
{
    return QStringLiteral("Ir a ") + SeccionesEmpresa::titulo(seccion);
}

QList<TarjetaStatEmp> tarjetasStatsResumen(const ConteosResumen &c, bool soyAdmin, bool apruebaIngresos)
{
    QList<TarjetaStatEmp> r{
        {QStringLiteral("Personas"), c.activos, QStringLiteral("person.2.fill"), TaColor::verde(), SeccionEmpresa::directorio},
        {QStringLiteral("Artículos wiki"), c.cifras.wiki, QStringLiteral("book.closed.fill"), TaColor::naranja(),
         SeccionEmpresa::wiki},
        {QStringLiteral("Compromisos"), c.cifras.pendientes, QStringLiteral("hand.raised.fill"), TaColor::naranja(),
         SeccionEmpresa::memoria},
        {QStringLiteral("Decisiones"), c.decisiones, QStringLiteral("flag.fill"), TaColor::morado(), SeccionEmpresa::decisiones},
        {QStringLiteral("Solicitudes"), c.cifras.solicitudes, QStringLiteral("tray.full.fill"), TaColor::rojo(),
         SeccionEmpresa::solicitudes},
        {QStringLiteral("Puestos"), c.puestos, QStringLiteral("briefcase.fill"), TaColor::morado(), SeccionEmpresa::catalogos},
    };
    // Whether the tile appears is left to the same rule that offers the section, so the tile does
    // not lead to a section the user is not offered.
    if (SeccionesEmpresa::ofrecida(SeccionEmpresa::ingresos, soyAdmin, apruebaIngresos))
        r.append({QStringLiteral("Por aprobar"), c.ingresosPendientes, QStringLiteral("person.crop.circle.badge.checkmark"),
                  TaColor::azul(), SeccionEmpresa::ingresos});
    if (soyAdmin)
        r.append({QStringLiteral("Reportes sin ver"), c.reportesNuevos, QStringLiteral("flag.fill"), TaColor::rojo(),
                  SeccionEmpresa::reportes});
    return r;
}

QList<FilaParaTi> filasParaTi(const std::optional<MiembroDirectorioEmp> &yo, const CifrasResumen &cifras)
{
    QList<FilaParaTi> r;
    if (yo) {
        const bool conPuesto = !yo->puesto.isEmpty();
        r.append({QStringLiteral("briefcase.fill"), QStringLiteral("Tu puesto"),
                  conPuesto ? yo->puesto : QStringLiteral("Sin asignar"), conPuesto ? TaColor::marca() : TaColor::gris()});
        if (!yo->area.isEmpty())
            r.append({QStringLiteral("square.grid.2x2.fill"), QStringLiteral("Tu área"), yo->area, TaColor::cian()});
        // Any role other than exactly "admin" is shown as an ordinary member.
        if (yo->rol == u"admin")
            r.append({QStringLiteral("shield.lefthalf.filled"), QStringLiteral("Tu rol"), QStringLiteral("Administrador"),
                      TaColor::naranja()});
        else
            r.append({QStringLiteral("person.fill"), QStringLiteral("Tu rol"), QStringLiteral("Miembro"), TaColor::gris()});
    }
    // This row and the one for requests appear even at 0 and without a member record; the overdue
    // row needs at least one.
    r.append({QStringLiteral("hand.raised.fill"), QStringLiteral("Compromisos que te tocan"), QString::number(cifras.mios),
              TaColor::naranja()});
    // This count covers the whole list of commitments, not just the user's, unlike `mios` and
    // `dirigidasAMi`.
    if (cifras.vencidos >= 1)
        r.append({QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("Compromisos vencidos"),
                  QString::number(cifras.vencidos), TaColor::rojo()});
    r.append({QStringLiteral("tray.full.fill"), QStringLiteral("Solicitudes dirigidas a ti"),
              QString::number(cifras.dirigidasAMi), TaColor::rojo()});
    return r;
}

QString textoMiembrosEmp(int n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" miembro") : QStringLiteral(" miembros"));
}

QString textoFundadaEmp(const QDateTime &fundada)
{
    // The full month and the year as the locale joins them ("marzo de 2019" in Spanish).
    const QLocale l;
    // The quotes make "de" literal text; without them QLocale would read the d as the day of the
    // month.
    const QString formato = l.language() == QLocale::Spanish ? QStringLiteral("MMMM 'de' yyyy") : QStringLiteral("MMMM yyyy");
    return QStringLiteral("Desde ") + l.toString(fundada.toLocalTime().date(), formato);
}

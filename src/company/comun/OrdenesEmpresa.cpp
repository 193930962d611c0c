/*
 * Holds the sort orders and groupings of the company lists, and the texts that stand for their
 * order and filter choices. The list functions take their input by value or build a new list, so
 * the caller's own stays untouched. They sort stably: records that compare equal keep the order
 * they arrived in, which is also what the `recientes` orders return. Three text comparisons serve
 * them all: natural and sinMayusculas, which follow the default locale through colador, and plano,
 * which does not.
 */
#include "company/comun/OrdenesEmpresa.h"

#include "model/personas/TaIdentidad.h"

#include <QCollator>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace OrdenesEmp {

namespace {

// Collators are rebuilt when the default locale changes (tests switch it).
QCollator &colador(bool numerico)
{
    // `hecho` forces the first setup: `visto` starts out equal to the default locale, so comparing
    // locales alone would leave both collators unconfigured.
    static QLocale visto;
    static QCollator nat, ins;
    static bool hecho = false;
    if (!hecho || QLocale() != visto) {
        hecho = true;
        visto = QLocale();
        nat = QCollator(visto);
        nat.setNumericMode(true);
        nat.setCaseSensitivity(Qt::CaseSensitive);   // case decides only after everything else
        ins = QCollator(visto);
        ins.setNumericMode(false);
        ins.setCaseSensitivity(Qt::CaseInsensitive);
    }
    return numerico ? nat : ins;
}

constexpr int kNivelPorOmision = 99;

// A member without a level ties with a stored 99 and comes before anyone stored above it.
int nivelDe(const MiembroDirectorioEmp &m) { return m.nivel.value_or(kNivelPorOmision); }

// A date's place: later than every real date when absent.
qint64 cuando(const std::optional<QDateTime> &d)
{
    return d ? d->toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
}

} // namespace

// Digit runs count by value, so "Zona 2" comes before "Zona 10".
int natural(const QString &a, const QString &b) { return colador(true).compare(a, b); }
// Digits compare one by one here, so "Zona 10" comes before "Zona 2", and "ana" equals "Ana".
int sinMayusculas(const QString &a, const QString &b) { return colador(false).compare(a, b); }
// Compares by character code, so accented capitals follow the plain letters: "Ventas" comes before
// "Área".
int plano(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive); }

namespace {
// Each list is indexed by the enum's numeric value, so its texts must stand in the order of the
// enumerators. There is no general definition: an enum needs its own specialization to be usable
// in desdeTexto and texto.
template <typename E> const QStringList &nombres();
template <> const QStringList &nombres<FiltroRapidoDir>()
{
    static const QStringList n{"todos", "sinPuesto", "sinJefe", "admins", "enLinea", "miArea"};
    return n;
}
template <> const QStringList &nombres<OrdenWiki>()
{
    static const QStringList n{"recientes", "alfabetico", "tipo", "autor"};
    return n;
}
template <> const QStringList &nombres<OrdenMemoria>()
{
    static const QStringList n{"recientes", "vence", "alfabetico"};
    return n;
}
template <> const QStringList &nombres<FiltroRolMemoria>()
{
    static const QStringList n{"todos", "mios", "observando"};
    return n;
}
template <> const QStringList &nombres<FiltroReportes>()
{
    static const QStringList n{"pendientes", "resueltos", "todos"};
    return n;
}
template <> const QStringList &nombres<PestanaCatalogo>()
{
    static const QStringList n{"puestos", "areas", "departamentos", "sucursales"};
    return n;
}
} // namespace

template <typename E> std::optional<E> desdeTexto(const QString &raw)
{
    const qsizetype i = nombres<E>().indexOf(raw);   // exact, case-sensitive
    return i < 0 ? std::nullopt : std::optional<E>(E(i));
}

template <typename E> QString texto(E valor)
{
    // A value outside the list gives an empty string.
    return nombres<E>().value(qsizetype(valor));
}

// The templates are defined in this source file, so other sources can only link to the enums
// instantiated here; a new selector needs a line below as well as its list of names.
#define TA_SELECTOR(E) template std::optional<E> desdeTexto<E>(const QString &); template QString texto<E>(E);
TA_SELECTOR(FiltroRapidoDir)
TA_SELECTOR(OrdenWiki)
TA_SELECTOR(OrdenMemoria)
TA_SELECTOR(FiltroRolMemoria)
TA_SELECTOR(FiltroReportes)
TA_SELECTOR(PestanaCatalogo)
#undef TA_SELECTOR

QList<ArticuloWiki> articulos(QList<ArticuloWiki> lista, OrdenWiki orden)
{
    // Also settles the order inside one type or one author in the cases below.
    const auto porTitulo = [](const ArticuloWiki &a, const ArticuloWiki &b) { return natural(a.titulo, b.titulo) < 0; };
    switch (orden) {
    case OrdenWiki::recientes: break;
    case OrdenWiki::alfabetico: std::stable_sort(lista.begin(), lista.end(), porTitulo); break;
    case OrdenWiki::tipo:
        std::stable_sort(lista.begin(), lista.end(), [&](const ArticuloWiki &a, const ArticuloWiki &b) {
            if (a.tipo == b.tipo)
                return porTitulo(a, b);
            // Types are ordered by their display names, not by their enum values.
            return natural(WikiTipo::nombre(a.tipo), WikiTipo::nombre(b.tipo)) < 0;
        });
        break;
    case OrdenWiki::autor:
        std::stable_sort(lista.begin(), lista.end(), [&](const ArticuloWiki &a, const ArticuloWiki &b) {
            if (a.autor == b.autor)
                return porTitulo(a, b);
            return natural(a.autor, b.autor) < 0;
        });
        break;
    }
    return lista;
}

// Values are matched exactly, so "Ventas" and "ventas" both stay. The set answers whether a value
// was seen, while the list keeps first appearances in order for the stable sort.
QStringList valoresUnicos(const QList<QStringList> &listas)
{
    QStringList r;
    QSet<QString> vistos;
    for (const QStringList &l : listas)
        for (const QString &v : l)
            if (!vistos.contains(v)) {
                vistos.insert(v);
                r.append(v);
            }
    std::stable_sort(r.begin(), r.end(), [](const QString &a, const QString &b) { return natural(a, b) < 0; });
    return r;
}

QList<RegistroMemoria> registros(QList<RegistroMemoria> lista, OrdenMemoria orden)
{
    switch (orden) {
    case OrdenMemoria::recientes: break;
    case OrdenMemoria::vence:
        std::stable_sort(lista.begin(), lista.end(), [](const RegistroMemoria &a, const RegistroMemoria &b) {
            // Records without a due date get the largest value and end up last.
            return cuando(a.venceTs) < cuando(b.venceTs);
        });
        break;
    case OrdenMemoria::alfabetico:
        std::stable_sort(lista.begin(), lista.end(), [](const RegistroMemoria &a, const RegistroMemoria &b) {
            return natural(a.titulo, b.titulo) < 0;
        });
        break;
    }
    return lista;
}

QList<SolicitudEmpresa> solicitudes(QList<SolicitudEmpresa> lista)
{
    // Rejected and cancelled requests share bucket 3, recognised by their display name; the other
    // states take the bucket EstadoSolicitud gives them.
    const auto cubeta = [](const SolicitudEmpresa &s) {
        const QString b = EstadoSolicitud::bonito(s.estado);
        return b == u"Rechazada" || b == u"Cancelada" ? 3 : EstadoSolicitud::cubeta(s.estado);
    };
    // The first date present in this order counts, not the latest: updated on the 10th and
    // resolved on the 12th sorts as the 10th.
    const auto fecha = [](const SolicitudEmpresa &s) {
        for (const std::optional<QDateTime> *d : {&s.actualizadaTs, &s.resueltaTs, &s.completadaTs, &s.ts})
            if (*d)
                return cuando(*d);
        return cuando(std::nullopt);
    };
    std::stable_sort(lista.begin(), lista.end(), [&](const SolicitudEmpresa &a, const SolicitudEmpresa &b) {
        const int ca = cubeta(a), cb = cubeta(b);
        if (ca != cb)
            return ca < cb;
        // Newest first within a bucket. A request with no date at all has the largest value, so it
        // goes ahead of the dated ones.
        return fecha(a) > fecha(b);
    });
    return lista;
}

QList<ItemCatalogoEmp> items(QList<ItemCatalogoEmp> lista)
{
    std::stable_sort(lista.begin(), lista.end(),
                     [](const ItemCatalogoEmp &a, const ItemCatalogoEmp &b) { return natural(a.nombre, b.nombre) < 0; });
    return lista;
}

QList<std::pair<QString, QList<MiembroDirectorioEmp>>> porArea(const QList<MiembroDirectorioEmp> &miembros)
{
    QList<std::pair<QString, QList<MiembroDirectorioEmp>>> r;
    // Maps each area to its position in `r`; a position stays valid when append moves the list's
    // storage, where a reference would not. The positions hold only until the groups are sorted.
    QHash<QString, qsizetype> donde;
    for (const MiembroDirectorioEmp &m : miembros) {
        // The area is the key as stored, so "Ventas" and "Ventas " form two groups, unlike in
        // personasPorArea.
        const QString clave = !TaIdentidad::conTexto(m.area) ? QStringLiteral("Sin área") : m.area;
        auto it = donde.find(clave);
        if (it == donde.end()) {
            it = donde.insert(clave, r.size());
            r.append({clave, {}});
        }
        r[*it].second.append(m);
    }
    std::stable_sort(r.begin(), r.end(), [](const auto &a, const auto &b) { return plano(a.first, b.first) < 0; });
    for (auto &s : r)
        std::stable_sort(s.second.begin(), s.second.end(),
                         [](const MiembroDirectorioEmp &a, const MiembroDirectorioEmp &b) { return nivelDe(a) < nivelDe(b); });
    return r;
}

bool ordenOrgMenor(const MiembroDirectorioEmp *a, const MiembroDirectorioEmp *b)
{
    // Lower levels come first, and names decide between equal levels.
    if (a && b) {
        if (nivelDe(*a) != nivelDe(*b))
            return nivelDe(*a) < nivelDe(*b);
        return natural(a->nombre, b->nombre) < 0;
    }
    return a && !b;   // a node with a member before an area node; two area nodes stay as they are
}

QList<MiembroDirectorioEmp> ordenarOrg(QList<MiembroDirectorioEmp> miembros)
{
    std::stable_sort(miembros.begin(), miembros.end(),
                     [](const MiembroDirectorioEmp &a, const MiembroDirectorioEmp &b) { return ordenOrgMenor(&a, &b); });
    return miembros;
}

// Fewer days first; on the same day the entries that are not anniversaries lead, then names
// decide.
bool festejoAntes(const ClaveFestejo &a, const ClaveFestejo &b)
{
    if (a.dias != b.dias)
        return a.dias < b.dias;
    if (a.aniversario != b.aniversario)
        return !a.aniversario;
    return natural(a.nombre, b.nombre) < 0;
}

QList<std::pair<QString, int>> personasPorArea(const QList<MiembroDirectorioEmp> &activos)
{
    QList<std::pair<QString, int>> r;
    QHash<QString, qsizetype> donde;
    for (const MiembroDirectorioEmp &m : activos) {
        // Trimmed before counting, so " Ventas" and "Ventas" add to the same area.
        QString area = TaIdentidad::sinBlancosDeBorde(m.area);
        if (area.isEmpty())
            area = QStringLiteral("Sin área");
        auto it = donde.find(area);
        if (it == donde.end()) {
            it = donde.insert(area, r.size());
            r.append({area, 0});
        }
        ++r[*it].second;
    }
    std::stable_sort(r.begin(), r.end(), [](const auto &a, const auto &b) {
        if (a.second != b.second)
            return a.second > b.second;
        return plano(a.first, b.first) < 0;
    });
    // Only the six largest areas are kept. The rest are dropped without a remainder entry, so the
    // counts may add up to less than the number of members.
    if (r.size() >= 7)
        r.resize(6);
    return r;
}

QList<MiembroDirectorioEmp> personasAsignables(QList<MiembroDirectorioEmp> miembros)
{
    std::stable_sort(miembros.begin(), miembros.end(), [](const MiembroDirectorioEmp &a, const MiembroDirectorioEmp &b) {
        return sinMayusculas(a.nombre, b.nombre) < 0;
    });
    return miembros;
}

} // namespace OrdenesEmp

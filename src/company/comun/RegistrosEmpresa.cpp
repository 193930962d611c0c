/*
 * Turns stored company documents into plain records, and catalogue values and shifts back into
 * storable maps. CatalogosEmpresa::desde reads a whole catalogue document: plain name lists,
 * detailed lists and the shift records keyed by branch. The lookups join these on demand: rico
 * merges the plain and detailed lists, and turnos combines a branch's hours from that merge with
 * its shift record. Branch keys pass through sinEspacios both when the hash is filled and when it
 * is searched, so the two sides must stay alike. For writing, datosCatalogo builds its maps
 * through ItemCatalogoEmp::aMapa.
 */
#include "company/comun/RegistrosEmpresa.h"

#include "company/comun/CamposRegistroEmp.h"
#include "model/sesion/Industrias.h"
#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"
#include "permissions/TaAutorizacion.h"
#include "platform/db/Value.h"

#include <QSet>

#include <climits>
#include <set>

using namespace LectorCampos;

namespace {

// Spaces (not line breaks) trimmed, as the shift and branch keys are compared.
QString sinEspacios(const QString &s)
{
    qsizetype i = 0, j = s.size();
    while (i < j && s.at(i) == QLatin1Char(' '))
        ++i;
    // Bounded by i, not 0: for a text of spaces alone the first loop has already brought i up to
    // j, and the result is empty.
    while (j > i && s.at(j - 1) == QLatin1Char(' '))
        --j;
    return s.mid(i, j - i);
}

// Keeps stored order, repeats and numbers outside 1 to 7; TurnoEmp::normalizado is what narrows
// them. The range test comes before the cast so that a large stored number is skipped instead of
// wrapping into another day.
QList<int> leerDias(const db::Value *v)
{
    QList<int> r;
    if (v && v->isArray())
        for (const db::Value &d : v->arrayValue())
            if (auto n = entero(&d); n && *n >= INT_MIN && *n <= INT_MAX)
                r.append(int(*n));
    return r;
}

db::Value valorDias(const QList<int> &l)
{
    // The set both sorts and removes repeats: {5, 1, 5} is written as [1, 5]. Values are not
    // limited to 1 to 7 here.
    std::set<int> s(l.begin(), l.end());
    db::Array a;
    for (int d : s)
        a.push_back(db::Value(std::int64_t(d)));
    return db::Value(std::move(a));
}

std::string s(const QString &q)
{
    return q.toStdString();
}

} // namespace

QStringList EmpresaInfo::leerActividades(const db::Value *v)
{
    QStringList r;
    if (!v)
        return r;
    if (v->isArray()) {
        for (const db::Value &x : v->arrayValue()) {
            // Stays empty for an element of another type (a null, a map), which the test below
            // then drops. An element is taken whole: a comma inside it does not cut it, unlike in
            // the text form.
            QString e;
            if (x.isString())
                e = qtexto(x.stringValue());
            else if (x.isInteger())
                e = QString::number(x.integerValue());
            else if (x.isDouble())
                e = QString::number(x.doubleValue());
            else if (x.isBoolean())
                e = x.boolValue() ? QStringLiteral("true") : QStringLiteral("false");
            if (!e.isEmpty())
                r.append(e);
        }
    } else if (v->isString()) {
        // "ventas,,soporte" gives two activities, since the empty piece between the commas is
        // dropped.
        for (const QString &pieza : qtexto(v->stringValue()).split(QLatin1Char(','))) {
            const QString p = TaIdentidad::sinBlancosDeBorde(pieza);
            if (!p.isEmpty())
                r.append(p);
        }
    }
    return r;
}

namespace {

constexpr CampoTextoEmp<EmpresaInfo> kTextosEmpresa[] = {
    {&EmpresaInfo::nombre, "nombre"},           {&EmpresaInfo::handle, "handle"},
    {&EmpresaInfo::industria, "industria"},     {&EmpresaInfo::mision, "mision"},
    {&EmpresaInfo::vision, "vision"},           {&EmpresaInfo::descripcion, "descripcion"},
    {&EmpresaInfo::sitio, "sitio"},             {&EmpresaInfo::telefono, "telefonoEmpresa"},
    {&EmpresaInfo::direccion, "direccion"},     {&EmpresaInfo::creadorUid, "creadorUid"},
};

} // namespace

EmpresaInfo EmpresaInfo::mapear(const db::Value *datos)
{
    EmpresaInfo e;
    if (!datos || !datos->isMap())
        return e;
    const db::Value &d = *datos;
    leerTextosEmp(e, d, kTextosEmpresa);
    e.fotoUrl = texto(d.get(std::string_view("fotoUrl"))).value_or(textoOVacio(d, "logoUrl"));
    e.industrias = Industrias::leerIds(d.get(std::string_view("industrias")));
    e.giros = Industrias::leerIds(d.get(std::string_view("giros")));
    e.actividades = leerActividades(d.get(std::string_view("actividades")));
    const db::Value *fundada = d.get(std::string_view("fundada"));
    // The type is tested, not mere presence: a "fundada" stored as text still falls through to
    // "creado". With neither a timestamp, the date stays unset.
    if (fundada && fundada->isTimestamp())
        e.fundada = fecha(fundada);
    else if (const db::Value *creado = d.get(std::string_view("creado")); creado && creado->isTimestamp())
        e.fundada = fecha(creado);
    e.horario = TaJornadaEmpresa::desde(d.get(std::string_view("horario")));
    e.colorArgb = colorDeEmpresa(d);
    return e;
}

IngresoEmpresa IngresoEmpresa::mapear(const QString &docId, const db::Value &d)
{
    IngresoEmpresa i;
    i.id = texto(d.get(std::string_view("uid"))).value_or(docId);
    i.nombre = TaIdentidad::nombrePublico(texto(d.get(std::string_view("nombre"))));
    if (i.nombre.isEmpty())
        i.nombre = QStringLiteral("Sin nombre");
    i.email = textoOVacio(d, "email");
    i.estado = texto(d.get(std::string_view("estado"))).value_or(QStringLiteral("pendiente"));
    i.ts = fecha(d.get(std::string_view("ts")));
    i.resueltaTs = fecha(d.get(std::string_view("resueltaTs")));
    i.resueltaPor = textoOVacio(d, "resueltaPor");
    return i;
}

PuestoEmpresa PuestoEmpresa::mapear(const QString &id, const db::Value &d)
{
    PuestoEmpresa p;
    p.id = id;
    p.nombre = textoOVacio(d, "nombre");
    p.area = textoOVacio(d, "area");
    p.departamento = textoOVacio(d, "departamento");
    p.sucursal = textoOVacio(d, "sucursal");
    const db::Value *nivel = d.get(std::string_view("nivel"));
    // The range is checked on the stored integer before narrowing it to int. An integer outside it
    // goes to the branch below, where it becomes an empty text, fails to parse and yields 1.
    if (nivel && nivel->isInteger() && nivel->integerValue() >= INT_MIN && nivel->integerValue() <= INT_MAX) {
        p.nivel = int(nivel->integerValue());
    } else if (nivel) {
        bool ok = false;
        // Text and doubles share one parse: "3" gives 3 and 2.0 prints as "2" and gives 2, while
        // 2.5 does not parse as an integer and gives 1. Doubles print with six significant digits,
        // so 1000000.0 becomes "1e+06" and also gives 1.
        const int n = (nivel->isString() ? qtexto(nivel->stringValue())
                       : nivel->isDouble() ? QString::number(nivel->doubleValue())
                                           : QString())
                          .toInt(&ok);
        p.nivel = ok ? n : 1;
    }
    p.responsabilidades = listaTextos(d.get(std::string_view("responsabilidades"))).value_or(QStringList());
    p.actividades = listaTextos(d.get(std::string_view("actividades"))).value_or(QStringList());
    p.colorClave = textoOVacio(d, "color");
    p.iconoClave = textoOVacio(d, "icono");
    // Trimmed in the same way as TurnoEmp::desde trims a shift's id, so the two can be compared
    // directly.
    p.turnoId = sinEspacios(textoOVacio(d, "turnoId"));
    return p;
}

db::Value ItemCatalogoEmp::aMapa() const
{
    db::MapEntries e{{"nombre", s(nombre.trimmed())}, {"color", s(colorClave)}, {"icono", s(iconoClave)}};
    if (horario)
        e.emplace_back("horario", horario->aMapa());
    return db::Value(std::move(e));
}

// Refuses only a value that is not a map. A shift without id, name or times is still returned;
// TurnosSucursalEmp::desde decides which ones to keep.
std::optional<TurnoEmp> TurnoEmp::desde(const db::Value *v)
{
    if (!v || !v->isMap())
        return std::nullopt;
    TurnoEmp x;
    x.id = sinEspacios(textoOVacio(*v, "id"));
    x.nombre = sinEspacios(textoOVacio(*v, "nombre"));
    x.inicio = sinEspacios(textoOVacio(*v, "inicio"));
    x.fin = sinEspacios(textoOVacio(*v, "fin"));
    x.dias = leerDias(v->get(std::string_view("dias")));
    return x;
}

db::Value TurnoEmp::aMapa() const
{
    return db::Value::map({{"id", s(id)},
                           {"nombre", s(nombre.trimmed())},
                           {"inicio", s(inicio)},
                           {"fin", s(fin)},
                           {"dias", valorDias(dias)}});
}

TurnoEmp TurnoEmp::normalizado() const
{
    TurnoEmp n = *this;
    n.nombre = nombre.trimmed();
    std::set<int> d;
    for (int x : dias)
        if (x >= 1 && x <= 7)
            d.insert(x);
    n.dias = QList<int>(d.begin(), d.end());
    // Tested after the filter, so a list holding only invalid days counts as none: {0, 9} with an
    // end time becomes all seven days, while {3, 1, 3} becomes {1, 3}. A shift without an end time
    // keeps its empty list.
    if (n.dias.isEmpty() && !n.fin.isEmpty())
        n.dias = {1, 2, 3, 4, 5, 6, 7};
    return n;
}

std::optional<TurnosSucursalEmp> TurnosSucursalEmp::desde(const db::Value *v)
{
    if (!v || !v->isMap())
        return std::nullopt;
    TurnosSucursalEmp r;
    const db::Value *principal = v->get(std::string_view("principal"));
    if (principal && principal->isMap())
        r.nombrePrincipal = sinEspacios(textoOVacio(*principal, "nombre"));
    const db::Value *extra = v->get(std::string_view("extra"));
    if (extra && extra->isArray())
        for (const db::Value &e : extra->arrayValue())
            if (auto turno = TurnoEmp::desde(&e); turno && turno->id.startsWith(QLatin1String("t_")) && !turno->fin.isEmpty())
                r.extra.append(*turno);
    return r;
}

QHash<QString, TurnosSucursalEmp> TurnosSucursalEmp::porSucursal(const db::Value *v)
{
    QHash<QString, TurnosSucursalEmp> r;
    if (!v || !v->isMap())
        return r;
    for (const auto &[k, valor] : v->mapValue()) {
        // Keys that differ only in outer spaces fall on one entry, and the one visited later
        // replaces the earlier.
        const QString clave = sinEspacios(qtexto(k));
        if (clave.isEmpty())
            continue;
        if (auto t = desde(&valor))
            r.insert(clave, *t);
    }
    return r;
}

QList<ItemCatalogoEmp> CatalogosEmpresa::mapearRico(const db::Value *v)
{
    QList<ItemCatalogoEmp> r;
    if (!v || !v->isArray())
        return r;
    // Checked in a pass of its own so that one element that is not a map empties the whole list
    // instead of leaving part of it. rico() then still offers the names of the plain list.
    for (const db::Value &m : v->arrayValue())
        if (!m.isMap())
            return {};
    for (const db::Value &m : v->arrayValue()) {
        const QString nombre = textoOVacio(m, "nombre");
        if (nombre.isEmpty())
            continue;
        r.append({nombre, textoOVacio(m, "color"), textoOVacio(m, "icono"), TaJornadaEmpresa::desde(m.get(std::string_view("horario")))});
    }
    return r;
}

CatalogosEmpresa CatalogosEmpresa::desde(const db::Value *datos)
{
    CatalogosEmpresa c;
    if (!datos || !datos->isMap())
        return c;
    const auto lista = [&](const char *k) {
        return listaTextos(datos->get(std::string_view(k))).value_or(QStringList());
    };
    c.areas = lista("areas");
    c.sucursales = lista("sucursales");
    c.departamentos = lista("departamentos");
    c.areasRico = mapearRico(datos->get(std::string_view("areasRico")));
    c.sucursalesRico = mapearRico(datos->get(std::string_view("sucursalesRico")));
    c.departamentosRico = mapearRico(datos->get(std::string_view("departamentosRico")));
    c.turnosSucursales = TurnosSucursalEmp::porSucursal(datos->get(std::string_view("turnosSucursales")));
    return c;
}

// Returns a reference to a member, so it must not outlive this object; calling it on a temporary
// and keeping the result would leave it dangling.
const QStringList &CatalogosEmpresa::plano(const QString &campo) const
{
    if (campo == QLatin1String("departamentos"))
        return departamentos;
    if (campo == QLatin1String("sucursales"))
        return sucursales;
    return areas;
}

QList<ItemCatalogoEmp> CatalogosEmpresa::rico(const QString &campo) const
{
    const QList<ItemCatalogoEmp> &r = campo == QLatin1String("departamentos") ? departamentosRico
                                      : campo == QLatin1String("sucursales")  ? sucursalesRico
                                                                              : areasRico;
    // A name of the plain list that the detailed one lacks (an older document, another client's
    // write) follows it as a bare item, so it shows and every write keeps it.
    QSet<QString> nombres;
    // Names are matched exactly: a plain name differing in case or outer spaces counts as lacking
    // and is added as its own item.
    for (const ItemCatalogoEmp &i : r)
        nombres.insert(i.nombre);
    QList<ItemCatalogoEmp> todos = r;
    for (const QString &n : plano(campo))
        if (!n.isEmpty() && !nombres.contains(n))
            todos.append({n, {}, {}, std::nullopt});
    return todos;
}

// Never returns an empty list: a branch with no record and no catalogue item still gets a main
// shift, with no name, times or days.
QList<TurnoEmp> CatalogosEmpresa::turnos(const QString &sucursal) const
{
    const QString clave = sinEspacios(sucursal);
    const auto registro = turnosSucursales.constFind(clave);
    const bool hay = registro != turnosSucursales.cend();
    std::optional<ItemCatalogoEmp> item;
    for (const ItemCatalogoEmp &i : rico(QStringLiteral("sucursales")))
        if (sinEspacios(i.nombre) == clave) {
            // Copied, not pointed to: rico() returns a temporary list that is gone once the loop
            // ends.
            item = i;
            break;
        }
    TurnoEmp principal;
    principal.id = QStringLiteral("principal");
    principal.nombre = hay ? registro->nombrePrincipal : QString();
    if (hay && principal.nombre.isEmpty() && !registro->extra.isEmpty())
        principal.nombre = QStringLiteral("Turno 1");
    // The main shift's times and days come from the branch's catalogue item; the shift record
    // supplies just its name.
    if (item && item->horario) {
        principal.inicio = item->horario->inicio;
        principal.fin = item->horario->fin;
        principal.dias = item->horario->dias;
    }
    QList<TurnoEmp> r{principal};
    if (hay)
        r.append(registro->extra);
    return r;
}

int CatalogosEmpresa::cuantosTurnos(const QString &sucursal) const
{
    const auto registro = turnosSucursales.constFind(sinEspacios(sucursal));
    // Matches the size of the list from turnos() without building it: 1 for a branch with no
    // record, 3 for one with two further shifts.
    return 1 + (registro == turnosSucursales.cend() ? 0 : int(registro->extra.size()));
}

QList<TurnoEmp> turnosNormalizados(const QList<TurnoEmp> &turnos)
{
    QList<TurnoEmp> r;
    for (const TurnoEmp &x : turnos)
        r.append(x.normalizado());
    // Names are already trimmed at this point, so one made of blanks counts as unnamed. The start
    // time and days are ignored, and a list of two or more shifts is kept even if they are all
    // unnamed.
    if (r.size() == 1 && r.front().fin.isEmpty() && r.front().nombre.isEmpty())
        return {};
    return r;
}

db::Value datosCatalogo(const QString &campo, const QList<ItemCatalogoEmp> &items)
{
    db::Array nombres;
    db::Array ricos;
    QSet<QString> vistos;
    // Taken by value because the name is trimmed in place; the caller's list stays as it was.
    for (ItemCatalogoEmp i : items) {
        i.nombre = i.nombre.trimmed();
        // The first of a repeated name wins: after "Norte", a later " Norte " is dropped together
        // with its colour, icon and hours.
        if (i.nombre.isEmpty() || vistos.contains(i.nombre))
            continue;
        vistos.insert(i.nombre);
        // Both arrays grow together, so the plain and detailed lists hold the same names in the
        // same order. For "areas" they are written under "areas" and "areasRico", and an empty
        // input writes two empty arrays.
        nombres.push_back(db::Value(s(i.nombre)));
        ricos.push_back(i.aMapa());
    }
    return db::Value::map({{s(campo), db::Value(std::move(nombres))}, {s(campo + QStringLiteral("Rico")), db::Value(std::move(ricos))}});
}

QString nombreVisibleEmp(const QString &copia, const QString &nombreFicha, const QString &handleFicha,
                         const QString &siNada)
{
    if (!nombreFicha.isEmpty())
        return nombreFicha;
    // The copied name is judged by its public form, so a copy that nombrePublico reduces to
    // nothing gives way to the handle.
    if (const QString p = TaIdentidad::nombrePublico(copia); !p.isEmpty())
        return p;
    if (!handleFicha.isEmpty())
        return QLatin1Char('@') + handleFicha;
    return siNada;
}

/*
 * Turns the company area's database documents into typed records, and shifts and catalogs back
 * into values to write. Reading is tolerant: a missing or wrongly typed field gets a default, and
 * a damaged list is skipped or dropped without failing the record. The mapping functions run
 * first; const methods on the records then answer derived questions, such as who is responsible,
 * what is overdue or who may decide. Catalogs are kept twice, as plain names and as detailed
 * items, and the reading and writing functions here keep the two in step. The code holds no
 * mutable state of its own, only constant tables.
 */
#include "company/RegistrosEmpresa.h"

#include "model/Industrias.h"
#include "model/LectorCampos.h"
#include "model/Registros.h"
#include "model/TaIdentidad.h"
#include "permissions/TaAutorizacion.h"
#include "platform/db/Value.h"

#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

using namespace LectorCampos;

namespace {

// Gives empty text both for a missing field and for one that is not text. Where those cases need
// another fallback, the mapping functions call texto directly with value_or.
QString t(const db::Value &d, const char *k)
{
    return texto(d.get(std::string_view(k))).value_or(QString());
}

// Spaces (not line breaks) trimmed, as the shift and branch keys are compared.
QString sinEspacios(const QString &s)
{
    // The second loop stops at i, so text made only of spaces gives an empty result. For "  a b "
    // the ends are 2 and 5, which leaves "a b".
    qsizetype i = 0, j = s.size();
    while (i < j && s.at(i) == QLatin1Char(' '))
        ++i;
    while (j > i && s.at(j - 1) == QLatin1Char(' '))
        --j;
    return s.mid(i, j - i);
}

// Numbers that do not fit an int are skipped, but order, repeats and values outside the week are
// kept; TurnoEmp::normalizado deals with those.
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
    // The set sorts and removes repeats, so {5, 1, 5} is written as [1, 5] and the same days give
    // the same array whatever order they were picked in.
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
    // Two stored shapes are read: an array, whose simple values become text, and one text
    // separated by commas. "Ventas, , Soporte" gives two activities, since blank pieces are
    // dropped. Array elements are not trimmed.
    if (v->isArray()) {
        for (const db::Value &x : v->arrayValue()) {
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
        for (const QString &pieza : qtexto(v->stringValue()).split(QLatin1Char(','))) {
            const QString p = TaIdentidad::sinBlancosDeBorde(pieza);
            if (!p.isEmpty())
                r.append(p);
        }
    }
    return r;
}

EmpresaInfo EmpresaInfo::mapear(const db::Value *datos)
{
    EmpresaInfo e;
    if (!datos || !datos->isMap())
        return e;
    const db::Value &d = *datos;
    e.nombre = t(d, "nombre");
    // logoUrl stands in only when fotoUrl yields no text value at all.
    e.fotoUrl = texto(d.get(std::string_view("fotoUrl"))).value_or(t(d, "logoUrl"));
    e.handle = t(d, "handle");
    e.industria = t(d, "industria");
    e.industrias = Industrias::leerIds(d.get(std::string_view("industrias")));
    e.giros = Industrias::leerIds(d.get(std::string_view("giros")));
    e.mision = t(d, "mision");
    e.vision = t(d, "vision");
    e.descripcion = t(d, "descripcion");
    e.sitio = t(d, "sitio");
    e.telefono = t(d, "telefonoEmpresa");
    e.direccion = t(d, "direccion");
    e.actividades = leerActividades(d.get(std::string_view("actividades")));
    const db::Value *fundada = d.get(std::string_view("fundada"));
    // A founding date that is not a timestamp counts as missing, and the document's creation time
    // takes its place. With neither, the date stays unset.
    if (fundada && fundada->isTimestamp())
        e.fundada = fecha(fundada);
    else if (const db::Value *creado = d.get(std::string_view("creado")); creado && creado->isTimestamp())
        e.fundada = fecha(creado);
    e.horario = TaJornadaEmpresa::desde(d.get(std::string_view("horario")));
    e.creadorUid = t(d, "creadorUid");
    e.colorArgb = colorDeEmpresa(d);
    return e;
}

IngresoEmpresa IngresoEmpresa::mapear(const QString &docId, const db::Value &d)
{
    IngresoEmpresa i;
    // The uid inside the document wins over the document's own id, which serves only when that
    // field is missing.
    i.id = texto(d.get(std::string_view("uid"))).value_or(docId);
    i.nombre = TaIdentidad::nombrePublico(texto(d.get(std::string_view("nombre"))));
    if (i.nombre.isEmpty())
        i.nombre = QStringLiteral("Sin nombre");
    i.email = t(d, "email");
    i.estado = texto(d.get(std::string_view("estado"))).value_or(QStringLiteral("pendiente"));
    i.ts = fecha(d.get(std::string_view("ts")));
    i.resueltaTs = fecha(d.get(std::string_view("resueltaTs")));
    i.resueltaPor = t(d, "resueltaPor");
    return i;
}

PuestoEmpresa PuestoEmpresa::mapear(const QString &id, const db::Value &d)
{
    PuestoEmpresa p;
    p.id = id;
    p.nombre = t(d, "nombre");
    p.area = t(d, "area");
    p.departamento = t(d, "departamento");
    p.sucursal = t(d, "sucursal");
    const db::Value *nivel = d.get(std::string_view("nivel"));
    // A missing level keeps the type's default, while one that is present but unusable becomes 1.
    // The text "3" gives 3 and the double 2.0 gives 2, but 2.5 prints as "2.5", fails toInt and
    // gives 1. An integer too large for int also ends as 1.
    if (nivel && nivel->isInteger() && nivel->integerValue() >= INT_MIN && nivel->integerValue() <= INT_MAX) {
        p.nivel = int(nivel->integerValue());
    } else if (nivel) {
        bool ok = false;
        const int n = (nivel->isString() ? qtexto(nivel->stringValue())
                       : nivel->isDouble() ? QString::number(nivel->doubleValue())
                                           : QString())
                          .toInt(&ok);
        p.nivel = ok ? n : 1;
    }
    p.responsabilidades = listaTextos(d.get(std::string_view("responsabilidades"))).value_or(QStringList());
    p.actividades = listaTextos(d.get(std::string_view("actividades"))).value_or(QStringList());
    p.colorClave = t(d, "color");
    p.iconoClave = t(d, "icono");
    // Trimmed the same way as TurnoEmp::id, so that the two can be compared directly.
    p.turnoId = sinEspacios(t(d, "turnoId"));
    return p;
}

db::Value ItemCatalogoEmp::aMapa() const
{
    db::MapEntries e{{"nombre", s(nombre.trimmed())}, {"color", s(colorClave)}, {"icono", s(iconoClave)}};
    // Without a schedule the key is left out altogether, not written as an empty value.
    if (horario)
        e.emplace_back("horario", horario->aMapa());
    return db::Value(std::move(e));
}

// Only a value that is not a map gives nothing. A map with missing fields still gives a shift with
// empty ones, and it is for the caller to reject it, as TurnosSucursalEmp::desde does.
std::optional<TurnoEmp> TurnoEmp::desde(const db::Value *v)
{
    if (!v || !v->isMap())
        return std::nullopt;
    TurnoEmp x;
    x.id = sinEspacios(t(*v, "id"));
    x.nombre = sinEspacios(t(*v, "nombre"));
    x.inicio = sinEspacios(t(*v, "inicio"));
    x.fin = sinEspacios(t(*v, "fin"));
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

// Keeps days 1 to 7, sorted and without repeats: {7, 0, 3, 3} becomes {3, 7}. If no valid day is
// left but the shift has an end, it applies to the whole week, so {0, 9} with an end becomes all
// seven days. Without an end the days stay empty.
TurnoEmp TurnoEmp::normalizado() const
{
    TurnoEmp n = *this;
    n.nombre = nombre.trimmed();
    std::set<int> d;
    for (int x : dias)
        if (x >= 1 && x <= 7)
            d.insert(x);
    n.dias = QList<int>(d.begin(), d.end());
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
        r.nombrePrincipal = sinEspacios(t(*principal, "nombre"));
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
        const QString clave = sinEspacios(qtexto(k));
        if (clave.isEmpty())
            continue;
        // Keys are stored trimmed because turnos and cuantosTurnos look them up trimmed. If two
        // keys become equal, the one visited last replaces the other.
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
    // One element that is not a map discards the whole detailed list instead of leaving it half
    // read. The names are not lost, since rico rebuilds bare items from the plain list.
    for (const db::Value &m : v->arrayValue())
        if (!m.isMap())
            return {};
    for (const db::Value &m : v->arrayValue()) {
        const QString nombre = t(m, "nombre");
        if (nombre.isEmpty())
            continue;
        r.append({nombre, t(m, "color"), t(m, "icono"), TaJornadaEmpresa::desde(m.get(std::string_view("horario")))});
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

// Any field name other than the two tested means areas. The result is a reference into this object
// and lives no longer than it does.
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
    // Falls back to areas for an unknown field exactly as plano does; both must choose the same
    // catalog, because the plain names are merged in below. With "Norte" detailed and "Norte",
    // "Sur" plain, the result is Norte with its details, then Sur without any.
    const QList<ItemCatalogoEmp> &r = campo == QLatin1String("departamentos") ? departamentosRico
                                      : campo == QLatin1String("sucursales")  ? sucursalesRico
                                                                              : areasRico;
    // A name of the plain list that the detailed one lacks (an older document, another client's
    // write) follows it as a bare item, so it shows and every write keeps it.
    QSet<QString> nombres;
    for (const ItemCatalogoEmp &i : r)
        nombres.insert(i.nombre);
    QList<ItemCatalogoEmp> todos = r;
    for (const QString &n : plano(campo))
        if (!n.isEmpty() && !nombres.contains(n))
            todos.append({n, {}, {}, std::nullopt});
    return todos;
}

// Joins two sources: the main shift's hours come from the branch's catalog item, while its name
// and the extra shifts come from the shift register. The main shift is first and present even when
// both sources are missing, so the list has at least one element.
QList<TurnoEmp> CatalogosEmpresa::turnos(const QString &sucursal) const
{
    const QString clave = sinEspacios(sucursal);
    const auto registro = turnosSucursales.constFind(clave);
    const bool hay = registro != turnosSucursales.cend();
    std::optional<ItemCatalogoEmp> item;
    for (const ItemCatalogoEmp &i : rico(QStringLiteral("sucursales")))
        if (sinEspacios(i.nombre) == clave) {
            item = i;
            break;
        }
    TurnoEmp principal;
    principal.id = QStringLiteral("principal");
    principal.nombre = hay ? registro->nombrePrincipal : QString();
    // A main shift without a name gets one only when extra shifts stand beside it and it has to be
    // told apart. Alone, it keeps the empty name that turnosNormalizados looks for.
    if (hay && principal.nombre.isEmpty() && !registro->extra.isEmpty())
        principal.nombre = QStringLiteral("Turno 1");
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
    // Matches the size of the list turnos builds, the main shift plus the extras, without building
    // it: a branch with two extras gives 3, and one without a register gives 1.
    return 1 + (registro == turnosSucursales.cend() ? 0 : int(registro->extra.size()));
}

QList<TurnoEmp> turnosNormalizados(const QList<TurnoEmp> &turnos)
{
    QList<TurnoEmp> r;
    for (const TurnoEmp &x : turnos)
        r.append(x.normalizado());
    // A single shift with neither end nor name is the placeholder turnos returns for a branch
    // without a schedule, so it is reduced to no shifts. The names were trimmed just before, so a
    // name of spaces counts as empty.
    if (r.size() == 1 && r.front().fin.isEmpty() && r.front().nombre.isEmpty())
        return {};
    return r;
}

// Builds both forms of a catalog from one list, so the names match in content and order. For the
// field "areas" the keys are "areas" and "areasRico". Names are compared after trimming: of "
// Ventas " and "Ventas", the first one stays with its color and icon, and the second is dropped.
db::Value datosCatalogo(const QString &campo, const QList<ItemCatalogoEmp> &items)
{
    db::Array nombres;
    db::Array ricos;
    QSet<QString> vistos;
    for (ItemCatalogoEmp i : items) {
        i.nombre = i.nombre.trimmed();
        if (i.nombre.isEmpty() || vistos.contains(i.nombre))
            continue;
        vistos.insert(i.nombre);
        nombres.push_back(db::Value(s(i.nombre)));
        ricos.push_back(i.aMapa());
    }
    return db::Value::map({{s(campo), db::Value(std::move(nombres))}, {s(campo + QStringLiteral("Rico")), db::Value(std::move(ricos))}});
}

namespace {
// The type words accepted as they are; normalizar turns anything else into "guia". A type added
// here also needs its entry in nombre and icono, or it would be shown as a guide.
const QStringList kTiposWiki{QStringLiteral("guia"),   QStringLiteral("politica"), QStringLiteral("procedimiento"),
                             QStringLiteral("manual"), QStringLiteral("faq"),      QStringLiteral("aviso"),
                             QStringLiteral("recurso")};
const QStringList kModosWiki{QStringLiteral("todos"), QStringLiteral("personas"), QStringLiteral("departamentos"),
                             QStringLiteral("areas"), QStringLiteral("grupos")};
} // namespace

QString WikiTipo::normalizar(const db::Value *v)
{
    const QString t = texto(v).value_or(QString());
    // The match is exact and case counts, so "FAQ" is read as "guia" while "faq" is kept.
    return kTiposWiki.contains(t) ? t : QStringLiteral("guia");
}

QString WikiTipo::nombre(const QString &tipo)
{
    static const QHash<QString, QString> n{{"politica", "Política"}, {"procedimiento", "Procedimiento"}, {"manual", "Manual"},
                                           {"faq", "FAQ"},           {"aviso", "Aviso"},                 {"recurso", "Recurso"}};
    return n.value(tipo, QStringLiteral("Guía"));
}

QString WikiTipo::icono(const QString &tipo)
{
    static const QHash<QString, QString> n{{"politica", "shield.fill"},
                                           {"procedimiento", "list.number"},
                                           {"manual", "book.fill"},
                                           {"faq", "questionmark.circle.fill"},
                                           {"aviso", "exclamationmark.triangle.fill"},
                                           {"recurso", "paperclip"}};
    return n.value(tipo, QStringLiteral("lightbulb.fill"));
}

QString WikiVisibilidad::modoDe(const db::Value &d)
{
    const QString m = t(d, "visibilidadModo");
    if (kModosWiki.contains(m))
        return m;
    const auto para = listaTextos(d.get(std::string_view("visiblePara")));
    return para && !para->isEmpty() ? QStringLiteral("personas") : QStringLiteral("todos");
}

QStringList WikiVisibilidad::valoresDe(const db::Value &d)
{
    const QString m = modoDe(d);
    if (m == QLatin1String("todos"))
        return {};
    // The values are uids, departments, areas or groups according to the mode, so they must be
    // read together with modoDe. Only "personas" may fall back to visiblePara, because that list
    // holds people and would be wrong for the other modes.
    if (const auto v = listaTextos(d.get(std::string_view("visibilidadValores"))); v && !v->isEmpty())
        return *v;
    if (m == QLatin1String("personas"))
        return listaTextos(d.get(std::string_view("visiblePara"))).value_or(QStringList());
    return {};
}

QString WikiVisibilidad::nombre(const QString &modo)
{
    static const QHash<QString, QString> n{{"personas", "Personas"}, {"departamentos", "Departamentos"},
                                           {"areas", "Áreas"},       {"grupos", "Grupos y espacios"}};
    return n.value(modo, QStringLiteral("Todos los miembros"));
}

QString WikiVisibilidad::icono(const QString &modo)
{
    static const QHash<QString, QString> n{{"personas", "person.2.fill"},
                                           {"departamentos", "building.2.fill"},
                                           {"areas", "square.grid.2x2.fill"},
                                           {"grupos", "rectangle.stack.person.crop.fill"}};
    return n.value(modo, QStringLiteral("person.3.fill"));
}

ArticuloWiki ArticuloWiki::mapear(const QString &id, const db::Value &d)
{
    ArticuloWiki a;
    a.id = id;
    a.titulo = textoNoVacio(d.get(std::string_view("titulo"))).value_or(QStringLiteral("Sin título"));
    a.contenido = t(d, "contenido");
    a.tipo = WikiTipo::normalizar(d.get(std::string_view("tipo")));
    a.autor = TaIdentidad::nombrePublico(texto(d.get(std::string_view("autor"))));
    a.autorUid = t(d, "autorUid");
    a.espacioId = t(d, "espacioId");
    a.actualizado = fecha(d.get(std::string_view("actualizado")));
    a.ts = fecha(d.get(std::string_view("ts")));
    a.visibilidadModo = WikiVisibilidad::modoDe(d);
    a.visibilidadValores = WikiVisibilidad::valoresDe(d);
    a.adjuntos = AdjuntoEmp::desdeFirestore(d.get(std::string_view("adjuntos")), id);
    const db::Value *v = d.get(std::string_view("versiones"));
    if (v && v->isArray()) {
        const auto &lista = v->arrayValue();
        for (std::size_t i = 0; i < lista.size(); ++i) {
            const db::Value &m = lista[i];
            if (!m.isMap())
                continue;
            // Prepending puts the version stored last at the front. The id uses the position in
            // the stored array, so three versions come out as _v2, _v1, _v0, and an element
            // skipped above leaves a gap in the numbers instead of shifting them.
            a.versiones.prepend({QStringLiteral("_v%1").arg(i), t(m, "titulo"), t(m, "contenido"),
                                 WikiTipo::normalizar(m.get(std::string_view("tipo"))),
                                 TaIdentidad::nombrePublico(texto(m.get(std::string_view("porNombre")))), t(m, "porUid"),
                                 fecha(m.get(std::string_view("ts")))});
        }
    }
    return a;
}

RegistroMemoria RegistroMemoria::mapear(const QString &docId, const db::Value &d, Tipo tipo)
{
    RegistroMemoria r;
    r.docId = docId;
    r.tipo = tipo;
    r.titulo = textoNoVacio(d.get(std::string_view("titulo"))).value_or(QStringLiteral("Sin título"));
    // Only a commitment has a default state. A decision without one keeps it empty, so it is not
    // shown as pending.
    r.estado = texto(d.get(std::string_view("estado")))
                   .value_or(tipo == Tipo::compromiso ? QStringLiteral("Pendiente") : QString());
    r.responsable = TaIdentidad::nombrePublico(texto(d.get(std::string_view("responsable"))));
    r.responsableUid = t(d, "responsableUid");
    r.responsables = listaTextos(d.get(std::string_view("responsables"))).value_or(QStringList());
    r.observadores = listaTextos(d.get(std::string_view("observadores"))).value_or(QStringList());
    // Each participant is stored as a map, of which only the uid is kept; elements of another kind
    // or without a text uid are passed over.
    if (const db::Value *p = d.get(std::string_view("participantes")); p && p->isArray())
        for (const db::Value &m : p->arrayValue())
            if (m.isMap())
                if (const auto uid = texto(m.get(std::string_view("uid"))))
                    r.participantes.append(*uid);
    r.creadorUid = t(d, "creadorUid");
    r.origen = t(d, "origen");
    r.chatId = t(d, "chatId");
    r.justificacion = t(d, "justificacion");
    r.evidencia = t(d, "evidencia");
    r.venceTs = fecha(d.get(std::string_view("venceTs")));
    r.completadoTs = fecha(d.get(std::string_view("completadoTs")));
    r.ts = fecha(d.get(std::string_view("ts")));
    r.recordatorios = RecordatorioEmp::lista(d.get(std::string_view("recordatorios")), docId);
    if (const db::Value *l = d.get(std::string_view("adjuntos")); l && l->isArray()) {
        const auto &lista = l->arrayValue();
        for (std::size_t i = 0; i < lista.size(); ++i) {
            if (!lista[i].isMap())
                continue;
            // The stored position is passed on, counting skipped elements too, so an attachment
            // keeps its number when an earlier one is ignored. One without a URL cannot be opened
            // and is dropped.
            AdjuntoTarea a = AdjuntoTarea::desdeMapa(lista[i], qint64(i), QString());
            if (!a.url.isEmpty())
                r.adjuntos.append(std::move(a));
        }
    }
    return r;
}

std::optional<RegistroMemoria::Tipo> RegistroMemoria::tipoDe(const QString &texto)
{
    if (texto == u"compromiso")
        return Tipo::compromiso;
    if (texto == u"decision")
        return Tipo::decision;
    return std::nullopt;
}

// The list decides when it has anyone in it, and the single responsableUid is used only when the
// list is empty. Code asking who is responsible should go through here, or it would miss records
// that carry only the single field.
QStringList RegistroMemoria::responsablesEfectivos() const
{
    if (!responsables.isEmpty())
        return responsables;
    return responsableUid.isEmpty() ? QStringList() : QStringList{responsableUid};
}

QStringList RegistroMemoria::participantesDeRegistro(const QStringList &extra) const
{
    // The extra uids let a caller include people who are not in this record yet, such as those a
    // change is about to add.
    return uidsSinRepetir({responsablesEfectivos(), observadores, QStringList{creadorUid}, participantes, extra});
}

bool RegistroMemoria::vencido(const QDate &hoy) const
{
    if (tipo != Tipo::compromiso || estado == u"Cumplido" || estado == u"Cancelado" || !venceTs)
        return false;
    // Compares calendar days in local time, not hours: a commitment due on the 10th at 09:00 is
    // not overdue during the rest of the 10th and becomes so on the 11th.
    return venceTs->toLocalTime().date() < hoy;
}

bool RegistroMemoria::puedoBorrar(const QString &uid, bool esAdmin) const
{
    // Must come first: a record without a creator has an empty creadorUid, which would otherwise
    // match an empty uid.
    if (uid.isEmpty())
        return false;
    if (creadorUid == uid)
        return true;
    if (tipo == Tipo::decision)
        return esAdmin;
    // The people responsible may delete a commitment, but being responsible for a decision is not
    // enough.
    return esAdmin || responsablesEfectivos().contains(uid);
}

bool RegistroMemoria::puedoCambiarResponsables(const QString &uid, bool esAdmin) const
{
    // For a decision the answer does not depend on the user. For a commitment it takes the creator
    // or an administrator; unlike in puedoBorrar, being responsible does not count.
    if (tipo == Tipo::decision)
        return true;
    if (uid.isEmpty())
        return false;
    return creadorUid == uid || esAdmin;
}

// The first matching role wins: responsible, then creator of a record with nobody responsible,
// then observer, then creator waiting for others. A creator who also observes a record assigned to
// someone else therefore reads "Observando", not "Esperando".
QString RegistroMemoria::rolTexto(const QString &uid) const
{
    const QStringList resp = responsablesEfectivos();
    const bool creador = !uid.isEmpty() && creadorUid == uid;
    if (!uid.isEmpty() && resp.contains(uid))
        return QStringLiteral("Tú");
    if (resp.isEmpty() && creador)
        return QStringLiteral("Tú");
    if (!uid.isEmpty() && observadores.contains(uid))
        return QStringLiteral("Observando");
    if (creador)
        return tipo == Tipo::compromiso ? QStringLiteral("Esperando") : QString();
    return {};
}

namespace {

// A list of maps, each through `leer(map, position)`; none at all when any element is not a map.
template <class T, class Leer>
QList<T> listaDeMapas(const db::Value *v, Leer leer)
{
    QList<T> r;
    if (!v || !v->isArray())
        return r;
    const auto &l = v->arrayValue();
    // All elements are checked before the first one is read. Since none is skipped later, the
    // position given to the reader is the stored one, and ids built from it follow the document.
    for (const db::Value &m : l)
        if (!m.isMap())
            return {};
    r.reserve(qsizetype(l.size()));
    for (std::size_t i = 0; i < l.size(); ++i)
        r.append(leer(l[i], int(i)));
    return r;
}

std::optional<int> entera(const db::Value *v)
{
    if (!v)
        return std::nullopt;
    if (v->isInteger() && v->integerValue() >= INT_MIN && v->integerValue() <= INT_MAX)
        return int(v->integerValue());
    if (v->isDouble()) {
        const double d = v->doubleValue();
        // The range is checked before the conversion, because converting a double that does not
        // fit an int is undefined in C++. 5.0 gives 5, while 5.5, an infinity or the text "5" give
        // nothing.
        if (std::isfinite(d) && d == std::floor(d) && d >= INT_MIN && d <= INT_MAX)
            return int(d);
    }
    return std::nullopt;
}

} // namespace

SolicitudEmpresa SolicitudEmpresa::mapear(const QString &id, const db::Value &d)
{
    SolicitudEmpresa r;
    r.id = id;
    r.tipo = texto(d.get(std::string_view("tipo"))).value_or(QStringLiteral("Otro"));
    r.titulo = texto(d.get(std::string_view("titulo"))).value_or(QStringLiteral("Sin título"));
    r.descripcion = t(d, "descripcion");
    r.solicitante = TaIdentidad::nombrePublico(texto(d.get(std::string_view("solicitante"))));
    r.solicitanteUid = t(d, "solicitanteUid");
    r.estado = texto(d.get(std::string_view("estado"))).value_or(QStringLiteral("Nueva"));
    r.prioridad = t(d, "prioridad");
    r.aprobador = TaIdentidad::nombrePublico(texto(d.get(std::string_view("aprobador"))));
    r.aprobadorUid = t(d, "aprobadorUid");
    r.dirigidaUid = t(d, "dirigidaUid");
    r.destinatarios = listaTextos(d.get(std::string_view("destinatarios"))).value_or(QStringList());
    r.observadores = listaTextos(d.get(std::string_view("observadores"))).value_or(QStringList());
    r.motivo = t(d, "motivo");
    r.chatId = t(d, "chatId");
    // The details specific to a request type sit in a nested map. Without it the dates, days and
    // amount stay unset, which datoClave relies on to know what there is to show.
    if (const db::Value *datos = d.get(std::string_view("datos")); datos && datos->isMap()) {
        r.fechaInicio = fecha(datos->get(std::string_view("fechaInicio")));
        r.fechaFin = fecha(datos->get(std::string_view("fechaFin")));
        r.dias = entera(datos->get(std::string_view("dias")));
        r.monto = doble(datos->get(std::string_view("monto")));
        r.extra = t(*datos, "extra");
    }
    r.adjuntos = AdjuntoEmp::desdeFirestore(d.get(std::string_view("adjuntos")), id);
    // Entries have no id of their own, so one is made from the request's id and the position: the
    // first history entry of request "x" is "x_h0", and the first link of its chain is "x_c0".
    r.historial = listaDeMapas<HistorialSolicitud>(d.get(std::string_view("historial")), [&](const db::Value &m, int i) {
        return HistorialSolicitud{id + QStringLiteral("_h%1").arg(i), t(m, "estado"),
                                  TaIdentidad::nombrePublico(texto(m.get(std::string_view("porNombre")))), t(m, "nota"),
                                  fecha(m.get(std::string_view("ts"))), t(m, "porUid")};
    });
    r.cadena = listaDeMapas<EslabonSolicitud>(d.get(std::string_view("cadena")), [&](const db::Value &m, int i) {
        return EslabonSolicitud{id + QStringLiteral("_c%1").arg(i), t(m, "de"), t(m, "a"), t(m, "nota"),
                                fecha(m.get(std::string_view("ts")))};
    });
    r.pasadasPor = listaTextos(d.get(std::string_view("pasadasPor"))).value_or(QStringList());
    r.ts = fecha(d.get(std::string_view("ts")));
    r.resueltaTs = fecha(d.get(std::string_view("resueltaTs")));
    r.completadaTs = fecha(d.get(std::string_view("completadaTs")));
    r.actualizadaTs = fecha(d.get(std::string_view("actualizadaTs")));
    return r;
}

// Folds the stored states into the ones shown, so "Aprobada" and "Completada" both read
// "Realizada". A state not listed, such as "Rechazada", passes through unchanged. The result is
// for display and grouping; abierta works on the stored word.
QString EstadoSolicitud::bonito(const QString &e)
{
    if (e == u"Nueva" || e == u"Pendiente")
        return QStringLiteral("Pendiente");
    if (e == u"En revisión")
        return QStringLiteral("En proceso");
    if (e == u"Aprobada" || e == u"Completada" || e == u"Realizada")
        return QStringLiteral("Realizada");
    return e;
}

// Groups states as 0 waiting, 1 in progress and 2 finished. "Aprobada" becomes "Realizada" and
// gives 2; a word bonito does not know gives 0.
int EstadoSolicitud::cubeta(const QString &estado)
{
    const QString b = bonito(estado);
    if (b == u"Realizada" || b == u"Rechazada" || b == u"Cancelada")
        return 2;
    return b == u"En proceso" ? 1 : 0;
}

// Decides on the displayed state, so stored synonyms share a color. Pending and unknown states
// take the last one. The icon function below tests the same states, and a new state needs a branch
// in both.
TaColor EstadoSolicitud::color(const QString &estado)
{
    const QString b = bonito(estado);
    if (b == u"Realizada")
        return taDinamico(0xFF30D158, 0xFF34C759);
    if (b == u"Rechazada")
        return taDinamico(0xFFFF4245, 0xFFFF383C);
    if (b == u"Cancelada")
        return taDinamico(0xFF98989D, 0xFF8E8E93);
    if (b == u"En proceso")
        return taDinamico(0xFF0091FF, 0xFF0088FF);
    return taDinamico(0xFFFF9230, 0xFFFF8D28);
}

QString EstadoSolicitud::icono(const QString &estado)
{
    const QString b = bonito(estado);
    if (b == u"Realizada")
        return QStringLiteral("checkmark.seal.fill");
    if (b == u"Rechazada")
        return QStringLiteral("xmark.octagon.fill");
    if (b == u"Cancelada")
        return QStringLiteral("minus.circle.fill");
    if (b == u"En proceso")
        return QStringLiteral("arrow.triangle.2.circlepath");
    return QStringLiteral("clock.fill");
}

bool EstadoSolicitud::abierta(const QString &e)
{
    // Tests the stored words, so "En revisión" is open but its displayed form "En proceso" is not;
    // callers must pass the raw state. An unknown word is not open either, although cubeta puts it
    // in group 0.
    return e == u"Nueva" || e == u"Pendiente" || e == u"En revisión";
}

QStringList SolicitudEmpresa::destinatariosEfectivos() const
{
    if (!destinatarios.isEmpty())
        return destinatarios;
    return dirigidaUid.isEmpty() ? QStringList() : QStringList{dirigidaUid};
}

bool SolicitudEmpresa::puedeDecidir(const QString &miUid, bool esAdmin) const
{
    // The first condition also holds for administrators: nobody decides a request of their own.
    // Once the state is "Aprobada" or "Rechazada" the answer is no for everyone.
    return solicitanteUid != miUid && (esAdmin || destinatariosEfectivos().contains(miUid)) &&
           EstadoSolicitud::abierta(estado);
}

QString SolicitudEmpresa::datoClave(const QLocale &locale) const
{
    // An amount takes precedence over dates, so a request with both shows the money. An amount of
    // 0 is still set and is shown. Amounts are printed without decimals.
    if (monto) {
        // The locale's own sign when its currency is the peso, else the code's usual one.
        const QString signo = locale.currencySymbol(QLocale::CurrencyIsoCode) == u"MXN"
                                  ? locale.currencySymbol(QLocale::CurrencySymbol)
                                  : QStringLiteral("MX$");
        return locale.toCurrencyString(*monto, signo, 0);
    }
    if (!fechaInicio)
        return {};
    // Dates are converted to local time before the day is taken, so the label shows the user's
    // calendar day. Two dates give a range such as "1 jul – 5 jul", with month names from the
    // locale.
    const auto dia = [&](const QDateTime &f) { return locale.toString(f.toLocalTime().date(), QStringLiteral("d MMM")); };
    if (!fechaFin)
        return dia(*fechaInicio);
    return dia(*fechaInicio) + QStringLiteral(" – ") + dia(*fechaFin);
}

bool SolicitudEmpresa::fueActualizada() const
{
    if (!ts)
        return false;
    // Takes the first of the three times that is set, in this order, not the latest of them. It
    // must be more than 2 seconds after creation: a request created at 10:00:00 and updated at
    // 10:00:02 does not count as updated, at 10:00:03 it does.
    const std::optional<QDateTime> &despues = actualizadaTs ? actualizadaTs : resueltaTs ? resueltaTs : completadaTs;
    return despues && *despues > ts->addSecs(2);
}

bool SolicitudEmpresa::antigua(const QDateTime &ahora) const
{
    // 172800 seconds are 48 hours of elapsed time, not two calendar days: an open request made on
    // Monday at 15:00 turns old on Wednesday at 15:00, that moment included. Without a creation
    // time the answer is no.
    return EstadoSolicitud::abierta(estado) && ts && ts->secsTo(ahora) >= 172800;
}

QStringList participantesDeSolicitud(const SolicitudEmpresa &s, const std::optional<QString> &aprobadorUid,
                                     const std::optional<QStringList> &observadores, const QStringList &extra)
{
    // The two optional arguments replace the stored values when given, even when what they hold is
    // empty; nullopt keeps the stored ones. This lets a caller work out who is involved after a
    // change it has not written yet.
    return uidsSinRepetir({{s.solicitanteUid}, s.destinatarios, {s.dirigidaUid}, {aprobadorUid.value_or(s.aprobadorUid)},
                           observadores.value_or(s.observadores), s.pasadasPor, extra});
}

TaColor colorTonoSolicitud(TonoTipoSolicitud tono)
{
    switch (tono) {
    case TonoTipoSolicitud::naranja: return taDinamico(0xFFFF9230, 0xFFFF8D28);
    case TonoTipoSolicitud::morado: return taDinamico(0xFFDB34F2, 0xFFCB30E0);
    case TonoTipoSolicitud::cian: return taDinamico(0xFF2DD4BF, 0xFF14B8A6);
    case TonoTipoSolicitud::verde: return taDinamico(0xFF30D158, 0xFF34C759);
    case TonoTipoSolicitud::azul: return taDinamico(0xFF0091FF, 0xFF0088FF);
    case TonoTipoSolicitud::rojo: return taDinamico(0xFFFF4245, 0xFFFF383C);
    case TonoTipoSolicitud::gris: return taDinamico(0xFF98989D, 0xFF8E8E93);
    case TonoTipoSolicitud::marca: return TaColor::marca();
    }
    // Reached only by a value outside the enumeration, which gets the same gray as the gris tone.
    // With no default in the switch, the compiler can warn about a tone that was added without a
    // color.
    return taDinamico(0xFF98989D, 0xFF8E8E93);
}

// The table is built at the first call and shared from then on, so the reference stays valid while
// the program runs. "Otro" must stay the last entry, because tipoSolicitudInfo returns the last
// one for a name it does not find.
const QList<TipoSolicitud> &catalogoTiposSolicitud()
{
    using T = TonoTipoSolicitud;
    const auto q = [](const char16_t *x) { return QString::fromUtf16(x); };
    const auto extra = [&](const char16_t *x) { return std::optional<QString>(q(x)); };
    static const QList<TipoSolicitud> l{
        {q(u"Vacaciones"), q(u"sun.max.fill"), T::naranja, true, false, std::nullopt, q(u"Ej. Vacaciones del 1 al 5 de julio")},
        {q(u"Permiso"), q(u"calendar.badge.minus"), T::morado, true, false, extra(u"Motivo (con o sin goce)"), q(u"Ej. Permiso el viernes por la tarde")},
        {q(u"Home office"), q(u"house.fill"), T::cian, true, false, std::nullopt, q(u"Ej. Trabajo remoto lunes y martes")},
        {q(u"Anticipo de sueldo"), q(u"dollarsign.circle.fill"), T::verde, false, true, std::nullopt, q(u"Ej. Anticipo de quincena")},
        {q(u"Préstamo"), q(u"creditcard.fill"), T::verde, false, true, extra(u"Plazo o número de descuentos"), q(u"Ej. Préstamo personal")},
        {q(u"Reembolso de gastos"), q(u"arrow.2.circlepath"), T::azul, false, true, extra(u"Concepto del gasto"), q(u"Ej. Reembolso de gasolina")},
        {q(u"Viáticos"), q(u"car.fill"), T::azul, true, true, extra(u"Destino del viaje"), q(u"Ej. Viáticos a Monterrey")},
        {q(u"Compra / requisición"), q(u"cart.fill"), T::marca, false, true, extra(u"Proveedor o tienda (opcional)"), q(u"Ej. Compra de material de oficina")},
        {q(u"Mantenimiento"), q(u"wrench.fill"), T::naranja, false, false, extra(u"Área o equipo a atender"), q(u"Ej. Reparar el aire de recepción")},
        {q(u"Soporte TI"), q(u"desktopcomputer"), T::morado, false, false, extra(u"Equipo o dispositivo (opcional)"), q(u"Ej. No enciende mi laptop")},
        {q(u"Equipo / herramienta"), q(u"shippingbox.fill"), T::marca, false, false, extra(u"Qué equipo necesitas"), q(u"Ej. Necesito un monitor extra")},
        {q(u"Constancia laboral"), q(u"doc.text.fill"), T::azul, false, false, extra(u"Dirigida a (opcional)"), q(u"Ej. Constancia para el banco")},
        {q(u"Incapacidad / justificante"), q(u"bandage.fill"), T::rojo, true, false, extra(u"Institución (IMSS, médico…)"), q(u"Ej. Incapacidad por 3 días")},
        {q(u"Cambio de horario"), q(u"clock.fill"), T::cian, false, false, extra(u"Horario propuesto"), q(u"Ej. Entrar una hora más tarde")},
        {q(u"Capacitación"), q(u"book.fill"), T::morado, false, true, extra(u"Curso o tema"), q(u"Ej. Curso de Excel avanzado")},
        {q(u"Desbloquear función"), q(u"lock.shield.fill"), T::morado, false, false, extra(u"Función"), q(u"¿Qué función necesitas?")},
        {q(u"Otro"), q(u"ellipsis.circle.fill"), T::gris, false, false, extra(u"Detalle (opcional)"), q(u"Describe tu solicitud")},
    };
    return l;
}

TipoSolicitud tipoSolicitudInfo(const QString &nombre)
{
    const QList<TipoSolicitud> &l = catalogoTiposSolicitud();
    for (const TipoSolicitud &t : l)
        if (t.nombre == nombre)
            return t;
    // The entry returned then carries the name "Otro", not the one asked for, so a caller that
    // shows the request's own type should keep the original text.
    return l.back();
}

const QStringList &prioridadesSolicitud()
{
    static const QStringList l{QStringLiteral("Baja"), QStringLiteral("Media"), QStringLiteral("Alta")};
    return l;
}

// Tries the directory's name, then the copy stored with the record in its public form, then the
// handle, and last the caller's text. With no name in either place and the handle "ana", the
// result is "@ana". The directory comes first so that a renamed person appears under the current
// name even where an old copy is stored.
QString nombreVisibleEmp(const QString &copia, const QString &nombreFicha, const QString &handleFicha,
                         const QString &siNada)
{
    if (!nombreFicha.isEmpty())
        return nombreFicha;
    if (const QString p = TaIdentidad::nombrePublico(copia); !p.isEmpty())
        return p;
    if (!handleFicha.isEmpty())
        return QLatin1Char('@') + handleFicha;
    return siNada;
}

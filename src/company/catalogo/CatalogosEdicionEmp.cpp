// The catalogue module's edits: what the screen's fields, lists, dialogs and sheets read of the
// stores and what their buttons write (adding, renaming, removing values, saving positions and
// items), and the short texts of a branch's hours.
#include "company/catalogo/CatalogosModuloEmp.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/EscuchasEmpresa.h"
#include "model/chats/FuncionesComunes.h"
#include "model/personas/TaIdentidad.h"

using TaIdentidad::sinBlancosDeBorde;

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"

#include <QPointer>
#include <QTimer>

namespace HorariosCatalogo {

namespace {
// Gives the hours as one phrase: a start of "09:00" and an end of "18:00" read "09:00 a 18:00",
// and a blank start leaves "hasta las 18:00".
QString cabeza(const TaJornadaEmpresa &j)
{
    const QString a = taSinEspaciosNiTabs(j.inicio);
    return a.isEmpty() ? QStringLiteral("hasta las ") + j.fin : a + QStringLiteral(" a ") + j.fin;
}
} // namespace

QString texto(const std::optional<TaJornadaEmpresa> &j)
{
    if (!j)
        return QStringLiteral("Horario de la empresa");
    return cabeza(*j) + QStringLiteral(" · ") + j->textoDias();
}

// Only branches get a summary. The number of shifts wins over the hours from two up, so three
// shifts give "3 turnos", while a branch with one shift or none falls through to its own hours,
// and to nothing when it has none.
std::optional<QString> resumen(const CatalogosEmpresa &c, PestanaCatalogo p, const ItemCatalogoEmp &item)
{
    if (p != PestanaCatalogo::sucursales)
        return std::nullopt;
    if (const int n = c.cuantosTurnos(item.nombre); n >= 2)
        return QString::number(n) + QStringLiteral(" turnos");
    if (!item.horario)
        return std::nullopt;
    return cabeza(*item.horario);
}

} // namespace HorariosCatalogo

namespace {

db::Value listaTextos(const QStringList &l)
{
    db::Array a;
    for (const QString &t : l)
        a.emplace_back(t.toStdString());
    return db::Value(std::move(a));
}

// The records whose field of the tab is exactly `valor` (none on the positions tab), in order.
template <class Registro> QList<Registro> conValor(const QList<Registro> &lista, PestanaCatalogo p, const QString &valor)
{
    QList<Registro> r;
    // Needed because valorDe falls back to the branch for the positions tab: without this exit,
    // `valor` would be compared with branch names.
    if (p == PestanaCatalogo::puestos)
        return r;
    for (const Registro &x : lista)
        if (PestanasCatalogo::valorDe(x, p) == valor)
            r.append(x);
    return r;
}

} // namespace

QString CatalogosModuloEmp::subtitulo()
{
    const qsizetype n = m_pestana == PestanaCatalogo::puestos ? m_catalogo.puestos().size() : valores().size();
    return taConteo(n, PestanasCatalogo::sustantivo(m_pestana), PestanasCatalogo::titulo(m_pestana).toLower());
}

// The first entry of that exact name, or a bare item carrying just the name for a value that
// profiles hold but the catalogue lacks, so the caller need not handle an absent one.
ItemCatalogoEmp CatalogosModuloEmp::itemDe(const QString &valor) const
{
    for (const ItemCatalogoEmp &i : m_catalogo.catalogos().rico(PestanasCatalogo::campo(m_pestana)))
        if (i.nombre == valor)
            return i;
    ItemCatalogoEmp i;
    i.nombre = valor;
    return i;
}

// A member belongs to the position by id or by name, so profiles that carry only the name are
// found too; one matching both ways is added once.
QList<MiembroDirectorioEmp> CatalogosModuloEmp::gentePuesto(const PuestoEmpresa &p) const
{
    QList<MiembroDirectorioEmp> r;
    for (const MiembroDirectorioEmp &m : m_directorio.activos())
        if (m.puestoId == p.id || m.puesto == p.nombre)
            r.append(m);
    return r;
}

QList<MiembroDirectorioEmp> CatalogosModuloEmp::genteCon(const QString &valor) const
{
    return conValor(m_directorio.activos(), m_pestana, valor);
}

QList<PuestoEmpresa> CatalogosModuloEmp::puestosCon(const QString &valor) const
{
    return conValor(m_catalogo.puestos(), m_pestana, valor);
}

int CatalogosModuloEmp::personasEnTurno(const QString &sucursal, const QString &turnoId) const
{
    // Without this exit an empty id would match the members whose hours carry no shift id.
    if (turnoId.isEmpty())
        return 0;
    const QString s = sinBlancosDeBorde(sucursal);
    int n = 0;
    // The branch must match as well as the shift id, so an id that two branches share is not
    // counted across them. Members without hours of their own are left out.
    for (const MiembroDirectorioEmp &m : m_directorio.activos())
        if (m.jornada && m.jornada->turnoId == turnoId && m.jornada->sucursal == s)
            ++n;
    return n;
}

void CatalogosModuloEmp::agregarValor()
{
    const QString n = nuevoValor.trimmed();
    if (!m_e.soyAdmin || n.isEmpty() || m_pestana == PestanaCatalogo::puestos)
        return;
    const QString campo = PestanasCatalogo::campo(m_pestana);
    // A name already present in any letter case is selected instead of written: with "Ventas"
    // stored, typing " ventas " selects "Ventas". Adding it could replace the stored entry with
    // this bare item and lose its colour, icon and hours.
    for (const ItemCatalogoEmp &i : m_catalogo.catalogos().rico(campo)) {
        if (i.nombre.toLower() != n.toLower())
            continue;
        m_seleccion = {i.nombre};
        nuevoValor.clear();
        emit cambio();
        return;
    }
    ItemCatalogoEmp nuevo;
    nuevo.nombre = n;
    m_catalogo.agregarACatalogo(m_e.empresaId, campo, nuevo);
    nuevoValor.clear();
    emit cambio();
}

// The value goes in exactly as given, without trimming, because the tab's counts and lists match
// profiles by exact text.
void CatalogosModuloEmp::agregarAlCatalogo(const QString &valor)
{
    if (!m_e.soyAdmin || m_pestana == PestanaCatalogo::puestos)
        return;
    ItemCatalogoEmp nuevo;
    nuevo.nombre = valor;
    m_catalogo.agregarACatalogo(m_e.empresaId, PestanasCatalogo::campo(m_pestana), nuevo);
}

// The text field is shared with adding a value; `renombrando` holding the old name is what marks
// it as a rename.
void CatalogosModuloEmp::armarRenombre(const QString &valor)
{
    nuevoValor = valor;
    renombrando = valor;
    emit cambio();
}

db::Async<db::Status> CatalogosModuloEmp::renombrarArmado()
{
    // Both fields are emptied before the signal, so listeners already see the rename closed and a
    // second call finds nothing armed and resolves at once without renaming.
    const std::optional<QString> viejo = std::exchange(renombrando, std::nullopt);
    const QString nuevo = std::exchange(nuevoValor, QString());
    emit cambio();
    if (!viejo) {
        auto [a, r] = db::Async<db::Status>::make();
        r.resolve(db::Status());
        return a;
    }
    return renombrarValor(*viejo, nuevo);
}

void CatalogosModuloEmp::cerrarRenombre()
{
    renombrando.reset();
    nuevoValor.clear();
    emit cambio();
}

void CatalogosModuloEmp::quitarConfirmado()
{
    // Taking the value out of the question first makes a repeated confirmation do nothing. The
    // selection drops the name too, so it does not keep pointing at a removed value.
    const std::optional<QString> v = std::exchange(confirmarBorrarValor, std::nullopt);
    if (v) {
        m_seleccion.remove(*v);
        m_catalogo.quitarDeCatalogo(m_e.empresaId, PestanasCatalogo::campo(m_pestana), *v);
    }
    emit cambio();
}

void CatalogosModuloEmp::borrarPuestoConfirmado()
{
    const std::optional<PuestoEmpresa> p = std::exchange(confirmarBorrarPuesto, std::nullopt);
    if (p) {
        // On the positions tab the selection holds ids, whereas on the other tabs it holds names.
        m_seleccion.remove(p->id);
        m_catalogo.borrarPuesto(m_e.empresaId, p->id);
    }
    emit cambio();
}

// Writes the position and closes the editor without waiting for the service, so a failed write is
// known only through the returned status. A blank name or an invalid company id writes nothing and
// resolves with the default status.
db::Async<db::Status> CatalogosModuloEmp::guardarPuesto(const std::optional<PuestoEmpresa> &original, const DatosPuesto &d)
{
    auto [resultado, resolver] = db::Async<db::Status>::make();
    const QString nombre = d.nombre.trimmed();
    if (nombre.isEmpty() || !escuchasEmpresa::idValido(m_e.empresaId)) {
        cerrarEditorPuesto();
        resolver.resolve(db::Status());
        return resultado;
    }
    const QString sucursal = sinBlancosDeBorde(d.sucursal);
    db::FieldInputs campos{
        {db::FieldPath::field("nombre"), nombre.toStdString()},
        {db::FieldPath::field("area"), sinBlancosDeBorde(d.area).toStdString()},
        {db::FieldPath::field("departamento"), sinBlancosDeBorde(d.departamento).toStdString()},
        {db::FieldPath::field("sucursal"), sucursal.toStdString()},
        {db::FieldPath::field("nivel"), db::Value(static_cast<long long>(d.nivel))},
        {db::FieldPath::field("responsabilidades"), listaTextos(d.responsabilidades)},
        {db::FieldPath::field("actividades"), listaTextos(d.actividades)},
        {db::FieldPath::field("color"), d.colorClave.toStdString()},
        {db::FieldPath::field("icono"), d.iconoClave.toStdString()},
        {db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()},
    };
    // The shift: the one picked; else, moved to another branch without picking, none; else as stored.
    std::optional<QString> turno;
    // An `original` without an id counts as new and gets a document of its own.
    const bool existente = original && !original->id.isEmpty();
    // `turno` has three states: none leaves the stored field alone, empty removes it, and a text
    // is written as the new shift.
    if (d.turnoId) {
        turno = sinBlancosDeBorde(*d.turnoId);
    } else if (existente) {
        // The comparison uses the store's current copy, not the one the editor opened with. Stored
        // in "Norte" with shift "t2" and saved in "Sur" with no shift picked, the position gets an
        // empty `turno`, so "t2" does not follow it to a branch it does not belong to.
        const std::optional<PuestoEmpresa> guardado = m_catalogo.por(original->id);
        if (guardado && sinBlancosDeBorde(guardado->sucursal) != sucursal && !m_catalogo.turnoDePuesto(original->id).isEmpty())
            turno = QString();
    }
    // The main shift is stored as the absence of turnoId, so this id is turned into a removal.
    if (turno && *turno == QLatin1String("principal"))
        turno = QString();

    const db::CollectionReference puestos = m_db.collection(escuchasEmpresa::ruta(m_e.empresaId, "/puestos"));
    db::Async<db::Status> escritura;
    // A new document has no field to delete, so an empty shift is simply left out.
    if (!existente) {
        if (turno && !turno->isEmpty())
            campos.push_back({db::FieldPath::field("turnoId"), turno->toStdString()});
        escritura = puestos.document().set(campos, false);
    } else {
        if (turno)
            campos.push_back({db::FieldPath::field("turnoId"),
                              turno->isEmpty() ? db::FieldInput(db::FieldValue::deleteField()) : db::FieldInput(turno->toStdString())});
        // An update touches only the fields listed, which is how turnoId survives when `turno` is
        // none.
        escritura = puestos.document(original->id.toStdString()).update(campos);
    }
    escritura.then([resolver](const db::Status &s) { resolver.resolve(s); });
    cerrarEditorPuesto();
    return resultado;
}

void CatalogosModuloEmp::cerrarEditorPuesto()
{
    nuevoPuesto = false;
    editandoPuesto.reset();
    emit cambio();
}

// Saves a branch when `turnos` is given, otherwise an area or department. Parameters are taken by
// value because the coroutine outlives the caller's statement, and the module's own fields are
// read before the first suspension, as it may be destroyed during the wait.
QCoro::Task<std::optional<QString>> CatalogosModuloEmp::guardarValor(ItemCatalogoEmp guardado, ItemCatalogoEmp item,
                                                                     std::optional<QList<TurnoEmp>> turnos)
{
    QPointer<CatalogosModuloEmp> yo(this);
    std::optional<QString> fallo;
    if (turnos) {
        auto llamada = m_catalogo.guardarSucursal(m_e.empresaId, guardado.nombre, item, *turnos);
        const auto r = co_await std::move(llamada);
        // Only the text alternative is a failure; a list of shifts, or none because nothing had to
        // be sent, counts as saved.
        if (const QString *t = std::get_if<QString>(&r))
            fallo = *t;
    } else {
        auto llamada = m_catalogo.guardarItem(m_e.empresaId, PestanasCatalogo::campo(m_pestana), guardado.nombre, item);
        fallo = co_await std::move(llamada);
    }
    // The editor closes only on success, so a failed save keeps it open with what was typed while
    // the caller gets the sentence to show.
    if (!fallo && yo)
        yo->cerrarEditorValor();
    co_return fallo;
}

void CatalogosModuloEmp::cerrarEditorValor()
{
    editandoValor.reset();
    emit cambio();
}

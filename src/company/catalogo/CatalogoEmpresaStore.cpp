/*
 * Keeps a company's positions and its catalogs document live, and saves changes to catalog values,
 * branches and shifts. empezar opens two listeners, and the store counts as loading until both
 * have answered. Plain writes merge into the catalogs document and come back through its listener;
 * shifts and value renames go through service functions instead. The saves that must report an
 * outcome are coroutines racing the write against a time limit. A branch's shifts are stored under
 * its name, so renaming one takes two steps in a fixed order: first the list, then the shifts.
 */
#include "company/catalogo/CatalogoEmpresaStore.h"

#include "company/comun/EscuchasEmpresa.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

#include <QCollator>
#include <QJsonArray>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// What a call the service refused says: the function's own sentence; else (no reply, or only the
// transport's "El servidor respondió …") the caller's sentence for a failed connection.
QString textoDelFallo(const TaFallo &f, const QString &sinConexion)
{
    if (f.clase != TaFallo::Clase::callable)
        return sinConexion;
    const QString texto = f.callable.descripcion();
    return texto.startsWith(QLatin1String("El servidor respondió")) ? sinConexion : texto;
}

} // namespace

CatalogoEmpresaStore::CatalogoEmpresaStore(db::Database &db, QObject *parent) : TiendaEmpresa(db, parent) {}

// The company is remembered before it is checked, so reintentar repeats whatever was last asked
// for. Positions and catalogs already held stay until the new deliveries replace them.
void CatalogoEmpresaStore::empezar(const QString &empresaId)
{
    stop();
    m_faltanPuestos = true;
    m_faltaCatalogo = true;
    m_cargando = true;
    m_error.clear();
    m_ultimaEmpresa = empresaId;
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    escucharConsulta(m_db.collection(escuchasEmpresa::ruta(empresaId, "/puestos")),
                     [this](const std::vector<escuchasEmpresa::Doc> &docs, const QString &e) {
                         aplicarPuestos(escuchasEmpresa::mapear<PuestoEmpresa>(docs), e);
                     });
    escucharDocumento(m_db.document(escuchasEmpresa::ruta(empresaId, "/config/catalogos")),
                      [this](const std::optional<db::Value> &d, const QString &) { aplicarCatalogos(d); });
}

// Sorts by level first and by name within a level; entries equal in both keep the order they were
// delivered in. Level 1 "Cajero 10", level 1 "cajero 9" and level 0 "Gerente" come out as Gerente,
// cajero 9, Cajero 10.
void CatalogoEmpresaStore::aplicarPuestos(QList<PuestoEmpresa> lista, const QString &error)
{
    // As a file browser orders names: case aside, digit runs by their value ("Cajero 9" before "Cajero 10").
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true);
    std::stable_sort(lista.begin(), lista.end(), [&](const PuestoEmpresa &a, const PuestoEmpresa &b) {
        if (a.nivel != b.nivel)
            return a.nivel < b.nivel;
        return c.compare(a.nombre, b.nombre) < 0;
    });
    m_puestos = std::move(lista);
    // The index holds positions in m_puestos, so it must be rebuilt whenever that list is replaced
    // or reordered. If an id is repeated, the first one in sorted order is kept.
    m_indice.clear();
    for (qsizetype i = 0; i < m_puestos.size(); ++i)
        if (!m_indice.contains(m_puestos[i].id))
            m_indice.insert(m_puestos[i].id, i);
    m_faltanPuestos = false;
    // Still loading if the catalogs have not answered yet; aplicarCatalogos does the mirror image,
    // so whichever comes second ends the loading.
    m_cargando = m_faltaCatalogo;
    m_error = error;
    ++m_revision;
    emit cambio();
}

// A document that does not exist arrives as nullopt and is read through a null pointer to `desde`.
void CatalogoEmpresaStore::aplicarCatalogos(const std::optional<db::Value> &datos)
{
    CatalogosEmpresa nuevos = CatalogosEmpresa::desde(datos ? &*datos : nullptr);
    // True just for the first answer of a run. That one has to signal even when the catalogs are
    // unchanged, because it can end the loading state.
    const bool llego = std::exchange(m_faltaCatalogo, false);
    m_cargando = m_faltanPuestos;
    if (nuevos == m_catalogos && !llego)   // an unchanged document redraws nothing
        return;
    m_catalogos = std::move(nuevos);
    ++m_revision;
    emit cambio();
}

std::optional<PuestoEmpresa> CatalogoEmpresaStore::por(const QString &id) const
{
    const auto it = m_indice.constFind(id);
    if (it == m_indice.cend())
        return std::nullopt;
    return m_puestos.at(*it);
}

// An unknown position and a position without a shift both give an empty string.
QString CatalogoEmpresaStore::turnoDePuesto(const QString &id) const
{
    const auto p = por(id);
    return p ? p->turnoId : QString();
}

int CatalogoEmpresaStore::puestosConTurno(const QString &turnoId) const
{
    // Without this check an empty id would count every position that has no shift.
    if (turnoId.isEmpty())
        return 0;
    return int(std::count_if(m_puestos.begin(), m_puestos.end(),
                             [&](const PuestoEmpresa &p) { return p.turnoId == turnoId; }));
}

// The clash ignores case, but the value being edited is recognised by its exact text. Editing
// "Centro" into "centro" is therefore allowed, while editing it into "norte" is refused when
// "Norte" is listed. The answer reflects the catalogs as last delivered.
bool CatalogoEmpresaStore::nombreOcupado(const QString &campo, const QString &nombre, const QString &original) const
{
    const QString n = nombre.trimmed();
    const QString o = original.trimmed();
    for (const ItemCatalogoEmp &i : m_catalogos.rico(campo)) {
        const QString x = i.nombre.trimmed();
        if (x.compare(n, Qt::CaseInsensitive) == 0 && x != o)
            return true;
    }
    return false;
}

// Adds a value or, when the trimmed name matches exactly, replaces the existing one. The two cases
// write differently: an addition is a union made in the service, a replacement rewrites the
// field's lists from the local copy.
void CatalogoEmpresaStore::agregarACatalogo(const QString &empresaId, const QString &campo, const ItemCatalogoEmp &item)
{
    if (!escuchasEmpresa::idValido(empresaId) || item.nombre.trimmed().isEmpty())
        return;
    QList<ItemCatalogoEmp> lista = m_catalogos.rico(campo);
    ItemCatalogoEmp nuevo = item;
    nuevo.nombre = item.nombre.trimmed();
    const auto it = std::find_if(lista.begin(), lista.end(), [&](const ItemCatalogoEmp &i) { return i.nombre.trimmed() == nuevo.nombre; });
    if (it == lista.end()) {
        // A new value joins both lists where they stand in the service, so two added one after
        // the other (before the first comes back) are both kept.
        const std::string c = campo.toStdString();
        m_db.document(escuchasEmpresa::ruta(empresaId, "/config/catalogos"))
            .set({{db::FieldPath::field(c), db::FieldValue::arrayUnion({db::Value(nuevo.nombre.toStdString())})},
                  {db::FieldPath::field(c + "Rico"), db::FieldValue::arrayUnion({nuevo.aMapa()})}},
                 true);
        return;
    }
    // An item that brings no schedule keeps the stored one, which the replacement would otherwise
    // erase.
    if (!nuevo.horario)
        nuevo.horario = it->horario;
    *it = nuevo;
    const db::Value datos = datosCatalogo(campo, lista);
    db::FieldInputs f;
    for (const auto &[k, v] : datos.mapValue())
        f.push_back({db::FieldPath::field(k), v});
    // The final `true` merges, so the catalogs' other fields in the same document are left alone.
    m_db.document(escuchasEmpresa::ruta(empresaId, "/config/catalogos")).set(f, true);
}

// Names are compared trimmed, so a stored value with stray spaces still matches. The reduced lists
// are written whole, since they come from the local copy.
void CatalogoEmpresaStore::quitarDeCatalogo(const QString &empresaId, const QString &campo, const QString &valor)
{
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    QList<ItemCatalogoEmp> lista = m_catalogos.rico(campo);
    lista.removeIf([&](const ItemCatalogoEmp &i) { return i.nombre.trimmed() == valor.trimmed(); });
    const db::Value datos = datosCatalogo(campo, lista);
    db::FieldInputs f;
    for (const auto &[k, v] : datos.mapValue())
        f.push_back({db::FieldPath::field(k), v});
    m_db.document(escuchasEmpresa::ruta(empresaId, "/config/catalogos")).set(f, true);
}

void CatalogoEmpresaStore::borrarPuesto(const QString &empresaId, const QString &id)
{
    if (escuchasEmpresa::idValido(empresaId) && escuchasEmpresa::idValido(id))
        m_db.document(escuchasEmpresa::ruta(empresaId, "/puestos/") + id.toStdString()).deleteDocument();
}

// Yields either the shifts as the service returned them or a sentence to show. The parameters are
// taken by value because the coroutine still needs them after it is suspended, when a caller's
// references may be gone.
QCoro::Task<std::variant<QList<TurnoEmp>, QString>>
CatalogoEmpresaStore::guardarTurnosSucursal(QString empresaId, QString sucursal, QString sucursalAnterior,
                                            QList<TurnoEmp> turnos)
{
    static const QString kSinConexion = QStringLiteral("No se guardaron los turnos. Revisa tu conexión.");
    QJsonArray lista;
    for (const TurnoEmp &t : turnosNormalizados(turnos)) {
        QJsonArray dias;
        for (int d : t.dias)
            dias.append(d);
        lista.append(QJsonObject{{QStringLiteral("id"), t.id},
                                 {QStringLiteral("nombre"), t.nombre},
                                 {QStringLiteral("inicio"), t.inicio},
                                 {QStringLiteral("fin"), t.fin},
                                 {QStringLiteral("dias"), dias}});
    }
    QJsonObject datos{{QStringLiteral("empresaId"), empresaId},
                      {QStringLiteral("sucursal"), sucursal.trimmed()},
                      {QStringLiteral("turnos"), lista}};
    const QString anterior = sucursalAnterior.trimmed();
    // The former name is sent only for a real rename: "Centro" to "Sur" includes it, while
    // "Centro" to " Centro " does not, since both are equal once trimmed.
    if (!anterior.isEmpty() && anterior != sucursal.trimmed())
        datos.insert(QStringLiteral("sucursalAnterior"), anterior);
    QPointer<CatalogoEmpresaStore> yo(this);
    const TaResultado<QJsonObject> r = co_await ajustesCallable(m_canal, QStringLiteral("guardarTurnosSucursal"), datos);
    if (const auto *f = std::get_if<TaFallo>(&r))
        co_return textoDelFallo(*f, kSinConexion);
    QList<TurnoEmp> guardados;
    for (const QJsonValue &v : std::get<QJsonObject>(r).value(QStringLiteral("turnos")).toArray()) {
        // Entries that are not objects are skipped, as are days that are not numbers; missing
        // texts become empty strings.
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        TurnoEmp t{o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("nombre")).toString(),
                   o.value(QStringLiteral("inicio")).toString(), o.value(QStringLiteral("fin")).toString(), {}};
        for (const QJsonValue &d : o.value(QStringLiteral("dias")).toArray())
            if (d.isDouble())
                t.dias.append(int(d.toDouble()));
        guardados.append(t);
    }
    co_return guardados;
}

namespace {

db::FieldInputs entradas(const db::Value &datos)
{
    db::FieldInputs f;
    for (const auto &[k, v] : datos.mapValue())
        f.push_back({db::FieldPath::field(k), v});
    return f;
}

const QString kSucursalNoGuardada = QStringLiteral("No se guardó la sucursal. Inténtalo de nuevo.");
const QString kTurnosSinConexion = QStringLiteral("No se guardaron los turnos. Revisa tu conexión.");

} // namespace

// Gives nullopt when the write went through, or else a sentence. Running out of time does not
// cancel the write, which may still complete later.
QCoro::Task<std::optional<QString>> CatalogoEmpresaStore::escribirYEsperar(std::string ruta, db::FieldInputs datos,
                                                                           std::chrono::milliseconds tope)
{
    // One answer: the write's completion or the end of the wait, whichever comes first.
    auto [respuesta, responder] = db::Async<std::optional<QString>>::make();
    // Neither callback captures `this`, so both can still run after the store has been destroyed.
    m_db.document(ruta).set(datos, true).then([responder](const db::Status &s) {
        responder.resolve(s.ok() ? std::nullopt : std::optional<QString>(kSucursalNoGuardada));
    });
    QTimer::singleShot(tope, [responder] { responder.resolve(kTurnosSinConexion); });
    const std::optional<QString> r = co_await respuesta;
    co_return r;
}

// An invalid company, a blank name or a name already in use ends with nullopt and no write, the
// same value as a successful save.
QCoro::Task<std::optional<QString>> CatalogoEmpresaStore::guardarItem(QString empresaId, QString campo, QString original,
                                                                      ItemCatalogoEmp item)
{
    const QString nombre = item.nombre.trimmed();
    const QString o = original.trimmed();
    if (!escuchasEmpresa::idValido(empresaId) || nombre.isEmpty() || (nombre != o && nombreOcupado(campo, nombre, o)))
        co_return std::nullopt;
    QList<ItemCatalogoEmp> lista = m_catalogos.rico(campo);
    bool hallado = false;
    for (ItemCatalogoEmp &i : lista) {
        if (i.nombre != original)
            continue;
        // Just the colour and icon are taken over; the listed name and schedule stay, even when
        // item.nombre differs from `original`.
        i.colorClave = item.colorClave;
        i.iconoClave = item.iconoClave;
        hallado = true;
    }
    if (!hallado)
        lista.append(item);
    const QString rechazado = campo == QLatin1String("departamentos") ? QStringLiteral("No se guardó el departamento. Inténtalo de nuevo.")
                                                                      : QStringLiteral("No se guardó el área. Inténtalo de nuevo.");
    auto [respuesta, responder] = db::Async<std::optional<QString>>::make();
    m_db.document(escuchasEmpresa::ruta(empresaId, "/config/catalogos"))
        .set(entradas(datosCatalogo(campo, lista)), true)
        .then([responder, rechazado](const db::Status &s) { responder.resolve(s.ok() ? std::nullopt : std::optional<QString>(rechazado)); });
    // Bounds the wait: whichever of the write and this timer resolves first gives the answer.
    QTimer::singleShot(kTope, [responder] { responder.resolve(QStringLiteral("No se guardaron los cambios. Revisa tu conexión.")); });
    const std::optional<QString> r = co_await respuesta;
    co_return r;
}

// Returns without waiting and reports nothing to the caller. Most renames are a single merge of
// the field's lists; a branch that has shifts takes a second step to carry them to the new name.
void CatalogoEmpresaStore::renombrarEnCatalogo(const QString &empresaId, const QString &campo, const QString &viejo,
                                               const QString &nuevo)
{
    const QString n = nuevo.trimmed();
    if (!escuchasEmpresa::idValido(empresaId) || n.isEmpty() || n == viejo)
        return;
    QList<ItemCatalogoEmp> lista = m_catalogos.rico(campo);
    for (ItemCatalogoEmp &i : lista)
        if (i.nombre == viejo)
            i.nombre = n;
    const QString v = viejo.trimmed();
    const db::Value datos = datosCatalogo(campo, lista);
    const std::string ruta = escuchasEmpresa::ruta(empresaId, "/config/catalogos");
    if (campo == QLatin1String("sucursales") && !nombreOcupado(campo, n, v) && m_catalogos.turnosSucursales.contains(v)) {
        // The branch path: the list first, then its shifts under the new name.
        const QList<TurnoEmp> turnos = m_catalogos.turnos(v);
        QPointer<CatalogoEmpresaStore> yo(this);
        // The lambda captures nothing and receives everything as parameters. The closure is a
        // temporary that dies at the end of this statement, while parameters live on in the
        // coroutine's own frame.
        [](QPointer<CatalogoEmpresaStore> yo, std::string ruta, db::FieldInputs f, QString e, QString n, QString v,
           QList<TurnoEmp> turnos) -> QCoro::Task<> {
            auto escritura = yo->escribirYEsperar(ruta, std::move(f), kTope);
            const std::optional<QString> fallo = co_await std::move(escritura);
            // The store may have been destroyed during the wait, so `yo` has to be tested before
            // it is used again.
            if (!yo)
                co_return;
            // If the list was not confirmed, the shifts are left where they are, under the old
            // name.
            if (fallo) {
                qCWarning(lcCompany).noquote() << "[ta.turnos] no se movieron los turnos de «" + v + "»: " + *fallo;
                co_return;
            }
            auto llamada = yo->guardarTurnosSucursal(e, n, v, turnos);
            const auto r = co_await std::move(llamada);
            if (const QString *t = std::get_if<QString>(&r))
                qCWarning(lcCompany).noquote() << "[ta.turnos] no se movieron los turnos de «" + v + "»: " + *t;
        }(yo, ruta, entradas(datos), empresaId, n, v, turnos);
        return;
    }
    m_db.document(ruta).set(entradas(datos), true);
}

// The service function does the whole rename, and the local catalogs are not edited here. nullopt
// means success, a text is the sentence to show.
QCoro::Task<std::optional<QString>> CatalogoEmpresaStore::renombrarValor(QString empresaId, QString campo, QString viejo,
                                                                         QString nuevo)
{
    static const QString kSinConexion = QStringLiteral("No se renombró. Revisa tu conexión.");
    const QJsonObject datos{{QStringLiteral("empresaId"), empresaId},
                            {QStringLiteral("campo"), campo},
                            {QStringLiteral("viejo"), viejo},
                            {QStringLiteral("nuevo"), nuevo}};
    const TaResultado<QJsonObject> r = co_await ajustesCallable(m_canal, QStringLiteral("renombrarValorCatalogo"), datos);
    if (const auto *f = std::get_if<TaFallo>(&r))
        co_return textoDelFallo(*f, kSinConexion);
    co_return std::nullopt;
}

// There are three outcomes: a text is an error to show, a list holds the shifts as saved, and an
// empty optional means that no shift save was made. An empty `original` stands for a new branch.
QCoro::Task<std::variant<std::optional<QList<TurnoEmp>>, QString>>
CatalogoEmpresaStore::guardarSucursal(QString empresaId, QString original, ItemCatalogoEmp item, QList<TurnoEmp> turnos)
{
    using R = std::variant<std::optional<QList<TurnoEmp>>, QString>;
    const QString nombre = item.nombre.trimmed();
    if (!escuchasEmpresa::idValido(empresaId) || nombre.isEmpty())
        co_return R(std::optional<QList<TurnoEmp>>());
    const QString o = original.trimmed();
    const QList<ItemCatalogoEmp> rico = m_catalogos.rico(QStringLiteral("sucursales"));
    // The pointer returned aims into `rico`, which stays unmodified; the edits further down are
    // made on the copy `lista`.
    const auto itemDe = [&rico](const QString &n) -> const ItemCatalogoEmp * {
        for (const ItemCatalogoEmp &i : rico)
            if (i.nombre == n)
                return &i;
        return nullptr;
    };
    const ItemCatalogoEmp *anterior = o.isEmpty() ? nullptr : itemDe(o);
    // A repeat of a save whose list went through and whose shifts did not.
    const bool repite = !anterior && nombre != o && m_escritaSinTurnos.value(o) == nombre;
    if (nombre != o && !repite && nombreOcupado(QStringLiteral("sucursales"), nombre, o))
        co_return R(QStringLiteral("Ya hay una sucursal que se llama «") + nombre + QStringLiteral("»."));
    const bool nuevoNombre = !o.isEmpty() && o != nombre;
    const bool cambiaCatalogo = o.isEmpty() || nuevoNombre || !anterior || anterior->colorClave != item.colorClave ||
                                anterior->iconoClave != item.iconoClave;
    const QList<TurnoEmp> guardados = o.isEmpty() ? QList<TurnoEmp>() : turnosNormalizados(m_catalogos.turnos(o));
    // Both sides are normalized, so a mere difference in form does not count as a change.
    const bool mismosTurnos = turnosNormalizados(turnos) == guardados;
    // Shifts are kept under the branch name, so a rename has to move them even when the shifts
    // themselves are unchanged.
    const bool moverTurnos = nuevoNombre && m_catalogos.turnosSucursales.contains(o);
    const bool turnosNecesarios = !mismosTurnos || moverTurnos;

    // The list with this branch replaced (keeping its schedule) or added (without one).
    QList<ItemCatalogoEmp> lista = rico;
    ItemCatalogoEmp nuevo = item;
    nuevo.nombre = nombre;
    nuevo.horario.reset();
    // On a retry the branch is already listed under its new name; searching for the old one would
    // find nothing and append a duplicate.
    const QString clave = repite ? nombre : o;
    const auto it = clave.isEmpty() ? lista.end()
                                    : std::find_if(lista.begin(), lista.end(), [&](const ItemCatalogoEmp &i) { return i.nombre == clave; });
    if (it != lista.end()) {
        // The schedule comes from the listed branch, never from `item`, whose own was cleared
        // above.
        nuevo.horario = it->horario;
        *it = nuevo;
    } else {
        lista.append(nuevo);
    }
    const db::FieldInputs f = entradas(datosCatalogo(QStringLiteral("sucursales"), lista));
    const std::string ruta = escuchasEmpresa::ruta(empresaId, "/config/catalogos");

    // With no shifts to save, the list is written without waiting for the outcome, and any
    // remembered half-finished save of this branch is dropped.
    if (!turnosNecesarios) {
        if (cambiaCatalogo)
            m_db.document(ruta).set(f, true);
        m_escritaSinTurnos.remove(o);
        co_return R(std::optional<QList<TurnoEmp>>());
    }
    QPointer<CatalogoEmpresaStore> yo(this);
    if (cambiaCatalogo) {
        // Recorded before the wait, because the new name may be delivered back before the shifts
        // are saved. A failure from here on leaves the pair in place for the retry to find.
        if (o.isEmpty() || nuevoNombre)
            m_escritaSinTurnos.insert(o, nombre);
        auto escritura = escribirYEsperar(ruta, f, kTope);
        const std::optional<QString> fallo = co_await std::move(escritura);
        if (!yo)
            co_return R(kSucursalNoGuardada);
        if (fallo)
            co_return R(*fallo);
    }
    // The old name is passed only for a rename; in other cases an empty one makes
    // guardarTurnosSucursal leave it out.
    auto llamada = guardarTurnosSucursal(empresaId, nombre, cambiaCatalogo && nuevoNombre ? o : QString(), turnos);
    auto r = co_await std::move(llamada);
    if (!yo)
        co_return R(kTurnosSinConexion);
    if (QString *t = std::get_if<QString>(&r))
        co_return R(std::move(*t));
    // List and shifts are both saved, so a later save of this branch is no longer a retry.
    m_escritaSinTurnos.remove(o);
    co_return R(std::optional<QList<TurnoEmp>>(std::get<QList<TurnoEmp>>(std::move(r))));
}

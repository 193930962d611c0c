/*
 * Keeps a live copy of one company's permission document and edits it. The listener started by
 * empezar hands each result to aplicar, which replaces the whole copy. Edits go the other way:
 * fijar and restablecer change the copy through aplicarLocal, then send the same change to the
 * document, and a failed write ends in fallo. The ConfigPermisosEmp functions hold no state and
 * read a configuration through the same scope lookup.
 */
#include "company/permisos/PermisosEmpStore.h"

#include "company/comun/EscuchasEmpresa.h"
#include "permissions/TaPermiso.h"
#include "platform/cliente/Database.h"

#include <QPointer>

namespace {

// Returns a pointer into c, not a copy, so it is good only while c is unchanged. Null means that
// the position or person has no entry; the base scope is never null.
const TaConfigPermisos::Mapa *mapaDe(const TaConfigPermisos &c, const AmbitoPermisoEmp &a)
{
    switch (a.tipo) {
    case AmbitoPermisoEmp::Tipo::base:
        return &c.base;
    case AmbitoPermisoEmp::Tipo::puesto: {
        auto it = c.puestos.constFind(a.id);
        return it == c.puestos.cend() ? nullptr : &*it;
    }
    case AmbitoPermisoEmp::Tipo::persona: {
        auto it = c.personas.constFind(a.id);
        return it == c.personas.cend() ? nullptr : &*it;
    }
    }
    return nullptr;
}

// Skips keys that are no longer or not yet rights: a map with "crearTareas" and one unknown key
// counts 1.
int conocidas(const TaConfigPermisos::Mapa &m)
{
    int n = 0;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (TaPermisos::desdeClave(it.key()))
            ++n;
    return n;
}

constexpr int kNoEncontrado = 5;

} // namespace

std::optional<bool> ConfigPermisosEmp::crudo(const TaConfigPermisos &c, const AmbitoPermisoEmp &a, const QString &clave)
{
    const TaConfigPermisos::Mapa *m = mapaDe(c, a);
    // The presence test keeps an explicit false apart from a missing key, which value() alone
    // would also report as false.
    if (!m || !m->contains(clave))
        return std::nullopt;
    return m->value(clave);
}

int ConfigPermisosEmp::cuantasEscritas(const TaConfigPermisos &c, const AmbitoPermisoEmp &a)
{
    const TaConfigPermisos::Mapa *m = mapaDe(c, a);
    return m ? conocidas(*m) : 0;
}

TaConfigPermisos ConfigPermisosEmp::desde(const db::Value *datos)
{
    TaConfigPermisos c = TaConfigPermisos::desde(datos);
    c.puestos.removeIf([](const auto &e) { return e.value().isEmpty(); });
    c.personas.removeIf([](const auto &e) { return e.value().isEmpty(); });
    return c;
}

// Each comparison adds 0 or 1, so a position with three rights counts once, and a person with only
// unknown keys not at all. The base scope is left out.
int ConfigPermisosEmp::ambitosConAjustes(const TaConfigPermisos &c)
{
    int n = 0;
    for (const auto &m : c.puestos)
        n += conocidas(m) > 0;
    for (const auto &m : c.personas)
        n += conocidas(m) > 0;
    return n;
}

PermisosEmpStore::PermisosEmpStore(db::Database &db, QObject *parent) : TiendaEmpresa(db, parent) {}



void PermisosEmpStore::empezar(const QString &empresaId)
{
    stop();
    if (!escuchasEmpresa::idValido(empresaId)) {
        m_cargando = false;
        emit cambio();
        return;
    }
    m_cargando = true;
    m_error.clear();
    m_ultimaEmpresa = empresaId;
    escucharDocumento(m_db.document(escuchasEmpresa::ruta(empresaId, "/config/permisos")),
                      [this](const std::optional<db::Value> &d, const QString &e) { aplicar(d, e); });
}

void PermisosEmpStore::aplicar(const std::optional<db::Value> &datos, const QString &error)
{
    // With no document, a null pointer goes to desde, and nothing of the former configuration is
    // kept.
    m_config = ConfigPermisosEmp::desde(datos ? &*datos : nullptr);
    m_cargando = false;
    m_error = error;
    ++m_revision;
    emit cambio();
}

void PermisosEmpStore::aplicarLocal(const AmbitoPermisoEmp &a, const QString &clave, std::optional<bool> valor)
{
    const auto poner = [&](TaConfigPermisos::Mapa &m) {
        if (valor)
            m.insert(clave, *valor);
        else
            m.remove(clave);
    };
    if (a.tipo == AmbitoPermisoEmp::Tipo::base) {
        poner(m_config.base);
    } else {
        auto &nivel = a.tipo == AmbitoPermisoEmp::Tipo::puesto ? m_config.puestos : m_config.personas;
        // For an id without an entry this yields an empty map, so the first value set creates the
        // entry.
        TaConfigPermisos::Mapa m = nivel.value(a.id);
        poner(m);
        // Removing an emptied map keeps the same rule as desde: no position or person with an
        // empty map.
        if (m.isEmpty())
            nivel.remove(a.id);
        else
            nivel.insert(a.id, m);
    }
    ++m_revision;
    emit cambio();
}

db::FieldPath PermisosEmpStore::ruta(const AmbitoPermisoEmp &a, const QString &clave)
{
    switch (a.tipo) {
    case AmbitoPermisoEmp::Tipo::base:
        return db::FieldPath({"base", clave.toStdString()});
    case AmbitoPermisoEmp::Tipo::puesto:
        return db::FieldPath({"puestos", a.id.toStdString(), clave.toStdString()});
    case AmbitoPermisoEmp::Tipo::persona:
        return db::FieldPath({"personas", a.id.toStdString(), clave.toStdString()});
    }
    return db::FieldPath({"base", clave.toStdString()});
}

void PermisosEmpStore::fallo(int codigo, const QString &texto)
{
    if (codigo == 0 || codigo == kNoEncontrado)
        return;
    m_errorGuardado = texto;
    emit cambio();
}

void PermisosEmpStore::fijar(const QString &empresaId, const AmbitoPermisoEmp &a, const QString &clave,
                             std::optional<bool> valor)
{
    // The base scope has an empty id by design, so a.id is checked only for the other two.
    if (!escuchasEmpresa::idValido(empresaId) || clave.isEmpty() ||
        (a.tipo != AmbitoPermisoEmp::Tipo::base && !escuchasEmpresa::idValido(a.id)))
        return;
    aplicarLocal(a, clave, valor);
    m_errorGuardado.clear();
    const db::DocumentReference doc = m_db.document(escuchasEmpresa::ruta(empresaId, "/config/permisos"));
    // The write may finish after the store is destroyed; the guarded pointer then turns null and
    // the result is dropped.
    QPointer<PermisosEmpStore> yo(this);
    const auto alTerminar = [yo](const db::Status &st) {
        if (yo && !st.ok())
            yo->fallo(st.error().codeNumber(), escuchasEmpresa::textoError(st.error()));
    };
    if (valor)
        doc.set(db::FieldInputs{{ruta(a, clave), *valor}}, true).then(alTerminar);
    else
        doc.update(db::FieldInputs{{ruta(a, clave), db::FieldValue::deleteField()}}).then(alTerminar);
}

void PermisosEmpStore::restablecer(const QString &empresaId, const AmbitoPermisoEmp &a)
{
    m_errorGuardado.clear();
    const TaConfigPermisos::Mapa *m = mapaDe(m_config, a);
    // Still signals, because the saved error was cleared just above.
    if (!escuchasEmpresa::idValido(empresaId) || !m || m->isEmpty()) {
        emit cambio();
        return;
    }
    // The keys are copied first because aplicarLocal edits the map m points into and drops it with
    // its last key; m must not be used after the loop.
    const QStringList claves = m->keys();
    db::FieldInputs borrados;
    for (const QString &k : claves) {
        // Each key raises the revision and emits cambio: three keys give three signals, but one
        // write.
        aplicarLocal(a, k, std::nullopt);
        borrados.push_back({ruta(a, k), db::FieldValue::deleteField()});
    }
    QPointer<PermisosEmpStore> yo(this);
    m_db.document(escuchasEmpresa::ruta(empresaId, "/config/permisos")).update(borrados).then([yo](const db::Status &st) {
        if (yo && !st.ok())
            yo->fallo(st.error().codeNumber(), escuchasEmpresa::textoError(st.error()));
    });
}

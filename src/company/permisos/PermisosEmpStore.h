#pragma once
// The permission matrix of the open company, live from empresas/{e}/config/permisos, and its only
// writer: each change shows at once and writes only the one value (or scope) that changed. The
// document's format and how a right resolves are the permission gate's (docs/permisos.md); the
// keys are those of TaPermiso. GUI thread only.
#ifndef Q_MOC_RUN   // moc needs none of the document types (and cannot parse the <concepts> they bring)
#include "permissions/TaConfigPermisos.h"
#endif
#include "company/comun/TiendaEmpresa.h"

#include <optional>

namespace db {
class Database;
class DocumentReference;
class FieldPath;
}

// The scope a value is set in: the whole company, a position or a person.
struct AmbitoPermisoEmp {
    enum class Tipo { base, puesto, persona };
    Tipo tipo = Tipo::base;
    QString id;   // the position id or the uid
    static AmbitoPermisoEmp base() { return {}; }
    static AmbitoPermisoEmp puesto(QString id) { return {Tipo::puesto, std::move(id)}; }
    static AmbitoPermisoEmp persona(QString uid) { return {Tipo::persona, std::move(uid)}; }
    friend bool operator==(const AmbitoPermisoEmp &, const AmbitoPermisoEmp &) = default;
};

namespace ConfigPermisosEmp {
// The permission document as the gate reads it, without the positions and people whose map holds
// no boolean (a cleared last value leaves an empty map behind).
TaConfigPermisos desde(const db::Value *datos);
// The explicit value of a key in one scope; none when the scope does not set it.
std::optional<bool> crudo(const TaConfigPermisos &c, const AmbitoPermisoEmp &a, const QString &clave);
// How many keys of the scope are rights of the catalogue (TaPermiso), whatever their value.
int cuantasEscritas(const TaConfigPermisos &c, const AmbitoPermisoEmp &a);
// Positions and people that set at least one right of the catalogue.
int ambitosConAjustes(const TaConfigPermisos &c);
} // namespace ConfigPermisosEmp

class PermisosEmpStore : public TiendaEmpresa {
    Q_OBJECT
public:
    explicit PermisosEmpStore(db::Database &db, QObject *parent = nullptr);

    const TaConfigPermisos &config() const { return m_config; }
    const QString &errorGuardado() const { return m_errorGuardado; }
    qint64 revision() const { return m_revision; }

    // Sets one explicit value (true allows, false blocks) or clears it (none: inherits again).
    void fijar(const QString &empresaId, const AmbitoPermisoEmp &ambito, const QString &clave, std::optional<bool> valor);
    // Clears every explicit value of one scope, in one write.
    void restablecer(const QString &empresaId, const AmbitoPermisoEmp &ambito);
    // The local half of both.
    void aplicarLocal(const AmbitoPermisoEmp &ambito, const QString &clave, std::optional<bool> valor);

    // The field path of a key in a scope: base.k, puestos.id.k, personas.uid.k.
    static db::FieldPath ruta(const AmbitoPermisoEmp &ambito, const QString &clave);

    void aplicar(const std::optional<db::Value> &datos, const QString &error);

private:
    void empezar(const QString &empresaId) override;
    void fallo(int codigo, const QString &texto);
    TaConfigPermisos m_config;
    QString m_errorGuardado;
    qint64 m_revision = 0;
};

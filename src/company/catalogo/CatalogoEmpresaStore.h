#pragma once
// Positions (empresas/{e}/puestos) and the catalogue document (config/catalogos: areas,
// departments, branches with their shifts) of the open company, live, with their indexes and
// the catalogue's writes. GUI thread only.
#include "company/comun/RegistrosEmpresa.h"
#include "company/comun/TiendaEmpresa.h"
#include "gate/TaCallable.h"
#ifndef Q_MOC_RUN
#include "platform/cliente/References.h"
#endif

#include <QCoroTask>
#include <QHash>

#include <chrono>

class CatalogoEmpresaStore : public TiendaEmpresa {
    Q_OBJECT
public:
    explicit CatalogoEmpresaStore(db::Database &db, QObject *parent = nullptr);

    // The cloud functions the shifts are saved through (until given, a save fails clearly).
    void fijarCanal(TaCanal canal) { m_canal = std::move(canal); }

    // Sorted by level, then name.
    const QList<PuestoEmpresa> &puestos() const { return m_puestos; }
    const CatalogosEmpresa &catalogos() const { return m_catalogos; }
    // cargando(): until both the positions and the catalogue's document have come (each in an
    // answer of its own) once the store is started.
    qint64 revision() const { return m_revision; }

    std::optional<PuestoEmpresa> por(const QString &id) const;
    // The shift the position works (its turnoId); empty for no such position.
    QString turnoDePuesto(const QString &id) const;
    // How many positions, of every branch, work that shift (turnoId equal exactly); 0 for none.
    int puestosConTurno(const QString &turnoId) const;
    // Whether another value of the catalogue already has that name (letter case aside).
    bool nombreOcupado(const QString &campo, const QString &nombre, const QString &original) const;
    // Adds a value (or replaces the one of the same name) and writes the catalogue; a new name is
    // joined to the stored lists, so values added one after the other are all kept.
    void agregarACatalogo(const QString &empresaId, const QString &campo, const ItemCatalogoEmp &item);
    void quitarDeCatalogo(const QString &empresaId, const QString &campo, const QString &valor);
    // Renames a value (every item named `viejo` exactly); nothing for an empty or unchanged name.
    // A branch with stored shifts moves them to its new name afterwards (written and waited for,
    // then the shifts function with the old name); a failure there is only logged.
    void renombrarEnCatalogo(const QString &empresaId, const QString &campo, const QString &viejo, const QString &nuevo);
    // Renames a value everywhere at once through the function "renombrarValorCatalogo": the
    // catalogue's entry (and a branch's shifts), every member profile and every position holding
    // `viejo` exactly, in one transaction of the service. None when it went through; else the
    // sentence to show (a name taken, a right missing, no connection), and nothing was written.
    QCoro::Task<std::optional<QString>> renombrarValor(QString empresaId, QString campo, QString viejo, QString nuevo);
    // Saves one branch from its editor: `original` its name before (empty for a new one), `item`
    // its name, colour and icon, `turnos` every shift, the main one first. Refuses a name another
    // branch has; writes the branch list when it changed (waiting at most kTope for the service
    // when shifts follow) and the shifts when they changed or must move to the new name. The
    // shifts as stored when they were sent; none when nothing needed them; the failure's text.
    QCoro::Task<std::variant<std::optional<QList<TurnoEmp>>, QString>>
    guardarSucursal(QString empresaId, QString original, ItemCatalogoEmp item, QList<TurnoEmp> turnos);
    // A merge of `datos` into the document at `ruta`, waited for at most `tope`: none once the service
    // took it, else "No se guardó la sucursal. Inténtalo de nuevo." (refused) or "No se guardaron los
    // turnos. Revisa tu conexión." (no answer in time; the write may still land later).
    QCoro::Task<std::optional<QString>> escribirYEsperar(std::string ruta, db::FieldInputs datos,
                                                          std::chrono::milliseconds tope);
    static constexpr std::chrono::milliseconds kTope{15000};
    // The colour and icon of an area or a department from its editor: the entry named `original`
    // (exactly) takes `item`'s keys and keeps its name and hours, and the list is written and waited
    // for. None once the service took it (or when there was nothing to write: a blank name, a name
    // another value has), else "No se guardó el área. Inténtalo de nuevo." (the department's
    // likewise) or, with no answer within kTope, "No se guardaron los cambios. Revisa tu conexión.".
    QCoro::Task<std::optional<QString>> guardarItem(QString empresaId, QString campo, QString original, ItemCatalogoEmp item);
    void borrarPuesto(const QString &empresaId, const QString &id);

    // Stores a branch's shifts through the function "guardarTurnosSucursal"; the shifts as stored,
    // or the failure's text.
    QCoro::Task<std::variant<QList<TurnoEmp>, QString>> guardarTurnosSucursal(QString empresaId, QString sucursal,
                                                                              QString sucursalAnterior,
                                                                              QList<TurnoEmp> turnos);

    void aplicarPuestos(QList<PuestoEmpresa> lista, const QString &error);
    void aplicarCatalogos(const std::optional<db::Value> &datos);

private:
    void empezar(const QString &empresaId) override;

    TaCanal m_canal;
    QList<PuestoEmpresa> m_puestos;
    QHash<QString, qsizetype> m_indice;
    CatalogosEmpresa m_catalogos;
    bool m_faltanPuestos = true;
    bool m_faltaCatalogo = false;   // a store fed by hand (never started) waits for the positions alone
    qint64 m_revision = 0;
    QHash<QString, QString> m_escritaSinTurnos;   // branch written, its shifts not yet saved: old name → new
};

#pragma once
// Positions (empresas/{e}/puestos) and the catalogue document (config/catalogos: areas,
// departments, branches with their shifts) of the open company, live, with their indexes and
// the catalogue's writes. GUI thread only.
#include "company/RegistrosEmpresa.h"
#include "gate/AjustesCallable.h"
#include "platform/cliente/ListenerRegistration.h"

#include <QCoroTask>
#include <QObject>

namespace db {
class Database;
}

class CatalogoEmpresaStore : public QObject {
    Q_OBJECT
public:
    explicit CatalogoEmpresaStore(db::Database &db, QObject *parent = nullptr);
    ~CatalogoEmpresaStore() override;

    // The cloud functions the shifts are saved through (until given, a save fails clearly).
    void fijarCanal(AjustesCanal canal) { m_canal = std::move(canal); }

    void start(const QString &empresaId);
    void stop();
    void reintentar();

    // Sorted by level, then name.
    const QList<PuestoEmpresa> &puestos() const { return m_puestos; }
    const CatalogosEmpresa &catalogos() const { return m_catalogos; }
    bool cargando() const { return m_cargando; }
    const QString &error() const { return m_error; }
    qint64 revision() const { return m_revision; }

    std::optional<PuestoEmpresa> por(const QString &id) const;
    // Whether another value of the catalogue already has that name (letter case aside).
    bool nombreOcupado(const QString &campo, const QString &nombre, const QString &original) const;
    // Adds a value (or replaces the one of the same name) and writes the catalogue.
    void agregarACatalogo(const QString &empresaId, const QString &campo, const ItemCatalogoEmp &item);
    void quitarDeCatalogo(const QString &empresaId, const QString &campo, const QString &valor);
    void borrarPuesto(const QString &empresaId, const QString &id);

    // Stores a branch's shifts through the function "guardarTurnosSucursal"; the shifts as stored,
    // or the failure's text.
    QCoro::Task<std::variant<QList<TurnoEmp>, QString>> guardarTurnosSucursal(QString empresaId, QString sucursal,
                                                                              QString sucursalAnterior,
                                                                              QList<TurnoEmp> turnos);

    void aplicarPuestos(const std::vector<std::pair<QString, db::Value>> &docs, const QString &error);
    void aplicarCatalogos(const std::optional<db::Value> &datos);

signals:
    void cambio();

private:
    db::Database &m_db;
    AjustesCanal m_canal;
    db::ListenerRegistration m_lPuestos;
    db::ListenerRegistration m_lCatalogos;
    quint64 m_generacion = 0;
    QList<PuestoEmpresa> m_puestos;
    QHash<QString, qsizetype> m_indice;
    CatalogosEmpresa m_catalogos;
    bool m_cargando = true;
    QString m_error;
    qint64 m_revision = 0;
    QString m_ultimaEmpresa;
};

#pragma once
// The activity log of one task (empresas/{e}/tareas/{t}/actividad): the entry record, its reader,
// the verb and symbol of each kind, the error texts of the reader, and the store that lists the
// 40 newest entries of a task. Entries are written by TareasStore::registrarActividad (and the
// completion's by the service) and never changed. GUI thread only; the destructor stops it.
// RegistroGlobalStore lists the user's entries across every record and company (the activity sheet).
#include "platform/cliente/ListenerRegistration.h"
#include "platform/cliente/References.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

struct EntradaActividad {
    QString id;
    QString uid;
    QString nombre;
    QString tipo;
    QString nota;
    std::optional<QDateTime> ts;
    QString evidencia;
    QStringList evidencias;
    QString empresaId;
    QString entidad;
    QString docId;
    QString titulo;
    QStringList participantes;
    QString accion;
    friend bool operator==(const EntradaActividad &, const EntradaActividad &) = default;

    // `id` is the document id for one task's log, the document's whole path for the global one.
    static EntradaActividad mapear(const QString &id, const db::Value &datos);
    // The entry's evidence links: `evidencias`, else `evidencia` alone, else none.
    QStringList urlsEvidencia() const;
};

// The kind to present: "nudge" with accion "estatus", "explicacion" or "avance" becomes
// "estatusSolicitado", "explicacionSolicitada" or "avanceReportado".
QString tipoEfectivoActividad(const QString &tipo, const QString &accion);
// "creó", "completó"... ("actualizó" for an unknown kind).
QString verboActividad(const QString &tipo);
// The same after "Yo": "creé", "completé"... ("actualicé").
QString verboActividadPropio(const QString &tipo);
// The symbol name of a kind ("circle" for an unknown kind).
QString iconoActividad(const QString &tipo);
// The Spanish text of a listener error of the log.
QString mensajeErrorActividad(const db::Error &error);

class ActividadStore : public QObject {
    Q_OBJECT
public:
    explicit ActividadStore(QObject *parent = nullptr);
    ~ActividadStore() override;

    void start(const db::CollectionReference &col);
    void stop();
    // Starts again on the last collection (a retry after an error); nothing before a start.
    void reintentar();

    const QList<EntradaActividad> &entradas() const { return m_entradas; }
    bool cargando() const { return m_cargando; }
    const std::optional<QString> &errorMsg() const { return m_errorMsg; }

signals:
    void cambio();

private:
    db::ListenerRegistration m_listener;
    std::optional<db::CollectionReference> m_ultimaCol;
    QList<EntradaActividad> m_entradas;
    bool m_cargando = true;
    std::optional<QString> m_errorMsg;
    quint64 m_generacion = 0;
};

// The kind-of-record filter of the global log: only entries whose `entidad` is the text, or all.
struct FiltroEntidadActividad {
    std::optional<QString> solo;   // none: every kind
    static FiltroEntidadActividad todo() { return {}; }
    static FiltroEntidadActividad de(const QString &entidad) { return {entidad}; }
    friend bool operator==(const FiltroEntidadActividad &, const FiltroEntidadActividad &) = default;
};

// The signed-in user's activity entries across every `actividad` subcollection of every company
// (collection group, `participantes` array-contains the user, optionally one `entidad`), newest
// first, 200 at most, no paging. An entry's id is its document's whole path (two records may hold
// entries with equal ids). stop() leaves the store loading with its last entries; a failure keeps
// them and sets errorMsg. Each sheet owns one; the destructor removes the listener.
class RegistroGlobalStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kTope = 200;
    explicit RegistroGlobalStore(db::Database &db, QObject *parent = nullptr);
    ~RegistroGlobalStore() override;

    // Stops, then starts the user's query; an empty user runs none and only ends the loading.
    void start(const QString &miUid, const FiltroEntidadActividad &entidad);
    void stop();

    const QList<EntradaActividad> &entradas() const { return m_entradas; }
    bool cargando() const { return m_cargando; }
    const std::optional<QString> &errorMsg() const { return m_errorMsg; }
    const QString &ultimoUid() const { return m_ultimoUid; }
    const FiltroEntidadActividad &ultimaEntidad() const { return m_ultimaEntidad; }
    // The query start() runs (for the user and filter given).
    db::QueryReference consulta(const QString &miUid, const FiltroEntidadActividad &entidad) const;

signals:
    void cambio();

private:
    db::Database &m_db;
    db::ListenerRegistration m_listener;
    QList<EntradaActividad> m_entradas;
    bool m_cargando = true;
    std::optional<QString> m_errorMsg;
    QString m_ultimoUid;
    FiltroEntidadActividad m_ultimaEntidad;
    quint64 m_generacion = 0;
};

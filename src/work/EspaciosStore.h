#pragma once
// The spaces (projects, areas) of one company: one listener on empresas/{e}/espacios (200 at
// most), newest first; their milestones and risks; and the deletion of a space with what hangs
// from it. GUI thread only; the destructor stops the listener.
#include "platform/cliente/ListenerRegistration.h"
#include "platform/cliente/References.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace db {
class Database;
}

struct Hito {
    QString titulo;
    bool hecho = false;
    std::optional<QDateTime> fecha;
    friend bool operator==(const Hito &, const Hito &) = default;
};

struct Riesgo {
    QString titulo;
    QString nivel;
    friend bool operator==(const Riesgo &, const Riesgo &) = default;
};

struct Espacio {
    QString id;
    QString nombre;
    QString creadorUid;
    QStringList admins;
    QString tipo;     // "proyecto" for a project
    QString estado;   // a project's state (estadosProyecto())
    std::optional<QDateTime> ts;
    QList<Hito> hitos;
    QList<Riesgo> riesgos;
    QString descripcion;
    QString cliente;
    QString iniciales;        // stored, else inicialesTrabajo of the name
    quint32 color = 0;        // ARGB; stored, else the palette colour of the name
    QStringList miembros;
    friend bool operator==(const Espacio &, const Espacio &) = default;

    static Espacio mapear(const QString &id, const db::Value &datos);
};

// A project's states, in menu order.
const QStringList &estadosProyecto();

// The outcome of deleting a space.
struct ResultadoBorradoEspacio {
    enum class Tipo { bloqueado, parcial, fallo, listo };
    Tipo tipo = Tipo::listo;
    QString texto;   // empty for listo
    friend bool operator==(const ResultadoBorradoEspacio &, const ResultadoBorradoEspacio &) = default;
};

class EspaciosStore : public QObject {
    Q_OBJECT
public:
    explicit EspaciosStore(db::Database &db, QObject *parent = nullptr);
    ~EspaciosStore() override;

    void start(const QString &empresaId);
    void stop();

    const QList<Espacio> &espacios() const { return m_espacios; }
    qint64 revision() const { return m_revision; }
    // From a start until the first answer; the failure text of the last answer (none after data).
    bool cargando() const { return m_cargando; }
    const std::optional<QString> &errorMsg() const { return m_errorMsg; }
    const QString &empresaId() const { return m_empresaId; }

    // Writes the whole milestone list (titulo, hecho, fechaTs when dated).
    void fijarHitos(const Espacio &e, const QList<Hito> &hitos);
    // Flip one milestone / remove one risk of the stored lists (a transaction: a milestone or risk
    // another person added meanwhile is kept). A position out of range does nothing.
    void alternarHito(const Espacio &e, int indice);
    // Writes the space's `estado`.
    void cambiarEstado(const Espacio &e, const QString &estado);
    void quitarRiesgo(const Espacio &e, int indice);

    // Deletes the space when it has no open tasks and no agenda events, then its own chat and
    // group chats, and detaches its wiki articles. The checks read the service itself: when they
    // cannot (offline, refused), nothing is deleted and the outcome is a failure.
    QCoro::Task<ResultadoBorradoEspacio> eliminar(Espacio e);

    static const QString kSinEmpresa;
    static const QString kConTareas;
    static const QString kConEventos;
    static const QString kSinComprobar;
    static const QString kParcial;

signals:
    void espaciosCambio();

private:
    void reescribir(const Espacio &e, const char *clave, std::function<std::optional<db::Array>(const db::Array &)> cambiar);

    db::Database &m_db;
    db::ListenerRegistration m_listener;
    std::optional<db::CollectionReference> m_col;
    QString m_empresaId;
    QList<Espacio> m_espacios;
    qint64 m_revision = 0;
    quint64 m_generacion = 0;
    bool m_cargando = false;
    std::optional<QString> m_errorMsg;
};

#pragma once
// The spaces (projects, areas) of one company: one listener on empresas/{e}/espacios (200 at
// most), newest first; the batch that creates a space with its chat (chats/espacio-{id}); the
// edits of a space (name, state, milestones, risks, members); and the deletion of a space with
// what hangs from it. Writes go through the listened collection and do nothing while the store
// is stopped; none waits for its completion (the listener shows the result). GUI thread only;
// the destructor stops the listener.
#include "work/FechasTrabajo.h"

#include "platform/cliente/ListenerRegistration.h"
#include "platform/cliente/References.h"
#include "platform/db/Document.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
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
    QString responsableUid;
    QString tipo;     // "proyecto" for a project
    QString estado;   // a project's state (estadosProyecto())
    std::optional<QDateTime> ts;
    QList<Hito> hitos;
    QList<Riesgo> riesgos;
    QString descripcion;
    QString cliente;
    QString iniciales;        // stored, else inicialesDeNombre of the name
    quint32 color = 0;        // ARGB; stored, else the palette colour of the name
    QStringList miembros;
    friend bool operator==(const Espacio &, const Espacio &) = default;

    static Espacio mapear(const QString &id, const db::Value &datos);
};

// A project's states, in menu order.
const QStringList &estadosProyecto();
// The colour of a project state (exact text): "Activo" green, "Pausado" orange, "En riesgo" red,
// "Completado" blue, "Cancelado" gray; any other (also "Planeación") purple.
ColorTrabajo colorEstadoProyecto(const QString &estado);
// "Bajo", "Medio", "Alto": the risk levels in menu order.
const QStringList &nivelesRiesgo();
// The eight ARGB colours of spaces and of a space's group chats, and the one a name gets:
// the entry at the low three bits of taHashEstable(nombre).
const std::array<quint32, 8> &paletaUidTrabajo();
quint32 colorPaletaTrabajo(const QString &nombre);

// A new space's batch (the space and its chat) and its id; the caller commits it.
struct EspacioNuevo {
    db::WriteBatch lote;
    QString id;
};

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
    // Space documents read into records so far (one the last answer brought as it is is not read again).
    int mapeos() const { return m_mapeos; }
    qint64 revision() const { return m_revision; }
    // From a start until the first answer; the failure text of the last answer (none after data).
    bool cargando() const { return m_cargando; }
    const std::optional<QString> &errorMsg() const { return m_errorMsg; }
    const QString &empresaId() const { return m_empresaId; }

    // The batch that creates a space (creator, admin and member: `miUid`) with its open chat
    // chats/espacio-{id}; none for a blank name or a store not started.
    std::optional<EspacioNuevo> armarEspacioNuevo(const QString &nombre, const QString &descripcion, bool esProyecto,
                                                  const QString &cliente, const QString &miUid);
    // A group chat of space `espacioId` (its document and fields, not written): open to the
    // space, `miUid` its creator and administrator, "Grupo de <space>" as its detail.
    std::optional<std::pair<db::DocumentReference, db::FieldInputs>> armarGrupoDeEspacio(const QString &nombre,
                                                                                        const QString &espacioId,
                                                                                        const QString &miUid);
    // Name (trimmed; nothing when blank), description, initials and colour, and a project's
    // client; the space chat's title, initials and colour.
    void actualizar(const Espacio &e, const QString &nombre, const QString &descripcion, const QString &cliente);
    // One milestone not done / one risk, by array union; nothing for a blank title.
    void agregarHito(const Espacio &e, const QString &titulo, const std::optional<QDateTime> &fecha);
    void agregarRiesgo(const Espacio &e, const QString &titulo, const QString &nivel);
    // Members: added by union; removed from members and admins in one write; admin flipped
    // from what `e` lists (members untouched).
    void agregarMiembro(const Espacio &e, const QString &uid);
    void quitarMiembro(const Espacio &e, const QString &uid);
    void alternarAdmin(const Espacio &e, const QString &uid);
    // Writes the whole milestone list (titulo, hecho, fechaTs when dated).
    void fijarHitos(const Espacio &e, const QList<Hito> &hitos);
    // Flip one milestone / remove one risk of the stored lists (a transaction: a milestone or risk
    // another person added meanwhile is kept). A position out of range does nothing.
    void alternarHito(const Espacio &e, int indice);
    // Writes the space's `estado`.
    void cambiarEstado(const Espacio &e, const QString &estado);
    // Remove one milestone / one risk of the stored lists: the first stored entry equal to the
    // one `e` shows at `indice` (a transaction, so an entry another person added or moved
    // meanwhile stays). A position out of range, or an entry no longer stored, does nothing.
    void quitarHito(const Espacio &e, int indice);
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
    // The records of the last answer with the documents they were read from (as many as the
    // list: at most 200).
    struct Mapeado {
        db::Document documento;
        Espacio espacio;
    };
    QHash<QString, Mapeado> m_mapeados;
    int m_mapeos = 0;
    qint64 m_revision = 0;
    quint64 m_generacion = 0;
    bool m_cargando = false;
    std::optional<QString> m_errorMsg;
};

#pragma once
// The small stores of the work area, one listener each on one company's collection: the active
// goals (metas, by name), the company's task types (tiposTarea, by name, also by id) and the
// agenda events (eventos, from a week before today, by date). Each publishes its sorted list and
// bumps `revision` when it changes. GUI thread only; each destructor stops its listener.
#include "work/Tarea.h"

#include "platform/base/Reloj.h"
#include "platform/cliente/ListenerRegistration.h"

#include <QHash>
#include <QObject>

namespace db {
class Database;
class QuerySnapshot;
}

struct Meta {
    QString id;
    QString nombre;
    QString tipo;            // "numero": a manual counter; "tareas": measured by its tasks
    qint64 valorActual = 0;
    QString creadorUid;
    friend bool operator==(const Meta &, const Meta &) = default;
};

struct TipoTareaEmpresa {
    QString id;
    QString nombre;
    friend bool operator==(const TipoTareaEmpresa &, const TipoTareaEmpresa &) = default;
};

struct EventoAgenda {
    QString id;
    QString titulo;
    QString creadorUid;
    QStringList invitados;
    QMap<QString, QString> confirmaciones;   // uid -> "si" / "no"
    std::optional<QDateTime> fecha;
    QString espacioId;
    friend bool operator==(const EventoAgenda &, const EventoAgenda &) = default;

    static EventoAgenda mapear(const QString &id, const db::Value &datos);
    struct Rsvp {
        int si = 0;
        int no = 0;
        int pendientes = 0;
        friend bool operator==(const Rsvp &, const Rsvp &) = default;
    };
    // The creator counts as attending; each other invitee once, by his answer.
    Rsvp rsvp() const;
};

// Open and done tasks of a list, how many are overdue and the share done.
struct RepartoTareas {
    QList<TareaPtr> abiertas;
    QList<TareaPtr> hechas;
    int vencidas = 0;
    double avance = 0;
};
RepartoTareas repartirTareas(const QList<TareaPtr> &tareas, const QDateTime &ahora);

// One listener on one company's collection, its generation and its revision.
class TiendaTrabajo : public QObject {
    Q_OBJECT
public:
    void stop();
    qint64 revision() const { return m_revision; }
    const QString &empresaId() const { return m_empresaId; }

signals:
    void cambio();

protected:
    explicit TiendaTrabajo(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}
    ~TiendaTrabajo() override;
    // Listens to `consulta` (built by the caller on m_db) and hands each snapshot to `aplicar`,
    // which answers whether the published list changed.
    template <class Q> void escuchar(const QString &empresaId, const Q &consulta);
    virtual bool aplicar(const db::QuerySnapshot &s) = 0;
    virtual void vaciar() = 0;

    db::Database &m_db;

private:
    void recibir(quint64 gen, const db::QuerySnapshot &s);
    db::ListenerRegistration m_listener;
    QString m_empresaId;
    qint64 m_revision = 0;
    quint64 m_generacion = 0;
};

class MetasStore : public TiendaTrabajo {
    Q_OBJECT
public:
    explicit MetasStore(db::Database &db, QObject *parent = nullptr) : TiendaTrabajo(db, parent) {}
    void start(const QString &empresaId);
    const QList<Meta> &metas() const { return m_metas; }
    // Writes of one goal document; nothing before a start. A negative value is stored as 0.
    void fijarValor(const Meta &m, qint64 valor);
    void archivar(const Meta &m);
    void eliminar(const QString &metaId);
    // A goal of tasks named `nombre` (trimmed; nothing when blank) created by `miUid`.
    void crearDeLista(const QString &nombre, const QString &miUid);

protected:
    bool aplicar(const db::QuerySnapshot &s) override;
    void vaciar() override { m_metas.clear(); }

private:
    QList<Meta> m_metas;
};

class TiposTareaStore : public TiendaTrabajo {
    Q_OBJECT
public:
    explicit TiposTareaStore(db::Database &db, QObject *parent = nullptr) : TiendaTrabajo(db, parent) {}
    void start(const QString &empresaId);
    const QList<TipoTareaEmpresa> &tipos() const { return m_tipos; }
    // Type id -> name, for nombreTipoTarea.
    const QHash<QString, QString> &porId() const { return m_porId; }

protected:
    bool aplicar(const db::QuerySnapshot &s) override;
    void vaciar() override
    {
        m_tipos.clear();
        m_porId.clear();
    }

private:
    QList<TipoTareaEmpresa> m_tipos;
    QHash<QString, QString> m_porId;
};

class AgendaEventosStore : public TiendaTrabajo {
    Q_OBJECT
public:
    explicit AgendaEventosStore(db::Database &db, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr)
        : TiendaTrabajo(db, parent), m_reloj(reloj)
    {
    }
    void start(const QString &empresaId);
    const QList<EventoAgenda> &eventos() const { return m_eventos; }

protected:
    bool aplicar(const db::QuerySnapshot &s) override;
    void vaciar() override { m_eventos.clear(); }

private:
    Reloj &m_reloj;
    QList<EventoAgenda> m_eventos;
};

// Today's entries of the company's mood pulse (empresas/{e}/pulso, by `fecha`).
struct EntradaAnimo {
    QString id;
    QString uid;
    std::optional<QDateTime> fecha;
    friend bool operator==(const EntradaAnimo &, const EntradaAnimo &) = default;
};

class AnimoTrabajoStore : public TiendaTrabajo {
    Q_OBJECT
public:
    explicit AnimoTrabajoStore(db::Database &db, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr)
        : TiendaTrabajo(db, parent), m_reloj(reloj)
    {
    }
    void start(const QString &empresaId);
    const QList<EntradaAnimo> &entradas() const { return m_entradas; }

protected:
    bool aplicar(const db::QuerySnapshot &s) override;
    void vaciar() override { m_entradas.clear(); }

private:
    Reloj &m_reloj;
    QList<EntradaAnimo> m_entradas;
};

#pragma once
// The small stores of the work area, one listener each on one company's collection: the active
// goals (metas, by name), the company's task types (tiposTarea, by name, also by id) and the
// agenda events (eventos, from a week before today, by date). Each publishes its sorted list and
// bumps `revision` when it changes. GUI thread only; each destructor stops its listener.
#include "work/Tarea.h"

#include "platform/base/Reloj.h"
#include "platform/cliente/ListenerRegistration.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>

namespace db {
class Database;
class QuerySnapshot;
}

struct Meta {
    QString id;
    QString nombre;          // "Meta" when not stored
    QString tipo;            // "numero": a manual counter; "tareas" (any other stored value): measured by its tasks
    qint64 valorActual = 0;
    QString creadorUid;
    std::optional<qint64> objetivo;   // the target; none when not stored as an integer
    QString unidad;
    QString colorClave;               // a work colour key ("marca", "azul"...), may be empty
    QString icono;
    bool activo = true;
    friend bool operator==(const Meta &, const Meta &) = default;

    static Meta mapear(const QString &id, const db::Value &datos);
};

struct TipoTareaEmpresa {
    QString id;
    QString nombre;      // trimmed of spaces and tabs; blank: the id with its first letter upper-cased
    QString icono;
    QString color;       // meant to be a work colour key; any text is kept
    bool activo = true;  // true unless stored as false
    std::optional<QDateTime> ts;
    friend bool operator==(const TipoTareaEmpresa &, const TipoTareaEmpresa &) = default;

    static TipoTareaEmpresa mapear(const QString &id, const db::Value &datos);
};

// The task type catalogue: the sixteen built-in ids in the editor's order, each with its name,
// symbol and colour key ("general" has none); any other id reads the company's own type of
// that id. Built-ins win over a company type of the same id.
const QStringList &tiposTarea();
QString nombreTipoTarea(const QString &id, const QHash<QString, TipoTareaEmpresa> &propios);
// The built-in symbol; else the company type's trimmed icon; else "tag".
QString iconoTipoTarea(const QString &id, const QHash<QString, TipoTareaEmpresa> &propios);
// The built-in key; else the company type's trimmed colour when it is one of the eight keys of
// clavesColorCatalogo(); else empty (no colour).
QString claveColorTipoTarea(const QString &id, const QHash<QString, TipoTareaEmpresa> &propios);
// "marca", "azul", "verde", "naranja", "morado", "rojo", "cian", "amarillo".
const QStringList &clavesColorCatalogo();
// What a row shows of a type: "name|icon|colour key".
QString huellaTipoTrabajo(const QString &id, const QHash<QString, TipoTareaEmpresa> &propios);

// One file attached to an event; `indice` is its position in the stored "archivos".
struct ArchivoEvento {
    QString url;
    QString nombre;
    QString tipo;
    qint64 bytes = 0;
    qint64 indice = 0;
    QString id() const { return QString::number(indice) + QLatin1Char('-') + url; }
    friend bool operator==(const ArchivoEvento &, const ArchivoEvento &) = default;
};

struct EventoAgenda {
    QString id;
    QString titulo;
    QString creadorUid;
    QStringList invitados;
    QMap<QString, QString> confirmaciones;   // uid -> "si" / "no"
    std::optional<QDateTime> fecha;
    QString espacioId;
    QString tipo = QStringLiteral("Evento");
    QString notas;
    QString ubicacion;
    QString link;
    std::optional<QDateTime> horaFin;
    QString recurrencia;
    QStringList responsables;
    QStringList observadores;
    QList<RecordatorioTarea> recordatorios;
    // Who was invited, as the inviting client stored it: a list of maps kept as they are (none
    // when the stored value is not a list of maps). Not part of the equality.
    QList<db::Value> invitadosInfo;
    QList<ArchivoEvento> archivos;
    QString chatId;
    // Where the event came from (not part of its equality).
    QString mensajeOrigenId;
    QString hiloPadreId;
    friend bool operator==(const EventoAgenda &a, const EventoAgenda &b)
    {
        return a.id == b.id && a.titulo == b.titulo && a.creadorUid == b.creadorUid && a.invitados == b.invitados &&
               a.confirmaciones == b.confirmaciones && a.fecha == b.fecha && a.espacioId == b.espacioId && a.tipo == b.tipo &&
               a.notas == b.notas && a.ubicacion == b.ubicacion && a.link == b.link && a.horaFin == b.horaFin &&
               a.recurrencia == b.recurrencia && a.responsables == b.responsables && a.observadores == b.observadores &&
               a.recordatorios == b.recordatorios && a.archivos == b.archivos && a.chatId == b.chatId;
    }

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

// The kind of an event's file by its name's extension: "imagen", "pdf", "doc", "hoja",
// "presentacion", "video", "audio", else "archivo".
QString tipoArchivoEvento(const QString &nombre);
// Whom an event's activity entry concerns: its creator, responsables, invitees, observers and
// `extra`, each non-empty id once, in that order.
QStringList participantesDeEvento(const EventoAgenda &e, const QStringList &extra);
// The agenda's window: the start of the day of `ahora` in the work calendar, 7 days back.
QDateTime inicioVentanaAgenda(const QDateTime &ahora);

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
    // From a start until its first answer; the failure text of the last answer, none after data.
    bool cargando() const { return m_cargando; }
    const std::optional<QString> &errorMsg() const { return m_errorMsg; }

signals:
    void cambio();

protected:
    explicit TiendaTrabajo(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}
    // A failure of one of the store's own writes, shown like the listener's.
    void ponerError(const QString &texto);
    // Between a start and the next stop.
    bool escuchando() const { return m_listener.active(); }
    ~TiendaTrabajo() override;
    // Listens to `consulta` (built by the caller on m_db) and hands each snapshot to `aplicar`,
    // which answers whether the published list changed.
    template <class Q> void escuchar(const QString &empresaId, const Q &consulta);
    virtual bool aplicar(const db::QuerySnapshot &s) = 0;
    virtual void vaciar() = 0;

    db::Database &m_db;

private:
    void recibir(quint64 gen, const db::QuerySnapshot &s);
    void fallar(quint64 gen, const QString &texto);
    db::ListenerRegistration m_listener;
    bool m_cargando = false;
    std::optional<QString> m_errorMsg;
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
    // Writes of one goal document; nothing before a start.
    // The counter: the change from the copy `m` to `valor` (a negative value counts as 0) applied
    // to the stored counter in a transaction, never below 0; with a current copy that stores
    // `valor`, and when two people tap at once both taps count.
    void fijarValor(const Meta &m, qint64 valor);
    // Moves the stored counter by `delta` in the same way.
    void sumarValor(const Meta &m, qint64 delta);
    // After a goal's rename: the tasks whose "origen" is `de` (trimmed) take `a`, in batches of
    // 400 committed one after the other. A failure stops it and leaves errorMsg() with
    // kRenombreFallido and the reason. The batches committed, for the tests.
    QCoro::Task<int> rebautizarOrigenDeTareas(QString de, QString a);
    static constexpr int kLoteRenombre = 400;
    static const QString kRenombreFallido;
    void archivar(const Meta &m);
    void eliminar(const QString &metaId);
    // A goal of tasks named `nombre` (trimmed; nothing when blank) created by `miUid`.
    void crearDeLista(const QString &nombre, const QString &miUid);

protected:
    bool aplicar(const db::QuerySnapshot &s) override;
    void vaciar() override { m_metas.clear(); }

private:
    // The taps not yet stored, by goal document, in the order given: one transaction at a time for
    // each goal, which applies every tap waiting when it starts. Taps sent in transactions of
    // their own collided with each other (and another person's) until some gave up and were lost.
    struct ColaContador {
        QList<qint64> deltas;
        bool enCurso = false;
        int rondas = 0;   // transactions refused in a row for collisions
    };
    static constexpr int kRondasContador = 8;
    void moverContador(const QString &ruta);
    QList<Meta> m_metas;
    QHash<QString, ColaContador> m_contadores;
};

class TiposTareaStore : public TiendaTrabajo {
    Q_OBJECT
public:
    explicit TiposTareaStore(db::Database &db, QObject *parent = nullptr) : TiendaTrabajo(db, parent) {}
    void start(const QString &empresaId);
    const QList<TipoTareaEmpresa> &tipos() const { return m_tipos; }
    // Type id -> the type: the company's own types for the name, icon and colour look-ups.
    const QHash<QString, TipoTareaEmpresa> &tiposPorId() const { return m_tiposPorId; }

protected:
    bool aplicar(const db::QuerySnapshot &s) override;
    void vaciar() override
    {
        m_tipos.clear();
        m_tiposPorId.clear();
    }

private:
    QList<TipoTareaEmpresa> m_tipos;
    QHash<QString, TipoTareaEmpresa> m_tiposPorId;
};

// The company's agenda from a week before today (the window is fixed at start), by date, 300 at
// most. Every snapshot bumps the revision. The answers of the signed-in user, each with its
// activity entry on the event.
class AgendaEventosStore : public TiendaTrabajo {
    Q_OBJECT
public:
    explicit AgendaEventosStore(db::Database &db, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr)
        : TiendaTrabajo(db, parent), m_reloj(reloj)
    {
    }
    void start(const QString &empresaId);
    const QList<EventoAgenda> &eventos() const { return m_eventos; }
    // The failure of the last answer's write ("No se pudo guardar tu respuesta: ...").
    const std::optional<QString> &avisoEscritura() const { return m_avisoEscritura; }

    // "si" (will attend), "no", anything else withdraws the answer. Nothing without a user or
    // before a start, nor when the stored answer is already `valor`.
    void responder(const EventoAgenda &e, const QString &valor, const QString &miUid, const QString &miNombre);
    static const QString kRespuestaFallida;

protected:
    bool aplicar(const db::QuerySnapshot &s) override;
    void vaciar() override
    {
        m_eventos.clear();
        m_avisoEscritura.reset();
    }

private:
    void registrarActividadEvento(const EventoAgenda &e, const QString &tipo, const QString &nota, const QString &miUid,
                                  const QString &miNombre, const QStringList &evidencias);
    Reloj &m_reloj;
    QList<EventoAgenda> m_eventos;
    std::optional<QString> m_avisoEscritura;
};

// Today's answers of the company's mood pulse (empresas/{e}/pulso where "fecha" is today's day
// key), one per member on a scale of 1 to 10. Shortly after midnight (00:00:05 in the work
// calendar) it starts again for the new day by itself; a snapshot that arrives after the day
// changed does the same at once.
class AnimoTrabajoStore : public TiendaTrabajo {
    Q_OBJECT
public:
    explicit AnimoTrabajoStore(db::Database &db, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr)
        : TiendaTrabajo(db, parent), m_reloj(reloj)
    {
    }
    // With an empty company: idle, not loading.
    void start(const QString &empresaId);
    // Member id -> today's mood, 1 to 10.
    const QHash<QString, int> &deHoy() const { return m_deHoy; }
    // The day key the current listener was attached for (empty when stopped).
    const QString &claveArmada() const { return m_claveArmada; }

    // "yyyy-MM-dd" of the date in the system's time zone, as the feed names an answer's day.
    static QString clavePulso(const QDateTime &fecha);
    // An answer's value on the scale of 10: valor / escala x 10 rounded half away from zero (0
    // for a scale of 0 or below), held to 1...10.
    static int valorEnDiez(qint64 valor, qint64 escala);
    // The wait until 00:00:05 of the day after `ahora` in the work calendar, at least 1 s (3600 s
    // when no such time is found).
    static qint64 esperaHastaMananaMs(const QDateTime &ahora);

protected:
    bool aplicar(const db::QuerySnapshot &s) override;
    void vaciar() override
    {
        m_deHoy.clear();
        m_claveArmada.clear();
        ++m_turnoVigia;
    }

private:
    void vigilarDia(quint64 turno);
    Reloj &m_reloj;
    QHash<QString, int> m_deHoy;
    QString m_claveArmada;
    quint64 m_turnoVigia = 0;
};

#pragma once
// The task record of the work area and its document empresas/{empresaId}/tareas/{tareaId}.
// One mapper (mapearTarea) reads a stored document into a Tarea and never fails: a missing
// key or a value of another kind takes the default of docs/trabajo.md ("The task document"). The writers of the
// nested records (subtasks, reminders, attachments) live here too, so the keys are written
// and read in one place.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// After the Qt headers: the moc parser needs them first.
#include "platform/db/Value.h"

struct AdjuntoTarea {
    QString url;
    QString tipo = QStringLiteral("archivo");
    QString nombre;
    qint64 indice = 0;
    qint64 dur = 0;
    std::optional<double> ar;
    qint64 tamano = 0;
    QString preview;

    QString id() const { return QString::number(indice) + QLatin1Char('-') + url; }
    // The stored map: tipo and url always, the rest only when it says something.
    db::Value campos() const;
    // The full reader (attachments of a comment).
    static AdjuntoTarea desdeMapa(const db::Value &m, qint64 indice, const QString &nombrePorOmision);
    // The Spanish label of a list of kinds for an activity note ("una foto", "3 adjuntos"...).
    static QString etiqueta(const QStringList &tipos);
    friend bool operator==(const AdjuntoTarea &, const AdjuntoTarea &) = default;
};

struct Subtarea {
    QString id;
    QString texto;
    bool hecha = false;
    QString responsableUid;
    std::optional<QDateTime> venceTs;
    std::optional<QDateTime> ts;

    db::Value mapa() const;
    static Subtarea desdeMapa(const db::Value &m, qint64 indice);
    friend bool operator==(const Subtarea &, const Subtarea &) = default;
};

struct ComentarioTarea {
    QString uid;
    QString nombre;
    QString foto;
    QString texto;
    std::optional<QDateTime> ts;
    qint64 indice = 0;
    QList<AdjuntoTarea> adjuntos;

    QString id() const;
    friend bool operator==(const ComentarioTarea &, const ComentarioTarea &) = default;
};

struct RecordatorioTarea {
    QString tipo = QStringLiteral("antes");
    qint64 minutos = 0;
    qint64 dias = 0;
    qint64 dia = 0;
    QString hora;
    qint64 indice = 0;

    QString id() const;
    db::Value mapa() const;
    // The Spanish text of the rule ("30 min antes", "Cada lunes a las 09:00"...).
    QString descripcion() const;
    friend bool operator==(const RecordatorioTarea &, const RecordatorioTarea &) = default;
};

struct Tarea {
    QString id;
    QString titulo = QStringLiteral("(Sin título)");
    QString descripcion;
    QString estado = QStringLiteral("Pendiente");
    QString prioridad = QStringLiteral("Media");
    QString tipoTarea = QStringLiteral("general");
    bool hecha = false;
    bool favorito = false;
    bool retrasada = false;
    std::optional<QDateTime> venceTs;
    bool conHora = false;
    std::optional<QDateTime> completadaTs;
    std::optional<QDateTime> ts;
    QString creadorUid;
    QStringList responsables;
    QStringList observadores;
    QStringList corresponsables;
    QMap<QString, QString> aceptacion;
    QString responsableUid;
    QString responsableNombre;
    QString asignadoUid;
    QString asignadoNombre;
    QString asignadorUid;
    QString asignadorNombre;
    std::optional<QDateTime> asignadaTs;
    QString estadoAsignacion;
    QString espacioId;
    QString chatId;
    QString origen;
    QString ubicacion;
    QString recurrencia = QStringLiteral("unica");
    qint64 tiempoSegundos = 0;
    std::optional<qint64> avance;
    QList<Subtarea> subtareas;
    QList<ComentarioTarea> comentarios;
    QList<RecordatorioTarea> recordatorios;
    QList<AdjuntoTarea> adjuntos;
    std::optional<QDateTime> ultimaActividadTs;
    QString ultimaActividadUid;
    QMap<QString, QDateTime> vistoPor;
    std::optional<bool> pideEntrega;

    // Done: the flag, or the state "Completada" ("Cancelada" is not done).
    bool terminada() const;
    // The overdue mark of rows, cards and the detail: dated, not done, and due on a day before
    // today's in the work calendar. The time of day plays no part (a task due earlier today is
    // not overdue, whether or not it has a time), and a cancelled task with a past day is.
    bool vencida(const QDateTime &ahora) const;
    // The same against today's first instant in the work calendar, taken once for a whole list.
    bool vencidaDesde(const QDateTime &inicioHoy) const;
    // How many of its subtasks are done.
    qsizetype subHechas() const;
    friend bool operator==(const Tarea &, const Tarea &) = default;
};

// Tasks are handed out shared: the store's list copies pointers, never records.
using TareaPtr = std::shared_ptr<const Tarea>;

// The eight states, in order.
const QStringList &estadosTarea();
// The stored state normalised: trimmed; empty -> "Completada"/"Pendiente" by `hecha`; a
// case-insensitive match of a canonical state -> that state as listed; anything else unchanged.
QString estadoTareaCanonico(const std::optional<QString> &estado, bool hecha);
// Without empty texts and repeats, first occurrence kept, order kept; nothing trimmed.
QStringList unicosOrdenados(const QStringList &l);
// Blanks trimmed at both ends: the tab and the Unicode space separators (the space, the no-break
// space, the em space...), not line breaks. The work area's names (lists, goals, types, the
// search) are compared and shown trimmed so.
QString recortarBlancos(const QString &s);
// The description of a document: `descripcion` when a non-empty text, else `notas` when a text.
QString descripcionDeDoc(const db::Value &datos);
// The repetitions a task may have ("unica", "diario", "semanal", "mensual"), each with its name,
// in the editor's order.
const QList<std::pair<QString, QString>> &recurrenciasTarea();
// The name of a stored repetition, compared exactly; "Una vez" for any other value.
QString nombreRecurrencia(const QString &valor);
// The type id: a text trimmed of spaces (not line breaks); "general" when missing or blank.
QString tipoTareaId(const db::Value *v);

// Reads one task document (its id and fields). Pending server times read as absent.
Tarea mapearTarea(const QString &id, const db::Value &datos);

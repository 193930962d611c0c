#pragma once
// What is found in voice notes: the items a voice note's document may carry (`pendientesIA`, one
// map of texts per item) and its short summary (`resumenIA`), both written into the message by
// something outside this app; the app reads and shows them, never writes them.
//
// - `TaTipoPendienteVoz` / `TaAccionDetectada`: an item and its kind, read from its stored map
//   (`deGuardado`: "tipo" one of the six kinds exactly, "titulo" not blank; "fecha" as
//   "yyyy-MM-dd'T'HH:mm" or "yyyy-MM-dd" in the work calendar's time zone).
// - `taHayPistaDeAccion`: a cheap test whether a transcription hints at something to act on (a
//   commitment's phrase, one of the hint phrases folded for case and accents, or a date said in
//   it), remembered per message by `TaPistaAccion` (at most 501 answers).
// - `TaAccionesDetectadas` / `TaResumenesVoz`: the process-wide stores the bubble asks while it
//   lays a voice note out: whether the row under it is offered, its items and its summary. Their
//   search and request fields stay empty in this app (nothing here searches a transcription or
//   asks for a summary); they are the places such results would go.
// Stored data is bounded as it is read (other members' clients may write anything). GUI thread only.
#include "model/mensajes/Mensaje.h"
#include "theme/color/TaColor.h"

#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

enum class TaTipoPendienteVoz { tarea, compromiso, decision, solicitud, recordatorio, evento };

namespace TaTiposPendienteVoz {
const QList<TaTipoPendienteVoz> &todos();
QString texto(TaTipoPendienteVoz t);   // the raw value: "tarea"…
std::optional<TaTipoPendienteVoz> deTexto(const QString &t);
QString nombre(TaTipoPendienteVoz t);  // "Tarea", "Decisión"…
QString simbolo(TaTipoPendienteVoz t);
TaColor color(TaTipoPendienteVoz t);
} // namespace TaTiposPendienteVoz

struct TaAccionDetectada {
    QUuid id;                      // new at each reading
    TaTipoPendienteVoz tipo = TaTipoPendienteVoz::tarea;
    QString titulo;                // never empty
    std::optional<QString> detalle;
    std::optional<QDateTime> cuando;
    bool conHora = false;
    std::optional<QString> responsableUid;
    std::optional<QString> responsableNombre;
    friend bool operator==(const TaAccionDetectada &, const TaAccionDetectada &) = default;

    // Items of a kind that takes no date: decisions and requests.
    bool admiteFecha() const;
    // One stored item; none when it is not a valid one.
    static std::optional<TaAccionDetectada> deGuardado(const QMap<QString, QString> &guardado);
};

// The first date said in a text and whether a time of day was said. This platform has no
// natural-language date detector: no date is ever found (the hint test then rests on phrases).
namespace TaFechasDichas {
struct Fecha {
    QDateTime fecha;
    bool conHora = false;
};
bool hayDetector();
std::optional<Fecha> primera(const QString &texto);
} // namespace TaFechasDichas

bool taHayPistaDeAccion(const QString &texto);

class TaPistaAccion {
public:
    static constexpr int kMaximo = 501;
    static TaPistaAccion &compartida();
    bool hay(const QString &clave, const QString &texto);
    int entradas() const { return int(m_memo.size()); }

private:
    QHash<QString, bool> m_memo;
};

class TaResumenesVoz : public QObject {
    Q_OBJECT
public:
    static TaResumenesVoz &compartida();
    // The summary obtained by the app for the message, else its `resumenIA` trimmed, else none.
    std::optional<QString> resumen(const Mensaje &m) const;
    std::optional<QString> fallo(const QString &msgId) const;
    const QSet<QString> &enCurso() const { return m_enCurso; }

private:
    QSet<QString> m_enCurso;
    QHash<QString, QString> m_resumenes;
    QHash<QString, QString> m_fallos;
};

class TaAccionesDetectadas : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxGuardados = 50;   // items read from one voice note
    // What the notes' items read so far may hold, in characters of their texts (about 2 MB); the
    // notes read longest ago go first. A note read again gets new item ids.
    static constexpr qsizetype kMaxLeido = 1'000'000;
    static TaAccionesDetectadas &compartida();

    // A transcribed voice note: `tipo` exactly "audio", a transcription, not deleted.
    static bool aplica(const Mensaje &m);
    // Whether the bubble places the row under this message.
    static bool seOfrece(const Mensaje &m);
    bool yaSePregunto(const QString &msgId) const;
    std::optional<QList<TaAccionDetectada>> loEncontrado(const Mensaje &m);
    std::optional<QString> fallo(const QString &msgId) const;
    void olvidar(const QString &msgId);
    const QSet<QString> &creados() const { return m_creados; }
    int sobrantes(const QString &msgId) const { return m_sobrantes.value(msgId, 0); }
    qsizetype leido() const { return m_hidratados.totalCost(); }

signals:
    void cambio();

private:
    std::optional<QList<TaAccionDetectada>> guardados(const Mensaje &m);

    QSet<QString> m_enCurso;
    QHash<QString, QList<TaAccionDetectada>> m_resultados;
    QSet<QString> m_ocultos;
    QCache<QString, QList<TaAccionDetectada>> m_hidratados{kMaxLeido};
    QHash<QString, QString> m_fallos;
    QHash<QString, int> m_sobrantes;
    QSet<QString> m_creados;
};

// The row under a voice note as this app offers it: the summary half only (the conversation and
// the thread view offer no search for items): "Ver resumen" when the note is transcribed, not
// deleted and carries a summary.
namespace TaFilaAccionesVoz {
bool ofreceResumen(const Mensaje &m);
// The pill's accessible label and help: "Ocultar el resumen" while open, "Mostrar el resumen" otherwise.
QString etiquetaResumen(bool abierto);
} // namespace TaFilaAccionesVoz

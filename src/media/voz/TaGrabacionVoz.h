#pragma once
// The voice-note recorder: records the microphone in the user's private folder (Ogg Opus where
// the system can, else AAC in .m4a), one file per recording stretch (segment): a pause closes the
// segment, a resume opens a new one. At most 5 minutes over all segments, and a level history for
// the meter computed from the raw samples (16-bit PCM of the input). Phases:
// inactiva → preparando → grabando ⇄ pausada → detenida.
//
// Listening back: on each pause (and on a stop, such as the 5-minute limit) a note of one segment
// is listened to as it is; two or more are joined on a worker thread (TaUnionVoz) into one file
// that takes their place (they are deleted; the next pause joins it with what followed). Once it
// is ready, in `pausada` or `detenida`, `puedeEscuchar` holds and `alternarPreescucha` plays or
// pauses it through a player of TaJugadores. It takes part in the app's one-thing-plays-at-a-time rule
// (TaVozEnCurso::tomar): a voice note starting in a conversation pauses it and it pauses the note.
// Resuming, discarding, sending and destroying the recorder stop the playback.
//
// `finalizar` hands over one file: the single segment rewritten without re-encoding when that
// makes it smaller (TaUnionVoz::sinRelleno), or the join of two or more, whose segments it then
// deletes; `cancelar` deletes them all. GUI thread only; nothing here blocks (closing a
// segment is asynchronous, joining runs on a worker thread).
#include "media/voz/MotorGrabacion.h"
#include "platform/base/Reloj.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

class QIODevice;
class TaJugador;
class TaVozEnCurso;

// Why a recording could not start or be sent, for the alert the conversation shows: `fallo` with
// its own text, `sinMicrofono` (no audio input: the system has no default microphone),
// `permisoDenegado` (kept for systems with a microphone permission; Linux has none) and
// `demasiadoCorta` (a finished note under one second or of 1,024 bytes or fewer).
struct ProblemaGrabacion {
    enum class Caso { fallo, permisoDenegado, sinMicrofono, demasiadoCorta };
    Caso caso = Caso::fallo;
    QString texto;   // fallo's text

    QString id() const;        // "fallo:<text>", "permiso", "sinMic", "corta"
    QString titulo() const;    // the alert's title
    QString mensaje() const;   // the alert's message
    bool operator==(const ProblemaGrabacion &) const = default;
};

class TaGrabadorVoz : public QObject {
    Q_OBJECT
public:
    enum class Fase { inactiva, preparando, grabando, pausada, detenida };
    static constexpr double kTopeSegundos = 300;
    static constexpr int kNiveles = 64;
    static constexpr int kTicEscuchaMs = 100;
    static constexpr int kTicMs = 60;
    static constexpr qint64 kAtascoMs = 1500;   // the backend's count standing still this long stops the note

    // `carpeta`: where segments and joins are written (made 0700). `motor` null: the system's.
    explicit TaGrabadorVoz(QString carpeta, std::unique_ptr<MotorGrabacion> motor = nullptr, QObject *parent = nullptr,
                           Reloj &reloj = Reloj::sistema());
    ~TaGrabadorVoz() override;

    Fase fase() const { return m_fase; }
    // Seconds recorded, all segments together.
    double segundos() const;
    const QList<double> &niveles() const { return m_niveles; }
    const std::optional<QString> &motivo() const { return m_motivo; }
    // The last failure to start or to send, for the owner's alert; cleared by a new start and by
    // quitarProblema (the alert dismissed).
    const std::optional<ProblemaGrabacion> &problema() const { return m_problema; }
    void quitarProblema();
    bool puedeEnviar() const;
    bool cercaDelTope() const;
    QString tiempoTexto() const;   // "m:ss"

    // Listening back.
    bool preescuchando() const;
    bool puedeEscuchar() const;
    qint64 posicionEscucha() const;   // ms
    QString preescuchaTexto() const;  // the playback position, "m:ss"
    // The pre-listen file once it is ready (empty otherwise).
    QString archivoEscucha() const { return m_escucha; }
    // The closed segments, oldest first.
    const QStringList &tramos() const { return m_tramos; }
    // A segment is closing (a resume waits for it).
    bool cerrandoTramo() const { return m_cierre.isRunning(); }

    // Opens the microphone and starts recording; false when it cannot (back to `inactiva` with
    // `problema` set), and false without a change while a previous recording is still closing or
    // being handed over. Each start sweeps the folder of segments and pre-listen files left over an
    // hour ago by a recorder that is gone (barrerHuerfanos, on a worker thread).
    bool empezar();
    // While recording: closes the segment, pauses and prepares the pre-listen file. While paused:
    // stops any playback and opens a new segment (once the previous one has closed); when that
    // fails it stops with "No se pudo reanudar la grabación. Puedes enviar lo que ya se grabó.".
    void alternarPausa();
    // Plays what was recorded, or pauses it while it plays (only when `puedeEscuchar`).
    void alternarPreescucha();
    // Stops recording and playback, deletes every file and goes back to idle.
    void cancelar();
    // Stops and hands over the note's one file (the caller owns it from then on): the single
    // segment compacted, or the segments joined and deleted. None on failure: then `motivo` is "No se
    // pudo guardar la nota de voz.", the phase `detenida` and the segments stay until discarded.
    QCoro::Task<std::optional<QString>> finalizar();

    // Where one-thing-plays-at-a-time is kept (the app's TaVozEnCurso::compartida() unless set).
    void fijarVoz(TaVozEnCurso *voz);

    // The meter's level of a block of 16-bit signed samples: its power in dBFS + 50, over 50,
    // within 0.05…1.
    static double nivelDe(const QByteArray &pcm16);
    // Deletes from `carpeta` the segments and pre-listen files ("tramo-*", "escucha-*" with the
    // extension .ogg or .m4a in any case) last written more than an hour before `ahora`, except
    // those in `enUso`; finished notes (the attachment queue's) and other files stay. Any thread.
    static void barrerHuerfanos(const QString &carpeta, const QDateTime &ahora, const QSet<QString> &enUso);
    // Every file the live recorders of this process hold (GUI thread).
    static QSet<QString> archivosEnUso();
    static QString textoTiempo(double segundos);

signals:
    void cambio();

private:
    void tic();
    void leerMuestras();
    void parar(const QString &motivo);
    void ponerFase(Fase f);
    QString nuevoArchivo(const QString &prefijo) const;
    bool abrirTramo();
    void cerrarTramo();
    void tramoCerrado(const QString &archivo);
    void reanudar();
    void prepararEscucha();
    void descartarEscucha();
    void detenerEscucha();
    TaJugador *jugador();
    TaVozEnCurso &voz();
    void borrarArchivos();
    static QCoro::Task<> cerrar(std::shared_ptr<MotorGrabacion> motor, QPointer<TaGrabadorVoz> yo, QString archivo,
                                quint64 generacion, std::shared_ptr<QPromise<void>> promesa);
    static QCoro::Task<> unirEscucha(QPointer<TaGrabadorVoz> yo, QStringList tramos, QString destino, quint64 turno,
                                     std::shared_ptr<std::atomic<bool>> parar);

    QString m_carpeta;
    std::shared_ptr<MotorGrabacion> m_motor;   // shared with a close in flight, which outlives a discard
    Reloj &m_reloj;
    Fase m_fase = Fase::inactiva;
    double m_acumulado = 0;          // seconds of the closed segments
    qint64 m_inicioTramo = 0;        // monotonic ms when the running segment started
    std::optional<std::pair<double, qint64>> m_avance;   // the backend's count when it last moved, and when
    QList<double> m_niveles;
    QByteArray m_bloque;             // samples read since the last tick
    std::optional<QString> m_motivo;
    std::optional<ProblemaGrabacion> m_problema;
    QTimer m_tic;
    QPointer<QIODevice> m_muestras;

    QStringList m_tramos;            // closed segments, oldest first
    QString m_abierto;               // the segment being written
    QFuture<void> m_cierre;          // the close in flight (finished when none)
    bool m_reanudar = false;         // a resume asked while a segment closes
    bool m_finalizando = false;
    quint64 m_generacion = 0;        // bumped when the recording is dropped or handed over

    QString m_escucha;               // the pre-listen file, ready: one of m_tramos
    quint64 m_turnoEscucha = 0;      // bumped when the pre-listen is dropped: a join under way is void
    std::shared_ptr<std::atomic<bool>> m_pararUnion;   // the join under way
    QPointer<TaJugador> m_jugador;
    QTimer m_ticEscucha;
    QPointer<TaVozEnCurso> m_voz;
};

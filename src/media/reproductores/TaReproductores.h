#pragma once
// Players for media in messages. All of them are made through TaJugadores (a factory tests may
// replace) and only ever get the app's storage URLs or files inside the app's own folders.
//  - TaReproductorLigero: a video's player that starts on its light copy and, when that fails,
//    falls back by itself to the full file (keeping the user's wish to play); a light copy that
//    failed while the full file played is remembered for 600 s, so the next players skip it.
//  - TaReproductoresVideo keeps at most a few video players alive (one per row that was
//    played; the least recently used goes when another is needed) and pauses those whose rows
//    scrolled away.
//  - TaVozEnCurso is the one voice note playing in the app: play (from the local copy of
//    TaArchivoVoz when there is one, else after waiting up to a second for it, else streaming),
//    pause, seek (scrub, also before loading), speed 1× / 1.5× / 2×, the end (back to the
//    start), failures (an unplayable copy is dropped; ten seconds of buffering is a failure).
//    Starting another note stops the previous one; a row that registered a pause callback is
//    told, unless it is gone.
// GUI thread only.
#include "media/voz/TaArchivoVoz.h"
#include "media/reproductores/TaJugador.h"
#include "model/TaMiniatura.h"

#include <QHash>
#include <QImage>
#include <QSize>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <optional>

class TaMotorJugador;


namespace TaReproductores {
// Whether a player may be given `url`: an accepted storage URL, or a regular file under one
// of `carpetasPropias`.
bool fuentePermitida(const QUrl &url, const QStringList &carpetasPropias);
// Hands the video frames of `jugador` to `alCuadro` as images no larger than `tope` (GUI
// thread), for as long as the player lives; they are converted off the GUI thread, one at a
// time, the frames that come meanwhile dropped but the newest (TaCuadrosVideo). Nothing for
// players without a backend surface.
void seguirCuadros(TaJugador *jugador, QSize tope, std::function<void(const QImage &)> alCuadro);
}

// The budget of live players: which rows keep one. Pure bookkeeping (tests drive it without
// any media backend).
class TaPresupuestoReproductores {
public:
    explicit TaPresupuestoReproductores(int maximo) : m_maximo(std::max(1, maximo)) {}
    // Row `clave` gets (or keeps) a player and becomes the most recently used; the rows whose
    // players must go to make room, oldest first.
    QStringList entrar(const QString &clave);
    void quitar(const QString &clave) { m_orden.removeAll(clave); }
    bool tiene(const QString &clave) const { return m_orden.contains(clave); }
    // The rows with a player that are not in `visibles` (to pause).
    QStringList fuera(const QSet<QString> &visibles) const;
    int vivos() const { return int(m_orden.size()); }
    int maximo() const { return m_maximo; }

private:
    int m_maximo;
    QStringList m_orden; // least recently used first
};

class TaReproductorLigero : public QObject {
    Q_OBJECT
public:
    // The player for `fuentes`: the first is played, the second (if any) is the fall-back;
    // the rest is ignored. With a fall-back, a watcher (a child of the player, so it lives as
    // long as the player) switches to it when the first fails. Null for no sources.
    static TaJugador *jugador(const QList<QUrl> &fuentes, QObject *padre);
    // What to play for stored video `url` at `ahora`: its local copy when on disk; else the
    // light copy then the full file, or the full file alone when there is no light copy or it
    // failed within the last 600 s.
    static QList<QUrl> fuentesPara(const QUrl &url, const QDateTime &ahora = QDateTime::currentDateTimeUtc());

    // Light copies that failed (in memory, 600 s each).
    static TaMiniaturasFallidas &fallidas();
    static void apuntarFallida(const QUrl &url, const QDateTime &ahora = QDateTime::currentDateTimeUtc());

    // Local copies of videos: "<cache>/tandelo-videos/<FNV-1a of the URL>/Video.<mp4|mov|m4v>"
    // (read only: nothing here writes them). A file URL has none.
    static QString carpetaCopias();
    static QString rutaCopia(const QUrl &url);
    static std::optional<QString> copiaEnDisco(const QUrl &url);

    bool pidioReproducir() const { return m_pidio; }
    bool cayo() const { return m_cayo; }

private:
    TaReproductorLigero(TaJugador *jugador, const QUrl &ligera, const QUrl &original);
    void estado();
    void carga();

    QPointer<TaJugador> m_jugador;
    QUrl m_ligera;
    QUrl m_original;
    bool m_pidio = false;
    bool m_cayo = false;
    bool m_apuntada = false;
};

class TaReproductoresVideo : public QObject {
    Q_OBJECT
public:
    explicit TaReproductoresVideo(int maximo = 4, QObject *parent = nullptr);
    ~TaReproductoresVideo() override;

    void permitirCarpeta(const QString &carpeta) { m_carpetas << carpeta; }

    // The player of row `clave` for stored video `url` (its sources from
    // TaReproductorLigero::fuentesPara; the oldest player released when the budget is full);
    // null when the URL is not allowed.
    TaJugador *reproductor(const QString &clave, const QUrl &url);
    TaJugador *existente(const QString &clave) const;
    // Rows now on screen: the players of the others are paused.
    void visibles(const QSet<QString> &claves);
    int vivos() const { return m_presupuesto.vivos(); }
    int maximo() const { return m_presupuesto.maximo(); }

private:
    TaPresupuestoReproductores m_presupuesto;
    QStringList m_carpetas;
    QHash<QString, QPointer<TaJugador>> m_reproductores;
};

class TaVozEnCurso : public QObject {
    Q_OBJECT
public:
    static TaVozEnCurso &compartida();
    explicit TaVozEnCurso(QObject *parent = nullptr);
    ~TaVozEnCurso() override;

    void permitirCarpeta(const QString &carpeta) { m_carpetas << carpeta; }
    // The local copies used (the shared ones unless set; tests give their own).
    void fijarArchivos(TaArchivoVoz *archivos) { m_archivos = archivos; }

    // Plays (or resumes) note `clave` from `url`; another note playing stops. False when the
    // URL is not allowed. `segundos` is the length the message announces (0: unknown).
    bool tocar(const QString &clave, const QUrl &url, int segundos = 0);
    void pausar();
    // Toggles play/pause for `clave`.
    bool alternar(const QString &clave, const QUrl &url, int segundos = 0);
    // Moves to a fraction (0…1) of the note, playing or not. With `clave` of a note that is not
    // the current one, the position is remembered for when that note plays.
    void buscar(double fraccion, const QString &clave = {});
    // The speed of note `clave` (the current one when empty): 1 → 1.5 → 2 → 1, at once when it
    // plays, else at its next start. The new speed is the chosen one: notes met afterwards start
    // at it.
    double siguienteVelocidad(const QString &clave = {});
    // The speed of note `clave`: its own, else the chosen one.
    double velocidadDe(const QString &clave) const;
    // Note `clave` is shown: unless it has one, it keeps the chosen speed as its own from now on
    // (a note already on screen keeps its speed when another's changes).
    void conocer(const QString &clave);
    // Rows now on screen: the note playing pauses when its row is not among them.
    void visibles(const QSet<QString> &claves);

    // Registers the row now playing `clave` and what pauses it: when another note takes over,
    // the previous row's `pausar` runs, unless its `dueno` is gone (then nothing runs). Other
    // players of the app (videos in rows, the viewer's) register with a key of their own, so
    // one thing plays at a time: the note playing pauses when they start, and a note starting
    // pauses them.
    void tomar(const QString &clave, QObject *dueno, std::function<void()> pausar);

    QString clave() const { return m_clave; }
    // Playing, or waiting (up to a second) for its local copy before playing.
    bool sonando() const;
    bool cargando() const { return m_cargando; }
    // The last attempt failed ("No se pudo reproducir").
    bool fallo() const { return m_fallo; }
    double fraccion() const;
    // The position of note `clave`: the current one's, or where another was left or sought.
    double fraccionDe(const QString &clave) const;
    // The note's length in ms: the announced one, else the player's, else 1 s.
    qint64 duracion() const;
    // The speed of the current note (the chosen one when none is current).
    double velocidad() const { return velocidadDe(m_clave); }
    // The player, made on first use.
    TaJugador *jugador();
    // The backend's player (null when a test's factory makes the players).
    TaMotorJugador *reproductor();

    // The clock's step (tests shorten it).
    void fijarTic(int ms) { m_reloj.setInterval(ms); }

    static constexpr int kPlazoCopiaMs = 1000;
    static constexpr int kPosicionesRecordadas = 64;
    static constexpr int kVelocidadesRecordadas = 2048;
    static constexpr int kTicMs = 200;
    static constexpr int kTicsEsperando = 50; // 10 s of buffering is a failure

signals:
    void cambio();

private:
    TaArchivoVoz &archivos();
    void arrancar(const QUrl &fuente);
    void tic();
    void fallar(bool olvidarCopia);
    void soltarJugador();
    void pausarRegistrado(const QString &nueva);

    QPointer<TaJugador> m_jugador;
    QPointer<TaArchivoVoz> m_archivos;
    QString m_clave;
    QUrl m_url;
    int m_segundos = 0;
    double m_velocidad = 1; // the chosen speed
    QHash<QString, double> m_velocidades; // each note's own
    qint64 m_pendiente = -1; // a seek asked before the duration was known (fraction * 1e6)
    bool m_cargando = false;
    bool m_fallo = false;
    int m_esperando = 0;
    quint64 m_turno = 0; // bumped by every start and pause: a late local copy is for its turn only
    QTimer m_reloj;
    QStringList m_carpetas;
    QHash<QString, double> m_posiciones; // notes left or sought while another was current
    // The row registered as playing and its pause action.
    QString m_registrada;
    QPointer<QObject> m_duenoRegistrado;
    bool m_tieneDueno = false;
    std::function<void()> m_pausarRegistrada;
};

#pragma once
// Click to the frame that stays, measured inside the running app (scripts/medir-cuadros drives it).
//
// With TANDELO_MEDIR_CUADROS=<file> the app appends one JSON line to <file> for each input that
// starts a measurement (a mouse button pressed, a key pressed, the wheel turned): when it came,
// where, what it landed on, and every frame any window painted after it (when the frame began and
// ended, in ms from the input, how many widget paints it held and by which classes), until the
// windows have stayed unchanged for `quietudMs` (the measurement is "estable") or `topeMs` passed
// (it is not). A frame is one window's backing store brought up to date and flushed (an update
// request or an expose), timed around its whole handling. The next input closes the open
// measurement first ("cortada", neither quiet nor stable), so each frame counts once.
//
// With TANDELO_MEDIR_CUADROS_PIXELES=1 (or setPixeles) each frame's window is also read back once the
// frame is over and compared with how it looked before: a frame that repainted the same pixels has
// "cambio": false, and "estable" is the end of the last frame that changed what is seen. Reading
// back costs a few ms (up to some tens) after each frame and delays what the app does next, a frame
// that follows included, so the meter's clock stops while it reads: every time it writes is the
// app's own, as without the reading (the input's own reading is taken before its time starts).
// TANDELO_MEDIR_CUADROS_CARPETA=<folder> also keeps each
// frame that changed as <folder>/<measurement>-<frame>.png (the input's as -0), to see what changed.
//
// While a measurement is open a 2 ms timer beats on the GUI thread: a beat that comes more than
// kBloqueoMs late is a time the event loop did not come back (an answer handled, rows laid out, a
// frame), written as "bloqueos" ([{"inicio", "fin"}], ms from the input) with the longest as
// "ocupado": what stops the wheel or a key between frames, which the frames alone do not show. The
// pixels' reading is left out of it.
//
// While it measures, text cursors do not blink (their repaints would keep every window changing).
// Without the variable nothing is installed.
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>

class QWindow;

#include <memory>
#include <vector>

class TaMedidorCuadros : public QObject {
    Q_OBJECT
public:
    // Writes to `archivo` (appending); an empty path writes nothing and only emits `medido`.
    explicit TaMedidorCuadros(const QString &archivo, QObject *parent = nullptr);
    ~TaMedidorCuadros() override;

    // The meter TANDELO_MEDIR_CUADROS asks for, installed on the application; null without it.
    static std::unique_ptr<TaMedidorCuadros> desdeEntorno();

    void setQuietudMs(int ms) { m_quietudMs = ms; }
    void setTopeMs(int ms) { m_topeMs = ms; }
    void setPixeles(bool si) { m_pixeles = si; }
    // Each reading of the pixels made this much slower (tests: a slow X server's).
    void setLecturaExtraMs(int ms) { m_lecturaExtraMs = ms; }
    // Whether the file could be opened (always true without a file).
    bool listo() const { return m_listo; }

    // Closes the open measurement now, as its quiet time would.
    void cerrar();

    // A beat later than this is written as a time the event loop was away.
    static constexpr int kBloqueoMs = 8;

signals:
    // One measurement, as written: {"entrada", "x", "y", "objeto", "cuadros": [{"inicio", "fin",
    // "pinturas", "clases", "ventana"}], "primero", "estable", "quieta", "cortada", "bloqueos":
    // [{"inicio", "fin"}], "ocupado"}; times in ms, "estable" null unless it stood still.
    void medido(const QJsonObject &medicion);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    struct Cuadro {
        qint64 inicioNs = 0;
        qint64 finNs = 0;
        int pinturas = 0;
        QHash<QString, int> clases;
        QString ventana;
        bool cambio = true;
    };

    void empezar(const char *entrada, QObject *objeto, QPoint global, qint64 ahoraNs);
    bool medirCuadro(QObject *objeto, QEvent *evento);
    // What `ventana` shows now, as a hash of its pixels (0 when it cannot be read); kept as the
    // frame `cuadro`'s picture when a folder is given and it changed.
    size_t huella(QWindow *ventana, int cuadro, bool guardarSiCambia);
    void escribir(bool quieta, bool cortada = false);
    void latir();
    // The meter's clock: the time since it started, less the time spent reading pixels.
    qint64 ahora() const { return m_reloj.nsecsElapsed() - m_leyendoNs; }
    // Reads what `ventana` shows (`huella`) off the meter's clock.
    size_t leer(QWindow *ventana, int cuadro, bool guardarSiCambia);

    QFile m_archivo;
    bool m_listo = true;
    QElapsedTimer m_reloj;
    QTimer m_quietud;
    QTimer m_tope;
    int m_quietudMs = 600;
    int m_topeMs = 4000;
    int m_parpadeoAntes = -1;
    bool m_pixeles = false;
    QHash<QWindow *, size_t> m_huellas;
    QString m_carpeta;
    int m_mediciones = 0;

    bool m_abierta = false;
    bool m_enCuadro = false;
    QString m_entrada;
    QString m_objeto;
    QPoint m_punto;
    qint64 m_entradaNs = 0;
    quint64 m_ultimaMarca = 0;   // the last input's timestamp and type, so a propagated event counts once
    int m_ultimoTipo = 0;
    std::vector<Cuadro> m_cuadros;
    QTimer m_latido;
    qint64 m_latidoNs = 0;                                // the last beat
    qint64 m_leyendoNs = 0;                               // spent reading pixels, in all
    int m_lecturaExtraMs = 0;
    std::vector<std::pair<qint64, qint64>> m_bloqueos;   // from the beat before to the late one
};

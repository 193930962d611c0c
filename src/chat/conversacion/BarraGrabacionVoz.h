#pragma once
// The bar at the foot of a conversation while a voice note is recorded: a status dot (red and
// pulsing while recording, solid red when paused, grey otherwise) or, once what was recorded can
// be listened to, the listen button in its place (play / pause in the company's colour), the time
// (the playback position while listening), a level meter of the
// last 34 levels hugging the trailing edge, discard, pause/resume (while recording or paused),
// send (from one second on) and a warning line (the recorder's stop reason in red, the pause
// guidance, "Preparando el micrófono…", or the countdown to the 5-minute maximum in orange).
// It reads a TaGrabadorVoz and asks it to pause and to play back; discarding and sending go to the
// owner.
#include "media/voz/TaGrabacionVoz.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QMessageBox;
class QToolButton;
class TaBotonEnviar;


// The level meter: `barras` bars 2 px wide with 2 px gaps, each max(level × alto, 3) high.
class MedidorVoz : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarras = 34;
    static constexpr int kAlto = 22;
    explicit MedidorVoz(QWidget *parent = nullptr);
    void poner(const QList<double> &niveles, bool activo);
    // The levels drawn: the last `barras` ones, zeros in front when there are fewer.
    static QList<double> valores(const QList<double> &niveles, int barras = kBarras);
    static int altoBarra(double nivel) { return std::max(int(std::lround(nivel * kAlto)), 3); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<double> m_valores;
    bool m_activo = false;
};

class BarraGrabacionVoz : public QWidget {
    Q_OBJECT
public:
    BarraGrabacionVoz(TaGrabadorVoz &grabador, std::function<void()> onCancelar, std::function<void()> onEnviar,
                      QWidget *parent = nullptr);

    // The warning line as shown now (empty: hidden) and its kind: "error", "tope", "guia".
    QString aviso() const;
    QString tipoAviso() const;
    // The countdown once 30 seconds or fewer are left (rounded, halves away from zero).
    static QString textoTope(double segundos);
    // The alert for a recording that could not start or be sent (window-modal over `padre`, one
    // button "Entendido", deletes itself when closed); `alCerrar` runs once it is dismissed.
    static QMessageBox *avisarProblema(const ProblemaGrabacion &p, QWidget *padre, std::function<void()> alCerrar = {});
    // The recorder's problem taken and said: with nothing recorded (a failed start, a note too short)
    // the recording ends through `cerrar`, else the problem is cleared and the recording stays.
    // Null when the recorder has no problem.
    static QMessageBox *avisarProblemaDe(TaGrabadorVoz *g, QWidget *padre, const std::function<void()> &cerrar);

    QLabel *tiempo() const { return m_tiempo; }
    MedidorVoz *medidor() const { return m_medidor; }
    QToolButton *botonDescartar() const { return m_descartar; }
    QToolButton *botonPausa() const { return m_pausa; }
    TaBotonEnviar *botonEnviar() const { return m_enviar; }
    QLabel *lineaAviso() const { return m_aviso; }
    QWidget *indicador() const { return m_punto; }
    QAbstractButton *botonEscuchar() const { return m_escuchar; }

private:
    void refrescar();

    QPointer<TaGrabadorVoz> m_grabador;
    QWidget *m_punto = nullptr;
    QAbstractButton *m_escuchar = nullptr;
    QLabel *m_tiempo = nullptr;
    MedidorVoz *m_medidor = nullptr;
    QToolButton *m_descartar = nullptr;
    QToolButton *m_pausa = nullptr;
    TaBotonEnviar *m_enviar = nullptr;
    QLabel *m_aviso = nullptr;
    bool m_late = false;
};

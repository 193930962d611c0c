#pragma once
// The inline media of the work kit's attachment rows:
//  - ImagenTrabajo: a picture filling a box of a given height at the width offered, asked of
//    the image pipeline at the box's size (TaImagenRemota, porCaja: sides rounded up to 8, so a
//    few points of change ask the same); while it has none, a grey placeholder with "Cargando…",
//    and a failure mark once the picture cannot be had. A picture that arrives for a view that
//    has gone, or for an address it no longer shows, is dropped.
//  - VideoTrabajo: a video in a pane (the detail column, never a list row): a poster area with
//    a play button; the one player is made on the first play, pauses when the view is hidden and
//    when anything else starts playing (TaVozEnCurso's one-thing-plays rule), and stays with the
//    view at its position.
//  - NotaVozTrabajo: a voice note's play/pause button, progress bar and times, played through
//    the app's one voice player (TaVozEnCurso): another note or video starting pauses it. What
//    the player reports for another note (an old address after the view's changed) is ignored.
// GUI thread only.
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class BarraTrabajo;
class BotonRedondoTrabajo;
class TaImagenRemota;
class TaJugador;
class TaVozEnCurso;

class ImagenTrabajo : public QWidget {
    Q_OBJECT
public:
    ImagenTrabajo(const QUrl &url, double alto, QWidget *parent = nullptr);
    QUrl url() const { return m_url; }
    // Shows another picture: the placeholder comes back and the new one is asked for.
    void setUrl(const QUrl &url);
    bool fallo() const { return m_fallo; }
    TaImagenRemota *imagen() const { return m_imagen; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    void construir();
    QUrl m_url;
    double m_alto;
    bool m_fallo = false;
    TaImagenRemota *m_imagen = nullptr;
    QWidget *m_respaldo = nullptr;
    QLabel *m_textoRespaldo = nullptr;
};

class VideoTrabajo : public QWidget {
    Q_OBJECT
public:
    VideoTrabajo(const QUrl &url, double alto, QWidget *parent = nullptr);
    ~VideoTrabajo() override;
    QUrl url() const { return m_url; }
    // The player, made on the first play; null before.
    TaJugador *jugador() const { return m_jugador; }
    // Play or pause, as the button does.
    void alternar();
    QSize sizeHint() const override;

protected:
    void hideEvent(QHideEvent *evento) override;

private:
    QUrl m_url;
    double m_alto;
    TaJugador *m_jugador = nullptr;
    QWidget *m_superficie = nullptr;
    BotonRedondoTrabajo *m_boton = nullptr;
};

class NotaVozTrabajo : public QWidget {
    Q_OBJECT
public:
    // `segundos`: the length the attachment says, when it says one (0: known once it plays).
    NotaVozTrabajo(const QUrl &url, const QString &titulo, qint64 segundos = 0, QWidget *parent = nullptr);
    QUrl url() const { return m_url; }
    // Another note in the same view: what was playing stops, the times go back to zero.
    void setUrl(const QUrl &url, qint64 segundos = 0);
    void alternar();
    bool sonando() const;
    double fraccion() const { return m_fraccion; }
    QString tiempos() const;
    BotonRedondoTrabajo *boton() const { return m_boton; }
    // The voice player it plays through (the app's one, TaVozEnCurso::compartida(), unless set).
    void fijarVoz(TaVozEnCurso *voz);

protected:
    void hideEvent(QHideEvent *evento) override;

private:
    QString clave() const { return m_url.toString(QUrl::FullyEncoded); }
    TaVozEnCurso &voz() const;
    QPointer<TaVozEnCurso> m_voz;
    void refrescar();
    QUrl m_url;
    QString m_titulo;
    qint64 m_segundos = 0;
    double m_pos = 0;
    double m_dur = 0;
    double m_fraccion = 0;
    BotonRedondoTrabajo *m_boton = nullptr;
    BarraTrabajo *m_barra = nullptr;
    QLabel *m_tiempos = nullptr;
};

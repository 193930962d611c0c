#pragma once
// The stories sheet: one author's live stories, one at a time. Its header (a segment per story,
// the current one full in the brand colour, those before it at 45 %, those after it as a track;
// the author's ringed avatar, "Tu historia" or the author's name, the story's age counting live,
// "2 / 5"), the story (a photo, or its text on a card of its background's gradient) and the
// footer (previous and next, who saw it and "Eliminar" for its author, the count and "Más" to
// report it or block its author for everybody else, when it expires). Each story shown is marked
// seen (never one's own). Reads the feed model's selected author and the stories store live.
// GUI thread only.
#include "feed/FeedHistoriasStore.h"

#include <QDialog>
#include <QString>

#include <optional>

class FeedModelo;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QWidget;
class FeedSegmentosHistorias;
class FeedAroHistoria;
class FeedTarjetaHistoria;

// The fill of the header's segment `i` with the story at `idx` current: 0 before it (the brand
// colour at 45 %, 3 high), 1 the current one (full, 4 high), 2 after it (the track, 3 high).
int feedTramoSegmento(int i, int idx);
// The story shown for a stored index: the nearest end of the group for one outside it.
int feedIndiceVisible(int idx, int cuantas);

class FeedHistoriasVisor : public QDialog {
    Q_OBJECT
public:
    FeedHistoriasVisor(FeedModelo &m, QWidget *padre = nullptr);

    // The stored index, which the footer's buttons move and a change of author resets.
    int indice() const { return m_indice; }
    void mover(int paso);
    // The current story's age as the header shows it ("ahora" while the server's time is pending).
    QString edad() const;

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    std::optional<FeedGrupoHistorias> grupo() const;
    void mostrar();
    void mostrarEdad();
    void llenarVistas(QMenu *menu);
    void llenarMas(QMenu *menu);
    void preguntarBorrado();

    FeedModelo &m_m;
    QWidget *m_cabecera;
    FeedSegmentosHistorias *m_segmentos;
    FeedAroHistoria *m_avatar;
    QLabel *m_autor;
    QLabel *m_edad;
    QLabel *m_contador;
    QStackedWidget *m_pila;
    FeedTarjetaHistoria *m_tarjeta;
    QLabel *m_texto;
    QWidget *m_foto;
    QWidget *m_vacio;
    QPushButton *m_anterior;
    QPushButton *m_siguiente;
    QToolButton *m_vistas;
    QLabel *m_ojo;
    QLabel *m_cuentaVistas;
    QPushButton *m_eliminar;
    QToolButton *m_mas;
    QLabel *m_expira;
    QTimer *m_reloj;
    std::optional<FeedHistoria> m_actual;
    QString m_grupoId;
    QString m_inicialTomada;   // the model's historiaInicial last taken
    int m_indice = 0;
    QString m_urlMostrada;
};

#pragma once
// The post detail's comments card: the header "Comentarios" with how many are loaded, the notice
// of a failed comment action with "Entendido", and one of four states: loading, the load error
// with its retry, "Aún no hay comentarios…", or "Ver comentarios anteriores" (while there are
// older ones) over the list of the comments I see. It reads the detail's comments store and
// hands every row action to `onAccion`. GUI thread only.
#include "feed/FeedComentariosDetalle.h"
#include "feed/muro/detalle/ComentariosPost.h"

#include <QWidget>

#include <functional>

class FeedComentariosStore;
class FeedModelo;
class FeedCabeceraSeccion;
class QLabel;
class QPushButton;
class QStackedWidget;
class QMenu;
class TaErrorFila;

class TarjetaComentariosPost : public QWidget {
    Q_OBJECT
public:
    TarjetaComentariosPost(FeedModelo &modelo, FeedComentariosStore &comentarios, QWidget *parent = nullptr);

    // What a row asks for: "reaccion:<emoji>", "responder", "copiar", "editar", "eliminar",
    // "reportar", "bloquear", with the comment.
    std::function<void(const FeedComentario &c, const QString &accion)> onAccion;

    VistaComentariosPost *lista() const { return m_lista; }
    ModeloComentariosPost *filas() const { return m_filas; }
    DelegadoComentariosPost *delegado() const { return m_delegado; }
    FeedCabeceraSeccion *cabecera() const { return m_cabecera; }
    QWidget *aviso() const { return m_aviso; }
    QPushButton *botonAnteriores() const { return m_anteriores; }
    // The state shown: "cargando", "error", "vacio" or "lista".
    QString estado() const;
    // The row menu of a comment as it would open (tests read and trigger it).
    QMenu *menuDe(const QString &comentarioId, QWidget *padre);
    // Reads the store, the blocks and the rights again.
    void refrescar();

private:
    ContextoComentario contextoDe(const FeedComentario &c) const;
    void actuar(const QString &comentarioId, ZonaPost zona, QPoint global);
    void paintEvent(QPaintEvent *evento) override;

    FeedModelo &m_modelo;
    FeedComentariosStore &m_coms;
    FeedCabeceraSeccion *m_cabecera;
    QWidget *m_aviso;
    QLabel *m_textoAviso;
    QStackedWidget *m_estados;
    QWidget *m_cargando;
    TaErrorFila *m_error;
    QLabel *m_vacio;
    QWidget *m_conLista;
    QPushButton *m_anteriores;
    ModeloComentariosPost *m_filas;
    DelegadoComentariosPost *m_delegado;
    VistaComentariosPost *m_lista;
};

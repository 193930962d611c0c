#pragma once
// The full view of one wall post in the feed's detail column: one scrolling column (at most 780
// points wide, at the leading side) with the post card (the wall's own layout and painter) and
// the comments card, and the comment composer fixed under it. It owns the post's comments store
// while it is on screen (started when shown or given another post, stopped when hidden) and
// presents what the comment rows ask for: the comment's edit and report sheets and the block
// confirmation; a reply fills the composer. Another post opened starts afresh: composer, picked
// mentions and the comment sheets. GUI thread only.
#include "feed/FeedPost.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

class ComposerComentarioPost;
class FeedComentariosStore;
class FeedModelo;
class QDialog;
class QScrollArea;
class TarjetaComentariosPost;
class TarjetaLibrePost;
struct FeedComentario;

class FeedDetallePost : public QWidget {
    Q_OBJECT
public:
    explicit FeedDetallePost(FeedModelo &modelo, QWidget *parent = nullptr);
    ~FeedDetallePost() override;

    // The post shown (its current version on every change), or none.
    void fijar(const FeedPostPtr &post);
    // Hidden (no post open), `post` made ready for the click that may open it: its card laid out,
    // its comments listened to and laid out, the view at `tamano`, the size it shows at. Shown
    // for that post, nothing is made again. Another post made ready, another post shown, or
    // soltarAnticipo() (the column left) ends the listen.
    void anticipar(const FeedPostPtr &post, QSize tamano);
    void soltarAnticipo();
    const QString &postId() const { return m_postId; }
    // The post whose comments are listened to now (none while hidden, but the one made ready).
    const QString &escuchando() const { return m_escuchando; }

    TarjetaLibrePost *tarjeta() const { return m_tarjeta; }
    TarjetaComentariosPost *comentarios() const { return m_tarjetaComentarios; }
    ComposerComentarioPost *composer() const { return m_composer; }
    FeedComentariosStore &store() const { return *m_coms; }
    QScrollArea *desplazable() const { return m_desplazable; }
    // The comment sheet or confirmation open now (tests drive it), null when none.
    QWidget *hojaAbierta() const;
    // What a comment row asked for ("reaccion:<emoji>", "responder", "copiar", "editar",
    // "eliminar", "reportar", "bloquear").
    void actuarComentario(const FeedComentario &c, const QString &accion);

protected:
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;

private:
    void arrancar();
    // The comments of `postId` listened to (none: no listen), from what the client's cache holds.
    void escuchar(const QString &postId);
    void disponerOculto();
    // The column's layouts posted until now run, and the comments' visible rows are placed: the
    // frame that comes next shows them where they stay.
    void asentar();
    void abrir(QWidget *hoja);
    void cerrarHojas();
    FeedModelo &m_modelo;
    FeedComentariosStore *m_coms;
    QScrollArea *m_desplazable;
    QWidget *m_columna;
    TarjetaLibrePost *m_tarjeta;
    TarjetaComentariosPost *m_tarjetaComentarios;
    ComposerComentarioPost *m_composer;
    QString m_postId;
    QString m_escuchando;   // the post whose comments are listened to now
    bool m_disponerPedido = false;   // hidden and made ready: a layout asked for after an answer
    QPointer<QWidget> m_hoja;
};

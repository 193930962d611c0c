#pragma once
// The feed's detail column: its bar (the window's title and subtitle, the section's four items),
// the selected post as a free-standing card (the wall's own layout and painter, not a list row:
// its text in full, the 2-point brand ring of the selection) whose parts act as the wall's cards
// do (through `onZona`, which the area wires to the wall screen), with its comments and the
// comment composer (FeedDetallePost), the culture view in the culture section, or the wall's
// side rail (FeedCarrilLateral) while no post is chosen. GUI thread only.
#include <QPointer>
#include <QWidget>

#include <optional>

#include <functional>

#include "feed/muro/pared/DisenoTarjetaPost.h"

class FeedModelo;
class FeedComentariosStore;
class FeedDetallePost;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class FeedCarrilLateral;
class TaAutorizacion;
class FeedCulturaView;
class QMenu;
class QMimeData;
class QToolButton;

// What dragging a post's photo out carries: its web address as a URL and as text (none for an
// address that is not a valid URL).
QMimeData *feedMimeFoto(const QString &url);

// One post card drawn outside the list.
class TarjetaLibrePost : public QWidget {
    Q_OBJECT
public:
    explicit TarjetaLibrePost(FeedModelo &modelo, QWidget *parent = nullptr);
    void fijar(FeedPostPtr post);
    const FeedPostPtr &post() const { return m_post; }
    const DisenoTarjetaPost &diseno() const { return m_d; }
    std::function<void(const QString &postId, ZonaPost zona, int indice, QPoint global)> onZona;
    // The post's menu (the detail's own list), opened by its "…" and by a secondary click on the
    // card or its photo; none: "…" goes through `onZona`.
    std::function<QMenu *(const QString &postId, QWidget *padre)> onMenu;
    // How many comments the detail holds loaded: the comment button counts at least these, and
    // with no reaction they ask for the first one.
    void fijarCargados(int n);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    void rehacer();
    // rehacer() unless the layout held was made for all it reads now (the post, the width, the
    // stores' versions, the comments shown).
    void actualizar();
    // How many layouts the card made (tests).
    int disenos() const { return m_disenos; }
    // The comments the card shows under it (newest last); none: the card's own count line only.
    void fijarComentarios(QList<std::shared_ptr<const FeedComentario>> c);
    // The parts that open the post do nothing on the post shown: no pointing hand, no help.
    static bool inerte(ZonaPost tipo);
    // The title and the caption are selected with the mouse and copied with the copy key: the
    // strokes of the layout that take a selection, in reading order, and the one made now
    // (stroke, from, to in UTF-16 offsets of its text; -1: none).
    QList<int> trazosSeleccionables() const;
    void seleccionar(int trazo, int desde, int hasta);
    QString textoSeleccionado() const;
    int trazoSeleccionado() const { return m_selTrazo; }
    // Tests: what a drag of the photo would carry, taken instead of running the drag.
    std::function<void(const QMimeData &)> onArrastreFoto;

signals:
    // "Comentar" was clicked: the column takes the comment field.
    void pideComentar();

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void contextMenuEvent(QContextMenuEvent *evento) override;
    bool event(QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void abrirMenu(QPoint global);
    int trazoTextoEn(QPointF p) const;
    int posicionEn(int trazo, QPointF p) const;
    void arrastrarFoto();
    FeedModelo &m_modelo;
    FeedPostPtr m_post;
    int m_cargados = 0;
    quint64 claveDiseno() const;
    quint64 m_claveDiseno = 0;   // what the layout held now was made for (claveDiseno)
    int m_disenos = 0;
    DisenoTarjetaPost m_d;
    int m_ancho = -1;
    const ZonaTarjeta *m_pulsada = nullptr;
    QList<std::shared_ptr<const FeedComentario>> m_comentarios;
    class FeedRealceHover *m_realce = nullptr;   // the card lifts under the pointer
    std::optional<ZonaPost> m_botonEncima;         // its icon button under the pointer
    int m_selTrazo = -1;                           // the selection: its stroke, anchor and caret
    int m_ancla = 0;
    int m_cursor = 0;
    bool m_seleccionando = false;
    QPointF m_pulsadoEn;
};

// The column's texts (tests): the window title and subtitle it shows in its bar, and the text
// "Compartir fuera de Tandelo" shares for the selected post.
QString feedTituloDetalle(FeedModelo &m);
QString feedSubtituloDetalle(FeedModelo &m);
QString feedTextoCompartir(FeedModelo &m);

// The detail column: a bar with the window's title and subtitle and its four items (wall: save,
// share in a chat, share outside, the post menu; culture: recognise, the employee of the month,
// share the culture summary, the culture menu), and under it the selected post, the culture view
// or the wall's side rail. While it shows, today's answers of the whole team are
// listened to exactly when the permission gate lets me see the team's mood.
class FeedDetalle : public QWidget {
    Q_OBJECT
public:
    explicit FeedDetalle(FeedModelo &modelo, QWidget *parent = nullptr);
    // The wall's side rail, shown while no post is chosen (the hint, today's celebrations, the
    // shortcuts).
    FeedCarrilLateral *vista() const { return m_vista; }
    TarjetaLibrePost *tarjeta() const;
    // The selected post's full view: its card, its comments and the comment composer.
    FeedDetallePost *detallePost() const { return m_detallePost; }
    QLineEdit *campoComentario() const;
    QPushButton *botonEnviar() const;
    FeedComentariosStore &comentarios() const;
    // The culture section's column, made the first time it is shown or asked for: the wall's
    // column (an area made ahead) does without it.
    FeedCulturaView *cultura();
    QLabel *titulo() const { return m_etTitulo; }
    QLabel *subtitulo() const { return m_etSubtitulo; }
    // The bar's items: "feed.detalle.guardar", "feed.detalle.compartir", "feed.detalle.compartirFuera",
    // "feed.detalle.menu".
    QToolButton *boton(const QString &id) const;
    // The fourth item's menu as it opens now (the post menu or the culture menu).
    QMenu *menuAhora();
    // The share-outside item's menu as it opens now.
    QMenu *menuFueraAhora();
    // What a click on a part of the card does (the wall screen's own actions).
    void fijarAcciones(std::function<void(const QString &, ZonaPost, int, QPoint)> f);
    // The post's menu the card opens (the wall screen's, in the detail's own order).
    void fijarMenu(std::function<QMenu *(const QString &, QWidget *)> f);
    // The permission gate read for the team's mood (the app's shared one unless told).
    void fijarPuerta(TaAutorizacion &puerta);

protected:
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;

private:
    void refrescar();
    // The post under the pointer on the wall, made ready in the hidden post view while none is open.
    void anticipar(const QString &postId);
    void refrescarBarra();
    void actualizarClima();
    void llenarMenuMuro(QMenu *menu);
    void guardarOReconocer();
    void compartirONombrar();
    void fijarSeleccionada();
    void copiarSeleccionada();
    FeedModelo &m_modelo;
    QPointer<TaAutorizacion> m_puerta;
    QLabel *m_etTitulo;
    QLabel *m_etSubtitulo;
    QToolButton *m_guardar;
    QToolButton *m_compartir;
    QToolButton *m_fuera;
    QToolButton *m_mas;
    FeedCarrilLateral *m_vista;
    FeedDetallePost *m_detallePost;
    FeedCulturaView *m_cultura = nullptr;
};

#pragma once
// The feed's detail column: the selected post as a free-standing card (the wall's own layout and
// painter, not a list row: its text in full, the 2-point brand ring of the selection) whose parts
// act as the wall's cards do (through `onZona`, which the area wires to the wall screen), its
// latest comments live under it with a field to write one (until the post detail and its comments
// view are built), or the
// chosen culture section's title until the culture views are built, or the invitation to choose
// a post. GUI thread only.
#include <QWidget>

#include <functional>

#include "feed/muro/DisenoTarjetaPost.h"

class FeedModelo;
class FeedComentariosStore;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TaNoDisponible;

// One post card drawn outside the list.
class TarjetaLibrePost : public QWidget {
    Q_OBJECT
public:
    explicit TarjetaLibrePost(FeedModelo &modelo, QWidget *parent = nullptr);
    void fijar(FeedPostPtr post);
    const FeedPostPtr &post() const { return m_post; }
    const DisenoTarjetaPost &diseno() const { return m_d; }
    std::function<void(const QString &postId, ZonaPost zona, int indice, QPoint global)> onZona;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    void rehacer();
    // The comments the card shows under it (newest last); none: the card's own count line only.
    void fijarComentarios(QList<std::shared_ptr<const FeedComentario>> c);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    bool event(QEvent *evento) override;

private:
    FeedModelo &m_modelo;
    FeedPostPtr m_post;
    DisenoTarjetaPost m_d;
    int m_ancho = -1;
    const ZonaTarjeta *m_pulsada = nullptr;
    QList<std::shared_ptr<const FeedComentario>> m_comentarios;
};

class FeedDetalle : public QWidget {
    Q_OBJECT
public:
    explicit FeedDetalle(FeedModelo &modelo, QWidget *parent = nullptr);
    TaNoDisponible *vista() const { return m_vista; }
    TarjetaLibrePost *tarjeta() const { return m_tarjeta; }
    QLineEdit *campoComentario() const { return m_campo; }
    QPushButton *botonEnviar() const { return m_enviar; }
    FeedComentariosStore &comentarios() const { return *m_comentarios; }
    // What a click on a part of the card does (the wall screen's own actions).
    void fijarAcciones(std::function<void(const QString &, ZonaPost, int, QPoint)> f);

private:
    void refrescar();
    FeedModelo &m_modelo;
    TaNoDisponible *m_vista;
    QScrollArea *m_desplazable;
    TarjetaLibrePost *m_tarjeta;
    FeedComentariosStore *m_comentarios;
    QLineEdit *m_campo;
    QPushButton *m_enviar;
    QLabel *m_errorComentario;
    QString m_postComentarios;
    void enviar();
};

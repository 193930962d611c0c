#pragma once
// The two rows at the top of the wall list, each one widget on its row of the list (an index
// widget, not one per post): the composer trigger (the member's avatar, the prompt that opens the
// composer, three quick icons, and a drop target that opens the composer with the dropped photo)
// and the stories bar (a horizontal item view of the new-story bubble and one ring per author,
// blocked authors left out, seen rings drawn faint). GUI thread only.
#include "feed/FeedHistoriasStore.h"
#include "feed/FeedImagenes.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class FeedModelo;
class FeedBotonAccionIcono;
class QAbstractButton;
class TaAvatarCirculo;
class TaSoltarArchivos;

class FeedComposerTrigger : public QWidget {
    Q_OBJECT
public:
    explicit FeedComposerTrigger(FeedModelo &modelo, QWidget *parent = nullptr);

    std::function<void()> onPublicar;
    std::function<void(const FeedImagenElegida &)> onPublicarConFoto;
    std::function<void()> onHistoria;
    std::function<void()> onReconocer;

    void refrescar();
    QAbstractButton *prompt() const { return m_prompt; }
    FeedBotonAccionIcono *botonFoto() const { return m_foto; }
    FeedBotonAccionIcono *botonHistoria() const { return m_historia; }
    FeedBotonAccionIcono *botonReconocer() const { return m_reconocer; }
    TaSoltarArchivos *soltar() const { return m_soltar; }
    // What a drop of these files does (the first picture, read off the GUI thread).
    void soltarArchivos(const QList<QUrl> &urls);
    // Where the prompt would be cut beside the quick actions (the wall's 320 points in a
    // 900-point window), they go on a line of their own under it: the height its row takes.
    bool enDosLineas(int ancho) const;
    int altoPara(int ancho) const;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void disponer(bool dosLineas);
    void pintarTarjeta();

    FeedModelo &m_modelo;
    QAbstractButton *m_prompt = nullptr;
    class QBoxLayout *m_linea = nullptr;      // the avatar's place and the prompt
    class QBoxLayout *m_segunda = nullptr;    // the quick actions, when on a line of their own
    class QBoxLayout *m_iconos = nullptr;
    bool m_dosLineas = false;
    class FeedRealceHover *m_realce = nullptr;
    FeedBotonAccionIcono *m_foto = nullptr;
    FeedBotonAccionIcono *m_historia = nullptr;
    FeedBotonAccionIcono *m_reconocer = nullptr;
    TaAvatarCirculo *m_avatar = nullptr;
    TaSoltarArchivos *m_soltar = nullptr;
    QString m_claveAvatar;
};

// The rings of the stories bar: the new-story bubble first, then the authors' groups.
class HistoriasModelo : public QAbstractListModel {
    Q_OBJECT
public:
    explicit HistoriasModelo(FeedModelo &modelo, QObject *parent = nullptr);
    void refrescar();
    // The groups shown: the store's, blocked authors left out, in the store's order.
    const QList<FeedGrupoHistorias> &grupos() const { return m_grupos; }
    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    FeedModelo &modelo() const { return m_modelo; }
    // The caption under a ring ("Tu historia", or the first name).
    QString leyenda(const FeedGrupoHistorias &g) const;
    // The caption under a row's bubble: the new-story bubble's ("Subiendo…"; "Añadir" once the
    // member's own ring is there and reads "Tu historia"; else "Tu historia"), or a ring's.
    QString leyendaFila(int fila) const;
    QString nombre(const FeedGrupoHistorias &g) const;
    static QString textoCuenta(int n);   // "1 historia", "3 historias"

private:
    FeedModelo &m_modelo;
    QList<FeedGrupoHistorias> m_grupos;
    bool m_subiendo = false;
    bool m_puede = false;
};

class FeedHistoriasBarra : public QListView {
    Q_OBJECT
public:
    explicit FeedHistoriasBarra(FeedModelo &modelo, QWidget *parent = nullptr);
    std::function<void(const QString &uid)> onAbrir;
    std::function<void()> onNueva;
    void refrescar();
    HistoriasModelo *historias() const { return m_historias; }
    // Clicks a ring as the user does (tests).
    void elegir(int fila);

protected:
    void contextMenuEvent(QContextMenuEvent *evento) override;

private:
    HistoriasModelo *m_historias;
};

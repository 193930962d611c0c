#pragma once
// The post detail's comment list: the comments a reader sees as one item model, each row laid out
// once per (comment, its revision, width, pointer over it) as the wall's cards are (the same
// strokes and zones, painted by the card's painter), and a list view that takes the height of all
// its rows (the detail's column scrolls, not the list). A click on a row's zone, its menu on a
// secondary click and its tooltips come from the laid-out zones. GUI thread only.
#include "feed/FeedComentariosDetalle.h"
#include "feed/muro/DisenoTarjetaPost.h"

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QStyledItemDelegate>

class FeedMiembrosStore;

// What a comment row is laid out against.
struct ContextoFilaComentario {
    QString miUid;
    bool puedeComentar = false;
    const FeedMiembrosStore *directorio = nullptr;
    bool oscuro = false;
    QColor marca;
    bool encima = false;    // the pointer is over the row
};

namespace DisenoComentario {
inline constexpr double kAvatar = 28;
// The row of `c` at `ancho`: avatar, name and meta line, the text with its mentions, "Responder"
// and the reactions summary, the heart and the emoji button (zones: `comentar` is "Responder",
// `reaccionar` the heart, `emojis` the emoji button, `autor` the meta line's help).
DisenoTarjetaPost disenar(const FeedComentario &c, const ContextoFilaComentario &x, double ancho);
} // namespace DisenoComentario

class ModeloComentariosPost : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { rolId = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;
    // Rows in or out where the comments moved; a changed comment changes its row only.
    void fijar(const QList<FeedComentarioPtr> &comentarios);
    const QList<FeedComentarioPtr> &comentarios() const { return m_filas; }
    FeedComentarioPtr comentario(int fila) const { return m_filas.value(fila); }
    int filaDe(const QString &id) const;

    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;

private:
    QList<FeedComentarioPtr> m_filas;
};

class DelegadoComentariosPost : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoComentariosPost(ModeloComentariosPost &filas, QListView *vista, std::function<ContextoFilaComentario()> contexto);
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    bool editorEvent(QEvent *evento, QAbstractItemModel *modelo, const QStyleOptionViewItem &opcion,
                     const QModelIndex &indice) override;
    bool helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                   const QModelIndex &indice) override;
    // The layout of a row at `ancho` now (kept while its comment, width, pointer and context stay).
    const DisenoTarjetaPost &diseno(const FeedComentarioPtr &c, double ancho) const;
    // Forgets the kept layouts (appearance, directory or rights changed).
    void olvidar();
    // Layouts computed afresh (tests, benchmarks).
    int disposicionesCalculadas() const { return m_calculadas; }
    const QString &encima() const { return m_encima; }

signals:
    // A click on a zone of a row; `global` is where (menus open there).
    void accion(const QString &comentarioId, ZonaPost zona, QPoint global);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    struct Guardado {
        FeedComentarioPtr comentario;
        double ancho = 0;
        bool encima = false;
        quint64 contexto = 0;
        DisenoTarjetaPost d;
    };
    quint64 claveContexto(const ContextoFilaComentario &x) const;
    void ponerEncima(const QString &id);
    ModeloComentariosPost &m_filas;
    QListView *m_vista;
    std::function<ContextoFilaComentario()> m_contexto;
    mutable QHash<QString, Guardado> m_cache;
    mutable int m_calculadas = 0;
    QString m_encima;
    QString m_pulsada;   // comment id + zone pressed; released on the same one
};

// The list view: no scroll bars of its own, as tall as its rows; the wheel scrolls the column.
class VistaComentariosPost : public QListView {
    Q_OBJECT
public:
    explicit VistaComentariosPost(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    // Asks the layout for the height the rows take now.
    void medir();

protected:
    void resizeEvent(QResizeEvent *evento) override;
    void wheelEvent(QWheelEvent *evento) override;

private:
    int m_ancho = -1;
};

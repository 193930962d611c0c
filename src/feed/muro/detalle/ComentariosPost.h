#pragma once
// The post detail's comment list: the comments a reader sees as one item model, each row laid out
// once per (comment, its revision, width, pointer over it) as the wall's cards are (the same
// strokes and zones, painted by the card's painter), and a list view that takes the height of all
// its rows (the detail's column scrolls, not the list). A click on a row's zone, its menu on a
// secondary click and its tooltips come from the laid-out zones; a row slides sideways over its
// swipe buttons as the wall's cards do (DeslizarMuro), and a long press asks for its menu.
// GUI thread only.
#include "feed/FeedComentariosDetalle.h"
#include "feed/muro/pared/DeslizarMuro.h"
#include "feed/muro/pared/DisenoTarjetaPost.h"

#include "theme/controles/TaAccesible.h"

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QStyledItemDelegate>
#include <QTimer>

#include <optional>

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
// The author's name as the row shows it ("Sin nombre" when there is none).
QString nombre(const FeedComentario &c, const ContextoFilaComentario &x);
// The row of `c` at `ancho`: avatar, name and meta line, the text with its mentions, "Responder"
// and the reactions summary, the heart and the emoji button (zones: `comentar` is "Responder",
// `reaccionar` the heart, `emojis` the emoji button, `autor` the meta line's help).
DisenoTarjetaPost disenar(const FeedComentario &c, const ContextoFilaComentario &x, double ancho);
// The row's height at `ancho` guessed without laying it out (its text's lines from the font's
// average character width): what a row far from view takes until it is measured.
double altoEstimado(const FeedComentario &c, double ancho);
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
    // The height of all the rows at `ancho`. A long list lays out only its first rows (a few
    // screens) at once and guesses the others' heights; those are measured in idle turns after
    // the frame, and the list is measured again once they all are.
    double altoLista(double ancho) const;
    // Rows whose height at the list's width is still a guess.
    int filasEstimadas() const;
    // Forgets the kept layouts (appearance, directory or rights changed).
    void olvidar();
    // What assistive tools see of the rows, in reading order: each row ("Comentario de …", its
    // text as the value, "Opciones del comentario" opening its menu), then its author's picture
    // (the name), "Responder a …", the heart ("Me gusta" / "Quitar mi reacción", the count as
    // the value) and "Reaccionar al comentario con un emoji"; zones in the list's coordinates.
    QList<TaElementoAccesible> elementosAccesibles();
    // The buttons a row's edge uncovers (`iniciales`: the leading one), given by the list's owner.
    void fijarBotones(DeslizarMuro::Botones botones) { m_botones = std::move(botones); }
    QList<BotonDeslizarPost> botones(const QString &comentarioId, bool iniciales) const
    {
        return m_botones ? m_botones(comentarioId, iniciales) : QList<BotonDeslizarPost>{};
    }
    DeslizarMuro &deslizar() const { return *m_deslizar; }
    // Layouts computed afresh (tests, benchmarks).
    int disposicionesCalculadas() const { return m_calculadas; }
    const QString &encima() const { return m_encima; }

signals:
    // A click on a zone of a row; `global` is where (menus open there).
    void accion(const QString &comentarioId, ZonaPost zona, QPoint global);
    // A swipe button clicked, or the leading edge's first run by a full swipe.
    void accionDeslizar(const QString &comentarioId, const QString &botonId);
    // A row held pressed: its menu, over the row `fila` (viewport coordinates).
    void pulsacionLarga(const QString &comentarioId, QRect fila);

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
    // A row's measured heights at the last two widths asked for.
    struct Alto {
        FeedComentarioPtr comentario;
        quint64 contexto = 0;
        double ancho[2] = {-1, -1};
        double alto[2] = {0, 0};
    };
    quint64 claveContexto(const ContextoFilaComentario &x) const;
    // The measured height of `c` at `ancho` under `contexto`, if it is known.
    std::optional<double> altoMedido(const FeedComentarioPtr &c, double ancho, quint64 contexto) const;
    void guardarAlto(const FeedComentarioPtr &c, double ancho, quint64 contexto, double alto) const;
    double altoExacto(const FeedComentarioPtr &c, double ancho, quint64 contexto) const;
    double anchoFilas() const;
    void medirResto();
    void ponerEncima(const QString &id);
    ModeloComentariosPost &m_filas;
    QListView *m_vista;
    std::function<ContextoFilaComentario()> m_contexto;
    mutable QHash<QString, Guardado> m_cache;
    mutable QHash<QString, Alto> m_altos;
    mutable QTimer m_resto;     // measures the guessed rows in idle turns
    mutable QTimer m_remedir;   // a row painted at another height than its measure
    mutable int m_calculadas = 0;
    bool m_restoMedido = false;
    QString m_encima;
    QString m_pulsada;   // comment id + zone pressed; released on the same one
    DeslizarMuro::Botones m_botones;
    DeslizarMuro *m_deslizar = nullptr;
    QTimer m_largo;      // a press held this long opens the row's menu
    QString m_sostenida; // the row pressed while m_largo runs
    QPointF m_puntoPulsado;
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
    // Places the rows now rather than on the view's delayed layout turn, which may come after
    // the frame (the frame would paint the list empty, the next one its rows).
    void colocarYa() { executeDelayedItemsLayout(); }

protected:
    void resizeEvent(QResizeEvent *evento) override;
    void wheelEvent(QWheelEvent *evento) override;

private:
    int m_ancho = -1;
};

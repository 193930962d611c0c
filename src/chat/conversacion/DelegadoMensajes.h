#pragma once
// The message list's delegate: asks a TaPintorMensajes for each row's size and paint. Sizes are
// cached by row key with the revision and width they were measured at, so a row is measured once
// per width however often the view asks; the width is the list's viewport width, given by the
// view when it changes. While guessing (`setEstimar`), a row whose size the painter does not keep
// (laid out or measured before: a return to a conversation finds its rows) answers a cheap guess
// of its height instead, so a list of hundreds of rows is placed without laying out
// the rows off screen; `medirExacto` replaces a guess by the row's size. GUI thread only.
#include "chat/TaPintorMensajes.h"

#include <QHash>
#include <QStyledItemDelegate>

class QAbstractItemModel;
class QListView;

#include <functional>
#include <memory>
#include <optional>

class DelegadoMensajes : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoMensajes(std::shared_ptr<TaPintorMensajes> pintor, QObject *parent = nullptr);

    void setAncho(int ancho);
    int ancho() const { return m_ancho; }
    const TaPintorMensajes &pintor() const { return *m_pintor; }

    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;

    // The named part of the row at `indice` under `punto`.
    QString zona(const QModelIndex &indice, const QRect &rect, QPoint punto) const;

    int tamanosGuardados() const { return int(m_tamanos.size()); }

    // While on, rows not measured yet answer a guess (kept as such) unless the painter keeps
    // their size.
    // Lists of at most kMedirSiempreHasta rows are always measured.
    static constexpr int kMedirSiempreHasta = 80;
    void setEstimar(bool estimar) { m_estimar = estimar; }
    bool estimando() const { return m_estimar; }
    // The row's real size, measured now if it was a guess or never asked for. `dePaso`: a row
    // measured ahead of showing, whose layout the painter need not keep.
    QSize medirExacto(const QModelIndex &indice, bool dePaso = false) const;
    // The row's size answers a guess.
    bool estimada(const QModelIndex &indice) const;
    // How many rows answered a guess and were not measured since.
    int estimadas() const { return m_estimadas; }
    // Forgets the guesses (its rows are guessed anew).
    void olvidarEstimadas();
    // Forgets every size (another conversation: the rows of the one before come back, if ever,
    // under new revisions).
    void olvidarTamanos();
    // How many times the painter was asked to lay a row out (tests: kept rows are not).
    quint64 medidas() const { return m_medidas; }
    // A row's height guessed from its kind and text length alone.
    static int altoEstimado(const TaFilaMensaje &fila, int ancho);

    // Selection mode: message rows start with the selection indicator (a circle, or a tick in the
    // brand colour for a message in the selection) in a margin of `kMargenSeleccion`; `marcado`
    // tells whether a message id is selected. None: ordinary rows. The view narrows the width.
    static constexpr int kMargenSeleccion = 30;
    void setSeleccion(std::function<bool(const QString &msgId)> marcado);
    bool enSeleccion() const { return bool(m_marcado); }
    // The sideways offset a row's bubble is painted with while it is swiped (0: none).
    void setDesplazamiento(std::function<double(const QString &clave)> desplazamiento);

private:
    std::shared_ptr<TaPintorMensajes> m_pintor;
    int m_ancho = 400;
    struct Tamano {
        quint64 revision = 0;
        int ancho = 0;
        QSize tamano;
        bool estimado = false;
    };
    // The row's entry when it holds the row's size at the current width (a guess or not).
    const Tamano *tamanoDe(const TaFilaMensaje &fila) const;
    QSize medirFila(const TaFilaMensaje &fila, bool dePaso = false) const;

    mutable QHash<QString, Tamano> m_tamanos;
    mutable int m_estimadas = 0;
    mutable quint64 m_medidas = 0;
    bool m_estimar = false;
    std::function<bool(const QString &)> m_marcado;
    std::function<double(const QString &)> m_desplazamiento;
};

// A list view that shows `modelo`'s messages through `delegado`, as the conversation and the thread
// do: per-pixel scrolling, no horizontal bar, no selection, no frame, see-through (the chat's
// background paints under it), its viewport tracking the mouse for the pointing hand over zones
// that act. The caller filters the viewport's events once it holds the list.
QListView *listaDeMensajes(QWidget *padre, QAbstractItemModel *modelo, DelegadoMensajes *delegado, const QString &nombre);

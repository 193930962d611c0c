#pragma once
// The result list of a people or company search sheet: one painted row per
// result of a TaBuscadorGente (avatar, name or @handle, the second line, the
// label or the running mark, the action buttons, the last action's error),
// never a widget per row. Pressing a button, or Return on the current row
// (its first action), emits `accion`; the sheet runs it through
// `TaBuscadorGente::ejecutar`. GUI thread only.
#include "gate/TaBuscadorGente.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

class TaGenteModelo : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TaGenteModelo(TaBuscadorGente &buscador, QObject *parent = nullptr);

    int rowCount(const QModelIndex &padre = {}) const override;
    // Display: the row's title; accessible text: title, second line and label.
    QVariant data(const QModelIndex &indice, int rol) const override;

    const TaGenteEncontrada &fila(int i) const { return m_filas.at(i); }
    const TaBuscadorGente &buscador() const { return m_buscador; }
    // The title: the name, or "@handle" for a result without one.
    static QString titulo(const TaGenteEncontrada &f);
    // The buttons a row shows: its actions that have a word, in order;
    // none while an action runs on it.
    QStringList botones(int i) const;
    // Only these actions get a button (a sheet that cannot do the others); none: all of them.
    void fijarOfrecidas(std::optional<QStringList> acciones) { m_ofrecidas = std::move(acciones); }

private:
    void recargar();

    TaBuscadorGente &m_buscador;
    QList<TaGenteEncontrada> m_filas;
    std::optional<QStringList> m_ofrecidas;
};

class TaGenteDelegado : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TaGenteDelegado(TaGenteModelo &modelo, QObject *parent = nullptr);

    static constexpr int kAlto = 56;
    static constexpr int kAltoError = 18;

    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    bool editorEvent(QEvent *evento, QAbstractItemModel *modelo, const QStyleOptionViewItem &opcion,
                     const QModelIndex &indice) override;

    // Where each button of a row sits, right-aligned in the row's upper band.
    QList<std::pair<QString, QRectF>> botones(const QRectF &fila, int i) const;

signals:
    void accion(const TaGenteEncontrada &fila, const QString &accion);

private:
    TaGenteModelo &m_modelo;
};

class TaListaGente : public QListView {
    Q_OBJECT
public:
    explicit TaListaGente(TaBuscadorGente &buscador, QWidget *parent = nullptr);

    TaGenteModelo &modelo() { return *m_modelo; }
    // A button's place in viewport coordinates; empty when the row does not show it.
    QRect rectoAccion(int fila, const QString &accion) const;

signals:
    void accion(const TaGenteEncontrada &fila, const QString &accion);

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    TaGenteModelo *m_modelo;
    TaGenteDelegado *m_delegado;
};

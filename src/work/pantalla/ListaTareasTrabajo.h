#pragma once
// The task list of the work area's content column: the sections of "Mis tareas" (the work
// model's derived sections: POR ACEPTAR, ATRASADAS, the shown day, SIN FECHA, or RESULTADOS
// with a search) as one flat item model of headers and task rows, and the delegate that paints
// them (a check circle, the title, a line of due date and priority). Rebuilt only when the
// model's sections change (their memo key); the rows are painted, never widgets. GUI thread only.
#include "work/SeccionesTareas.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

class TrabajoModelo;

// One row of the flat list: a section's header, or one of its tasks.
struct FilaListaTrabajo {
    QString seccion;   // the section's title (header rows) or id (task rows)
    TareaPtr tarea;    // null for a header
    int conteo = 0;    // the header's count
};

// The rows of the sections, each header before its tasks; empty sections leave no header.
QList<FilaListaTrabajo> filasListaTrabajo(const QList<SeccionTareas> &secciones);

class ListaTareasTrabajo : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { rolId = Qt::UserRole + 1, rolEsCabecera, rolHecha, rolLinea, rolConteo };

    explicit ListaTareasTrabajo(TrabajoModelo &modelo, QObject *parent = nullptr);

    // Reads the model's sections again; resets the rows only when they changed.
    void refrescar();
    // The row of a task, -1 when it is not listed.
    int filaDe(const QString &id) const;
    const QList<FilaListaTrabajo> &filas() const { return m_filas; }

    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;

private:
    TrabajoModelo &m_modelo;
    std::optional<ClaveDerivados> m_clave;
    QList<FilaListaTrabajo> m_filas;
};

class DelegadoTareaTrabajo : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kAltoFila = 50;
    static constexpr int kAltoCabecera = 30;
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
};

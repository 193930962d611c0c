#pragma once
// The sheet that names the employee of the month: search the directory (by name or job title),
// pick one person, write why, and "Nombrar" hands the person and the trimmed reason to the
// caller, which writes them. The list is an item view of the members over a painted person row
// (avatar, name, job title). GUI thread only.
#include "feed/FeedMiembrosStore.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class FeedCampoBusqueda;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// The members shown for a search: all of them for a search of spaces and tabs only, else those
// whose name or job title holds it, letter case aside (accents count), in the order given.
QList<FeedMiembro> feedFiltrarMiembros(const QList<FeedMiembro> &miembros, const QString &busca);

// The members as rows (display: the name; rolPuesto, rolFoto, rolId). Qt Core only.
class FeedModeloPersonas : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { rolPuesto = Qt::UserRole + 1, rolFoto, rolId };
    using QAbstractListModel::QAbstractListModel;
    void fijar(const QList<FeedMiembro> &miembros);
    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    int filaDe(const QString &id) const;

private:
    QList<FeedMiembro> m_miembros;
};

// The feed's person row: the 24-point avatar, the name and, when there is one, the job title in
// 10 points (white on the selected row, grey otherwise); the selected row on the brand colour.
class FeedDelegadoPersona : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
};

class FeedNombrarEmpleadoSheet : public QDialog {
    Q_OBJECT
public:
    FeedNombrarEmpleadoSheet(const QList<FeedMiembro> &miembros,
                             std::function<void(const FeedMiembro &, const QString &)> onNombrar, QWidget *parent = nullptr);
    FeedCampoBusqueda *busqueda() const { return m_busca; }
    QListView *lista() const { return m_lista; }
    FeedModeloPersonas *filas() const { return m_modelo; }
    QPlainTextEdit *razon() const { return m_razon; }
    QPushButton *nombrar() const { return m_nombrar; }
    QPushButton *cancelar() const { return m_cancelar; }
    QLabel *sinResultados() const { return m_sinResultados; }
    bool mostrandoSinResultados() const;
    const std::optional<QString> &seleccion() const { return m_sel; }

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void filtrar();
    void pulsarNombrar();
    void ajustarRazon();
    QList<FeedMiembro> m_miembros;
    std::function<void(const FeedMiembro &, const QString &)> m_onNombrar;
    std::optional<QString> m_sel;
    FeedCampoBusqueda *m_busca;
    QStackedWidget *m_resultados;
    QLabel *m_sinResultados;
    QListView *m_lista;
    FeedModeloPersonas *m_modelo;
    QPlainTextEdit *m_razon;
    QPushButton *m_nombrar, *m_cancelar;
};

#pragma once
// The master column of a register: the role chips ("Todos", "Soy responsable", "Observando";
// "Todas", "Las tomé yo" for decisions) and the removable chip of a commitments' state filter,
// then the skeleton while the store loads, its error with "Reintentar", the records (a
// multi-selection QListView painted by FilaRegistroDelegado: the kind's tile in its state colour,
// the title with its evidence and chat marks, the responsible person, age and role, the due chip
// and a commitment's state pill; white on the selection) or the empty state that says why. The
// right-click menu of one record is the module's record menu; beside the rows, the new record.
// Supr asks to delete. A sideways two-finger scroll over a row is its swipe: to the right it runs
// the first of "Cumplido" or "Reabrir" (for one who answers for the commitment) and "Editar"; to
// the left "Eliminar" (for one who may) and "Copiar" (its title) open beside it. GUI thread only.
#include "company/RegistrosEmpresa.h"
#include "company/vistas/FilasModuloEmp.h"
#include "theme/TaDeslizarAcciones.h"

#include <QStyledItemDelegate>
#include <QWidget>

class EmpMemoriaModulo;
class QHBoxLayout;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;
class TaNoDisponible;
class TaPastilla;

class ModeloRegistros : public ModeloFilasEmp<RegistroMemoria> {
    Q_OBJECT
public:
    enum Rol { RolId = Qt::UserRole + 1 };
    explicit ModeloRegistros(EmpMemoriaModulo &modulo, QObject *parent = nullptr);
    QVariant data(const QModelIndex &i, int rol) const override;
    const RegistroMemoria *registro(int f) const { return fila(f); }
    // Takes the module's list: rows changed in place when the ids are the same, else laid anew.
    void refrescar();

private:
    EmpMemoriaModulo &m_modulo;
};

class FilaRegistroDelegado : public QStyledItemDelegate {
    Q_OBJECT
public:
    FilaRegistroDelegado(EmpMemoriaModulo &modulo, QObject *parent = nullptr);
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override;
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override;
    // The marks after the title (evidence, born in a chat), with their help, where they are painted
    // in the row's rectangle `r`; the help shows under the pointer.
    struct Marca {
        QString simbolo;
        QString ayuda;
        QRectF rect;
    };
    QList<Marca> marcas(const QModelIndex &i, const QRect &r) const;
    // The title as laid out in the row's rectangle `r` (tests): from at most kTopeTextoFilaEmp
    // units of it, "…" after what does not fit.
    QString tituloDispuesto(const QModelIndex &i, const QRect &r) const;
    bool helpEvent(QHelpEvent *e, QAbstractItemView *vista, const QStyleOptionViewItem &o, const QModelIndex &i) override;

private:
    EmpMemoriaModulo &m_modulo;
};

class ColumnaMemoria : public QWidget {
    Q_OBJECT
public:
    ColumnaMemoria(EmpMemoriaModulo &modulo, QWidget *parent = nullptr);
    QListView *lista() const { return m_lista; }
    ModeloRegistros *modelo() const { return m_modelo; }
    QList<TaPastilla *> chipsRol() const { return m_chipsRol; }
    TaPastilla *chipEstado() const { return m_chipEstado; }   // null without a state filter
    QWidget *estadoVisible() const;
    TaNoDisponible *vacio() const { return m_vacio; }
    QPushButton *botonVerTodos() const { return m_verTodos; }
    // The record menu (edit, fulfil or reopen, copy the title, delete) into `menu`.
    void menuRegistro(QMenu &menu, const RegistroMemoria &r);
    QMenu *menuEn(const QPoint &puntoEnLista);
    // The swipe actions of a record's leading (`inicio`) or trailing side, and the rows' swipes.
    QList<TaAccionDeslizar> deslizar(const RegistroMemoria &r, bool inicio);
    TaDeslizarFilasVista *deslizamientos() const { return m_deslizar; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void refrescar();
    void refrescarChips();
    void seleccionAlModulo();
    void seleccionDelModulo();
    EmpMemoriaModulo &m_modulo;
    QHBoxLayout *m_filaChips = nullptr;
    QList<TaPastilla *> m_chipsRol;
    TaPastilla *m_chipEstado = nullptr;
    QString m_chipsVistos;
    PilaListaEmp *m_pila = nullptr;
    QWidget *m_cajaVacio = nullptr;
    TaNoDisponible *m_vacio = nullptr;
    QPushButton *m_verTodos = nullptr;
    QListView *m_lista = nullptr;
    ModeloRegistros *m_modelo = nullptr;
    TaDeslizarFilasVista *m_deslizar = nullptr;
    bool m_sincronizando = false;
};

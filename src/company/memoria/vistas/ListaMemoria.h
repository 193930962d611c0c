#pragma once
// The master column of a register: the role chips ("Todos", "Soy responsable", "Observando";
// "Todas", "Las tomé yo" for decisions) and the removable chip of a commitments' state filter,
// then the skeleton while the store loads, its error with "Reintentar", the records (a
// multi-selection QListView painted by FilaRegistroDelegado: the kind's tile in its state colour,
// the title (on two lines before it is cut) with its evidence and chat marks, the responsible
// person, age and role, the due chip and a commitment's state pill; white on the selection) or
// the empty state that says why. The
// right-click menu of one record is the module's record menu; beside the rows, the new record.
// Supr asks to delete. A sideways two-finger scroll over a row is its swipe: to the right it runs
// the first of "Cumplido" or "Reabrir" (for one who answers for the commitment) and "Editar"; to
// the left "Eliminar" (for one who may) and "Copiar" (its title) open beside it. GUI thread only.
#include "company/comun/RegistrosEmpresa.h"
#include "company/comun/vistas/ColumnaFilasEmp.h"
#include "company/comun/vistas/DelegadoFilaEmp.h"

class MemoriaModuloEmp;
class QHBoxLayout;
class QPushButton;
class TaPastilla;

// The register's records as the module shows them (MemoriaModuloEmp::registros).
using ModeloRegistros = ModeloFilasEmp<RegistroMemoria>;

class FilaRegistroDelegado : public DelegadoFilasDeEmp<RegistroMemoria, MemoriaModuloEmp> {
    Q_OBJECT
public:
    using DelegadoFilasDeEmp::DelegadoFilasDeEmp;
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override;
    // The marks after the title (evidence, born in a chat), with their help, where they are painted
    // in the row's rectangle `r`; the help shows under the pointer.
    using Marca = MarcaFilaEmp;
    QList<Marca> marcas(const QModelIndex &i, const QRect &r) const { return marcasEn(i, r); }
    QList<MarcaFilaEmp> marcasEn(const QModelIndex &i, const QRect &r) const override;
    // The title as laid out in the row's rectangle `r` (tests): from at most kTopeTextoFilaEmp
    // units of it, on at most two lines, "…" after what does not fit; and its lines.
    QString tituloDispuesto(const QModelIndex &i, const QRect &r) const;
    int lineasTitulo(const QModelIndex &i, const QRect &r) const;

private:
    void pintarRegistro(QPainter &p, const QStyleOptionViewItem &o, const QModelIndex &i, const RegistroMemoria &r,
                        bool sel) const override;
};

class ColumnaMemoria : public ColumnaFilasDeEmp<ModeloRegistros, MemoriaModuloEmp> {
    Q_OBJECT
public:
    ColumnaMemoria(MemoriaModuloEmp &modulo, QWidget *parent = nullptr);
    QList<TaPastilla *> chipsRol() const { return m_chipsRol; }
    TaPastilla *chipEstado() const { return m_chipEstado; }   // null without a state filter
    QPushButton *botonVerTodos() const { return m_verTodos; }
    // The record menu (edit, fulfil or reopen, copy the title, delete) into `menu`.
    void menuRegistro(QMenu &menu, const RegistroMemoria &r);
    // The swipe actions of a record's leading (`inicio`) or trailing side.
    QList<TaAccionDeslizar> deslizar(const RegistroMemoria &r, bool inicio);

private:
    void refrescar() override;
    void refrescarChips();
    QHBoxLayout *m_filaChips = nullptr;
    QList<TaPastilla *> m_chipsRol;
    TaPastilla *m_chipEstado = nullptr;
    QString m_chipsVistos;
    QPushButton *m_verTodos = nullptr;
};

#pragma once
// What every company module's list column shares:
//  - ModeloFilasEmp<T>: a list model over the module's rows, each known by its id (RolId), with
//    its title and whether the module has it selected; given the module's list again (refrescar
//    takes it from where the module keeps it) it changes the rows in place when the ids are the
//    same and in the same order (nothing at all when nothing changed), else lays them anew;
//  - PilaListaEmp: the column's stack with the loading skeleton and the store's error ("No se pudo
//    cargar" with "Reintentar"), built again only when the error's text changes;
//  - idsSeleccionadosEmp / seleccionarFilasEmp: the selection between a list and its module;
//  - menuContextualEmp: a list's right-click menu, built for the point and deleted on close.
// None of them reads a store. GUI thread only.
#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QStackedWidget>
#include <QString>

#include <functional>

class QListView;
class QMenu;

// What a module's list reads of any model of rows: its roles and where an id stands.
class ModeloFilasBaseEmp : public QAbstractListModel {
public:
    enum Rol { RolId = Qt::UserRole + 1, RolSeleccionado };
    using QAbstractListModel::QAbstractListModel;
    // The row of `id` (-1 when not shown).
    virtual int filaDeId(const QString &id) const = 0;
    // Takes the module's rows again (nothing for a model that is handed them).
    virtual void refrescar() {}
};

template <class T> class ModeloFilasEmp : public ModeloFilasBaseEmp {
public:
    using Fila = T;
    using IdDe = QString (*)(const T &);
    // `tituloDe` gives a row's display and accessible text; `seleccionado` whether the module has
    // an id selected (RolSeleccionado); `fuente` the module's rows as they stand, which the model
    // takes now and at each refrescar.
    ModeloFilasEmp(IdDe idDe, QObject *parent, IdDe tituloDe = nullptr, std::function<bool(const QString &)> seleccionado = {},
                   std::function<QList<T>()> fuente = {})
        : ModeloFilasBaseEmp(parent), m_idDe(idDe), m_tituloDe(tituloDe), m_seleccionado(std::move(seleccionado)),
          m_fuente(std::move(fuente))
    {
        if (m_fuente)
            m_filas = m_fuente();
    }
    // The rows of a module that keeps them and its selection: `filas` is its member that gives
    // them as it shows them (`&WikiModuloEmp::articulos`), and a row is selected when its id is in
    // the module's seleccion().
    template <class Modulo, class Filas>
    ModeloFilasEmp(Modulo &modulo, Filas filas, IdDe idDe, IdDe tituloDe, QObject *parent)
        : ModeloFilasEmp(
              idDe, parent, tituloDe, [&modulo](const QString &id) { return modulo.seleccion().contains(id); },
              [&modulo, filas] { return QList<T>(std::invoke(filas, modulo)); })
    {
    }
    // Takes the module's rows again: changed in place when the ids are the same, else laid anew.
    void refrescar() override
    {
        if (m_fuente)
            tomar(m_fuente());
    }

    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(m_filas.size()); }
    QVariant data(const QModelIndex &i, int rol) const override
    {
        const T *f = fila(i.row());
        if (!f)
            return {};
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return m_tituloDe ? QVariant(m_tituloDe(*f)) : QVariant();
        case RolId: return m_idDe(*f);
        case RolSeleccionado: return m_seleccionado && m_seleccionado(m_idDe(*f));
        default: return {};
        }
    }
    const T *fila(int f) const { return f >= 0 && f < m_filas.size() ? &m_filas.at(f) : nullptr; }
    int filaDe(const QString &id) const
    {
        for (int i = 0; i < m_filas.size(); ++i)
            if (m_idDe(m_filas.at(i)) == id)
                return i;
        return -1;
    }
    int filaDeId(const QString &id) const override { return filaDe(id); }
    // The row of the model index `i` when it is one of this model's (null otherwise).
    static const T *de(const QModelIndex &i)
    {
        const auto *m = dynamic_cast<const ModeloFilasEmp *>(i.model());
        return m ? m->fila(i.row()) : nullptr;
    }

protected:
    void tomar(const QList<T> &nuevas)
    {
        bool mismas = nuevas.size() == m_filas.size();
        for (qsizetype i = 0; mismas && i < nuevas.size(); ++i)
            mismas = m_idDe(nuevas.at(i)) == m_idDe(m_filas.at(i));
        if (mismas) {
            if (nuevas == m_filas)
                return;
            m_filas = nuevas;
            emit this->dataChanged(this->index(0), this->index(int(m_filas.size()) - 1));
            return;
        }
        this->beginResetModel();
        m_filas = nuevas;
        this->endResetModel();
    }

private:
    IdDe m_idDe;
    IdDe m_tituloDe;
    std::function<bool(const QString &)> m_seleccionado;
    std::function<QList<T>()> m_fuente;
    QList<T> m_filas;
};

class PilaListaEmp : public QStackedWidget {
    Q_OBJECT
public:
    // The skeleton of `filas` rows (with an avatar disc when `conAvatar`) goes first.
    PilaListaEmp(int filas, bool conAvatar, QWidget *parent = nullptr);
    // Shows the skeleton while `cargando`, else the error with its "Reintentar" while `error` is not
    // empty; says whether it showed either (the column then shows nothing else).
    bool cargaOError(bool cargando, const QString &error, std::function<void()> reintentar);
    // The same for a company store (its cargando(), error() and reintentar()).
    template <class Tienda> bool cargaOError(Tienda &tienda)
    {
        Tienda *t = &tienda;
        return cargaOError(t->cargando(), t->error(), [t] { t->reintentar(); });
    }
    // Whether the skeleton or the error is what shows.
    bool enEsqueleto() const { return currentWidget() == m_esqueleto; }
    bool enError() const { return m_error && currentWidget() == m_error; }

private:
    QWidget *m_esqueleto = nullptr;
    QWidget *m_error = nullptr;
    QString m_errorVisto;
};

// The ids (role `rolId`) of the rows selected in `lista`.
QSet<QString> idsSeleccionadosEmp(const QListView &lista, int rolId);
// Selects in `lista` exactly the rows of `ids` it shows (`filaDe` gives -1 for one it does not),
// and repaints it.
void seleccionarFilasEmp(QListView &lista, const QSet<QString> &ids, const std::function<int(const QString &)> &filaDe);
// A right click on `lista` pops the menu `menuEn` builds for the point (none when it gives null).
void menuContextualEmp(QListView &lista, std::function<QMenu *(const QPoint &)> menuEn);

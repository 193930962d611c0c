#pragma once
// The directory's member lists: the flat list (in the user's boss, department and company
// groups when the screen says so), the list by area and the nine-column table, each an item view
// over a model of the screen's derived members; the rows are painted by one delegate (avatar
// with its ring and online dot, name, level, "Tú", the administrator's star, position, place and
// the state badge). Rows hold member uids (RolUid); header rows are not selectable. GUI thread only.
#include "company/directorio/DirectorioEstadoEmp.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QStyledItemDelegate>

class ModeloListaDirectorio : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { RolUid = Qt::UserRole + 1, RolCabecera, RolAccesorio };
    struct Fila {
        bool cabecera = false;
        QString titulo;      // a header's
        QString accesorio;   // a header's count
        MiembroDirectorioEmp miembro;
    };
    explicit ModeloListaDirectorio(QObject *parent = nullptr);
    // The rows of `vista` in its mode (0 flat, 1 by area).
    void fijar(const DirectorioEstadoEmp &vista);
    static QList<Fila> filas(const DirectorioEstadoEmp &vista);
    const QList<Fila> &filas() const { return m_filas; }
    int filaDe(const QString &uid) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<Fila> m_filas;
    QString m_miUid;
};

class ModeloTablaDirectorio : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloTablaDirectorio(QObject *parent = nullptr);
    void fijar(const QList<MiembroDirectorioEmp> &personas, const QList<OrdenColumnaDirectorio> &orden);
    const MiembroDirectorioEmp &miembro(int fila) const { return m_personas.at(fila); }
    int filaDe(const QString &uid) const;
    // The text of a cell: the field as stored; the level as "N3"; the state "Activo", "En línea", "Baja".
    static QString celda(const MiembroDirectorioEmp &m, int columna);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A click on a header asks for that column's order; the screen sorts and gives the list back.
    void sort(int column, Qt::SortOrder order) override;

signals:
    void ordenPedido(OrdenColumnaDirectorio orden);

private:
    QList<MiembroDirectorioEmp> m_personas;
    QList<OrdenColumnaDirectorio> m_orden;
};

// Paints the table's name cell: a 20-point avatar, the name, and the administrator's star.
class DelegadoNombreTabla : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DelegadoNombreTabla(const ModeloTablaDirectorio &modelo, QObject *parent = nullptr);
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                   const QModelIndex &index) override;

private:
    const ModeloTablaDirectorio &m_modelo;
};

// Where a member row puts its pieces: the name (cut to what the chips leave), its marks ("N2",
// "Tú"), the administrator's star, and at the trailing end the state badge and the status pill.
// Painting and the tooltips use the same.
struct GeometriaFilaDir {
    QRect nombre;
    QString nombreTexto;
    QList<QRectF> marcas;
    QStringList marcasTexto;
    QRectF estrella;           // empty: not an administrator
    QRectF badge;              // empty: no badge
    QString badgeTexto;
    QRectF estado;             // empty: no status, or no room for it
    QString estadoTexto;
    QString estadoCompleto;   // the whole status, the pill's hover
    int derecha = 0;           // where the text lines end
};

// Paints a member row and a header row of ModeloListaDirectorio.
class DelegadoMiembroDir : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DelegadoMiembroDir(QObject *parent = nullptr);
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &index) const override;
    // "Eres tú" over the "Tú" pill, "Administrador" over the star.
    bool helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                   const QModelIndex &index) override;
    static GeometriaFilaDir geometria(const QRect &fila, const MiembroDirectorioEmp &m, bool esYo, const QDateTime &ahora);
    // The texts a member row shows (tests read what is painted).
    static QString lineaPuesto(const MiembroDirectorioEmp &m);
    // The availability status pill of the row at `ahora` ("📅 En reunión"), empty without one.
    static QString textoEstado(const MiembroDirectorioEmp &m, const QDateTime &ahora);
};

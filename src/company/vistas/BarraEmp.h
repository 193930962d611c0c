#pragma once
// The column of the company area (the content column beside the window's sidebar): the company's
// identity header (logo, name, @) with its menu, the area's actions ("Invitar al equipo" and the
// more-actions menu), and the sections in their four groups, each with its symbol, subtitle and
// live count. A grouped QListView painted by BarraDelegadoEmp; choosing a row sets the model's
// section. GUI thread only.
#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class QListView;
class QToolButton;
class LogoEmpresa;
class ModeloMiEmpresa;
enum class SeccionEmpresa;

// The rows of the column: group headings, sections and the invite row of "Equipo".
class BarraModeloEmp : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Tipo { grupo, seccion, invitar };
    enum Rol { RolTipo = Qt::UserRole + 1, RolSeccion, RolSubtitulo, RolIcono, RolBadge, RolSeleccionada };

    BarraModeloEmp(ModeloMiEmpresa &modelo, QObject *parent = nullptr);
    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &i, int rol) const override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;

    // Lays the rows out again (role or invite right changed).
    void reconstruir(bool puedoInvitar);
    // The counts changed: the rows repaint.
    void refrescar();
    int filaDe(SeccionEmpresa s) const;

private:
    struct Fila {
        Tipo tipo;
        QString texto;
        int seccion = -1;
    };
    ModeloMiEmpresa &m_modelo;
    QList<Fila> m_filas;
};

class BarraDelegadoEmp : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override;
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override;
};

class BarraEmp : public QWidget {
    Q_OBJECT
public:
    explicit BarraEmp(ModeloMiEmpresa &modelo, QWidget *parent = nullptr);

    QListView *lista() const { return m_lista; }
    BarraModeloEmp *filas() const { return m_filas; }
    QToolButton *botonInvitar() const { return m_invitar; }
    QToolButton *botonMas() const { return m_mas; }
    QLabel *nombreEmpresa() const { return m_nombre; }
    QLabel *handleEmpresa() const { return m_handle; }
    // Whether the user may invite: the gate allows "invitarPersonas", or the directory lists him
    // as an administrator.
    bool puedoInvitar() const;

    // The actions (the toolbar menu and the header's context menu call them too).
    void abrirInvitar();
    void abrirEditarPerfil();
    void abrirInformacion();
    void copiarHandle();

signals:
    void hojaAbierta(QWidget *hoja);   // for tests: the sheet just shown

private:
    void actualizar();
    QList<int> filasVistas() const;
    void menuIdentidad(const QPoint &p);

    ModeloMiEmpresa &m_modelo;
    QWidget *m_cabecera = nullptr;
    LogoEmpresa *m_logo = nullptr;
    QLabel *m_nombre = nullptr;
    QLabel *m_handle = nullptr;
    QToolButton *m_invitar = nullptr;
    QToolButton *m_mas = nullptr;
    QListView *m_lista = nullptr;
    BarraModeloEmp *m_filas = nullptr;
    QString m_fotoVista;
    QColor m_marcaVista;      // the colours the handle and the buttons' icons were given
    QColor m_etiquetaVista;
    QList<int> m_filasVistas;   // the section shown and each row's count, as the rows were painted
    bool m_invitarVisto = false;
};

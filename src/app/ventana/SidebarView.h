#pragma once
// The main window's left column: the five areas, one painted row each with its symbol and a green
// count badge, and a bar pinned to the bottom with who is signed in, the active company and the
// account menu (the company picker when there are two or more, and "Cerrar sesión"); a name longer
// than the column is cut with "…", whole in its tooltip. It keeps no state: the window hands it
// the destination and the counts (`mostrar`) and hears the choices through its signals. GUI
// thread only.
#include "chat/TaComandos.h"
#include "model/sesion/TaIdentidadServicios.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QMap>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>

class DirectorioStore;
class QListView;
class QMenu;
class QToolButton;
class TaAvatarCirculo;
class TaLineaCortada;
class TaIdentidadModelo;
class WorkspaceModel;

// The five rows; Qt Core only.
class FilasBarraModelo : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { SimboloRol = Qt::UserRole + 1, ConteoRol, SeccionRol };
    explicit FilasBarraModelo(QObject *parent = nullptr);
    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    // The Chats row shows `noLeidos`; the others their entry of `numeros` (none: no badge).
    void fijarConteos(int noLeidos, const QMap<Seccion, int> &numeros);
    // The badge count of a row, none when it shows no badge entry.
    std::optional<int> conteo(Seccion s) const;
    // What the rows' badges add up to: the number the window title and the app's icon carry.
    int total() const;
    static QString simbolo(Seccion s);

private:
    int m_noLeidos = 0;
    QMap<Seccion, int> m_numeros;
};

class FilaBarraDelegado : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
};

class SidebarView : public QWidget {
    Q_OBJECT
public:
    SidebarView(WorkspaceModel &ws, DirectorioStore &dir, TaIdentidadModelo &identidad, QWidget *parent = nullptr);
    // The account button's icon (the icon font's first glyph a signed-in window draws).
    static QIcon iconoCuenta();

    // What the window shows now.
    void mostrar(DestinoBarra destino, int noLeidos, const QMap<Seccion, int> &numerosArea);
    void setUsuario(std::optional<TaUsuarioSesion> usuario);

    // My display name and my label in the bottom bar.
    QString miNombre() const;
    QString rotuloMio() const;
    QString rotuloEmpresa() const;
    QListView *lista() const { return m_lista; }
    FilasBarraModelo *filas() const { return m_filas; }
    QToolButton *botonCuenta() const { return m_cuenta; }
    // The account menu as it is built now (rebuilt on every change of the companies).
    QMenu *menuCuenta() const { return m_menu; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

signals:
    void destinoElegido(DestinoBarra destino);
    void cerrarSesionPedida();

private:
    void repintarBarra();
    void rehacerMenu();

    WorkspaceModel &m_ws;
    DirectorioStore &m_dir;
    TaIdentidadModelo &m_identidad;
    std::optional<TaUsuarioSesion> m_usuario;
    FilasBarraModelo *m_filas = nullptr;
    QListView *m_lista = nullptr;
    QWidget *m_barra = nullptr;
    TaAvatarCirculo *m_avatar = nullptr;
    TaLineaCortada *m_rotulo = nullptr;
    TaLineaCortada *m_empresa = nullptr;
    QToolButton *m_cuenta = nullptr;
    QMenu *m_menu = nullptr;
    bool m_poniendo = false;
};

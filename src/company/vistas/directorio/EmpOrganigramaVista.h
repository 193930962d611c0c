#pragma once
// "Organigrama" in Mi Empresa, as an outline: the reporting lines of the active members (ArbolOrg)
// in a tree, every level open, each row the member's name and position; the notice when nobody
// has a boss yet; a search that selects the first member whose name, position or area holds the
// text; the selected member's card beside it, whose boss and team links move the selection. It
// follows the directory live. GUI thread only.
#include <QWidget>

class DetalleMiembroView;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QStandardItemModel;
class QTreeView;
class TaNoDisponible;
class ZiRoridirModelo;

class EmpOrganigramaVista : public QWidget {
    Q_OBJECT
public:
    explicit EmpOrganigramaVista(ZiRoridirModelo &modelo, QWidget *parent = nullptr);

    QTreeView *arbol() const { return m_arbol; }
    QStandardItemModel *modeloArbol() const { return m_modelo; }
    QLabel *aviso() const { return m_aviso; }
    QLabel *subtitulo() const { return m_subtitulo; }
    QLineEdit *busqueda() const { return m_busqueda; }
    DetalleMiembroView *ficha() const { return m_ficha; }
    QString seleccion() const { return m_seleccion; }
    void seleccionar(const QString &uid);

private:
    void reconstruir();
    void buscar(const QString &texto);
    void mostrarFicha();

    ZiRoridirModelo &m_zi;
    QLabel *m_subtitulo = nullptr;
    QLineEdit *m_busqueda = nullptr;
    QLabel *m_aviso = nullptr;
    QTreeView *m_arbol = nullptr;
    QStandardItemModel *m_modelo = nullptr;
    QStackedWidget *m_detalle = nullptr;
    TaNoDisponible *m_marcador = nullptr;
    DetalleMiembroView *m_ficha = nullptr;
    QString m_seleccion;
};

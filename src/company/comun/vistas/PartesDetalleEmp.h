#pragma once
// The parts a company module's detail column is built of (the wiki's article, a register's record,
// a request):
//  - scrollDetalleEmp: the column's scrolling area, frameless, never wider than the detail;
//  - textoDetalleEmp: a text as a member wrote it, wrapping to the column and never asking for
//    more width than it has (a word longer than the column is cut at its edge), measured and
//    painted from its words shaped once (EtiquetaDispuestaEmp);
//  - CabeceraDetalleEmp: the header: the chips in a row at the leading edge (their names kept,
//    for tests and assistive tools), then the title as written, selectable;
//  - PlegableEmp: a titled group of rows, collapsed at first, its arrow turning as it opens.
// GUI thread only.
#include "theme/color/TaColor.h"

#include <QWidget>

#include <optional>

enum class TaEstilo;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

QScrollArea *scrollDetalleEmp(QWidget *padre);

QLabel *textoDetalleEmp(const QString &texto, TaEstilo estilo, QWidget *padre, std::optional<TaColor> color = std::nullopt);

class CabeceraDetalleEmp : public QWidget {
    Q_OBJECT
public:
    // Its parts `espacio` apart, with no margins of its own.
    CabeceraDetalleEmp(int espacio, QWidget *parent = nullptr);
    void agregarChip(const QString &nombre, const TaColor &color, std::optional<QString> icono);
    QLabel *colocarTitulo(const QString &titulo, TaEstilo estilo);
    QStringList chips() const { return m_chips; }
    QLabel *titulo() const { return m_titulo; }   // null until placed

private:
    QHBoxLayout *m_filaChips = nullptr;
    QStringList m_chips;
    QLabel *m_titulo = nullptr;
};

class PlegableEmp : public QWidget {
    Q_OBJECT
public:
    // The rows stand `sangria` in from the title's edge.
    PlegableEmp(const QString &titulo, int sangria, QWidget *parent = nullptr);
    QToolButton *boton() const { return m_boton; }
    // The rows' box (hidden while the group is closed) and their layout.
    QWidget *cuerpo() const { return m_cuerpo; }
    QVBoxLayout *filas() const { return m_filas; }
    // Adds `fila` (made a child of the rows' box) at the end.
    void agregar(QWidget *fila);

private:
    QToolButton *m_boton = nullptr;
    QWidget *m_cuerpo = nullptr;
    QVBoxLayout *m_filas = nullptr;
};

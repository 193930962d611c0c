#pragma once
// What floats over the org chart board: the notice chip and the search results panel at its top
// left, the round zoom and navigation buttons at its bottom right, and the hint with the zoom
// menu at its bottom left. They hold no state of their own: the screen fills them from its own.
// GUI thread only.
#include "company/comun/DirectorioEmpresaStore.h"

#include <QFrame>
#include <QToolButton>

#include <functional>

class QLabel;
class QListWidget;
class QVBoxLayout;

// The notice of the layout, in the orange of warnings, at most 420 wide and three lines.
class ChipAvisoOrg : public QFrame {
    Q_OBJECT
public:
    explicit ChipAvisoOrg(QWidget *parent = nullptr);
    void fijar(const QString &texto);
    QString texto() const;

private:
    QLabel *m_texto = nullptr;
};

// The matches of the search: "Nadie coincide" or "N coincidencia(s)", a clear button (Esc), and
// one row per match (avatar, name, position), the selected one tinted; a row selects and centres.
class PanelResultadosOrg : public QFrame {
    Q_OBJECT
public:
    explicit PanelResultadosOrg(QWidget *parent = nullptr);
    void fijar(const QList<MiembroDirectorioEmp> &coincidencias, const QString &seleccion);
    QString cuenta() const;
    QListWidget *lista() const { return m_lista; }
    QToolButton *limpiar() const { return m_limpiar; }

signals:
    void elegido(const QString &uid);
    void limpiado();

private:
    QLabel *m_cuenta = nullptr;
    QToolButton *m_limpiar = nullptr;
    QListWidget *m_lista = nullptr;
};

// The hint at the board's bottom left ("Arrastra el tablero…") with the zoom button after it, whose
// menu asks for 50, 100 or 200 % or the fit; the hint steps aside when the pair would not fit.
class LeyendaOrg : public QWidget {
    Q_OBJECT
public:
    explicit LeyendaOrg(QWidget *parent = nullptr);
    // The zoom the board is at, on the button and in its spoken name.
    void mostrarZoom(double zoom);
    // Placed at the bottom left of a board `tablero` wide and high, leaving `libre` px at the right.
    void colocar(const QRect &tablero, int libre);

signals:
    void zoomPedido(double zoom);
    void ajustePedido();

private:
    QLabel *m_pista = nullptr;
    QToolButton *m_zoom = nullptr;
};

// Dresses `dueno` with `f` now and again whenever the appearance or the company colour changes: the
// overlays' surfaces, borders and icons are resolved colours, so a switch to dark would otherwise
// leave light glass floating over a dark board.
void vestirOrg(QWidget *dueno, const std::function<void()> &f);

// The close button of a panel over the board (28 px, raised under the pointer), named `nombre`,
// `ayuda` its tooltip and `accesible` its spoken name; its icon comes with the panel's dressing.
QToolButton *botonCerrarOrg(const QString &nombre, const QString &ayuda, const QString &accesible, QWidget *parent);

// A round glass button of the board, its tooltip also its spoken name.
QToolButton *botonLienzoOrg(const QString &icono, const QString &ayuda, std::function<void()> accion, QWidget *parent);

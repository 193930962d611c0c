#pragma once
// What every settings pane is built from: the pane frame (AjustesPanel), which shows one body (the
// skeleton, an error, the grouped form) and builds it again only when what it shows changed (its
// `firma`), keeping the form's scroll position; the labelled row (a label at the leading edge, any
// control at the trailing one); the copy to the clipboard that every "Copiar" of the panes does;
// and the copyable value row (AjustesFilaCopiable). GUI thread only.
#include "settings/piezas/AjustesFilas.h"

#include <QWidget>

#include <functional>

class AjustesFormulario;
class QBoxLayout;
class QToolButton;
class QVBoxLayout;

// Empties the clipboard and leaves `texto` on it as its one plain-text item.
void ajustesCopiar(const QString &texto);

class AjustesPanel : public QWidget {
    Q_OBJECT
public:
    explicit AjustesPanel(QWidget *parent = nullptr);

    // The body shown now, and the form when the body is one.
    QWidget *cuerpo() const { return m_cuerpo; }
    AjustesFormulario *formulario() const;
    // How many times the body was built (a change that shows nothing new builds nothing).
    int construcciones() const { return m_construcciones; }
    // Whether the detail column keeps this pane once built (hidden while another pane shows) and
    // shows it again at the next visit instead of building a fresh one: a pane whose body is only
    // what its firma says, kept current while hidden. None by default.
    virtual bool seConserva() const { return false; }
    // A kept pane shown again starts as a fresh one would: its form at the top.
    virtual void alVolver();

protected:
    // A text that differs whenever the body would show something else.
    virtual QString firma() const = 0;
    // The body for the state in force (the frame owns it).
    virtual QWidget *construir() = 0;
    // Builds the body again when the signature changed (the first call always builds).
    void refrescar();
    // A widget kept above the body across rebuilds (a search bar).
    void ponerArriba(QWidget *w);
    // A widget kept under the body across rebuilds (a save bar): the body ends above it.
    void ponerAbajo(QWidget *w);

private:
    QVBoxLayout *m_capa;
    QWidget *m_cuerpo = nullptr;
    QString m_firma;
    bool m_hecho = false;
    int m_construcciones = 0;
    int m_abajo = 0;
};

// A row: `etiqueta` at the leading edge, a flexible space and `control` at the trailing edge.
// Too narrow for the label to keep 160 points beside the control, it puts the control under the
// label, at the leading edge.
QWidget *ajustesFilaEtiquetada(AjustesEtiqueta *etiqueta, QWidget *control, QWidget *parent = nullptr);

// A labelled row whose parts stand side by side, or one under the other while the row is narrower
// than `apilarBajo()` says (a pane of a window at its least width); under its label, the control
// spans the row when `estirarDebajo`, else keeps its width at the leading edge.
class AjustesFilaApilable : public QWidget {
public:
    AjustesFilaApilable(QWidget *etiqueta, int estiraEtiqueta, Qt::Alignment alineaEtiqueta, QWidget *control,
                        int estiraControl, Qt::Alignment alineaControl, std::function<int()> apilarBajo,
                        bool estirarDebajo, QWidget *parent = nullptr);
    bool apilada() const;

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    QBoxLayout *m_caja;
    QWidget *m_control;
    Qt::Alignment m_alineaControl;
    std::function<int()> m_apilarBajo;
    bool m_estirarDebajo;
};

// A value to read and copy: the label, the value (monospaced at 10 points or at 12, one line cut in
// the middle, selectable) and the copy button "Copiar" (spoken "Copiar <título>", its value the
// value); the row's context menu has "Copiar" too. Both copy the whole value as given.
class AjustesFilaCopiable : public QWidget {
    Q_OBJECT
public:
    AjustesFilaCopiable(const QString &icono, const TaColor &color, const QString &titulo, const QString &valor,
                        bool mono, QWidget *parent = nullptr);
    AjustesEtiqueta *etiqueta() const { return m_etiqueta; }
    QLabel *valor() const { return m_valor; }
    QToolButton *boton() const { return m_boton; }
    const QString &texto() const { return m_texto; }
    void copiar() const { ajustesCopiar(m_texto); }
    // The value as shown at `ancho` pixels: whole, or its start and end around "…".
    QString visible(int ancho) const;

protected:
    void resizeEvent(QResizeEvent *evento) override;
    void contextMenuEvent(QContextMenuEvent *evento) override;

private:
    void recortar();
    AjustesEtiqueta *m_etiqueta;
    QLabel *m_valor;
    QToolButton *m_boton;
    QString m_texto;
};

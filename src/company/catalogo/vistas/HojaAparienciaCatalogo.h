#pragma once
// What the catalogue's two editors (an area's, department's or branch's colour and icon, and a
// position) are built on: a sheet with its heading, the colour and icon pickers over the sheet's
// own keys, the sample tile at the head of a row, "Cancelar" and "Guardar" at its foot, and the
// keys: Return saves while "Guardar" is enabled (in a list field it starts a new line), Escape
// cancels while "Cancelar" is. What is saved, and how, is each editor's. GUI thread only.
#include <QDialog>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SelectorColorCatalogo;
class SelectorIconoCatalogo;
class TaBotonProminente;
class TaIconoCuadro;

class HojaAparienciaCatalogo : public QDialog {
    Q_OBJECT
public:
    QLabel *titulo() const { return m_titulo; }
    TaIconoCuadro *muestra() const { return m_muestra; }
    SelectorColorCatalogo *selectorColor() const { return m_color; }
    SelectorIconoCatalogo *selectorIcono() const { return m_icono; }
    TaBotonProminente *botonGuardar() const { return m_guardar; }
    QPushButton *botonCancelar() const { return m_cancelar; }

protected:
    // The sheet named `nombre`, its heading `titulo` (also the window's), starting from the stored
    // keys `color` and `icono`.
    HojaAparienciaCatalogo(const QString &nombre, const QString &titulo, QString color, QString icono,
                           std::function<void()> onCancelar, QWidget *parent);
    // The two pickers in `campos` (of `form`): the colour falls back on `nombre`, the icon on the
    // catalogue field `campo`'s. Each choice goes into the sheet's key and redraws the sample.
    void crearSelectores(QWidget *form, QVBoxLayout *campos, const QString &nombre, const QString &campo);
    // "Cancelar" and "Guardar" at the end of `pie` (named cancelar<sufijo> and guardar<sufijo>),
    // `pie` last in the sheet's column; "Guardar" runs guardarHoja.
    void colocarPie(QHBoxLayout *pie, const QString &sufijo);
    // `nueva` as the sample tile: in the place of the one shown, or at the head of `fila` the first time.
    void ponerMuestra(QHBoxLayout *fila, TaIconoCuadro *nueva);
    virtual void guardarHoja() = 0;
    virtual void refrescarMuestra() = 0;
    void keyPressEvent(QKeyEvent *evento) override;

    std::function<void()> m_onCancelar;
    QString m_colorClave;
    QString m_iconoClave;
    QVBoxLayout *m_v;
    QLabel *m_titulo;
    TaIconoCuadro *m_muestra = nullptr;
    SelectorColorCatalogo *m_color = nullptr;
    SelectorIconoCatalogo *m_icono = nullptr;
    QPushButton *m_cancelar = nullptr;
    TaBotonProminente *m_guardar = nullptr;
};

#pragma once
// The frame the gate's sheets share: a window-modal QDialog sized by taHoja
// with a bar on top (the cancel button at the leading end, the title centred)
// over a grouped form on the canvas colour; and the form's sections (an
// optional header, rows on a rounded surface, a footer column). Escape is the
// cancel button: it does nothing while the sheet is busy. Return presses the
// primary button when it is enabled, except in a text field, whose own
// Return handling decides. GUI thread only.
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"

#include <QAbstractButton>
#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

// A label of plain text in a theme style, wrapping.
QLabel *puertaTexto(const QString &texto, TaEstilo estilo, std::optional<TaColor> color = std::nullopt,
                    QWidget *parent = nullptr);

// The text button of a sheet's bar (and other plain actions), in the brand
// accent unless given a colour; dimmed when disabled.
class PuertaBotonBarra : public QAbstractButton {
    Q_OBJECT
public:
    explicit PuertaBotonBarra(const QString &texto, QWidget *parent = nullptr);
    void setColor(const TaColor &color);
    QColor tinta() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    std::optional<TaColor> m_color;
};

// One section of a grouped form.
class PuertaSeccion : public QWidget {
    Q_OBJECT
public:
    // `conFondo` false: the rows sit on the canvas (a "clear row background").
    explicit PuertaSeccion(const QString &cabecera = {}, bool conFondo = true, QWidget *parent = nullptr);

    // Adds a row (a separator line goes between rows).
    void agregarFila(QWidget *fila);
    // Adds a row that is one text field the row's width, in the body's style, frameless on the row,
    // named `nombre`, read out as `accesible`, showing `invitacion` while empty (`secreto`: dots).
    QLineEdit *agregarCampo(const QString &nombre, const QString &accesible, const QString &invitacion,
                            bool secreto = false);
    // Puts a header widget above the rows (in place of the text header).
    void ponerCabecera(QWidget *cabecera);
    // The footer's column: 3 px between its lines, under the rows.
    QVBoxLayout *pie() const { return m_pie; }
    QLabel *cabecera() const { return m_cabecera; }

private:
    QLabel *m_cabecera = nullptr;
    QWidget *m_grupo;
    QVBoxLayout *m_filas;
    QVBoxLayout *m_pie;
};

// A form's refusal: a hidden section named "error" with one row of red text in
// `estilo`; the text's label goes to `texto`.
PuertaSeccion *puertaSeccionError(TaEstilo estilo, QLabel *&texto);

class PuertaHoja : public QDialog {
    Q_OBJECT
public:
    PuertaHoja(const QString &titulo, const QString &cancelar, TaHoja tamano, QSize minimo, QWidget *parent = nullptr);

    // The form's column; sections go in order, the frame adds the end stretch.
    QVBoxLayout *formulario() const { return m_formulario; }
    PuertaBotonBarra *botonCancelar() const { return m_cancelar; }
    QLabel *etiquetaTitulo() const { return m_titulo; }

    // The button Return presses (when enabled).
    void setPrincipal(QAbstractButton *boton) { m_principal = boton; }
    // While busy, Escape and the cancel button do nothing.
    void setOcupada(bool ocupada);
    bool ocupada() const { return m_ocupada; }

    // Call once the form is built: sizes the sheet.
    void terminar();

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    TaHoja m_tamano;
    QSize m_minimo;
    QLabel *m_titulo;
    PuertaBotonBarra *m_cancelar;
    QVBoxLayout *m_formulario;
    QAbstractButton *m_principal = nullptr;
    bool m_ocupada = false;
};

#pragma once
// The row vocabulary of the settings panes: the solid icon square, a row's label (icon square, title
// and an optional wrapping subtitle, red when destructive), the read-only value row, the clickable
// action row (highlight on hover or keyboard focus, dimmed when disabled) and the section header
// (title, count badge, trailing note). What shows is decided by the plain rules below, which the
// widgets follow. GUI thread only.
#include "theme/color/TaColor.h"
#include "theme/controles/TaIconoCuadro.h"

#include <QAbstractButton>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

class TaPastilla;
class TaSimbolo;

// A subtitle, value or note shows only when present and not empty.
bool ajustesHayTexto(const std::optional<QString> &t);
// The title's and icon square's colour of a label.
TaColor ajustesColorEtiqueta(const TaColor &color, bool destructiva);
// The action row's highlight: hovered or focused, and enabled.
bool ajustesFilaResaltada(bool hover, bool enfocado, bool habilitada);
// `texto` laid out in `fuente` at `ancho` pixels in at most `lineas` lines (wrapping at words, then
// anywhere), the last one ending in "…" when something is left over. `lineas` below 1 counts as 1.
QString ajustesCortarEnLineas(const QString &texto, const QFont &fuente, double ancho, int lineas);

// The solid icon square of the settings rows (white symbol on the colour's deepened gradient).
class AjustesIconoCuadro : public TaIconoCuadro {
    Q_OBJECT
public:
    AjustesIconoCuadro(const QString &sistema, const TaColor &color, double lado, QWidget *parent = nullptr);
};

// A label that shows `texto` in at most `lineas` lines, cut with "…" at the end; its tooltip is the
// whole text once it is cut. Selectable when asked (the selection copies what shows; the context
// menu's "Copiar" the whole text).
class AjustesTextoLineas : public QLabel {
    Q_OBJECT
public:
    AjustesTextoLineas(const QString &texto, int lineas, QWidget *parent = nullptr);
    QString textoCompleto() const { return m_texto; }
    int lineas() const { return m_lineas; }
    // Whether it shows its text otherwise than whole on one line (broken onto its lines, or cut).
    bool cortado() const { return text() != m_texto; }
    void setTextoCompleto(const QString &texto);
    // Selectable by the mouse, from the pointer's first coming over it (taSeleccionableAlAsomar).
    void setSeleccionable(bool si);
    bool seleccionable() const { return m_seleccionable; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;

protected:
    void resizeEvent(QResizeEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    void contextMenuEvent(QContextMenuEvent *evento) override;

private:
    void recortar();
    // The text as laid out at `ancho`: the layouts ask for the same widths over and over (each
    // pass at every level of their nesting), and each answer shapes the text anew.
    QString cortadoA(int ancho) const;
    QString m_texto;
    int m_lineas;
    bool m_seleccionable = false;
    struct Corte {
        int ancho = -1;
        QFont fuente;
        QString texto;
    };
    mutable Corte m_cortes[2];
    mutable int m_siguienteCorte = 0;
};

// Icon square (22), title and the optional subtitle (which wraps onto further lines).
class AjustesEtiqueta : public QWidget {
    Q_OBJECT
public:
    AjustesEtiqueta(const QString &icono, const TaColor &color, const QString &titulo,
                    const std::optional<QString> &subtitulo = std::nullopt, bool destructiva = false,
                    QWidget *parent = nullptr);
    AjustesIconoCuadro *cuadro() const { return m_cuadro; }
    QLabel *titulo() const { return m_titulo; }
    // Null without a subtitle.
    QLabel *subtitulo() const { return m_subtitulo; }
    bool destructiva() const { return m_destructiva; }

private:
    AjustesIconoCuadro *m_cuadro;
    QLabel *m_titulo;
    QLabel *m_subtitulo = nullptr;
    bool m_destructiva;
};

// A read-only row: the label at the leading edge, the value (at most `lineas` lines, aligned at the
// trailing edge, selectable, its whole text as tooltip) at the trailing one.
class AjustesFilaValor : public QWidget {
    Q_OBJECT
public:
    AjustesFilaValor(const QString &icono, const TaColor &color, const QString &titulo,
                     const std::optional<QString> &subtitulo, const QString &valor, int lineas = 1,
                     QWidget *parent = nullptr);
    AjustesEtiqueta *etiqueta() const { return m_etiqueta; }
    AjustesTextoLineas *valor() const { return m_valor; }
    void setValor(const QString &valor);

private:
    AjustesEtiqueta *m_etiqueta;
    AjustesTextoLineas *m_valor;
};

// A clickable row: label, a flexible space, the optional value and the optional chevron. A click
// or Space/Return (with keyboard focus) runs `accion` once. The rounded highlight shows while the
// row is hovered or focused and enabled; disabled, the whole row is drawn at 45 % opacity and runs
// nothing.
class AjustesFilaAccion : public QAbstractButton {
    Q_OBJECT
public:
    AjustesFilaAccion(const QString &icono, const TaColor &color, const QString &titulo,
                      const std::optional<QString> &subtitulo, const std::optional<QString> &valor,
                      bool destructiva, bool chevron, std::function<void()> accion, QWidget *parent = nullptr);
    AjustesEtiqueta *etiqueta() const { return m_etiqueta; }
    // Null when not shown.
    QLabel *valor() const { return m_valor; }
    TaSimbolo *chevron() const { return m_chevron; }
    bool hover() const { return m_hover; }
    bool resaltada() const { return ajustesFilaResaltada(m_hover, hasFocus(), isEnabled()); }
    double opacidad() const { return isEnabled() ? 1.0 : 0.45; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;

private:
    void ponerOpacidad();
    AjustesEtiqueta *m_etiqueta;
    QLabel *m_valor = nullptr;
    TaSimbolo *m_chevron = nullptr;
    bool m_hover = false;
};

// A section's header: the title (11 bold, tertiary), the count badge (1 or more, written with the
// locale's digit grouping, in the badge colour's tint and ink), a flexible space and the optional
// trailing note.
class AjustesCabeceraSeccion : public QWidget {
    Q_OBJECT
public:
    AjustesCabeceraSeccion(const QString &texto, const std::optional<QString> &cola = std::nullopt, int badge = 0,
                           const TaColor &badgeColor = TaColor::rojo(), QWidget *parent = nullptr);
    QLabel *titulo() const { return m_titulo; }
    // Null while there is no badge.
    TaPastilla *badge() const { return m_badge; }
    QLabel *cola() const { return m_cola; }
    int cuenta() const { return m_cuenta; }
    void setBadge(int n);
    // The badge's text of a count: the locale's grouping; empty below 1.
    static QString textoBadge(int n);

private:
    QLabel *m_titulo;
    TaPastilla *m_badge = nullptr;
    QLabel *m_cola = nullptr;
    TaColor m_badgeColor;
    int m_cuenta = 0;
};

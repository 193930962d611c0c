#pragma once
// What a settings section shows instead of its data: a footnote under it, its empty state, its
// failed load with "Reintentar", the loading skeleton of a whole pane (a grouped form of grey bars)
// and of one row, and the counter badge at the end of a row. Plain views of their inputs; only the
// error state calls out (its retry). The skeletons take no clicks, are disabled and hidden from
// assistive tools; nothing in them moves. GUI thread only.
#include "theme/color/TaColor.h"
#include "theme/controles/TaContador.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class TaBotonProminente;
class AjustesIconoCuadro;

// The bar lengths (in letters) of the skeletons: the pane's first section, row i (8, 11, 14, 17…
// and 10, 14, 18…), its second section (10, 13, 16 and 8, 14, 8), and one row by its seed (12, 16,
// 20 and 18, 24). Negative values count as 0.
int ajustesLargoTituloEsqueleto(int i);
int ajustesLargoValorEsqueleto(int i);
int ajustesLargoTitulo2Esqueleto(int i);
int ajustesLargoValor2Esqueleto(int i);
int ajustesLargoTituloFilaEsqueleto(int semilla);
int ajustesLargoSubtituloFilaEsqueleto(int semilla);

// The counter's measures (99+ above 99, 10-point digits, 17 high) and its tone: the selection's
// white fill on the selected row, whatever tone was asked.
TaMedidasContador ajustesMedidasContador();
TaContadorTono ajustesTonoContador(TaContadorTono tono, bool seleccionado);

// A footnote: the optional symbol on the first line's baseline, the text wrapping (never cut), both
// in `tono`, against the leading edge.
class AjustesPie : public QWidget {
    Q_OBJECT
public:
    AjustesPie(const QString &texto, const std::optional<QString> &icono, const TaColor &tono, QWidget *parent = nullptr);
    QLabel *texto() const { return m_texto; }
    // Null without a symbol.
    QWidget *simbolo() const { return m_simbolo; }

private:
    QLabel *m_texto;
    QWidget *m_simbolo = nullptr;
};

// A section with nothing to list: the icon square (22) and the explanation, wrapping.
class AjustesVacioSeccion : public QWidget {
    Q_OBJECT
public:
    AjustesVacioSeccion(const QString &icono, const TaColor &color, const QString &texto, QWidget *parent = nullptr);
    QLabel *texto() const { return m_texto; }

private:
    QLabel *m_texto;
};

// A section whose data failed to load: the orange warning square, the title, the detail (selectable)
// and "Reintentar", which keeps its one-line size and calls `reintentar` once per press.
class AjustesErrorSeccion : public QWidget {
    Q_OBJECT
public:
    AjustesErrorSeccion(const QString &titulo, const QString &detalle, std::function<void()> reintentar,
                        QWidget *parent = nullptr);
    QLabel *titulo() const { return m_titulo; }
    QLabel *detalle() const { return m_detalle; }
    TaBotonProminente *boton() const { return m_boton; }

private:
    QLabel *m_titulo;
    QLabel *m_detalle;
    TaBotonProminente *m_boton;
};

// One skeleton row: a grey square, a title bar and a subtitle bar, and (with `conAccion`) the bar of
// a trailing action.
class AjustesFilaEsqueleto : public QWidget {
    Q_OBJECT
public:
    AjustesFilaEsqueleto(int semilla, bool conAccion, QWidget *parent = nullptr);
    int largoTitulo() const { return ajustesLargoTituloFilaEsqueleto(m_semilla); }
    int largoSubtitulo() const { return ajustesLargoSubtituloFilaEsqueleto(m_semilla); }
    bool conAccion() const { return m_conAccion; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    int m_semilla;
    bool m_conAccion;
};

// The loading placeholder of a whole pane: a grouped form whose first section ("Cargando") holds
// `filas` rows and whose second one three, each a grey square, a title bar and a value bar.
class AjustesEsqueleto : public QWidget {
    Q_OBJECT
public:
    explicit AjustesEsqueleto(int filas, QWidget *parent = nullptr);
    int filas() const { return m_filas; }
    // The bar lengths of each section's rows, as drawn: {title, value}.
    QList<QPair<int, int>> largos(int seccion) const;

private:
    int m_filas;
};

// The counter at the end of a row (nothing below 1; "99+" above 99).
class AjustesContador : public TaContador {
    Q_OBJECT
public:
    AjustesContador(int n, TaContadorTono tono, bool seleccionado, QWidget *parent = nullptr);
    // The same for list delegates.
    static void pintar(QPainter &p, const QRectF &r, int n, TaContadorTono tono, bool seleccionado);
    static QSizeF medir(int n);
};

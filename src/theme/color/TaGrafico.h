#pragma once
// The chart kit: a few small charts painted with QPainter (vertical bars over
// date bins or categories, horizontal category bars, a donut, an area with
// its line and points), dashed reference rules, and a hover that selects.
//
// A chart shows a list of `TaPuntoGrafico`, each with a stable `clave`. The
// selection is a value the caller owns (`TaSeleccionGrafico`, one may be
// shared by several charts and the rest of a view): the pointer over a point
// writes its key, the pointer over nothing or leaving the chart clears it,
// and the chart repaints whenever the value changes, whoever wrote it. A
// press on a point emits `pulsado`. Left and right arrows move the selection
// when the chart has the focus. GUI thread only.
#include "theme/color/TaColor.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPainter;

// One value of a chart.
struct TaPuntoGrafico {
    QString clave;       // stable key; a date bin's is the ISO date of its first day
    QString etiqueta;    // axis or legend label
    double valor = 0;
    TaColor color;       // an invalid colour takes the chart's own
    QString anotacion;   // short text over a bar (empty: none)
    QString textoValor;  // the value as shown when selected (empty: the number)
    friend bool operator==(const TaPuntoGrafico &, const TaPuntoGrafico &) = default;
};

// A dashed horizontal line at `valor` (a goal, an average), its label at the right end.
struct TaReglaGrafico {
    double valor = 0;
    QString etiqueta;
    TaColor color;       // invalid: the secondary text grey
    friend bool operator==(const TaReglaGrafico &, const TaReglaGrafico &) = default;
};

// The selected key of one or more charts; empty when nothing is selected.
class TaSeleccionGrafico : public QObject {
    Q_OBJECT
public:
    explicit TaSeleccionGrafico(QObject *parent = nullptr) : QObject(parent) {}
    const QString &valor() const { return m_valor; }
    // Emits `cambio` only when the value changes.
    void setValor(const QString &valor);
signals:
    void cambio(const QString &valor);

private:
    QString m_valor;
};

// --- scale and date bins ------------------------------------------------------

// The value axis: from 0 to `tope` in steps of `paso`, `tope` a multiple of a
// round step (1, 2, 2.5 or 5 times a power of ten) at or above the maximum.
struct TaEscalaGrafico {
    double tope = 1;
    double paso = 1;
    friend bool operator==(const TaEscalaGrafico &, const TaEscalaGrafico &) = default;
};
// At most `marcas` steps; a maximum of 0 or less (or not finite) gives 0...1.
// `enteros`: steps of at least 1 (an axis of counts marks no fractions).
TaEscalaGrafico taEscalaGrafico(double maximo, int marcas = 4, bool enteros = false);
// The text of an axis mark: the value in the locale, with the decimals it has (up to three).
QString taTextoMarcaGrafico(double valor);

enum class TaUnidadFecha { dia, semana, mes };

// The first day of the bin of `unidad` that holds `fecha` (weeks start on Monday).
QDate taInicioBin(const QDate &fecha, TaUnidadFecha unidad);
// One point per bin from the bin of `desde` to the bin of `hasta`, each the sum
// of the amounts whose date falls in it; dates outside the range and invalid
// dates are left out. Labels: the day number for days ("14"), day and short
// month for weeks ("14 dic"), the short month for months ("dic"), in `locale`.
// An empty or reversed range gives no bins; at most 1,000 bins.
QList<TaPuntoGrafico> taAgruparPorFecha(const QList<QPair<QDate, double>> &valores, const QDate &desde,
                                        const QDate &hasta, TaUnidadFecha unidad,
                                        const QLocale &locale = QLocale());

// --- the common widget ----------------------------------------------------------

class TaGrafico : public QWidget {
    Q_OBJECT
public:
    explicit TaGrafico(QWidget *parent = nullptr);

    void setPuntos(const QList<TaPuntoGrafico> &puntos);
    const QList<TaPuntoGrafico> &puntos() const { return m_puntos; }
    void setReglas(const QList<TaReglaGrafico> &reglas);
    const QList<TaReglaGrafico> &reglas() const { return m_reglas; }
    // The colour of points without their own (the company accent by default).
    void setColor(const TaColor &color);
    // Shown centred when there are no points ("Sin datos" by default).
    void setTextoVacio(const QString &texto);
    // The selection the chart follows and writes; not owned. None, or once the
    // caller's is destroyed: a private one the chart keeps.
    void setSeleccion(TaSeleccionGrafico *seleccion);
    TaSeleccionGrafico *seleccion() const
    {
        return m_seleccion ? m_seleccion.data() : const_cast<TaSeleccionGrafico *>(&m_propia);
    }
    // The position of the selected key among the points, -1 when none.
    int indiceSeleccionado() const;
    // The value axis with its grid (on by default); off, the plot takes the whole height.
    void setEjeValores(bool visible);
    // Values that are counts: the axis marks whole numbers only (off by default).
    void setEnteros(bool enteros);
    // The values the axis marks, from 0 up (for tests and accessibility).
    QList<double> marcasEje() const;
    // The bubble of the selected point (on by default), for callers that say it elsewhere.
    void setBurbuja(bool visible);
    // The opacity of the points that are not selected while one is (0.4 by default).
    void setAtenuado(double opacidad);

    // The point under `pos` (widget coordinates), -1 when none.
    virtual int indiceEn(const QPointF &pos) const = 0;
    // The painted area of point `i`, empty when it is not drawn (for tests and
    // accessibility).
    virtual QRectF zonaDe(int i) const = 0;

    QSize minimumSizeHint() const override { return {120, 80}; }

signals:
    void pulsado(const QString &clave);

protected:
    bool enteros() const { return m_enteros; }
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

    // Draws the chart itself; called with points to draw.
    virtual void pintar(QPainter &p) = 0;

    TaColor colorDe(int i) const;
    // The text of a value: `textoValor`, else the number in the current locale.
    QString textoDe(int i) const;
    // The largest value among the points and the rules (for the scale).
    double maximo() const;

    // Shared pieces of the charts with a value axis.
    struct Ejes {
        QRectF trazado;          // the plot area
        TaEscalaGrafico escala;
        double y(double valor) const;
    };
    // The plot area of `r` after the value labels (left), the category labels
    // (below, when `conEtiquetas`) and room for annotations (above).
    Ejes ejes(const QRectF &r, bool conEtiquetas) const;
    void pintarRejilla(QPainter &p, const Ejes &e) const;
    void pintarReglas(QPainter &p, const Ejes &e) const;
    // The labels of the points under the plot, centred on `centros`, every
    // n-th of the non-empty ones when they would overlap; the selected one always.
    void pintarEtiquetas(QPainter &p, const Ejes &e, const QList<double> &centros) const;
    // The bubble with the selected point's label and value, over `ancla` (nothing with the
    // bubble off).
    void pintarBurbuja(QPainter &p, int i, const QPointF &ancla) const;
    double atenuado() const { return m_atenuado; }

private:
    void seleccionar(int i);

    QList<TaPuntoGrafico> m_puntos;
    QList<TaReglaGrafico> m_reglas;
    TaColor m_color;
    QString m_textoVacio;
    bool m_ejeValores = true;
    bool m_enteros = false;
    bool m_burbuja = true;
    double m_atenuado = 0.4;
    TaSeleccionGrafico m_propia;
    QPointer<TaSeleccionGrafico> m_seleccion;
};

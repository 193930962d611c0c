#pragma once
// The culture view's two mood sections: today's mood (the team's average in the heading, my
// answer, the grid of ten moods I answer from, today's distribution) and the climate trend (the
// period's average, the chart and the list of days). Both read the pulse store when they refresh;
// the only write is my answer, through FeedPulsoStore::registrar. GUI thread only.
#include "feed/FeedPulsoStore.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <optional>

class FeedCabeceraSeccion;
class FeedGraficaAnimo;
class FeedGraficaTendencia;
class FeedModelo;
class QLabel;
class QPainter;
class QStackedWidget;
class QToolButton;
class TaErrorFila;
class TaTarjeta;

// --- texts, from the store's figures -------------------------------------------------------

// The step of a stored value: clamped to 1..10.
const FeedMood &feedMoodDeValor(int v);
// The face of a percentage: its tens, clamped to 1..10 (19 → the first, 100 → the tenth).
const FeedMood &feedMoodDePct(int pct);
// "Promedio 🙂 Bien", or empty without an average.
QString feedDetallePromedioAnimo(std::optional<int> promedio);
// "Tu ánimo de hoy: 😌 Tranquilo", or "Aún no registras tu ánimo de hoy.".
QString feedLineaMiAnimo(std::optional<int> mio);
// "DISTRIBUCIÓN DE HOY · 1 RESPUESTA" / "· 0 RESPUESTAS".
QString feedLeyendaDistribucion(qint64 respuestas);
// How many cells of at least 72 points (8 apart) share `ancho`: 1 to 10.
int feedColumnasRejillaAnimo(double ancho);
// "Promedio del periodo 72% 😌 · 14 día(s)", or "14 día(s)" without an average.
QString feedDetalleTendencia(qsizetype dias, std::optional<int> promedio);

// One day of the trend's list, as the section shows it.
struct FeedDiaTendencia {
    QString clave;
    QDateTime dia;
    int pct = 0;
    qint64 n = 0;
    friend bool operator==(const FeedDiaTendencia &, const FeedDiaTendencia &) = default;
};
// The days whose key reads as a date, in the store's order (oldest first); nothing filled in.
QList<FeedDiaTendencia> feedPuntosTendencia(const QList<FeedPuntoTendencia> &tendencia);
// A day row's three texts: "3 mar", "72%", "15 respuestas" / "1 respuesta".
struct FeedTextosDiaTendencia {
    QString dia, pct, respuestas;
    friend bool operator==(const FeedTextosDiaTendencia &, const FeedTextosDiaTendencia &) = default;
};
FeedTextosDiaTendencia feedTextosDiaTendencia(const FeedDiaTendencia &d);

// --- views -----------------------------------------------------------------------------------

// A mood face drawn once per size and pixel ratio and kept (colour emoji are compressed
// pictures: decoding them at every paint was most of a frame). Centred in `r`.
void feedPintarEmoji(QPainter &p, const QRectF &r, const QString &emoji, double puntos);

// The ten moods as painted cells, as many to a row as fit (each at least 72 points wide), from
// "Fatal" to "Increíble". Mine is marked in the brand's tint and ring; a click records the mood.
class FeedRejillaAnimo : public QWidget {
    Q_OBJECT
public:
    explicit FeedRejillaAnimo(FeedModelo &m, QWidget *parent = nullptr);
    void refrescar();
    std::optional<int> marcado() const { return m_marcado; }
    int columnas() const;
    // The cell of a mood (1..10) at the present width.
    QRectF celda(int valor) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    bool event(QEvent *evento) override;

private:
    int valorEn(const QPointF &p) const;
    double altoCelda() const;
    FeedModelo &m_modelo;
    std::optional<int> m_marcado;
    int m_encima = 0;
};

// "¿Cómo se siente el equipo hoy?": the heading with today's average, then one card with my
// answer, the grid, the day's count and the distribution (or its loading row while it loads).
class FeedSeccionAnimo : public QWidget {
    Q_OBJECT
public:
    explicit FeedSeccionAnimo(FeedModelo &m, QWidget *parent = nullptr);
    void refrescar();
    FeedCabeceraSeccion *cabecera() const { return m_cabecera; }
    QLabel *miAnimo() const { return m_mio; }
    FeedRejillaAnimo *rejilla() const { return m_rejilla; }
    QLabel *leyenda() const { return m_leyenda; }
    FeedGraficaAnimo *grafica() const { return m_grafica; }
    bool cargandoDistribucion() const;

private:
    FeedModelo &m_modelo;
    FeedCabeceraSeccion *m_cabecera;
    QLabel *m_mio, *m_leyenda;
    FeedRejillaAnimo *m_rejilla;
    QStackedWidget *m_distribucion;
    FeedGraficaAnimo *m_grafica;
};

// The painted list of days, newest first: the day, its percentage (right-aligned in its column)
// and its answers.
class FeedListaDiasTendencia : public QWidget {
    Q_OBJECT
public:
    explicit FeedListaDiasTendencia(QWidget *parent = nullptr);
    void fijar(const QList<FeedDiaTendencia> &puntos);   // in the store's order
    const QList<FeedDiaTendencia> &filas() const { return m_filas; }   // newest first
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    double altoFila() const;
    QList<FeedDiaTendencia> m_filas;
};

// "Tendencia del clima": the heading with the period's average, then loading, the error card, the
// empty hint, or the chart with its collapsible "Detalle por día".
class FeedSeccionTendencia : public QWidget {
    Q_OBJECT
public:
    enum class Estado { cargando, error, vacio, grafica };
    explicit FeedSeccionTendencia(FeedModelo &m, QWidget *parent = nullptr);
    void refrescar();
    Estado estado() const { return m_estado; }
    FeedCabeceraSeccion *cabecera() const { return m_cabecera; }
    FeedGraficaTendencia *grafica() const { return m_grafica; }
    QToolButton *detallePorDia() const { return m_disclosure; }
    FeedListaDiasTendencia *dias() const { return m_dias; }
    TaErrorFila *error() const;
    bool verDetalle() const { return m_verDetalle; }

private:
    FeedModelo &m_modelo;
    FeedCabeceraSeccion *m_cabecera;
    TaTarjeta *m_cargando, *m_error, *m_vacio, *m_tarjeta;
    FeedGraficaTendencia *m_grafica;
    QToolButton *m_disclosure;
    FeedListaDiasTendencia *m_dias;
    bool m_verDetalle = false;
    Estado m_estado = Estado::cargando;
};

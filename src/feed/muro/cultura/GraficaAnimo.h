#pragma once
// The chart of today's answers per mood: one curve over the ten moods (1 "Fatal" on the left to
// 10 "Increíble" on the right) with its area filled beneath and a dot on each mood, and above it
// a one-line readout naming the mood under the pointer and its answers. It draws only the counts
// it is given (FeedPulsoStore::distribucion, or none); the hover is the chart kit's (TaGrafico).
// GUI thread only.
#include "theme/color/TaGrafico.h"
#include "theme/color/TaPintura.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>

class QLabel;

// --- what the chart shows, from the counts alone -------------------------------------------

// The ten counts plotted, entry i for the mood of value i + 1: missing entries count 0, entries
// after the tenth are not plotted, a negative count is 0.
std::array<qint64, 10> feedCuentasAnimo(const QList<qint64> &distribucion);
// The top of the value scale: the highest count when it is 2 or more, else 1; times 1.3 with the
// counts labelled (room for their labels).
double feedTopeGraficaAnimo(const QList<qint64> &distribucion, bool conConteo);
// The readout: for a selected mood (its value 1..10) "😄 Contento · 3 respuestas"; with none, empty,
// or with the counts labelled "Sin respuestas todavía" / "Pasa el cursor por la gráfica para ver el
// detalle".
QString feedLecturaGraficaAnimo(const QList<qint64> &distribucion, int valorSeleccionado, bool conConteo);
// The spoken name of the whole chart; a day without answers says so only with `dictaVacio`.
QString feedVozGraficaAnimo(const QList<qint64> &distribucion, bool dictaVacio);

// --- the view --------------------------------------------------------------------------------

// The plot itself: the ten points, their keys the moods' emojis, labels their names and values
// "N respuestas". The pointer anywhere over the plot selects the nearest mood.
class FeedTrazoAnimo : public TaGrafico {
    Q_OBJECT
public:
    FeedTrazoAnimo(bool conConteo, QWidget *parent = nullptr);
    void setDistribucion(const QList<qint64> &distribucion);
    const QList<qint64> &distribucion() const { return m_distribucion; }
    // The count label over a mood's dot, empty where none is drawn.
    QString etiquetaConteo(int i) const;
    // Its height for a day without answers: the dots on their baseline over the faces, nothing
    // above (a full plot's height of empty space stood between the chart and its heading).
    int altoSinRespuestas() const;
    int indiceEn(const QPointF &pos) const override;
    QRectF zonaDe(int i) const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void pintar(QPainter &p) override;

private:
    QRectF trazado() const;
    QPointF posicion(int i) const;

    bool m_conConteo;
    QList<qint64> m_distribucion;
    std::array<TaPintura::TextoCortoGuardado, 10> m_emojis;   // the faces under the chart, held past the shared memo
};

class FeedGraficaAnimo : public QWidget {
    Q_OBJECT
public:
    // `alto`: the plot's height (the readout row is on top of it); a day without answers draws
    // only its baseline (FeedTrazoAnimo::altoSinRespuestas).
    FeedGraficaAnimo(double alto, bool conConteo, bool dictaVacio, QWidget *parent = nullptr);
    void setDistribucion(const QList<qint64> &distribucion);
    void setDictaVacio(bool dictaVacio);
    FeedTrazoAnimo *trazo() const { return m_trazo; }
    QLabel *lectura() const { return m_lectura; }
    // The readout's whole text (the row cuts it at its end where it does not fit).
    const QString &textoLectura() const { return m_textoLectura; }

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    void refrescar();
    void cortarLectura();
    void ajustarAlto();

    int m_alto;
    bool m_conConteo;
    bool m_dictaVacio;
    FeedTrazoAnimo *m_trazo;
    QLabel *m_lectura;
    QString m_textoLectura;
};

#pragma once
// The daily mood card on the wall. Until I answer today it asks "¿Cómo te sientes hoy?" over the
// ten moods as a row of round emoji cells (1 "Fatal" to 10 "Increíble"; one click records the
// mood), the line of the day's figures and the day's chart; once I answered it folds to one summary
// row ("Cambiar" unfolds it: the moods again with mine marked and centred, the way to the team's
// mood, and why who answered what is hidden from me when it is), the first answer's note and the
// chart. A failure to load the day shows only its notice with "Reintentar". The card keeps one
// thing of its own, the day (and user and company) it was unfolded on, so a new day folds it.
// Everything else is read from the feed model on each refresh. GUI thread only.
#include "feed/muro/cultura/TextosAnimo.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaPintura.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class FeedGraficaAnimo;
class FeedModelo;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;
class TaAutorizacion;
class TaIndicadorCarga;

// A line of styled runs (TextosAnimo.h) painted from pictures made once per run's words and per
// emoji (TaPintura::textoCorto), clipped at the width the row gives it: laying out the same
// emoji again at each repaint cost the decoding of its picture. Its text stays the runs' HTML, as
// a rich label's would be.
class FeedLineaTramos : public QLabel {
    Q_OBJECT
public:
    explicit FeedLineaTramos(QWidget *parent = nullptr);
    void fijarTramos(const QList<FeedTramoAnimo> &tramos);
    const QList<FeedTramoAnimo> &tramos() const { return m_tramos; }
    // What is painted at the present width, left to right: each run's words and emoji apart,
    // and where the line runs out a last piece cut to end in "…" (an emoji is not cut).
    struct Pieza {
        QString texto;
        QFont fuente;
        TaColor color;
        double x;
    };
    QList<Pieza> piezas() const;
    QSize sizeHint() const override { return {0, height()}; }
    QSize minimumSizeHint() const override { return {0, height()}; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QList<FeedTramoAnimo> m_tramos;
};

// One mood of the row: its emoji in a 36-point circle (tinted and ringed in its colour when it is
// my answer) over its label; a click records it.
class FeedCeldaAnimo : public QAbstractButton {
    Q_OBJECT
public:
    FeedCeldaAnimo(int valor, QWidget *parent = nullptr);
    int valor() const { return m_valor; }
    // Whether it is my answer of today (the button's checked state).
    bool actual() const { return isChecked(); }
    void fijarActual(bool actual);
    QSize sizeHint() const override;
    // The narrowest cell whose label reads whole (shrunk at most to 80 %, as painted).
    static int anchoMinimo();

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    void pintarCelda();

    int m_valor;
    // The label as last fitted: its font and text for a width and weight.
    QString m_claveEtiqueta, m_etiquetaCabe;
    QFont m_fuenteEtiqueta;
    TaPintura::TextoCortoGuardado m_emoji;   // its face, held past the shared memo
};

// The ten cells side by side when every label reads whole in a tenth of the width, else in as few
// lines as let them (five and five in the 320 points a 900-point window gives the wall); its
// height follows its width.
class FeedFilaAnimo : public QWidget {
    Q_OBJECT
public:
    explicit FeedFilaAnimo(QWidget *parent = nullptr);
    FeedCeldaAnimo *celda(int valor) const { return m_celdas.at(size_t(std::clamp(valor, 1, 10) - 1)); }
    void marcar(std::optional<int> valor);
    std::optional<int> marcado() const { return m_marcado; }
    // The lines the cells take at `ancho`: the fewest whose cells are wide enough for every label.
    static int lineasPara(int ancho);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void elegido(int valor);

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    std::array<FeedCeldaAnimo *, 10> m_celdas{};
    std::optional<int> m_marcado;
};

class FeedTarjetaAnimoMuro : public QWidget {
    Q_OBJECT
public:
    enum class Estado { error, pendiente, respondido };

    explicit FeedTarjetaAnimoMuro(FeedModelo &m, QWidget *parent = nullptr);
    // The gate asked for verClimaEquipo (the app's shared one unless given).
    void fijarPuerta(TaAutorizacion *puerta);
    void refrescar();

    Estado estado() const { return m_estado; }
    bool desplegado() const;
    // The open key: "uid·empresa·2026-12-29".
    QString claveAbierta() const;
    // The height the card needs at `ancho` now (its row on the wall follows it).
    int altoPara(int ancho) const;

    // The visible mood row (the unanswered one, or the unfolded one once answered).
    FeedFilaAnimo *fila() const;
    FeedFilaAnimo *filaPendiente() const { return m_filaPendiente; }
    FeedFilaAnimo *filaCambio() const { return m_filaCambio; }
    FeedGraficaAnimo *grafica() const { return m_grafica; }
    QLabel *titulo() const { return m_titulo; }
    TaIndicadorCarga *spinner() const { return m_spinner; }
    // The line of the day's figures (unanswered) or my summary (answered); its spoken sentence is
    // its accessible name.
    FeedLineaTramos *linea() const { return m_linea; }
    QAbstractButton *renglon() const { return m_renglon; }
    QLabel *accesorioRenglon() const { return m_accesorio; }
    QLabel *nota() const { return m_nota; }
    QLabel *pista() const { return m_pista; }
    QPushButton *verEquipo() const;   // the one shown
    QPushButton *verEquipoCompacto() const { return m_verCompacto; }
    QPushButton *verEquipoCompleto() const { return m_verCompleto; }
    QWidget *candado() const { return m_candado; }
    QLabel *motivoCandado() const { return m_motivo; }
    QLabel *error() const { return m_error; }
    QPushButton *reintentar() const { return m_reintentar; }
    std::function<void()> onReintentar;
    std::function<void()> onVerEquipo;

signals:
    void altoCambio();

protected:
    void paintEvent(QPaintEvent *evento) override;
    bool event(QEvent *evento) override;

private:
    void alternar();
    // Says altoCambio when the height it needs at its width moved since it last said.
    void avisarAlto();

    FeedModelo &m_modelo;
    QPointer<TaAutorizacion> m_puerta;
    Estado m_estado = Estado::pendiente;
    std::optional<QString> m_abierto;
    int m_altoVisto = -1;
    QPixmap m_fondo;        // the card's rounded surface as last painted
    QString m_claveFondo;   // for which size, colours and pixel ratio
    QString claveFondo() const;   // the same for the surface as it would be painted now
    QWidget *m_marco = nullptr;
    // error
    QWidget *m_bloqueError = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_reintentar = nullptr;
    // unanswered
    QWidget *m_cabecera = nullptr;
    QLabel *m_titulo = nullptr;
    TaIndicadorCarga *m_spinner = nullptr;
    QWidget *m_punto = nullptr;
    QPushButton *m_verCompacto = nullptr;
    FeedFilaAnimo *m_filaPendiente = nullptr;
    // answered
    QAbstractButton *m_renglon = nullptr;
    FeedLineaTramos *m_linea = nullptr;
    QWidget *m_filaLinea = nullptr;
    QLabel *m_accesorio = nullptr;
    QLabel *m_nota = nullptr;
    FeedGraficaAnimo *m_grafica = nullptr;
    QWidget *m_desplegable = nullptr;
    QLabel *m_pista = nullptr;
    FeedFilaAnimo *m_filaCambio = nullptr;
    QPushButton *m_verCompleto = nullptr;
    QWidget *m_candado = nullptr;
    QLabel *m_motivo = nullptr;
};

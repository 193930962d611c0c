#pragma once
// The blocks of the company summary that are not clickable tiles:
//  - HeroeResumenEmp: the band on the company colour's card gradient: the logo, the name
//    (selectable; "Mi Empresa" when empty), the industry, and the chips (@, members, founded);
//  - TarjetaParaTiEmp: "Lo que te toca a ti", rows of an icon tile, a label and a value;
//  - TarjetaFestejosEmp: the first six birthdays and anniversaries, each row leading to the
//    directory, "Ver a … en el Directorio" as its help, its "Hoy"/"Mañana"/"5 d" pill;
//  - GraficasResumenEmp: the commitments donut and the people-per-area bars, each in its own
//    card, a card without data left out.
// They read nothing themselves: the page hands them what to show. GUI thread only.
#include "company/resumen/ResumenEmp.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class FlujoTrabajo;
class QHBoxLayout;
class QVBoxLayout;
class RejillaEmp;
class TaGraficoBarras;
class TaGraficoDona;
class TaTarjeta;

class HeroeResumenEmp : public QWidget {
    Q_OBJECT
public:
    HeroeResumenEmp(QWidget *logo, QWidget *parent = nullptr);
    void setDatos(const QString &nombre, const QString &industria, const QString &handle, int activos,
                  const std::optional<QDateTime> &fundada);
    QLabel *nombre() const { return m_nombre; }
    QLabel *industria() const { return m_industria; }
    // The chips' texts, in order.
    QStringList chips() const;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void cortarIndustria();

    QLabel *m_nombre = nullptr;
    QLabel *m_industria = nullptr;
    QString m_textoIndustria;
    FlujoTrabajo *m_chips = nullptr;
    QStringList m_textosChips;
};

class TarjetaParaTiEmp : public QWidget {
    Q_OBJECT
public:
    explicit TarjetaParaTiEmp(QWidget *parent = nullptr);
    void setFilas(const QList<FilaParaTi> &filas);
    const QList<FilaParaTi> &filas() const { return m_filas; }
    // The separators drawn between rows (one fewer than the rows).
    int separadores() const { return m_separadores; }

private:
    TaTarjeta *m_tarjeta = nullptr;
    QVBoxLayout *m_columna = nullptr;
    QList<FilaParaTi> m_filas;
    int m_separadores = 0;
};

class FilaFestejoEmp : public QWidget {
    Q_OBJECT
public:
    FilaFestejoEmp(const FestejoEmp &festejo, std::function<void()> alPulsar, QWidget *parent = nullptr);
    const FestejoEmp &festejo() const { return m_festejo; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    FestejoEmp m_festejo;
    std::function<void()> m_alPulsar;
};

class TarjetaFestejosEmp : public QWidget {
    Q_OBJECT
public:
    TarjetaFestejosEmp(std::function<void(SeccionEmpresa)> irA, QWidget *parent = nullptr);
    void setFestejos(const QList<FestejoEmp> &festejos);
    QList<FilaFestejoEmp *> filas() const;

private:
    std::function<void(SeccionEmpresa)> m_irA;
    TaTarjeta *m_tarjeta = nullptr;
    QVBoxLayout *m_columna = nullptr;
    QList<FestejoEmp> m_festejos;
};

class GraficasResumenEmp : public QWidget {
    Q_OBJECT
public:
    explicit GraficasResumenEmp(QWidget *parent = nullptr);
    void setDatos(const QList<RepartoCompromiso> &reparto, const QList<std::pair<QString, int>> &personas);
    TaGraficoDona *dona() const { return m_dona; }
    TaGraficoBarras *barras() const { return m_barras; }
    QWidget *tarjetaCompromisos() const { return m_tarjetaCompromisos; }
    QWidget *tarjetaPersonas() const { return m_tarjetaPersonas; }

private:
    RejillaEmp *m_rejilla = nullptr;
    QWidget *m_tarjetaCompromisos = nullptr;
    QWidget *m_tarjetaPersonas = nullptr;
    TaGraficoDona *m_dona = nullptr;
    TaGraficoBarras *m_barras = nullptr;
    std::optional<TaColor> m_colorBarras;   // the colour the bars were given last
};

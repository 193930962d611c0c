#pragma once
// The work kit's rows, groups and panels: the labelled row (icon tile, label of a minimum width
// and at most two lines, value text, trailing control), the titled group (section header, a card
// of rows with hairlines between them, a footnote), the scrolling panel (a centred column of
// bounded width on the canvas) and the list skeleton shown while a list loads (static, disabled,
// hidden from assistive tools). GUI thread only.
#include "theme/TaColor.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;
class QHBoxLayout;
class QLabel;

class FilaTrabajo : public QWidget {
    Q_OBJECT
public:
    FilaTrabajo(const QString &icono, const TaColor &color, const QString &titulo, std::optional<QString> valor,
                double guiaEtiqueta = 96, QWidget *contenido = nullptr, QWidget *parent = nullptr);
    QLabel *etiqueta() const { return m_etiqueta; }
    QLabel *valor() const { return m_valor; }

private:
    QLabel *m_etiqueta = nullptr;
    QLabel *m_valor = nullptr;
};

struct DatosGrupoTrabajo {
    std::optional<QString> titulo;
    std::optional<QString> icono;
    std::optional<TaColor> color;
    std::optional<int> conteo;
    std::optional<QString> accionTexto;
    std::function<void()> accion;
    std::optional<QString> pie;
    std::optional<double> relleno;
    double insetSeparador = 0;
    bool separadores = true;
};

class GrupoTrabajo : public QWidget {
    Q_OBJECT
public:
    explicit GrupoTrabajo(const DatosGrupoTrabajo &datos, QWidget *parent = nullptr);
    // Adds a row to the card (a hairline before it when it is not the first and hairlines are on).
    void agregar(QWidget *fila);
    int filas() const { return m_filas; }
    int separadores() const { return m_separadores; }
    QWidget *tarjeta() const { return m_tarjeta; }

private:
    DatosGrupoTrabajo m_datos;
    QWidget *m_tarjeta = nullptr;
    QVBoxLayout *m_filasLayout = nullptr;
    int m_filas = 0;
    int m_separadores = 0;
};

class PanelTrabajo : public QScrollArea {
    Q_OBJECT
public:
    explicit PanelTrabajo(double ancho, QWidget *parent = nullptr);
    void agregar(QWidget *seccion);
    // Removes every section.
    void vaciar();
    QWidget *columna() const { return m_columna; }

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    void ajustar();
    double m_ancho;
    QWidget *m_columna = nullptr;
    QVBoxLayout *m_secciones = nullptr;
};

class EsqueletoListaTrabajo : public QWidget {
    Q_OBJECT
public:
    explicit EsqueletoListaTrabajo(int filas, QWidget *parent = nullptr);
    int filas() const { return m_filas; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    int m_filas;
};

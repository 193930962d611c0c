#pragma once
// The section header of lists and panels: an optional symbol, the title (one
// line, given room before anything else and truncated last), a short
// secondary text, a green count badge (99+ above 99) and a link-like action
// at the trailing end. Texts are shown as given, never upper-cased. GUI thread only.
#include "theme/color/TaColor.h"

#include <QWidget>

#include <functional>
#include <optional>

class TaContador;
class TaSimbolo;
class QPushButton;

struct TaDatosCabecera {
    QString titulo;
    std::optional<QString> icono;
    std::optional<TaColor> color;      // the symbol's colour and the source of the title's ink
    std::optional<int> conteo;
    QString accesorio;
    std::optional<QString> accionTexto;
    std::function<void()> accion;
    bool iconoLatiendo = false;
};

class TaCabeceraSeccion : public QWidget {
    Q_OBJECT
public:
    explicit TaCabeceraSeccion(const TaDatosCabecera &datos, QWidget *parent = nullptr);

    const TaDatosCabecera &datos() const { return m_datos; }
    // A new count, rolled to (TaContador::setN) unless `rodar` is false.
    void setConteo(std::optional<int> conteo, bool rodar = true);

    // The parts, null when not shown.
    TaSimbolo *simbolo() const { return m_simbolo; }
    TaContador *contador() const { return m_contador; }
    QPushButton *boton() const { return m_boton; }

    // The title and the secondary text as painted now (elided to their room).
    QString tituloVisible() const;
    QString accesorioVisible() const;
    QRectF rectTitulo() const { return m_rectTitulo; }

    QColor tintaTitulo() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void distribuir();

    TaDatosCabecera m_datos;
    TaSimbolo *m_simbolo = nullptr;
    TaContador *m_contador = nullptr;
    QPushButton *m_boton = nullptr;
    QRectF m_rectTitulo;
    QRectF m_rectAccesorio;
};

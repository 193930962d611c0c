#pragma once
// The frame of the work area's sheets: the header band (icon tile, title and subtitle on a tint
// of the sheet's colour, a 3-point bar of that colour on top and a hairline below) and the
// footer ("Cancelar" and the action button at the trailing edge). Escape runs "Cancelar";
// Return runs the action only while it is enabled. GUI thread only.
#include "theme/color/TaColor.h"

#include <QWidget>

#include <functional>

class QPainter;
class QPushButton;

class CabeceraHojaTrabajo : public QWidget {
    Q_OBJECT
public:
    CabeceraHojaTrabajo(const QString &titulo, const QString &subtitulo, const QString &icono, const TaColor &color,
                        QWidget *parent = nullptr);
    // Another colour for the band and the tile (a sheet whose colour follows its form).
    void setColor(const TaColor &color);
    // Another subtitle (a header built with one).
    void setSubtitulo(const QString &subtitulo);
    // The band behind a work header: the surface, the colour's tint fading to the far corner, a
    // 3-point line of the colour on top and the separator at the foot (detail views' bands too).
    static void pintarBanda(QPainter &p, const QRectF &r, const TaColor &color);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    TaColor m_color;
};

class PieHojaTrabajo : public QWidget {
    Q_OBJECT
public:
    PieHojaTrabajo(const QString &textoAccion, bool habilitado, std::function<void()> onCancelar,
                   std::function<void()> onAceptar, QWidget *parent = nullptr);

    void setHabilitado(bool habilitado);
    QPushButton *cancelar() const { return m_cancelar; }
    QPushButton *aceptar() const { return m_aceptar; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QPushButton *m_cancelar = nullptr;
    QPushButton *m_aceptar = nullptr;
};

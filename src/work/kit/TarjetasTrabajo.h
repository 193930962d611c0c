#pragma once
// The work kit's card pieces: the task opener (a single click anywhere in the content opens the
// task; pointing hand, "Abrir la tarea"; nothing at all without an action), the row card (the
// surface in a rounded rectangle with a hairline, none of both while the row is the list's
// selection, the content clipped to the shape either way), the header band of a detail view
// (padding 16 × 12.16, a tint of the item's colour fading from the top-leading corner, a 3-point
// bar of the colour on top and a hairline below) and the scrolling body of a work sheet (content
// stacked 12.16 apart, padded 16, on the canvas). GUI thread only.
#include "work/Tarea.h"

#include "theme/color/TaColor.h"

#include <QObject>
#include <QScrollArea>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// Makes `contenido` open `tarea` on a single click. Without `onAbrir`, returns null and leaves
// the content exactly as it was. The opener is a child of the content.
class AbrirTareaSiHay : public QObject {
    Q_OBJECT
public:
    static AbrirTareaSiHay *aplicar(QWidget *contenido, const Tarea &tarea, std::function<void(const Tarea &)> onAbrir);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    AbrirTareaSiHay(QWidget *contenido, const Tarea &tarea, std::function<void(const Tarea &)> onAbrir);
    Tarea m_tarea;
    std::function<void(const Tarea &)> m_onAbrir;
    bool m_pulsado = false;
};

class TarjetaFilaTrabajo : public QWidget {
    Q_OBJECT
public:
    // Takes `contenido` as its child (may be null: fill it through layout()).
    TarjetaFilaTrabajo(QWidget *contenido, bool seleccionada, double radio = 16, QWidget *parent = nullptr);
    void setSeleccionada(bool s);
    bool seleccionada() const { return m_seleccionada; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    bool m_seleccionada;
    double m_radio;
};

class CabeceraBandaTrabajo : public QWidget {
    Q_OBJECT
public:
    CabeceraBandaTrabajo(QWidget *contenido, const TaColor &color, QWidget *parent = nullptr);
    // Another tint, painted at the next paint (a detail kept for another task takes its colour).
    void ponerColor(const TaColor &color);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    TaColor m_color;
};

class CuerpoHojaTrabajo : public QScrollArea {
    Q_OBJECT
public:
    explicit CuerpoHojaTrabajo(QWidget *parent = nullptr);
    void agregar(QWidget *w);
    QVBoxLayout *pila() const { return m_pila; }

private:
    QVBoxLayout *m_pila = nullptr;
};

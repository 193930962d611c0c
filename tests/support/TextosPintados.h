#pragma once
// The texts a paint draws, as it draws them (an elided text with its "…"): a paint device whose
// engine keeps the text of every text item and draws nothing. `textosPintados(w)` renders a
// widget (and its children) onto one, at the widget's size and resolution. Header-only.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>
#include <QTextItem>
#include <QWidget>

class MotorDeTextos final : public QPaintEngine {
public:
    MotorDeTextos() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &, const QTextItem &item) override { textos << item.text(); }
    Type type() const override { return QPaintEngine::User; }
    QStringList textos;
};

class HojaDeTextos final : public QPaintDevice {
public:
    HojaDeTextos(QSize tamano, int dpi = 96) : m_tamano(tamano), m_dpi(dpi) {}
    QPaintEngine *paintEngine() const override { return &m_motor; }
    QStringList textos() const { return m_motor.textos; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_tamano.width();
        case PdmHeight: return m_tamano.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return m_dpi;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize m_tamano;
    int m_dpi;
    mutable MotorDeTextos m_motor;
};

// The texts `w` paints, in the order it paints them.
inline QStringList textosPintados(QWidget &w)
{
    HojaDeTextos hoja(w.size(), w.logicalDpiY());
    w.render(&hoja);
    return hoja.textos();
}

#pragma once
// The process-wide permission gate. For now it carries only the current
// company's colour, which the theme turns into the app's accent; the rest of
// the gate joins it later. GUI thread only.
#include <QObject>
#include <optional>

class TaAutorizacion : public QObject {
    Q_OBJECT
public:
    // The one instance; created on first use, kept for the life of the process.
    static TaAutorizacion &compartida();

    // The current company's colour as an opaque ARGB value (0xFFRRGGBB);
    // absent when no company is loaded or the company has no usable colour.
    std::optional<quint32> colorMarca() const { return m_colorMarca; }
    void setColorMarca(std::optional<quint32> color);

signals:
    // Only when the value actually changes; views that draw the company
    // colour repaint on it.
    void colorMarcaCambio();

private:
    explicit TaAutorizacion(QObject *parent);

    std::optional<quint32> m_colorMarca;
};

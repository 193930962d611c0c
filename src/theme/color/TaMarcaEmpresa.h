#pragma once
// The current company's colour, which the theme turns into the app's accent.
// The permission gate sets it from the company document; tests and the theme
// read it. One process-wide instance, GUI thread only.
#include <QObject>
#include <optional>

class TaMarcaEmpresa : public QObject {
    Q_OBJECT
public:
    // The one instance; created on first use, kept for the life of the process.
    static TaMarcaEmpresa &compartida();

    // The colour as an opaque ARGB value (0xFFRRGGBB); absent when no company
    // is loaded or the company has no usable colour.
    std::optional<quint32> colorMarca() const { return m_colorMarca; }
    void setColorMarca(std::optional<quint32> color);

signals:
    // Only when the value actually changes; views that draw the company
    // colour repaint on it.
    void colorMarcaCambio();

private:
    explicit TaMarcaEmpresa(QObject *parent);

    std::optional<quint32> m_colorMarca;
};

#pragma once
// The product's logo as a square of a given side: the image meant for light
// backgrounds or the one meant for dark ones, by the appearance in force; the
// two-bubble symbol in the brand accent when neither can be found. The app
// carries its own artwork (resources/imagenes).
// Each image is looked up once per process. GUI thread only.
#include <QImage>
#include <QStringList>
#include <QWidget>

class TaLogo : public QWidget {
    Q_OBJECT
public:
    explicit TaLogo(double lado, QWidget *parent = nullptr);

    double lado() const { return m_lado; }

    // The first of `nombres` found: each name first among the app's
    // compiled-in images (":/imagenes/<nombre>.png" or ".svg", the artwork of
    // resources/imagenes), then as "<nombre>.png" in the folders given (by
    // default the app's data folders); a null image when none is. Keeps
    // nothing and reports nothing.
    static QImage cargar(const QStringList &nombres, const QStringList &carpetas = carpetasPorOmision());
    static QStringList carpetasPorOmision();

    // The two images, loaded on first use and kept for the process.
    static QImage sobreClaro();
    static QImage sobreOscuro();
    // Replaces them (previews and tests).
    static void fijarImagenes(const QImage &sobreClaro, const QImage &sobreOscuro);
    // The app's own again, and the drawn ones with them, as before any fijarImagenes.
    static void volverALasPropias();

    // The image drawn now; null when the fallback symbol is drawn.
    QImage imagenActual() const;
    // The same artwork as drawn at build time for this side and the screen's pixels per point,
    // which is what is painted when there is one (the app's own artwork, 64, 72 or 88 points at 1
    // or 2 pixels per point); null otherwise, and once the images were replaced.
    QImage dibujadoActual() const;
    // The drawn image of the artwork for light or dark backgrounds at `lado` points and `escala`
    // pixels per point; null when none was drawn at that size, or the images were replaced.
    static QImage dibujado(bool sobreOscuro, double lado, qreal escala);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    double m_lado;
};

#pragma once
// A capsule-shaped pill with a short text and an optional symbol, coloured by
// one of five tones; clickable (a button) only when given an action. GUI thread only.
#include "theme/color/TaColor.h"

#include <QPainter>
#include <QWidget>

#include <functional>
#include <optional>

enum class TaPastillaTono { tinte, solida, seleccion, neutra, sobreMarca };

class TaPastilla : public QWidget {
    Q_OBJECT
public:
    // `color` feeds the `tinte` and `solida` tones only. With `accion` the pill
    // is a button; `ayuda` is its tooltip and spoken text (the text when absent).
    TaPastilla(const QString &texto, std::optional<QString> icono, const TaColor &color, TaPastillaTono tono,
               std::function<void()> accion = {}, std::optional<QString> ayuda = std::nullopt,
               QWidget *parent = nullptr);

    QString texto() const { return m_texto; }
    const std::optional<QString> &icono() const { return m_icono; }
    TaPastillaTono tono() const { return m_tono; }
    bool esBoton() const { return bool(m_accion); }

    // The tone's ink and background as drawn now.
    QColor tinta() const;
    QColor fondo() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A shrinkable pill may be made narrower than its text by its layout; its text then ends in
    // an ellipsis. By default a pill keeps its full width.
    void setEncogible(bool encogible);
    bool encogible() const { return m_encogible; }

    // The same pill for painting code (list delegates): its ideal size, and
    // the pill drawn in `r`.
    static QSizeF medir(const QString &texto, const std::optional<QString> &icono);
    static void pintar(QPainter &p, const QRectF &r, const QString &texto, const std::optional<QString> &icono,
                       const TaColor &color, TaPastillaTono tono);

    // Another text, symbol and colour in the same pill (a pill kept for another record), as a new
    // pill of the same tone, action and help would show them: its spoken text follows the text
    // unless help was given, and so does its tooltip when it was the text. Repainted, and laid
    // out again only when its size changes.
    void ponerContenido(const QString &texto, std::optional<QString> icono, const TaColor &color);

    // Runs the action, as a click does.
    Q_INVOKABLE void click();

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    QFont fuente() const;
    void pintarEntera();

    QString m_texto;
    std::optional<QString> m_icono;
    TaColor m_color;
    TaPastillaTono m_tono;
    std::function<void()> m_accion;
    std::optional<QString> m_ayuda;
    bool m_pulsada = false;
    bool m_encogible = false;
};

#pragma once
// The feed's one icon button with a count (react, comment, share, save, the composer trigger's
// quick icons): a symbol (its filled variant while active), or the member's own emoji while
// active, and the count beside it when it is 1 or more, grouped as the locale groups digits;
// 28 points high, 7 of padding on each side, 5 between symbol and count; a faint rounded wash
// under the pointer; the whole rectangle takes the click.
//
// `FeedAccionIcono` is what it shows and its layout for a place, so the wall's painted cards
// lay their action bar out from it (DisenoTarjetaPost) and the delegate paints its hover wash;
// `FeedBotonAccionIcono` is the same as a widget, which eases in a change of its active state
// or its count over 0.26 s (at once under reduced motion). GUI thread only.
#include "theme/texto/TaMemoTextos.h"

#include <QAbstractButton>
#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class TaValorAnimado;

struct FeedAccionIcono {
    QString sistema;                   // the symbol shown normally
    std::optional<QString> relleno;    // the symbol while active; none keeps `sistema`
    std::optional<QString> emoji;      // while active, shown in place of the symbol
    bool activo = false;
    QColor tinta;                      // the symbol when inactive
    QColor tintaActiva;                // symbol and count when active
    QColor tintaConteo;                // the count when inactive
    double tam = 18;                   // the symbol's size in points
    qint64 conteo = 0;                 // below 1 shows no number
    QString ayuda;                     // tooltip; the spoken label when `etiquetaVoz` is empty
    QString etiquetaVoz;

    static constexpr double kAlto = 28;
    static constexpr double kRelleno = 7;
    static constexpr double kEspacio = 5;
    static constexpr double kRadio = 10;

    friend bool operator==(const FeedAccionIcono &, const FeedAccionIcono &) = default;
    bool muestraEmoji() const { return activo && emoji && !emoji->isEmpty(); }
    // The symbol drawn (empty while the emoji shows).
    QString simbolo() const;
    QColor colorSimbolo() const { return activo ? tintaActiva : tinta; }
    QColor colorConteo() const { return activo ? tintaActiva : tintaConteo; }
    // The count as shown: the locale's grouping ("1.234" in Spanish), empty below 1.
    QString textoConteo() const;
    QString nombreAccesible() const { return etiquetaVoz.isEmpty() ? ayuda : etiquetaVoz; }
    // The count as text when shown, else empty.
    QString valorAccesible() const { return textoConteo(); }

    // Where its pieces go with its top left at `origen`.
    struct Disposicion {
        QRectF caja;                          // the whole button (the click target)
        QRectF simbolo;                       // the symbol's or the emoji's box
        TaMemoTextos::Texto emoji;         // the emoji laid out, when it shows
        TaMemoTextos::Texto conteo;        // the count laid out, when it shows
        QPointF origenConteo;
    };
    Disposicion disponer(QPointF origen) const;

    // The hover wash: white at 8 % in the dark appearance, black at 8 % in the light one.
    static QColor colorRealce();
    // Paints the button laid out as `d` (the wash when `encima`; faded to 40 % when disabled).
    void pintar(QPainter &p, const Disposicion &d, bool encima, bool habilitado) const;
};

class FeedBotonAccionIcono : public QAbstractButton {
    Q_OBJECT
public:
    explicit FeedBotonAccionIcono(FeedAccionIcono datos = {}, QWidget *padre = nullptr);

    // New inputs; a change of `activo` or `conteo` eases in (at once under reduced motion).
    void fijar(const FeedAccionIcono &datos);
    const FeedAccionIcono &datos() const { return m_datos; }
    bool encima() const { return m_encima; }
    // 0 just after a change of the active state or the count, 1 at rest.
    double transicion() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    bool hitButton(const QPoint &punto) const override { return rect().contains(punto); }

private:
    void aplicar();
    FeedAccionIcono m_datos;
    bool m_encima = false;
    TaValorAnimado *m_transicion = nullptr;
};

// The pointer's hover over a widget, eased in and out over 0.26 s (at once under reduced motion),
// and the elevation it gives the feed's free-standing cards: a shadow of black at 25 % in the
// dark appearance and 8 % in the light one, 4 points soft, 2 points down.
class FeedRealceHover : public QObject {
    Q_OBJECT
public:
    // Follows `widget`'s pointer enter and leave and repaints it as the value moves.
    static FeedRealceHover *aplicar(QWidget *widget);
    bool encima() const { return m_encima; }
    // 0 away, 1 over it.
    double valor() const;
    // The shadow under a rounded rectangle at `fuerza` (0 to 1).
    static void pintarSombra(QPainter &p, const QRectF &r, double radio, double fuerza);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    explicit FeedRealceHover(QWidget *widget);
    QWidget *m_widget;
    bool m_encima = false;
    TaValorAnimado *m_valor;
};

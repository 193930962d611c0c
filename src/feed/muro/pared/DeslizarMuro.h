#pragma once
// The swipe actions of the wall's cards: the buttons each edge uncovers (trailing: delete when the
// post is mine or I moderate, save or unsave; leading: react or take my reaction back, share) and
// the sideways gesture over a painted list (a click-drag on a card, or a sideways scroll while the
// pointer is over it). The card follows the pointer up to its buttons and then moves by a fraction
// of any travel beyond (TaArrastreBurbuja's arithmetic); on release a short slide springs back, a
// medium one leaves the card open over its buttons and a long one to the right runs the leading
// edge's first button (the trailing edge has no full swipe). While a card rests open a click on a
// button runs it and any other click closes the card without reaching it. Settling is animated
// unless motion is reduced. The same actions stay in the card's menu. GUI thread only.
#include "feed/FeedPost.h"

#include "theme/color/TaColor.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

struct FeedPermisos;
class TaArrastreBurbuja;
class TaValorAnimado;
class QPainter;
class QWidget;
class QMouseEvent;
class QEvent;

struct BotonDeslizarPost {
    QString id;          // "eliminar", "guardar", "reaccionar", "compartir"
    QString titulo;
    QString simbolo;     // TaIconos name
    TaColor color;       // already deepened for white text
    bool activo = true;
    // The emoji the react button sends (my own when I reacted, else the heart).
    QString emoji;
};

namespace DeslizarPost {
inline constexpr double kAnchoBoton = 76;
// Trailing edge (uncovered by sliding the card to the left), in order from the edge inwards.
QList<BotonDeslizarPost> finales(const FeedPost &p, const QString &miUid, const FeedPermisos &permisos,
                                 std::optional<quint32> colorMarca);
// Leading edge (uncovered by sliding it to the right); a full swipe runs the first.
QList<BotonDeslizarPost> iniciales(const FeedPost &p, const QString &miUid, const FeedPermisos &permisos);
// Where the `n` buttons of the side uncovered by an offset `dx` sit over `tarjeta`, the first at
// the card's edge; they share the uncovered width.
QList<QRectF> rects(const QRectF &tarjeta, double dx, int n);
// Paints the uncovered buttons under a card moved by `dx` (clipped to the card's shape).
void pintar(QPainter &p, const QRectF &tarjeta, double radio, double dx, const QList<BotonDeslizarPost> &botones);
} // namespace DeslizarPost

// The gesture over the wall's viewport. `buscar` answers the post row under a viewport point (its
// post id and card rect in viewport coordinates); `botones` the buttons of a post's edge.
class DeslizarMuro : public QObject {
    Q_OBJECT
public:
    struct Fila {
        QString id;
        QRectF tarjeta;   // viewport coordinates
    };
    using Buscador = std::function<std::optional<Fila>(QPointF)>;
    using Botones = std::function<QList<BotonDeslizarPost>(const QString &id, bool iniciales)>;

    DeslizarMuro(Buscador buscar, Botones botones, QObject *parent = nullptr);
    ~DeslizarMuro() override;

    // The card's sideways offset now (0: in place).
    double desplazamiento(const QString &id) const;
    // The card resting open, empty when none.
    const QString &abierta() const { return m_abierta; }
    bool arrastrando() const { return m_lateral; }
    // Closes an open card (animated).
    void cerrar();

    // The viewport's events, fed by the list's delegate; true when taken. A press on a card is
    // held back from the list until the pointer moves sideways (a swipe) or not (then the list
    // gets it, before the move or the release that decided).
    bool filtrar(QWidget *viewport, QEvent *evento);
    // A press is held back now, and whether the held press is being handed to the list.
    bool reteniendo() const { return bool(m_retenida); }
    bool reenviando() const { return m_reenviando; }
    // Forgets the held press (a long press opened the card's menu): its release does nothing.
    void soltarRetenida();

signals:
    // A button was clicked or a full swipe ran it.
    void accion(const QString &postId, const QString &botonId);
    // The offset of a card changed: repaint its row.
    void movida(const QString &postId);
    // A sideways drag began on the card: its press must not become a click or a long press.
    void empezo(const QString &postId);

private:
    void soltar();
    void asentar(double destino);
    void reenviar(QWidget *viewport);

    Buscador m_buscar;
    Botones m_botones;
    TaValorAnimado *m_dx;
    QString m_fila;        // the card moved now (dragged, settling or open)
    QString m_abierta;
    std::unique_ptr<TaArrastreBurbuja> m_arrastre;   // kept out of this header: moc cannot read it
    bool m_lateral = false;
    bool m_tragarSoltar = false;
    std::unique_ptr<QMouseEvent> m_retenida;
    bool m_reenviando = false;
    QString m_botonPulsado;
    QPointF m_inicio;
    // A sideways scroll: summed and let go once the wheel rests.
    double m_rueda = 0;
    QTimer m_finRueda;
};

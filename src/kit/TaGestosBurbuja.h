#pragma once
// The gestures of a bubble drawn by the message list (no widget per bubble, so the list's
// viewport feeds the events in): the context menu first, a long press that opens the same menu,
// and the sideways drag that uncovers "Responder" on the left and the thread action on the right.
// The drag arithmetic is the same as the swipe rail's (TaDeslizarAcciones): the bubble follows the
// pointer up to the uncovered buttons, then moves by a fraction of any travel beyond; on release
// it runs the first action, rests open or springs back. Plain values; GUI thread only.
#include "model/mensajes/Mensaje.h"
#include "theme/color/TaColor.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

// One action uncovered by dragging a bubble.
struct TaAccionGesto {
    QString id; // "responder", "hilo"
    QString titulo;
    QString simbolo;
    TaColor color;
    friend bool operator==(const TaAccionGesto &, const TaAccionGesto &) = default;
};

namespace TaGestosBurbuja {
// The long press: held this long without moving further than `kRadioQuieto` opens the menu.
inline constexpr double kDuracionPulsacion = 0.35;
inline constexpr double kRadioQuieto = 6;
inline constexpr double kRadio = 16;
inline const QString kEtiquetaMenu = QStringLiteral("Opciones del mensaje");

// Dragging right uncovers these (reply).
QList<TaAccionGesto> izquierda(std::optional<quint32> colorMarca);
// Dragging left uncovers these: the thread action when the thread is offered, else none.
QList<TaAccionGesto> derecha(const Mensaje &m, bool ofreceHilo);
} // namespace TaGestosBurbuja

// The state of one sideways drag of a bubble. `gestos` off: the bubble never moves.
class TaArrastreBurbuja {
public:
    enum class Fin { cerrar, abiertoIzquierda, abiertoDerecha, accion };

    TaArrastreBurbuja(int accionesIzquierda, int accionesDerecha, bool gestos = true);

    // The pointer went down / moved to / came up at these points (the list's coordinates).
    void empezar(QPointF punto);
    void mover(QPointF punto);
    Fin soltar();

    // Whether the drag became a sideways one (vertical drags belong to the list).
    bool lateral() const { return m_lateral; }
    // How far the bubble is moved now (positive: to the right).
    double desplazamiento() const { return m_dx; }
    // After `soltar`: where it rests (0 closed) and, for `accion`, which side's first action ran.
    double reposo() const { return m_reposo; }
    bool accionIzquierda() const { return m_accionIzquierda; }

    // The bubble's offset for a pointer travel `x` with `ancho` points of buttons on that side.
    static double seguir(double x, double ancho);

private:
    int m_izq;
    int m_der;
    bool m_gestos;
    QPointF m_inicio;
    bool m_decidido = false;
    bool m_lateral = false;
    double m_dx = 0;
    double m_reposo = 0;
    bool m_accionIzquierda = false;
};

#pragma once
// The bubble gestures for a list whose rows are painted (no widget per bubble): installed on the
// list's viewport, it turns pointer input over a bubble into the menu request (right-click first,
// or holding the primary button still for 0.35 s) and the sideways drag that uncovers "Responder"
// and the thread action (TaArrastreBurbuja's arithmetic). The list paints the bubble moved by
// `desplazamiento(clave)` while a drag is on. A click without a gesture is left to the list.
// GUI thread only.
#include "kit/TaGestosBurbuja.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QTimer;
class QWidget;

class TaGestosLista : public QObject {
    Q_OBJECT
public:
    // The row under a viewport point: its key, whether it takes gestures (a live bubble with the
    // gestures on), and how many swipe actions it has on each side.
    struct Fila {
        QString clave;
        bool gestos = true;
        int accionesIzquierda = 1;
        int accionesDerecha = 0;
    };
    using Buscador = std::function<std::optional<Fila>(QPoint)>;

    TaGestosLista(QWidget *viewport, Buscador buscar, QObject *parent = nullptr);

    // The bubble's current sideways offset (0 when no drag is on it).
    double desplazamiento(const QString &clave) const;
    QString arrastrando() const { return m_clave; }

signals:
    // The menu of a bubble: at `global` (right-click or long press).
    void menuPedido(const QString &clave, QPoint global);
    // A swipe ran its first action: "responder" (left side) or "hilo" (right side).
    void accionPedida(const QString &clave, const QString &id);
    // A bubble's offset changed: repaint its row.
    void desplazamientoCambio(const QString &clave);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void cancelarPulsacion();

    QPointer<QWidget> m_viewport;
    Buscador m_buscar;
    QTimer *m_reloj;
    QString m_clave; // the bubble being pressed or dragged
    QPoint m_inicio;
    QPoint m_inicioGlobal;
    std::optional<TaArrastreBurbuja> m_arrastre;
    QString m_abierto; // a bubble resting open
    double m_reposo = 0;
    bool m_consumido = false; // the press became a gesture: the release is not a click
};

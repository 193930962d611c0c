#pragma once

// A strip that moves one item at a time under a wheel or a touchpad (the chat list's filters, the
// work area's days): what was turned short of a step is kept for the next event, a notch is half
// a step's worth of angle, and sideways, up or down all move it.
class QWheelEvent;

class TaRuedaPorPasos
{
public:
    static constexpr int kPaso = 60;   // what moves one item: half a notch's angle

    // The items to move by this event: positive towards the start, negative towards the end.
    int pasos(const QWheelEvent *evento);
    // Nothing further that way (the strip at that end): a turn back moves at once.
    void tope(bool alPrincipio, bool alFinal);

private:
    int m_resto = 0;
};

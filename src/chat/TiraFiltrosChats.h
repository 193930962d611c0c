#pragma once
// The chat list's filter strip: one TaChipFiltro per filter of the list, in their order, on a row
// 38 points high that scrolls sideways without scroll bars, with a fade over its trailing edge. A
// chip reads whole or not at all: the strip stops only where a chip begins at its leading edge
// (a wheel's notch, or 60 points of a touchpad's, moves it one chip; the row is widened to reach
// the stop from which the last chips all fit), and past the last chip that fits whole the
// canvas covers the rest. A plain wheel turned up or down scrolls it too. GUI thread only.
#include "chat/ModosChats.h"
#include "theme/listas/TaRuedaPorPasos.h"

#include <QList>
#include <QScrollArea>

#include <functional>

class TaChipFiltro;

class TiraFiltrosChats : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMargen = 9;       // the row's inset left and right
    static constexpr int kEspacio = 6;      // between chips

    TiraFiltrosChats(FiltroChats elegido, std::function<void(FiltroChats)> alElegir, QWidget *parent = nullptr);

    const QList<TaChipFiltro *> &chips() const { return m_chips; }
    // Where it stops, in order: each puts a chip's start at the leading edge, the gap before it
    // (the row's inset before the first) and nothing of the chip before in view.
    QList<int> paradas() const;
    // Scrolls to the stop nearest that shows `chip` whole, when it is not in view whole yet.
    void mostrarEntero(TaChipFiltro *chip);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    int parada(const TaChipFiltro *chip) const;
    void ajustarFin();
    void aParada();

    QList<TaChipFiltro *> m_chips;
    TaRuedaPorPasos m_rueda;   // a wheel or touchpad, a chip a step
};

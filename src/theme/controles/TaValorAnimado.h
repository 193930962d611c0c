#pragma once
// A number that moves to a target with one of the theme's animations (the
// ease-out or the spring of TaMovimiento), or jumps there when the user
// asked for reduced motion. Controls keep one per animated quantity (a wash's
// opacity, a press scale, a row's offset) and repaint on `cambio`. GUI thread only.
#include <QObject>

class QVariantAnimation;

class TaValorAnimado : public QObject {
    Q_OBJECT
public:
    enum class Curva { Salida, Resorte };

    explicit TaValorAnimado(double inicial = 0, QObject *parent = nullptr);

    double valor() const { return m_valor; }
    double destino() const { return m_destino; }
    bool animando() const;

    // Moves to `destino` over `ms` (the spring takes its own time); at once
    // when motion is reduced or `ms` is 0. A move to the current target is ignored.
    void ir(double destino, int ms, Curva curva = Curva::Salida);
    // Jumps to `valor`, stopping any animation (following a pointer, say).
    void fijar(double valor);

signals:
    void cambio(double valor);

private:
    void poner(double valor);

    double m_valor;
    double m_destino;
    QVariantAnimation *m_animacion = nullptr;
};

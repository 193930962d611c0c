/*
 * Keeps one number and moves it towards a target through a QVariantAnimation that is made at the
 * first animated move and then reused. New values go through poner, which stores them and emits
 * cambio only when they differ.
 */
#include "theme/controles/TaValorAnimado.h"

#include "theme/controles/TaMovimiento.h"

#include <QVariantAnimation>

TaValorAnimado::TaValorAnimado(double inicial, QObject *parent)
    : QObject(parent)
    , m_valor(inicial)
    , m_destino(inicial)
{
}

bool TaValorAnimado::animando() const
{
    return m_animacion && m_animacion->state() == QAbstractAnimation::Running;
}

void TaValorAnimado::ir(double destino, int ms, Curva curva)
{
    // Asking again for the target already being approached must not restart the curve from its
    // beginning.
    if (destino == m_destino && (animando() || destino == m_valor))
        return;
    m_destino = destino;
    const bool resorte = curva == Curva::Resorte;
    const int duracion = TaMovimiento::compartido().duracion(resorte ? TaMovimiento::duracionResorteMs() : ms);
    if (m_animacion)
        m_animacion->stop();
    if (duracion <= 0) {
        poner(destino);
        return;
    }
    if (!m_animacion) {
        m_animacion = new QVariantAnimation(this);
        // Setting the ends of a stopped animation can also report a value; the state check drops
        // it.
        connect(m_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            if (m_animacion->state() == QAbstractAnimation::Running)
                poner(v.toDouble());
        });
        connect(m_animacion, &QVariantAnimation::finished, this, [this] { poner(m_destino); });
    }
    // A move that interrupts another starts from the value reached so far, so nothing jumps.
    m_animacion->setStartValue(m_valor);
    m_animacion->setEndValue(destino);
    m_animacion->setDuration(duracion);
    m_animacion->setEasingCurve(resorte ? TaMovimiento::curvaResorte() : TaMovimiento::curvaSalida());
    m_animacion->start();
}

void TaValorAnimado::fijar(double valor)
{
    if (m_animacion)
        m_animacion->stop();
    m_destino = valor;
    poner(valor);
}

void TaValorAnimado::poner(double valor)
{
    if (valor == m_valor)
        return;
    m_valor = valor;
    emit cambio(valor);
}

#include "chat/burbuja/TaPintorBurbuja.h"

#include "theme/TaApariencia.h"
#include "theme/TaPintura.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <cmath>

TaPintorBurbuja::TaPintorBurbuja(int capacidad) : m_disenador(capacidad)
{
}

std::shared_ptr<const TaDisenoBurbuja> TaPintorBurbuja::diseno(const TaFilaMensaje &fila, double ancho) const
{
    // Colours resolve against the appearance in force; a flip lays every row out again.
    const bool oscuro = TaApariencia::compartida().oscuro();
    if (m_disenador.contexto().oscuro != oscuro) {
        TaContextoBurbuja c = m_disenador.contexto();
        c.oscuro = oscuro;
        m_disenador.fijarContexto(c);
    }
    return m_disenador.diseno(fila, ancho, m_estados.value(fila.clave));
}

QSize TaPintorBurbuja::medir(const TaFilaMensaje &fila, int ancho) const
{
    const auto d = diseno(fila, ancho);
    return QSize(ancho, int(std::ceil(d->tamano.height())));
}

void TaPintorBurbuja::fijarEstado(const QString &clave, const TaEstadoFila &estado)
{
    if (estado == TaEstadoFila{})
        m_estados.remove(clave);
    else
        m_estados.insert(clave, estado);
}

void TaPintorBurbuja::pintarDiseno(QPainter &p, const TaDisenoBurbuja &d, QPointF origen, bool seleccionado)
{
    p.save();
    p.translate(origen);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const TaTrazoBurbuja &t : d.trazos) {
        switch (t.tipo) {
        case TaTrazoBurbuja::Tipo::forma:
            if (t.relleno.style() != Qt::NoBrush)
                p.fillPath(t.camino, t.relleno);
            if (t.borde.isValid() && !t.contorno.isEmpty())
                p.fillPath(t.contorno, t.borde);
            break;
        case TaTrazoBurbuja::Tipo::texto:
            p.setPen(t.color);
            t.texto->draw(&p, t.origen);
            break;
        case TaTrazoBurbuja::Tipo::simbolo:
            TaPintura::simbolo(p, t.caja, t.simbolo, t.puntos, t.color);
            break;
        case TaTrazoBurbuja::Tipo::avatar:
            TaAvatarCirculo::pintarRespaldo(p, t.caja, *t.avatar);
            break;
        }
    }
    if (seleccionado && !d.contornoSeleccion.isEmpty())
        p.fillPath(d.contornoSeleccion, d.seleccion);
    p.restore();
}

void TaPintorBurbuja::pintar(QPainter &p, const QRect &rect, const TaFilaMensaje &fila,
                             const QStyleOptionViewItem &opcion) const
{
    const auto d = diseno(fila, rect.width());
    pintarDiseno(p, *d, rect.topLeft(), opcion.state.testFlag(QStyle::State_Selected));
}

QString TaPintorBurbuja::zona(const TaFilaMensaje &fila, const QRect &rect, QPoint punto) const
{
    const auto d = diseno(fila, rect.width());
    return d->zonaEn(QPointF(punto - rect.topLeft()));
}

QString TaPintorBurbuja::ayuda(const TaFilaMensaje &fila, const QRect &rect, QPoint punto) const
{
    const auto d = diseno(fila, rect.width());
    return d->ayudaEn(QPointF(punto - rect.topLeft()));
}

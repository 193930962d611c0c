#include "chat/burbuja/TaPintorBurbuja.h"

#include "chat/burbuja/TaMediaBurbuja.h"
#include "media/TaPintorImagenes.h"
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

bool TaPintorBurbuja::pintarDiseno(QPainter &p, const TaDisenoBurbuja &d, QPointF origen, bool seleccionado,
                                   TaPintorImagenes *imagenes, const QModelIndex &indice)
{
    bool completo = true;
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
        case TaTrazoBurbuja::Tipo::media: {
            TaOpcionesBloque op = t.opciones;
            op.escala = p.device() ? p.device()->devicePixelRatioF() : 1.0;
            completo = TaBloquesMedia::pintar(p, t.caja, *t.mensaje, op, imagenes, indice, t.voz) && completo;
            break;
        }
        case TaTrazoBurbuja::Tipo::enviando:
            TaMediaBurbuja::pintarEnviando(p, t.caja, *t.mensaje, t.opciones.aSangre, t.opciones.oscuro);
            break;
        }
    }
    if (seleccionado && !d.contornoSeleccion.isEmpty())
        p.fillPath(d.contornoSeleccion, d.seleccion);
    p.restore();
    return completo;
}

void TaPintorBurbuja::pintar(QPainter &p, const QRect &rect, const TaFilaMensaje &fila,
                             const QStyleOptionViewItem &opcion) const
{
    const auto d = diseno(fila, rect.width());
    const bool seleccionado = opcion.state.testFlag(QStyle::State_Selected);
    const qreal escala = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    for (auto it = m_imagenes.begin(); it != m_imagenes.end(); ++it) {
        if (it->diseno == d && it->seleccionado == seleccionado && it->escala == escala &&
            it->imagen.deviceIndependentSize().toSize() == rect.size()) {
            if (it != m_imagenes.begin())
                std::rotate(m_imagenes.begin(), it, it + 1);
            p.drawPixmap(rect.topLeft(), m_imagenes.front().imagen);
            return;
        }
    }
    if (rect.isEmpty())
        return;
    QPixmap imagen(rect.size() * escala);
    imagen.setDevicePixelRatio(escala);
    imagen.fill(Qt::transparent);
    bool completo = false;
    {
        QPainter q(&imagen);
        completo = pintarDiseno(q, *d, QPointF(0, 0), seleccionado, m_imagenesRemotas, opcion.index);
    }
    p.drawPixmap(rect.topLeft(), imagen);
    if (!completo)
        return;
    m_imagenes.insert(m_imagenes.begin(), Imagen{d, seleccionado, escala, std::move(imagen)});
    if (m_imagenes.size() > kImagenes)
        m_imagenes.pop_back();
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

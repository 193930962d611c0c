#include "chat/conversacion/DelegadoMensajes.h"

#include "chat/conversacion/MensajesModelo.h"

#include "theme/TaColor.h"
#include "theme/TaIconos.h"
#include "theme/TaPintura.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int kMaxTamanos = 20000;

const TaFilaMensaje *filaDe(const QModelIndex &i)
{
    const auto *m = qobject_cast<const MensajesModelo *>(i.model());
    if (!m || !i.isValid() || i.row() >= m->rowCount())
        return nullptr;
    return &m->fila(i.row());
}
} // namespace

DelegadoMensajes::DelegadoMensajes(std::shared_ptr<TaPintorMensajes> pintor, QObject *parent)
    : QStyledItemDelegate(parent), m_pintor(std::move(pintor))
{
}

void DelegadoMensajes::setAncho(int ancho) { m_ancho = std::max(1, ancho); }

QSize DelegadoMensajes::sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    (void)opcion;
    const TaFilaMensaje *f = filaDe(indice);
    if (!f)
        return {};
    const QString clave = f->clave + QLatin1Char('#') + QString::number(f->revision) + QLatin1Char('#') +
                          QString::number(m_ancho);
    auto it = m_tamanos.constFind(clave);
    if (it != m_tamanos.constEnd())
        return *it;
    if (m_tamanos.size() >= kMaxTamanos)
        m_tamanos.clear();
    const QSize s = m_pintor->medir(*f, m_ancho);
    m_tamanos.insert(clave, s);
    return s;
}

void DelegadoMensajes::setSeleccion(std::function<bool(const QString &)> marcado) { m_marcado = std::move(marcado); }

void DelegadoMensajes::setDesplazamiento(std::function<double(const QString &)> desplazamiento)
{
    m_desplazamiento = std::move(desplazamiento);
}

void DelegadoMensajes::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    const TaFilaMensaje *f = filaDe(indice);
    if (!f)
        return;
    QRect r = opcion.rect;
    if (m_marcado && f->tipo == TaFilaMensaje::Tipo::mensaje) {
        const bool si = m_marcado(f->mensaje.id);
        const QString simbolo = si ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
        const QColor color = si ? TaColor::marca().actual() : TaColor::gris().actual();
        const int lado = 20;
        const QRect marca(r.left() + (kMargenSeleccion - lado) / 2, r.center().y() - lado / 2, lado, lado);
        TaIconos::icono(simbolo, color, lado).paint(p, marca);
    }
    if (m_marcado)
        r.translate(kMargenSeleccion, 0);
    r.setWidth(m_ancho);
    if (m_desplazamiento)
        r.translate(int(std::lround(m_desplazamiento(f->clave))), 0);
    // The message a search or a quote went to flashes behind its bubble.
    if (f->resaltado && f->tipo == TaFilaMensaje::Tipo::mensaje) {
        if (const QRectF b = m_pintor->burbuja(*f, r); !b.isEmpty()) {
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            p->setBrush(TaColor::tinte(TaColor::marca()).actual());
            p->drawPath(TaPintura::redondeado(b.adjusted(-6, 0, 6, 0), 20));
            p->restore();
        }
    }
    // The painter asks for remote pictures on behalf of this row.
    QStyleOptionViewItem conIndice = opcion;
    conIndice.index = indice;
    m_pintor->pintar(*p, r, *f, conIndice);
}

QString DelegadoMensajes::zona(const QModelIndex &indice, const QRect &rect, QPoint punto) const
{
    const TaFilaMensaje *f = filaDe(indice);
    if (!f)
        return {};
    QRect r = rect;
    if (m_marcado)
        r.translate(kMargenSeleccion, 0);
    r.setWidth(m_ancho);
    return m_pintor->zona(*f, r, punto);
}

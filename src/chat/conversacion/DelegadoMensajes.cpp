#include "chat/conversacion/DelegadoMensajes.h"

#include "chat/conversacion/MensajesModelo.h"

#include "theme/color/TaColor.h"
#include "theme/listas/TaFocoSinRepintar.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QListView>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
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

const DelegadoMensajes::Tamano *DelegadoMensajes::tamanoDe(const TaFilaMensaje &f) const
{
    const auto it = m_tamanos.constFind(f.clave);
    if (it == m_tamanos.constEnd() || it->revision != f.revision || it->ancho != m_ancho)
        return nullptr;
    return &*it;
}

QSize DelegadoMensajes::medirFila(const TaFilaMensaje &f, bool dePaso) const
{
    if (m_tamanos.size() >= kMaxTamanos) {
        m_tamanos.clear();
        m_estimadas = 0;
    }
    Tamano &t = m_tamanos[f.clave];
    if (t.estimado)
        --m_estimadas;
    ++m_medidas;
    t = Tamano{f.revision, m_ancho, dePaso ? m_pintor->medirDePaso(f, m_ancho) : m_pintor->medir(f, m_ancho), false};
    return t.tamano;
}

QSize DelegadoMensajes::sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    (void)opcion;
    const TaFilaMensaje *f = filaDe(indice);
    if (!f)
        return {};
    if (const Tamano *t = tamanoDe(*f); t && (!t->estimado || m_estimar))
        return t->tamano;
    // A short list is measured whole: guessing saves little there, and a guessed height near the
    // viewport's could show and hide the scroll bar in turn.
    if (!m_estimar || indice.model()->rowCount() <= kMedirSiempreHasta)
        return medirFila(*f);
    // Guessing: the painter's kept size when it has one, else a guess until the row is measured.
    if (m_tamanos.size() >= kMaxTamanos) {
        m_tamanos.clear();
        m_estimadas = 0;
    }
    Tamano &t = m_tamanos[f->clave];
    if (t.estimado)
        --m_estimadas;
    if (const std::optional<QSize> guardado = m_pintor->medirGuardado(*f, m_ancho)) {
        t = Tamano{f->revision, m_ancho, *guardado, false};
    } else {
        t = Tamano{f->revision, m_ancho, QSize(m_ancho, altoEstimado(*f, m_ancho)), true};
        ++m_estimadas;
    }
    return t.tamano;
}

QSize DelegadoMensajes::medirExacto(const QModelIndex &indice, bool dePaso) const
{
    const TaFilaMensaje *f = filaDe(indice);
    if (!f)
        return {};
    if (const Tamano *t = tamanoDe(*f); t && !t->estimado)
        return t->tamano;
    if (const std::optional<QSize> guardado = m_pintor->medirGuardado(*f, m_ancho)) {
        Tamano &t = m_tamanos[f->clave];
        if (t.estimado)
            --m_estimadas;
        t = Tamano{f->revision, m_ancho, *guardado, false};
        return t.tamano;
    }
    return medirFila(*f, dePaso);
}

void DelegadoMensajes::olvidarTamanos()
{
    m_tamanos = {};
    m_estimadas = 0;
}

void DelegadoMensajes::olvidarEstimadas()
{
    if (m_estimadas == 0)
        return;
    m_tamanos.removeIf([](const auto &par) { return par.value().estimado; });
    m_estimadas = 0;
}

bool DelegadoMensajes::estimada(const QModelIndex &indice) const
{
    const TaFilaMensaje *f = filaDe(indice);
    const Tamano *t = f ? tamanoDe(*f) : nullptr;
    return !t || t->estimado;
}

int DelegadoMensajes::altoEstimado(const TaFilaMensaje &f, int ancho)
{
    switch (f.tipo) {
    case TaFilaMensaje::Tipo::separadorDia:
    case TaFilaMensaje::Tipo::divisorNoLeidos:
        return 36;
    case TaFilaMensaje::Tipo::subida:
        return 72;
    case TaFilaMensaje::Tipo::mensaje:
        break;
    }
    // About 7 points a character over a bubble of at most 560 points, less its padding.
    const int linea = std::clamp(ancho * 7 / 10, 120, 560) - 20;
    const int lineas = std::max(1, int(f.mensaje->texto.size()) * 7 / std::max(1, linea) + 1);
    int alto = 24 + 20 * lineas + (f.inicioRacha ? 6 : 0);
    if (!f.mensaje->url.isEmpty() || (!f.mensaje->tipo.isEmpty() && f.mensaje->tipo != QLatin1String("texto")))
        alto += 160;
    return alto;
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
    // The list itself selects nothing: a row is selected (its bubble outlined) by selection mode.
    bool marcada = false;
    if (m_marcado && f->tipo == TaFilaMensaje::Tipo::mensaje) {
        const bool si = marcada = m_marcado(f->mensaje->id);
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
    conIndice.state.setFlag(QStyle::State_Selected, marcada);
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

namespace {

// At every change of the scroll bar's value QAbstractItemView asks the window system where the
// pointer is, to hover the row that came under it: on X a round trip to the server, the painting
// thread waiting for the server to be scheduled and answer (an opening places its list at its end,
// twice, while the pointer is on the chat list). Asked only while the pointer is over the rows;
// elsewhere no row can come under it, and the rest of Qt's answer (more rows fetched at the end)
// is done as Qt does it.
class VistaMensajes : public QListView {
public:
    using QListView::QListView;

protected:
    void verticalScrollbarValueChanged(int valor) override
    {
        if (viewport()->underMouse()) {
            QListView::verticalScrollbarValueChanged(valor);
            return;
        }
        if (verticalScrollBar()->maximum() == valor && model() && model()->canFetchMore(rootIndex()))
            model()->fetchMore(rootIndex());
    }
};

} // namespace

QListView *listaDeMensajes(QWidget *padre, QAbstractItemModel *modelo, DelegadoMensajes *delegado, const QString &nombre)
{
    auto *lista = new VistaMensajes(padre);
    lista->setObjectName(nombre);
    lista->setModel(modelo);
    lista->setItemDelegate(delegado);
    taNoRepintarAlEnfocar(lista);
    lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setSelectionMode(QAbstractItemView::NoSelection);
    lista->setFrameShape(QFrame::NoFrame);
    lista->setResizeMode(QListView::Adjust);
    lista->setAutoFillBackground(false);
    lista->viewport()->setAutoFillBackground(false);
    lista->viewport()->setMouseTracking(true);
    return lista;
}

#include "feed/muro/PersonasPopover.h"

#include "feed/FeedMiembrosStore.h"
#include "feed/FeedPost.h"
#include "feed/FeedVistasImagen.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "theme/texto/TaEstilo.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QPainter>

namespace {
constexpr int kSangria = 8;   // room between the avatar and the name
}

DelegadoPersonasPopover *DelegadoPersonasPopover::aplicar(QListWidget *lista)
{
    auto *d = new DelegadoPersonasPopover(lista);
    lista->setItemDelegate(d);
    QObject::connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, lista->viewport(),
                     qOverload<>(&QWidget::update));
    return d;
}

QListWidgetItem *DelegadoPersonasPopover::fila(QListWidget *lista, const QString &uid, const QString &nombre,
                                               const QString &texto, const FeedMiembrosStore &directorio)
{
    auto *i = new QListWidgetItem(texto, lista);
    i->setData(rolUid, uid);
    i->setData(rolNombre, nombre);
    i->setData(rolFoto, uid.isEmpty() ? QString() : directorio.foto(uid));
    return i;
}

TaDatosAvatar DelegadoPersonasPopover::avatar(const QModelIndex &indice)
{
    if (!indice.data(rolNombre).isValid()) {
        TaDatosAvatar ninguno;
        ninguno.lado = 0;
        return ninguno;
    }
    const QString nombre = indice.data(rolNombre).toString();
    TaDatosAvatar a = feedDatosAvatar(nombre, feedIniciales(nombre), feedColorInt(nombre), kLado, indice.data(rolFoto).toString());
    a.decorativo = true;   // the name beside it says who it is
    return a;
}

void DelegadoPersonasPopover::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    const TaDatosAvatar a = avatar(indice);
    if (a.lado <= 0) {
        QStyledItemDelegate::paint(p, opcion, indice);
        return;
    }
    const QRectF r(opcion.rect.left() + 4, opcion.rect.center().y() + 1 - kLado / 2, kLado, kLado);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    TaAvatarCirculo::pintar(*p, r, a, TaCacheImagenes::compartida());
    p->restore();
    QStyleOptionViewItem o = opcion;
    o.rect.setLeft(int(r.right()) + kSangria);
    QStyledItemDelegate::paint(p, o, indice);
}

QSize DelegadoPersonasPopover::sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    QSize s = QStyledItemDelegate::sizeHint(opcion, indice);
    // Only person rows carry a name (see avatar()); no need to build their initials and colour here.
    if (indice.data(rolNombre).isValid())
        s = QSize(s.width() + int(kLado) + 4 + kSangria, std::max(s.height(), int(kLado) + 4));
    return s;
}

QFrame *feedPopupPersonas(QWidget *padre, const QString &titulo, const QList<FilaPersonaPopover> &filas,
                          const FeedMiembrosStore &directorio, QPoint global)
{
    auto *p = new QFrame(padre, Qt::Popup);
    p->setObjectName(QStringLiteral("popupPersonas"));
    p->setAttribute(Qt::WA_DeleteOnClose);
    p->setFrameShape(QFrame::StyledPanel);
    auto *v = new QVBoxLayout(p);
    v->setContentsMargins(16, 16, 16, 16);
    auto *t = new QLabel(titulo, p);
    taEstilo(t, TaEstilo::encabezado);
    v->addWidget(t);
    auto *lista = new QListWidget(p);
    lista->setObjectName(QStringLiteral("personas"));
    lista->setFrameShape(QFrame::NoFrame);
    lista->setSelectionMode(QAbstractItemView::NoSelection);
    DelegadoPersonasPopover::aplicar(lista);
    for (const FilaPersonaPopover &f : filas)
        DelegadoPersonasPopover::fila(lista, f.uid, f.nombre, f.antes.isEmpty() ? f.nombre : f.antes + QStringLiteral("  ") + f.nombre,
                                      directorio);
    v->addWidget(lista);
    p->resize(260, std::min(420, 70 + int(filas.size()) * 30));
    p->move(global);
    p->show();
    return p;
}

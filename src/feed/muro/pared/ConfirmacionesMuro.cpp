/*
 * Works out who has confirmed an announcement and who is still missing, and shows both in a popup.
 * feedListasConfirmaciones does the reckoning from a post and the directory without touching any
 * widget; the popover turns its result into rows. The popover keeps the post's id and not the
 * post, and rehacer looks it up again whenever the feed store or the directory changes, so the
 * list is rebuilt whole from current data and the popup closes once the post is gone.
 */
#include "feed/muro/pared/ConfirmacionesMuro.h"

#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"

#include "model/chats/FuncionesComunes.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "feed/muro/PersonasPopover.h"

#include <QCollator>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

void ordenarPorNombre(QList<std::pair<QString, QString>> &l)
{
    // The return type is spelled out so that the lambda hands back a reference; without it each
    // call would copy the name.
    feedOrdenarPorNombre(l, [](const auto &x) -> const QString & { return x.second; });
}

// Constructing the item with the list appends it, so the order of the calls is the order on
// screen. With no flags the heading can be neither selected nor enabled.
QListWidgetItem *cabecera(const QString &texto, QListWidget *lista)
{
    auto *i = new QListWidgetItem(texto, lista);
    i->setFlags(Qt::NoItemFlags);
    i->setFont(taFuente(TaEstilo::seccion));
    i->setForeground(TaColor::etiqueta2().actual());
    return i;
}

} // namespace

ListasConfirmaciones feedListasConfirmaciones(const FeedPost &post, const FeedMiembrosStore &directorio)
{
    ListasConfirmaciones r;
    // A set beside the list: the loop over the directory asks once per member whether they
    // confirmed.
    const QSet<QString> leyeron(post.lecturas.begin(), post.lecturas.end());
    for (const QString &uid : post.lecturas) {
        const FeedMiembro *m = directorio.miembro(uid);
        // Someone who confirmed and is no longer in the directory still counts, and is sorted
        // under the substitute name.
        r.confirmaron.append({uid, m ? m->nombre : QStringLiteral("Sin nombre")});
    }
    // Pending is the post's audience: the chosen people of a post addressed to them (those still in
    // the directory), else the whole company; nobody else is asked to confirm.
    const bool dirigida = post.audienciaTipo == QLatin1String("personas");
    // Consulted only for an addressed post. With members A to E, confirmations from A and B, and a
    // post addressed to A, C and D, the missing are C and D; for a post to everyone they are C, D
    // and E. Confirmations are not filtered by audience.
    const QSet<QString> audiencia(post.audienciaUids.begin(), post.audienciaUids.end());
    for (const FeedMiembro &m : directorio.miembros())
        if (!leyeron.contains(m.id) && (!dirigida || audiencia.contains(m.id)))
            r.faltan.append({m.id, m.nombre});
    ordenarPorNombre(r.confirmaron);
    ordenarPorNombre(r.faltan);
    r.cuenta = taConteo(r.confirmaron.size(), QStringLiteral("confirmó"), QStringLiteral("confirmaron")) + QStringLiteral(" · ")
        + taConteo(r.faltan.size(), QStringLiteral("pendiente"), QStringLiteral("pendientes"));
    // Five people give 246; two give 156, raised to 180; thirteen give 486, cut to 460, and the
    // list scrolls.
    r.altoLista = int(std::clamp<qsizetype>((r.confirmaron.size() + r.faltan.size()) * 30 + 96, 180, 460));
    return r;
}

FeedConfirmacionesPopover::FeedConfirmacionesPopover(FeedModelo &modelo, const QString &postId, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_modelo(modelo), m_postId(postId)
{
    setObjectName(QStringLiteral("popupConfirmaciones"));
    // Closing destroys the popover, so whoever opened it must not keep a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(4);
    auto *titulo = new QLabel(QStringLiteral("Confirmaciones de lectura"), this);
    taEstilo(titulo, TaEstilo::encabezado);
    v->addWidget(titulo);
    m_cuenta = new QLabel(this);
    m_cuenta->setObjectName(QStringLiteral("cuenta"));
    taEstilo(m_cuenta, TaEstilo::nota, TaColor::etiqueta2());
    v->addWidget(m_cuenta);
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("personas"));
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    m_lista->setFocusPolicy(Qt::NoFocus);
    m_lista->setFont(taFuente(TaEstilo::cuerpo));
    m_lista->setSpacing(2);
    DelegadoPersonasPopover::aplicar(m_lista);
    // The popover shows through the list.
    m_lista->viewport()->setAutoFillBackground(false);
    m_lista->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    v->addWidget(m_lista);
    setFixedWidth(320);
    connect(&m_modelo.store(), &FeedStore::cambio, this, &FeedConfirmacionesPopover::rehacer);
    connect(&m_modelo.directorio(), &FeedMiembrosStore::cambio, this, &FeedConfirmacionesPopover::rehacer);
    rehacer();
}

void FeedConfirmacionesPopover::rehacer()
{
    const FeedPostPtr p = m_modelo.store().porId(m_postId);
    if (!p) {
        // Closing also leads to deletion, and p is null here, so nothing further down may run.
        close();
        return;
    }
    const ListasConfirmaciones l = feedListasConfirmaciones(*p, m_modelo.directorio());
    m_cuenta->setText(l.cuenta);
    // Deletes the old items, so no item pointer may be kept from one rebuild to the next.
    m_lista->clear();
    cabecera(QStringLiteral("Confirmaron"), m_lista);
    if (l.confirmaron.isEmpty()) {
        auto *i = new QListWidgetItem(QStringLiteral("Nadie ha confirmado aún"), m_lista);
        i->setFlags(Qt::NoItemFlags);
        i->setFont(taFuente(TaEstilo::llamada));
        i->setForeground(TaColor::etiqueta2().actual());
    }
    const QIcon sello = TaIconos::icono(QStringLiteral("checkmark.seal.fill"), TaColor::verde().actual(), 16);
    for (const auto &[uid, nombre] : l.confirmaron) {
        QListWidgetItem *i = DelegadoPersonasPopover::fila(m_lista, uid, nombre, nombre, m_modelo.directorio());
        i->setIcon(sello);
        i->setToolTip(QStringLiteral("Confirmó la lectura"));
        // Enabled and nothing else: the row keeps its normal look but cannot be selected or
        // edited.
        i->setFlags(Qt::ItemIsEnabled);
    }
    if (!l.faltan.isEmpty()) {
        cabecera(QStringLiteral("Faltan por confirmar"), m_lista);
        for (const auto &[uid, nombre] : l.faltan) {
            QListWidgetItem *i = DelegadoPersonasPopover::fila(m_lista, uid, nombre, nombre, m_modelo.directorio());
            i->setForeground(TaColor::etiqueta2().actual());
            i->setFlags(Qt::ItemIsEnabled);
        }
    }
    // Set before adjustSize, which fits the popup's height to the new list; the width stays at the
    // fixed 320.
    m_lista->setFixedHeight(l.altoLista);
    adjustSize();
}

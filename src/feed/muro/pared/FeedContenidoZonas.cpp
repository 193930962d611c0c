// What a click on each zone of a wall card does.
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/PersonasPopover.h"

#include "feed/FeedBloqueosStore.h"
#include "feed/FeedComentario.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedFiltros.h"
#include "feed/FeedHistoriasStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedStore.h"
#include "feed/FeedTexto.h"
#include "feed/muro/pared/CabeceraMuro.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/FeedCampoBusqueda.h"
#include "feed/muro/composer/HojasMuro.h"
#include "feed/muro/pared/ListaMuro.h"
#include "feed/muro/pared/MenuTarjetaPost.h"
#include "feed/muro/pared/PiezasListaMuro.h"

#include "model/chats/FuncionesComunes.h"

#include "kit/TaEsqueletoLista.h"
#include "media/visor/TaVisorArchivos.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBotonGlass.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/controles/TaMenuPopover.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/listas/TaSeleccionLista.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QMimeData>
#include <QAction>
#include <QCollator>
#include <QCompleter>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QFutureWatcher>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringListModel>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtConcurrent>

#include <algorithm>

// Looks the post up afresh by id, so a click on a card whose post is no longer found does nothing.
// `indice` counts only for the attachment zone, and `global` is where menus and people popovers
// open.
void FeedContenido::actuar(const QString &postId, ZonaPost zona, int indice, QPoint global)
{
    const FeedPostPtr pp = post(postId);
    if (!pp)
        return;
    const FeedPost &p = *pp;
    FeedStore &s = m_modelo.store();
    const QString &yo = m_modelo.miUid();
    switch (zona) {
    case ZonaPost::menu: {
        // menuDe() can give no menu, and then nothing opens. popup() returns at once instead of
        // waiting for a choice, so the menu has to outlive this call; WA_DeleteOnClose frees it
        // when it closes, or each click would leave another one behind.
        QMenu *m = menuDe(postId, this);
        if (m) {
            m->setAttribute(Qt::WA_DeleteOnClose);
            m->popup(global);
        }
        break;
    }
    case ZonaPost::abrir:
    case ZonaPost::verMas:
    case ZonaPost::comentar:
    case ZonaPost::verComentarios:
    case ZonaPost::verConfirmaciones:
        m_modelo.ponerSelId(p.id);
        break;
    case ZonaPost::reaccionar:
        // Without the permission to comment the click is ignored silently. The store is handed the
        // reaction this member already has on the post, or the heart when he has none.
        if (m_modelo.permisos().puedo(FeedPermiso::comentarMuro))
            s.reaccionar(p, p.likes.contains(yo) ? p.likes.value(yo) : DisenoPost::corazon());
        break;
    case ZonaPost::emojis: {
        // Only the uid and the permissions are filled in here; the rest of the context keeps its
        // defaults.
        ContextoMenuPost c;
        c.miUid = yo;
        c.permisos = m_modelo.permisos();
        const QList<EntradaMenuPost> todas = MenuPost::entradas(p, c);
        // The menu's callback runs after this method has returned. It holds the post's id by value
        // and the widget through a QPointer, so a choice made once the widget is gone is dropped.
        QPointer<FeedContenido> yoP(this);
        // The emoji entries are the children of the second entry MenuPost::entradas() returns, so
        // this depends on that order. value(1) gives a default entry when the list is shorter,
        // where at(1) would be out of range.
        QMenu *m = MenuPost::construir(todas.value(1).hijos, this, [yoP, postId](const QString &id) {
            if (yoP)
                yoP->elegirDelMenu(postId, id);
        });
        m->setAttribute(Qt::WA_DeleteOnClose);
        m->popup(global);
        break;
    }
    case ZonaPost::compartir:
        m_modelo.ponerCompartiendoLista(p);
        break;
    case ZonaPost::guardar:
        s.alternarGuardado(p);
        break;
    case ZonaPost::resumen: {
        QList<FilaPersonaPopover> filas;
        // `likes` maps a uid to its reaction. Each row takes the uid, the name found through the
        // post's own names and the directory, and the reaction.
        for (auto it = p.likes.cbegin(); it != p.likes.cend(); ++it)
            filas.append({it.key(), feedNombreReaccion(it.key(), p.likesNombres, m_modelo.directorio()), it.value()});
        // The map's own order has nothing to do with the names shown, hence the sort.
        feedOrdenarPorNombre(filas, [](const auto &x) -> const QString & { return x.nombre; });
        popupPersonas(QStringLiteral("Reacciones"), filas, global);
        break;
    }
    case ZonaPost::confirmar:
        s.confirmarLectura(p);
        break;
    case ZonaPost::foto:
        m_modelo.ponerFotoFeed(p);
        break;
    case ZonaPost::reintentarFoto:
        s.reintentarFoto(p);
        break;
    case ZonaPost::cancelarFoto:
        s.cancelarFoto(p.id);
        break;
    case ZonaPost::adjunto:
        // The index is checked against the post as it is now: with two attachments 0 and 1 open
        // the viewer, while -1 or 2 do nothing.
        if (indice >= 0 && indice < p.adjuntos.size())
            TaVisorArchivos::abrir(p.adjuntos.at(indice).url, p.adjuntos.at(indice).nombre, p.adjuntos.at(indice).mime, this);
        break;
    case ZonaPost::felicitar:
        // A recognition with no addressee, or one addressed to this member, cannot be
        // congratulated by him. The key built from the post's id is the same one the `felicitados`
        // zone reads, so the two must change together.
        if (!p.paraUid.isEmpty() && p.paraUid != yo)
            m_modelo.felicitaciones().alternarFelicitacion(FeedFelicitacionesStore::claveReconocimiento(p.id),
                                                           QStringLiteral("reconocimiento"), p.paraUid, yo, m_modelo.miNombre());
        break;
    case ZonaPost::felicitados: {
        const FeedFelicitacionesStore::Nombres q = m_modelo.felicitaciones().quienes(FeedFelicitacionesStore::claveReconocimiento(p.id));
        QList<FilaPersonaPopover> filas;
        for (auto it = q.cbegin(); it != q.cend(); ++it) {
            const FeedMiembro *x = m_modelo.directorio().miembro(it.key());
            // The directory's current name wins; the name stored with the congratulation serves
            // only for a uid the directory does not know. The third field stays empty because
            // there is no reaction to show.
            filas.append({it.key(), x ? x->nombre : it.value(), QString()});
        }
        feedOrdenarPorNombre(filas, [](const auto &x) -> const QString & { return x.nombre; });
        popupPersonas(QStringLiteral("Felicitaron"), filas, global);
        break;
    }
    case ZonaPost::audiencia: {
        // Who may see a post addressed to chosen people: the directory's names, sorted, the
        // people it does not know as "Sin nombre" in their stored order.
        if (p.audienciaTipo != QStringLiteral("personas"))
            break;
        QList<FilaPersonaPopover> filas;
        for (const QString &uid : p.audienciaUids)
            filas.append({uid, m_modelo.directorio().nombre(uid), QString()});
        feedOrdenarPorNombre(filas, [](const auto &x) -> const QString & { return x.nombre; });
        popupPersonas(QStringLiteral("Audiencia"), filas, global);
        break;
    }
    // These zones do nothing when clicked. They are listed instead of covered by a default label,
    // so a compiler that checks switches over enums can point out a zone added later.
    case ZonaPost::fijado:
    case ZonaPost::guardadaMarca:
    case ZonaPost::autor:
        break;
    }
}

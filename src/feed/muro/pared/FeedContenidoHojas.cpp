// The wall screen's sheets: each sheet or confirmation the model asks for, opened one at a time
// and its request cleared when it closes.
#include "feed/muro/pared/FeedContenido.h"

#include "feed/FeedBloqueosStore.h"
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
#include "feed/muro/pared/VisorFotoMuro.h"

#include "model/chats/FuncionesComunes.h"

#include "kit/TaEsqueletoLista.h"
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

// Turns the requests held in the model into dialogs, so that a menu, button or shortcut only has
// to set a value. The requests are tested in a fixed order and the first one set gets the screen;
// the others stay in the model. When that dialog finishes, its request is cleared and a new pass
// is queued, which picks up the next one. The open dialog is kept in m_hoja or m_confirmacion, and
// either one holds back further sheets. Blocking an author is the exception: it reaches its
// confirmation by a direct call and is not stored as a request here.
void FeedContenido::atenderHojas()
{
    if (m_hoja || m_confirmacion)
        return;
    FeedModelo &m = m_modelo;
    auto abrir = [this](QDialog *d, const QString &tipo, std::function<void()> alCerrar) {
        m_hoja = d;
        m_tipoHoja = tipo;
        // finished comes on accept and on reject alike, so a cancelled sheet gives up its request
        // too.
        connect(d, &QDialog::finished, this, [this, alCerrar] {
            m_tipoHoja.clear();
            // The request must be cleared before the queued pass runs, or that pass would find it
            // still set and open the same sheet again.
            alCerrar();
            // Another request may be waiting.
            QTimer::singleShot(0, this, [this] { atenderHojas(); });
        });
        // open() returns at once, so the rest of the work happens in the finished handler.
        d->open();
    };
    // Deletion goes first: with borrando and creando both set, the confirmation shows now and the
    // create sheet follows once it is answered.
    if (m.borrando()) {
        confirmarEliminar(*m.borrando());
        return;
    }
    if (m.creando()) {
        // The lambda refers to the model itself, not to the local name m, so it still works after
        // this function has returned.
        abrir(HojasMuro::nuevaPublicacion(m, m_piezas, this), QStringLiteral("crear"), [&m] {
            m.ponerCreando(false);
            // The chosen picture goes with the sheet, posted or not, so it does not linger in the
            // model for the next post.
            m.ponerFotoNueva(std::nullopt);
        });
        return;
    }
    if (m.nombrandoEmpleado()) {
        abrir(HojasMuro::nombrarEmpleado(m, this), QStringLiteral("empleado"), [&m] { m.ponerNombrandoEmpleado(false); });
        return;
    }
    if (m.reconociendo()) {
        abrir(HojasMuro::reconocer(m, this), QStringLiteral("reconocer"), [&m] { m.ponerReconociendo(false); });
        return;
    }
    if (m.nuevaHistoria()) {
        abrir(HojasMuro::nuevaHistoria(m, this), QStringLiteral("historia"), [&m] { m.ponerNuevaHistoria(false); });
        return;
    }
    if (m.selHistoria()) {
        abrir(HojasMuro::verHistorias(m, this), QStringLiteral("historias"), [&m] { m.ponerSelHistoria(std::nullopt); });
        return;
    }
    if (m.reportandoLista()) {
        abrir(HojasMuro::reportar(m, *m.reportandoLista(), this), QStringLiteral("reportar"),
              [&m] { m.ponerReportandoLista(std::nullopt); });
        return;
    }
    if (m.compartiendoLista()) {
        abrir(HojasMuro::compartir(m, *m.compartiendoLista(), this), QStringLiteral("compartir"),
              [&m] { m.ponerCompartiendoLista(std::nullopt); });
        return;
    }
    if (m.editandoFeed()) {
        abrir(HojasMuro::editar(m, *m.editandoFeed(), this), QStringLiteral("editar"), [&m] { m.ponerEditandoFeed(std::nullopt); });
        return;
    }
    if (m.fotoFeed()) {
        // The photo opens in its viewer window; the request is answered at once.
        const FeedPost p = *m.fotoFeed();
        // The post is copied first because clearing the request empties the optional it is read
        // from.
        m.ponerFotoFeed(std::nullopt);
        FeedVentanaFoto::abrir(FeedVisorFoto::de(p, m.directorio()), this);
    }
}

// Asks before deleting and acts only in the finished handler. The request is cleared whatever the
// answer, and then the next waiting sheet gets its turn.
void FeedContenido::confirmarEliminar(const FeedPost &p)
{
    auto *caja = new QMessageBox(QMessageBox::Warning, QStringLiteral("¿Eliminar publicación?"),
                                 QStringLiteral("¿Eliminar publicación?"), QMessageBox::NoButton, this);
    caja->setInformativeText(QStringLiteral("Esta acción no se puede deshacer. También se borran sus comentarios."));
    caja->setObjectName(QStringLiteral("confirmarEliminar"));
    QPushButton *si = caja->addButton(QStringLiteral("Eliminar"), QMessageBox::DestructiveRole);
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    caja->setAttribute(Qt::WA_DeleteOnClose);
    // The handler needs its own copy: p refers to the post inside the model's request, and the box
    // is answered long after this function returns.
    const FeedPost post = p;
    connect(caja, &QMessageBox::finished, this, [this, caja, si, post] {
        // The clicked button decides, not the result code, so Cancelar or Escape deletes nothing.
        if (caja->clickedButton() == static_cast<QAbstractButton *>(si)) {
            // If the post is the one selected, the selection is dropped before the store is told
            // to delete it.
            if (m_modelo.selId() == post.id)
                m_modelo.ponerSelId(std::nullopt);
            m_modelo.store().eliminar(post);
        }
        m_modelo.ponerBorrando(std::nullopt);
        QTimer::singleShot(0, this, [this] { atenderHojas(); });
    });
    m_confirmacion = caja;
    caja->open();
}

// Called straight from the card's menu. With a confirmation already open the call is dropped, not
// queued, since nothing in the model remembers it.
void FeedContenido::confirmarBloqueo(const FeedBloqueoPendiente &b)
{
    if (m_confirmacion)
        return;
    m_confirmacion = HojasMuro::confirmarBloqueo(m_modelo, b, this);
}

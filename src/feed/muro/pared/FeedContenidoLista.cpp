// The wall screen's list: the wall list with its delegate and rows, the widgets over the rows of
// the trigger, the stories bar, the mood card, the filter chip and the empty wall, the dropped and
// pasted photo, the load-more row and the flying heart of a double click.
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
#include "feed/muro/cultura/TarjetaAnimoMuro.h"

#include "model/chats/FuncionesComunes.h"

#include "kit/TaEsqueletoLista.h"
#include "media/visor/TaVisorArchivos.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBotonGlass.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/texto/TaEstilo.h"
#include "theme/listas/TaFocoSinRepintar.h"
#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaPinturaCopiada.h"
#include "theme/listas/TaPulsarSinDesplazar.h"
#include "theme/listas/TaSeleccionLista.h"
#include "theme/controles/TaSoltarArchivos.h"
#include "theme/cuadros/TaTamanosPendientes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QMimeData>
#include <QAction>
#include <QCollator>
#include <QCompleter>
#include <QElapsedTimer>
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

namespace {

// The surface behind the stories bar's row.
class MarcoTarjeta : public QWidget {
public:
    explicit MarcoTarjeta(QWidget *padre) : QWidget(padre) {}

protected:
    void paintEvent(QPaintEvent *e) override
    {
        // Painted again over the same pixels (the feed shown again), the kept picture is copied:
        // its rounded hairline stroked again was about 1 M instructions.
        TaFormaGuardada::Clave clave;
        clave << size() << TaColor::separador().actual() << TaColor::superficie().actual();
        TaPinturaCopiada::pintar(*this, e, clave.bytes(), [this] { pintarMarco(); }, TaPinturaCopiada::Sitio::mismo);
    }

private:
    void pintarMarco()
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double ancho = std::min<double>(720, width() - 24);
        const QRectF r((width() - ancho) / 2, 6, ancho, height() - 12);
        p.setPen(QPen(TaColor::separador().actual(), 0.5));
        p.setBrush(TaColor::superficie().actual());
        p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), 16, 16);
    }
};

} // namespace

void FeedContenido::construirLista()
{
    m_ultimos = new UltimosComentarios(m_modelo.db(), this);
    m_filas = new ListaMuroModelo(m_modelo, this);
    m_lista = new VistaMuro(this);
    m_lista->setObjectName(QStringLiteral("listaMuro"));
    m_lista->setModel(m_filas);
    m_delegado = new DelegadoMuro(*m_filas, m_lista, m_ultimos);
    m_lista->setItemDelegate(m_delegado);
    taNoRepintarAlEnfocar(m_lista);
    m_anticipar.setSingleShot(true);
    m_anticipar.setInterval(kAnticiparTrasMs);
    connect(&m_anticipar, &QTimer::timeout, this, [this] { m_modelo.anticiparComentarios(m_sobre); });
    m_anticiparSiguiente.setSingleShot(true);
    m_anticiparSiguiente.setInterval(kSiguienteTrasMs);
    connect(&m_anticiparSiguiente, &QTimer::timeout, this, &FeedContenido::anticiparSiguiente);
    m_precargar.setSingleShot(true);
    m_precargar.setInterval(kPrecargarTrasMs);
    connect(&m_precargar, &QTimer::timeout, this, [this] {
        if (isVisible())
            m_modelo.precargarComentarios(postsConComentariosALaVista());
    });
    connect(m_delegado, &DelegadoMuro::punteroSobre, this, [this](const QString &id) {
        m_sobre = id;
        if (id.isEmpty())
            m_anticipar.stop();
        else
            m_anticipar.start();
    });
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setUniformItemSizes(false);
    m_lista->setMouseTracking(true);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    taPulsarSinDesplazar(m_lista);   // the wall holds still under the pointer as a post opens beside it
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista->verticalScrollBar()->setSingleStep(24);
    m_lista->setResizeMode(QListView::Adjust);
    m_lista->viewport()->setAutoFillBackground(false);
    m_lista->setAutoFillBackground(false);
    m_lista->setContextMenuPolicy(Qt::CustomContextMenu);
    // The floating create button stands in a strip of its own under the list (12 + its 36 + 12),
    // so it never covers the card behind it, and the last card scrolls clear of it. The padding is
    // the wall list's alone: the lists inside its rows (the stories bar) would take it too.
    m_lista->setStyleSheet(QStringLiteral("QListView { background: transparent; } QListView#listaMuro { padding-bottom: %1px; }")
                               .arg(kPieFlotante));
    m_pila->addWidget(m_lista);
}

void FeedContenido::construirFilas()
{
    // The rows of the trigger and the stories bar.
    m_composer = new FeedComposerTrigger(m_modelo, m_lista->viewport());
    m_composer->onPublicar = [this] { m_modelo.ponerCreando(true); };
    m_composer->onPublicarConFoto = [this](const FeedImagenElegida &f) {
        m_modelo.ponerFotoNueva(f);
        m_modelo.ponerCreando(true);
    };
    m_composer->onHistoria = [this] { m_modelo.ponerNuevaHistoria(true); };
    m_delegado->altoComposer = [this](double ancho) { return m_composer->altoPara(int(ancho)); };
    m_composer->onReconocer = [this] { m_modelo.ponerReconociendo(true); };
    auto *marco = new MarcoTarjeta(m_lista->viewport());
    auto *mv = new QVBoxLayout(marco);
    mv->setContentsMargins(0, 6, 0, 6);
    m_historias = new FeedHistoriasBarra(m_modelo, marco);
    m_historias->onAbrir = [this](const QString &uid) { m_modelo.ponerSelHistoria(uid); };
    m_historias->onNueva = [this] { m_modelo.ponerNuevaHistoria(true); };
    auto *mh = new QHBoxLayout;
    mh->addStretch(1);
    mh->addWidget(m_historias, 100);
    mh->addStretch(1);
    mv->addLayout(mh);
    m_historias->setMaximumWidth(720 - 24);
    marco->setObjectName(QStringLiteral("filaHistorias"));
    m_animo = new FeedTarjetaAnimoMuro(m_modelo, m_lista->viewport());
    m_animo->onReintentar = [this] { m_modelo.reintentar(); };
    m_animo->onVerEquipo = [this] {
        m_modelo.ponerSeccion(FeedSeccion::cultura);
        m_modelo.ponerSelCultura(FeedCulturaSeccion::animo);
    };
    // Its row is as tall as the card is now: folded, unfolded, or only the failure.
    m_delegado->altoAnimo = [this](double ancho) { return m_animo->altoPara(int(ancho)); };
    connect(m_animo, &FeedTarjetaAnimoMuro::altoCambio, this, [this] {
        if (const int fila = m_filas->filaDe(QStringLiteral("#animo")); fila >= 0)
            emit m_delegado->sizeHintChanged(m_filas->index(fila));
        m_colocar.start();
    });
    // Painted ahead a turn after it is asked for, and again after each change of the model.
    m_animoAdelantado.setSingleShot(true);
    m_animoAdelantado.setInterval(0);
    connect(&m_animoAdelantado, &QTimer::timeout, this, &FeedContenido::pintarAnimoAdelantado);
    connect(&m_modelo, &FeedModelo::cambio, this, [this] {
        if (m_cuadroVigente && !isVisible())
            m_animoAdelantado.start();
    });
    m_chip = new ChipFiltroMuro(m_modelo, m_lista->viewport());
    m_vacio = new VacioMuro(m_modelo, m_lista->viewport());
    connect(m_lista->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        colocarFilas();
        pedirMasSiCerca();
        m_precargar.start();   // once the wall stands still again
    });
    // A page come in at the wall's end goes in once its cards are laid out, in idle turns of about
    // 2 ms (the wheel would stop on 25 first layouts at once); hidden, the list takes it at once.
    m_filas->fijarMedida([this](const FilaMuro &f) {
        return !m_lista->isVisible() || m_delegado->medida(f, m_delegado->anchoVista(), m_modelo.selId() == f.id);
    });
    m_prepararPagina.setSingleShot(true);
    m_prepararPagina.setInterval(0);
    connect(&m_prepararPagina, &QTimer::timeout, this, &FeedContenido::prepararPagina);
    connect(m_filas, &ListaMuroModelo::paginaEnEspera, &m_prepararPagina, qOverload<>(&QTimer::start));
    // After the view laid its rows out again (rows in or out, a row's height, the width).
    m_colocar.setSingleShot(true);
    m_colocar.setInterval(0);
    connect(&m_colocar, &QTimer::timeout, this, &FeedContenido::colocarFilas);
    for (auto senal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(m_filas, senal, &m_colocar, qOverload<>(&QTimer::start));
        connect(m_filas, senal, &m_precargar, qOverload<>(&QTimer::start));
    }
    connect(m_filas, &QAbstractItemModel::modelReset, &m_precargar, qOverload<>(&QTimer::start));
    connect(m_filas, &QAbstractItemModel::dataChanged, &m_colocar, qOverload<>(&QTimer::start));
    connect(m_filas, &QAbstractItemModel::modelReset, &m_colocar, qOverload<>(&QTimer::start));
    // A flying heart goes with its card.
    auto sinSuTarjeta = [this] {
        const QString prefijo = kCorazonVolador + QLatin1Char('.');
        for (QLabel *l : m_lista->viewport()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            if (l->objectName().startsWith(prefijo) && m_filas->filaDe(l->objectName().mid(prefijo.size())) < 0) {
                l->hide();
                l->setObjectName(QString());
                l->deleteLater();
            }
    };
    connect(m_filas, &QAbstractItemModel::rowsRemoved, this, sinSuTarjeta);
    connect(m_filas, &QAbstractItemModel::modelReset, this, sinSuTarjeta);
    m_lista->viewport()->installEventFilter(this);
}

void FeedContenido::construirEntradas()
{
    // Drop a picture anywhere on the wall: the composer opens with it.
    TaSoltarArchivos::aplicar(m_lista->viewport(), true, QStringLiteral("Suelta la foto para publicarla"), 16, false,
                              [this](const QList<QUrl> &urls) {
                                  if (m_modelo.permisos().puedo(FeedPermiso::publicarMuro))
                                      m_composer->soltarArchivos(urls);
                              });

    // Paste a picture (or a copied picture file) on the wall: the composer opens with it.
    auto *pegar = new QAction(QStringLiteral("Pegar una foto para publicarla"), m_lista);
    pegar->setObjectName(QStringLiteral("pegarFoto"));
    pegar->setShortcut(QKeySequence::Paste);
    pegar->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_lista->addAction(pegar);
    connect(pegar, &QAction::triggered, this, [this] { pegarFoto(QApplication::clipboard()->mimeData()); });
}

void FeedContenido::conectarLista()
{
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        // The list moves its current row off a row that leaves (a post deleted while open): no
        // choice of the user's; the detail column finds the post gone and says so.
        if (m_poniendo || !i.isValid() || m_filas->aplicando())
            return;
        if (i.data(ListaMuroModelo::rolTipo).toInt() != int(FilaMuro::Tipo::post))
            return;
        m_modelo.ponerSelId(i.data(ListaMuroModelo::rolId).toString());
    });
    connect(m_lista, &QListView::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = m_lista->indexAt(p);
        if (!i.isValid() || i.data(ListaMuroModelo::rolTipo).toInt() != int(FilaMuro::Tipo::post))
            return;
        QMenu *m = menuDe(i.data(ListaMuroModelo::rolId).toString(), this);
        if (!m)
            return;
        m->setAttribute(Qt::WA_DeleteOnClose);
        m->popup(m_lista->viewport()->mapToGlobal(p));
    });
    connect(m_delegado, &DelegadoMuro::accion, this, &FeedContenido::actuar);
    connect(m_delegado, &DelegadoMuro::dobleClicFoto, this, [this](const QString &id) {
        const FeedPostPtr p = post(id);
        if (!p || !m_modelo.permisos().puedo(FeedPermiso::comentarMuro))
            return;
        corazon(id);
        m_modelo.store().reaccionar(*p, p->likes.contains(m_modelo.miUid()) ? p->likes.value(m_modelo.miUid()) : DisenoPost::corazon());
    });
    connect(m_delegado, &DelegadoMuro::pulsacionLarga, this, [this](const QString &id, QRect fila) {
        if (QMenu *menu = menuDe(id, this))
            MenuPost::popover(menu, m_lista->viewport(), fila, QStringLiteral("popoverPublicacion"));
    });
    connect(m_delegado, &DelegadoMuro::cargarMas, this, [this] { m_modelo.store().cargarMas(); });
    connect(m_delegado, &DelegadoMuro::accionDeslizar, this, &FeedContenido::deslizar);
    connect(&m_modelo.store(), &FeedStore::subidasCambio, this, [this] { m_lista->viewport()->update(); });
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] {
        m_delegado->olvidar();
        m_lista->doItemsLayout();
        refrescar();
    });
}

void FeedContenido::colocarFilas()
{
    // The widgets of the trigger, stories bar, chip and empty rows sit over their rows as
    // children of the viewport (not index widgets: the view deletes those with their row).
    const std::pair<QWidget *, QString> filas[] = {{m_composer, QStringLiteral("#composer")},
                                                    {m_historias->parentWidget(), QStringLiteral("#historias")},
                                                    {m_animo, QStringLiteral("#animo")},
                                                    {m_chip, QStringLiteral("#chip")},
                                                    {m_vacio, QStringLiteral("#vacio")}};
    for (const auto &[w, id] : filas) {
        const int fila = m_filas->filaDe(id);
        const QRect r = fila < 0 ? QRect() : m_lista->visualRect(m_filas->index(fila));
        if (!r.isValid()) {
            w->hide();
            continue;
        }
        if (w->geometry() != r)
            w->setGeometry(r);
        w->show();
    }
}

void FeedContenido::pedirMasSiCerca()
{
    // The load-more row asks for the next page by itself on the plain wall (no filter, order or
    // search), once per page, when it comes within a screen of the view's bottom: the page is
    // laid out in idle turns and goes in while the wheel is still that far off, so a wheel going
    // down meets posts, not the row. Otherwise only its button does.
    const int fila = m_filas->filaDe(QStringLiteral("#mas"));
    FeedStore &s = m_modelo.store();
    if (fila < 0 || s.cargandoMas() || !m_filas->enEspera().isEmpty() || feedHayEstadoActivo(m_modelo)
        || m_limitePedido == s.limite())
        return;
    const QRect vp = m_lista->viewport()->rect();
    if (!m_lista->isVisible() || !vp.adjusted(0, 0, 0, vp.height()).intersects(m_lista->visualRect(m_filas->index(fila))))
        return;
    m_limitePedido = s.limite();
    s.cargarMas();
}

void FeedContenido::prepararPagina()
{
    QElapsedTimer reloj;
    reloj.start();
    const double ancho = m_delegado->anchoVista();
    const QList<FilaMuro> espera = m_filas->enEspera();
    for (const FilaMuro &f : espera) {
        const bool sel = m_modelo.selId() == f.id;
        if (m_delegado->medida(f, ancho, sel))
            continue;
        m_delegado->diseno(f, ancho, sel);
        if (reloj.nsecsElapsed() >= 2'000'000) {
            m_prepararPagina.start();
            return;
        }
    }
    if (!espera.isEmpty())
        refrescar();
}

void FeedContenido::corazon(const QString &postId)
{
    const int fila = m_filas->filaDe(postId);
    if (fila < 0)
        return;
    const QRect r = m_lista->visualRect(m_filas->index(fila));
    const DisenoTarjetaPost &d = m_delegado->diseno(m_filas->filas().at(fila), r.width(), m_lista->selectionModel()->isSelected(m_filas->index(fila)));
    const ZonaTarjeta *z = d.zona(ZonaPost::foto);
    if (!z)
        return;
    // One heart per card at a time: a second double click while it shows writes but adds none.
    const QString nombre = kCorazonVolador + QLatin1Char('.') + postId;
    if (m_lista->viewport()->findChild<QLabel *>(nombre))
        return;
    auto *l = new QLabel(m_lista->viewport());
    l->setObjectName(nombre);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setPixmap(TaIconos::icono(QStringLiteral("heart.fill"), Qt::white, 68).pixmap(68, 68));
    l->resize(68, 68);
    const QPointF c = z->rect.center() + r.topLeft();
    const QPoint inicio(int(c.x()) - 34, int(c.y()) - 34);
    l->move(inicio);
    l->show();
    // It rises 30 points and fades out over 0.7 s; under reduced motion it only shows. The
    // animation and the timer are the label's own: a card or screen that goes takes them along.
    if (const int ms = TaMovimiento::compartido().duracion(700); ms > 0) {
        auto *opacidad = new QGraphicsOpacityEffect(l);
        l->setGraphicsEffect(opacidad);
        auto *a = new QVariantAnimation(l);
        a->setStartValue(0.0);
        a->setEndValue(1.0);
        a->setDuration(ms);
        a->setEasingCurve(TaMovimiento::curvaSalida());
        connect(a, &QVariantAnimation::valueChanged, l, [l, opacidad, inicio](const QVariant &v) {
            const double t = v.toDouble();
            l->move(inicio - QPoint(0, int(30 * t)));
            opacidad->setOpacity(t < 0.6 ? 1.0 : 1.0 - (t - 0.6) / 0.4);
        });
        a->start(QAbstractAnimation::DeleteWhenStopped);
    }
    QTimer::singleShot(700, l, [l] { l->deleteLater(); });
}

void FeedContenido::adelantarCuadro(std::function<bool()> vigente, bool tarjetas)
{
    // Not started, the stack may show another page: the list the first show switches to takes
    // the stack's size now, as it will then.
    if (m_lista->isHidden() && !m_pila->size().isEmpty()) {
        m_lista->resize(m_pila->contentsRect().size());
        taEnviarTamanos(m_lista);
    }
    if (tarjetas)
        m_delegado->adelantarVisibles(vigente);
    m_cuadroVigente = std::move(vigente);
    m_animoAdelantado.start();
}

bool FeedContenido::adelantando() const
{
    return m_animoAdelantado.isActive() || m_delegado->adelantandoVisibles();
}

// The mood card painted once into a picture: its faces and words (colour emoji whose PNGs the
// font engine decodes) and its chart's land in the short texts' memo (TaPintura::textoCorto),
// which the first frame then draws from.
void FeedContenido::pintarAnimoAdelantado()
{
    if (isVisible() || !m_cuadroVigente || !m_cuadroVigente()) {
        m_cuadroVigente = {};
        return;
    }
    if (m_animo->isHidden())
        return;
    colocarFilas();
    TaPintura::pintarAparte(*m_animo);
}

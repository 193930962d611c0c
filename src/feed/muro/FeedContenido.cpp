#include "feed/muro/FeedContenido.h"

#include "feed/FeedBloqueosStore.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedFiltros.h"
#include "feed/FeedHistoriasStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedStore.h"
#include "feed/FeedTexto.h"
#include "feed/muro/CabeceraMuro.h"
#include "feed/muro/CulturaMuro.h"
#include "feed/muro/FeedCampoBusqueda.h"
#include "feed/muro/HojasMuro.h"
#include "feed/muro/ListaMuro.h"
#include "feed/muro/MenuTarjetaPost.h"
#include "feed/muro/PiezasListaMuro.h"

#include "model/FuncionesComunes.h"

#include "chat/TaEsqueletoLista.h"
#include "media/TaVisorArchivos.h"
#include "theme/TaApariencia.h"
#include "theme/TaBotonGlass.h"
#include "theme/TaColor.h"
#include "theme/TaComandosArea.h"
#include "theme/TaErrorPanel.h"
#include "theme/TaEstilo.h"
#include "theme/TaIconos.h"
#include "theme/TaLienzo.h"
#include "theme/TaMenuPopover.h"
#include "theme/TaMovimiento.h"
#include "theme/TaSeleccionLista.h"
#include "theme/TaSoltarArchivos.h"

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

const QString FeedContenido::kCorazonVolador = QStringLiteral("corazonVolador");

namespace {

// The strip under the wall list that holds the floating create button: its 36 and 12 each side.
constexpr int kLadoFlotante = 36;
constexpr int kMargenFlotante = 12;
constexpr int kPieFlotante = kLadoFlotante + 2 * kMargenFlotante;
const QString kNoPublica = QStringLiteral("Tu puesto no puede publicar en el feed. Pídeselo a un administrador.");
const QString kNoHistorias = QStringLiteral("Tu puesto no puede publicar historias. Pídeselo a un administrador.");
const QString kNoReconoce = QStringLiteral("Tu puesto no puede dar reconocimientos. Pídeselo a un administrador.");

QString etiquetaOrden(FeedOrden o)
{
    switch (o) {
    case FeedOrden::recientes:
        return QStringLiteral("Más recientes");
    case FeedOrden::antiguas:
        return QStringLiteral("Más antiguas");
    case FeedOrden::comentadas:
        return QStringLiteral("Más comentadas");
    case FeedOrden::reaccionadas:
        return QStringLiteral("Más reaccionadas");
    case FeedOrden::confirmadas:
        return QStringLiteral("Más confirmaciones");
    }
    return {};
}

QString simboloOrden(FeedOrden o)
{
    switch (o) {
    case FeedOrden::recientes:
        return QStringLiteral("arrow.down");
    case FeedOrden::antiguas:
        return QStringLiteral("arrow.up");
    case FeedOrden::comentadas:
        return QStringLiteral("bubble.left");
    case FeedOrden::reaccionadas:
        return QStringLiteral("heart");
    case FeedOrden::confirmadas:
        return QStringLiteral("checkmark.seal");
    }
    return {};
}

constexpr std::array<FeedFiltro, 13> kFiltros = {
    FeedFiltro::todo,       FeedFiltro::fijados,   FeedFiltro::sinConfirmar,    FeedFiltro::comunicados, FeedFiltro::noticias,
    FeedFiltro::logros,     FeedFiltro::eventos,   FeedFiltro::bienvenidas,     FeedFiltro::reconocimientos,
    FeedFiltro::conFoto,    FeedFiltro::dirigidas, FeedFiltro::guardados,       FeedFiltro::mios};
constexpr std::array<FeedOrden, 5> kOrdenes = {FeedOrden::recientes, FeedOrden::antiguas, FeedOrden::comentadas,
                                               FeedOrden::reaccionadas, FeedOrden::confirmadas};

QToolButton *botonBarra(const QString &objeto, QWidget *padre)
{
    auto *b = new QToolButton(padre);
    b->setObjectName(objeto);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The surface behind the stories bar's row.
class MarcoTarjeta : public QWidget {
public:
    explicit MarcoTarjeta(QWidget *padre) : QWidget(padre) {}

protected:
    void paintEvent(QPaintEvent *) override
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

FeedContenido::FeedContenido(FeedModelo &modelo, PiezasMuro piezas, QWidget *parent)
    : QWidget(parent), m_modelo(modelo), m_piezas(std::move(piezas))
{
    setObjectName(QStringLiteral("feedContenido"));
    taLienzo(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 12, 0, 0);
    v->setSpacing(6);

    // Title, subtitle and search.
    auto *cab = new QHBoxLayout;
    cab->setContentsMargins(16, 0, 12, 0);
    auto *titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    m_titulo = new QLabel(QStringLiteral("Feed"), this);
    m_titulo->setObjectName(QStringLiteral("tituloFeed"));
    taEstilo(m_titulo, TaEstilo::titulo2);
    m_subtitulo = new QLabel(this);
    m_subtitulo->setObjectName(QStringLiteral("subtituloFeed"));
    taEstilo(m_subtitulo, TaEstilo::leyenda1, TaColor::etiqueta2());
    // A subtitle longer than the room beside the search ends in "…" (whole in its tooltip)
    // instead of widening the header past the column and pushing the search out of it.
    m_subtitulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_subtitulo->installEventFilter(this);
    titulos->addWidget(m_titulo);
    titulos->addWidget(m_subtitulo);
    cab->addLayout(titulos, 1);
    m_busqueda = new FeedCampoBusqueda(QStringLiteral("Buscar en el feed"), false, this);
    m_busqueda->setObjectName(QStringLiteral("buscarFeed"));
    m_busqueda->setMinimumWidth(200);
    m_busqueda->setMaximumWidth(280);
    m_modeloSugerencias = new QStringListModel(this);
    m_completador = new QCompleter(m_modeloSugerencias, this);
    m_completador->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completador->setCaseSensitivity(Qt::CaseInsensitive);
    m_completador->setWidget(m_busqueda);
    cab->addWidget(m_busqueda);
    v->addLayout(cab);

    // Toolbar: section, filter and sort, create.
    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(12, 0, 12, 0);
    barra->setSpacing(4);
    m_seccionMuro = botonBarra(QStringLiteral("feed.lista.seccion.muro"), this);
    m_seccionCultura = botonBarra(QStringLiteral("feed.lista.seccion.cultura"), this);
    for (QToolButton *b : {m_seccionMuro, m_seccionCultura}) {
        b->setCheckable(true);
        b->setToolTip(QStringLiteral("Muro o Cultura"));
        b->setMinimumWidth(95);
    }
    m_seccionMuro->setText(QStringLiteral("Muro"));
    m_seccionCultura->setText(QStringLiteral("Cultura"));
    barra->addWidget(m_seccionMuro);
    barra->addWidget(m_seccionCultura);
    barra->addSpacing(8);
    m_filtro = botonBarra(QStringLiteral("feed.lista.filtro"), this);
    m_filtro->setToolTip(QStringLiteral("Filtrar y ordenar el feed"));
    m_filtro->setPopupMode(QToolButton::InstantPopup);
    auto *menuFiltro = new QMenu(m_filtro);
    m_filtro->setMenu(menuFiltro);
    connect(menuFiltro, &QMenu::aboutToShow, this, [this, menuFiltro] {
        menuFiltro->clear();
        menuFiltro->addSection(QStringLiteral("Filtrar"));
        for (FeedFiltro f : kFiltros) {
            QAction *a = menuFiltro->addAction(TaIconos::icono(feedIconoFiltro(f), TaColor::etiqueta().actual(), 16),
                                               feedEtiquetaFiltro(f));
            a->setCheckable(true);
            a->setChecked(m_modelo.filtro() == f);
            connect(a, &QAction::triggered, this, [this, f] { m_modelo.ponerFiltro(f); });
        }
        menuFiltro->addSection(QStringLiteral("Ordenar"));
        for (FeedOrden o : kOrdenes) {
            QAction *a = menuFiltro->addAction(TaIconos::icono(simboloOrden(o), TaColor::etiqueta().actual(), 16), etiquetaOrden(o));
            a->setCheckable(true);
            a->setChecked(m_modelo.orden() == o);
            connect(a, &QAction::triggered, this, [this, o] { m_modelo.ponerOrden(o); });
        }
    });
    barra->addWidget(m_filtro);
    barra->addStretch(1);
    m_crear = botonBarra(QStringLiteral("feed.lista.crear"), this);
    m_crear->setText(QStringLiteral("Crear"));
    m_crear->setToolTip(QStringLiteral("Crear (Ctrl+N)"));
    m_crear->setPopupMode(QToolButton::InstantPopup);
    auto *desplegable = new QMenu(m_crear);
    m_crear->setMenu(desplegable);
    connect(desplegable, &QMenu::aboutToShow, this, [this, desplegable] {
        desplegable->clear();
        qDeleteAll(desplegable->findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
        QMenu *m = menuCrear(desplegable);
        for (QAction *a : m->actions())
            desplegable->addAction(a);
        desplegable->addSeparator();
        QAction *resumen = desplegable->addAction(TaIconos::icono(QStringLiteral("doc.text"), TaColor::etiqueta2().actual(), 16),
                                                QStringLiteral("Generar resumen del equipo"));
        resumen->setEnabled(false);
        resumen->setToolTip(QStringLiteral("Requiere la función generarResumen del servicio (aún no enlazada en Linux)"));
    });
    desplegable->setToolTipsVisible(true);
    barra->addWidget(m_crear);
    v->addLayout(barra);

    // The action-error banner.
    m_banner = new QFrame(this);
    m_banner->setObjectName(QStringLiteral("bannerAccion"));
    m_banner->setAutoFillBackground(true);
    auto *hb = new QHBoxLayout(m_banner);
    hb->setContentsMargins(16, 12, 16, 12);
    hb->setSpacing(8);
    auto *aviso = new QLabel(m_banner);
    aviso->setPixmap(TaIconos::icono(QStringLiteral("exclamationmark.triangle.fill"), TaColor::naranja().actual(), 14)
                         .pixmap(14, 14));
    aviso->setAlignment(Qt::AlignTop);
    hb->addWidget(aviso, 0, Qt::AlignTop);
    m_textoBanner = new QLabel(m_banner);
    m_textoBanner->setObjectName(QStringLiteral("textoBanner"));
    m_textoBanner->setWordWrap(true);
    m_textoBanner->setTextFormat(Qt::PlainText);
    taEstilo(m_textoBanner, TaEstilo::nota, TaColor::etiqueta());
    hb->addWidget(m_textoBanner, 1);
    auto *entendido = new QPushButton(QStringLiteral("Entendido"), m_banner);
    entendido->setObjectName(QStringLiteral("entendido"));
    entendido->setFlat(true);
    entendido->setCursor(Qt::PointingHandCursor);
    taEstilo(entendido, TaEstilo::nota, TaColor::marca());
    hb->addWidget(entendido, 0, Qt::AlignTop);
    connect(entendido, &QPushButton::clicked, this, [this] {
        m_modelo.store().limpiarErrorAccion();
        m_modelo.historias().ponerErrorFoto(std::nullopt);
    });
    v->addWidget(m_banner);

    // The content: error panel, loading placeholder, wall list or culture index.
    m_pila = new QStackedWidget(this);
    m_pila->setObjectName(QStringLiteral("contenidoFeed"));
    m_panelError = new TaErrorPanel(QString(), QStringLiteral("No se pudo cargar el Feed"),
                                    [this] { m_modelo.store().start(m_modelo.empresaId(), m_modelo.miUid()); }, this);
    m_panelError->setObjectName(QStringLiteral("errorFeed"));
    m_textoError = static_cast<TaErrorPanel *>(m_panelError)->etiquetaMensaje();
    m_pila->addWidget(m_panelError);
    m_esqueleto = new FeedEsqueletoPost(this);
    m_pila->addWidget(m_esqueleto);

    m_ultimos = new UltimosComentarios(modelo.db(), this);
    m_filas = new ListaMuroModelo(modelo, this);
    m_lista = new VistaMuro(this);
    m_lista->setObjectName(QStringLiteral("listaMuro"));
    m_lista->setModel(m_filas);
    m_delegado = new DelegadoMuro(*m_filas, m_lista, m_ultimos);
    m_lista->setItemDelegate(m_delegado);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setUniformItemSizes(false);
    m_lista->setMouseTracking(true);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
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

    // The culture index: one section headed "Cultura", a row per section with its live summary.
    m_paginaCultura = new QWidget(this);
    auto *vc = new QVBoxLayout(m_paginaCultura);
    vc->setContentsMargins(12, 4, 12, 0);
    vc->setSpacing(4);
    auto *cabCultura = new QLabel(QStringLiteral("Cultura"), m_paginaCultura);
    cabCultura->setObjectName(QStringLiteral("cabeceraIndiceCultura"));
    cabCultura->setContentsMargins(6, 0, 0, 0);
    taEstilo(cabCultura, TaEstilo::seccion, TaColor::etiqueta2());
    vc->addWidget(cabCultura);
    m_cultura = new QListWidget(m_paginaCultura);
    m_cultura->setObjectName(QStringLiteral("indiceCultura"));
    m_cultura->setFrameShape(QFrame::NoFrame);
    m_cultura->setCursor(Qt::PointingHandCursor);
    m_cultura->setMouseTracking(true);
    m_cultura->setItemDelegate(new DelegadoIndiceCultura(m_cultura));
    m_cultura->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    m_cultura->viewport()->setAutoFillBackground(false);
    for (FeedCulturaSeccion s : kFeedCulturaSecciones) {
        auto *it = new QListWidgetItem(feedTituloCultura(s), m_cultura);
        it->setData(Qt::UserRole, int(s));
        it->setData(Qt::AccessibleTextRole, feedTituloCultura(s));
    }
    vc->addWidget(m_cultura, 1);
    m_pila->addWidget(m_paginaCultura);
    v->addWidget(m_pila, 1);

    // The rows of the trigger and the stories bar.
    m_composer = new FeedComposerTrigger(modelo, m_lista->viewport());
    m_composer->onPublicar = [this] { m_modelo.ponerCreando(true); };
    m_composer->onPublicarConFoto = [this](const FeedImagenElegida &f) {
        m_modelo.ponerFotoNueva(f);
        m_modelo.ponerCreando(true);
    };
    m_composer->onHistoria = [this] { m_modelo.ponerNuevaHistoria(true); };
    m_composer->onReconocer = [this] { m_modelo.ponerReconociendo(true); };
    auto *marco = new MarcoTarjeta(m_lista->viewport());
    auto *mv = new QVBoxLayout(marco);
    mv->setContentsMargins(0, 6, 0, 6);
    m_historias = new FeedHistoriasBarra(modelo, marco);
    m_historias->onAbrir = [this](const QString &uid) { m_modelo.ponerSelHistoria(uid); };
    m_historias->onNueva = [this] { m_modelo.ponerNuevaHistoria(true); };
    auto *mh = new QHBoxLayout;
    mh->addStretch(1);
    mh->addWidget(m_historias, 100);
    mh->addStretch(1);
    mv->addLayout(mh);
    m_historias->setMaximumWidth(720 - 24);
    marco->setObjectName(QStringLiteral("filaHistorias"));
    m_animo = new FeedTarjetaAnimoMuro(modelo, m_lista->viewport());
    m_animo->onReintentar = [this] { m_modelo.reintentar(); };
    m_animo->onVerEquipo = [this] {
        m_modelo.ponerSeccion(FeedSeccion::cultura);
        m_modelo.ponerSelCultura(FeedCulturaSeccion::animo);
    };
    m_chip = new ChipFiltroMuro(modelo, m_lista->viewport());
    m_vacio = new VacioMuro(modelo, m_lista->viewport());
    connect(m_lista->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        colocarFilas();
        pedirMasSiSeVe();
    });
    // After the view laid its rows out again (rows in or out, a row's height, the width).
    m_colocar.setSingleShot(true);
    m_colocar.setInterval(0);
    connect(&m_colocar, &QTimer::timeout, this, &FeedContenido::colocarFilas);
    for (auto senal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_filas, senal, &m_colocar, qOverload<>(&QTimer::start));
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

    // The floating create button and the block notice, over the content.
    m_flotante = new TaBotonGlass(TaGlassForma::circulo(), std::nullopt, std::nullopt, this);
    m_flotante->setObjectName(QStringLiteral("crearFlotante"));
    m_flotante->setSimbolo(QStringLiteral("plus"));
    m_flotante->setToolTip(QStringLiteral("Crear (Ctrl+N)"));
    m_flotante->setAccessibleName(QStringLiteral("Crear publicación, reconocimiento o historia"));
    m_flotante->setCursor(Qt::PointingHandCursor);
    m_flotante->setFixedSize(kLadoFlotante, kLadoFlotante);
    connect(m_flotante, &QAbstractButton::clicked, this, [this] {
        QMenu *m = menuCrear(this);
        m->setAttribute(Qt::WA_DeleteOnClose);
        m->popup(m_flotante->mapToGlobal(QPoint(0, -m->sizeHint().height())));
    });
    m_aviso = new QFrame(this);
    m_aviso->setObjectName(QStringLiteral("avisoBloqueo"));
    m_aviso->setAutoFillBackground(true);
    auto *ha = new QHBoxLayout(m_aviso);
    ha->setContentsMargins(14, 8, 10, 8);
    auto *mano = new QLabel(m_aviso);
    mano->setPixmap(TaIconos::icono(QStringLiteral("hand.raised.fill"), TaColor::etiqueta().actual(), 14).pixmap(14, 14));
    ha->addWidget(mano);
    m_textoAviso = new QLabel(m_aviso);
    m_textoAviso->setObjectName(QStringLiteral("textoAviso"));
    m_textoAviso->setTextFormat(Qt::PlainText);
    taEstilo(m_textoAviso, TaEstilo::nota, TaColor::etiqueta());
    ha->addWidget(m_textoAviso);
    auto *cerrarAviso = new QPushButton(QStringLiteral("Cerrar"), m_aviso);
    cerrarAviso->setObjectName(QStringLiteral("cerrarAviso"));
    cerrarAviso->setFlat(true);
    cerrarAviso->setCursor(Qt::PointingHandCursor);
    taEstilo(cerrarAviso, TaEstilo::nota, TaColor::marca());
    ha->addWidget(cerrarAviso);
    connect(cerrarAviso, &QPushButton::clicked, this, [this] { m_modelo.bloqueos().ponerAviso(std::nullopt); });
    m_aviso->hide();
    m_tiempoAviso.setSingleShot(true);
    m_tiempoAviso.setInterval(4000);
    // The notice's timer belongs to this screen: once the screen is gone it does nothing.
    connect(&m_tiempoAviso, &QTimer::timeout, this, [this] { m_modelo.bloqueos().ponerAviso(std::nullopt); });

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

    // The create entries with keys: Ctrl+Shift+R and Ctrl+Shift+H answer anywhere in the window
    // while the wall shows, whether or not a create menu was opened; a disabled one does not react.
    m_accionReconocer = new QAction(QStringLiteral("Reconocer a un compañero"), this);
    m_accionReconocer->setObjectName(QStringLiteral("crearReconocimiento"));
    m_accionReconocer->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    m_accionHistoria = new QAction(QStringLiteral("Nueva historia"), this);
    m_accionHistoria->setObjectName(QStringLiteral("crearHistoria"));
    m_accionHistoria->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    for (QAction *a : {m_accionReconocer, m_accionHistoria}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(m_accionReconocer, &QAction::triggered, this, [this] {
        if (m_modelo.permisos().puedo(FeedPermiso::reconocer))
            m_modelo.ponerReconociendo(true);
    });
    connect(m_accionHistoria, &QAction::triggered, this, [this] {
        if (m_modelo.permisos().puedo(FeedPermiso::publicarHistorias))
            m_modelo.ponerNuevaHistoria(true);
    });

    m_comandos = new TaComandosArea(this);

    // Wiring.
    connect(m_seccionMuro, &QToolButton::clicked, this, [this] { m_modelo.ponerSeccion(FeedSeccion::muro); });
    connect(m_seccionCultura, &QToolButton::clicked, this, [this] { m_modelo.ponerSeccion(FeedSeccion::cultura); });
    connect(m_busqueda, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_modelo.ponerBusqueda(t);
        const QStringList s = sugerencias();
        m_modeloSugerencias->setStringList(s);
        if (!s.isEmpty())
            m_completador->complete();
        else if (m_completador->popup())
            m_completador->popup()->hide();
    });
    connect(m_completador, qOverload<const QModelIndex &>(&QCompleter::activated), this, [this](const QModelIndex &i) {
        // The suggestion's row names a member: the search becomes the member's name.
        const QString t = i.data().toString();
        const QString nombre = t.section(QStringLiteral(" · "), 0, 0);
        m_busqueda->setText(nombre);
        m_modelo.ponerBusqueda(nombre);
    });
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        // The list moves its current row off a row that leaves (a post deleted while open): no
        // choice of the user's; the detail column finds the post gone and says so.
        if (m_poniendo || !i.isValid() || m_filas->aplicando())
            return;
        if (i.data(ListaMuroModelo::rolTipo).toInt() != int(FilaMuro::Tipo::post))
            return;
        m_modelo.ponerSelId(i.data(ListaMuroModelo::rolId).toString());
    });
    connect(m_cultura, &QListWidget::currentRowChanged, this, [this](int fila) {
        if (m_poniendo || fila < 0)
            return;
        m_modelo.ponerSelCultura(FeedCulturaSeccion(m_cultura->item(fila)->data(Qt::UserRole).toInt()));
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
        QMenu *menu = menuDe(id, this);
        if (!menu)
            return;
        // The popover's rows: the menu's entries, a submenu's entries after it.
        QList<QAction *> acciones;
        for (QAction *a : menu->actions()) {
            if (a->menu()) {
                for (QAction *b : a->menu()->actions())
                    if (!b->isSeparator())
                        acciones << b;
                continue;
            }
            acciones << a;
        }
        auto *ancla = new QWidget(m_lista->viewport());
        ancla->setAttribute(Qt::WA_TransparentForMouseEvents);
        ancla->setGeometry(fila);
        ancla->show();
        auto *pop = new TaMenuPopover(acciones, ancla);
        pop->setObjectName(QStringLiteral("popoverPublicacion"));
        connect(pop, &TaMenuPopover::cerrado, this, [ancla, menu] {
            ancla->deleteLater();
            menu->deleteLater();
        });
        pop->abrir();
    });
    connect(m_delegado, &DelegadoMuro::cargarMas, this, [this] { m_modelo.store().cargarMas(); });
    connect(m_delegado, &DelegadoMuro::accionDeslizar, this, &FeedContenido::deslizar);
    connect(&m_modelo.store(), &FeedStore::subidasCambio, this, [this] { m_lista->viewport()->update(); });
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] {
        m_delegado->olvidar();
        m_lista->doItemsLayout();
        refrescar();
    });
    connect(&modelo, &FeedModelo::cambio, this, &FeedContenido::refrescar);
    refrescar();
}

FeedContenido::~FeedContenido()
{
    // Sheets and confirmations belong to this screen: they go with it.
    delete m_hoja.data();
    delete m_confirmacion.data();
}

FeedPostPtr FeedContenido::post(const QString &id) const { return m_modelo.store().porId(id); }

QDialog *FeedContenido::hojaAbierta() const
{
    if (m_confirmacion)
        return m_confirmacion;
    return m_hoja;
}

QStringList FeedContenido::sugerencias() const
{
    const QString t = m_modelo.busqueda().trimmed();
    if (t.size() < 2)
        return {};
    const QString q = taPlegar(t).trimmed();
    QStringList r;
    for (const FeedMiembro &m : m_modelo.directorio().miembros()) {
        if (m.nombreFold == q || !m.nombreFold.contains(q))
            continue;
        r << (m.puesto.isEmpty() ? m.nombre : m.nombre + QStringLiteral(" · ") + m.puesto);
        if (r.size() == 6)
            break;
    }
    if (r.size() >= 6)
        r = r.mid(0, 5);
    return r;
}

QString FeedContenido::etiquetaFiltro() const
{
    const bool filtro = m_modelo.filtro() != FeedFiltro::todo, orden = m_modelo.orden() != FeedOrden::recientes;
    if (!filtro && !orden)
        return QStringLiteral("Filtrar");
    if (filtro && !orden)
        return feedEtiquetaFiltro(m_modelo.filtro());
    if (!filtro)
        return etiquetaOrden(m_modelo.orden());
    return QStringLiteral("Filtrado");
}

QMenu *FeedContenido::menuCrear(QWidget *padre)
{
    auto *m = new QMenu(padre);
    m->setToolTipsVisible(true);
    const FeedPermisos &per = m_modelo.permisos();
    QAction *publicar = m->addAction(TaIconos::icono(QStringLiteral("square.and.pencil"), TaColor::etiqueta().actual(), 16),
                                     QStringLiteral("Nueva publicación"));
    const bool puede = per.puedo(FeedPermiso::publicarMuro);
    publicar->setEnabled(puede);
    if (!puede)
        publicar->setToolTip(kNoPublica);
    connect(publicar, &QAction::triggered, this, [this] { m_modelo.ponerCreando(true); });
    // The two entries with keys are the screen's own actions, their permissions asked afresh.
    actualizarAccionesCrear();
    m->addAction(m_accionReconocer);
    m->addAction(m_accionHistoria);
    return m;
}

void FeedContenido::actualizarAccionesCrear()
{
    const FeedPermisos &per = m_modelo.permisos();
    const QColor tinta = TaColor::etiqueta().actual();
    const struct {
        QAction *accion;
        const char *simbolo;
        FeedPermiso permiso;
        const QString &no;
    } entradas[] = {{m_accionReconocer, "rosette", FeedPermiso::reconocer, kNoReconoce},
                    {m_accionHistoria, "circle.dashed.inset.filled", FeedPermiso::publicarHistorias, kNoHistorias}};
    for (const auto &e : entradas) {
        const bool puede = per.puedo(e.permiso);
        e.accion->setIcon(TaIconos::icono(QString::fromLatin1(e.simbolo), tinta, 16));
        if (e.accion->isEnabled() != puede)
            e.accion->setEnabled(puede);
        e.accion->setToolTip(puede ? QString() : e.no);
    }
}

void FeedContenido::refrescar()
{
    FeedStore &s = m_modelo.store();
    const bool cultura = m_modelo.seccion() == FeedSeccion::cultura;
    // Subtitle, search prompt, toolbar.
    const QString sub = m_modelo.empresaId().isEmpty() ? QString() : m_modelo.subtitulo();
    if (m_subtituloCompleto != sub) {
        m_subtituloCompleto = sub;
        ponerSubtitulo();
    }
    m_busqueda->setPlaceholderText(cultura ? QStringLiteral("Buscar en cultura") : QStringLiteral("Buscar en el feed"));
    if (m_busqueda->text() != m_modelo.busqueda())
        m_busqueda->setText(m_modelo.busqueda());
    m_seccionMuro->setChecked(!cultura);
    m_seccionCultura->setChecked(cultura);
    const QColor tinta = TaColor::etiqueta().actual();
    // The segmented picker: the chosen section on the brand's wash, in its ink.
    const TaColor marca = TaColor::marca();
    const QString estilo = QStringLiteral("QToolButton { color: %1; border-radius: 6px; padding: 3px 8px; }"
                                          "QToolButton:checked { background: %2; color: %3; }")
                               .arg(tinta.name(QColor::HexArgb), TaColor::tinte(marca).actual().name(QColor::HexArgb),
                                    TaColor::textoBadge(marca).actual().name(QColor::HexArgb));
    for (QToolButton *b : {m_seccionMuro, m_seccionCultura, m_filtro, m_crear})
        if (b->styleSheet() != estilo)
            b->setStyleSheet(estilo);
    m_seccionMuro->setIcon(TaIconos::icono(QStringLiteral("newspaper"), cultura ? tinta : TaColor::textoBadge(marca).actual(), 16));
    m_seccionCultura->setIcon(TaIconos::icono(QStringLiteral("party.popper"), cultura ? TaColor::textoBadge(marca).actual() : tinta, 16));
    m_filtro->setText(etiquetaFiltro());
    m_filtro->setIcon(TaIconos::icono(QStringLiteral("line.3.horizontal.decrease.circle"), tinta, 16));
    m_filtro->setEnabled(!cultura);
    m_crear->setIcon(TaIconos::icono(QStringLiteral("plus"), tinta, 16));
    actualizarAccionesCrear();
    m_flotante->setVisible(!cultura);

    // The banner: the store's text first, then the story photo's.
    const std::optional<QString> &error = s.errorAccion() ? s.errorAccion() : m_modelo.historias().errorFoto();
    m_banner->setVisible(error.has_value());
    if (error && m_textoBanner->text() != *error)
        m_textoBanner->setText(*error);
    QPalette pal = m_banner->palette();
    pal.setColor(QPalette::Window, TaColor::tinte(TaColor::naranja()).actual());
    m_banner->setPalette(pal);

    // The content.
    QWidget *cual = m_lista;
    if (cultura)
        cual = m_paginaCultura;
    else if (s.error() && s.posts().isEmpty()) {
        cual = m_panelError;
        m_textoError->setText(QStringLiteral("Revisa tu conexión; seguimos reintentando.\n") + *s.error());
    } else if (s.cargando() && s.posts().isEmpty())
        cual = m_esqueleto;
    if (m_pila->currentWidget() != cual)
        m_pila->setCurrentWidget(cual);

    m_ultimos->fijarEmpresa(m_modelo.empresaId());
    m_filas->refrescar();
    m_composer->refrescar();
    m_historias->refrescar();
    m_animo->refrescar();
    m_chip->refrescar();
    m_vacio->refrescar();
    colocarFilas();   // the rows of the trigger and the stories bar hold their widgets
    // A post the model asks to be shown: scrolled to the top a moment later, then forgotten.
    if (m_modelo.irA() && !m_yendo) {
        m_yendo = true;
        QTimer::singleShot(80, this, [this] {
            m_yendo = false;
            if (!m_modelo.irA())
                return;
            const int fila = m_filas->filaDe(*m_modelo.irA());
            if (fila >= 0)
                m_lista->scrollTo(m_filas->index(fila), QAbstractItemView::PositionAtTop);
            m_modelo.ponerIrA(std::nullopt);
        });
    }
    QTimer::singleShot(0, this, [this] { pedirMasSiSeVe(); });

    // The list's current row follows the model's selection.
    const std::optional<QString> &sel = m_modelo.selId();
    const int fila = sel ? m_filas->filaDe(*sel) : -1;
    taSeguirFila(m_lista, fila, m_poniendo);
    // The index's summary lines, live from the stores.
    for (int i = 0; i < m_cultura->count(); ++i) {
        QListWidgetItem *it = m_cultura->item(i);
        const QString detalle = feedDetalleCultura(FeedCulturaSeccion(it->data(Qt::UserRole).toInt()), m_modelo);
        if (it->data(DelegadoIndiceCultura::rolDetalle).toString() != detalle) {
            it->setData(DelegadoIndiceCultura::rolDetalle, detalle);
            it->setData(Qt::AccessibleTextRole, it->text() + QStringLiteral(", ") + detalle);
        }
    }
    const int filaCultura = m_modelo.selCultura() ? int(*m_modelo.selCultura()) : -1;
    if (m_cultura->currentRow() != filaCultura) {
        m_poniendo = true;
        m_cultura->setCurrentRow(filaCultura);
        m_poniendo = false;
    }
    const QString claveSel = (sel ? *sel : QString()) + QLatin1Char('|') + feedIdSeccion(m_modelo.seccion());
    if (claveSel != m_claveSeleccion) {
        m_claveSeleccion = claveSel;
        sincronizarComandos();
    }
    mostrarAviso();
    atenderHojas();
    colocarFlotantes();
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

void FeedContenido::pedirMasSiSeVe()
{
    // The load-more row asks for the next page by itself when it comes into view on the plain
    // wall (no filter, order or search), once per page; otherwise only its button does.
    const int fila = m_filas->filaDe(QStringLiteral("#mas"));
    FeedStore &s = m_modelo.store();
    if (fila < 0 || s.cargandoMas() || feedHayEstadoActivo(m_modelo) || m_limitePedido == s.limite())
        return;
    if (!m_lista->isVisible() || !m_lista->viewport()->rect().intersects(m_lista->visualRect(m_filas->index(fila))))
        return;
    m_limitePedido = s.limite();
    s.cargarMas();
}

void FeedContenido::sincronizarComandos()
{
    m_comandos->tituloNuevo = QStringLiteral("Nueva publicación");
    m_comandos->nuevo = [this] {
        if (m_modelo.permisos().puedo(FeedPermiso::publicarMuro))
            m_modelo.ponerCreando(true);
    };
    m_comandos->tituloNuevoAlterno = QStringLiteral("Reconocer a un compañero…");
    m_comandos->nuevoAlterno = [this] {
        if (m_modelo.permisos().puedo(FeedPermiso::reconocer))
            m_modelo.ponerReconociendo(true);
    };
    QPointer<QLineEdit> campo(m_busqueda);
    m_comandos->buscar = [campo] {
        if (campo)
            campo->setFocus(Qt::ShortcutFocusReason);
    };
    m_comandos->tituloEliminar = QStringLiteral("Eliminar publicación");
    const FeedPostPtr p = m_modelo.seleccionado();
    if (p && (p->autorUid == m_modelo.miUid() || m_modelo.permisos().puedo(FeedPermiso::moderarMuro))) {
        const FeedPost copia = *p;
        m_comandos->eliminar = [this, copia] { m_modelo.ponerBorrando(copia); };
    } else
        m_comandos->eliminar = nullptr;
}

void FeedContenido::atenderHojas()
{
    if (m_hoja || m_confirmacion)
        return;
    FeedModelo &m = m_modelo;
    auto abrir = [this](QDialog *d, const QString &tipo, std::function<void()> alCerrar) {
        m_hoja = d;
        m_tipoHoja = tipo;
        connect(d, &QDialog::finished, this, [this, alCerrar] {
            m_tipoHoja.clear();
            alCerrar();
            // Another request may be waiting.
            QTimer::singleShot(0, this, [this] { atenderHojas(); });
        });
        d->open();
    };
    if (m.borrando()) {
        confirmarEliminar(*m.borrando());
        return;
    }
    if (m.creando()) {
        abrir(HojasMuro::nuevaPublicacion(m, m_piezas, this), QStringLiteral("crear"), [&m] {
            m.ponerCreando(false);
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
        // The photo opens in the app's viewer window; the request is answered at once.
        const FeedPost p = *m.fotoFeed();
        m.ponerFotoFeed(std::nullopt);
        TaVisorArchivos::abrir(p.imagenUrl, QStringLiteral("Foto de ") + m.directorio().nombreVisible(p.autorUid, p.autorReal),
                               QStringLiteral("image/jpeg"), this);
    }
}

void FeedContenido::confirmarEliminar(const FeedPost &p)
{
    auto *caja = new QMessageBox(QMessageBox::Warning, QStringLiteral("¿Eliminar publicación?"),
                                 QStringLiteral("¿Eliminar publicación?"), QMessageBox::NoButton, this);
    caja->setInformativeText(QStringLiteral("Esta acción no se puede deshacer. También se borran sus comentarios."));
    caja->setObjectName(QStringLiteral("confirmarEliminar"));
    QPushButton *si = caja->addButton(QStringLiteral("Eliminar"), QMessageBox::DestructiveRole);
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    caja->setAttribute(Qt::WA_DeleteOnClose);
    const FeedPost post = p;
    connect(caja, &QMessageBox::finished, this, [this, caja, si, post] {
        if (caja->clickedButton() == static_cast<QAbstractButton *>(si)) {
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

void FeedContenido::confirmarBloqueo(const FeedBloqueoPendiente &b)
{
    if (m_confirmacion)
        return;
    m_confirmacion = HojasMuro::confirmarBloqueo(m_modelo, b, this);
}

void FeedContenido::mostrarAviso()
{
    const std::optional<QString> &a = m_modelo.bloqueos().aviso();
    if (!a) {
        m_avisoMostrado.clear();
        m_tiempoAviso.stop();
        m_aviso->hide();
        return;
    }
    if (*a != m_avisoMostrado) {
        // A new text restarts the four seconds; the same one set again does not.
        m_avisoMostrado = *a;
        m_textoAviso->setText(*a);
        m_tiempoAviso.start();
    }
    QPalette pal = m_aviso->palette();
    pal.setColor(QPalette::Window, TaColor::superficieFlotante().actual());
    m_aviso->setPalette(pal);
    m_aviso->adjustSize();
    m_aviso->show();
    m_aviso->raise();
    colocarFlotantes();
}

void FeedContenido::colocarFlotantes()
{
    const QRect zona = m_pila->geometry();
    m_flotante->move(zona.right() + 1 - kMargenFlotante - m_flotante->width(), zona.bottom() + 1 - kMargenFlotante - m_flotante->height());
    m_flotante->raise();
    if (m_aviso->isVisible())
        m_aviso->move(zona.center().x() - m_aviso->width() / 2, zona.top() + 8);
}

void FeedContenido::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    colocarFlotantes();
    m_colocar.start();
}

void FeedContenido::ponerSubtitulo()
{
    // Before its first layout the label has no width of its own: the whole text.
    const QString visible = m_subtitulo->isVisible()
                                ? m_subtitulo->fontMetrics().elidedText(m_subtituloCompleto, Qt::ElideRight, m_subtitulo->contentsRect().width())
                                : m_subtituloCompleto;
    if (m_subtitulo->text() != visible)
        m_subtitulo->setText(visible);
    m_subtitulo->setToolTip(visible == m_subtituloCompleto ? QString() : m_subtituloCompleto);
}

bool FeedContenido::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_subtitulo) {
        if (evento->type() == QEvent::Resize || evento->type() == QEvent::Show)
            ponerSubtitulo();
        return QWidget::eventFilter(objeto, evento);
    }
    if (objeto == m_lista->viewport() && (evento->type() == QEvent::Resize || evento->type() == QEvent::LayoutRequest))
        m_colocar.start();
    return QWidget::eventFilter(objeto, evento);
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

void FeedContenido::pegarFoto(const QMimeData *datos)
{
    if (!datos || !(datos->hasImage() || datos->hasUrls()) || !m_modelo.permisos().puedo(FeedPermiso::publicarMuro))
        return;
    // Read off the GUI thread; nothing once the screen is gone.
    QPointer<FeedContenido> yo(this);
    [](QPointer<FeedContenido> yo, const QMimeData *datos) -> QCoro::Task<void> {
        const std::optional<FeedImagenElegida> img = co_await feedImagenDelPortapapeles(datos);
        if (yo && img && yo->m_composer->onPublicarConFoto)
            yo->m_composer->onPublicarConFoto(*img);
    }(yo, datos);
}

void FeedContenido::popupPersonas(const QString &titulo, const QList<std::pair<QString, QString>> &filas, QPoint global)
{
    auto *p = new QFrame(this, Qt::Popup);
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
    for (const auto &[antes, nombre] : filas)
        new QListWidgetItem(antes.isEmpty() ? nombre : antes + QStringLiteral("  ") + nombre, lista);
    v->addWidget(lista);
    p->resize(260, std::min(420, 70 + int(filas.size()) * 24));
    p->move(global);
    p->show();
}

void FeedContenido::compartirFuera(const FeedPost &p, const QString &como, bool soloFoto)
{
    const QString enlace = p.imagenUrl;
    const QString texto = soloFoto ? enlace : (!enlace.isEmpty() ? p.resumen() + QStringLiteral("\n") + enlace : p.resumen());
    MenuPost::compartirFuera(texto, como, this);
}

QMenu *FeedContenido::menuDe(const QString &postId, QWidget *padre)
{
    const FeedPostPtr p = post(postId);
    if (!p)
        return nullptr;
    ContextoMenuPost c;
    c.miUid = m_modelo.miUid();
    c.permisos = m_modelo.permisos();
    c.puedeReintentarFoto = m_modelo.store().puedeReintentarFoto(p->id);
    c.autorBloqueado = !p->autorUid.isEmpty() && m_modelo.bloqueos().bloqueados().contains(p->autorUid);
    c.autorNombreReal = MenuPost::autorNombreReal(*p, m_modelo.directorio());
    QPointer<FeedContenido> yo(this);
    return MenuPost::construir(MenuPost::entradas(*p, c), padre, [yo, postId](const QString &id) {
        if (yo)
            yo->elegirDelMenu(postId, id);
    });
}

void FeedContenido::elegirDelMenu(const QString &postId, const QString &id)
{
    const FeedPostPtr pp = post(postId);
    if (!pp)
        return;
    const FeedPost &p = *pp;
    FeedStore &s = m_modelo.store();
    const QString &yo = m_modelo.miUid();
    const std::optional<QString> mia = p.likes.contains(yo) ? std::optional<QString>(p.likes.value(yo)) : std::nullopt;
    if (id == QStringLiteral("reaccion"))
        s.reaccionar(p, mia ? *mia : DisenoPost::corazon());
    else if (id == QStringLiteral("sinReaccion") || id.startsWith(QStringLiteral("emoji:"))) {
        const std::optional<QString> elegido = id.startsWith(QStringLiteral("emoji:")) ? std::optional<QString>(id.mid(6)) : std::nullopt;
        if (const std::optional<QString> e = MenuPost::emojiParaElegir(mia, elegido))
            s.reaccionar(p, *e);
    } else if (id == QStringLiteral("abrir"))
        m_modelo.ponerSelId(p.id);
    else if (id == QStringLiteral("reintentar"))
        s.reintentarFoto(p);
    else if (id == QStringLiteral("guardar"))
        s.alternarGuardado(p);
    else if (id == QStringLiteral("fijar"))
        s.alternarFijada(p);
    else if (id == QStringLiteral("compartirChat"))
        m_modelo.ponerCompartiendoLista(p);
    else if (id.startsWith(QStringLiteral("fuera:")))
        compartirFuera(p, id.mid(6), false);
    else if (id == QStringLiteral("confirmar"))
        s.confirmarLectura(p);
    else if (id == QStringLiteral("copiar"))
        QApplication::clipboard()->setText(MenuPost::textoParaCopiar(p));
    else if (id == QStringLiteral("foto:ver"))
        m_modelo.ponerFotoFeed(p);
    else if (id == QStringLiteral("foto:archivo"))
        compartirFuera(p, QStringLiteral("copiar"), true);
    else if (id == QStringLiteral("foto:copiar"))
        QApplication::clipboard()->setText(p.imagenUrl);
    else if (id == QStringLiteral("foto:navegador"))
        feedAbrirFuera(QUrl(p.imagenUrl));
    else if (id == QStringLiteral("editar")) {
        m_modelo.ponerTextoEditFeed(p.contenido);
        m_modelo.ponerTituloEditFeed(p.titulo);
        m_modelo.ponerEditandoFeed(p);
    } else if (id == QStringLiteral("eliminar"))
        m_modelo.ponerBorrando(p);
    else if (id == QStringLiteral("reportar"))
        m_modelo.ponerReportandoLista(p);
    else if (id == QStringLiteral("bloquear")) {
        const bool bloqueado = m_modelo.bloqueos().bloqueados().contains(p.autorUid);
        confirmarBloqueo(FeedBloqueoPendiente{p.autorUid, MenuPost::autorNombreReal(p, m_modelo.directorio()), !bloqueado});
    }
}

void FeedContenido::deslizar(const QString &postId, const QString &boton)
{
    const FeedPostPtr pp = post(postId);
    if (!pp)
        return;
    const FeedPost &p = *pp;
    const QString &yo = m_modelo.miUid();
    if (boton == QStringLiteral("eliminar")) {
        if (p.autorUid == yo || m_modelo.permisos().puedo(FeedPermiso::moderarMuro))
            m_modelo.ponerBorrando(p);
    } else if (boton == QStringLiteral("guardar"))
        m_modelo.store().alternarGuardado(p);
    else if (boton == QStringLiteral("reaccionar")) {
        if (m_modelo.permisos().puedo(FeedPermiso::comentarMuro))
            m_modelo.store().reaccionar(p, p.likes.contains(yo) ? p.likes.value(yo) : DisenoPost::corazon());
    } else if (boton == QStringLiteral("compartir"))
        m_modelo.ponerCompartiendoLista(p);
}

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
        if (m_modelo.permisos().puedo(FeedPermiso::comentarMuro))
            s.reaccionar(p, p.likes.contains(yo) ? p.likes.value(yo) : DisenoPost::corazon());
        break;
    case ZonaPost::emojis: {
        ContextoMenuPost c;
        c.miUid = yo;
        c.permisos = m_modelo.permisos();
        const QList<EntradaMenuPost> todas = MenuPost::entradas(p, c);
        QPointer<FeedContenido> yoP(this);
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
        QList<std::pair<QString, QString>> filas;
        for (auto it = p.likes.cbegin(); it != p.likes.cend(); ++it)
            filas.append({it.value(), m_modelo.directorio().nombre(it.key())});
        QCollator col;
        col.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(filas.begin(), filas.end(), [&col](const auto &a, const auto &b) { return col.compare(a.second, b.second) < 0; });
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
        if (indice >= 0 && indice < p.adjuntos.size())
            TaVisorArchivos::abrir(p.adjuntos.at(indice).url, p.adjuntos.at(indice).nombre, p.adjuntos.at(indice).mime, this);
        break;
    case ZonaPost::felicitar:
        if (!p.paraUid.isEmpty() && p.paraUid != yo)
            m_modelo.felicitaciones().alternarFelicitacion(FeedFelicitacionesStore::claveReconocimiento(p.id),
                                                           QStringLiteral("reconocimiento"), p.paraUid, yo, m_modelo.miNombre());
        break;
    case ZonaPost::felicitados: {
        const FeedFelicitacionesStore::Nombres q = m_modelo.felicitaciones().quienes(FeedFelicitacionesStore::claveReconocimiento(p.id));
        QList<std::pair<QString, QString>> filas;
        for (auto it = q.cbegin(); it != q.cend(); ++it) {
            const FeedMiembro *x = m_modelo.directorio().miembro(it.key());
            filas.append({QString(), x ? x->nombre : it.value()});
        }
        QCollator col;
        col.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(filas.begin(), filas.end(), [&col](const auto &a, const auto &b) { return col.compare(a.second, b.second) < 0; });
        popupPersonas(QStringLiteral("Felicitaron"), filas, global);
        break;
    }
    case ZonaPost::fijado:
    case ZonaPost::audiencia:
    case ZonaPost::guardadaMarca:
    case ZonaPost::autor:
        break;
    }
}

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
#include "feed/muro/cultura/TarjetaAnimoMuro.h"
#include "feed/muro/FeedCampoBusqueda.h"
#include "feed/muro/composer/HojasMuro.h"
#include "feed/muro/pared/ListaMuro.h"
#include "feed/muro/cultura/ClimaMuro.h"
#include "feed/muro/pared/MenuTarjetaPost.h"
#include "feed/muro/pared/PiezasListaMuro.h"
#include "feed/muro/pared/PintorTarjetaPost.h"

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
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/texto/TaMemoTextos.h"
#include "theme/controles/TaMenuPopover.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/listas/TaSeleccionLista.h"
#include "theme/controles/TaSoltarArchivos.h"
#include "theme/texto/TaTextoDispuesto.h"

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
#include <QGridLayout>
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

QToolButton *botonBarra(const QString &objeto, QWidget *padre)
{
    auto *b = new QToolButton(padre);
    b->setObjectName(objeto);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The bar button's symbol in `color`, set again only when it would draw another one: setIcon
// lays out and repaints the button for the same picture too, at every refresh of the screen.
void ponerSimbolo(QToolButton *b, const QString &simbolo, const QColor &color)
{
    const QString clave = simbolo + u'|' + color.name(QColor::HexArgb);
    if (b->property("simboloPuesto").toString() == clave)
        return;
    b->setProperty("simboloPuesto", clave);
    b->setIcon(TaIconos::icono(simbolo, color, 16));
}

} // namespace

FeedContenido::FeedContenido(FeedModelo &modelo, PiezasMuro piezas, QWidget *parent)
    : QWidget(parent), m_modelo(modelo), m_piezas(std::move(piezas))
{
    setObjectName(QStringLiteral("feedContenido"));
    taLienzo(this, TaLienzoFondo::pintado);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 12, 0, 0);
    v->setSpacing(6);
    construirCabecera(v);
    construirBanner(v);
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
    construirLista();
    construirCultura();
    v->addWidget(m_pila, 1);
    construirFilas();
    construirFlotantes();
    construirEntradas();
    construirAccionesCrear();
    m_comandos = new TaComandosArea(this);
    conectarCabecera();
    conectarLista();
    // A post the service refused: the composer opens again with it.
    connect(&m_modelo.store(), &FeedStore::borradorFallidoCambio, this, [this] {
        if (m_modelo.store().borradorFallido() && !m_modelo.creando())
            m_modelo.ponerCreando(true);
    });
    connect(&modelo, &FeedModelo::cambio, this, &FeedContenido::refrescar);
    // Left a while, the wall keeps its newest posts: its return starts at its top, and what the
    // screen kept for the posts that went goes too.
    connect(&modelo, &FeedModelo::soltado, this, [this] {
        m_filas->refrescar();
        QSet<QString> ids;
        for (const FilaMuro &f : m_filas->filas())
            if (f.tipo == FilaMuro::Tipo::post)
                ids.insert(f.id);
        m_ultimos->soloDe(ids);
        m_delegado->soloFilas();
        DisenoPost::olvidarPrevias();
        // The pictures of the cards' lines and frames and the shapes of their words, most of
        // what the wall painted (the work list and the chats draw theirs again as they show).
        PintorPost::olvidarPiezas();
        TaTextoDispuesto::olvidarPiezas();
        TaMemoTextos::olvidarTextos();
        m_lista->scrollToTop();
    });
    refrescar();
}

void FeedContenido::construirCabecera(QVBoxLayout *v)
{
    // Title and search on one line, the subtitle under both: beside a search of 200 points the
    // column left the subtitle some 70, and "Reconocimientos, celebraciones y ánimo" read
    // "Reconocimiento…".
    auto *cab = new QGridLayout;
    cab->setContentsMargins(16, 0, 12, 0);
    cab->setHorizontalSpacing(8);
    cab->setVerticalSpacing(0);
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
    cab->addWidget(m_titulo, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    cab->addWidget(m_subtitulo, 1, 0, 1, 2);
    cab->setColumnStretch(0, 1);
    m_busqueda = new FeedCampoBusqueda(QStringLiteral("Buscar en el feed"), false, this);
    m_busqueda->setObjectName(QStringLiteral("buscarFeed"));
    m_busqueda->setMinimumWidth(200);
    m_busqueda->setMaximumWidth(280);
    m_modeloSugerencias = new QStringListModel(this);
    m_completador = new QCompleter(m_modeloSugerencias, this);
    m_completador->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completador->setCaseSensitivity(Qt::CaseInsensitive);
    m_completador->setWidget(m_busqueda);
    cab->addWidget(m_busqueda, 0, 1, Qt::AlignVCenter);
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
    prepararMenuFiltro();
    barra->addWidget(m_filtro);
    barra->addStretch(1);
    m_crear = botonBarra(QStringLiteral("feed.lista.crear"), this);
    m_crear->setText(QStringLiteral("Crear"));
    m_crear->setToolTip(QStringLiteral("Crear (Ctrl+N)"));
    m_crear->setPopupMode(QToolButton::InstantPopup);
    prepararMenuCrear();
    barra->addWidget(m_crear);
    v->addLayout(barra);
}

void FeedContenido::construirBanner(QVBoxLayout *v)
{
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
}

void FeedContenido::construirCultura()
{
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
    taNoRepintarAlEnfocar(m_cultura);
    m_cultura->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    m_cultura->viewport()->setAutoFillBackground(false);
    for (FeedCulturaSeccion s : kFeedCulturaSecciones) {
        auto *it = new QListWidgetItem(feedTituloCultura(s), m_cultura);
        it->setData(Qt::UserRole, int(s));
        it->setData(Qt::AccessibleTextRole, feedTituloCultura(s));
    }
    vc->addWidget(m_cultura, 1);
    m_pila->addWidget(m_paginaCultura);
}

void FeedContenido::construirFlotantes()
{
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
    // The climate bar floats in the same strip, left of the button.
    m_clima = new FeedClimaBarra(m_modelo, true, this);
    // Its texts change with the day's answers (one line, or two on a narrow wall): placed again
    // each time its layout asks, not only when the wall is resized.
    m_clima->installEventFilter(this);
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
    connect(cerrarAviso, &QPushButton::clicked, this, [this] {
        if (m_modelo.bloqueos().aviso())
            m_modelo.bloqueos().ponerAviso(std::nullopt);
        else
            m_modelo.directorio().ponerAvisoEmpleado(std::nullopt);
    });
    m_aviso->hide();
    m_tiempoAviso.setSingleShot(true);
    m_tiempoAviso.setInterval(4000);
    // The notice's timer belongs to this screen: once the screen is gone it does nothing.
    connect(&m_tiempoAviso, &QTimer::timeout, this, [this] { m_modelo.bloqueos().ponerAviso(std::nullopt); });
}

void FeedContenido::conectarCabecera()
{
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
    connect(m_cultura, &QListWidget::currentRowChanged, this, [this](int fila) {
        if (m_poniendo || fila < 0)
            return;
        m_modelo.ponerSelCultura(FeedCulturaSeccion(m_cultura->item(fila)->data(Qt::UserRole).toInt()));
    });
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

void FeedContenido::refrescar()
{
    FeedStore &s = m_modelo.store();
    const bool cultura = m_modelo.seccion() == FeedSeccion::cultura;
    // Search prompt, toolbar (the subtitle once the rows are read).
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
    ponerSimbolo(m_seccionMuro, QStringLiteral("newspaper"), cultura ? tinta : TaColor::textoBadge(marca).actual());
    ponerSimbolo(m_seccionCultura, QStringLiteral("party.popper"), cultura ? TaColor::textoBadge(marca).actual() : tinta);
    m_filtro->setText(etiquetaFiltro());
    ponerSimbolo(m_filtro, QStringLiteral("line.3.horizontal.decrease.circle"), tinta);
    m_filtro->setEnabled(!cultura);
    const QString ayudaFiltro = cultura ? QStringLiteral("Los filtros no aplican a Cultura") : QStringLiteral("Filtrar y ordenar el feed");
    if (m_filtro->toolTip() != ayudaFiltro)
        m_filtro->setToolTip(ayudaFiltro);
    ponerSimbolo(m_crear, QStringLiteral("plus"), tinta);
    ajustarBarra();
    actualizarAccionesCrear();
    m_flotante->setVisible(!cultura);
    // The mood bar floats while a post is selected; otherwise the wall shows the day's mood itself.
    m_clima->setVisible(!cultura && m_modelo.selId().has_value());
    m_clima->refrescar();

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
    // The count of posts changes with the rows: a page waiting for its cards shows it as it goes in.
    const QString sub = m_modelo.empresaId().isEmpty() ? QString() : m_modelo.subtitulo();
    if (m_subtituloCompleto != sub && m_filas->enEspera().isEmpty()) {
        m_subtituloCompleto = sub;
        ponerSubtitulo();
    }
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
    QTimer::singleShot(0, this, [this] { pedirMasSiCerca(); });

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
        if (sel)
            m_anticiparSiguiente.start();
        else
            m_anticiparSiguiente.stop();
    }
    mostrarAviso();
    atenderHojas();
    colocarFlotantes();
}

void FeedContenido::anticiparSiguiente()
{
    const std::optional<QString> &sel = m_modelo.selId();
    const int fila = sel && isVisible() ? m_filas->filaDe(*sel) : -1;
    if (fila < 0)
        return;
    const QList<FilaMuro> &filas = m_filas->filas();
    for (int i = fila + 1; i < filas.size(); ++i)
        if (filas.at(i).tipo == FilaMuro::Tipo::post) {
            m_modelo.anticiparComentarios(filas.at(i).id);
            return;
        }
}

QStringList FeedContenido::postsConComentariosALaVista() const
{
    QStringList ids;
    const QRect vista = m_lista->viewport()->rect();
    const QModelIndex primera = m_lista->indexAt(vista.topLeft() + QPoint(vista.width() / 2, 0));
    const QList<FilaMuro> &filas = m_filas->filas();
    for (int i = primera.isValid() ? primera.row() : 0; i < filas.size(); ++i) {
        const QRect r = m_lista->visualRect(m_filas->index(i));
        if (r.top() >= vista.bottom())
            break;
        const FilaMuro &f = filas.at(i);
        if (r.intersects(vista) && f.tipo == FilaMuro::Tipo::post && f.post && f.post->comentarios > 0)
            ids << f.id;
    }
    return ids;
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

void FeedContenido::mostrarAviso()
{
    // A block's notice, else why the employee of the month was not named or removed.
    const std::optional<QString> &bloqueo = m_modelo.bloqueos().aviso();
    const std::optional<QString> a = bloqueo ? bloqueo : m_modelo.directorio().avisoEmpleado();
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
        // A refusal stays until "Cerrar": it must not pass unread like a block's confirmation.
        if (bloqueo)
            m_tiempoAviso.start();
        else
            m_tiempoAviso.stop();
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
    // Over the wall; raised only when under it. Raised at every placing, the two took turns on top
    // of each other and both were painted again at every refresh of the screen.
    const auto encima = [this](QWidget *w) {
        if (children().indexOf(w) < children().indexOf(m_pila))
            w->raise();
    };
    encima(m_flotante);
    // As tall as its texts need at its width (they wrap on a narrow wall).
    const int anchoClima = std::max(0, zona.width() - 3 * kMargenFlotante - kLadoFlotante);
    const int porAncho = m_clima->hasHeightForWidth() ? m_clima->heightForWidth(anchoClima) : -1;
    const int altoClima = porAncho > 0 ? porAncho : m_clima->sizeHint().height();
    m_clima->setGeometry(zona.left() + kMargenFlotante, zona.bottom() + 1 - kPieFlotante / 2 - altoClima / 2, anchoClima, altoClima);
    encima(m_clima);
    if (m_aviso->isVisible())
        m_aviso->move(zona.center().x() - m_aviso->width() / 2, zona.top() + 8);
}

void FeedContenido::ajustarBarra()
{
    // What the bar needs with every label: its margins, the sections, the gaps, the two buttons.
    int necesario = 24 + 4 * 3 + 8;
    for (QToolButton *b : {m_seccionMuro, m_seccionCultura})
        necesario += std::max(b->minimumWidth(), b->sizeHint().width());
    for (QToolButton *b : {m_filtro, m_crear}) {
        b->setAccessibleName(b->text());
        if (b->toolButtonStyle() != Qt::ToolButtonTextBesideIcon)
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);   // measured with its label
        necesario += b->sizeHint().width();
    }
    const Qt::ToolButtonStyle estilo = necesario <= width() ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    for (QToolButton *b : {m_filtro, m_crear})
        if (b->toolButtonStyle() != estilo)
            b->setToolButtonStyle(estilo);
}

void FeedContenido::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    ajustarBarra();
    colocarFlotantes();
    m_colocar.start();
}

void FeedContenido::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // The cached answers of the listens just started, applied before the first frame.
    m_modelo.aplicarPendientes();
    m_precargar.start();
    // Shown at another size than it was laid out at (made while its area was away, or the window
    // resized meanwhile): the row widgets go over their rows before the first frame, not a turn
    // after it.
    if (m_colocar.isActive()) {
        m_colocar.stop();
        colocarFilas();
    }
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
    if (objeto == m_clima && evento->type() == QEvent::LayoutRequest) {
        colocarFlotantes();
        return QWidget::eventFilter(objeto, evento);
    }
    if (objeto == m_lista->viewport() && (evento->type() == QEvent::Resize || evento->type() == QEvent::LayoutRequest))
        m_colocar.start();
    return QWidget::eventFilter(objeto, evento);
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

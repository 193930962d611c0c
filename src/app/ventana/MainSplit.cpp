#include "app/ventana/MainSplit.h"

#include "chat/hojas/RegistrosChat.h"

#include "chat/BorradoresStore.h"
#include "chat/ChatsColumna.h"
#include "chat/ColaAdjuntos.h"
#include "app/avisos/TaInsignia.h"
#include "app/ventana/SidebarView.h"
#include "app/areas/TaArea.h"
#include "app/ventana/TaPilaColumna.h"
#include "theme/cuadros/TaPrimerCuadro.h"
#include "theme/cuadros/TaRetenerCuadros.h"
#include "chat/TaMemoTextoRico.h"
#include "chat/burbuja/TaPiezasBurbuja.h"
#include "kit/TaAvisoBreve.h"
#include "kit/TaNoDisponible.h"
#include "kit/TaSeparador.h"
#include "chat/conversacion/ChatDetailView.h"
#include "media/subidas/TaSubidaMedios.h"
#include "platform/storage/Storage.h"
#include "model/sesion/AuthModel.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/burbuja/TaRefMensaje.h"
#include "model/sesion/EstadoConexion.h"
#include "model/personas/PresenciaPropia.h"
#include "model/personas/BloqueosStore.h"
#include "chat/PreviasVisibles.h"
#include "model/chats/HilosStore.h"
#include "chat/hilos/ListasHilos.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "model/TaMedicion.h"
#include "model/sesion/WorkspaceModel.h"
#include "platform/cliente/Database.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaPintura.h"
#include "theme/texto/TaTextoDispuesto.h"

#include <QAction>
#include <QApplication>
#include <QWindow>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Column width limits: sidebar 200–280 (216 at first), content 280–860 (320 at first).
constexpr int kBarraMin = 200, kBarraIdeal = 216, kBarraMax = 280;
constexpr int kContenidoMin = 280, kContenidoIdeal = 320, kContenidoMax = 860;

std::optional<TaUsuarioSesion> usuarioDe(const AuthModel &auth)
{
    if (!auth.user())
        return std::nullopt;
    const auth::User &u = *auth.user();
    return TaUsuarioSesion{QString::fromStdString(u.uid), QString::fromStdString(u.displayName),
                           QString::fromStdString(u.email)};
}

const QString kDescripcionArea = QStringLiteral("Esta sección todavía no está disponible en esta versión.");

} // namespace

MainSplit::PantallaArea MainSplit::pantallaDe(Seccion s)
{
    if (const auto it = m_pantallas.find(s); it != m_pantallas.end()) {
        // Let go while the area was away, they are made again (here, or by the area's start),
        // reading what its model kept.
        if (it->area)
            *it = it->area->pantalla();
        if (it->contenido && m_contenido->indexOf(it->contenido) < 0) {
            apilarDetras(m_contenido, it->contenido);
            apilarDetras(m_detalle, it->detalle);
        }
        return *it;
    }
    PantallaArea p;
    if (s != Seccion::chats && m_fabricas.area)
        p = m_fabricas.area(s, this);
    if (!p.contenido || !p.detalle || !p.modelo)
        p = PantallaArea{};   // asked once: an area without screens keeps the placeholder
    if (p.area)
        cederA(p.area);
    if (p.contenido) {
        apilarDetras(m_contenido, p.contenido);
        apilarDetras(m_detalle, p.detalle);
    }
    m_pantallas.insert(s, p);
    return p;
}

bool MainSplit::areaHecha(Seccion s) const
{
    const PantallaArea p = m_pantallas.value(s);
    return p.area ? p.area->conPantallas() : p.contenido != nullptr;
}

bool MainSplit::pantallasPorSoltar(Seccion s) const
{
    const QTimer *t = m_soltarPantallas.value(s);
    return t && t->isActive();
}

void MainSplit::vigilarPantallas()
{
    for (auto it = m_pantallas.cbegin(); it != m_pantallas.cend(); ++it) {
        if (!it->area)
            continue;
        QTimer *&t = m_soltarPantallas[it.key()];
        if (it.key() == m_modelo->seccion() || !it->area->conPantallas()) {
            if (t)
                t->stop();
            continue;
        }
        if (!t) {
            t = new QTimer(this);
            t->setSingleShot(true);
            connect(t, &QTimer::timeout, this, [this, s = it.key()] { soltarPantallas(s); });
        }
        if (!t->isActive()) {
            t->setInterval(m_esperaPantallas);
            t->start();
        }
    }
}

void MainSplit::soltarPantallas(Seccion s)
{
    const PantallaArea p = m_pantallas.value(s);
    if (!p.area || s == m_modelo->seccion())
        return;
    if (!p.area->soltarPantallas()) {
        m_soltarPantallas.value(s)->start();   // an edit in progress: it waits again
        return;
    }
    // The shared painting memos (kept shapes, laid-out words, icons, short texts' pictures) held
    // much of what the columns painted (what is on screen draws its own again as it shows, as when an area lets go of its data).
    TaPintura::olvidarMemos();
    if (m_modelo->devolverMemoria)
        m_modelo->devolverMemoria();
}

bool MainSplit::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_superior && !m_primeraVez) {
        switch (evento->type()) {
        case QEvent::ActivationChange:
        case QEvent::WindowStateChange:
        case QEvent::Show:
        case QEvent::Hide:
            mirarFrente();
            break;
        default:
            break;
        }
    }
    // On its way to another area, perhaps: one made ahead and let go since may be made again
    // before the click (its first show then only switches to it).
    if (objeto == m_barra && evento->type() == QEvent::Enter && m_fabricas.adelantada && !m_barraAsomada) {
        m_barraAsomada = true;
        // Now: the click may come within a few frames. One at a time, so the one clicked is made
        // first, with at most one other on its way (the rest waits for its show).
        if (m_fabricas.adelantarAlAsomar && !m_reposoHecho)
            adelantarYa();
        else if (m_fabricas.adelantarAlAsomar)
            prepararAdelantadas();
    }
    if (objeto == m_barra && evento->type() == QEvent::Enter && !m_preparadasPara.isEmpty()
        && m_preparadasPara == m_modelo->empresaId())
        for (auto it = m_pantallas.cbegin(); it != m_pantallas.cend(); ++it)
            if (it->modelo && it.key() != m_modelo->seccion())
                it->modelo->asomar();
    return QWidget::eventFilter(objeto, evento);
}

QString MainSplit::textoEmpresaPerdida(const std::optional<QString> &ahora)
{
    const QString por = QStringLiteral("Te dieron de baja o saliste desde otro dispositivo.");
    return ahora ? por + QStringLiteral(" Ahora estás en ") + *ahora + u'.' : por;
}

QList<int> MainSplit::anchosIniciales(int total)
{
    return {kBarraIdeal, kContenidoIdeal, std::max(0, total - kBarraIdeal - kContenidoIdeal)};
}

MainSplit::MainSplit(db::Database &db, AuthModel &auth, WorkspaceModel &ws, TaNumerosVentana *numeros,
                     Fabricas fabricas, std::function<void()> cerrarSesion, QWidget *parent, TaDiarioSubidas *diario)
    : QWidget(parent), m_store(std::make_unique<ChatStore>(db)), m_dir(std::make_unique<DirectorioStore>(db)),
      m_bloqueos(std::make_unique<BloqueosStore>(db)), m_auth(auth), m_ws(ws), m_fabricas(std::move(fabricas)),
      m_db(db)
{
    setObjectName(QStringLiteral("MainSplit"));
    taLienzo(this);
    m_adjuntos = new ColaAdjuntos(this);
    m_adjuntos->borrarDocumento = [&db](const QString &ruta) { db.document(ruta.toStdString()).deleteDocument(); };
    m_adjuntos->fijarBase(&db);

    MainSplitModelo::Partes partes;
    partes.ws = &ws;
    partes.store = m_store.get();
    partes.dir = m_dir.get();
    partes.adjuntos = m_adjuntos;
    partes.puerta = &PuertaModel::compartida();
    partes.identidad = &TaIdentidadModelo::compartido();
    partes.numeros = numeros;
    partes.diario = diario;
    m_modelo = new MainSplitModelo(partes, usuarioDe(auth), this);
    m_modelo->arrancarBloqueos = [this](const QString &uid) { m_bloqueos->start(uid); };
    m_presencia = std::make_unique<PresenciaPropia>(db);
    m_conexion = std::make_unique<EstadoConexion>(db);
    m_modelo->arrancarPresencia = [this](const QString &uid, const QString &empresaId) {
        m_presencia->start(empresaId, uid);
    };
    m_comandos = new TaComandos(this);
    m_retenidos = new TaRetenerCuadros(this);

    m_paginas = new QStackedLayout(this);
    m_preparando = m_fabricas.preparando ? m_fabricas.preparando(this) : nullptr;
    if (!m_preparando)
        m_preparando = TaNoDisponible::espera(this);
    m_paginas->addWidget(m_preparando);

    m_split = new TaSplitterColumnas(this);
    m_split->setObjectName(QStringLiteral("columnas"));
    m_barra = new SidebarView(ws, *m_dir, TaIdentidadModelo::compartido(), m_split);
    m_barra->setUsuario(usuarioDe(auth));
    m_barra->setMinimumWidth(kBarraMin);
    m_barra->setMaximumWidth(kBarraMax);
    m_contenido = new TaPilaColumna(m_split);
    m_contenido->setObjectName(QStringLiteral("contenido"));
    m_contenido->setMinimumWidth(kContenidoMin);
    m_contenido->setMaximumWidth(kContenidoMax);
    m_detalle = new TaPilaColumna(m_split);
    m_detalle->setObjectName(QStringLiteral("detalle"));
    m_barra->installEventFilter(this);
    m_split->addWidget(m_barra);
    m_split->addWidget(m_contenido);
    m_split->addWidget(m_detalle);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 0);
    m_split->setStretchFactor(2, 1);
    m_paginas->addWidget(m_split);

    m_esperaContenido = TaNoDisponible::espera(m_contenido);
    m_contenido->addWidget(m_esperaContenido);
    m_chats = new ChatsColumna(*m_store, *m_dir, m_contenido);
    m_contenido->addWidget(m_chats);
    m_area = new TaNoDisponible(QString(), QStringLiteral("square.grid.2x2.fill"), kDescripcionArea, m_contenido);
    m_contenido->addWidget(m_area);
    m_esperaDetalle = TaNoDisponible::espera(m_detalle);
    m_detalle->addWidget(m_esperaDetalle);
    m_detalleVista = new TaNoDisponible(QString(), QStringLiteral("bubble.left.and.bubble.right"), QString(), m_detalle);
    m_detalle->addWidget(m_detalleVista);
    // The other areas' screens are made when first needed (pantallaDe).
    m_modelo->pedirArea = [this](Seccion s) { return pantallaDe(s).modelo; };

    connect(m_modelo, &MainSplitModelo::cambio, this, &MainSplit::repintar);
    // A sheet of the window coming up or going, or another program taking the focus from one:
    // looked at once the application has settled which window is active.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] {
                if (!m_primeraVez)
                    mirarFrente();
            },
            Qt::QueuedConnection);
    });
    // The company on screen taken from him (given "Dar de baja"): he is told where he is now.
    connect(&ws, &WorkspaceModel::empresaPerdida, this, [this](const Empresa &antes, const std::optional<Empresa> &ahora) {
        const auto nombre = [](const Empresa &e) {
            return e.id.startsWith(QStringLiteral("personal_")) ? QStringLiteral("Personal")
                   : e.nombre.isEmpty()                         ? e.id
                                                                : e.nombre;
        };
        TaAvisoBreve::mostrar(this, QStringLiteral("person.crop.circle.badge.minus"),
                              QStringLiteral("Ya no formas parte de ") + nombre(antes),
                              textoEmpresaPerdida(ahora ? std::optional<QString>(nombre(*ahora)) : std::nullopt),
                              TaAvisoBreve::kMilisegundos * 2, TaColor::naranja());
    });
    connect(m_barra, &SidebarView::destinoElegido, m_modelo, &MainSplitModelo::setDestinoBarra);
    connect(m_barra, &SidebarView::cerrarSesionPedida, this, [cerrarSesion] {
        if (cerrarSesion)
            cerrarSesion();
    });
    connect(m_chats, &ChatsColumna::chatElegido, m_modelo, [this](const QString &id) { m_modelo->setChatSelId(id); });
    connect(m_chats, &ChatsColumna::chatNuevoElegido, m_modelo, [this](const QString &id) { m_modelo->abrirChat(id); });
    connect(m_chats, &ChatsColumna::seleccionQuitada, m_modelo, [this] { m_modelo->setChatSelId(std::nullopt); });
    connect(m_chats, &ChatsColumna::hilosGlobalesPedidos, m_modelo, &MainSplitModelo::verHilosGlobales);
    connect(m_chats, &ChatsColumna::hojaHilosPedida, this, &MainSplit::abrirHilosGlobales);
    m_chats->fijarBloqueos(m_bloqueos.get());
    // The sidebar counts a chat unread as its row shows it: her blocks leave their messages out.
    if (QPointer<PreviasVisibles> previas = m_chats->previas()) {
        m_modelo->vistaDeChat = [this, previas](const ChatCompartido &c) {
            return previas ? previas->vista(c, m_store->empresaId()) : c;
        };
        connect(previas, &PreviasVisibles::cambio, m_modelo, [this](const QSet<QString> &ids) { m_modelo->vistasCambiaron(ids); });
        connect(previas, &PreviasVisibles::todasCambiaron, m_modelo, [this] { m_modelo->vistasCambiaron(std::nullopt); });
    }
    m_chats->fijarConexion(m_conexion.get());
    BorradoresStore::compartido().seguirSesion(m_auth);
    TaMemoTextoRico::compartida().seguirSesion(m_auth);
    // The words of the account's messages, laid out and shaped, go with it.
    m_auth.alDejarUsuario(this, [] {
        TaPiezasBurbuja::olvidarTextos();
        TaTextoDispuesto::olvidarPiezas();
    });
    if (const auto u = usuarioDe(m_auth))
        m_chats->fijarMiNombre(u->nombre);
    connect(&m_auth, &AuthModel::userCambio, this, [this] {
        m_modelo->setUsuario(usuarioDe(m_auth));
        m_barra->setUsuario(usuarioDe(m_auth));
        if (const auto u = usuarioDe(m_auth))
            m_chats->fijarMiNombre(u->nombre);
    });
    connect(m_split, &QSplitter::splitterMoved, this, &MainSplit::guardarAnchos);
    restaurarAnchos();
    repintar();
}

void MainSplit::fijarAlmacen(storage::Storage &almacen, auth::Auth *auth)
{
    QPointer<storage::Storage> s(&almacen);
    m_adjuntos->fabricaSubida = [s, auth]() -> std::shared_ptr<SubidaMedios> {
        if (!s)
            return nullptr;
        return std::make_shared<TaSubidaMedios>(*s, auth);
    };
    m_adjuntos->borrarObjeto = [s](const QString &ruta) {
        if (s && !ruta.isEmpty())
            s->deleteObject(ruta.toStdString());   // errors ignored: the object may be gone already
    };
}

MainSplit::~MainSplit()
{
    m_modelo->pedirArea = nullptr;   // no area is made while the window goes
    TaInsignia::compartida().ponerDe(window(), std::nullopt);   // its count goes with it
    m_modelo->irse();
    disconnect(m_modelo, nullptr, this, nullptr);
    // The columns and the model go before the stores they read.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    delete m_modelo;
    // Drafts belong to this account: none survive a sign-out or an account switch.
    BorradoresStore::compartido().vaciar();
    m_bloqueos->stop();   // a store's listeners go only with stop()
    m_presencia->stop();   // signed out or gone: no longer online
}

void MainSplit::fijarNube(TaLlamadaNube nube)
{
    m_chats->fijarHilos(nullptr);
    delete m_hilosColumna;   // made again, on the new store, when next shown
    m_hilosColumna = nullptr;
    m_hilosStore = std::make_unique<HilosStore>(m_db, std::move(nube));
    m_chats->fijarHilos(m_hilosStore.get());
}

ChatDetailView *MainSplit::conversacionPara(const QString &empresaId)
{
    const QString uid = m_modelo->miUid();
    if (m_conversacion && (m_conversacion->partes().empresaId != empresaId || m_conversacion->partes().miUid != uid)) {
        delete m_conversacion;   // closes its conversation first
        m_conversacion = nullptr;
    }
    if (!m_conversacion) {
        m_registros = std::make_unique<RegistrosChat>(m_db);
        ChatDetailView::Partes p;
        p.db = &m_db;
        p.empresaId = empresaId;
        p.miUid = uid;
        p.miNombre = m_modelo->miNombre();
        p.store = m_store.get();
        p.dir = m_dir.get();
        p.bloqueos = m_bloqueos.get();
        p.adjuntos = m_adjuntos;
        p.registros = m_registros.get();
        auto burbuja = std::make_shared<TaPintorBurbuja>();
        burbuja->fijarPrevias(&TaCacheRefMensajes::compartida());
        p.pintor = std::move(burbuja);
        p.onHilosDelChat = [this](const QString &chatId, const QString &titulo) {
            m_modelo->verHilosDeChat(chatId, titulo);
        };
        p.onAbrirChat = [this](const QString &chatId) { m_modelo->setChatSelId(chatId); };
        p.onAbrirPost = [this](const QString &postId) { m_modelo->abrirPublicacion(postId); };
        p.onHilo = [this](const Mensaje &m) { abrirHilo(m); };
        p.conexion = m_conexion.get();
        p.enVista = [this] { return m_modelo->ventanaActiva(); };
        m_conversacion = new ChatDetailView(std::move(p), m_detalle);
        m_detalle->addWidget(m_conversacion);
    }
    return m_conversacion;
}

HiloSheet::Partes MainSplit::partesHilo() const
{
    HiloSheet::Partes p;
    p.db = &m_db;
    p.empresaId = m_modelo->empresaId();
    p.miUid = m_modelo->miUid();
    p.miNombre = m_modelo->miNombre();
    p.dir = m_dir.get();
    p.chats = m_store.get();
    p.bloqueos = m_bloqueos.get();
    p.cola = m_adjuntos;
    p.registros = m_registros.get();
    return p;
}

void MainSplit::abrirHilo(const Mensaje &padre)
{
    const std::optional<Chat> chat = m_modelo->chatSel();
    if (!chat || padre.id.isEmpty())
        return;
    auto *d = new HiloDialogo(partesHilo(), HiloRef{padre, chat->id, chat->tituloVisible(&m_dir->directorio())}, this);
    d->open();
}

HilosGlobalSheet *MainSplit::abrirHilosGlobales()
{
    if (!m_hilosStore)
        return nullptr;
    auto *h = new HilosGlobalSheet(partesHilo(), *m_hilosStore, this);
    h->open();
    return h;
}

HilosColumna *MainSplit::hilosColumnaPara(const QString &empresaId)
{
    if (m_hilosColumna && m_hilosColumna->property("empresaId").toString() != empresaId) {
        delete m_hilosColumna;
        m_hilosColumna = nullptr;
    }
    if (!m_hilosColumna) {
        m_hilosColumna = new HilosColumna(partesHilo(), m_hilosStore.get(), m_contenido);
        m_hilosColumna->setProperty("empresaId", empresaId);
        m_contenido->addWidget(m_hilosColumna);
        connect(m_hilosColumna, &HilosColumna::seleccionCambio, m_modelo,
                [this](const std::optional<HiloRef> &h) { m_modelo->setHiloSel(h); });
        connect(m_hilosColumna, &HilosColumna::volverPedido, m_modelo, &MainSplitModelo::volverAChats);
    }
    return m_hilosColumna;
}

HiloSheet *MainSplit::hiloDetallePara(const HiloRef &hilo)
{
    // One view per thread: another thread is a new view, so the old one's teardown runs.
    if (m_hiloDetalle && (m_hiloDetalle->hilo().padre.id != hilo.padre.id || m_hiloDetalle->hilo().chatId != hilo.chatId ||
                          m_hiloDetalle->partes().empresaId != m_modelo->empresaId()))
        soltarHiloDetalle();
    if (!m_hiloDetalle) {
        m_hiloDetalle = new HiloSheet(partesHilo(), hilo, true, m_detalle);
        m_detalle->addWidget(m_hiloDetalle);
        if (m_hilosStore)
            connect(m_hiloDetalle, &HiloSheet::padreCambio, m_hilosStore.get(),
                    [store = m_hilosStore.get()](const HiloRef &h) { store->actualizarPadre(h.chatId, h.padre); });
    }
    return m_hiloDetalle;
}

void MainSplit::soltarHiloDetalle()
{
    if (!m_hiloDetalle)
        return;
    m_detalle->removeWidget(m_hiloDetalle);
    m_hiloDetalle->hide();
    m_hiloDetalle->deleteLater();
    m_hiloDetalle = nullptr;
}

void MainSplit::cerrarConversacion()
{
    if (m_conversacion)
        m_conversacion->cerrar();
}

void MainSplit::alternarBarra()
{
    m_barra->setVisible(!m_barra->isVisible());
}

void MainSplit::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    m_modelo->cablearComandos(*m_comandos);
    // View ▸ "Ocultar barra lateral" of the window's menus.
    if (QAction *barra = window()->findChild<QAction *>(QStringLiteral("barraLateral")))
        connect(barra, &QAction::triggered, this, &MainSplit::alternarBarra, Qt::UniqueConnection);
    seguirVentana();
    if (m_primeraVez) {
        m_primeraVez = false;
        mirarFrente();
        m_modelo->mostrar();
    } else {
        mirarFrente();
    }
}

void MainSplit::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    // Moved into another top-level window (a page of the root view taken elsewhere).
    if (evento->type() == QEvent::ParentChange && isVisible())
        seguirVentana();
}

void MainSplit::seguirVentana()
{
    QWidget *w = window();
    if (w == m_superior)
        return;
    if (m_superior)
        m_superior->removeEventFilter(this);
    m_superior = w;
    w->installEventFilter(this);
    if (!m_primeraVez)
        mirarFrente();
}

bool MainSplit::alFrente() const
{
    // Its window shown, not minimised, and the active window it or one of its own (a sheet, a
    // dialog over it): another program in front, or the window minimised, is not.
    const QWidget *w = window();
    if (!w->isVisible() || w->isMinimized())
        return false;
    for (const QWidget *a = QApplication::activeWindow(); a; a = a->parentWidget())
        if (a == w)
            return true;
    return false;
}

void MainSplit::mirarFrente()
{
    const bool antes = m_modelo->ventanaActiva();
    m_modelo->setVentanaActiva(alFrente());
    if (!antes && m_modelo->ventanaActiva() && m_conversacion)
        m_conversacion->alFrente();
}

QWidget *MainSplit::paginaActual() const { return m_paginas->currentWidget(); }
QWidget *MainSplit::contenidoActual() const { return m_contenido->currentWidget(); }
QWidget *MainSplit::detalleActual() const { return m_detalle->currentWidget(); }

void MainSplit::restaurarAnchos()
{
    const QList<QVariant> guardados = QSettings().value(QLatin1String(kClaveColumnas)).toList();
    QList<int> anchos;
    for (const QVariant &v : guardados)
        anchos << v.toInt();
    if (anchos.size() == 3 && anchos[0] > 0 && anchos[1] > 0) {
        anchos[0] = std::clamp(anchos[0], kBarraMin, kBarraMax);
        anchos[1] = std::clamp(anchos[1], kContenidoMin, kContenidoMax);
        m_split->setSizes(anchos);
    } else {
        m_split->setSizes(anchosIniciales(std::max(width(), 1180)));
    }
}

void MainSplit::guardarAnchos()
{
    QList<QVariant> anchos;
    for (int a : m_split->sizes())
        anchos << a;
    QSettings().setValue(QLatin1String(kClaveColumnas), anchos);
}

void MainSplit::repintar()
{
    switch (m_modelo->contenido()) {
    case MainSplitModelo::Contenido::preparando:
        m_paginas->setCurrentWidget(m_preparando);
        break;
    case MainSplitModelo::Contenido::split:
        m_paginas->setCurrentWidget(m_split);
        break;
    case MainSplitModelo::Contenido::sinEspacio:
        if (!m_sinEspacio) {
            m_sinEspacio = m_fabricas.sinEspacio ? m_fabricas.sinEspacio(this) : nullptr;
            if (!m_sinEspacio)
                m_sinEspacio = new TaNoDisponible(QStringLiteral("Sin espacio de trabajo"), QStringLiteral("building.2"),
                                                  QStringLiteral("Todavía no perteneces a ninguna empresa."), this);
            m_paginas->addWidget(m_sinEspacio);
        }
        m_paginas->setCurrentWidget(m_sinEspacio);
        break;
    }

    // The chat she is reading reads so in its row, as the sidebar counts it.
    m_chats->fijarLeyendo(m_modelo->chatLeyendo());
    m_barra->mostrar(m_modelo->destinoBarra(), m_modelo->noLeidos(), m_modelo->numerosArea());
    // The title and the app's icon say the sidebar's own count: the counters' whole-account
    // number left out the chats only the list knows and kept those of companies not on screen.
    TaInsignia::compartida().ponerDe(window(), m_barra->filas()->total());

    // The first painted chat list, and again each time the list fills after being empty.
    const bool conChats = !m_store->chats().isEmpty();
    if (conChats && !m_listaPintada)
        TaMedicion::marca("lista_pintada");
    m_listaPintada = conChats;

    QWidget *detalle = m_detalleVista;
    if (!m_ws.activo()) {
        m_contenido->setCurrentWidget(m_esperaContenido);
        detalle = m_esperaDetalle;
    } else if (m_modelo->seccion() == Seccion::chats) {
        const ModoColumnaChats &modo = m_modelo->modoChats();
        if (modo.esChats()) {
            m_chats->seleccionar(m_modelo->chatSelId());
            m_contenido->setCurrentWidget(m_chats);
            if (const std::optional<Chat> chat = m_modelo->chatSel()) {
                ChatDetailView *c = conversacionPara(m_modelo->empresaId());
                c->abrir(*chat);
                if (const std::optional<MainSplitModelo::MensajePorVer> m = m_modelo->tomarMensajePorVer(chat->id))
                    c->irAMensaje(m->mensajeId, m->hilo);
                detalle = c;
            } else {
                m_detalleVista->fijar(QStringLiteral("Selecciona una conversación"),
                                      QStringLiteral("Elige un chat de la lista o crea uno nuevo."));
            }
        } else {
            HilosColumna *columna = hilosColumnaPara(m_modelo->empresaId());
            const bool globales = modo.tipo == ModoColumnaChats::Tipo::hilosGlobales;
            columna->mostrarFuente(HilosColumna::Fuente{globales, globales ? QString() : modo.chatId,
                                                        globales ? QString() : modo.titulo});
            columna->seleccionar(m_modelo->hiloSel());
            m_contenido->setCurrentWidget(columna);
            if (const std::optional<HiloRef> &hilo = m_modelo->hiloSel())
                detalle = hiloDetallePara(*hilo);
            else
                m_detalleVista->fijar(QStringLiteral("Selecciona un hilo"),
                                      QStringLiteral("Elige un hilo de la lista para verlo aquí."));
        }
    } else if (const PantallaArea p = pantallaDe(m_modelo->seccion()); p.contenido) {
        m_contenido->setCurrentWidget(p.contenido);
        detalle = p.detalle;
    } else {
        const QString titulo = textoSeccion(m_modelo->seccion());
        m_area->fijar(titulo, kDescripcionArea);
        m_contenido->setCurrentWidget(m_area);
        m_detalleVista->fijar(titulo, kDescripcionArea);
    }
    // The conversation closes (draft kept, stores stopped) as soon as its column shows anything else.
    if (detalle != m_conversacion)
        cerrarConversacion();
    // A thread left (another one, or anything else in the column) is torn down.
    if (m_hiloDetalle && detalle != m_hiloDetalle)
        soltarHiloDetalle();
    if (m_hilosColumna && m_contenido->currentWidget() != m_hilosColumna)
        m_hilosColumna->detener();
    m_detalle->setCurrentWidget(detalle);
    // An area's columns just shown (made ahead and laid out hidden, or kept since it was left) are
    // laid out for the window before its frame: their scroll areas take or drop their bars now,
    // not in a frame after the first.
    if (m_modelo->seccion() != Seccion::chats && isVisible())
        asentarAntesDelCuadro();
    const bool llega = std::exchange(m_seccionPintada, m_modelo->seccion()) != m_modelo->seccion();
    esperarRespuestas(m_modelo->seccion() == Seccion::chats ? nullptr : m_pantallas.value(m_modelo->seccion()).area,
                      llega);
    vigilarPantallas();
    seguirAdelantadas();

    // A creation sheet asked for by the menus (from any area: the model went to the chat list),
    // opened once the company's list is there.
    if (const std::optional<HojaLista> hoja = m_modelo->hojaLista(); hoja && m_ws.activo()) {
        m_modelo->setHojaLista(std::nullopt);   // taken: a repaint does not open it again
        m_chats->abrirHoja(*hoja);
    }

    // A failed internal link: one alert per notice.
    const std::optional<PuertaAviso> &aviso = m_modelo->avisoEnlaceChat();
    if (aviso && m_avisoMostrado != aviso->id) {
        m_avisoMostrado = aviso->id;
        auto *caja = new QMessageBox(QMessageBox::Warning, aviso->titulo, aviso->mensaje, QMessageBox::NoButton, this);
        caja->setObjectName(QStringLiteral("avisoEnlaceChat"));
        caja->addButton(QStringLiteral("Entendido"), QMessageBox::AcceptRole);
        caja->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<MainSplitModelo> modelo(m_modelo);
        connect(caja, &QMessageBox::finished, this, [modelo] {
            if (modelo)
                modelo->cerrarAviso();
        });
        caja->open();
    }
}

#include "chat/conversacion/ChatDetailView.h"

#include "chat/ColaAdjuntos.h"
#include "kit/FondosChat.h"
#include "chat/HojaFondoChat.h"
#include "chat/conversacion/HojaChat.h"
#include "chat/hojas/HojasAcciones.h"
#include "chat/hojas/TaTranscripciones.h"
#include "chat/conversacion/PanelInfoChat.h"
#include "chat/conversacion/SubidasConversacion.h"
#include "chat/TaBotonEnviar.h"
#include "chat/TaComandos.h"
#include "chat/conversacion/Compositor.h"
#include "chat/conversacion/ColocacionLista.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "permissions/TaAutorizacion.h"
#include "platform/base/MemoriaSistema.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"
#include "chat/conversacion/MensajesModelo.h"
#include "chat/conversacion/SeleccionConversacion.h"
#include "chat/BorradoresStore.h"
#include "chat/burbuja/TaMediaBurbuja.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/TaPintorSencillo.h"
#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "theme/color/TaApariencia.h"
#include "theme/texto/TaGlifos.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "model/personas/BloqueosStore.h"
#include "model/chats/CarpetasStore.h"
#include "model/mensajes/ChatDocStore.h"
#include "model/sesion/EstadoConexion.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/mensajes/MessageStore.h"
#include "model/chats/ProgramadosStore.h"
#include "model/personas/TaIdentidad.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/cuadros/TaRetenerCuadros.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <utility>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QScrollBar>
#include <QStackedWidget>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {
QWidget *banda(QWidget *padre, const char *nombre)
{
    auto *w = new QWidget(padre);
    w->setObjectName(QLatin1String(nombre));
    return w;
}

// The pages of freed memory go back to the system (glibc keeps them in its heaps otherwise);
// `conCache`: the thread's cache of small blocks too (after a conversation is let go: its blocks
// would stay there; while one is open, the cache's blocks sit on its pages in use anyway).
void devolverAlSistema(bool conCache)
{
    // Not inside the log line: with the category off, qCDebug evaluates none of its operands.
    const long long us = MemoriaSistema::devolver(conCache);
    qCDebug(lcChat) << "memoria devuelta en" << us << "µs";
}
} // namespace

ChatDetailView::ChatDetailView(Partes partes, QWidget *parent) : QWidget(parent), m_p(std::move(partes))
{
    Q_ASSERT(m_p.db && m_p.store && m_p.dir);
    if (!m_p.pintor)
        m_p.pintor = std::make_shared<TaPintorSencillo>();
    setObjectName(QStringLiteral("conversacion"));
    m_comandos = new TaComandosChat(this);
    construir();
    m_hojas = new HojasConversacion(*this);
    m_panelInfo = new PanelInfoChat(*this);
    if (m_p.adjuntos)
        new SubidasConversacion(*this, *m_p.adjuntos);   // queues dropped files, shows their rows
    connect(this, &ChatDetailView::pedirHoja, this, &ChatDetailView::atenderHoja);
    // A transcription this view asked for that ends in failure (no speech engine installed, an
    // unreadable file...) says why in the "No se puede" alert.
    connect(&TaTranscripciones::compartida(), &TaTranscripciones::cambio, this, [this](const QString &id) {
        const TaTranscripciones &t = TaTranscripciones::compartida();
        if (!m_transcribiendo.contains(id) || t.enVuelo(id))
            return;
        m_transcribiendo.remove(id);
        if (const std::optional<TaTranscripciones::Fallo> f = t.fallo(id))
            avisoAutz(f->motivo);
    });
    if (m_p.bloqueos)
        connect(m_p.bloqueos, &BloqueosStore::cambio, this, &ChatDetailView::refrescar);
    // A right given or taken away by an administrator shows in the composer at once.
    if (!m_p.reglas)
        connect(&TaAutorizacion::compartida(), &TaAutorizacion::cambio, this, &ChatDetailView::refrescarPie);
    // Names, job titles and photos of the band come from the directory.
    connect(m_p.dir, &DirectorioStore::personasCambio, this, &ChatDetailView::refrescarCromo);
    connect(m_p.dir, &DirectorioStore::personasCambio, this, &ChatDetailView::refrescar);
    // "Recibido" follows the other members' presence.
    connect(m_p.dir, &DirectorioStore::presenciaCambio, this, &ChatDetailView::ponerContextoPintor);
    refrescar();
}

ChatDetailView::~ChatDetailView()
{
    m_destruyendo = true;   // its clock may go before it: nothing more is scheduled on it
    cerrar();
}

Reloj &ChatDetailView::reloj() const { return m_p.reloj ? *m_p.reloj : Reloj::sistema(); }

void ChatDetailView::construir()
{
    taLienzo(this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    construirBandas(col);   // BandasConversacion.cpp

    // History header.
    m_cabecera = banda(this, "cabeceraHistorial");
    {
        auto *f = new QHBoxLayout(m_cabecera);
        f->setContentsMargins(0, 6, 0, 6);
        f->addStretch();
        m_botonHistorial = new QPushButton(QStringLiteral("Cargar mensajes anteriores"), m_cabecera);
        m_botonHistorial->setFlat(true);
        m_botonHistorial->setToolTip(QStringLiteral("Trae otro tramo de la conversación"));
        connect(m_botonHistorial, &QPushButton::clicked, this, &ChatDetailView::pedirHistorial);
        f->addWidget(m_botonHistorial);
        m_cargandoHistorial = new QLabel(QStringLiteral("Cargando mensajes anteriores…"), m_cabecera);
        f->addWidget(m_cargandoHistorial);
        f->addStretch();
    }
    m_cabecera->hide();
    col->addWidget(m_cabecera);

    // The list with its overlays.
    auto *zona = new QWidget(this);
    auto *rejilla = new QGridLayout(zona);
    rejilla->setContentsMargins(0, 0, 0, 0);
    m_modelo = new MensajesModelo(this);
    m_delegado = new DelegadoMensajes(m_p.pintor, this);
    m_lista = listaDeMensajes(zona, m_modelo, m_delegado, QStringLiteral("mensajes"));
    m_lista->viewport()->installEventFilter(this);
    m_lista->installEventFilter(this);   // its scrolling keys (teclaDeLista)
    instalarGestos();
    if (auto *burbuja = dynamic_cast<TaPintorBurbuja *>(m_p.pintor.get())) {
        // Pictures, albums, videos, voice notes, files and places inside the bubbles.
        m_media = TaAccionesMedia::instalar(m_lista, burbuja, this);
        m_media->alEliminar = [this](const Mensaje &m) { preguntarBorrado(m); };
        instalarFilasVistas(burbuja);
    }
    new FondoChatLista(m_lista, m_p.dir, m_p.miUid);   // the user's wallpaper behind the rows
    m_lista->verticalScrollBar()->setSingleStep(24);
    m_delegado->setAncho(m_lista->viewport()->width());
    connect(m_lista->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        planearFilasVistas();
        m_seguirValor = true;
        seguirScroll();
        m_seguirValor = false;
    });
    connect(m_lista->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ChatDetailView::seguirScroll);
    m_colocacion = new ColocacionLista(m_lista, m_delegado, this);
    m_devolver = new QTimer(this);
    m_devolver->setSingleShot(true);
    m_devolver->setInterval(kDevolverMs);
    // The pages a left conversation's rows, layouts and images used go back to the system
    // (glibc keeps freed memory in its heaps otherwise).
    // The texts shared between rows that only the left conversation's rows used go first.
    connect(m_devolver, &QTimer::timeout, this, [this] {
        m_p.pintor->soltarSinUso();
        devolverAlSistema(true);
    });
    // Measuring a whole conversation ahead of showing it lays every row out and lets the layouts
    // go: the pages they took go back once the last row is measured.
    connect(m_colocacion, &ColocacionLista::medidas, this, [] { devolverAlSistema(false); });
    // Rows are kept as images while the list is scrolled, and let go once it stands still; the
    // pages those images took go back then (a scroll back through a long conversation held
    // about 2 MB of them, which stayed in glibc's heaps while the chat was open).
    m_retenidos = new TaRetenerCuadros(this);
    m_quieta = new QTimer(this);
    m_quieta->setSingleShot(true);
    m_quieta->setInterval(kQuietaMs);
    connect(m_quieta, &QTimer::timeout, this, [this] {
        m_p.pintor->fijarEnMovimiento(false);
        devolverAlSistema(false);   // once a scroll ends: 0.2–0.5 ms
    });
    connect(m_colocacion, &ColocacionLista::movida, this, [this] {
        m_p.pintor->fijarEnMovimiento(true);
        m_quieta->start();
    });
    rejilla->addWidget(m_lista, 0, 0);

    m_sobreLista = new QStackedWidget(zona);
    m_sobreLista->setObjectName(QStringLiteral("estadoSobreLista"));
    m_vacio = new QLabel(m_sobreLista);
    m_vacio->setAlignment(Qt::AlignCenter);
    m_vacio->setWordWrap(true);
    m_sobreLista->addWidget(m_vacio);
    m_error = new TaErrorPanel(QString(), QStringLiteral("No se pudieron cargar los mensajes"),
                               [this] {
                                   if (listo() && m_msgs)
                                       m_msgs->start(m_p.empresaId, m_chat.id, m_p.miUid, std::nullopt, m_chat.esSolo);
                               },
                               m_sobreLista);
    m_sobreLista->addWidget(m_error);
    m_sobreLista->hide();
    rejilla->addWidget(m_sobreLista, 0, 0, Qt::AlignCenter);

    m_bajar = new QPushButton(QStringLiteral("⌄"), zona);
    m_bajar->setObjectName(QStringLiteral("irAlUltimo"));
    m_bajar->setToolTip(QStringLiteral("Ir al último mensaje"));
    m_bajar->setAccessibleName(QStringLiteral("Ir al último mensaje"));
    m_bajar->setFixedSize(32, 32);
    m_bajar->setCursor(Qt::PointingHandCursor);
    m_bajar->hide();
    connect(m_bajar, &QPushButton::clicked, this, &ChatDetailView::irAlFinal);
    // A round button floating over the messages, clear of the list's scroll bar (it stood over
    // the bar's lower end, which could no longer be clicked) and a little in from the edges.
    auto estilarBajar = [b = m_bajar] {
        b->setStyleSheet(QStringLiteral("QPushButton#irAlUltimo { background: %1; color: %2; border: 1px solid %3;"
                                        " border-radius: 16px; font-size: 15px; font-weight: 600; padding: 0 6px 4px 6px; }"
                                        "QPushButton#irAlUltimo:hover { background: %4; }")
                             .arg(TaColor::superficieFlotante().actual().name(), TaColor::marca().actual().name(),
                                  TaColor::separador().actual().name(), TaColor::relleno().actual().name()));
    };
    estilarBajar();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, m_bajar, estilarBajar);
    auto *esquina = new QHBoxLayout;
    esquina->setContentsMargins(0, 0, m_lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_lista) + 12, 12);
    esquina->addWidget(m_bajar);
    rejilla->addLayout(esquina, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    rejilla->setContentsMargins(0, 0, 0, 0);
    col->addWidget(zona, 1);
    // Files dropped on the list with its wallpaper go to this chat (refrescarPie says when and
    // names the chat).
    m_soltarLista = TaSoltarArchivos::aplicar(zona, false, QString(), 0, false, [this](const QList<QUrl> &urls) {
        adjuntar(TaSoltarArchivos::rutasLocales(urls));
    });

    // Footers.
    // The composer (Compositor): the view keeps the quote, the draft and the sending.
    m_compositor = new Compositor(this);
    m_pieComposer = m_compositor;
    m_barraCita = m_compositor->barraCita();
    m_textoCita = m_compositor->textoCita();
    m_adjuntar = m_compositor->botonAdjuntar();
    m_campo = m_compositor->campo();
    m_enviar = m_compositor->botonEnviar();
    m_campo->installEventFilter(this);
    // And on the composer's capsule, its text field included (which would take them as text).
    m_soltarComposer = TaSoltarArchivos::aplicar(m_compositor->capsula(), false, QStringLiteral("Suelta para enviar"), 16,
                                                 true, [this](const QList<QUrl> &urls) {
                                                     adjuntar(TaSoltarArchivos::rutasLocales(urls));
                                                 });
    m_soltarComposer->cubrir(m_campo->viewport());
    connect(m_compositor->menuAdjuntar(), &QMenu::aboutToShow, this,
            [this] { llenarMenuAdjuntar(m_compositor->menuAdjuntar()); });
    connect(m_compositor, &Compositor::textoCambiado, this, &ChatDetailView::alCambiarTexto);
    connect(m_compositor, &Compositor::enviarPedido, this, &ChatDetailView::enviar);
    connect(m_compositor, &Compositor::quitarCitaPedida, this, &ChatDetailView::quitarCita);
    connect(m_compositor, &Compositor::grabarPedido, this, &ChatDetailView::grabarNotaDeVoz);
    m_compositor->sugerir = [this](const QString &texto) {
        return listo() ? TaMenciones::sugerencias(texto, m_p.miUid, m_p.dir->personas(), vivo()) : QList<Persona>{};
    };
    col->addWidget(m_pieComposer);

    m_pieSolicitud = banda(this, "pieSolicitud");
    {
        auto *f = new QHBoxLayout(m_pieSolicitud);
        f->setContentsMargins(9, 9, 9, 9);
        m_textoSolicitud = new QLabel(m_pieSolicitud);
        m_textoSolicitud->setWordWrap(true);
        f->addWidget(m_textoSolicitud, 1);
        auto *rechazar = new QPushButton(QStringLiteral("Rechazar"), m_pieSolicitud);
        rechazar->setObjectName(QStringLiteral("rechazarSolicitud"));
        connect(rechazar, &QPushButton::clicked, this, [this] { responderSolicitud(false); });
        f->addWidget(rechazar);
        auto *aceptar = new QPushButton(QStringLiteral("Aceptar"), m_pieSolicitud);
        aceptar->setObjectName(QStringLiteral("aceptarSolicitud"));
        connect(aceptar, &QPushButton::clicked, this, [this] { responderSolicitud(true); });
        f->addWidget(aceptar);
    }
    col->addWidget(m_pieSolicitud);

    m_pieSoloAdmins = banda(this, "pieSoloAdmins");
    {
        auto *f = new QHBoxLayout(m_pieSoloAdmins);
        f->setContentsMargins(9, 12, 9, 12);
        m_textoSoloAdmins = new QLabel(m_pieSoloAdmins);
        m_textoSoloAdmins->setAlignment(Qt::AlignCenter);
        f->addWidget(m_textoSoloAdmins, 1);
    }
    col->addWidget(m_pieSoloAdmins);
}

// --- lifecycle --------------------------------------------------------------------------------

void ChatDetailView::ponerContextoPintor()
{
    auto *burbuja = dynamic_cast<TaPintorBurbuja *>(m_p.pintor.get());
    if (!burbuja)
        return;
    // The live record: receipts follow the read marks and the presence as they change.
    const Chat vivoAhora = vivo();
    TaContextoBurbuja c;
    c.esGrupo = !vivoAhora.esDirecto && !vivoAhora.esSolo;
    c.oscuro = TaApariencia::compartida().oscuro();
    c.colorMarca = TaMarcaEmpresa::compartida().colorMarca();
    c.cuenta = m_p.miUid;
    QStringList otros = vivoAhora.miembros;
    otros.removeAll(m_p.miUid);
    // The other members' marks only: the one an opening writes for the user changes no receipt
    // (and would lay every row out again).
    QMap<QString, QDateTime> leidos = vivoAhora.leidos;
    leidos.remove(m_p.miUid);
    c.recibos = TaRecibosConv{otros, m_p.dir->presencia(), vivoAhora.todosLeyeron(), leidos,
                              m_p.conexion && m_p.conexion->sinConexion()};
    if (burbuja->contexto() == c)
        return;
    burbuja->fijarContexto(c);
    m_lista->viewport()->update();
}

void ChatDetailView::abrir(const Chat &chat)
{
    const bool otro = chat.id != m_chat.id || m_idCargado != chat.id;
    if (!otro) {
        // The chat open, handed again: the window does at every change of its state (three or so
        // a switch: the read mark's echo, the counters...). What the bands show is the live record,
        // the chat document store's once it has one (its own changes refresh them); before that a
        // record equal to the one held changes nothing.
        const bool igual = chat == m_chat;
        m_chat = chat;
        if (igual || (m_doc && m_doc->chat()))
            return;
        refrescarCromo();
        return;
    }
    m_chat = chat;
    m_leerAlVolver = false;   // the opening reads it
    m_p.pintor->fijarConversacion(chat.id);   // before its context: each chat keeps its own
    m_quieta->stop();
    m_p.pintor->fijarEnMovimiento(false);     // an opening paints each row once
    ponerContextoPintor();
    cambiarDeConversacion();
    if (!isVisible())
        return;
    // Nothing of it in the client's cache, and the service reachable: its newest page is on the
    // way (some tens of ms), and the window waits for it with what it showed, so the frame that
    // comes has the chat chosen in the list and its messages together. Offline, or once the
    // wait's bound passes, the opening shows as it stands.
    if (m_msgs && m_msgs->cargando() && m_modelo->rowCount() == 0
        && !(m_p.conexion && m_p.conexion->sinConexion())) {
        m_retenidos->retener(window(), kEsperaPrimeraPaginaMs, [this] {
            if (listo())
                m_colocacion->asentar();
        });
        return;
    }
    pintarApertura();
}

void ChatDetailView::pintarApertura()
{
    // The frame that shows the conversation is painted now, before the work the opening queued
    // (the service's answers, the chat list applying the read mark it wrote), with the list's
    // rows laid out for its final height first (laid out while painting, they would ask for a
    // second frame, the same). An opening held before this one lets the window go the same way.
    if (m_retenidos->reteniendo()) {
        m_retenidos->soltar();
        return;
    }
    m_colocacion->asentar();
    QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
}

bool ChatDetailView::esperandoPrimeraPagina() const
{
    return m_retenidos->reteniendo();
}

void ChatDetailView::cerrar()
{
    if (m_idCargado.isEmpty())
        return;
    const bool historialLeido = cerrarConversacion(m_idCargado);
    m_idCargado.clear();
    ++m_apertura;
    m_modelo->vaciar();
    m_conNombre = {};
    m_delegado->olvidarTamanos();
    m_p.pintor->fijarConversacion(QString());   // nothing on screen: no rows kept as images
    // Read back far, it taught the glyphs the coverages of every row it went through, made one or
    // two at a time among its history's blocks, and those kept their pages from going back once
    // the history went (100 screens back, then closed: 0.8 MiB of the process's heap). With
    // nothing shown the next text takes the coverages it needs again, as a first opening does.
    if (historialLeido)
        TaGlifos::olvidar();
    m_ultimoId.clear();
    m_cuantosVisibles = 0;
    refrescar();
    // An opening waiting for its first page: nothing open now, painted as such (going away, the
    // window is only told to paint again).
    if (m_destruyendo)
        m_retenidos->dejar();
    else
        m_retenidos->soltar();
    emit conversacionCerrada();
}

void ChatDetailView::cambiarDeConversacion()
{
    if (!m_idCargado.isEmpty() && m_idCargado != m_chat.id)
        cerrarConversacion(m_idCargado);
    ++m_apertura;
    m_leidoAlAbrir = m_chat.leidoMio;
    m_anclado = false;
    m_anclaPaginacion.reset();
    m_mostrarCarga = false;
    m_lejosDelFinal = false;
    m_citando.reset();
    ponerAvisoAdjunto(std::nullopt);   // a notice speaks of a drop in the chat it was made in
    m_buscando = false;
    m_busqueda.clear();
    m_resaltado.reset();
    m_mensajePorVer.reset();
    m_hiloPorVer = false;
    m_paginasPorVer = 0;
    m_indiceResultado = -1;
    ponerSeleccion(false);
    m_subidas.clear();
    {
        const QSignalBlocker b(m_campoBuscar);
        m_campoBuscar->clear();
    }
    m_barraBuscar->hide();

    const QString borrador = BorradoresStore::compartido().texto(m_chat.id);
    m_borradorRestaurado = borrador.isEmpty() ? std::nullopt : std::optional<QString>(borrador);
    m_poniendoTexto = true;
    m_campo->setPlainText(borrador);
    m_campo->moveCursor(QTextCursor::End);
    m_poniendoTexto = false;

    // Fresh stores for every opening: the old ones are dropped, never restarted.
    m_msgs = std::make_unique<MessageStore>(*m_p.db);
    m_doc = std::make_unique<ChatDocStore>(*m_p.db);
    m_carpetas = std::make_unique<CarpetasStore>(*m_p.db);
    m_programados = std::make_unique<ProgramadosStore>(*m_p.db);
    m_idCargado = m_chat.id;
    // The sheets of this opening act on its stores, never on the ones left behind.
    delete m_acciones.data();
    m_acciones = new HojasAcciones(contextoHojas(), this);
    // The scroll bar the chat left showed stays through the opening: emptying the model leaves
    // no range, which hid it, and the rows that came showed it again, so the list was laid out for
    // a wider viewport and again for the narrower one (every row's size asked at a width it is not
    // kept for). Its policy is put back once the rows are in: a chat with no room to scroll hides
    // it then.
    const bool conBarra = m_lista->verticalScrollBar()->isVisible();
    if (conBarra)
        m_lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_modelo->vaciar();
    m_conNombre = {};
    m_colocacion->empezar();
    m_ultimoId.clear();
    m_cuantosVisibles = 0;
    connect(m_msgs.get(), &MessageStore::cambio, this, &ChatDetailView::refrescar);
    connect(m_doc.get(), &ChatDocStore::cambio, this, &ChatDetailView::refrescarCromo);

    if (!m_chat.id.isEmpty()) {
        m_msgs->start(m_p.empresaId, m_chat.id, m_p.miUid, std::nullopt, m_chat.esSolo);
        m_doc->start(m_p.empresaId, m_chat.id, m_p.miUid);
        m_carpetas->start(m_p.empresaId, m_chat.id);
        m_programados->start(m_p.empresaId, m_chat.id, m_p.miUid);
    }
    cablearComandosChat();
    contextoFilasVistas();
    // What the client's cache holds for the chat is shown in the frame the opening paints: its
    // answer is handed out now (to the stores, then from them to this view) rather than after
    // the event loop has painted an empty conversation.
    const quint64 refrescos = m_refrescos;
    if (!m_chat.id.isEmpty()) {
        m_p.db->entregarPendientes();
        QCoreApplication::sendPostedEvents(m_msgs.get(), QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(m_doc.get(), QEvent::MetaCall);
        m_p.store->abrirChat(m_chat.id);
    }

    // The loading delay: the spinner may show only after 0.4 s without messages.
    const quint64 apertura = m_apertura;
    QTimer::singleShot(kDemoraCargaMs, this, [this, apertura] {
        if (apertura != m_apertura || !listo() || !m_msgs)
            return;
        if (m_msgs->cargando() && visibles().isEmpty()) {
            m_mostrarCarga = true;
            refrescarEstado();
        }
    });

    if (m_refrescos == refrescos)
        refrescar();
    if (conBarra)
        m_lista->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_enfocarAlMostrar = puedeEscribir() && !isVisible();
    if (puedeEscribir() && isVisible())
        m_campo->setFocus();
    emit conversacionAbierta(m_chat.id);
}

void ChatDetailView::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (std::exchange(m_enfocarAlMostrar, false) && listo() && puedeEscribir())
        m_campo->setFocus();
}

bool ChatDetailView::cerrarConversacion(const QString &chatId)
{
    // The keys of the rows a return shows first, its last ones (a conversation opens at its end),
    // taken before the stopped stores empty the list.
    const QList<TaFilaMensaje> &filas = m_modelo->filas();
    QStringList vuelta;
    for (qsizetype i = std::max<qsizetype>(0, filas.size() - TaPintorBurbuja::kQuedanAlDejar); i < filas.size(); ++i)
        vuelta << filas[i].clave;
    // Read back through its history: its blocks lie all over the pages the scroll grew.
    const bool historialLeido = m_msgs && m_msgs->historial().viejos.size() >= MessageStore::kPagina;
    BorradoresStore::compartido().guardar(chatId, m_campo->toPlainText());
    // The stopped stores empty themselves: this view does not follow them there (it empties its
    // rows at once, and the next opening's stores bring their own), so a switch does not remove
    // the left chat's rows and lay the list out for it empty first.
    if (m_msgs) {
        disconnect(m_msgs.get(), nullptr, this, nullptr);
        m_msgs->escribiendo().detenerEscribiendo();
        m_msgs->stop();
    }
    if (m_doc) {
        disconnect(m_doc.get(), nullptr, this, nullptr);
        m_doc->stop();
    }
    if (m_carpetas)
        m_carpetas->stop();
    if (m_programados)
        m_programados->stop();
    delete m_acciones.data();   // its open sheet goes with it
    m_transcribiendo.clear();
    // What the painter keeps for the chat's rows shrinks at once to what a return shows first,
    // its last rows (all of it goes when memory is short), and the rest goes a while later.
    if (MemoriaSistema::escasa())
        m_p.pintor->soltarConversacion(chatId);
    else
        m_p.pintor->dejarConversacion(chatId, vuelta);
    // What only the left history used goes now, before the next conversation's records and
    // layouts are made (the caller starts its stores next): they are then cut from the merged free
    // room, not from the holes among the history's blocks, where each would keep a page of the
    // freed history from going back (500 wheel steps up a long chat, then another chat, 40 s later:
    // 1.1 MiB more than without the scroll, against 1.8 to 2.0 MiB with both left to the trim
    // after the switch). Only then: a switch between recent chats keeps its frame's time.
    if (historialLeido) {
        m_p.pintor->soltarSinUso();
        devolverAlSistema(true);
    }
    // A minute after this leave, unless the chat was left again since (opened again in between:
    // the minute runs from its last leave) or is open again. A view going away schedules nothing.
    if (!m_destruyendo) {
        const quint64 dejada = m_apertura;
        m_dejadas.insert(chatId, dejada);
        reloj().programar(kSoltarMs, this, [this, chatId, dejada] {
            const auto it = m_dejadas.constFind(chatId);
            if (it == m_dejadas.cend() || *it != dejada)
                return;
            m_dejadas.erase(it);
            if (m_idCargado != chatId) {
                m_p.pintor->soltarConversacion(chatId);
                m_devolver->start();
            }
        });
    }
    m_devolver->start();
    return historialLeido;
}

Chat ChatDetailView::vivo() const
{
    if (listo() && m_doc && m_doc->chat())
        return *m_doc->chat();
    return m_chat;
}

bool ChatDetailView::puedeEscribir(const Chat &c, const QString &miUid)
{
    return !c.esCanal || c.admins.contains(miUid) || (!miUid.isEmpty() && c.creadorUid == miUid);
}

QString ChatDetailView::placeholderComposer() const
{
    if (m_citando)
        return QStringLiteral("Responder…");
    if (vivo().esSolo)
        return QStringLiteral("Escribe una nota");
    return QStringLiteral("Mensaje");
}

// --- row wiring -----------------------------------------------------------------------------

void ChatDetailView::cablearComandosChat()
{
    m_comandos->buscar = [this] { buscar(true); };
    m_comandos->alternarInfo = [this] { alternarInfo(); };
    m_comandos->hilos = [this] {
        if (m_p.onHilosDelChat && listo())
            m_p.onHilosDelChat(m_chat.id, vivo().tituloVisible(&m_p.dir->directorio()));
    };
}

// --- events -----------------------------------------------------------------------------------

bool ChatDetailView::teclaDeLista(QKeyEvent *evento)
{
    // The rows are never current nor selected: QListView's own moves start from its first row
    // (Down and Page Down jumped to the top of the conversation, Up and Page Up did nothing). The
    // keys scroll from where the list stands; End is the last message, Home the top, whose older
    // page then comes as it does for the wheel.
    if (evento->modifiers() & ~Qt::KeypadModifier)
        return false;
    QScrollBar *barra = m_lista->verticalScrollBar();
    switch (evento->key()) {
    case Qt::Key_Up: barra->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case Qt::Key_Down: barra->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    case Qt::Key_PageUp: barra->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
    case Qt::Key_PageDown: barra->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
    case Qt::Key_Home: barra->triggerAction(QAbstractSlider::SliderToMinimum); return true;
    case Qt::Key_End: irAlFinal(); return true;
    default: return false;
    }
}

bool ChatDetailView::eventFilter(QObject *objeto, QEvent *evento)
{
    // Clicks and tooltips on the painted rows (ZonasConversacion.cpp).
    if (objeto == m_lista->viewport() && eventoDeLista(evento))
        return true;
    if (objeto == m_lista && evento->type() == QEvent::KeyPress && teclaDeLista(static_cast<QKeyEvent *>(evento)))
        return true;
    if (objeto == m_campoBuscar && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            irAResultado(true);
            return true;
        }
    }
    // Escape: an open search closes, else selection mode is left (the composer's own Escape, for
    // its quote and its mention strip, comes first).
    if ((objeto == m_campo || objeto == m_campoBuscar || objeto == m_lista->viewport()) &&
        evento->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Escape &&
        (objeto == m_campoBuscar || !m_citando) &&
        !(objeto == m_campo && m_compositor->tiraMenciones()->isVisibleTo(m_compositor)) && escapeDeConversacion())
        return true;
    if (objeto == m_lista->viewport() && evento->type() == QEvent::Resize) {
        const int w = m_lista->viewport()->width() - (m_seleccionando ? DelegadoMensajes::kMargenSeleccion : 0);
        if (w != m_delegado->ancho() && !m_ajustandoAncho) {
            // Rows that wrap taller at the narrower width can make the scroll bar come and go
            // for ever, each relayout resizing the viewport again: a resize inside the relayout
            // starts none of its own; the width it left is taken in one more pass, at most.
            const QScopedValueRollback<bool> ajustando(m_ajustandoAncho, true);
            const bool alFinal = !m_lejosDelFinal;
            for (int pasada = 0; pasada < 2; ++pasada) {
                const int ancho = m_lista->viewport()->width() - (m_seleccionando ? DelegadoMensajes::kMargenSeleccion : 0);
                if (pasada > 0 && ancho == m_delegado->ancho())
                    break;
                m_delegado->setAncho(ancho);
                if (alFinal)
                    m_colocacion->alFinal();
                else
                    m_colocacion->rehacer();   // the top row stays where it was
            }
            planearFilasVistas();
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

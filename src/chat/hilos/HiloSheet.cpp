// The thread view: its frame, lifecycle, list, composer, toolbar and banner. The reply actions,
// the selection and the dialogs are in AccionesHilo.cpp.
#include "chat/hilos/HiloSheet.h"

#include "media/TaCarpetaDialogo.h"
#include "chat/BorradoresStore.h"
#include "chat/ColaAdjuntos.h"
#include "kit/FondosChat.h"
#include "chat/TaBotonEnviar.h"
#include "kit/TaNoDisponible.h"
#include "chat/burbuja/TaMediaBurbuja.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/BarraGrabacionVoz.h"
#include "chat/conversacion/Compositor.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "chat/conversacion/MensajesModelo.h"
#include "chat/conversacion/SubidasConversacion.h"
#include "chat/hilos/FilaHilo.h"
#include "chat/hilos/ReglasHilos.h"
#include "chat/hojas/HojasAcciones.h"
#include "chat/hojas/HojasCarpetas.h"
#include "media/voz/TaGrabacionVoz.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/personas/BloqueosStore.h"
#include "model/LectorCampos.h"
#include "model/mensajes/MessageStore.h"
#include "model/chats/TaIndiceHilos.h"
#include "platform/cliente/Database.h"
#include "permissions/TaAutorizacion.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/texto/TaMotorFormato.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaSoltarArchivos.h"
#include "theme/texto/TaLineaCortada.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The accent bar of the banner: green while resolved, the company accent otherwise.
class BarraAcento : public QWidget {
public:
    explicit BarraAcento(QWidget *parent) : QWidget(parent) { setFixedWidth(3); }
    // A plain flag with no repaint of its own: refrescarCromo sets it and then calls update().
    bool verde = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = verde ? TaColor::verde().actual() : TaColor::marca().actual();
        p.fillPath(TaPintura::capsula(rect()), c);
    }
};

} // namespace

// Plain text is set explicitly because QLabel otherwise guesses the format, and a chat title or
// message that looks like HTML would be rendered as such. The object name matters too:
// refrescarPie finds one of these labels by it.
QLabel *etiquetaHilo(QWidget *padre, const char *nombre, double puntos, QFont::Weight peso)
{
    auto *l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setFont(TaPintura::fuente(puntos, peso));
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel *tituloBarraHilo(QWidget *padre, const char *nombre)
{
    auto *l = new TaLineaCortada(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setFont(TaPintura::fuente(13, QFont::DemiBold));
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The visible text doubles as the accessible name, so whoever changes the text later has to set
// both, as refrescarCromo does. An empty `simbolo` leaves the button without an icon.
QToolButton *botonBarraHilo(QWidget *padre, const char *nombre, const QString &texto, const QString &simbolo,
                            const QString &ayuda)
{
    auto *b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setText(texto);
    b->setToolTip(ayuda);
    b->setAccessibleName(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    if (!simbolo.isEmpty())
        b->setIcon(TaIconos::icono(simbolo, TaColor::marca().actual()));
    return b;
}

// The order counts: construir() hands the painter to the delegate, and the sheets' context takes a
// pointer to the store, so both are created first. Signals are connected once the widgets they
// refresh exist. Nothing is loaded here; the store starts the first time the view is shown.
HiloSheet::HiloSheet(Partes partes, HiloRef hilo, bool enColumna, QWidget *parent)
    : QWidget(parent), m_p(std::move(partes)), m_hilo(std::move(hilo)), m_enColumna(enColumna)
{
    setObjectName(QStringLiteral("hilo"));
    m_store = std::make_unique<MessageStore>(*m_p.db, m_p.reloj ? *m_p.reloj : Reloj::sistema());
    m_pintor = std::make_shared<TaPintorBurbuja>();
    construir();
    // The sheets of a reply (edit, forward, emoji, reactions, polls, conversions) act on the
    // thread's store; a record made from a reply carries the thread's parent.
    ContextoHojas ctx;
    ctx.db = m_p.db;
    ctx.msgs = m_store.get();
    ctx.dir = m_p.dir;
    ctx.chats = m_p.chats;
    ctx.registros = m_p.registros;
    ctx.empresaId = m_p.empresaId;
    ctx.miUid = m_p.miUid;
    ctx.miNombre = m_p.miNombre;
    ctx.chatId = m_hilo.chatId;
    ctx.chatTitulo = m_hilo.chatTitulo;
    ctx.hiloPadreId = m_hilo.padre.id;
    ctx.reglas = m_p.reglas;
    // Without a clock of its own the context keeps the one it was built with, instead of receiving
    // a null.
    if (m_p.reloj)
        ctx.reloj = m_p.reloj;
    // The context's callbacks are kept by the sheets' side, so they hold a guarded pointer and do
    // nothing once the view is gone.
    QPointer<HiloSheet> yo(this);
    ctx.irA = [yo](const QString &id) {
        if (yo)
            yo->resaltar(id);
    };
    ctx.salirDeSeleccion = [yo] {
        if (yo)
            yo->ponerSeleccion(false);
    };
    m_hojas = new HojasAcciones(std::move(ctx), this);
    connect(m_store.get(), &MessageStore::cambio, this, &HiloSheet::refrescar);
    if (m_p.bloqueos)
        connect(m_p.bloqueos, &BloqueosStore::cambio, this, &HiloSheet::refrescar);
    if (m_p.dir) {
        connect(m_p.dir, &DirectorioStore::personasCambio, this, &HiloSheet::refrescar);
        connect(m_p.dir, &DirectorioStore::presenciaCambio, this, &HiloSheet::ponerContextoPintor);
    }
    // A change in the chat can alter who may write and who its members are, so it touches the
    // footer and the receipts in the painter's context. The rows themselves are not rebuilt.
    if (m_p.chats)
        connect(m_p.chats, &ChatStore::cambio, this, [this] {
            refrescarPie();
            ponerContextoPintor();
        });
    // A right given or taken away by an administrator shows in the composer at once.
    if (!m_p.reglas)
        connect(&TaAutorizacion::compartida(), &TaAutorizacion::cambio, this, &HiloSheet::refrescarPie);
    // The queue is optional. Without it the thread has no upload rows and no notice, and
    // refrescarPie hides the attach and voice buttons.
    if (m_p.cola) {
        connect(m_p.cola, &ColaAdjuntos::enviosCambio, this, &HiloSheet::refrescar);
        connect(m_p.cola, &ColaAdjuntos::avisoCambio, this, &HiloSheet::refrescarAviso);
    }
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] {
        ponerContextoPintor();
        update();
    });
    connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, this, [this] {
        ponerContextoPintor();
        update();
    });
    // Fills every part from the HiloRef passed in, before the store has started. m_resuelto comes
    // first because refrescarCromo reads it, not the parent, for the colour and the button.
    m_resuelto = m_hilo.padre.hiloResuelto;
    ponerContextoPintor();
    refrescarCromo();
    refrescarPie();
    refrescarAviso();
    refrescar();
}

HiloSheet::~HiloSheet()
{
    // The teardown: the store stops, the selection goes, a recording is discarded.
    m_store->stop();
    m_escuchaPadre.remove();
    m_seleccionando = false;
    m_seleccionados.clear();
    if (m_grabador)
        m_grabador->cancelar();
    m_pintor->fijarConversacion(QString());
}

void HiloSheet::construir()
{
    // Files dropped anywhere on the thread go to it, as the composer's attach button sends them.
    m_soltar = TaSoltarArchivos::aplicar(this, false, QStringLiteral("Suelta para enviar al hilo"), 0, false,
                                         [this](const QList<QUrl> &urls) { adjuntar(TaSoltarArchivos::rutasLocales(urls)); });
    taLienzo(this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(construirBarra());
    col->addWidget(construirBanner());
    col->addWidget(construirSeleccion());

    m_bandaAviso = new QPushButton(this);
    m_bandaAviso->setObjectName(QStringLiteral("avisoAdjuntoHilo"));
    m_bandaAviso->setFlat(true);
    m_bandaAviso->setToolTip(QStringLiteral("Descartar el aviso"));
    m_bandaAviso->setIcon(TaIconos::icono(QStringLiteral("exclamationmark.triangle.fill"),
                                          TaColor::textoBadge(TaColor::naranja()).actual()));
    m_bandaAviso->setFont(TaPintura::fuente(10));
    m_bandaAviso->hide();
    // The click clears the notice in the queue and does not touch the band; the queue's
    // avisoCambio signal then reaches refrescarAviso, which sets its visibility.
    connect(m_bandaAviso, &QPushButton::clicked, this, [this] {
        if (m_p.cola && m_p.cola->aviso())
            m_p.cola->ponerAviso(std::nullopt);
    });
    col->addWidget(m_bandaAviso);

    // Holds four pages: the list, the wait, the error and the empty state. refrescar() decides
    // which one is in front.
    m_centro = new QStackedWidget(this);
    m_modelo = new MensajesModelo(this);
    m_delegado = new DelegadoMensajes(m_pintor, this);
    m_lista = listaDeMensajes(m_centro, m_modelo, m_delegado, QStringLiteral("respuestas"));
    // A scroll area receives its mouse, context menu and resize events on the viewport, so the
    // filter has to sit there and not on the list.
    m_lista->viewport()->installEventFilter(this);
    m_lista->verticalScrollBar()->setSingleStep(24);
    TaAccionesMedia::instalar(m_lista, m_pintor.get(), this);
    new FondoChatLista(m_lista, m_p.dir, m_p.miUid);
    m_centro->addWidget(m_lista);
    m_cargando = TaNoDisponible::espera(m_centro);
    m_centro->addWidget(m_cargando);
    // The retry repeats the same start call as arrancar(). The parent's listener, the draft and
    // the read mark are not involved.
    m_error = new TaErrorPanel(QString(), QStringLiteral("No se pudo cargar el hilo"),
                               [this] {
                                   m_store->start(m_p.empresaId, m_hilo.chatId, m_p.miUid, m_hilo.padre.id, false);
                               },
                               m_centro);
    m_centro->addWidget(m_error);
    m_vacio = new TaNoDisponible(QStringLiteral("Hilo vacío"), QStringLiteral("bubble.left.and.bubble.right"),
                                 QStringLiteral("Escribe la primera respuesta."), m_centro);
    m_centro->addWidget(m_vacio);
    col->addWidget(m_centro, 1);

    m_compositor = new Compositor(this);
    m_compositor->setObjectName(QStringLiteral("compositorHilo"));
    m_compositor->ponerMaxLineas(kLineasMax);
    // Lets eventFilter see Esc before the text field does, so it can drop a quote first.
    m_compositor->campo()->installEventFilter(this);
    // The menu is filled each time it is about to open, not once at construction.
    connect(m_compositor->menuAdjuntar(), &QMenu::aboutToShow, this,
            [this] { llenarMenuAdjuntar(m_compositor->menuAdjuntar()); });
    connect(m_compositor, &Compositor::textoCambiado, this, &HiloSheet::alCambiarTexto);
    connect(m_compositor, &Compositor::enviarPedido, this, &HiloSheet::enviar);
    connect(m_compositor, &Compositor::quitarCitaPedida, this, &HiloSheet::quitarCita);
    connect(m_compositor, &Compositor::grabarPedido, this, &HiloSheet::grabarNotaVoz);
    // Chat and people are looked up at each call, so the suggestions follow changes in membership.
    // Without a live chat or a directory the list is empty.
    m_compositor->sugerir = [this](const QString &texto) {
        const std::optional<Chat> c = chatVivo();
        return c && m_p.dir ? TaMenciones::sugerencias(texto, m_p.miUid, m_p.dir->personas(), *c) : QList<Persona>{};
    };
    m_compositor->botonEnviar()->setToolTip(QStringLiteral("Responder (Return)"));
    col->addWidget(m_compositor);

    // Takes the composer's place when the user may not write. The text set here is the default;
    // refrescarPie replaces it with the reason that applies.
    m_pieSoloAdmins = new QWidget(this);
    m_pieSoloAdmins->setObjectName(QStringLiteral("pieSoloAdminsHilo"));
    {
        auto *f = new QHBoxLayout(m_pieSoloAdmins);
        f->setContentsMargins(9, 6, 9, 6);
        f->setSpacing(6);
        auto *icono = new QLabel(m_pieSoloAdmins);
        icono->setPixmap(TaIconos::icono(QStringLiteral("megaphone.fill"), TaColor::textoBadge(TaColor::naranja()).actual(), 12)
                             .pixmap(12, 12));
        f->addWidget(icono);
        auto *t = etiquetaHilo(m_pieSoloAdmins, "textoSoloAdminsHilo", 12);
        t->setText(QStringLiteral("Solo los administradores pueden publicar en este canal."));
        f->addWidget(t);
        f->addStretch();
    }
    col->addWidget(m_pieSoloAdmins);
}

QWidget *HiloSheet::construirBarra()
{
    auto *barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("barraHilo"));
    auto *f = new QHBoxLayout(barra);
    f->setContentsMargins(9, 6, 9, 6);
    f->setSpacing(6);
    // In a column there is no close button, and cerrarPedido is not raised from this bar. In the
    // dialog the signal is what closes the window.
    if (!m_enColumna) {
        m_cerrar = botonBarraHilo(barra, "hilo.cerrar", QStringLiteral("Cerrar"), QString(), QStringLiteral("Cerrar (Esc)"));
        connect(m_cerrar, &QToolButton::clicked, this, &HiloSheet::cerrarPedido);
        f->addWidget(m_cerrar);
    }
    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    m_titulo = tituloBarraHilo(barra, "tituloHilo");
    m_subtitulo = etiquetaHilo(barra, "subtituloHilo", 10);
    textos->addWidget(m_titulo);
    textos->addWidget(m_subtitulo);
    f->addLayout(textos, 1);
    m_botonNombre = botonBarraHilo(barra, "hilo.nombre", QStringLiteral("Nombre del hilo"), QStringLiteral("textformat"),
                          QStringLiteral("Ponle un nombre a este hilo"));
    connect(m_botonNombre, &QToolButton::clicked, this, &HiloSheet::pedirNombre);
    f->addWidget(m_botonNombre);
    // Created blank because its text, tooltip and icon depend on whether the thread is resolved;
    // the constructor calls refrescarCromo, which fills them in before the view is shown.
    m_botonResuelto = botonBarraHilo(barra, "hilo.resuelto", QString(), QString(), QString());
    connect(m_botonResuelto, &QToolButton::clicked, this, &HiloSheet::alternarResuelto);
    f->addWidget(m_botonResuelto);
    return barra;
}

QWidget *HiloSheet::construirBanner()
{
    auto *banner = new QWidget(this);
    banner->setObjectName(QStringLiteral("bannerHilo"));
    auto *f = new QHBoxLayout(banner);
    f->setContentsMargins(9, 9, 9, 9);
    f->setSpacing(6);
    m_acento = new BarraAcento(banner);
    f->addWidget(m_acento);
    auto *lineas = new QVBoxLayout;
    lineas->setSpacing(2);
    m_autorBanner = etiquetaHilo(banner, "autorBanner", 10, QFont::Bold);
    m_textoBanner = etiquetaHilo(banner, "textoBanner", 11);
    m_textoBanner->setWordWrap(true);
    m_textoBanner->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Caps a long parent message at two lines plus 2 pixels: with a line spacing of 14 the label
    // is at most 30 high.
    m_textoBanner->setMaximumHeight(QFontMetrics(m_textoBanner->font()).lineSpacing() * 2 + 2);
    m_conteoBanner = etiquetaHilo(banner, "conteoBanner", 10);
    lineas->addWidget(m_autorBanner);
    lineas->addWidget(m_textoBanner);
    lineas->addWidget(m_conteoBanner);
    f->addLayout(lineas, 1);
    return banner;
}

QWidget *HiloSheet::construirSeleccion()
{
    m_barraSeleccion = new QWidget(this);
    m_barraSeleccion->setObjectName(QStringLiteral("seleccionHilo"));
    auto *f = new QHBoxLayout(m_barraSeleccion);
    f->setContentsMargins(9, 6, 9, 6);
    f->setSpacing(9);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), m_barraSeleccion);
    cancelar->setObjectName(QStringLiteral("cancelarSeleccionHilo"));
    cancelar->setFlat(true);
    cancelar->setToolTip(QStringLiteral("Salir de la selección (Esc)"));
    connect(cancelar, &QPushButton::clicked, this, [this] { ponerSeleccion(false); });
    f->addWidget(cancelar);
    m_conteoSeleccion = etiquetaHilo(m_barraSeleccion, "conteoSeleccionHilo", 13, QFont::Bold);
    f->addWidget(m_conteoSeleccion);
    f->addStretch();
    // Builds one action button and adds it to m_accionesSeleccion, so the actions can be handled
    // as a group. The lambda captures by reference and is used just inside this function, while
    // `hacer` is copied into the connection and outlives it.
    const auto accion = [&](const char *nombre, const QString &texto, const QString &simbolo, auto hacer) {
        auto *b = new QPushButton(TaIconos::icono(simbolo, TaColor::marca().actual()), texto, m_barraSeleccion);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setFlat(true);
        connect(b, &QPushButton::clicked, this, hacer);
        f->addWidget(b);
        m_accionesSeleccion << b;
        return b;
    };
    accion("copiarSeleccionHilo", QStringLiteral("Copiar"), QStringLiteral("doc.on.doc"), [this] { copiarSeleccion(); });
    m_reenviarSeleccion = accion("reenviarSeleccionHilo", QStringLiteral("Reenviar"),
                                 QStringLiteral("arrowshape.turn.up.right"), [this] { reenviarSeleccion(); });
    accion("eliminarSeleccionHilo", QStringLiteral("Eliminar"), QStringLiteral("trash"), [this] { borrarSeleccion(); });
    m_barraSeleccion->hide();
    return m_barraSeleccion;
}

// --- lifecycle --------------------------------------------------------------------------------

void HiloSheet::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // A widget can be hidden and shown many times. The flag makes the first show alone start the
    // store, add the parent's listener and restore the draft; repeating that could overwrite what
    // is being typed.
    if (!m_arrancado) {
        m_arrancado = true;
        arrancar();
    }
}

void HiloSheet::arrancar()
{
    const Mensaje &padre = m_hilo.padre;
    m_resuelto = padre.hiloResuelto;
    // The key joins chat and parent id, so a thread is a different conversation for the painter
    // than its chat and than the chat's other threads. It is set before the store can deliver
    // rows.
    m_pintor->fijarConversacion(m_hilo.chatId + QStringLiteral("#hilo#") + padre.id);
    m_store->start(m_p.empresaId, m_hilo.chatId, m_p.miUid, padre.id, false);
    // What the client's cache holds for the thread is handed out now, so the first frame shows
    // the replies rather than a spinner.
    m_p.db->entregarPendientes();
    // Runs the queued calls waiting for the store and nothing else: the receiver and the event
    // type keep unrelated events in their normal order.
    QCoreApplication::sendPostedEvents(m_store.get(), QEvent::MetaCall);
    // The read mark: the replies the thread had when it was opened.
    marcarVisto(padre.hilo);
    escucharPadre();
    const QString borrador = BorradoresStore::compartido().texto(ReglasHilos::claveBorrador(m_hilo.chatId, padre.id));
    if (!borrador.isEmpty()) {
        // setPlainText raises the change signal just as typing does. The flag marks the text as
        // put there by the code, and must be up for the whole call and lowered right after it.
        m_poniendoTexto = true;
        m_compositor->campo()->setPlainText(borrador);
        m_poniendoTexto = false;
    }
    refrescarCromo();
    refrescar();
}

// `n` is the total number of replies seen, not an increment, so writing the same value twice does
// no harm. It goes to the user's own field in the parent document and also to TaHilosVistosAhora
// in this process, which is told even when the reference is not valid.
void HiloSheet::marcarVisto(qint64 n)
{
    // The field is named after the user, so without a uid there is nothing to write to.
    if (m_p.miUid.isEmpty())
        return;
    const db::DocumentReference ref = MessageStore::refMensaje(*m_p.db, m_p.empresaId, m_hilo.chatId, m_hilo.padre.id);
    if (ref.valid())
        ref.update(db::FieldInputs{{LectorCampos::campoDeUsuario("hiloVistoN", m_p.miUid), std::int64_t(n)}});
    TaHilosVistosAhora::compartida().apuntar(m_p.empresaId, m_p.miUid, m_hilo.chatId, m_hilo.padre.id, n);
}

void HiloSheet::escucharPadre()
{
    const db::DocumentReference ref = MessageStore::refMensaje(*m_p.db, m_p.empresaId, m_hilo.chatId, m_hilo.padre.id);
    if (!ref.valid())
        return;
    // The listener may fire after the view has been destroyed, so it captures a guarded pointer
    // and copies of the ids, not `this`.
    QPointer<HiloSheet> yo(this);
    const QString id = m_hilo.padre.id;
    const QString uid = m_p.miUid;
    m_escuchaPadre = ref.addSnapshotListener([yo, id, uid](const db::Result<db::DocumentSnapshot> &r) {
        if (!r.ok() || !r->exists())
            return;   // a failed or missing parent leaves the view as it was
        Mensaje padre = Mensaje::mapear(id, r->data(), uid);
        // Widgets belong to the GUI thread. The mapped message is moved into a queued call that
        // runs there, whatever thread delivers the snapshot, and the pointer is checked again
        // because the view may go while the call waits.
        QMetaObject::invokeMethod(
            yo, [yo, padre = std::move(padre)] { if (yo) yo->recibirPadre(padre); }, Qt::QueuedConnection);
    });
}

void HiloSheet::recibirPadre(const Mensaje &padre)
{
    // An unchanged parent stops here, which also ends the round trip of the view's own read mark.
    if (padre == m_hilo.padre)
        return;
    // Compared before the parent is overwritten. m_resuelto follows the document when that very
    // field changes; a snapshot that just brings a new reply count leaves it alone.
    const bool otroResuelto = padre.hiloResuelto != m_hilo.padre.hiloResuelto;
    m_hilo.padre = padre;
    if (otroResuelto)
        m_resuelto = padre.hiloResuelto;
    // Replies that arrive while the thread is on screen are read there.
    if (isVisible() && !m_p.miUid.isEmpty() && padre.hilo > padre.hiloVistoN.value(m_p.miUid, 0)) {
        // The local copy is raised before the write, so the snapshot that echoes it finds nothing
        // new. With 7 replies and 5 seen, the copy goes to 7, 7 is written, and the echo, if
        // nothing else changed, ends at the comparison above. A hidden view writes no mark.
        m_hilo.padre.hiloVistoN[m_p.miUid] = padre.hilo;
        marcarVisto(padre.hilo);
    }
    refrescarCromo();
    emit padreCambio(m_hilo);
}

// --- derived state ----------------------------------------------------------------------------

std::optional<Chat> HiloSheet::chatVivo() const
{
    // Looks the chat up at each call, so the result reflects the store as it is now. It is empty
    // both without a store and when the chat is not in the list, and callers have to handle that.
    if (!m_p.chats)
        return std::nullopt;
    for (const Chat &c : m_p.chats->chats())
        if (c.id == m_hilo.chatId)
            return c;
    return std::nullopt;
}

// The replies to show, without those the block list filters out. Counts and states that concern
// the whole thread read the store directly.
QList<MensajeCompartido> HiloSheet::visibles() const
{
    if (!m_p.bloqueos)
        return m_store->mensajes();
    return mensajesVisibles(m_store->mensajes(), m_p.bloqueos->bloqueados(), m_p.miUid);
}

// The existence of the recorder is the state: there is no separate flag to keep in step.
bool HiloSheet::grabando() const { return !m_grabador.isNull(); }

HojasAcciones *HiloSheet::hojas() const { return m_hojas.data(); }

bool HiloSheet::puedoEscribir() const { return ReglasHilos::puedoEscribir(chatVivo()) && !bloqueoHilos(); }

// An empty result means that threads are allowed; otherwise it carries the message refrescarPie
// shows in place of the composer.
std::optional<TaBloqueo> HiloSheet::bloqueoHilos() const
{
    return TaAutorizacion::reglasVigentes(m_p.reglas).bloqueo(TaPermiso::hilos);
}

bool HiloSheet::hayTexto() const { return ReglasHilos::hayTexto(m_compositor->campo()->toPlainText()); }

QString HiloSheet::placeholder() const
{
    return m_citando ? QStringLiteral("Responder…") : QStringLiteral("Responder en el hilo");
}

// Searches all the replies in the store, including those visibles() leaves out, and returns a copy
// that stays valid when the list changes.
std::optional<Mensaje> HiloSheet::mensajeDe(const QString &id) const
{
    for (const Mensaje &m : m_store->mensajes())
        if (m.id == id)
            return m;
    return std::nullopt;
}

// --- refreshing -------------------------------------------------------------------------------

void HiloSheet::ponerContextoPintor()
{
    // The context is built from scratch on each call and compared at the end, so any signal may
    // ask for it without working out what changed.
    TaContextoBurbuja c;
    // Fixed to true: a thread is painted as a group conversation even when its chat has two
    // people.
    c.esGrupo = true;
    c.oscuro = TaApariencia::compartida().oscuro();
    c.colorMarca = TaMarcaEmpresa::compartida().colorMarca();
    c.cuenta = m_p.miUid;
    if (const std::optional<Chat> chat = chatVivo(); chat && m_p.dir) {
        // Receipts of one's own replies: delivered to every other member, never "read" here.
        QStringList otros = chat->miembros;
        // The user's own uid is taken out, or the sender would count among those who must receive
        // the reply.
        otros.removeAll(m_p.miUid);
        c.recibos = TaRecibosConv{otros, m_p.dir->presencia(), false, {}, false};
    }
    if (m_p.dir) {
        const TaFondoPreset f = taFondoPor(m_p.dir->fondoChat(m_p.miUid));
        c.fondoColoreado = f.grad.has_value() || f.solido.has_value();
    }
    // Presence changes can come often, and most of the context may be the same; equal contexts
    // skip both the painter and the repaint.
    if (m_pintor->contexto() == c)
        return;
    m_pintor->fijarContexto(c);
    m_lista->viewport()->update();
}

void HiloSheet::refrescarCromo()
{
    const Mensaje &padre = m_hilo.padre;
    // Names, titles and texts written by others are cut before they reach a label, so an enormous
    // one cannot slow down the layout.
    m_titulo->setText(ReglasHilos::nombreVisible(padre).left(200));
    m_titulo->setToolTip(m_titulo->text());
    m_subtitulo->setText(QStringLiteral("en %1").arg(m_hilo.chatTitulo.left(200)));
    const QString autor = DelegadoFilaHilo::autor(m_hilo, m_p.dir);
    m_autorBanner->setText(autor.left(200));
    QPalette pa = m_autorBanner->palette();
    pa.setColor(QPalette::WindowText, TaColor::textoBadge(m_resuelto ? TaColor::verde() : TaColor::marca()).actual());
    m_autorBanner->setPalette(pa);
    // A parent with no text, such as an attachment, is described by its resumen().
    const QString texto = TaMotorFormato::plano(!padre.texto.isEmpty() ? padre.texto : padre.resumen());
    m_textoBanner->setText(texto.left(2000));
    m_conteoBanner->setText(ReglasHilos::conteoBanner(padre.hilo));
    m_conteoBanner->setVisible(padre.hilo >= 1);
    QPalette pc = m_conteoBanner->palette();
    pc.setColor(QPalette::WindowText, TaColor::etiqueta2().actual());
    m_conteoBanner->setPalette(pc);
    // The cast relies on construirBanner, which puts a BarraAcento in this member.
    static_cast<BarraAcento *>(m_acento)->verde = m_resuelto;
    m_acento->update();
    // The button names what a click will do, not the present state: a resolved thread offers to
    // reopen it. The accessible name is copied from the text afterwards.
    m_botonResuelto->setText(m_resuelto ? QStringLiteral("Reabrir hilo") : QStringLiteral("Marcar resuelto"));
    m_botonResuelto->setAccessibleName(m_botonResuelto->text());
    m_botonResuelto->setToolTip(m_resuelto ? QStringLiteral("Volver a abrir este hilo")
                                           : QStringLiteral("Marcar el hilo como resuelto"));
    m_botonResuelto->setIcon(TaIconos::icono(m_resuelto ? QStringLiteral("arrow.uturn.left") : QStringLiteral("checkmark.seal"),
                                             TaColor::marca().actual()));
}

// Derives the whole footer from the present state, so it can be called after any change. Composer
// and notice exclude each other: exactly one is made visible, depending on puedoEscribir().
void HiloSheet::refrescarPie()
{
    const bool escribe = puedoEscribir();
    m_compositor->setVisible(escribe);
    m_pieSoloAdmins->setVisible(!escribe);
    // In place of the composer: the matrix's reason, else the channel's.
    if (QLabel *t = m_pieSoloAdmins->findChild<QLabel *>(QStringLiteral("textoSoloAdminsHilo"))) {
        const std::optional<TaBloqueo> b = bloqueoHilos();
        t->setText(b ? b->mensaje() : QStringLiteral("Solo los administradores pueden publicar en este canal."));
    }
    m_compositor->ponerPlaceholder(placeholder());
    m_compositor->ponerCita(m_citando);
    m_compositor->ponerGrabando(grabando());
    m_compositor->botonAdjuntar()->setVisible(m_p.cola != nullptr && !grabando());
    // Dropping files needs three things at once: the right to write, a queue to send them through
    // and no block on attachments.
    m_soltar->setActivo(escribe && m_p.cola != nullptr && !bloqueoAdjuntos());
    m_compositor->botonAdjuntar()->setToolTip(QStringLiteral("Adjuntar un archivo o crear una encuesta"));
    m_compositor->ponerListo(hayTexto());
    // The voice button is offered while the field has no text; once there is some, it gives way to
    // sending.
    if (QToolButton *voz = m_compositor->botonVoz())
        voz->setVisible(!hayTexto() && m_p.cola != nullptr && !grabando());
}

void HiloSheet::refrescarAviso()
{
    const std::optional<QString> aviso = m_p.cola ? m_p.cola->aviso() : std::nullopt;
    m_bandaAviso->setVisible(aviso.has_value());
    if (aviso)
        m_bandaAviso->setText(aviso->left(300));
}

void HiloSheet::refrescar()
{
    // Comes first because it refills m_subidas, which the choice of page below depends on.
    refrescarFilas();
    const bool conSubidas = !m_subidas.isEmpty();
    // The unfiltered list tells whether anything has arrived; visibles() tells whether there is
    // something to show. If all the replies come from blocked people, the wait and the error do
    // not apply and the page is "vacio".
    const QList<MensajeCompartido> &todos = m_store->mensajes();
    QString estado;
    if (m_store->cargando() && todos.isEmpty() && !conSubidas)
        estado = QStringLiteral("cargando");
    else if (m_store->error() && todos.isEmpty())
        estado = QStringLiteral("error");
    else if (visibles().isEmpty() && !conSubidas)
        estado = QStringLiteral("vacio");
    // An empty string stands for the normal case, the list. An error with replies already loaded
    // also lands there, so a failed refresh does not take them off the screen.
    m_estado = estado;
    if (estado == QLatin1String("cargando"))
        m_centro->setCurrentWidget(m_cargando);
    else if (estado == QLatin1String("error")) {
        m_error->etiquetaMensaje()->setText(m_store->error()->left(500));
        m_centro->setCurrentWidget(m_error);
    } else if (estado == QLatin1String("vacio"))
        m_centro->setCurrentWidget(m_vacio);
    else
        m_centro->setCurrentWidget(m_lista);
    refrescarSeleccion();
}

void HiloSheet::refrescarFilas()
{
    // The thread's queued attachments after its replies.
    QList<TaSubidaEnCurso> subidas;
    if (m_p.cola)
        for (const EnvioPtr &e : m_p.cola->envios(m_hilo.chatId, m_hilo.padre.id))
            subidas << SubidasConversacion::filaDe(*e);
    m_subidas = subidas;
    TaEntradaFilas entrada;
    entrada.filtrados = visibles();
    entrada.miUid = m_p.miUid;
    entrada.subidas = subidas;
    entrada.resaltado = m_resaltado;
    QList<TaFilaMensaje> filas = filasConversacion(entrada, m_p.reloj ? *m_p.reloj : Reloj::sistema());
    // The rows come from the builder for conversations, which takes no thread flag in its input,
    // so they are marked here before the model receives them.
    for (TaFilaMensaje &f : filas)
        f.enHilo = true;
    // The delegate asks this function about each id, so it reads the current selection and no copy
    // goes stale. An empty function tells it that there is no selection mode.
    m_delegado->setSeleccion(m_seleccionando ? std::function<bool(const QString &)>(
                                                   [this](const QString &id) { return m_seleccionados.contains(id); })
                                             : std::function<bool(const QString &)>());
    // Set before the rows are applied, so the sizes requested for them already use the present
    // width, less the selection margin when there is one.
    m_delegado->setAncho(m_lista->viewport()->width() - (m_seleccionando ? DelegadoMensajes::kMargenSeleccion : 0));
    m_modelo->aplicar(std::move(filas));

    // A new reply scrolls to the end unless a reply is highlighted; a new attachment too.
    const int conteo = int(m_store->mensajes().size());
    const QString ultimaSubida = subidas.isEmpty() ? QString() : subidas.last().id;
    if (conteo != m_ultimoConteo) {
        // The thread opens at its first reply: only replies arriving after the first ones scroll.
        const bool primeras = m_ultimoConteo == 0 && !m_colocado;
        m_ultimoConteo = conteo;
        m_colocado = m_colocado || conteo > 0;
        // Scrolling waits for the next turn of the event loop, when the view has had the chance to
        // lay out the new rows; done at once, it could stop at the old end.
        if (!primeras && !m_resaltado && conteo > 0)
            QTimer::singleShot(0, m_lista, [l = QPointer<QListView>(m_lista)] {
                if (l)
                    l->scrollToBottom();
            });
    }
    // Compares the last upload's id and not the number of uploads, so one finishing while another
    // starts is still noticed. When the queue empties, the id is recorded but nothing scrolls.
    if (ultimaSubida != m_ultimaSubida) {
        m_ultimaSubida = ultimaSubida;
        if (!ultimaSubida.isEmpty())
            QTimer::singleShot(0, m_lista, [l = QPointer<QListView>(m_lista)] {
                if (l)
                    l->scrollToBottom();
            });
    }
}

// --- keys and drops ---------------------------------------------------------------------------

bool HiloSheet::escape()
{
    // Undoes one thing per press, in this order: recording, selection, quote. False means there
    // was nothing to undo, and HiloDialogo then closes the window.
    if (m_grabador) {
        cerrarGrabacion();
        return true;
    }
    if (m_seleccionando) {
        ponerSeleccion(false);
        return true;
    }
    if (m_citando) {
        quitarCita();
        return true;
    }
    return false;
}

bool HiloSheet::eventFilter(QObject *objeto, QEvent *evento)
{
    // The members are checked because filters are installed while construir() is still running:
    // the list's viewport can send events before the composer exists.
    if (m_compositor && objeto == m_compositor->campo() && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Escape) {
        if (m_citando) {
            quitarCita();
            return true;
        }
        // Without a quote, Esc is not consumed and continues on its normal way through the field.
        return false;
    }
    if (m_lista && m_modelo && objeto == m_lista->viewport()) {
        if (evento->type() == QEvent::MouseButtonRelease)
            return clicEnLista(static_cast<QMouseEvent *>(evento));
        if (evento->type() == QEvent::ContextMenu) {
            auto *e = static_cast<QContextMenuEvent *>(evento);
            const QModelIndex i = m_lista->indexAt(e->pos());
            if (!i.isValid())
                return false;
            const TaFilaMensaje &f = m_modelo->fila(i.row());
            if (f.tipo == TaFilaMensaje::Tipo::mensaje)
                mostrarMenuDe(f.mensaje, e->globalPos());
            else if (f.tipo == TaFilaMensaje::Tipo::subida && m_p.cola) {
                // A row's key holds the upload's id after a prefix of six characters; a change to
                // that prefix has to be matched here.
                const QString id = f.clave.mid(6);
                const EnvioPtr envio = m_p.cola->envio(id);
                // The upload may have ended since the row was painted. The event is still
                // consumed, and no menu opens.
                if (!envio)
                    return true;
                QMenu menu(this);
                // The entries capture the id and the label, not the upload: exec() runs its own
                // event loop, and the upload can change or disappear while the menu is open.
                for (const QString &t : SubidasConversacion::accionesDe(*envio))
                    menu.addAction(t, this, [this, id, t] { accionSubida(id, t); });
                menu.exec(e->globalPos());
            }
            return true;
        }
        // The filter runs before the viewport handles its own resize, so the rows are rebuilt on
        // the next turn, when the new width is in place.
        if (evento->type() == QEvent::Resize)
            QTimer::singleShot(0, this, [this] { refrescarFilas(); });
    }
    return QWidget::eventFilter(objeto, evento);
}

void HiloSheet::accionSubida(const QString &id, const QString &etiqueta)
{
    if (!m_p.cola)
        return;
    const EnvioPtr e = m_p.cola->envio(id);
    // Checks again that the action still applies, because the state may have moved on while the
    // menu was open. The label itself selects the action, so the texts compared below must match
    // those accionesDe() returns; whatever is neither of the two removes the upload.
    if (!e || !SubidasConversacion::accionesDe(*e).contains(etiqueta))
        return;
    if (etiqueta == QLatin1String("Cancelar envío"))
        m_p.cola->cancelar(id);
    else if (etiqueta == QLatin1String("Reintentar"))
        m_p.cola->reintentarJuntos({e});
    else
        m_p.cola->quitar(e);
}

void HiloSheet::resaltar(const QString &id)
{
    const int fila = m_modelo->filaDe(id);
    if (fila < 0)
        return;   // not a reply of this thread (the parent, another chat's message)
    // Set before the rows are rebuilt, since refrescarFilas copies it into them. It also holds
    // back the scroll to the end that a new reply would cause, so the highlighted one stays in
    // view.
    m_resaltado = id;
    refrescarFilas();
    m_lista->scrollTo(m_modelo->index(fila), QAbstractItemView::PositionAtCenter);
    QPointer<HiloSheet> yo(this);
    QTimer::singleShot(kResaltadoMs, this, [yo, id] {
        // A later highlight must not be cut short by an earlier timer: if A is highlighted and
        // then B, A's timer finds B in place and leaves it, and B's own timer clears it.
        if (!yo || yo->m_resaltado != id)
            return;
        yo->m_resaltado.reset();
        yo->refrescarFilas();
    });
}

// --- the dialog ------------------------------------------------------------------------------

HiloDialogo::HiloDialogo(HiloSheet::Partes partes, HiloRef hilo, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hiloDialogo"));
    // The title has to be read here, before `hilo` is moved into the view below.
    setWindowTitle(ReglasHilos::nombreVisible(hilo.padre).left(120));
    // The dialog deletes itself when closed, so it must be created with new, and a pointer kept to
    // it needs guarding.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(520, 460);
    setMaximumSize(900, 860);
    resize(640, 600);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_vista = new HiloSheet(std::move(partes), std::move(hilo), false, this);
    l->addWidget(m_vista);
    connect(m_vista, &HiloSheet::cerrarPedido, this, &QDialog::close);
}

void HiloDialogo::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // The window opens to reply: what is typed at once goes to the field. Left to the dialog, the
    // focus went to the first control ("Cerrar"), where a reply starting with a space pressed it
    // and closed the window with the text.
    if (QWidget *campo = m_vista->compositor() ? m_vista->compositor()->campo() : nullptr)
        campo->setFocus(Qt::ActiveWindowFocusReason);
}

void HiloDialogo::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape) {
        // The view gets the first say, so Esc during a recording, a selection or a quote ends that
        // and keeps the window. The key is not passed on to QDialog, whose own handling of Esc
        // would dismiss the dialog in any case.
        if (!m_vista->escape())
            close();
        return;
    }
    QDialog::keyPressEvent(evento);
}

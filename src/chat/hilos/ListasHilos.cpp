/*
 * Shows threads as searchable lists with two tabs in three places: a dialog for one chat, a column
 * that switches between one chat and the company, and a dialog for the company. Each host owns a
 * PanelHilos, which keeps the search, the tab and the rows but does no filtering. When the panel
 * or the source reports a change, the host reads its source again, filters it through ReglasHilos
 * and hands the rows back with mostrar. Row clicks and the row menu return to the host as signals,
 * and it decides what to open, write or reload.
 */
#include "chat/hilos/ListasHilos.h"

#include "kit/TaEsqueletoLista.h"
#include "chat/conversacion/ChatDetailView.h"
#include "chat/conversacion/HojaChat.h"
#include "kit/TaNoDisponible.h"
#include "chat/hilos/FilaHilo.h"
#include "chat/hilos/ReglasHilos.h"
#include "chat/hojas/HojasAcciones.h"
#include "media/voz/TaGrabacionVoz.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/chats/HilosStore.h"
#include "model/mensajes/MessageStore.h"
#include "platform/cliente/Database.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/listas/TaFocoSinRepintar.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaPintura.h"
#include "theme/listas/TaPulsarSinDesplazar.h"
#include "theme/controles/TaSegmentos.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Empty-list text shared by the column and the company dialog; the dialog of one chat passes its
// own.
const QString kDescripcionLista = QStringLiteral("Los hilos aparecen al responder «en hilo» a un mensaje.");

// Fills a dialog of the fourth sheet size: 520×460 at least, 640×600 at first, 900×860 at most.
void tamanoHoja(QDialog *d)
{
    d->setMinimumSize(520, 460);
    d->setMaximumSize(900, 860);
    d->resize(640, 600);
}

// These two overloads bring a chat's message and a company thread to the same HiloRef, so one
// panel and one model serve both kinds of source.
HiloRef refDe(const Mensaje &m, const QString &chatId, const QString &chatTitulo) { return HiloRef{m, chatId, chatTitulo}; }

HiloRef refDe(const HiloGlobal &h) { return HiloRef{h.mensaje, h.chatId, h.chatTitulo}; }

} // namespace

// --- the shared panel ----------------------------------------------------------------------------

PanelHilos::PanelHilos(const DirectorioStore *dir, const QString &busquedaPrompt, const QString &descripcionVacio,
                       QWidget *parent)
    : QWidget(parent)
{
    taLienzo(this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_busqueda = new QLineEdit(this);
    m_busqueda->setObjectName(QStringLiteral("buscarHilo"));
    m_busqueda->setPlaceholderText(busquedaPrompt);
    m_busqueda->setClearButtonEnabled(true);
    auto *fila = new QHBoxLayout;
    fila->setContentsMargins(10, 10, 10, 0);
    fila->addWidget(m_busqueda);
    col->addLayout(fila);
    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(10, 10, 10, 10);
    tabs->setSpacing(0);
    m_pestanas = new QButtonGroup(this);
    m_pestanas->setExclusive(true);
    // The position doubles as the button's id, which ponerPestana receives and later looks up with
    // button(p). The order of the texts must therefore match the tab constants in ReglasHilos.
    int i = 0;
    for (const QString &t : {QStringLiteral("Abiertos"), QStringLiteral("Completados")}) {
        auto *b = new QPushButton(t, this);
        b->setObjectName(i == 0 ? QStringLiteral("pestanaAbiertos") : QStringLiteral("pestanaCompletados"));
        b->setCheckable(true);
        b->setChecked(i == 0);
        b->setToolTip(QStringLiteral("Hilos abiertos o completados"));
        m_pestanas->addButton(b, i++);
        tabs->addWidget(b, 1);
    }
    col->addLayout(tabs);
    taSegmentosDeMarca(m_pestanas);   // the chosen tab reads in the dark too
    // idClicked comes from the user's clicks only, so ponerPestana can check a button from code
    // without being called again.
    connect(m_pestanas, &QButtonGroup::idClicked, this, [this](int id) { ponerPestana(id); });
    // Each edit of the search is passed on as a change; the host filters again, the panel itself
    // does not.
    connect(m_busqueda, &QLineEdit::textChanged, this, &PanelHilos::cambio);

    m_pila = new QStackedWidget(this);
    m_modelo = new ModeloHilos(this);
    m_delegado = new DelegadoFilaHilo(dir, this);
    m_lista = new QListView(m_pila);
    m_lista->setObjectName(QStringLiteral("listaHilos"));
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(m_delegado);
    taNoRepintarAlEnfocar(m_lista);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setMouseTracking(true);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    taPulsarSinDesplazar(m_lista);
    m_lista->setContextMenuPolicy(Qt::CustomContextMenu);
    // Neither the list nor its viewport paints a background, so the panel's own shows behind the
    // rows. Both are needed, as the viewport is a separate widget.
    m_lista->setAutoFillBackground(false);
    m_lista->viewport()->setAutoFillBackground(false);
    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            emit elegido(m_modelo->hilos().value(i.row()));
    });
    connect(m_lista, &QListView::customContextMenuRequested, this, [this](QPoint p) {
        const QModelIndex i = m_lista->indexAt(p);
        if (!i.isValid())
            return;
        // A copy, not a reference: the menu runs its own event loop, and the model can be refilled
        // while it is open. The action then still applies to the thread that was clicked.
        const HiloRef h = m_modelo->hilos().value(i.row());
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("menuFilaHilo"));
        menu.addAction(TaIconos::icono(h.padre.hiloResuelto ? QStringLiteral("arrow.uturn.left") : QStringLiteral("checkmark.seal"),
                                       palette().color(QPalette::WindowText)),
                       textoResolver(h), this, [this, h] { emit resolverPedido(h); });
        // The point arrives in the viewport's coordinates, as indexAt needs it, so the viewport
        // does the mapping to the screen.
        menu.exec(m_lista->viewport()->mapToGlobal(p));
    });
    m_pila->addWidget(m_lista);
    m_vacio = new TaNoDisponible(ReglasHilos::tituloVacio(0), QStringLiteral("bubble.left.and.bubble.right"),
                                 descripcionVacio, m_pila);
    m_pila->addWidget(m_vacio);
    col->addWidget(m_pila, 1);
}

QString PanelHilos::textoResolver(const HiloRef &h)
{
    // The text names what the action will do, not the present state: a resolved thread offers to
    // reopen.
    return h.padre.hiloResuelto ? QStringLiteral("Reabrir hilo") : QStringLiteral("Marcar resuelto");
}

// Chooses the tab, from a click or from code, and reports it only if it really changed.
void PanelHilos::ponerPestana(int pestana)
{
    // A value other than kAbiertos counts as kCompletados, so m_pestana only ever takes one of the
    // two from here.
    const int p = pestana == ReglasHilos::kAbiertos ? ReglasHilos::kAbiertos : ReglasHilos::kCompletados;
    // Done before the early return, so the button agrees with the tab even when the tab does not
    // change.
    if (QAbstractButton *b = m_pestanas->button(p))
        b->setChecked(true);
    if (m_pestana == p)
        return;
    m_pestana = p;
    emit cambio();
}

QString PanelHilos::busqueda() const { return m_busqueda->text(); }

// Adds the optional waiting page; the stack becomes its parent. A host that sets none, like the
// dialog of one chat, gets the empty page where the waiting one would go.
void PanelHilos::ponerEspera(QWidget *espera)
{
    m_espera = espera;
    m_pila->addWidget(espera);
}

// Adds the optional error page, on the same terms as the waiting one. Without it mostrar ignores
// an error and shows the empty page.
void PanelHilos::ponerError(TaErrorPanel *error)
{
    m_error = error;
    m_pila->addWidget(error);
}

// Fills the model and picks the page, in this order: rows, waiting, error, empty. Rows win over
// the rest, so a reload or a failure never hides a list that has something to show. With no rows,
// cargando true and no waiting page or error, the result is the empty page.
void PanelHilos::mostrar(const QList<HiloRef> &filas, bool cargando, const std::optional<QString> &error)
{
    m_modelo->poner(filas);
    if (!filas.isEmpty()) {
        // An empty state means the rows are on screen; the other three pages each have their own
        // word.
        m_estado.clear();
        m_pila->setCurrentWidget(m_lista);
    } else if (cargando && m_espera) {
        m_estado = QStringLiteral("cargando");
        m_pila->setCurrentWidget(m_espera);
    } else if (error && m_error) {
        m_estado = QStringLiteral("error");
        // Only the first 500 characters are shown, to keep a long error from stretching the panel.
        m_error->etiquetaMensaje()->setText(error->left(500));
        m_pila->setCurrentWidget(m_error);
    } else {
        m_estado = QStringLiteral("vacio");
        // The title depends on the tab, so it is set each time; the description stays the one
        // given to the constructor.
        m_vacio->fijar(ReglasHilos::tituloVacio(m_pestana), m_vacio->descripcion());
        m_pila->setCurrentWidget(m_vacio);
    }
}

// Writes the opposite of the state held in h, which is the row as it was when picked, not a fresh
// read. It touches no list: the caller either waits for its store to report the change or loads
// again. An invalid reference writes nothing.
void alternarResueltoDe(db::Database &db, const QString &empresaId, const HiloRef &h)
{
    const db::DocumentReference ref = MessageStore::refMensaje(db, empresaId, h.chatId, h.padre.id);
    if (ref.valid())
        ref.update(db::FieldInputs{{db::FieldPath{"hiloResuelto"}, !h.padre.hiloResuelto}});
}

// --- the threads of one chat ---------------------------------------------------------------------

HilosDelChatSheet::HilosDelChatSheet(HiloSheet::Partes partes, QString chatId, QString chatTitulo,
                                     std::function<QList<Mensaje>()> hilos, QWidget *parent)
    : QDialog(parent), m_p(std::move(partes)), m_chatId(std::move(chatId)), m_chatTitulo(std::move(chatTitulo)),
      m_hilos(std::move(hilos))
{
    // The threads come from the function given by the opener, not from a store of this dialog's
    // own. It is called again at each refresh, so whoever opens the dialog must also connect the
    // changes of the source to refrescar.
    setObjectName(QStringLiteral("hilosDelChat"));
    setWindowTitle(QStringLiteral("Hilos · ") + m_chatTitulo.left(120));
    tamanoHoja(this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(9, 6, 9, 0);
    auto *cerrar = botonBarraHilo(this, "hilosChat.cerrar", QStringLiteral("Cerrar"), QString(), QStringLiteral("Cerrar (Esc)"));
    connect(cerrar, &QToolButton::clicked, this, &QDialog::close);
    barra->addWidget(cerrar);
    auto *t = tituloBarraHilo(this, "tituloHilosChat");
    t->setText(QStringLiteral("Hilos · ") + m_chatTitulo.left(200));
    t->setToolTip(t->text());
    barra->addWidget(t, 1);
    col->addLayout(barra);
    m_panel = new PanelHilos(m_p.dir, QStringLiteral("Buscar hilo"),
                             QStringLiteral("Responde «en hilo» a un mensaje para abrir uno."), this);
    col->addWidget(m_panel, 1);
    connect(m_panel, &PanelHilos::cambio, this, &HilosDelChatSheet::refrescar);
    // No reload after the write: the sheet is redrawn when the chat's store reports the change, as
    // connected in registrarHojasDeHilos.
    connect(m_panel, &PanelHilos::resolverPedido, this, [this](const HiloRef &h) { alternarResueltoDe(*m_p.db, m_p.empresaId, h); });
    // One thread open at a time: the previous dialog is closed before the next is made.
    connect(m_panel, &PanelHilos::elegido, this, [this](const HiloRef &h) {
        if (m_abierto)
            m_abierto->close();
        m_abierto = new HiloDialogo(m_p, h, this);
        m_abierto->open();
    });
    refrescar();
}

QList<Mensaje> HilosDelChatSheet::lista() const
{
    // An empty std::function would throw if called, so it counts as a chat without threads.
    return ReglasHilos::filtrarHilosDelChat(m_hilos ? m_hilos() : QList<Mensaje>{}, m_panel->pestana(), m_panel->busqueda());
}

void HilosDelChatSheet::refrescar()
{
    QList<HiloRef> filas;
    for (const Mensaje &m : lista())
        filas << refDe(m, m_chatId, m_chatTitulo);
    // Loading is passed as false and no error is given, so this dialog shows either rows or the
    // empty page.
    m_panel->mostrar(filas, false);
}

// --- the threads column --------------------------------------------------------------------------

HilosColumna::HilosColumna(HiloSheet::Partes partes, HilosStore *hilos, QWidget *parent)
    : QWidget(parent), m_p(std::move(partes)), m_hilos(hilos)
{
    setObjectName(QStringLiteral("hilosColumna"));
    taLienzo(this);
    // It is marked as the company's, so until mostrarFuente is called refrescar reads m_hilos and
    // leaves the message store alone.
    m_fuente = Fuente{true, QStringLiteral("-"), {}};   // no source yet: the first one always loads
    // The column has its own message store, so listing the threads of one chat doesn't move the
    // conversation open elsewhere. The database must exist by now; the clock may be missing, and
    // then the system's is used.
    m_msgs = std::make_unique<MessageStore>(*m_p.db, m_p.reloj ? *m_p.reloj : Reloj::sistema());
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(6, 6, 6, 0);
    m_volver = botonBarraHilo(this, "chats.hilos.volver", QStringLiteral("Chats"), QStringLiteral("chevron.left"),
                          QStringLiteral("Volver a la lista de chats (Ctrl+[)"));
    m_volver->setAccessibleName(QStringLiteral("Volver a la lista de chats"));
    connect(m_volver, &QToolButton::clicked, this, &HilosColumna::volverPedido);
    barra->addWidget(m_volver);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    m_titulo = tituloBarraHilo(this, "tituloHilos");
    m_subtitulo = etiquetaHilo(this, "subtituloHilos", 10);
    textos->addWidget(m_titulo);
    textos->addWidget(m_subtitulo);
    barra->addLayout(textos, 1);
    m_actualizar = botonBarraHilo(this, "chats.hilos.actualizar", QStringLiteral("Actualizar"), QStringLiteral("arrow.clockwise"), QString());
    // Asks for a full sweep even if one has just ended, unlike mostrarFuente. It serves only the
    // company's list; for one chat refrescar keeps the button disabled.
    connect(m_actualizar, &QToolButton::clicked, this, [this] {
        if (m_fuente.globales && m_hilos && m_p.chats)
            m_hilos->cargar(m_p.empresaId, m_p.miUid, m_p.chats->chats());
    });
    barra->addWidget(m_actualizar);
    col->addLayout(barra);
    m_panel = new PanelHilos(m_p.dir, QStringLiteral("Buscar hilo"), kDescripcionLista, this);
    m_panel->ponerEspera(new TaEsqueletoLista(6, m_panel));
    // The button of the error page calls recargar, which repeats the load of the current source.
    m_panel->ponerError(new TaErrorPanel(QString(), QStringLiteral("No se pudieron cargar los hilos"), [this] { recargar(); }, m_panel));
    col->addWidget(m_panel, 1);
    connect(m_panel, &PanelHilos::cambio, this, &HilosColumna::refrescar);
    connect(m_panel, &PanelHilos::resolverPedido, this, [this](const HiloRef &h) {
        alternarResueltoDe(*m_p.db, m_p.empresaId, h);
        // The company's list is swept again to pick up the new state. The threads of one chat need
        // no reload, since their store reports the change by itself.
        if (m_fuente.globales)
            recargar();
    });
    connect(m_panel, &PanelHilos::elegido, this, [this](const HiloRef &h) {
        // Noted before the signal, so a refresh set off by whoever listens already finds the new
        // row to highlight.
        m_seleccion = h.padre.id;
        emit seleccionCambio(h);
    });
    // Both stores stay connected whatever the source is; a signal from the one not in use only
    // redraws the same list.
    connect(m_msgs.get(), &MessageStore::cambio, this, &HilosColumna::refrescar);
    if (m_hilos)
        connect(m_hilos, &HilosStore::cambio, this, &HilosColumna::refrescar);
    refrescar();
}

HilosColumna::~HilosColumna() { m_msgs->stop(); }

// Changes what the column lists, and loads only when the source is another one. Calling it again
// with the same source is cheap: it just redraws.
void HilosColumna::mostrarFuente(const Fuente &fuente)
{
    // The second condition catches a store that no longer holds the requested chat even though the
    // source compares equal.
    const bool otra = !(fuente == m_fuente) || (!fuente.globales && m_msgs->chatId() != fuente.chatId);
    // Set before loading, because the calls below can make the store signal a change, and
    // refrescar must then read the new source and not the old one.
    m_fuente = fuente;
    if (otra) {
        // The selected id belongs to the former source. The window can set it again with
        // seleccionar.
        m_seleccion.reset();
        if (fuente.globales) {
            // The chat's store isn't needed while the company's threads are shown, so it stops
            // following that chat.
            m_msgs->stop();
            // A sweep under way or just ended (the pointer on "Todos los hilos" asked for one) is
            // the list: no second one. "Actualizar" always sweeps.
            if (m_hilos && m_p.chats)
                m_hilos->barrerSiHaceFalta(m_p.empresaId, m_p.miUid, m_p.chats->chats());
        } else {
            m_msgs->start(m_p.empresaId, fuente.chatId, m_p.miUid, std::nullopt, false);
            // The chat's messages are in the client's cache once its conversation was open: handed
            // out now, the column's first frame lists its threads rather than grey rows first.
            m_p.db->entregarPendientes();
            // Runs the calls queued for the store now, not at the next turn of the loop. It must
            // follow the line above, which is what leaves them pending, and come before refrescar,
            // which reads their result.
            QCoreApplication::sendPostedEvents(m_msgs.get(), QEvent::MetaCall);
        }
    }
    refrescar();
}

// Stops following the chat when the column is no longer shown. The rows stay as they were; the
// source goes back to the starting mark, so that a return to the same chat counts as a change.
void HilosColumna::detener()
{
    m_msgs->stop();
    m_fuente = Fuente{true, QStringLiteral("-"), {}};   // the next show loads again
}

// Takes the selection from the window; no value removes the highlight. It emits no
// seleccionCambio, so the window can call it in answer to that signal without a loop.
void HilosColumna::seleccionar(const std::optional<HiloRef> &h)
{
    m_seleccion = h ? std::optional<QString>(h->padre.id) : std::nullopt;
    refrescar();
}

// The threads of the current source before tab and search. Without a company store the list is
// empty.
QList<HiloRef> HilosColumna::refsTodos() const
{
    QList<HiloRef> r;
    if (m_fuente.globales) {
        if (m_hilos)
            for (const HiloGlobal &h : m_hilos->hilos())
                r << refDe(h);
    } else {
        for (const Mensaje &m : m_msgs->conHilo())
            r << refDe(m, m_fuente.chatId, m_fuente.titulo);
    }
    return r;
}

QList<HiloRef> HilosColumna::lista() const
{
    return ReglasHilos::filtrarHilosColumna(refsTodos(), m_panel->pestana(), m_panel->busqueda());
}

// True only while there is nothing older to show. For one chat the message store's own state
// decides; without a company store it is false.
bool HilosColumna::cargandoFuente() const
{
    // The company's threads: the last sweep's list stands while another sweep runs (the one the
    // window made after signing in, the column's own when it shows, "Actualizar"), so grey rows
    // show only before the first one ends.
    return m_fuente.globales ? (m_hilos && m_hilos->cargando() && !m_hilos->barrido()) : m_msgs->cargando();
}

// Loads the current source again without changing it or the selection. The company's list goes
// through cargar, which sweeps every time, not through barrerSiHaceFalta.
void HilosColumna::recargar()
{
    if (m_fuente.globales) {
        if (m_hilos && m_p.chats)
            m_hilos->cargar(m_p.empresaId, m_p.miUid, m_p.chats->chats());
    } else {
        m_msgs->start(m_p.empresaId, m_fuente.chatId, m_p.miUid, std::nullopt, false);
    }
}

// Redraws the title, the count, the button, the rows and the highlight from the current state. The
// signals of the panel and both stores end here, so it must not load anything itself.
void HilosColumna::refrescar()
{
    const QList<HiloRef> l = lista();
    m_titulo->setText(m_fuente.globales ? QStringLiteral("Hilos") : QStringLiteral("Hilos · ") + m_fuente.titulo.left(200));
    m_titulo->setToolTip(m_fuente.globales ? QString() : m_titulo->text());
    // Counts the rows after tab and search, not the whole source; with none the label is blank
    // instead of "0".
    m_subtitulo->setText(l.isEmpty() ? QString() : QString::number(l.size()));
    m_actualizar->setEnabled(m_fuente.globales);
    m_actualizar->setToolTip(m_fuente.globales ? QStringLiteral("Volver a barrer los hilos de la empresa")
                                               : QStringLiteral("Los hilos de este chat se actualizan solos"));
    // Only the store of one chat supplies an error, so the error page never appears for the
    // company's list. This must come before the highlight, because filaDe looks the thread up in
    // the model that mostrar fills.
    m_panel->mostrar(l, cargandoFuente(), m_fuente.globales ? std::nullopt : m_msgs->error());
    // The highlighted row follows the window's selection; a thread not shown highlights none.
    const int fila = m_seleccion ? m_panel->modelo()->filaDe(*m_seleccion) : -1;
    QListView *lista = m_panel->lista();
    // Setting the current row from code does not emit clicked, so the panel sends no elegido and
    // the window isn't told of its own choice.
    if (fila >= 0)
        lista->setCurrentIndex(m_panel->modelo()->index(fila));
    else
        lista->clearSelection();
}

// --- the company's threads -----------------------------------------------------------------------

HilosGlobalSheet::HilosGlobalSheet(HiloSheet::Partes partes, HilosStore &hilos, QWidget *parent)
    : QDialog(parent), m_p(std::move(partes)), m_hilos(&hilos)
{
    // The sheet reads the company's store it is given and starts no sweep of its own on opening;
    // it lists what the store holds until a change arrives or the user asks for one.
    setObjectName(QStringLiteral("hilosGlobal"));
    setWindowTitle(QStringLiteral("Hilos"));
    setAttribute(Qt::WA_DeleteOnClose);
    tamanoHoja(this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(9, 6, 9, 0);
    auto *cerrar = botonBarraHilo(this, "hilosGlobal.cerrar", QStringLiteral("Cerrar"), QString(), QStringLiteral("Cerrar (Esc)"));
    connect(cerrar, &QToolButton::clicked, this, &QDialog::close);
    barra->addWidget(cerrar);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    auto *t = etiquetaHilo(this, "tituloHilosGlobal", 13, QFont::DemiBold);
    t->setText(QStringLiteral("Hilos"));
    m_subtitulo = etiquetaHilo(this, "subtituloHilosGlobal", 10);
    textos->addWidget(t);
    textos->addWidget(m_subtitulo);
    barra->addLayout(textos, 1);
    m_actualizar = botonBarraHilo(this, "hilosGlobal.actualizar", QStringLiteral("Actualizar"), QStringLiteral("arrow.clockwise"),
                              QStringLiteral("Volver a buscar hilos con respuestas nuevas"));
    m_actualizar->setAccessibleName(QStringLiteral("Actualizar los hilos"));
    connect(m_actualizar, &QToolButton::clicked, this, &HilosGlobalSheet::actualizar);
    barra->addWidget(m_actualizar);
    col->addLayout(barra);
    m_panel = new PanelHilos(m_p.dir, QStringLiteral("Buscar hilos"), kDescripcionLista, this);
    auto *buscando = new TaNoDisponible(QStringLiteral("Buscando hilos…"), QStringLiteral("magnifyingglass"), QString(), m_panel);
    // Only a waiting page is set. There is no error page, so a list without rows ends in the empty
    // page.
    m_panel->ponerEspera(buscando);
    col->addWidget(m_panel, 1);
    connect(m_panel, &PanelHilos::cambio, this, &HilosGlobalSheet::refrescar);
    connect(m_panel, &PanelHilos::resolverPedido, this, [this](const HiloRef &h) {
        alternarResueltoDe(*m_p.db, m_p.empresaId, h);
        // The store's list isn't changed by the write itself, so a new sweep is asked for to show
        // it.
        actualizar();
    });
    connect(m_panel, &PanelHilos::elegido, this, [this](const HiloRef &h) {
        if (m_abierto)
            m_abierto->close();
        m_abierto = new HiloDialogo(m_p, h, this);
        // While a thread is open, changes to its parent, such as its name or resolved state, go
        // straight into the company's store. The list behind can then follow without another
        // sweep.
        connect(m_abierto->vista(), &HiloSheet::padreCambio, this, [this](const HiloRef &abierto) {
            if (m_hilos)
                m_hilos->actualizarPadre(abierto.chatId, abierto.padre);
        });
        m_abierto->open();
    });
    connect(&hilos, &HilosStore::cambio, this, &HilosGlobalSheet::refrescar);
    refrescar();
}

QList<HiloGlobal> HilosGlobalSheet::lista() const
{
    // Filters the company's own records, before they become HiloRef; the column converts first and
    // uses another filter.
    return m_hilos ? ReglasHilos::filtrarHilosGlobales(m_hilos->hilos(), m_panel->pestana(), m_panel->busqueda())
                   : QList<HiloGlobal>{};
}

void HilosGlobalSheet::actualizar()
{
    // The sweep goes over the user's chats, so without the chat store there is nothing to ask for.
    if (m_hilos && m_p.chats)
        m_hilos->cargar(m_p.empresaId, m_p.miUid, m_p.chats->chats());
}

void HilosGlobalSheet::refrescar()
{
    QList<HiloRef> filas;
    for (const HiloGlobal &h : lista())
        filas << refDe(h);
    // The number comes from the whole store, so it doesn't vary with the tab or the search.
    m_subtitulo->setText(QStringLiteral("%1 con respuestas nuevas").arg(m_hilos ? m_hilos->totalNoVistos() : 0));
    // The waiting page shows only when the store has nothing yet. With 12 threads stored, a sweep
    // running and a search that matches none, cargando goes as false and the empty page appears,
    // not "Buscando hilos…".
    m_panel->mostrar(filas, m_hilos && m_hilos->cargando() && m_hilos->hilos().isEmpty());
}

// Registers how the conversation view builds its dialog of threads, so the view can open it by its
// case without knowing the class. The factory returns null when the view has no database, no
// message store or is not ready.
void registrarHojasDeHilos()
{
    HojasConversacion::registrarUnaVez(HojaChat::Caso::hilosDelChat, "hilos",
                                 [](ChatDetailView &v, const HojaChat &, std::function<void()>) -> QDialog * {
                                     const ChatDetailView::Partes &p = v.partes();
                                     MessageStore *msgs = v.msgs();
                                     if (!p.db || !msgs || !v.listo())
                                         return nullptr;
                                     // The view and the thread sheets keep separate sets of parts,
                                     // so they are copied across one by one, with store and
                                     // adjuntos becoming chats and cola. A part added to the
                                     // thread sheets has to be added here too.
                                     HiloSheet::Partes partes;
                                     partes.db = p.db;
                                     partes.empresaId = p.empresaId;
                                     partes.miUid = p.miUid;
                                     partes.miNombre = p.miNombre;
                                     partes.dir = p.dir;
                                     partes.chats = p.store;
                                     partes.bloqueos = p.bloqueos;
                                     partes.cola = p.adjuntos;
                                     partes.registros = p.registros;
                                     partes.reglas = p.reglas;
                                     partes.reloj = p.reloj;
                                     // The dialog calls the function long after this one returns,
                                     // and the store could be gone by then; the guarded pointer
                                     // turns that into an empty list.
                                     QPointer<MessageStore> store(msgs);
                                     // The title is worked out once, on opening; a chat renamed
                                     // while the dialog is open keeps the old one there.
                                     const QString titulo = v.vivo().tituloVisible(p.dir ? &p.dir->directorio() : nullptr);
                                     auto *hoja = new HilosDelChatSheet(partes, v.idCargado(), titulo, [store] {
                                         return store ? store->conHilo() : QList<Mensaje>{};
                                     }, &v);
                                     // This is what keeps the dialog live, including after a
                                     // thread is resolved from its menu. With the dialog as
                                     // receiver, the connection ends when it is destroyed.
                                     QObject::connect(msgs, &MessageStore::cambio, hoja, &HilosDelChatSheet::refrescar);
                                     return hoja;
                                 });
}

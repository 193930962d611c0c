/*
 * Builds the chat list column and keeps it in step with the chat store. A store change, a new
 * filter, view or search text all end in aplicarResumen, which asks for the matching rows, hands
 * them to the model and then refreshes chips, titles, the page in front and the selection. A row
 * made current by the user goes out as chatElegido, while moves made by the code are hidden behind
 * m_poniendo. Two repeating timers run limited waits, one for the first chats before the threads
 * are started and one for chats just created. The stores are held by reference and must outlive
 * their use here.
 */
#include "chat/ChatsColumna.h"

#include "kit/BandaSinConexion.h"
#include "chat/BorradoresStore.h"
#include "chat/HojasNuevoChat.h"
#include "chat/ListaChatsDelegado.h"
#include "chat/ListaChatsModelo.h"
#include "chat/TaChipFiltro.h"
#include "chat/TagTipoChat.h"
#include "chat/TiraFiltrosChats.h"
#include "kit/TaEsqueletoLista.h"
#include "kit/TaNoDisponible.h"
#include "model/sesion/EstadoConexion.h"
#include "model/personas/BloqueosStore.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/chats/HilosStore.h"
#include "permissions/TaAutorizacion.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/controles/TaContador.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/color/TaPintura.h"
#include "theme/listas/TaPulsarSinDesplazar.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// The chat list's view. QListView lays every row out again (and repaints them all) on any change
// of a row's data, since its size might have changed; a row of this list keeps its height when
// its chat changes (a read mark, a new last message), so then only the changed rows repaint.
class VistaListaChats : public QListView {
public:
    using QListView::QListView;

protected:
    void dataChanged(const QModelIndex &desde, const QModelIndex &hasta, const QList<int> &roles) override
    {
        // Measuring is limited to 64 rows: a change of rows 0 to 63 is checked one by one, one of
        // rows 0 to 64 goes straight to the full layout. Invalid indexes go there too.
        bool mismoAlto = desde.isValid() && hasta.isValid() && hasta.row() - desde.row() < 64;
        for (int i = desde.row(); mismoAlto && i <= hasta.row(); ++i) {
            const QModelIndex indice = model()->index(i, 0);
            // The left side is the height the row was last laid out with, the right side what the
            // delegate asks for now. The first row that differs ends the loop.
            mismoAlto = rectForIndex(indice).height() == sizeHintForIndex(indice).height();
        }
        if (mismoAlto)
            QAbstractItemView::dataChanged(desde, hasta, roles);
        else
            QListView::dataChanged(desde, hasta, roles);
    }
};

} // namespace

// The order matters at the end: recargar makes the first fill and touches the labels, the chips,
// the band, the stack, the model and the list, so it comes after all of them exist. The
// process-wide drafts are the default until fijarBorradores gives others.
ChatsColumna::ChatsColumna(ChatStore &store, DirectorioStore &dir, QWidget *parent)
    : QWidget(parent), m_store(store), m_dir(dir), m_borradores(&BorradoresStore::compartido())
{
    setObjectName(QStringLiteral("ChatsColumna"));
    taLienzo(this);
    // Set before the first fill, since aplicarResumen goes through m_vivo. The function captures
    // the column itself, which is sound because m_vivo is its member and goes with it.
    m_vivo.fijarVista([this](const ChatCompartido &c) { return vistaDe(c); });
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 10, 0, 0);
    c->setSpacing(0);

    // Header: title and subtitle, then the toolbar.
    auto *cabecera = new QHBoxLayout;
    cabecera->setContentsMargins(14, 0, 9, 4);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    m_titulo = new QLabel(QStringLiteral("Chats"), this);
    m_titulo->setObjectName(QStringLiteral("tituloLista"));
    taEstilo(m_titulo, TaEstilo::titulo2);
    m_subtitulo = new QLabel(this);
    m_subtitulo->setObjectName(QStringLiteral("subtituloLista"));
    taEstilo(m_subtitulo, TaEstilo::nota, TaColor::etiqueta2());
    // With nothing unread its line stays, empty: the chips and the list under it keep their place
    // when a filter, a view or the last chat read takes the count away (they moved up under the
    // pointer about to click the next chip). The height is the one QLabel gives its one line of
    // text (the box of the glyphs' ink, a point more than the font's height in Inter).
    m_subtitulo->setMinimumHeight(
        m_subtitulo->fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, QStringLiteral("0 sin leer")).height());
    textos->addWidget(m_titulo);
    textos->addWidget(m_subtitulo);
    cabecera->addLayout(textos, 1);
    const auto boton = [this](const QString &nombre, const QString &texto, const QString &ayuda) {
        auto *b = new QToolButton(this);
        b->setObjectName(nombre);
        b->setText(texto);
        b->setToolTip(ayuda);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    m_botonHilos = boton(QStringLiteral("chats.lista.hilos"), QStringLiteral("Todos los hilos"),
                         QStringLiteral("Hilos de toda la empresa con respuestas nuevas"));
    m_botonHilos->setAccessibleName(QStringLiteral("Todos los hilos"));
    connect(m_botonHilos, &QToolButton::clicked, this, &ChatsColumna::hilosGlobalesPedidos);
    m_botonHilos->installEventFilter(this);   // the pointer on it sweeps the threads ahead
    m_botonVista = boton(QStringLiteral("chats.lista.vista"), QStringLiteral("Vista"),
                         QStringLiteral("Todos los chats, fijados o archivados"));
    m_botonVista->setAccessibleName(QStringLiteral("Vista de la lista"));
    m_botonVista->setPopupMode(QToolButton::InstantPopup);
    {
        auto *menu = new QMenu(m_botonVista);
        auto *grupo = new QActionGroup(menu);
        const std::pair<VistaChats, QString> opciones[] = {{VistaChats::normal, QStringLiteral("Todos los chats")},
                                                           {VistaChats::fijados, QStringLiteral("Fijados")},
                                                           {VistaChats::archivados, QStringLiteral("Archivados")}};
        for (const auto &[v, texto] : opciones) {
            QAction *a = menu->addAction(texto, this, [this, v] { fijarVista(v); });
            a->setCheckable(true);
            a->setData(textoVistaChats(v));
            grupo->addAction(a);
        }
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            for (QAction *a : menu->actions())
                a->setChecked(a->data().toString() == textoVistaChats(m_estado.vista));
        });
        m_botonVista->setMenu(menu);
    }
    m_botonNuevo = boton(QStringLiteral("chats.lista.nuevo"), QStringLiteral("Nuevo"),
                         QStringLiteral("Crear un chat, grupo, canal o nota (Ctrl+N)"));
    m_botonNuevo->setAccessibleName(QStringLiteral("Nuevo chat"));
    m_botonNuevo->setPopupMode(QToolButton::InstantPopup);
    {
        auto *menu = new QMenu(m_botonNuevo);
        menu->setObjectName(QStringLiteral("chats.lista.nuevo.menu"));
        // A disabled entry says why when hovered.
        menu->setToolTipsVisible(true);
        menu->addAction(QStringLiteral("Chat directo"), this, [this] { abrirHoja(HojaLista::nuevoDirecto); });
        m_nuevoGrupo = menu->addAction(QStringLiteral("Grupo"), this, [this] { abrirHoja(HojaLista::nuevoGrupo); });
        m_nuevoGrupo->setObjectName(QStringLiteral("chats.lista.nuevo.grupo"));
        m_nuevoCanal = menu->addAction(QStringLiteral("Canal"), this, [this] { abrirHoja(HojaLista::nuevoCanal); });
        m_nuevoCanal->setObjectName(QStringLiteral("chats.lista.nuevo.canal"));
        menu->addSeparator();
        menu->addAction(QStringLiteral("Nueva nota personal"), this, [this] { abrirHoja(HojaLista::nuevaNota); });
        m_botonNuevo->setMenu(menu);
        // The creation entries are refreshed at three moments: when the menu opens, when the
        // permissions change (even with the menu already open) and once now for the starting
        // state.
        connect(menu, &QMenu::aboutToShow, this, &ChatsColumna::refrescarNuevo);
        connect(&TaAutorizacion::compartida(), &TaAutorizacion::cambio, this, &ChatsColumna::refrescarNuevo);
        refrescarNuevo();
    }
    cabecera->addWidget(m_botonHilos);
    // The green count of the company's threads with unseen replies (hidden below 1).
    m_badgeHilos = new TaContador(0, TaContadorTono::conteo, true, {}, this);
    m_badgeHilos->setObjectName(QStringLiteral("badgeHilos"));
    cabecera->addWidget(m_badgeHilos);
    cabecera->addWidget(m_botonVista);
    cabecera->addSpacing(6);
    cabecera->addWidget(m_botonNuevo);
    c->addLayout(cabecera);
    m_sinConexion = new BandaSinConexion(
        QStringLiteral("Sin conexión con el servicio. Ves lo último que se guardó; lo que envíes saldrá al volver."), this);
    c->addWidget(m_sinConexion);

    m_busqueda = new QLineEdit(this);
    m_busqueda->setObjectName(QStringLiteral("buscarChats"));
    m_busqueda->setPlaceholderText(QStringLiteral("Buscar chats"));
    m_busqueda->setClearButtonEnabled(true);
    auto *filaBusqueda = new QHBoxLayout;
    filaBusqueda->setContentsMargins(9, 2, 9, 4);
    filaBusqueda->addWidget(m_busqueda);
    c->addLayout(filaBusqueda);
    // Each edit filters at once, the clear button's included; there is no pause between typing and
    // the new rows.
    connect(m_busqueda, &QLineEdit::textChanged, this, &ChatsColumna::fijarBusqueda);

    // The chip strip (normal view) or the band (pinned and archived views).
    auto *tira = new TiraFiltrosChats(m_estado.filtro, [this](FiltroChats f) { fijarFiltro(f); }, this);
    m_chips = tira->chips();
    // Held through a base pointer; fijarFiltro casts it back to TiraFiltrosChats, so no other kind
    // of widget may be put here.
    m_tira = tira;
    c->addWidget(m_tira);

    m_banda = new QWidget(this);
    m_banda->setObjectName(QStringLiteral("bandaVista"));
    {
        auto *fila = new QHBoxLayout(m_banda);
        fila->setContentsMargins(9, 6, 9, 6);
        fila->setSpacing(6);
        auto *raya = new QWidget(m_banda);
        raya->setFixedSize(3, 20);
        raya->setStyleSheet(QStringLiteral("background:%1;border-radius:1px;").arg(TaColor::marca().actual().name()));
        m_simboloBanda = new QLabel(m_banda);
        m_tituloBanda = new QLabel(m_banda);
        m_tituloBanda->setFont(ListaChatsDelegado::fuente(13, QFont::Bold, -0.08));
        m_verTodos = new QToolButton(m_banda);
        m_verTodos->setObjectName(QStringLiteral("verTodos"));
        m_verTodos->setText(QStringLiteral("Ver todos"));
        m_verTodos->setToolTip(QStringLiteral("Volver a todos los chats"));
        m_verTodos->setAutoRaise(true);
        taEstilo(m_verTodos, TaEstilo::llamada, TaColor::marca());
        connect(m_verTodos, &QToolButton::clicked, this, [this] { fijarVista(VistaChats::normal); });
        fila->addWidget(raya);
        fila->addWidget(m_simboloBanda);
        fila->addWidget(m_tituloBanda);
        fila->addStretch(1);
        fila->addWidget(m_verTodos);
    }
    m_banda->hide();
    c->addWidget(m_banda);

    // The list or what stands in its place.
    m_pila = new QStackedWidget(this);
    m_esqueleto = new TaEsqueletoLista(9, m_pila);
    m_pila->addWidget(m_esqueleto);
    // The retry starts the store again with the company and user it already holds. Only the
    // heading is fixed; mostrarEstado writes the message each time the panel comes in front.
    m_error = new TaErrorPanel(QString(), QStringLiteral("No se pudieron cargar los chats"),
                               [this] { m_store.start(m_store.empresaId(), m_store.uid()); }, m_pila);
    m_error->setObjectName(QStringLiteral("errorChats"));
    m_pila->addWidget(m_error);
    m_panelVacio = new QWidget(m_pila);
    {
        // The button right under the text, the two centred together.
        auto *v = new QVBoxLayout(m_panelVacio);
        v->addStretch(1);
        // Made with empty texts because one panel serves both a search without results and an
        // empty view; mostrarEstado fills it before bringing it in front.
        m_vacio = new TaNoDisponible(QString(), QStringLiteral("bubble.left.and.bubble.right"), QString(), m_panelVacio);
        m_vacio->setObjectName(QStringLiteral("sinChats"));
        v->addWidget(m_vacio);
        m_nuevoVacio = new QToolButton(m_panelVacio);
        m_nuevoVacio->setObjectName(QStringLiteral("nuevoChatVacio"));
        m_nuevoVacio->setText(QStringLiteral("Nuevo chat"));
        connect(m_nuevoVacio, &QToolButton::clicked, this, [this] { abrirHoja(HojaLista::nuevoDirecto); });
        v->addWidget(m_nuevoVacio, 0, Qt::AlignHCenter);
        v->addStretch(1);
    }
    m_pila->addWidget(m_panelVacio);

    m_modelo = new ListaChatsModelo(this);
    m_modelo->fijarDirectorio(&m_dir.directorio());
    m_modelo->fijarBorradores(m_borradores);
    m_lista = new VistaListaChats(m_pila);
    m_lista->setObjectName(QStringLiteral("listaChats"));
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new ListaChatsDelegado(m_lista));
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setMouseTracking(true);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    taPulsarSinDesplazar(m_lista);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows take the column's width whatever it is: never a sideways scroll.
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista->setResizeMode(QListView::Adjust);
    m_lista->setContextMenuPolicy(Qt::CustomContextMenu);
    m_lista->viewport()->setAutoFillBackground(false);
    // Two filters are needed: mouse and wheel events arrive at the viewport, keys and focus
    // changes at the view itself. eventFilter tells them apart by the object.
    m_lista->viewport()->installEventFilter(this);
    m_lista->installEventFilter(this);
    m_pila->addWidget(m_lista);
    c->addWidget(m_pila, 1);

    m_comandos = new TaComandosArea(this);

    // Mouse and keyboard choices both arrive here, as a change of the current row. Moves made by
    // the code are skipped through m_poniendo, and a space heading has no chat, so passing over
    // one with the arrows opens nothing.
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        if (m_poniendo || !i.isValid() || !m_modelo->chatEn(i.row()))
            return;
        // Stored before the signal: if opening the chat makes the store change, aplicarResumen
        // ends by selecting m_seleccion again, and with the old value it would jump back to the
        // previous row.
        m_seleccion = i.data(ListaChatsModelo::IdRol).toString();
        // Chosen before the conversation opens: the opening paints its frame at once, and the row
        // is drawn chosen in it (the view would select it only after this signal).
        if (!m_lista->selectionModel()->isSelected(i))
            m_lista->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
        emit chatElegido(*m_seleccion);
        // Opened from the arrows, Home or End: the conversation put the focus in its composer,
        // and the next key went there instead of moving on through the list.
        if (m_conTeclas) {
            // Taken back twice: now, and once more on the next turn of the event loop, for a focus
            // change that the opening left for later. The list is the timer's context, so nothing
            // runs if it is gone by then.
            m_lista->setFocus(Qt::OtherFocusReason);
            QTimer::singleShot(0, m_lista, [l = m_lista] { l->setFocus(Qt::OtherFocusReason); });
        }
    });
    // Only headings are dealt with through `clicked`; rows with a chat have already been handled
    // by the change of current row, and elegirEncabezado leaves them alone.
    connect(m_lista, &QListView::clicked, this, &ChatsColumna::elegirEncabezado);
    connect(m_lista, &QWidget::customContextMenuRequested, this, [this](const QPoint &punto) {
        const QModelIndex i = m_lista->indexAt(punto);
        if (!i.isValid())
            return;
        if (QMenu *menu = menuDeFila(i.row())) {
            // `popup` returns at once, so the menu has to outlive this function; it is built for
            // each request and deletes itself when closed.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(m_lista->viewport()->mapToGlobal(punto));
        }
    });

    // Neither timer is started here. mirarHilos and mirarNuevos start their own when they have
    // something to wait for, and stop it when the wait is over.
    m_relojHilos = new QTimer(this);
    m_relojHilos->setInterval(kPasoHilosMs);
    connect(m_relojHilos, &QTimer::timeout, this, &ChatsColumna::mirarHilos);
    m_relojNuevos = new QTimer(this);
    m_relojNuevos->setInterval(kPasoNuevoMs);
    connect(m_relojNuevos, &QTimer::timeout, this, &ChatsColumna::mirarNuevos);

    connect(&m_store, &ChatStore::cambio, this, &ChatsColumna::recargar);
    // Only the model is told of a change of people: which rows show, their order and the counts
    // are not worked out again on this path.
    connect(&m_dir, &DirectorioStore::personasCambio, this, [this] { m_modelo->fijarDirectorio(&m_dir.directorio()); });
    recargar();
}

ChatsColumna::~ChatsColumna() = default;

// May be called again with another store or with null. The old store is disconnected first, so
// that its later signals cannot write its counts over the new one's. A hidden column waits for
// showEvent to start the threads.
void ChatsColumna::fijarHilos(HilosStore *hilos)
{
    if (m_hilos)
        disconnect(m_hilos, nullptr, this, nullptr);
    m_hilos = hilos;
    // Forgetting the company makes the next recargar of a visible column treat it as new, even
    // when it is the same one, so the new store gets started.
    m_empresaHilos.clear();
    if (!m_hilos)
        return;
    const auto actualizar = [this] {
        m_modelo->fijarHilos(m_hilos->porChat());
        const int n = m_hilos->totalNoVistos();
        m_badgeHilos->setN(n);
        // The badge is hidden at 0, so the spoken description puts that case into words as well.
        m_botonHilos->setAccessibleDescription(n == 0 ? QStringLiteral("Sin respuestas nuevas")
                                                      : QStringLiteral("%1 hilos con respuestas nuevas").arg(n));
    };
    connect(m_hilos, &HilosStore::cambio, this, actualizar);
    actualizar();
    if (isVisible())
        arrancarHilos();
}

void ChatsColumna::fijarConexion(const EstadoConexion *conexion)
{
    m_sinConexion->seguir(conexion);
    // Without a connection object the model is told that the service is reachable. The call at the
    // end applies the present state, which no signal would announce.
    const auto seguir = [this, conexion] { m_modelo->fijarSinConexion(conexion && conexion->sinConexion()); };
    if (conexion)
        connect(conexion, &EstadoConexion::cambio, this, seguir);
    seguir();
}

void ChatsColumna::fijarBorradores(BorradoresStore *borradores)
{
    m_borradores = borradores;
    m_modelo->fijarBorradores(borradores);
}

TaChipFiltro *ChatsColumna::chip(FiltroChats f) const
{
    for (TaChipFiltro *c : m_chips) {
        if (c->filtro() == f)
            return c;
    }
    return nullptr;
}

// Runs on each change of the chat store. The rows come first, then the thread store, then the
// chats still awaited, which may have arrived with this very change.
void ChatsColumna::recargar()
{
    aplicarResumen();
    // The thread store learns each change of the list's ids (membership or order).
    QStringList ids;
    ids.reserve(m_store.chats().size());
    for (const Chat &ch : m_store.chats())
        ids.append(ch.id);
    // The lists are compared position by position: from "a, b" to "b, a" counts as a change, while
    // a read mark on a chat that keeps its place does not reach the thread store.
    if (ids != m_idsConocidos) {
        const bool antes = !m_idsConocidos.isEmpty() || !ids.isEmpty();
        m_idsConocidos = ids;
        if (antes && m_hilos)
            m_hilos->conocerChats(m_store.chats(), m_store.empresaId());
    }
    // A new company starts the thread store again.
    if (isVisible() && m_hilos && m_store.empresaId() != m_empresaHilos)
        arrancarHilos();
    // Coming from the store's signal, this look is not a tick of the clock, so frequent store
    // changes do not use up a pending chat's checks.
    if (!m_nuevos.isEmpty())
        mirarNuevos();
}

// The one path from state to screen. It rebuilds the rows from the store and m_estado, so callers
// change m_estado first and then call it; none of them touches the rows directly.
void ChatsColumna::aplicarResumen()
{
    // Read again each time, as the store can be started for another user while the column stays.
    m_estado.miUid = m_store.uid();
    m_resumen = m_vivo.seguir(m_store, m_estado);
    // Noted now because the rows are cleared from the summary further down, before estado() needs
    // to know whether there were any.
    m_hayFilas = !m_resumen.filas.isEmpty();
    QList<FilaLista> filas;
    filas.reserve(m_resumen.filas.size() + 8);
    // Only this filter of the normal view puts headings among the chats: two spaces with 3 and 1
    // chats make 6 rows. A row number is therefore not a position in the store's list.
    if (m_estado.vista == VistaChats::normal && m_estado.filtro == FiltroChats::espacios) {
        for (const SeccionEspacio &s : gruposEspacio(m_resumen)) {
            filas.append(FilaLista::deEspacio(s.id, s.nombre));
            for (const ChatCompartido &ch : s.chats)
                filas.append(FilaLista::deChat(ch));
        }
    } else {
        for (const ChatCompartido &ch : m_resumen.filas)
            filas.append(FilaLista::deChat(ch));
    }
    m_resumen.filas.clear();   // the model holds the rows' records
    m_modelo->fijarMostrarTipo(m_estado.filtro == FiltroChats::todos);
    // While rows come and go the view may move its current row by itself. Without the guard that
    // would look like a choice and open a chat nobody picked.
    m_poniendo = true;
    m_modelo->aplicarFilas(filas);
    m_poniendo = false;
    for (TaChipFiltro *ch : m_chips) {
        ch->setPendientes(m_resumen.pendientesDe(ch->filtro()));
        ch->setSeleccionado(ch->filtro() == m_estado.filtro);
    }
    m_titulo->setText(titulo());
    m_subtitulo->setText(subtitulo());
    const bool normal = m_estado.vista == VistaChats::normal;
    m_tira->setVisible(normal);
    m_banda->setVisible(!normal);
    if (!normal) {
        const bool fijados = m_estado.vista == VistaChats::fijados;
        m_tituloBanda->setText(tituloBanda());
        m_simboloBanda->setPixmap(TaIconos::icono(fijados ? QStringLiteral("pin.fill") : QStringLiteral("archivebox.fill"),
                                                  TaColor::marca().actual(), 12)
                                      .pixmap(12, 12));
        // The symbol's name cannot be read back from a pixmap, so it is kept beside it for
        // simboloBanda.
        m_simboloBanda->setProperty("simbolo", fijados ? QStringLiteral("pin.fill") : QStringLiteral("archivebox.fill"));
    }
    mostrarEstado();
    // Last, and by id, since the chosen chat may now be on another row. If the filter hides it the
    // list shows no selection, but m_seleccion keeps the id, so the row is chosen again once it
    // returns.
    seleccionar(m_seleccion);
}

// The order of the tests decides. Loading and errors take the page only while the store has no
// chats at all; with chats at hand the list stays up. After that the filtered rows count: with 5
// chats in the store and a search that matches none, the answer is sinResultados, and with a
// filter alone that matches none it is vacio.
ChatsColumna::Estado ChatsColumna::estado() const
{
    const bool sinChats = m_store.chats().isEmpty();
    if (m_store.cargando() && sinChats)
        return Estado::esqueleto;
    if (m_store.error() && sinChats)
        return Estado::error;
    if (m_hayFilas)
        return Estado::lista;
    if (!m_estado.busqueda.isEmpty())
        return Estado::sinResultados;
    return Estado::vacio;
}

void ChatsColumna::mostrarEstado()
{
    switch (estado()) {
    case Estado::esqueleto: m_pila->setCurrentWidget(m_esqueleto); break;
    case Estado::error:
        m_error->etiquetaMensaje()->setText(m_store.error().value_or(QString()));
        m_pila->setCurrentWidget(m_error);
        break;
    case Estado::lista: m_pila->setCurrentWidget(m_lista); break;
    case Estado::sinResultados:
        m_vacio->fijar(QStringLiteral("Sin resultados para «%1»").arg(m_estado.busqueda),
                       QStringLiteral("Revisa la búsqueda o prueba con otras palabras."));
        // The panel is shared, so each case sets the button itself: a search offers no new chat,
        // and neither do the pinned and archived views.
        m_nuevoVacio->hide();
        m_pila->setCurrentWidget(m_panelVacio);
        break;
    case Estado::vacio: {
        QString t, d;
        switch (m_estado.vista) {
        case VistaChats::normal:
            t = m_estado.filtro == FiltroChats::todos ? QStringLiteral("Aún no hay conversaciones")
                                                      : QStringLiteral("Nada en ") + textoFiltroChats(m_estado.filtro);
            d = QStringLiteral("Crea un chat directo, un grupo, un canal o una nota personal.");
            break;
        case VistaChats::fijados:
            t = QStringLiteral("No hay chats fijados");
            d = QStringLiteral("Fija un chat desde su menú contextual para tenerlo siempre arriba.");
            break;
        case VistaChats::archivados:
            t = QStringLiteral("No hay chats archivados");
            d = QStringLiteral("Los chats que archives se guardarán aquí.");
            break;
        }
        m_vacio->fijar(t, d);
        m_nuevoVacio->setVisible(m_estado.vista == VistaChats::normal);
        m_pila->setCurrentWidget(m_panelVacio);
        break;
    }
    }
}

QString ChatsColumna::titulo() const
{
    switch (m_estado.vista) {
    case VistaChats::normal: return QStringLiteral("Chats");
    case VistaChats::fijados: return QStringLiteral("Fijados");
    case VistaChats::archivados: return QStringLiteral("Archivados");
    }
    return {};
}

QString ChatsColumna::subtitulo() const
{
    return m_resumen.sinLeer >= 1 ? QStringLiteral("%1 sin leer").arg(m_resumen.sinLeer) : QString();
}

QString ChatsColumna::tituloBanda() const
{
    return m_estado.vista == VistaChats::fijados ? QStringLiteral("Chats fijados") : QStringLiteral("Chats archivados");
}

// The filter and the search text are left as they are, so coming back to the normal view finds the
// same chip in force.
void ChatsColumna::fijarVista(VistaChats vista)
{
    if (vista == m_estado.vista)
        return;
    m_estado.vista = vista;
    aplicarResumen();
}

void ChatsColumna::fijarFiltro(FiltroChats filtro)
{
    // Choosing the filter already in force only marks its chip as selected again; the rows are not
    // rebuilt.
    if (filtro == m_estado.filtro) {
        chip(filtro)->setSeleccionado(true);
        return;
    }
    m_estado.filtro = filtro;
    aplicarResumen();
    // The chosen chip whole in view (a click on one under the edge brings it in).
    static_cast<TiraFiltrosChats *>(m_tira)->mostrarEntero(chip(filtro));
}

void ChatsColumna::fijarBusqueda(const QString &texto)
{
    // Called from code with "ana", setText emits textChanged at once and the nested call does the
    // whole job. Back here the text already equals m_estado.busqueda and the next test returns, so
    // the rows are built once.
    if (m_busqueda->text() != texto)
        m_busqueda->setText(texto);   // comes back here through textChanged
    if (texto == m_estado.busqueda)
        return;
    m_estado.busqueda = texto;
    aplicarResumen();
}

// Moves the selection without announcing it: chatElegido is not emitted from here, so callers that
// want the chat opened emit it themselves. No id, or an id that is not among the rows shown,
// clears the selection.
void ChatsColumna::seleccionar(const std::optional<QString> &chatId)
{
    m_seleccion = chatId;
    const int fila = chatId ? m_modelo->fila(*chatId) : -1;
    const QModelIndex i = fila >= 0 ? m_modelo->index(fila) : QModelIndex();
    m_poniendo = true;
    if (i.isValid()) {
        if (m_lista->currentIndex() != i)
            m_lista->setCurrentIndex(i);
    } else {
        // Clears the current row too, not just the highlight; otherwise choosing that same row
        // later would be no change and would not open its chat.
        m_lista->selectionModel()->clear();
    }
    m_poniendo = false;
}

// A heading stands for its space's main chat, looked up in the summary by the space's id. A space
// without one does nothing when clicked.
void ChatsColumna::elegirEncabezado(const QModelIndex &indice)
{
    if (!indice.data(ListaChatsModelo::EncabezadoRol).isValid())
        return;
    const QString principal = m_resumen.principalEspacio.value(indice.data(ListaChatsModelo::EspacioRol).toString());
    if (principal.isEmpty())
        return;
    // Selecting is silent, so the signal follows explicitly, once the row is already marked.
    seleccionar(principal);
    emit chatElegido(principal);
}

int ChatsColumna::seleccionesPendientes() const { return int(m_nuevos.size()); }

void ChatsColumna::mirarNuevos()
{
    // Each pending chat is looked for once per tick (and on each change of the list); found, it
    // is selected in the normal view under "Todos"; after its last check it is given up.
    const bool tic = sender() == m_relojNuevos;
    for (auto it = m_nuevos.begin(); it != m_nuevos.end();) {
        // A copy, since erasing the entry destroys the key it would refer to.
        const QString id = it.key();
        // Searched in the store and not in the model, because the current view or filter may be
        // hiding the chat.
        const bool esta = std::any_of(m_store.chats().cbegin(), m_store.chats().cend(),
                                      [&](const Chat &ch) { return ch.id == id; });
        if (esta) {
            // Removed before the signals go out, so a slot that asks for the pending count no
            // longer finds this chat in it.
            it = m_nuevos.erase(it);
            m_estado.vista = VistaChats::normal;
            m_estado.filtro = FiltroChats::todos;
            // The rows are rebuilt before selecting: a chat hidden by the former view or filter
            // has no row to select until then.
            aplicarResumen();
            seleccionar(id);
            emit chatElegido(id);
            emit chatNuevoElegido(id);
            continue;
        }
        // The first look moves the count from 0 to 1 whoever asks; after that only ticks add to
        // it. With kComprobacionesNuevo at 3, an entry at 0 becomes 1 on the first look, 2 and 3
        // on the next ticks, and is dropped on the third tick as it reaches 4.
        if (tic || it.value() == 0)
            ++it.value();
        if (it.value() >= kComprobacionesNuevo + 1)
            it = m_nuevos.erase(it);
        else
            ++it;
    }
    // The clock runs only while some chat is awaited; one already running is not restarted, which
    // would push its next tick back.
    if (m_nuevos.isEmpty())
        m_relojNuevos->stop();
    else if (!m_relojNuevos->isActive())
        m_relojNuevos->start();
}

bool ChatsColumna::esperandoHilos() const { return m_relojHilos->isActive(); }

// Begins the wait afresh, with its count at zero. It runs when the column is shown, when the
// company changes and when another thread store is given.
void ChatsColumna::arrancarHilos()
{
    m_relojHilos->stop();
    m_esperasHilos = 0;
    // Noted before the test below: an empty company is remembered as such, and when the real one
    // arrives recargar sees the difference and calls this again.
    m_empresaHilos = m_store.empresaId();
    if (!m_hilos || m_store.empresaId().isEmpty() || m_store.uid().isEmpty())
        return;
    mirarHilos();
}

void ChatsColumna::mirarHilos()
{
    if (!m_hilos)
        return;
    // The threads are started from the list of chats, so an empty list means waiting. The first
    // look is immediate and starts the clock; with kEsperasHilos at 2, the first tick raises the
    // count to 2 and the second one stops the clock.
    if (m_store.chats().isEmpty()) {
        if (m_esperasHilos >= kEsperasHilos) {
            m_relojHilos->stop();
            return;
        }
        ++m_esperasHilos;
        if (!m_relojHilos->isActive())
            m_relojHilos->start();
        return;
    }
    // Stopped before starting the threads, so one wait leads to a single start.
    m_relojHilos->stop();
    m_hilos->arrancar(m_store.empresaId(), m_store.uid(), m_store.chats());
}

void ChatsColumna::sincronizarComandos()
{
    m_comandos->tituloNuevo = QStringLiteral("Nuevo chat directo");
    // Each action holds a QPointer instead of the bare column, so a copy of it kept elsewhere does
    // nothing once the column is gone.
    m_comandos->nuevo = [yo = QPointer(this)] {
        if (yo)
            yo->abrirHoja(HojaLista::nuevoDirecto);
    };
    m_comandos->tituloNuevoAlterno = QStringLiteral("Nuevo grupo");
    m_comandos->nuevoAlterno = [yo = QPointer(this)] {
        if (yo)
            yo->abrirHoja(HojaLista::nuevoGrupo);
    };
    m_comandos->buscar = [yo = QPointer(this)] {
        if (yo)
            yo->m_busqueda->setFocus(Qt::ShortcutFocusReason);
    };
    // Left empty on purpose of the role: this list publishes no delete action.
    m_comandos->eliminar = {};
}

// Showing the column again publishes its actions anew and repeats the start of the threads with
// the chats of that moment.
void ChatsColumna::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    sincronizarComandos();
    arrancarHilos();
}

// One filter serves the threads button, the list and its viewport. Returning true swallows the
// event before the object sees it; the button's Enter and the list's keys are only watched and go
// on as usual.
bool ChatsColumna::eventFilter(QObject *objeto, QEvent *evento)
{
    // The company's threads are swept while the hand goes to the button (1,000 chats take the
    // service about 0.25 s), so the column opens with them; nothing again for a sweep just done.
    if (objeto == m_botonHilos && evento->type() == QEvent::Enter && m_hilos && !m_store.empresaId().isEmpty())
        m_hilos->barrerSiHaceFalta(m_store.empresaId(), m_store.uid(), m_store.chats());
    // The rows never show whether the list has the keyboard focus: gaining or losing it (a click
    // on a row, then the conversation's composer taking it) repaints nothing, where the item view
    // would repaint every row on screen. Nor does focus choose a chat by itself.
    if (objeto == m_lista && (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut))
        return true;
    // The mark must last just as long as this key press: the view handles the key next and changes
    // the current row within the same event, where the slot reads the mark. The zero timer takes
    // it off on the next turn, so a later click is not taken for a key.
    if (objeto == m_lista && evento->type() == QEvent::KeyPress && !m_conTeclas) {
        m_conTeclas = true;
        QTimer::singleShot(0, this, [this] { m_conTeclas = false; });
    }
    // The second button opens the row's menu and does nothing else: the view would make the row
    // current and so open its chat, which reads it at once and undoes "Marcar no leído" before the
    // menu is even chosen from. The menu itself comes as its own event (customContextMenuRequested).
    if (objeto == m_lista->viewport()
        && (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick
            || evento->type() == QEvent::MouseButtonRelease)
        && static_cast<QMouseEvent *>(evento)->button() == Qt::RightButton)
        return true;
    if (objeto == m_lista->viewport() && evento->type() == QEvent::Wheel) {
        auto *w = static_cast<QWheelEvent *>(evento);
        // Touchpads give pixels, used as they are; a wheel gives only angles, and a notch of 120
        // counts as 60.
        const QPoint d = w->pixelDelta().isNull() ? w->angleDelta() / 2 : w->pixelDelta();
        // Only a mostly sideways movement is taken; a vertical or evenly diagonal one goes on to
        // the view and scrolls the list.
        if (std::abs(d.x()) > std::abs(d.y())) {
            deslizar(m_lista->indexAt(w->position().toPoint()).row(), d.x());
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void ChatsColumna::deslizar(int fila, double dx)
{
    // A long sideways scroll over a row runs the first action of the side it uncovers: scrolling
    // the row to the left uncovers the trailing side (read toggle), to the right the leading side (pin).
    static constexpr double kLargo = 160;
    // The distance belongs to one row: moving the pointer to another starts from zero, so two
    // short scrolls over different rows never add up to an action.
    if (fila != m_filaDeslizada) {
        m_filaDeslizada = fila;
        m_deslizado = 0;
    }
    const Chat *ch = m_modelo->chatEn(fila);
    if (!ch)
        return;
    // The sum keeps its sign, so scrolling back undoes what was gained: 100 and then -60 leaves
    // 40. Three wheel notches of -60 reach -180, pass the 160 and run the trailing side's first
    // action.
    m_deslizado += dx;
    if (std::abs(m_deslizado) < kLargo)
        return;
    // Copied because running the action may change the store, and with it the model's rows that
    // the pointer leads into.
    const Chat chat = *ch;
    const QList<BotonDeslizarChat> botones = m_deslizado < 0 ? deslizarFinal(chat) : deslizarInicio(chat);
    // Reset before the action runs, so the rest of the same scroll has to cover the whole distance
    // again before anything else happens.
    m_deslizado = 0;
    m_filaDeslizada = -1;
    // Neither list can be empty: the trailing side always has the read button and the leading side
    // the pin.
    ejecutar(botones.first().accion, chat);
}

// Empty until the pinned or archived view has been shown once, as the property is first set then.
QString ChatsColumna::simboloBanda() const { return m_simboloBanda->property("simbolo").toString(); }

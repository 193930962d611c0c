/*
 * Keeps the state of the main window and decides what runs when the signed-in user, the active
 * company, the section or the selection changes. Setters, commands, links and the signals of the
 * stores all end in revisar(), which compares the present values with the last ones seen, runs the
 * task of each that moved and then emits cambio for the columns to repaint. Nothing is acted on
 * until mostrar(), and irse() stops it again. Fields are written first and revisar() called once
 * after them, so the observers do not see a half-made change. The unread count is derived on
 * reading, from a memo that is patched chat by chat.
 */
#include "app/ventana/MainSplitModelo.h"
#include "platform/base/MemoriaSistema.h"

#include "chat/ColaAdjuntos.h"
#include "chat/ResumenLista.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "model/sesion/WorkspaceModel.h"

namespace {

// Seconds since 1970 of a newest-item date, 0 when none.
QString segundos(const std::optional<QDateTime> &t)
{
    // Whole seconds: two items within the same second give the same text, so the second one does
    // not change the key built from it (claveSellos).
    return QString::number(t ? t->toSecsSinceEpoch() : 0);
}

} // namespace

MainSplitModelo::MainSplitModelo(Partes partes, std::optional<TaUsuarioSesion> usuario, QObject *parent)
    : QObject(parent), m_p(partes), m_usuario(std::move(usuario))
{
    // `numeros` and `diario` may be null and are checked at each use; these six are used without a
    // check.
    Q_ASSERT(m_p.ws && m_p.store && m_p.dir && m_p.adjuntos && m_p.puerta && m_p.identidad);
    devolverMemoria = [] { MemoriaSistema::devolver(true); };
    m_devolver = new QTimer(this);
    // Single shot and restarted by each soltarArea, so going quickly through several areas gives
    // the memory back once, counted from the last one left.
    m_devolver->setSingleShot(true);
    m_devolver->setInterval(kDevolverTrasSalirMs);
    // The function is looked up when the timer fires, not bound here, so one assigned after
    // construction is the one called, and an empty one turns this off.
    connect(m_devolver, &QTimer::timeout, this, [this] {
        if (devolverMemoria)
            devolverMemoria();
    });
    connect(m_p.ws, &WorkspaceModel::cambio, this, &MainSplitModelo::revisar);
    connect(m_p.store, &ChatStore::cambio, this, &MainSplitModelo::revisar);
    connect(m_p.dir, &DirectorioStore::personasCambio, this, &MainSplitModelo::revisar);
    connect(m_p.identidad, &TaIdentidadModelo::cambio, this, &MainSplitModelo::revisar);
    if (m_p.numeros)
        connect(m_p.numeros, &TaNumerosVentana::cambio, this, &MainSplitModelo::revisar);
    // A link that comes before mostrar() stays pending in the door model, and mostrar() looks for
    // it. These two are handled here because the door model is not among the values revisar()
    // compares.
    connect(m_p.puerta, &PuertaModel::cambio, this, [this] {
        if (m_mostrada && m_p.puerta->chatPendiente())
            abrirEnlaceDeChat();
        if (m_mostrada && m_p.puerta->restablecerPendiente())
            abrirEnlaceRestablecer();
    });
}

MainSplitModelo::~MainSplitModelo()
{
    // A load still running ends where it is.
    ++m_vueltaUsuario;
}

template <class T>
void MainSplitModelo::poner(T &campo, const T &valor)
{
    // Setting an equal value does nothing: no observer runs and no cambio is emitted, so a view
    // may write back what it has just read without starting a loop.
    if (campo == valor)
        return;
    campo = valor;
    revisar();
}

void MainSplitModelo::fijarArea(Seccion s, TaModeloArea *modelo)
{
    // A model given here is found by area() without asking pedirArea; this is how the areas made
    // ahead enter. Null forgets the area, and the next need of it asks again.
    if (modelo) {
        m_areas.insert(s, modelo);
        seguirALaVista(*modelo);
    } else {
        m_areas.remove(s);
    }
}

void MainSplitModelo::seguirALaVista(TaModeloArea &m)
{
    // The callback stays in the area's model, which may outlive this object, so it holds a guarded
    // pointer and not `this`.
    QPointer<MainSplitModelo> yo(this);
    m.onALaVista = [yo] {
        if (yo)
            emit yo->aLaVistaCambio();
    };
}

TaModeloArea *MainSplitModelo::area(Seccion s)
{
    if (TaModeloArea *m = m_areas.value(s))
        return m;
    // Chats has no factory: its stores follow the company on their own. For the others a null
    // answer is not remembered, so an area that gave nothing is asked for again at the next call.
    // Code that must not make an area just by looking reads m_areas directly.
    if (s == Seccion::chats || !pedirArea)
        return nullptr;
    TaModeloArea *m = pedirArea(s);
    if (m) {
        m_areas.insert(s, m);
        seguirALaVista(*m);
    }
    return m;
}

QString MainSplitModelo::empresaId() const
{
    // Empty means no active company; the callers test for that instead of for a separate flag.
    return m_p.ws->activo() ? m_p.ws->activo()->id : QString();
}

// ---- showing and leaving ----------------------------------------------------------------------

void MainSplitModelo::mostrar()
{
    if (m_mostrada)
        return;
    m_mostrada = true;
    // The observers react to changes from here on; the tasks run once now.
    m_vistoUid = m_usuario ? std::optional<QString>(m_usuario->uid) : std::nullopt;
    m_vistoCargando = m_p.ws->cargando();
    m_vistoEmpresa = m_p.ws->activo() ? std::optional<QString>(m_p.ws->activo()->id) : std::nullopt;
    m_vistaSeccion = m_seccion;
    m_vistoNombre = miNombre();
    m_vistaClaveArea = claveArea();
    // Raised while the first tasks run: the changes they cause come back to revisar(), which only
    // notes them. The call after it is lowered does one full round over whatever they moved.
    m_revisando = true;
    abrirEnlaceDeChat();
    abrirEnlaceRestablecer();
    tareaUsuario();
    tareaEmpresa();
    arrancarArea();
    m_revisando = false;
    revisar();
}

void MainSplitModelo::irse()
{
    if (!m_mostrada)
        return;
    m_mostrada = false;
    // Makes a user load still running end without announcing the window as ready (correrUsuario
    // compares this number).
    ++m_vueltaUsuario;
    const std::optional<ColaAdjuntos::Sesion> &duena = m_p.adjuntos->sesionDiario();
    // Only a queue that belongs to someone else, or to nobody now signed in, is emptied; leaving
    // and coming back as the same user keeps the uploads going.
    if (duena && (!m_usuario || duena->uid != m_usuario->uid))
        m_p.adjuntos->vaciar(MotivoVaciar::cambioDeCuenta);
    for (Seccion s : {Seccion::feed, Seccion::empresa, Seccion::ajustes}) {
        // Looked up without area(): leaving must not make an area only to stop it.
        if (TaModeloArea *m = m_areas.value(s))
            m->detener();
    }
    if (m_p.numeros)
        m_p.numeros->verChat(std::nullopt);
}

void MainSplitModelo::setUsuario(std::optional<TaUsuarioSesion> usuario)
{
    poner(m_usuario, usuario);
}

void MainSplitModelo::setVentanaActiva(bool activa)
{
    // Coming in front changes which chat counts as being read and the key of the seals, so both
    // are looked at again by the revisar() this ends in.
    poner(m_ventanaActiva, activa);
}

// ---- the observers ------------------------------------------------------------------------------

void MainSplitModelo::revisar()
{
    // Before the window shows, and after irse(), a change is only passed on to the views; no task
    // is started.
    if (!m_mostrada) {
        emit cambio();
        return;
    }
    // Reached when an effect below changes something: the round under way is not entered again, it
    // is followed by another.
    if (m_revisando) {
        m_otraRevision = true;
        return;
    }
    // The limit of sixteen rounds keeps two effects that undo each other from holding the GUI
    // thread; what is still unsettled then waits for the next call.
    m_revisando = true;
    // An effect may change what the next observer reads: go round until nothing moves. Each
    // observer records what it saw before acting, so none fires twice for one change.
    for (int vuelta = 0; vuelta < 16; ++vuelta) {
        // Lowered before anything is read, so a change made at any point of this round, even by
        // its last observer, brings one more.
        m_otraRevision = false;
        const std::optional<QString> uid = m_usuario ? std::optional<QString>(m_usuario->uid) : std::nullopt;
        if (uid != m_vistoUid) {
            m_vistoUid = uid;
            abrirEnlaceDeChat();
            abrirEnlaceRestablecer();
            tareaUsuario();
        }
        // While the companies load, the link methods leave their link pending. The end of the load
        // is what gives them their next chance.
        if (m_p.ws->cargando() != m_vistoCargando) {
            m_vistoCargando = m_p.ws->cargando();
            abrirEnlaceDeChat();
            abrirEnlaceRestablecer();
        }
        const std::optional<QString> empresa =
            m_p.ws->activo() ? std::optional<QString>(m_p.ws->activo()->id) : std::nullopt;
        // The company goes before the area: its task may move the section (a chat link, a notice),
        // and the checks below then already see the new one.
        if (empresa != m_vistoEmpresa) {
            m_vistoEmpresa = empresa;
            tareaEmpresa();
        }
        if (m_seccion != m_vistaSeccion) {
            // The area left is stopped before the new one starts a few lines down. A change of
            // company within the same section does not pass here, only through the area's key.
            const Seccion antes = std::exchange(m_vistaSeccion, m_seccion);
            soltarArea(DestinoBarra::area(antes));
        }
        if (const QString clave = claveArea(); clave != m_vistaClaveArea) {
            m_vistaClaveArea = clave;
            arrancarArea();
        }
        if (const QString nombre = miNombre(); nombre != m_vistoNombre) {
            m_vistoNombre = nombre;
            repasarMiNombre();
        }
        // An optional inside an optional: the outer one empty means nothing was reported yet, so
        // "no chat on screen" is also told to the counters the first time.
        if (const std::optional<QString> ruta = rutaEnPantalla(); !m_vistaRuta || *m_vistaRuta != ruta) {
            m_vistaRuta = ruta;
            if (m_p.numeros)
                m_p.numeros->verChat(ruta);
        }
        if (const QString sellos = claveSellos(); sellos != m_vistaClaveSellos) {
            m_vistaClaveSellos = sellos;
            sellarLoQueSeVe();
        }
        if (!m_otraRevision)
            break;
    }
    // Lowered before the signal, so a slot that changes the model gets a full round of its own.
    // However many rounds ran, this call emits cambio once.
    m_revisando = false;
    emit cambio();
}

void MainSplitModelo::tareaUsuario()
{
    // Each run takes a new number, and a load started under an older one drops its result: if user
    // A's load is turn 1 and B signs in (turn 2), A's end finds 1 != 2 and stops.
    const quint64 vuelta = ++m_vueltaUsuario;
    if (!m_usuario || m_usuario->uid.isEmpty()) {
        m_p.ws->cargar(QString());   // only ends the loading state
        return;
    }
    // Started before the company load, not after it, because it needs only the user.
    if (arrancarBloqueos)
        arrancarBloqueos(m_usuario->uid);
    correrUsuario(vuelta, m_usuario->uid);
}

// The uid comes by value: the coroutine goes on after its caller has returned, when m_usuario may
// already be another.
QCoro::Task<> MainSplitModelo::correrUsuario(quint64 vuelta, QString uid)
{
    QPointer<MainSplitModelo> yo(this);
    QPointer<WorkspaceModel> ws(m_p.ws);
    co_await ws->cargar(uid);
    // The pointer is tested first: the turn number is a member, and this object may be gone after
    // the wait.
    if (!yo || vuelta != m_vueltaUsuario)
        co_return;
    if (alVentanaLista)
        alVentanaLista(uid);
}

void MainSplitModelo::tareaEmpresa()
{
    const QString uid = miUid();
    const QString e = empresaId();
    // With no user or no company nothing is touched: the selection and the stores keep what they
    // had until a company is active again.
    if (uid.isEmpty() || !m_p.ws->activo())
        return;
    // Chat and thread ids belong to the company left, so the selection goes before the new stores
    // start.
    m_chatSelId.reset();
    m_hiloSel.reset();
    m_modoChats = ModoColumnaChats::chats();
    // After the reset above, which would otherwise wipe it: the chat of a link to another company,
    // kept by abrirEnlaceDeChat until that company became active.
    if (m_chatPorAbrir) {
        m_seccion = Seccion::chats;
        m_chatSelId = std::exchange(m_chatPorAbrir, std::nullopt);
    }
    m_p.adjuntos->vaciar(MotivoVaciar::cambioDeEmpresa);
    if (alCambiarEmpresa)
        alCambiarEmpresa(uid, e);
    m_p.store->start(e, uid);
    m_p.dir->start(e);
    if (arrancarPresencia)
        arrancarPresencia(uid, e);
    // The diary is set before the queue is asked to resume from it.
    if (m_p.diario)
        m_p.adjuntos->fijarDiario(m_p.diario);
    // The resume's own loop folds overlapping requests into one more pass; nothing follows it
    // here, so a newer company change has nothing to cancel.
    m_p.adjuntos->retomarDiario(uid, e);
    // Compared by company id: a destination for some other company stays waiting when a different
    // one becomes active first.
    if (m_destinoPorAbrir && m_destinoPorAbrir->first == e) {
        // Once this round is over: the areas start for the new company first.
        const AjustesDestinoAviso d = std::exchange(m_destinoPorAbrir, std::nullopt)->second;
        if (d.clase == u"chat") {
            // A chat is only a selection, which the next round picks up, so it needs no queued
            // call as the other destinations do.
            m_seccion = Seccion::chats;
            m_chatSelId = d.id;
        } else {
            // The company is checked again when the queued call runs, because it may have changed
            // in between.
            QMetaObject::invokeMethod(
                this, [this, d, e] { if (empresaId() == e) irADestino(d); }, Qt::QueuedConnection);
        }
    }
    // When called from revisar() or mostrar() this only asks for another round, which then sees
    // the section and chat set here.
    revisar();
}

// ---- bindings and column actions ---------------------------------------------------------------

void MainSplitModelo::setChatSelId(std::optional<QString> id)
{
    // Another chat picked: a notice's message waiting for its chat is forgotten.
    if (m_mensajePorVer && id != m_mensajePorVer->chatId)
        m_mensajePorVer.reset();
    poner(m_chatSelId, id);
}
void MainSplitModelo::setHiloSel(std::optional<HiloRef> hilo) { poner(m_hiloSel, hilo); }
void MainSplitModelo::setHojaLista(std::optional<HojaLista> hoja) { poner(m_hojaLista, hoja); }
void MainSplitModelo::cerrarAviso() { poner(m_aviso, std::optional<PuertaAviso>()); }

void MainSplitModelo::setDestinoBarra(DestinoBarra d)
{
    // The selected chat is kept, so going to another area and back shows the same conversation,
    // while an open thread or threads column is closed.
    m_hiloSel.reset();
    m_modoChats = ModoColumnaChats::chats();
    m_seccion = d.seccion;
    revisar();
}

void MainSplitModelo::verHilosDeChat(const QString &chatId, const QString &titulo)
{
    m_hiloSel.reset();
    m_modoChats = ModoColumnaChats::hilosDeChat(chatId, titulo);
    revisar();
}

void MainSplitModelo::verHilosGlobales()
{
    // The section is left as it is: a caller outside chats sets it first, as the hilosGlobales
    // command does.
    m_hiloSel.reset();
    m_modoChats = ModoColumnaChats::hilosGlobales();
    revisar();
}

void MainSplitModelo::volverAChats()
{
    m_hiloSel.reset();
    m_modoChats = ModoColumnaChats::chats();
    revisar();
}

// ---- derived values -----------------------------------------------------------------------------

MainSplitModelo::Contenido MainSplitModelo::contenido() const
{
    // The split depends on the list of companies, not on one being active: with companies but none
    // active yet, the columns are shown and wait.
    if (m_p.ws->cargando() && !m_p.ws->sinEspacioTrasIntentar())
        return Contenido::preparando;
    return m_p.ws->empresas().isEmpty() ? Contenido::sinEspacio : Contenido::split;
}

std::optional<Chat> MainSplitModelo::chatSel() const
{
    // Nothing is also the answer when an id is selected but its chat is not in the list, for
    // instance while the list loads; m_chatSelId keeps the id and the chat appears once listed.
    if (!m_chatSelId)
        return std::nullopt;
    for (const Chat &c : m_p.store->chats()) {
        if (c.id == *m_chatSelId)
            return c;
    }
    return std::nullopt;
}

QString MainSplitModelo::miNombre() const
{
    const QString nombre = m_p.identidad->miNombre(m_usuario);
    // The directory's name is the fallback, so the result can change when the people arrive;
    // revisar() notices and passes it on through repasarMiNombre.
    return nombre.isEmpty() ? m_p.dir->nombre(miUid(), QString()) : nombre;
}

QString MainSplitModelo::claveArea() const
{
    // The company id cannot hold a "|": the pair is unambiguous.
    return empresaId() + QLatin1Char('|') + textoSeccion(m_seccion);
}

TaCuentasVentana MainSplitModelo::cuentas() const
{
    return m_p.numeros ? m_p.numeros->cuentas(empresaId()) : TaCuentasVentana{};
}

int MainSplitModelo::noLeidos() const
{
    const TaCuentasVentana c = cuentas();
    if (!c.listo)
        return 0;
    // The counters hold the chats whose members the service lists; a channel or a space's chat
    // the whole company reads is unread in the chat list only. Each unread chat once. The chat on
    // screen counts as its row reads it: the counters leave it out, and it is one of the list's
    // when its row says unread (marked unread while open, or a message come while the window was
    // not in front).
    if (m_p.store->empresaId() != empresaId() || empresaId().isEmpty())
        return c.noLeidos;
    const QString uid = miUid();
    // Ids mean nothing across companies or users, so the memo starts over for either. Its counted
    // set is empty at that point, so every pending chat is outside it until the routes are
    // compared below.
    if (!m_memoNoLeidos || m_memoNoLeidos->empresa != empresaId() || m_memoNoLeidos->uid != uid) {
        m_memoNoLeidos = MemoNoLeidos{m_p.store->revision(), empresaId(), uid, {}, {}, {}, 0, chatLeyendo()};
        contarPendientes(*m_memoNoLeidos);
    }
    MemoNoLeidos &memo = *m_memoNoLeidos;
    // Only the chat left and the chat now read can change state, so just those two are counted
    // again, both against the new value already stored in the memo.
    if (const std::optional<QString> leyendo = chatLeyendo(); leyendo != memo.leyendo) {
        const std::optional<QString> antes = std::exchange(memo.leyendo, leyendo);
        for (const std::optional<QString> &id : {antes, leyendo})
            if (id)
                contarPendiente(memo, *id);
    }
    if (memo.revision != m_p.store->revision()) {
        // Asked with the old revision, before it is overwritten. No set means the store cannot
        // list the changes, and the whole list is counted.
        const std::optional<QSet<QString>> cambiados = m_p.store->cambiadosDesde(memo.revision);
        memo.revision = m_p.store->revision();
        if (!cambiados)
            contarPendientes(memo);
        else
            for (const QString &id : *cambiados)
                contarPendiente(memo, id);
    }
    if (memo.rutasContadas != c.rutasNoLeidas) {
        // The counters' routes as this company's chat ids, so the list's chats are looked up by id
        // instead of each building its route.
        memo.rutasContadas = c.rutasNoLeidas;
        memo.contados.clear();
        // A route made with the one-character id "-" and cut by one gives the prefix of this
        // company's chats. If it is "P/", the route "P/a" gives the id "a"; "P/a/b" is left out
        // for its further slash, and another company's route for its start. `prefijo` is a view
        // into `base`, which must outlive it.
        const QString base = taRutaChat(empresaId(), QStringLiteral("-")).value_or(QString());
        const QStringView prefijo = QStringView(base).chopped(1);
        for (const QString &ruta : c.rutasNoLeidas)
            if (ruta.startsWith(prefijo) && ruta.indexOf(QLatin1Char('/'), prefijo.size()) < 0)
                memo.contados.insert(ruta.mid(prefijo.size()));
        // The pending chats have not moved, only which of them the counters already hold, so the
        // difference is enough.
        memo.fuera = 0;
        for (const QString &id : std::as_const(memo.pendientes))
            memo.fuera += memo.contados.contains(id) ? 0 : 1;
    }
    // If the counters hold a, b and c (3) and the list's pending chats are b, c and d, only d is
    // outside them: 3 + 1 = 4, with b and c counted once.
    return c.noLeidos + memo.fuera;
}

namespace {

// An unread chat of the list the sidebar counts: the user's, not archived.
bool pendienteEnBarra(const Chat &chat, const QString &uid)
{
    return !chat.archivado && !chat.id.isEmpty() && pendienteLista(chat) && miembroDeLista(chat, uid);
}

} // namespace

bool MainSplitModelo::pendienteVisto(const ChatCompartido &chat, const MemoNoLeidos &memo) const
{
    // The view a window hook gives replaces the stored chat when there is a hook, and the chat
    // being read is taken as leyendoAhora leaves it, so this count follows what the rows show.
    const ChatCompartido visto = vistaDeChat ? vistaDeChat(chat) : chat;
    return pendienteEnBarra(memo.leyendo && chat->id == *memo.leyendo ? leyendoAhora(visto) : visto, memo.uid);
}

void MainSplitModelo::contarPendientes(MemoNoLeidos &memo) const
{
    // Rebuilds both the set and the number from `contados` as it is now; if the counters' routes
    // changed too, noLeidos corrects the number afterwards.
    memo.pendientes.clear();
    memo.fuera = 0;
    for (const ChatCompartido &chat : m_p.store->chats()) {
        if (!pendienteVisto(chat, memo))
            continue;
        memo.pendientes.insert(chat->id);
        memo.fuera += memo.contados.contains(chat->id) ? 0 : 1;
    }
}

void MainSplitModelo::vistasCambiaron(const std::optional<QSet<QString>> &ids)
{
    // Patching is right only when the memo already matches the store's list. No ids given means
    // any chat may look different, so all are counted.
    if (m_memoNoLeidos && m_memoNoLeidos->revision == m_p.store->revision()) {
        if (ids)
            for (const QString &id : *ids)
                contarPendiente(*m_memoNoLeidos, id);
        else
            contarPendientes(*m_memoNoLeidos);
    } else {
        m_memoNoLeidos.reset();   // counted again as a whole at the next reading
    }
    revisar();
}

void MainSplitModelo::contarPendiente(MemoNoLeidos &memo, const QString &id) const
{
    // A chat no longer in the list gives null and counts as not pending, which takes it out of the
    // set and of the number.
    const ChatCompartido *chat = m_p.store->enLista(id);
    const bool ahora = chat && pendienteVisto(*chat, memo);
    const bool antes = memo.pendientes.contains(id);
    // Makes counting the same id twice harmless, as when the chat being read is also among the
    // changed ones.
    if (ahora == antes)
        return;
    // One the counters already hold moves the set but not the number: it is part of their figure.
    // Going out must use the same rule as coming in, or the number would drift.
    const int fuera = memo.contados.contains(id) ? 0 : 1;
    if (ahora) {
        memo.pendientes.insert(id);
        memo.fuera += fuera;
    } else {
        memo.pendientes.remove(id);
        memo.fuera -= fuera;
    }
}

QMap<Seccion, int> MainSplitModelo::numerosArea() const { return taNumerosArea(cuentas()); }

std::optional<QString> MainSplitModelo::rutaEnPantalla() const
{
    // The threads column hides the conversation, so a selected chat alone is not enough to be on
    // screen.
    if (m_seccion != Seccion::chats || !m_modoChats.esChats() || !m_chatSelId)
        return std::nullopt;
    return taRutaChat(empresaId(), *m_chatSelId);
}

std::optional<QString> MainSplitModelo::chatLeyendo() const
{
    // Stricter than the route: a chat on screen behind another window is not being read, so
    // messages that come then can leave it unread.
    return rutaEnPantalla() && m_ventanaActiva ? m_chatSelId : std::nullopt;
}

QString MainSplitModelo::claveSellos() const
{
    const TaCuentasVentana c = cuentas();
    // The newest dates are part of the key so that an item arriving while its area is already on
    // screen seals again, without any change of section.
    return QStringList{textoSeccion(m_seccion), empresaId(), segundos(c.masNuevoFeed), segundos(c.masNuevoMemoria),
                       m_ventanaActiva ? QStringLiteral("true") : QStringLiteral("false")}
        .join(QChar(0x00B7));
}

// ---- operations ---------------------------------------------------------------------------------

void MainSplitModelo::abrirChat(const QString &chatId)
{
    m_hiloSel.reset();
    m_modoChats = ModoColumnaChats::chats();
    // The chat need not be in the list yet; chatSel gives nothing until it is.
    m_chatSelId = chatId;
    m_seccion = Seccion::chats;
    revisar();
}

void MainSplitModelo::abrirPublicacion(const QString &postId)
{
    if (postId.isEmpty())
        return;
    m_hiloSel.reset();
    m_modoChats = ModoColumnaChats::chats();
    m_seccion = Seccion::feed;
    revisar();   // the area starts (or keeps) the company's feed first
    if (TaModeloArea *m = area(Seccion::feed))
        m->abrirPublicacion(postId);
}

QList<AjustesDestinoAviso> MainSplitModelo::aLaVista() const
{
    if (m_seccion == Seccion::chats) {
        if (m_modoChats.esChats() && m_chatSelId)
            return {AjustesDestinoAviso{QStringLiteral("chat"), *m_chatSelId, {}, {}}};
        return {};
    }
    // Read without area(): asking what is in view must not make a screen.
    const TaModeloArea *m = m_areas.value(m_seccion);
    return m ? m->aLaVista() : QList<AjustesDestinoAviso>{};
}

void MainSplitModelo::abrirSeccionEmpresa(const QString &seccionId)
{
    if (seccionId.isEmpty())
        return;
    m_hiloSel.reset();
    m_modoChats = ModoColumnaChats::chats();
    m_seccion = Seccion::empresa;
    revisar();   // the area starts (or keeps) the company's stores first
    if (TaModeloArea *m = area(Seccion::empresa))
        m->abrirSeccion(seccionId);
}

void MainSplitModelo::abrirEnlaceRestablecer()
{
    const std::optional<QString> codigo = m_p.puerta->restablecerPendiente();
    // The code stays in the door model; revisar() tries again when the user changes or the load
    // starts or ends.
    if (!codigo || miUid().isEmpty() || m_p.ws->cargando())
        return;   // kept for later
    // Taken out before anything else, so a call coming back here through revisar() does not open
    // the sheet twice. `codigo` is a copy and survives it.
    m_p.puerta->setRestablecerPendiente(std::nullopt);
    // Settings › Cuenta, its reset sheet open with the link's code.
    m_hiloSel.reset();
    m_modoChats = ModoColumnaChats::chats();
    m_seccion = Seccion::ajustes;
    revisar();   // the area starts first
    if (TaModeloArea *m = area(Seccion::ajustes))
        m->abrirElemento(QStringLiteral("restablecer"), *codigo);
}

void MainSplitModelo::abrirEnlaceDeChat()
{
    const std::optional<TaEnlaceInterno> enlace = m_p.puerta->chatPendiente();
    if (!enlace)
        return;
    if (miUid().isEmpty() || m_p.ws->cargando())
        return;   // kept for later
    m_p.puerta->setChatPendiente(std::nullopt);
    // A link lacking either id is used up without a notice; it was already taken out above.
    if (enlace->empresaId.isEmpty() || enlace->chatId.isEmpty())
        return;
    if (empresaId() == enlace->empresaId) {
        abrirChat(enlace->chatId);
        return;
    }
    for (const Empresa &e : m_p.ws->empresas()) {
        if (e.id == enlace->empresaId) {
            // Kept before the company is switched, because the switch can lead to tareaEmpresa at
            // once, and that is where it is read.
            m_chatPorAbrir = enlace->chatId;
            m_p.ws->setActivo(e);
            return;
        }
    }
    // The load is over here, so a company missing from the list is one the user is not in, not one
    // still to come.
    PuertaAviso aviso;
    aviso.titulo = QStringLiteral("No se pudo abrir el chat");
    aviso.mensaje = QStringLiteral("Ese chat es de un espacio de trabajo al que ya no perteneces.");
    m_aviso = aviso;
    revisar();
}

void MainSplitModelo::cablearComandos(TaComandos &comandos)
{
    // The commands keep these functions and may be called after this model is gone, hence the
    // guarded pointer in each.
    QPointer<MainSplitModelo> yo(this);
    comandos.irA = [yo](Seccion s) {
        if (!yo)
            return;
        yo->m_hiloSel.reset();
        yo->m_modoChats = ModoColumnaChats::chats();
        yo->m_seccion = s;
        yo->revisar();
    };
    comandos.nuevo = [yo](HojaLista h) {
        if (!yo)
            return;
        yo->m_seccion = Seccion::chats;
        yo->m_hiloSel.reset();
        yo->m_modoChats = ModoColumnaChats::chats();
        // The sheet is asked for in the same step that brings the chat list back, so it has its
        // column when the views repaint.
        yo->m_hojaLista = h;
        yo->revisar();
    };
    comandos.hilosGlobales = [yo] {
        if (!yo)
            return;
        // Set before the call, whose revisar() then handles the section and the column together.
        yo->m_seccion = Seccion::chats;
        yo->verHilosGlobales();
    };
    comandos.volverAChats = [yo] {
        if (yo)
            yo->volverAChats();
    };
}

void MainSplitModelo::arrancarArea()
{
    const QString e = empresaId();
    const QString uid = miUid();
    if (e.isEmpty() || uid.isEmpty())
        return;
    // May make the area, on its first show. Chats normally ends at the next check, having no model
    // here.
    TaModeloArea *m = area(m_seccion);
    if (!m)
        return;
    QPointer<MainSplitModelo> yo(this);
    switch (m_seccion) {
    case Seccion::chats:
        break;   // the chat stores follow the company
    case Seccion::feed:
    case Seccion::empresa:
        m->iniciar(e, uid, miNombre());
        break;
    case Seccion::trabajo:
        // Started when its screen is shown (again with each company).
        m->onAbrirChat = [yo](const QString &chatId) {
            if (yo)
                yo->abrirChat(chatId);
        };
        // Called after the callback is in place, so the area can already open a chat while it
        // starts.
        m->iniciar(e, uid, miNombre());
        break;
    case Seccion::ajustes:
        m->onCambiarEspacio = [yo](const QString &id) {
            if (yo)
                yo->cambiarEspacio(id);
        };
        m->onAbrirEmpresa = [yo](const QString &seccion) {
            if (yo)
                yo->abrirSeccionEmpresa(seccion);
        };
        m->iniciar(e, uid, miNombre());
        break;
    }
}

QCoro::Task<> MainSplitModelo::cambiarEspacio(QString id)
{
    // Refers to `id`, which lives in the coroutine's frame and so is still valid after the wait;
    // it also uses `this`, so it may be called again only once `yo` has been checked.
    const auto entre = [this, &id]() -> std::optional<Empresa> {
        for (const Empresa &emp : m_p.ws->empresas())
            if (emp.id == id)
                return emp;
        return std::nullopt;
    };
    std::optional<Empresa> elegida = entre();
    if (!elegida) {
        // A company entered after the list was read (the settings' join sheet): read it again.
        const QString uid = miUid();
        if (uid.isEmpty())
            co_return;
        QPointer<MainSplitModelo> yo(this);
        co_await m_p.ws->cargar(uid);
        // If another user signed in during the wait, the list is no longer the one the request was
        // made for.
        if (!yo || miUid() != uid)
            co_return;
        elegida = entre();
    }
    // An id still unknown after the second reading changes nothing.
    if (elegida)
        m_p.ws->setActivo(elegida);
}

void MainSplitModelo::soltarArea(DestinoBarra destino)
{
    m_devolver->start();
    switch (destino.seccion) {
    case Seccion::chats:
        return;
    case Seccion::feed:
    case Seccion::trabajo:   // it lets go of its data once left a while (TaAreaTrabajo)
    case Seccion::empresa:
    case Seccion::ajustes:
        // Looked up without making it: an area that was never made has nothing to stop.
        if (TaModeloArea *m = m_areas.value(destino.seccion))
            m->detener();
        return;
    }
}

void MainSplitModelo::repasarMiNombre()
{
    const QString e = empresaId();
    const QString uid = miUid();
    if (e.isEmpty() || uid.isEmpty())
        return;
    // Only these two are started again for a new name, with the same company and user; the feed
    // and the work area get it at their next start.
    if (m_seccion != Seccion::ajustes && m_seccion != Seccion::empresa)
        return;
    if (TaModeloArea *m = area(m_seccion))
        m->iniciar(e, uid, miNombre());
}

void MainSplitModelo::sellarLoQueSeVe()
{
    // Only an area whose screen is there shows its items: until then its badge stays.
    if (!m_ventanaActiva || !m_p.numeros || !area(m_seccion))
        return;
    // These two areas match the two dates in claveSellos, so a newer date in either brings the
    // call back here while the area is on screen.
    if (m_seccion == Seccion::feed)
        m_p.numeros->sellarVisto(QStringLiteral("feed"), empresaId());
    else if (m_seccion == Seccion::empresa)
        m_p.numeros->sellarVisto(QStringLiteral("memoria"), empresaId());
}

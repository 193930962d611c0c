/*
 * Carries out what the user does from the chat list: the row menu and its actions, the blocking
 * dialog, permission notices and the sheets that start a new chat, space or note. A menu entry
 * passes through ejecutar, which writes to the chat store, asks for confirmation or calls the
 * block store. Sheets hand their input to the crear functions, whose asynchronous result ends in
 * seleccionarCuandoLlegue. Blocks and the chat being read change how rows look, so their setters
 * refresh the live summary after updating their state. Dialogs and sheets open without waiting for
 * an answer, and a member pointer to each is cleared when it is destroyed.
 */
#include "chat/ChatsColumna.h"

#include "kit/BandaSinConexion.h"
#include "chat/BorradoresStore.h"
#include "chat/HojasNuevoChat.h"
#include "chat/ListaChatsModelo.h"
#include "chat/PreviasVisibles.h"
#include "chat/TaChipFiltro.h"
#include "chat/TagTipoChat.h"
#include "kit/TaEsqueletoLista.h"
#include "kit/TaNoDisponible.h"
#include "model/sesion/EstadoConexion.h"
#include "model/personas/BloqueosStore.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/chats/HilosStore.h"
#include "model/personas/TaPrivacidad.h"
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

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

// Builds the menu from the entries menuChatLista returns for this chat, and returns null when the
// row has no chat. The column is the menu's parent; this function neither shows nor deletes it, so
// that is left to the caller.
QMenu *ChatsColumna::menuDeFila(int fila)
{
    const Chat *ch = m_modelo->chatEn(fila);
    if (!ch)
        return nullptr;
    // Copied because the actions run after this function returns. They act on the chat the menu
    // was built for, even if the rows have been reordered since.
    const Chat chat = *ch;
    const QString miUid = m_store.uid();
    const QString nombre = nombreParaBloqueo(chat, &m_dir.directorio());
    // Without a block store nobody counts as blocked.
    const bool bloqueado = m_bloqueos && m_bloqueos->esta(chat.otroUid);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuChat"));
    for (const EntradaMenuChat &e : menuChatLista(chat, miUid, bloqueado, nombre)) {
        if (e.separadorAntes)
            menu->addSeparator();
        QAction *a = menu->addAction(TaIconos::icono(e.simbolo, e.destructiva ? TaColor::rojo().actual() : TaColor::etiqueta().actual()), e.titulo);
        a->setData(int(e.accion));
        a->setProperty("destructiva", e.destructiva);
        const AccionChatLista accion = e.accion;
        // Captures accion rather than e, since e refers to a loop element that is gone by the time
        // the action fires.
        connect(a, &QAction::triggered, this, [this, accion, chat] { ejecutar(accion, chat); });
    }
    return menu;
}

// Null is accepted. With no previews object yet there is nothing to undo, so it returns early; if
// one exists it is kept and given the null, and the summary is rebuilt without the old store.
void ChatsColumna::fijarBloqueos(BloqueosStore *bloqueos)
{
    m_bloqueos = bloqueos;
    if (!m_previas && !bloqueos)
        return;
    // Her rows skip the messages of whom she blocked, as her conversations do.
    if (!m_previas) {
        m_previas = new PreviasVisibles(m_store.database(), this);
        // Here the changed chats are known, so those ids alone are rechecked; the todasCambiaron
        // handler below has no ids and has to forget everything.
        connect(m_previas, &PreviasVisibles::cambio, this, [this](const QSet<QString> &ids) {
            m_vivo.revisar(ids);
            aplicarResumen();
        });
        connect(m_previas, &PreviasVisibles::todasCambiaron, this, [this] {
            m_vivo.olvidar();
            aplicarResumen();
        });
    }
    // The new store goes in before the cached views are forgotten, so the rebuild in
    // aplicarResumen already reads through it.
    m_previas->fijarBloqueos(bloqueos);
    m_vivo.olvidar();
    aplicarResumen();
}

// Rechecks both the chat being left and the one being entered, since vistaDe treats the chat being
// read differently. Going from A to B rechecks {A, B}; going from none to B rechecks {B}. Setting
// the same value again does nothing.
void ChatsColumna::fijarLeyendo(const std::optional<QString> &chatId)
{
    if (chatId == m_leyendo)
        return;
    QSet<QString> ids;
    for (const std::optional<QString> &id : {m_leyendo, chatId})
        if (id)
            ids.insert(*id);
    // Set before the recheck, because vistaDe compares against this field.
    m_leyendo = chatId;
    m_vivo.revisar(ids);
    aplicarResumen();
}

// Two layers in a fixed order: first the preview with blocks applied, if there is a previews
// object, then the reading state on top of that result. Starting the second from the raw chat
// would lose the first.
ChatCompartido ChatsColumna::vistaDe(const ChatCompartido &chat) const
{
    ChatCompartido visto = m_previas ? m_previas->vista(chat, m_store.empresaId()) : chat;
    return m_leyendo && chat->id == *m_leyendo ? leyendoAhora(visto) : visto;
}

// Works on the copy of the chat held by the menu, so the flags passed to toggleMarca and the
// unread state are those from when the menu was built.
void ChatsColumna::ejecutar(AccionChatLista accion, const Chat &chat)
{
    switch (accion) {
    case AccionChatLista::fijar: m_store.toggleMarca(chat.id, QStringLiteral("fijadoPor"), chat.fijado); break;
    case AccionChatLista::silenciar: m_store.toggleMarca(chat.id, QStringLiteral("silenciadoPor"), chat.silenciado); break;
    case AccionChatLista::archivar: m_store.toggleMarca(chat.id, QStringLiteral("archivadoPor"), chat.archivado); break;
    case AccionChatLista::leido: m_store.marcarLeido(chat.id, chatNoLeidoParaMi(chat), true); break;
    case AccionChatLista::copiar:
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(chat.titulo);
        break;
    case AccionChatLista::salir:
        m_store.quitarMiembro(chat.id, m_store.uid());
        // Leaving the open chat also drops the selection and tells listeners; leaving another chat
        // keeps the current selection.
        if (m_seleccion == chat.id) {
            seleccionar(std::nullopt);
            emit seleccionQuitada();
        }
        break;
    case AccionChatLista::bloquear:
        // Blocking needs the other person's uid and goes through a confirmation, while unblocking
        // below is applied at once.
        if (chat.otroUid)
            pedirBloqueo({*chat.otroUid, nombreParaBloqueo(chat, &m_dir.directorio())});
        break;
    case AccionChatLista::desbloquear:
        if (chat.otroUid && m_bloqueos)
            m_bloqueos->desbloquear(*chat.otroUid);
        break;
    }
}

// Keeps one confirmation at a time: an earlier one is closed, and so deleted, before the new one
// opens. Nothing is blocked here; that happens in the handler of the "Bloquear" button.
void ChatsColumna::pedirBloqueo(const PersonaBloqueo &persona)
{
    if (m_dialogoBloqueo)
        m_dialogoBloqueo->close();
    m_porBloquear = persona;
    // This fallback opens a sentence in the informative text, hence the capital. The question
    // above it needs the words mid-sentence, so it has its own wording for an empty name.
    const QString nombre = persona.nombre.isEmpty() ? QStringLiteral("Esta persona") : persona.nombre;
    auto *d = new QMessageBox(this);
    d->setObjectName(QStringLiteral("confirmarBloqueo"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setIcon(QMessageBox::Warning);
    d->setText(persona.nombre.isEmpty() ? QStringLiteral("¿Bloquear a esta persona?")
                                        : QStringLiteral("¿Bloquear a %1?").arg(persona.nombre));
    d->setInformativeText(QStringLiteral("Dejarás de ver sus mensajes, publicaciones e historias, y no podrá "
                                         "escribirte ni enviarte zumbidos. %1 no recibe ningún aviso. "
                                         "Puedes desbloquearla cuando quieras.")
                              .arg(nombre));
    QPushButton *bloquear = d->addButton(QStringLiteral("Bloquear"), QMessageBox::DestructiveRole);
    d->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    const PersonaBloqueo capturada = persona;   // the dialog acts on the person it showed
    connect(bloquear, &QPushButton::clicked, this, [this, capturada] {
        if (m_bloqueos)
            m_bloqueos->bloquear(capturada.id, capturada.nombre);
    });
    connect(d, &QObject::destroyed, this, [this, d] {
        // Delete-on-close destroys a dialog later, from the event loop. When a second dialog
        // replaces the first, the first one's signal arrives with the member already pointing to
        // the second, and this test keeps the second's state. The pointer d is compared, never
        // dereferenced.
        if (m_dialogoBloqueo == d) {
            m_dialogoBloqueo = nullptr;
            m_porBloquear.reset();
        }
    });
    m_dialogoBloqueo = d;
    d->open();
}

// Shared by the notices of this class, each with its own slot, so a new notice replaces an earlier
// one of the same kind and leaves the other kind alone. The slot has to be a member of the column:
// its address is kept and written to after this function returns.
void ChatsColumna::abrirAviso(QMessageBox *&abierto, const QString &nombre, const QString &texto)
{
    if (abierto)
        abierto->close();
    auto *d = new QMessageBox(this);
    d->setObjectName(nombre);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setText(QStringLiteral("No se puede"));
    d->setInformativeText(texto);
    d->addButton(QStringLiteral("Entendido"), QMessageBox::RejectRole);
    QMessageBox **donde = &abierto;
    connect(d, &QObject::destroyed, this, [donde, d] {
        if (*donde == d)
            *donde = nullptr;
    });
    abierto = d;
    d->open();
}

void ChatsColumna::avisarDirectoBloqueado(const QString &nombre)
{
    abrirAviso(m_avisoDirecto, QStringLiteral("directoBloqueado"), TaPrivacidad::avisoBloqueadoPorNivel(nombre));
}

// Returns the reason a sheet may not be opened, or nullopt when it may. Groups and channels are
// tied to a permission; the other sheets pass unchecked.
std::optional<QString> ChatsColumna::bloqueoDeHoja(HojaLista hoja)
{
    std::optional<TaBloqueo> b;
    if (hoja == HojaLista::nuevoGrupo)
        b = TaAutorizacion::compartida().bloqueo(TaPermiso::crearGrupos);
    else if (hoja == HojaLista::nuevoCanal)
        b = TaAutorizacion::compartida().bloqueo(TaPermiso::crearCanales);
    if (!b)
        return std::nullopt;
    return b->mensaje();
}

// Brings the two menu entries in line with the permissions at the time of the call, so it has to
// run again after they change. An allowed entry gets an empty string, which clears the earlier
// reason from its tips.
void ChatsColumna::refrescarNuevo()
{
    const std::pair<QAction *, HojaLista> entradas[] = {{m_nuevoGrupo, HojaLista::nuevoGrupo},
                                                        {m_nuevoCanal, HojaLista::nuevoCanal}};
    for (const auto &[accion, hoja] : entradas) {
        if (!accion)
            continue;
        const std::optional<QString> motivo = bloqueoDeHoja(hoja);
        accion->setEnabled(!motivo);
        accion->setToolTip(motivo.value_or(QString()));
        accion->setStatusTip(motivo.value_or(QString()));
    }
}

void ChatsColumna::avisarSinPermiso(const QString &motivo)
{
    abrirAviso(m_avisoPermiso, QStringLiteral("chats.lista.sinPermiso"), motivo);
}

void ChatsColumna::abrirHoja(HojaLista hoja)
{
    // The menu's entry is disabled; the shortcut and the window's "Nuevo grupo" come here too.
    if (const std::optional<QString> motivo = bloqueoDeHoja(hoja)) {
        avisarSinPermiso(*motivo);
        return;
    }
    // Runs before the switch, so asking for the threads sheet also closes whichever sheet was
    // open.
    if (m_hoja)
        m_hoja->close();
    QDialog *d = nullptr;
    switch (hoja) {
    case HojaLista::nuevoDirecto:
        d = new HojaNuevoDirecto(m_dir, m_store.uid(), [this](const Persona &p) { crearDirecto(p); }, this);
        break;
    case HojaLista::nuevoGrupo:
    case HojaLista::nuevoCanal: {
        const bool canal = hoja == HojaLista::nuevoCanal;
        // A group gathers its first members from the directory.
        d = new HojaNuevoEspacio(canal, [this, canal](const QString &n) { crearEspacio(n, canal, {}); }, this, &m_dir,
                                 m_store.uid(), [this, canal](const QString &n, const QStringList &gente) {
                                     crearEspacio(n, canal, gente);
                                 });
        break;
    }
    case HojaLista::nuevaNota:
        d = new HojaNuevaNota([this](const QString &t, const QString &tipo) { crearNota(t, tipo); }, this);
        break;
    case HojaLista::hilos:
        emit hojaHilosPedida();   // the company-wide threads sheet, which the window owns the store of
        // Returns here because d is still null and the lines after the switch use it.
        return;
    }
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &QObject::destroyed, this, [this, d] {
        // As with the blocking dialog, a replaced sheet is destroyed after the new one is stored
        // and must not clear it.
        if (m_hoja == d)
            m_hoja = nullptr;
    });
    m_hoja = d;
    d->open();
}

void ChatsColumna::crearDirecto(const Persona &persona)
{
    // The answer may come after the column is gone. The guard is tested first, and neither the
    // column nor the store is touched if it is null.
    QPointer<ChatsColumna> yo(this);
    ChatStore *store = &m_store;
    const QString nombre = persona.nombre;
    m_store.crearDirecto(persona.id, persona.nombre, m_miNombre).then([yo, store, nombre](std::optional<QString> id) {
        if (!yo)
            return;
        if (id)
            yo->seleccionarCuandoLlegue(*id);
        else if (store->ultimoDirectoBloqueadoPorNivel())
            yo->avisarDirectoBloqueado(nombre);
    });
}

void ChatsColumna::crearEspacio(const QString &nombre, bool canal, const QStringList &miembros)
{
    // The right may have been taken away while the sheet was open.
    if (const std::optional<QString> motivo = bloqueoDeHoja(canal ? HojaLista::nuevoCanal : HojaLista::nuevoGrupo)) {
        avisarSinPermiso(*motivo);
        return;
    }
    QPointer<ChatsColumna> yo(this);
    m_store.crearEspacio(nombre, canal, miembros).then([yo](std::optional<QString> id) {
        if (yo && id)
            yo->seleccionarCuandoLlegue(*id);
    });
}

void ChatsColumna::crearNota(const QString &titulo, const QString &tipo)
{
    QPointer<ChatsColumna> yo(this);
    // An empty type is passed as nullopt, so the store can tell "no type" from a given one.
    m_store.crearNota(titulo, tipo.isEmpty() ? std::nullopt : std::optional<QString>(tipo)).then([yo](std::optional<QString> id) {
        if (yo && id)
            yo->seleccionarCuandoLlegue(*id);
    });
}

void ChatsColumna::seleccionarCuandoLlegue(const QString &chatId)
{
    // Registered before mirarNuevos runs, so that this very check already covers the new id.
    m_nuevos.insert(chatId, 0);
    mirarNuevos();
}

// The thread view's reply actions: the offer and menu of a reply, what each entry does, the
// clicks on the painted rows, the selection and the confirmations (delete one or several replies,
// block a person, remind me). Members of HiloSheet.
#include "chat/hilos/HiloSheet.h"

#include "chat/conversacion/AccionesMensaje.h"
#include "chat/conversacion/Compositor.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "chat/conversacion/MensajesModelo.h"
#include "chat/hilos/ReglasHilos.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/voz/FilaResumenVoz.h"
#include "kit/HojaReportar.h"
#include "chat/hojas/HojasAcciones.h"
#include "chat/hojas/TaTranscripciones.h"
#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "media/voz/TaGrabacionVoz.h"
#include "chat/conversacion/BarraGrabacionVoz.h"
#include "model/personas/BloqueosStore.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/mensajes/MessageStore.h"
#include "model/chats/Registros.h"
#include "permissions/TaAutorizacion.h"
#include "permissions/TaReglasPermisos.h"
#include "theme/controles/TaHoja.h"
#include "theme/texto/TaTituloLimpio.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

// Starts from the general offer for a message and only narrows it: each flag is either set to
// false or combined with its earlier value, so nothing the general rules refuse comes back here.
// menuDe builds on this result, and ejecutarAccion checks against that menu, so a flag turned off
// here affects both the menu and the action.
TaOfertaMensaje HiloSheet::ofertaDe(const Mensaje &m) const
{
    TaOfertaMensaje o = TaOfertaMensaje::de(m, taTituloLimpio);
    // A reply has no thread, link, folder, detected items, new event or request, info or closing
    // from a card.
    o.abrirHilo = false;
    o.copiarEnlace = false;
    o.enviarACarpeta = false;
    o.nuevoEvento = false;
    o.nuevaSolicitud = false;
    o.info = false;
    o.cerrarRegistro = false;
    // Forwarding needs at least one chat to send to. refrescarSeleccion applies the same condition
    // to the forward button of the selection bar.
    o.reenviar = o.reenviar && m_p.chats && !m_p.chats->chats().isEmpty();
    o.bloquear = o.bloquear && m_p.bloqueos;
    o.transcribir = o.transcribir && TaTranscripciones::aplica(m)
                    && TaTranscripciones::compartida().capacidad() != TaTranscripciones::Capacidad::noPuede;
    return o;
}

// A deleted reply gets an empty list, and mostrarMenuDe then opens nothing. The rules in force are
// applied after the list is built, because they mark entries that already exist.
QList<TaEntradaMenu> HiloSheet::menuDe(const Mensaje &m) const
{
    if (m.eliminado)
        return {};
    QList<TaEntradaMenu> r = TaMenuBurbuja::construir(m, ofertaDe(m), true, false, taTituloLimpio);
    TaMenuBurbuja::griseaRefusadas(r, m, TaAutorizacion::reglasVigentes(m_p.reglas));
    return r;
}

void HiloSheet::mostrarMenuDe(const Mensaje &m, QPoint global)
{
    const QList<TaEntradaMenu> entradas = menuDe(m);
    if (entradas.isEmpty())
        return;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuRespuesta"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup returns at once, so the choice arrives later: the reply is captured by value, and the
    // QPointer turns the action into nothing if the sheet has been destroyed meanwhile.
    QPointer<HiloSheet> yo(this);
    TaMenuBurbuja::aQMenu(*menu, entradas, [yo, m](const QString &id) {
        if (yo)
            yo->ejecutarAccion(id, m);
    });
    menu->popup(global);
}

void HiloSheet::avisoAutz(const QString &texto)
{
    auto *caja = new QMessageBox(QMessageBox::Information, QStringLiteral("No se puede"), texto, QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("avisoAutzHilo"));
    caja->addButton(QStringLiteral("Entendido"), QMessageBox::RejectRole);
    taHojaDeVentana(caja);
    caja->open();
}

// The single way in for menu entries and for the retry zones. The order matters: first whether the
// entry is offered, then whether the rules block it, and only then the store, the conversions to a
// record and the actions of this view. Moving the store call up would run an action before the
// rules had been consulted.
void HiloSheet::ejecutarAccion(const QString &id, const Mensaje &m)
{
    // Checked against a menu built now, not the one that was shown, since the chats or the rules
    // may have changed while it was open.
    if (!accionesMensaje::ofrece(menuDe(m), id))
        return;
    // A greyed entry's action says why instead.
    if (const std::optional<TaBloqueo> b =
            TaMenuBurbuja::bloqueoDeEntrada(id, m, TaAutorizacion::reglasVigentes(m_p.reglas))) {
        avisoAutz(b->mensaje());
        return;
    }
    // True means the action was handled there and nothing is left to do here.
    if (accionesMensaje::enStore(*m_store, id, m))
        return;
    // Turning a reply into a record has its own permission check, by kind of record. This branch
    // returns in all its cases, so such an id does not reach the chain below.
    if (const std::optional<RegistroDeChat> r = TaMenuBurbuja::registroDeId(id)) {
        if (const std::optional<TaBloqueo> b =
                TaMenuBurbuja::bloqueoDeConversion(*r, TaAutorizacion::reglasVigentes(m_p.reglas)))
            avisoAutz(b->mensaje());
        else if (m_hojas)
            m_hojas->abrir(textoDeRegistro(*r), m);
        return;
    }
    if (id == QLatin1String("responder")) {
        citar(m);
    } else if (id == QLatin1String("copiar")) {
        accionesMensaje::copiar(m);
    } else if (id == QLatin1String("borrar")) {
        confirmarBorrado(m);
    } else if (id == QLatin1String("seleccionar")) {
        ponerSeleccion(true, m.id);
    } else if (id == QLatin1String("bloquear")) {
        confirmarBloqueo(m);
    } else if (id == QLatin1String("recordarme")) {
        pedirRecordatorio(m);
    } else if (id == QLatin1String("transcribir")) {
        // transcribirAudios was already checked at the top (bloqueoDeEntrada).
        TaTranscripciones::compartida().pedir(*m_p.db, m, m_p.empresaId, m_hilo.chatId, m_hilo.padre.id);
    } else if (id == QLatin1String("reportar")) {
        DatosReporte d;
        d.empresaId = m_p.empresaId;
        d.chatId = m_hilo.chatId;
        d.padreId = m_hilo.padre.id;   // a reply is named under the message it answers
        d.miUid = m_p.miUid;
        d.miNombre = m_p.miNombre;
        // The sheet is opened without waiting for it and deletes itself on closing.
        auto *hoja = new HojaReportar(m, d, m_p.db, m_p.dir, {}, this);
        hoja->setAttribute(Qt::WA_DeleteOnClose);
        hoja->open();
    } else if (m_hojas) {
        // The sheets: edit, forward, the emoji picker, who reacted.
        const QString tipo = id == QLatin1String("masEmojis") ? QStringLiteral("emoji") : id;
        // "masEmojis" opens the sheet named "emoji"; other ids are used as they are. An id that is
        // not a known kind of sheet is ignored.
        if (HojasAcciones::tipos().contains(tipo))
            m_hojas->abrir(tipo, m);
    }
}

// True means the click was used up here. False leaves it to others, such as the media actions;
// that is the answer for other buttons, empty space, rows that are not messages and spots without
// a zone.
bool HiloSheet::clicEnLista(QMouseEvent *evento)
{
    if (evento->button() != Qt::LeftButton)
        return false;
    const QModelIndex i = m_lista->indexAt(evento->position().toPoint());
    if (!i.isValid())
        return false;
    const TaFilaMensaje &f = m_modelo->fila(i.row());
    if (f.tipo != TaFilaMensaje::Tipo::mensaje)
        return false;
    // Selection comes before the zones, so a link or a reaction chip does not act while replies
    // are being ticked. A reply for which verUnaVezAjena() holds cannot be ticked, but its click
    // is still used up.
    if (m_seleccionando) {
        // In selection mode a click anywhere on the row toggles its reply.
        if (!f.mensaje->verUnaVezAjena())
            alternarSeleccion(f.mensaje->id);
        return true;
    }
    const QString zona = m_delegado->zona(i, m_lista->visualRect(i), evento->position().toPoint());
    return !zona.isEmpty() && pulsarZona(f.mensaje, zona);
}

// Returns true for each zone it knows, even when the action had nothing to do, as with a reaction
// on a deleted reply.
bool HiloSheet::pulsarZona(const Mensaje &m, const QString &zona)
{
    // Cuts the prefix off: "voto:2" with "voto:" leaves "2".
    const auto arg = [&](const char *prefijo) { return zona.mid(qsizetype(qstrlen(prefijo))); };
    // Both zones go through ejecutarAccion, so the menu and permission checks apply to a retry as
    // well.
    if (zona == QLatin1String("recibo") || zona == QLatin1String("reintentar")) {
        ejecutarAccion(QStringLiteral("reintentar"), m);
    } else if (zona.startsWith(QLatin1String("cita:"))) {
        resaltar(arg("cita:"));
    } else if (zona.startsWith(QLatin1String("reaccion:"))) {
        if (!m.eliminado)
            m_store->toggleReaccion(m, arg("reaccion:"));
    } else if (zona == QLatin1String("resumenVoz") || zona == QLatin1String("ocultarResumenVoz")) {
        // The rows of the thread are keyed by the message id; alternarSeleccion relies on this
        // too. Passing nullopt switches the summary between open and closed, while false closes
        // it.
        const QString clave = m.id;
        alternarResumenVoz(m_pintor.get(), *m_modelo, clave,
                           zona == QLatin1String("ocultarResumenVoz") ? std::optional<bool>(false) : std::nullopt);
    } else if (zona == QLatin1String("reacciones")) {
        if (m_hojas)
            m_hojas->abrir(QStringLiteral("reacciones"), m);
    } else if (zona.startsWith(QLatin1String("voto:"))) {
        // toInt gives 0 for text that is not a number, which would pass for option 0; the flag
        // tells the two apart.
        bool numero = false;
        const int opcion = arg("voto:").toInt(&numero);
        if (numero)
            m_store->votar(m, opcion);
    } else if (zona == QLatin1String("confirmar")) {
        m_store->confirmarLectura(m);
    } else if (zona.startsWith(QLatin1String("enlace:"))) {
        // The colon in the prefix keeps "enlaceDudoso:" out of this branch, so those links reach
        // the one that asks first.
        TaAvisoAperturaBloqueada::abrirEnlace(QUrl(arg("enlace:")), this);
    } else if (zona.startsWith(QLatin1String("enlaceDudoso:"))) {
        TaAvisoAperturaBloqueada::abrirEnlaceDudoso(QUrl(arg("enlaceDudoso:")), this);
    } else {
        return false;   // "media:" goes to the media actions installed on the list
    }
    return true;
}

// --- confirmations ---------------------------------------------------------------------------

void HiloSheet::confirmarBorrado(const Mensaje &m)
{
    // "Borrar para todos": one's own reply, while the matrix allows borrarParaTodos.
    const bool propio = !m.miUid.isEmpty() && m.autorUid == m.miUid &&
                        !TaAutorizacion::reglasVigentes(m_p.reglas).bloqueo(TaPermiso::borrarParaTodos);
    // The answer comes after this function may have returned, so the callback keeps just the id
    // and a QPointer to the sheet.
    QPointer<HiloSheet> yo(this);
    accionesMensaje::preguntarBorrado(this, QStringLiteral("borrarRespuesta"), QStringLiteral("Borrar respuesta"), propio,
                                      [yo, id = m.id](bool paraTodos) {
                                          if (!yo)
                                              return;
                                          if (paraTodos)
                                              yo->m_store->borrarParaTodos(id);
                                          else
                                              yo->m_store->borrarParaMi(id);
                                      });
}

void HiloSheet::confirmarBloqueo(const Mensaje &m)
{
    if (!m_p.bloqueos)
        return;
    const QString uid = m.autorUid;
    // The name in the message wins, then the directory's. If both are missing the name stays empty
    // and the title falls back to "esta persona".
    const QString nombre = !m.autorNombre.isEmpty() ? m.autorNombre : m_p.dir ? m_p.dir->nombre(uid, QString()) : QString();
    auto *caja = new QMessageBox(
        QMessageBox::Warning,
        nombre.isEmpty() ? QStringLiteral("¿Bloquear a esta persona?") : QStringLiteral("¿Bloquear a %1?").arg(nombre),
        QStringLiteral("Dejarás de ver sus mensajes en este y en cualquier otro chat. %1 no recibe ningún aviso.").arg(nombre),
        QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("bloquearHilo"));
    // The name is text from a person; without this, QMessageBox could take characters in it for
    // rich text.
    caja->setTextFormat(Qt::PlainText);
    taHojaDeVentana(caja);
    QPushButton *si = caja->addButton(QStringLiteral("Bloquear"), QMessageBox::DestructiveRole);
    // Cancelar is the default button, so pressing Enter does not block anyone.
    caja->setDefaultButton(caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole));
    QPointer<HiloSheet> yo(this);
    // finished also arrives for Cancelar and Escape, so the button clicked is compared with the
    // one that confirms. The uid and name are copies, and m_p.bloqueos is tested again because
    // time has passed since the box opened.
    connect(caja, &QMessageBox::finished, this, [yo, caja, si, uid, nombre] {
        if (yo && caja->clickedButton() == si && yo->m_p.bloqueos)
            yo->m_p.bloqueos->bloquear(uid, nombre);
    });
    caja->open();
}

void HiloSheet::pedirRecordatorio(const Mensaje &m)
{
    auto *caja = new QMessageBox(QMessageBox::Question, QStringLiteral("Recordarme este mensaje"), m.resumen().left(500),
                                 QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("recordarmeHilo"));
    caja->setTextFormat(Qt::PlainText);
    taHojaDeVentana(caja);
    QList<QPushButton *> botones;
    for (Recordar r : todosRecordar())
        botones << caja->addButton(textoDeRecordar(r), QMessageBox::AcceptRole);
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    QPointer<HiloSheet> yo(this);
    connect(caja, &QMessageBox::finished, this, [yo, caja, botones, m] {
        if (!yo)
            return;
        // Cancelar is not in the list and Escape gives no button from it either, so both yield -1
        // and nothing is saved. The cast serves only to compare pointers.
        const int i = int(botones.indexOf(static_cast<QPushButton *>(caja->clickedButton())));
        if (i >= 0)
            yo->guardarRecordatorio(m, i);
    });
    caja->open();
}

// False means nothing was attempted: no user, no company, or an option out of range. True means
// the write was started, not that it succeeded.
bool HiloSheet::guardarRecordatorio(const Mensaje &m, int opcion)
{
    if (m_p.miUid.isEmpty() || m_p.empresaId.isEmpty() || opcion < 0 || opcion >= todosRecordar().size())
        return false;
    Registros::Recordatorio r;
    r.empresaId = m_p.empresaId;
    r.uid = m_p.miUid;
    r.texto = ReglasHilos::textoRecordatorio(m_hilo.chatTitulo, m);
    // A clock supplied in m_p replaces the system's, which lets the date be computed from a chosen
    // moment.
    r.fecha = fechaDeRecordar(todosRecordar()[opcion], m_p.reloj ? *m_p.reloj : Reloj::sistema());
    r.chatId = m_hilo.chatId;
    if (!m.id.isEmpty())
        r.mensajeOrigenId = m.id;
    // Not awaited: the writer logs a refusal.
    [](db::Database *db, Registros::Recordatorio rec) -> QCoro::Task<void> {
        // db and rec are parameters, not captures: a coroutine keeps its parameters in its own
        // frame, whereas captures would disappear with the temporary lambda at the end of the
        // statement.
        co_await Registros::crearRecordatorio(*db, std::move(rec));
    }(m_p.db, std::move(r));
    return true;
}

// --- selection -------------------------------------------------------------------------------

QList<Mensaje> HiloSheet::mensajesSeleccionados() const
{
    // Goes through the visible replies and not through the set of ids, which has no order. Ticking
    // the third reply and then the first still gives first, third, and an id that is no longer
    // visible is left out.
    QList<Mensaje> r;
    for (const Mensaje &m : visibles())
        if (m_seleccionados.contains(m.id))
            r << m;
    return r;
}

// Clears the earlier ticks both on entering and on leaving, so a selection does not carry over to
// the next one. The optional id is ticked only on entering. All the rows are refreshed, since the
// mode concerns each of them.
void HiloSheet::ponerSeleccion(bool activa, const std::optional<QString> &con)
{
    m_seleccionando = activa;
    m_seleccionados.clear();
    if (activa && con)
        m_seleccionados.insert(*con);
    refrescarFilas();
    refrescarSeleccion();
}

void HiloSheet::alternarSeleccion(const QString &id)
{
    // remove returns false when the id was not there, and that is the case in which it is added.
    // Unticking the last reply leaves the mode on with a count of zero.
    if (!m_seleccionados.remove(id))
        m_seleccionados.insert(id);
    m_modelo->tocar(id);
    refrescarSeleccion();
}

void HiloSheet::refrescarSeleccion()
{
    m_barraSeleccion->setVisible(m_seleccionando);
    m_conteoSeleccion->setText(ReglasHilos::textoSeleccionados(int(m_seleccionados.size())));
    // With nothing ticked the bar stays visible but its actions are disabled.
    for (QPushButton *b : m_accionesSeleccion)
        b->setEnabled(!m_seleccionados.isEmpty());
    m_reenviarSeleccion->setVisible(m_p.chats && !m_p.chats->chats().isEmpty());
}

void HiloSheet::copiarSeleccion()
{
    QStringList textos;
    for (const Mensaje &m : mensajesSeleccionados())
        textos << (!m.texto.isEmpty() ? m.texto : m.resumen());
    // Leaves the clipboard as it was when no ticked reply is visible.
    if (textos.isEmpty())
        return;
    QClipboard *c = QApplication::clipboard();
    c->clear();
    // One reply per line, without author or time: "Hola" and "Voy" give "Hola", a line break and
    // "Voy".
    c->setText(textos.join(u'\n'));
}

void HiloSheet::reenviarSeleccion()
{
    const QList<Mensaje> ms = mensajesSeleccionados();
    if (!ms.isEmpty() && m_hojas)
        m_hojas->abrirReenviarVarios(ms);
}

void HiloSheet::borrarSeleccion()
{
    // The list is fixed before asking and captured by value, so the replies deleted are the ones
    // counted in the title, even if the ticks change while the box is open.
    const QList<Mensaje> ms = mensajesSeleccionados();
    if (ms.isEmpty())
        return;
    auto *caja = new QMessageBox(QMessageBox::Warning, ReglasHilos::tituloEliminarVarios(int(ms.size())),
                                 QStringLiteral("Lo tuyo se elimina para todos y lo demás solo para ti. No se puede deshacer."),
                                 QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("eliminarVariosHilo"));
    taHojaDeVentana(caja);
    QPushButton *si = caja->addButton(QStringLiteral("Eliminar"), QMessageBox::DestructiveRole);
    caja->setDefaultButton(caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole));
    QPointer<HiloSheet> yo(this);
    connect(caja, &QMessageBox::finished, this, [yo, caja, si, ms] {
        if (yo && caja->clickedButton() == si)
            yo->eliminarVarios(ms);
    });
    caja->open();
}

// Takes its own list, so leaving selection mode afterwards, which clears the ticks, does not
// affect what is deleted.
void HiloSheet::eliminarVarios(const QList<Mensaje> &mensajes)
{
    m_store->borrarVarios(mensajes);
    ponerSeleccion(false);
}

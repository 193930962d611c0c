// The options menu of the conversation (members of ChatDetailView): its entries as they would
// show now, and what each does, asking first where it destroys something.
#include "chat/conversacion/ChatDetailView.h"

#include "chat/HojaFondoChat.h"
#include "chat/conversacion/HojaChat.h"
#include "model/personas/BloqueosStore.h"
#include "model/chats/CarpetasStore.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/mensajes/MessageStore.h"
#include "model/chats/ProgramadosStore.h"
#include "permissions/TaAutorizacion.h"
#include "theme/controles/TaHoja.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

// Refused in direct and support chats, granted in a solo one, and otherwise open to admins and the
// creator. The test for an empty uid keeps a user without one from matching a chat whose
// creadorUid is empty too.
bool ChatDetailView::puedeVaciarChat() const
{
    const Chat c = vivo();
    if (c.esDirecto || c.esSoporte())
        return false;
    return c.esSolo || c.admins.contains(m_p.miUid) || (!m_p.miUid.isEmpty() && c.creadorUid == m_p.miUid);
}

QString ChatDetailView::nombreOtro() const
{
    // A direct chat's title is the other person's visible name.
    return vivo().tituloVisible(&m_p.dir->directorio());
}

// Built afresh from the live chat on each call. The label doubles as the entry's identity:
// opcionActiva compares it and opcion dispatches on it, so a label changed here must change there
// too. The values are label, active, destructive and group; llenarMenuOpciones separates where the
// group number changes, so entries of one group must stay together.
QList<ChatDetailView::EntradaOpcion> ChatDetailView::menuOpciones() const
{
    using Caso = HojaChat::Caso;
    const Chat c = vivo();
    const bool escribe = puedeEscribir();
    // Three pinned messages give "Mensajes fijados (3)". opcion recognises such labels by the part
    // up to the bracket, so the title, a space and "(" have to come first.
    const auto cuenta = [](const QString &t, qsizetype n) { return QStringLiteral("%1 (%2)").arg(t).arg(n); };
    QList<EntradaOpcion> r;
    if (HojasConversacion::registrado(Caso::fijados))
        r.append({cuenta(QStringLiteral("Mensajes fijados"), m_msgs ? m_msgs->fijados().size() : 0), true, false, 0});
    if (HojasConversacion::registrado(Caso::importantes))
        r.append({cuenta(QStringLiteral("Mensajes importantes"), m_msgs ? m_msgs->importantes().size() : 0), true, false, 0});
    // The support chat offers muting and archiving only to undo an existing mark.
    if (!c.esSoporte() || c.silenciado)
        r.append({c.silenciado ? QStringLiteral("Activar sonido") : QStringLiteral("Silenciar"), true, false, 1});
    r.append({c.fijado ? QStringLiteral("Desfijar chat") : QStringLiteral("Fijar chat arriba"), true, false, 1});
    if (!c.esSoporte() || c.archivado)
        r.append({c.archivado ? QStringLiteral("Desarchivar") : QStringLiteral("Archivar"), true, false, 1});
    r.append({QStringLiteral("Enviar zumbido"), !c.esSolo, false, 2});
    r.append({QStringLiteral("Copiar enlace del chat"), true, false, 2});
    r.append({QStringLiteral("Fondo del chat…"), true, false, 2});
    // These tests also protect opcion: it dereferences otroUid and bloqueos without looking again,
    // because it gets there only with a label found in this list.
    if (c.esDirecto && c.otroUid && m_p.bloqueos) {
        const QString nombre = nombreOtro();
        r.append({m_p.bloqueos->esta(*c.otroUid) ? QStringLiteral("Desbloquear a %1").arg(nombre)
                                                 : QStringLiteral("Bloquear a %1").arg(nombre),
                  true, false, 2});
    }
    if (HojasConversacion::registrado(Caso::encuesta))
        r.append({QStringLiteral("Nueva encuesta"), escribe, false, 3});
    if (HojasConversacion::registrado(Caso::programar))
        r.append({QStringLiteral("Programar mensaje"), escribe, false, 3});
    if (HojasConversacion::registrado(Caso::programados))
        r.append({cuenta(QStringLiteral("Mensajes programados"), m_programados ? m_programados->items().size() : 0), escribe,
                  false, 3});   // like scheduling: not in a channel the user may not post in
    if (HojasConversacion::registrado(Caso::carpetas))
        r.append({cuenta(QStringLiteral("Carpetas del chat"), m_carpetas ? m_carpetas->carpetas().size() : 0), true, false, 3});
    r.append({m_seleccionando ? QStringLiteral("Salir de selección") : QStringLiteral("Seleccionar mensajes"), true, false, 4});
    if (puedeVaciarChat())
        r.append({QStringLiteral("Vaciar chat"), true, true, 5});
    // What is a right of the matrix stays, greyed, with the reason.
    const std::pair<QString, TaPermiso> conDerecho[] = {{QStringLiteral("Enviar zumbido"), TaPermiso::zumbidos},
                                                        {QStringLiteral("Nueva encuesta"), TaPermiso::crearEncuestas},
                                                        {QStringLiteral("Programar mensaje"), TaPermiso::programarMensajes}};
    const TaReglasPermisos &reglas = TaAutorizacion::reglasVigentes(m_p.reglas);
    // This pass can only switch an entry off. One already inactive for another cause, such as a
    // poll where the user may not write, stays off and gets a reason only if the right is refused
    // as well.
    for (EntradaOpcion &e : r)
        for (const auto &[etiqueta, permiso] : conDerecho)
            if (e.etiqueta == etiqueta)
                if (const std::optional<TaBloqueo> b = reglas.bloqueo(permiso)) {
                    e.activa = false;
                    e.motivo = b->mensaje();
                }
    return r;
}

QStringList ChatDetailView::entradasOpciones() const
{
    QStringList r;
    for (const EntradaOpcion &e : menuOpciones())
        r << e.etiqueta;
    return r;
}

bool ChatDetailView::opcionActiva(const QString &etiqueta) const
{
    // The whole label is compared, count included. One that is not in the list gives false, so
    // opcion treats an absent entry like a greyed one.
    for (const EntradaOpcion &e : menuOpciones())
        if (e.etiqueta == etiqueta)
            return e.activa;
    return false;
}

void ChatDetailView::opcion(const QString &etiqueta)
{
    // The list is rebuilt and checked at the click, not when the menu was filled: a right lost or
    // an entry gone in between stops the action here.
    if (!listo() || !opcionActiva(etiqueta))
        return;
    using Caso = HojaChat::Caso;
    const Chat c = vivo();
    const QString id = m_chat.id;
    if (etiqueta.startsWith(u"Mensajes fijados (")) {
        abrirHoja(HojaChat::de(Caso::fijados));
    } else if (etiqueta.startsWith(u"Mensajes importantes (")) {
        abrirHoja(HojaChat::de(Caso::importantes));
    } else if (etiqueta == u"Silenciar" || etiqueta == u"Activar sonido") {
        // What goes to the store is the mark as it stands now, not the wanted value: a muted chat
        // passes true to be unmuted. Pinning and archiving below work alike.
        m_p.store->toggleMarca(id, QStringLiteral("silenciadoPor"), c.silenciado);
    } else if (etiqueta == u"Fijar chat arriba" || etiqueta == u"Desfijar chat") {
        m_p.store->toggleMarca(id, QStringLiteral("fijadoPor"), c.fijado);
    } else if (etiqueta == u"Archivar" || etiqueta == u"Desarchivar") {
        m_p.store->toggleMarca(id, QStringLiteral("archivadoPor"), c.archivado);
    } else if (etiqueta == u"Enviar zumbido") {
        m_p.store->enviarZumbido(id, m_p.miNombre);
    } else if (etiqueta == u"Copiar enlace del chat") {
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(QStringLiteral("tandelo://c/%1/%2").arg(m_p.empresaId, id));
    } else if (etiqueta == u"Fondo del chat…") {
        auto *hoja = new HojaFondoChat(m_p.dir, m_p.miUid, this);
        hoja->setAttribute(Qt::WA_DeleteOnClose);
        hoja->open();
    } else if (etiqueta.startsWith(u"Desbloquear a ")) {
        m_p.bloqueos->desbloquear(*c.otroUid);
        refrescarCromo();
    } else if (etiqueta.startsWith(u"Bloquear a ")) {
        const QString otro = *c.otroUid;
        // The name stored in the chat comes first. If it is missing or blank, nombreOtro() is
        // used; if that is blank as well, the question and the explanation fall back to wording
        // without a name.
        const QString nombre = c.nombres.value(otro).trimmed().isEmpty() ? nombreOtro() : c.nombres.value(otro);
        const QString quien = nombre.trimmed().isEmpty() ? QStringLiteral("Esta persona") : nombre;
        confirmar(QStringLiteral("confirmarBloqueo"),
                  nombre.trimmed().isEmpty() ? QStringLiteral("¿Bloquear a esta persona?")
                                             : QStringLiteral("¿Bloquear a %1?").arg(nombre),
                  QStringLiteral("Dejarás de ver sus mensajes en este y en cualquier otro chat. %1 no recibe ningún aviso.")
                      .arg(quien),
                  QStringLiteral("Bloquear"), [this, otro, nombre] {
                      m_p.bloqueos->bloquear(otro, nombre);
                      refrescar();
                  });
    } else if (etiqueta == QLatin1String("Seleccionar mensajes") || etiqueta == QStringLiteral("Salir de selección")) {
        ponerSeleccion(!m_seleccionando);
    } else if (etiqueta == u"Nueva encuesta") {
        abrirHoja(HojaChat::de(Caso::encuesta));
    } else if (etiqueta == u"Programar mensaje") {
        abrirHoja(HojaChat::de(Caso::programar));
    } else if (etiqueta.startsWith(u"Mensajes programados (")) {
        abrirHoja(HojaChat::de(Caso::programados));
    } else if (etiqueta.startsWith(u"Carpetas del chat (")) {
        abrirHoja(HojaChat::de(Caso::carpetas));
    } else if (etiqueta == u"Vaciar chat") {
        pedirVaciar();
    }
}

void ChatDetailView::pedirVaciar()
{
    // Checked again here because the information panel reaches this method through
    // accionInspector, without passing opcionActiva.
    if (!listo() || !puedeVaciarChat())
        return;
    confirmar(QStringLiteral("confirmarVaciar"), QStringLiteral("¿Vaciar el chat?"),
              QStringLiteral("Se borran los mensajes de esta conversación para TODOS. No se puede deshacer."),
              QStringLiteral("Vaciar"), [this] {
                  // The id at the moment of the answer; the result comes after the dialog went.
                  QPointer<ChatDetailView> yo(this);
                  // A success says nothing; only a failure opens a notice. The view may be
                  // destroyed before the store answers, and then yo is null and the answer is
                  // dropped.
                  m_p.store->vaciarChat(vivo().id).then([yo](bool ok) {
                      if (ok || !yo)
                          return;
                      auto *aviso = new QMessageBox(QMessageBox::Warning, QStringLiteral("No se puede"),
                                                    QStringLiteral("No se pudo vaciar el chat. Inténtalo de nuevo."),
                                                    QMessageBox::NoButton, yo);
                      aviso->setObjectName(QStringLiteral("avisoAutz"));
                      aviso->addButton(QStringLiteral("Entendido"), QMessageBox::RejectRole);
                      taHojaDeVentana(aviso);
                      aviso->open();
                  });
              });
}

// Asks without blocking: it returns before the user answers, and si runs later from finished.
// Whatever si needs must therefore be captured by value or read again when it runs.
void ChatDetailView::confirmar(const QString &nombre, const QString &titulo, const QString &texto,
                               const QString &boton, std::function<void()> si)
{
    auto *caja = new QMessageBox(QMessageBox::Warning, titulo, texto, QMessageBox::NoButton, this);
    caja->setObjectName(nombre);
    taHojaDeVentana(caja);
    // Kept to compare with clickedButton(): the result code of a button added by text has no fixed
    // meaning, so the pointer tells yes from no.
    QPushButton *aceptar = caja->addButton(boton, QMessageBox::DestructiveRole);
    // Return must not destroy anything: the safe answer is the default one.
    caja->setDefaultButton(caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole));
    // A yes counts only while m_apertura still has the value it had when the question was put;
    // otherwise the destructive action could fall on whatever the view shows by then.
    const quint64 apertura = m_apertura;
    connect(caja, &QMessageBox::finished, this, [this, caja, aceptar, apertura, si = std::move(si)] {
        if (caja->clickedButton() == aceptar && apertura == m_apertura)
            si();
    });
    caja->open();
}

void ChatDetailView::llenarMenuOpciones(QMenu *menu)
{
    // Clearing deletes the actions the menu owns, and their connections with them, so refilling
    // the same menu does not pile up old entries.
    menu->clear();
    // A QMenu does not show its actions' tooltips by default, and this menu gives the reason for a
    // greyed entry there.
    menu->setToolTipsVisible(true);
    // Starts below the real groups so that no separator comes first: groups 0, 0, 1, 2 give one
    // before the 1 and one before the 2. A group without entries leaves no double line.
    int grupo = -1;
    for (const EntradaOpcion &e : menuOpciones()) {
        if (grupo >= 0 && e.grupo != grupo)
            menu->addSeparator();
        grupo = e.grupo;
        QAction *a = menu->addAction(e.etiqueta);
        a->setEnabled(e.activa);
        if (!e.motivo.isEmpty())
            a->setToolTip(e.motivo);
        if (e.destructiva)
            a->setObjectName(QStringLiteral("destructiva"));
        // A copy, as e belongs to a list that ends with this loop while the action lives on in the
        // menu.
        const QString t = e.etiqueta;
        connect(a, &QAction::triggered, this, [this, t] { opcion(t); });
    }
}

// The message actions of a conversation: what the menu of each message offers and what each entry
// does (members of ChatDetailView kept apart from its layout). The menu is the bubble's menu model
// (TaMenuBurbuja); every entry ends in a message-store call, a state of the view, a confirmation,
// or a request for one of the conversation's sheets (`pedirHoja`).
#include "chat/conversacion/ChatDetailView.h"

#include "model/BloqueosStore.h"
#include "model/DirectorioStore.h"
#include "model/MessageStore.h"
#include "permissions/TaAutorizacion.h"
#include "permissions/TaReglasPermisos.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>

namespace {
bool cierraDesdeTarjeta(const Mensaje &m)
{
    const QString k = m.claveCard();
    return !m.eliminado && (k == QLatin1String("tarea") || k == QLatin1String("compromiso") ||
                            k == QLatin1String("solicitud"));
}

// Whether `id` is one of the entries of `menu` (submenus and the reactions palette included).
bool ofrece(const QList<TaEntradaMenu> &menu, const QString &id)
{
    for (const TaEntradaMenu &e : menu)
        if ((e.tipo == TaEntradaMenu::Tipo::accion && e.id == id) || ofrece(e.hijos, id))
            return true;
    return false;
}
} // namespace

TaOfertaMensaje ChatDetailView::ofertaDe(const Mensaje &m) const
{
    TaOfertaMensaje o = TaOfertaMensaje::de(m);
    o.cerrarRegistro = cierraDesdeTarjeta(m);
    return o;
}

QList<TaEntradaMenu> ChatDetailView::menuDe(const Mensaje &m) const
{
    if (m.eliminado)
        return {};
    return TaMenuBurbuja::construir(m, ofertaDe(m), true, cierraDesdeTarjeta(m));
}

void ChatDetailView::avisoAutz(const QString &texto)
{
    auto *caja = new QMessageBox(QMessageBox::Information, QStringLiteral("No se puede"), texto, QMessageBox::Ok, this);
    caja->setObjectName(QStringLiteral("avisoAutz"));
    caja->setWindowModality(Qt::WindowModal);
    caja->setAttribute(Qt::WA_DeleteOnClose);
    caja->open();
}

void ChatDetailView::ejecutarAccion(const QString &id, const Mensaje &m)
{
    if (!listo() || !m_msgs || !ofrece(menuDe(m), id))
        return;
    if (const QString emoji = TaMenuBurbuja::emojiDeId(id); !emoji.isEmpty()) {
        m_msgs->toggleReaccion(m, emoji);
        return;
    }
    if (const std::optional<RegistroDeChat> r = TaMenuBurbuja::registroDeId(id)) {
        const std::optional<TaBloqueo> b = m_p.reglas ? TaMenuBurbuja::bloqueoDeConversion(*r, *m_p.reglas)
                                                      : TaMenuBurbuja::bloqueoDeConversion(*r, TaAutorizacion::compartida());
        if (b)
            avisoAutz(b->mensaje());
        else
            emit pedirHoja(QStringLiteral("convertir-") + textoDeRegistro(*r), m);
        return;
    }
    if (id == QLatin1String("responder")) {
        // A message with thread replies is answered in its thread.
        if (m.hilo >= 1)
            emit pedirHoja(QStringLiteral("hilo"), m);
        else
            citar(m);
    } else if (id == QLatin1String("hilo")) {
        m_msgs->marcarHiloVisto(m);
        emit pedirHoja(QStringLiteral("hilo"), m);
    } else if (id == QLatin1String("copiar")) {
        QClipboard *c = QApplication::clipboard();
        c->clear();
        c->setText(!m.texto.isEmpty() ? m.texto : !m.transcripcion.isEmpty() ? m.transcripcion : m.resumen());
    } else if (id == QLatin1String("enlace")) {
        QClipboard *c = QApplication::clipboard();
        c->clear();
        c->setText(QStringLiteral("tandelo://m/%1/%2/%3").arg(m_p.empresaId, m_chat.id, m.id));
    } else if (id == QLatin1String("editar")) {
        pedirEdicion(m);
    } else if (id == QLatin1String("borrar")) {
        preguntarBorrado(m);
    } else if (id == QLatin1String("fijar")) {
        m_msgs->togglePin(m);
    } else if (id == QLatin1String("importante")) {
        m_msgs->toggleImportante(m);
    } else if (id == QLatin1String("seleccionar")) {
        ponerSeleccion(true, m.id);
    } else if (id == QLatin1String("quitarConversion")) {
        m_msgs->quitarConversion(m);
    } else if (id == QLatin1String("bloquear")) {
        preguntarBloqueo(m);
    } else if (id == QLatin1String("transcribir")) {
        const std::optional<TaBloqueo> b = m_p.reglas ? m_p.reglas->bloqueo(TaPermiso::transcribirAudios)
                                                      : TaAutorizacion::compartida().bloqueo(TaPermiso::transcribirAudios);
        if (b)
            avisoAutz(b->mensaje());
        else
            emit pedirHoja(QStringLiteral("transcribir"), m);
    } else if (id == QLatin1String("reintentar")) {
        m_msgs->reintentar(m.id);
    } else if (id == QLatin1String("descartarEnvio")) {
        m_msgs->descartarEnvio(m.id);
    } else {
        // The sheets: "masEmojis" (the emoji picker), "reacciones", "reenviar", "recordarme",
        // "carpeta", "reportar", "cerrarRegistro".
        emit pedirHoja(id == QLatin1String("masEmojis") ? QStringLiteral("emoji") : id, m);
    }
}

void ChatDetailView::preguntarBorrado(const Mensaje &m)
{
    const bool propio = !m_p.miUid.isEmpty() && m.autorUid == m_p.miUid;
    auto *caja = new QMessageBox(QMessageBox::Warning, QStringLiteral("Borrar mensaje"),
                                 propio ? QStringLiteral("Puedes borrarlo para todos los miembros del chat o solo para ti.")
                                        : QStringLiteral("Se ocultará solo para ti; los demás lo seguirán viendo."),
                                 QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("borrarMensaje"));
    caja->setWindowModality(Qt::WindowModal);
    QPushButton *todos = propio ? caja->addButton(QStringLiteral("Borrar para todos"), QMessageBox::DestructiveRole)
                                : nullptr;
    QPushButton *paraMi = caja->addButton(QStringLiteral("Borrar para mí"), QMessageBox::DestructiveRole);
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    caja->setAttribute(Qt::WA_DeleteOnClose);
    const quint64 apertura = m_apertura;
    connect(caja, &QMessageBox::finished, this, [this, caja, todos, paraMi, apertura, id = m.id] {
        if (apertura != m_apertura || !m_msgs)
            return;
        if (todos && caja->clickedButton() == todos)
            m_msgs->borrarParaTodos(id);
        else if (caja->clickedButton() == paraMi)
            m_msgs->borrarParaMi(id);
    });
    caja->open();
}

void ChatDetailView::preguntarBloqueo(const Mensaje &m)
{
    if (!m_p.bloqueos)
        return;
    const QString uid = m.autorUid;
    const QString nombre = !m.autorNombre.isEmpty() ? m.autorNombre : m_p.dir->nombre(uid, QString());
    confirmar(QStringLiteral("confirmarBloqueo"), QStringLiteral("¿Bloquear a esta persona?"),
              nombre.isEmpty() ? QStringLiteral("No verás sus mensajes en los chats de esta empresa.")
                               : QStringLiteral("No verás los mensajes de %1 en los chats de esta empresa.").arg(nombre),
              QStringLiteral("Bloquear"), [this, uid, nombre] {
                  m_p.bloqueos->bloquear(uid, nombre);
                  refrescar();
              });
}

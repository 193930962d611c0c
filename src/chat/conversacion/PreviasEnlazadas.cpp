#include "chat/conversacion/PreviasEnlazadas.h"

#include "model/chats/Chat.h"
#include "model/mensajes/MessageStore.h"
#include "platform/cliente/Database.h"
#include "theme/texto/TaMotorFormato.h"

#include <QPointer>

PreviasEnlazadas::PreviasEnlazadas(db::Database &db, std::function<TaCacheRefMensajes *()> cache, QObject *parent)
    : QObject(parent), m_db(db), m_cache(std::move(cache))
{
}

void PreviasEnlazadas::abrir(const QString &cuenta)
{
    m_cuenta = cuenta;
    ++m_generacion;
    m_pedidas.clear();
}

void PreviasEnlazadas::mostrar(const QString &clave, const Mensaje &m)
{
    TaCacheRefMensajes *cache = m_cache ? m_cache() : nullptr;
    if (!cache || m_cuenta.isEmpty() || m.eliminado)
        return;
    const std::optional<TaRefMensaje> ref = TaRefMensaje::en(m.texto);
    if (!ref || m_pedidas.contains(ref->clave()))
        return;
    const std::optional<TaRefMensajeInfo> sabida = cache->buscar(m_cuenta, *ref);
    if (sabida && sabida->legible)
        return;
    m_pedidas.insert(ref->clave());
    leer(*ref, clave);
}

TaRefMensajeInfo PreviasEnlazadas::info(const QString &chatTitulo, const std::optional<Mensaje> &m)
{
    TaRefMensajeInfo i;
    i.chatTitulo = chatTitulo;
    i.legible = true;
    if (!m)
        return i;
    i.autor = m->autorNombre;
    i.fecha = m->ts;
    if (m->eliminado)
        i.preview = QStringLiteral("Mensaje eliminado");
    else if (!m->texto.isEmpty())
        i.preview = TaMotorFormato::plano(m->texto);
    else
        i.preview = QLatin1Char('[') + m->tipo + QLatin1Char(']');
    return i;
}

void PreviasEnlazadas::leer(const TaRefMensaje &ref, const QString &clave)
{
    const db::DocumentReference chat = MessageStore::refChat(m_db, ref.empresaId, ref.chatId);
    const db::DocumentReference mensaje = MessageStore::refMensaje(m_db, ref.empresaId, ref.chatId, ref.msgId);
    const quint64 generacion = m_generacion;
    const QString cuenta = m_cuenta;
    const auto poner = [this, ref, clave, cuenta](const TaRefMensajeInfo &i) {
        if (TaCacheRefMensajes *cache = m_cache ? m_cache() : nullptr)
            cache->guardar(cuenta, ref, i);
        emit filaCambio(clave);
    };
    if (!chat.valid() || !mensaje.valid()) {
        poner(TaRefMensajeInfo{});
        return;
    }
    ++m_lecturas;
    QPointer<PreviasEnlazadas> yo(this);
    chat.get().then([yo, generacion, mensaje, cuenta, ref, poner](const db::Result<db::DocumentSnapshot> &r) {
        if (!yo || yo->m_generacion != generacion)
            return;
        // No access, or no such chat: the card says so; read again at the next opening.
        if (!r.ok() || !r->exists()) {
            poner(TaRefMensajeInfo{});
            return;
        }
        const QString titulo = Chat::mapear(ref.chatId, r->data(), cuenta).titulo;
        mensaje.get().then([yo, generacion, titulo, ref, poner](const db::Result<db::DocumentSnapshot> &rm) {
            if (!yo || yo->m_generacion != generacion)
                return;
            std::optional<Mensaje> m;
            if (rm.ok() && rm->exists())
                m = Mensaje::mapear(ref.msgId, rm->data(), QString());
            poner(info(titulo, m));
        });
    });
}

#pragma once
// A member's presence when his channels go. While his app runs it writes `online` true and the
// server's `ultVez` into his member document every minute, and `online` false when it stops; an
// app that crashed, was killed or lost the network writes nothing more, and his colleagues would
// read him "En línea" for good. So when the last channel acting as a user closes (or stops acting
// as him: another account, or his session ended and the channel was not authenticated as him
// again within LimitesRed::esperaSesionRenovada), the service writes that presence offline itself
// (`online` false, `ultVez` the commit's time), as its own write, through the same commit and
// fan-out as any other: every listener of the directory gets it.
//
// Only the documents his own channels stamped: a commit of his through a channel that left
// `online` true with `ultVez` the commit's time in empresas/{e}/usuarios/{his uid}; and each one
// only while it still holds that very presence. Ordering: the channels are opened and closed on
// the network thread, which queues the goodbye on the store thread at the close, behind every
// commit the channel had sent and ahead of whatever a new channel of his sends after it; the
// reading and the write are one task there. So a reconnect is never overwritten by the goodbye of
// the channel it replaced, and a session of his on another instance of a shared store (a newer
// `ultVez`) neither: the write carries the update time it read, and one that changed meanwhile
// is read again. Thread-safe.
#include "service/Servicio.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace service {

class Motor;

class PresenciaCanales {
public:
    // The member documents of one user remembered at most (his companies stamped through
    // channels); a stamp beyond it is not remembered.
    static constexpr size_t kEmpresasPorUsuario = 256;

    // The store thread the goodbyes are queued on, while it runs (none: nothing is written).
    void fijarMotor(std::weak_ptr<Motor> motor);

    // Network thread: a channel now acts as `uid` / no longer does. The last one of a user
    // queues his goodbye.
    void abrir(const std::string &uid);
    void cerrar(const std::string &uid);

    // Store thread: a commit of `uid` through a channel, as acknowledged; his member documents it
    // left online with its own time are remembered, those it left offline forgotten.
    void anotar(const std::string &uid, const Confirmacion &c);

    // Channels open as `uid`, and member documents remembered for him (tests).
    int canales(const std::string &uid) const;
    size_t sellos(const std::string &uid) const;

private:
    // Store thread: writes offline what `uid`'s channels stamped and still stands.
    void despedir(Motor &m, const std::string &uid);

    mutable std::mutex m_m;
    std::weak_ptr<Motor> m_motor;
    std::unordered_map<std::string, int> m_canales;
    // uid -> company -> the `ultVez` his channels last wrote there with `online` true.
    std::unordered_map<std::string, std::unordered_map<std::string, db::Timestamp>> m_sellos;
};

} // namespace service

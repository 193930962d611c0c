#pragma once
// The JSON of listen events as the WebSocket channel sends them (docs/protocolo.md). The
// change list of a commit is encoded once per shared result, not once per listen: see
// EventoEscucha::textoCambios().
#include "service/Servicio.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <mutex>
#include <span>

namespace service {

// The text of one event's change list, made on first use (any thread).
struct TextoCompartido {
    std::mutex m;
    std::shared_ptr<const std::string> texto;
};

// The "changes" array: added and modified carry the document, removed only its path.
nlohmann::json jsonCambios(const db::ChangeSet &cambios);

// The text of a "changes" message of `objetivo` at `version` whose list is the lists of
// `cambios` (texts of jsonCambios arrays) one after the other: the same bytes as dumping the
// message object, without parsing or encoding any document again.
std::string mensajeCambios(std::int64_t objetivo, Version version,
                           const std::vector<std::shared_ptr<const std::string>> &cambios);
// The message in two parts, for the listens of one result that differ only in their target:
// the head (up to `"target":`), the same for all of them, and the tail (`<target>,"version":
// <version>}`). mensajeCambios is the head and the tail together.
std::string cabezaCambios(std::span<const std::shared_ptr<const std::string>> cambios);
std::string colaCambios(std::int64_t objetivo, Version version);

// The last "changes" message made, as the channel writes it (UTF-8). The listens of one result
// get the same change lists at the same version one after the other (200 channels for a commit to
// a chat's messages): the head is made once for all of them, and the whole text shared while their
// targets are equal too. One message at most: the next one that differs takes its place. It holds
// the lists themselves, not their addresses, so a list freed and another made at the same address
// is never taken for it. One thread only.
class UltimoMensajeCambios {
public:
    // The text of mensajeCambios(objetivo, version, listas).
    QByteArray texto(std::int64_t objetivo, Version version, std::span<const std::shared_ptr<const std::string>> listas);

private:
    std::vector<std::shared_ptr<const std::string>> m_listas;
    QByteArray m_cabeza;
    std::int64_t m_objetivo = 0;
    Version m_version = 0;
    QByteArray m_mensaje;   // empty: only the head stands
};

} // namespace service

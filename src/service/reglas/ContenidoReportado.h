#pragma once
// What a report (empresas/{e}/reportes/{r}) names: the one document of its company it points at
// by `contenidoPath` (a chat message or a thread's reply, a post, a comment, a story), and what
// the service reads from it to fill the report (who wrote it, his name, its text). The stamps
// (SellosEmpresa.cpp) write those; the report's rule (ReglasChat.h) refuses a report of content
// that does not exist or that the reporter may not read. Documented in docs/reglas.md.
#include "service/reglas/Reglas.h"

#include <optional>
#include <string>
#include <string_view>

namespace service {

struct ContenidoReportado {
    db::Path ruta;
    std::string tipo;          // "mensaje", "publicacion", "comentario", "historia"
    std::string contenidoId;   // the document's id
    std::string chatId;        // a message's chat; empty otherwise
};

// The content `ruta` names, when it is one of those paths under company `empresa`; none for any
// other path (another company's, a connection's, a chat itself, a member's document...).
std::optional<ContenidoReportado> contenidoReportado(std::string_view ruta, std::string_view empresa);

// Who wrote the stored content `doc`: its `autorUid` (a message without one: `de`).
std::string_view autorReportado(const ContenidoReportado &c, const db::Value *doc);

// What a report quotes of the stored content, as the app's report sheets write it: a message's
// text (else a line that says what it holds: "📷 Foto", "🎤 Nota de voz"...) in its first 500
// characters; a post's title and text joined by " — ", a comment's or a story's text ("Historia
// con foto" for a photo), white space run together, past 280 characters its first 279 and "…".
std::string textoReportado(const ContenidoReportado &c, const db::Value *doc);

} // namespace service

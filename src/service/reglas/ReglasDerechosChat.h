#pragma once
// The permission matrix's rights over what a member does in a company's chats and with his own
// scheduled messages, judged on what a write changes (stored documents are not judged again):
// each asks the right as `empresa::puede` resolves it (administrators always). Between connected
// companies none is asked: the matrix is a company's. Checked by the rows of Reglas.cpp after the
// chats' own rules; documented in docs/reglas.md.
#include "service/reglas/Reglas.h"

namespace service::chat {

// A message or a thread reply: a voice note (`tipo` "audio") needs notasVoz, a poll ("encuesta")
// crearEncuestas, a buzz ("zumbido") zumbidos, asking for read confirmation
// (`requiereConfirmacion`) pedirConfirmacion, a forwarded one (`reenviado`) sacarContenido, when
// created or when the write makes it so; a reply hilos; pinning or unpinning (`fijado`)
// fijarMensajes; deleting it for everybody (`eliminado` made true) borrarParaTodos; writing a
// transcription (`transcripcion`, not empty) transcribirAudios.
bool derechosDelMensaje(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                        const db::Value &despues, const Reglas::Lector &leer);
// A chat document: a new buzz (`zumbido.de` changes) needs zumbidos; a direct chat or a channel
// turned into a group crearGrupos.
bool derechosDelChat(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                     const db::Value &despues, const Reglas::Lector &leer);
// A chat's folder created: gestionarCarpetas.
bool derechosDeCarpeta(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                       const db::Value &despues, const Reglas::Lector &leer);
// A member's private documents (empresas/{e}/usuarios/{uid}/{sub}/**): a scheduled message
// (`programados`) created needs programarMensajes.
bool derechosPrivados(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                      const db::Value &despues, const Reglas::Lector &leer);

} // namespace service::chat

#include "service/reglas/Reglas.h"
#include "service/depositos/CamposDocumento.h"
#include "service/reglas/ReglasChat.h"
#include "service/reglas/ReglasChatDirecto.h"
#include "service/reglas/ReglasDerechosChat.h"
#include "service/reglas/ReglasEmpresa.h"
#include "service/reglas/ReglasMensajes.h"
#include "service/reglas/ReglasMuro.h"
#include "service/reglas/ReglasTrabajo.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

namespace service {

namespace {

// A chat: the direct-chat check, then the chats' own (ReglasMensajes.cpp).
bool documentoDeChat(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                     const db::Value &despues, const Reglas::Lector &leer)
{
    return chat::chatDirecto(quien, vars, antes, despues, leer) && chat::escribeChat(quien, vars, antes, despues, leer) &&
           chat::derechosDelChat(quien, vars, antes, despues, leer);
}

// Queries over a company's or a connection's chats: filtered one by one unless they take only
// chats the caller takes part in (defined below the table).
bool filtraChats(const db::Query &consulta, const Identidad &quien);

// A message or thread reply: the chats' own check, and a shared post's (ReglasMuro.h).
bool mensajeDeChat(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                   const Reglas::Lector &leer)
{
    return chat::escribeMensaje(quien, vars, antes, despues, leer) && muro::compartePost(quien, vars, antes, despues, leer) &&
           chat::derechosDelMensaje(quien, vars, antes, despues, leer);
}

// A chat's folder: the folders' own check, then the matrix's gestionarCarpetas.
bool carpetaDeChat(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                   const db::Value &despues, const Reglas::Lector &leer)
{
    return chat::escribeCarpeta(quien, vars, antes, despues, leer) &&
           chat::derechosDeCarpeta(quien, vars, antes, despues, leer);
}

// The work area's own checks (defined below the table).
bool entradaActividad(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                      const Reglas::Lector &leer);
bool participaEnActividad(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc,
                          const Reglas::Lector &leer);
bool nadieBorra(const Identidad &, const VariablesRegla &, const db::Value *, const Reglas::Lector &);
bool soloBorrar(const Identidad &, const VariablesRegla &, const db::Value *, const db::Value &, const Reglas::Lector &);
bool marcaAvisoVisto(const Identidad &, const VariablesRegla &, const db::Value *antes, const db::Value &despues,
                     const Reglas::Lector &);
bool borraTarea(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);
bool borraCreadorOResponsable(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc,
                              const Reglas::Lector &leer);
bool borraMensaje(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);
bool moderaMensajes(const Identidad &quien, const VariablesRegla &vars, const Reglas::Lector &leer);
bool vaciaElChat(const Identidad &quien, const VariablesRegla &vars, const Reglas::Lector &leer);

// First match wins: the more specific rows come first.
const std::vector<ReglaAcceso> kTabla = {
    // Per-user documents the server alone writes.
    {"membresias/{uid}", Condicion::Propio, Condicion::Propio,
     "las empresas de cada uno las escribe el servidor; cada uno sella los términos y anota su solicitud de ingreso",
     false,
     {},
     {"terminosAceptados", "terminosVersion", "terminosAceptadosTs", "ingresoPendiente"}},
    {"contadores/{uid}/**", Condicion::Propio, Condicion::Nadie, "los contadores los lleva el servidor"},
    {"avisos/{uid}/items/{a}", Condicion::Propio, Condicion::Propio,
     "los avisos de cada uno los escribe el servidor; su persona los lee, los marca vistos y los borra", false, {}, {},
     &marcaAvisoVisto},
    {"avisos/{uid}/**", Condicion::Propio, Condicion::Nadie, "la bandeja de avisos la lleva el servidor"},
    {"avisosPorFuente/**", Condicion::Nadie, Condicion::Nadie,
     "qué avisos dejó cada contenido, para retirarlos al borrarlo: solo del servidor"},
    {"contadosPorMensaje/**", Condicion::Nadie, Condicion::Nadie,
     "para quiénes contó cada mensaje como no leído, para descontarlo al borrarlo: solo del servidor"},
    {"handles/{handle}", Condicion::Autenticado, Condicion::Nadie, "la unicidad de los @ la garantiza el servidor"},
    {"config/medios", Condicion::Autenticado, Condicion::Nadie, "la configuración de medios es del servidor"},
    {"reclamosAdmin/{e}", Condicion::Nadie, Condicion::Nadie,
     "lo reescribe el servidor en cada reclamación de administrador para que dos a la vez no pasen ambas"},
    {"invitacionesArroba/**", Condicion::Nadie, Condicion::Nadie,
     "lo que decidió quien invita por @ y el resumen del secreto de un solo uso: solo del servidor"},

    // Per-user documents: only their own uid.
    {"privacidad/{uid}", Condicion::Autenticado, Condicion::Propio,
     "cada uno escribe su privacidad; quien abre un chat directo la consulta"},
    {"bloqueos/{uid}/**", Condicion::Propio, Condicion::Propio, "los bloqueos son de cada uno"},
    {"usuariosHandles/{uid}", Condicion::Propio, Condicion::Propio, "el @ propio"},
    {"usuarios/{uid}/habitos/**", Condicion::Propio, Condicion::Propio, "los hábitos personales de cada uno"},
    {"invitaciones/{uid}/**", Condicion::Propio, Condicion::Propio, "las invitaciones recibidas"},

    // Private subcollections of a member inside a company.
    {"empresas/{e}/usuarios/{uid}/indices/**", Condicion::PropioYMiembro, Condicion::Nadie,
     "el índice de hilos lo escribe el servidor"},
    {"empresas/{e}/usuarios/{uid}/menciones/{m}", Condicion::PropioYMiembro, Condicion::Miembro,
     "cada miembro lee sus menciones y las marca leídas; cada una la escribe el autor del mensaje que lo menciona, una "
     "por mensaje, en un chat que ambos leen",
     false, {}, {}, &chat::escribeMencion, nullptr, &chat::borraMencion},
    {"empresas/{e}/usuarios/{uid}/{sub}/**", Condicion::PropioYMiembro, Condicion::PropioYMiembro,
     "recordatorios, programados y demás datos privados de cada miembro; programar un mensaje pide su permiso", false,
     {}, {}, &chat::derechosPrivados},

    // Member documents: joining and leaving go through the server. Each member edits his
    // own card (photo, status, phone, preferences...); his place in the company, his name
    // and @ (copied from the account by the server) only an administrator changes.
    {"empresas/{e}/usuarios/{uid}", Condicion::Miembro, Condicion::PropioOAdminODerecho,
     "la ficha de cada miembro la edita él (o quien puede editar perfiles ajenos); el puesto, quien asigna puestos; "
     "la baja, quien da de baja; el rol, solo un administrador; el empleado del mes y su razón, juntos, quien tiene ese "
     "derecho; altas y bajas solo por el servidor",
     true, {}, {}, &empresa::escribeFicha, nullptr, nullptr,
     "editarPerfilesAjenos asignarPuestos darDeBaja nombrarEmpleadoMes"},

    // The company document and its configuration. Creating and deleting a company is the
    // server's; its card, its join switch and its catalogues are opened by the management rights
    // of config/permisos (ReglasEmpresa.cpp); the permission matrix itself, by administrators.
    {"empresas/{e}", Condicion::Miembro, Condicion::AdminODerecho,
     "los datos de la empresa: la ficha, quien edita la información; la aprobación de ingresos, quien los aprueba; "
     "el código de invitación y lo demás, un administrador",
     true, {}, {}, &empresa::escribeEmpresa, nullptr, nullptr, "editarInfoEmpresa aprobarIngresos"},
    {"empresas/{e}/config/permisos", Condicion::Miembro, Condicion::Admin, "los permisos: solo administradores"},
    {"empresas/{e}/config/catalogos", Condicion::Miembro, Condicion::AdminODerecho,
     "áreas, departamentos y sucursales: quien gestiona los catálogos; los turnos de una sucursal, solo por "
     "guardarTurnosSucursal", false, {}, {}, &empresa::escribeCatalogos,
     nullptr, nullptr, "gestionarCatalogos"},
    {"empresas/{e}/config/**", Condicion::Miembro, Condicion::Admin, "la configuración: solo administradores"},
    {"empresas/{e}/puestos/{p}", Condicion::Miembro, Condicion::AdminODerecho, "los puestos: quien gestiona los puestos",
     false, {}, {}, &empresa::soloAcotado, nullptr, nullptr, "gestionarPuestos"},

    // Company data: members only. A direct chat is opened as the other's privacy allows.
    {"empresas/{e}/chats/{chat}", Condicion::Miembro, Condicion::Miembro,
     "los chats de una empresa, solo para sus miembros; un chat directo con alguien de más nivel, según su privacidad; "
     "el chat o un grupo de un espacio lo borran sus administradores",
     false, {}, {}, &documentoDeChat, nullptr, &trabajo::borraChat, nullptr, &filtraChats},
    // Messages and thread replies: the text and the deletion for all are their author's;
    // per-person entries (votes, reactions, hidden for, confirmed by, replies seen) each
    // person's own.
    {"empresas/{e}/chats/{chat}/mensajes/{msg}", Condicion::Miembro, Condicion::Miembro,
     "los mensajes: su texto y su borrado para todos (que no se deshace y tras el cual no vuelven a decir nada), solo su autor; votos, reacciones y marcas, cada uno las suyas; "
     "el documento lo borra su autor o un administrador (lo reportado)",
     false, {}, {}, &mensajeDeChat, nullptr, &borraMensaje},
    {"empresas/{e}/chats/{chat}/mensajes/{msg}/hilo/{resp}", Condicion::Miembro, Condicion::Miembro,
     "las respuestas de un hilo, como los mensajes", false, {}, {}, &mensajeDeChat, nullptr, &borraMensaje},
    // A chat's folders are their creators': anybody in the company files messages in them.
    {"empresas/{e}/chats/{chat}/carpetas/{c}", Condicion::Miembro, Condicion::Miembro,
     "las carpetas de un chat: cada una la crea alguien a su nombre y solo él o un administrador la renombra o la "
     "borra",
     false, {}, {}, &carpetaDeChat, nullptr, &chat::borraCarpeta},
    // Typing marks: each member his own, in the chats he takes part in.
    {"empresas/{e}/chats/{chat}/escribiendo/{uid}", Condicion::Miembro, Condicion::PropioYMiembro,
     "quién escribe en un chat: cada uno solo su marca, con la hora del servicio", false, {}, {},
     &chat::escribeEscribiendo, nullptr, &chat::borraEscribiendo},
    // Anything else under a chat: only those who take part in it.
    {"empresas/{e}/chats/{chat}/**", Condicion::Miembro, Condicion::Miembro,
     "lo demás de un chat, solo para quienes participan en él"},
    // Reports of messages, posts and comments: filed by any member, read and handled by administrators.
    {"empresas/{e}/reportes/{r}", Condicion::Admin, Condicion::Miembro,
     "los reportes: cualquier miembro reporta a su nombre contenido que existe y puede leer; solo los administradores "
     "los leen y les dan su veredicto; nadie los borra",
     false,
     {}, {}, &chat::escribeReporte, nullptr, &chat::borraReporte},
    // The work area: tasks, their activity log, goals and spaces.
    {"empresas/{e}/tareas/{t}/actividad/{a}", Condicion::Miembro, Condicion::Miembro,
     "la bitácora de una tarea: cada miembro añade entradas a su nombre, que nadie cambia ni borra; fuera de la "
     "tarea, cada uno ve solo aquellas en las que participa",
     false, {}, {}, &entradaActividad, &participaEnActividad, &nadieBorra},
    {"empresas/{e}/tareas/{t}", Condicion::Miembro, Condicion::Miembro,
     "las tareas de la empresa: a nombre de quien la crea (lo sella el servidor), que no cambia; sus responsables, "
     "corresponsables y quien la asignó los cambia quien la creó o un administrador; darla a otra persona pide "
     "asignarTareas; la borra quien la creó, uno de sus responsables o un administrador; acotadas",
     false, {}, {}, &trabajo::escribeTarea, nullptr, &borraTarea},
    {"empresas/{e}/metas/{m}", Condicion::Miembro, Condicion::Miembro,
     "las metas: a nombre de quien las crea, con derecho a crear metas; su contador, un entero desde 0; una meta la "
     "borra quien la creó, su responsable o un administrador",
     false, {}, {}, &trabajo::escribeMeta, nullptr, &borraCreadorOResponsable},
    {"empresas/{e}/espacios/{s}", Condicion::Miembro, Condicion::Miembro,
     "los espacios: a nombre de quien los crea, con derecho a crear espacios y junto con su chat; sus administradores "
     "y los miembros ajenos, quien lo creó, uno de sus administradores o un administrador; cada uno entra o sale él "
     "mismo; sus hitos, riesgos y responsable, sus administradores; un espacio lo borra quien lo creó, uno de sus "
     "administradores, su responsable o un administrador de la empresa",
     false, {}, {}, &trabajo::escribeEspacio, nullptr, &trabajo::borraEspacio},
    {"empresas/{e}/habitos/{h}/checks/{c}", Condicion::Miembro, Condicion::Miembro,
     "las marcas de un hábito de equipo: cada miembro las suyas ({uid}_{periodo}), hasta la meta del hábito", false,
     {}, {}, &trabajo::escribeCheckEquipo, nullptr, &trabajo::borraCheckEquipo},
    {"empresas/{e}/habitos/{h}", Condicion::Miembro, Condicion::Miembro,
     "los hábitos de equipo: a nombre de quien los crea, con derecho a crearlos; los borra quien los creó o un "
     "administrador",
     false, {}, {}, &trabajo::escribeHabitoEquipo, nullptr, &borraCreadorOResponsable},
    {"empresas/{e}/eventos/{ev}/actividad/{a}", Condicion::Miembro, Condicion::Miembro,
     "la bitácora de un evento, como la de una tarea", false, {}, {}, &entradaActividad, &participaEnActividad,
     &nadieBorra},
    {"empresas/{e}/eventos/{ev}", Condicion::Miembro, Condicion::Miembro,
     "los eventos de la agenda: a nombre de quien los crea, con derecho a crear eventos; los cambia quien lo creó, uno "
     "de sus responsables o un administrador; los demás, solo su respuesta; lo borra quien lo creó, su responsable o "
     "un administrador",
     false, {}, {}, &trabajo::escribeEvento, nullptr, &borraCreadorOResponsable},
    {"empresas/{e}/tiposTarea/{t}", Condicion::Miembro, Condicion::Admin,
     "los tipos de tarea de la empresa: los leen sus miembros, los cambian solo administradores"},
    // The feed (ReglasMuro.cpp).
    {"empresas/{e}/muro/{post}/comentarios/{c}", Condicion::Miembro, Condicion::Miembro,
     "los comentarios del muro: de quien puede comentar, a su nombre; su texto y su borrado, de su autor (o un "
     "administrador); las reacciones, cada uno la suya, con derecho a reaccionar; los de una publicación dirigida, "
     "solo para quien la ve",
     false, {}, {}, &muro::escribeComentario, nullptr, &muro::borraComentario},
    {"empresas/{e}/muro/{post}", Condicion::Miembro, Condicion::Miembro,
     "las publicaciones: de su autor, con derecho a publicar (comunicados y reconocimientos, con el suyo); los demás, "
     "sus propias marcas y el número de comentarios; fijar, quien modera; borrar, su autor o quien modera; una "
     "dirigida a ciertas personas la leen solo ellas y su autor",
     false, {}, {}, &muro::escribePost, &muro::leePost, &muro::borraPost, nullptr, &muro::filtraMuro,
     &muro::paraTodos, &muro::lectoresDelPost},
    {"empresas/{e}/pulso/{id}", Condicion::Miembro, Condicion::Miembro,
     "el ánimo del día, cada uno el suyo ({uid}_{fecha}); lo lee su persona y quien ve el ánimo del equipo", false, {},
     {}, &trabajo::escribeAnimo, &muro::leeAnimo, &muro::borraAnimo, nullptr, &muro::filtraAnimos},
    {"empresas/{e}/pulsoDia/{dia}", Condicion::Miembro, Condicion::Nadie, "el resultado del día lo calcula el servidor"},
    // Join requests: written by the server (unirseAEmpresa, resolverIngreso); whoever approves
    // them reads them and lifts a rejection by deleting it.
    {"empresas/{e}/ingresos/{uid}", Condicion::AdminODerecho, Condicion::AdminODerecho,
     "las solicitudes de ingreso las escribe el servidor; quien aprueba ingresos las ve y borra un rechazo", false,
     {}, {}, &soloBorrar, nullptr, nullptr, "aprobarIngresos"},
    // The company's records: commitments, decisions, the wiki and internal requests, each with
    // its activity log (ReglasEmpresa.cpp).
    {"empresas/{e}/acuerdos/{d}/actividad/{a}", Condicion::Miembro, Condicion::Miembro,
     "la bitácora de un compromiso, como la de una tarea", false, {}, {}, &entradaActividad, &participaEnActividad,
     &nadieBorra},
    {"empresas/{e}/decisiones/{d}/actividad/{a}", Condicion::Miembro, Condicion::Miembro,
     "la bitácora de una decisión, como la de una tarea", false, {}, {}, &entradaActividad, &participaEnActividad,
     &nadieBorra},
    {"empresas/{e}/solicitudes/{s}/actividad/{a}", Condicion::Miembro, Condicion::Miembro,
     "la bitácora de una solicitud, como la de una tarea, pero la lee y la escribe solo quien lee la solicitud",
     false, {}, {}, &empresa::escribeActividadSolicitud, &empresa::leeActividadSolicitud, &nadieBorra, nullptr,
     // The same always-true filter as the wiki's: one function serves both.
     &empresa::filtraWiki},
    {"empresas/{e}/acuerdos/{d}", Condicion::Miembro, Condicion::Miembro,
     "los compromisos: a nombre de quien los registra; sus responsables los cambia él o un administrador; su estado, "
     "él, un responsable o un administrador; los borra él, un responsable o un administrador",
     false, {}, {}, &empresa::escribeCompromiso, nullptr, &empresa::borraCompromiso},
    {"empresas/{e}/decisiones/{d}", Condicion::Miembro, Condicion::Miembro,
     "las decisiones: a nombre de quien las registra; sus responsables los cambia cualquier miembro; las borra quien "
     "las registró o un administrador",
     false, {}, {}, &empresa::escribeDecision, nullptr, &empresa::borraDecision},
    {"empresas/{e}/wiki/{a}", Condicion::Miembro, Condicion::Miembro,
     "la wiki: a nombre de su autor, con derecho a crear artículos; sus versiones solo crecen; un artículo restringido "
     "lo leen su autor, los administradores y a quienes nombra; borrar los de otros, quien puede",
     false, {}, {}, &empresa::escribeArticulo, &empresa::leeArticulo, &empresa::borraArticulo, nullptr,
     &empresa::filtraWiki},
    {"empresas/{e}/solicitudes/{s}", Condicion::Miembro, Condicion::Miembro,
     "las solicitudes internas: a nombre de quien las pide, a quien las dirige al crearlas; las decide a quien van o "
     "quien las aprueba, nunca quien las pide, que las cierra o las cancela (solo él las borra); observadores, solo "
     "quien la decide mientras está abierta; la leen solo quien la pide, a quienes va, sus observadores y quien las "
     "aprueba",
     false, {}, {}, &empresa::escribeSolicitud, &empresa::leeSolicitud, &empresa::borraSolicitud, nullptr,
     &empresa::filtraSolicitudes},
    {"empresas/{e}/felicitaciones/{k}", Condicion::Miembro, Condicion::Miembro,
     "las felicitaciones: cada uno pone o quita la suya, con su nombre; las borra un administrador", false, {}, {},
     &muro::escribeFelicitacion, nullptr, &muro::borraFelicitacion},
    {"empresas/{e}/historias/{h}", Condicion::Miembro, Condicion::Miembro,
     "las historias: de su autor, con derecho a publicarlas, por un día; los demás, solo su marca de vista; borrarla, "
     "su autor o quien modera; caducada, no la lee nadie",
     false, {}, {}, &muro::escribeHistoria, &muro::leeHistoria, &muro::borraHistoria, nullptr,
     &muro::filtraHistorias, &muro::vigente},
    {"empresas/{e}/**", Condicion::Miembro, Condicion::Miembro, "los datos de una empresa, solo para sus miembros"},
    {"empresasPublicas/{e}", Condicion::Autenticado, Condicion::AdminODerecho,
     "la ficha pública de una empresa la publica quien edita su información", false, {}, {}, &empresa::soloAcotado,
     nullptr, nullptr, "editarInfoEmpresa"},
    // Between connected companies: the members of the companies its document names (written
    // by the server), with the chat and message rules of a company's chats.
    {"conexiones/{k}", Condicion::MiembroDeConexion, Condicion::Nadie,
     "la conexión entre dos empresas la escribe el servidor; la leen los miembros de las empresas que une"},
    {"conexiones/{k}/chats/{chat}", Condicion::MiembroDeConexion, Condicion::MiembroDeConexion,
     "chats entre empresas conectadas, solo para sus miembros; un chat directo con quien no acepta desconocidos, solo "
     "como solicitud",
     false, {}, {}, &documentoDeChat, nullptr, nullptr, nullptr, &filtraChats},
    {"conexiones/{k}/chats/{chat}/mensajes/{msg}", Condicion::MiembroDeConexion, Condicion::MiembroDeConexion,
     "los mensajes entre empresas, como los de una empresa; el documento lo borra su autor o un administrador de "
     "una de las empresas que une",
     false, {}, {}, &mensajeDeChat, nullptr, &borraMensaje},
    {"conexiones/{k}/chats/{chat}/mensajes/{msg}/hilo/{resp}", Condicion::MiembroDeConexion,
     Condicion::MiembroDeConexion, "las respuestas de un hilo entre empresas, como los mensajes", false, {}, {},
     &mensajeDeChat, nullptr, &borraMensaje},
    {"conexiones/{k}/chats/{chat}/escribiendo/{uid}", Condicion::MiembroDeConexion, Condicion::MiembroDeConexion,
     "quién escribe en un chat entre empresas, como en los de una empresa", false, {}, {}, &chat::escribeEscribiendo,
     nullptr, &chat::borraEscribiendo},
    {"conexiones/{k}/chats/{chat}/**", Condicion::MiembroDeConexion, Condicion::MiembroDeConexion,
     "lo demás de un chat entre empresas, solo para quienes participan en él"},
    {"conexiones/{k}/**", Condicion::MiembroDeConexion, Condicion::MiembroDeConexion,
     "lo demás de una conexión, solo para los miembros de las empresas que une"},
};

using Variables = VariablesRegla;

std::vector<std::string_view> partir(std::string_view patron)
{
    std::vector<std::string_view> r;
    size_t i = 0;
    while (i <= patron.size()) {
        size_t j = patron.find('/', i);
        if (j == std::string_view::npos)
            j = patron.size();
        r.push_back(patron.substr(i, j - i));
        i = j + 1;
    }
    return r;
}

// Whether pattern `p` (split into segments) matches `ruta`; only then are its variables given
// their values in `vars` (a lookup tries up to every row before one matches).
bool coincide(const std::vector<std::string_view> &p, const std::vector<std::string_view> &ruta, Variables &vars)
{
    std::size_t i = 0;
    for (; i < p.size(); ++i) {
        if (p[i] == "**") {
            if (i + 1 != p.size())
                return false;
            break;   // the rest, or nothing
        }
        if (i >= ruta.size())
            return false;
        const bool variable = p[i].size() > 2 && p[i].front() == '{' && p[i].back() == '}';
        if (!variable && p[i] != ruta[i])
            return false;
    }
    if (i == p.size() && p.size() != ruta.size())
        return false;
    vars.clear();
    for (std::size_t k = 0; k < i; ++k)
        if (p[k].size() > 2 && p[k].front() == '{' && p[k].back() == '}')
            vars[p[k].substr(1, p[k].size() - 2)] = ruta[k];
    return true;
}

std::vector<std::string_view> segmentosDe(const db::Path &p)
{
    std::vector<std::string_view> r;
    r.reserve(p.segmentCount() + 1);
    for (size_t i = 0; i < p.segmentCount(); ++i)
        r.push_back(p.segment(i));
    return r;
}

// Whether the caller is a member of one of the companies connection `conexion` joins: the
// company ids of the text array `empresas` of its document (only the first few count).
bool miembroDeConexion(const Identidad &quien, std::string_view conexion, const Reglas::Lector &leer)
{
    if (quien.uid.empty() || conexion.empty())
        return false;
    auto ruta = db::Path::parse("conexiones/" + std::string(conexion));
    const db::Value *doc = ruta.ok() ? leer(*ruta) : nullptr;
    const db::Value *empresas = doc && doc->isMap() ? doc->get(std::string_view("empresas")) : nullptr;
    if (!empresas || !empresas->isArray())
        return false;
    constexpr size_t kEmpresasPorConexion = 8;
    const auto &lista = empresas->arrayValue();
    for (size_t i = 0; i < lista.size() && i < kEmpresasPorConexion; ++i) {
        const db::Value &e = lista[i];
        if (e.isString() && e.stringValue().find('/') == std::string::npos && fichaDe(quien, e.stringValue(), leer))
            return true;
    }
    return false;
}

// An administrator of `empresa`, or a member holding one of the row's rights.
bool algunDerecho(const ReglaAcceso &r, const Identidad &quien, std::string_view empresa, const Reglas::Lector &leer)
{
    if (esAdmin(quien, empresa, leer))
        return true;
    std::string_view resto = r.derecho ? std::string_view(r.derecho) : std::string_view();
    while (!resto.empty()) {
        const std::size_t fin = std::min(resto.find(' '), resto.size());
        if (fin > 0 && empresa::puede(quien, empresa, resto.substr(0, fin), leer))
            return true;
        resto.remove_prefix(std::min(fin + 1, resto.size()));
    }
    return false;
}

bool cumple(Condicion c, const ReglaAcceso &r, const Identidad &quien, const Variables &vars, const Reglas::Lector &leer)
{
    const bool propio = !quien.uid.empty() && variable(vars, "uid") == quien.uid;
    switch (c) {
    case Condicion::Nadie:
        return false;
    case Condicion::Autenticado:
        return !quien.uid.empty();
    case Condicion::Propio:
        return propio;
    case Condicion::Miembro:
        return fichaDe(quien, variable(vars, "e"), leer) != nullptr;
    case Condicion::PropioYMiembro:
        return propio && fichaDe(quien, variable(vars, "e"), leer) != nullptr;
    case Condicion::Admin:
        return esAdmin(quien, variable(vars, "e"), leer);
    case Condicion::PropioOAdmin:
        return (propio && fichaDe(quien, variable(vars, "e"), leer) != nullptr) || esAdmin(quien, variable(vars, "e"), leer);
    case Condicion::MiembroDeConexion:
        return miembroDeConexion(quien, variable(vars, "k"), leer);
    case Condicion::AdminODerecho:
        return algunDerecho(r, quien, variable(vars, "e"), leer);
    case Condicion::PropioOAdminODerecho:
        return (propio && fichaDe(quien, variable(vars, "e"), leer) != nullptr) ||
               algunDerecho(r, quien, variable(vars, "e"), leer);
    }
    return false;
}

// The row that decides for `segs`, with the pattern's variables.
const ReglaAcceso *buscar(const std::vector<std::string_view> &segs, Variables &vars)
{
    // The rows' patterns split once: every rule check looks a path up, and splitting each row's
    // pattern again on the way took most of a wall listen's judging of its readers.
    static const std::vector<std::vector<std::string_view>> patrones = [] {
        std::vector<std::vector<std::string_view>> r;
        r.reserve(kTabla.size());
        for (const ReglaAcceso &fila : kTabla)
            r.push_back(partir(fila.patron));
        return r;
    }();
    for (std::size_t i = 0; i < kTabla.size(); ++i) {
        if (coincide(patrones[i], segs, vars))
            return &kTabla[i];
    }
    return nullptr;
}

bool decide(const Identidad &quien, const std::vector<std::string_view> &segs, Operacion op, const Reglas::Lector &leer)
{
    if (quien.servidor)
        return true;
    Variables vars;
    const ReglaAcceso *r = buscar(segs, vars);
    if (!r)
        return false;
    // Under a chat, only those who take part in it (ReglasMensajes.h), but for an administrator
    // deleting a message (reported content he need not be in the chat to take down); under a
    // post, those who may read it (ReglasMuro.h).
    const bool modera = op == Operacion::Borrar && r->alBorrar == &borraMensaje && moderaMensajes(quien, vars, leer);
    if (!variable(vars, "chat").empty() && !modera && !chat::participa(quien, vars, leer))
        return false;
    if (segs.size() > 4 && !variable(vars, "post").empty() && !muro::bajoPostVisible(quien, vars, leer))
        return false;
    if (op == Operacion::Leer)
        return cumple(r->leer, *r, quien, vars, leer);
    if (r->soloModificar && op != Operacion::Modificar)
        return false;
    if (!r->camposDelCliente.empty() && op == Operacion::Borrar)
        return false;
    return cumple(r->escribir, *r, quien, vars, leer);
}

bool filtraChats(const db::Query &consulta, const Identidad &quien)
{
    const db::Value yo(quien.uid);
    const db::Value si(true);
    for (const db::Filter &f : consulta.filters()) {
        const std::string campo = f.field.toString();
        if (!quien.uid.empty() && ((f.op == db::Operator::ArrayContains && campo == "miembros" && f.value == yo) ||
                                   (f.op == db::Operator::Equal && campo == "soloUid" && f.value == yo)))
            return false;
        if (f.op == db::Operator::Equal && f.value == si &&
            (campo == "esCanal" || campo == "grupoDeEspacio" || campo == "abierto"))
            return false;
    }
    return true;
}

// Whether `uid` is one of the texts of the array `campo` of `doc`.
bool enLista(const db::Value *doc, std::string_view nombre, std::string_view uid)
{
    const db::Value *v = campo(doc, nombre);
    if (uid.empty() || !v || !v->isArray())
        return false;
    return std::any_of(v->arrayValue().begin(), v->arrayValue().end(),
                       [&](const db::Value &x) { return x.isString() && x.stringValue() == uid; });
}

// An entry is written once, by a member, in his own name (its time and name stamped by the
// service: SellosTrabajo.h), bounded as the work area's records.
bool entradaActividad(const Identidad &quien, const VariablesRegla &, const db::Value *antes, const db::Value &despues,
                      const Reglas::Lector &)
{
    return !antes && !quien.uid.empty() && texto(&despues, "uid") == quien.uid && trabajo::acotado(antes, despues);
}

bool participaEnActividad(const Identidad &quien, const VariablesRegla &, const db::Value *doc, const Reglas::Lector &)
{
    return !doc || enLista(doc, "participantes", quien.uid);
}

bool nadieBorra(const Identidad &, const VariablesRegla &, const db::Value *, const Reglas::Lector &)
{
    return false;
}

// Creating or changing is the server's: a client's write is only ever a deletion.
bool soloBorrar(const Identidad &, const VariablesRegla &, const db::Value *, const db::Value &, const Reglas::Lector &)
{
    return false;
}

// A notice exists only as the server wrote it: its person may only set `visto` to true on it.
bool marcaAvisoVisto(const Identidad &, const VariablesRegla &, const db::Value *antes, const db::Value &despues,
                     const Reglas::Lector &)
{
    if (!antes)
        return false;
    for (std::string_view c : cambiados(antes, despues))
        if (c != "visto")
            return false;
    return verdadero(&despues, "visto");
}

bool borraTarea(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    if (!doc)
        return true;   // nothing to delete
    const std::string_view uid = quien.uid;
    const bool suya = !uid.empty() && (texto(doc, "creadorUid") == uid || texto(doc, "responsableUid") == uid ||
                                       texto(doc, "asignadoUid") == uid || enLista(doc, "responsables", uid));
    return suya || esAdmin(quien, variable(vars, "e"), leer);
}

bool borraCreadorOResponsable(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc,
                              const Reglas::Lector &leer)
{
    if (!doc)
        return true;
    const std::string_view uid = quien.uid;
    const bool suyo = !uid.empty() && (texto(doc, "creadorUid") == uid || texto(doc, "responsableUid") == uid);
    return suyo || esAdmin(quien, variable(vars, "e"), leer);
}

// A message document (not its "deleted for everybody" mark, which is its author's) is deleted by
// its author, or by an administrator taking reported content down: of the company, or of one of
// the companies a connection joins. The app itself never deletes one otherwise.
bool borraMensaje(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    if (!doc)
        return true;
    const db::Value *autor = campo(doc, "autorUid");
    const std::string_view uid = autor && autor->isString() ? std::string_view(autor->stringValue()) : texto(doc, "de");
    if (!quien.uid.empty() && uid == quien.uid)
        return true;
    return vaciaElChat(quien, vars, leer) || moderaMensajes(quien, vars, leer);
}

// "Vaciar chat" deletes every message of a chat: its creator, one of its administrators, or the
// owner of a personal note may; never in a direct chat or the support chat.
bool vaciaElChat(const Identidad &quien, const VariablesRegla &vars, const Reglas::Lector &leer)
{
    const std::string_view chatId = variable(vars, "chat");
    if (quien.uid.empty() || chatId.empty() || chatId.starts_with("dm_") || chatId.starts_with("soporte_"))
        return false;
    const std::string_view e = variable(vars, "e");
    const std::string base = !e.empty() ? "empresas/" + std::string(e) : "conexiones/" + std::string(variable(vars, "k"));
    auto ruta = db::Path::parse(base + "/chats/" + std::string(chatId));
    const db::Value *chat = ruta.ok() ? leer(*ruta) : nullptr;
    if (!chat)
        return false;
    const db::Value *directo = campo(chat, "esDirecto");
    if (directo && directo->isBoolean() && directo->boolValue())
        return false;
    const db::Value *solo = campo(chat, "esSolo");
    if (solo && solo->isBoolean() && solo->boolValue())
        return texto(chat, "soloUid") == quien.uid || texto(chat, "creadorUid") == quien.uid;
    return texto(chat, "creadorUid") == quien.uid || enLista(chat, "admins", quien.uid);
}

// An administrator of the company whose chat it is, or of one of the companies a connection joins.
bool moderaMensajes(const Identidad &quien, const VariablesRegla &vars, const Reglas::Lector &leer)
{
    if (quien.uid.empty())
        return false;
    if (const std::string_view e = variable(vars, "e"); !e.empty())
        return esAdmin(quien, e, leer);
    const std::string_view k = variable(vars, "k");
    auto ruta = db::Path::parse("conexiones/" + std::string(k));
    const db::Value *conexion = !k.empty() && ruta.ok() ? leer(*ruta) : nullptr;
    const db::Value *empresas = campo(conexion, "empresas");
    if (!empresas || !empresas->isArray())
        return false;
    constexpr size_t kEmpresasPorConexion = 8;
    const auto &lista = empresas->arrayValue();
    for (size_t i = 0; i < lista.size() && i < kEmpresasPorConexion; ++i)
        if (lista[i].isString() && lista[i].stringValue().find('/') == std::string::npos &&
            esAdmin(quien, lista[i].stringValue(), leer))
            return true;
    return false;
}

} // namespace

const std::vector<ReglaAcceso> &Reglas::tabla()
{
    return kTabla;
}

const ReglaAcceso *Reglas::regla(const std::vector<std::string_view> &segmentos)
{
    Variables vars;
    return buscar(segmentos, vars);
}

bool Reglas::permiteDocumento(const Identidad &quien, const db::Path &documento, Operacion op, const Lector &leer)
{
    if (!documento.isDocument())
        return false;
    const std::vector<std::string_view> segs = segmentosDe(documento);
    if (!decide(quien, segs, op, leer))
        return false;
    if (quien.servidor || (op != Operacion::Leer && op != Operacion::Borrar))
        return true;
    Variables vars;
    const ReglaAcceso *r = buscar(segs, vars);
    const ComprobacionDocumento propia = !r ? nullptr : op == Operacion::Leer ? r->alLeer : r->alBorrar;
    return !propia || propia(quien, vars, leer(documento), leer);
}

bool Reglas::permiteCampos(const Identidad &quien, const db::Path &documento, const db::Value *antes,
                           const db::Value *despues, const Lector &leer)
{
    if (quien.servidor || !despues)
        return true;
    const std::vector<std::string_view> segs = segmentosDe(documento);
    Variables vars;
    const ReglaAcceso *r = buscar(segs, vars);
    if (!r)
        return true;
    if (!r->camposDelCliente.empty()) {
        // Every field that changes, on either side, must be one the client may write.
        const auto soloDelCliente = [&](const db::Value *v) {
            if (!v || !v->isMap())
                return true;
            for (const auto &[campo, valor] : v->mapValue()) {
                (void)valor;
                const bool delCliente = std::find(r->camposDelCliente.begin(), r->camposDelCliente.end(),
                                                  std::string_view(campo)) != r->camposDelCliente.end();
                if (!delCliente && cambia(antes, *despues, campo))
                    return false;
            }
            return true;
        };
        if (!soloDelCliente(antes) || !soloDelCliente(despues))
            return false;
    }
    const bool tocaReservados = std::any_of(r->camposDeAdmin.begin(), r->camposDeAdmin.end(),
                                            [&](std::string_view campo) { return cambia(antes, *despues, campo); });
    if (tocaReservados && !esAdmin(quien, variable(vars, "e"), leer))
        return false;
    return !r->comprobar || r->comprobar(quien, vars, antes, *despues, leer);
}

bool Reglas::filtraDocumentos(const db::Query &consulta, const Identidad &quien)
{
    if (quien.servidor)
        return false;
    if (consulta.isCollectionGroup())
        return true;
    std::vector<std::string_view> segs = segmentosDe(consulta.collection());
    segs.push_back(std::string_view("\x01", 1));   // any document of it, as permiteColeccion
    Variables vars;
    const ReglaAcceso *r = buscar(segs, vars);
    return r && r->filtrarConsulta && r->filtrarConsulta(consulta, quien);
}

std::optional<db::Document> Reglas::recorte(const Identidad &quien, const db::Document &doc, const Lector &leer)
{
    if (std::optional<db::Value> campos = muro::sinMarcasAjenas(quien, doc.path(), doc.fields(), leer))
        return doc.withFields(std::move(*campos));
    if (std::optional<db::Value> campos = empresa::sinAjustesAjenos(quien, doc.path(), doc.fields()))
        return doc.withFields(std::move(*campos));
    return std::nullopt;
}

Reglas::Corte Reglas::corteDe(const Identidad &quien, const db::Document &doc)
{
    if (muro::marcasAjenas(quien, doc.path(), doc.fields()))
        return Corte::propio;
    return empresa::ajustesAjenos(quien, doc.path(), doc.fields()) ? Corte::comun : Corte::ninguno;
}

bool Reglas::cambiaConElLector(const db::Document &doc)
{
    return empresa::conAjustes(doc.path(), doc.fields()) || muro::conMarcas(doc.path(), doc.fields());
}

bool Reglas::permiteCamposDeConsulta(const db::Query &consulta, const Identidad &quien)
{
    return muro::consultaGuardados(consulta, quien) && empresa::consultaAjustes(consulta, quien);
}

bool Reglas::legiblePorTodos(const db::Path &documento, const db::Value &campos)
{
    if (!documento.isDocument())
        return false;
    Variables vars;
    const ReglaAcceso *r = buscar(segmentosDe(documento), vars);
    return r && r->deTodos && r->deTodos(campos);
}

std::optional<std::vector<std::string>> Reglas::soloPara(const db::Path &documento, const db::Value &campos)
{
    if (!documento.isDocument())
        return std::nullopt;
    Variables vars;
    const ReglaAcceso *r = buscar(segmentosDe(documento), vars);
    std::vector<std::string> uids;
    if (!r || !r->soloPara || !r->soloPara(campos, uids))
        return std::nullopt;
    return uids;
}

bool Reglas::permiteColeccion(const Identidad &quien, const db::Path &coleccion, const Lector &leer)
{
    if (!coleccion.isCollection())
        return false;
    // Any document of the collection: an id no pattern names literally.
    std::vector<std::string_view> segs = segmentosDe(coleccion);
    segs.push_back(std::string_view("\x01", 1));
    return decide(quien, segs, Operacion::Leer, leer);
}

} // namespace service

#pragma once
// The actions a company may allow or refuse to its staff, per position or per
// person: their stored keys (the document `empresas/{e}/config/permisos` and
// the administration screens use the same ones, in this order), the words a
// refusal names them with, and their value when the company has set nothing.
//
// Management permissions are refused by default and their refusal says that
// only an administrator may act; they can still be granted to a position or a
// person. `verClimaEquipo` is refused by default without being one of them.
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// X(case, action words, allowed by default, management)
#define TA_PERMISOS(X)                                                                \
    X(crearGrupos, "crear grupos", true, false)                                       \
    X(crearCanales, "crear canales de anuncios", true, false)                         \
    X(enviarAdjuntos, "enviar adjuntos", true, false)                                 \
    X(notasVoz, "enviar notas de voz", true, false)                                   \
    X(sacarContenido, "reenviar ni compartir fuera", true, false)                     \
    X(borrarParaTodos, "borrar mensajes para todos", true, false)                     \
    X(mencionarTodos, "mencionar a @todos", true, false)                              \
    X(zumbidos, "enviar zumbidos", true, false)                                       \
    X(pedirConfirmacion, "pedir confirmación de lectura", true, false)                \
    X(fijarMensajes, "fijar mensajes", true, false)                                   \
    X(hilos, "usar hilos", true, false)                                               \
    X(programarMensajes, "programar mensajes", true, false)                           \
    X(gestionarCarpetas, "gestionar carpetas", true, false)                           \
    X(compartirCarpetas, "compartir carpetas", true, false)                           \
    X(transcribirAudios, "transcribir audios", true, false)                           \
    X(busquedaEmpresa, "usar la búsqueda avanzada", true, false)                      \
    X(crearEncuestas, "crear encuestas", true, false)                                 \
    X(vaciarChats, "vaciar chats", false, true)                                       \
    X(publicarMuro, "publicar en el feed", true, false)                               \
    X(publicarComunicados, "publicar comunicados", true, false)                       \
    X(comentarMuro, "comentar ni reaccionar", true, false)                            \
    X(moderarMuro, "moderar el feed", false, true)                                    \
    X(publicarHistorias, "publicar historias", true, false)                           \
    X(reconocer, "dar reconocimientos", true, false)                                  \
    X(nombrarEmpleadoMes, "nombrar al empleado del mes", false, true)                 \
    X(verClimaEquipo, "ver el ánimo del equipo", false, false)                        \
    X(crearTareas, "crear tareas", true, false)                                       \
    X(asignarTareas, "asignar tareas a otras personas", true, false)                  \
    X(tareasAvanzadas, "usar subtareas ni recurrencia", true, false)                  \
    X(crearEspacios, "crear espacios", true, false)                                   \
    X(crearEventos, "crear eventos", true, false)                                     \
    X(crearMetas, "crear metas", true, false)                                         \
    X(crearHabitosEquipo, "crear hábitos de equipo", true, false)                     \
    X(usarWiki, "ver la Wiki", true, false)                                           \
    X(crearWiki, "crear artículos de Wiki", true, false)                              \
    X(borrarWiki, "borrar artículos de otros", false, true)                           \
    X(usarMemoria, "ver la Memoria", true, false)                                     \
    X(crearMemoria, "registrar compromisos", true, false)                             \
    X(usarIA, "usar el asistente de IA", true, false)                                 \
    X(resumirIA, "resumir con IA", true, false)                                       \
    X(generarResumen, "generar resúmenes por área", false, true)                      \
    X(verDashboard, "ver el dashboard", true, false)                                  \
    X(automatizaciones, "configurar automatizaciones", true, false)                   \
    X(verDirectorio, "ver el directorio", true, false)                                \
    X(verOrganigrama, "ver el organigrama", true, false)                              \
    X(verBajas, "ver las personas dadas de baja", false, true)                        \
    X(invitarPersonas, "invitar personas", true, false)                               \
    X(aprobarIngresos, "aprobar ingresos", false, true)                               \
    X(asignarPuestos, "asignar puestos", false, true)                                 \
    X(gestionarPuestos, "gestionar los puestos", false, true)                         \
    X(gestionarCatalogos, "gestionar los catálogos", false, true)                     \
    X(darDeBaja, "dar de baja a nadie", false, true)                                  \
    X(editarPerfilesAjenos, "editar perfiles de otras personas", false, true)         \
    X(editarInfoEmpresa, "editar la información de la empresa", false, true)          \
    X(usarConexiones, "usar las conexiones", true, false)                             \
    X(gestionarConexiones, "crear conexiones", false, true)                           \
    X(crearSolicitudes, "crear solicitudes", true, false)                             \
    X(aprobarSolicitudes, "aprobar solicitudes", false, true)

enum class TaPermiso {
#define TA_PERMISO_CASO(caso, accion, porDefecto, direccion) caso,
    TA_PERMISOS(TA_PERMISO_CASO)
#undef TA_PERMISO_CASO
};

namespace TaPermisos {

inline constexpr int kCantidad = 0
#define TA_PERMISO_CUENTA(caso, accion, porDefecto, direccion) +1
    TA_PERMISOS(TA_PERMISO_CUENTA)
#undef TA_PERMISO_CUENTA
    ;

// Every permission, in the catalogue's order.
const std::array<TaPermiso, kCantidad> &todos();
// The stored key: the case name, spelled exactly.
const QString &clave(TaPermiso p);
// The permission a stored key names (case-sensitive); none for any other text.
std::optional<TaPermiso> desdeClave(const QString &clave);
// The words that complete a refusal ("crear grupos").
const QString &accion(TaPermiso p);
// Its value when no level of the configuration mentions it.
bool porDefecto(TaPermiso p);
// Whether only administrators have it unless granted (the refusal says so).
bool deDireccion(TaPermiso p);
// The refusal text: "Esto es de Dirección: solo un administrador puede …." for
// a management permission, "Tu puesto no puede …. Pídeselo a un administrador."
// for the others.
QString motivoPuesto(TaPermiso p);

} // namespace TaPermisos

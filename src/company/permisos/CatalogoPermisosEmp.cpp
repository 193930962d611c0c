/*
 * Holds the wording of the permission matrix in one constant table and serves it as a list of
 * section titles, a flat list of rights, an index by key, and a colour and symbol for a section.
 * The table is walked from top to bottom, so its order is the order of both lists. A row becomes a
 * PermisoEmp whose two flags come from TaPermisos, not from the table. The index is built from the
 * flat list, and the three containers are built on first use, then kept and handed out by const
 * reference.
 */
#include "company/permisos/CatalogoPermisosEmp.h"

#include "permissions/TaPermiso.h"

#include <iterator>

namespace {

// One right as plain literals. It holds neither section nor flags: kCatalogoPermisosEmp takes the
// first from the enclosing Seccion and the second from TaPermisos.
struct Fila {
    // Passed to TaPermisos::desdeClave, and must be a key it knows for the right to get its own
    // flags. Permission documents store values under the same key, so renaming it here alone would
    // part the row from them.
    const char *clave;
    const char *etiqueta;
    const char *descripcion;
    const char *icono;
};

// A section of the matrix: its title, colour and symbol, and its rights in order.
struct Seccion {
    // Also the identity of the section: a PermisoEmp carries it in seccion, and seccionDe finds
    // the section again by comparing it. Titles must differ, because the first match wins.
    const char *titulo;
    // A function rather than a colour, so none is worked out while the table is being filled;
    // colorSeccionPermisoEmp calls it on each request.
    TaColor (*color)();
    const char *icono;
    QList<Fila> filas;
};

// The sections hold 18, 8, 7, 10, 10, 3 and 2 rights, 58 together. "crearTareas", the first of the
// third section, therefore lands at index 18 + 8 = 26 of the flat list. A row inserted higher up
// shifts the indexes after it, so a right is better referred to by its key. "Solicitudes" has to
// stay last, since seccionDe falls back on the last entry.
const Seccion kSecciones[] = {
    {"Comunicación", TaColor::marca, "bubble.left.and.bubble.right.fill",
     {{"crearGrupos", "Crear grupos", "Crear chats grupales y grupos dentro de espacios.", "person.3.fill"},
      {"crearCanales", "Crear canales de anuncios", "Abrir canales en los que solo sus administradores publican.", "megaphone.fill"},
      {"enviarAdjuntos", "Enviar adjuntos", "Mandar fotos, videos y archivos en los chats.", "paperclip"},
      {"notasVoz", "Notas de voz", "Grabar y enviar mensajes de voz.", "mic.fill"},
      {"sacarContenido", "Reenviar y compartir fuera", "Reenviar mensajes y compartirlos fuera de la app.", "square.and.arrow.up"},
      {"borrarParaTodos", "Borrar mensajes para todos", "Eliminar sus propios mensajes para todo el chat.", "trash.fill"},
      {"mencionarTodos", "Mencionar a @todos", "Avisar a todo el chat con una sola mención.", "at"},
      {"zumbidos", "Enviar zumbidos", "Llamar la atención de alguien con un zumbido.", "bell.fill"},
      {"pedirConfirmacion", "Pedir confirmación de lectura", "Pedir que confirmen que leyeron un mensaje.", "checkmark.seal.fill"},
      {"fijarMensajes", "Fijar mensajes", "Dejar mensajes fijos arriba del chat.", "pin.fill"},
      {"hilos", "Usar hilos", "Responder en hilos dentro de los chats.", "bubble.left.and.bubble.right.fill"},
      {"programarMensajes", "Programar mensajes", "Dejar mensajes listos para enviarse más tarde.", "clock.fill"},
      {"gestionarCarpetas", "Gestionar carpetas", "Crear y ordenar carpetas de un chat.", "folder.fill"},
      {"compartirCarpetas", "Compartir carpetas", "Compartir carpetas de un chat con otras personas.", "folder.badge.person.crop"},
      {"transcribirAudios", "Transcribir audios", "Convertir notas de voz en texto.", "waveform"},
      {"busquedaEmpresa", "Búsqueda avanzada", "Buscar en toda la empresa con filtros.", "magnifyingglass"},
      {"crearEncuestas", "Crear encuestas", "Preguntar al chat con opciones para votar.", "chart.bar.fill"},
      {"vaciarChats", "Vaciar chats", "Borrar todos los mensajes de un chat para todos.", "trash.slash.fill"}}},
    {"Social y cultura", TaColor::naranja, "rectangle.stack.fill",
     {{"publicarMuro", "Publicar en el feed", "Publicar texto y fotos en el muro, segmentando audiencia.", "rectangle.stack.fill"},
      {"publicarComunicados", "Publicar comunicados", "Publicar avisos oficiales que piden confirmación.", "megaphone.fill"},
      {"comentarMuro", "Comentar y reaccionar", "Comentar y reaccionar a las publicaciones del feed.", "text.bubble.fill"},
      {"moderarMuro", "Moderar el feed", "Eliminar publicaciones de otros y fijar publicaciones.", "shield.fill"},
      {"publicarHistorias", "Publicar historias", "Compartir historias que duran un día.", "circle.dashed"},
      {"reconocer", "Reconocer y felicitar", "Dar reconocimientos y felicitar a compañeros.", "rosette"},
      {"nombrarEmpleadoMes", "Nombrar empleado del mes", "Nombrar y quitar al empleado del mes.", "star.circle.fill"},
      {"verClimaEquipo", "Ver ánimo del equipo", "Ver cómo se siente cada persona del equipo.", "face.smiling.fill"}}},
    {"Trabajo", TaColor::verde, "checkmark.square.fill",
     {{"crearTareas", "Crear tareas", "Crear tareas propias y desde los chats.", "checkmark.square.fill"},
      {"asignarTareas", "Asignar tareas a otros", "Dar tareas a otras personas del equipo.", "person.crop.circle.badge.plus"},
      {"tareasAvanzadas", "Tareas avanzadas", "Usar subtareas y tareas que se repiten.", "list.bullet.indent"},
      {"crearEspacios", "Crear espacios", "Abrir espacios de trabajo para proyectos y equipos.", "square.grid.2x2.fill"},
      {"crearEventos", "Crear eventos", "Agendar eventos en el calendario del equipo.", "calendar"},
      {"crearMetas", "Crear metas", "Definir metas y seguir su avance.", "target"},
      {"crearHabitosEquipo", "Crear hábitos de equipo", "Proponer hábitos para todo un equipo.", "repeat"}}},
    {"Conocimiento e IA", TaColor::cian, "sparkles",
     {{"usarWiki", "Ver la Wiki", "Leer y buscar artículos de la Wiki.", "book.fill"},
      {"crearWiki", "Crear artículos de Wiki", "Escribir y editar artículos de la Wiki.", "square.and.pencil"},
      {"borrarWiki", "Borrar Wiki y visibilidad", "Eliminar artículos de otros y moderar quién puede verlos.", "eye.slash.fill"},
      {"usarMemoria", "Ver la Memoria", "Consultar los compromisos y decisiones de la empresa.", "hand.raised.fill"},
      {"crearMemoria", "Registrar compromisos", "Registrar compromisos y decisiones.", "flag.fill"},
      {"usarIA", "Usar el asistente de IA", "Preguntar a la IA y detectar pendientes.", "sparkles"},
      {"resumirIA", "Resumir con IA", "Pedir a la IA el resumen de un chat o un hilo.", "text.alignleft"},
      {"generarResumen", "Generar resúmenes por área", "Redactar con IA y publicar resúmenes de un periodo para sus áreas.", "doc.richtext.fill"},
      {"verDashboard", "Ver dashboard", "Ver los indicadores de la empresa.", "chart.pie.fill"},
      {"automatizaciones", "Automatizaciones", "Configurar acciones que se hacen solas.", "bolt.fill"}}},
    {"Personas y organización", TaColor::morado, "person.2.fill",
     {{"verDirectorio", "Ver directorio", "Ver el directorio y los perfiles del equipo.", "person.2.fill"},
      {"verOrganigrama", "Ver organigrama", "Ver la estructura de la empresa.", "person.3.fill"},
      {"verBajas", "Ver personas dadas de baja", "Ver la lista de ex-integrantes.", "person.badge.minus"},
      {"invitarPersonas", "Invitar personas", "Invitar a otras personas a la empresa.", "person.badge.plus"},
      {"aprobarIngresos", "Aprobar ingresos", "Aprobar o rechazar solicitudes para unirse a la empresa.", "checkmark.shield.fill"},
      {"asignarPuestos", "Asignar puestos", "Asignar puesto, jefe directo y estructura a las personas.", "briefcase.fill"},
      {"gestionarPuestos", "Gestionar puestos", "Crear, editar y borrar puestos del catálogo.", "rectangle.stack.person.crop.fill"},
      {"gestionarCatalogos", "Gestionar catálogos", "Áreas, departamentos y sucursales de la empresa.", "tag.fill"},
      {"darDeBaja", "Dar de baja", "Dar de baja y reactivar personas.", "person.crop.circle.badge.xmark"},
      {"editarPerfilesAjenos", "Editar perfiles ajenos", "Editar la información de perfil de otras personas.", "pencil.circle.fill"}}},
    {"Empresa", TaColor::azul, "building.2.fill",
     {{"editarInfoEmpresa", "Editar info de la empresa", "Nombre, logo, misión, visión y datos públicos.", "building.2.fill"},
      {"usarConexiones", "Usar conexiones", "Escribir a personas de empresas conectadas.", "link"},
      {"gestionarConexiones", "Crear conexiones",
       "Iniciar conexiones con otras empresas (aceptar y exponer siguen siendo de admin).", "link.circle.fill"}}},
    {"Solicitudes", TaColor::rojo, "tray.full.fill",
     {{"crearSolicitudes", "Crear solicitudes", "Pedir vacaciones, permisos, compras y más.", "tray.full.fill"},
      {"aprobarSolicitudes", "Aprobar solicitudes",
       "Ver las de toda la empresa («Del equipo») y ponerlas en proceso, aprobarlas o rechazarlas (quien la recibe "
       "dirigida también puede).",
       "checkmark.circle.fill"}}},
};

} // namespace

const QStringList &seccionesPermisoEmp()
{
    // The lambda runs once, on the first call, and later calls return the same list. It reads
    // kSecciones, which is filled during static initialisation, so the first call belongs after
    // that.
    static const QStringList s = [] {
        QStringList l;
        for (const Seccion &seccion : kSecciones)
            l.append(QString::fromUtf8(seccion.titulo));
        return l;
    }();
    return s;
}

// Flattens the sections into one list, so the rights of a section stay next to each other and a
// view can group them by watching seccion change.
const QList<PermisoEmp> &kCatalogoPermisosEmp()
{
    static const QList<PermisoEmp> c = [] {
        QList<PermisoEmp> l;
        for (const Seccion &seccion : kSecciones)
            for (const Fila &f : seccion.filas) {
                // The five strings fill PermisoEmp by position, so this order must follow its
                // field order; swapping two would still compile. The literals hold accented
                // letters, hence the explicit conversion from UTF-8.
                PermisoEmp p{QString::fromUtf8(f.clave), QString::fromUtf8(f.etiqueta), QString::fromUtf8(f.descripcion),
                             QString::fromUtf8(f.icono), QString::fromUtf8(seccion.titulo)};
                // For a key TaPermisos does not know, the right is still listed and keeps the
                // defaults of the struct: not for administrators only, and allowed by default.
                if (const auto t = TaPermisos::desdeClave(p.clave)) {
                    p.soloAdmin = TaPermisos::deDireccion(*t);
                    p.porOmision = TaPermisos::porDefecto(*t);
                }
                l.append(p);
            }
        return l;
    }();
    return c;
}

// Index for finding a right without walking the list. Its entries are copies with the same flags.
// Asking it with value() for an absent key gives a PermisoEmp with empty texts and porOmision
// true, so test with contains() where the key may be unknown.
const QHash<QString, PermisoEmp> &kPermisoPorClaveEmp()
{
    // Calling kCatalogoPermisosEmp() here builds the flat list first if nobody has asked for it
    // yet, so callers need no set order. If a key were repeated, the first row would win, where a
    // bare insert would keep the last.
    static const QHash<QString, PermisoEmp> h = [] {
        QHash<QString, PermisoEmp> m;
        for (const PermisoEmp &p : kCatalogoPermisosEmp())
            if (!m.contains(p.clave))
                m.insert(p.clave, p);
        return m;
    }();
    return h;
}

namespace {

// The section of that title; the last one ("Solicitudes") for any other.
const Seccion &seccionDe(const QString &titulo)
{
    // The match is exact, accents and capitals included: "Comunicación" finds the first section,
    // while "comunicacion" finds none and ends at the fallback.
    for (const Seccion &seccion : kSecciones)
        if (titulo == QString::fromUtf8(seccion.titulo))
            return seccion;
    // Index -1 from the end is the last element, so the fallback follows position and not title: a
    // section appended to the table would become the new fallback. It also means the returned
    // reference is valid for any text, even an empty one.
    return std::end(kSecciones)[-1];
}

} // namespace

TaColor colorSeccionPermisoEmp(const QString &s)
{
    // Looks up the section, then calls its stored function, so the result is what that function
    // gives at this moment.
    return seccionDe(s).color();
}

QString iconoSeccionPermisoEmp(const QString &s)
{
    // The symbol of the section itself, not that of one of its rights.
    return QString::fromUtf8(seccionDe(s).icono);
}

// The release notes built into the app, in the order they were written (newest first, each where
// it was added, phone and Mac versions interleaved): every published version with its day and
// headline, and its typed changes where the app carries them word for word; a version whose
// changes it does not carry shows its number, day and headline alone. The pane shows them in
// display order (ajustesNovedades).
#include "settings/aplicacion/AjustesNovedades.h"

#include "settings/tiendas/AjustesRegistros.h"

namespace {

// Builds the day of a catalogue entry from year, month and day, in that order. It saves each entry
// in escribir from unwrapping the optional that ajustesFecha returns.
QDateTime dia(int anio, int mes, int d)
{
    // Where ajustesFecha gives no value the result is a null QDateTime, not an error: the entry
    // stays in the list without a usable day, and isValid() on it is false. A mistyped day
    // therefore does not stop the build or the start of the app, so check a new entry's three
    // numbers by eye.
    return ajustesFecha(anio, mes, d).value_or(QDateTime());
}

QList<AjustesVersion> escribir()
{
    using T = AjustesTipoCambio;
    // Decodes a literal as UTF-8, which the accents and the « » in the texts need, so this source
    // must be kept and compiled as UTF-8. The result is a QString of its own. Where a text spans
    // several quoted pieces, the language joins them before the call, with nothing put between:
    // "aparecer de la " and "nada" read properly because the first ends in a space. Keep that
    // space when rewrapping a text, or two words run together. QStringLiteral would not work
    // inside this lambda, as it takes a literal and not a parameter.
    const auto s = [](const char *texto) { return QString::fromUtf8(texto); };
    return {
        ajustesVersion(s("1.5.10 (285)"), dia(2026, 10, 5), s(""), {}),
        ajustesVersion(s("Mac 1.2.21"), dia(2026, 10, 5), s(""), {}),
        ajustesVersion(
            s("1.5.10 (284)"), dia(2026, 10, 5), s("Entrar y salir de un chat, sin saltos"),
            {{T::mejora,
              s("AL ENTRAR A UN CHAT, LA BARRA DE ABAJO SE VA SUAVE, Y AL REGRESAR VUELVE CON LA PANTALLA. "
                "Antes desaparecía de golpe al entrar y, al regresar, tardaba casi un segundo en aparecer de la "
                "nada. Lo mismo al abrir una publicación del Feed.")}}),
        ajustesVersion(s("1.5.10 (283)"), dia(2026, 10, 5), s("La barra de abajo ya no se esconde al bajar"), {}),
        ajustesVersion(s("1.5.9 (282)"), dia(2026, 10, 3), s(""), {}),
        ajustesVersion(s("Mac 1.2.20"), dia(2026, 10, 3), s(""), {}),
        ajustesVersion(s("1.5.8 (281)"), dia(2026, 10, 1),
                       s("Grupos en conexiones, hilos con todo lo del chat y viñetas por renglón"), {}),
        ajustesVersion(s("1.5.7 (280)"), dia(2026, 9, 30),
                       s("Enviar que siempre responde, palomitas honestas, el teclado quieto, y más seguridad en "
                         "cuentas, tareas y compromisos"),
                       {}),
        ajustesVersion(s("1.5.6 (279)"), dia(2026, 9, 28),
                       s("Un solo número de pendientes y envíos que siguen aunque cierres la app"), {}),
        ajustesVersion(
            s("Mac 1.2.19"), dia(2026, 10, 1), s("Hilos completos en la Mac y archivos que vuelven a enviarse"),
            {{T::fix, s("FOTOS, NOTAS DE VOZ Y ARCHIVOS VUELVEN A ENVIARSE. Era un fallo del servidor y ya quedó "
                        "corregido para todas las apps.")},
             {T::nuevo, s("EL HILO YA MANDA ARCHIVOS: foto o video, documento, encuesta y nota de voz desde el «+», y "
                          "también soltándolos desde el Finder.")},
             {T::mejora, s("LOS MENSAJES DE UN HILO TIENEN LAS MISMAS OPCIONES QUE EN LA CONVERSACIÓN: reaccionar, "
                           "reenviar, convertir en tarea, compromiso o decisión, transcribir y seleccionar; y Borrar "
                           "pregunta antes.")},
             {T::fix, s("TAREAS: las viñetas, la numeración y la sangría de la descripción se aplican a cada renglón "
                        "que seleccionas.")}}),
        ajustesVersion(s("Mac 1.2.18"), dia(2026, 9, 30),
                       s("Palomitas honestas y más seguridad en archivos, cuentas, tareas y compromisos"), {}),
        ajustesVersion(s("Mac 1.2.17"), dia(2026, 9, 28),
                       s("El número de pendientes, también en el Dock, y envíos que siguen aunque cierres la app"), {}),
        ajustesVersion(s("1.5.5 (278)"), dia(2026, 9, 28),
                       s("Tus avisos más privados y el mismo límite de archivo en todas partes"), {}),
        ajustesVersion(s("Mac 1.2.16"), dia(2026, 9, 28), s("El mismo límite de archivo que en el resto de Tandelo"),
                       {}),
        ajustesVersion(s("1.5.4 (277)"), dia(2026, 9, 27),
                       s("Los avisos de chat traen la cara de quien te escribe, y los videos abren más rápido"), {}),
        ajustesVersion(s("Mac 1.2.15"), dia(2026, 9, 27),
                       s("Videos que abren más rápido y tareas con fechas siempre al día"), {}),
        ajustesVersion(
            s("1.5.3 (276)"), dia(2026, 9, 27),
            s("«No se envió» en vez de ruedas eternas, chats largos más ligeros y tus fotos al instante en el "
              "chat del otro"),
            {}),
        ajustesVersion(s("Mac 1.2.14"), dia(2026, 9, 27),
                       s("La Mac guarda tus chats y abre sin internet, y «No se envió» en vez de ruedas eternas"), {}),
        ajustesVersion(s("1.5.2 (275)"), dia(2026, 9, 26),
                       s("Fotos que abren al instante, menos esperas y un cartel cuando tus avisos están apagados"),
                       {}),
        ajustesVersion(s("Mac 1.2.13"), dia(2026, 9, 26),
                       s("Fotos y notas de voz más ligeras, y menos espera al entrar y al cambiar de cuenta"), {}),
        ajustesVersion(s("1.5.1 (274)"), dia(2026, 9, 26),
                       s("Todo más rápido y avisos que te llevan al sitio exacto, con botones"), {}),
        ajustesVersion(s("Mac 1.2.12"), dia(2026, 9, 26),
                       s("Fotos más ligeras, chats más fluidos y videos que se mandan mucho más rápido"), {}),
        ajustesVersion(s("1.5.1 (273)"), dia(2026, 9, 24),
                       s("La invitación dice quién te invitó, «Completa tu cuenta» y tu nombre igual en todas tus "
                         "empresas"),
                       {}),
        ajustesVersion(s("1.5.1 (272)"), dia(2026, 9, 23),
                       s("Compromisos y Decisiones por separado, buscar gente sin @, turnos por sucursal y editar la "
                         "foto antes de enviarla"),
                       {}),
        ajustesVersion(s("Mac 1.2.11"), dia(2026, 9, 24),
                       s("La invitación dice quién te invitó, «Completa tu cuenta», tu nombre igual en todas tus "
                         "empresas y tu @ al crear la cuenta"),
                       {}),
        ajustesVersion(s("Mac 1.2.10"), dia(2026, 9, 23),
                       s("Filtros en Compromisos y Decisiones, invitar sin @, correos como etiquetas y turnos por "
                         "sucursal"),
                       {}),
        ajustesVersion(
            s("Mac 1.2.9"), dia(2026, 9, 23),
            s("Cerrar solicitudes desde el chat, la gráfica del ánimo siempre a la vista, más colores para tu "
              "empresa y los hilos junto a la hora"),
            {}),
        ajustesVersion(s("1.5 (271)"), dia(2026, 9, 23),
                       s("Tareas más limpias, el buscador del iPhone, Comenzar aparte de Enfocarme y el ánimo bajo las "
                         "historias"),
                       {}),
        ajustesVersion(
            s("Mac 1.2.8"), dia(2026, 9, 23),
            s("Tareas más limpias, Comenzar aparte de Enfocarme, el ánimo bajo las historias y la tarjeta del "
              "chat que sabe si ya se cerró"),
            {}),
        ajustesVersion(s("1.4.1 (270)"), dia(2026, 9, 22),
                       s("Tareas de verdad: quién la hace, cómo va, y todo lo que ha pasado"), {}),
        ajustesVersion(s("1.4 (269)"), dia(2026, 9, 21),
                       s("Una sola cuenta por persona: correo y teléfono unidos, y selector de país con banderitas"),
                       {}),
        ajustesVersion(s("1.4 (268)"), dia(2026, 9, 21),
                       s("Vuelves a donde estabas, el texto se ve en modo oscuro, el chat baja hasta tu mensaje y se "
                         "vacía al enviar, menús sin encimar, y el «visto» de verdad"),
                       {}),
        ajustesVersion(
            s("1.4 (267)"), dia(2026, 9, 21),
            s("El chat como lo pediste: lista en tres renglones, «+» en rejilla, voz dentro del globo, foto y "
              "video bien, globos del color del tipo, hilos con menú, y dar de baja de verdad"),
            {}),
        ajustesVersion(
            s("1.3 (266)"), dia(2026, 9, 15),
            s("La IA te pide permiso, reportar y bloquear en Solicitudes de mensaje, adjuntos en compromisos "
              "y al borrar tu cuenta sale de «Tus cuentas»"),
            {}),
        ajustesVersion(
            s("1.3 (265)"), dia(2026, 9, 15),
            s("Abre cualquier archivo dentro de Tandelo, archivos en el muro, cambia de cuenta sin salirte y "
              "logos en Chats y Mi Empresa"),
            {}),
        ajustesVersion(s("Mac 1.2.7"), dia(2026, 9, 22),
                       s("Tareas de verdad: quién la hace, cómo va, y todo lo que ha pasado"), {}),
        ajustesVersion(s("Mac 1.2.6"), dia(2026, 9, 15),
                       s("Abre cualquier archivo en Tandelo, archivos en el muro y adjuntos en compromisos"), {}),
        ajustesVersion(s("1.3 (264)"), dia(2026, 9, 13),
                       s("Interno y conexiones, tus cuentas, horarios y a quién reporta cada quien"), {}),
        ajustesVersion(s("1.3 (263)"), dia(2026, 9, 13), s("El fin de la jornada con el horario de tu sucursal"), {}),
        ajustesVersion(s("1.3 (262)"), dia(2026, 9, 13),
                       s("La cabecera del chat en su sitio, editores completos desde el chat, jefes secundarios y "
                         "adjuntos en la memoria"),
                       {}),
        ajustesVersion(s("1.3 (261)"), dia(2026, 9, 13), s("Grupos con su gente y avisos de tarea con botones"), {}),
        ajustesVersion(s("1.3 (260)"), dia(2026, 9, 13),
                       s("Trabajo con lo del día, contraseña por código, jefes, historias y enlaces que se entienden"),
                       {}),
        ajustesVersion(
            s("1.3 (259)"), dia(2026, 9, 13),
            s("Enfocado en la conexión, el chat sin símbolos y las notas de voz se escuchan antes de enviar"), {}),
        ajustesVersion(s("1.3 (258)"), dia(2026, 9, 13), s("Varias cuentas y títulos de verdad en el iPhone"), {}),
        ajustesVersion(s("1.3 (257)"), dia(2026, 9, 13), s("Las conexiones ya sirven de verdad en el iPhone"), {}),
        ajustesVersion(s("1.2 (256)"), dia(2026, 9, 10), s("Lo que faltaba de tu lista, en el iPhone"), {}),
        ajustesVersion(s("1.2 (255)"), dia(2026, 9, 9), s("Soporte de Tandelo, ya contestando"), {}),
        ajustesVersion(s("1.2 (254)"), dia(2026, 9, 9),
                       s("Soporte, la IA que conoce tu empresa, tu color y un solo fondo"), {}),
        ajustesVersion(s("1.2 (253)"), dia(2026, 9, 9), s("Al conectar, a quién expones; y buscar dentro de los chats"),
                       {}),
        ajustesVersion(s("1.2 (252)"), dia(2026, 9, 9),
                       s("Trabajo en el iPhone: eventos con invitados, filtros y compartir a un chat"), {}),
        ajustesVersion(s("1.2 (251)"), dia(2026, 9, 8), s("Lo que trajeron los builds 248, 249 y 250"), {}),
        ajustesVersion(s("1.2 (250)"), dia(2026, 9, 8), s("Notas de voz, enlaces y formato, y el fondo nuevo"), {}),
        ajustesVersion(s("1.2 (249)"), dia(2026, 9, 8), s("Quince detalles que pediste, todos juntos"), {}),
        ajustesVersion(s("1.2 (248)"), dia(2026, 9, 8), s("El chat del espacio ya está en Chats"), {}),
        ajustesVersion(s("1.2 (247)"), dia(2026, 9, 7), s("Conexiones vuelve a existir para las dos empresas"), {}),
        ajustesVersion(s("1.2 (245)"), dia(2026, 9, 7), s("Tus tareas, en la lista que les toca"), {}),
        ajustesVersion(s("1.2 (244)"), dia(2026, 9, 7), s("Tus tareas sin fecha, y saber cómo va lo que delegaste"),
                       {}),
        ajustesVersion(s("1.2 (243)"), dia(2026, 9, 7), s("La barra de acciones, más clara"), {}),
        ajustesVersion(s("1.2 (242)"), dia(2026, 9, 7),
                       s("Al dejar pulsado un mensaje, también las acciones de trabajo"), {}),
        ajustesVersion(s("1.2 (241)"), dia(2026, 9, 7), s("Tus notas de voz se escriben solas, en tu iPhone"), {}),
        ajustesVersion(s("Mac 1.2.2"), dia(2026, 9, 7), s("Crear un espacio ya avisa si algo falla"), {}),
        ajustesVersion(s("1.2 (240)"), dia(2026, 9, 7), s("Lee un audio sin oírlo; Mi Empresa en tarjetas"), {}),
        ajustesVersion(s("1.2 (239)"), dia(2026, 9, 6), s("Te invitaron: el enlace te mete al equipo"), {}),
        ajustesVersion(s("Mac 1.2.1"), dia(2026, 9, 6), s("Crea tu cuenta en la Mac; invita por correo"), {}),
        ajustesVersion(
            s("1.2 (238)"), dia(2026, 9, 6), s("Entra con un código de 6 dígitos"),
            {{T::nuevo,
              s("ENTRAR SIN CONTRASEÑA: pide un código de 6 dígitos a tu correo y escríbelo. Se suma al SMS al "
                "número de teléfono (con lada), que ya existía.")},
             {T::seguridad, s("AL CREAR CUENTA, EL CORREO SE CONFIRMA ANTES: te mandamos el código y la cuenta nace ya "
                              "verificada. Nadie puede abrir una cuenta con un correo que no es suyo.")}}),
        ajustesVersion(
            s("Mac 1.2"), dia(2026, 9, 6), s("Entra con un código por correo"),
            {{T::nuevo, s("«Entrar con un código por correo» bajo el botón Entrar: en la Mac es la única entrada por "
                          "código, porque el SMS solo existe en el iPhone.")}}),
        ajustesVersion(s("1.2 (237)"), dia(2026, 9, 6), s("Mi Empresa, ordenada; Reportes en Ajustes"), {}),
        ajustesVersion(s("Mac 1.1"), dia(2026, 9, 6), s("Equipo junto, Reportes en Ajustes y «Invitar» a la mano"), {}),
        ajustesVersion(s("1.1 (236)"), dia(2026, 8, 12), s("Las notas de voz, el teclado y las fotos"), {}),
        ajustesVersion(s("1.1 (232)"), dia(2026, 8, 10), s("La app vuelve a abrir en el iPhone"), {}),
        ajustesVersion(s("1.1 (235)"), dia(2026, 8, 11), s("Las listas que no abrían"), {}),
        ajustesVersion(s("1.1 (234)"), dia(2026, 8, 11), s(""), {}),
        ajustesVersion(s("1.1 (232-233)"), dia(2026, 8, 10), s(""), {}),
        ajustesVersion(s("1.1 (231)"), dia(2026, 8, 10), s("El chat, con los componentes de Apple"), {}),
        ajustesVersion(s("1.1 (227)"), dia(2026, 8, 3), s("El iPhone, ahora nativo"), {}),
        ajustesVersion(s("Mac 1.0"), dia(2026, 8, 1), s("Tandelo para Mac, para instalar"), {}),
        ajustesVersion(s("1.0.0 (215)"), dia(2026, 7, 20), s("Tandelo en Mac y navegador"), {}),
        ajustesVersion(s("1.0.0 (210)"), dia(2026, 7, 15), s("Tu espacio personal y notificaciones entre espacios"),
                       {}),
        ajustesVersion(s("1.0.0 (204)"), dia(2026, 7, 14), s("Listos para publicar"), {}),
        ajustesVersion(
            s("1.0.0 (203)"), dia(2026, 7, 14), s("Reportar, bloquear y salto al mensaje"),
            {{T::nuevo,
              s("Ahora puedes REPORTAR contenido (mensajes, publicaciones, comentarios, historias) y personas. "
                "Los administradores tienen una bandeja para revisarlos y actuar.")},
             {T::nuevo,
              s("Ahora puedes BLOQUEAR a una persona sin pedirle permiso a nadie: deja de verse su contenido y "
                "dejan de llegarte sus notificaciones.")},
             {T::fix, s("Al abrir el chat desde una tarea, compromiso, decisión o recordatorio, ahora SÍ cae en el "
                        "mensaje exacto que se convirtió — también dentro de un hilo.")},
             {T::nuevo,
              s("Filtro automático de contenido objetable, soporte y contacto en Ajustes, y términos con cero "
                "tolerancia.")},
             {T::seguridad, s("Se cerró un hueco por el que un reporte con una ruta manipulada podía hacer que un "
                              "administrador borrara contenido que no correspondía.")}}),
        ajustesVersion(s("1.0.0 (202)"), dia(2026, 7, 14), s(""), {}),
        ajustesVersion(s("1.0.0 (201)"), dia(2026, 7, 14), s(""), {}),
    };
}

} // namespace

// Gives access to the catalogue in the order it was written, without sorting or filtering. The
// caller gets a const reference to one shared list; to reorder it, take a copy, which QList makes
// cheaply by sharing its data until the copy is changed.
const QList<AjustesVersion> &ajustesNovedadesEscritas()
{
    // Built on the first call and kept until the program ends, so escribir and its many string
    // conversions run once, and not at all if nobody asks for the notes. C++ guarantees that the
    // initialization of a local static happens once even if two threads arrive together. Being
    // local, it is also ready for a caller that runs during the start-up of other static objects,
    // which a list at namespace level would not promise.
    static const QList<AjustesVersion> lista = escribir();
    // The reference stays valid while the program runs, since the list is static and not a
    // temporary; a caller may keep it but should not use it from destructors that run at program
    // exit.
    return lista;
}

// The release notes built into the app, in the order they were written (newest first, each where
// it was added): the versions whose notes the app carries so far. The pane shows them in display
// order (ajustesNovedades).
#include "settings/AjustesNovedades.h"

#include "settings/AjustesRegistros.h"

namespace {

QDateTime dia(int anio, int mes, int d)
{
    return ajustesFecha(anio, mes, d).value_or(QDateTime());
}

QList<AjustesVersion> escribir()
{
    using T = AjustesTipoCambio;
    const auto s = [](const char *texto) { return QString::fromUtf8(texto); };
    return {
        ajustesVersion(s("1.5.10 (284)"), dia(2026, 10, 5), s("Entrar y salir de un chat, sin saltos"),
                       {{T::mejora, s("AL ENTRAR A UN CHAT, LA BARRA DE ABAJO SE VA SUAVE, Y AL REGRESAR VUELVE CON LA PANTALLA. "
                                      "Antes desaparecía de golpe al entrar y, al regresar, tardaba casi un segundo en aparecer "
                                      "de la nada. Lo mismo al abrir una publicación del Feed.")}}),
        ajustesVersion(s("Mac 1.2.19"), dia(2026, 10, 1), s("Hilos completos en la Mac y archivos que vuelven a enviarse"),
                       {{T::fix, s("FOTOS, NOTAS DE VOZ Y ARCHIVOS VUELVEN A ENVIARSE. Era un fallo del servidor y ya quedó "
                                   "corregido para todas las apps.")},
                        {T::nuevo, s("EL HILO YA MANDA ARCHIVOS: foto o video, documento, encuesta y nota de voz desde el «+», "
                                     "y también soltándolos desde el Finder.")},
                        {T::mejora, s("LOS MENSAJES DE UN HILO TIENEN LAS MISMAS OPCIONES QUE EN LA CONVERSACIÓN: reaccionar, "
                                      "reenviar, convertir en tarea, compromiso o decisión, transcribir y seleccionar; y Borrar "
                                      "pregunta antes.")},
                        {T::fix, s("TAREAS: las viñetas, la numeración y la sangría de la descripción se aplican a cada renglón "
                                   "que seleccionas.")}}),
        ajustesVersion(s("1.2 (238)"), dia(2026, 9, 6), s("Entra con un código de 6 dígitos"),
                       {{T::nuevo, s("ENTRAR SIN CONTRASEÑA: pide un código de 6 dígitos a tu correo y escríbelo. Se suma al SMS "
                                     "al número de teléfono (con lada), que ya existía.")},
                        {T::seguridad, s("AL CREAR CUENTA, EL CORREO SE CONFIRMA ANTES: te mandamos el código y la cuenta nace ya "
                                         "verificada. Nadie puede abrir una cuenta con un correo que no es suyo.")}}),
        ajustesVersion(s("Mac 1.2"), dia(2026, 9, 6), s("Entra con un código por correo"),
                       {{T::nuevo, s("«Entrar con un código por correo» bajo el botón Entrar: en la Mac es la única entrada por "
                                     "código, porque el SMS solo existe en el iPhone.")}}),
        ajustesVersion(s("1.0.0 (203)"), dia(2026, 7, 14), s("Reportar, bloquear y salto al mensaje"),
                       {{T::nuevo, s("Ahora puedes REPORTAR contenido (mensajes, publicaciones, comentarios, historias) y personas. "
                                     "Los administradores tienen una bandeja para revisarlos y actuar.")},
                        {T::nuevo, s("Ahora puedes BLOQUEAR a una persona sin pedirle permiso a nadie: deja de verse su contenido "
                                     "y dejan de llegarte sus notificaciones.")},
                        {T::fix, s("Al abrir el chat desde una tarea, compromiso, decisión o recordatorio, ahora SÍ cae en el "
                                   "mensaje exacto que se convirtió — también dentro de un hilo.")},
                        {T::nuevo, s("Filtro automático de contenido objetable, soporte y contacto en Ajustes, y términos con cero "
                                     "tolerancia.")},
                        {T::seguridad, s("Se cerró un hueco por el que un reporte con una ruta manipulada podía hacer que un "
                                         "administrador borrara contenido que no correspondía.")}}),
    };
}

} // namespace

const QList<AjustesVersion> &ajustesNovedadesEscritas()
{
    static const QList<AjustesVersion> lista = escribir();
    return lista;
}

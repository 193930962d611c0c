/*
 * Holds the fixed facts about the settings panels and matches a search against them.
 * panelesAjustes() gives the order, and the lookup by title walks that list, so a panel left out
 * of it can't be found by title. A typed search must go through ajustesPlegar() before
 * coincidePanel(), which compares it with the folded title and then with the words of
 * palabrasPanel(). The list and the word table are function-local statics, built on first use and
 * returned by reference.
 */
#include "settings/PanelAjustes.h"

#include "settings/piezas/AjustesAyudas.h"

#include "model/chats/FuncionesComunes.h"

#include <QHash>

namespace {

// Converts the literals without folding them, so the words must be typed already folded:
// "contrasena" is found, while "contraseña" would not match a folded search.
QStringList palabras(std::initializer_list<const char *> l)
{
    QStringList r;
    for (const char *p : l)
        r << QString::fromUtf8(p);
    return r;
}

} // namespace

const QList<PanelAjustes> &panelesAjustes()
{
    // Kept by hand: a new enumerator doesn't appear here by itself, and its place in this list is
    // the order callers get.
    static const QList<PanelAjustes> todos{PanelAjustes::perfil,     PanelAjustes::notificaciones, PanelAjustes::espacios,
                                           PanelAjustes::apariencia, PanelAjustes::privacidad,     PanelAjustes::administracion,
                                           PanelAjustes::novedades,  PanelAjustes::cuenta,         PanelAjustes::acercaDe};
    return todos;
}

QString tituloPanel(PanelAjustes p)
{
    switch (p) {
    case PanelAjustes::perfil: return QStringLiteral("Perfil");
    case PanelAjustes::notificaciones: return QStringLiteral("Notificaciones");
    case PanelAjustes::espacios: return QStringLiteral("Espacios");
    case PanelAjustes::apariencia: return QStringLiteral("Apariencia");
    case PanelAjustes::privacidad: return QStringLiteral("Privacidad");
    case PanelAjustes::administracion: return QStringLiteral("Administración");
    case PanelAjustes::novedades: return QStringLiteral("Novedades");
    case PanelAjustes::cuenta: return QStringLiteral("Cuenta");
    case PanelAjustes::acercaDe: return QStringLiteral("Acerca de");
    }
    // Reached only by a value outside the cases above. The switch has no default, so -Wswitch can
    // point out an enumerator left without a title.
    return {};
}

std::optional<PanelAjustes> panelDeTitulo(const QString &titulo)
{
    // The match is exact, including case and accents: "Administración" gives its panel,
    // "administracion" gives none. Titles must stay distinct, since the first match in list order
    // wins.
    for (PanelAjustes p : panelesAjustes())
        if (tituloPanel(p) == titulo)
            return p;
    return std::nullopt;
}

TaColor colorPanel(PanelAjustes p)
{
    switch (p) {
    case PanelAjustes::perfil: return AjustesTono::marca();
    case PanelAjustes::notificaciones: return AjustesTono::rojo();
    case PanelAjustes::espacios: return AjustesTono::morado();
    case PanelAjustes::apariencia: return AjustesTono::cian();
    case PanelAjustes::privacidad: return AjustesTono::naranja();
    case PanelAjustes::administracion: return AjustesTono::azul();
    case PanelAjustes::novedades: return AjustesTono::amarillo();
    case PanelAjustes::cuenta: return AjustesTono::gris();
    case PanelAjustes::acercaDe: return AjustesTono::marcaCian();
    }
    return AjustesTono::gris();
}

QString simboloPanel(PanelAjustes p)
{
    switch (p) {
    case PanelAjustes::perfil: return QStringLiteral("person.fill");
    case PanelAjustes::notificaciones: return QStringLiteral("bell.fill");
    case PanelAjustes::espacios: return QStringLiteral("building.2.fill");
    case PanelAjustes::apariencia: return QStringLiteral("paintbrush.fill");
    case PanelAjustes::privacidad: return QStringLiteral("hand.raised.fill");
    case PanelAjustes::administracion: return QStringLiteral("shield.lefthalf.filled");
    case PanelAjustes::novedades: return QStringLiteral("sparkles");
    case PanelAjustes::cuenta: return QStringLiteral("key.fill");
    case PanelAjustes::acercaDe: return QStringLiteral("info");
    }
    return {};
}

const QStringList &palabrasPanel(PanelAjustes p)
{
    // A word may serve several panels: "salir" is listed for espacios and for cuenta, so that
    // search finds both.
    static const QHash<PanelAjustes, QStringList> tabla{
        {PanelAjustes::perfil,
         palabras({"perfil", "nombre", "foto", "avatar", "telefono", "bio", "acerca de mi", "cumpleanos", "habilidades",
                   "certificaciones", "logros", "puesto", "area", "departamento", "sucursal", "nivel", "estado",
                   "disponible", "ocupado", "usuario", "handle", "arroba"})},
        {PanelAjustes::notificaciones,
         palabras({"notificaciones", "avisos", "push", "sonido", "mensajes", "menciones", "tareas", "eventos",
                   "comunicados", "recordatorios", "silencio", "permiso", "alertas"})},
        {PanelAjustes::espacios,
         palabras({"espacios", "empresa", "workspace", "invitaciones", "unirse", "codigo", "salir", "multiempresa",
                   "personal", "cambiar de empresa"})},
        {PanelAjustes::apariencia,
         palabras({"apariencia", "aspecto", "tema", "modo oscuro", "modo claro", "oscuro", "claro", "fondo de chat",
                   "fondo", "color de acento", "wallpaper"})},
        {PanelAjustes::privacidad,
         palabras({"privacidad", "bloqueados", "bloquear", "desbloquear", "personas", "reportar", "seguridad"})},
        {PanelAjustes::administracion,
         palabras({"administracion", "admin", "administrador", "rol", "roles", "reclamar", "reportes", "denuncias",
                   "moderacion"})},
        {PanelAjustes::novedades, palabras({"novedades", "cambios", "versiones", "changelog", "historial"})},
        {PanelAjustes::cuenta,
         palabras({"cuenta", "correo", "email", "contrasena", "password", "cerrar sesion", "salir", "eliminar cuenta",
                   "borrar cuenta", "id"})},
        {PanelAjustes::acercaDe,
         palabras({"acerca de", "soporte", "contacto", "ayuda", "terminos", "condiciones", "privacidad", "aviso",
                   "version", "legal", "licencia"})},
    };
    // The result is a reference, so a panel without an entry needs an empty list that outlives the
    // call; a local one would leave the caller with a dangling reference.
    static const QStringList vacia;
    auto it = tabla.constFind(p);
    return it == tabla.constEnd() ? vacia : *it;
}

QString ajustesPlegar(const QString &texto)
{
    // Trimming here means that a search made only of spaces becomes empty, which coincidePanel()
    // takes as matching.
    return taPlegar(texto).trimmed();
}

bool coincidePanel(PanelAjustes p, const QString &plegado)
{
    if (plegado.isEmpty())
        return true;
    if (ajustesPlegar(tituloPanel(p)).contains(plegado))
        return true;
    // The search must lie inside a single entry, not the reverse: "version" finds novedades
    // through "versiones" and acercaDe through "version", while "tema oscuro" finds nothing, since
    // no one entry contains it.
    for (const QString &w : palabrasPanel(p))
        if (w.contains(plegado))
            return true;
    return false;
}

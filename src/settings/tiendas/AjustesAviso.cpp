/*
 * Turns raw inbox documents into AjustesAviso values and decides which of them reach the desktop.
 * The store passes each document through mapear, where an unusable id or an unlisted kind rejects
 * the whole notice, while most other bad fields only fall back to empty. A backlog then goes
 * through ajustesAvisosAtrasados, which splits it into notices to show and a count for the
 * summary. Later ajustesAvisoDe picks the shown notices to withdraw once their item is opened.
 * Only constant tables outlive a call, so the functions need no set order.
 */
#include "settings/tiendas/AjustesAviso.h"

#include "gate/TaEnlaces.h"
#include "model/LectorCampos.h"

#include <QHash>

#include <algorithm>
#include <limits>

using namespace LectorCampos;

// The gate of mapear: a notice whose kind is absent here is dropped. A kind added here is, unless
// named elsewhere, its own preference key in preferencia() and takes the middle rank in a backlog.
const QStringList &ajustesTiposAviso()
{
    static const QStringList l{
        QStringLiteral("mensajes"),        QStringLiteral("menciones"),          QStringLiteral("reconocimientos"),
        QStringLiteral("comentarios"),     QStringLiteral("historias"),          QStringLiteral("recordatorios"),
        QStringLiteral("tareas"),          QStringLiteral("tareas_completadas"), QStringLiteral("solicitudes"),
        QStringLiteral("eventos"),         QStringLiteral("comunicados"),        QStringLiteral("acuerdos"),
        QStringLiteral("decisiones"),      QStringLiteral("puestos"),            QStringLiteral("ingresos"),
        QStringLiteral("ingreso_aprobado"), QStringLiteral("ingreso_rechazado"), QStringLiteral("invitacion")};
    return l;
}

// Cleans first and measures afterwards, so dropped characters do not count towards `maximo`. A tab
// becomes a space even when line breaks are kept.
QString ajustesTextoAcotado(const QString &texto, qsizetype maximo, bool unaLinea)
{
    QString r;
    // Far more than any notice needs: what is cut off is not even looked at.
    const QStringView entrada = QStringView(texto).left(maximo * 4);
    r.reserve(std::min(entrada.size(), maximo + 1));
    for (const QChar c : entrada) {
        const char16_t u = c.unicode();
        const bool direccion = (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E ||
                               u == 0x200F || u == 0x061C;
        if (u == u'\n' || u == u'\r' || u == u'\t') {
            r.append(unaLinea || u == u'\t' ? QChar(u' ') : QChar(u'\n'));
            continue;
        }
        if (direccion || c.category() == QChar::Other_Control || u == 0xFFFD)
            continue;
        r.append(c);
    }
    r = r.trimmed();
    if (r.size() <= maximo)
        return r;
    // One place is kept for the "…": with a maximum of 120, a text of 130 keeps 119 characters and
    // ends at exactly 120. If the cut would part a surrogate pair, the whole pair goes and the
    // result is one shorter.
    qsizetype corte = maximo - 1;
    if (corte > 0 && r.at(corte - 1).isHighSurrogate())
        --corte;
    return r.left(corte) + QChar(0x2026);
}

namespace {

QString textoAcotado(const db::Value &d, std::string_view k, qsizetype maximo, bool unaLinea = true)
{
    return ajustesTextoAcotado(texto(campo(d, k)).value_or(QString()), maximo, unaLinea);
}

// An id that ajustesValorSeguro refuses becomes empty instead of rejecting the notice. The store
// builds document paths from empresaId, so the raw value must not get past this point.
QString idSeguro(const db::Value *v)
{
    const QString t = texto(v).value_or(QString());
    return ajustesValorSeguro(t, kAjustesMaxId) ? t : QString();
}

// The length is checked before parsing. The host check also refuses addresses that parse but name
// no server, such as a relative path.
std::optional<QUrl> fotoDe(const db::Value *v)
{
    const std::optional<QString> t = texto(v);
    if (!t || t->isEmpty() || t->size() > kAjustesMaxFotoAviso)
        return std::nullopt;
    const QUrl url(*t, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https" && url.scheme() != u"http"))
        return std::nullopt;
    return url;
}

std::optional<AjustesDestinoAviso> destinoDe(const db::Value *v)
{
    if (!v || !v->isMap())
        return std::nullopt;
    // Each class with the sections it accepts. An unknown class gives no destination, but an
    // unlisted section is merely left out: "empresa" with section "x" still opens, with no
    // section.
    static const QHash<QString, QStringList> kSecciones{
        {QStringLiteral("chat"), {QStringLiteral("hilo")}},
        {QStringLiteral("tarea"), {}},
        {QStringLiteral("publicacion"), {}},
        {QStringLiteral("historia"), {}},
        {QStringLiteral("recordatorio"), {}},
        {QStringLiteral("solicitud"), {}},
        {QStringLiteral("evento"), {}},
        {QStringLiteral("registro"), {QStringLiteral("memoria"), QStringLiteral("decisiones")}},
        {QStringLiteral("empresa"), {QStringLiteral("directorio"), QStringLiteral("ingresos")}},
        {QStringLiteral("ajustes"), {QStringLiteral("espacios")}},
    };
    AjustesDestinoAviso d;
    d.clase = texto(v->get("clase")).value_or(QString());
    const auto it = kSecciones.constFind(d.clase);
    if (it == kSecciones.cend())
        return std::nullopt;
    d.id = idSeguro(v->get("id"));
    const QString seccion = texto(v->get("seccion")).value_or(QString());
    if (it->contains(seccion))
        d.seccion = seccion;
    // The sections of the company and the settings stand without an id; everything else needs one.
    const bool sinId = d.clase == u"empresa" || d.clase == u"ajustes" || d.clase == u"registro";
    if (d.id.isEmpty() && !sinId)
        return std::nullopt;
    if (d.clase == u"chat")
        d.mensajeId = idSeguro(v->get("mensajeId"));
    return d;
}

} // namespace

std::optional<AjustesAviso> AjustesAviso::mapear(const QString &id, const db::Value &datos)
{
    if (!ajustesValorSeguro(id, kAjustesMaxId) || !datos.isMap())
        return std::nullopt;
    AjustesAviso a;
    a.id = id;
    a.tipo = texto(campo(datos, "tipo")).value_or(QString());
    if (!ajustesTiposAviso().contains(a.tipo))
        return std::nullopt;
    a.empresaId = idSeguro(campo(datos, "empresaId"));
    a.empresaNombre = textoAcotado(datos, "empresaNombre", kAjustesMaxNombreAviso);
    a.titulo = textoAcotado(datos, "titulo", kAjustesMaxTituloAviso);
    a.cuerpo = textoAcotado(datos, "cuerpo", kAjustesMaxCuerpoAviso, false);
    a.actorUid = idSeguro(campo(datos, "actorUid"));
    a.actorNombre = textoAcotado(datos, "actorNombre", kAjustesMaxNombreAviso);
    a.actorFoto = fotoDe(campo(datos, "actorFoto"));
    a.destino = destinoDe(campo(datos, "destino"));
    a.grupo = ajustesTextoAcotado(texto(campo(datos, "grupo")).value_or(QString()), kAjustesMaxGrupoAviso, true);
    // A cut key is not used, because two long keys with the same beginning would become one group
    // and replace each other on the desktop. The notice's own id keeps it alone in its group.
    if (a.grupo.isEmpty() || a.grupo.endsWith(QChar(0x2026)))
        a.grupo = QStringLiteral("aviso/") + id;   // none, or one too long to be the server's
    if (const db::Value *c = campo(datos, "creado"); c && c->isTimestamp())
        a.creado = fecha(c).value_or(QDateTime());
    a.visto = booleano(campo(datos, "visto")).value_or(false);
    if (a.titulo.isEmpty())
        a.titulo = a.actorNombre.isEmpty() ? (a.empresaNombre.isEmpty() ? QStringLiteral("Tandelo") : a.empresaNombre)
                                           : a.actorNombre;
    return a;
}

// For an empty answer the store shows the notice even when the member document is refused, and
// leaves it up when it withdraws that company's notices.
QString AjustesAviso::preferencia() const
{
    // The answers to one's own join request and invitations are always told.
    if (tipo == u"ingreso_aprobado" || tipo == u"ingreso_rechazado" || tipo == u"invitacion")
        return {};
    return tipo;
}

// Every notice ends either in `mostrar` or counted in `resto`, so the two add up to the input.
// `porGrupo` must be at least 1, since ranking reads the first notice of each group.
AjustesAtrasados ajustesAvisosAtrasados(QList<AjustesAviso> avisos, int porGrupo, int maximo)
{
    // Newest first; an undated notice counts as the oldest. Ties keep the id order.
    std::stable_sort(avisos.begin(), avisos.end(), [](const AjustesAviso &a, const AjustesAviso &b) {
        const qint64 ta = a.creado.isValid() ? a.creado.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        const qint64 tb = b.creado.isValid() ? b.creado.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        return ta != tb ? ta > tb : a.id < b.id;
    });
    QStringList orden;
    QHash<QString, QList<AjustesAviso>> grupos;
    AjustesAtrasados r;
    for (const AjustesAviso &a : avisos) {
        QList<AjustesAviso> &g = grupos[a.grupo];
        // An empty list means the group is met for the first time, so `orden` follows the newest
        // notice of each group.
        if (g.isEmpty())
            orden.append(a.grupo);
        if (g.size() < porGrupo)
            g.append(a);
        else
            ++r.resto;
    }
    // What people say to him first, what only tells of the company's life (stories, comments and
    // reactions on his posts) last; within a rank the newest groups first. The first are shown
    // last, so they end on top, and the summary line stands for the last.
    const auto rango = [&grupos](const QString &clave) {
        const QString &tipo = grupos.value(clave).constFirst().tipo;
        if (tipo == u"mensajes" || tipo == u"menciones")
            return 0;
        if (tipo == u"historias" || tipo == u"comentarios")
            return 2;
        return 1;
    };
    // The sort must be stable: it keeps the newest-first order of `orden` within a rank.
    std::stable_sort(orden.begin(), orden.end(), [&rango](const QString &a, const QString &b) { return rango(a) < rango(b); });
    QList<QList<AjustesAviso>> tomados;
    qsizetype libres = maximo;
    for (const QString &clave : orden) {
        const QList<AjustesAviso> &g = grupos.value(clave);
        // With 2 places left, a group of 3 gives its newest 2 and adds 1 to `resto`. Once no place
        // is left, whole groups go to `resto`.
        const qsizetype toma = std::clamp<qsizetype>(libres, 0, g.size());
        r.resto += int(g.size() - toma);
        libres -= toma;
        // Prepending turns the order round, so the group that chose first is shown last.
        if (toma > 0)
            tomados.prepend(g.mid(0, toma));
    }
    for (const QList<AjustesAviso> &g : tomados)
        for (auto it = g.crbegin(); it != g.crend(); ++it)
            r.mostrar.append(*it);
    return r;
}

QString ajustesTextoAvisosMas(int n)
{
    return n == 1 ? QStringLiteral("1 aviso más") : QString::number(n) + QStringLiteral(" avisos más");
}

// `mensajeId` is not compared, so opening a chat matches the notices of all its messages. An item
// with no section matches every section: a chat given by id alone also takes its "hilo" notices,
// while one naming "hilo" takes only those.
bool ajustesAvisoDe(const AjustesAviso &aviso, const QString &empresaId, const AjustesDestinoAviso &elemento)
{
    if (!aviso.destino || aviso.destino->clase != elemento.clase)
        return false;
    if (elemento.clase != u"ajustes" && aviso.empresaId != empresaId)
        return false;
    if (!elemento.id.isEmpty() && aviso.destino->id != elemento.id)
        return false;
    return elemento.seccion.isEmpty() || aviso.destino->seccion == elemento.seccion;
}

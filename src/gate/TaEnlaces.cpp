/*
 * Turns text and URLs from outside into checked handles, codes, tokens and ids, builds join links,
 * and reads e-mail invitations through the public callable. Opened join URLs are first rewritten
 * to the web form and then go through the same reader as pasted text, so both follow one set of
 * rules. Values meant for requests or document paths pass ajustesValorSeguro after decoding, since
 * percent escapes could hide a "/" or a control character. The service address is the only state
 * kept here.
 */
#include "gate/TaEnlaces.h"

#include "gate/TaHandle.h"
#include "model/personas/TaIdentidad.h"
#include "model/sesion/TaIdentidadModelo.h"

#include <QPointer>
#include <QUrlQuery>

namespace {

bool esHorizontal(QChar c)
{
    // Line breaks are left out on purpose of the test: one decoded from "%0A" at the edge of a
    // code or token survives the trimming and is then refused as a control character.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString sinHorizontales(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && esHorizontal(s.at(a)))
        ++a;
    while (b > a && esHorizontal(s.at(b - 1)))
        --b;
    return s.mid(a, b - a);
}

// What the classification of one word gives.
struct HandleOCodigo {
    QString handle;
    QString codigo;
};

// Tells a handle from a join code. A word without "-" is tried as a handle first; one with "-", or
// one the handle rules reject, is taken as a code. "@ab-12" loses its "@", skips the handle
// attempt and comes out as code "AB-12".
HandleOCodigo clasificar(const QString &palabra)
{
    QString r = palabra.trimmed();
    r.remove(u'@');
    if (r.isEmpty())
        return {};
    if (!r.contains(u'-')) {
        if (auto h = ajustesNormalizarHandle(r))
            return {*h, {}};
    }
    const QString codigo = r.toUpper();
    if (!ajustesValorSeguro(codigo, kAjustesMaxCodigo))
        return {};
    return {{}, codigo};
}

// The value of the first query item named one of `nombres`, trimmed of
// horizontal white space; empty when there is none.
QString primero(const QList<std::pair<QString, QString>> &items, std::initializer_list<const char *> nombres)
{
    // The order of the items in the link decides, not the order of the names. The first match wins
    // even when its value is empty: "empresa=&handle=ana" gives an empty text.
    for (const auto &[n, v] : items)
        for (const char *nombre : nombres)
            if (n == QLatin1String(nombre))
                return sinHorizontales(v);
    return {};
}

QString dominioUnirse()
{
    return kAjustesDominioWeb + QStringLiteral("/unirse");
}

} // namespace

namespace {
QString &servicioDeEnlaces()
{
    // One address for the whole process, created on first use and empty until set.
    // ajustesEnlaceUnirse reads it as its default argument on each call that names no service.
    static QString direccion;
    return direccion;
}
} // namespace

void ajustesFijarServicioDeEnlaces(const QString &direccion)
{
    servicioDeEnlaces() = direccion.trimmed();
}

QString ajustesServicioDeEnlaces()
{
    return servicioDeEnlaces();
}

QString ajustesEnlaceUnirse(const QString &codigo, const QString &servicio)
{
    if (codigo.isEmpty())
        return {};
    QUrl u;
    if (servicio.trimmed().isEmpty()) {
        u.setScheme(QStringLiteral("https"));
        u.setHost(kAjustesDominioWeb);
        u.setPath(QStringLiteral("/unirse"));
    } else {
        u.setScheme(QStringLiteral("tandelo"));
        u.setHost(QStringLiteral("unirse"));
    }
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("codigo"), codigo);
    u.setQuery(q);
    return u.toString(QUrl::FullyEncoded);
}

bool ajustesValorSeguro(const QString &v, qsizetype maximo)
{
    // The limit counts UTF-16 units, not visible characters.
    if (v.isEmpty() || v.size() > maximo || v == u"." || v == u".." || v.contains(u'/'))
        return false;
    for (QChar c : v) {
        // The loop sees single UTF-16 units, so a character outside the basic plane, such as most
        // emoji, appears as two surrogates and is refused. The format category covers invisible
        // direction marks, which could make a value look different from what it is.
        const QChar::Category cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Other_Format || cat == QChar::Other_Surrogate ||
            cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

TaLecturaUnirse ajustesLeerInvitacion(const QString &entrada)
{
    const QString texto = entrada.trimmed();
    if (texto.isEmpty())
        return {};
    // The domain may stand anywhere in the text, in any case, so a whole pasted message works.
    // Without it the entire text is classified as a typed handle or code.
    const qsizetype donde = texto.indexOf(dominioUnirse(), 0, Qt::CaseInsensitive);
    if (donde < 0) {
        const HandleOCodigo hc = clasificar(texto);
        return {hc.handle, hc.codigo, {}};
    }
    QString pieza = texto.mid(donde);
    for (qsizetype i = 0; i < pieza.size(); ++i)
        if (pieza.at(i).isSpace()) {   // any Unicode white space, line breaks included
            pieza.truncate(i);
            break;
        }
    // Drops punctuation that belongs to the sentence around the link:
    // "tandelo.app/unirse?codigo=ab12)." loses "." and then ")", and the code reads "AB12".
    while (!pieza.isEmpty() && QStringView(u").,;]").contains(pieza.back()))
        pieza.chop(1);
    const QUrl url(QStringLiteral("https://") + pieza);
    if (!url.isValid())
        return {};
    // Percent escapes decoded, "+" kept.
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);

    const QString palabra = primero(items, {"empresa", "handle"});
    QString invitacion = primero(items, {"invitacion"});
    if (!invitacion.isEmpty()) {
        invitacion.truncate(kAjustesMaxInvitacion);
        // An unusable token is no token: it never reaches the server.
        if (!ajustesValorSeguro(invitacion, kAjustesMaxInvitacion))
            invitacion.clear();
    }
    // A usable invitation outranks a code, and a code outranks the company word. Beside an
    // invitation the company counts only as a handle; a word that classifies as a code is dropped.
    if (!invitacion.isEmpty())
        return {clasificar(palabra).handle, {}, invitacion};
    const QString codigo = primero(items, {"codigo", "code"});
    if (!codigo.isEmpty()) {
        const QString mayus = codigo.toUpper();
        // A code that is present but unusable ends the reading empty; the company word is not
        // tried instead.
        return {{}, ajustesValorSeguro(mayus, kAjustesMaxCodigo) ? mayus : QString(), {}};
    }
    if (!palabra.isEmpty()) {
        const HandleOCodigo hc = clasificar(palabra);
        return {hc.handle, hc.codigo, {}};
    }
    return {};
}

std::optional<QString> ajustesInvitacionDeURL(const QUrl &url)
{
    if (!url.isValid())
        return std::nullopt;
    const QString esquema = url.scheme().toLower();
    const QString host = url.host(QUrl::FullyDecoded).toLower();
    const QString camino = url.path(QUrl::FullyDecoded).toLower();
    const bool web = (esquema == u"https" || esquema == u"http") &&
                     (host == kAjustesDominioWeb || host == QStringLiteral("www.") + kAjustesDominioWeb) &&
                     camino.startsWith(QStringLiteral("/unirse"));
    const bool propia = esquema == u"tandelo" && (host == u"unirse" || camino.startsWith(QStringLiteral("/unirse")));
    if (!web && !propia)
        return std::nullopt;
    QString forma = QStringLiteral("https://") + dominioUnirse();
    const QString consulta = url.query(QUrl::FullyEncoded);
    if (!consulta.isEmpty())
        forma += u'?' + consulta;
    if (ajustesLeerInvitacion(forma).vacia())
        return std::nullopt;
    return forma;
}

std::optional<TaEnlaceInterno> ajustesEnlaceInternoDeURL(const QUrl &url)
{
    if (!url.isValid() || url.scheme().toLower() != u"tandelo")
        return std::nullopt;
    // Split before decoding, so an escaped "/" cannot make a new segment; each
    // decoded segment must then be a plain document id.
    QStringList piezas;
    // Empty segments are skipped, so doubled or trailing slashes do not change the count. The ids
    // keep their case; only the scheme and host are compared in lower case.
    for (const QString &crudo : url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts)) {
        const QString pieza = QUrl::fromPercentEncoding(crudo.toUtf8());
        if (!ajustesValorSeguro(pieza, kAjustesMaxId) || pieza.startsWith(QStringLiteral("__")))
            return std::nullopt;
        piezas.append(pieza);
    }
    const QString host = url.host(QUrl::FullyDecoded).toLower();
    if (host == u"c" && piezas.size() == 2)
        return TaEnlaceInterno::chat(piezas[0], piezas[1]);
    if (host == u"m" && piezas.size() == 3)
        return TaEnlaceInterno::mensaje(piezas[0], piezas[1], piezas[2]);
    return std::nullopt;
}

std::optional<QString> ajustesRestablecerDeURL(const QUrl &url)
{
    if (!url.isValid() || url.scheme().toLower() != u"tandelo" || url.host(QUrl::FullyDecoded).toLower() != u"restablecer")
        return std::nullopt;
    // Unlike a join code, this one keeps its case. A missing item gives an empty text, which the
    // check below refuses.
    const QString codigo = QUrlQuery(url).queryItemValue(QStringLiteral("codigo"), QUrl::FullyDecoded).trimmed();
    if (!ajustesValorSeguro(codigo, kAjustesMaxCodigo))
        return std::nullopt;
    return codigo;
}

QString taTextoEstadoInvitacion(TaEstadoInvitacion e)
{
    switch (e) {
    case TaEstadoInvitacion::pendiente: return QStringLiteral("pendiente");
    case TaEstadoInvitacion::usada: return QStringLiteral("usada");
    case TaEstadoInvitacion::caducada: return QStringLiteral("caducada");
    case TaEstadoInvitacion::reemplazada: return QStringLiteral("reemplazada");
    case TaEstadoInvitacion::noExiste: break;
    }
    return QStringLiteral("noExiste");
}

std::optional<TaEstadoInvitacion> taEstadoInvitacionDe(const QString &crudo)
{
    // Searches through taTextoEstadoInvitacion, so both directions share one spelling. A new state
    // must be added to this list as well as to the switch.
    for (TaEstadoInvitacion e : {TaEstadoInvitacion::pendiente, TaEstadoInvitacion::usada, TaEstadoInvitacion::caducada,
                                 TaEstadoInvitacion::reemplazada, TaEstadoInvitacion::noExiste})
        if (taTextoEstadoInvitacion(e) == crudo)
            return e;
    return std::nullopt;
}

std::optional<TaLecturaInvitacion> TaLecturaInvitacion::desde(const QJsonObject &r)
{
    const QJsonValue existe = r.value(QStringLiteral("existe"));
    if (!existe.isBool())
        return std::nullopt;
    TaLecturaInvitacion l;
    if (!existe.toBool()) {
        // Only a JSON true counts as replaced; the text "true" or a number reads as noExiste.
        l.estado = r.value(QStringLiteral("reemplazada")) == QJsonValue(true) ? TaEstadoInvitacion::reemplazada
                                                                               : TaEstadoInvitacion::noExiste;
        return l;
    }
    const auto texto = [&r](const char *clave) {
        const QJsonValue v = r.value(QLatin1String(clave));
        return v.isString() ? v.toString().trimmed() : QString();
    };
    const QString estado = texto("estado");
    // An unknown or absent state reads as used, so only an explicit "pendiente" makes an
    // invitation pending.
    l.estado = estado == u"pendiente"  ? TaEstadoInvitacion::pendiente
               : estado == u"caducada" ? TaEstadoInvitacion::caducada
                                       : TaEstadoInvitacion::usada;
    l.empresaNombre = texto("empresaNombre");
    l.empresaHandle = TaIdentidad::sinArroba(texto("empresaHandle"));
    const QString foto = texto("empresaFotoUrl");
    if (foto.toLower().startsWith(QStringLiteral("https://")))
        l.empresaFotoUrl = foto;
    l.puestoNombre = texto("puestoNombre");
    const QJsonValue de = r.value(QStringLiteral("deNombre"));
    l.deNombre = TaIdentidad::nombrePublico(de.isString() ? std::optional<QString>(de.toString()) : std::nullopt);
    if (l.estado == TaEstadoInvitacion::pendiente)
        l.deCorreo = texto("deCorreo");
    l.deHandle = TaIdentidad::sinArroba(texto("deHandle"));
    l.correo = texto("correo");
    return l;
}

QCoro::Task<std::optional<TaLecturaInvitacion>> ajustesLeerInvitacionCorreo(TaCanal canal, QString token)
{
    token = token.trimmed();
    // A token that is too long is refused here, whereas ajustesLeerInvitacion cuts it to the limit
    // first.
    if (token.isEmpty() || !ajustesValorSeguro(token, kAjustesMaxInvitacion))
        co_return std::nullopt;
    const QString funcion = QStringLiteral("leerInvitacionCorreo");
    QJsonObject datos;
    datos.insert(QLatin1String("invitacion"), token);
    const std::optional<QJsonObject> r = co_await ajustesCallablePublica(canal, funcion, datos, 8);
    if (!r)
        co_return std::nullopt;
    co_return TaLecturaInvitacion::desde(*r);
}

QCoro::Task<bool> taEnlaceEsperaAIdentidad(TaIdentidadModelo &identidad, QString uid)
{
    if (identidad.vigente())
        co_return !identidad.falta().isEmpty();
    // Taken before the load suspends, as the identity model may be gone on resuming; the answer is
    // then false.
    QPointer<TaIdentidadModelo> modelo(&identidad);
    const std::optional<TaIdentidad::Datos> datos = co_await identidad.cargar();
    if (!modelo)
        co_return false;
    if (modelo->vigente() && !modelo->falta().isEmpty())
        co_return true;
    // If the model did not settle the matter, the loaded data decides, but only when it belongs to
    // the uid asked about. A failed load gives false, so the link is not held back.
    if (datos)
        co_return datos->uid == uid && !datos->falta.isEmpty();
    co_return false;
}

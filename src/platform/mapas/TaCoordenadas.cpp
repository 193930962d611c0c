/*
 * Looks for a latitude and longitude pair in free text and turns the outcome into a geocoder
 * answer. Text is matched first against pairs with hemisphere letters, then against signed
 * decimals with a point, then with a comma. Each candidate is converted to doubles and checked
 * against the ranges; the first one that passes ends the search, and a refused one just leaves a
 * mark that decides the final case. The geocoder class maps that case to an answer and keeps no
 * state of its own.
 */
#include "platform/mapas/TaCoordenadas.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {

using Caso = TaLecturaCoordenadas::Caso;

double numero(QString texto)
{
    texto.replace(u',', u'.');
    texto.replace(QChar(0x2212), u'-');
    return texto.toDouble();
}

// The limits themselves are valid: 90 and 180 pass, 90.1 does not. The isfinite test is needed
// because NaN compares false with both limits and would pass as valid.
TaLecturaCoordenadas juzgar(double lat, double lon)
{
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 90 || std::abs(lon) > 180)
        return {Caso::fueraDeRango, {}};
    return {Caso::valida, QPointF(lat, lon)};
}

// One angle with its hemisphere: degrees (decimals, or a degree sign, or minutes, so that
// "Calle 19 N" is no latitude), minutes and seconds below 60. None when it is no angle at all.
struct Angulo {
    double valor = 0;
    QChar hemisferio;
    bool enRango = true;
};

// Reads five consecutive groups from `primero`: degrees, degree sign, minutes, seconds,
// hemisphere. 19°25'57"N gives 19 + 25/60 + 57/3600 = 19.4325.
std::optional<Angulo> angulo(const QRegularExpressionMatch &m, int primero)
{
    const QString grados = m.captured(primero);
    const bool signo = !m.captured(primero + 1).isEmpty();
    const QString minutos = m.captured(primero + 2);
    const QString segundos = m.captured(primero + 3);
    if (!signo && minutos.isEmpty() && !grados.contains(u'.') && !grados.contains(u','))
        return std::nullopt;
    Angulo a;
    // The hemisphere group is mandatory in the pattern, so at(0) has a letter to read.
    a.hemisferio = m.captured(primero + 4).at(0);
    const double min = minutos.isEmpty() ? 0 : numero(minutos);
    const double seg = segundos.isEmpty() ? 0 : numero(segundos);
    // Kept as a flag instead of returning nullopt, so that 19°75'N is reported as out of range and
    // not as text without coordinates.
    a.enRango = min < 60 && seg < 60;
    a.valor = numero(grados) + min / 60 + seg / 3600;
    // The pattern takes no minus before the degrees, so the sign comes from the letter alone; O
    // (oeste) counts as west like W.
    if (a.hemisferio == u'S' || a.hemisferio == u'W' || a.hemisferio == u'O')
        a.valor = -a.valor;
    return a;
}

bool esLatitud(QChar h) { return h == u'N' || h == u'S'; }

} // namespace

// The three forms are tried one after the other over the whole text, so a valid hemisphere pair
// wins over a signed pair even when it stands later.
TaLecturaCoordenadas taLeerCoordenadas(const QString &texto)
{
    // Degrees [° ] [minutes ' [seconds "]] hemisphere.
    static const QString kAngulo = QStringLiteral(
        R"((\d{1,3}(?:[.,]\d+)?)\s*([°º])?\s*(?:(\d{1,2}(?:[.,]\d+)?)\s*['′’]\s*(?:(\d{1,2}(?:[.,]\d+)?)\s*(?:["″”]|'')\s*)?)?([NSEWO])(?!\w))");
    // kAngulo has five capturing groups, so the two angles start at groups 1 and 6; a group added
    // there shifts the numbers passed to angulo(). Unicode properties make \w cover accented
    // letters, which the lookarounds rely on.
    static const QRegularExpression kHemisferios(QStringLiteral(R"((?<![\w.,]))") + kAngulo + QStringLiteral(R"(\s*[,;]?\s*)") + kAngulo,
                                                 QRegularExpression::UseUnicodePropertiesOption);
    // Signed decimals with a point: split by a comma, a semicolon or blanks.
    static const QRegularExpression kPuntos(
        QStringLiteral(R"((?<![\w.,])([+\-−]?\d{1,3}\.\d+)\s*[°º]?\s*(?:[,;]\s*|\s+)([+\-−]?\d{1,3}\.\d+)\s*[°º]?(?![\w.]))"),
        QRegularExpression::UseUnicodePropertiesOption);
    // Signed decimals with a comma: split by a semicolon, blanks or ", " (never a bare comma,
    // which would leave "19,4326,-99,1332" to guesswork).
    static const QRegularExpression kComas(
        QStringLiteral(R"((?<![\w.,])([+\-−]?\d{1,3},\d+)\s*[°º]?\s*(?:;\s*|,\s+|\s+)([+\-−]?\d{1,3},\d+)\s*[°º]?(?![\w.]|,\d))"),
        QRegularExpression::UseUnicodePropertiesOption);

    bool fuera = false;
    for (auto it = kHemisferios.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto a = angulo(m, 1);
        const auto b = angulo(m, 6);
        // A pair needs one latitude and one longitude, in either order: "99.1332° W, 19.4326° N"
        // gives the same point as the usual order, while two N angles are skipped without counting
        // as out of range.
        if (!a || !b || esLatitud(a->hemisferio) == esLatitud(b->hemisferio))
            continue;
        const Angulo &lat = esLatitud(a->hemisferio) ? *a : *b;
        const Angulo &lon = esLatitud(a->hemisferio) ? *b : *a;
        const TaLecturaCoordenadas r = lat.enRango && lon.enRango ? juzgar(lat.valor, lon.valor)
                                                                  : TaLecturaCoordenadas{Caso::fueraDeRango, {}};
        if (r.caso == Caso::valida)
            return r;
        fuera = true;
    }
    for (const QRegularExpression *patron : {&kPuntos, &kComas}) {
        for (auto it = patron->globalMatch(texto); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const TaLecturaCoordenadas r = juzgar(numero(m.captured(1)), numero(m.captured(2)));
            if (r.caso == Caso::valida)
                return r;
            // The search goes on after a refused pair: "95.0, 10.0" alone ends as fueraDeRango,
            // but a valid pair further on is still returned.
            fuera = true;
        }
    }
    return {fuera ? Caso::fueraDeRango : Caso::ninguna, {}};
}

TaRespuestaGeo TaGeoCoordenadas::responder(const QString &direccion)
{
    const TaLecturaCoordenadas l = taLeerCoordenadas(direccion);
    switch (l.caso) {
    case Caso::valida:
        return TaRespuestaGeo::en({l.punto});
    case Caso::fueraDeRango:
        return TaRespuestaGeo::ninguna(true);
    case Caso::ninguna:
        break;
    }
    return TaRespuestaGeo::sinServicio();
}

// There is no co_await here, so the answer is ready without a wait.
QCoro::Task<TaRespuestaGeo> TaGeoCoordenadas::buscar(QString direccion)
{
    co_return responder(direccion);
}

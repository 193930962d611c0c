/*
 * Turns an attachment's kind, address and times, and a place's text, into what the media views
 * show or ask for, without keeping state. Kinds are matched in enLineaAdjunto alone, and the icon
 * follows from its answer. Sizes, scales and durations are screened for NaN and infinity before
 * they are divided or turned into whole numbers, and place text is percent-encoded before the link
 * is parsed strictly.
 */
#include "work/kit/DisposicionMedios.h"

#include <algorithm>
#include <cmath>

QString tituloAdjunto(const AdjuntoTarea &a)
{
    if (!a.nombre.isEmpty())
        return a.nombre;
    // Lowered first, so capitals inside a word go too: "NOTA larga" becomes "Nota Larga".
    QString r = a.tipo.toLower();
    bool inicio = true;
    for (QChar &c : r) {
        if (c.isSpace()) {
            inicio = true;
            continue;
        }
        if (inicio)
            c = c.toUpper();
        inicio = false;
    }
    return r;
}

QString iconoAdjunto(const QString &tipo)
{
    switch (enLineaAdjunto(tipo)) {
    case EnLineaAdjunto::imagen: return QStringLiteral("photo");
    case EnLineaAdjunto::video: return QStringLiteral("video");
    case EnLineaAdjunto::voz: return QStringLiteral("waveform");
    case EnLineaAdjunto::nada: break;
    }
    return QStringLiteral("paperclip");
}

EnLineaAdjunto enLineaAdjunto(const QString &tipo)
{
    if (tipo == QLatin1String("foto"))
        return EnLineaAdjunto::imagen;
    if (tipo == QLatin1String("video"))
        return EnLineaAdjunto::video;
    if (tipo == QLatin1String("voz"))
        return EnLineaAdjunto::voz;
    return EnLineaAdjunto::nada;
}

std::optional<QUrl> enlaceAdjunto(const QString &url)
{
    if (url.isEmpty())
        return std::nullopt;
    const QUrl u(url, QUrl::StrictMode);
    // A relative address such as "fotos/a.jpg" parses as valid, so the scheme needs its own test.
    if (!u.isValid() || u.scheme().isEmpty())
        return std::nullopt;
    return u;
}

namespace {
double ladoPedido(double lado)
{
    if (!std::isfinite(lado) || lado <= 0)
        return 0;
    // 201 asks for 208, and 208 stays as it is.
    return std::ceil(lado / 8) * 8;
}
} // namespace

QSizeF cajaPedidoImagen(const QSizeF &caja)
{
    return {ladoPedido(caja.width()), ladoPedido(caja.height())};
}

double escalaPedido(double escala)
{
    return std::isfinite(escala) ? std::max(escala, 1.0) : 1.0;
}

double posicionVoz(double segundos)
{
    return std::isfinite(segundos) && segundos > 0 ? segundos : 0;
}

double fraccionVoz(double pos, double dur)
{
    // Written as a negation so that a NaN duration also stops here, before the division.
    if (!(dur > 0) || !std::isfinite(dur))
        return 0;
    return std::clamp(posicionVoz(pos) / dur, 0.0, 1.0);
}

bool finalVoz(double pos, double dur)
{
    // Of 10 s, 9.9 is the end and 9.8 is not. A NaN position compares false, and a clip shorter
    // than 0.15 s is at its end from 0.
    return dur > 0 && std::isfinite(dur) && pos >= dur - 0.15;
}

QString duracionTrabajo(qint64 segundos)
{
    const qint64 s = std::max<qint64>(segundos, 0);
    // 3725 gives "1:02:05" and 65 gives "1:05": the leading field is not padded.
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3").arg(s / 3600).arg((s / 60) % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString tiemposVoz(double pos, double dur)
{
    // Capped before the conversion, since a double beyond the range of qint64 has no defined
    // result. Fractions are dropped, so 4.9 shows as 4.
    const auto entero = [](double x) { return std::isfinite(x) && x > 0 ? qint64(std::min(x, 1e12)) : qint64(0); };
    return duracionTrabajo(entero(pos)) + QStringLiteral(" / ") + duracionTrabajo(entero(dur));
}

QString claveLugar(const QString &lugar)
{
    return lugar.trimmed();
}

// "Café & bar" becomes "Caf%C3%A9%20%26%20bar"; a bare "&" would end the value there.
QString textoEnlaceLugar(const QString &lugar)
{
    // A query value: what a query allows stays, except the separators of its parameters.
    return QString::fromLatin1(QUrl::toPercentEncoding(lugar, QByteArrayLiteral("!$'()*+,-./:;?@_~")));
}

QUrl enlaceGeoLugar(const QString &lugar)
{
    const QUrl u(QStringLiteral("geo:0,0?q=") + textoEnlaceLugar(lugar), QUrl::StrictMode);
    return u.isValid() ? u : QUrl();
}

QUrl enlaceWebLugar(const QString &lugar)
{
    const QUrl u(QStringLiteral("https://www.openstreetmap.org/search?query=") + textoEnlaceLugar(lugar), QUrl::StrictMode);
    return u.isValid() ? u : QUrl();
}

/*
 * Derives the addresses of smaller or lighter copies from the address of a picture or video. For
 * stored objects, recognised by the registered download prefix, conSufijo adds a suffix to the
 * name; for hosted photos urlMiniatura rewrites the size at the end. fijarPrefijoDescarga has to
 * run first, since without a prefix no address counts as stored. TaMiniaturasFallidas keeps, for a
 * limited time, the addresses noted as failed.
 */
#include "model/TaMiniatura.h"

#include <QMutex>
#include <QMutexLocker>

#include <cmath>

namespace {

constexpr double kMargen = 1.25;       // a rung serves up to 1.25 times its size
constexpr double kMaxMiniatura = 1350; // pixels the largest rung still serves
const QString kSufijoVideo = QStringLiteral("__720.mp4");
const QString kSufijoPoster = QStringLiteral("__poster.jpg");

struct Prefijos {
    QMutex mutex;
    QString prefijo;
    QString otraForma; // the same prefix with or without ":443"; empty when none
};

Prefijos &prefijos()
{
    static Prefijos p;
    return p;
}

// After the scheme, `h:443/x/` gives `h/x/` and the other way round. A prefix with another port
// has no second form.
QString otraFormaDe(const QString &prefijo)
{
    const QUrl u(prefijo);
    if (!u.isValid() || u.scheme() != QLatin1String("https") || u.host().isEmpty())
        return {};
    const QString conHost = QStringLiteral("https://") + u.host();
    if (prefijo.startsWith(conHost + QStringLiteral(":443/")))
        return conHost + prefijo.mid(conHost.size() + 4);
    if (prefijo.startsWith(conHost + QLatin1Char('/')))
        return conHost + QStringLiteral(":443") + prefijo.mid(conHost.size());
    return {};
}

// Where the object's name starts in `url`, or -1 when the URL is not a stored object's.
qsizetype inicioNombre(const QString &url)
{
    Prefijos &p = prefijos();
    // Both forms are read under one lock, so they come from the same call to fijarPrefijoDescarga.
    QMutexLocker l(&p.mutex);
    if (p.prefijo.isEmpty())
        return -1;
    if (url.startsWith(p.prefijo))
        return p.prefijo.size();
    if (!p.otraForma.isEmpty() && url.startsWith(p.otraForma))
        return p.otraForma.size();
    return -1;
}

bool esFotoAlojada(const QUrl &u)
{
    return u.scheme() == QLatin1String("https") && u.host().endsWith(QLatin1String(".googleusercontent.com"));
}

QString texto(const QUrl &u)
{
    return u.toString(QUrl::FullyEncoded);
}

// Falls back to the original when there is no new text, when it is the same, or when it does not
// parse.
QUrl siCambia(const QUrl &original, const std::optional<QString> &nuevo)
{
    if (!nuevo || *nuevo == texto(original))
        return original;
    const QUrl u(*nuevo, QUrl::StrictMode);
    return u.isValid() ? u : original;
}

} // namespace

namespace TaMiniatura {

const QStringList &sufijosDerivados()
{
    static const QStringList s = [] {
        QStringList l;
        for (int p : kPeldanos)
            l << QStringLiteral("__") + QString::number(p);
        l << kSufijoVideo << kSufijoPoster;
        return l;
    }();
    return s;
}

void fijarPrefijoDescarga(const QString &prefijo)
{
    Prefijos &p = prefijos();
    QMutexLocker l(&p.mutex);
    p.prefijo = prefijo;
    p.otraForma = otraFormaDe(prefijo);
}

QString prefijoDescarga()
{
    Prefijos &p = prefijos();
    QMutexLocker l(&p.mutex);
    return p.prefijo;
}

QString prefijoDescargaDe(const QUrl &servicio, const QByteArray &clave)
{
    QString base = servicio.toString(QUrl::FullyEncoded);
    // Trailing slashes go first, so joining the path does not double them.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!clave.isEmpty())
        base += QStringLiteral("/k/") + QString::fromLatin1(clave);
    return base + QStringLiteral("/almacen/o/");
}

// Up to 64 gives 256 and up to 133 gives 400, whatever the scale. Beyond that the scale counts:
// 600 at scale 2 is 1200 pixels, within 1350, so 1080; 700 at scale 2 is 1400, so none.
// `siempreMiniatura` skips that last limit.
std::optional<int> lado(QSizeF caja, double escala, bool siempreMiniatura)
{
    const double m = std::max(caja.width(), caja.height());
    if (!std::isfinite(m) || m <= 0)
        return std::nullopt;
    if (m <= 64)
        return 256;
    if (m <= 133)
        return 400;
    if (siempreMiniatura)
        return 1080;
    // A scale below 1, or one that is not finite, counts as 1.
    const double p = (std::isfinite(escala) && escala >= 1) ? m * escala : m;
    if (p <= kMaxMiniatura)
        return 1080;
    return std::nullopt;
}

// Gives the first rung above `actual` that covers `pixeles` with the margin (400 covers up to
// 500), else the last rung above it, or none when there is no higher one. This needs kPeldanos in
// ascending order.
std::optional<int> siguiente(int actual, double pixeles)
{
    std::optional<int> ultimo;
    for (int p : kPeldanos) {
        if (p <= actual)
            continue;
        ultimo = p;
        if (p * kMargen >= pixeles)
            return p;
    }
    return ultimo;
}

bool esNombreDeMiniatura(QStringView nombre)
{
    for (const QString &s : sufijosDerivados()) {
        if (nombre.endsWith(s))
            return true;
    }
    return false;
}

// None means the address is not a stored object's. The same address means nothing was added,
// because the name is empty or already carries a derived suffix, which must not be doubled.
std::optional<QString> conSufijo(const QString &url, const QString &sufijo)
{
    const qsizetype inicio = inicioNombre(url);
    if (inicio < 0)
        return std::nullopt;
    qsizetype fin = url.indexOf(QLatin1Char('?'), inicio);
    if (fin < 0)
        fin = url.size();
    const QStringView nombre = QStringView(url).mid(inicio, fin - inicio);
    if (nombre.isEmpty() || esNombreDeMiniatura(nombre))
        return url;
    QString r = url;
    // The suffix goes before the query: `foto?t=1` with `__400` becomes `foto__400?t=1`.
    r.insert(fin, sufijo);
    return r;
}

} // namespace TaMiniatura

QString urlMiniatura(const QString &url, int lado)
{
    if (std::find(TaMiniatura::kPeldanos.begin(), TaMiniatura::kPeldanos.end(), lado) == TaMiniatura::kPeldanos.end())
        return url;
    if (auto r = TaMiniatura::conSufijo(url, QStringLiteral("__") + QString::number(lado)))
        return *r;
    if (!esFotoAlojada(QUrl(url)))
        return url;
    // For size 400, an ending `=s96-c` loses `-c` and then `96`, which leaves `=s`, and becomes
    // `=s400-c`. Without digits or without `=s` the address stays as it was.
    QString resto = url;
    if (resto.endsWith(QLatin1String("-c")))
        resto.chop(2);
    qsizetype digitos = 0;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps only the ASCII ones.
    while (digitos < resto.size() && resto.at(resto.size() - 1 - digitos).isDigit() &&
           resto.at(resto.size() - 1 - digitos).unicode() < 128)
        ++digitos;
    resto.chop(digitos);
    if (digitos == 0 || !resto.endsWith(QLatin1String("=s")))
        return url;
    return resto + QString::number(lado) + QStringLiteral("-c");
}

QUrl urlMiniatura(const QUrl &url, int lado)
{
    const QString antes = texto(url);
    const QString r = urlMiniatura(antes, lado);
    return r == antes ? url : siCambia(url, r);
}

QUrl urlVideoLigero(const QUrl &url)
{
    return siCambia(url, TaMiniatura::conSufijo(texto(url), kSufijoVideo));
}

QUrl urlPosterVideo(const QUrl &url)
{
    return siCambia(url, TaMiniatura::conSufijo(texto(url), kSufijoPoster));
}

std::optional<QUrl> urlPosterParaPintar(const QString &url, bool verUnaVez)
{
    if (verUnaVez)
        return std::nullopt;
    const std::optional<QString> r = TaMiniatura::conSufijo(url, kSufijoPoster);
    // Unlike urlPosterVideo, this gives none instead of the address it received, so a video's own
    // address is not handed over as a picture.
    if (!r || *r == url)
        return std::nullopt;
    const QUrl u(*r, QUrl::StrictMode);
    if (!u.isValid())
        return std::nullopt;
    return u;
}

void TaMiniaturasFallidas::apuntar(const QUrl &url, const QDateTime &ahora)
{
    // Expired entries are cleared only once the table has outgrown kPodarDesde, so a smaller table
    // costs just the insert. Entries still in force stay, whatever the size.
    if (hasta.size() > kPodarDesde) {
        for (auto it = hasta.begin(); it != hasta.end();) {
            if (it.value() > ahora)
                ++it;
            else
                it = hasta.erase(it);
        }
    }
    // Noting the same address again replaces its entry and restarts its term.
    hasta.insert(texto(url), ahora.addMSecs(kDuracionMs));
}

bool TaMiniaturasFallidas::vigente(const QUrl &url, const QDateTime &ahora) const
{
    const auto it = hasta.constFind(texto(url));
    // At the exact moment of expiry the entry no longer counts, as in the clearing done by
    // apuntar.
    return it != hasta.constEnd() && it.value() > ahora;
}

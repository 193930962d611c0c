/*
 * Holds the fixed colour and icon tables with their lookups, and works out the main colours of a
 * logo. A saved logo is downloaded on the calling thread with caps on time and size, then decoded
 * and counted on a background pool. The count groups similar pixels into buckets, ranks the
 * buckets by size and keeps up to four averages that are clearly apart. The lookups share tables
 * built once on first use, and an unknown key gets a fallback instead of an error. Table order
 * matters where keys are listed for pickers or chosen by a hash.
 */
#include "company/resumen/ColoresEmpresa.h"

#include "company/comun/RegistrosEmpresa.h"

#include "platform/base/HilosFondo.h"
#include "theme/color/TaColor.h"

#include <QBuffer>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent>

#include <QCoroFuture>
#include <QCoroNetworkReply>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

const QList<TaMuestraColorEmpresa> &kTaPaletaColorEmpresa()
{
    static const QList<TaMuestraColorEmpresa> p{
        {0xFF0B6E9E, QStringLiteral("Azul océano")},   {0xFF0B5FBF, QStringLiteral("Azul rey")},
        {0xFF1F3FD1, QStringLiteral("Azul cobalto")},  {0xFF0E3562, QStringLiteral("Azul marino")},
        {0xFF007A7A, QStringLiteral("Turquesa")},      {0xFF0C7C52, QStringLiteral("Verde esmeralda")},
        {0xFF2F7A24, QStringLiteral("Verde")},         {0xFF5E6A12, QStringLiteral("Verde oliva")},
        {0xFF8D6608, QStringLiteral("Dorado")},        {0xFFA35900, QStringLiteral("Naranja")},
        {0xFFC3411C, QStringLiteral("Terracota")},     {0xFFC62828, QStringLiteral("Rojo")},
        {0xFF6F2025, QStringLiteral("Guinda")},        {0xFFC2185B, QStringLiteral("Frambuesa")},
        {0xFFA8456F, QStringLiteral("Rosa")},          {0xFF9C1C7E, QStringLiteral("Fucsia")},
        {0xFF5A2B5A, QStringLiteral("Ciruela")},       {0xFF8E24AA, QStringLiteral("Morado")},
        {0xFF5E35B1, QStringLiteral("Violeta")},       {0xFF3949AB, QStringLiteral("Índigo")},
        {0xFF546E7A, QStringLiteral("Gris azulado")},  {0xFF6D4C41, QStringLiteral("Café")},
        {0xFF212121, QStringLiteral("Negro")},
    };
    return p;
}

// Several names here repeat those of the offered palette with other values: "Turquesa" is 00A3A3
// here and 007A7A there. A name therefore does not identify a colour; compare the values.
const QList<TaMuestraColorEmpresa> &kTaColoresEmpresaAnteriores()
{
    static const QList<TaMuestraColorEmpresa> p{
        {0xFF1F7AE0, QStringLiteral("Azul")},     {0xFF00A3A3, QStringLiteral("Turquesa")},
        {0xFF0E8F5E, QStringLiteral("Verde esmeralda")}, {0xFF3C9D2F, QStringLiteral("Verde")},
        {0xFFB8860B, QStringLiteral("Dorado")},   {0xFFE07A00, QStringLiteral("Naranja")},
        {0xFFD9481F, QStringLiteral("Terracota")},
    };
    return p;
}

QString taNombreColorEmpresa(std::optional<quint32> argb)
{
    if (!argb)
        return QStringLiteral("El azul de Tandelo");
    // The offered palette goes first, so its name wins if both tables ever hold the same value.
    // The top byte is masked off: 0x000B6E9E and 0xFF0B6E9E both give "Azul océano".
    for (const auto *tabla : {&kTaPaletaColorEmpresa(), &kTaColoresEmpresaAnteriores()})
        for (const TaMuestraColorEmpresa &m : *tabla)
            if ((m.argb & 0xFFFFFF) == (*argb & 0xFFFFFF))
                return m.nombre;
    return QStringLiteral("El color del logo");
}

namespace {

int redondear(double x)
{
    return int(std::lround(x));   // halves away from zero
}

} // namespace

// Counts the pixels in buckets of similar hue, saturation and lightness, then averages the fullest
// buckets. Grey, nearly white, nearly black and mostly transparent pixels are not counted, so a
// purely black logo gives an empty list.
QList<quint32> taColoresDeLogo(const QByteArray &datos)
{
    QBuffer b;
    b.setData(datos);
    if (!b.open(QIODevice::ReadOnly))
        return {};
    QImageReader lector(&b);
    lector.setAutoTransform(true);
    // The size is asked for before decoding, so a large image can be reduced while it is read; an
    // image whose size the reader can't tell is refused here.
    const QSize original = lector.size();
    if (!original.isValid() || original.isEmpty())
        return {};
    // The orientation may swap the sides; the longest side is at most 64 either way.
    const QSize escala = original.scaled(QSize(64, 64), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // Small images are read as they are, never enlarged. For a 1000 × 1 strip the scaled height
    // comes out as 0, which expandedTo raises to 1.
    if (original.width() > 64 || original.height() > 64)
        lector.setScaledSize(escala);
    QImage img = lector.read();
    if (img.isNull())
        return {};
    // Bounds the pixel loop even if the decoded image is still larger than asked.
    if (img.width() > 64 || img.height() > 64)
        img = img.scaled(QSize(64, 64), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // This format lays the bytes out as R, G, B, A on any platform, which the p[0] to p[3] reads
    // below rely on.
    img = img.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const int w = img.width();
    const int h = img.height();
    if (w <= 0 || h < 1)
        return {};
    // The pixel count and the channel sums of one bucket; the sums become its average colour.
    struct Cubeta {
        int n = 0;
        double r = 0, g = 0, b = 0;
    };
    std::map<int, Cubeta> cubetas;
    for (int y = 0; y < h; ++y) {
        const uchar *fila = img.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const uchar *p = fila + 4 * x;
            const int a = p[3];
            // Skipping alpha below 128 also keeps the divisions below away from zero.
            if (a < 128)
                continue;
            // Undoes the premultiplication: a stored 64 with alpha 128 is 127.5, rounded to 128.
            // The cap holds a result that rounding pushes past 255.
            const int r = std::min(255, redondear(p[0] * 255.0 / a));
            const int g = std::min(255, redondear(p[1] * 255.0 / a));
            const int bl = std::min(255, redondear(p[2] * 255.0 / a));
            const double rf = r / 255.0, gf = g / 255.0, bf = bl / 255.0;
            const double mx = std::max({rf, gf, bf});
            const double mn = std::min({rf, gf, bf});
            // Saturation as spread over the maximum, not the HSL one; pure black has a maximum of
            // 0 and would otherwise divide by zero.
            const double s = mx == 0 ? 0 : (mx - mn) / mx;
            const TaHsl hsl = taRgbAHsl(rf, gf, bf);
            const double l = hsl.l;
            if (s < 0.15 || l > 0.86 || l < 0.12)
                continue;
            // 24 hue steps of 15 degrees and four steps each for saturation and lightness. The
            // clamps bring the upper ends back in: a saturation of 1 gives 4, held at 3.
            const int hb = std::clamp(int(hsl.h / 15), 0, 23);
            const int sb = std::clamp(int(std::floor(s * 4)), 0, 3);
            const int lb = std::clamp(int(std::floor(l * 4)), 0, 3);
            // One number per bucket, with the hue in the hundreds. For (11, 110, 158) the hue is
            // near 200, the saturation 0.93 and the lightness 0.33, so the steps 13, 3 and 1 give
            // key 1331.
            Cubeta &c = cubetas[hb * 100 + sb * 10 + lb];
            ++c.n;
            c.r += r;
            c.g += g;
            c.b += bl;
        }
    }
    if (cubetas.empty())
        return {};
    std::vector<std::pair<int, Cubeta>> orden(cubetas.begin(), cubetas.end());
    // Fullest bucket first, and the lower key on a tie, so the same pixels always give the same
    // order.
    std::stable_sort(orden.begin(), orden.end(), [](const auto &a, const auto &b) {
        return a.second.n != b.second.n ? a.second.n > b.second.n : a.first < b.first;
    });
    // A tenth of the fullest bucket, rounded up: 95 pixels give 10. It is at least 1, and front()
    // is valid because an empty map has already returned.
    const int umbral = (orden.front().second.n + 9) / 10;
    QList<quint32> elegidos;
    QList<std::array<int, 3>> rgb;
    for (const auto &[clave, c] : orden) {
        (void)clave;
        // The buckets are sorted by count, so the rest are below the threshold too.
        if (c.n < umbral)
            break;
        const int r = std::clamp(redondear(c.r / c.n), 0, 255);
        const int g = std::clamp(redondear(c.g / c.n), 0, 255);
        const int bl = std::clamp(redondear(c.b / c.n), 0, 255);
        // Neighbouring buckets can average to nearly the same colour. One closer than 48 (48² =
        // 2304) to a colour already chosen is dropped: (200, 30, 30) and (220, 50, 50) are 1200
        // apart, so only the fuller bucket's colour stays.
        const bool cerca = std::any_of(rgb.begin(), rgb.end(), [&](const std::array<int, 3> &o) {
            const int dr = r - o[0], dg = g - o[1], db = bl - o[2];
            return dr * dr + dg * dg + db * db <= 2303;
        });
        if (cerca)
            continue;
        rgb.append({r, g, bl});
        elegidos.append(0xFF000000u + quint32(r) * 65536u + quint32(g) * 256u + quint32(bl));
        if (elegidos.size() == 4)
            break;
    }
    return elegidos;
}

// The address is taken by value because the coroutine outlives the call that started it. Each
// failure ends in an empty list, so a caller can't tell it from a logo without usable colours.
QCoro::Task<QList<quint32>> taColoresDelLogoGuardado(QNetworkAccessManager &red, QString url, int topeMs)
{
    const QUrl u(url.trimmed());
    const QString esquema = u.scheme().toLower();
    if (url.trimmed().isEmpty() || !u.isValid() || (esquema != QLatin1String("https") && esquema != QLatin1String("http")) ||
        u.host().isEmpty())
        co_return {};
    QNetworkRequest pedido(u);
    pedido.setTransferTimeout(topeMs);
    // Guarded, because the reply can be destroyed while the coroutine is suspended; the timer and
    // the progress handler use it as their context and go with it.
    QPointer<QNetworkReply> r = red.get(pedido);
    // A server that trickles its answer never ends the transfer's own inactivity timer: the whole
    // download has one cap too.
    QTimer::singleShot(topeMs, r, [r] {
        if (r && r->isRunning())
            r->abort();
    });
    // Bigger than the cap: stopped as soon as it says so, or as soon as it goes past it.
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [r](qint64 recibido, qint64 total) {
        if (r && (recibido > kTopeLogoBytes || total > kTopeLogoBytes))
            r->abort();
    });
    // An abort from either cap also finishes the reply, with an error, so the wait ends and the
    // checks below return nothing.
    co_await r.data();
    if (!r)
        co_return {};
    // A reply without a status attribute reads as 0 and is judged by its error alone.
    const int estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool bien = r->error() == QNetworkReply::NoError && (estado == 0 || (estado >= 200 && estado <= 299));
    const QByteArray datos = bien ? r->readAll() : QByteArray();
    r->deleteLater();
    // The size is checked again on the bytes actually read, whatever the progress signal reported.
    if (!bien || datos.isEmpty() || datos.size() > kTopeLogoBytes)
        co_return {};
    // Whatever the decode throws (an allocation) is no colour: never an exception on the GUI thread.
    QFuture<QList<quint32>> f = QtConcurrent::run(hilosFondo(), [datos]() -> QList<quint32> {
        try {
            return taColoresDeLogo(datos);
        } catch (...) {
            return {};
        }
    });
    // The worker holds its own copy of the bytes and touches nothing of this coroutine, which
    // stays suspended here without blocking its thread.
    co_await f;
    co_return f.result();
}

const QStringList &kClavesColorCatalogoEmp()
{
    static const QStringList l{QStringLiteral("azul"), QStringLiteral("verde"), QStringLiteral("naranja"),
                               QStringLiteral("morado"), QStringLiteral("rojo"), QStringLiteral("cian"),
                               QStringLiteral("amarillo"), QStringLiteral("marca")};
    return l;
}

TaColor colorCatalogoDeClave(const QString &clave)
{
    // Dark value first, as taDinamico takes them.
    static const QHash<QString, std::pair<quint32, quint32>> c{
        {QStringLiteral("azul"), {0xFF0091FF, 0xFF0088FF}},     {QStringLiteral("verde"), {0xFF30D158, 0xFF34C759}},
        {QStringLiteral("naranja"), {0xFFFF9230, 0xFFFF8D28}},  {QStringLiteral("morado"), {0xFFDB34F2, 0xFFCB30E0}},
        {QStringLiteral("rojo"), {0xFFFF4245, 0xFFFF383C}},     {QStringLiteral("cian"), {0xFF2DD4BF, 0xFF14B8A6}},
        {QStringLiteral("amarillo"), {0xFFFFD600, 0xFFFFCC00}},
    };
    // "marca" has no row on purpose: it takes the same path as an unknown key and gets the accent.
    const auto it = c.constFind(clave);
    return it == c.cend() ? TaColor::marca() : taDinamico(it->first, it->second);
}

QString colorFallbackPorNombreEmp(const QString &nombre)
{
    if (nombre.isEmpty())
        return QStringLiteral("cian");
    quint32 h = 2166136261u;
    for (const char b : nombre.toUtf8()) {
        // The cast to an unsigned byte matters: where char is signed, an accented letter's bytes
        // would extend their sign into the upper bits and change the hash.
        h ^= quint32(quint8(b));
        h *= 16777619u;
    }
    // The mask gives 0 to 7, which fits the list's eight keys exactly. The name "a" hashes to
    // 0xE40C292C, whose low bits are 4: "rojo". Reordering or resizing that list changes the
    // colour of names already in use.
    return kClavesColorCatalogoEmp().at(qsizetype(h & 7u));
}

namespace {

// The single source for both the picker's order and the key lookup, so a new icon needs one row
// here.
const QList<std::pair<QString, QString>> &iconosCatalogo()
{
    static const QList<std::pair<QString, QString>> l{
        {"edificio", "building.2.fill"},     {"capas", "square.stack.3d.up.fill"}, {"ubicacion", "mappin.and.ellipse"},
        {"maletin", "briefcase.fill"},       {"personas", "person.2.fill"},        {"engrane", "gearshape.fill"},
        {"grafica", "chart.bar.fill"},       {"megafono", "speaker.wave.2.fill"},  {"carrito", "cart.fill"},
        {"corazon", "heart.fill"},           {"estrella", "star.fill"},            {"rayo", "bolt.fill"},
        {"llave", "wrench.fill"},            {"cubo", "shippingbox.fill"},         {"documento", "doc.text.fill"},
        {"globo", "globe"},                  {"escudo", "shield.fill"},            {"foco", "lightbulb.fill"},
        {"martillo", "hammer.fill"},         {"telefono", "phone.fill"},           {"sobre", "envelope.fill"},
        {"etiqueta", "tag.fill"},            {"calendario", "calendar"},           {"candado", "lock.fill"},
    };
    return l;
}

} // namespace

const QStringList &kClavesIconoCatalogoEmp()
{
    static const QStringList l = [] {
        QStringList r;
        for (const auto &[clave, simbolo] : iconosCatalogo())
            r.append(clave);
        return r;
    }();
    return l;
}

QString iconoCatalogoDeClave(const QString &clave)
{
    // The same pairs as a hash for lookup; the list stays apart because a QHash keeps no order.
    static const QHash<QString, QString> m = [] {
        QHash<QString, QString> r;
        for (const auto &[k, simbolo] : iconosCatalogo())
            r.insert(k, simbolo);
        return r;
    }();
    return m.value(clave, QStringLiteral("square.stack.3d.up.fill"));
}

// Goes through the icon keys instead of naming symbols, so a symbol changed in the table changes
// here too.
QString iconoCatalogoPorOmision(const QString &campo)
{
    if (campo == u"sucursales")
        return iconoCatalogoDeClave(QStringLiteral("ubicacion"));
    if (campo == u"departamentos")
        return iconoCatalogoDeClave(QStringLiteral("personas"));
    if (campo == u"puestos")
        return iconoCatalogoDeClave(QStringLiteral("maletin"));
    return iconoCatalogoDeClave(QStringLiteral("capas"));
}

// The field's own symbol is used only when the key is empty. A key that is set but unknown gives
// the layers, even for "sucursales".
QString ItemCatalogoEmp::icono(const QString &campo) const
{
    return iconoClave.isEmpty() ? iconoCatalogoPorOmision(campo) : iconoCatalogoDeClave(iconoClave);
}

TaColor colorTipoRegistro(bool decision)
{
    return decision ? TaColor::morado() : TaColor::naranja();
}

TaColor WikiTipo::color(const QString &tipo)
{
    static const QHash<QString, std::pair<quint32, quint32>> c{
        {QStringLiteral("politica"), {0xFFDB34F2, 0xFFCB30E0}},      {QStringLiteral("procedimiento"), {0xFFFF9230, 0xFFFF8D28}},
        {QStringLiteral("manual"), {0xFF30D158, 0xFF34C759}},        {QStringLiteral("faq"), {0xFF2DD4BF, 0xFF14B8A6}},
        {QStringLiteral("aviso"), {0xFFFF4245, 0xFFFF383C}},         {QStringLiteral("recurso"), {0xFFFFD600, 0xFFFFCC00}},
    };
    const auto it = c.constFind(tipo);
    // The fallback blue is the same pair as the catalogue's "azul".
    return it == c.cend() ? taDinamico(0xFF0091FF, 0xFF0088FF) : taDinamico(it->first, it->second);
}

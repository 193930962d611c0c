#pragma once
// Names of the derived copies of stored photos and videos. Beside every stored object sit
// smaller copies named by appending a fixed suffix to the object's name: three thumbnails
// ("__256", "__400", "__1080"), a light video ("__720.mp4") and a video's poster frame
// ("__poster.jpg"). These rules choose the thumbnail a box needs, turn a stored object's
// download URL into a derived copy's URL (the suffix goes after the name, before the "?"),
// and remember for ten minutes which URLs failed to load. Pure, except the download prefix,
// which is a setting of the deployment (fijarPrefijoDescarga) and is read under a lock, so
// any thread may call these functions.
#include <QDateTime>
#include <QHash>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <optional>

namespace TaMiniatura {

// The thumbnail ladder, in pixels of the longer side.
inline constexpr std::array<int, 3> kPeldanos = {256, 400, 1080};

// "__256", "__400", "__1080", "__720.mp4", "__poster.jpg", in this order.
const QStringList &sufijosDerivados();

// What every download URL of the deployment's object storage starts with (ending in "/o/").
// Empty (the default): no URL is a stored object's. An https prefix is also recognised with
// the explicit port 443 (and one written with ":443" also without it).
void fijarPrefijoDescarga(const QString &prefijo);
QString prefijoDescarga();
// The prefix of the app's own service at `servicio` (http://127.0.0.1:port or a standalone
// service's address): "<servicio>/almacen/o/", or "<servicio>/k/<clave>/almacen/o/" when the
// service asks for a key (the download URLs it hands out carry it in their path). The result
// holds the key: keep it in memory, never log it.
QString prefijoDescargaDe(const QUrl &servicio, const QByteArray &clave);

// The rung a box of `caja` points at `escala` needs, or none for the full image.
std::optional<int> lado(QSizeF caja, double escala, bool siempreMiniatura = false);
// The next rung to try when `actual` proved too small for `pixeles`, or none.
std::optional<int> siguiente(int actual, double pixeles);
// The URL of the derived copy `sufijo` of a stored object's URL; the URL unchanged when its
// name is empty or already a derived name; none when it is not a stored object's URL.
std::optional<QString> conSufijo(const QString &url, const QString &sufijo);
// The name ends with one of sufijosDerivados().
bool esNombreDeMiniatura(QStringView nombre);

} // namespace TaMiniatura

// The thumbnail of rung `lado` (256, 400 or 1080; any other rung leaves the URL as it is):
// a stored object's derived copy, or a hosted profile photo's "=s<lado>-c" size.
QString urlMiniatura(const QString &url, int lado);
QUrl urlMiniatura(const QUrl &url, int lado);
// The light copy and the poster frame of a stored video, or the URL itself.
QUrl urlVideoLigero(const QUrl &url);
QUrl urlPosterVideo(const QUrl &url);
// The poster to draw for a video message: none for a view-once message, for a URL that is not
// a stored object's, or for one that already names a derived copy.
std::optional<QUrl> urlPosterParaPintar(const QString &url, bool verUnaVez);

// URLs that failed to load, remembered for 10 minutes so a missing copy is not asked for again
// and again. A plain value; its owner keeps it.
struct TaMiniaturasFallidas {
    static constexpr qint64 kDuracionMs = 600'000;
    static constexpr int kPodarDesde = 200;

    QHash<QString, QDateTime> hasta; // absolute URL -> failed until

    void apuntar(const QUrl &url, const QDateTime &ahora);
    bool vigente(const QUrl &url, const QDateTime &ahora) const;
};

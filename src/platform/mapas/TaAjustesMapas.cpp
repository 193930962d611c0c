/*
 * Turns the stored settings into the addresses and credit the maps use. desde() passes both
 * addresses through web(), which separates an absent key, meaning the default, from one that turns
 * the service off.
 */
#include "platform/mapas/TaAjustesMapas.h"

#include "platform/base/Registro.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

// The value under `clave`: the default when absent, empty when turned off or not a web address.
QString web(const QSettings &ajustes, const char *clave, const QString &porOmision)
{
    const QString k = QLatin1String(clave);
    if (!ajustes.contains(k))
        return porOmision;
    const QString v = ajustes.value(k).toString().trimmed();
    if (v.isEmpty() || v.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
        return {};
    const QUrl u(v);
    const QString esquema = u.scheme().toLower();
    if ((esquema != u"https" && esquema != u"http") || u.host().isEmpty()) {
        // Names the setting but not its value, since an address may carry a service's key.
        qCWarning(lcPlatform).noquote() << QStringLiteral("%1 no es una dirección web: los mapas no la usan").arg(k);
        return {};
    }
    return v;
}

} // namespace

QUrl TaAjustesMapas::geocodificadorPorOmision()
{
    return QUrl(QStringLiteral("https://nominatim.openstreetmap.org/search"));
}

QString TaAjustesMapas::teselasPorOmision()
{
    return QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
}

QString TaAjustesMapas::atribucionPorOmision()
{
    return QStringLiteral("© colaboradores de OpenStreetMap");
}

TaAjustesMapas TaAjustesMapas::apagados()
{
    TaAjustesMapas a;
    a.atribucion = atribucionPorOmision();
    return a;
}

TaAjustesMapas TaAjustesMapas::desde(const QSettings &ajustes)
{
    TaAjustesMapas a;
    const QString geo = web(ajustes, kClaveGeocodificador, geocodificadorPorOmision().toString());
    if (!geo.isEmpty())
        a.geocodificador = QUrl(geo);
    a.teselas = web(ajustes, kClaveTeselas, teselasPorOmision());
    // The credit skips web(), so "no" here would be shown literally.
    a.atribucion = ajustes.value(QLatin1String(kClaveAtribucion), atribucionPorOmision()).toString();
    return a;
}

QByteArray TaAjustesMapas::agente()
{
    // Without a version the agent begins "Tandelo/0", so the product part stays well formed.
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral("0");
    return QByteArrayLiteral("Tandelo/") + version.toUtf8() + QByteArrayLiteral(" (cliente de escritorio para Linux)");
}

#include "model/mensajes/TaEscribiendo.h"

#include "platform/base/Reloj.h"
#include "platform/db/Path.h"

namespace {

constexpr qint64 kFrescoMs = 6000;
// How far ahead of this computer's clock a mark still counts (the service's time is brought to
// this clock, and it may have moved since it was measured); one further ahead was written so to
// stay up for good.
constexpr qint64 kAdelantoMs = 5 * 60 * 1000;

void tomar(QMap<QString, QDateTime> &r, const QMap<QString, QDateTime> &marcas, const QString &yo,
           const QDateTime &ahora)
{
    for (auto it = marcas.cbegin(); it != marcas.cend(); ++it) {
        const QDateTime marca = DesfaseServicio::aLocal(it.value());   // on this machine's clock
        if (it.key() == yo || !marca.isValid() || marca.msecsTo(ahora) <= -kAdelantoMs)
            continue;
        auto hay = r.find(it.key());
        if (hay == r.end())
            r.insert(it.key(), marca);
        else if (marca >= hay.value())
            hay.value() = marca;
    }
}

} // namespace

QMap<QString, QDateTime> taJuntarEscribiendo(const QMap<QString, QDateTime> &campo,
                                             const QMap<QString, QDateTime> &sub, const QString &yo,
                                             const QDateTime &ahora)
{
    QMap<QString, QDateTime> r;
    tomar(r, campo, yo, ahora);
    tomar(r, sub, yo, ahora);
    for (auto it = r.begin(); it != r.end();) {
        if (it.value().msecsTo(ahora) < kFrescoMs)
            ++it;
        else
            it = r.erase(it);
    }
    return r;
}

namespace TaEscribiendoPuesto {

QSet<QString> &rutas()
{
    static QSet<QString> r;
    return r;
}

} // namespace TaEscribiendoPuesto

void taEscribiendoSoltar(const QString &rutaChat, const QString &uid,
                         const std::function<void(const QString &rutaDocumento)> &borrar)
{
    // A uid that is not a document id ("a/b", "..") would address another
    // document: nothing is sent for it.
    if (uid.isEmpty() || rutaChat.isEmpty() || !db::Path::isValidId(uid.toStdString()))
        return;
    if (!TaEscribiendoPuesto::rutas().remove(rutaChat))
        return;
    if (borrar)
        borrar(rutaChat + QStringLiteral("/escribiendo/") + uid);
}

/*
 * Turns a title and bytes into a file that another program can open, saves bytes to a chosen path,
 * and builds a mail address. escribir joins the naming and folder functions, while guardarEn and
 * correo stand alone.
 */
#include "media/visor/TaArchivoCompartido.h"

#include "media/TaCarpetaPrivada.h"
#include "media/visor/TaFiltroURL.h"

#include <QDir>
#include <QSaveFile>
#include <QUrlQuery>

#include <unistd.h>

namespace TaArchivoCompartido {

QString nombreArchivo(const QString &nombre)
{
    QString n = nombre;
    n.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
    n = n.trimmed();
    return n.isEmpty() ? QStringLiteral("Tandelo") : n;
}

QString carpeta()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("tandelo-exportes-") + QString::number(::getuid()));
}

std::optional<QString> escribir(const QString &nombre, const QString &extension, const QByteArray &bytes)
{
    QString ext = extension.trimmed();
    // Leading points go so that only one is put back: "Ventas 3/4" with ".pdf" becomes "Ventas
    // 3-4.pdf", and an extension of only points counts as none.
    while (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    const QString archivo = TaFiltroURL::nombreEnDisco(nombreArchivo(nombre) + (ext.isEmpty() ? QString() : QLatin1Char('.') + ext));
    const QString dir = carpeta();
    if (!TaCarpetaPrivada::escribir(dir, archivo, bytes))
        return std::nullopt;
    // Built from the same cleaned name that was written, which may differ from the one given.
    return QDir(dir).filePath(archivo);
}

std::optional<QString> guardarEn(const QString &ruta, const QByteArray &bytes)
{
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    // After a short write commit() is not reached, and QSaveFile drops its temporary file, leaving
    // an earlier file at ruta untouched.
    if (f.write(bytes) != bytes.size() || !f.commit())
        return f.errorString();
    return std::nullopt;
}

QUrl correo(const QString &asunto, const QString &cuerpo)
{
    // Encoded before they go in: a query item takes "&", "=", "+" and "#" as they are.
    QUrl url(QStringLiteral("mailto:"));
    QUrlQuery q;
    if (!asunto.isEmpty())
        q.addQueryItem(QStringLiteral("subject"), QString::fromUtf8(QUrl::toPercentEncoding(asunto)));
    q.addQueryItem(QStringLiteral("body"), QString::fromUtf8(QUrl::toPercentEncoding(cuerpo)));
    url.setQuery(q);
    return url;
}

} // namespace TaArchivoCompartido

/*
 * Reads the stored attachment array into records ready to display, deriving each one's name, size,
 * family and detail line. The family is worked out from the visible name and the MIME text, and it
 * in turn selects the icon and tint. Unusable entries are dropped, while missing details only
 * leave fields empty or at a fallback.
 */
#include "feed/FeedAdjunto.h"

#include "media/subidas/TaAlmacenamiento.h"
#include "media/visor/TaCacheVisor.h"
#include "model/LectorCampos.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <cmath>

using namespace LectorCampos;

namespace {

// "informe.tar.gz" gives "gz", ".pdf" gives "pdf", and both "nota." and "nota" give empty text.
// Case is kept, so callers convert it as they need.
QString extension(const QString &nombre)
{
    // The text after the last dot of the last path component.
    const QString ultimo = nombre.section(QLatin1Char('/'), -1);
    const qsizetype punto = ultimo.lastIndexOf(QLatin1Char('.'));
    if (punto < 0)
        return {};
    return ultimo.mid(punto + 1);
}

// Exact comparison: the text must already be in lower case, like the lists.
bool en(const QString &e, std::initializer_list<const char *> lista)
{
    for (const char *x : lista)
        if (e == QLatin1String(x))
            return true;
    return false;
}

} // namespace

// The first match wins, so order matters. A listed extension beats the MIME type: "plano.dwg" is
// diseno even when its MIME type starts with "image/".
FeedFamiliaArchivo feedFamiliaDe(const QString &nombre, const QString &mime)
{
    using F = FeedFamiliaArchivo;
    const QString e = extension(nombre).toLower();
    if (e == QLatin1String("pdf"))
        return F::pdf;
    if (en(e, {"xls", "xlsx", "xlsm", "csv", "tsv", "numbers", "ods"}))
        return F::tabla;
    if (en(e, {"ppt", "pptx", "key", "odp"}))
        return F::presentacion;
    if (en(e, {"doc", "docx", "rtf", "pages", "odt", "epub"}))
        return F::documento;
    if (en(e, {"zip", "rar", "7z", "tar", "gz", "tgz", "bz2", "xz", "iso", "dmg"}))
        return F::comprimido;
    if (en(e, {"psd", "psb", "ai", "eps", "indd", "idml", "sketch", "fig", "xd", "dwg", "dxf", "dwf", "step", "stp",
               "iges", "igs", "stl", "obj", "3mf", "gltf", "glb", "usdz", "skp", "ifc", "xcf"}))
        return F::diseno;

    // Takes the first non-empty piece between semicolons, dropping parameters: "text/plain;
    // charset=utf-8" becomes "text/plain".
    QString m;
    for (const QString &p : mime.split(QLatin1Char(';'))) {
        if (!p.isEmpty()) {
            m = p;
            break;
        }
    }
    qsizetype a = 0, b = m.size();
    while (a < b && (m[a] == QLatin1Char(' ') || m[a] == QLatin1Char('\t')))
        ++a;
    while (b > a && (m[b - 1] == QLatin1Char(' ') || m[b - 1] == QLatin1Char('\t')))
        --b;
    m = m.mid(a, b - a).toLower();
    // Bare kind words reach this point when feedLeerAdjuntos finds no MIME type and passes "tipo"
    // instead.
    if (en(m, {"imagen", "foto", "image"}))
        return F::imagen;
    if (m == QLatin1String("video"))
        return F::video;
    if (en(m, {"audio", "voz"}))
        return F::audio;
    if (m.startsWith(QLatin1String("image/")))
        return F::imagen;
    if (m.startsWith(QLatin1String("video/")))
        return F::video;
    if (m.startsWith(QLatin1String("audio/")))
        return F::audio;
    if (m == QLatin1String("application/pdf"))
        return F::pdf;
    // Must follow the image test: "image/svg+xml" also ends in "+xml" and would otherwise count as
    // text.
    if (m.startsWith(QLatin1String("text/")) || m == QLatin1String("application/json") || m.endsWith(QLatin1String("+xml")) ||
        m == QLatin1String("application/xml"))
        return F::texto;
    if (e.isEmpty())
        return F::otro;

    // The broad type of the extension, as the system's MIME database knows it.
    static const QMimeDatabase base;
    // Only the extension is looked up, behind a neutral stem, so a file name with a type of its
    // own in the database does not affect the result.
    const QList<QMimeType> tipos = base.mimeTypesForFileName(QStringLiteral("x.") + e);
    if (tipos.isEmpty())
        return F::otro;
    const QMimeType t = tipos.first();
    // Accepts an exact type or one derived from it, and also a plain name prefix, which is how
    // "image/" matches.
    const auto es = [&](const char *s) {
        if (t.inherits(QLatin1String(s)) || t.name().startsWith(QLatin1String(s)))
            return true;
        return false;
    };
    if (es("image/"))
        return F::imagen;
    if (es("video/"))
        return F::video;
    if (es("audio/"))
        return F::audio;
    // Spreadsheets and presentations are tested before archives, because office formats can be zip
    // packages and would match application/zip below.
    if (es("application/vnd.oasis.opendocument.spreadsheet") || t.name().contains(QLatin1String("spreadsheet")))
        return F::tabla;
    if (t.name().contains(QLatin1String("presentation")))
        return F::presentacion;
    if (t.inherits(QStringLiteral("application/x-compressed-tar")) || t.inherits(QStringLiteral("application/zip")) ||
        t.name().contains(QLatin1String("archive")) || t.name().contains(QLatin1String("compressed")))
        return F::comprimido;
    if (t.inherits(QStringLiteral("text/plain")) || t.name().startsWith(QLatin1String("text/")))
        return F::texto;
    return F::otro;
}

QString feedSimboloFamilia(FeedFamiliaArchivo f)
{
    using F = FeedFamiliaArchivo;
    switch (f) {
    case F::imagen: return QStringLiteral("photo.fill");
    case F::video: return QStringLiteral("film.fill");
    case F::audio: return QStringLiteral("waveform");
    case F::pdf: return QStringLiteral("doc.richtext.fill");
    case F::texto: return QStringLiteral("doc.plaintext.fill");
    case F::tabla: return QStringLiteral("tablecells.fill");
    case F::documento: return QStringLiteral("doc.text.fill");
    case F::presentacion: return QStringLiteral("rectangle.fill.on.rectangle.fill");
    case F::comprimido: return QStringLiteral("doc.zipper");
    case F::diseno: return QStringLiteral("square.stack.3d.up.fill");
    case F::otro: break;
    }
    // Reached for otro, and for a value outside the enumeration.
    return QStringLiteral("doc.fill");
}

// Audio shares its tint with presentations, and text with documents; their symbols tell them
// apart.
FeedTinte feedColorArchivo(FeedFamiliaArchivo f)
{
    using F = FeedFamiliaArchivo;
    switch (f) {
    case F::imagen: return {0xFF7B79F0, 0xFF5457E6};
    case F::video: return {0xFFFF6096, 0xFFF23C7A};
    case F::audio:
    case F::presentacion: return {0xFFFF9230, 0xFFFF8D28};
    case F::pdf: return {0xFFFF4245, 0xFFFF383C};
    case F::texto:
    case F::documento: return {0xFF0091FF, 0xFF0088FF};
    case F::tabla: return {0xFF30D158, 0xFF34C759};
    case F::comprimido: return {0xFF98989D, 0xFF8E8E93};
    case F::diseno: return {0xFF2DD4BF, 0xFF14B8A6};
    case F::otro: break;
    }
    return {0xFFDB34F2, 0xFFCB30E0};
}

// A size below 1 counts as unknown: "foto.jpg" with 0 bytes gives just "JPG". The separator
// appears only when both parts exist.
QString feedDetalleArchivo(const QString &nombre, std::optional<qint64> tamano)
{
    const QString x = extension(nombre).toUpper();
    const QString s = tamano && *tamano >= 1 ? TaAlmacenamiento::textoTamano(*tamano) : QString();
    if (!x.isEmpty() && !s.isEmpty())
        return x + QStringLiteral(" · ") + s;
    return x.isEmpty() ? s : x;
}

QList<FeedAdjunto> feedLeerAdjuntos(const db::Value *v)
{
    QList<FeedAdjunto> r;
    if (!v || !v->isArray())
        return r;
    const db::Array &a = v->arrayValue();
    // The limit counts accepted entries, not positions, so skipped ones do not use up places.
    for (std::size_t i = 0; i < a.size() && r.size() < kFeedMaxAdjuntos; ++i) {
        const db::Value &m = a[i];
        if (!m.isMap())
            continue;
        const QString url = texto(m.get("url")).value_or(QString()).trimmed();
        if (url.isEmpty())
            continue;
        const QString dado = texto(m.get("nombre")).value_or(QString());
        const QUrl u(url, QUrl::StrictMode);
        QString nombre;
        // An address that does not parse strictly still keeps its entry; only the name is then
        // worked out here, from the stored one or "Archivo".
        if (u.isValid()) {
            nombre = TaCacheVisor::nombreVisible(dado, u);
        } else {
            nombre = dado.trimmed();
            if (nombre.isEmpty())
                nombre = QStringLiteral("Archivo");
        }
        // "tam" is read only when "tamano" is absent, not when its value is unusable.
        const db::Value *t = m.get("tamano");
        if (!t)
            t = m.get("tam");
        std::optional<qint64> tamano;
        // A size stored as text must be a whole number: "2048" is read as 2048, "2 KB" leaves no
        // size.
        if (t && t->isString()) {
            bool ok = false;
            const qint64 n = qtexto(t->stringValue()).toLongLong(&ok);
            if (ok)
                tamano = n;
        } else {
            // NaN, infinities and numbers out of range count as no size.
            tamano = entero(t);
        }
        QString mime = texto(m.get("mime")).value_or(QString());
        if (mime.isEmpty())
            mime = texto(m.get("tipo")).value_or(QString());
        FeedAdjunto x;
        // The index is that of the stored array, so skipped entries leave gaps, and two entries
        // with the same URL still get different ids.
        x.id = QString::number(i) + QLatin1Char('-') + url;
        x.url = url;
        x.nombre = nombre;
        x.tamano = tamano;
        x.mime = mime;
        // Uses the resolved name rather than the stored one, so family, detail line and shown name
        // agree.
        x.familia = feedFamiliaDe(nombre, mime);
        x.detalle = feedDetalleArchivo(nombre, tamano);
        r.append(std::move(x));
    }
    return r;
}

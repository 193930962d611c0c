/*
 * Decides what kind of media a file is, which content type it is stored with, and how its name is
 * made fit for a storage path or a header. Types come from the file extension first, through two
 * fixed tables and the system's MIME database; the file's bytes are read only by mimeDeArchivo, to
 * tell text from binary and to find the charset. tipoAlmacenado ties these together, choosing
 * between the quick answer from the stored name and the fuller look at the file. The only shared
 * state is a few function-local tables, built on first use and only read afterwards.
 */
#include "media/subidas/TaAlmacenamiento.h"

#include "model/personas/TaIdentidad.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>

namespace {

// Content types by lower-case extension: what the web expects for each kind of file people share.
const QHash<QString, QString> &mimeWeb()
{
    // Built once, on the first call; C++ makes the initialization of a local static thread-safe.
    // Callers get a reference to it, so nothing is copied per lookup.
    static const QHash<QString, QString> t = [] {
        static const char *const pares[][2] = {
            {"jpg", "image/jpeg"},
            {"jpeg", "image/jpeg"},
            {"jpe", "image/jpeg"},
            {"jfif", "image/jpeg"},
            {"png", "image/png"},
            {"apng", "image/apng"},
            {"gif", "image/gif"},
            {"webp", "image/webp"},
            {"heic", "image/heic"},
            {"heif", "image/heif"},
            {"hif", "image/heif"},
            {"avif", "image/avif"},
            {"bmp", "image/bmp"},
            {"tif", "image/tiff"},
            {"tiff", "image/tiff"},
            {"svg", "image/svg+xml"},
            {"svgz", "image/svg+xml"},
            {"ico", "image/x-icon"},
            {"icns", "image/icns"},
            {"jxl", "image/jxl"},
            {"dng", "image/x-adobe-dng"},
            {"cr2", "image/x-canon-cr2"},
            {"cr3", "image/x-canon-cr3"},
            {"nef", "image/x-nikon-nef"},
            {"arw", "image/x-sony-arw"},
            {"orf", "image/x-olympus-orf"},
            {"rw2", "image/x-panasonic-rw2"},
            {"raf", "image/x-fuji-raf"},
            {"tga", "image/x-tga"},
            {"exr", "image/x-exr"},
            {"hdr", "image/vnd.radiance"},
            {"psd", "image/vnd.adobe.photoshop"},
            {"psb", "image/vnd.adobe.photoshop"},
            {"ai", "application/postscript"},
            {"eps", "application/postscript"},
            {"ps", "application/postscript"},
            {"indd", "application/x-indesign"},
            {"idml", "application/vnd.adobe.indesign-idml-package"},
            {"xcf", "image/x-xcf"},
            {"sketch", "application/x-sketch"},
            {"fig", "application/x-figma"},
            {"xd", "application/vnd.adobe.xd"},
            {"dwg", "image/vnd.dwg"},
            {"dxf", "image/vnd.dxf"},
            {"dwf", "model/vnd.dwf"},
            {"step", "model/step"},
            {"stp", "model/step"},
            {"iges", "model/iges"},
            {"igs", "model/iges"},
            {"stl", "model/stl"},
            {"obj", "model/obj"},
            {"3mf", "model/3mf"},
            {"gltf", "model/gltf+json"},
            {"glb", "model/gltf-binary"},
            {"usdz", "model/vnd.usdz+zip"},
            {"skp", "application/vnd.sketchup.skp"},
            {"ifc", "model/ifc"},
            {"kml", "application/vnd.google-earth.kml+xml"},
            {"kmz", "application/vnd.google-earth.kmz"},
            {"gpx", "application/gpx+xml"},
            {"mp4", "video/mp4"},
            {"m4v", "video/x-m4v"},
            {"mov", "video/quicktime"},
            {"qt", "video/quicktime"},
            {"webm", "video/webm"},
            {"mkv", "video/x-matroska"},
            {"avi", "video/x-msvideo"},
            {"wmv", "video/x-ms-wmv"},
            {"flv", "video/x-flv"},
            {"3gp", "video/3gpp"},
            {"3g2", "video/3gpp2"},
            {"mpeg", "video/mpeg"},
            {"mpg", "video/mpeg"},
            {"mpe", "video/mpeg"},
            {"mts", "video/mp2t"},
            {"m2ts", "video/mp2t"},
            {"ogv", "video/ogg"},
            {"vob", "video/x-ms-vob"},
            {"mxf", "application/mxf"},
            {"mp3", "audio/mpeg"},
            {"m4a", "audio/mp4"},
            {"m4b", "audio/mp4"},
            {"m4r", "audio/mp4"},
            {"aac", "audio/aac"},
            {"wav", "audio/wav"},
            {"flac", "audio/flac"},
            {"ogg", "audio/ogg"},
            {"oga", "audio/ogg"},
            {"opus", "audio/ogg"},
            {"weba", "audio/webm"},
            {"amr", "audio/amr"},
            {"aif", "audio/aiff"},
            {"aiff", "audio/aiff"},
            {"caf", "audio/x-caf"},
            {"mid", "audio/midi"},
            {"midi", "audio/midi"},
            {"wma", "audio/x-ms-wma"},
            {"mka", "audio/x-matroska"},
            {"pdf", "application/pdf"},
            {"doc", "application/msword"},
            {"dot", "application/msword"},
            {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
            {"dotx", "application/vnd.openxmlformats-officedocument.wordprocessingml.template"},
            {"docm", "application/vnd.ms-word.document.macroEnabled.12"},
            {"xls", "application/vnd.ms-excel"},
            {"xlt", "application/vnd.ms-excel"},
            {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
            {"xltx", "application/vnd.openxmlformats-officedocument.spreadsheetml.template"},
            {"xlsm", "application/vnd.ms-excel.sheet.macroEnabled.12"},
            {"xlsb", "application/vnd.ms-excel.sheet.binary.macroEnabled.12"},
            {"ppt", "application/vnd.ms-powerpoint"},
            {"pps", "application/vnd.ms-powerpoint"},
            {"pot", "application/vnd.ms-powerpoint"},
            {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
            {"ppsx", "application/vnd.openxmlformats-officedocument.presentationml.slideshow"},
            {"potx", "application/vnd.openxmlformats-officedocument.presentationml.template"},
            {"pptm", "application/vnd.ms-powerpoint.presentation.macroEnabled.12"},
            {"odt", "application/vnd.oasis.opendocument.text"},
            {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
            {"odp", "application/vnd.oasis.opendocument.presentation"},
            {"odg", "application/vnd.oasis.opendocument.graphics"},
            {"rtf", "application/rtf"},
            {"pages", "application/x-iwork-pages-sffpages"},
            {"numbers", "application/x-iwork-numbers-sffnumbers"},
            {"key", "application/x-iwork-keynote-sffkey"},
            {"epub", "application/epub+zip"},
            {"mobi", "application/x-mobipocket-ebook"},
            {"xps", "application/vnd.ms-xpsdocument"},
            {"oxps", "application/oxps"},
            {"vsd", "application/vnd.visio"},
            {"vsdx", "application/vnd.ms-visio.drawing"},
            {"mpp", "application/vnd.ms-project"},
            {"one", "application/onenote"},
            {"pub", "application/x-mspublisher"},
            {"msg", "application/vnd.ms-outlook"},
            {"eml", "message/rfc822"},
            {"ics", "text/calendar"},
            {"vcf", "text/vcard"},
            {"csv", "text/csv"},
            {"tsv", "text/tab-separated-values"},
            {"txt", "text/plain"},
            {"text", "text/plain"},
            {"log", "text/plain"},
            {"ini", "text/plain"},
            {"cfg", "text/plain"},
            {"conf", "text/plain"},
            {"env", "text/plain"},
            {"properties", "text/plain"},
            {"srt", "text/plain"},
            {"bat", "text/plain"},
            {"cmd", "text/plain"},
            {"vue", "text/plain"},
            {"svelte", "text/plain"},
            {"md", "text/markdown"},
            {"markdown", "text/markdown"},
            {"json", "application/json"},
            {"geojson", "application/geo+json"},
            {"xml", "text/xml"},
            {"xsd", "text/xml"},
            {"xsl", "text/xml"},
            {"plist", "text/xml"},
            {"yaml", "text/yaml"},
            {"yml", "text/yaml"},
            {"toml", "text/x-toml"},
            {"html", "text/html"},
            {"htm", "text/html"},
            {"xhtml", "application/xhtml+xml"},
            {"css", "text/css"},
            {"vtt", "text/vtt"},
            {"tex", "text/x-tex"},
            {"js", "text/javascript"},
            {"mjs", "text/javascript"},
            {"jsx", "text/jsx"},
            {"ts", "text/x-typescript"},
            {"tsx", "text/x-typescript"},
            {"py", "text/x-python"},
            {"java", "text/x-java"},
            {"kt", "text/x-kotlin"},
            {"kts", "text/x-kotlin"},
            {"swift", "text/x-swift"},
            {"dart", "text/x-dart"},
            {"c", "text/x-c"},
            {"h", "text/x-c"},
            {"cpp", "text/x-c++"},
            {"cc", "text/x-c++"},
            {"cxx", "text/x-c++"},
            {"hpp", "text/x-c++"},
            {"cs", "text/x-csharp"},
            {"go", "text/x-go"},
            {"rs", "text/x-rust"},
            {"rb", "text/x-ruby"},
            {"php", "text/x-php"},
            {"sh", "text/x-shellscript"},
            {"bash", "text/x-shellscript"},
            {"zsh", "text/x-shellscript"},
            {"ps1", "text/x-powershell"},
            {"sql", "text/x-sql"},
            {"r", "text/x-r"},
            {"pl", "text/x-perl"},
            {"lua", "text/x-lua"},
            {"scala", "text/x-scala"},
            {"gradle", "text/x-groovy"},
            {"groovy", "text/x-groovy"},
            {"m", "text/x-objcsrc"},
            {"mm", "text/x-objcsrc"},
            {"zip", "application/zip"},
            {"rar", "application/vnd.rar"},
            {"7z", "application/x-7z-compressed"},
            {"tar", "application/x-tar"},
            {"gz", "application/gzip"},
            {"tgz", "application/gzip"},
            {"bz2", "application/x-bzip2"},
            {"xz", "application/x-xz"},
            {"zst", "application/zstd"},
            {"iso", "application/x-iso9660-image"},
            {"dmg", "application/x-apple-diskimage"},
            {"apk", "application/vnd.android.package-archive"},
            {"jar", "application/java-archive"},
            {"exe", "application/vnd.microsoft.portable-executable"},
            {"msi", "application/x-msi"},
            {"ttf", "font/ttf"},
            {"otf", "font/otf"},
            {"woff", "font/woff"},
            {"woff2", "font/woff2"},
            {"sqlite", "application/vnd.sqlite3"},
            {"db", "application/vnd.sqlite3"},
            {"p12", "application/x-pkcs12"},
            {"pfx", "application/x-pkcs12"},
            {"cer", "application/pkix-cert"},
            {"crt", "application/x-x509-ca-cert"},
            {"pem", "application/x-pem-file"}        };
        QHash<QString, QString> h;
        // Keys must be lower case, because extensionDe lowers what it looks up. If an extension
        // were listed twice, the later row would win, since insert replaces the value.
        for (const auto &p : pares)
            h.insert(QString::fromLatin1(p[0]), QString::fromLatin1(p[1]));
        return h;
    }();
    return t;
}

// The smaller table of plain files stored under their own name.
const QHash<QString, QString> &mimeArchivo()
{
    // Looked up by TipoMedios::contentType before the system database, so these extensions get the
    // same type on every machine. Keys are lower case here too.
    static const QHash<QString, QString> t{
        {"pdf", "application/pdf"}, {"txt", "text/plain"}, {"csv", "text/csv"}, {"json", "application/json"},
        {"zip", "application/zip"}, {"doc", "application/msword"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xls", "application/vnd.ms-excel"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"ppt", "application/vnd.ms-powerpoint"},
        {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"png", "image/png"}, {"heic", "image/heic"},
        {"mp4", "video/mp4"}, {"mov", "video/quicktime"}, {"mp3", "audio/mpeg"}, {"m4a", "audio/mp4"},
    };
    return t;
}

// Design and drawing formats: files to open in their programs, never shown as pictures.
const QSet<QString> &tiposDiseno()
{
    // Bare lower-case types without parameters: deMime cuts its input down with tipoBase before
    // looking here, and detectar passes names straight from the database. Several begin with
    // "image/", so this set has to be consulted before any test of that prefix.
    static const QSet<QString> s{"image/vnd.adobe.photoshop", "image/vnd.dwg", "image/vnd.dxf", "image/x-xcf",
                                 "application/postscript", "application/x-indesign",
                                 "application/vnd.adobe.indesign-idml-package", "application/x-sketch",
                                 "application/x-figma", "application/vnd.adobe.xd", "application/vnd.sketchup.skp"};
    return s;
}

// Keeps what stands before the first semicolon, in lower case: "Text/HTML; charset=utf-8" becomes
// "text/html". Comparisons against fixed types rely on this form.
QString tipoBase(const QString &tipo)
{
    // Spaces and tabs only: a line break is no white space of a header value.
    return TaIdentidad::sinBlancosDeBorde(tipo.section(QLatin1Char(';'), 0, 0)).toLower();
}

// The system's type for an extension, optionally of one family ("image", "video", "audio").
std::optional<QString> mimeDelSistema(const QString &extension, const QString &familia = {})
{
    // Without an extension there is nothing to ask; the caller picks its own default.
    if (extension.isEmpty())
        return std::nullopt;
    static const QMimeDatabase db;
    // Looks up a made-up name, "x.pdf" for "pdf", so only the extension counts and no file is
    // opened. The list is empty when no pattern matches, which is how an unknown extension is told
    // apart from a known one.
    const QList<QMimeType> tipos = db.mimeTypesForFileName(QStringLiteral("x.") + extension);
    if (tipos.isEmpty())
        return std::nullopt;
    // An extension can match several types; the first one is taken, and the family test below
    // looks at that one alone.
    const QString nombre = tipos.first().name();
    // The slash is part of the test, so "image" has to be the whole family and not just the start
    // of a longer word.
    if (!familia.isEmpty() && !nombre.startsWith(familia + QLatin1Char('/')))
        return std::nullopt;
    return nombre;
}

// Takes only what follows the last dot, in lower case: "copia.tar.GZ" gives "gz". Works on the
// name alone, so the file need not exist. Unlike extensionSegura, it sets no limit on length or
// characters, so the result is for lookups and not for building names.
QString extensionDe(const QString &nombre)
{
    return QFileInfo(nombre).suffix().toLower();
}

// Takes a whole code point, not a UTF-16 unit, so a character beyond the basic plane can be
// refused as one. The slash and the space are not in the set.
bool asciiSeguro(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

} // namespace

namespace TipoMedios {

// These words go into message documents through MedioSubido::camposMensaje and are read back by
// desdeTexto. Changing one would leave messages already stored with a word that desdeTexto no
// longer knows.
QString texto(TipoMedio t)
{
    switch (t) {
    case TipoMedio::imagen: return QStringLiteral("imagen");
    case TipoMedio::video: return QStringLiteral("video");
    case TipoMedio::audio: return QStringLiteral("audio");
    case TipoMedio::archivo: break;
    }
    return QStringLiteral("archivo");
}

// A separate vocabulary from texto: an image is "foto" here and "imagen" there, an audio "voz" and
// not "audio". Do not feed the result to desdeTexto, which gives nullopt for "foto".
QString palabraAdjunto(TipoMedio t)
{
    switch (t) {
    case TipoMedio::imagen: return QStringLiteral("foto");
    case TipoMedio::video: return QStringLiteral("video");
    case TipoMedio::audio: return QStringLiteral("voz");
    case TipoMedio::archivo: break;
    }
    return QStringLiteral("archivo");
}

// Tries each kind and compares with texto, so the two cannot drift apart. The match is exact and
// case-sensitive; an unknown word gives nullopt, and a new kind has to be added to this list to be
// found.
std::optional<TipoMedio> desdeTexto(const QString &t)
{
    for (TipoMedio m : {TipoMedio::imagen, TipoMedio::video, TipoMedio::audio, TipoMedio::archivo})
        if (texto(m) == t)
            return m;
    return std::nullopt;
}

TipoMedio deMime(const QString &tipo)
{
    const QString b = tipoBase(tipo);
    // Must come before the prefix tests: "image/vnd.dwg" would otherwise count as a picture,
    // though it is a drawing to be opened in its own program.
    if (tiposDiseno().contains(b) || b.startsWith(QLatin1String("model/")))
        return TipoMedio::archivo;
    if (b.startsWith(QLatin1String("image/")))
        return TipoMedio::imagen;
    // MXF is video under an "application/" type, the one mimeWeb gives it, so the prefix alone
    // would miss it.
    if (b.startsWith(QLatin1String("video/")) || b == QLatin1String("application/mxf"))
        return TipoMedio::video;
    if (b.startsWith(QLatin1String("audio/")))
        return TipoMedio::audio;
    return TipoMedio::archivo;
}

// Judges by the extension and the system database only, without mimeWeb and without opening the
// file. A name with no extension, or with one the system doesn't know, is a plain file.
TipoMedio detectar(const QString &archivo)
{
    const auto tipo = mimeDelSistema(extensionDe(archivo));
    if (!tipo)
        return TipoMedio::archivo;
    // As in deMime, design formats are taken out before the "image/" test.
    if (tiposDiseno().contains(*tipo))
        return TipoMedio::archivo;
    if (tipo->startsWith(QLatin1String("image/")))
        return TipoMedio::imagen;
    if (tipo->startsWith(QLatin1String("video/")))
        return TipoMedio::video;
    if (tipo->startsWith(QLatin1String("audio/")))
        return TipoMedio::audio;
    return TipoMedio::archivo;
}

// Picks a type that stays within the family of the given kind, even if the extension says
// otherwise: an image called "x.pdf" gets "image/jpeg", because the database's "application/pdf"
// fails the family test. Each family has its own default, also used for names without an
// extension.
QString contentType(TipoMedio t, const QString &nombre)
{
    const QString ext = extensionDe(nombre);
    switch (t) {
    case TipoMedio::imagen:
        // For these four the extension is spelled like the subtype, so it can be appended as it
        // is; "jpg" is not, hence its own branch.
        if (ext == QLatin1String("png") || ext == QLatin1String("gif") || ext == QLatin1String("webp") || ext == QLatin1String("heic"))
            return QStringLiteral("image/") + ext;
        if (ext.isEmpty() || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
            return QStringLiteral("image/jpeg");
        return mimeDelSistema(ext, QStringLiteral("image")).value_or(QStringLiteral("image/jpeg"));
    case TipoMedio::video:
        if (ext == QLatin1String("mov"))
            return QStringLiteral("video/quicktime");
        if (ext.isEmpty() || ext == QLatin1String("mp4"))
            return QStringLiteral("video/mp4");
        // The system is asked only after the fixed cases, so common formats don't depend on what
        // the machine has installed.
        return mimeDelSistema(ext, QStringLiteral("video")).value_or(QStringLiteral("video/mp4"));
    case TipoMedio::audio:
        if (ext == QLatin1String("mp3"))
            return QStringLiteral("audio/mpeg");
        if (ext == QLatin1String("wav"))
            return QStringLiteral("audio/wav");
        if (ext.isEmpty() || ext == QLatin1String("m4a"))
            return QStringLiteral("audio/mp4");
        return mimeDelSistema(ext, QStringLiteral("audio")).value_or(QStringLiteral("audio/mp4"));
    case TipoMedio::archivo:
        break;
    }
    // Plain files have no family to keep to: the small table first, then whatever the system says,
    // and "application/octet-stream" when neither knows the extension.
    if (auto it = mimeArchivo().constFind(ext); it != mimeArchivo().constEnd())
        return *it;
    return mimeDelSistema(ext).value_or(QStringLiteral("application/octet-stream"));
}

} // namespace TipoMedios

namespace TaAlmacenamiento {

// Steps of 1024, with decimals only from megabytes up: 1023 gives "1023 B", 20480 gives "20 KB"
// and 262144000 gives "250.0 MB". asprintf writes a decimal point whatever the user's locale.
QString textoTamano(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    const double kb = double(bytes) / 1024.0;
    if (kb < 1024.0)
        return QString::asprintf("%.0f KB", kb);
    const double mb = kb / 1024.0;
    if (mb < 1024.0)
        return QString::asprintf("%.1f MB", mb);
    return QString::asprintf("%.1f GB", mb / 1024.0);
}

Inspeccion inspeccionar(const QString &archivo)
{
    const QFileInfo fi(archivo);
    // A missing path gives a default Inspeccion and not an error; a link whose target is gone
    // counts as missing, since exists() follows links.
    if (!fi.exists())
        return {};
    Inspeccion r;
    // On macOS a bundle looks like one file to the user but is a directory on disk, so it is
    // reported as one.
    r.esDirectorio = fi.isDir() || fi.isBundle();
    r.bytes = fi.size();
    return r;
}

// Reads at most kMuestra bytes from the start, so the cost doesn't grow with the file. A file that
// can't be opened, one that can't be read and an empty one all give nullopt; a returned sample has
// at least one byte.
std::optional<QByteArray> cabecera(const QString &archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray muestra = f.read(kMuestra);
    if (muestra.isEmpty())
        return std::nullopt;
    return muestra;
}

bool pareceTexto(const QByteArray &m)
{
    // The UTF-16 byte order marks go first: such text is full of zero bytes, and the loop below
    // would reject it at the first one.
    if (m.startsWith("\xFF\xFE") || m.startsWith("\xFE\xFF"))
        return true;
    qsizetype control = 0;
    for (char ch : m) {
        const auto c = static_cast<unsigned char>(ch);
        // A single zero byte settles it: binary.
        if (c == 0)
            return false;
        // Leaves out 0x09 to 0x0D (tab, line breaks and the like) and 0x1B, the escape that
        // terminal logs use for colours; these are normal in text.
        if ((c >= 0x01 && c <= 0x08) || (c >= 0x0E && c <= 0x1A) || (c >= 0x1C && c <= 0x1F))
            ++control;
    }
    // Allows up to one control byte in a hundred, in whole numbers: in 4096 bytes 40 pass (4000 <=
    // 4096) and 41 do not (4100). In a sample shorter than 100 bytes a single one is enough to
    // fail.
    return control * 100 <= m.size();
}

// Reads the lead byte to learn how many bytes follow, then checks that each of those has the form
// 10xxxxxx. The Windows-1252 bytes of "año", 61 F1 6F, fail: F1 announces three more bytes and 6F
// is not one of that form. In UTF-8 the same word is 61 C3 B1 6F and passes. An empty sample is
// valid.
bool esUtf8(const QByteArray &m)
{
    qsizetype i = 0;
    while (i < m.size()) {
        // Bytes 80 to C1 and F5 to FF can't start a character: they are continuation bytes,
        // overlong forms or values beyond Unicode.
        const auto c = static_cast<unsigned char>(m[i]);
        int siguen = 0;
        if (c < 0x80)
            siguen = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            siguen = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            siguen = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            siguen = 3;
        else
            return false;
        ++i;
        for (int k = 0; k < siguen && i < m.size(); ++k, ++i) // cut by the sample's end: still valid
            if ((static_cast<unsigned char>(m[i]) & 0xC0) != 0x80)
                return false;
    }
    return true;
}

// Byte order marks decide first; UTF-16 has to be caught here, because FF and FE are never valid
// in UTF-8 and such text would end up as windows-1252. Pure ASCII passes esUtf8 and is called
// utf-8. Whatever remains is taken as windows-1252, a fallback and not a detection.
QString charset(const QByteArray &m)
{
    if (m.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("utf-8");
    if (m.startsWith("\xFF\xFE"))
        return QStringLiteral("utf-16le");
    if (m.startsWith("\xFE\xFF"))
        return QStringLiteral("utf-16be");
    return esUtf8(m) ? QStringLiteral("utf-8") : QStringLiteral("windows-1252");
}

// Finds the type by trying sources in order until one answers: the web table, the system database,
// and last the content. The visible name comes before the path within each source, as the path may
// be a temporary copy. With the name "informe" and a path ending in ".csv", the table answers
// through the path; if the content is ASCII the result is "text/csv; charset=utf-8".
QString mimeDeArchivo(const QString &archivo, const QString &nombre)
{
    const QString extNombre = extensionDe(nombre), extArchivo = extensionDe(archivo);
    std::optional<QString> tipo;
    // The table is tried with both extensions before the system is asked about either, so a path
    // extension listed in the table beats a name extension only the system knows.
    if (auto it = mimeWeb().constFind(extNombre); !extNombre.isEmpty() && it != mimeWeb().constEnd())
        tipo = *it;
    else if (auto it2 = mimeWeb().constFind(extArchivo); !extArchivo.isEmpty() && it2 != mimeWeb().constEnd())
        tipo = *it2;
    if (!tipo)
        tipo = mimeDelSistema(extNombre);
    if (!tipo)
        tipo = mimeDelSistema(extArchivo);
    // Two levels: the outer optional says whether a read was tried, the inner one whether it gave
    // anything. A failed read is remembered too and not repeated.
    std::optional<std::optional<QByteArray>> muestra; // read at most once
    // Reading is put off until a step needs it, so a file with a known binary type is never
    // opened. The reference returned points into muestra, which outlives every use in this
    // function.
    auto leer = [&]() -> const std::optional<QByteArray> & {
        if (!muestra)
            muestra = cabecera(archivo);
        return *muestra;
    };
    // An unreadable or empty file gives no sample and so ends as "application/octet-stream".
    if (!tipo)
        tipo = leer() && pareceTexto(*leer()) ? QStringLiteral("text/plain") : QStringLiteral("application/octet-stream");
    // Only "text/" types get a charset; JSON, for one, goes without. If there is no sample the
    // type stays bare, so an empty .txt is just "text/plain".
    if (tipo->startsWith(QLatin1String("text/")) && !tipo->contains(QLatin1String("charset="))) {
        if (const auto &m = leer(); m && !m->isEmpty())
            *tipo += QStringLiteral("; charset=") + charset(*m);
    }
    return *tipo;
}

// The extension in lower case, or empty if it isn't fit to be kept: "foto.JPG" gives "jpg". An
// empty result means "treat the whole name as the base", which is how nombreSeguro uses it.
QString extensionSegura(const QString &nombre)
{
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    // Covers no dot at all (-1), a leading dot as in ".perfil" (0) and a dot with nothing after
    // it.
    if (punto <= 0 || punto == nombre.size() - 1)
        return {};
    const QString ext = nombre.mid(punto + 1);
    // Something this long after a dot is more likely part of the name than an extension.
    if (ext.size() > 10)
        return {};
    for (QChar c : ext) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
                        || u == '+' || u == '-';
        if (!ok)
            return {};
    }
    return ext.toLower();
}

// Turns a name into ASCII letters, digits, dot, underscore and hyphen, never empty and at most 120
// characters long. "año 1.pdf" becomes "a_o_1.pdf".
QString nombreSeguro(const QString &nombre)
{
    QString r;
    // Goes by code points, so an emoji stored as a surrogate pair becomes one underscore and not
    // two.
    for (char32_t c : nombre.toUcs4())
        r += asciiSeguro(c) ? QChar(char16_t(c)) : QLatin1Char('_');
    QString ext = extensionSegura(r);
    const QString base = ext.isEmpty() ? r : r.left(r.size() - ext.size() - 1);
    // A base without a letter or digit says nothing to a reader: a name in Japanese such as
    // "日本.pdf" is "__.pdf" by now and becomes "archivo.pdf". An empty name ends here too, as
    // "archivo".
    const bool util = std::any_of(base.begin(), base.end(), [](QChar c) { return c.isLetterOrNumber(); });
    if (!util)
        r = ext.isEmpty() ? QStringLiteral("archivo") : QStringLiteral("archivo.") + ext;
    // Shortens the base and keeps the extension, since the type is later read from it: a
    // 130-character name ending in ".pdf" keeps its first 116 characters plus ".pdf".
    if (r.size() > 120) {
        ext = extensionSegura(r);
        const QString sufijo = ext.isEmpty() ? QString() : QLatin1Char('.') + ext;
        r = r.left(120 - sufijo.size()) + sufijo;
    }
    return r;
}

// Like nombreSeguro but by visible characters, with no length limit and with the caller's
// fallback. An "n" followed by a combining tilde is one character here and gives "_", where
// nombreSeguro would give "n_". The fallback is returned as it comes, without being cleaned.
QString sanear(const QString &nombre, const QString &respaldo)
{
    QString r;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, nombre);
    qsizetype desde = 0;
    // toNextBoundary gives the end of each character and -1 when there are no more; desde keeps
    // the start of the current one.
    for (qsizetype hasta = f.toNextBoundary(); hasta >= 0 && hasta <= nombre.size(); hasta = f.toNextBoundary()) {
        const QStringView g = QStringView(nombre).mid(desde, hasta - desde);
        // A character of more than one UTF-16 unit can't be plain ASCII, so it becomes a single
        // underscore whatever its length.
        r += g.size() == 1 && asciiSeguro(g[0].unicode()) ? g[0] : QLatin1Char('_');
        desde = hasta;
        if (hasta == nombre.size())
            break;
    }
    // Only names made up entirely of underscores fall back; "__.pdf" stays, because its dot and
    // letters are still there.
    if (r.isEmpty() || std::all_of(r.begin(), r.end(), [](QChar c) { return c == QLatin1Char('_'); }))
        return respaldo;
    return r;
}

// Replaces the last extension, or adds one if there is none; extension comes without its dot.
// "foto.png" with "jpg" gives "foto.jpg", and ".perfil" gives ".perfil.jpg".
QString conExtension(const QString &nombre, const QString &extension)
{
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    // Only a dot in the last path segment counts: in "dir.v2/foto" the dot is at 3 and the slash
    // at 6, so nothing is cut and the result is "dir.v2/foto.jpg".
    const qsizetype barra = nombre.lastIndexOf(QLatin1Char('/'));
    QString base = nombre;
    // A leading dot alone is no extension.
    if (punto > barra + 1)
        base = nombre.left(punto);
    return base + QLatin1Char('.') + extension;
}

// Builds a Content-Disposition value carrying the name twice: a plain ASCII form, and a
// percent-encoded UTF-8 form for clients that understand filename*. For "año.txt" these are
// "a_o.txt" and "a%C3%B1o.txt".
QString disposicion(const QString &nombre, const QString &tipo)
{
    static const QSet<QString> ejecutables{"text/html", "application/xhtml+xml", "image/svg+xml"};
    // Browsers can run scripts inside these types when they open them as pages, so they are
    // offered as downloads. tipoBase is needed because the type may carry a charset: "text/html;
    // charset=utf-8" must match as well.
    const QString cual = ejecutables.contains(tipoBase(tipo)) ? QStringLiteral("attachment") : QStringLiteral("inline");
    QString llano;
    for (char32_t c : nombre.toUcs4()) {
        // The plain form sits between double quotes, where a backslash escapes and a quote ends
        // the value. Both are replaced, and so are control characters, since a line break would
        // cut the header.
        if (c < 0x20 || c > 0x7E || c == '\\')
            llano += QLatin1Char('_');
        else if (c == '"')
            llano += QLatin1Char('\'');
        else
            llano += QChar(char16_t(c));
    }
    // Unreserved characters of URLs plus "!": the 67 kept as they are.
    const QString codificado = QString::fromLatin1(QUrl::toPercentEncoding(nombre, "!"));
    return cual + QStringLiteral("; filename=\"") + llano + QStringLiteral("\"; filename*=UTF-8''") + codificado;
}

QString tipoAlmacenado(TipoMedio tipo, const QString &nombreAlmacenado, const QString &archivo, const QString &nombreVisible)
{
    // Pictures, video and audio take their type from the stored name, whose extension may differ
    // from the one the user sees.
    if (tipo != TipoMedio::archivo)
        return TipoMedios::contentType(tipo, nombreAlmacenado);
    // A name replaced by a fallback ("<sello>.jpg") says nothing of what the file is.
    if (extensionSegura(nombreAlmacenado) != extensionSegura(nombreSeguro(nombreVisible)))
        return mimeDeArchivo(archivo, nombreVisible);
    // The extensions agree, so the stored name is enough and the file isn't opened. Stored
    // "1700-informe.pdf" for "informe.pdf" comes here; stored "1700.jpg" for "plano.pdf" goes to
    // mimeDeArchivo above and still gets "application/pdf". The visible name passes through
    // nombreSeguro before comparing, so that characters replaced in storage don't count as a
    // difference.
    return TipoMedios::contentType(tipo, nombreAlmacenado);
}

} // namespace TaAlmacenamiento

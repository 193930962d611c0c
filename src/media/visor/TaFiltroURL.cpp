/*
 * Decides, from text rules, fixed tables and content sniffing, which addresses the app accepts and
 * which downloaded files may go to another program. An attachment address is first compared as raw
 * text with the download prefix and then checked again as a parsed URL, so both readings have to
 * agree. For files, abrirFueraEsSeguro judges the name and the handler before contenidoPeligroso
 * looks at the first bytes, and one refusal ends the check. The tables are function-local statics
 * built on first use and not changed afterwards, so references to them stay valid and no call
 * order is needed.
 */
#include "media/visor/TaFiltroURL.h"

#include "model/TaMiniatura.h"

#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrlQuery>

#include <cstring>

namespace {

constexpr qsizetype kBytesUrlMaximos = 4096;
constexpr qsizetype kBytesNombreMaximos = 255;

QSet<QString> conjunto(std::initializer_list<const char *> textos)
{
    QSet<QString> s;
    for (const char *t : textos)
        s.insert(QString::fromLatin1(t));
    return s;
}

bool esHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The prefix as written and its twin with or without the explicit port 443 (https only).
QStringList formasDelPrefijo(const QString &prefijo)
{
    QStringList formas{prefijo};
    const QString https = QStringLiteral("https://");
    if (!prefijo.startsWith(https))
        return formas;
    const qsizetype finAutoridad = prefijo.indexOf(u'/', https.size());
    if (finAutoridad < 0)
        return formas;
    const QString autoridad = prefijo.mid(https.size(), finAutoridad - https.size());
    const QString resto = prefijo.mid(finAutoridad);
    if (autoridad.endsWith(QStringLiteral(":443")))
        formas << https + autoridad.chopped(4) + resto;
    else if (!autoridad.contains(u':') && !autoridad.contains(u'@'))
        formas << https + autoridad + QStringLiteral(":443") + resto;
    return formas;
}

// Percent-decoding of the object name gives valid UTF-8; a "%" without two hex digits
// stands for itself.
bool decodificaAUtf8(const QString &nombre)
{
    QString arreglado;
    arreglado.reserve(nombre.size());
    for (qsizetype i = 0; i < nombre.size(); ++i) {
        // The i + 2 < size test keeps both lookaheads in range. In "100%" the last sign becomes
        // "%25" and decodes back to "%", while "%C3%B1" passes untouched and decodes to one
        // character.
        if (nombre[i] == u'%' && !(i + 2 < nombre.size() && esHex(nombre[i + 1]) && esHex(nombre[i + 2])))
            arreglado += QStringLiteral("%25");
        else
            arreglado += nombre[i];
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(arreglado.toUtf8());
    // Stateless makes a sequence cut short at the end count as an error instead of being held for
    // a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy object: the conversion runs when it becomes a QString, so without
    // this assignment hasError() would have nothing to report.
    const QString texto = utf8.decode(bytes);
    Q_UNUSED(texto);
    return !utf8.hasError();
}

bool empiezaCon(const QByteArray &datos, const char *magia, qsizetype n)
{
    // The size test comes first so that memcmp does not read past a short header.
    return datos.size() >= n && std::memcmp(datos.constData(), magia, size_t(n)) == 0;
}

} // namespace

namespace TaFiltroURL {

const QSet<QString> &esquemasDelSistema()
{
    static const QSet<QString> s = conjunto({"mailto", "tel", "geo"});
    return s;
}

const QSet<QString> &extensionesQueEjecutan()
{
    // Entries have to be lower case: abrirFueraEsSeguro lowers the extension before looking it up.
    static const QSet<QString> s = conjunto({
        // launchers and shortcuts
        "desktop", "directory", "url", "webloc", "inetloc", "lnk", "pif",
        // shell and other scripts
        "sh", "bash", "zsh", "csh", "tcsh", "ksh", "dash", "fish", "command", "py", "pyc", "pyz", "rb",
        "pl", "php", "lua", "js", "jse", "vbs", "vbe", "wsf", "bat", "cmd", "ps1", "psm1", "reg",
        // programs, libraries and installers
        "run", "bin", "elf", "appimage", "so", "ko", "exe", "com", "scr", "msi", "msp", "jar", "deb",
        "udeb", "rpm", "snap", "flatpak", "flatpakref", "flatpakrepo", "xpi", "crx", "apk", "app",
        "pkg", "mpkg", "dmg", "iso", "img",
        // web pages
        "html", "htm", "shtml", "xhtml", "xht", "mht", "mhtml", "hta",
    });
    return s;
}

const QSet<QString> &manejadoresQueEjecutan()
{
    static const QSet<QString> s = conjunto({
        // terminals
        "org.gnome.Terminal.desktop", "org.gnome.Console.desktop", "org.gnome.Ptyxis.desktop",
        "org.kde.konsole.desktop", "xterm.desktop", "debian-xterm.desktop", "debian-uxterm.desktop",
        "uxterm.desktop", "xfce4-terminal.desktop", "terminator.desktop", "kitty.desktop",
        "Alacritty.desktop", "org.wezfurlong.wezterm.desktop", "lxterminal.desktop",
        // installers, disk image mounters, runtimes
        "gnome-disk-image-mounter.desktop", "org.gnome.DiskUtility.desktop", "gdebi.desktop",
        "org.gnome.Software.desktop", "org.kde.discover.desktop", "org.kde.discover.urlhandler.desktop",
        "wine.desktop", "wine-extension-msi.desktop", "openjdk-17-java.desktop", "java-openjdk.desktop",
        // file managers (they run launchers and scripts)
        "org.gnome.Nautilus.desktop", "org.kde.dolphin.desktop", "thunar.desktop", "pcmanfm.desktop",
        "nemo.desktop", "caja.desktop",
    });
    return s;
}

const QStringList &tiposQueEjecutan()
{
    // A list, not a set, because callers walk it and ask inherits() for each entry, which also
    // catches subtypes that a plain lookup would miss.
    static const QStringList s = {
        QStringLiteral("application/x-executable"), QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-sharedlib"), QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-desktop"), QStringLiteral("text/html"),
        QStringLiteral("application/xhtml+xml"), QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"), QStringLiteral("application/x-msi"),
        QStringLiteral("application/vnd.debian.binary-package"), QStringLiteral("application/x-rpm"),
        QStringLiteral("application/vnd.flatpak.ref"), QStringLiteral("application/vnd.flatpak.repo"),
        QStringLiteral("application/vnd.flatpak"), QStringLiteral("application/vnd.appimage"),
        QStringLiteral("application/x-iso9660-appimage"), QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/x-perl"), QStringLiteral("text/x-python"),
        QStringLiteral("text/x-python3"), QStringLiteral("application/x-ruby"),
        QStringLiteral("application/x-php"), QStringLiteral("application/x-ms-shortcut"),
        QStringLiteral("application/x-mswinurl"), QStringLiteral("application/x-cd-image"),
    };
    return s;
}

std::optional<QUrl> archivo(const QString &texto, const QString &prefijo)
{
    // The limit counts UTF-8 bytes, not characters. An empty prefix has to be refused here, since
    // every text starts with it.
    if (prefijo.isEmpty() || texto.isEmpty() || texto.toUtf8().size() > kBytesUrlMaximos)
        return std::nullopt;
    // Below 0x21 covers the control characters and the space; 0x5C is the backslash. Checking
    // before QUrl sees the text means no parser can normalise them away first.
    for (const char32_t c : texto.toUcs4())
        if (c < 0x21 || c == 0x5C || c == 0x7F)
            return std::nullopt;

    QString resto;
    bool conPrefijo = false;
    for (const QString &forma : formasDelPrefijo(prefijo)) {
        if (texto.startsWith(forma)) {
            resto = texto.mid(forma.size());
            conPrefijo = true;
            break;
        }
    }
    if (!conPrefijo)
        return std::nullopt;

    // The object name ends at the first "?" or "#": "a%2Fb?alt=media" gives "a%2Fb". An escaped
    // slash is accepted as part of the name; a raw one would start another path segment and is
    // refused.
    const qsizetype corte = resto.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    const QString objeto = corte < 0 ? resto : resto.left(corte);
    if (objeto.isEmpty() || objeto.contains(u'/'))
        return std::nullopt;
    // Folding case first lets one replacement cover "%2e" and "%2E", so ".%2E" is recognised as
    // "..".
    const QString sinPuntos = objeto.toLower().replace(QStringLiteral("%2e"), QStringLiteral("."));
    if (sinPuntos == u"." || sinPuntos == u"..")
        return std::nullopt;
    if (!decodificaAUtf8(objeto))
        return std::nullopt;

    // The raw prefix matched, but what gets requested is the parsed URL, so its scheme, host, user
    // information and port are compared as well.
    const QUrl url(texto, QUrl::StrictMode);
    const QUrl base(prefijo);
    if (!url.isValid() || url.scheme() != base.scheme() || url.host() != base.host()
        || !url.userName().isEmpty() || !url.password().isEmpty())
        return std::nullopt;
    // The default port stands in for a missing one, so an https address with ":443" and one
    // without it compare as equal.
    const int puertoBase = base.port(base.scheme() == u"https" ? 443 : 80);
    if (url.port(base.scheme() == u"https" ? 443 : 80) != puertoBase)
        return std::nullopt;
    return url;
}

std::optional<QUrl> archivo(const QString &texto)
{
    return archivo(texto, TaMiniatura::prefijoDescarga());
}

bool enlaceWeb(const QUrl &url)
{
    const QString esquema = url.scheme().toLower();
    return (esquema == u"https" || esquema == u"http") && !url.host().isEmpty() && url.userName().isEmpty()
        && url.password().isEmpty();
}

QUrl correoLimpio(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0 || !url.hasQuery())
        return url;
    static const QStringList kPermitidos = {QStringLiteral("to"), QStringLiteral("cc"), QStringLiteral("bcc"),
                                            QStringLiteral("subject"), QStringLiteral("body")};
    const QUrlQuery consulta(url);
    QUrlQuery limpia;
    // Keys are compared decoded, so "%61ttach" is seen as "attach" and dropped, but the pair is
    // copied in its encoded form, so an escaped "&" inside a body does not split it. Repeated keys
    // are kept in order.
    for (const auto &[clave, valor] : consulta.queryItems(QUrl::FullyEncoded))
        if (kPermitidos.contains(QUrl::fromPercentEncoding(clave.toLatin1()), Qt::CaseInsensitive))
            limpia.addQueryItem(clave, valor);
    QUrl r = url;
    // A null string removes the query altogether; an empty one would leave a bare "?" at the end.
    r.setQuery(limpia.isEmpty() ? QString() : limpia.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return r;
}

Enlace decidirEnlace(const QUrl &url)
{
    if (enlaceWeb(url))
        return Enlace::Sistema;
    // An http address with a user name fails enlaceWeb and ends up refused here, because http is
    // not in the scheme table.
    if (!url.scheme().isEmpty() && esquemasDelSistema().contains(url.scheme().toLower()))
        return Enlace::Sistema;
    return Enlace::Rechazado;
}

QString contenidoPeligroso(const QByteArray &cabecera)
{
    // The literal is split because "E" is a hex digit and would otherwise be taken into the \x
    // escape.
    if (empiezaCon(cabecera, "\x7f" "ELF", 4)) {
        // e_type (little or big endian by EI_DATA): 3 is a shared object (libraries and PIE programs).
        if (cabecera.size() >= 18) {
            // The type sits in bytes 16 and 17, hence the 18 byte minimum. Little endian 03 00 and
            // big endian 00 03 both give 3; a shorter ELF header falls through to "ejecutable".
            const bool little = cabecera[5] == 1;
            const int tipo = little ? (uchar(cabecera[16]) | uchar(cabecera[17]) << 8)
                                    : (uchar(cabecera[17]) | uchar(cabecera[16]) << 8);
            if (tipo == 3)
                return QStringLiteral("biblioteca");
        }
        return QStringLiteral("ejecutable");
    }
    if (empiezaCon(cabecera, "MZ", 2))
        return QStringLiteral("ejecutable");
    if (empiezaCon(cabecera, "#!", 2))
        return QStringLiteral("guion");
    // 21 is the 8 byte archive mark plus the 13 letters of "debian-binary", so an ar archive that
    // starts with another member does not match.
    if (empiezaCon(cabecera, "!<arch>\ndebian-binary", 21) || empiezaCon(cabecera, "\xed\xab\xee\xdb", 4))
        return QStringLiteral("paquete");

    // Text: skip a byte-order mark and leading blanks.
    QByteArray texto = cabecera.startsWith("\xef\xbb\xbf") ? cabecera.mid(3) : cabecera;
    texto = texto.trimmed();
    const QByteArray minusculas = texto.toLower();
    // Every line is looked at, not just the first, so comments or blank lines above the group
    // header do not hide it.
    for (const QByteArray &linea : minusculas.split('\n')) {
        const QByteArray l = linea.trimmed();
        if (l == "[desktop entry]")
            return QStringLiteral("lanzador");
        if (l == "[flatpak ref]" || l == "[flatpak repo]")
            return QStringLiteral("paquete");
    }
    // The leading "<" keeps plain text that merely mentions a tag from matching. An SVG holding
    // "<script" does match and is reported as "html".
    if (minusculas.startsWith('<')
        && (minusculas.contains("<html") || minusculas.contains("<!doctype html") || minusculas.contains("<script")
            || minusculas.contains("<iframe") || minusculas.contains("<body") || minusculas.contains("<head")))
        return QStringLiteral("html");

    // An empty header says nothing about the content, so it yields the empty answer instead of a
    // guess from the database.
    if (!cabecera.isEmpty()) {
        static const QMimeDatabase bd;
        const QMimeType tipo = bd.mimeTypeForData(cabecera);
        for (const QString &refusado : tiposQueEjecutan())
            if (tipo.inherits(refusado))
                return QStringLiteral("tipo ") + tipo.name();
    }
    return {};
}

bool abrirFueraEsSeguro(const QString &nombre, const QString &manejador, const QByteArray &cabecera)
{
    const QString ultimo = nombre.section(u'/', -1);
    // The last dot decides: "informe.pdf.exe" is judged as "exe". Names such as "README" or
    // "nota." have no extension to judge and are refused.
    const qsizetype punto = ultimo.lastIndexOf(u'.');
    if (punto < 0 || punto == ultimo.size() - 1)
        return false;
    const QString extension = ultimo.mid(punto + 1).toLower();
    if (extensionesQueEjecutan().contains(extension))
        return false;
    if (!manejador.isEmpty() && manejadoresQueEjecutan().contains(manejador))
        return false;
    static const QMimeDatabase bd;
    // MatchExtension goes by the name alone, without opening a file; the bytes are judged below.
    const QMimeType porNombre = bd.mimeTypeForFile(ultimo, QMimeDatabase::MatchExtension);
    for (const QString &refusado : tiposQueEjecutan())
        if (porNombre.inherits(refusado))
            return false;
    return contenidoPeligroso(cabecera).isEmpty();
}

bool nombreEnDiscoValido(const QString &nombre)
{
    if (nombre.isEmpty() || nombre == u"." || nombre == u".." || nombre.toUtf8().size() > kBytesNombreMaximos)
        return false;
    // Backslash is accepted here although nombreEnDisco replaces it: this checks what may be
    // written, that one builds a name from display text.
    for (const char32_t c : nombre.toUcs4())
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == u'/')
            return false;
    return true;
}

QString nombreEnDisco(const QString &nombre)
{
    QString limpio;
    // Going by code points keeps surrogate pairs whole. Different names can end up equal: "a/b"
    // and "a\b" both give "a_b".
    for (const char32_t c : nombre.toUcs4()) {
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == u'/' || c == u'\\')
            limpio += u'_';
        else
            limpio += QString::fromUcs4(&c, 1);
    }
    limpio = limpio.trimmed();
    if (limpio.isEmpty() || limpio == u"." || limpio == u"..")
        limpio = QStringLiteral("archivo");
    if (limpio.toUtf8().size() <= kBytesNombreMaximos)
        return limpio;
    // Cut the stem, keeping an extension of up to 16 characters, on whole characters.
    const qsizetype punto = limpio.lastIndexOf(u'.');
    // 17 is the dot plus 16 characters. A dot in first place starts a hidden name, not an
    // extension.
    const QString extension = (punto > 0 && limpio.size() - punto <= 17) ? limpio.mid(punto) : QString();
    QString tallo = extension.isEmpty() ? limpio : limpio.left(punto);
    // The budget is in bytes: 300 letters plus ".pdf" leave 255 - 4 = 251 for the stem. Even 16
    // three-byte characters after the dot take 49, so some stem always remains.
    const qsizetype presupuesto = kBytesNombreMaximos - extension.toUtf8().size();
    while (!tallo.isEmpty() && tallo.toUtf8().size() > presupuesto) {
        tallo.chop(1);
        // chop() removes one UTF-16 unit; if that was the second half of a pair, the first half
        // has to go too.
        if (!tallo.isEmpty() && tallo.back().isHighSurrogate())
            tallo.chop(1);
    }
    return tallo + extension;
}

} // namespace TaFiltroURL

// Sizes, names, content types and kinds of files on their way to object storage.
#include "media/subidas/TaAlmacenamiento.h"
#include "support/AudioDePrueba.h"
#include "support/VideoDePrueba.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Checks how a file's name, bytes and measurements decide what is sent to object storage: its size
// text, charset, content type, stored name, disposition, kind and duration. Most tests are tables
// whose rows go through one function, with the failing row's input or label printed. Where
// contents matter, escribir puts a small file in a temporary folder and its path is handed to
// TaAlmacenamiento. The functions under test are static and each test makes its own folder, so the
// tests can run in any order. The last one generates real sounds and videos and compares several
// measurements of the same file.
QString escribir(const QTemporaryDir &dir, const QString &nombre, const QByteArray &datos)
{
    const QString ruta = dir.filePath(nombre);
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
    return ruta;
}

} // namespace

TEST(TaAlmacenamiento, TextoTamano)
{
    // The unit is chosen before rounding: 1048575 is one byte short of a megabyte, so it stays in
    // KB and 1023.999 is shown as 1024. Bytes and KB have no decimals, MB and GB have one: 3565158
    // / 1048576 gives 3.4.
    const struct { qint64 bytes; const char *texto; } casos[] = {
        {0, "0 B"}, {1023, "1023 B"}, {1024, "1 KB"}, {1048575, "1024 KB"}, {1048576, "1.0 MB"},
        {3565158, "3.4 MB"}, {1073741824, "1.0 GB"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaAlmacenamiento::textoTamano(c.bytes), c.texto) << c.bytes;
}

TEST(TaAlmacenamiento, Inspeccionar)
{
    QTemporaryDir dir;
    const QString archivo = escribir(dir, "a.bin", QByteArray(1234, 'x'));
    QDir(dir.path()).mkdir("carpeta");
    EXPECT_EQ(TaAlmacenamiento::inspeccionar(archivo), (TaAlmacenamiento::Inspeccion{false, 1234}));
    // Only the flag is compared, because the size reported for a folder depends on the file
    // system.
    EXPECT_TRUE(TaAlmacenamiento::inspeccionar(dir.filePath("carpeta")).esDirectorio);
    // A missing path gives the default value, not an error, so it can't be told apart by an
    // exception or an empty optional.
    EXPECT_EQ(TaAlmacenamiento::inspeccionar(dir.filePath("no-existe")), TaAlmacenamiento::Inspeccion{});
}

TEST(TaAlmacenamiento, MuestrasDeTextoYCharset)
{
    QByteArray dos(200, 'a'), tres(200, 'a'), nulo(200, 'a');
    // Two control characters in 200 bytes are 1 % and still pass as text; the three in the next
    // sample are 1.5 % and do not.
    dos[10] = dos[20] = '\x01';
    tres[10] = tres[20] = tres[30] = '\x02';
    // One zero byte is enough to make the sample binary, even far from its start.
    nulo[150] = '\0';
    // A UTF-16 mark has to be recognised before zeros are counted against the sample, since plain
    // letters in UTF-16 contain them. Those samples pass their length because a QByteArray built
    // from a bare literal stops at the first zero. A final C3 is only a two-byte character cut by
    // the end of the sample, so it remains UTF-8, while C0 and F5 can't occur in UTF-8 and lead to
    // windows-1252. Literals such as "a\xC0" "b" are split because b would otherwise be read as
    // another hex digit.
    const struct { const char *caso; QByteArray m; bool texto; const char *charset; } casos[] = {
        {"dos controles en 200", dos, true, "utf-8"},
        {"tres controles en 200", tres, false, "utf-8"},
        {"un cero", nulo, false, "utf-8"},
        {"vacía", QByteArray(), true, "utf-8"},
        {"UTF-16 LE", QByteArray("\xFF\xFEh\0o\0", 6), true, "utf-16le"},
        {"UTF-16 BE", QByteArray("\xFE\xFF\0h", 4), true, "utf-16be"},
        {"BOM UTF-8", "\xEF\xBB\xBFhola", true, "utf-8"},
        {"cortada en un carácter de dos bytes", "ma\xC3", true, "utf-8"},
        {"C0 suelto", "a\xC0" "b", true, "windows-1252"},
        {"F5 suelto", "a\xF5" "b", true, "windows-1252"},
        {"latin-1", "ma\xF1" "ana", true, "windows-1252"},
    };
    for (const auto &c : casos) {
        // The two answers are independent: a sample rejected as text still gets a charset, utf-8
        // in the binary rows here.
        EXPECT_EQ(TaAlmacenamiento::pareceTexto(c.m), c.texto) << c.caso;
        EXPECT_EQ(TaAlmacenamiento::charset(c.m), c.charset) << c.caso;
    }
}

TEST(TaAlmacenamiento, LaMuestraNoPasaDe64KiB)
{
    QTemporaryDir dir;
    const QString archivo = escribir(dir, "grande", QByteArray(200000, 'a'));
    // Stops the test before the next line dereferences a missing sample.
    ASSERT_TRUE(TaAlmacenamiento::cabecera(archivo));
    EXPECT_EQ(TaAlmacenamiento::cabecera(archivo)->size(), 65536);
    // An empty file gives no sample at all, the same answer as a missing file, so callers can't
    // expect an empty array.
    EXPECT_FALSE(TaAlmacenamiento::cabecera(escribir(dir, "vacio", {})));
    EXPECT_FALSE(TaAlmacenamiento::cabecera(dir.filePath("no-existe")));
}

TEST(TaAlmacenamiento, MimeDeArchivo)
{
    QTemporaryDir dir;
    // The visible name is asked first, then the name on disk, and the contents only when neither
    // tells: "foto" has no extension, so "foto.heic" on disk decides. Text types are still
    // completed from the bytes, as when an F1 in datos.csv gives windows-1252. A PDF gets no
    // charset. Every row uses a different name on disk so that no row overwrites another's file.
    const struct { const char *caso; const char *archivo; QByteArray datos; const char *nombre; const char *tipo; } casos[] = {
        {"texto sin nada que lo nombre", "x1", "hola mundo", "sinextension", "text/plain; charset=utf-8"},
        {"bytes binarios sin nombre", "x2", QByteArray("\x01\x02\x03\0\x05", 5), "sinextension", "application/octet-stream"},
        {"UTF-16 sin nombre", "x3", QByteArray("\xFF\xFEh\0", 4), "sinextension", "text/plain; charset=utf-16le"},
        {"el nombre visible manda, en minúsculas", "tmp123", "a;b\n1;2\n", "Informe.CSV", "text/csv; charset=utf-8"},
        {"CSV en windows-1252", "x4", "ma\xF1" "ana;1\n", "datos.csv", "text/csv; charset=windows-1252"},
        {"página", "x5", "<html></html>", "index.html", "text/html; charset=utf-8"},
        {"PDF: sin leer el archivo", "x6", "%PDF-1.4", "Informe.pdf", "application/pdf"},
        {"por el nombre del archivo si el visible no dice", "foto.heic", "xx", "foto", "image/heic"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaAlmacenamiento::mimeDeArchivo(escribir(dir, c.archivo, c.datos), c.nombre), c.tipo) << c.caso;
}

TEST(TaAlmacenamiento, NombresSeguros)
{
    // Each character that is not allowed becomes "_", and a stem made only of "_" becomes
    // "archivo". The limit is 120 characters including the extension: 296 letters plus ".Docx" are
    // cut to 115 letters plus ".docx", so the type survives the cut. The extension is put in lower
    // case there, but a short name such as "Foto__.JPG" keeps its capitals. The accent in the last
    // row is a separate code point, so the "e" stays and only the mark is replaced.
    const struct { QString nombre; QString seguro; } casos[] = {
        {"___.pdf", "archivo.pdf"},
        {"", "archivo"},
        {QStringLiteral("Foto ñ.JPG"), "Foto__.JPG"},
        {".env", ".env"},
        {QStringLiteral("../../etc/passwd"), ".._.._etc_passwd"},
        {QString(296, 'a') + ".Docx", QString(115, 'a') + ".docx"},
        {QString(300, 'b'), QString(120, 'b')},
        {QStringLiteral("e\u0301.txt"), "e_.txt"},
    };
    for (const auto &c : casos) {
        const QString s = TaAlmacenamiento::nombreSeguro(c.nombre);
        EXPECT_EQ(s, c.seguro) << c.nombre.toStdString();
        EXPECT_LE(s.size(), 120);
        // A slash in the name would add a level to the storage path it becomes part of.
        EXPECT_FALSE(s.contains('/')) << c.nombre.toStdString();
    }
}

TEST(TaAlmacenamiento, SanearYConExtension)
{
    // Unlike nombreSeguro, sanear takes its fallback from the caller and uses it when nothing
    // usable is left: "ñ" alone becomes "1000.jpg". With an extension there is something to keep,
    // so the accented name gives "_.pdf". It also works by whole graphemes, so a letter and its
    // combining accent give one "_" where nombreSeguro gives "e_".
    const struct { QString nombre; QString saneado; } casos[] = {
        {QStringLiteral("ñ"), "1000.jpg"},
        {"a b", "a_b"},
        {"", "1000.jpg"},
        {QStringLiteral("e\u0301.pdf"), "_.pdf"}, // one grapheme, one "_"
        {"a/b.txt", "a_b.txt"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaAlmacenamiento::sanear(c.nombre, "1000.jpg"), c.saneado) << c.nombre.toStdString();

    // Only what follows the last dot is replaced, so "a.b.c" becomes "a.b.mp4". A dot at the very
    // start does not begin an extension, which is why ".mov" gets a second one instead of losing
    // its whole name.
    const struct { const char *nombre, *ext, *resultado; } ext[] = {
        {"clip.mov", "mp4", "clip.mp4"}, {"clip", "mp4", "clip.mp4"}, {".mov", "mp4", ".mov.mp4"}, {"a.b.c", "mp4", "a.b.mp4"},
    };
    for (const auto &c : ext)
        EXPECT_EQ(TaAlmacenamiento::conExtension(c.nombre, c.ext), c.resultado) << c.nombre;
}

TEST(TaAlmacenamiento, Disposicion)
{
    // The name is sent twice: a plain ASCII form for old readers and a percent-encoded UTF-8 form,
    // where ñ is %C3%B1. In the quoted form a double quote becomes an apostrophe and a backslash
    // "_", since either would upset the quoting, and CR and LF become "_" so that a name can't
    // start a new header line. HTML, XHTML and SVG can carry script that a browser would run if
    // shown inline, so they go as attachments. The type is compared without its parameters, outer
    // spaces or case.
    const struct { QString nombre; const char *tipo; QString valor; } casos[] = {
        {QStringLiteral("Informe año.pdf"), "application/pdf",
         QStringLiteral("inline; filename=\"Informe a_o.pdf\"; filename*=UTF-8''Informe%20a%C3%B1o.pdf")},
        {"index.html", "text/html; charset=utf-8", "attachment; filename=\"index.html\"; filename*=UTF-8''index.html"},
        {"p.xhtml", " Application/XHTML+XML ", "attachment; filename=\"p.xhtml\"; filename*=UTF-8''p.xhtml"},
        {"d.svg", "image/svg+xml", "attachment; filename=\"d.svg\"; filename*=UTF-8''d.svg"},
        {"di\"c\\e!~.txt", "text/plain", "inline; filename=\"di'c_e!~.txt\"; filename*=UTF-8''di%22c%5Ce!~.txt"},
        {"a\r\nb.txt", "text/plain", "inline; filename=\"a__b.txt\"; filename*=UTF-8''a%0D%0Ab.txt"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaAlmacenamiento::disposicion(c.nombre, c.tipo), c.valor) << c.nombre.toStdString();
}

TEST(TaAlmacenamiento, TipoMedioDeMimeYContentType)
{
    // Case, spaces and parameters don't count, and the part before the slash is not enough: a
    // Photoshop image is sent as a plain file, while application/mxf is a video.
    const struct { const char *mime; TipoMedio tipo; } mimes[] = {
        {"IMAGE/PNG ; charset=x", TipoMedio::imagen}, {"image/vnd.adobe.photoshop", TipoMedio::archivo},
        {"model/stl", TipoMedio::archivo},           {"application/mxf", TipoMedio::video},
        {"audio/ogg", TipoMedio::audio},             {"application/pdf", TipoMedio::archivo},
    };
    for (const auto &c : mimes)
        EXPECT_EQ(TipoMedios::deMime(c.mime), c.tipo) << c.mime;

    // A known extension decides, in any case; otherwise the kind supplies the type, so "foto" with
    // no extension is image/jpeg and an unknown "xyzq" is application/octet-stream.
    const struct { TipoMedio tipo; const char *nombre; const char *ct; } cts[] = {
        {TipoMedio::imagen, "foto", "image/jpeg"},        {TipoMedio::imagen, "a.PNG", "image/png"},
        {TipoMedio::video, "clip.MOV", "video/quicktime"}, {TipoMedio::video, "c", "video/mp4"},
        {TipoMedio::audio, "nota", "audio/mp4"},           {TipoMedio::audio, "n.mp3", "audio/mpeg"},
        {TipoMedio::archivo, "datos.xyzq", "application/octet-stream"},
        {TipoMedio::archivo, "a.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    };
    for (const auto &c : cts)
        EXPECT_EQ(TipoMedios::contentType(c.tipo, c.nombre), c.ct) << c.nombre;

    EXPECT_EQ(TipoMedios::desdeTexto("imagen"), TipoMedio::imagen);
    // Stored kinds are matched exactly; a capital letter gives no value instead of a guess or a
    // default.
    EXPECT_EQ(TipoMedios::desdeTexto("Imagen"), std::nullopt);
    // Whatever texto writes for a kind must be read back by desdeTexto as the same kind, or stored
    // records would lose theirs.
    for (TipoMedio t : {TipoMedio::imagen, TipoMedio::video, TipoMedio::audio, TipoMedio::archivo})
        EXPECT_EQ(TipoMedios::desdeTexto(TipoMedios::texto(t)), t);
    // The attachments' own words (tasks and company records), not the stored kind's.
    for (const auto &[t, palabra] : {std::pair{TipoMedio::imagen, "foto"}, std::pair{TipoMedio::video, "video"},
                                     std::pair{TipoMedio::audio, "voz"}, std::pair{TipoMedio::archivo, "archivo"}})
        EXPECT_EQ(TipoMedios::palabraAdjunto(t), QString::fromLatin1(palabra)) << palabra;
}

TEST(TaAlmacenamiento, UnArchivoRenombradoPorElRespaldoConservaSuTipo)
{
    QTemporaryDir dir;
    // "日本.pdf" keeps its extension; a name with nothing usable falls back to "<sello>.jpg".
    const QString pdf = escribir(dir, "origen", "%PDF-1.4 ...");
    const QString texto = escribir(dir, "origen2", "solo texto");
    // The fallback name ends in .jpg whatever the file holds, so for a document the stored name
    // can't be trusted to tell the type: the visible name and then the contents do. For a photo
    // the JPEG type is right even though this row's file holds PDF bytes, because the kind decides
    // there.
    const struct { const char *caso; TipoMedio tipo; QString visible; QString archivo; const char *esperado; } casos[] = {
        {"PDF con nombre sin letras ASCII", TipoMedio::archivo, QStringLiteral("日本.pdf"), pdf, "application/pdf"},
        {"texto sin nombre usable", TipoMedio::archivo, QStringLiteral("日本"), texto, "text/plain; charset=utf-8"},
        {"una foto sí es JPEG", TipoMedio::imagen, QStringLiteral("日本"), pdf, "image/jpeg"},
    };
    for (const auto &c : casos) {
        const QString almacenado = TaAlmacenamiento::sanear(c.visible, "1000.jpg");
        // Both names are passed: the stored one, which may be the fallback, and the visible one,
        // which still has the user's extension.
        EXPECT_EQ(TaAlmacenamiento::tipoAlmacenado(c.tipo, almacenado, c.archivo, c.visible), c.esperado) << c.caso;
    }
}

TEST(TaAlmacenamiento, SegundosRedondeados)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Halves go up: 2.5 gives 3 and 0.5 gives 1, where rounding halves to even would give 2 and 0.
    // A result of zero counts as no duration, so 0.4 has no value. Negative, infinite and NaN
    // inputs have none either, and 1e12 is refused because it does not fit in an int.
    const struct { double segundos; std::optional<int> redondos; } casos[] = {
        {3.0, 3}, {2.5, 3}, {2.49, 2}, {1.5, 2}, {0.5, 1}, {0.4, std::nullopt}, {0.0, std::nullopt},
        {-2.5, std::nullopt}, {inf, std::nullopt}, {-inf, std::nullopt}, {std::nan(""), std::nullopt},
        {1e12, std::nullopt}, {299.6, 300},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaAlmacenamiento::segundosRedondeados(c.segundos), c.redondos) << c.segundos;
}

// Real sounds and videos: whether they play, how long they last, their shape as shown, and what
// each is sent as.
TEST(TaAlmacenamiento, MedidasDeSonidosYVideos)
{
    QTemporaryDir dir;
    const auto ruta = [&](const char *nombre) { return dir.filePath(QString::fromUtf8(nombre)); };
    ASSERT_TRUE(escribirAudio(ruta("tres.ogg").toStdString(), 3.0));
    // Long enough to play but rounded to zero seconds, so the table expects a playable file with
    // no duration.
    ASSERT_TRUE(escribirAudio(ruta("corto.ogg").toStdString(), 0.4));
    ASSERT_TRUE(escribirAudio(ruta("medio.m4a").toStdString(), 2.5));
    ASSERT_TRUE(escribirVideo(ruta("clip.mkv").toStdString(), 320, 240, 2));
    // The last argument turns the picture: 90 and 270 swap the sides, so 320x240 is shown as 240 /
    // 320 = 0.75, while 180 leaves 4:3. Both MP4 and Matroska are covered because each container
    // stores the turn in its own way.
    ASSERT_TRUE(escribirVideo(ruta("de-pie.mp4").toStdString(), 320, 240, 1, false, 90));
    ASSERT_TRUE(escribirVideo(ruta("etiqueta.mkv").toStdString(), 320, 240, 1, false, 270));
    ASSERT_TRUE(escribirVideo(ruta("vuelta.mp4").toStdString(), 320, 240, 1, false, 180));
    escribir(dir, "falso.mp4", "esto no es un vídeo");
    escribir(dir, "falso.m4a", QByteArray(4096, 'x'));
    // A "video" and a "voice note" that are a concatenation script and a playlist naming a file
    // beside them: read, they would play the receiver's own file.
    escribir(dir, "lista.mp4", "ffconcat version 1.0\nfile 'tres.ogg'\n");
    escribir(dir, "lista.m4a", "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\ntres.ogg\n#EXT-X-ENDLIST\n");
    // A link is followed to the sound it names, so it is expected to measure the same three
    // seconds as tres.ogg.
    ASSERT_TRUE(QFile::link(ruta("tres.ogg"), ruta("enlace.ogg")));
    using T = TipoMedio;
    using D = TaAlmacenamiento::DatosIniciales;
    // The middle columns are what is measured from the file; the last is what datosIniciales makes
    // of it for the requested kind. A video or sound that can't be played is turned into a plain
    // file with no measurements. A picture is left as asked, and clip.mkv sent as a plain file
    // carries neither shape nor duration although both could be measured.
    const struct {
        const char *archivo; T tipo; bool reproducible; std::optional<int> duracion; std::optional<double> ar;
        D datos;
    } casos[] = {
        {"tres.ogg", T::audio, true, 3, {}, {T::audio, {}, 3}},
        {"corto.ogg", T::audio, true, {}, {}, {T::audio, {}, {}}},
        {"medio.m4a", T::audio, true, 3, {}, {T::audio, {}, 3}},
        {"clip.mkv", T::video, true, 2, 4.0 / 3.0, {T::video, 4.0 / 3.0, 2}},
        {"de-pie.mp4", T::video, true, 1, 0.75, {T::video, 0.75, 1}},
        {"etiqueta.mkv", T::video, true, 1, 0.75, {T::video, 0.75, 1}},
        {"vuelta.mp4", T::video, true, 1, 4.0 / 3.0, {T::video, 4.0 / 3.0, 1}},
        {"falso.mp4", T::video, false, {}, {}, {T::archivo, {}, {}}},
        {"falso.m4a", T::audio, false, {}, {}, {T::archivo, {}, {}}},
        {"lista.mp4", T::video, false, {}, {}, {T::archivo, {}, {}}},
        {"lista.m4a", T::audio, false, {}, {}, {T::archivo, {}, {}}},
        {"enlace.ogg", T::audio, true, 3, {}, {T::audio, {}, 3}},
        // Pictures and plain files are not read.
        {"falso.mp4", T::imagen, false, {}, {}, {T::imagen, {}, {}}},
        {"clip.mkv", T::archivo, true, 2, 4.0 / 3.0, {T::archivo, {}, {}}},
    };
    for (const auto &c : casos) {
        const QString archivo = ruta(c.archivo);
        EXPECT_EQ(TaAlmacenamiento::reproducible(archivo), c.reproducible) << c.archivo;
        EXPECT_EQ(TaAlmacenamiento::duracionSegundos(archivo), c.duracion) << c.archivo;
        const std::optional<double> ar = TaAlmacenamiento::aspectoVideo(archivo);
        // Both sides must agree on having a value before either is dereferenced below.
        ASSERT_EQ(ar.has_value(), c.ar.has_value()) << c.archivo;
        if (ar) {
            EXPECT_NEAR(*ar, *c.ar, 1e-9) << c.archivo;
        }
        const D datos = TaAlmacenamiento::datosIniciales(archivo, c.tipo);
        EXPECT_EQ(datos.tipo, c.datos.tipo) << c.archivo;
        EXPECT_EQ(datos.duracion, c.datos.duracion) << c.archivo;
        ASSERT_EQ(datos.ar.has_value(), c.datos.ar.has_value()) << c.archivo;
        if (datos.ar) {
            EXPECT_NEAR(*datos.ar, *c.datos.ar, 1e-9) << c.archivo;
        }
    }
    // A file that cannot be read at all is judged by its name.
    EXPECT_TRUE(TaAlmacenamiento::reproducible(ruta("no-existe.mp4")));
    // With nothing to read, only the extension is left to decide: .mp4 counts as playable and .pdf
    // does not.
    EXPECT_FALSE(TaAlmacenamiento::reproducible(ruta("no-existe.pdf")));
    // Being judged playable by name does not invent measurements: duration and shape stay empty.
    EXPECT_FALSE(TaAlmacenamiento::duracionSegundos(ruta("no-existe.mp4")));
    EXPECT_FALSE(TaAlmacenamiento::aspectoVideo(ruta("no-existe.mp4")));
}

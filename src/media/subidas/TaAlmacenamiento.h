#pragma once
// What an upload needs to know about a local file before it goes to object storage: the size text
// shown to people, whether a path is a folder and how big it is, its content type (by the name
// the user sees, by the file's own name, by the system's type database and, last, by sniffing at
// most its first 64 KiB, with a text charset), object names safe for storage paths, the
// content disposition sent with it, and the kind of a medium (`TipoMedio`). Pure apart from reading
// the named file; any thread. What a sound or video measures is read with FFmpeg
// (TaAlmacenamientoAV.cpp): blocking, so worker threads only; the upload awaits
// `datosInicialesAsincrono`, which runs on the worker pool.
#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

enum class TipoMedio { imagen, video, audio, archivo };

namespace TipoMedios {
// Stored as "imagen", "video", "audio", "archivo".
QString texto(TipoMedio t);
std::optional<TipoMedio> desdeTexto(const QString &texto);
// The word an attachment of a task or of a company record stores for its kind: "foto", "video",
// "voz", "archivo".
QString palabraAdjunto(TipoMedio t);
// The kind a content type names (design and drawing types are plain files).
TipoMedio deMime(const QString &tipo);
// The kind of a local file, from its name and the type database.
TipoMedio detectar(const QString &archivo);
// The content type a medium of that kind is stored under, from its stored name.
QString contentType(TipoMedio t, const QString &nombre);
} // namespace TipoMedios

namespace TaAlmacenamiento {

// At most this many bytes of a file are read to guess its type.
inline constexpr qint64 kMuestra = 65536;

// "512 B", "18 KB", "3.4 MB", "1.0 GB" (always a point).
QString textoTamano(qint64 bytes);

struct Inspeccion {
    bool esDirectorio = false;
    std::optional<qint64> bytes;
    friend bool operator==(const Inspeccion &, const Inspeccion &) = default;
};
Inspeccion inspeccionar(const QString &archivo);

// The first kMuestra bytes of a file; none when it cannot be read or is empty.
std::optional<QByteArray> cabecera(const QString &archivo);
bool pareceTexto(const QByteArray &muestra);
bool esUtf8(const QByteArray &muestra);
QString charset(const QByteArray &muestra);

// The content type of a file uploaded as it is; `nombre` is the name the user sees (it may differ
// from the file's own). Text types carry "; charset=…".
QString mimeDeArchivo(const QString &archivo, const QString &nombre);

// The extension of a name when it is a plain one (at most 10 letters, digits, "_", "+", "-"),
// lower case; empty otherwise.
QString extensionSegura(const QString &nombre);
// At most 120 characters of A-Z a-z 0-9 . _ -; "archivo" (with the extension) when nothing usable is left.
QString nombreSeguro(const QString &nombre);
// Unsafe characters replaced by "_", or `respaldo` when nothing else is left.
QString sanear(const QString &nombre, const QString &respaldo);
// The name with its last extension replaced by `extension`.
QString conExtension(const QString &nombre, const QString &extension);
// The Content-Disposition of a file: "attachment" for what a browser would run (HTML, XHTML,
// SVG), "inline" otherwise; a plain ASCII and a UTF-8 encoded file name.
QString disposicion(const QString &nombre, const QString &tipo);

// The content type to store a file under. The stored name decides for pictures, videos and
// sounds (which are converted to what their name says); a plain file whose stored name lost its
// extension to a fallback keeps the type of what it really is.
QString tipoAlmacenado(TipoMedio tipo, const QString &nombreAlmacenado, const QString &archivo, const QString &nombreVisible);

// Whether a player can play the file: it holds a sound or video stream (not a cover picture)
// that FFmpeg decodes. A file that cannot be read at all is judged by its name: a sound or video
// type. Blocking.
bool reproducible(const QString &archivo);
// Seconds rounded to the nearest whole number, halves away from zero (2.5 gives 3); none for
// zero, negative, infinite or undefined values and for what rounds to 0.
std::optional<int> segundosRedondeados(double segundos);
// The file's length in whole seconds (`segundosRedondeados`); none when unknown or unreadable.
// Blocking.
std::optional<int> duracionSegundos(const QString &archivo);
// Width over height of the file's first video stream as it is shown: its pixel shape and its
// turn (display matrix or "rotate" tag) applied, so a video filmed sideways gives its upright
// shape. None without a video stream or a size. Blocking.
std::optional<double> aspectoVideo(const QString &archivo);

// What a file is sent as before it is uploaded: pictures and plain files as they are, with
// nothing measured; a sound or video nothing can play becomes a plain file; one that plays
// carries its length and, for a video, its shape. Blocking (one read of the file).
struct DatosIniciales {
    TipoMedio tipo = TipoMedio::archivo;
    std::optional<double> ar;
    std::optional<int> duracion;
    friend bool operator==(const DatosIniciales &, const DatosIniciales &) = default;
};
DatosIniciales datosIniciales(const QString &archivo, TipoMedio tipo);
// The same on the worker pool (pictures and plain files answer at once).
QCoro::Task<DatosIniciales> datosInicialesAsincrono(QString archivo, TipoMedio tipo);

} // namespace TaAlmacenamiento

#pragma once
// Text rules for people's names and @handles, shared by the whole app: every
// place that shows a person's name or checks a typed one goes through here.
// Pure functions; lengths, prefixes and comparisons count Unicode scalars,
// never UTF-16 units or grapheme clusters.
#include <QString>
#include <QStringList>

#include <optional>

namespace TaIdentidad {

// The public form of a name, or empty when it must not be shown (e-mail
// addresses, placeholder words, nothing but spaces). Cut to 80 scalars.
QString nombrePublico(const std::optional<QString> &s);
inline QString nombrePublico(const QString &s) { return nombrePublico(std::optional<QString>(s)); }

// Why a typed name is refused ("vacio", "control", "correo", "corto",
// "largo", "relleno"), or none when it is acceptable.
std::optional<QString> motivoDeNombre(const std::optional<QString> &s);
// The message shown for a reason code; unknown codes get a generic text.
QString textoDeMotivo(const QString &codigo);

// The public form for copying a person's name into a new record: also empty
// for the non-names "Sin nombre" and "Cuenta".
QString nombreParaCopiar(const std::optional<QString> &s);

// A handle without its leading "@" characters (only U+0040 counts).
QString sinArroba(const QString &s);

// Building blocks the other rules share; some stores use them directly.
QString juntarEspacios(const QString &s);   // every white-space run -> one U+0020
QString sinBordes(const QString &s);        // U+0020 trimmed at both ends
QString sinBlancosDeBorde(const QString &s); // spaces and tabs trimmed at both ends (line breaks stay)
bool conTexto(const QString &s);            // something besides spaces and tabs (a line break counts)
QString minusculasAscii(const QString &s);  // A-Z -> a-z, nothing else
bool esUno(const QString &s, const QStringList &lista);
bool pareceDominio(const QString &s);       // some word ends like ".com", ".mx"...

// `s` without the characters that reorder the text around them (embeddings, overrides, isolates:
// U+202A–U+202E, U+2066–U+2069), the ones a name may not hold: a text somebody else wrote shows in
// the order it was typed. Marks of direction (U+200E, U+200F) stay.
QString sinControlesDeDireccion(const QString &s);
// At most the first `maximo` UTF-16 units of `s`, never cutting a character in two.
QString acotado(const QString &s, qsizetype maximo);
// The same, with "…" after a text that was cut (what a view lays out of a long text).
QString acotadoConPuntos(const QString &s, qsizetype maximo);

// The author name stored with the signed-in user's own writes. Lives with
// the own-identity model (TaIdentidadModelo.cpp), which it reads.
QString miNombreParaGuardar(const std::optional<QString> &s);

// The identity as the server holds it, produced by a load or a save.
struct Datos {
    QString uid;
    QString nombre;
    QString handle;                 // without "@"
    QString correo;
    QStringList falta;              // "nombre", "handle", "correo" still missing
    qint64 reintentarEnSeg = 0;     // server-requested reload; 0 for none
    bool pideContrasena = false;
    friend bool operator==(const Datos &, const Datos &) = default;
};

// What a save stored, as the server returned it.
struct Guardado {
    QString nombre;
    QString handle;
    friend bool operator==(const Guardado &, const Guardado &) = default;
};

} // namespace TaIdentidad

// The identity calls' failure: a Spanish text to show, plus the input at fault
// and the server's reason code when it names them.
struct TaIdentidadError {
    QString mensaje;
    std::optional<QString> campo;
    std::optional<QString> motivo;
    friend bool operator==(const TaIdentidadError &, const TaIdentidadError &) = default;
};

// Whether a message reads like a commitment ("me encargo", "para el ...").
bool pareceCompromiso(const QString &s);

#pragma once
// Company data as files for the share menu (kit/TaMenuCompartir): a text (a CSV export...) and one
// member's contact card (vCard 3.0, written here: escaped and folded as the format asks). They go
// where every shared file goes, this user's own folder under the temporary location
// (TaArchivoCompartido: mode 0700, each file 0600, no link followed), never loose in the shared
// temporary folder. Each returns the file's path, or none when nothing was written. Synchronous;
// small texts only.
#include <QString>

#include <optional>

namespace ExportarEmpresa {

// The file name (TaArchivoCompartido::nombreArchivo): "/" and ":" become "-", the ends trimmed,
// "Tandelo" when nothing is left.
QString nombreArchivo(const QString &nombre);
// A vCard text value: backslashes, commas and semicolons escaped, line breaks as "\n".
QString escaparVCard(const QString &valor);
// The card: given name the first word, family name the others (by spaces); title, organisation,
// one work e-mail and one main phone when not empty. CRLF line ends; lines folded at 75 octets.
QByteArray vCard(const QString &nombre, const QString &puesto, const QString &empresa, const QString &email,
                 const QString &telefono);

// The share menu's private folder (TaArchivoCompartido::carpeta).
QString carpetaExportes();
// Written atomically into carpetaExportes() as nombreArchivo(nombre), a point and the extension
// (given with or without its point; "Tandelo.csv" for a blank name), control characters and an
// overlong name made safe for the disk; an earlier file of that name is replaced, or left as it
// was on failure.
std::optional<QString> archivoTemporal(const QString &texto, const QString &nombre, const QString &extension);
std::optional<QString> vCardTemporal(const QString &nombre, const QString &puesto, const QString &empresa,
                                     const QString &email, const QString &telefono);

} // namespace ExportarEmpresa

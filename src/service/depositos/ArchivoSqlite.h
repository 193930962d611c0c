#pragma once
// Checks shared by the service's SQLite files (documents, accounts) when they are opened.
struct sqlite3;

#include <string>

namespace service {

// What is wrong with an open database file, found before anything is changed: "" when it
// reads and passes PRAGMA quick_check; else SQLite's complaint. `danado` (when given) tells a
// damaged file (not a database at all, a broken page: textoArchivoDanado()) from one that
// could not be read now (held by another program, an I/O error, no permission), which must
// not be called damaged nor sent to a backup.
std::string problemaDeArchivo(sqlite3 *db, bool *danado = nullptr);

// The sentence for a damaged file, `clase` saying which ("datos", "cuentas"): "El archivo de
// <clase> <archivo> está dañado (<problema>). No se ha modificado: …".
std::string textoArchivoDanado(const std::string &clase, const std::string &archivo, const std::string &problema);

} // namespace service

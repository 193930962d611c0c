#pragma once
// Checks shared by the service's SQLite files (documents, accounts) when they are opened.
struct sqlite3;

#include <string>

namespace service {

// What is wrong with an open database file, found before anything is changed: "" when it
// reads and passes PRAGMA quick_check; else SQLite's complaint (a file that is not a
// database at all, a damaged page…), for textoArchivoDanado().
std::string problemaDeArchivo(sqlite3 *db);

// The sentence for a damaged file, `clase` saying which ("datos", "cuentas"): "El archivo de
// <clase> <archivo> está dañado (<problema>). No se ha modificado: …".
std::string textoArchivoDanado(const std::string &clase, const std::string &archivo, const std::string &problema);

} // namespace service

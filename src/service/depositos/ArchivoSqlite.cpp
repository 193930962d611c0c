#include "service/depositos/ArchivoSqlite.h"

#include <sqlite3.h>

namespace service {

namespace {

// Extended codes keep the primary one in the low byte: SQLITE_CORRUPT_INDEX, 779, masks to 11,
// SQLITE_CORRUPT.
bool esDano(int codigo)
{
    return (codigo & 0xff) == SQLITE_NOTADB || (codigo & 0xff) == SQLITE_CORRUPT;
}

} // namespace

std::string problemaDeArchivo(sqlite3 *db, bool *danado)
{
    if (danado)
        *danado = false;
    sqlite3_stmt *st = nullptr;
    // A file that is not a database at all fails on its first read.
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW) {
        if (danado)
            *danado = esDano(sqlite3_extended_errcode(db));
        // The message is copied before finalizing, since later calls on the connection may replace
        // it.
        std::string r = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return r.empty() ? std::string("no se puede leer") : r;
    }
    const int version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (version == 0)
        return {}; // new or empty: nothing stored to check yet
    std::string resultado;
    bool informe = false;   // quick_check's own report of what is broken
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK) {
        // Only the first row is taken: "ok" for a sound file, otherwise the first problem found.
        if (sqlite3_step(st) == SQLITE_ROW) {
            resultado = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            informe = true;
        } else {
            resultado = sqlite3_errmsg(db);
        }
    } else {
        resultado = sqlite3_errmsg(db);
    }
    // A problem reported as a row leaves no error code behind, so `informe` marks the damage;
    // without a row the code decides, and a busy file is not called damaged.
    if (danado && resultado != "ok")
        *danado = informe || esDano(sqlite3_extended_errcode(db));
    sqlite3_finalize(st);
    return resultado == "ok" ? std::string() : (resultado.empty() ? std::string("no se puede leer") : resultado);
}

std::string textoArchivoDanado(const std::string &clase, const std::string &archivo, const std::string &problema)
{
    return "El archivo de " + clase + " " + archivo + " está dañado (" + problema +
           "). No se ha modificado: restáuralo desde una copia, o apártalo para empezar con uno nuevo.";
}

} // namespace service

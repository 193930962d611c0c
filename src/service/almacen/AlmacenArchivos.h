#pragma once
// The storage's own files (Almacen*.cpp): owner-only folders, and files written whole and flushed.
#include <cstddef>
#include <filesystem>

namespace service::almacen {

inline constexpr auto kCarpetaPrivada = std::filesystem::perms::owner_all;   // 0700
inline constexpr auto kArchivoPrivado = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;   // 0600

// Creates `dir` and whatever is missing above it, each owner-only. False when something
// that is not a folder stands in the way.
bool crearCarpeta(const std::filesystem::path &dir, int *err = nullptr);
// A new owner-only file with these bytes, flushed to disk. 0 or the errno.
int escribirArchivo(const std::filesystem::path &destino, const char *datos, std::size_t n);
// Removes the folders left empty from `dir` up to (not including) `raiz`.
void quitarCarpetasVacias(std::filesystem::path dir, const std::filesystem::path &raiz);

} // namespace service::almacen

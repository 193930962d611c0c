#pragma once
// The ordered key-value store under the client's cache: LevelDB in the cache folder, or a map in
// memory when the start-up chose a memory cache (or the folder could not be opened).
// One thread at a time; the client uses it from the GUI thread only.
//
// On disk the folder is LevelDB's own: it holds "LOCK" (an fcntl write lock taken while open, so a
// second process cannot open the same cache) and "CURRENT", replaced by a new file at every open.
// Writes are not synced: they survive the process being killed, not a power cut.
// The folder is private: created 0700 (and made so when it exists), every file in it 0600,
// whatever the umask (it holds the user's documents and download URLs).
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db::cliente {

class Almacen {
public:
    virtual ~Almacen() = default;

    struct Cambio {
        std::string clave;
        std::optional<std::string> valor;   // none: delete the key
    };

    // Applies every change or none.
    virtual bool escribir(const std::vector<Cambio> &cambios) = 0;
    virtual std::optional<std::string> leer(std::string_view clave) const = 0;
    // Visits the keys starting with `prefijo` in byte order; the visitor returns false to stop.
    virtual void recorrer(std::string_view prefijo,
                          const std::function<bool(std::string_view clave, std::string_view valor)> &visita) const = 0;
    // Reads the values of `claves`, given in byte order, in one pass over the store: LevelDB steps
    // from one key to the next instead of looking each up from the top (as leer does). The visitor
    // gets each key's index and its value, or none when the key is missing.
    virtual void leerEnOrden(const std::vector<std::string> &claves,
                             const std::function<void(std::size_t i, std::optional<std::string_view> valor)> &visita) const = 0;
    virtual bool enDisco() const = 0;
    // The bytes the store holds in memory: LevelDB's write buffers and its cache of blocks read,
    // or the map's keys and values.
    virtual std::size_t bytesEnMemoria() const = 0;

    static std::unique_ptr<Almacen> memoria();
    // Opens or creates the LevelDB store in `carpeta` (created when missing). Null, with the reason
    // in `error`, when it cannot: held by another process, unreadable, corrupt.
    static std::unique_ptr<Almacen> abrirDisco(const std::string &carpeta, std::string *error = nullptr);
};

} // namespace db::cliente

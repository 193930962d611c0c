#include "platform/cliente/Almacen.h"

#include <leveldb/db.h>
#include <leveldb/env.h>
#include <leveldb/write_batch.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include <sys/stat.h>

namespace db::cliente {

namespace {

class AlmacenMemoria final : public Almacen {
public:
    bool escribir(const std::vector<Cambio> &cambios) override
    {
        for (const auto &c : cambios) {
            if (c.valor)
                m_datos[c.clave] = *c.valor;
            else
                m_datos.erase(c.clave);
        }
        return true;
    }
    std::optional<std::string> leer(std::string_view clave) const override
    {
        auto it = m_datos.find(clave);
        if (it == m_datos.end())
            return std::nullopt;
        return it->second;
    }
    void recorrer(std::string_view prefijo,
                  const std::function<bool(std::string_view, std::string_view)> &visita) const override
    {
        for (auto it = m_datos.lower_bound(prefijo); it != m_datos.end(); ++it) {
            if (std::string_view(it->first).substr(0, prefijo.size()) != prefijo)
                break;
            if (!visita(it->first, it->second))
                break;
        }
    }
    void leerEnOrden(const std::vector<std::string> &claves,
                     const std::function<void(std::size_t, std::optional<std::string_view>)> &visita) const override
    {
        for (std::size_t i = 0; i < claves.size(); ++i) {
            const auto it = m_datos.find(claves[i]);
            visita(i, it == m_datos.end() ? std::nullopt : std::optional<std::string_view>(it->second));
        }
    }
    bool enDisco() const override { return false; }
    std::size_t bytesEnMemoria() const override
    {
        std::size_t n = 0;
        for (const auto &[clave, valor] : m_datos)
            n += clave.size() + valor.size();
        return n;
    }

private:
    std::map<std::string, std::string, std::less<>> m_datos;
};

namespace fs = std::filesystem;

// LevelDB's own environment creates its files with the umask (0644 as a rule): this one makes
// every file it creates owner-only, as soon as it exists inside the already private folder.
class EntornoPrivado final : public leveldb::EnvWrapper {
public:
    EntornoPrivado() : leveldb::EnvWrapper(leveldb::Env::Default()) {}

    leveldb::Status NewWritableFile(const std::string &f, leveldb::WritableFile **r) override
    {
        return privado(f, target()->NewWritableFile(f, r));
    }
    leveldb::Status NewAppendableFile(const std::string &f, leveldb::WritableFile **r) override
    {
        return privado(f, target()->NewAppendableFile(f, r));
    }
    leveldb::Status LockFile(const std::string &f, leveldb::FileLock **l) override
    {
        return privado(f, target()->LockFile(f, l));
    }
    leveldb::Status NewLogger(const std::string &f, leveldb::Logger **r) override
    {
        return privado(f, target()->NewLogger(f, r));
    }

private:
    static leveldb::Status privado(const std::string &f, leveldb::Status s)
    {
        if (s.ok())
            ::chmod(f.c_str(), 0600);
        return s;
    }
};

// The folder and whatever is missing above it, each created owner-only; the folder itself is
// made 0700 and the files an older version left in it 0600 (it holds the user's documents).
bool prepararCarpeta(const fs::path &carpeta)
{
    std::error_code ec;
    if (!fs::is_directory(carpeta, ec)) {
        if (carpeta.has_parent_path() && carpeta.parent_path() != carpeta)
            prepararCarpeta(carpeta.parent_path());
        if (::mkdir(carpeta.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

void hacerPrivada(const fs::path &carpeta)
{
    std::error_code ec;
    fs::permissions(carpeta, fs::perms::owner_all, fs::perm_options::replace, ec);
    for (const fs::directory_entry &e : fs::directory_iterator(carpeta, ec)) {
        if (e.is_regular_file(ec) && !e.is_symlink(ec))
            fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    }
}

class AlmacenLevelDb final : public Almacen {
public:
    explicit AlmacenLevelDb(leveldb::DB *db) : m_db(db) {}

    bool escribir(const std::vector<Cambio> &cambios) override
    {
        leveldb::WriteBatch lote;
        for (const auto &c : cambios) {
            if (c.valor)
                lote.Put(c.clave, *c.valor);
            else
                lote.Delete(c.clave);
        }
        return m_db->Write(leveldb::WriteOptions(), &lote).ok();
    }
    std::optional<std::string> leer(std::string_view clave) const override
    {
        std::string valor;
        const auto s = m_db->Get(leveldb::ReadOptions(), leveldb::Slice(clave.data(), clave.size()), &valor);
        if (!s.ok())
            return std::nullopt;
        return valor;
    }
    void recorrer(std::string_view prefijo,
                  const std::function<bool(std::string_view, std::string_view)> &visita) const override
    {
        std::unique_ptr<leveldb::Iterator> it(m_db->NewIterator(deUnaPasada()));
        const leveldb::Slice p(prefijo.data(), prefijo.size());
        for (it->Seek(p); it->Valid() && it->key().starts_with(p); it->Next()) {
            const auto k = it->key();
            const auto v = it->value();
            if (!visita(std::string_view(k.data(), k.size()), std::string_view(v.data(), v.size())))
                break;
        }
    }
    void leerEnOrden(const std::vector<std::string> &claves,
                     const std::function<void(std::size_t, std::optional<std::string_view>)> &visita) const override
    {
        // A few steps forward cost less than a seek; a key far ahead is sought, and so is one
        // before the last (out of order: the answer stays right, only slower).
        constexpr int kPasos = 8;
        std::unique_ptr<leveldb::Iterator> it(m_db->NewIterator(deUnaPasada()));
        for (std::size_t i = 0; i < claves.size(); ++i) {
            const leveldb::Slice k(claves[i].data(), claves[i].size());
            const bool atras = i == 0 || claves[i] < claves[i - 1];
            if (atras) {
                it->Seek(k);
            } else {
                // The iterator stands at the first key from the one asked for before: a key
                // between that one and where it stands is not in the store.
                int pasos = 0;
                while (it->Valid() && it->key().compare(k) < 0 && pasos++ < kPasos)
                    it->Next();
                if (it->Valid() && it->key().compare(k) < 0)
                    it->Seek(k);
            }
            if (it->Valid() && it->key() == k) {
                const auto v = it->value();
                visita(i, std::string_view(v.data(), v.size()));
            } else {
                visita(i, std::nullopt);
            }
        }
    }
    bool enDisco() const override { return true; }
    std::size_t bytesEnMemoria() const override
    {
        std::string v;
        return m_db->GetProperty("leveldb.approximate-memory-usage", &v) ? std::size_t(std::stoull(v)) : 0;
    }

private:
    // A pass over many documents (a listen's matches read from the cache, a prefix walked) keeps
    // none of the blocks it read in LevelDB's block cache: the client holds what it decoded from
    // them, and at the start the cache's 8 MB filled with some 1.5 MB of blocks nothing read again.
    // A single document's read (leer) still goes through it.
    static leveldb::ReadOptions deUnaPasada()
    {
        leveldb::ReadOptions op;
        op.fill_cache = false;
        return op;
    }

    std::unique_ptr<leveldb::DB> m_db;
};

} // namespace

std::unique_ptr<Almacen> Almacen::memoria()
{
    return std::make_unique<AlmacenMemoria>();
}

std::unique_ptr<Almacen> Almacen::abrirDisco(const std::string &carpeta, std::string *error)
{
    static EntornoPrivado entorno;
    if (prepararCarpeta(carpeta))
        hacerPrivada(carpeta);
    leveldb::Options op;
    op.create_if_missing = true;
    // The write buffer stays on the heap until LevelDB writes it to a file: at the default 4 MB,
    // what a long wall's windows stored (each a query of its own, every member written) stayed in
    // memory long after the wall let go of it. A full megabyte is written on LevelDB's own thread;
    // reads look in a few more small files until it merges them.
    op.write_buffer_size = std::size_t(1) << 20;
    op.env = &entorno;
    leveldb::DB *db = nullptr;
    const auto s = leveldb::DB::Open(op, carpeta, &db);
    if (!s.ok()) {
        if (error)
            *error = s.ToString();
        return nullptr;
    }
    return std::make_unique<AlmacenLevelDb>(db);
}

} // namespace db::cliente

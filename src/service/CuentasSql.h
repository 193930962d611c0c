#pragma once
// A prepared SQLite statement with bound parameters, for the accounts' tables.
// Internal to Cuentas*.cpp.
#include <sqlite3.h>

#include <QtGlobal>

#include <string>

namespace cuentas_sql {

class Sentencia {
public:
    Sentencia(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr); }
    ~Sentencia() { sqlite3_finalize(m_st); }
    Sentencia(const Sentencia &) = delete;
    Sentencia &operator=(const Sentencia &) = delete;

    Sentencia &bind(int i, const std::string &v)
    {
        sqlite3_bind_text(m_st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Sentencia &bind(int i, const char *v) { return bind(i, std::string(v)); }
    Sentencia &bind(int i, qint64 v)
    {
        sqlite3_bind_int64(m_st, i, v);
        return *this;
    }
    Sentencia &bind(int i, int v) { return bind(i, static_cast<qint64>(v)); }
    Sentencia &bind(int i, bool v) { return bind(i, static_cast<qint64>(v ? 1 : 0)); }
    Sentencia &bindNulo(int i)
    {
        sqlite3_bind_null(m_st, i);
        return *this;
    }
    // True while a row is available.
    bool paso() { return m_st && sqlite3_step(m_st) == SQLITE_ROW; }
    // Runs a statement that returns no rows; true when it succeeded.
    bool ejecutar()
    {
        if (!m_st)
            return false;
        int r = sqlite3_step(m_st);
        return r == SQLITE_DONE || r == SQLITE_ROW;
    }
    std::string texto(int c) const
    {
        auto p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, c));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_st, c))) : std::string();
    }
    qint64 entero(int c) const { return sqlite3_column_int64(m_st, c); }
    bool nulo(int c) const { return sqlite3_column_type(m_st, c) == SQLITE_NULL; }

private:
    sqlite3_stmt *m_st = nullptr;
};

inline bool exec(sqlite3 *db, const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

} // namespace cuentas_sql

#pragma once
// A prepared SQLite statement with bound parameters, and a write transaction, for the
// accounts' tables. Internal to Cuentas*.cpp. Every failure keeps SQLite's code, so a
// caller can tell a uniqueness conflict from a full disk.
#include <sqlite3.h>

#include <QString>
#include <QUtf8StringView>
#include <QtGlobal>

#include <string>

namespace cuentas_sql {

class Sentencia {
public:
    Sentencia(sqlite3 *db, const char *sql) : m_db(db)
    {
        m_codigo = sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr);
    }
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
    // True while a row is available; false at the end or on a failure (see fallo()).
    bool paso()
    {
        if (!m_st)
            return false;
        const int r = sqlite3_step(m_st);
        m_codigo = r == SQLITE_ROW || r == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(m_db);
        return r == SQLITE_ROW;
    }
    // Runs a statement that returns no rows; true when it succeeded.
    bool ejecutar()
    {
        if (!m_st)
            return false;
        paso();
        return m_codigo == SQLITE_OK;
    }
    // The extended SQLite code of the last failure (preparing or stepping); SQLITE_OK when none.
    int codigo() const { return m_codigo; }
    bool fallo() const { return m_codigo != SQLITE_OK; }
    // The failure was a UNIQUE or PRIMARY KEY conflict (and nothing else).
    bool conflicto() const
    {
        return m_codigo == SQLITE_CONSTRAINT_UNIQUE || m_codigo == SQLITE_CONSTRAINT_PRIMARYKEY;
    }
    // Rows the last statement changed.
    int cambios() const { return sqlite3_changes(m_db); }

    // Valid UTF-8 whatever was stored (stray bytes, as a name cut inside a character by an
    // older build, become U+FFFD), so tokens and replies built from it can always be encoded.
    std::string texto(int c) const
    {
        auto p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, c));
        if (!p)
            return {};
        const auto n = static_cast<std::size_t>(sqlite3_column_bytes(m_st, c));
        std::string s(p, n);
        if (QUtf8StringView(s).isValidUtf8())
            return s;
        return QString::fromUtf8(p, qsizetype(n)).toStdString();
    }
    qint64 entero(int c) const { return sqlite3_column_int64(m_st, c); }
    bool nulo(int c) const { return sqlite3_column_type(m_st, c) == SQLITE_NULL; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
    int m_codigo = SQLITE_OK;
};

// The extended code of a batch of statements: SQLITE_OK when all ran.
inline int exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? SQLITE_OK : sqlite3_extended_errcode(db);
}

// BEGIN IMMEDIATE … COMMIT. Destroyed without a successful confirmar(), it rolls back, so a
// failed write leaves nothing half done (a COMMIT that fails on a full disk keeps the
// transaction open: it is rolled back too).
class Transaccion {
public:
    explicit Transaccion(sqlite3 *db) : m_db(db) { m_codigo = exec(db, "BEGIN IMMEDIATE"); }
    ~Transaccion()
    {
        if (m_codigo == SQLITE_OK && !m_confirmada)
            exec(m_db, "ROLLBACK");
    }
    Transaccion(const Transaccion &) = delete;
    Transaccion &operator=(const Transaccion &) = delete;

    bool empezada() const { return m_codigo == SQLITE_OK; }
    int codigo() const { return m_codigo; }
    // SQLITE_OK when the transaction is stored.
    int confirmar()
    {
        const int r = exec(m_db, "COMMIT");
        if (r == SQLITE_OK)
            m_confirmada = true;
        return r;
    }

private:
    sqlite3 *m_db;
    int m_codigo = SQLITE_OK;
    bool m_confirmada = false;
};

} // namespace cuentas_sql

// The derived-copies jobs of several instances in the PostgreSQL table `trabajos_copias`
// (CopiasDerivadas.h). A claim is one statement: the oldest due job that no live claim holds,
// locked with FOR UPDATE SKIP LOCKED so two instances claiming at once never get the same one,
// marked with this instance and the end of its lease. Times are the database's clock, so the
// instances' own clocks need not agree.
#include "service/CopiasDerivadas.h"
#include "service/CuentasSql.h"

#include "platform/base/Registro.h"

#include <QString>

#include <mutex>

namespace service {

namespace {

using cuentas_sql::Sentencia;

constexpr const char *kAhoraMs = "CAST(EXTRACT(EPOCH FROM clock_timestamp()) * 1000 AS BIGINT)";

class ColaPostgres final : public ColaCompartida {
public:
    ColaPostgres(std::unique_ptr<cuentas_sql::Conexion> c, std::string instancia, std::chrono::milliseconds plazo)
        : m_c(std::move(c)), m_instancia(std::move(instancia)), m_plazo(plazo.count())
    {
    }

    bool encargar(const std::string &ruta) override
    {
        const std::string sql = std::string("INSERT INTO trabajos_copias (ruta, intento, serie, desde_ms) VALUES (?1, 0, 1, ")
                              + kAhoraMs + ") ON CONFLICT (ruta) DO UPDATE SET intento = 0, "
                                           "serie = trabajos_copias.serie + 1, desde_ms = excluded.desde_ms";
        std::lock_guard l(m_mutex);
        Sentencia s(m_c.get(), sql.c_str());
        s.bind(1, ruta);
        return anotar(s.ejecutar(), s, "encargar");
    }

    std::optional<Encargo> reclamar() override
    {
        const std::string sql =
            std::string("UPDATE trabajos_copias SET reclamado_por = ?1, hasta_ms = ") + kAhoraMs + " + ?2 "
            "WHERE ruta = (SELECT ruta FROM trabajos_copias WHERE desde_ms <= " + kAhoraMs + " AND (hasta_ms IS NULL "
            "OR hasta_ms < " + kAhoraMs + ") ORDER BY desde_ms, ruta LIMIT 1 FOR UPDATE SKIP LOCKED) "
            "RETURNING ruta, intento, serie";
        std::lock_guard l(m_mutex);
        Sentencia s(m_c.get(), sql.c_str());
        s.bind(1, m_instancia).bind(2, m_plazo);
        if (!s.paso()) {
            anotar(!s.fallo(), s, "reclamar");
            return std::nullopt;
        }
        return Encargo{s.texto(0), int(s.entero(1)), s.entero(2)};
    }

    void terminar(const Encargo &e) override
    {
        std::lock_guard l(m_mutex);
        Sentencia s(m_c.get(), "DELETE FROM trabajos_copias WHERE ruta = ?1 AND serie = ?2");
        s.bind(1, e.ruta).bind(2, e.serie);
        anotar(s.ejecutar(), s, "terminar");
        // Queued again while this claim held it: free for whoever comes next.
        Sentencia libera(m_c.get(), "UPDATE trabajos_copias SET reclamado_por = NULL, hasta_ms = NULL "
                                    "WHERE ruta = ?1 AND reclamado_por = ?2");
        libera.bind(1, e.ruta).bind(2, m_instancia);
        anotar(libera.ejecutar(), libera, "terminar");
    }

    void aplazar(const Encargo &e, int intento, int esperaMs) override
    {
        // Queued again meanwhile (another serie): its tries start over, and it is due now.
        const std::string sql = std::string("UPDATE trabajos_copias SET reclamado_por = NULL, hasta_ms = NULL, "
                                            "intento = CASE WHEN serie = ?3 THEN ?4 ELSE 0 END, desde_ms = ")
                              + kAhoraMs + " + CASE WHEN serie = ?3 THEN ?5 ELSE 0 END "
                                           "WHERE ruta = ?1 AND reclamado_por = ?2";
        std::lock_guard l(m_mutex);
        Sentencia s(m_c.get(), sql.c_str());
        s.bind(1, e.ruta).bind(2, m_instancia).bind(3, e.serie).bind(4, intento).bind(5, esperaMs);
        anotar(s.ejecutar(), s, "aplazar");
    }

    int pendientes() override
    {
        std::lock_guard l(m_mutex);
        Sentencia s(m_c.get(), "SELECT COUNT(*) FROM trabajos_copias");
        if (!s.paso())
            return anotar(false, s, "contar"), -1;
        return int(s.entero(0));
    }

private:
    // A failure is logged; the job stays in the table (taken over when its lease ends).
    bool anotar(bool bien, const Sentencia &s, const char *que)
    {
        if (!bien)
            qCWarning(lcService).noquote() << "Copias reducidas: la cola compartida no pudo" << que << ":"
                                           << QString::fromStdString(m_c->detalle(s.codigo()));
        return bien;
    }

    std::mutex m_mutex;
    std::unique_ptr<cuentas_sql::Conexion> m_c;
    std::string m_instancia;
    qint64 m_plazo;
};

} // namespace

std::unique_ptr<ColaCompartida> colaCopiasPostgres(std::unique_ptr<cuentas_sql::Conexion> conexion,
                                                   std::string instancia, std::chrono::milliseconds plazo)
{
    return std::make_unique<ColaPostgres>(std::move(conexion), std::move(instancia), plazo);
}

} // namespace service

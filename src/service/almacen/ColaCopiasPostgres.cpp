// The derived-copies jobs of several instances in the PostgreSQL table `trabajos_copias`
// (CopiasDerivadas.h). A claim is one statement: the due job of the lane that no live claim
// holds and whose turn (`turno`) comes first, locked with FOR UPDATE SKIP LOCKED so two
// instances claiming at once never get the same one, marked with this instance and the end of
// its lease, its try counted, and the instance whose lease ran out returned. A job's turn is
// placed when it is queued: now, or one separation after the last turn its person has waiting,
// so people take turns. Times are the database's clock, so the instances' own clocks need not
// agree.
#include "service/almacen/CopiasDerivadas.h"
#include "service/cuentas/CuentasSql.h"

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

    bool encargar(const std::string &ruta, derivadas::Clase clase, const std::string &dueno) override
    {
        const std::string sql =
            std::string("INSERT INTO trabajos_copias (ruta, intento, serie, desde_ms, clase, dueno, turno) VALUES (?1, 0, 1, ")
            + kAhoraMs + ", ?2, ?3, GREATEST(" + kAhoraMs + ", (SELECT MAX(turno) FROM trabajos_copias WHERE clase = ?2 "
            "AND dueno = ?3) + ?4)) ON CONFLICT (ruta) DO UPDATE SET intento = 0, serie = trabajos_copias.serie + 1, "
            "desde_ms = excluded.desde_ms, clase = excluded.clase, dueno = excluded.dueno";
        std::lock_guard l(m_mutex);
        Sentencia s(m_c.get(), sql.c_str());
        s.bind(1, ruta).bind(2, carril(clase)).bind(3, dueno).bind(4, CopiasDerivadas::kSeparacionTurnosMs);
        return anotar(s.ejecutar(), s, "encargar");
    }

    std::optional<Encargo> reclamar(derivadas::Clase clase) override
    {
        // The conditions stand on the locked row itself, so a row another instance claimed
        // meanwhile is checked again once locked and skipped.
        const std::string sql =
            std::string("UPDATE trabajos_copias t SET reclamado_por = ?1, hasta_ms = ") + kAhoraMs + " + ?2, "
            "intento = t.intento + 1 FROM (SELECT ruta, reclamado_por FROM trabajos_copias WHERE clase = ?3 AND desde_ms <= "
            + kAhoraMs + " AND (hasta_ms IS NULL OR hasta_ms < " + kAhoraMs + ") ORDER BY turno, desde_ms, ruta LIMIT 1 "
            "FOR UPDATE SKIP LOCKED) v WHERE t.ruta = v.ruta RETURNING t.ruta, t.intento, t.serie, v.reclamado_por";
        std::lock_guard l(m_mutex);
        Sentencia s(m_c.get(), sql.c_str());
        s.bind(1, m_instancia).bind(2, m_plazo).bind(3, carril(clase));
        if (!s.paso()) {
            anotar(!s.fallo(), s, "reclamar");
            return std::nullopt;
        }
        Encargo e{s.texto(0), int(s.entero(1)), s.entero(2), s.nulo(3) ? std::string() : s.texto(3)};
        if (e.anterior == m_instancia)
            e.anterior.clear();
        return e;
    }

    bool renovar(const Encargo &e) override
    {
        const std::string sql = std::string("UPDATE trabajos_copias SET hasta_ms = ") + kAhoraMs
                              + " + ?3 WHERE ruta = ?1 AND reclamado_por = ?2 RETURNING ruta";
        std::lock_guard l(m_mutex);
        Sentencia s(m_c.get(), sql.c_str());
        s.bind(1, e.ruta).bind(2, m_instancia).bind(3, m_plazo);
        if (s.paso())
            return true;
        // A failed statement is no proof that the claim went: the job goes on.
        return !anotar(!s.fallo(), s, "renovar");
    }

    std::chrono::milliseconds plazo() const override { return std::chrono::milliseconds(m_plazo); }

    void terminar(const Encargo &e) override
    {
        std::lock_guard l(m_mutex);
        // Only this instance's claim: a job another instance took over stays its.
        Sentencia s(m_c.get(), "DELETE FROM trabajos_copias WHERE ruta = ?1 AND serie = ?2 AND reclamado_por = ?3");
        s.bind(1, e.ruta).bind(2, e.serie).bind(3, m_instancia);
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
    static int carril(derivadas::Clase c) { return c == derivadas::Clase::video ? 1 : 0; }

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

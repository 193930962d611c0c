#pragma once
// Accounts in a temporary folder (or a fresh PostgreSQL database) with a fake clock and cheap
// password hashing.
#include "BasePostgres.h"
#include "service/cuentas/Correo.h"
#include "service/cuentas/Cuentas.h"
#include "support/CorreoDePrueba.h"
#include "service/cuentas/TurnosContrasena.h"
#include "support/RelojFalso.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <QTemporaryDir>

#include <future>
#include <memory>
#include <regex>
#include <thread>

inline service::Cuentas::Opciones opcionesPrueba()
{
    service::Cuentas::Opciones o;
    o.opsContrasena = crypto_pwhash_OPSLIMIT_MIN;
    o.memContrasena = crypto_pwhash_MEMLIMIT_MIN;
    return o;
}

// The six-digit code of the last message sent to `para` among the mails written to `buzon`;
// empty when none.
inline std::string ultimoCodigo(const QTemporaryDir &buzon, const std::string &para)
{
    return ultimoCodigoEnCarpeta(buzon.path().toStdString(), para);
}

struct CuentasPrueba {
    QTemporaryDir dir;
    RelojFalso reloj{QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC)};
    std::unique_ptr<pruebas::BasePostgres> base; // the Postgres case's database; outlives `cuentas`
    std::unique_ptr<service::Cuentas> cuentas;

    explicit CuentasPrueba(service::Cuentas::Opciones o = opcionesPrueba()) { abrir(std::move(o)); }
    // On the store named (a test of the Postgres case skips beforehand when there is no cluster).
    explicit CuentasPrueba(pruebas::TipoDeposito tipo, service::Cuentas::Opciones o = opcionesPrueba())
    {
        if (tipo == pruebas::TipoDeposito::Postgres) {
            std::string motivo;
            base = pruebas::BasePostgres::crear(motivo);
            if (!base)
                throw std::runtime_error(motivo);
            o.postgres = base->conexion();
        }
        abrir(std::move(o));
    }
    void abrir(service::Cuentas::Opciones o)
    {
        std::string error;
        cuentas = service::Cuentas::abrir(carpeta(), reloj, o, &error);
        if (!cuentas)
            throw std::runtime_error(error);
    }
    std::filesystem::path carpeta() const { return dir.path().toStdString(); }
};

// Holds a place of the password pool, from another thread, until soltar() (or its end): with
// one thread and no queue, every hash is then refused at once.
class TurnoOcupado {
public:
    explicit TurnoOcupado(service::TurnosContrasena &turnos)
        : m_hilo([this, &turnos] {
              auto turno = turnos.reservar();
              EXPECT_TRUE(turno);
              if (!turno)
                  return m_dentro.set_value();
              turno->ejecutar([this] {
                  m_dentro.set_value();
                  m_suelta.get_future().wait();
              });
          })
    {
        m_dentro.get_future().wait();
    }
    ~TurnoOcupado() { soltar(); }
    TurnoOcupado(const TurnoOcupado &) = delete;
    TurnoOcupado &operator=(const TurnoOcupado &) = delete;

    // Gives the place back and waits until it is free.
    void soltar()
    {
        if (!m_hilo.joinable())
            return;
        m_suelta.set_value();
        m_hilo.join();
    }

private:
    std::promise<void> m_dentro, m_suelta;
    std::thread m_hilo;   // last: it starts once the promises exist
};

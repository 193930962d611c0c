#pragma once
// Accounts in a temporary folder with a fake clock and cheap password hashing.
#include "service/Correo.h"
#include "service/Cuentas.h"
#include "support/RelojFalso.h"

#include <sodium.h>

#include <QTemporaryDir>

#include <memory>
#include <regex>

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
    std::string codigo;
    for (const auto &m : service::Correo::leerCarpeta(buzon.path().toStdString())) {
        std::smatch s;
        if (m.para == para && std::regex_search(m.texto, s, std::regex("\\b([0-9]{6})\\b")))
            codigo = s[1];
    }
    return codigo;
}

struct CuentasPrueba {
    QTemporaryDir dir;
    RelojFalso reloj{QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC)};
    std::unique_ptr<service::Cuentas> cuentas;

    explicit CuentasPrueba(service::Cuentas::Opciones o = opcionesPrueba())
    {
        std::string error;
        cuentas = service::Cuentas::abrir(carpeta(), reloj, o, &error);
        if (!cuentas)
            throw std::runtime_error(error);
    }
    std::filesystem::path carpeta() const { return dir.path().toStdString(); }
};

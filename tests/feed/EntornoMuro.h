#pragma once
// Two members of company e1 ("Norte") on one real embedded service, each with the app's own
// clients: Ana (an administrator) and Beto. Helpers to write as the service and read back. The
// service's download addresses are the app's storage, as the connection sets them in the app
// (the wall shows photos only from there).
#include "support/ServicioDePrueba.h"

#include "model/TaMiniatura.h"

#include <gtest/gtest.h>

struct EntornoMuro : ::testing::Test {
    EntornoServicio e;
    struct PrefijoDelServicio {
        explicit PrefijoDelServicio(EntornoServicio &s)
        {
            TaMiniatura::fijarPrefijoDescarga(TaMiniatura::prefijoDescargaDe(s.url(), s.servicio().opciones().clave));
        }
        ~PrefijoDelServicio() { TaMiniatura::fijarPrefijoDescarga({}); }
    } prefijo{e};
    OtraSesion otra{e.integrado};
    db::Database *dbAna = e.db;
    db::Database *dbBeto = otra.db;
    QString ana, beto;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        beto = otra.entrar("beto@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_FALSE(beto.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", db::Value::map({{"nombre", db::Value("Norte")}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                               db::Value::map({{"nombre", db::Value("Ana Ruiz")}, {"rol", db::Value("admin")}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + beto.toStdString(),
                               db::Value::map({{"nombre", db::Value("Beto Gil")}, {"rol", db::Value("miembro")}})));
    }
    static std::string post(const std::string &id) { return "empresas/e1/muro/" + id; }
    db::Value campo(const std::string &ruta, std::string_view k)
    {
        auto d = e.leer(ruta);
        const db::Value *v = d ? d->get(k) : nullptr;
        return v ? *v : db::Value();
    }
};

#pragma once
// Two members of company e1 ("Norte") on one real embedded service, each with the app's own
// clients: Jefa (an administrator) and Beto (a member with position p1). Writes as the service
// for fixtures, reads back; grabs a window part in both appearances.
#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"
#include "theme/EntornoTema.h"

#include <gtest/gtest.h>

struct EntornoEmpresa : ::testing::Test {
    EntornoServicio e;
    OtraSesion otra{e.integrado};
    db::Database *dbJefa = e.db;
    db::Database *dbBeto = otra.db;
    QString jefa, beto;

    void SetUp() override
    {
        jefa = e.entrar("jefa@ejemplo.test");
        beto = otra.entrar("beto@ejemplo.test");
        ASSERT_FALSE(jefa.isEmpty());
        ASSERT_FALSE(beto.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", db::Value::map({{"nombre", "Norte"}, {"codigoInvitacion", "NOR123"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(jefa), db::Value::map({{"nombre", "Jefa Luna"}, {"rol", "admin"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beto),
                               db::Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}, {"puestoId", "p1"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/puestos/p1", db::Value::map({{"nombre", "Cajero"}, {"nivel", 3}})));
    }
    static std::string s(const QString &q) { return q.toStdString(); }
    // `w` grabbed as `nombre` in the light appearance and as `nombre`_oscuro in the dark one.
    static void capturarClaroYOscuro(QWidget *w, const QString &nombre)
    {
        QApplication::processEvents();   // the layout a change just asked for, before the grab
        capturarPng(w, nombre);
        capturarOscuro(w, nombre);
    }
    db::Value campo(const std::string &ruta, const char *k)
    {
        auto d = e.leer(ruta);
        const db::Value *v = d ? d->get(*db::FieldPath::parse(k)) : nullptr;
        return v ? *v : db::Value();
    }
};

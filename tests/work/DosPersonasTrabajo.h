#pragma once
// Ana and Beto on one real embedded service, each signed in with a session of their own (their
// own client, cache and channel): the base of the work tests in which what one person does shows
// in the other's copy.
#include "support/ServicioDePrueba.h"
#include "model/Documentos.h"

#include <gtest/gtest.h>

struct DosPersonasTrabajo : ::testing::Test {
    EntornoServicio e;
    OtraSesion otra{e.integrado};
    QString ana, beto;

    // Signs both in and writes them into company e1's directory under the names given (none is
    // written for a null name). Call it under ASSERT_NO_FATAL_FAILURE.
    void entrarAmbos(const char *comoAna = "Ana Torres", const char *comoBeto = "Beto Ruiz")
    {
        ana = e.entrar("ana@ejemplo.com");
        beto = otra.entrar("beto@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_FALSE(beto.isEmpty());
        if (comoAna) {
            ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), doc::mapa({{"nombre", comoAna}})));
        }
        if (comoBeto) {
            ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + beto.toStdString(), doc::mapa({{"nombre", comoBeto}})));
        }
    }
};

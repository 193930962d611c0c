#pragma once
// A company "e1" with the signed-in member Ana (and Bea, a member without a session) and a
// chat "c1" of both, on a real embedded service. For the conversation stores' tests.
#include "model/Documentos.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

struct EmpresaConChat {
    EntornoServicio e;
    QString ana;
    std::string yo;

    EmpresaConChat()
    {
        ana = e.entrar("ana@ejemplo.com");
        yo = ana.toStdString();
        bool ok = !ana.isEmpty();
        ok = ok && e.escribir("empresas/e1/usuarios/" + yo, doc::mapa({{"nombre", "Ana Ruiz"}}));
        ok = ok && e.escribir("empresas/e1/usuarios/bea", doc::mapa({{"nombre", "Bea Soto"}}));
        ok = ok && e.escribir("empresas/e1/chats/c1",
                              doc::mapa({{"titulo", "Equipo"}, {"miembros", doc::lista({db::Value(yo), "bea"})}}));
        if (!ok)
            ADD_FAILURE() << "no se pudo preparar la empresa";
    }

    // The outcome of a write through the client (the access rules apply).
    db::Status escribirComoAna(const std::string &ruta, db::Value datos)
    {
        return resultado(e.db->document(ruta).set(std::move(datos)));
    }
};

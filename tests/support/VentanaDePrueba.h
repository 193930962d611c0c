#pragma once
// The app's window over a test service's clients, with the areas its factories make (and, asked
// for, those made ahead once the chat list paints), as the app builds one per account. For the
// test binaries that link the app.
#include "app/MainSplit.h"
#include "app/TaAreas.h"
#include "support/ServicioDePrueba.h"

#include <memory>

inline std::unique_ptr<MainSplit> taVentanaDePrueba(EntornoServicio &e, AuthModel &auth, WorkspaceModel &ws,
                                                    bool adelantadas, TaNumerosVentana *numeros = nullptr)
{
    MainSplit::Fabricas f;
    f.area = taFabricaAreas(*e.db, &e.plataforma->storage(), e.auth, AjustesCanal{e.auth, e.callable}, &auth, [] {});
    if (adelantadas)
        f.adelantada = taFabricaAreasAdelantadas(*e.db, &e.plataforma->storage(), e.auth);
    return std::make_unique<MainSplit>(*e.db, auth, ws, numeros, std::move(f), [] {});
}

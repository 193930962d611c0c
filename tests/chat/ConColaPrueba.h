#pragma once
// Ana's conversation screen handing its files to an attachment queue that uploads through the
// embedded service's storage, as the window's does.
#include "ConversacionPrueba.h"

#include "chat/ColaAdjuntos.h"
#include "media/subidas/TaSubidaMedios.h"
#include "platform/Plataforma.h"
#include "platform/storage/Storage.h"

struct EntornoConCola : EntornoVista {
    ColaAdjuntos cola;

    void SetUp() override
    {
        EntornoVista::SetUp();
        cola.fijarBase(e.db);
        storage::Storage *almacen = &e.plataforma->storage();
        auth::Auth *auth = e.auth;
        cola.fabricaSubida = [almacen, auth] { return std::make_shared<TaSubidaMedios>(*almacen, auth); };
        sa.vista.reset();
        sa.arrancar(*e.db, ana, "Ana", &cola);
    }
};

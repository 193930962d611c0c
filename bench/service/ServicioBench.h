#pragma once
// What the service's benchmarks start from: an embedded service in this process, off the
// network, with its data in a folder of its own that goes with it; and a document path read
// from its text.
#include "service/Servicio.h"

#include "platform/db/Path.h"

#include <QTemporaryDir>

#include <string>

struct ServicioBench {
    QTemporaryDir dir;
    service::Servicio s{opciones(dir)};

    ServicioBench() { s.iniciar(); }

    static service::OpcionesServicio opciones(const QTemporaryDir &carpeta)
    {
        service::OpcionesServicio o;
        o.carpetaDatos = carpeta.path();
        o.escucharRed = false;
        return o;
    }
};

inline db::Path P(const std::string &s)
{
    return *db::Path::parse(s);
}

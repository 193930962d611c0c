#pragma once
// What the service's benchmarks start from: an embedded service in this process, off the
// network, with its data in a folder of its own that goes with it; and a document path read
// from its text.
#include "service/Servicio.h"

#include "platform/db/Path.h"

#include <QTemporaryDir>

#include <string>

struct ServicioBench {
    // Without the members' write rates: for a benchmark whose one identity writes far faster than
    // a member may (its loop is the measurement, not an attack), as tandelo-servicio's
    // --sin-ritmo-de-escritura.
    enum class Ritmo { deMiembros, sinRitmo };

    QTemporaryDir dir;
    service::Servicio s;

    explicit ServicioBench(Ritmo ritmo = Ritmo::deMiembros) : s(opciones(dir, ritmo)) { s.iniciar(); }

    static service::OpcionesServicio opciones(const QTemporaryDir &carpeta, Ritmo ritmo = Ritmo::deMiembros)
    {
        service::OpcionesServicio o;
        o.carpetaDatos = carpeta.path();
        o.escucharRed = false;
        o.ritmoEscritura = ritmo == Ritmo::deMiembros;
        return o;
    }
};

inline db::Path P(const std::string &s)
{
    return *db::Path::parse(s);
}

/*
 * Builds the geocoder answers so that `estado` agrees with `lugares`; a default-built answer
 * already means sinServicio.
 */
#include "platform/mapas/TaGeocodificador.h"

TaRespuestaGeo TaRespuestaGeo::en(QList<QPointF> lugares)
{
    TaRespuestaGeo r;
    // Tested before the move below empties `lugares`.
    r.estado = lugares.isEmpty() ? Estado::ninguna : Estado::encontrada;
    r.lugares = std::move(lugares);
    return r;
}

TaRespuestaGeo TaRespuestaGeo::ninguna(bool definitiva)
{
    TaRespuestaGeo r;
    r.estado = Estado::ninguna;
    r.definitiva = definitiva;
    return r;
}

TaRespuestaGeo TaRespuestaGeo::sinServicio() { return {}; }

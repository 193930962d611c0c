#pragma once
// Coordinates typed into an address: "19.4326, -99.1332", "19.4326,-99.1332", "19,4326; -99,1332"
// (comma decimals, pairs split by ";", a blank or ", "), "19.4326° N, 99.1332° W" and
// 19°25'57"N 99°7'59"O (hemisphere letters N/S and E/W/O, with minutes and seconds or without),
// anywhere in the text ("Av. Reforma 1 (19.4326, -99.1332)", a geo: link). Both numbers of a
// signed pair carry decimals, so street and postal numbers ("Calle 10, 20") are not read as a
// place. Pure functions; any thread.
#include "platform/mapas/TaGeocodificador.h"

#include <QPointF>
#include <QString>

struct TaLecturaCoordenadas {
    enum class Caso {
        ninguna,      // no coordinates in the text
        valida,       // `punto` holds them (latitude, longitude)
        fueraDeRango, // written as coordinates, but |lat| > 90, |lon| > 180 or minutes/seconds >= 60
    };
    Caso caso = Caso::ninguna;
    QPointF punto;
    friend bool operator==(const TaLecturaCoordenadas &, const TaLecturaCoordenadas &) = default;
};

// The first valid pair in `texto`; out of range only when no pair of it is valid.
TaLecturaCoordenadas taLeerCoordenadas(const QString &texto);

// The first link of every chain: answers at once, without network.
class TaGeoCoordenadas final : public TaGeocodificador {
public:
    // Found for valid coordinates; none (definitive) for coordinates out of range; no service
    // when the text holds none (the next geocoder is asked).
    static TaRespuestaGeo responder(const QString &direccion);
    QCoro::Task<TaRespuestaGeo> buscar(QString direccion) override;
};

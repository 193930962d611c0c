#pragma once
// Turning an address text into places (latitude, longitude in degrees). One small interface and
// the answers it gives, so that the address map asks a chain of geocoders in order: the
// coordinates typed into the address (offline, at once), then a web geocoder when the settings
// name one (TaGeoWeb). A desktop geocoding service would sit between the two, but Debian 12 has
// none over D-Bus: GeoClue2 only tells where this computer is, and geocode-glib is a library that
// itself asks Nominatim over the web. GUI thread only.
#include <QCoroTask>
#include <QList>
#include <QPointF>
#include <QString>

struct TaRespuestaGeo {
    enum class Estado {
        encontrada,  // `lugares` holds at least one place, best first
        ninguna,     // the geocoder was asked and knows no such place
        sinServicio, // it could not be asked: turned off, no network, refused or cut answer
    };
    Estado estado = Estado::sinServicio;
    QList<QPointF> lugares; // x = latitude, y = longitude
    // Nothing after this answer is asked (typed coordinates out of range are no address to
    // look up on the web).
    bool definitiva = false;

    static TaRespuestaGeo en(QList<QPointF> lugares);
    static TaRespuestaGeo ninguna(bool definitiva = false);
    static TaRespuestaGeo sinServicio();
    bool encontrada() const { return estado == Estado::encontrada; }
    friend bool operator==(const TaRespuestaGeo &, const TaRespuestaGeo &) = default;
};

class TaGeocodificador {
public:
    virtual ~TaGeocodificador() = default;
    // `direccion` is already trimmed and not empty. Never throws; a failure is sinServicio.
    virtual QCoro::Task<TaRespuestaGeo> buscar(QString direccion) = 0;
};

#pragma once
// Where the maps go on the web, read from the app's settings like its other choices:
//   mapas/geocodificador  the search address of a Nominatim-compatible geocoder (its /search);
//                         absent: the public Nominatim of OpenStreetMap;
//   mapas/teselas         the address of the map tiles with {z}, {x} and {y} in it;
//                         absent: OpenStreetMap's standard tiles;
//   mapas/atribucion      the credit the tiles ask to be shown with;
// "no" (or an empty value, or anything but an http(s) address) turns that part off: addresses are
// then placed only from typed coordinates, and the map card draws no tiles. No key or secret is
// built in; a service that needs one takes it in its address. Any thread.
#include <QByteArray>
#include <QString>
#include <QUrl>

class QSettings;

struct TaAjustesMapas {
    static constexpr const char *kClaveGeocodificador = "mapas/geocodificador";
    static constexpr const char *kClaveTeselas = "mapas/teselas";
    static constexpr const char *kClaveAtribucion = "mapas/atribucion";

    QUrl geocodificador; // invalid: off
    QString teselas;     // empty: off
    QString atribucion;

    static QUrl geocodificadorPorOmision();
    static QString teselasPorOmision();
    static QString atribucionPorOmision();
    // Nothing on the web: what the tests and a computer without network use.
    static TaAjustesMapas apagados();
    static TaAjustesMapas desde(const QSettings &ajustes);
    // The User-Agent the geocoder and the tile servers are told (their usage rules ask for one
    // that names the program).
    static QByteArray agente();
};

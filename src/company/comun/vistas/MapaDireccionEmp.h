#pragma once
// A postal address as selectable text and, under it, where it is: while the address is being
// placed "Ubicando la dirección…"; once placed, the map card (TaTarjetaMapa: tiles when they can
// be had, the pin in the company's accent labelled with `titulo`, "Aquí" without one, and the
// coordinates) with, when it has no tiles, the line that says why, and "Abrir en Mapas", which
// hands a geo: link to the link filter (the desktop's maps program); when nothing is found "No se
// pudo ubicar esta dirección en el mapa.", and, when no geocoder on the web could be asked, how to
// place it offline. Placing goes through a geocoder the caller may give, else the default one:
// typed coordinates only, until the app puts the chain of its settings there (usarAjustes). A
// blank address asks nothing. A result for an address the view no longer shows is dropped. GUI
// thread only.
#include "platform/mapas/TaGeocodificador.h"

#include <QCoroTask>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class TaIndicadorCarga;
class TaTarjetaMapa;
struct TaAjustesMapas;

class MapaDireccionEmp : public QWidget {
    Q_OBJECT
public:
    // The places an address text resolves to (latitude, longitude in degrees), best first, or
    // why there are none.
    using Geocodificador = std::function<QCoro::Task<TaRespuestaGeo>(QString direccion)>;
    // The geocoder new views use: the app's chain (TaCadenaGeo::deLaApp), typed coordinates
    // only until usarAjustes.
    static Geocodificador &geocodificadorPorOmision();
    // The app's maps from its settings: the geocoder chain (typed coordinates, then the web
    // geocoder), which a task's place asks too, and the card's tiles.
    static void usarAjustes(const TaAjustesMapas &ajustes);
    static QString textoNoUbicada();
    static QString textoSoloCoordenadas();
    // Where "Abrir en Mapas" goes (the link filter; tests replace it).
    static std::function<void(const QUrl &)> &abridor();

    MapaDireccionEmp(const QString &direccion, const QString &titulo, QWidget *parent = nullptr,
                     Geocodificador geocodificador = {});
    void setDireccion(const QString &direccion);

    bool buscando() const { return m_buscando; }
    bool fallo() const { return m_fallo; }
    std::optional<QPointF> lugar() const { return m_lugar; }
    QString etiquetaPin() const;
    // The geo: link of the place shown.
    QUrl enlaceMapas() const;
    QLabel *texto() const { return m_texto; }
    TaTarjetaMapa *tarjeta() const { return m_tarjeta; }
    QPushButton *botonMapas() const { return m_mapas; }
    QLabel *aviso() const { return m_aviso; }
    // Under the not-found line: how to place the address without the web geocoder.
    QLabel *pista() const { return m_pista; }
    // Under the card: why it has no tiles.
    QLabel *sinTeselas() const { return m_sinTeselas; }

private:
    QCoro::Task<> ubicar();
    void refrescar();
    QString m_direccion;
    QString m_titulo;
    Geocodificador m_geocodificador;
    std::optional<QPointF> m_lugar;
    bool m_buscando = true;
    bool m_fallo = false;
    bool m_sinServicio = false; // the last failure was no geocoder that could be asked
    quint64 m_vuelta = 0;
    QLabel *m_texto = nullptr;
    TaTarjetaMapa *m_tarjeta = nullptr;
    QLabel *m_sinTeselas = nullptr;
    QLabel *m_pista = nullptr;
    QPushButton *m_mapas = nullptr;
    QWidget *m_buscandoFila = nullptr;
    QLabel *m_aviso = nullptr;
};

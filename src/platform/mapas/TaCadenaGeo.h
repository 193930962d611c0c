#pragma once
// Geocoders asked in order: the first that finds a place (or gives a definitive answer) wins;
// otherwise the answer is "none" when some geocoder was asked and knew no such place, and "no
// service" when none could be asked. The app's chain is the typed coordinates, then the web
// geocoder its settings name (TaAjustesMapas), if any. GUI thread only.
#include "platform/mapas/TaGeocodificador.h"

#include <memory>
#include <vector>

class QNetworkAccessManager;
struct TaAjustesMapas;

class TaCadenaGeo final : public TaGeocodificador {
public:
    void agregar(std::unique_ptr<TaGeocodificador> eslabon);
    int eslabones() const { return int(m_eslabones.size()); }
    QCoro::Task<TaRespuestaGeo> buscar(QString direccion) override;

    // Only the typed coordinates: nothing leaves the computer.
    static std::shared_ptr<TaCadenaGeo> sinRed();
    // The typed coordinates, then the web geocoder of `ajustes` when they name one. `red` may be
    // null (the geocoder makes its own).
    static std::shared_ptr<TaCadenaGeo> desde(const TaAjustesMapas &ajustes, QNetworkAccessManager *red = nullptr);

    // The app's one chain, which every map of a place asks (the company's address, a task's
    // place): the typed coordinates only, until the program sets the one of its settings (a
    // search under way keeps the chain it started with).
    static std::shared_ptr<TaCadenaGeo> &deLaApp();

private:
    std::vector<std::unique_ptr<TaGeocodificador>> m_eslabones;
};

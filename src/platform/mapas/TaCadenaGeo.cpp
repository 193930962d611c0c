#include "platform/mapas/TaCadenaGeo.h"

#include "platform/mapas/TaAjustesMapas.h"
#include "platform/mapas/TaCoordenadas.h"
#include "platform/mapas/TaGeoWeb.h"

void TaCadenaGeo::agregar(std::unique_ptr<TaGeocodificador> eslabon)
{
    if (eslabon)
        m_eslabones.push_back(std::move(eslabon));
}

QCoro::Task<TaRespuestaGeo> TaCadenaGeo::buscar(QString direccion)
{
    bool algunaNinguna = false;
    // By index: a link added while an earlier one is being asked is asked too, and none goes away
    // (links live as long as the chain, which the views hold through a shared pointer).
    for (size_t i = 0; i < m_eslabones.size(); ++i) {
        TaGeocodificador *eslabon = m_eslabones[i].get();
        const TaRespuestaGeo r = co_await eslabon->buscar(direccion);
        if (r.encontrada() || r.definitiva)
            co_return r;
        algunaNinguna = algunaNinguna || r.estado == TaRespuestaGeo::Estado::ninguna;
    }
    co_return algunaNinguna ? TaRespuestaGeo::ninguna() : TaRespuestaGeo::sinServicio();
}

std::shared_ptr<TaCadenaGeo> TaCadenaGeo::sinRed()
{
    auto c = std::make_shared<TaCadenaGeo>();
    c->agregar(std::make_unique<TaGeoCoordenadas>());
    return c;
}

std::shared_ptr<TaCadenaGeo> &TaCadenaGeo::deLaApp()
{
    static std::shared_ptr<TaCadenaGeo> cadena = sinRed();
    return cadena;
}

std::shared_ptr<TaCadenaGeo> TaCadenaGeo::desde(const TaAjustesMapas &ajustes, QNetworkAccessManager *red)
{
    auto c = sinRed();
    if (ajustes.geocodificador.isValid()) {
        TaGeoWeb::Opciones o;
        o.base = ajustes.geocodificador;
        o.agente = TaAjustesMapas::agente();
        c->agregar(std::make_unique<TaGeoWeb>(o, red));
    }
    return c;
}

// A task's place asks the app's geocoder chain, the one the company's "Dónde estamos" asks:
// coordinates typed into the place find their point at once and offline, any other text goes
// to the geocoder the settings name, and without one finds nothing (no spinner left behind).
#include "work/kit/LugarTrabajo.h"

#include "platform/mapas/TaCadenaGeo.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/color/TaLienzo.h"

#include <gtest/gtest.h>

#include <QPushButton>

namespace {

// A web geocoder stand-in: knows one place, and says how often it was asked.
class GeoDePrueba final : public TaGeocodificador {
public:
    explicit GeoDePrueba(int &preguntas) : m_preguntas(preguntas) {}
    QCoro::Task<TaRespuestaGeo> buscar(QString direccion) override
    {
        ++m_preguntas;
        co_return direccion == QStringLiteral("Plaza Tapatía, Guadalajara") ? TaRespuestaGeo::en({QPointF(20.6767, -103.3440)})
                                                                         : TaRespuestaGeo::ninguna();
    }

private:
    int &m_preguntas;
};

// The app's chain for the length of a test, then the one before.
struct CadenaDeLaApp {
    std::shared_ptr<TaCadenaGeo> antes = TaCadenaGeo::deLaApp();
    explicit CadenaDeLaApp(std::shared_ptr<TaCadenaGeo> c) { TaCadenaGeo::deLaApp() = std::move(c); }
    ~CadenaDeLaApp()
    {
        TaCadenaGeo::deLaApp() = antes;
        MapaLugarTrabajo::resueltos().clear();
    }
};

} // namespace

TEST(LugarTrabajoMapa, PreguntaALaCadenaDeLaApp)
{
    int preguntas = 0;
    auto cadena = TaCadenaGeo::sinRed();
    cadena->agregar(std::make_unique<GeoDePrueba>(preguntas));
    const struct {
        const char *caso;
        std::shared_ptr<TaCadenaGeo> cadena;
        QString lugar;
        std::optional<QPointF> punto;
        int preguntasWeb;   // the stand-in's count afterwards
    } casos[] = {
        {"coordenadas escritas, sin red", TaCadenaGeo::sinRed(), QStringLiteral("20.6736, -103.3440"), QPointF(20.6736, -103.3440), 0},
        {"coordenadas dentro del texto", TaCadenaGeo::sinRed(), QStringLiteral("Bodega norte (20.7001, -103.4002)"),
         QPointF(20.7001, -103.4002), 0},
        {"una dirección sin buscador en línea", TaCadenaGeo::sinRed(), QStringLiteral("Plaza Tapatía, Guadalajara"), std::nullopt, 0},
        {"coordenadas: la red ni se pregunta", cadena, QStringLiteral("20.6736, -103.3440"), QPointF(20.6736, -103.3440), 0},
        {"una dirección que el buscador conoce", cadena, QStringLiteral("Plaza Tapatía, Guadalajara"), QPointF(20.6767, -103.3440), 1},
        {"otra que no conoce", cadena, QStringLiteral("Calle Inventada 0"), std::nullopt, 2},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        CadenaDeLaApp app(c.cadena);
        MapaLugarTrabajo mapa(c.lugar);
        mapa.resize(420, 190);
        mapa.show();
        ASSERT_TRUE(esperarQue([&] { return !mapa.buscando(); }));
        EXPECT_EQ(mapa.punto().has_value(), c.punto.has_value());
        if (c.punto && mapa.punto()) {
            EXPECT_NEAR(mapa.punto()->x(), c.punto->x(), 1e-9);
            EXPECT_NEAR(mapa.punto()->y(), c.punto->y(), 1e-9);
        }
        EXPECT_EQ(preguntas, c.preguntasWeb);
        EXPECT_TRUE(mapa.botonMapas()->isVisible());
        if (c.punto && c.preguntasWeb == 0 && c.cadena != cadena) {
            taLienzo(&mapa);
            capturarPng(&mapa, "lugar_tarea_coordenadas");
        }
    }
}

// The geocoder chain of the address map: typed coordinates read offline, then a web geocoder
// (here a loopback stub, never the real service) with its time and size caps and memory cache,
// and the tile arithmetic of the map card.
#include "platform/mapas/TaAjustesMapas.h"
#include "platform/mapas/TaCadenaGeo.h"
#include "platform/mapas/TaCoordenadas.h"
#include "platform/mapas/TaGeoWeb.h"
#include "platform/mapas/TaTeselas.h"
#include "support/EsperaEventos.h"
#include "support/RelojFalso.h"
#include "support/ServidorWebDePrueba.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {

using Caso = TaLecturaCoordenadas::Caso;
using Estado = TaRespuestaGeo::Estado;

// Stores the answer of `t` through `r` when it comes. The task is taken by value so that this
// coroutine's frame owns it while suspended; the optional behind `r` has to outlive the wait,
// because it is written on resumption.
QCoro::Task<> llenar(QCoro::Task<TaRespuestaGeo> t, std::optional<TaRespuestaGeo> *r)
{
    *r = co_await std::move(t);
}

// Asks and waits for the answer (a test fails when none comes).
TaRespuestaGeo preguntar(TaGeocodificador &g, const QString &direccion)
{
    std::optional<TaRespuestaGeo> r;
    auto tarea = llenar(g.buscar(direccion), &r);
    EXPECT_TRUE(esperarQue([&] { return r.has_value(); }, 10000)) << direccion.toStdString();
    // A timeout is recorded above without stopping the test, so a value is still needed: the
    // caller gets `sinServicio` marked definitive instead of an exception from an empty optional.
    return r.value_or(TaRespuestaGeo{Estado::sinServicio, {}, true});
}

// A desktop geocoder of the test's: records what it was asked and answers `respuesta`.
class GeoRegistro final : public TaGeocodificador {
public:
    // Holds the list by reference, so the list has to be declared before the chain that owns this
    // link.
    GeoRegistro(QStringList &registro, TaRespuestaGeo respuesta) : m_registro(registro), m_respuesta(std::move(respuesta)) {}
    QCoro::Task<TaRespuestaGeo> buscar(QString direccion) override
    {
        m_registro << direccion;
        co_return m_respuesta;
    }

private:
    QStringList &m_registro;
    TaRespuestaGeo m_respuesta;
};

// Points the geocoder at the stub with limits fit for a test: no pause between requests, and a cap
// of 4096 bytes that a small body can exceed. Tests of the wait or the pacing override those
// fields afterwards.
TaGeoWeb::Opciones opcionesDe(const ServidorWebDePrueba &s)
{
    TaGeoWeb::Opciones o;
    o.base = QUrl(s.base() + QStringLiteral("/search"));
    o.agente = TaAjustesMapas::agente();
    o.separacionMs = 0;
    o.esperaMs = 2000;
    o.bytesMaximos = 4096;
    return o;
}

ServidorWebDePrueba::Respuesta json(QByteArray cuerpo)
{
    ServidorWebDePrueba::Respuesta r;
    r.cuerpo = std::move(cuerpo);
    return r;
}

// Compares each axis on its own, within a ten-thousandth of a degree (about 11 m of latitude).
// Points here hold latitude in x and longitude in y.
bool cerca(QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1e-4 && std::abs(a.y() - b.y()) < 1e-4; }

} // namespace

TEST(Coordenadas, SeLeenEnLaDireccionComoSeEscriben)
{
    // The rows fix the rules of reading. Hemisphere letters decide the axis, so longitude may come
    // first, and O counts as west: `3.7038 O` is -3.7038. A decimal comma is read when a space or
    // semicolon parts the two numbers; `19,4326,-99,1332` has neither and gives none. Pairs of
    // whole numbers, as in `Calle 10, 20 Madrid`, are not taken for a place.
    const struct {
        const char *texto;
        // `fueraDeRango` means that a pair was recognised but cannot be a place: latitude beyond
        // 90, longitude beyond 180, or 75 minutes. The limits themselves are valid, and an
        // impossible pair does not hide a good one later in the text.
        Caso caso;
        // Degrees, minutes and seconds add up as 19 + 25/60 + 57/3600 = 19.4325. Left empty in
        // rows that are not valid, where it is not compared.
        QPointF punto;
    } casos[] = {
        {"19.4326, -99.1332", Caso::valida, {19.4326, -99.1332}},
        {"19.4326,-99.1332", Caso::valida, {19.4326, -99.1332}},
        {"  19.4326   -99.1332 ", Caso::valida, {19.4326, -99.1332}},
        {"+19.4326; -99.1332", Caso::valida, {19.4326, -99.1332}},
        {"Av. Reforma 1, CDMX (19.4326, -99.1332)", Caso::valida, {19.4326, -99.1332}},
        {"geo:19.4326,-99.1332?z=15", Caso::valida, {19.4326, -99.1332}},
        {"19,4326; -99,1332", Caso::valida, {19.4326, -99.1332}},
        {"19,4326, -99,1332", Caso::valida, {19.4326, -99.1332}},
        {"19,4326 -99,1332", Caso::valida, {19.4326, -99.1332}},
        {"19.4326° N, 99.1332° W", Caso::valida, {19.4326, -99.1332}},
        {"99.1332° W, 19.4326° N", Caso::valida, {19.4326, -99.1332}},
        {"40.4168 N 3.7038 O", Caso::valida, {40.4168, -3.7038}},
        {"19°25'57\"N 99°7'59\"O", Caso::valida, {19.4325, -(99 + 7 / 60.0 + 59 / 3600.0)}},
        {"33°52′S, 151°12′E", Caso::valida, {-(33 + 52 / 60.0), 151.2}},
        {"\u221233.8688, 151.2093", Caso::valida, {-33.8688, 151.2093}},
        {"0.0, 0.0", Caso::valida, {0, 0}},
        {"-90.0, 180.0", Caso::valida, {-90, 180}},
        {"91.0, 10.0", Caso::fueraDeRango, {}},
        {"10.0, 181.5", Caso::fueraDeRango, {}},
        {"95.5° N, 10.5° E", Caso::fueraDeRango, {}},
        {"19°75'N 99°7'W", Caso::fueraDeRango, {}},
        {"91.0, 10.0 o 19.4326, -99.1332", Caso::valida, {19.4326, -99.1332}},
        {"", Caso::ninguna, {}},
        {"Av. Reforma 1, CDMX", Caso::ninguna, {}},
        {"Calle 10, 20 Madrid", Caso::ninguna, {}},
        {"Calle 19 N, 45 E", Caso::ninguna, {}},
        {"Carretera 45.5, salida 3", Caso::ninguna, {}},
        {"Tel. 55.1234.5678", Caso::ninguna, {}},
        {"19,4326,-99,1332", Caso::ninguna, {}},
        {"1234.5678, 12.5", Caso::ninguna, {}},
        {"abc19.4326, -99.1332x", Caso::ninguna, {}},
    };
    for (const auto &c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        const TaLecturaCoordenadas l = taLeerCoordenadas(texto);
        EXPECT_EQ(l.caso, c.caso) << c.texto;
        if (c.caso == Caso::valida) {
            EXPECT_TRUE(cerca(l.punto, c.punto)) << c.texto << " → " << l.punto.x() << ", " << l.punto.y();
        }
    }
}

// Checks who was asked as well as the answer. The chain goes on after `sinServicio` or a plain
// `ninguna`, and stops at a place found or at a definitive answer. That is why `91.5, 200.25`
// reaches nobody else: an impossible pair is settled offline.
TEST(Geocodificacion, LaCadenaPreguntaEnOrdenYLasCoordenadasNoSalenDelEquipo)
{
    ServidorWebDePrueba web;
    web.responder = [](const ServidorWebDePrueba::Peticion &) { return json(R"([{"lat":"19.43","lon":"-99.13"}])"); };
    const struct {
        const char *direccion;
        TaRespuestaGeo escritorio; // what the desktop link answers
        QStringList preguntados;   // links asked after the coordinates: "escritorio", "web"
        Estado estado;
        QPointF lugar;
        bool definitiva;
    } casos[] = {
        {"Av. Reforma 1 (19.4326, -99.1332)", TaRespuestaGeo::sinServicio(), {}, Estado::encontrada, {19.4326, -99.1332}, false},
        {"91.5, 200.25", TaRespuestaGeo::sinServicio(), {}, Estado::ninguna, {}, true},
        {"Av. Reforma 1, CDMX", TaRespuestaGeo::sinServicio(), {"escritorio", "web"}, Estado::encontrada, {19.43, -99.13}, false},
        {"Calle Dos", TaRespuestaGeo::en({{40.0, -3.5}}), {"escritorio"}, Estado::encontrada, {40.0, -3.5}, false},
        {"Calle Tres", TaRespuestaGeo::ninguna(), {"escritorio", "web"}, Estado::encontrada, {19.43, -99.13}, false},
    };
    for (const auto &c : casos) {
        QStringList escritorio;
        // The stub serves all the rows and its list keeps growing, so a request made by this row
        // shows as growth over this count.
        const int antes = int(web.peticiones.size());
        TaCadenaGeo cadena;
        // Links are asked in the order they are added. Were the coordinates not first, an address
        // that already holds them would be sent to another link.
        cadena.agregar(std::make_unique<TaGeoCoordenadas>());
        cadena.agregar(std::make_unique<GeoRegistro>(escritorio, c.escritorio));
        cadena.agregar(std::make_unique<TaGeoWeb>(opcionesDe(web)));
        const TaRespuestaGeo r = preguntar(cadena, QString::fromUtf8(c.direccion));
        QStringList preguntados;
        if (!escritorio.isEmpty())
            preguntados << "escritorio";
        if (web.peticiones.size() > antes)
            preguntados << "web";
        EXPECT_EQ(preguntados, c.preguntados) << c.direccion;
        EXPECT_EQ(r.estado, c.estado) << c.direccion;
        EXPECT_EQ(r.definitiva, c.definitiva) << c.direccion;
        if (c.estado == Estado::encontrada) {
            ASSERT_FALSE(r.lugares.isEmpty()) << c.direccion;
            EXPECT_TRUE(cerca(r.lugares.front(), c.lugar)) << c.direccion;
        }
    }

    // Nobody knowing the place is "none"; nobody to ask is "no service".
    QStringList nada;
    TaCadenaGeo soloEscritorio;
    soloEscritorio.agregar(std::make_unique<TaGeoCoordenadas>());
    // With no web link behind it, the desktop's `ninguna` becomes the answer of the whole chain.
    soloEscritorio.agregar(std::make_unique<GeoRegistro>(nada, TaRespuestaGeo::ninguna()));
    EXPECT_EQ(preguntar(soloEscritorio, "Calle Cuatro").estado, Estado::ninguna);
    EXPECT_EQ(preguntar(*TaCadenaGeo::sinRed(), "Calle Cuatro").estado, Estado::sinServicio);
}

// A refused reply gives `sinServicio`, kept apart from `ninguna`, which is the answer of a service
// that worked and found nothing (`[]`).
TEST(Geocodificacion, LaWebSeRechazaSiTardaOCreceDeMasYSePideComoPideSuServicio)
{
    ServidorWebDePrueba web;
    // Grows by 26 bytes a turn to 6007, and the closing entry makes it 6033, over the cap of 4096.
    // It stays well-formed JSON, so its size is the one reason to refuse it.
    QByteArray grande = "[";
    while (grande.size() < 6000)
        grande += R"({"lat":"1.5","lon":"2.5"},)";
    grande += R"({"lat":"1.5","lon":"2.5"}])";
    // Coordinates may come as JSON strings or numbers. An entry out of range or lacking one of
    // them is dropped by itself, and the rest of the list still counts. The size cap is tried with
    // the length announced and without it, where the excess shows only as the bytes arrive.
    const struct {
        const char *nombre;
        ServidorWebDePrueba::Respuesta respuesta;
        Estado estado;
        QList<QPointF> lugares;
    } casos[] = {
        {"lugares", json(R"([{"lat":"19.43","lon":"-99.13"},{"lat":20.5,"lon":-100.25}])"), Estado::encontrada,
         {{19.43, -99.13}, {20.5, -100.25}}},
        {"fuera de rango descartados", json(R"([{"lat":"95","lon":"0"},{"lon":"3"},{"lat":"1.5","lon":"2.5"}])"),
         Estado::encontrada, {{1.5, 2.5}}},
        {"ninguno", json("[]"), Estado::ninguna, {}},
        {"anunciado demasiado grande", json(grande), Estado::sinServicio, {}},
        {"demasiado grande sin longitud", {200, "application/json", grande, 0, true}, Estado::sinServicio, {}},
        {"lento", {200, "application/json", R"([{"lat":"1.5","lon":"2.5"}])", 1500}, Estado::sinServicio, {}},
        {"error del servicio", {500, "text/plain", "mal"}, Estado::sinServicio, {}},
        {"no es JSON", json("<html>no</html>"), Estado::sinServicio, {}},
        {"no es una lista", json(R"({"lat":"1.5","lon":"2.5"})"), Estado::sinServicio, {}},
    };
    for (const auto &c : casos) {
        web.responder = [&](const ServidorWebDePrueba::Peticion &) { return c.respuesta; };
        TaGeoWeb::Opciones o = opcionesDe(web);
        o.esperaMs = 400;
        // A new geocoder for each row: they all ask for the same address, and an answer remembered
        // from an earlier row would keep the stub from being asked.
        TaGeoWeb geo(o);
        QElapsedTimer t;
        t.start();
        const TaRespuestaGeo r = preguntar(geo, QStringLiteral("Calle Ñandú 5, Ciudad"));
        // 1200 ms lies between the cap of 400 and the 1500 that the slow row delays its reply, so
        // a busy machine passes but waiting for that reply fails.
        EXPECT_LT(t.elapsed(), 1200) << c.nombre << ": the time cap holds";
        EXPECT_EQ(r.estado, c.estado) << c.nombre;
        ASSERT_EQ(r.lugares.size(), c.lugares.size()) << c.nombre;
        for (int i = 0; i < c.lugares.size(); ++i)
            EXPECT_TRUE(cerca(r.lugares[i], c.lugares[i])) << c.nombre;
    }

    // What every request carries: the program's User-Agent and Nominatim's parameters.
    ASSERT_FALSE(web.peticiones.isEmpty());
    const ServidorWebDePrueba::Peticion &p = web.peticiones.front();
    EXPECT_TRUE(p.cabeceras.value("user-agent").startsWith("Tandelo/")) << p.cabeceras.value("user-agent").toStdString();
    // `camino` carries the path with its query; the made-up host is there so that QUrl can split
    // them.
    const QUrl url(QStringLiteral("http://x") + QString::fromUtf8(p.camino));
    EXPECT_EQ(url.path(), "/search");
    const QUrlQuery q(url);
    EXPECT_EQ(q.queryItemValue("q", QUrl::FullyDecoded), QString::fromUtf8("Calle Ñandú 5, Ciudad"));
    EXPECT_EQ(q.queryItemValue("format"), "json");
    EXPECT_EQ(q.queryItemValue("limit"), "5");

    // Turned off: nothing is asked.
    const int antes = int(web.peticiones.size());
    TaGeoWeb apagado(TaGeoWeb::Opciones{});
    EXPECT_EQ(preguntar(apagado, "Calle Uno").estado, Estado::sinServicio);
    EXPECT_EQ(web.peticiones.size(), antes);
}

TEST(Geocodificacion, LasRespuestasSeGuardanUnTiempoYLasViejasOFallidasNoSirven)
{
    ServidorWebDePrueba web;
    // The stub's responder captures this by reference, so assigning to it below changes the next
    // reply.
    ServidorWebDePrueba::Respuesta respuesta = json(R"([{"lat":"19.43","lon":"-99.13"}])");
    web.responder = [&](const ServidorWebDePrueba::Peticion &) { return respuesta; };
    RelojFalso reloj;
    TaGeoWeb::Opciones o = opcionesDe(web);
    o.esperaMs = 300;
    // The false clock ages stored answers at once, while the 300 ms cap still passes in real time.
    TaGeoWeb geo(o, nullptr, reloj);

    EXPECT_TRUE(preguntar(geo, "Calle Uno 1").encontrada());
    EXPECT_TRUE(preguntar(geo, "  calle   UNO 1 ").encontrada());
    EXPECT_EQ(geo.pedidos(), 1) << "the same address, written otherwise, is not asked again";
    // An answer serves while its age is under `vidaMs`: one millisecond short it is still used,
    // and at exactly `vidaMs` it is asked for again. Reading it in between does not renew it.
    reloj.avanzar(o.vidaMs - 1);
    preguntar(geo, "Calle Uno 1");
    EXPECT_EQ(geo.pedidos(), 1);
    reloj.avanzar(1);
    EXPECT_TRUE(preguntar(geo, "Calle Uno 1").encontrada());
    EXPECT_EQ(geo.pedidos(), 2) << "a place known for a day is asked again after it";

    respuesta = json("[]");
    EXPECT_EQ(preguntar(geo, "Calle Nada").estado, Estado::ninguna);
    reloj.avanzar(o.vidaNingunaMs - 1);
    EXPECT_EQ(preguntar(geo, "Calle Nada").estado, Estado::ninguna);
    EXPECT_EQ(geo.pedidos(), 3);
    reloj.avanzar(1);
    respuesta = json(R"([{"lat":"1.5","lon":"2.5"}])");
    EXPECT_TRUE(preguntar(geo, "Calle Nada").encontrada()) << "\"none\" is kept ten minutes only";
    EXPECT_EQ(geo.pedidos(), 4);

    // A refused answer is not kept: not a failed one, nor a slow one that arrives after the cap.
    respuesta = {500, "text/plain", "mal"};
    EXPECT_EQ(preguntar(geo, "Calle Lenta").estado, Estado::sinServicio);
    respuesta = {200, "application/json", R"([{"lat":"7.5","lon":"8.5"}])", 800};
    EXPECT_EQ(preguntar(geo, "Calle Lenta").estado, Estado::sinServicio);
    // About 500 ms of the reply's 800 are left after the cap, so 1000 give it time to arrive. Had
    // it been stored, the next ask would give 7.5, 8.5 and the count would stay at 6.
    girar(1000);   // the late answer comes and goes
    respuesta = json(R"([{"lat":"3.5","lon":"4.5"}])");
    const TaRespuestaGeo r = preguntar(geo, "Calle Lenta");
    ASSERT_TRUE(r.encontrada());
    EXPECT_TRUE(cerca(r.lugares.front(), {3.5, 4.5})) << "the late answer was dropped";
    // Two requests for the first address, two for `Calle Nada` and three for `Calle Lenta`.
    EXPECT_EQ(geo.pedidos(), 7);
}

// The three searches start together with nothing remembered. Their turns come at about 0, 400 and
// 800 ms, and the second finds the first one's answer when its turn comes: a repeated address
// still waits, but costs no request.
TEST(Geocodificacion, UnaPeticionPorSegundoYLasIgualesSeEsperan)
{
    ServidorWebDePrueba web;
    web.responder = [](const ServidorWebDePrueba::Peticion &) { return json(R"([{"lat":"1.5","lon":"2.5"}])"); };
    TaGeoWeb::Opciones o = opcionesDe(web);
    o.separacionMs = 400;
    TaGeoWeb geo(o);
    std::optional<TaRespuestaGeo> a, b, c;
    QElapsedTimer t;
    t.start();
    auto ta = llenar(geo.buscar("Calle A"), &a);
    auto tb = llenar(geo.buscar("Calle A"), &b);
    auto tc = llenar(geo.buscar("Calle C"), &c);
    ASSERT_TRUE(esperarQue([&] { return a && b && c; }, 5000));
    // 2 × 400 − 50 = 750 ms; the 50 allow for timers that fire a little early.
    EXPECT_GE(t.elapsed(), 2 * o.separacionMs - 50) << "three turns, a separation apart";
    EXPECT_TRUE(a->encontrada() && b->encontrada() && c->encontrada());
    EXPECT_EQ(web.peticiones.size(), 2) << "the second ask of the same address took the first one's answer";
}

TEST(Geocodificacion, LosAjustesDicenAdondeSeVaYNoSeApagaSinPedirlo)
{
    QTemporaryDir carpeta;
    const struct {
        // Absent and empty differ: a missing key gives the default service, while an empty text
        // turns it off, as `no` does in capitals or not. An ftp or file address is refused and
        // also leaves the setting empty; spaces around the geocoder's address are trimmed.
        const char *geocodificador; // nullptr: absent
        const char *teselas;
        QUrl geo;
        QString plantilla;
    } casos[] = {
        {nullptr, nullptr, TaAjustesMapas::geocodificadorPorOmision(), TaAjustesMapas::teselasPorOmision()},
        {"no", "NO", {}, {}},
        {"", "", {}, {}},
        {"ftp://geo.example/search", "file:///tmp/{z}/{x}/{y}.png", {}, {}},
        {" http://127.0.0.1:8080/search ", "http://127.0.0.1:8080/{z}/{x}/{y}.png", QUrl("http://127.0.0.1:8080/search"),
         "http://127.0.0.1:8080/{z}/{x}/{y}.png"},
    };
    int n = 0;
    for (const auto &c : casos) {
        // One file per row (`0.conf`, `1.conf`...), so that a key written for one row is not found
        // by another that needs it absent.
        QSettings s(carpeta.filePath(QString::number(n++) + ".conf"), QSettings::IniFormat);
        if (c.geocodificador)
            s.setValue(TaAjustesMapas::kClaveGeocodificador, QString::fromUtf8(c.geocodificador));
        if (c.teselas)
            s.setValue(TaAjustesMapas::kClaveTeselas, QString::fromUtf8(c.teselas));
        const TaAjustesMapas a = TaAjustesMapas::desde(s);
        EXPECT_EQ(a.geocodificador, c.geo) << (c.geocodificador ? c.geocodificador : "(ausente)");
        EXPECT_EQ(a.teselas, c.plantilla) << (c.teselas ? c.teselas : "(ausente)");
        // A valid web address adds a second link; without it the chain still has one.
        EXPECT_EQ(TaCadenaGeo::desde(a)->eslabones(), c.geo.isValid() ? 2 : 1);
    }
    EXPECT_EQ(TaAjustesMapas::geocodificadorPorOmision().scheme(), "https");
    EXPECT_TRUE(TaAjustesMapas::teselasPorOmision().startsWith("https://"));
}

TEST(Teselas, CubrenLaCajaConElLugarEnElCentro)
{
    // The world is a square of 256 · 2^zoom pixels, so at zoom 0 latitude 0, longitude 0 falls in
    // its middle, 128, 128. The axes swap: longitude gives the pixel's x and latitude its y.
    EXPECT_EQ(TaTeselas::pixelMundo({0, 0}, 0), QPointF(128, 128));
    EXPECT_EQ(TaTeselas::pixelMundo({0, -180}, 1), QPointF(0, 256));
    EXPECT_EQ(TaTeselas::zoomPara(0.01, 160, 19.4326), 14) << "a hundredth of a degree fits 160 px";
    // The answer is the closest zoom at which the span still fits: a degree at the equator takes
    // 256 · 2^7 / 360 ≈ 91 px at zoom 7 and 182 at zoom 8, too many for 160.
    EXPECT_EQ(TaTeselas::zoomPara(1, 160, 0), 7);

    const QPointF lugar(19.4326, -99.1332);
    const int z = 14;
    const QSize caja(500, 160);
    const QList<TaTeselas::Tesela> ts = TaTeselas::cubrir(lugar, z, caja);
    ASSERT_FALSE(ts.isEmpty());
    // Every pixel of the box is under exactly one tile, and the place is the box's centre.
    const QPointF c = TaTeselas::pixelMundo(lugar, z);
    // The first and last pixels of the box and its centre. A count of 0 would be a gap between
    // tiles, and 2 an overlap.
    for (const QPoint p : {QPoint(0, 0), QPoint(499, 159), QPoint(250, 80)}) {
        int encima = 0;
        for (const TaTeselas::Tesela &t : ts)
            encima += QRect(t.origen, QSize(256, 256)).contains(p);
        EXPECT_EQ(encima, 1) << p.x() << "," << p.y();
    }
    const auto centro = std::find_if(ts.cbegin(), ts.cend(), [&](const TaTeselas::Tesela &t) {
        return QRect(t.origen, QSize(256, 256)).contains(QPoint(250, 80));
    });
    ASSERT_NE(centro, ts.cend());
    // A tile's number is its world pixel divided by 256 without the remainder: here x is 942166,
    // which gives column 3680.
    EXPECT_EQ(centro->x, int(c.x()) / 256);
    EXPECT_EQ(centro->y, int(c.y()) / 256);
    EXPECT_TRUE(TaTeselas::cubrir(lugar, z, QSize()).isEmpty());

    // Across the antimeridian x wraps; the address is the template's.
    const QList<TaTeselas::Tesela> borde = TaTeselas::cubrir({0, 179.999}, 2, QSize(300, 100));
    // Zoom 2 has four columns, 0 to 3, and a world 1024 px wide. The box reaches about 150 px to
    // each side of x ≈ 1024, so its right half needs column 0 again, not a column 4.
    for (const TaTeselas::Tesela &t : borde)
        EXPECT_TRUE(t.x >= 0 && t.x < 4) << t.x;
    EXPECT_EQ(TaTeselas::url("https://t.example/{z}/{x}/{y}.png", {3, 4, 5, {}}), QUrl("https://t.example/3/4/5.png"));
    // A template whose scheme is not a web one yields an invalid address, even though its marks
    // could be filled in.
    EXPECT_FALSE(TaTeselas::url("javascript:{z}", {3, 4, 5, {}}).isValid());
}

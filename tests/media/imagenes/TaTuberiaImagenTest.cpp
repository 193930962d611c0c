/*
 * Drives the image pipeline against loopback servers, local files and a storage service, and
 * checks the delivered pictures, the number of downloads and what remains on disk. A test makes a
 * temporary folder and a TaTuberiaImagen on it, attaches Resultados before the first pedir, and
 * then waits with QTest::qWaitFor until the normalised key of its request has an outcome. Server
 * and pipeline share the test's thread, so the servers answer while that wait turns the event
 * loop. Refusal waits are measured with a RelojFalso that the test moves by hand, so minutes of
 * waiting cost no real time.
 */
#include "media/imagenes/TaCacheDisco.h"
#include "media/imagenes/TaTuberiaImagen.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "support/ImagenesDePrueba.h"
#include "support/RelojFalso.h"

#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray png(QSize tamano, QColor color)
{
    return pngDeColor(tamano, color);
}

// A loopback server standing for the storage: a picture, an error page served as 200, a
// missing object and redirects; counts the requests per path.
struct Servidor {
    QHttpServer http;
    quint16 puerto = 0;
    // Keyed by route path without host or query; a path that was never requested has no entry, so
    // value() reads 0.
    QHash<QString, int> peticiones;
    QString otroOrigen; // where /fuera.png redirects to
    bool tardeHecha = false; // /tarde.png answers 404 until it is made

    Servidor()
    {
        // Wraps each answer so that the request is counted before the answer is built. The
        // callbacks are copied into the route because they run long after the constructor has
        // returned, and they hold this, so the server must stay where it was built.
        auto ruta = [this](const char *camino, std::function<QHttpServerResponse()> respuesta) {
            http.route(QString::fromLatin1(camino), [this, camino, respuesta](const QHttpServerRequest &) {
                ++peticiones[QString::fromLatin1(camino)];
                return respuesta();
            });
        };
        // Twice as wide as high, so a test can tell from the delivered size whether the picture
        // was fitted into its box or filled it.
        ruta("/o/rojo.png", [] { return QHttpServerResponse("image/png", png({64, 32}, Qt::red)); });
        ruta("/o/pagina.png", [] { return QHttpServerResponse("text/html", QByteArray("<html>error</html>")); });
        ruta("/o/falta.png", [] { return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound); });
        ruta("/o/tarde.png", [this] {
            return tardeHecha ? QHttpServerResponse("image/png", png({40, 40}, Qt::magenta))
                              : QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        });
        ruta("/o/dentro.png", [] {
            QHttpServerResponse r(QHttpServerResponder::StatusCode::Found);
            r.setHeader("Location", "/o/rojo.png");
            return r;
        });
        // The target is read when the request arrives, so a test can set otroOrigen after building
        // the server.
        ruta("/o/fuera.png", [this] {
            QHttpServerResponse r(QHttpServerResponder::StatusCode::Found);
            r.setHeader("Location", otroOrigen.toUtf8());
            return r;
        });
        // Without a port argument the system picks a free one, which lets two servers run side by
        // side; url() depends on the number returned here.
        puerto = http.listen(QHostAddress::LocalHost);
    }
    QUrl url(const char *camino) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(puerto).arg(QLatin1String(camino)));
    }
};

TaPedidoImagen pedido(const QUrl &url, QSizeF caja = {100, 100}, bool efimera = false)
{
    TaPedidoImagen p;
    p.url = url;
    p.caja = caja;
    p.efimera = efimera;
    return p;
}

// Records the outcomes per key.
struct Resultados {
    // A list and not a single value, so that a second delivery for the same key shows up as a size
    // of 2.
    QHash<QString, QList<TaImagenLista>> listas;
    QHash<QString, int> fallos;
    explicit Resultados(TaTuberiaImagen &t)
    {
        QObject::connect(&t, &TaTuberiaImagen::lista, &t,
                         [this](const QString &k, const TaImagenLista &l) { listas[k] << l; });
        QObject::connect(&t, &TaTuberiaImagen::fallida, &t, [this](const QString &k) { ++fallos[k]; });
    }
    // Looks under the normalised key, the one the signals carry. Outcomes are never cleared, so
    // asking again with an equal key counts as finished at once; a test that repeats a URL needs
    // another box to wait for a new outcome.
    bool terminado(const TaPedidoImagen &p) const
    {
        const QString k = p.normalizado().clave();
        return listas.contains(k) || fallos.contains(k);
    }
};

// Three requests make two keys, one per box, and both are served by a single download.
TEST(TuberiaImagen, UnVueloPorPedidoYUnaBajadaPorUrl)
{
    Servidor s;
    QTemporaryDir dir;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("fotos")));
    Resultados r(tuberia);
    const auto grande = pedido(s.url("/o/rojo.png"), {100, 100});
    const auto chica = pedido(s.url("/o/rojo.png"), {8, 8});
    tuberia.pedir(grande);
    tuberia.pedir(grande);
    tuberia.pedir(chica);
    // The event loop has not turned since pedir, so no answer can have been handled yet.
    EXPECT_TRUE(tuberia.enVuelo(grande.normalizado().clave()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.terminado(grande) && r.terminado(chica); }, 10000));

    EXPECT_EQ(s.peticiones.value(QStringLiteral("/o/rojo.png")), 1);
    ASSERT_EQ(r.listas.value(grande.normalizado().clave()).size(), 1); // one outcome per flight
    const TaImagenLista g = r.listas.value(grande.normalizado().clave()).front();
    // The 64 × 32 picture is smaller than the 100 × 100 box and is not enlarged, so it arrives
    // whole and completa is true.
    EXPECT_EQ(g.imagen.size(), QSize(64, 32));
    EXPECT_TRUE(g.completa);
    const TaImagenLista c = r.listas.value(chica.normalizado().clave()).front();
    // The larger of 8/64 and 8/32 is 1/4, which gives 16 × 8: the height fits exactly and the
    // width overflows the box.
    EXPECT_EQ(c.imagen.size(), QSize(16, 8)); // filling an 8 × 8 box
    EXPECT_FALSE(c.completa);
    EXPECT_EQ(c.imagen.pixelColor(4, 4), QColor(Qt::red));

    // The file is on disk, with its URL, private; another pipeline on the folder does not download.
    const auto datos = TaCacheDisco::buscar(tuberia.raiz(), s.url("/o/rojo.png"));
    ASSERT_TRUE(datos);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(*datos).constData(), &st), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The second pipeline shares just the folder with the first, so with the request count still
    // at 1 its picture must come from the disk.
    TaTuberiaImagen otra(tuberia.raiz());
    Resultados r2(otra);
    otra.pedir(grande);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r2.terminado(grande); }, 10000));
    EXPECT_EQ(r2.listas.value(grande.normalizado().clave()).size(), 1);
    EXPECT_EQ(s.peticiones.value(QStringLiteral("/o/rojo.png")), 1);
}

TEST(TuberiaImagen, FallosSinBasuraEnDisco)
{
    Servidor s;
    Servidor otro;
    // Both servers listen on the same host, so the port alone makes this another origin.
    s.otroOrigen = otro.url("/o/rojo.png").toString();
    QTemporaryDir dir;
    RelojFalso reloj; // still: the refusal's wait never ends here
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("fotos")), reloj);
    Resultados r(tuberia);
    const struct {
        const char *camino;
        bool llega;
    } casos[] = {
        {"/o/falta.png", false},
        {"/o/pagina.png", false}, // an error page served with 200 is not a picture
        {"/o/fuera.png", false},  // redirected to another origin: refused
        {"/o/dentro.png", true},  // redirected within the same origin
    };
    for (const auto &c : casos)
        tuberia.pedir(pedido(s.url(c.camino)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto &c : casos)
                if (!r.terminado(pedido(s.url(c.camino))))
                    return false;
            return true;
        },
        10000));
    for (const auto &c : casos) {
        const QString k = pedido(s.url(c.camino)).normalizado().clave();
        EXPECT_EQ(r.listas.contains(k), c.llega) << c.camino;
        // The picture reached through dentro.png must be found under the URL that was asked for,
        // not merely under the target of the redirect.
        EXPECT_EQ(TaCacheDisco::buscar(tuberia.raiz(), s.url(c.camino)).has_value(), c.llega) << c.camino;
    }
    // A refused redirect must not even be tried: the other server sees no request, which is
    // stronger than discarding its answer.
    EXPECT_EQ(otro.peticiones.value(QStringLiteral("/o/rojo.png")), 0);
    // No temporary download is left behind.
    for (const QString &e : QDir(tuberia.raiz()).entryList(QDir::Files | QDir::Hidden))
        ADD_FAILURE() << "sobra " << e.toStdString();

    // A 404 is remembered: asked again, it fails without another request.
    const auto falta = pedido(s.url("/o/falta.png"), {200, 200});
    // The 200 × 200 box makes a new key, so the wait below cannot be satisfied by the earlier
    // failure, while the URL, which is what the refusal is tied to, stays the same.
    tuberia.pedir(falta);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.terminado(falta); }, 10000));
    EXPECT_EQ(r.fallos.value(falta.normalizado().clave()), 1);
    EXPECT_EQ(s.peticiones.value(QStringLiteral("/o/falta.png")), 1);
}

// A derived copy the service is still making answers 404 at first: the URL is refused for a
// wait that doubles with each further 404 (3 s, 6 s, 12 s … ten minutes at most), asked again
// once the wait is over, and the picture arrives once the object exists. A success forgets
// the refusals: the next 404 waits the first wait again.
TEST(TuberiaImagen, NegadaEsperaCadaVezMasYLuegoSePideOtraVez)
{
    Servidor s;
    QTemporaryDir dir;
    RelojFalso reloj;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("fotos")), reloj);
    Resultados r(tuberia);
    const QUrl url = s.url("/o/tarde.png");
    // Makes the box of each request different: the widths run 24, 32, 40 and so on. Steps of 8
    // survive the rounding of boxes to multiples of 8, so no two requests share a key.
    int veces = 0;
    // Asks with a fresh box each time (a new flight), waits for its outcome; whether it got a
    // picture.
    const auto pedirYEsperar = [&](bool efimera = false) {
        const auto p = pedido(url, QSizeF(16 + 8 * ++veces, 16), efimera);
        tuberia.pedir(p);
        // An ASSERT would return without a value, which a lambda returning bool does not allow, so
        // a timeout is recorded here and the test goes on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return r.terminado(p); }, 10000));
        return r.listas.contains(p.normalizado().clave());
    };
    const auto peticiones = [&] { return s.peticiones.value(QStringLiteral("/o/tarde.png")); };

    // The first 404 starts the first wait of 3 s, which the loop below then measures.
    ASSERT_FALSE(pedirYEsperar());
    ASSERT_EQ(peticiones(), 1);
    // Doubling 384 s would give 768 s, which the limit cuts to 600 s; the second 600 s shows that
    // the wait stays there.
    const qint64 esperas[] = {3000, 6000, 12'000, 24'000, 48'000, 96'000, 192'000, 384'000, 600'000, 600'000};
    for (const qint64 espera : esperas) {
        const int antes = peticiones();
        // One millisecond before the end the request must fail without reaching the server. That
        // refused attempt must not prolong the wait either, since a single millisecond more is
        // enough below.
        reloj.avanzar(espera - 1);
        EXPECT_FALSE(pedirYEsperar()) << espera;
        EXPECT_EQ(peticiones(), antes) << "pedida antes de esperar " << espera;
        reloj.avanzar(1);
        // This one reaches the server and gets another 404, which starts the wait that the next
        // turn of the loop measures.
        EXPECT_FALSE(pedirYEsperar()) << espera;
        EXPECT_EQ(peticiones(), antes + 1) << "no pedida tras esperar " << espera;
        // Painters learn how long the pipeline waits before a request like it gets anywhere.
        EXPECT_EQ(tuberia.esperaMs(pedido(url)), std::min<qint64>(2 * espera, 600'000)) << espera;
    }

    // Made now: within the wait still refused, after it the picture arrives.
    s.tardeHecha = true;
    reloj.avanzar(599'999);
    EXPECT_FALSE(pedirYEsperar());
    reloj.avanzar(1);
    EXPECT_TRUE(pedirYEsperar());
    // One request before the loop, one for each of the ten waits and the one that succeeded: 12.
    // The attempts made within a wait add nothing.
    EXPECT_EQ(peticiones(), int(std::size(esperas)) + 2);
    EXPECT_TRUE(TaCacheDisco::buscar(tuberia.raiz(), url).has_value());

    // Gone again (ephemeral requests always download): the first wait again, not the longest.
    s.tardeHecha = false;
    // The success above left the picture on disk, and an ordinary request would be served from
    // there; an ephemeral one goes to the server and meets the new 404.
    EXPECT_FALSE(pedirYEsperar(true));
    reloj.avanzar(2999);
    EXPECT_FALSE(pedirYEsperar(true));
    // At 2999 ms the URL is still refused, so the count is the 12 from before plus the single 404
    // that opened this wait.
    EXPECT_EQ(peticiones(), int(std::size(esperas)) + 3);
    reloj.avanzar(1);
    EXPECT_FALSE(pedirYEsperar(true));
    EXPECT_EQ(peticiones(), int(std::size(esperas)) + 4);
}

TEST(TuberiaImagen, EfimeraNoDejaNadaEnDisco)
{
    Servidor s;
    QTemporaryDir dir;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("fotos")));
    Resultados r(tuberia);
    const auto p = pedido(s.url("/o/rojo.png"), {100, 100}, true);
    tuberia.pedir(p);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.terminado(p); }, 10000));
    EXPECT_EQ(r.listas.value(p.normalizado().clave()).size(), 1);
    // Folders and hidden entries count too. QDir lists nothing for a folder that does not exist,
    // so the check also holds if the root was never created.
    EXPECT_TRUE(QDir(tuberia.raiz()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(TuberiaImagen, ArchivosLocalesSoloDeCarpetasPropias)
{
    QTemporaryDir propia;
    QTemporaryDir ajena;
    const QString dentro = propia.filePath(QStringLiteral("a.png"));
    const QString fuera = ajena.filePath(QStringLiteral("b.png"));
    // Both files hold the same valid picture, so their location is all that can decide between
    // them.
    for (const QString &ruta : {dentro, fuera}) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png({10, 10}, Qt::blue));
    }
    // The link lies inside the permitted folder but leads out of it, so checking the path as
    // written would let it through; the target has to be resolved.
    const QString enlace = propia.filePath(QStringLiteral("enlace.png"));
    ASSERT_TRUE(QFile::link(fuera, enlace));

    TaTuberiaImagen tuberia(propia.filePath(QStringLiteral("fotos")));
    tuberia.permitirCarpeta(propia.path());
    Resultados r(tuberia);
    const struct {
        QString ruta;
        bool llega;
    } casos[] = {{dentro, true}, {fuera, false}, {enlace, false}};
    for (const auto &c : casos)
        tuberia.pedir(pedido(QUrl::fromLocalFile(c.ruta)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto &c : casos)
                if (!r.terminado(pedido(QUrl::fromLocalFile(c.ruta))))
                    return false;
            return true;
        },
        10000));
    for (const auto &c : casos)
        EXPECT_EQ(r.listas.contains(pedido(QUrl::fromLocalFile(c.ruta)).normalizado().clave()), c.llega)
            << c.ruta.toStdString();
}

// Each pedir takes a turn on the shared flight and each cancelar gives one back. The flight goes
// on while a turn remains and ends at once with the last.
TEST(TuberiaImagen, CancelarElUltimoTurnoParaElVuelo)
{
    Servidor s;
    QTemporaryDir dir;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("fotos")));
    Resultados r(tuberia);
    const auto p = pedido(s.url("/o/rojo.png"));
    tuberia.pedir(p);
    tuberia.pedir(p);
    tuberia.cancelar(p);
    EXPECT_TRUE(tuberia.enVuelo(p.normalizado().clave()));
    tuberia.cancelar(p);
    EXPECT_FALSE(tuberia.enVuelo(p.normalizado().clave()));
    // Lets the event loop run, so that an answer still on its way would have time to appear; a
    // cancelled request must report neither a picture nor a failure.
    QTest::qWait(200);
    EXPECT_FALSE(r.terminado(p));
}

} // namespace

#include "service/CuentasServicio.h"
#include "service/ServicioIntegrado.h"
#include "support/ServicioDePrueba.h"

namespace {

TEST(TuberiaImagen, DesdeElAlmacenDelServicio)
{
    ServicioEnCarpeta servicio;
    service::Almacen &almacen = servicio.integrado->cuentas().almacen();
    // A failed upload is reported in the error text, so an empty one means success.
    const auto subida = almacen.subir("usuarios/u1/foto.png", png({300, 200}, Qt::darkCyan), {}, "u1");
    ASSERT_TRUE(subida.error.empty()) << subida.error;
    const auto url = almacen.urlDescarga("usuarios/u1/foto.png");
    ASSERT_TRUE(url);

    QTemporaryDir dir;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("fotos")));
    Resultados r(tuberia);
    const auto p = pedido(QUrl(QString::fromStdString(*url)), {75, 50});
    tuberia.pedir(p);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.terminado(p); }, 10000));
    ASSERT_EQ(r.listas.value(p.normalizado().clave()).size(), 1);
    const TaImagenLista l = r.listas.value(p.normalizado().clave()).front();
    // The 75 × 50 box is rounded up to multiples of 8. The larger of 80/300 and 56/200 is 0.28,
    // which gives 84 × 56.
    EXPECT_EQ(l.imagen.size(), QSize(84, 56)); // a 80 × 56 box filled from 300 × 200
    EXPECT_EQ(l.imagen.pixelColor(10, 10), QColor(Qt::darkCyan));

    // Without its token the storage refuses it: the pipeline fails and keeps nothing.
    QUrl sinToken(QString::fromStdString(*url));
    // Dropping the query drops the token. The picture is already on disk under the full URL, so
    // the failure also shows that the query counts when looking for a stored copy.
    sinToken.setQuery(QString());
    const auto q = pedido(sinToken, {75, 50});
    tuberia.pedir(q);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.terminado(q); }, 10000));
    EXPECT_EQ(r.fallos.value(q.normalizado().clave()), 1);
    EXPECT_FALSE(TaCacheDisco::buscar(tuberia.raiz(), sinToken));
}

} // namespace

#include "model/TaMiniatura.h"

namespace {

TEST(TuberiaImagen, MiniaturaMasPequenaQueBastaYLaSiguienteSiFalta)
{
    QHttpServer http;
    QStringList pedidas;
    // a.png has no 256 or 400 copy, which forces the step up to 1080, while b.png has both small
    // ones.
    QSet<QString> presentes = {QStringLiteral("a.png"), QStringLiteral("a.png__1080"), QStringLiteral("b.png"),
                               QStringLiteral("b.png__256"), QStringLiteral("b.png__400")};
    http.route("/almacen/o/<arg>", [&](const QString &nombre, const QHttpServerRequest &) {
        pedidas << nombre;
        if (!presentes.contains(nombre))
            return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        // Each copy its own size and colour, so the test tells which one was used.
        const int lado = nombre.endsWith(u"__256") ? 256 : nombre.endsWith(u"__400") ? 400 : nombre.endsWith(u"__1080") ? 1080 : 2000;
        return QHttpServerResponse("image/png", png({lado, lado * 3 / 4}, lado == 2000 ? Qt::gray : Qt::darkGreen));
    });
    const quint16 puerto = http.listen(QHostAddress::LocalHost);
    const QString prefijo = QStringLiteral("http://127.0.0.1:%1/almacen/o/").arg(puerto);
    // The prefix is static and outlives the test, so the old value is kept and put back at the
    // end.
    const QString antes = TaMiniatura::prefijoDescarga();
    TaMiniatura::fijarPrefijoDescarga(prefijo);

    QTemporaryDir dir;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("fotos")));
    Resultados r(tuberia);
    const struct {
        const char *nombre;
        QSizeF caja;
        QStringList pedidas;
    } casos[] = {
        // 100 points needs the 400 rung: missing, so the next one, 1080.
        {"a.png", {100, 100}, {"a.png__400", "a.png__1080"}},
        // 48 points: the 256 rung is there.
        {"b.png", {48, 48}, {"b.png__256"}},
        // A large box: the file itself.
        {"b.png", {1600, 1600}, {"b.png"}},
    };
    for (const auto &c : casos) {
        // Leaves in the list just the requests of the current case, in the order the server
        // received them.
        pedidas.clear();
        const auto p = pedido(QUrl(prefijo + QLatin1String(c.nombre)), c.caja);
        tuberia.pedir(p);
        ASSERT_TRUE(QTest::qWaitFor([&] { return r.terminado(p); }, 10000)) << c.nombre;
        // The 404 for a.png__400 is an intermediate step: it must not surface as a failure before
        // the 1080 copy arrives.
        ASSERT_EQ(r.listas.value(p.normalizado().clave()).size(), 1) << c.nombre;
        EXPECT_EQ(pedidas, c.pedidas) << c.nombre << " " << pedidas.join(u',').toStdString();
        const QImage imagen = r.listas.value(p.normalizado().clave()).front().imagen;
        // The last name requested is the one that was answered with a picture, so it decides the
        // expected colour.
        const bool deMiniatura = c.pedidas.back().contains(QStringLiteral("__"));
        EXPECT_EQ(imagen.pixelColor(2, 2), deMiniatura ? QColor(Qt::darkGreen) : QColor(Qt::gray)) << c.nombre;
    }
    TaMiniatura::fijarPrefijoDescarga(antes);
}

} // namespace

// The endpoint's HTTP server against clients that misbehave: headers that never end, lying or
// endless bodies, too many connections, no file descriptors left; and what it must keep doing
// for well-behaved ones (keep-alive, pipelining, HEAD, chunks, uploads into files, large files).
#include "RedPrueba.h"
#include "support/CapturaRegistro.h"

#include "service/almacen/Almacen.h"
#include "service/red/ConexionHttp.h"
#include "service/red/Endpoint.h"
#include "service/Servicio.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>

using namespace service;
using namespace pruebas;
using namespace std::chrono_literals;

namespace {

// A route that counts its calls and answers with the size of the body it got.
void enchufarContador(Servicio &s, const QString &prefijo, OpcionesRuta opciones, std::atomic<int> &llamadas)
{
    s.registrarRuta("", prefijo, [&llamadas](const PeticionHttp &p) {
        ++llamadas;
        return RespuestaHttp::json(200, {{"tamano", p.cuerpo.size()}, {"ruta", p.ruta.toStdString()}});
    }, opciones);
}

QByteArray peticionCon(const QByteArray &metodo, const QByteArray &ruta, const QByteArray &cabeceras = {})
{
    return metodo + ' ' + ruta + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + cabeceras + "\r\n";
}

// Once a connection was freed the server takes a new one (tried for about two seconds, as
// the freed one is closed on the server's side a little later).
bool atiendeOtraConexion(const QUrl &url)
{
    for (int intento = 0; intento < 100; ++intento) {
        ClienteCrudo otra(url);
        otra.enviar(peticionCon("GET", "/nada"));
        otra.esperarTexto("HTTP/1.1 ");
        if (otra.estado() == 404)
            return true;
        QThread::msleep(20);
    }
    return false;
}

} // namespace

TEST(ServidorHttp, CabecerasQueNoTerminanSeCortanAlVencer)
{
    ServicioRed s([](OpcionesServicio &o) {
        o.limites.esperaCabeceras = 300ms;
        o.limites.esperaInactiva = 60s;
    });
    // Half a request, then nothing.
    ClienteCrudo parada(s.url());
    parada.enviar("GET /nada HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    // Half a request, then one header line after another, never the end (each line resets nothing).
    ClienteCrudo goteo(s.url());
    goteo.enviar("GET /nada HTTP/1.1\r\n");
    QElapsedTimer t;
    t.start();
    while (goteo.socket().state() == QAbstractSocket::ConnectedState && t.elapsed() < 8000) {
        goteo.enviar("X-Relleno: 1\r\n");
        goteo.esperarCierre(100);
    }
    EXPECT_NE(goteo.socket().state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(goteo.estado(), 408);
    ASSERT_TRUE(parada.esperarCierre());
    EXPECT_EQ(parada.estado(), 408);

    // A connection that never sends anything has the same time.
    ClienteCrudo mudo(s.url());
    EXPECT_TRUE(mudo.esperarCierre());
    EXPECT_TRUE(mudo.llegado().isEmpty());

    // Between the requests of a kept-alive connection it is idle, not late: it stays.
    ClienteCrudo quieto(s.url());
    quieto.enviar(peticionCon("GET", "/nada"));
    ASSERT_TRUE(quieto.esperarTexto("No existe."));
    EXPECT_FALSE(quieto.esperarCierre(800));
    quieto.enviar(peticionCon("GET", "/otra"));
    EXPECT_TRUE(quieto.esperarTexto("HTTP/1.1 404", 10000, 2));
}

TEST(ServidorHttp, UnaConexionInactivaSeCierra)
{
    ServicioRed s([](OpcionesServicio &o) { o.limites.esperaInactiva = 300ms; });
    ClienteCrudo c(s.url());
    c.enviar(peticionCon("GET", "/nada"));
    ASSERT_TRUE(c.esperarTexto("No existe."));
    EXPECT_TRUE(c.esperarCierre());
}

TEST(ServidorHttp, DemasiadasConexionesSeRechazan)
{
    const struct {
        const char *nombre;
        int porPar;
        int totales;
    } casos[] = {{"por par", 3, 100}, {"en total", 100, 3}};
    for (const auto &caso : casos) {
        ServicioRed s([&](OpcionesServicio &o) {
            o.limites.conexionesPorPar = caso.porPar;
            o.limites.conexionesTotales = caso.totales;
        });
        std::vector<std::unique_ptr<ClienteCrudo>> abiertas;
        for (int i = 0; i < 3; ++i) {
            abiertas.push_back(std::make_unique<ClienteCrudo>(s.url()));
            // Each is accepted before the next comes.
            abiertas.back()->enviar(peticionCon("GET", "/nada"));
            ASSERT_TRUE(abiertas.back()->esperarTexto("No existe.")) << caso.nombre;
        }
        ClienteCrudo sobra(s.url());
        EXPECT_TRUE(sobra.esperarCierre()) << caso.nombre;
        EXPECT_EQ(sobra.estado(), 503) << caso.nombre;
        for (const auto &c : abiertas)
            EXPECT_EQ(c->socket().state(), QAbstractSocket::ConnectedState) << caso.nombre;

        // One goes: there is room again.
        abiertas.pop_back();
        EXPECT_TRUE(atiendeOtraConexion(s.url())) << caso.nombre;
    }
}

TEST(ServidorHttp, UnCuerpoDemasiadoGrandeSeRechazaSinLeerlo)
{
    ServicioRed s;
    std::atomic<int> llamadas = 0;
    enchufarContador(*s.s, QStringLiteral("/poco/"), OpcionesRuta{1000, false}, llamadas);
    enchufarContador(*s.s, QStringLiteral("/archivo/"), OpcionesRuta{1000, true}, llamadas);
    s->registrarFuncion(QStringLiteral("eco"), [&](const LlamadaFuncion &) -> RespuestaFuncion {
        ++llamadas;
        return json::object();
    });

    const struct {
        const char *nombre;
        QByteArray metodo;
        QByteArray ruta;
        qint64 longitud;
    } casos[] = {
        {"ruta en memoria", "PUT", "/poco/a", 1001},
        {"ruta a archivo", "PUT", "/archivo/a", 1000000000000LL},
        {"función", "POST", "/eco", Endpoint::kMaximoCuerpoFuncion + 1},
    };
    for (const auto &c : casos) {
        // Only the headers go: the answer must come without the body.
        ClienteCrudo cliente(s.url());
        cliente.enviar(peticionCon(c.metodo, c.ruta, "Content-Length: " + QByteArray::number(c.longitud) + "\r\n"));
        EXPECT_TRUE(cliente.esperarTexto("demasiado grande")) << c.nombre;
        EXPECT_EQ(cliente.estado(), 413) << c.nombre;
        EXPECT_TRUE(cliente.esperarCierre()) << c.nombre;
    }
    EXPECT_EQ(llamadas, 0);
    EXPECT_TRUE(QDir(s->carpetaTemporal()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // At the cap it goes through; with "Expect: 100-continue" the client is told to send first.
    ClienteCrudo justo(s.url());
    justo.enviar(peticionCon("PUT", "/poco/a", "Content-Length: 1000\r\nExpect: 100-continue\r\n"));
    ASSERT_TRUE(justo.esperarTexto("HTTP/1.1 100 Continue\r\n\r\n"));
    justo.enviar(QByteArray(1000, 'x'));
    EXPECT_TRUE(justo.esperarTexto(R"({"ruta":"/poco/a","tamano":1000})"));
    EXPECT_EQ(llamadas, 1);
}

// A body has its time: a base, and a second more for every so many bytes that came. One that
// dribbles in (a byte every 50 ms, never idle for long), by length or in chunks, into memory or
// into a file, is cut with 408 once that time is out; before, only the idle time cut it, and
// 4,000 bytes at one a second held their slot for over an hour. An upload at an ordinary pace
// that lasts three times the base is not cut.
TEST(ServidorHttp, UnCuerpoPorGoteoSeCortaYUnaSubidaAlRitmoNormalNo)
{
    ServicioRed s([](OpcionesServicio &o) {
        o.limites.esperaCuerpo = 500ms;
        o.limites.ritmoMinimoCuerpo = 10 * 1024;
        o.limites.esperaInactiva = 60s;
    });
    std::atomic<int> llamadas = 0;
    enchufarContador(*s.s, QStringLiteral("/poco/"), OpcionesRuta{1024 * 1024, false}, llamadas);
    enchufarContador(*s.s, QStringLiteral("/archivo/"), OpcionesRuta{1024 * 1024, true}, llamadas);
    const struct {
        const char *caso;
        QByteArray ruta;
        QByteArray cabecera;   // the body's framing
        QByteArray antes;      // before its first byte
    } casos[] = {
        {"longitud, en memoria", "/poco/a", "Content-Length: 4000\r\n", ""},
        {"trozos, a archivo", "/archivo/a", "Transfer-Encoding: chunked\r\n", "fa0\r\n"},
    };
    for (const auto &c : casos) {
        ClienteCrudo goteo(s.url());
        goteo.enviar(peticionCon("PUT", c.ruta, c.cabecera) + c.antes);
        QElapsedTimer t;
        t.start();
        while (goteo.socket().state() == QAbstractSocket::ConnectedState && t.elapsed() < 5000) {
            goteo.enviar("x");
            goteo.esperarCierre(50);
        }
        EXPECT_NE(goteo.socket().state(), QAbstractSocket::ConnectedState) << c.caso;
        EXPECT_EQ(goteo.estado(), 408) << c.caso << ": " << goteo.llegado().left(80).toStdString();
        EXPECT_TRUE(goteo.llegado().contains("La petición tardó demasiado en llegar.")) << c.caso;
        EXPECT_GT(t.elapsed(), 400) << c.caso << ": the base is its own";
        EXPECT_LT(t.elapsed(), 2000) << c.caso << ": ms until it was cut";

        // 128 KB in pieces of 8 KB every 100 ms: 80 KB/s, for three times the base.
        ClienteCrudo normal(s.url());
        constexpr int kPiezas = 16, kPieza = 8 * 1024;
        const bool trozos = c.cabecera.startsWith("Transfer");
        normal.enviar(peticionCon("PUT", c.ruta, trozos ? c.cabecera : "Content-Length: " + QByteArray::number(kPiezas * kPieza) + "\r\n"));
        t.restart();
        for (int i = 0; i < kPiezas && normal.socket().state() == QAbstractSocket::ConnectedState; ++i) {
            const QByteArray pieza(kPieza, 'y');
            normal.enviar(trozos ? QByteArray::number(kPieza, 16) + "\r\n" + pieza + "\r\n" : pieza);
            normal.esperarCierre(100);
        }
        if (trozos)
            normal.enviar("0\r\n\r\n");
        EXPECT_GT(t.elapsed(), 1500) << c.caso;
        EXPECT_TRUE(normal.esperarTexto(R"("tamano":)", 5000)) << c.caso << ": " << normal.llegado().left(80).toStdString();
        EXPECT_EQ(normal.estado(), 200) << c.caso;
    }
    EXPECT_EQ(llamadas, 2);
    EXPECT_TRUE(QDir(s->carpetaTemporal()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ServidorHttp, LosTrozosCuentanContraElLimite)
{
    ServicioRed s;
    std::atomic<int> llamadas = 0;
    enchufarContador(*s.s, QStringLiteral("/poco/"), OpcionesRuta{1000, false}, llamadas);
    enchufarContador(*s.s, QStringLiteral("/archivo/"), OpcionesRuta{1000, true}, llamadas);
    const QByteArray trozos = "Transfer-Encoding: chunked\r\n";
    const QByteArray trozo400 = "190\r\n" + QByteArray(400, 'y') + "\r\n";

    for (const QByteArray &ruta : {QByteArray("/poco/a"), QByteArray("/archivo/a")}) {
        // Within the cap: sizes in either case, extensions, trailers.
        ClienteCrudo bien(s.url());
        bien.enviar(peticionCon("PUT", ruta, trozos) + "1f4;x=1\r\n" + QByteArray(500, 'a') + "\r\n" + "1F4\r\n" +
                    QByteArray(500, 'b') + "\r\n0\r\nX-Final: 1\r\n\r\n");
        EXPECT_TRUE(bien.esperarTexto(R"("tamano":)")) << ruta.toStdString();
        EXPECT_EQ(bien.estado(), 200) << ruta.toStdString();

        // Past it: cut as soon as the total passes the cap, whatever still comes.
        ClienteCrudo mucho(s.url());
        mucho.enviar(peticionCon("PUT", ruta, trozos));
        for (int i = 0; i < 3 && mucho.socket().state() == QAbstractSocket::ConnectedState; ++i)
            mucho.enviar(trozo400);
        EXPECT_TRUE(mucho.esperarTexto("demasiado grande")) << ruta.toStdString();
        EXPECT_EQ(mucho.estado(), 413) << ruta.toStdString();
        EXPECT_TRUE(mucho.esperarCierre()) << ruta.toStdString();

        // A chunk that announces more than the cap is refused before its data.
        ClienteCrudo anuncio(s.url());
        anuncio.enviar(peticionCon("PUT", ruta, trozos) + "fffffffff\r\n");
        EXPECT_TRUE(anuncio.esperarTexto("demasiado grande")) << ruta.toStdString();
    }
    EXPECT_EQ(llamadas, 2);
    EXPECT_TRUE(QDir(s->carpetaTemporal()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ServidorHttp, PeticionesMalFormadasReciben400)
{
    ServicioRed s;
    const struct {
        const char *nombre;
        QByteArray peticion;
        int estado;
    } casos[] = {
        {"línea de petición rota", "GET\r\n\r\n", 400},
        {"longitud y trozos a la vez", peticionCon("POST", "/eco", "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n"), 400},
        {"dos longitudes", peticionCon("POST", "/eco", "Content-Length: 3\r\nContent-Length: 4\r\n"), 400},
        {"longitud negativa", peticionCon("POST", "/eco", "Content-Length: -1\r\n"), 400},
        {"codificación desconocida", peticionCon("POST", "/eco", "Transfer-Encoding: gzip\r\n"), 501},
        {"línea plegada", peticionCon("GET", "/nada", "X-A: 1\r\n  sigue\r\n"), 400},
        {"cabeceras enormes", peticionCon("GET", "/nada", "X-A: " + QByteArray(70000, 'a') + "\r\n"), 431},
    };
    for (const auto &c : casos) {
        ClienteCrudo cliente(s.url());
        cliente.enviar(c.peticion);
        EXPECT_TRUE(cliente.esperarCierre()) << c.nombre;
        EXPECT_EQ(cliente.estado(), c.estado) << c.nombre << ": " << cliente.llegado().left(200).toStdString();
    }
}

TEST(ServidorHttp, UnaConexionSirveVariasPeticionesEnOrden)
{
    ServicioRed s;
    std::atomic<int> llamadas = 0;
    enchufarContador(*s.s, QStringLiteral("/r/"), {}, llamadas);
    ClienteCrudo c(s.url());
    // Four requests at once: the answers come one after another, in order, the 404 last.
    c.enviar(peticionCon("GET", "/r/uno") + peticionCon("PUT", "/r/dos", "Content-Length: 3\r\n") + "abc" +
             peticionCon("HEAD", "/r/tres") + peticionCon("GET", "/nada"));
    ASSERT_TRUE(c.esperarTexto("No existe."));
    const QByteArray &todo = c.llegado();
    const qsizetype uno = todo.indexOf(R"("ruta":"/r/uno")");
    const qsizetype dos = todo.indexOf(R"({"ruta":"/r/dos","tamano":3})");
    EXPECT_GE(uno, 0) << todo.toStdString();
    EXPECT_GT(dos, uno) << todo.toStdString();
    EXPECT_EQ(todo.count("HTTP/1.1 200 OK"), 3) << todo.toStdString();
    EXPECT_GT(todo.indexOf("HTTP/1.1 404"), dos) << todo.toStdString();
    // HEAD: the length of what GET would send, and no body after it.
    EXPECT_FALSE(todo.contains(R"("ruta":"/r/tres")")) << todo.toStdString();
    EXPECT_EQ(llamadas, 3);
    EXPECT_EQ(c.socket().state(), QAbstractSocket::ConnectedState);
}

TEST(ServidorHttp, UnaSubidaVaAUnArchivoTemporalYNoAMemoria)
{
    ServicioRed s;
    const QString destino = s.dir.filePath(QStringLiteral("guardado"));
    struct Visto {
        QMutex m;
        QString archivo;
        qint64 enMemoria = -1, enArchivo = -1;
        QByteArray resumen;
    } visto;
    auto manejador = [&](const PeticionHttp &p) {
        QMutexLocker l(&visto.m);
        visto.archivo = p.cuerpoEnArchivo;
        visto.enMemoria = p.cuerpo.size();
        QFile f(p.cuerpoEnArchivo);
        if (f.open(QIODevice::ReadOnly)) {
            visto.enArchivo = f.size();
            QCryptographicHash h(QCryptographicHash::Sha256);
            h.addData(&f);
            visto.resumen = h.result();
        }
        f.close();
        // The handler may keep it by moving it away.
        if (p.ruta.endsWith(QLatin1String("/quedar")))
            QFile::rename(p.cuerpoEnArchivo, destino);
        return RespuestaHttp::json(200, json::object());
    };
    s->registrarRuta("PUT", QStringLiteral("/subir/"), manejador, OpcionesRuta{8 * 1024 * 1024, true});

    QByteArray datos(3 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < datos.size(); ++i)
        datos[i] = char((i * 7919) >> 3);
    const QByteArray resumen = QCryptographicHash::hash(datos, QCryptographicHash::Sha256);
    const QString temporal = s->carpetaTemporal();
    EXPECT_TRUE(temporal.startsWith(s.dir.path())) << temporal.toStdString();
    EXPECT_EQ(QFile::permissions(temporal) & 0x0077, 0) << "la carpeta temporal es solo del dueño";

    for (const QString &ruta : {QStringLiteral("/subir/dejar"), QStringLiteral("/subir/quedar")}) {
        const Respuesta r = pedir(s.url(), "PUT", ruta, datos);
        EXPECT_EQ(r.estado, 200) << ruta.toStdString();
        QMutexLocker l(&visto.m);
        EXPECT_EQ(visto.enMemoria, 0) << ruta.toStdString();
        EXPECT_EQ(visto.enArchivo, datos.size()) << ruta.toStdString();
        EXPECT_EQ(visto.resumen, resumen) << ruta.toStdString();
        EXPECT_TRUE(visto.archivo.startsWith(temporal)) << visto.archivo.toStdString();
        // Whatever the handler left is gone once it answered.
        EXPECT_FALSE(QFile::exists(visto.archivo)) << ruta.toStdString();
    }
    QFile guardado(destino);
    ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(guardado.readAll(), QCryptographicHash::Sha256), resumen);
    EXPECT_TRUE(QDir(temporal).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A client that goes in the middle of an upload leaves nothing behind.
    {
        ClienteCrudo corta(s.url());
        corta.enviar(peticionCon("PUT", "/subir/dejar", "Content-Length: 1000000\r\n") + QByteArray(5000, 'z'));
        QElapsedTimer t;
        t.start();
        while (QDir(temporal).entryList(QDir::Files | QDir::Hidden).isEmpty() && t.elapsed() < 5000)
            QThread::msleep(10);
        EXPECT_EQ(QDir(temporal).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
    QElapsedTimer t;
    t.start();
    while (!QDir(temporal).entryList(QDir::Files | QDir::Hidden).isEmpty() && t.elapsed() < 5000)
        QThread::msleep(10);
    EXPECT_TRUE(QDir(temporal).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // Moved elsewhere (beside the stored objects), it is created owner-only.
    const QString otra = s.dir.filePath(QStringLiteral("almacen/.temporal"));
    ASSERT_TRUE(s->ponerCarpetaTemporal(otra));
    EXPECT_EQ(pedir(s.url(), "PUT", QStringLiteral("/subir/dejar"), "hola").estado, 200);
    QMutexLocker l(&visto.m);
    EXPECT_TRUE(visto.archivo.startsWith(otra)) << visto.archivo.toStdString();
    EXPECT_EQ(QFile::permissions(otra) & 0x0077, 0);
}

TEST(ServidorHttp, LosArchivosGrandesSeEnvianPorPartes)
{
    ServicioRed s;
    const QString ruta = s.dir.filePath(QStringLiteral("grande.bin"));
    QByteArray datos(5 * 1024 * 1024 + 123, Qt::Uninitialized);
    for (qsizetype i = 0; i < datos.size(); ++i)
        datos[i] = char(i * 31);
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    s->registrarRuta("", QStringLiteral("/grande"), [ruta](const PeticionHttp &p) {
        RespuestaHttp r;
        r.cabeceras = {{"Content-Type", "application/octet-stream"}};
        r.archivo = p.ruta.endsWith(QLatin1String("/falta")) ? ruta + QStringLiteral(".no") : ruta;
        r.desde = 10;
        return r;
    });
    const Respuesta r = pedir(s.url(), "GET", QStringLiteral("/grande"));
    EXPECT_EQ(r.estado, 200);
    EXPECT_TRUE(r.cuerpo == datos.mid(10));
    // HEAD: the length, no body, and the connection goes on.
    ClienteCrudo cabeza(s.url());
    cabeza.enviar(peticionCon("HEAD", "/grande") + peticionCon("GET", "/nada"));
    ASSERT_TRUE(cabeza.esperarTexto("No existe."));
    EXPECT_TRUE(cabeza.llegado().startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(cabeza.llegado().contains("\r\nContent-Length: " + QByteArray::number(datos.size() - 10) + "\r\n"));
    EXPECT_TRUE(cabeza.llegado().contains("\r\n\r\nHTTP/1.1 404 Not Found\r\n")) << "ningún byte de cuerpo tras HEAD";
    EXPECT_EQ(pedir(s.url(), "GET", QStringLiteral("/grande/falta")).estado, 404);
}

namespace {

int avisosSinDescriptores(const CapturaRegistro &registro)
{
    return int(registro.lineas().filter(QStringLiteral("No se pueden aceptar conexiones")).size());
}

} // namespace

TEST(ServidorHttp, SinDescriptoresEsperaYVuelveAAceptar)
{
    ServicioRed s([](OpcionesServicio &o) { o.limites.pausaSinDescriptores = 100ms; });
    CapturaRegistro registro;

    rlimit antes{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &antes), 0);
    rlimit bajo = antes;
    bajo.rlim_cur = std::min<rlim_t>(antes.rlim_cur, 1024);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &bajo), 0);
    // Every descriptor taken but one, which the client's socket gets.
    std::vector<int> ocupados;
    for (int fd; ocupados.size() < 4096 && (fd = ::dup(0)) >= 0;)
        ocupados.push_back(fd);
    ASSERT_FALSE(ocupados.empty());
    ::close(ocupados.back());
    ocupados.pop_back();

    QTcpSocket cliente;
    cliente.connectToHost(QHostAddress::LocalHost, quint16(s.url().port()));
    ASSERT_TRUE(cliente.waitForConnected(5000));   // the kernel completes it; the service cannot take it
    cliente.write(peticionCon("GET", "/nada"));
    cliente.flush();
    EXPECT_FALSE(cliente.waitForReadyRead(700));
    const int pausas = avisosSinDescriptores(registro);

    for (int fd : ocupados)
        ::close(fd);
    setrlimit(RLIMIT_NOFILE, &antes);
    registro.soltar();

    // It kept trying, at the pace of its pause and not in a loop (700 ms / 100 ms).
    EXPECT_GE(pausas, 1);
    EXPECT_LE(pausas, 20);
    // With descriptors back, it takes the waiting connection and answers.
    QByteArray llegado;
    QElapsedTimer t;
    t.start();
    while (!llegado.contains("No existe.") && t.elapsed() < 10000) {
        cliente.waitForReadyRead(100);
        llegado += cliente.readAll();
    }
    EXPECT_TRUE(llegado.startsWith("HTTP/1.1 404")) << llegado.toStdString();
}

TEST(ServidorHttp, UnCanalCuentaComoConexionMientrasVive)
{
    ServicioRed s([](OpcionesServicio &o) { o.limites.conexionesPorPar = 1; });
    auto canal = std::make_unique<Canal>(s.url());
    ASSERT_TRUE(canal->conectado());
    ClienteCrudo sobra(s.url());
    EXPECT_TRUE(sobra.esperarCierre());
    EXPECT_EQ(sobra.estado(), 503);

    // Once the channel closes its connection is free again.
    canal.reset();
    EXPECT_TRUE(atiendeOtraConexion(s.url()));
}

// A head dribbled in small pieces is searched once, not again from its start on every piece:
// the work grows with the head's size, not with its square.
TEST(ServidorHttp, CabecerasPorGoteoCuestanCadaByteUnaVez)
{
    ServicioRed s([](OpcionesServicio &o) { o.limites.maximoLineasCabecera = 1000; });
    ClienteCrudo c(s.url());
    c.socket().setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const qint64 antes = ConexionHttp::bytesBuscados();
    QByteArray cabeza = "GET /nada HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    c.enviar(cabeza);
    // 600 lines of 40 bytes, each its own TCP segment, the server reading each before the next.
    const QByteArray linea = "X-Relleno: 0123456789012345678901234567\r\n";
    for (int i = 0; i < 600; ++i) {
        c.enviar(linea);
        cabeza += linea;
        c.socket().waitForBytesWritten(100);
        if (i % 20 == 0)
            QThread::usleep(500);
    }
    c.enviar("\r\n");
    ASSERT_TRUE(c.esperarTexto("No existe."));
    const qint64 trabajo = ConexionHttp::bytesBuscados() - antes;
    // Each byte once, and three more per piece. Searching the whole head on every piece is
    // hundreds of times this.
    EXPECT_LE(trabajo, cabeza.size() + 2 + 3 * 700) << "bytes buscados: " << trabajo << " de " << cabeza.size();
}

// An upload is decided on its headers: who sends it, whether the path is theirs, and whether
// its Content-Length fits in the owner's free quota (counting the uploads under way) and on the
// disk. A refusal comes with none of the body sent.
TEST(ServidorHttp, UnaSubidaSeDecideConSusCabeceras)
{
    ServicioRed s;
    s->ponerVerificador(verificadorDePrueba);
    OpcionesAlmacen op;
    op.maximoArchivo = qint64(1) << 60;
    op.cuotaUsuario = 1000;
    op.copiasDerivadas = false;
    auto almacen = std::make_shared<Almacen>(std::filesystem::path(s.dir.filePath("almacen").toStdString()),
                                             s.url().toString().toStdString() + "almacen/o/", op);
    Almacen::instalarEn(*s.s, almacen);

    auto cabeceras = [](const char *ruta, qint64 longitud, const char *token) {
        QByteArray extra = "Content-Length: " + QByteArray::number(longitud) + "\r\n";
        if (*token)
            extra += QByteArray("Authorization: Bearer ") + token + "\r\n";
        return peticionCon("PUT", QByteArray("/almacen/o/") + ruta, extra);
    };
    const struct {
        const char *caso;
        const char *ruta;
        qint64 longitud;
        const char *token;
        int estado;
    } casos[] = {
        {"sin sesión", "usuarios/ana/a.bin", 10, "", 401},
        {"token que no vale", "usuarios/ana/a.bin", 10, "otro", 401},
        {"ruta de otro", "usuarios/beto/a.bin", 10, "uid:ana", 403},
        {"más que la cuota libre", "usuarios/ana/a.bin", 2000, "uid:ana", 507},
        {"empresa de la que no es miembro", "empresas/sin/a.bin", 10, "uid:ana", 403},
    };
    for (const auto &c : casos) {
        ClienteCrudo cliente(s.url());
        cliente.enviar(cabeceras(c.ruta, c.longitud, c.token));
        ASSERT_TRUE(cliente.esperarTexto("\r\n\r\n")) << c.caso << ": answered without the body";
        EXPECT_EQ(cliente.estado(), c.estado) << c.caso << ": " << cliente.llegado().toStdString();
    }
    {
        // No quota for this one: only the disk's free space is in the way.
        OpcionesAlmacen sinCuota = op;
        sinCuota.cuotaUsuario = 0;
        almacen->ponerOpciones(sinCuota);
        ClienteCrudo cliente(s.url());
        cliente.enviar(cabeceras("usuarios/ana/enorme.bin", qint64(1) << 55, "uid:ana"));
        ASSERT_TRUE(cliente.esperarTexto("\r\n\r\n"));
        EXPECT_EQ(cliente.estado(), 507) << cliente.llegado().toStdString();
        EXPECT_TRUE(cliente.llegado().contains("No queda espacio en el disco del servicio."));
        almacen->ponerOpciones(op);
    }

    // Bytes under way count: a second upload that would not fit beside the first is refused
    // while the first is still coming; once it is stored, what is left is free.
    ClienteCrudo primera(s.url());
    QByteArray conEspera = cabeceras("usuarios/ana/uno.bin", 600, "uid:ana");
    conEspera.insert(conEspera.size() - 2, "Expect: 100-continue\r\n");
    primera.enviar(conEspera);
    ASSERT_TRUE(primera.esperarTexto("HTTP/1.1 100 Continue")) << "admitted: it waits for its body";
    ClienteCrudo segunda(s.url());
    segunda.enviar(cabeceras("usuarios/ana/dos.bin", 600, "uid:ana"));
    ASSERT_TRUE(segunda.esperarTexto("\r\n\r\n"));
    EXPECT_EQ(segunda.estado(), 507);
    primera.enviar(QByteArray(600, 'x'));
    ASSERT_TRUE(primera.esperarTexto("HTTP/1.1 200"));
    ClienteCrudo tercera(s.url());
    tercera.enviar(cabeceras("usuarios/ana/tres.bin", 300, "uid:ana") + QByteArray(300, 'y'));
    ASSERT_TRUE(tercera.esperarTexto("\r\n\r\n"));
    EXPECT_EQ(tercera.estado(), 200) << tercera.llegado().toStdString();
}

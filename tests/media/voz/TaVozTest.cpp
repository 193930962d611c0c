// Voice notes: local copies, waveforms and playback; video players (budget, pausing, the
// light copy's fall-back); the viewer's players. The players are test players
// (JugadoresDePrueba), so no media backend is needed; one test uses the real backend when
// there is one.
#include "media/voz/TaArchivoVoz.h"
#include "media/imagenes/TaCacheDisco.h"
#include "media/qt/TaCuadrosVideo.h"
#include "platform/base/HilosFondo.h"
#include "media/voz/TaOndaVoz.h"
#include "media/reproductores/TaReproductores.h"
#include "media/voz/TaMotorVoz.h"
#include "media/voz/TaTranscriptorLocal.h"
#include "model/TaMiniatura.h"
#include "support/JugadorDePrueba.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QMutex>
#include <QSemaphore>
#include <QTcpServer>
#include <QThread>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <sys/stat.h>

namespace {

int modo(const QString &ruta)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// A WAV file, 16-bit PCM at 8 kHz: `silencio` seconds of silence, then `sonido` seconds of a
// full-scale 440 Hz tone (in every channel, or only the last one with `soloUltimo`).
QByteArray wav(double silencio, double sonido, int canales = 1, bool soloUltimo = false)
{
    constexpr int kHz = 8000;
    QByteArray muestras;
    const int n0 = int(silencio * kHz), n1 = int(sonido * kHz);
    for (int i = 0; i < n0 + n1; ++i)
        for (int c = 0; c < canales; ++c) {
            const bool suena = i >= n0 && (!soloUltimo || c == canales - 1);
            const qint16 v = suena ? qint16(32000 * std::sin(2 * M_PI * 440 * i / kHz)) : 0;
            muestras.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
        }
    auto le32 = [](quint32 v) {
        const char b[] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        return QByteArray(b, 4);
    };
    auto le16 = [](quint16 v) {
        const char b[] = {char(v), char(v >> 8)};
        return QByteArray(b, 2);
    };
    QByteArray r = "RIFF" + le32(36 + muestras.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(canales) + le32(kHz)
        + le32(kHz * 2 * canales) + le16(2 * canales) + le16(16) + "data" + le32(muestras.size());
    return r + muestras;
}

// A storage stand-in over plain HTTP: objects under /almacen/o/, each with a status, an
// optional delay and an optional redirect; requests are counted per object.
class Almacen : public QObject {
public:
    struct Objeto {
        QByteArray cuerpo;
        int estado = 200;
        int demoraMs = 0;
        QByteArray redirigir;
        int demoraCuerpoMs = 0; // the headers go first, the body this much later
    };
    QTcpServer tcp;
    QHash<QString, Objeto> objetos;
    QHash<QString, int> pedidos;
    QString prefijoAntes = TaMiniatura::prefijoDescarga();

    Almacen()
    {
        tcp.listen(QHostAddress::LocalHost);
        connect(&tcp, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = tcp.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, s, [this, s] { leer(s); });
            }
        });
        TaMiniatura::fijarPrefijoDescarga(prefijo());
    }
    ~Almacen() override { TaMiniatura::fijarPrefijoDescarga(prefijoAntes); }
    QString prefijo() const { return QStringLiteral("http://127.0.0.1:%1/almacen/o/").arg(tcp.serverPort()); }
    QUrl url(const QString &nombre) const { return QUrl(prefijo() + nombre + QStringLiteral("?alt=media&token=t")); }

private:
    void leer(QTcpSocket *s)
    {
        QByteArray &pedido = m_pedidos[s];
        pedido += s->readAll();
        if (!pedido.contains("\r\n\r\n"))
            return;
        const QByteArray ruta = pedido.split(' ').value(1);
        const QString nombre = QUrl::fromPercentEncoding(ruta.mid(ruta.indexOf("/o/") + 3).split('?').front());
        ++pedidos[nombre];
        const Objeto o = objetos.value(nombre, Objeto{{}, 404, 0, {}});
        QTimer::singleShot(o.demoraMs, s, [s, o] {
            QByteArray r = "HTTP/1.1 " + QByteArray::number(o.estado) + " X\r\nContent-Length: "
                + QByteArray::number(o.cuerpo.size()) + "\r\nConnection: close\r\n";
            if (!o.redirigir.isEmpty())
                r += "Location: " + o.redirigir + "\r\n";
            s->write(r + "\r\n");
            s->flush();
            QTimer::singleShot(o.demoraCuerpoMs, s, [s, o] {
                s->write(o.cuerpo);
                s->disconnectFromHost();
            });
        });
    }
    QHash<QTcpSocket *, QByteArray> m_pedidos;
};

// The answer of one traer().
struct Espera {
    bool llego = false;
    std::optional<QString> ruta;
    TaArchivoVoz::Respuesta respuesta()
    {
        return [this](const std::optional<QString> &r) {
            EXPECT_FALSE(llego) << "answered twice";
            llego = true;
            ruta = r;
        };
    }
};

} // namespace

TEST(ArchivoVoz, ExtensionYDestino)
{
    const struct {
        const char *nombre;
        const char *ext;
    } casos[] = {{"nota.M4A", "m4a"}, {"grabacion.ogg", "ogg"}, {"grabacion", "m4a"}, {"audio.mp3", "mp3"},
                 {"voz%2Fclip.wav", "wav"}, {"video.webm", "m4a"}, {"x.3gp", "3gp"}, {".aac", "m4a"}};
    QTemporaryDir dir;
    TaArchivoVoz archivos(dir.path());
    for (const auto &c : casos) {
        const QUrl url(QStringLiteral("https://almacen.test/o/") + QString::fromLatin1(c.nombre) + QStringLiteral("?alt=media"));
        EXPECT_EQ(TaArchivoVoz::extension(url), QString::fromLatin1(c.ext)) << c.nombre;
        EXPECT_EQ(archivos.destino(url), dir.path() + u'/' + TaCacheDisco::huella(url.toString(QUrl::FullyEncoded))
                      + QStringLiteral("/voz.") + QString::fromLatin1(c.ext));
    }
    // A file URL is never copied and never forgotten.
    QFile local(dir.filePath(QStringLiteral("propia.m4a")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("x");
    local.close();
    EXPECT_FALSE(archivos.enDisco(QUrl::fromLocalFile(local.fileName())));
    archivos.olvidar(QUrl::fromLocalFile(local.fileName()));
    EXPECT_TRUE(QFileInfo::exists(local.fileName()));
}

TEST(ArchivoVoz, UnaDescargaPrivadaPorUrlYFallosSinRastro)
{
    Almacen a;
    QTemporaryDir dir;
    TaArchivoVoz archivos(dir.filePath(QStringLiteral("fotos")));
    a.objetos.insert(QStringLiteral("nota.M4A"), {QByteArray(3000, 'v'), 200, 200, {}});

    // Two rows at once: one download, the same copy for both.
    const QUrl url = a.url(QStringLiteral("nota.M4A"));
    Espera uno, dos;
    QObject fila;
    archivos.traer(url, -1, &fila, uno.respuesta());
    archivos.traer(url, -1, &fila, dos.respuesta());
    ASSERT_TRUE(QTest::qWaitFor([&] { return uno.llego && dos.llego; }, 10000));
    ASSERT_TRUE(uno.ruta && dos.ruta);
    EXPECT_EQ(*uno.ruta, *dos.ruta);
    EXPECT_EQ(*uno.ruta, archivos.destino(url));
    EXPECT_TRUE(uno.ruta->endsWith(QStringLiteral("/voz.m4a")));
    EXPECT_EQ(a.pedidos.value(QStringLiteral("nota.M4A")), 1);
    EXPECT_EQ(modo(*uno.ruta), 0600);
    EXPECT_EQ(modo(QFileInfo(*uno.ruta).path()), 0700);
    EXPECT_EQ(modo(archivos.raiz()), 0700);
    EXPECT_EQ(archivos.enDisco(url), uno.ruta);
    // On disk: answered without asking the network.
    Espera tres;
    archivos.traer(url, 1000, &fila, tres.respuesta());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tres.llego; }, 5000));
    EXPECT_EQ(tres.ruta, uno.ruta);
    EXPECT_EQ(a.pedidos.value(QStringLiteral("nota.M4A")), 1);
    // Forgotten: gone, and fetched again on the next ask.
    archivos.olvidar(url);
    EXPECT_FALSE(archivos.enDisco(url));

    // Empty bodies, other statuses, a redirect to another origin, a body over the limit and a
    // URL outside the storage give nothing and leave no file behind.
    archivos.fijarTope(10000);
    a.objetos.insert(QStringLiteral("vacia.m4a"), {{}, 200, 0, {}});
    a.objetos.insert(QStringLiteral("parcial.m4a"), {QByteArray(100, 'p'), 206, 0, {}});
    a.objetos.insert(QStringLiteral("fuera.m4a"), {{}, 302, 0, "http://localhost:1/otra.m4a"});
    a.objetos.insert(QStringLiteral("grande.m4a"), {QByteArray(20000, 'g'), 200, 0, {}});
    const char *fallan[] = {"vacia.m4a", "parcial.m4a", "fuera.m4a", "grande.m4a", "falta.m4a"};
    for (const char *nombre : fallan) {
        const QUrl u = a.url(QString::fromLatin1(nombre));
        Espera e;
        archivos.traer(u, -1, &fila, e.respuesta());
        ASSERT_TRUE(QTest::qWaitFor([&] { return e.llego; }, 10000)) << nombre;
        EXPECT_FALSE(e.ruta) << nombre;
        EXPECT_FALSE(QFileInfo::exists(archivos.destino(u))) << nombre;
    }
    Espera ajena;
    archivos.traer(QUrl(QStringLiteral("https://ejemplo.test/o/nota.m4a")), -1, &fila, ajena.respuesta());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ajena.llego; }, 5000));
    EXPECT_FALSE(ajena.ruta);
    // No temporary file is left in the root.
    QTest::qWait(50);
    const QStringList restos = QDir(archivos.raiz()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(restos.isEmpty()) << restos.join(u',').toStdString();
}

TEST(ArchivoVoz, UnaDescargaFallidaDiceSiFueLaRedOLaRespuesta)
{
    // The transcription tells the user to check his connection only where the network failed.
    Almacen a;
    QTemporaryDir dir;
    TaArchivoVoz archivos(dir.filePath(QStringLiteral("fotos")));
    archivos.fijarTope(10000);
    a.objetos.insert(QStringLiteral("vacia.m4a"), {{}, 200, 0, {}});
    a.objetos.insert(QStringLiteral("grande.m4a"), {QByteArray(20000, 'g'), 200, 0, {}});
    a.objetos.insert(QStringLiteral("prohibida.m4a"), {{}, 403, 0, {}});
    QTcpServer cerrado;   // a port that was listening and is no longer: nothing answers there
    ASSERT_TRUE(cerrado.listen(QHostAddress::LocalHost));
    const quint16 puerto = cerrado.serverPort();
    cerrado.close();
    const QString otroPuerto = a.prefijo().replace(QString::number(a.tcp.serverPort()), QString::number(puerto));
    TaMiniatura::fijarPrefijoDescarga(otroPuerto);
    const QUrl sinRed(otroPuerto + QStringLiteral("nota.m4a?alt=media&token=t"));
    TaMiniatura::fijarPrefijoDescarga(a.prefijo());

    TaTranscriptorLocal::Ajustes ajustes;
    ajustes.temporal = dir.filePath(QStringLiteral("transcripcion"));
    ajustes.archivos = &archivos;
    ajustes.esperaMs = 10000;
    ajustes.motor = [] { return std::unique_ptr<TaMotorVoz>(); };
    TaTranscriptorLocal t(ajustes);
    const struct {
        const char *caso;
        QUrl url;
        TaArchivoVoz::Fallo fallo;
        QString mensaje;
    } casos[] = {
        {"no existe", a.url(QStringLiteral("falta.m4a")), TaArchivoVoz::Fallo::respuesta, QStringLiteral("No se pudo bajar la nota de voz.")},
        {"prohibida", a.url(QStringLiteral("prohibida.m4a")), TaArchivoVoz::Fallo::respuesta, QStringLiteral("No se pudo bajar la nota de voz.")},
        {"vacía", a.url(QStringLiteral("vacia.m4a")), TaArchivoVoz::Fallo::respuesta, QStringLiteral("No se pudo bajar la nota de voz.")},
        {"demasiado grande", a.url(QStringLiteral("grande.m4a")), TaArchivoVoz::Fallo::respuesta, QStringLiteral("No se pudo bajar la nota de voz.")},
        {"nadie responde", sinRed, TaArchivoVoz::Fallo::red, QStringLiteral("No se pudo bajar la nota de voz. Revisa tu conexión.")},
    };
    for (const auto &c : casos) {
        if (c.fallo == TaArchivoVoz::Fallo::red)
            TaMiniatura::fijarPrefijoDescarga(otroPuerto);
        const auto r = QCoro::waitFor(t.transcribir(c.url.toString(), {}, {}, nullptr));
        TaMiniatura::fijarPrefijoDescarga(a.prefijo());
        EXPECT_EQ(archivos.falloDe(c.url), c.fallo) << c.caso;
        EXPECT_EQ(r.fin, TaResultadoTranscripcion::Fin::error) << c.caso;
        EXPECT_EQ(r.error.mensaje, c.mensaje) << c.caso;
    }
    // A download that works again forgets its failure.
    a.objetos.insert(QStringLiteral("falta.m4a"), {QByteArray(3000, 'v'), 200, 0, {}});
    Espera e;
    QObject fila;
    archivos.traer(a.url(QStringLiteral("falta.m4a")), -1, &fila, e.respuesta());
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.llego; }, 10000));
    EXPECT_TRUE(e.ruta);
    EXPECT_EQ(archivos.falloDe(a.url(QStringLiteral("falta.m4a"))), TaArchivoVoz::Fallo::ninguno);
}

TEST(ArchivoVoz, PlazoYCarpetaDeOtraUrl)
{
    Almacen a;
    QTemporaryDir dir;
    TaArchivoVoz archivos(dir.filePath(QStringLiteral("fotos")));
    a.objetos.insert(QStringLiteral("lenta.m4a"), {QByteArray(2000, 'l'), 200, 3000, {}});
    const QUrl url = a.url(QStringLiteral("lenta.m4a"));
    QObject fila;
    Espera e;
    QElapsedTimer reloj;
    reloj.start();
    archivos.traer(url, 1000, &fila, e.respuesta());
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.llego; }, 10000));
    EXPECT_FALSE(e.ruta); // the time limit came first
    EXPECT_LT(reloj.elapsed(), 2900);
    // The download went on and fills the cache for the next play.
    ASSERT_TRUE(QTest::qWaitFor([&] { return archivos.enDisco(url).has_value(); }, 10000));

    // A caller that is gone is not answered.
    a.objetos.insert(QStringLiteral("otra.m4a"), {QByteArray(10, 'o'), 200, 100, {}});
    bool llamado = false;
    {
        QObject efimera;
        archivos.traer(a.url(QStringLiteral("otra.m4a")), -1, &efimera, [&](const auto &) { llamado = true; });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return archivos.descargasEnCurso() == 0; }, 10000));
    QTest::qWait(20);
    EXPECT_FALSE(llamado);

    // The folder of a URL recorded for another URL (a colliding hash) is a miss, and a
    // download never takes it over.
    const QUrl victima = a.url(QStringLiteral("victima.m4a"));
    a.objetos.insert(QStringLiteral("victima.m4a"), {QByteArray(10, 'v'), 200, 0, {}});
    const QString carpeta = QFileInfo(archivos.destino(victima)).path();
    ASSERT_TRUE(QDir().mkpath(carpeta));
    QFile registro(carpeta + QStringLiteral("/url"));
    ASSERT_TRUE(registro.open(QIODevice::WriteOnly));
    registro.write("http://127.0.0.1:1/almacen/o/otra-cosa.m4a");
    registro.close();
    QFile ajena(archivos.destino(victima));
    ASSERT_TRUE(ajena.open(QIODevice::WriteOnly));
    ajena.write("de otra url");
    ajena.close();
    EXPECT_FALSE(archivos.enDisco(victima));
    Espera v;
    archivos.traer(victima, -1, &fila, v.respuesta());
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.llego; }, 10000));
    EXPECT_FALSE(v.ruta);
    QFile otra(archivos.destino(victima));
    ASSERT_TRUE(otra.open(QIODevice::ReadOnly));
    EXPECT_EQ(otra.readAll(), QByteArray("de otra url"));
}

TEST(OndaVoz, MideLaSonoridadDelArchivo)
{
    QTemporaryDir dir;
    const struct {
        const char *nombre;
        QByteArray datos;
    } casos[] = {
        {"mono.wav", wav(1, 1)},
        {"estereo.wav", wav(1, 1, 2, true)}, // the tone in the second channel only
    };
    for (const auto &c : casos) {
        const QString ruta = dir.filePath(QString::fromLatin1(c.nombre));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.datos);
        f.close();
        const auto onda = TaOndaVoz::medir(ruta, 100);
        ASSERT_TRUE(onda) << c.nombre;
        ASSERT_EQ(onda->size(), 100);
        for (int i = 0; i < 45; ++i)
            EXPECT_LT((*onda)[i], 0.05f) << c.nombre << " " << i;
        for (int i = 55; i < 100; ++i)
            EXPECT_GT((*onda)[i], 0.9f) << c.nombre << " " << i;
    }
    // Not audio, or not there: no waveform.
    const QString basura = dir.filePath(QStringLiteral("basura.m4a"));
    QFile f(basura);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4000, '\x7f'));
    f.close();
    EXPECT_FALSE(TaOndaVoz::medir(basura));
    EXPECT_FALSE(TaOndaVoz::medir(dir.filePath(QStringLiteral("no-esta.wav"))));

    // Resampling: each bar the largest value it covers.
    const QList<float> v{0.1f, 0.9f, 0.2f, 0.4f};
    EXPECT_EQ(TaOndaVoz::remuestrear(v, 2), (QList<float>{0.9f, 0.4f}));
    EXPECT_EQ(TaOndaVoz::remuestrear(v, 8), (QList<float>{0.1f, 0.1f, 0.9f, 0.9f, 0.2f, 0.2f, 0.4f, 0.4f}));
    EXPECT_TRUE(TaOndaVoz::remuestrear({}, 4).isEmpty());
    EXPECT_TRUE(TaOndaVoz::remuestrear(v, 0).isEmpty());
    // The stored form round-trips to 1/255 and refuses anything else.
    const auto vuelta = TaOndaVoz::decodificar(TaOndaVoz::codificar(v));
    ASSERT_TRUE(vuelta);
    for (int i = 0; i < v.size(); ++i)
        EXPECT_NEAR((*vuelta)[i], v[i], 1.0 / 255);
    EXPECT_FALSE(TaOndaVoz::decodificar("TOV1"));
    EXPECT_FALSE(TaOndaVoz::decodificar("XXXX\x01\x02"));
}

TEST(OndaVoz, SeMideUnaVezYQuedaJuntoALaCopia)
{
    Almacen a;
    QTemporaryDir dir;
    TaArchivoVoz archivos(dir.filePath(QStringLiteral("fotos")));
    a.objetos.insert(QStringLiteral("nota.wav"), {wav(0.5, 0.5), 200, 0, {}});
    const QUrl url = a.url(QStringLiteral("nota.wav"));
    {
        TaOndasVoz ondas(archivos);
        EXPECT_TRUE(ondas.de(url).isEmpty()); // no copy yet: nothing to measure
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ondas.midiendo(url); }, 10000));
        // The copy arrives (the note is played): the note asked for is measured without
        // being asked again, and `lista` tells.
        QSignalSpy lista(&ondas, &TaOndasVoz::lista);
        Espera e;
        archivos.traer(url, -1, nullptr, e.respuesta());
        ASSERT_TRUE(QTest::qWaitFor([&] { return e.llego; }, 10000));
        ASSERT_TRUE(e.ruta);
        EXPECT_TRUE(ondas.midiendo(url) || !lista.isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !lista.isEmpty(); }, 10000));
        EXPECT_EQ(lista.front().front().toUrl(), url);
        const QList<float> onda = ondas.de(url);
        ASSERT_EQ(onda.size(), TaOndaVoz::kMuestras);
        EXPECT_LT(onda.front(), 0.05f);
        EXPECT_GT(onda.back(), 0.9f);
        const QString guardada = QFileInfo(*e.ruta).path() + QStringLiteral("/onda");
        EXPECT_EQ(modo(guardada), 0600);
    }
    // Another run reads the stored waveform instead of decoding (the copy, spoilt here, would
    // give none).
    const QString copia = *archivos.enDisco(url);
    const QDateTime fecha = QFileInfo(copia).lastModified();
    {
        QFile f(copia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, '\0'));
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(fecha, QFileDevice::FileModificationTime);
    }
    TaOndasVoz otra(archivos);
    QSignalSpy lista(&otra, &TaOndasVoz::lista);
    EXPECT_TRUE(otra.de(url).isEmpty());
    ASSERT_TRUE(lista.wait(10000));
    EXPECT_EQ(otra.de(url).size(), TaOndaVoz::kMuestras);
}

// Asking for a waveform never looks at the disk on the asking (GUI) thread: with or without a
// copy, the look runs on a worker; a copy that arrives while the disk is being looked at is
// measured all the same.
TEST(OndaVoz, ElDiscoSeMiraFueraDelHiloQuePide)
{
    Almacen a;
    QTemporaryDir dir;
    TaArchivoVoz archivos(dir.filePath(QStringLiteral("fotos")));
    a.objetos.insert(QStringLiteral("nota.wav"), {wav(0.2, 0.5), 200, 0, {}});
    const QUrl url = a.url(QStringLiteral("nota.wav"));
    TaOndasVoz ondas(archivos);
    QList<QThread *> hilos;
    QMutex cerrojo;
    QSemaphore seguir;
    std::atomic<bool> retener = false;
    ondas.fijarBusqueda([&, raiz = archivos.raiz()](const QUrl &u) {
        {
            QMutexLocker l(&cerrojo);
            hilos << QThread::currentThread();
        }
        const auto r = TaArchivoVoz::enDisco(raiz, u);
        if (retener)
            seguir.tryAcquire(1, 10000); // bounded: a look run on the asking thread cannot hang the test
        return r;
    });
    const auto vistas = [&] {
        QMutexLocker l(&cerrojo);
        return hilos.size();
    };

    // No copy: nothing, and the look happened elsewhere.
    EXPECT_TRUE(ondas.de(url).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ondas.midiendo(url); }, 10000));
    ASSERT_EQ(vistas(), 1);

    // The copy lands while the disk is being looked at (the look found nothing): it is
    // looked at again and measured.
    QSignalSpy lista(&ondas, &TaOndasVoz::lista);
    retener = true;
    EXPECT_TRUE(ondas.de(url).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return vistas() == 2; }, 10000));
    Espera e;
    archivos.traer(url, -1, nullptr, e.respuesta());
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.llego; }, 10000));
    ASSERT_TRUE(e.ruta);
    retener = false;
    seguir.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lista.isEmpty(); }, 10000));
    EXPECT_EQ(ondas.de(url).size(), TaOndaVoz::kMuestras);
    EXPECT_GE(vistas(), 3);

    // A new table with the copy on disk: found and read on a worker too.
    TaOndasVoz otra(archivos);
    otra.fijarBusqueda([&, raiz = archivos.raiz()](const QUrl &u) {
        QMutexLocker l(&cerrojo);
        hilos << QThread::currentThread();
        return TaArchivoVoz::enDisco(raiz, u);
    });
    QSignalSpy otraLista(&otra, &TaOndasVoz::lista);
    EXPECT_TRUE(otra.de(url).isEmpty());
    ASSERT_TRUE(otraLista.wait(10000));
    QMutexLocker l(&cerrojo);
    for (QThread *h : std::as_const(hilos))
        EXPECT_NE(h, QThread::currentThread());
}

// ---- Frames of videos playing in rows ----

// A solid frame of `ancho` × `alto` whose red channel is `n`.
QVideoFrame cuadroDePrueba(int ancho, int alto, int n)
{
    QVideoFrame cuadro(QVideoFrameFormat(QSize(ancho, alto), QVideoFrameFormat::Format_BGRA8888));
    if (!cuadro.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < alto; ++y) {
        uchar *fila = cuadro.bits(0) + y * cuadro.bytesPerLine(0);
        for (int x = 0; x < ancho; ++x) {
            fila[4 * x] = 0;
            fila[4 * x + 1] = 0;
            fila[4 * x + 2] = uchar(n);
            fila[4 * x + 3] = 255;
        }
    }
    cuadro.unmap();
    return cuadro;
}

// Frames are converted and scaled on a worker, one at a time: those that come while one is
// converted are dropped but the newest, which goes next; images arrive on the GUI thread, in
// order, and none after the object is gone.
TEST(CuadrosVideo, SeConviertenFueraDelHiloYSeSaltanLosQueLleganMientras)
{
    QList<QImage> llegadas;
    QList<QThread *> hilosLlegada;
    QList<QThread *> hilosConversion;
    QMutex cerrojo;
    QSemaphore seguir;
    std::atomic<int> conversiones = 0;
    std::atomic<int> enCurso = 0, maximo = 0;
    auto cuadros = std::make_unique<TaCuadrosVideo>(QSize(72, 72), [&](const QImage &imagen) {
        llegadas << imagen;
        hilosLlegada << QThread::currentThread();
    }, hilosFondo());
    cuadros->fijarConversion([&](const QVideoFrame &cuadro, QSize tope) {
        {
            QMutexLocker l(&cerrojo);
            hilosConversion << QThread::currentThread();
        }
        maximo = std::max(maximo.load(), ++enCurso);
        // Bounded: a conversion on the GUI thread cannot hang the test, it only fails it.
        seguir.tryAcquire(1, 3000);
        const QImage r = TaCuadrosVideo::convertir(cuadro, tope);
        --enCurso;
        ++conversiones;
        return r;
    });

    // The first frame is converted; three come meanwhile: only the last one is kept.
    for (int n = 1; n <= 4; ++n)
        cuadros->recibir(cuadroDePrueba(320, 160, n * 10));
    EXPECT_TRUE(cuadros->convirtiendo());
    EXPECT_TRUE(llegadas.isEmpty());
    seguir.release(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return llegadas.size() == 2 && !cuadros->convirtiendo(); }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(conversiones.load(), 2);
    EXPECT_EQ(maximo.load(), 1);
    ASSERT_EQ(llegadas.size(), 2);
    const struct {
        int cual, rojo;
    } esperadas[] = {{0, 10}, {1, 40}};
    for (const auto &c : esperadas) {
        const QImage &imagen = llegadas[c.cual];
        EXPECT_EQ(imagen.size(), QSize(72, 36)) << c.cual; // scaled down, aspect kept
        EXPECT_EQ(qRed(imagen.pixel(10, 10)), c.rojo) << c.cual;
        EXPECT_EQ(hilosLlegada[c.cual], QThread::currentThread()) << c.cual;
    }
    {
        QMutexLocker l(&cerrojo);
        for (QThread *h : std::as_const(hilosConversion))
            EXPECT_NE(h, QThread::currentThread());
    }

    // A frame with nothing in it hands nothing on; a conversion still running when the
    // object goes hands nothing on either.
    cuadros->recibir(QVideoFrame());
    EXPECT_FALSE(cuadros->convirtiendo());
    cuadros->recibir(cuadroDePrueba(16, 16, 50));
    cuadros.reset();
    seguir.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return conversiones.load() == 3; }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(llegadas.size(), 2);
}

// ---- Playback of voice notes ----

struct Voz : ::testing::Test {
    Almacen a;
    QTemporaryDir dir;
    TaArchivoVoz archivos{dir.filePath(QStringLiteral("fotos"))};
    JugadoresDePrueba jugadores;
    TaVozEnCurso voz;
    void SetUp() override
    {
        voz.fijarArchivos(&archivos);
        voz.fijarTic(20);
    }
    // A note whose copy is already on disk.
    QUrl guardada(const QString &nombre)
    {
        a.objetos.insert(nombre, {QByteArray(500, 'n'), 200, 0, {}});
        const QUrl url = a.url(nombre);
        Espera e;
        archivos.traer(url, -1, nullptr, e.respuesta());
        EXPECT_TRUE(QTest::qWaitFor([&] { return e.llego; }, 10000));
        EXPECT_TRUE(e.ruta);
        return url;
    }
    JugadorDePrueba *j() { return jugadores.ultimo(); }
};

TEST_F(Voz, CopiaEnDiscoSuenaEnseguidaYElFinVuelveAlPrincipio)
{
    const QUrl url = guardada(QStringLiteral("a.m4a"));
    ASSERT_TRUE(voz.tocar(QStringLiteral("a"), url, 10));
    ASSERT_NE(j(), nullptr);
    EXPECT_EQ(j()->fuente(), QUrl::fromLocalFile(*archivos.enDisco(url)));
    EXPECT_TRUE(voz.sonando());
    EXPECT_FALSE(voz.cargando());
    EXPECT_EQ(voz.duracion(), 10000);
    j()->cargar(12000);
    j()->fijarPosicion(5000);
    EXPECT_DOUBLE_EQ(voz.fraccion(), 0.5);
    // Speed applies at once and is kept for the next notes.
    EXPECT_EQ(voz.siguienteVelocidad(), 1.5);
    EXPECT_EQ(j()->velocidad(), 1.5);
    // The announced length is shorter than the audio: it ends there, back at the start.
    j()->fijarPosicion(9900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !voz.sonando(); }, 5000));
    EXPECT_EQ(j()->posicion(), 0);
    // The end of the file does the same.
    voz.tocar(QStringLiteral("a"), url, 10);
    EXPECT_TRUE(voz.sonando());
    j()->fijarPosicion(3000);
    j()->ponerCarga(TaJugador::Carga::Fin);
    EXPECT_FALSE(voz.sonando());
    EXPECT_EQ(j()->posicion(), 0);
    EXPECT_EQ(jugadores.hechos.size(), 1); // one player for the app's notes
}

// Each note has its own speed: a note met before keeps it, one met after a change starts at the
// speed last chosen; a note's speed changes while it does not play and applies when it starts.
TEST_F(Voz, CadaNotaConSuVelocidad)
{
    const QUrl a = guardada(QStringLiteral("a.m4a")), b = guardada(QStringLiteral("b.m4a"));
    voz.conocer(QStringLiteral("a"));
    voz.conocer(QStringLiteral("b"));
    EXPECT_EQ(voz.siguienteVelocidad(QStringLiteral("b")), 1.5); // b, not playing
    EXPECT_EQ(voz.velocidadDe(QStringLiteral("b")), 1.5);
    EXPECT_EQ(voz.velocidadDe(QStringLiteral("a")), 1);  // shown before: keeps its own
    EXPECT_EQ(voz.velocidadDe(QStringLiteral("c")), 1.5); // met after: the chosen one
    voz.conocer(QStringLiteral("c"));
    ASSERT_TRUE(voz.tocar(QStringLiteral("a"), a));
    EXPECT_EQ(j()->velocidad(), 1);
    EXPECT_EQ(voz.velocidad(), 1);
    ASSERT_TRUE(voz.tocar(QStringLiteral("b"), b));
    EXPECT_EQ(j()->velocidad(), 1.5);
    // Cycling the note playing applies at once; the others keep theirs.
    EXPECT_EQ(voz.siguienteVelocidad(), 2);
    EXPECT_EQ(j()->velocidad(), 2);
    EXPECT_EQ(voz.velocidadDe(QStringLiteral("a")), 1);
    EXPECT_EQ(voz.velocidadDe(QStringLiteral("c")), 1.5);
    EXPECT_EQ(voz.siguienteVelocidad(QStringLiteral("b")), 1);
    EXPECT_EQ(j()->velocidad(), 1);
}

// Another player of the app (a video, the viewer) registering pauses the note playing; the note
// started or resumed pauses it in turn, once.
TEST_F(Voz, OtroReproductorTomaElTurno)
{
    const QUrl a = guardada(QStringLiteral("a.m4a"));
    ASSERT_TRUE(voz.tocar(QStringLiteral("a"), a));
    EXPECT_TRUE(voz.sonando());
    QObject video;
    int pausasVideo = 0;
    voz.tomar(QStringLiteral("video:v"), &video, [&] { ++pausasVideo; });
    EXPECT_FALSE(voz.sonando());
    EXPECT_EQ(j()->estado(), TaJugador::Estado::EnPausa);
    EXPECT_EQ(pausasVideo, 0);
    ASSERT_TRUE(voz.tocar(QStringLiteral("a"), a)); // the same note resumes
    EXPECT_TRUE(voz.sonando());
    EXPECT_EQ(pausasVideo, 1);
    voz.pausar();
    ASSERT_TRUE(voz.tocar(QStringLiteral("a"), a));
    EXPECT_EQ(pausasVideo, 1);
}

TEST_F(Voz, SinCopiaEsperaUnSegundoYLuegoTransmite)
{
    // The storage answers at once, the body takes three seconds.
    a.objetos.insert(QStringLiteral("lenta.m4a"), {QByteArray(500, 'l'), 200, 0, {}, 3000});
    const QUrl url = a.url(QStringLiteral("lenta.m4a"));
    ASSERT_TRUE(voz.tocar(QStringLiteral("l"), url));
    EXPECT_TRUE(voz.sonando()); // the button shows pause while it waits
    EXPECT_TRUE(voz.cargando());
    EXPECT_TRUE(!j() || j()->fuentes.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return j() && !j()->fuentes.isEmpty(); }, 2900));
    EXPECT_EQ(j()->fuente(), url); // streamed, not waiting for the slow copy
    EXPECT_FALSE(voz.cargando());
    EXPECT_EQ(j()->tocados, 1);
    // The copy still arrives for the next time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return archivos.enDisco(url).has_value(); }, 10000));
}

TEST_F(Voz, SoloTransmiteLoQueElAlmacenRespondeElMismo)
{
    // No answer at all within the second: the player waits for the copy instead of streaming.
    a.objetos.insert(QStringLiteral("muda.m4a"), {QByteArray(500, 'm'), 200, 2500, {}});
    const QUrl muda = a.url(QStringLiteral("muda.m4a"));
    QElapsedTimer reloj;
    reloj.start();
    ASSERT_TRUE(voz.tocar(QStringLiteral("m"), muda));
    QTest::qWait(1500);
    // Still waiting, unless a busy machine let the store's 2.5 s pass meanwhile (what it plays
    // then is checked below).
    const bool cargando = voz.cargando(), sinFuente = !j() || j()->fuentes.isEmpty();
    if (reloj.elapsed() < 2500) {
        EXPECT_TRUE(cargando);
        EXPECT_TRUE(sinFuente);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return j() && !j()->fuentes.isEmpty(); }, 10000));
    EXPECT_EQ(j()->fuentes, QList<QUrl>{QUrl::fromLocalFile(*archivos.enDisco(muda))});

    // Sent to another origin: never handed to a player; the note fails.
    a.objetos.insert(QStringLiteral("fuera.m4a"), {{}, 302, 0, "http://localhost:1/almacen/o/fuera.m4a"});
    ASSERT_TRUE(voz.tocar(QStringLiteral("f"), a.url(QStringLiteral("fuera.m4a"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return voz.fallo(); }, 10000));
    EXPECT_FALSE(voz.sonando());
    for (TaJugador *hecho : jugadores.hechos)
        if (auto *jd = static_cast<JugadorDePrueba *>(hecho)) {
            EXPECT_FALSE(jd->fuentes.contains(a.url(QStringLiteral("fuera.m4a"))));
        }
}

TEST_F(Voz, PausaMientrasEsperaNoArrancaNada)
{
    a.objetos.insert(QStringLiteral("lenta.m4a"), {QByteArray(500, 'l'), 200, 300, {}});
    const QUrl url = a.url(QStringLiteral("lenta.m4a"));
    ASSERT_TRUE(voz.alternar(QStringLiteral("l"), url));
    EXPECT_TRUE(voz.cargando());
    ASSERT_TRUE(voz.alternar(QStringLiteral("l"), url)); // pause during the wait
    EXPECT_FALSE(voz.sonando());
    ASSERT_TRUE(QTest::qWaitFor([&] { return archivos.enDisco(url).has_value(); }, 10000));
    QTest::qWait(1200);
    EXPECT_TRUE(!j() || j()->tocados == 0);
    EXPECT_FALSE(voz.sonando());
}

TEST_F(Voz, BuscarAntesDeCargarYDesdeElFinal)
{
    const QUrl url = guardada(QStringLiteral("b.m4a"));
    const struct {
        double fraccion;
        qint64 esperado;
    } casos[] = {{0.25, 2500}, {1.0, 0}, {0.0, 0}};
    for (const auto &c : casos) {
        TaVozEnCurso otra;
        otra.fijarArchivos(&archivos);
        otra.buscar(c.fraccion, QStringLiteral("b")); // before anything loaded: kept, and shown
        EXPECT_DOUBLE_EQ(otra.fraccionDe(QStringLiteral("b")), c.fraccion);
        ASSERT_TRUE(otra.tocar(QStringLiteral("b"), url, 10));
        EXPECT_EQ(j()->posicion(), c.esperado) << c.fraccion;
    }
    // Without an announced length, the position waits for the player's duration.
    TaVozEnCurso sinLargo;
    sinLargo.fijarArchivos(&archivos);
    sinLargo.buscar(0.5, QStringLiteral("b"));
    ASSERT_TRUE(sinLargo.tocar(QStringLiteral("b"), url));
    EXPECT_EQ(sinLargo.duracion(), 1000); // unknown yet: one second
    j()->cargar(8000);
    EXPECT_EQ(j()->posicion(), 4000);
    // Seeking while playing keeps playing.
    sinLargo.buscar(0.75);
    EXPECT_EQ(j()->posicion(), 6000);
    EXPECT_TRUE(sinLargo.sonando());
}

TEST_F(Voz, OtraNotaPausaLaAnteriorYUnaFilaQueYaNoExisteNoRecibeNada)
{
    const QUrl ua = guardada(QStringLiteral("a.m4a"));
    const QUrl ub = guardada(QStringLiteral("b.m4a"));
    int pausasA = 0;
    auto filaA = std::make_unique<QObject>();
    voz.tomar(QStringLiteral("a"), filaA.get(), [&] { ++pausasA; });
    ASSERT_TRUE(voz.tocar(QStringLiteral("a"), ua));
    j()->cargar(10000);
    j()->fijarPosicion(4000);
    // The same note registered again (another row showing it) pauses nothing.
    QObject filaA2;
    int pausasA2 = 0;
    voz.tomar(QStringLiteral("a"), &filaA2, [&] { ++pausasA2; });
    EXPECT_EQ(pausasA, 0);
    // B starts: the row registered for A is told.
    QObject filaB;
    int pausasB = 0;
    voz.tomar(QStringLiteral("b"), &filaB, [&] { ++pausasB; });
    ASSERT_TRUE(voz.tocar(QStringLiteral("b"), ub));
    EXPECT_EQ(pausasA2, 1);
    EXPECT_EQ(voz.clave(), QStringLiteral("b"));
    EXPECT_EQ(j()->fuente(), QUrl::fromLocalFile(*archivos.enDisco(ub)));
    EXPECT_DOUBLE_EQ(voz.fraccionDe(QStringLiteral("a")), 0.4); // A keeps its position

    // A row that registered and then went away: its pause action is never run.
    auto filaC = std::make_unique<QObject>();
    auto vivaC = std::make_shared<bool>(true);
    int pausasC = 0;
    voz.tomar(QStringLiteral("c"), filaC.get(), [&pausasC, vivaC] {
        EXPECT_TRUE(*vivaC) << "a row that is gone was reached";
        ++pausasC;
    });
    EXPECT_EQ(pausasB, 1);
    *vivaC = false;
    filaC.reset();
    ASSERT_TRUE(voz.tocar(QStringLiteral("a"), ua));
    EXPECT_EQ(pausasC, 0);
    j()->cargar(10000);
    EXPECT_EQ(j()->posicion(), 4000); // and resumes there
    filaA.reset();
}

TEST_F(Voz, FallosDejanElTextoYLaCopiaRotaSeBorra)
{
    const QUrl url = guardada(QStringLiteral("rota.m4a"));
    ASSERT_TRUE(voz.tocar(QStringLiteral("r"), url));
    QPointer<JugadorDePrueba> primero = j();
    primero->ponerCarga(TaJugador::Carga::Fallo);
    EXPECT_TRUE(voz.fallo());
    EXPECT_FALSE(voz.sonando());
    EXPECT_FALSE(archivos.enDisco(url)); // the unplayable copy is dropped
    ASSERT_TRUE(QTest::qWaitFor([&] { return primero.isNull(); }, 5000)); // and the player
    // The next press fetches the note again and clears the failure.
    ASSERT_TRUE(voz.tocar(QStringLiteral("r"), url));
    EXPECT_FALSE(voz.fallo());
    ASSERT_TRUE(QTest::qWaitFor([&] { return archivos.enDisco(url).has_value() && j() && !j()->fuentes.isEmpty(); }, 10000));
    EXPECT_EQ(a.pedidos.value(QStringLiteral("rota.m4a")), 2);

    // Ten seconds of buffering (fifty ticks) is a failure too, and leaves the copy alone.
    j()->ponerCarga(TaJugador::Carga::Esperando);
    ASSERT_TRUE(QTest::qWaitFor([&] { return voz.fallo(); }, 10000));
    EXPECT_TRUE(archivos.enDisco(url).has_value());
}

TEST_F(Voz, FueraDePantallaSePausaYSoloFuentesPropias)
{
    const QUrl url = guardada(QStringLiteral("v.m4a"));
    ASSERT_TRUE(voz.tocar(QStringLiteral("v"), url));
    voz.visibles({QStringLiteral("v"), QStringLiteral("w")});
    EXPECT_TRUE(voz.sonando());
    voz.visibles({QStringLiteral("w")});
    EXPECT_FALSE(voz.sonando());
    EXPECT_EQ(j()->estado(), TaJugador::Estado::EnPausa);
    // Other hosts and files outside the app's folders never reach a player.
    QFile ajeno(dir.filePath(QStringLiteral("ajeno.m4a")));
    ASSERT_TRUE(ajeno.open(QIODevice::WriteOnly));
    ajeno.write("x");
    ajeno.close();
    const int hechos = int(jugadores.hechos.size());
    EXPECT_FALSE(voz.tocar(QStringLiteral("x"), QUrl(QStringLiteral("https://ejemplo.test/almacen/o/v.m4a"))));
    EXPECT_FALSE(voz.tocar(QStringLiteral("y"), QUrl::fromLocalFile(ajeno.fileName())));
    EXPECT_EQ(voz.clave(), QStringLiteral("v"));
    EXPECT_EQ(int(jugadores.hechos.size()), hechos);
    voz.permitirCarpeta(dir.path());
    EXPECT_TRUE(voz.tocar(QStringLiteral("y"), QUrl::fromLocalFile(ajeno.fileName())));
    EXPECT_EQ(j()->fuente(), QUrl::fromLocalFile(ajeno.fileName()));
}

// ---- Video players ----

TEST(ReproductoresVideo, PresupuestoPausaYCaidaALaCopiaEntera)
{
    Almacen a;
    JugadoresDePrueba jugadores;
    TaReproductoresVideo videos(4);
    // Five rows: the least recently used player goes.
    QList<QPointer<TaJugador>> hechos;
    for (int i = 0; i < 5; ++i) {
        hechos << videos.reproductor(QStringLiteral("fila%1").arg(i), a.url(QStringLiteral("v%1.mp4").arg(i)));
        ASSERT_FALSE(hechos.back().isNull()) << i;
    }
    EXPECT_EQ(videos.vivos(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hechos[0].isNull(); }, 5000));
    EXPECT_EQ(videos.existente(QStringLiteral("fila1")), hechos[1]);
    EXPECT_EQ(videos.reproductor(QStringLiteral("fila1"), a.url(QStringLiteral("v1.mp4"))), hechos[1]);
    // Rows scrolled away are paused.
    for (int i = 1; i < 5; ++i)
        hechos[i]->tocar();
    videos.visibles({QStringLiteral("fila3")});
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(hechos[i]->estado(), i == 3 ? TaJugador::Estado::Sonando : TaJugador::Estado::EnPausa) << i;
    // Only storage URLs.
    EXPECT_EQ(videos.reproductor(QStringLiteral("ajena"), QUrl(QStringLiteral("https://ejemplo.test/v.mp4"))), nullptr);
    EXPECT_EQ(videos.reproductor(QStringLiteral("local"), QUrl::fromLocalFile(QStringLiteral("/etc/hostname"))), nullptr);

    // A stored video plays its light copy first.
    const QUrl video = a.url(QStringLiteral("clip.mp4"));
    const QUrl ligera = urlVideoLigero(video);
    ASSERT_NE(ligera, video);
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(TaReproductorLigero::fuentesPara(video, ahora), (QList<QUrl>{ligera, video}));
    auto *j = static_cast<JugadorDePrueba *>(videos.reproductor(QStringLiteral("clip"), video));
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->fuente(), ligera);
    // Failing before the user pressed play: the full file, paused.
    j->ponerCarga(TaJugador::Carga::Fallo);
    EXPECT_EQ(j->fuente(), video);
    EXPECT_EQ(j->tocados, 0);
    EXPECT_FALSE(TaReproductorLigero::fallidas().vigente(ligera, ahora)); // not until it plays
    j->cargar(5000);
    EXPECT_TRUE(TaReproductorLigero::fallidas().vigente(ligera, ahora));
    EXPECT_EQ(TaReproductorLigero::fuentesPara(video, ahora), QList<QUrl>{video});
    EXPECT_EQ(TaReproductorLigero::fuentesPara(video, ahora.addSecs(601)), (QList<QUrl>{ligera, video}));

    // Failing after the user pressed play: the full file starts playing; when it fails too,
    // nothing more happens and the light copy is not marked.
    const QUrl otro = a.url(QStringLiteral("otro.mp4"));
    auto *k = static_cast<JugadorDePrueba *>(TaReproductorLigero::jugador({urlVideoLigero(otro), otro}, &videos));
    k->tocar();
    k->ponerCarga(TaJugador::Carga::Fallo);
    EXPECT_EQ(k->fuente(), otro);
    EXPECT_EQ(k->tocados, 2);
    k->ponerCarga(TaJugador::Carga::Fallo);
    EXPECT_EQ(k->fuentes.size(), 2);
    EXPECT_FALSE(TaReproductorLigero::fallidas().vigente(urlVideoLigero(otro), ahora));
    // One source: a bare player.
    auto *solo = TaReproductorLigero::jugador({otro}, &videos);
    EXPECT_TRUE(solo->findChildren<TaReproductorLigero *>().isEmpty());
    EXPECT_EQ(TaReproductorLigero::jugador({}, &videos), nullptr);
}

TEST(ReproductoresVideo, CopiasLocales)
{
    const struct {
        const char *url;
        const char *ext;
    } casos[] = {{"https://a.test/o/v.MOV", "mov"}, {"https://a.test/o/v.m4v", "m4v"}, {"https://a.test/o/v.webm", "mp4"},
                 {"https://a.test/o/v", "mp4"}};
    for (const auto &c : casos) {
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_TRUE(TaReproductorLigero::rutaCopia(url).endsWith(QStringLiteral("/Video.") + QString::fromLatin1(c.ext))) << c.url;
        EXPECT_TRUE(TaReproductorLigero::rutaCopia(url).startsWith(TaReproductorLigero::carpetaCopias() + u'/'));
    }
    EXPECT_FALSE(TaReproductorLigero::copiaEnDisco(QUrl::fromLocalFile(QStringLiteral("/tmp/v.mp4"))));
}

TEST(ReproductoresVideo, BackendReal)
{
    if (!TaJugadores::hayBackend())
        GTEST_SKIP() << "no media backend here";
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("tono.wav"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wav(0, 1));
    f.close();
    std::unique_ptr<TaJugador> j(TaJugadores::crear(nullptr, false));
    ASSERT_NE(j->motor(), nullptr);
    j->fijarFuente(QUrl::fromLocalFile(ruta));
    ASSERT_TRUE(QTest::qWaitFor([&] { return j->carga() == TaJugador::Carga::Lista || j->carga() == TaJugador::Carga::Fallo; }, 10000));
    EXPECT_EQ(j->carga(), TaJugador::Carga::Lista);
    EXPECT_NEAR(double(j->duracion()), 1000, 100);
}

// The voice-note recorder: one file per recording stretch, the note joined from them, listening
// back to what was recorded while paused or stopped, and what is left on disk after sending,
// discarding or a failure. The capture is a test motor writing real sound files; the players are
// test players; time is a fake clock.
#include "media/voz/MotorGrabacion.h"
#include "media/voz/TaGrabacionVoz.h"
#include "media/reproductores/TaReproductores.h"
#include "media/voz/TaUnionVoz.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"
#include "support/JugadorDePrueba.h"
#include "support/MotorGrabacionDePrueba.h"
#include "support/RelojFalso.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <numeric>

namespace {

using Fase = TaGrabadorVoz::Fase;

struct Grabacion : ::testing::Test {
    QTemporaryDir dir;
    RelojFalso reloj;
    JugadoresDePrueba jugadores;
    TaVozEnCurso voz;
    QStringList pasos;
    MotorGrabacionDePrueba *motor = nullptr;
    std::unique_ptr<TaGrabadorVoz> g;

    QString carpeta() const { return dir.filePath(QStringLiteral("grabaciones")); }
    void crear(const QString &ext = QStringLiteral("ogg"), QList<double> duraciones = {})
    {
        auto m = std::make_unique<MotorGrabacionDePrueba>(&pasos);
        m->ext = ext;
        m->duraciones = std::move(duraciones);
        motor = m.get();
        g = std::make_unique<TaGrabadorVoz>(carpeta(), std::move(m), nullptr, reloj);
        g->fijarVoz(&voz);
    }
    QStringList archivos() const { return QDir(carpeta()).entryList(QDir::Files, QDir::Name); }
    // Records `segundos` more of the running segment, then pauses and waits for the pre-listen file.
    void grabarYPausar(double segundos)
    {
        reloj.avanzar(qint64(segundos * 1000));
        g->alternarPausa();
        ASSERT_EQ(g->fase(), Fase::pausada);
        ASSERT_TRUE(esperarQue([&] { return g->puedeEscuchar(); }));
    }
};

} // namespace

TEST_F(Grabacion, CadaTramoEsUnArchivoYLaNotaLosUne)
{
    const struct {
        const char *caso;
        const char *ext;
        QList<double> tramos;
    } casos[] = {
        {"ogg, un tramo", "ogg", {1.0}},
        {"ogg, dos tramos", "ogg", {1.0, 0.5}},
        {"ogg, tres tramos", "ogg", {1.0, 0.5, 0.75}},
        {"m4a, dos tramos", "m4a", {1.0, 0.5}},
        {"m4a, tres tramos", "m4a", {1.0, 0.5, 0.75}},
    };
    for (const auto &c : casos) {
        pasos.clear();
        crear(QString::fromLatin1(c.ext), c.tramos);
        ASSERT_TRUE(g->empezar()) << c.caso;
        EXPECT_EQ(g->fase(), Fase::grabando) << c.caso;
        QStringList esperados;
        for (qsizetype i = 0; i + 1 < c.tramos.size(); ++i) {
            grabarYPausar(c.tramos[i]);
            // The pre-listen file joins what exists so far and takes the segments' place (the
            // first pause listens to the one segment as it is).
            const double hasta = std::accumulate(c.tramos.begin(), c.tramos.begin() + i + 1, 0.0);
            EXPECT_NEAR(TaUnionVoz::duracion(g->archivoEscucha()).value_or(0), hasta, 0.05) << c.caso;
            EXPECT_EQ(g->tramos(), QStringList{g->archivoEscucha()}) << c.caso;
            EXPECT_EQ(archivos(), QStringList{QFileInfo(g->archivoEscucha()).fileName()}) << c.caso;
            g->alternarPausa();
            EXPECT_EQ(g->fase(), Fase::grabando) << c.caso;
            EXPECT_FALSE(g->puedeEscuchar()) << c.caso;
            esperados << "empezar" << "detener";
        }
        reloj.avanzar(qint64(c.tramos.last() * 1000));
        const double suma = std::accumulate(c.tramos.begin(), c.tramos.end(), 0.0);
        EXPECT_NEAR(g->segundos(), suma, 0.001) << c.caso;
        const std::optional<QString> nota = esperarTarea(g->finalizar());
        ASSERT_TRUE(nota) << c.caso;
        esperados << "empezar" << "detener";
        EXPECT_EQ(pasos, esperados) << c.caso;
        EXPECT_TRUE(nota->endsWith(QLatin1Char('.') + QString::fromLatin1(c.ext))) << c.caso;
        EXPECT_TRUE(QFileInfo(*nota).fileName().startsWith(QLatin1String("nota-"))) << c.caso;   // the sweep leaves it
        EXPECT_NEAR(TaUnionVoz::duracion(*nota).value_or(0), suma, 0.05) << c.caso;
        // Only the note is left: the segments and the pre-listen file are gone.
        EXPECT_EQ(archivos(), QStringList{QFileInfo(*nota).fileName()}) << c.caso;
        EXPECT_EQ(g->fase(), Fase::inactiva) << c.caso;
        QFile::remove(*nota);
        g.reset();
    }
}

TEST_F(Grabacion, EscucharLoGrabado)
{
    crear(QStringLiteral("ogg"), {1.5, 0.5});
    ASSERT_TRUE(g->empezar());
    EXPECT_FALSE(g->puedeEscuchar());   // nothing to listen to while recording
    g->alternarPreescucha();
    EXPECT_EQ(jugadores.vivos(), 0);
    grabarYPausar(1.5);

    g->alternarPreescucha();
    JugadorDePrueba *j = jugadores.ultimo();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->fuente(), QUrl::fromLocalFile(g->archivoEscucha()));
    EXPECT_TRUE(g->preescuchando());
    const struct { qint64 ms; const char *texto; } posiciones[] = {{0, "0:00"}, {999, "0:00"}, {1200, "0:01"}, {61500, "1:01"}};
    for (const auto &p : posiciones) {
        j->fijarPosicion(p.ms);
        EXPECT_EQ(g->preescuchaTexto(), QString::fromLatin1(p.texto)) << p.ms;
    }
    // Pause and play again.
    g->alternarPreescucha();
    EXPECT_FALSE(g->preescuchando());
    EXPECT_EQ(j->estado(), TaJugador::Estado::EnPausa);
    g->alternarPreescucha();
    EXPECT_TRUE(g->preescuchando());
    // At the end: not playing, back to the start.
    j->cargar(1500);
    j->fijarPosicion(1500);
    j->ponerCarga(TaJugador::Carga::Fin);
    EXPECT_FALSE(g->preescuchando());
    EXPECT_EQ(g->preescuchaTexto(), QStringLiteral("0:00"));
    EXPECT_TRUE(g->puedeEscuchar());

    // Resuming stops the playback; the next pause joins the first segment (what was listened
    // to) with the second into the new pre-listen file and deletes both.
    g->alternarPreescucha();
    ASSERT_TRUE(g->preescuchando());
    const QString primera = g->archivoEscucha();
    EXPECT_EQ(g->tramos(), QStringList{primera});   // no join for one segment
    g->alternarPausa();
    EXPECT_EQ(g->fase(), Fase::grabando);
    EXPECT_FALSE(g->preescuchando());
    EXPECT_FALSE(g->puedeEscuchar());
    EXPECT_TRUE(QFile::exists(primera));
    grabarYPausar(0.5);
    EXPECT_NEAR(TaUnionVoz::duracion(g->archivoEscucha()).value_or(0), 2.0, 0.05);
    EXPECT_FALSE(QFile::exists(primera));
    EXPECT_EQ(archivos().size(), 1);
    EXPECT_EQ(jugadores.vivos(), 1);   // one player for the recorder's whole life

    // Sending stops it too.
    g->alternarPreescucha();
    ASSERT_TRUE(g->preescuchando());
    const std::optional<QString> nota = esperarTarea(g->finalizar());
    ASSERT_TRUE(nota);
    EXPECT_FALSE(g->preescuchando());
    EXPECT_NE(j->estado(), TaJugador::Estado::Sonando);
}

TEST_F(Grabacion, UnaCosaSuenaALaVez)
{
    crear();
    ASSERT_TRUE(g->empezar());
    grabarYPausar(1.0);
    const QString nota = dir.filePath(QStringLiteral("nota-recibida.ogg"));
    ASSERT_TRUE(escribirAudio(QFile::encodeName(nota).toStdString(), 1.0));
    voz.permitirCarpeta(dir.path());

    // A voice note started in a conversation pauses the listening…
    g->alternarPreescucha();
    ASSERT_TRUE(g->preescuchando());
    ASSERT_TRUE(voz.tocar(QStringLiteral("n1"), QUrl::fromLocalFile(nota)));
    EXPECT_TRUE(voz.sonando());
    EXPECT_FALSE(g->preescuchando());
    // …and listening pauses the note.
    g->alternarPreescucha();
    EXPECT_TRUE(g->preescuchando());
    EXPECT_FALSE(voz.sonando());
}

TEST_F(Grabacion, ReanudarEsperaAQueSeCierreElTramo)
{
    crear(QStringLiteral("ogg"), {1.0, 1.0});
    ASSERT_TRUE(g->empezar());
    QPromise<void> cierre;
    cierre.start();
    motor->retener = cierre.future();
    reloj.avanzar(1000);
    g->alternarPausa();
    EXPECT_EQ(g->fase(), Fase::pausada);
    EXPECT_TRUE(g->cerrandoTramo());
    // Resume pressed while the segment closes: it opens the next once the first is on disk.
    g->alternarPausa();
    g->alternarPausa();   // pressed again meanwhile: still one resume
    girar(50);
    EXPECT_EQ(g->fase(), Fase::pausada);
    EXPECT_EQ(pasos, (QStringList{"empezar", "detener"}));
    EXPECT_FALSE(g->puedeEscuchar());
    cierre.finish();
    ASSERT_TRUE(esperarQue([&] { return g->fase() == Fase::grabando; }));
    EXPECT_EQ(pasos, (QStringList{"empezar", "detener", "empezar"}));
    EXPECT_EQ(g->tramos().size(), 1);
    EXPECT_NEAR(TaUnionVoz::duracion(g->tramos().first()).value_or(0), 1.0, 0.05);
    EXPECT_FALSE(g->puedeEscuchar());   // no pre-listen of the stretch left behind
    // Sending waits for the last segment to close too.
    QPromise<void> ultimo;
    ultimo.start();
    motor->retener = ultimo.future();
    reloj.avanzar(1000);
    bool cerrado = false;
    QTimer::singleShot(100, [&] {
        cerrado = true;
        ultimo.finish();
    });
    const std::optional<QString> nota = esperarTarea(g->finalizar());
    EXPECT_TRUE(cerrado);
    ASSERT_TRUE(nota);
    EXPECT_NEAR(TaUnionVoz::duracion(*nota).value_or(0), 2.0, 0.05);
    EXPECT_EQ(archivos(), QStringList{QFileInfo(*nota).fileName()});
}

// Resuming while the pre-listen join runs: the resume wins, the join is deleted when it ends and
// the segments stay; the next pause joins all three.
TEST_F(Grabacion, ReanudarMientrasSeUneDejaLosTramos)
{
    crear(QStringLiteral("m4a"), {1.0, 1.0, 0.5});
    ASSERT_TRUE(g->empezar());
    grabarYPausar(1.0);
    g->alternarPausa();
    reloj.avanzar(1000);
    bool reanudada = false;
    QObject::connect(g.get(), &TaGrabadorVoz::cambio, [&] {
        // The second segment is on disk and its join with the first has just started.
        if (!reanudada && g->fase() == Fase::pausada && g->tramos().size() == 2 && !g->puedeEscuchar()) {
            reanudada = true;
            g->alternarPausa();
        }
    });
    g->alternarPausa();
    ASSERT_TRUE(esperarQue([&] { return reanudada && g->fase() == Fase::grabando; }));
    const QStringList dos = g->tramos();
    girar(500);   // the join ends meanwhile, and goes
    EXPECT_EQ(g->tramos(), dos);
    for (const QString &t : dos)
        EXPECT_TRUE(QFile::exists(t)) << t.toStdString();
    EXPECT_EQ(archivos().size(), 3);   // two segments and the running one
    reloj.avanzar(500);
    g->alternarPausa();
    ASSERT_TRUE(esperarQue([&] { return g->puedeEscuchar(); }));
    EXPECT_NEAR(TaUnionVoz::duracion(g->archivoEscucha()).value_or(0), 2.5, 0.06);
    EXPECT_EQ(archivos(), QStringList{QFileInfo(g->archivoEscucha()).fileName()});
}

TEST_F(Grabacion, SiNoSePuedeReanudarSeEnviaLoGrabado)
{
    crear(QStringLiteral("ogg"), {1.2});
    motor->abren = 1;
    ASSERT_TRUE(g->empezar());
    grabarYPausar(1.2);
    g->alternarPausa();
    EXPECT_EQ(g->fase(), Fase::detenida);
    EXPECT_EQ(g->motivo(), QStringLiteral("No se pudo reanudar la grabación. Puedes enviar lo que ya se grabó."));
    EXPECT_TRUE(g->puedeEnviar());
    ASSERT_TRUE(esperarQue([&] { return g->puedeEscuchar(); }));
    const std::optional<QString> nota = esperarTarea(g->finalizar());
    ASSERT_TRUE(nota);
    EXPECT_NEAR(TaUnionVoz::duracion(*nota).value_or(0), 1.2, 0.05);
}

TEST_F(Grabacion, AlMaximoSeDetieneYSePuedeEscuchar)
{
    crear();
    ASSERT_TRUE(g->empezar());
    reloj.avanzar(qint64(TaGrabadorVoz::kTopeSegundos * 1000));
    ASSERT_TRUE(esperarQue([&] { return g->fase() == Fase::detenida; }));
    EXPECT_EQ(g->motivo(), QStringLiteral("Se alcanzó el máximo de 5 minutos. Envía la nota o descártala."));
    EXPECT_DOUBLE_EQ(g->segundos(), TaGrabadorVoz::kTopeSegundos);
    ASSERT_TRUE(esperarQue([&] { return g->puedeEscuchar(); }));
    g->alternarPreescucha();
    EXPECT_TRUE(g->preescuchando());
    g->alternarPausa();   // nothing to resume once stopped
    EXPECT_EQ(g->fase(), Fase::detenida);
}

TEST_F(Grabacion, DescartarBorraCadaArchivo)
{
    const struct {
        const char *caso;
        bool cerrando;    // a segment still closing when discarded
        bool destruir;    // the recorder destroyed instead of discarded
    } casos[] = {
        {"pausada y escuchando", false, false},
        {"con un tramo cerrándose", true, false},
        {"destruido mientras escucha", false, true},
    };
    for (const auto &c : casos) {
        crear(QStringLiteral("ogg"), {1.0, 1.0});
        ASSERT_TRUE(g->empezar()) << c.caso;
        grabarYPausar(1.0);
        g->alternarPreescucha();
        ASSERT_TRUE(g->preescuchando()) << c.caso;
        QPointer<JugadorDePrueba> j = jugadores.ultimo();
        g->alternarPausa();
        QPromise<void> cierre;
        cierre.start();
        if (c.cerrando)
            motor->retener = cierre.future();
        reloj.avanzar(1000);
        g->alternarPausa();
        if (!c.cerrando) {
            ASSERT_TRUE(esperarQue([&] { return g->puedeEscuchar(); })) << c.caso;
            g->alternarPreescucha();
            ASSERT_TRUE(g->preescuchando()) << c.caso;
        }
        EXPECT_GE(archivos().size(), 1) << c.caso;
        if (c.destruir) {
            g.reset();
            EXPECT_TRUE(j.isNull()) << c.caso;   // the player went with it
        } else {
            g->cancelar();
            EXPECT_EQ(g->fase(), Fase::inactiva) << c.caso;
            EXPECT_FALSE(g->preescuchando()) << c.caso;
            EXPECT_FALSE(g->puedeEscuchar()) << c.caso;
            EXPECT_TRUE(g->tramos().isEmpty()) << c.caso;
        }
        cierre.finish();
        // The segment that was closing is deleted once closed.
        EXPECT_TRUE(esperarQue([&] { return archivos().isEmpty(); })) << c.caso << ": " << archivos().join(' ').toStdString();
        g.reset();
    }
}

TEST_F(Grabacion, SiNoSePuedeUnirSeDiceYNoSePierdeNada)
{
    crear(QStringLiteral("ogg"), {1.0, 1.0});
    motor->sonido = false;   // segments no decoder reads
    ASSERT_TRUE(g->empezar());
    reloj.avanzar(1000);
    g->alternarPausa();
    ASSERT_TRUE(esperarQue([&] { return g->tramos().size() == 1; }));
    g->alternarPausa();
    reloj.avanzar(1000);
    const std::optional<QString> nota = esperarTarea(g->finalizar());
    EXPECT_FALSE(nota);
    EXPECT_EQ(g->motivo(), QStringLiteral("No se pudo guardar la nota de voz."));
    EXPECT_EQ(g->fase(), Fase::detenida);
    EXPECT_FALSE(g->puedeEscuchar());
    EXPECT_TRUE(g->puedeEnviar());
    // The segments stay until the note is discarded.
    ASSERT_EQ(g->tramos().size(), 2);
    for (const QString &t : g->tramos())
        EXPECT_TRUE(QFile::exists(t)) << t.toStdString();
    EXPECT_EQ(archivos().size(), 2);
    g->cancelar();
    EXPECT_TRUE(archivos().isEmpty());
}

// The backend may name a segment its own way (GStreamer adds ".ogv" to an Ogg file): the file it
// wrote ends under the name the recorder asked for, so joining, listening and discarding find it.
TEST_F(Grabacion, SinMicrofonoOSinPoderAbrirloNoEmpieza)
{
    using C = ProblemaGrabacion::Caso;
    const struct {
        const char *caso;
        bool entrada;
        int abren;
        ProblemaGrabacion problema;
        const char *id;
        const char *titulo;
    } casos[] = {
        {"sin entrada de audio", false, -1, {C::sinMicrofono, {}}, "sinMic", "No hay micrófono disponible"},
        {"el micrófono no abre", true, 0,
         {C::fallo, "El sistema no dejó abrir el micrófono. Comprueba que ninguna otra app lo esté usando."},
         "fallo:El sistema no dejó abrir el micrófono. Comprueba que ninguna otra app lo esté usando.", "No se pudo grabar"},
    };
    for (const auto &c : casos) {
        crear();
        motor->entrada = c.entrada;
        motor->abren = c.abren;
        EXPECT_FALSE(g->empezar()) << c.caso;
        EXPECT_EQ(g->fase(), Fase::inactiva) << c.caso;
        ASSERT_TRUE(g->problema()) << c.caso;
        EXPECT_EQ(*g->problema(), c.problema) << c.caso;
        EXPECT_EQ(g->problema()->id(), QString::fromUtf8(c.id)) << c.caso;
        EXPECT_EQ(g->problema()->titulo(), QString::fromUtf8(c.titulo)) << c.caso;
        EXPECT_FALSE(g->motivo()) << c.caso;
        EXPECT_FALSE(g->puedeEnviar()) << c.caso;
        EXPECT_TRUE(archivos().isEmpty()) << c.caso;
        // A start that works clears it.
        motor->entrada = true;
        motor->abren = -1;
        EXPECT_TRUE(g->empezar()) << c.caso;
        EXPECT_FALSE(g->problema()) << c.caso;
        g->cancelar();
        g.reset();
    }
    EXPECT_EQ(ProblemaGrabacion({C::sinMicrofono, {}}).mensaje(),
              QStringLiteral("Conecta un micrófono (o unos audífonos con micrófono) y vuelve a intentarlo. Sin entrada de audio "
                             "la nota se grabaría en silencio."));
}

TEST_F(Grabacion, CadaInicioBarreLoQueQuedoHaceMasDeUnaHora)
{
    ASSERT_TRUE(QDir().mkpath(carpeta()));
    const QDateTime ahora = QDateTime::currentDateTime();
    const struct {
        const char *nombre;
        qint64 edad;   // seconds
        bool queda;
    } casos[] = {
        {"tramo-viejo.M4A", 3601, false},
        {"tramo-viejo.ogg", 7200, false},
        {"escucha-vieja.m4a", 3700, false},
        {"tramo-reciente.m4a", 59 * 60, true},
        {"nota-en-cola.m4a", 7200, true},     // a finished note belongs to the attachment queue
        {"tramo-viejo.txt", 7200, true},
        {"apuntes.m4a.txt", 7200, true},
    };
    for (const auto &c : casos) {
        QFile f(QDir(carpeta()).filePath(QString::fromLatin1(c.nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush();   // written before its time is set
        f.setFileTime(ahora.addSecs(-c.edad), QFileDevice::FileModificationTime);
    }
    // An old segment a live recorder still holds (a note paused for over an hour) stays too.
    crear();
    ASSERT_TRUE(g->empezar());
    reloj.avanzar(2000);
    g->alternarPausa();
    ASSERT_TRUE(esperarQue([&] { return g->tramos().size() == 1; }));
    const QString pausado = g->tramos().first();
    {
        QFile f(pausado);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(ahora.addSecs(-7200), QFileDevice::FileModificationTime);
    }
    ASSERT_TRUE(TaGrabadorVoz::archivosEnUso().contains(QFileInfo(pausado).absoluteFilePath()));
    const QString otroViejo = QDir(carpeta()).filePath(QStringLiteral("tramo-de-otra-vez.ogg"));
    {
        QFile f(otroViejo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush();
        f.setFileTime(ahora.addSecs(-7200), QFileDevice::FileModificationTime);
    }

    // A second recorder starts: its sweep runs on a worker thread.
    auto m2 = std::make_unique<MotorGrabacionDePrueba>();
    TaGrabadorVoz otro(carpeta(), std::move(m2), nullptr, reloj);
    ASSERT_TRUE(otro.empezar());
    ASSERT_TRUE(esperarQue([&] { return !QFile::exists(otroViejo); }));
    for (const auto &c : casos)
        EXPECT_EQ(QFile::exists(QDir(carpeta()).filePath(QString::fromLatin1(c.nombre))), c.queda) << c.nombre;
    EXPECT_TRUE(QFile::exists(pausado));
    otro.cancelar();
}

TEST_F(Grabacion, SiDejaDeEntrarAudioSeDetieneSinPerderLoGrabado)
{
    crear();
    ASSERT_TRUE(g->empezar());
    // Each step read by the recorder: two of its ticks (each one says it changed) after it.
    QSignalSpy cambios(g.get(), &TaGrabadorVoz::cambio);
    const auto dosTics = [&] {
        const qsizetype antes = cambios.count();
        return esperarQue([&] { return cambios.count() >= antes + 2; }, 5000);
    };
    // A backend that says nothing of its count never stalls.
    reloj.avanzar(2000);
    ASSERT_TRUE(dosTics());
    ASSERT_EQ(g->fase(), Fase::grabando);
    // The count moves, then stands still: 1.4 s is fine, over 1.5 s stops the note.
    motor->tiempo = 2.0;
    ASSERT_TRUE(dosTics());
    motor->tiempo = 2.005;   // not more than 0.01 s: no progress
    reloj.avanzar(1400);
    ASSERT_TRUE(dosTics());
    ASSERT_EQ(g->fase(), Fase::grabando);
    reloj.avanzar(200);
    ASSERT_TRUE(esperarQue([&] { return g->fase() == Fase::detenida; }));
    EXPECT_EQ(g->motivo(), QStringLiteral("Se interrumpió la grabación: dejó de entrar audio (¿se desconectó el micrófono?). "
                                          "Puedes enviar lo que se grabó."));
    ASSERT_TRUE(esperarQue([&] { return g->puedeEscuchar(); }));
    EXPECT_TRUE(g->puedeEnviar());
    const std::optional<QString> nota = esperarTarea(g->finalizar());
    ASSERT_TRUE(nota);
    QFile::remove(*nota);
}

TEST_F(Grabacion, UnaNotaSinSonidoBastanteEsDemasiadoCorta)
{
    crear(QStringLiteral("ogg"), {0.02});   // the clock says 1.5 s, the file holds 20 ms
    ASSERT_TRUE(g->empezar());
    reloj.avanzar(1500);
    const std::optional<QString> nota = esperarTarea(g->finalizar());
    EXPECT_FALSE(nota);
    ASSERT_TRUE(g->problema());
    EXPECT_EQ(g->problema()->caso, ProblemaGrabacion::Caso::demasiadoCorta);
    EXPECT_EQ(g->problema()->titulo(), QStringLiteral("La nota de voz es demasiado corta"));
    EXPECT_EQ(g->problema()->mensaje(), QStringLiteral("Mantén la grabación al menos un segundo antes de enviarla."));
    EXPECT_EQ(g->fase(), Fase::inactiva);
    EXPECT_TRUE(archivos().isEmpty());
    g->quitarProblema();
    EXPECT_FALSE(g->problema());
}

TEST(MotorDeGrabacion, ElTramoQuedaConElNombrePedido)
{
    QTemporaryDir dir;
    QTemporaryDir otra;
    ASSERT_TRUE(dir.isValid() && otra.isValid());
    const QString pedido = dir.filePath("tramo-1.ogg");
    const auto escribir = [](const QString &ruta, const QByteArray &datos) {
        QFile f(ruta);
        return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
    };
    const struct {
        const char *caso;
        QString escrito;          // where the backend wrote (empty: it did not say)
        bool hayEscrito, hayPedido;
        bool queda;               // the asked-for name holds a segment afterwards
        QByteArray contenido;     // what it holds then
    } casos[] = {
        {"con otro nombre", dir.filePath("tramo-1.ogg.ogv"), true, false, true, "nuevo"},
        {"con otro nombre sobre uno viejo", dir.filePath("tramo-1.ogg.ogv"), true, true, true, "nuevo"},
        {"con el nombre pedido", pedido, true, false, true, "nuevo"},
        {"sin decir dónde", QString(), false, true, true, "viejo"},
        {"sin archivo", dir.filePath("tramo-1.ogg.ogv"), false, false, false, ""},
        {"fuera de la carpeta", otra.filePath("tramo-1.ogg"), true, false, false, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QFile::remove(pedido);
        if (c.hayPedido) {
            ASSERT_TRUE(escribir(pedido, "viejo"));
        }
        if (c.hayEscrito) {
            ASSERT_TRUE(escribir(c.escrito, "nuevo"));
        }
        EXPECT_EQ(MotorGrabacion::ponerEnSuSitio(c.escrito, pedido), c.queda);
        EXPECT_EQ(QFileInfo(pedido).isFile(), c.queda);
        if (c.queda) {
            QFile f(pedido);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.contenido);
        }
        if (c.hayEscrito && c.escrito != pedido && QFileInfo(c.escrito).absolutePath() == dir.path()) {
            EXPECT_FALSE(QFileInfo::exists(c.escrito));   // moved, not copied
        }
        if (QFileInfo(c.escrito).absolutePath() == otra.path()) {
            EXPECT_TRUE(QFileInfo::exists(c.escrito));    // a file elsewhere is left alone
        }
        QFile::remove(c.escrito);
    }
}

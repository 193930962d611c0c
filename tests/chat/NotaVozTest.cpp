// Voice notes: the recorder's levels from raw samples, the level meter and the warning line, and
// a note recorded in a conversation (from a test sample source, no microphone) sent through the
// queue and seen by the other member.
#include "ConColaPrueba.h"

#include "chat/ColaAdjuntos.h"
#include "chat/TaBotonEnviar.h"
#include "chat/conversacion/BarraGrabacionVoz.h"
#include "chat/conversacion/Compositor.h"
#include "chat/conversacion/SubidasConversacion.h"
#include "media/voz/TaGrabacionVoz.h"
#include "media/reproductores/TaReproductores.h"
#include "permissions/TaAutorizacion.h"
#include "media/subidas/TaSubidaMedios.h"
#include "platform/Plataforma.h"
#include "support/CapturaPng.h"
#include "support/JugadorDePrueba.h"
#include "support/MotorGrabacionDePrueba.h"
#include "support/RelojFalso.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/EntornoTema.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace {

using MotorDePrueba = MotorGrabacionDePrueba;

// A block of 16-bit samples of a square wave at `amplitud` (0…1 of full scale).
QByteArray cuadrada(double amplitud, int n = 1600)
{
    // Two bytes for each sample; the contents can start uninitialized because the loop below
    // writes every one.
    QByteArray r(n * 2, Qt::Uninitialized);
    auto *m = reinterpret_cast<qint16 *>(r.data());
    // The sign changes at each sample and the size does not, so the mean power is that of the
    // amplitude itself: 0.1 gives samples of ±3276, which is about -20 dBFS.
    for (int i = 0; i < n; ++i)
        m[i] = qint16((i % 2 ? 1 : -1) * amplitud * 32767);
    return r;
}

} // namespace

TEST(NotaVoz, NivelesDelMedidorYAvisos)
{
    // Power in dBFS + 50 over 50, within 0.05…1.
    EXPECT_DOUBLE_EQ(TaGrabadorVoz::nivelDe({}), 0.05);
    // Silence has no finite power in decibels, yet it must give the same floor as a block with no
    // samples.
    EXPECT_DOUBLE_EQ(TaGrabadorVoz::nivelDe(cuadrada(0)), 0.05);
    // Full scale is 0 dBFS: (0 + 50) / 50 = 1. The tolerance covers the rounding to 16 bits.
    EXPECT_NEAR(TaGrabadorVoz::nivelDe(cuadrada(1)), 1.0, 0.001);
    // (-20 + 50) / 50 = 0.6; the recording test below expects this level from the same block.
    EXPECT_NEAR(TaGrabadorVoz::nivelDe(cuadrada(0.1)), 0.6, 0.001);   // -20 dBFS
    // The seconds are cut, not rounded: 61.9 is still 1:01.
    EXPECT_EQ(TaGrabadorVoz::textoTiempo(61.9), "1:01");

    // 34 bars, the newest at the trailing end.
    EXPECT_EQ(MedidorVoz::valores({}), QList<double>(34, 0.0));
    // Fewer levels than bars: the ten go to the end and the 24 bars before them stay at zero.
    QList<double> diez(10, 0.5);
    const QList<double> v = MedidorVoz::valores(diez);
    ASSERT_EQ(v.size(), 34);
    EXPECT_EQ(v.mid(0, 24), QList<double>(24, 0.0));
    EXPECT_EQ(v.mid(24), diez);
    // More levels than bars: of 64, the first 30 are dropped and the last 34 remain.
    QList<double> muchos;
    for (int i = 0; i < 64; ++i)
        muchos << i / 64.0;
    EXPECT_EQ(MedidorVoz::valores(muchos), muchos.mid(30));
    // The floor level and zero give the same lowest bar, so a bar with no level yet is still
    // drawn.
    EXPECT_EQ(MedidorVoz::altoBarra(0.05), 3);
    EXPECT_EQ(MedidorVoz::altoBarra(0), 3);
    EXPECT_EQ(MedidorVoz::altoBarra(1), 22);

    // The seconds left are rounded to the nearest, halves up: 300 - 270.5 = 29.5 says 30, and 300
    // - 270.6 = 29.4 says 29. Past the maximum they stop at 0 instead of going negative.
    const struct { double segundos; int quedan; } topes[] = {{270.4, 30}, {270.5, 30}, {270.6, 29}, {300, 0}, {320, 0}};
    for (const auto &t : topes)
        EXPECT_EQ(BarraGrabacionVoz::textoTope(t.segundos), QStringLiteral("Quedan %1 s para el máximo de 5 minutos.").arg(t.quedan))
            << t.segundos;
}

namespace {

// Ana's conversation with its microphone replaced: recordings run on a test engine and write their
// segments to a temporary folder, so a test can check both the engine's steps and the files left
// behind.
struct Voz : EntornoConCola {
    QTemporaryDir grabaciones;
    // Shared by the engines the fixture makes, so the steps of successive recordings follow one
    // another in a single list.
    QStringList pasos;
    // Borrowed: the recording owns the engine. It points to the last one made and is null until a
    // recording asks for one.
    MotorDePrueba *motor = nullptr;

    void SetUp() override
    {
        EntornoConCola::SetUp();
        // The factory must be in place before grabarNotaVoz, which is when an engine is asked for.
        // A test that needs a different microphone replaces it before recording.
        conexion()->fabricaMotor = [this] {
            auto m = std::make_unique<MotorDePrueba>(&pasos);
            motor = m.get();
            return m;
        };
        conexion()->carpetaVoz = grabaciones.path();
    }
    // Reads the folder at each call, so an empty list means that no segment is left on disk at
    // that moment.
    QStringList grabados() const { return QDir(grabaciones.path()).entryList(QDir::Files); }
    // Looked up among the view's children, so the base's SetUp has to run before the first call.
    SubidasConversacion *conexion() { return sa.vista->findChild<SubidasConversacion *>(); }
};

} // namespace

TEST_F(Voz, GrabarYEnviarUnaNotaDeVoz)
{
    entrarBea();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(sb.abrir("c1"));
    sa.vista->resize(560, 620);
    sa.vista->show();
    // The composer's microphone starts it; "Nota de voz…" waits while it records.
    ASSERT_TRUE(sa.vista->compositor()->botonVoz()->isVisible());
    QTest::mouseClick(sa.vista->compositor()->botonVoz(), Qt::LeftButton);
    BarraGrabacionVoz *barra = conexion()->barraVoz();
    ASSERT_TRUE(barra);
    EXPECT_TRUE(sa.vista->grabando());
    ASSERT_TRUE(motor);
    EXPECT_TRUE(barra->isVisible());
    // The bar stands where the composer's row was: no field, no attach, voice or send button.
    Compositor *compositor = sa.vista->compositor();
    EXPECT_FALSE(compositor->campo()->isVisible());
    EXPECT_FALSE(compositor->botonAdjuntar()->isVisible());
    EXPECT_FALSE(compositor->botonVoz()->isVisible());
    EXPECT_FALSE(compositor->botonEnviar()->isVisible());
    capturarPng(sa.vista.get(), "conversacion_grabando");
    capturarOscuro(sa.vista.get(), QStringLiteral("conversacion_grabando"));
    EXPECT_EQ(conexion()->grabador()->fase(), TaGrabadorVoz::Fase::grabando);
    EXPECT_FALSE(barra->botonEnviar()->activo());   // under one second
    // The meter follows the samples.
    ASSERT_TRUE(esperarQue([&] {
        // A block is pushed at each check, since a level appears only once samples have come in.
        // The 0.5 threshold lies between the silent floor, 0.05, and the 0.6 this block gives, so
        // an earlier silent level does not end the wait.
        motor->fuente.empujar(cuadrada(0.1));
        return !conexion()->grabador()->niveles().isEmpty() && conexion()->grabador()->niveles().last() > 0.5;
    }));
    EXPECT_NEAR(conexion()->grabador()->niveles().last(), 0.6, 0.001);
    // The button comes on by itself once there is a second of recording.
    ASSERT_TRUE(esperarQue([&] { return barra->botonEnviar()->activo(); }));
    // Paused: the guidance line, the microphone to go on.
    barra->botonPausa()->click();
    EXPECT_EQ(conexion()->grabador()->fase(), TaGrabadorVoz::Fase::pausada);
    // The guidance naming ▶ depends on the note being ready to listen to; until then the bar shows
    // a shorter one, so the text is read after this wait.
    ASSERT_TRUE(esperarQue([&] { return conexion()->grabador()->puedeEscuchar(); }));
    EXPECT_EQ(barra->aviso(), QStringLiteral("En pausa. Escúchala con ▶, sigue grabando con el micrófono, o envíala."));
    EXPECT_EQ(barra->botonPausa()->toolTip(), QStringLiteral("Seguir grabando"));
    for (bool oscuro : {false, true}) {
        // The appearance is shared by the whole process, which is why it goes back to the system's
        // after the captures.
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QTest::qWait(30);
        EXPECT_FALSE(capturarPng(barra, oscuro ? "barra_voz_oscuro" : "barra_voz_claro").isEmpty());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    // Resuming does not reopen the first segment: it starts a second one, as the list of steps
    // checked below shows.
    barra->botonPausa()->click();
    EXPECT_EQ(conexion()->grabador()->fase(), TaGrabadorVoz::Fase::grabando);
    // Sent: the queue takes it as a voice note, Bea gets an audio message, the recording goes.
    QTest::mouseClick(barra->botonEnviar(), Qt::LeftButton);
    // The bar goes after the click has returned, once the note is ready, so its going is waited
    // for.
    ASSERT_TRUE(esperarQue([&] { return !conexion()->barraVoz(); }));
    EXPECT_FALSE(sa.vista->grabando());
    EXPECT_TRUE(compositor->campo()->isVisible());   // the composer is back
    std::optional<Mensaje> nota;
    // A message counts only when it has a url, that is, with its file already uploaded. The longer
    // limit covers the joining, the upload and the delivery to Bea.
    ASSERT_TRUE(esperarQue([&] {
        for (const Mensaje &m : sb.vista->visibles())
            if (m.tipo == QLatin1String("audio") && !m.url.isEmpty())
                nota = m;
        return nota.has_value();
    }, 15000));
    // Two segments of a second each: its length is known before it is played.
    EXPECT_EQ(nota->duracion, 2);
    // For the engine a pause is a stop: the first pair is the segment closed by pausing, the
    // second the one closed by sending.
    EXPECT_EQ(pasos, (QStringList{"empezar", "detener", "empezar", "detener"}));
    // Bea can have the message before Ana's queue has let go of its entry, so the queue is waited
    // for separately.
    ASSERT_TRUE(esperarQue([&] { return cola.envios().isEmpty(); }));
    // The segments went when the note was joined, the queue's temporary copy once sent.
    EXPECT_TRUE(grabados().isEmpty());
}

TEST_F(Voz, DescartarYSinMicrofono)
{
    ASSERT_TRUE(sa.abrir("c1"));
    sa.vista->show();
    sa.vista->grabarNotaVoz();
    ASSERT_TRUE(conexion()->barraVoz());
    // The path is copied before discarding, because the engine it is read from may go with the
    // recording.
    const QString archivo = motor->archivos.value(0);
    EXPECT_TRUE(QFile::exists(archivo));
    conexion()->barraVoz()->botonDescartar()->click();
    // The file is gone as soon as the click returns; only the bar's going is waited for.
    EXPECT_FALSE(QFile::exists(archivo));
    ASSERT_TRUE(esperarQue([&] { return !conexion()->barraVoz(); }));
    EXPECT_TRUE(cola.envios().isEmpty());
    // Discarding ends with "abortar", not "detener": the segment is dropped, not closed as one to
    // be joined.
    EXPECT_EQ(pasos, (QStringList{"empezar", "abortar"}));

    // Esc discards too.
    sa.vista->grabarNotaVoz();
    ASSERT_TRUE(conexion()->barraVoz());
    // The key goes to the conversation, not to the bar, so Esc works without the bar being clicked
    // first.
    QTest::keyClick(sa.vista.get(), Qt::Key_Escape);
    ASSERT_TRUE(esperarQue([&] { return !conexion()->barraVoz(); }));

    // No audio input, or a microphone that cannot open: no bar, an alert says why, nothing left.
    const struct {
        const char *caso;
        bool entrada;
        int abren;
        const char *titulo;
        const char *mensaje;
    } casos[] = {
        {"sin micrófono", false, -1, "No hay micrófono disponible",
         "Conecta un micrófono (o unos audífonos con micrófono) y vuelve a intentarlo. Sin entrada de audio la nota se "
         "grabaría en silencio."},
        {"no abre", true, 0, "No se pudo grabar",
         "El sistema no dejó abrir el micrófono. Comprueba que ninguna otra app lo esté usando."},
    };
    for (const auto &c : casos) {
        // The factory refers to the current case, so it is replaced on each turn and the recording
        // starts within that same turn.
        conexion()->fabricaMotor = [this, &c] {
            auto m = std::make_unique<MotorDePrueba>(&pasos);
            m->entrada = c.entrada;
            m->abren = c.abren;
            motor = m.get();
            return m;
        };
        sa.vista->grabarNotaVoz();
        // The alert is looked at after the bar has gone: the failed start must give the row back
        // to the composer.
        ASSERT_TRUE(esperarQue([&] { return !conexion()->barraVoz(); })) << c.caso;
        QMessageBox *alerta = conexion()->alertaVoz();
        ASSERT_TRUE(alerta) << c.caso;
        EXPECT_EQ(alerta->text(), QString::fromUtf8(c.titulo)) << c.caso;
        EXPECT_EQ(alerta->informativeText(), QString::fromUtf8(c.mensaje)) << c.caso;
        EXPECT_TRUE(alerta->isVisible()) << c.caso;
        alerta->buttons().first()->click();
        // The alert must be gone before the next case, or that case could find this one's and
        // compare the wrong text.
        ASSERT_TRUE(esperarQue([&] { return !conexion()->alertaVoz(); })) << c.caso;
        // The engine was made but created no file, so there is nothing to delete and nothing for
        // the queue to send.
        EXPECT_TRUE(motor->archivos.isEmpty()) << c.caso;
        EXPECT_TRUE(grabados().isEmpty()) << c.caso;
        EXPECT_TRUE(cola.envios().isEmpty()) << c.caso;
        EXPECT_FALSE(sa.vista->grabando()) << c.caso;   // the composer is back
    }
}

TEST_F(Voz, UnaNotaDemasiadoCortaNoSeEnviaYLaAlertaLoDice)
{
    ASSERT_TRUE(sa.abrir("c1"));
    sa.vista->show();
    conexion()->fabricaMotor = [this] {
        auto m = std::make_unique<MotorDePrueba>(&pasos);
        // The send button goes by the recorder's clock and the refusal by the sound in the file.
        // With 0.02 s of sound the button still comes on after a second, and it is the sending
        // that finds the note too short.
        m->duraciones = {0.02};   // the file holds 20 ms of sound
        motor = m.get();
        return m;
    };
    sa.vista->grabarNotaVoz();
    BarraGrabacionVoz *barra = conexion()->barraVoz();
    ASSERT_TRUE(barra);
    ASSERT_TRUE(esperarQue([&] { return barra->botonEnviar()->activo(); }));
    QTest::mouseClick(barra->botonEnviar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return conexion()->alertaVoz() != nullptr; }));
    EXPECT_EQ(conexion()->alertaVoz()->text(), QStringLiteral("La nota de voz es demasiado corta"));
    EXPECT_EQ(conexion()->alertaVoz()->informativeText(),
              QStringLiteral("Mantén la grabación al menos un segundo antes de enviarla."));
    // A note that is too short is not kept for another try: the bar closes and the segment is
    // deleted, unlike in the next test, where saving fails.
    ASSERT_TRUE(esperarQue([&] { return !conexion()->barraVoz(); }));
    EXPECT_FALSE(sa.vista->grabando());
    EXPECT_TRUE(cola.envios().isEmpty());
    EXPECT_TRUE(grabados().isEmpty());
    // Answers the alert so that it is not left open when the test ends.
    conexion()->alertaVoz()->buttons().first()->click();
}

// A failed join is told in the bar's own line and not in an alert, and it must neither close the
// bar nor delete the segment, because the recording on disk is still the user's only copy.
TEST_F(Voz, SiNoSePuedeGuardarLaBarraLoDiceYNadaSePierde)
{
    ASSERT_TRUE(sa.abrir("c1"));
    sa.vista->show();
    conexion()->fabricaMotor = [this] {
        auto m = std::make_unique<MotorDePrueba>(&pasos);
        m->sonido = false;   // segments no decoder reads: the join fails
        motor = m.get();
        return m;
    };
    sa.vista->grabarNotaVoz();
    BarraGrabacionVoz *barra = conexion()->barraVoz();
    ASSERT_TRUE(barra);
    // The engine's missing sound does not hold the button back: the failure shows up when the
    // segments are read on sending.
    ASSERT_TRUE(esperarQue([&] { return barra->botonEnviar()->activo(); }));
    QTest::mouseClick(barra->botonEnviar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return barra->aviso() == QStringLiteral("No se pudo guardar la nota de voz."); }));
    EXPECT_EQ(barra->tipoAviso(), QStringLiteral("error"));
    EXPECT_EQ(conexion()->barraVoz(), barra);   // the bar stays: the note can still be discarded
    EXPECT_TRUE(cola.envios().isEmpty());
    EXPECT_EQ(grabados().size(), 1);              // the segment is kept
    // Discarding still works after the failure, and this time the kept segment is deleted.
    barra->botonDescartar()->click();
    ASSERT_TRUE(esperarQue([&] { return !conexion()->barraVoz(); }));
    EXPECT_TRUE(grabados().isEmpty());
}

namespace {

// What the bar shows in one moment of a recording.
struct VistaBarra {
    // Names the moment in each failure message, since one test checks many of them.
    const char *momento;
    bool punto;          // the status dot
    bool escuchar;       // the listen button in its place
    // Compared only when the listen button is shown; otherwise it can stay empty. The same goes
    // for simboloPausa and the pause button.
    QString ayudaEscuchar;
    bool pausa;          // the pause/resume button
    QString simboloPausa;
    QString tiempo;
    QString nombreTiempo;
    // Empty when the warning line must be hidden.
    QString aviso;
};

// Expectations and not assertions, so that a wrong moment reports all its differences at once and
// the test goes on to the next.
void comprobar(const BarraGrabacionVoz &barra, const VistaBarra &v)
{
    EXPECT_EQ(barra.indicador()->isVisible(), v.punto) << v.momento;
    EXPECT_EQ(barra.botonEscuchar()->isVisible(), v.escuchar) << v.momento;
    if (v.escuchar) {
        // The tooltip and the accessible name must change together, or a screen reader would
        // announce the opposite action.
        EXPECT_EQ(barra.botonEscuchar()->toolTip(), v.ayudaEscuchar) << v.momento;
        EXPECT_EQ(barra.botonEscuchar()->accessibleName(), v.ayudaEscuchar) << v.momento;
    }
    EXPECT_EQ(barra.botonPausa()->isVisible(), v.pausa) << v.momento;
    if (v.pausa) {
        // The button keeps its symbol's name in a property, which can be compared without looking
        // at pixels.
        EXPECT_EQ(barra.botonPausa()->property("simbolo").toString(), v.simboloPausa) << v.momento;
    }
    EXPECT_EQ(barra.tiempo()->text(), v.tiempo) << v.momento;
    EXPECT_EQ(barra.tiempo()->accessibleName(), v.nombreTiempo) << v.momento;
    EXPECT_EQ(barra.aviso(), v.aviso) << v.momento;
    // The line is visible exactly when it has text, so an empty warning takes no room in the bar.
    EXPECT_EQ(barra.lineaAviso()->isVisible(), !v.aviso.isEmpty()) << v.momento;
}

void capturar(BarraGrabacionVoz &barra, const QString &nombre)
{
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        // Turns the event loop for a moment so the change of appearance reaches the bar before it
        // is drawn.
        QTest::qWait(30);
        EXPECT_FALSE(capturarPng(&barra, nombre + (oscuro ? "_oscuro" : "_claro")).isEmpty());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

} // namespace

TEST(NotaVoz, LaBarraSigueLasFasesYLaEscucha)
{
    // The recorder and its bar alone, without a conversation. The order of the declarations
    // matters: locals are destroyed in reverse, so the bar goes before the recorder it refers to,
    // and the recorder before the clock and the voice it was given.
    QTemporaryDir dir;
    RelojFalso reloj;
    JugadoresDePrueba jugadores;
    TaVozEnCurso voz;
    auto m = std::make_unique<MotorDePrueba>();
    // The sound of the first two segments, matching the 2000 and 1000 ms the clock is moved while
    // each is recorded.
    m->duraciones = {2.0, 1.0};
    TaGrabadorVoz g(dir.filePath(QStringLiteral("grabaciones")), std::move(m), nullptr, reloj);
    g.fijarVoz(&voz);
    int descartes = 0;
    // The bar is given what to do on discarding, counted here; the last argument stays empty
    // because this test does not send.
    BarraGrabacionVoz barra(g, [&] { ++descartes; }, {});
    barra.resize(560, barra.sizeHint().height());
    barra.show();
    const QString escuchar = QStringLiteral("Escuchar lo grabado");
    const QString pausarEscucha = QStringLiteral("Pausar la escucha");
    const QString grabado = QStringLiteral("Tiempo grabado");
    const QString pausaCorta = QStringLiteral("En pausa. Toca el micrófono para seguir grabando.");
    const QString pausaEscuchable = QStringLiteral("En pausa. Escúchala con ▶, sigue grabando con el micrófono, o envíala.");

    ASSERT_TRUE(g.empezar());
    reloj.avanzar(2000);
    // Moving the false clock does not repaint the label by itself, so the bar is given time to
    // read the recorder again.
    ASSERT_TRUE(esperarQue([&] { return barra.tiempo()->text() == QStringLiteral("0:02"); }));
    comprobar(barra, {"grabando", true, false, {}, true, QStringLiteral("pause.fill"), QStringLiteral("0:02"), grabado, {}});
    capturar(barra, QStringLiteral("barra_voz_grabando"));

    // Paused: a note of one segment is listened to as it is, so the listen button takes the dot's
    // place as soon as the segment is on disk.
    g.alternarPausa();
    ASSERT_TRUE(esperarQue([&] { return g.puedeEscuchar(); }));
    comprobar(barra, {"en pausa", false, true, escuchar, true, QStringLiteral("mic.fill"), QStringLiteral("0:02"), grabado, pausaEscuchable});
    EXPECT_EQ(barra.tipoAviso(), QStringLiteral("guia"));
    capturar(barra, QStringLiteral("barra_voz_pausa"));

    // The listen button is the company's solid colour; its play symbol covers the centre, the
    // pause symbol leaves it in the button's colour.
    const std::optional<quint32> marca = TaAutorizacion::compartida().colorMarca();
    const QColor solido = TaColor::marcaSolida(marca ? std::optional<qint64>(*marca) : std::nullopt).actual();
    // The grabbed image is in device pixels, so the point is scaled: at a ratio of 2, {4, 14} is
    // read at {8, 28}.
    auto pixel = [&](QPoint p) { return barra.botonEscuchar()->grab().toImage().pixelColor(p * barra.botonEscuchar()->devicePixelRatioF()); };
    auto cerca = [](const QColor &a, const QColor &b) {
        // The three channel differences are added up, and a sum under 24 passes, which leaves room
        // for smoothed edges.
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
    };
    EXPECT_TRUE(cerca(pixel({4, 14}), solido)) << pixel({4, 14}).name().toStdString();
    EXPECT_TRUE(cerca(pixel({14, 14}), Qt::white)) << pixel({14, 14}).name().toStdString();

    // Listening: the time is the playback position.
    QTest::mouseClick(barra.botonEscuchar(), Qt::LeftButton);
    ASSERT_TRUE(g.preescuchando());
    JugadorDePrueba *j = jugadores.ultimo();
    ASSERT_TRUE(j);
    // At 1300 ms the bar must say 0:01, not the 0:02 recorded, which shows that the label has
    // changed source.
    j->fijarPosicion(1300);
    comprobar(barra, {"escuchando", false, true, pausarEscucha, true, QStringLiteral("mic.fill"), QStringLiteral("0:01"), QStringLiteral("Escuchando"), pausaEscuchable});
    // The centre falls in the gap between the two strokes of the pause symbol, so the button's own
    // colour shows there.
    EXPECT_TRUE(cerca(pixel({14, 14}), solido)) << pixel({14, 14}).name().toStdString();
    capturar(barra, QStringLiteral("barra_voz_escuchando"));
    QTest::mouseClick(barra.botonEscuchar(), Qt::LeftButton);
    EXPECT_FALSE(g.preescuchando());
    // Pausing the playback brings back the recorded length, 0:02, and not the position where it
    // stopped.
    comprobar(barra, {"escucha en pausa", false, true, escuchar, true, QStringLiteral("mic.fill"), QStringLiteral("0:02"), grabado, pausaEscuchable});

    // Recording again, then stopped at the maximum: listen button, no pause, the reason in red.
    barra.botonPausa()->click();
    EXPECT_EQ(g.fase(), TaGrabadorVoz::Fase::grabando);
    // A new segment adds to the time already recorded, so the label goes on from 0:02 instead of
    // starting at zero.
    comprobar(barra, {"grabando otra vez", true, false, {}, true, QStringLiteral("pause.fill"), QStringLiteral("0:02"), grabado, {}});
    // Paused after a resume: the dot and the short guidance while the two segments are joined.
    reloj.avanzar(1000);
    barra.botonPausa()->click();
    // Checked right after the click, with no wait, to catch the bar before the joined note is
    // ready. The time is already 2 + 1 = 3 seconds.
    comprobar(barra, {"en pausa, uniendo", true, false, {}, true, QStringLiteral("mic.fill"), QStringLiteral("0:03"), grabado, pausaCorta});
    ASSERT_TRUE(esperarQue([&] { return g.puedeEscuchar(); }));
    barra.botonPausa()->click();
    EXPECT_EQ(g.fase(), TaGrabadorVoz::Fase::grabando);
    // Three seconds are already recorded, so a whole maximum more goes past the limit: the time
    // must stop at 5:00 and not show 5:03.
    reloj.avanzar(qint64(TaGrabadorVoz::kTopeSegundos * 1000));
    // Both conditions are needed: the recording stops first, and the listen button appears once
    // the segments are joined.
    ASSERT_TRUE(esperarQue([&] { return g.fase() == TaGrabadorVoz::Fase::detenida && g.puedeEscuchar(); }));
    comprobar(barra, {"detenida", false, true, escuchar, false, {}, QStringLiteral("5:00"), grabado,
                      QStringLiteral("Se alcanzó el máximo de 5 minutos. Envía la nota o descártala.")});
    EXPECT_EQ(barra.tipoAviso(), QStringLiteral("error"));
    capturar(barra, QStringLiteral("barra_voz_detenida"));

    // Discarding goes to the owner, which discards the recording.
    barra.botonDescartar()->click();
    EXPECT_EQ(descartes, 1);
    // The bar only reported the click, so the test does the owner's part. The bar must then follow
    // the recorder back to its resting state, with the time at zero and no pause button.
    g.cancelar();
    comprobar(barra, {"inactiva", true, false, {}, false, {}, QStringLiteral("0:00"), grabado, {}});
}

TEST_F(Voz, CerrarLaConversacionDetieneLaGrabacionYLaDescarta)
{
    ASSERT_TRUE(sa.abrir("c1"));
    sa.vista->show();
    sa.vista->grabarNotaVoz();
    ASSERT_TRUE(conexion()->barraVoz());
    const QString archivo = motor->archivos.value(0);
    ASSERT_TRUE(QFile::exists(archivo));
    // Another area shown (or a sign-out): the window closes the conversation.
    sa.vista->cerrar();
    // No wait before these checks: when cerrar returns, the recording is already aborted and its
    // file deleted. Only the bar may go later.
    EXPECT_FALSE(sa.vista->grabando());
    EXPECT_EQ(pasos, (QStringList{"empezar", "abortar"}));
    EXPECT_FALSE(QFile::exists(archivo));
    ASSERT_TRUE(esperarQue([&] { return !conexion()->barraVoz(); }));
    EXPECT_TRUE(cola.envios().isEmpty());
}

TEST_F(Voz, LaNotaEnviadaCitandoLlevaLaCita)
{
    entrarBea();
    ASSERT_TRUE(esperarQue([&] { return sa.abrir("c1"); }));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/m1", mensaje(1, bea, "¿Llegas a las cinco?")));
    sa.vista->show();
    // Citar takes a message from the view, so m1 has to be on the screen first.
    ASSERT_TRUE(esperarQue([&] { return sa.vista->visibles().size() == 1; }));
    // The quote is set before the recording starts and must last through it until the note is
    // sent.
    sa.vista->citar(sa.vista->visibles().first());
    sa.vista->grabarNotaVoz();
    BarraGrabacionVoz *barra = conexion()->barraVoz();
    ASSERT_TRUE(barra);
    ASSERT_TRUE(esperarQue([&] {
        motor->fuente.empujar(cuadrada(0.1));
        return barra->botonEnviar()->activo();
    }));
    QTest::mouseClick(barra->botonEnviar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !conexion()->barraVoz(); }));
    // The sent note took the quote with it, so the next message does not carry it too.
    EXPECT_FALSE(sa.vista->citando());
    // Bea opens the chat after the sending, so the quote must reach her with the stored message.
    ASSERT_TRUE(sb.abrir("c1"));
    std::optional<Mensaje> nota;
    ASSERT_TRUE(esperarQue([&] {
        for (const Mensaje &m : sb.vista->visibles())
            if (m.tipo == QLatin1String("audio") && !m.url.isEmpty())
                nota = m;
        return nota.has_value();
    }, 15000));
    // An assertion, because the next line reads through the quote.
    ASSERT_TRUE(nota->cita);
    EXPECT_EQ(nota->cita->id, QStringLiteral("m1"));
}

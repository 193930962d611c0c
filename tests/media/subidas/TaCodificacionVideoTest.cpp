// Re-encoding a chat video before its upload: the plan from what a file measures, and the encode
// of a generated 1080p video on a worker thread, with its cancel and its watchdog.
#include "media/subidas/TaCodificacionVideo.h"
#include "support/ClienteDePrueba.h"
#include "support/VideoDePrueba.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace TaVideoLocal;

// Covers both halves of preparing a video: deciding whether to re-encode it, and doing so. medir
// reads a file into a Medida, planDe turns that into a Plan or into nothing when no encode is due,
// and TaCompresorVideo::comprimir carries the plan out as a task that the tests wait for. The
// decision is tested with plain numbers, the encode with generated videos. Runs that fail or are
// cancelled are judged by their fallo and by what remains in the output folder.
TEST(TaVideoLocal, Plan)
{
    // A Medida holds width, height, frames per second, bit rate and duration. The long side is
    // brought down to 1280, so 1920x1080 is scaled by 2/3 to 1280x720, and upright videos
    // likewise. A known rate below 2,000,000 is kept, as in the 60 fps row; an unknown one, given
    // as 0, gets the full 2,000,000.
    const struct {
        const char *caso;
        Medida m;
        std::optional<Plan> plan;
    } casos[] = {
        {"cabe: sin recodificar", {1280, 720, 30, 2'000'000, 10}, std::nullopt},
        {"dentro de la holgura", {640, 480, 30, 2'500'000, 10}, std::nullopt},
        {"ritmo desconocido: recodificar", {640, 480, 30, 0, 10}, Plan{640, 480, 30, 2'000'000, 128'000}},
        {"1080p a 1280", {1920, 1080, 30, 8'000'000, 10}, Plan{1280, 720, 30, 2'000'000, 128'000}},
        {"vertical", {1080, 1920, 60, 8'000'000, 10}, Plan{720, 1280, 30, 2'000'000, 128'000}},
        {"60 fps", {1280, 720, 60, 1'000'000, 10}, Plan{1280, 720, 30, 1'000'000, 128'000}},
        {"sin tamaño", {0, 0, 30, 1, 1}, std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(planDe(c.m), c.plan) << c.caso;
}

TEST(TaCompresorVideo, RecodificaUn1080pAH264)
{
    QTemporaryDir dir;
    const QString origen = dir.filePath("origen.mkv");
    ASSERT_TRUE(escribirVideo(origen.toStdString(), 1920, 1080, 2));
    const std::optional<Medida> m = medir(origen);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ancho, 1920);
    EXPECT_EQ(m->alto, 1080);
    const std::optional<Plan> plan = planDe(*m);
    ASSERT_TRUE(plan);
    TaCompresorVideo compresor;
    // Connected before the encode starts, so that no early progress signal is missed.
    QSignalSpy avances(&compresor, &TaCompresorVideo::progreso);
    const TaCompresorVideo::Resultado r =
        esperarTarea(compresor.comprimir(origen, dir.filePath("tandelo-video"), *plan));
    ASSERT_TRUE(r.archivo) << (r.fallo ? int(*r.fallo) : -1);
    EXPECT_TRUE(QFileInfo(*r.archivo).absolutePath().startsWith(dir.filePath("tandelo-video")));
    // Neither the group nor other users may read the folder while it holds a private video.
    EXPECT_EQ(QFileInfo(dir.filePath("tandelo-video")).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    const std::optional<Medida> salida = medir(*r.archivo);
    ASSERT_TRUE(salida);
    EXPECT_EQ(salida->ancho, 1280);
    EXPECT_EQ(salida->alto, 720);
    EXPECT_NEAR(salida->duracion, 2.0, 0.3);
    EXPECT_GT(compresor.fraccion(), 0.5);   // progress followed the source's time
    EXPECT_GE(avances.count(), 1);
}

TEST(TaCompresorVideo, CancelarYSinImagen)
{
    QTemporaryDir dir;
    const QString origen = dir.filePath("origen.mkv");
    ASSERT_TRUE(escribirVideo(origen.toStdString(), 1920, 1080, 3));
    const QString carpeta = dir.filePath("tandelo-video");
    {
        TaCompresorVideo compresor;
        auto tarea = compresor.comprimir(origen, carpeta, *planDe(*medir(origen)));
        // Cancelled at once, before the test runs the event loop again; the task must still
        // finish, and with cancelado as its reason.
        compresor.cancelar();
        const TaCompresorVideo::Resultado r = esperarTarea(std::move(tarea));
        EXPECT_FALSE(r.archivo);
        EXPECT_EQ(r.fallo, TaCompresorVideo::Fallo::cancelado);
        EXPECT_TRUE(QDir(carpeta).entryList(QDir::Files).isEmpty());   // nothing left behind
    }
    {
        // The watchdog: no progress within its limit stops the encode.
        TaCompresorVideo compresor;
        compresor.fijarAtasco(0);
        const TaCompresorVideo::Resultado r = esperarTarea(compresor.comprimir(origen, carpeta, *planDe(*medir(origen))));
        if (!r.archivo) {   // a very fast machine may finish before the first watch
            EXPECT_EQ(r.fallo, TaCompresorVideo::Fallo::atascado);
        }
        // One file may remain if the encode won the race, and none if it was stopped.
        EXPECT_TRUE(QDir(carpeta).entryList(QDir::Files).size() <= (r.archivo ? 1 : 0));
    }
    {
        // Not a video at all.
        QFile f(dir.filePath("texto.mp4"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no soy un vídeo");
        f.close();
        EXPECT_FALSE(medir(f.fileName()));
        TaCompresorVideo compresor;
        // The plan is written by hand because medir gives nothing here for planDe to work on.
        const TaCompresorVideo::Resultado r = esperarTarea(compresor.comprimir(f.fileName(), carpeta, Plan{640, 360, 30, 1'000'000, 128'000}));
        EXPECT_FALSE(r.archivo);
        EXPECT_TRUE(r.fallo == TaCompresorVideo::Fallo::codec || r.fallo == TaCompresorVideo::Fallo::sinImagen);
    }
}


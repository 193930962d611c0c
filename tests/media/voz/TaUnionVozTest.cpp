// Joining the segments of a voice note: the joined file lasts the sum of its segments, in both
// kinds a recording writes (Ogg Opus, AAC in .m4a), with segments of other rates and channel
// counts, with a segment that cannot be read left out, and never leaves a file when it fails.
#include "media/voz/TaOndaVoz.h"
#include "media/voz/TaUnionVoz.h"
#include "support/AudioDePrueba.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

struct Tramo {
    double segundos;
    int frecuencia = 48000;
    int canales = 1;
};

// Writes the segments into `dir` as "tramo-N.<ext>"; their paths.
QStringList escribirTramos(const QTemporaryDir &dir, const QString &ext, const std::vector<Tramo> &tramos)
{
    QStringList r;
    for (size_t i = 0; i < tramos.size(); ++i) {
        const QString ruta = dir.filePath(QStringLiteral("tramo-%1.%2").arg(i).arg(ext));
        if (!escribirAudio(QFile::encodeName(ruta).toStdString(), tramos[i].segundos, tramos[i].frecuencia,
                           tramos[i].canales))
            return {};
        r << ruta;
    }
    return r;
}

} // namespace

TEST(TaUnionVoz, DuraLaSumaDeSusTramos)
{
    const struct {
        const char *caso;
        const char *ext;
        std::vector<Tramo> tramos;
    } casos[] = {
        {"ogg, uno", "ogg", {{1.0}}},
        {"ogg, dos", "ogg", {{1.0}, {0.5}}},
        {"ogg, tres", "ogg", {{1.0}, {0.5}, {0.75}}},
        {"m4a, uno", "m4a", {{1.0}}},
        {"m4a, dos", "m4a", {{1.0}, {0.5}}},
        {"m4a, tres", "m4a", {{1.0}, {0.5}, {0.75}}},
        {"ogg, otra frecuencia y estéreo", "ogg", {{0.6}, {0.8, 16000, 1}, {0.4, 48000, 2}}},
        {"m4a, otra frecuencia y estéreo", "m4a", {{0.6, 44100}, {0.8, 22050}, {0.4, 48000, 2}}},
    };
    for (const auto &c : casos) {
        QTemporaryDir dir;
        const QStringList tramos = escribirTramos(dir, QString::fromLatin1(c.ext), c.tramos);
        ASSERT_EQ(tramos.size(), qsizetype(c.tramos.size())) << c.caso;
        const double suma = std::accumulate(c.tramos.begin(), c.tramos.end(), 0.0,
                                            [](double s, const Tramo &t) { return s + t.segundos; });
        const QString destino = dir.filePath(QStringLiteral("nota.%1").arg(QString::fromLatin1(c.ext)));
        ASSERT_TRUE(TaUnionVoz::unir(tramos, destino)) << c.caso;
        const std::optional<double> d = TaUnionVoz::duracion(destino);
        ASSERT_TRUE(d) << c.caso;
        EXPECT_NEAR(*d, suma, 0.05) << c.caso;
        // The tone sounds all along: no silent gap where two segments meet. The waveform's
        // steps are about 10 ms; the last 40 ms are left out (the decoder used for the waveform
        // plays the encoder's end padding as silence).
        const int pasos = 180;
        const std::optional<QList<float>> onda = TaOndaVoz::medir(destino, pasos);
        ASSERT_TRUE(onda) << c.caso;
        const int cola = int(std::ceil(0.04 * pasos / suma)) + 1;
        EXPECT_GT(*std::min_element(onda->begin() + 1, onda->end() - cola), 0.2f) << c.caso;
        // The segments stay: the recorder deletes them when it is done with them.
        for (const QString &t : tramos)
            EXPECT_TRUE(QFile::exists(t)) << c.caso;
    }
}

TEST(TaUnionVoz, UnTramoIlegibleQuedaFueraYSinAudioNoHayNota)
{
    QTemporaryDir dir;
    QStringList tramos = escribirTramos(dir, QStringLiteral("ogg"), {{1.0}, {0.5}});
    ASSERT_EQ(tramos.size(), 2);
    // A stretch left unfinished when the input failed.
    const QString roto = dir.filePath("roto.ogg");
    QFile f(roto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("OggS a medias");
    f.close();
    tramos.insert(1, roto);
    const QString destino = dir.filePath("nota.ogg");
    ASSERT_TRUE(TaUnionVoz::unir(tramos, destino));
    EXPECT_NEAR(TaUnionVoz::duracion(destino).value_or(0), 1.5, 0.05);

    const struct {
        const char *caso;
        QStringList tramos;
    } fallos[] = {
        {"ninguno", {}},
        {"ninguno legible", {roto}},
        {"no existe", {dir.filePath("no-esta.ogg")}},
    };
    for (const auto &c : fallos) {
        const QString salida = dir.filePath("fallida.ogg");
        EXPECT_FALSE(TaUnionVoz::unir(c.tramos, salida)) << c.caso;
        EXPECT_FALSE(QFile::exists(salida)) << c.caso;
    }

    // Asked to stop: no note, nothing left behind.
    const std::atomic<bool> parar{true};
    const QString parada = dir.filePath("parada.ogg");
    EXPECT_FALSE(TaUnionVoz::unir({tramos[0], tramos[2]}, parada, &parar));
    EXPECT_FALSE(QFile::exists(parada));
}

// A note of one segment is rewritten without re-encoding and the rewrite kept only when it is the
// same sound in fewer bytes: a segment carrying 64 KB of padding after its sound loses it; one
// already tight stays as it is; an existing destination or an unreadable segment keep the
// segment. Exactly one of the two files is left.
TEST(TaUnionVoz, SinRellenoGuardaElMenorQueSuenaIgual)
{
    QTemporaryDir dir;
    const auto conRelleno = [&](const QString &nombre) {
        const QString r = escribirTramos(dir, QStringLiteral("m4a"), {{1.5}}).value(0);
        const QString ruta = dir.filePath(nombre);
        EXPECT_TRUE(QFile::rename(r, ruta));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::Append));
        // A "free" box: players skip it, the rewrite leaves it out.
        QByteArray caja(64 * 1024, '\0');
        const quint32 n = quint32(caja.size());
        caja[0] = char(n >> 24), caja[1] = char(n >> 16), caja[2] = char(n >> 8), caja[3] = char(n);
        caja.replace(4, 4, "free");
        f.write(caja);
        return ruta;
    };
    const QString gordo = conRelleno(QStringLiteral("gordo.m4a"));
    const qint64 antes = QFileInfo(gordo).size();
    const QString salida = dir.filePath(QStringLiteral("nota-1.m4a"));
    EXPECT_EQ(TaUnionVoz::sinRelleno(gordo, salida), salida);
    EXPECT_FALSE(QFile::exists(gordo));
    EXPECT_LT(QFileInfo(salida).size(), antes - 60 * 1024);
    EXPECT_NEAR(TaUnionVoz::duracion(salida).value_or(0), 1.5, 0.05);

    // Rewriting the rewrite gains nothing: the input stays.
    const QString otra = dir.filePath(QStringLiteral("nota-2.m4a"));
    EXPECT_EQ(TaUnionVoz::sinRelleno(salida, otra), salida);
    EXPECT_TRUE(QFile::exists(salida));
    EXPECT_FALSE(QFile::exists(otra));

    // The destination taken, or the same file: nothing is written.
    const QString segundo = conRelleno(QStringLiteral("segundo.m4a"));
    EXPECT_EQ(TaUnionVoz::sinRelleno(segundo, salida), segundo);
    EXPECT_EQ(TaUnionVoz::sinRelleno(segundo, segundo), segundo);
    EXPECT_TRUE(QFile::exists(segundo));

    QFile roto(dir.filePath(QStringLiteral("roto.m4a")));
    ASSERT_TRUE(roto.open(QIODevice::WriteOnly));
    roto.write("no es audio");
    roto.close();
    const QString nada = dir.filePath(QStringLiteral("nota-3.m4a"));
    EXPECT_EQ(TaUnionVoz::sinRelleno(roto.fileName(), nada), roto.fileName());
    EXPECT_TRUE(QFile::exists(roto.fileName()));
    EXPECT_FALSE(QFile::exists(nada));
}

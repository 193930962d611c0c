// The device's transcriber: which model serves which locale (folders of the app and Debian's US
// English), the 16 kHz mono pieces FFmpeg gives the engine, a cancel seen between pieces, the
// addresses it refuses without fetching anything, the failures of the engine, and PocketSphinx
// itself on an English phrase spoken by espeak-ng.
#include "media/TaAudio16k.h"
#include "media/TaModeloVoz.h"
#include "media/TaMotorVoz.h"
#include "media/TaTranscriptorLocal.h"
#include "support/AudioDePrueba.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

std::string s(const QString &t) { return t.toStdString(); }

// A model folder with its three parts (`acustico` a sub-folder with mdef).
void modelo(const QString &carpeta, const QString &acustico = QStringLiteral("am"), const QString &dic = QStringLiteral("x.dict"),
            const QString &lm = QStringLiteral("x.lm.bin"))
{
    QDir().mkpath(carpeta + u'/' + acustico);
    for (const QString &f : {acustico + QStringLiteral("/mdef"), dic, lm}) {
        if (f.isEmpty())
            continue;
        QDir().mkpath(QFileInfo(carpeta + u'/' + f).path());
        QFile a(carpeta + u'/' + f);
        EXPECT_TRUE(a.open(QIODevice::WriteOnly));
    }
}

// An engine that counts what it is given and can refuse.
struct Contador : TaMotorVoz {
    bool cargar = true;
    bool analizar = true;
    std::size_t piezas = 0, muestras = 0, mayor = 0;
    std::function<void()> alTomar;
    bool empezar(const TaModeloVoz &) override { return cargar; }
    bool tomar(const std::int16_t *, std::size_t n) override
    {
        ++piezas;
        muestras += n;
        mayor = std::max(mayor, n);
        if (alTomar)
            alTomar();
        return analizar;
    }
    std::optional<QString> terminar() override { return analizar ? std::optional<QString>(QStringLiteral("  hola  ")) : std::nullopt; }
};

bool vacia(const QString &carpeta)
{
    return QDir(carpeta).isEmpty(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(TaModeloVoz, CadaIdiomaTomaSuCarpeta)
{
    QTemporaryDir dir;
    const QString modelos = dir.filePath(QStringLiteral("modelos"));
    modelo(modelos + QStringLiteral("/es"));
    modelo(modelos + QStringLiteral("/pt-br"), QStringLiteral("model_parameters/voz"), QStringLiteral("etc/pt.dic"),
           QStringLiteral("etc/pt.lm"));
    modelo(modelos + QStringLiteral("/fr"), QStringLiteral("am"), QStringLiteral("fr.dict"), QString()); // no language model
    modelo(modelos + QStringLiteral("/de"), QStringLiteral("am"), QStringLiteral("de.dict"), QStringLiteral("de-phone.lm.bin"));
    const QString ingles = dir.filePath(QStringLiteral("sistema/en-us"));
    modelo(ingles, QStringLiteral("en-us"), QStringLiteral("cmudict-en-us.dict"), QStringLiteral("en-us.lm.bin"));

    const struct {
        const char *caso;
        QList<QLocale> locales;
        QString ingles;
        std::optional<QString> idioma;
    } casos[] = {
        {"español de México: la carpeta del idioma", {QLocale(QLocale::Spanish, QLocale::Mexico)}, ingles, QStringLiteral("es")},
        {"portugués de Brasil, en subcarpetas", {QLocale(QLocale::Portuguese, QLocale::Brazil)}, ingles, QStringLiteral("pt-br")},
        {"portugués de Portugal no tiene", {QLocale(QLocale::Portuguese, QLocale::Portugal)}, ingles, std::nullopt},
        {"francés sin modelo de lenguaje", {QLocale(QLocale::French, QLocale::France)}, ingles, std::nullopt},
        {"alemán con solo el de fonemas", {QLocale(QLocale::German, QLocale::Germany)}, ingles, std::nullopt},
        {"inglés: el de Debian", {QLocale(QLocale::English, QLocale::UnitedKingdom)}, ingles, QStringLiteral("en-us")},
        {"inglés sin el de Debian", {QLocale(QLocale::English, QLocale::UnitedStates)}, QString(), std::nullopt},
        {"el primero que tiene gana", {QLocale(QLocale::French), QLocale(QLocale::Spanish), QLocale(QLocale::English)}, ingles,
         QStringLiteral("es")},
        {"locale C", {QLocale::c()}, ingles, std::nullopt},
        {"ninguno", {}, ingles, std::nullopt},
    };
    for (const auto &c : casos) {
        const auto m = TaModeloVoz::elegir(c.locales, modelos, c.ingles);
        EXPECT_EQ(m ? std::optional<QString>(m->idioma) : std::nullopt, c.idioma) << c.caso;
    }
    const auto pt = TaModeloVoz::elegir({QLocale(QLocale::Portuguese, QLocale::Brazil)}, modelos, {});
    ASSERT_TRUE(pt);
    EXPECT_TRUE(pt->acustico.endsWith(QLatin1String("pt-br/model_parameters/voz")));
    EXPECT_TRUE(pt->diccionario.endsWith(QLatin1String("etc/pt.dic")));
    EXPECT_TRUE(pt->lenguaje.endsWith(QLatin1String("etc/pt.lm")));
    EXPECT_EQ(TaModeloVoz::nombres(QLocale(QLocale::Spanish, QLocale::Spain)), (QStringList{"es-es", "es"}));
}

// FFmpeg turns any note into 16 kHz mono pieces of a quarter of a second; a stop is seen within
// one piece; a file without audio is unreadable.
TEST(TaAudio16k, PiezasDe16kHzYParadaEntrePiezas)
{
    QTemporaryDir dir;
    for (const auto &[ext, frecuencia, canales] : {std::tuple{"m4a", 44100, 1}, std::tuple{"ogg", 48000, 2}}) {
        const QString ruta = dir.filePath(QStringLiteral("nota.") + ext);
        ASSERT_TRUE(escribirAudio(s(ruta), 2.0, frecuencia, canales));
        std::size_t muestras = 0, mayor = 0;
        EXPECT_EQ(TaAudio16k::leer(ruta,
                                   [&](const std::int16_t *, std::size_t n) {
                                       muestras += n;
                                       mayor = std::max(mayor, n);
                                       return true;
                                   }),
                  TaAudio16k::Fin::bien)
            << ext;
        EXPECT_NEAR(double(muestras) / 16000.0, 2.0, 0.08) << ext;
        EXPECT_EQ(mayor, std::size_t(TaAudio16k::kPieza)) << ext;

        std::atomic<bool> parar = false;
        int piezas = 0;
        EXPECT_EQ(TaAudio16k::leer(ruta,
                                   [&](const std::int16_t *, std::size_t) {
                                       if (++piezas == 3)
                                           parar = true;
                                       return true;
                                   },
                                   &parar),
                  TaAudio16k::Fin::parado)
            << ext;
        EXPECT_EQ(piezas, 3) << ext;
    }
    QFile texto(dir.filePath(QStringLiteral("nota.txt")));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("no es audio");
    texto.close();
    EXPECT_EQ(TaAudio16k::leer(texto.fileName(), [](const std::int16_t *, std::size_t) { return true; }),
              TaAudio16k::Fin::ilegible);
}

// The worker's part: the copy it makes is always deleted; a cancel between pieces ends it as
// cancelled; the engine's failures and an unreadable file have their texts.
TEST(TaTranscriptorLocal, AnalizarBorraSuCopiaYVeLaCancelacion)
{
    QTemporaryDir dir;
    const QString nota = dir.filePath(QStringLiteral("nota.m4a"));
    ASSERT_TRUE(escribirAudio(s(nota), 3.0, 44100));
    const QString temporal = dir.filePath(QStringLiteral("transcripcion"));
    const TaModeloVoz m;

    Contador bien;
    auto r = TaTranscriptorLocal::analizar(nota, temporal, m, bien);
    EXPECT_EQ(r.fin, TaResultadoTranscripcion::Fin::texto);
    EXPECT_EQ(r.texto, QStringLiteral("hola"));
    EXPECT_NEAR(double(bien.muestras) / 16000.0, 3.0, 0.08);
    EXPECT_TRUE(vacia(temporal));
    EXPECT_EQ(QFileInfo(temporal).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    std::atomic<bool> parar = false;
    Contador cancelado;
    cancelado.alTomar = [&] {
        if (cancelado.piezas == 2)
            parar = true;
    };
    r = TaTranscriptorLocal::analizar(nota, temporal, m, cancelado, &parar);
    EXPECT_EQ(r.fin, TaResultadoTranscripcion::Fin::cancelado);
    EXPECT_EQ(cancelado.piezas, 2u);
    EXPECT_TRUE(vacia(temporal));

    Contador sinModelo;
    sinModelo.cargar = false;
    r = TaTranscriptorLocal::analizar(nota, temporal, m, sinModelo);
    EXPECT_EQ(r.error.mensaje, QStringLiteral("No se pudo preparar el idioma para transcribir en este aparato."));
    EXPECT_TRUE(r.error.caeAlRespaldo);
    Contador falla;
    falla.analizar = false;
    r = TaTranscriptorLocal::analizar(nota, temporal, m, falla);
    EXPECT_EQ(r.error.mensaje, QStringLiteral("No se pudo transcribir en este aparato."));
    EXPECT_EQ(falla.piezas, 1u); // stops at the first refused piece

    QFile texto(dir.filePath(QStringLiteral("nota.txt")));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("no es audio");
    texto.close();
    Contador ilegible;
    r = TaTranscriptorLocal::analizar(texto.fileName(), temporal, m, ilegible);
    EXPECT_EQ(r.error.mensaje, QStringLiteral("No se pudo transcribir el audio."));
    r = TaTranscriptorLocal::analizar(dir.filePath(QStringLiteral("no-esta.m4a")), temporal, m, ilegible);
    EXPECT_EQ(r.error.mensaje, QStringLiteral("No se pudo guardar la nota de voz para transcribirla."));
    EXPECT_TRUE(vacia(temporal));
}

// Only the storage's download addresses and files inside the app's own folders are taken;
// anything else fails at once with no request made.
TEST(TaTranscriptorLocal, DireccionesQueNoSeBajan)
{
    QTemporaryDir dir;
    const QString propia = dir.filePath(QStringLiteral("propia"));
    QDir().mkpath(propia);
    const QString dentro = propia + QStringLiteral("/nota.m4a");
    ASSERT_TRUE(escribirAudio(s(dentro), 1.0, 44100));
    const QString fuera = dir.filePath(QStringLiteral("fuera.m4a"));
    ASSERT_TRUE(QFile::copy(dentro, fuera));
    ASSERT_TRUE(QFile::link(fuera, propia + QStringLiteral("/enlace.m4a")));

    EXPECT_EQ(TaTranscriptorLocal::archivoPropio(QUrl::fromLocalFile(dentro), {propia}), QFileInfo(dentro).canonicalFilePath());
    EXPECT_TRUE(TaTranscriptorLocal::archivoPropio(QUrl::fromLocalFile(fuera), {propia}).isEmpty());
    EXPECT_TRUE(TaTranscriptorLocal::archivoPropio(QUrl::fromLocalFile(propia + QStringLiteral("/enlace.m4a")), {propia}).isEmpty());
    EXPECT_TRUE(TaTranscriptorLocal::archivoPropio(QUrl::fromLocalFile(propia + QStringLiteral("/../fuera.m4a")), {propia}).isEmpty());
    EXPECT_TRUE(TaTranscriptorLocal::archivoPropio(QUrl::fromLocalFile(propia), {propia}).isEmpty());

    TaTranscriptorLocal::Ajustes a;
    a.temporal = dir.filePath(QStringLiteral("transcripcion"));
    a.propias = {propia};
    int motores = 0;
    a.motor = [&motores] {
        ++motores;
        return std::make_unique<Contador>();
    };
    TaTranscriptorLocal t(a);
    for (const QString &url : {QStringLiteral("https://otro.ejemplo.com/o/nota.m4a"), QUrl::fromLocalFile(fuera).toString(),
                               QStringLiteral("no es una dirección"), QString()}) {
        const auto r = QCoro::waitFor(t.transcribir(url, {}, {}, nullptr));
        EXPECT_EQ(r.fin, TaResultadoTranscripcion::Fin::error) << s(url);
        EXPECT_EQ(r.error.mensaje, QStringLiteral("La nota de voz no tiene una dirección válida.")) << s(url);
    }
    EXPECT_EQ(motores, 0);
    const auto r = QCoro::waitFor(t.transcribir(QUrl::fromLocalFile(dentro).toString(), {}, {}, nullptr));
    EXPECT_EQ(r.texto, QStringLiteral("hola"));
    EXPECT_EQ(motores, 1);
    EXPECT_TRUE(QFileInfo::exists(dentro)); // the note itself stays; only the copy goes
    EXPECT_TRUE(vacia(a.temporal));
}

// PocketSphinx with Debian's US English model on a phrase spoken by espeak-ng: recognition of a
// synthetic voice is rough, so half of the phrase's key words must come out, not all of them.
TEST(TaMotorVoz, PocketSphinxOyeUnaFraseEnIngles)
{
    const auto ingles = TaModeloVoz::leer(TaModeloVoz::carpetaSistemaIngles(), QStringLiteral("en-us"));
    ASSERT_TRUE(ingles) << "Debian's pocketsphinx-en-us (scripts/install-deps) is not installed";
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("frase.wav"));
    QProcess habla;
    habla.start(QStringLiteral("espeak-ng"),
                {QStringLiteral("-v"), QStringLiteral("en-us+m1"), QStringLiteral("-s"), QStringLiteral("130"), QStringLiteral("-w"), wav,
                 QStringLiteral("hello world, please call me tomorrow morning about the project meeting")});
    ASSERT_TRUE(habla.waitForFinished(30000) && habla.exitCode() == 0) << "espeak-ng (scripts/install-deps) did not run";
    const auto motor = TaMotorVoz::pocketSphinx();
    const auto r = TaTranscriptorLocal::analizar(wav, dir.filePath(QStringLiteral("t")), *ingles, *motor);
    ASSERT_EQ(r.fin, TaResultadoTranscripcion::Fin::texto) << s(r.error.mensaje);
    int oidas = 0;
    for (const char *c : {"hello", "world", "please", "tomorrow", "morning", "about", "project", "meeting"})
        oidas += r.texto.split(u' ').contains(QLatin1String(c));
    EXPECT_GE(oidas, 4) << "heard: " << s(r.texto);
    // A model that is not one: the engine says so.
    const auto otro = TaMotorVoz::pocketSphinx();
    TaModeloVoz roto = *ingles;
    roto.lenguaje = wav;
    EXPECT_FALSE(otro->empezar(roto));
}

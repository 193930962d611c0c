// The device's transcriber: which model serves which locale (folders of the app and Debian's US
// English), that only the user's first preferred language counts, the 16 kHz mono pieces FFmpeg
// gives the engine, a cancel seen between pieces, the addresses it refuses without fetching
// anything, the failures of the engine, the confidence a result is kept with, and PocketSphinx
// itself on phrases spoken by espeak-ng.
#include "media/voz/TaAudio16k.h"
#include "media/voz/TaModeloVoz.h"
#include "media/voz/TaMotorVoz.h"
#include "media/voz/TaTranscriptorLocal.h"
#include "support/AudioDePrueba.h"
#include "support/FrasesHabladas.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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
    double confianza = 0.9;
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
    std::optional<TaOidoVoz> terminar() override
    {
        return analizar ? std::optional<TaOidoVoz>(TaOidoVoz{QStringLiteral("  hola  "), confianza}) : std::nullopt;
    }
};

bool vacia(const QString &carpeta)
{
    return QDir(carpeta).isEmpty(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The language comes from the environment the process starts with: SoloCuentaElPrimerIdioma
// starts this program again with TANDELO_IDIOMA_HIJO (the models folder) and the locale's
// variables, and the child prints what the transcriber's own choice answers.
class HijoIdioma : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QByteArray modelos = qgetenv("TANDELO_IDIOMA_HIJO");
        if (modelos.isEmpty())
            return;
        TaTranscriptorLocal::Ajustes a;
        a.modelos = QFile::decodeName(modelos);
        a.sistemaIngles = QFile::decodeName(qgetenv("TANDELO_IDIOMA_INGLES"));
        a.temporal = a.modelos + QStringLiteral("/../t");
        TaTranscriptorLocal t(a);
        const std::optional<TaModeloVoz> m = QCoro::waitFor(t.idioma());
        std::printf("\nidioma=%s\n", m ? qPrintable(m->idioma) : "ninguno");
        std::fflush(stdout);
        std::_Exit(0);
    }
};
[[maybe_unused]] ::testing::Environment *const g_hijoIdioma = ::testing::AddGlobalTestEnvironment(new HijoIdioma);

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
        QLocale locale;
        QString ingles;
        std::optional<QString> idioma;
    } casos[] = {
        {"español de México: la carpeta del idioma", QLocale(QLocale::Spanish, QLocale::Mexico), ingles, QStringLiteral("es")},
        {"portugués de Brasil, en subcarpetas", QLocale(QLocale::Portuguese, QLocale::Brazil), ingles, QStringLiteral("pt-br")},
        {"portugués de Portugal no tiene", QLocale(QLocale::Portuguese, QLocale::Portugal), ingles, std::nullopt},
        {"francés sin modelo de lenguaje", QLocale(QLocale::French, QLocale::France), ingles, std::nullopt},
        {"alemán con solo el de fonemas", QLocale(QLocale::German, QLocale::Germany), ingles, std::nullopt},
        {"inglés: el de Debian", QLocale(QLocale::English, QLocale::UnitedKingdom), ingles, QStringLiteral("en-us")},
        {"inglés sin el de Debian", QLocale(QLocale::English, QLocale::UnitedStates), QString(), std::nullopt},
        {"locale C", QLocale::c(), ingles, std::nullopt},
    };
    for (const auto &c : casos) {
        const auto m = TaModeloVoz::elegir(c.locale, modelos, c.ingles);
        EXPECT_EQ(m ? std::optional<QString>(m->idioma) : std::nullopt, c.idioma) << c.caso;
    }
    const auto pt = TaModeloVoz::elegir(QLocale(QLocale::Portuguese, QLocale::Brazil), modelos, {});
    ASSERT_TRUE(pt);
    EXPECT_TRUE(pt->acustico.endsWith(QLatin1String("pt-br/model_parameters/voz")));
    EXPECT_TRUE(pt->diccionario.endsWith(QLatin1String("etc/pt.dic")));
    EXPECT_TRUE(pt->lenguaje.endsWith(QLatin1String("etc/pt.lm")));
    EXPECT_EQ(TaModeloVoz::nombres(QLocale(QLocale::Spanish, QLocale::Spain)), (QStringList{"es-es", "es"}));
}

// Only the user's first preferred language is transcribed: its model, or its region-less one's;
// a later fallback language never stands in, however the desktop lists them. With
// LANGUAGE=es_MX:es:en a Spanish note went to the English model.
TEST(TaModeloVoz, SoloCuentaElPrimerIdiomaPreferido)
{
    QTemporaryDir dir;
    const QString ingles = dir.filePath(QStringLiteral("sistema/en-us"));
    modelo(ingles, QStringLiteral("en-us"), QStringLiteral("cmudict-en-us.dict"), QStringLiteral("en-us.lm.bin"));
    const QString soloFrances = dir.filePath(QStringLiteral("a"));
    modelo(soloFrances + QStringLiteral("/fr"));
    const QString espanol = dir.filePath(QStringLiteral("b"));
    modelo(espanol + QStringLiteral("/es"));
    const QString conMexico = dir.filePath(QStringLiteral("c"));
    modelo(conMexico + QStringLiteral("/es"));
    modelo(conMexico + QStringLiteral("/es-mx"));
    const struct {
        QStringList entorno;
        QString modelos;
        const char *idioma;
    } casos[] = {
        {{"LANGUAGE=es_MX:es:en", "LANG=C.UTF-8"}, soloFrances, "ninguno"},
        {{"LANGUAGE=es_MX:es:en", "LANG=en_US.UTF-8"}, soloFrances, "ninguno"},
        {{"LANGUAGE=es_MX:es:en", "LANG=en_US.UTF-8"}, espanol, "es"},
        {{"LANGUAGE=es_MX:es:en"}, conMexico, "es-mx"},
        {{"LANGUAGE=fr_CA:es"}, espanol, "ninguno"},
        {{"LANGUAGE=de:fr"}, soloFrances, "ninguno"},
        {{"LANGUAGE=en_GB:es"}, espanol, "en-us"},
        {{"LANG=es_MX.UTF-8"}, espanol, "es"},
        {{"LANG=en_US.UTF-8"}, soloFrances, "en-us"},
        {{"LANG=C.UTF-8"}, espanol, "ninguno"},
    };
    for (const auto &c : casos) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QLatin1String(v));
        for (const QString &v : c.entorno)
            env.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        env.insert(QStringLiteral("TANDELO_IDIOMA_HIJO"), c.modelos);
        env.insert(QStringLiteral("TANDELO_IDIOMA_INGLES"), ingles);
        QProcess hijo;
        hijo.setProcessEnvironment(env);
        hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TaModeloVoz.CadaIdiomaTomaSuCarpeta")});
        ASSERT_TRUE(hijo.waitForFinished(20000)) << s(c.entorno.join(u' '));
        const QString salida = QString::fromLocal8Bit(hijo.readAllStandardOutput());
        EXPECT_TRUE(salida.contains(QStringLiteral("\nidioma=") + QLatin1String(c.idioma) + u'\n'))
            << s(c.entorno.join(u' ')) << " con " << s(QFileInfo(c.modelos).fileName()) << ": " << s(salida.trimmed());
    }
}

// Without a model the user is told why and where one goes, the home folder as "~" the way the
// README writes it.
TEST(TaTranscriptorLocal, SinModeloDicePorQueYDonde)
{
    const QString casa = QDir::homePath() + QStringLiteral("/.local/share/Tandelo/modelos");
    const struct {
        QLocale idioma;
        QString modelos;
        QString texto;
    } casos[] = {
        {QLocale(QLocale::Spanish, QLocale::Mexico), casa,
         "No hay un modelo de voz para tu idioma (español de México, es-mx) en este aparato, y el de otro idioma no sirve. "
         "Se puede añadir uno en ~/.local/share/Tandelo/modelos/es-mx o ~/.local/share/Tandelo/modelos/es (el README lo "
         "explica en «Transcribing voice notes»)."},
        {QLocale(QLocale::French, QLocale::France), QStringLiteral("/srv/modelos"),
         "No hay un modelo de voz para tu idioma (français, fr-fr) en este aparato, y el de otro idioma no sirve. "
         "Se puede añadir uno en /srv/modelos/fr-fr o /srv/modelos/fr (el README lo explica en «Transcribing voice notes»)."},
        {QLocale::c(), casa,
         "Tu sistema no dice en qué idioma hablas, así que no hay un modelo de voz para elegir. Se puede añadir uno en "
         "~/.local/share/Tandelo/modelos/<idioma> (el README lo explica en «Transcribing voice notes»)."},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaTranscriptorLocal::textoSinModelo(c.idioma, c.modelos), c.texto) << s(c.idioma.name());
    TaTranscriptorLocal::Ajustes a;
    a.modelos = casa;
    a.idioma = [] { return QLocale(QLocale::Spanish, QLocale::Mexico); };
    EXPECT_EQ(TaTranscriptorLocal(a).sinModelo(), casos[0].texto);
}

// A result is kept only at the least confidence or more; below it the note was not heard clearly,
// which asking again with the same note cannot mend. Nothing heard at all is an empty text (the
// request store's "No se entendió").
TEST(TaTranscriptorLocal, SoloGuardaLoOidoConClaridad)
{
    QTemporaryDir dir;
    const QString nota = dir.filePath(QStringLiteral("nota.m4a"));
    ASSERT_TRUE(escribirAudio(s(nota), 1.0, 44100));
    const double umbral = TaTranscriptorLocal::kConfianzaMinima;
    const struct {
        double confianza;
        bool guardada;
    } casos[] = {{0.95, true}, {umbral, true}, {umbral - 0.01, false}, {0.2, false}, {0, false}};
    for (const auto &c : casos) {
        Contador motor;
        motor.confianza = c.confianza;
        const auto r = TaTranscriptorLocal::analizar(nota, dir.filePath(QStringLiteral("t")), {}, motor);
        if (c.guardada) {
            EXPECT_EQ(r.fin, TaResultadoTranscripcion::Fin::texto) << c.confianza;
            EXPECT_EQ(r.texto, QStringLiteral("hola")) << c.confianza;
        } else {
            EXPECT_EQ(r.fin, TaResultadoTranscripcion::Fin::error) << c.confianza;
            EXPECT_TRUE(r.texto.isEmpty()) << c.confianza;
            EXPECT_EQ(r.error.mensaje,
                      QStringLiteral("No se pudo transcribir esta nota con claridad, así que no se guardó ningún texto."))
                << c.confianza;
            EXPECT_TRUE(r.error.definitivo) << c.confianza;
        }
    }
    struct Mudo : Contador {
        std::optional<TaOidoVoz> terminar() override { return TaOidoVoz{}; }
    } mudo;
    const auto r = TaTranscriptorLocal::analizar(nota, dir.filePath(QStringLiteral("t")), {}, mudo);
    EXPECT_EQ(r.fin, TaResultadoTranscripcion::Fin::texto);
    EXPECT_TRUE(r.texto.isEmpty());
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

// PocketSphinx with Debian's US English model on phrases spoken by espeak-ng: one it hears clearly
// is kept (recognition of a synthetic voice is rough, so half of its key words must come out,
// not all of them); Spanish to the English model is below the confidence a result is kept with
// and leaves no text, where before its mishearing came out as the note's text.
TEST(TaMotorVoz, PocketSphinxGuardaSoloLoQueOyeClaro)
{
    const auto ingles = TaModeloVoz::leer(TaModeloVoz::carpetaSistemaIngles(), QStringLiteral("en-us"));
    ASSERT_TRUE(ingles) << "Debian's pocketsphinx-en-us (scripts/install-deps) is not installed";
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("frase.wav"));
    ASSERT_TRUE(frases::hablar(QStringLiteral("en-us+klatt"), frases::ingles().at(5), wav))
        << "espeak-ng (scripts/install-deps) did not run";
    auto motor = TaMotorVoz::pocketSphinx();
    auto r = TaTranscriptorLocal::analizar(wav, dir.filePath(QStringLiteral("t")), *ingles, *motor);
    ASSERT_EQ(r.fin, TaResultadoTranscripcion::Fin::texto) << s(r.error.mensaje);
    int oidas = 0;
    for (const char *c : {"need", "finish", "design", "this", "week"})
        oidas += r.texto.split(u' ').contains(QLatin1String(c));
    EXPECT_GE(oidas, 3) << "heard: " << s(r.texto);

    const struct {
        const char *voz;
        QString frase;
    } confusas[] = {{"es", frases::espanol().at(0)}}; // a misheard English one: tests/chat/TranscripcionRealTest
    for (const auto &c : confusas) {
        ASSERT_TRUE(frases::hablar(QLatin1String(c.voz), c.frase, wav));
        motor = TaMotorVoz::pocketSphinx();
        r = TaTranscriptorLocal::analizar(wav, dir.filePath(QStringLiteral("t")), *ingles, *motor);
        EXPECT_EQ(r.fin, TaResultadoTranscripcion::Fin::error) << c.voz << " heard: " << s(r.texto);
        EXPECT_EQ(r.error.mensaje, TaTranscriptorLocal::kSinClaridad) << c.voz;
        EXPECT_TRUE(r.texto.isEmpty()) << c.voz;
    }
    // A model that is not one: the engine says so.
    const auto otro = TaMotorVoz::pocketSphinx();
    TaModeloVoz roto = *ingles;
    roto.lenguaje = wav;
    EXPECT_FALSE(otro->empezar(roto));
}

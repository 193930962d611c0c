// The device's own transcriber end to end: an English phrase spoken by espeak-ng, uploaded to a
// real embedded service's storage as a voice note is, fetched through the voice-note cache,
// recognised by PocketSphinx with Debian's US English model through the request store and
// written into the message; one the engine mishears is not written at all. With Spanish as the
// user's language and no Spanish model the request ends with "Este aparato no puede transcribir
// notas de voz todavía." and nothing is fetched.
#include "chat/hojas/TaTranscripciones.h"
#include "media/voz/TaArchivoVoz.h"
#include "model/TaMiniatura.h"
#include "platform/storage/Storage.h"
#include "support/EsperaEventos.h"
#include "support/FrasesHabladas.h"
#include "support/ServicioDePrueba.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using db::Value;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

const QStringList kClaves{QStringLiteral("need"), QStringLiteral("finish"), QStringLiteral("design"),
                          QStringLiteral("this"), QStringLiteral("week")};

struct Real : ::testing::Test {
    EntornoServicio e;
    QTemporaryDir dir;
    QString ana;
    QString prefijoAntes = TaMiniatura::prefijoDescarga();

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(ana), Value::map({{"nombre", "Ana"}})));
    }
    void TearDown() override { TaMiniatura::fijarPrefijoDescarga(prefijoAntes); }

    // A phrase spoken into a WAV file, uploaded; its download URL (the storage's prefix set).
    QString notaSubida(const QString &nombre, const QString &voz = QStringLiteral("en-us+klatt"),
                       const QString &frase = frases::ingles().at(5))
    {
        const QString wav = dir.filePath(nombre + QStringLiteral(".wav"));
        EXPECT_TRUE(frases::hablar(voz, frase, wav)) << "espeak-ng (scripts/install-deps) did not run";
        storage::Metadata meta;
        meta.contentType = "audio/wav";
        std::optional<storage::StorageResult<storage::Metadata>> fin;
        auto *t = e.plataforma->storage().putFile("empresas/e1/chats/c1/1-" + s(nombre) + ".wav", wav, meta);
        QObject::connect(t, &storage::UploadTask::finished, [&](const auto &r) { fin = r; });
        EXPECT_TRUE(esperarQue([&] { return fin.has_value(); }, 30000));
        if (!fin || !fin->ok())
            return {};
        const QString url = QString::fromStdString(fin->value->downloadURL);
        TaMiniatura::fijarPrefijoDescarga(url.left(url.indexOf(QStringLiteral("/o/")) + 3));
        return url;
    }

    TaTranscriptorLocal::Ajustes ajustes(TaArchivoVoz &archivos, const QLocale &idioma)
    {
        TaTranscriptorLocal::Ajustes a;
        a.modelos = dir.filePath(QStringLiteral("modelos")); // none of its own
        a.sistemaIngles = TaModeloVoz::carpetaSistemaIngles();
        a.temporal = dir.filePath(QStringLiteral("transcripcion"));
        a.idioma = [idioma] { return idioma; };
        a.archivos = &archivos;
        return a;
    }

    bool escribirNota(const QString &id, const QString &url)
    {
        return e.escribir("empresas/e1/chats/c1/mensajes/" + s(id),
                          Value::map({{"tipo", "audio"}, {"url", s(url)}, {"autorUid", "bea"}}));
    }
    Mensaje nota(const QString &id, const QString &url)
    {
        Mensaje m;
        m.id = id;
        m.tipo = QStringLiteral("audio");
        m.url = url;
        return m;
    }
};

} // namespace

TEST_F(Real, UnaFraseEnInglesQuedaEscritaBajoLaNota)
{
    ASSERT_TRUE(TaModeloVoz::leer(TaModeloVoz::carpetaSistemaIngles(), QStringLiteral("en-us")))
        << "Debian's pocketsphinx-en-us (scripts/install-deps) is not installed";
    const QString url = notaSubida(QStringLiteral("frase"));
    ASSERT_FALSE(url.isEmpty());
    ASSERT_TRUE(escribirNota(QStringLiteral("v1"), url));

    TaArchivoVoz archivos(dir.filePath(QStringLiteral("cache")));
    archivos.fijarRed(&e.red);
    TaTranscripciones t(std::make_shared<TaTranscriptorLocal>(ajustes(archivos, QLocale(QLocale::English, QLocale::UnitedStates))));
    t.pedir(*e.db, nota(QStringLiteral("v1"), url), "e1", "c1");
    ASSERT_TRUE(t.fase(QStringLiteral("v1")));
    ASSERT_TRUE(esperarQue([&] { return !t.enVuelo(QStringLiteral("v1")); }, 90000));
    ASSERT_FALSE(t.fallo(QStringLiteral("v1"))) << s(t.fallo(QStringLiteral("v1"))->motivo);

    const auto d = e.leer("empresas/e1/chats/c1/mensajes/v1");
    ASSERT_TRUE(d && d->get("transcripcion"));
    const QString texto = QString::fromStdString(d->get("transcripcion")->stringValue());
    // Recognition of a synthetic voice is rough: half of these words must come out.
    int oidas = 0;
    for (const QString &c : kClaves)
        oidas += texto.split(u' ').contains(c, Qt::CaseInsensitive);
    EXPECT_GE(oidas, 3) << "heard: " << s(texto);
    // The copy made for it is gone.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("transcripcion"))).isEmpty(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot));
}

// The first phrase as one voice says it is misheard (before: "oh where oh please call you tomorrow
// morning about the product league" was written for good): the failure says so, nothing is
// written, and no retry is offered, which would hear the same.
TEST_F(Real, LoQueNoSeOyeClaroNoSeEscribe)
{
    ASSERT_TRUE(TaModeloVoz::leer(TaModeloVoz::carpetaSistemaIngles(), QStringLiteral("en-us")))
        << "Debian's pocketsphinx-en-us (scripts/install-deps) is not installed";
    const QString url = notaSubida(QStringLiteral("confusa"), QStringLiteral("en-us+m1"), frases::ingles().at(0));
    ASSERT_FALSE(url.isEmpty());
    ASSERT_TRUE(escribirNota(QStringLiteral("v3"), url));
    TaArchivoVoz archivos(dir.filePath(QStringLiteral("cache-m1")));
    archivos.fijarRed(&e.red);
    TaTranscripciones t(std::make_shared<TaTranscriptorLocal>(ajustes(archivos, QLocale(QLocale::English, QLocale::UnitedStates))));
    t.pedir(*e.db, nota(QStringLiteral("v3"), url), "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return !t.enVuelo(QStringLiteral("v3")); }, 90000));
    ASSERT_TRUE(t.fallo(QStringLiteral("v3")));
    EXPECT_EQ(t.fallo(QStringLiteral("v3"))->motivo, TaTranscriptorLocal::kSinClaridad);
    EXPECT_TRUE(TaFilaTranscribir::de(nota(QStringLiteral("v3"), url), true, t).botones.isEmpty());
    const auto d = e.leer("empresas/e1/chats/c1/mensajes/v3");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->get("transcripcion"), nullptr) << s(QString::fromStdString(d->get("transcripcion")->stringValue()));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("transcripcion"))).isEmpty(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(Real, SinModeloParaElEspanolNoSeBajaNada)
{
    const QString url = notaSubida(QStringLiteral("otra"));
    ASSERT_FALSE(url.isEmpty());
    ASSERT_TRUE(escribirNota(QStringLiteral("v2"), url));
    TaArchivoVoz archivos(dir.filePath(QStringLiteral("cache-es")));
    archivos.fijarRed(&e.red);
    TaTranscripciones t(std::make_shared<TaTranscriptorLocal>(ajustes(archivos, QLocale(QLocale::Spanish, QLocale::Spain))));
    t.pedir(*e.db, nota(QStringLiteral("v2"), url), "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return !t.enVuelo(QStringLiteral("v2")); }, 30000));
    ASSERT_TRUE(t.fallo(QStringLiteral("v2")));
    EXPECT_EQ(t.fallo(QStringLiteral("v2"))->motivo, QStringLiteral("Este aparato no puede transcribir notas de voz todavía."));
    EXPECT_EQ(archivos.descargasEnCurso(), 0);
    EXPECT_FALSE(archivos.enDisco(QUrl(url)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("transcripcion"))));
    // The row says why, and where a model goes; nothing to click, since asking again would end the same.
    const TaFilaTranscribir fila = TaFilaTranscribir::de(nota(QStringLiteral("v2"), url), true, t);
    EXPECT_EQ(fila.estado, TaFilaTranscribir::Estado::noPuede);
    EXPECT_TRUE(fila.botones.isEmpty());
    EXPECT_TRUE(fila.detalle.contains(QStringLiteral("español de España, es-es"))) << s(fila.detalle);
    EXPECT_TRUE(fila.detalle.contains(dir.filePath(QStringLiteral("modelos")) + QStringLiteral("/es-es"))) << s(fila.detalle);
    EXPECT_TRUE(e.leer("empresas/e1/chats/c1/mensajes/v2")->get("transcripcion") == nullptr);
}

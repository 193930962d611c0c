// Voice-note transcriptions: the row under a voice note as a table of states, and the store
// against a real embedded service with a stand-in speech engine.
#include "chat/hojas/TaTranscripciones.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <QCoroTimer>

#include <gtest/gtest.h>

using db::Value;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

Mensaje nota(const QString &id = QStringLiteral("v1"))
{
    Mensaje m;
    m.id = id;
    m.tipo = QStringLiteral("audio");
    m.url = QStringLiteral("https://ejemplo.com/v1.m4a");
    return m;
}

QCoro::Task<std::optional<QString>> escuchar(QString texto, int ms, std::function<void(TaFaseTranscripcion)> fase,
                                             std::function<bool()> cancelado, QString *motivo)
{
    fase({TaFaseTranscripcion::Tipo::preparando, 0.5});
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    if (cancelado())
        co_return std::nullopt;
    fase({TaFaseTranscripcion::Tipo::transcribiendo, 0});
    if (texto.isEmpty()) {
        *motivo = QStringLiteral("No se entendió el audio.");
        co_return std::nullopt;
    }
    co_return texto;
}

// A speech engine that reports its phases and answers `texto` after `ms`.
TaTranscripciones::Transcriptor motor(QString texto, int ms = 0, int *llamadas = nullptr)
{
    return [texto, ms, llamadas](QString, std::function<void(TaFaseTranscripcion)> fase, std::function<bool()> cancelado,
                                 QString *motivo) {
        if (llamadas)
            ++*llamadas;
        return escuchar(texto, ms, std::move(fase), std::move(cancelado), motivo);
    };
}

} // namespace

TEST(Transcripciones, CuandoAplicaYQueMuestraLaFila)
{
    Mensaje conTexto = nota();
    conTexto.transcripcion = QStringLiteral("hola");
    Mensaje sinUrl = nota();
    sinUrl.url.clear();
    Mensaje borrada = nota();
    borrada.eliminado = true;
    Mensaje texto = nota();
    texto.tipo = QStringLiteral("texto");
    EXPECT_TRUE(TaTranscripciones::aplica(nota()));
    for (const Mensaje &m : {conTexto, sinUrl, borrada, texto})
        EXPECT_FALSE(TaTranscripciones::aplica(m)) << s(m.tipo);

    TaTranscripciones t;
    using E = TaFilaTranscribir::Estado;
    EXPECT_EQ(TaFilaTranscribir::de(nota(), false, t).estado, E::nada); // no transcribe action
    EXPECT_EQ(TaFilaTranscribir::de(conTexto, true, t).estado, E::nada);
    const TaFilaTranscribir oferta = TaFilaTranscribir::de(nota(), true, t);
    EXPECT_EQ(oferta.estado, E::oferta);
    ASSERT_EQ(oferta.botones.size(), 1);
    EXPECT_EQ(oferta.botones[0].titulo, QStringLiteral("Transcribir audio"));
    EXPECT_EQ(oferta.botones[0].ayuda, QStringLiteral("Transcribir esta nota de voz"));

    EXPECT_EQ(TaFilaTranscribir::rotulo({TaFaseTranscripcion::Tipo::preparando, 0.42}), QStringLiteral("Preparando… 42 %"));
    EXPECT_EQ(TaFilaTranscribir::rotulo({TaFaseTranscripcion::Tipo::preparando, 7}), QStringLiteral("Preparando… 100 %"));
    EXPECT_EQ(TaFilaTranscribir::rotulo({TaFaseTranscripcion::Tipo::transcribiendo, 0}), QStringLiteral("Transcribiendo…"));
}

namespace {

struct EntornoTranscripcion : ::testing::Test {
    EntornoServicio e;
    QString ana;
    TaTranscripciones t;
    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(ana), Value::map({{"nombre", "Ana"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/v1",
                               Value::map({{"tipo", "audio"}, {"url", "https://ejemplo.com/v1.m4a"}, {"autorUid", "bea"}})));
    }
    Value transcripcion()
    {
        const auto d = e.leer("empresas/e1/chats/c1/mensajes/v1");
        return d && d->get("transcripcion") ? *d->get("transcripcion") : Value();
    }
};

} // namespace

TEST_F(EntornoTranscripcion, TranscribeYGuardaEnElMensaje)
{
    int llamadas = 0;
    t.ponerTranscriptor(motor(QStringLiteral(" Nos vemos a las cinco "), 50, &llamadas));
    t.pedir(*e.db, nota(), "e1", "c1");
    t.pedir(*e.db, nota(), "e1", "c1"); // one at a time per message
    ASSERT_TRUE(t.fase("v1").has_value());
    EXPECT_EQ(TaFilaTranscribir::de(nota(), true, t).estado, TaFilaTranscribir::Estado::enCurso);
    EXPECT_EQ(TaFilaTranscribir::de(nota(), true, t).botones.value(0).id, QStringLiteral("cancelar"));
    ASSERT_TRUE(esperarQue([&] { return !t.enVuelo("v1"); }));
    EXPECT_EQ(llamadas, 1);
    EXPECT_EQ(transcripcion(), Value("Nos vemos a las cinco"));
    EXPECT_FALSE(t.fase("v1"));
    EXPECT_FALSE(t.fallo("v1"));
}

TEST_F(EntornoTranscripcion, CancelarFallarYRescatar)
{
    // Cancelled halfway: nothing written, back to the offer.
    t.ponerTranscriptor(motor(QStringLiteral("hola"), 300));
    t.pedir(*e.db, nota(), "e1", "c1");
    t.cancelar("v1");
    EXPECT_EQ(TaFilaTranscribir::de(nota(), true, t).estado, TaFilaTranscribir::Estado::oferta);
    girar(500);
    EXPECT_TRUE(transcripcion().isNull());

    // The engine fails: its reason, and a retry.
    t.ponerTranscriptor(motor(QString()));
    t.pedir(*e.db, nota(), "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return t.fallo("v1").has_value(); }));
    TaFilaTranscribir f = TaFilaTranscribir::de(nota(), true, t);
    EXPECT_EQ(f.estado, TaFilaTranscribir::Estado::fallo);
    EXPECT_EQ(f.texto, QStringLiteral("No se entendió el audio."));
    ASSERT_EQ(f.botones.size(), 1);
    EXPECT_EQ(f.botones[0].id, QStringLiteral("reintentar"));

    // Transcribed, but the message cannot take it (a chat Ana cannot write to): the text is kept to copy.
    t.ponerTranscriptor(motor(QStringLiteral("texto salvado")));
    Mensaje ajena = nota();
    t.pedir(*e.db, ajena, "e2", "c1");
    ASSERT_TRUE(esperarQue([&] { return t.fallo("v1") && t.fallo("v1")->textoRescatado; }));
    EXPECT_EQ(t.fallo("v1")->motivo, QStringLiteral("Se transcribió, pero no se pudo guardar en el chat."));
    EXPECT_EQ(*t.fallo("v1")->textoRescatado, QStringLiteral("texto salvado"));
    f = TaFilaTranscribir::de(nota(), true, t);
    ASSERT_EQ(f.botones.size(), 2);
    EXPECT_EQ(f.botones[1].ayuda, QStringLiteral("Copiar el texto transcrito"));
    t.olvidarFallo("v1");
    EXPECT_EQ(TaFilaTranscribir::de(nota(), true, t).estado, TaFilaTranscribir::Estado::oferta);

    // No engine installed: a clear reason.
    TaTranscripciones sinMotor;
    sinMotor.pedir(*e.db, nota(), "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return sinMotor.fallo("v1").has_value(); }));
    EXPECT_FALSE(sinMotor.fallo("v1")->motivo.isEmpty());
}

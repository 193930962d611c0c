// Voice-note transcriptions: the row under a voice note as a table of states, and the store
// against a real embedded service with a stand-in speech engine.
#include "TranscriptorDePrueba.h"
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
    const auto f = motor(QStringLiteral(" Nos vemos a las cinco "), 50);
    t.ponerTranscriptor(f);
    t.pedir(*e.db, nota(), "e1", "c1");
    t.pedir(*e.db, nota(), "e1", "c1"); // one at a time per message
    ASSERT_TRUE(t.fase("v1").has_value());
    ASSERT_TRUE(esperarQue([&] { return t.fase("v1") && t.fase("v1")->tipo == TaFaseTranscripcion::Tipo::preparando; }));
    EXPECT_EQ(TaFilaTranscribir::de(nota(), true, t).texto, QStringLiteral("Preparando… 50 %"));
    EXPECT_EQ(TaFilaTranscribir::de(nota(), true, t).estado, TaFilaTranscribir::Estado::enCurso);
    EXPECT_EQ(TaFilaTranscribir::de(nota(), true, t).botones.value(0).id, QStringLiteral("cancelar"));
    ASSERT_TRUE(esperarQue([&] { return !t.enVuelo("v1"); }));
    EXPECT_EQ(f->llamadas, 1);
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

    // Nothing heard: its reason, and a retry.
    t.ponerTranscriptor(motor(QStringLiteral("  ")));
    t.pedir(*e.db, nota(), "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return t.fallo("v1").has_value(); }));
    TaFilaTranscribir f = TaFilaTranscribir::de(nota(), true, t);
    EXPECT_EQ(f.estado, TaFilaTranscribir::Estado::fallo);
    EXPECT_EQ(f.texto, QStringLiteral("No se entendió el audio. Puedes intentarlo otra vez."));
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

    // No engine at all: the device cannot.
    TaTranscripciones sinMotor;
    sinMotor.pedir(*e.db, nota(), "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return sinMotor.fallo("v1").has_value(); }));
    EXPECT_EQ(sinMotor.fallo("v1")->motivo, QStringLiteral("Este aparato no puede transcribir notas de voz todavía."));
}

// No model for the user's language: the device cannot, the note is never fetched, and the row
// says so, why and where a model goes, with nothing to click (no offer, no retry that would end
// the same), as soon as the device has been asked, before any request. Once a model is there the
// offer comes back and the old failure goes. An engine failure shows its own text.
TEST_F(EntornoTranscripcion, SinModeloLoDiceYNoOfreceNada)
{
    using E = TaFilaTranscribir::Estado;
    const auto f = motor(QStringLiteral("hola"));
    f->modelo.reset();
    QStringList avisos;
    QObject::connect(&t, &TaTranscripciones::capacidadCambio, [&] { avisos << QStringLiteral("capacidad"); });
    EXPECT_EQ(t.capacidad(), TaTranscripciones::Capacidad::sinSaber);
    t.ponerTranscriptor(f);
    ASSERT_TRUE(esperarQue([&] { return t.capacidad() == TaTranscripciones::Capacidad::noPuede; }));
    EXPECT_EQ(avisos, QStringList{"capacidad"});
    const TaFilaTranscribir antes = TaFilaTranscribir::de(nota(), true, t);
    EXPECT_EQ(antes.estado, E::noPuede);
    EXPECT_EQ(antes.texto, QStringLiteral("Este aparato no puede transcribir notas de voz todavía."));
    EXPECT_EQ(antes.detalle, QStringLiteral("No hay un modelo de voz para tu idioma (prueba)."));
    EXPECT_TRUE(antes.botones.isEmpty());
    // A note with its text, or a conversation that does not transcribe, shows nothing still.
    Mensaje hecha = nota();
    hecha.transcripcion = QStringLiteral("hola");
    EXPECT_EQ(TaFilaTranscribir::de(hecha, true, t).estado, E::nada);
    EXPECT_EQ(TaFilaTranscribir::de(nota(), false, t).estado, E::nada);
    // Asked within a moment, the device is not asked again.
    const int preguntas = f->preguntas;
    t.consultarCapacidad();
    EXPECT_EQ(f->preguntas, preguntas);

    // A request all the same (the menu of a view opened before): nothing fetched, the same row.
    t.pedir(*e.db, nota(), "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return !t.enVuelo("v1"); }));
    EXPECT_EQ(f->llamadas, 0);
    ASSERT_TRUE(t.fallo("v1"));
    EXPECT_EQ(t.fallo("v1")->motivo, QStringLiteral("Este aparato no puede transcribir notas de voz todavía."));
    EXPECT_FALSE(t.fallo("v1")->textoRescatado);
    EXPECT_EQ(TaFilaTranscribir::de(nota(), true, t), antes);
    EXPECT_TRUE(transcripcion().isNull());

    // A model is added: the next look finds it, the failure it caused goes, the offer is back.
    f->modelo = TaModeloVoz{};
    t.ponerTranscriptor(f);
    ASSERT_TRUE(esperarQue([&] { return t.capacidad() == TaTranscripciones::Capacidad::puede; }));
    EXPECT_FALSE(t.fallo("v1"));
    EXPECT_EQ(TaFilaTranscribir::de(nota(), true, t).estado, E::oferta);

    // Asking again drops a failure at once and shows the work.
    f->respuesta = TaResultadoTranscripcion::deError(QStringLiteral("No se pudo transcribir en este aparato."), true);
    f->ms = 100;
    t.pedir(*e.db, nota(), "e1", "c1");
    EXPECT_FALSE(t.fallo("v1"));
    EXPECT_EQ(TaFilaTranscribir::de(nota(), true, t).estado, E::enCurso);
    ASSERT_TRUE(esperarQue([&] { return t.fallo("v1").has_value(); }));
    EXPECT_EQ(t.fallo("v1")->motivo, QStringLiteral("No se pudo transcribir en este aparato."));
    EXPECT_EQ(TaFilaTranscribir::de(nota(), true, t).botones.value(0).id, QStringLiteral("reintentar"));
}

// Heard, but not clearly enough to keep: nothing is written (the service would keep a wrong text
// for good), the row says why and offers no retry, which would hear the same.
TEST_F(EntornoTranscripcion, LoQueNoSeOyoClaroNoSeEscribe)
{
    const auto f = motor(QString());
    f->respuesta = TaResultadoTranscripcion::deErrorDefinitivo(TaTranscriptorLocal::kSinClaridad);
    t.ponerTranscriptor(f);
    t.pedir(*e.db, nota(), "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return !t.enVuelo("v1"); }));
    EXPECT_EQ(f->llamadas, 1);
    ASSERT_TRUE(t.fallo("v1"));
    EXPECT_FALSE(t.fallo("v1")->reintentable);
    const TaFilaTranscribir fila = TaFilaTranscribir::de(nota(), true, t);
    EXPECT_EQ(fila.estado, TaFilaTranscribir::Estado::fallo);
    EXPECT_EQ(fila.texto, QStringLiteral("No se pudo transcribir esta nota con claridad, así que no se guardó ningún texto."));
    EXPECT_TRUE(fila.botones.isEmpty());
    girar(200);
    EXPECT_TRUE(transcripcion().isNull());
}

// Requests that are not the current one change nothing: a cancelled one ending late leaves the
// next request alone; asking without a company, chat or user does nothing; a change of user
// before the text arrives writes nothing and records nothing; cancelling everything forgets
// every failure too.
TEST_F(EntornoTranscripcion, LoQueYaNoValeNoCambiaNada)
{
    const auto lento = motor(QStringLiteral("la primera"), 300);
    t.ponerTranscriptor(lento);
    t.pedir(*e.db, nota(), "e1", "c1");
    t.cancelar("v1");
    const auto rapido = motor(QStringLiteral("la segunda"), 50);
    t.ponerTranscriptor(rapido);
    t.pedir(*e.db, nota(), "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return !t.enVuelo("v1"); }));
    girar(400); // the first one ends now, cancelled
    EXPECT_EQ(transcripcion(), Value("la segunda"));
    EXPECT_FALSE(t.fallo("v1"));
    EXPECT_FALSE(t.fase("v1"));

    // A recorded failure without a running request stays through cancelar.
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/v2",
                           Value::map({{"tipo", "audio"}, {"url", "https://ejemplo.com/v2.m4a"}, {"autorUid", "bea"}})));
    t.ponerTranscriptor(motor(QString()));
    t.pedir(*e.db, nota("v2"), "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return t.fallo("v2").has_value(); }));
    t.cancelar("v2");
    EXPECT_TRUE(t.fallo("v2"));

    for (const auto &[empresa, chat] : {std::pair{"", "c1"}, std::pair{"e1", ""}}) {
        t.pedir(*e.db, nota("v3"), empresa, chat);
        EXPECT_FALSE(t.fase("v3")) << empresa << "/" << chat;
    }

    // Signed out before the text arrives: nothing written, nothing recorded.
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/v4",
                           Value::map({{"tipo", "audio"}, {"url", "https://ejemplo.com/v4.m4a"}, {"autorUid", "bea"}})));
    t.ponerTranscriptor(motor(QStringLiteral("de otra sesión"), 200));
    t.pedir(*e.db, nota("v4"), "e1", "c1");
    ASSERT_TRUE(t.fase("v4"));
    e.auth->signOut();
    ASSERT_TRUE(esperarQue([&] { return e.db->uid().empty(); }));
    ASSERT_TRUE(esperarQue([&] { return !t.enVuelo("v4"); }));
    EXPECT_FALSE(t.fallo("v4"));
    EXPECT_FALSE(t.fase("v4"));
    const auto d = e.leer("empresas/e1/chats/c1/mensajes/v4");
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->get("transcripcion"));
    t.pedir(*e.db, nota("v4"), "e1", "c1"); // nobody signed in
    EXPECT_FALSE(t.fase("v4"));

    t.cancelarTodas();
    EXPECT_FALSE(t.fallo("v2"));
}

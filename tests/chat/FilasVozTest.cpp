// The transcription row under voice notes in the bubble: its state followed live from the shared
// store, its zones, and what a click on each does (real embedded service, stand-in speech engine).
#include "FilaDePrueba.h"
#include "TranscriptorDePrueba.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/hojas/FilasVoz.h"
#include "chat/hojas/TaTranscripciones.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <QClipboard>
#include <QCoroTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

using db::Value;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

struct EntornoVoz : ::testing::Test {
    EntornoServicio e;
    QString ana;
    TaTranscripciones transcripciones;
    TaPintorBurbuja pintor;
    std::unique_ptr<FilasVoz> filas;
    bool permitido = true;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(ana), Value::map({{"nombre", "Ana"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/v1",
                               Value::map({{"tipo", "audio"}, {"url", "https://ejemplo.com/v1.m4a"}, {"autorUid", "bea"}})));
        transcripciones.ponerTranscriptor(motor(QStringLiteral("Llego a las cinco"), 150));
        pintor.fijarContexto(TaContextoBurbuja{});
        filas = std::make_unique<FilasVoz>(transcripciones, pintor);
        filas->fijarContexto({e.db, "e1", "c1", std::nullopt, true, [this] { return permitido; }});
    }
    Mensaje nota() const
    {
        Mensaje m;
        m.id = "v1";
        m.tipo = "audio";
        m.url = "https://ejemplo.com/v1.m4a";
        m.duracion = 12;
        m.autorUid = "bea";
        m.miUid = ana;
        m.ts = QDateTime(QDate(2026, 12, 17), QTime(10, 0));
        return m;
    }
    QStringList zonas(int revision) const
    {
        QStringList r;
        for (const TaZonaDiseno &z : pintor.diseno(fila(nota(), revision), 420)->zonas)
            if (z.nombre.contains(QLatin1String("ranscrib")) || z.nombre.contains(QLatin1String("Transcripcion")))
                r << z.nombre + QStringLiteral(": ") + z.ayuda;
        return r;
    }
};

} // namespace

TEST_F(EntornoVoz, OfreceTranscribeYSeVa)
{
    filas->mostrar("v1", nota());
    EXPECT_EQ(filas->fila("v1").estado, TaFilaTranscribir::Estado::oferta);
    EXPECT_EQ(zonas(1), QStringList{"transcribir: Transcribir esta nota de voz"});
    // The permission gate says no: nothing starts.
    permitido = false;
    EXPECT_TRUE(filas->accion("v1", "transcribir"));
    EXPECT_FALSE(transcripciones.enVuelo("v1"));
    permitido = true;
    EXPECT_TRUE(filas->accion("v1", "transcribir"));
    EXPECT_EQ(filas->fila("v1").estado, TaFilaTranscribir::Estado::enCurso);
    EXPECT_EQ(zonas(2), QStringList{"cancelarTranscripcion: Cancelar la transcripción"});
    ASSERT_TRUE(esperarQue([&] {
        const auto d = e.leer("empresas/e1/chats/c1/mensajes/v1");
        return d && d->get("transcripcion") && *d->get("transcripcion") == Value("Llego a las cinco");
    }));
    // The list shows the message with its text: no row any more.
    Mensaje hecha = nota();
    hecha.transcripcion = QStringLiteral("Llego a las cinco");
    filas->mostrar("v1", hecha);
    EXPECT_EQ(filas->fila("v1"), TaFilaTranscribir{});
    EXPECT_FALSE(filas->accion("v1", "autor"));
}

TEST_F(EntornoVoz, CancelarYCopiarLoRescatado)
{
    filas->mostrar("v1", nota());
    filas->accion("v1", "transcribir");
    EXPECT_TRUE(filas->accion("v1", "cancelarTranscripcion"));
    EXPECT_EQ(filas->fila("v1").estado, TaFilaTranscribir::Estado::oferta);

    // Saving fails (a company Ana is not in): the rescued text can be copied, then the row is back to the offer.
    filas->fijarContexto({e.db, "e2", "c1", std::nullopt, true, {}});
    filas->mostrar("v1", nota());
    filas->accion("v1", "transcribir");
    ASSERT_TRUE(esperarQue([&] { return filas->fila("v1").estado == TaFilaTranscribir::Estado::fallo; }));
    EXPECT_EQ(zonas(3), (QStringList{"reintentarTranscripcion: Reintentar la transcripción",
                                     "copiarTranscripcion: Copiar el texto transcrito"}));
    // A capture of the failed row.
    const int h = pintor.medir(fila(nota(), 3), 420).height();
    QImage img(420, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0xF2, 0xF2, 0xF7));
    {
        QPainter p(&img);
        pintor.pintar(p, QRect(0, 0, 420, h), fila(nota(), 3), QStyleOptionViewItem());
    }
    QWidget lienzo;
    lienzo.resize(img.size());
    lienzo.setAutoFillBackground(true);
    QPalette pal;
    pal.setBrush(QPalette::Window, QBrush(img));
    lienzo.setPalette(pal);
    EXPECT_FALSE(capturarPng(&lienzo, "fila_transcribir_fallo").isEmpty());

    EXPECT_TRUE(filas->accion("v1", "copiarTranscripcion"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Llego a las cinco"));
    EXPECT_EQ(filas->fila("v1").estado, TaFilaTranscribir::Estado::oferta);
    filas->ocultar("v1");
    EXPECT_EQ(pintor.estado("v1"), TaEstadoFila{});
}

// Without a model the painted row says so with nothing to click, every voice note on screen at
// once. The device is asked again as notes show once its last answer is old: a model added
// meanwhile brings the offer back, with no request made.
TEST_F(EntornoVoz, UnModeloAnadidoSeEncuentraAlMostrarLaNota)
{
    using E = TaFilaTranscribir::Estado;
    const auto f = motor(QStringLiteral("hola"));
    f->modelo.reset();
    transcripciones.fijarVigenciaCapacidad(150);
    transcripciones.ponerTranscriptor(f);
    Mensaje otra = nota();
    otra.id = QStringLiteral("v2");
    filas->mostrar("v1", nota());
    filas->mostrar("v2", otra);
    for (const char *k : {"v1", "v2"}) {
        EXPECT_EQ(filas->fila(k).estado, E::noPuede) << k;
        EXPECT_EQ(filas->fila(k).detalle, QStringLiteral("No hay un modelo de voz para tu idioma (prueba).")) << k;
    }
    EXPECT_TRUE(zonas(1).isEmpty());
    EXPECT_FALSE(filas->accion("v1", "desconocida"));

    f->modelo = TaModeloVoz{};
    const int preguntas = f->preguntas;
    filas->mostrar("v1", nota()); // answered a moment ago: not asked
    EXPECT_EQ(f->preguntas, preguntas);
    EXPECT_EQ(filas->fila("v1").estado, E::noPuede);
    girar(200);
    filas->mostrar("v1", nota());
    ASSERT_TRUE(esperarQue([&] { return filas->fila("v2").estado == E::oferta; }));
    EXPECT_EQ(filas->fila("v1").estado, E::oferta);
    EXPECT_EQ(f->preguntas, preguntas + 1);
    EXPECT_EQ(f->llamadas, 0);
    EXPECT_FALSE(transcripciones.fallo("v1"));
}

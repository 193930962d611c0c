// The close area of record cards in the bubble: live from the record (real embedded service),
// laid out and clickable through the bubble painter, and the message menu's flag.
#include "FilaDePrueba.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/hojas/CierresTarjetas.h"
#include "chat/hojas/RegistrosChat.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "theme/TaApariencia.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

using db::Value;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

struct EntornoCierres : ::testing::Test {
    EntornoServicio e;
    QString ana;
    std::unique_ptr<RegistrosChat> registros;
    TaPintorBurbuja pintor;
    std::unique_ptr<CierresTarjetas> cierres;
    QStringList cambios;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(ana), Value::map({{"nombre", "Ana"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/tareas/t1", Value::map({{"titulo", "Enviar el acta"}, {"asignadoUid", s(ana)}})));
        registros = std::make_unique<RegistrosChat>(*e.db);
        pintor.fijarContexto(TaContextoBurbuja{});
        cierres = std::make_unique<CierresTarjetas>(*registros, pintor);
        QObject::connect(cierres.get(), &CierresTarjetas::filaCambio, [this](const QString &c) { cambios << c; });
        cierres->fijarContexto({QStringLiteral("e1"), QStringLiteral("c1"), ana, true, {}});
    }
    Mensaje tarjeta(const char *id, const char *registroId, const char *tipo = "tarea") const
    {
        Mensaje m;
        m.id = id;
        m.texto = QStringLiteral("Enviar el acta");
        m.registroTipo = tipo;
        m.registroId = registroId;
        m.titulo = QStringLiteral("Enviar el acta");
        m.autorUid = QStringLiteral("bea");
        m.autorNombre = QStringLiteral("Bea");
        m.miUid = ana;
        m.ts = QDateTime(QDate(2026, 12, 17), QTime(10, 42));
        return m;
    }
};

} // namespace

TEST_F(EntornoCierres, ElBotonSigueAlRegistroYAbreElCierre)
{
    const Mensaje m = tarjeta("m1", "t1");
    cierres->mostrar("m1", m);
    // Loading: an invisible placeholder that already takes the button's room.
    EXPECT_EQ(cierres->cierre("m1").tipo, TaCierreTarjeta::Tipo::reserva);
    const double altoReserva = pintor.diseno(fila(m, 1), 420)->tamano.height();
    EXPECT_TRUE(pintor.diseno(fila(m, 1), 420)->zonas.end() ==
                std::find_if(pintor.diseno(fila(m, 1), 420)->zonas.begin(), pintor.diseno(fila(m, 1), 420)->zonas.end(),
                             [](const TaZonaDiseno &z) { return z.nombre == QLatin1String("cerrarRegistro"); }));

    ASSERT_TRUE(esperarQue([&] { return cierres->cierre("m1").tipo == TaCierreTarjeta::Tipo::boton; }));
    EXPECT_EQ(cierres->cierre("m1").texto, QStringLiteral("Marcar como completada…"));
    EXPECT_TRUE(cambios.contains("m1"));
    EXPECT_TRUE(registros->cierreEnMenu("m1"));
    const auto d = pintor.diseno(fila(m, 2), 420);
    EXPECT_EQ(d->tamano.height(), altoReserva); // the placeholder kept the room: nothing jumps
    const auto zona = std::find_if(d->zonas.begin(), d->zonas.end(),
                                   [](const TaZonaDiseno &z) { return z.nombre == QLatin1String("cerrarRegistro"); });
    ASSERT_NE(zona, d->zonas.end());
    EXPECT_EQ(zona->ayuda, QStringLiteral("Se abre igual que en Trabajo"));
    const QRect rect(0, 0, 420, int(std::ceil(d->tamano.height())));
    EXPECT_EQ(pintor.zona(fila(m, 2), rect, zona->rect.center().toPoint()), QStringLiteral("cerrarRegistro"));

    // Completed elsewhere: the label, and the menu no longer offers closing.
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/t1", Value::map({{"titulo", "Enviar el acta"}, {"asignadoUid", s(ana)}, {"hecha", true}})));
    ASSERT_TRUE(esperarQue([&] { return cierres->cierre("m1").tipo == TaCierreTarjeta::Tipo::rotulo; }));
    EXPECT_EQ(cierres->cierre("m1").texto, QStringLiteral("Completada"));
    EXPECT_FALSE(registros->cierreEnMenu("m1"));
    const auto hecha = pintor.diseno(fila(m, 3), 420);
    EXPECT_TRUE(std::none_of(hecha->zonas.begin(), hecha->zonas.end(),
                             [](const TaZonaDiseno &z) { return z.nombre == QLatin1String("cerrarRegistro"); }));
    bool rotulo = false;
    for (const TaBloqueDiseno &b : hecha->bloques)
        rotulo = rotulo || b.textos.contains(QStringLiteral("Estado: Completada"));
    EXPECT_TRUE(rotulo);

    // Off screen: the watch stops and the row's state is cleared.
    cierres->ocultar("m1");
    EXPECT_EQ(cierres->vigias(), 0);
    EXPECT_EQ(cierres->cierre("m1"), TaCierreTarjeta{});
    EXPECT_EQ(registros->usuarios("empresas/e1/tareas/t1"), 0);
}

TEST_F(EntornoCierres, SinCierreNiRegistroNoSeMiraNada)
{
    // A poll is a card with no record; a missing record shows nothing.
    Mensaje encuesta = tarjeta("p1", "");
    encuesta.registroTipo.clear();
    encuesta.tipo = QStringLiteral("encuesta");
    cierres->mostrar("p1", encuesta);
    EXPECT_EQ(cierres->vigias(), 0);
    cierres->mostrar("m2", tarjeta("m2", "no-existe"));
    ASSERT_TRUE(esperarQue([&] { return cierres->cierre("m2") == TaCierreTarjeta{} && registros->escuchas() == 1; }));
    girar(100);
    EXPECT_EQ(cierres->cierre("m2"), TaCierreTarjeta{});
    EXPECT_FALSE(registros->cierreEnMenu("m2"));
    // Gestures off: no watch, no menu flag.
    cierres->fijarContexto({QStringLiteral("e1"), QStringLiteral("c1"), ana, false, {}});
    cierres->mostrar("m3", tarjeta("m3", "t1"));
    girar(100);
    EXPECT_EQ(registros->usuarios("empresas/e1/tareas/t1"), 0);
    EXPECT_EQ(cierres->cierre("m3"), TaCierreTarjeta{});
}

TEST_F(EntornoCierres, Capturas)
{
    ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a1", Value::map({{"estado", "Cumplido"}})));
    const Mensaje tarea = tarjeta("m1", "t1");
    const Mensaje compromiso = tarjeta("m2", "a1", "compromiso");
    cierres->mostrar("m1", tarea);
    cierres->mostrar("m2", compromiso);
    ASSERT_TRUE(esperarQue([&] {
        return cierres->cierre("m1").tipo == TaCierreTarjeta::Tipo::boton &&
               cierres->cierre("m2").tipo == TaCierreTarjeta::Tipo::rotulo;
    }));
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        TaContextoBurbuja ctx;
        ctx.oscuro = oscuro;
        pintor.fijarContexto(ctx);
        const int ancho = 420;
        const int h1 = pintor.medir(fila(tarea, 10 + oscuro), ancho).height();
        const int h2 = pintor.medir(fila(compromiso, 10 + oscuro), ancho).height();
        QImage img(ancho, h1 + h2, QImage::Format_ARGB32_Premultiplied);
        img.fill(oscuro ? QColor(0x1C, 0x1C, 0x1E) : QColor(0xF2, 0xF2, 0xF7));
        {
            QPainter p(&img);
            QStyleOptionViewItem op;
            pintor.pintar(p, QRect(0, 0, ancho, h1), fila(tarea, 10 + oscuro), op);
            pintor.pintar(p, QRect(0, h1, ancho, h2), fila(compromiso, 10 + oscuro), op);
        }
        QWidget lienzo;
        lienzo.resize(img.size());
        lienzo.setAutoFillBackground(true);
        QPalette pal;
        pal.setBrush(QPalette::Window, QBrush(img));
        lienzo.setPalette(pal);
        EXPECT_FALSE(capturarPng(&lienzo, oscuro ? "tarjetas_cierre_oscuro" : "tarjetas_cierre_claro").isEmpty());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

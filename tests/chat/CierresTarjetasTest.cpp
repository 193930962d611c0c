// The close area of record cards in the bubble: live from the record (real embedded service),
// laid out and clickable through the bubble painter, and the message menu's flag.
#include "FilaDePrueba.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/hojas/CierresTarjetas.h"
#include "chat/hojas/HojasAcciones.h"
#include "chat/hojas/RegistrosChat.h"
#include "model/mensajes/MessageStore.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"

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

// Bea turns a message of Ana's, ten minutes old, into a task for Ana. Ana's screen shows the card
// as soon as the mark arrives, before the task exists, and finds nothing; the conversion then
// names the task on the message (registroId), and Ana's card follows it without a lookup: the
// close button is hers. Before, nothing named the task on the message and only Bea's copy was
// told, so Ana's card stayed without its state.
TEST_F(EntornoCierres, LaTarjetaQueConvierteOtroSigueASuRegistro)
{
    OtraSesion sb(e.integrado);
    const QString bea = sb.entrar("bea@ejemplo.com");
    ASSERT_FALSE(bea.isEmpty());
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(bea), Value::map({{"nombre", "Bea"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1", Value::map({{"titulo", "General"},
                                                               {"miembros", Value::array({s(ana), s(bea)})}})));
    const qint64 hace10 = QDateTime::currentMSecsSinceEpoch() - 600'000;
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/m5",
                           Value::map({{"texto", "Enviar el acta"}, {"autorUid", s(ana)}, {"autorNombre", "Ana"},
                                       {"ts", Value(db::Timestamp::fromMillis(hace10))}})));
    MessageStore deAna(*e.db), deBea(*sb.db);
    deAna.start("e1", "c1", ana);
    deBea.start("e1", "c1", bea);
    const auto m5 = [](const MessageStore &st) {
        for (const Mensaje &m : st.todoElChat())
            if (m.id == QLatin1String("m5"))
                return m;
        return Mensaje{};
    };
    ASSERT_TRUE(esperarQue([&] { return !m5(deAna).id.isEmpty() && !m5(deBea).id.isEmpty(); }));

    // The mark first, as a conversion writes it: Ana's card looks and finds nothing.
    deBea.convertirRegistro(m5(deBea), "tarea", "Enviar el acta", std::nullopt);
    ASSERT_TRUE(esperarQue([&] { return m5(deAna).registroTipo == QLatin1String("tarea"); }));
    cierres->mostrar("m5", m5(deAna));
    ASSERT_TRUE(esperarQue([&] { return cierres->cierre("m5") == TaCierreTarjeta{}; }));
    girar(100);
    EXPECT_EQ(cierres->cierre("m5"), TaCierreTarjeta{});
    EXPECT_EQ(registros->consultasResolver(), 1);

    // Bea's conversion writes the task (Ana responsible) and names it on the message.
    RegistrosChat registrosBea(*sb.db);
    ContextoHojas c;
    c.db = sb.db;
    c.msgs = &deBea;
    c.registros = &registrosBea;
    c.empresaId = "e1";
    c.miUid = bea;
    c.miNombre = "Bea";
    c.chatId = "c1";
    c.chatTitulo = "General";
    QWidget ventana;
    HojasAcciones hojas(c, &ventana);
    const std::optional<QString> tarea =
        QCoro::waitFor(hojas.convertir(m5(deBea), RegistroDeChat::tarea, "Enviar el acta", std::nullopt, ana));
    ASSERT_TRUE(tarea);
    ASSERT_TRUE(esperarQue([&] { return m5(deAna).registroId == *tarea; }));
    const auto guardado = e.leer("empresas/e1/chats/c1/mensajes/m5");
    ASSERT_TRUE(guardado && guardado->get("registroId"));
    EXPECT_EQ(guardado->get("registroId")->stringValue(), s(*tarea));

    // The list shows the row again with the message as it is now.
    cierres->mostrar("m5", m5(deAna));
    ASSERT_TRUE(esperarQue([&] { return cierres->cierre("m5").tipo == TaCierreTarjeta::Tipo::boton; }));
    EXPECT_EQ(cierres->cierre("m5").texto, QStringLiteral("Marcar como completada…"));
    EXPECT_TRUE(registros->cierreEnMenu("m5"));
    EXPECT_EQ(registros->consultasResolver(), 1); // found by its id, no second lookup
    EXPECT_EQ(registros->usuarios("empresas/e1/tareas/" + *tarea), 1);

    // Undoing the conversion takes the id off too.
    deBea.quitarConversion(m5(deBea));
    ASSERT_TRUE(esperarQue([&] { return m5(deAna).registroTipo.isEmpty(); }));
    EXPECT_TRUE(m5(deAna).registroId.isEmpty());
    deAna.stop();
    deBea.stop();
}

// Voice notes: the recorder's levels from raw samples, the level meter and the warning line, and
// a note recorded in a conversation (from a test sample source, no microphone) sent through the
// queue and seen by the other member.
#include "ConversacionPrueba.h"

#include "chat/ColaAdjuntos.h"
#include "chat/TaBotonEnviar.h"
#include "chat/conversacion/BarraGrabacionVoz.h"
#include "chat/conversacion/Compositor.h"
#include "chat/conversacion/SubidasConversacion.h"
#include "media/TaGrabacionVoz.h"
#include "media/TaSubidaMedios.h"
#include "platform/Plataforma.h"
#include "support/CapturaPng.h"
#include "support/MotorGrabacionDePrueba.h"
#include "theme/TaApariencia.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace {

using MotorDePrueba = MotorGrabacionDePrueba;

// A block of 16-bit samples of a square wave at `amplitud` (0…1 of full scale).
QByteArray cuadrada(double amplitud, int n = 1600)
{
    QByteArray r(n * 2, Qt::Uninitialized);
    auto *m = reinterpret_cast<qint16 *>(r.data());
    for (int i = 0; i < n; ++i)
        m[i] = qint16((i % 2 ? 1 : -1) * amplitud * 32767);
    return r;
}

} // namespace

TEST(NotaVoz, NivelesDelMedidorYAvisos)
{
    // Power in dBFS + 50 over 50, within 0.05…1.
    EXPECT_DOUBLE_EQ(TaGrabadorVoz::nivelDe({}), 0.05);
    EXPECT_DOUBLE_EQ(TaGrabadorVoz::nivelDe(cuadrada(0)), 0.05);
    EXPECT_NEAR(TaGrabadorVoz::nivelDe(cuadrada(1)), 1.0, 0.001);
    EXPECT_NEAR(TaGrabadorVoz::nivelDe(cuadrada(0.1)), 0.6, 0.001);   // -20 dBFS
    EXPECT_EQ(TaGrabadorVoz::textoTiempo(61.9), "1:01");

    // 34 bars, the newest at the trailing end.
    EXPECT_EQ(MedidorVoz::valores({}), QList<double>(34, 0.0));
    QList<double> diez(10, 0.5);
    const QList<double> v = MedidorVoz::valores(diez);
    ASSERT_EQ(v.size(), 34);
    EXPECT_EQ(v.mid(0, 24), QList<double>(24, 0.0));
    EXPECT_EQ(v.mid(24), diez);
    QList<double> muchos;
    for (int i = 0; i < 64; ++i)
        muchos << i / 64.0;
    EXPECT_EQ(MedidorVoz::valores(muchos), muchos.mid(30));
    EXPECT_EQ(MedidorVoz::altoBarra(0.05), 3);
    EXPECT_EQ(MedidorVoz::altoBarra(0), 3);
    EXPECT_EQ(MedidorVoz::altoBarra(1), 22);

    const struct { double segundos; int quedan; } topes[] = {{270.4, 30}, {270.5, 30}, {270.6, 29}, {300, 0}, {320, 0}};
    for (const auto &t : topes)
        EXPECT_EQ(BarraGrabacionVoz::textoTope(t.segundos), QStringLiteral("Quedan %1 s para el máximo de 5 minutos.").arg(t.quedan))
            << t.segundos;
}

namespace {

struct Voz : EntornoVista {
    QTemporaryDir grabaciones;
    ColaAdjuntos cola;
    QStringList pasos;
    MotorDePrueba *motor = nullptr;

    void SetUp() override
    {
        EntornoVista::SetUp();
        cola.fijarBase(e.db);
        storage::Storage *almacen = &e.plataforma->storage();
        auth::Auth *auth = e.auth;
        cola.fabricaSubida = [almacen, auth] { return std::make_shared<TaSubidaMedios>(*almacen, auth); };
        sa.vista.reset();
        sa.arrancar(*e.db, ana, "Ana", &cola);
        conexion()->fabricaMotor = [this] {
            auto m = std::make_unique<MotorDePrueba>(&pasos);
            motor = m.get();
            return m;
        };
        conexion()->carpetaVoz = grabaciones.path();
    }
    QStringList grabados() const { return QDir(grabaciones.path()).entryList(QDir::Files); }
    SubidasConversacion *conexion() { return sa.vista->findChild<SubidasConversacion *>(); }
};

} // namespace

TEST_F(Voz, GrabarYEnviarUnaNotaDeVoz)
{
    entrarBea();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(sb.abrir("c1"));
    sa.vista->resize(560, 620);
    sa.vista->show();
    // The composer's microphone starts it; "Nota de voz…" waits while it records.
    ASSERT_TRUE(sa.vista->compositor()->botonVoz()->isVisible());
    QTest::mouseClick(sa.vista->compositor()->botonVoz(), Qt::LeftButton);
    BarraGrabacionVoz *barra = conexion()->barraVoz();
    ASSERT_TRUE(barra);
    EXPECT_TRUE(sa.vista->grabando());
    ASSERT_TRUE(motor);
    EXPECT_TRUE(barra->isVisible());
    EXPECT_EQ(conexion()->grabador()->fase(), TaGrabadorVoz::Fase::grabando);
    EXPECT_FALSE(barra->botonEnviar()->activo());   // under one second
    // The meter follows the samples.
    ASSERT_TRUE(esperarQue([&] {
        motor->fuente.empujar(cuadrada(0.1));
        return !conexion()->grabador()->niveles().isEmpty() && conexion()->grabador()->niveles().last() > 0.5;
    }));
    EXPECT_NEAR(conexion()->grabador()->niveles().last(), 0.6, 0.001);
    ASSERT_TRUE(esperarQue([&] { return barra->botonEnviar()->activo(); }));
    // Paused: the guidance line, the microphone to go on.
    barra->botonPausa()->click();
    EXPECT_EQ(conexion()->grabador()->fase(), TaGrabadorVoz::Fase::pausada);
    EXPECT_EQ(barra->aviso(), QStringLiteral("En pausa. Toca el micrófono para seguir grabando."));
    EXPECT_EQ(barra->botonPausa()->toolTip(), QStringLiteral("Seguir grabando"));
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QTest::qWait(30);
        EXPECT_FALSE(capturarPng(barra, oscuro ? "barra_voz_oscuro" : "barra_voz_claro").isEmpty());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    barra->botonPausa()->click();
    EXPECT_EQ(conexion()->grabador()->fase(), TaGrabadorVoz::Fase::grabando);
    // Sent: the queue takes it as a voice note, Bea gets an audio message, the recording goes.
    QTest::mouseClick(barra->botonEnviar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !conexion()->barraVoz(); }));
    EXPECT_FALSE(sa.vista->grabando());
    ASSERT_TRUE(esperarQue([&] {
        for (const Mensaje &m : sb.vista->visibles())
            if (m.tipo == QLatin1String("audio"))
                return true;
        return false;
    }, 15000));
    EXPECT_EQ(pasos, (QStringList{"empezar", "detener", "empezar", "detener"}));
    ASSERT_TRUE(esperarQue([&] { return cola.envios().isEmpty(); }));
    // The segments went when the note was joined, the queue's temporary copy once sent.
    EXPECT_TRUE(grabados().isEmpty());
}

TEST_F(Voz, DescartarYSinMicrofono)
{
    ASSERT_TRUE(sa.abrir("c1"));
    sa.vista->show();
    sa.vista->grabarNotaVoz();
    ASSERT_TRUE(conexion()->barraVoz());
    const QString archivo = motor->archivos.value(0);
    EXPECT_TRUE(QFile::exists(archivo));
    conexion()->barraVoz()->botonDescartar()->click();
    EXPECT_FALSE(QFile::exists(archivo));
    ASSERT_TRUE(esperarQue([&] { return !conexion()->barraVoz(); }));
    EXPECT_TRUE(cola.envios().isEmpty());
    EXPECT_EQ(pasos, (QStringList{"empezar", "abortar"}));

    // Esc discards too.
    sa.vista->grabarNotaVoz();
    ASSERT_TRUE(conexion()->barraVoz());
    QTest::keyClick(sa.vista.get(), Qt::Key_Escape);
    ASSERT_TRUE(esperarQue([&] { return !conexion()->barraVoz(); }));

    // A microphone that cannot open: the bar says so in red, nothing can be sent.
    conexion()->fabricaMotor = [this] {
        auto m = std::make_unique<MotorDePrueba>(&pasos);
        m->abren = 0;
        motor = m.get();
        return m;
    };
    sa.vista->grabarNotaVoz();
    ASSERT_TRUE(conexion()->barraVoz());
    EXPECT_EQ(conexion()->barraVoz()->aviso(), QStringLiteral("No se pudo abrir el micrófono."));
    EXPECT_EQ(conexion()->barraVoz()->tipoAviso(), QStringLiteral("error"));
    EXPECT_FALSE(conexion()->barraVoz()->botonEnviar()->activo());
    EXPECT_TRUE(motor->archivos.isEmpty());
    EXPECT_TRUE(grabados().isEmpty());
}

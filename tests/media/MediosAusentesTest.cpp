// What stands in for the media module when it cannot be opened (a broken install): the app goes
// on, and each sound, video and PDF fails to load as an unreadable file does.
#include "media/TaMediosQt.h"
#include "media/voz/MotorGrabacion.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QWidget>

TEST(MediosAusentes, CadaFuenteFallaYNadaSeCae)
{
    TaMediosQt &m = TaMediosQt::ausentes();
    EXPECT_FALSE(m.haySalidaDeAudio());
    EXPECT_EQ(m.microfono(), nullptr) << "shown as no microphone, as on a machine without one";

    auto jugador = m.jugador();
    ASSERT_TRUE(jugador);
    int cargas = 0;
    jugador->alCambiarCarga = [&] { ++cargas; };
    EXPECT_EQ(jugador->carga(), TaJugador::Carga::SinFuente);
    jugador->fijarFuente(QUrl::fromLocalFile(QStringLiteral("/tmp/nota.m4a")));
    EXPECT_EQ(cargas, 1) << "told, as a backend tells a failed load";
    EXPECT_EQ(jugador->carga(), TaJugador::Carga::Fallo);
    jugador->tocar();
    EXPECT_EQ(jugador->estado(), TaJugador::Estado::Parado);
    EXPECT_LT(jugador->duracion(), 0);
    jugador->fijarFuente(QUrl());
    EXPECT_EQ(jugador->carga(), TaJugador::Carga::SinFuente);

    QWidget padre;
    QWidget *superficie = m.superficie(jugador.get(), &padre);
    ASSERT_TRUE(superficie);
    EXPECT_EQ(superficie->parent(), &padre);
    EXPECT_FALSE(m.pdfSeDibuja(QStringLiteral("/tmp/x.pdf"), 1)) << "the trial says it does not draw";
    EXPECT_EQ(m.cargarPdf(QStringLiteral("/tmp/x.pdf"), QThread::currentThread()), nullptr);
}

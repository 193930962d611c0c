// PocketSphinx is opened when the first engine starts (media/voz/PocketSphinxBajoDemanda.cpp), not at
// the process's start; the options go through its variadic configuration call as given (a
// missing model file is refused by the engine itself). It runs in a process of its own
// (support/ProcesoPropio.h); the engine's recognition is tested in TaTranscriptorLocalTest.
#include "media/voz/TaModeloVoz.h"
#include "media/voz/TaMotorVoz.h"
#include "platform/base/BibliotecaBajoDemanda.h"
#include "support/ProcesoPropio.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(PocketSphinxBajoDemanda, LlegaConElPrimerMotorQueEmpieza)
{
    if (corridaEnOtroProceso())
        return;
    constexpr const char *kBiblioteca = "libpocketsphinx.so.3";
    const auto ingles = TaModeloVoz::leer(TaModeloVoz::carpetaSistemaIngles(), QStringLiteral("en-us"));
    ASSERT_TRUE(ingles) << "Debian's pocketsphinx-en-us (scripts/install-deps) is not installed";
    EXPECT_FALSE(taBibliotecaCargada(kBiblioteca)) << "loaded before any engine started";
    auto motor = TaMotorVoz::pocketSphinx();
    EXPECT_FALSE(taBibliotecaCargada(kBiblioteca)) << "making an engine loads nothing";

    QTemporaryDir dir;
    const struct {
        const char *caso;
        bool dicAusente;
        bool empieza;
    } casos[] = {{"the system's English model", false, true}, {"a dictionary that is not there", true, false}};
    for (const auto &c : casos) {
        TaModeloVoz m = *ingles;
        if (c.dicAusente)
            m.diccionario = dir.filePath(QStringLiteral("no-existe.dict"));
        motor = TaMotorVoz::pocketSphinx();
        EXPECT_EQ(motor->empezar(m), c.empieza) << c.caso;
        EXPECT_TRUE(taBibliotecaCargada(kBiblioteca)) << c.caso;
    }
    // Silence: an utterance with nothing heard, through the decoder's own calls.
    motor = TaMotorVoz::pocketSphinx();
    ASSERT_TRUE(motor->empezar(*ingles));
    const std::vector<std::int16_t> silencio(TaMotorVoz::kFrecuencia / 2, 0);
    EXPECT_TRUE(motor->tomar(silencio.data(), silencio.size()));
    const std::optional<TaOidoVoz> oido = motor->terminar();
    ASSERT_TRUE(oido);
    EXPECT_TRUE(oido->texto.isEmpty()) << oido->texto.toStdString();
}

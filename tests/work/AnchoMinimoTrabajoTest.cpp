// The work screen at the window's minimum width: the columns as the window gives them there
// (the content column at its narrowest, the detail column with what is left) and no control's
// text cut.
#include "PantallaTrabajo.h"

#include "support/CapturaPng.h"
#include "support/ControlesRecortados.h"
#include "theme/EntornoTema.h"

#include <gtest/gtest.h>

TEST_F(Pantalla, AlAnchoMinimoNingunControlSeRecorta)
{
    // A task selected, so the detail column shows its strip.
    ASSERT_TRUE(crearDesdeCampo(QStringLiteral("Revisar el horno")));
    // The window's minimum (900) less the sidebar's narrowest (200): the content column at its
    // narrowest (280), the detail column the rest.
    pantalla->setFixedWidth(280);
    ventana->resize(700, 600);
    for (PestanaTrabajo p : {PestanaTrabajo::tareas, PestanaTrabajo::espacios, PestanaTrabajo::metas, PestanaTrabajo::habitos,
                             PestanaTrabajo::resumen}) {
        modelo->setPestana(p);
        girar(50);
        EXPECT_EQ(controlesRecortados(ventana.get()), QStringList()) << int(p);
    }
    modelo->setPestana(PestanaTrabajo::tareas);
    girar(50);
    capturarPng(ventana.get(), QStringLiteral("trabajo_ancho_minimo"));
    capturarOscuro(ventana.get(), QStringLiteral("trabajo_ancho_minimo"));
}

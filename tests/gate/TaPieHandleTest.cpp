// The footer under a handle field: text, colour and spinner per state.
#include "gate/TaPieHandle.h"

#include "VistasPuerta.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaLienzo.h"

#include <QVBoxLayout>

// Runs one footer through a table of handle states and compares its text, ink, spinner and
// visibility with the expected row. A second footer per state is built directly from that state
// and stacked in a column, which is captured at the end in both appearances.
TEST(TaPieHandle, TextoTonoYProgresoPorEstado)
{
    using Caso = TaEstadoHandle::Caso;
    const struct {
        TaEstadoHandle estado;
        const char *texto;
        TaColor color;
        bool progreso, visible;
    } casos[] = {
        {TaEstadoHandle::de(Caso::vacio), "", TaColor::etiqueta2(), false, false},
        {TaEstadoHandle::de(Caso::malFormato), "De 3 a 30 caracteres: letras, números, punto o guion bajo.",
         TaColor::rojo(), false, true},
        {TaEstadoHandle::de(Caso::verificando), "Comprobando…", TaColor::etiqueta2(), true, true},
        {TaEstadoHandle::de(Caso::libre), "Disponible", TaColor::verde(), false, true},
        {TaEstadoHandle::de(Caso::desconocido), "No pudimos comprobarlo. Puedes seguir.", TaColor::etiqueta2(), false,
         true},
        {TaEstadoHandle::noDisponible(u8("Ese @ es de otra persona.")), "Ese @ es de otra persona.", TaColor::rojo(),
         false, true},
    };
    QWidget fondo;
    taLienzo(&fondo);
    auto *columna = new QVBoxLayout(&fondo);
    TaPieHandle pie;
    fondo.show();
    for (const auto &c : casos) {
        // The same footer takes the states in turn, so leftovers show up: after verificando turns
        // the spinner on, libre must turn it off again.
        pie.setEstado(c.estado);
        EXPECT_EQ(pie.texto(), u8(c.texto)) << c.texto;
        EXPECT_EQ(pie.tinta(), c.color.actual()) << c.texto;
        EXPECT_EQ(pie.conProgreso(), c.progreso) << c.texto;
        EXPECT_EQ(!pie.isHidden(), c.visible) << c.texto;
        auto *muestra = new TaPieHandle(c.estado, &fondo);
        columna->addWidget(muestra);
    }
    // The height follows from the width: the column is asked how tall it must be at 300.
    fondo.resize(300, fondo.heightForWidth(300));
    capturarAmbas(&fondo, u8("pie-handle"));
}

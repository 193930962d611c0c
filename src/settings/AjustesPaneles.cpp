#include "settings/AjustesPaneles.h"

#include "settings/AjustesEspaciosPane.h"

QWidget *ajustesConstruirPanel(PanelAjustes p, AjustesModelo &modelo, QWidget *padre)
{
    switch (p) {
    case PanelAjustes::espacios: return new AjustesEspaciosPane(modelo, padre);
    default: return nullptr;
    }
}

#include "settings/AjustesPaneles.h"

#include "settings/AjustesAcercaPane.h"
#include "settings/AjustesAdminPane.h"
#include "settings/AjustesAparienciaPane.h"
#include "settings/AjustesCuentaPane.h"
#include "settings/AjustesEspaciosPane.h"
#include "settings/AjustesNotifPane.h"
#include "settings/AjustesPerfilPane.h"
#include "settings/AjustesPrivacidadPane.h"

QWidget *ajustesConstruirPanel(PanelAjustes p, AjustesModelo &modelo, QWidget *padre)
{
    switch (p) {
    case PanelAjustes::perfil: return new AjustesPerfilPane(modelo, padre);
    case PanelAjustes::espacios: return new AjustesEspaciosPane(modelo, padre);
    case PanelAjustes::notificaciones: return new AjustesNotifPane(modelo, ajustesLeerPermisoAvisos, padre);
    case PanelAjustes::privacidad: return new AjustesPrivacidadPane(modelo, padre);
    case PanelAjustes::cuenta: return new AjustesCuentaPane(modelo, padre);
    case PanelAjustes::apariencia: return new AjustesAparienciaPane(modelo, padre);
    case PanelAjustes::administracion: return new AjustesAdminPane(modelo, padre);
    case PanelAjustes::acercaDe: return new AjustesAcercaPane(modelo, padre);
    default: return nullptr;
    }
}

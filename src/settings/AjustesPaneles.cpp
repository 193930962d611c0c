/*
 * Maps a settings panel to a newly built pane, passing on the shared model it reads from and the
 * parent widget.
 */
#include "settings/AjustesPaneles.h"

#include "settings/aplicacion/AjustesAcercaPane.h"
#include "settings/cuenta/AjustesAdminPane.h"
#include "settings/aplicacion/AjustesAparienciaPane.h"
#include "settings/cuenta/AjustesCuentaPane.h"
#include "settings/cuenta/AjustesEspaciosPane.h"
#include "settings/privacidad/AjustesNotifPane.h"
#include "settings/perfil/AjustesPerfilPane.h"
#include "settings/privacidad/AjustesPrivacidadPane.h"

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
    // novedades has no case above, so it ends here and the caller must check for null before using
    // the result. A newly added enumerator also lands here silently until it gets its own case.
    default: return nullptr;
    }
}

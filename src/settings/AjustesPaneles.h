#pragma once
// The panes the settings detail column builds, one per panel; null for a panel without its own
// pane (the detail column then shows its placeholder). GUI thread only.
#include "settings/PanelAjustes.h"

class AjustesModelo;
class QWidget;

QWidget *ajustesConstruirPanel(PanelAjustes p, AjustesModelo &modelo, QWidget *padre);

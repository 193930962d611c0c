#pragma once
// The panes of the settings area, in the order the sidebar lists them: their titles (also their
// ids), their colours and the words a search of the sidebar finds them by. GUI thread only.
#include "theme/color/TaColor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class PanelAjustes { perfil, notificaciones, espacios, apariencia, privacidad, administracion, novedades, cuenta, acercaDe };

// Every pane, in order.
const QList<PanelAjustes> &panelesAjustes();
// "Perfil", "Notificaciones"... (the pane's id and title).
QString tituloPanel(PanelAjustes p);
// The pane of a title; none for any other text.
std::optional<PanelAjustes> panelDeTitulo(const QString &titulo);
// The pane's colour (the brand accent for the profile, the company's cyan for "Acerca de").
TaColor colorPanel(PanelAjustes p);
// The pane's symbol in the sidebar.
QString simboloPanel(PanelAjustes p);
// The search words, already folded (lower case, no accents), in their order.
const QStringList &palabrasPanel(PanelAjustes p);
// Whether `plegado` (a search already trimmed and folded with ajustesPlegar) finds the pane: empty
// finds every pane; otherwise the folded title or one of the words must contain it.
bool coincidePanel(PanelAjustes p, const QString &plegado);

// A typed search folded as the sidebar compares it: case and diacritics ignored, trimmed.
QString ajustesPlegar(const QString &texto);

#pragma once
// The small shared vocabulary of the settings views: the palette of tones (the theme's own pairs), the
// brand accent, a stable avatar colour per user id, the initials of a name, the test for web
// addresses and the chat background presets with the keys older versions stored. The derived
// values are memoised in process-wide tables (GUI thread only, no locks), each emptied whole when a
// miss finds it at its bound.
#include "theme/color/TaColor.h"

#include <QList>
#include <QString>

#include <optional>

namespace AjustesTono {
TaColor rojo();
TaColor verde();
TaColor azul();
TaColor cian();
TaColor morado();
TaColor amarillo();
TaColor naranja();
TaColor gris();
TaColor etiqueta();
TaColor etiqueta2();
TaColor etiqueta3();
TaColor relleno();
TaColor superficie();
TaColor superficie2();
TaColor separador();
TaColor marcaCian();
TaColor onMarca();
// The company's brand accent (the default blue without one) and its solid form.
TaColor marca();
TaColor marcaSolida();
} // namespace AjustesTono

// The avatar colour of a user id: one of eight, by the id's stable hash (the same in both
// appearances). Memoised, 256 entries.
TaColor ajustesColorUid(const QString &uid);
QColor ajustesColorUidArgb(const QString &uid);
int ajustesEntradasColorUid();
// "MJ" for "María José Pérez", "A" for " ana ", "?" with no word. Memoised, 256 entries.
QString ajustesIniciales(const QString &nombre);
int ajustesEntradasIniciales();
// A web address the app may load: http or https (any case) with a host, after trimming.
bool ajustesEsUrlWeb(const QString &texto);
// How people enter the company: asking by its @ always waits for an administrator; its code
// waits too only when the company approves every entry (`requiereAprobacion`).
QString ajustesTextoIngreso(bool requiereAprobacion);
// The Espacios pane's footnote on how one enters: the invitation e-mail's link at once; the code as
// this company's switch says; the @ always through an administrator.
QString ajustesPieIngreso(bool requiereAprobacion);

// A chat background preset.
struct AjustesFondo {
    QString id;
    QString nombre;
    std::optional<quint32> tinte;   // none: the product's own background, or the company's
    friend bool operator==(const AjustesFondo &, const AjustesFondo &) = default;
};
// The presets in order: "empresa" first only when the company has a brand colour.
QList<AjustesFondo> ajustesFondos(bool conMarca);
// The preset of a stored key (older keys mapped to their present ones); the first preset for no
// key or an unknown one. `conMarca`: the company has a brand colour.
AjustesFondo ajustesFondoPor(const std::optional<QString> &clave, bool conMarca);
// The same for the current company (its brand colour as the theme knows it).
AjustesFondo ajustesFondoPor(const std::optional<QString> &clave);

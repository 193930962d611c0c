#pragma once
// The texts of posts and comments: Markdown structure stripped (headings, list items, rules),
// one-line clean titles, and the styled text of a post or comment, rendered by the formatting
// engine (TaMotorFormato) with the feed's mentions and kept in a memo of 500 entries that the
// views ask while they draw. GUI thread only.
#include "theme/color/TaColor.h"
#include "theme/texto/TaMotorFormato.h"

#include <QFont>
#include <QSet>
#include <QString>
#include <QUrl>

bool taEsReglaMarkdown(const QString &linea);
QString taSinEstructuraMarkdown(const QString &texto);
QString taTituloLimpio(const QString &texto);

// Full inline formatting, mentions in the accent (an empty set: every mention counts).
TaMotorFormato::TaTextoRico feedTextoFormato(const QString &texto, const QFont &base, const TaColor &color,
                                             const QSet<QString> &menciones);
// Only mentions (and links) styled; markers show as typed.
TaMotorFormato::TaTextoRico feedTextoMenciones(const QString &texto, const QFont &base, const TaColor &color,
                                               const QSet<QString> &menciones);

struct FeedTextoPedido {
    QString autor;               // drawn in bold before the text; empty for none
    QString texto;
    QSet<QString> menciones;     // folded names; not part of the key: `version` stands for it
    qint64 version = 0;
    QFont base;
    TaColor color;
    bool soloMenciones = false;
    bool sinEstructura = false;
    QString estilo;              // stands for `base` and `color` in the key

    QString llave() const;
};

namespace FeedTextoCache {
inline constexpr int kTope = 500;
// The styled text of a request, from the memo or built and added (the oldest leaves past 500);
// a copy (shared data), so a later request never invalidates it.
TaMotorFormato::TaTextoRico texto(const FeedTextoPedido &pedido);
// Empties the memo (the feed left a while: what it showed is not coming back soon).
void vaciar();
// For tests: entries held, texts built so far.
int tamano();
int construidos();
}

// Opens a link outside the app under the link policy (web pages and the system's schemes), or
// shows the refusal alert.
bool feedAbrirFuera(const QUrl &url);

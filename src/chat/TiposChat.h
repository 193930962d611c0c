#pragma once
// Small values the conversation, the information panel and the chat sheets share: the file groups
// of a chat with their colours, the web links of message texts, where a chat's attachment goes,
// an emoji group of the picker, the documents sheet's sort orders and the close ids of three
// sheets. Pure values and functions; GUI thread for the colours.
#include "model/mensajes/Mensaje.h"
#include "theme/color/TaColor.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

enum class GrupoArchivoChat { medios, documentos, audios, ubicaciones };
const QList<GrupoArchivoChat> &todosGruposArchivoChat();
QString textoGrupoArchivoChat(GrupoArchivoChat g);
// Exactly one of the four raw values ("medios"…); none for any other text.
std::optional<GrupoArchivoChat> grupoArchivoChatDeTexto(const QString &texto);
TaColor colorGrupoArchivoChat(GrupoArchivoChat g);

// A person whose blocking awaits confirmation, and the name the confirmation shows.
struct PersonaBloqueo {
    QString id;
    QString nombre;   // "" when none is known
    friend bool operator==(const PersonaBloqueo &, const PersonaBloqueo &) = default;
};

struct EnlaceChat {
    QString bruto;   // as the message wrote it
    QUrl url;
    friend bool operator==(const EnlaceChat &, const EnlaceChat &) = default;
};

namespace TaEnlacesChat {
// The web links of a text, in order: http or https (any case), with a host, without user or
// password. A text without a full stop has none.
QList<EnlaceChat> en(const QString &texto);
// The links of the messages that are not deleted and have text.
int contar(const QList<MensajeCompartido> &mensajes);
} // namespace TaEnlacesChat

struct TaGrupoEmoji {
    QString id;
    QString simbolo;
    QStringList emojis;
    struct Rango {
        quint32 desde;
        quint32 hasta;   // included
    };
    // Every code point of the ranges, in order, that has the Emoji property; those without
    // Emoji_Presentation are followed by U+FE0F. Surrogates and values past U+10FFFF are skipped.
    TaGrupoEmoji(QString id, QString simbolo, const QList<Rango> &rangos);
};

enum class OrdenDoc { nombre, tamano, fecha };
QString textoOrdenDoc(OrdenDoc o);   // "Nombre", "Tamaño", "Fecha"
std::optional<OrdenDoc> ordenDocDeTexto(const QString &texto);

// The ids of the close items of the emoji, gallery and folders sheets.
inline const QString kCerrarEmoji = QStringLiteral("emoji.cerrar");
inline const QString kCerrarGaleria = QStringLiteral("galeria.cerrar");
inline const QString kCerrarCarpetas = QStringLiteral("carpetas.cerrar");

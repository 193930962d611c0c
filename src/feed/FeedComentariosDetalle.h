#pragma once
// What the post detail's comments show and offer, apart from how they are drawn: the comments a
// reader sees (none of the authors he blocked), the header's count, a row's meta line, its swipe
// buttons and menu entries, and the comment composer's mentions (the "@" being typed, the members
// offered for it, a pick, a reply and the uids sent). Pure functions of their inputs; Qt Core only.
#include "feed/FeedComentario.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Reloj;
struct FeedMiembro;

using FeedComentarioPtr = std::shared_ptr<const FeedComentario>;

// The loaded comments, in their order, but those whose author (a non-empty uid) I blocked.
QList<FeedComentarioPtr> feedComentariosVisibles(const QList<FeedComentarioPtr> &comentarios, const QSet<QString> &bloqueados);
// The comments header's detail: "Sé el primero" with none loaded, else how many are loaded.
QString feedDetalleComentarios(qsizetype cargados);
// "Diseño · Hoy a las 9:05 a.m. · editado": the author's job title when he has one, the time
// ("ahora" while the server has not stamped it) and "editado", joined by " · ".
QString feedMetaComentario(const QString &puesto, const std::optional<QDateTime> &ts, bool editado, const Reloj &reloj);

// One swipe button or menu entry of a comment row.
struct AccionComentario {
    QString id;          // "reaccion", "responder", "copiar", "editar", "eliminar", "reportar", "bloquear"
    QString titulo;
    QString simbolo;
    bool destructiva = false;
    bool activa = true;
    bool separadorAntes = false;   // a menu divider before it
    friend bool operator==(const AccionComentario &, const AccionComentario &) = default;
};

// What a row offers, for the comment and who reads it.
struct ContextoComentario {
    QString miUid;
    bool soyAdmin = false;        // deletes other people's comments (the administrator flag, not moderation)
    bool puedeComentar = false;   // replies and reactions
    bool bloqueado = false;       // its author is blocked
    QString rotuloAutor;          // feedRotuloPersona of the author's real name
};
// The leading swipe ("Responder" when I may comment), the trailing one ("Editar" and "Eliminar"
// on mine, "Eliminar" for an administrator, "Reportar" on another's with an author) and the menu
// (the reaction picker, "Responder", "Copiar", "Editar", "Eliminar", then "Reportar comentario"
// and "Bloquear a …" / "Desbloquear a …" on another's with an author).
QList<AccionComentario> feedDeslizarComentarioIzquierda(const FeedComentario &c, const ContextoComentario &x);
QList<AccionComentario> feedDeslizarComentarioDerecha(const FeedComentario &c, const ContextoComentario &x);
QList<AccionComentario> feedMenuComentario(const FeedComentario &c, const ContextoComentario &x);

// The text after the last "@" while it is being typed (possibly empty): none when it holds a
// space or the "@" follows a letter (an address, not a mention).
std::optional<QString> feedTokenMencionActivo(const QString &texto);
// The members offered for the text's active token: those with a registered name whose folded
// first name or name starts with it, in directory order, at most six.
QList<FeedMiembro> feedSugerenciasMencion(const QString &texto, const QList<FeedMiembro> &miembros);
// The text with its last "@…" replaced by "@" + the member's label + " " (none when the label is
// empty or the text has no "@").
std::optional<QString> feedTextoConMencion(const QString &texto, const QString &nombreReal);
// The composer text of a reply to an author: "@" + the label of his name + " " (none when his
// name gives no label).
std::optional<QString> feedTextoRespuesta(const QString &nombreReal);
// The uids a comment is sent with: feedMencionesDe without mine.
QStringList feedMencionesAEnviar(const QString &texto, const QList<FeedMiembro> &miembros, const QSet<QString> &elegidos,
                                 const QString &miUid);

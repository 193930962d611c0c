#pragma once
// One notice of the member's inbox (`avisos/{uid}/items/{id}`), as the server writes it for the
// desktop notices, and the choice of what a backlog shows. Everything in a notice may come from
// another member's words, so the mapper bounds every text, checks every type and drops what it
// does not know: a notice of an unknown kind maps to none, an unknown destination to none, a
// picture address that is no web address to none. Pure functions; GUI thread.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace db {
class Value;
}

inline constexpr qsizetype kAjustesMaxTituloAviso = 120;
inline constexpr qsizetype kAjustesMaxCuerpoAviso = 300;
inline constexpr qsizetype kAjustesMaxNombreAviso = 80;
inline constexpr qsizetype kAjustesMaxGrupoAviso = 300;
inline constexpr qsizetype kAjustesMaxFotoAviso = 2048;

// What a notice opens: `clase` one of chat, tarea, publicacion, historia, recordatorio, solicitud,
// evento, registro (seccion memoria/decisiones), empresa (seccion directorio/ingresos) and ajustes
// (seccion espacios); `mensajeId` only for a chat.
struct AjustesDestinoAviso {
    QString clase;
    QString id;
    QString seccion;
    QString mensajeId;
    friend bool operator==(const AjustesDestinoAviso &, const AjustesDestinoAviso &) = default;
};

struct AjustesAviso {
    QString id;
    QString tipo;   // one of the kinds of ajustesTiposAviso()
    QString empresaId;
    QString empresaNombre;
    QString titulo;   // one line, at most kAjustesMaxTituloAviso characters
    QString cuerpo;   // at most kAjustesMaxCuerpoAviso
    QString actorUid;
    QString actorNombre;
    std::optional<QUrl> actorFoto;   // http(s) only
    std::optional<AjustesDestinoAviso> destino;
    QString grupo;   // the replace key; "aviso/{id}" when the notice has none
    QDateTime creado;   // invalid when absent
    bool visto = false;
    friend bool operator==(const AjustesAviso &, const AjustesAviso &) = default;

    // None for a notice of an unknown kind (or an unusable id).
    static std::optional<AjustesAviso> mapear(const QString &id, const db::Value &datos);
    // The notification preference that silences this kind ("mensajes"…); empty: none does.
    QString preferencia() const;
};

const QStringList &ajustesTiposAviso();

// Whether notice `aviso` is of item `elemento` that the window shows in company `empresaId`: the
// same class; the same id, unless the item is a whole section (no id); the same section when the
// item names one. The settings' spaces are every company's (an invitation names one he is not in).
bool ajustesAvisoDe(const AjustesAviso &aviso, const QString &empresaId, const AjustesDestinoAviso &elemento);

// `texto` without control or direction characters (line breaks become spaces when `unaLinea`),
// cut to `maximo` characters (with "…" when cut), never inside a surrogate pair.
QString ajustesTextoAcotado(const QString &texto, qsizetype maximo, bool unaLinea);

// What a backlog (the notices that came while the app was closed) shows: per group its newest
// `porGrupo`, at most `maximo` in all: the groups of messages and mentions first, those of stories
// and of comments and reactions last, the others between, each rank's newest groups first; shown
// in the reverse of that order, oldest first in a group, so a message's notice ends on top.
// `resto` counts the notices left out.
struct AjustesAtrasados {
    QList<AjustesAviso> mostrar;
    int resto = 0;
};
AjustesAtrasados ajustesAvisosAtrasados(QList<AjustesAviso> avisos, int porGrupo = 3, int maximo = 12);
// "1 aviso más" / "5 avisos más".
QString ajustesTextoAvisosMas(int n);

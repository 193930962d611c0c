#pragma once
// The people of one company and their presence, by uid, with the name and
// picture lookups every view calls. A plain value: the directory store
// rebuilds it from each snapshot of the member documents and publishes it;
// records that show people (Chat, receipts) read it. Lookups never touch the
// database.
#include "model/personas/Persona.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace db {
class Value;
}

struct TaDirectorio {
    QHash<QString, Persona> personas;
    QHash<QString, TaPresencia> presencia;

    friend bool operator==(const TaDirectorio &, const TaDirectorio &) = default;

    // The public form of the person's stored name; `fallback` unchanged when
    // that is empty or the uid is unknown.
    QString nombre(const QString &uid, const QString &fallback) const;
    // Never empty: nombre(uid, public form of `copia`), else "@handle", else
    // "Sin nombre".
    QString nombreVisible(const QString &uid, const std::optional<QString> &copia = std::nullopt) const;
    QString handle(const QString &uid) const;                       // "" when unknown
    std::optional<QString> foto(const QString &uid) const;
    std::optional<QString> fondoChatFoto(const QString &uid) const;
    QString puesto(const QString &uid) const;                       // spaces and tabs cut
    QString fondoChat(const QString &uid) const;                    // spaces and tabs cut

    // Both maps from every member document of a snapshot: (uid, field map); presence as it
    // reads at `ahora` (TaPresencia).
    static TaDirectorio mapear(const QList<std::pair<QString, db::Value>> &documentos, const QDateTime &ahora);
};

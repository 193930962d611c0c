#pragma once
// A person of the company directory and their presence, read from the member
// document empresas/{empresaId}/usuarios/{uid}. Mappers never fail: a missing
// or mistyped field takes its default.
#include <QDateTime>
#include <QString>

#include <optional>

namespace db {
class Value;
}

struct Persona {
    QString id;                             // the uid (member document id)
    QString nombre;                         // public form of the stored name; may be empty
    std::optional<QString> fotoUrl;         // never empty
    std::optional<QString> puesto;          // as stored; an empty text stays empty
    std::optional<QString> fondoChat;       // never empty
    std::optional<QString> fondoChatFoto;   // never empty
    QString handle;                         // without the leading "@"

    friend bool operator==(const Persona &, const Persona &) = default;

    // The public name, else "@handle", else "Sin nombre".
    QString nombreVisible() const;

    // `datos` is the member document's field map.
    static Persona mapear(const QString &id, const db::Value &datos);
};

struct TaPresencia {
    bool online = false;
    std::optional<QDateTime> ultVez;        // last seen

    friend bool operator==(const TaPresencia &, const TaPresencia &) = default;

    static TaPresencia mapear(const db::Value &datos);
};

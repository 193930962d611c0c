#pragma once
// A person of the company directory and their presence, read from the member
// document empresas/{empresaId}/usuarios/{uid}. Mappers never fail: a missing
// or mistyped field takes its default.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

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
    bool activo = true;                     // false once given "Dar de baja" (stored `activo` false)

    friend bool operator==(const Persona &, const Persona &) = default;

    // The public name, else "@handle", else "Sin nombre".
    QString nombreVisible() const;
    // Whether a chooser of people may offer him: not once given "Dar de baja". Every picker and
    // menu that adds someone to a task, a record or a chat asks it (personasElegibles,
    // uidsElegibles); the name lookups never do, so whatever already names him ("Creada por …",
    // a role he still holds, shown among the current choices) reads as before.
    bool elegible() const { return activo; }

    // `datos` is the member document's field map.
    static Persona mapear(const QString &id, const db::Value &datos);
};

// The people of `personas` a chooser may offer (Persona::elegible), in their order.
QList<Persona> personasElegibles(QList<Persona> personas);
// The uids of `uids` a chooser may offer, in their order: all but those the directory (by uid, or
// as a list) holds as not elegible; an uid it does not hold stays.
QStringList uidsElegibles(QStringList uids, const QHash<QString, Persona> &dir);
QStringList uidsElegibles(QStringList uids, const QList<Persona> &personas);

// A member's presence as it reads at one moment. His own sessions write `online` true and the
// server's `ultVez` every kRenovacionMs (PresenciaPropia), and `online` false when they stop; one
// that went without a goodbye (a crash, a cut network, a service that died) stops renewing. So a
// stored `online` stands only while its `ultVez` is younger than kVigenciaMs (two renewals and a
// margin): past it, or without a time, he reads offline. The one rule every view of presence
// reads (the directories, the receipts); the member directory reads it again when the oldest
// presence that stands runs out (DirectorioMiembros), so nothing keeps a timer per person.
struct TaPresencia {
    static constexpr qint64 kRenovacionMs = 60'000;
    static constexpr qint64 kVigenciaMs = 2 * kRenovacionMs + 30'000;

    bool online = false;                    // online at the moment it was read
    std::optional<QDateTime> ultVez;        // last seen

    friend bool operator==(const TaPresencia &, const TaPresencia &) = default;

    // The member document's presence at `ahora`.
    static TaPresencia mapear(const db::Value &datos, const QDateTime &ahora);
    // A stored `online` and `ultVez` as they read at `ahora`.
    static bool enLinea(bool online, const std::optional<QDateTime> &ultVez, const QDateTime &ahora);
    // When a stored presence that reads online stops doing so, on this machine's clock (`ultVez`
    // is the service's: DesfaseServicio); none when it never read online.
    static std::optional<QDateTime> caduca(bool online, const std::optional<QDateTime> &ultVez);
};

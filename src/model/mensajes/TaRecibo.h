#pragma once
// The receipt under one's own message: nothing yet, on the server, received
// by every other member, or read by every other member.
#include "model/personas/Persona.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QStringList>

#include <optional>

struct Mensaje;

enum class TaRecibo { ninguno, enviado, recibido, leido };

// What a conversation view knows for working out receipts.
struct TaRecibosConv {
    QStringList otros;                      // the other members' uids
    QHash<QString, TaPresencia> presencia;  // from the directory
    bool todosLeyeron = false;              // the chat's Chat::todosLeyeron()
    QMap<QString, QDateTime> leidos;        // the members' read marks (Chat::leidos)
    bool sinConexion = false;               // the service cannot be reached (EstadoConexion)

    friend bool operator==(const TaRecibosConv &, const TaRecibosConv &) = default;

    // The receipt of `m`, or none when it is not the signed-in user's message. A message every
    // other member's read mark has reached stays read when newer ones are sent.
    std::optional<TaRecibo> de(const Mensaje &m) const;

    // Every member of `otros` is online now, or was last seen at or after `ts`.
    // False without a time or without other members.
    // Every member of `otros` has a read mark at or after `ts`. False without a time or members.
    static bool leidoPorTodos(const std::optional<QDateTime> &ts, const QStringList &otros,
                              const QMap<QString, QDateTime> &leidos);
    static bool recibidoPorTodos(const std::optional<QDateTime> &ts, const QStringList &otros,
                                 const QHash<QString, TaPresencia> &presencia);
};

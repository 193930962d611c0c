#pragma once
// The body of a text message (or thread reply) being sent: kept in the
// message store's process-wide `cuerpos` from the moment it is sent until the
// service accepts the write or the user discards the failed message, so that
// a retry writes the same document again. A plain value.
#include "model/mensajes/Mensaje.h"
#include "platform/db/Mutation.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct TaCuerpoEnvio {
    QString texto;        // already trimmed
    QString autorUid;
    QString autorNombre;  // as stored in documents
    std::optional<MsgCita> cita;
    bool requiereConfirmacion = false;
    std::optional<QString> tema;
    QDateTime tsLocal;

    friend bool operator==(const TaCuerpoEnvio &, const TaCuerpoEnvio &) = default;

    // The optimistic record shown while the write is under way: no server
    // time (it sorts by `tsLocal`), the quote's author as given, `enviando`.
    Mensaje mensaje(const QString &id) const;
    // The message document, written whole: server time, the quote's author in
    // public form (empty for a placeholder name).
    db::FieldInputs datos() const;
};

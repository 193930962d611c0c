#pragma once
// Delivers the scheduled messages people leave in empresas/{e}/usuarios/{uid}/programados:
// {"chatId", "texto", "enviarEn" (timestamp), "frecuencia" ("unica", "diaria", "semanal",
// "mensual")}. At "enviarEn" the message is written into the chat as the person's own send
// writes it (the message, the chat's summary, the sender's read mark), in ONE commit with the
// schedule's removal ("unica") or its move to the next time (the others). So a message goes
// out once: a crash before the commit leaves the schedule due, and it is delivered when the
// service starts again; the commit also checks that the schedule did not change since it was
// read. A repeating schedule that was due several times while the service was off is sent
// once and moved past now.
//
// A schedule whose chat is gone, whose author is no longer a member of it or whose text is
// empty is removed without sending anything (logged).
//
// Runs on a thread of its own, woken by a listen on every "programados" collection and by
// the next due time. Times are the service machine's clock; days and months are counted in
// its local time zone.
//
// A member schedules only for later: a batch that creates a schedule, or changes its
// "enviarEn", to a time that is not after the commit's is refused whole (PermissionDenied,
// "La hora de envío ya pasó. Elige una hora futura."), as is one without a time
// (derivacionProgramados). A past time was sent at once, as if never scheduled.
#include "platform/db/Document.h"
#include "service/derivaciones/PasadasAlVencer.h"
#include "service/derivaciones/Derivaciones.h"

#include <QDateTime>

#include <memory>
#include <optional>

namespace service {

class Servicio;

// The refusal of a member's schedule for a time that is not later than the commit.
Derivador derivacionProgramados();

class EntregaProgramados {
public:
    explicit EntregaProgramados(Servicio &servicio);
    ~EntregaProgramados(); // stops the thread

    void arrancar();
    void detener();

    // One pass on the caller's thread (never the store thread): delivers what is due at
    // `ahora`; returns when the next one is due, if any. Tests and the thread call it.
    std::optional<QDateTime> entregarVencidos(const QDateTime &ahora);

    // When a repeating schedule goes next after `desde`, past `ahora`; none for "unica" (and any
    // unknown frequency).
    static std::optional<QDateTime> siguienteVez(const QString &frecuencia, const QDateTime &desde,
                                                 const QDateTime &ahora);

private:
    // Delivers one schedule; false when it must be looked at again (a conflict).
    bool entregar(const db::Document &programado, const QDateTime &ahora);

    Servicio &m_servicio;
    PasadasAlVencer m_pasadas;   // last: its thread stops before the rest goes
};

} // namespace service

#pragma once
// The notices that come with time rather than with a write: a member's reminder
// (empresas/{e}/usuarios/{uid}/recordatorios/{r}, its `fecha`, while not `hecho`) and a task
// (empresas/{e}/tareas/{t}, its `venceTs`, while not done) that fall due. A pass finds what fell
// due since the one before (a day back at the first, so what fell due while the service was off
// is told when it starts) and writes, for each person to tell, a mark
// avisos/{uid}/vencidos/{clave}, named after the document and its due time; the commit that
// creates the mark turns it into the notice (DerivacionAvisos.h), so a reminder is told once per
// time it falls due, even across restarts, and its notice follows the same rules as any other
// (his preference, what he may read). Moving the time again tells it again at the new time.
//
// Runs on two threads of PasadasAlVencer, woken by a listen on every "recordatorios" and
// "tareas" collection and by the next due time. A pass reads the whole collection group, so
// however often tasks change, it looks at most every 30 s before the next due time it knows: what
// a change makes due sooner is told up to 30 s late.
#include "service/derivaciones/PasadasAlVencer.h"

#include "platform/db/Document.h"

#include <QDateTime>

#include <optional>
#include <string>
#include <vector>

namespace service {

class Servicio;

class AvisosAlVencer {
public:
    explicit AvisosAlVencer(Servicio &servicio);
    ~AvisosAlVencer(); // stops the threads

    void arrancar();
    void detener();

    // One pass of each kind on the caller's thread (never the store thread): marks what fell
    // due up to `ahora`; returns when the next falls due, if any. Tests and the threads call them.
    std::optional<QDateTime> recordatoriosVencidos(const QDateTime &ahora);
    std::optional<QDateTime> tareasVencidas(const QDateTime &ahora);

private:
    struct Clase {
        const char *grupo;    // the collection id
        const char *campo;    // the due time
        const char *tipo;     // the notice's kind
        QDateTime desde;      // what the last pass covered (its own thread only)
        QDateTime proxima;    // when the next falls due, as the last pass saw it
    };
    std::optional<QDateTime> pasada(Clase &k, const QDateTime &ahora);
    // The marks of one document due at `vence` for `para`; false when it must be looked at again.
    bool marcar(const Clase &k, const db::Document &d, const std::vector<std::string> &para, std::int64_t venceMs);

    Servicio &m_servicio;
    Clase m_recordatorios{"recordatorios", "fecha", "recordatorios", {}};
    Clase m_tareas{"tareas", "venceTs", "tareas", {}};
    PasadasAlVencer m_pasadaRecordatorios;   // last: their threads stop before the rest goes
    PasadasAlVencer m_pasadaTareas;
};

} // namespace service

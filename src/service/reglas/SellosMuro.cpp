/*
 * Gives a newly created story an `expira` of the commit time plus `kVidaHistoriaSegundos`, and
 * leaves untouched one whose sent value is out of range.
 */
#include "service/reglas/SellosMuro.h"
#include "service/depositos/CamposDocumento.h"

namespace service::muro {

void sellar(const Identidad &quien, std::vector<db::DocumentUpdate> &cambios, const Reglas::Lector &antes,
            db::Timestamp hora)
{
    if (quien.servidor)
        return;
    for (db::DocumentUpdate &u : cambios) {
        const db::Path &p = u.path;
        if (!u.document || p.segmentCount() != 4 || p.segment(0) != "empresas" || p.segment(2) != "historias" || antes(p))
            continue;
        const db::Value *enviada = campo(&u.document->fields(), "expira");
        // With `hora` at 1,000 s, a sent value up to 88,000 (1,000 + 86,400 + 600) becomes 87,400,
        // and 88,001 stays as sent.
        if (enviada && (!enviada->isTimestamp() || enviada->timestampValue().seconds > hora.seconds + kVidaHistoriaSegundos + 600))
            continue;
        const db::Timestamp expira{hora.seconds + kVidaHistoriaSegundos, hora.nanos};
        u.document = u.document->withFields(u.document->fields().with(db::FieldPath::field("expira"), db::Value(expira)));
    }
}

} // namespace service::muro

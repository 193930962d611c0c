#pragma once
// Deletes the stories of the company feed (empresas/{e}/historias/{h}) once their `expira` has
// passed (a day after they were written: SellosMuro.h), with the photo a photo story stored:
// the object its `url` names, when it lies in that company's story folder
// (empresas/{e}/historias/…) and was uploaded by the story's author. A url that names anything
// else (another's picture, another company's object, an address outside the service) deletes
// no object: what a member writes in his story never removes what belongs to others.
//
// Until they are deleted the rules already keep expired stories from every reader
// (muro::leeHistoria); their deletion reaches the listens, which drop them.
//
// Runs on a thread of its own, woken by a listen on every "historias" collection and by the
// next expiry. Times are the service machine's clock.
#include "platform/db/Document.h"
#include "service/derivaciones/PasadasAlVencer.h"

#include <QDateTime>

#include <memory>
#include <optional>
#include <string>

namespace service {

class Almacen;
class Servicio;

class CaducidadHistorias {
public:
    // `almacen` may be null: stories are deleted, no object is.
    CaducidadHistorias(Servicio &servicio, Almacen *almacen);
    ~CaducidadHistorias(); // stops the thread

    void arrancar();
    void detener();

    // One pass on the caller's thread (never the store thread): deletes what expired at or before
    // `ahora`; returns when the next story expires, if any. Tests and the thread call it.
    std::optional<QDateTime> caducarVencidas(const QDateTime &ahora);

    // The object a story's photo `url` names in the service's storage ("…/almacen/o/<path>?token=…",
    // the path percent-encoded); empty for anything else.
    static std::string rutaDeFoto(const std::string &url);

private:
    void borrarFoto(const db::Document &historia);

    Servicio &m_servicio;
    Almacen *m_almacen;
    PasadasAlVencer m_pasadas;   // last: its thread stops before the rest goes
};

} // namespace service

/*
 * Turns one pending text message into two shapes: the record shown locally at once and the field
 * list written to the database. Both read the same members, so a retry yields the same text,
 * author and `tsLocal`. Only the written form carries `ts` and `tema`, and only it passes the
 * quoted author through `autorCitado`.
 */
#include "model/mensajes/TaCuerpoEnvio.h"

#include "model/personas/TaIdentidad.h"
#include "platform/db/Timestamp.h"
#include "platform/db/Value.h"

using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

db::Timestamp marca(const QDateTime &t) { return db::Timestamp::fromMillis(t.toMSecsSinceEpoch()); }

// The quoted author as stored: the public form, or nothing for the
// placeholder names an account may carry.
QString autorCitado(const QString &autor)
{
    const QString publico = TaIdentidad::nombrePublico(autor);
    const QString bajo = TaIdentidad::minusculasAscii(publico);
    // The placeholder test uses the lowered copy; a name that passes is returned as
    // `nombrePublico` gave it.
    if (bajo == QLatin1String("sin nombre") || bajo == QLatin1String("cuenta"))
        return {};
    return publico;
}

} // namespace

Mensaje TaCuerpoEnvio::mensaje(const QString &id) const
{
    db::MapEntries m{{"texto", Value(s(texto))},
                     {"autorUid", Value(s(autorUid))},
                     {"autorNombre", Value(s(autorNombre))},
                     {"tsLocal", Value(marca(tsLocal))}};
    if (cita)
        m.push_back({"replyTo", Value::map({{"id", s(cita->id)}, {"autor", s(cita->autor)}, {"texto", s(cita->texto)}})});
    if (requiereConfirmacion)
        m.push_back({"requiereConfirmacion", Value(true)});
    Mensaje r = Mensaje::mapear(id, Value(std::move(m)), autorUid);
    // Set after mapping, because a mapped message comes out as `confirmado`.
    r.envio = TaEstadoEnvio::enviando;
    return r;
}

db::FieldInputs TaCuerpoEnvio::datos() const
{
    db::FieldInputs c{{FieldPath{"texto"}, s(texto)},
                      {FieldPath{"autorUid"}, s(autorUid)},
                      {FieldPath{"autorNombre"}, s(autorNombre)},
                      {FieldPath{"ts"}, FieldValue::serverTimestamp()},
                      {FieldPath{"tsLocal"}, marca(tsLocal)}};
    if (cita)
        c.push_back({FieldPath{"replyTo"},
                     Value::map({{"id", s(cita->id)}, {"autor", s(autorCitado(cita->autor))}, {"texto", s(cita->texto)}})});
    if (requiereConfirmacion)
        c.push_back({FieldPath{"requiereConfirmacion"}, true});
    // An empty `tema` counts as none: the document then has no such field.
    if (tema && !tema->isEmpty())
        c.push_back({FieldPath{"tema"}, s(*tema)});
    return c;
}

/*
 * Turns the document changes of one batch into further mutations appended to `salida`. A first
 * pass over the changes notes, day by day, which answers were set or removed, and queues the
 * deletion of the comments under a deleted post. A second pass rebuilds each touched day once,
 * however many of its answers changed. Missing or mistyped fields become defaults instead of
 * errors.
 */
#include "service/DerivacionMuro.h"
#include "service/CamposDocumento.h"
#include "service/ConteoHijos.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace service {

std::int64_t animoEnDiez(std::int64_t valor, std::int64_t escala)
{
    // Dividing as doubles keeps the fraction: valor 2 on escala 3 gives 6.67, rounded to 7. A
    // valor of 0 gives 0, which the clamp lifts to 1.
    const double r = escala < 1 ? 0.0 : std::round(double(valor) / double(escala) * 10.0);
    return std::int64_t(std::clamp(r, 1.0, 10.0));
}

namespace {

// A number's integer part; NaN, infinities and numbers out of range are no number.
std::optional<std::int64_t> entero(const db::Value *v)
{
    if (!v)
        return std::nullopt;
    if (v->isInteger())
        return v->integerValue();
    if (v->isDouble()) {
        const double d = v->doubleValue();
        // The upper bound is exclusive because 2^63 is an exact double but one past the largest
        // int64, and casting an out-of-range double is undefined.
        if (std::isfinite(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return std::int64_t(d);
    }
    return std::nullopt;
}

std::string fechaDe(const db::Value *doc)
{
    const db::Value *f = campo(doc, "fecha");
    return f && f->isString() ? f->stringValue() : std::string();
}

std::int64_t valorDe(const db::Value *doc)
{
    // With both fields missing this is 0 on a scale of 3, so the answer counts as 1.
    return animoEnDiez(entero(campo(doc, "valor")).value_or(0), entero(campo(doc, "escala")).value_or(3));
}

bool en(const db::Path &p, std::size_t segmentos, std::string_view coleccion)
{
    // The count is compared first, so a shorter path is never asked for segment 2.
    return p.segmentCount() == segmentos && p.segment(0) == "empresas" && p.segment(2) == coleccion;
}

db::Value resultado(const std::string &fecha, const std::map<std::string, std::int64_t> &respuestas)
{
    std::int64_t suma = 0;
    std::vector<std::int64_t> cubos(10, 0);
    db::MapEntries mapa;
    for (const auto &[id, v] : respuestas) {
        suma += v;
        // Value 7 is counted at index 6; the clamp keeps the index within the ten buckets.
        ++cubos[std::size_t(std::clamp<std::int64_t>(v, 1, 10) - 1)];
        mapa.emplace_back(id, db::Value(v));
    }
    db::Array distribucion;
    for (std::int64_t c : cubos)
        distribucion.emplace_back(c);
    const std::int64_t n = std::int64_t(respuestas.size());
    return db::Value::map({{"fecha", db::Value(fecha)},
                           {"n", db::Value(n)},
                           {"promedio", db::Value(n ? double(suma) / double(n) : 0.0)},
                           {"distribucion", db::Value(std::move(distribucion))},
                           {"respuestas", db::Value(std::move(mapa))}});
}

bool esPost(const db::Path &p)
{
    return en(p, 4, "muro");
}

// A post's comment count is the number of its comments (ConteoHijos.h).
constexpr ConteoHijos kComentarios{&esPost, "comentarios", "comentarios"};

db::Status derivar(const ContextoDerivacion &c, db::Batch &salida)
{
    contarHijos(c, kComentarios, salida);
    // Per day result: the answers that change in this batch (id -> new value, none: gone).
    std::map<std::string, std::map<std::string, std::optional<std::int64_t>>> porDia;
    for (const db::DocumentUpdate &u : c.cambios) {
        const db::Path &p = u.path;
        if (en(p, 4, "pulso")) {
            const db::Value *antes = c.previo(p);
            const std::string empresa(p.segment(1));
            const std::string id(p.segment(3));
            const std::string diaAntes = fechaDe(antes);
            const std::string diaDespues = u.document ? fechaDe(&u.document->fields()) : std::string();
            // An answer whose date changes leaves its old day here and joins the new one below. A
            // deletion has an empty new date, so only this removal happens.
            if (!diaAntes.empty() && diaAntes != diaDespues)
                porDia[empresa + "/pulsoDia/" + diaAntes][id] = std::nullopt;
            if (!diaDespues.empty())
                porDia[empresa + "/pulsoDia/" + diaDespues][id] = valorDe(&u.document->fields());
        } else if (en(p, 4, "muro") && !u.document && c.previo(p) && c.documentosDe) {
            if (const db::Result<db::Path> col = p.child("comentarios"); col.ok())
                for (const db::Path &comentario : c.documentosDe(*col))
                    salida.mutations.push_back(db::Mutation::deleteDocument(comentario));
        }
    }
    for (const auto &[sufijo, cambios] : porDia) {
        db::Result<db::Path> ruta = db::Path::parse("empresas/" + sufijo);
        if (!ruta.ok())
            continue;   // a day key no path can hold: no result to keep
        // Starts from the day's stored answers, skipping entries that are not numbers, then lays
        // this batch's changes over them. Stored {a: 4, b: 10} with a set to 7 and b removed
        // leaves {a: 7}, so n is 1 and the mean 7.
        std::map<std::string, std::int64_t> respuestas;
        if (const std::optional<db::Document> dia = c.despues(*ruta))
            if (const db::Value *r = dia->get("respuestas"); r && r->isMap())
                for (const auto &[id, v] : r->mapValue())
                    if (const std::optional<std::int64_t> n = entero(&v))
                        respuestas[id] = std::clamp<std::int64_t>(*n, 1, 10);
        for (const auto &[id, v] : cambios) {
            if (v)
                respuestas[id] = *v;
            else
                respuestas.erase(id);
        }
        // A day that loses its last answer is still written, with n 0 and an empty map.
        salida.mutations.push_back(db::Mutation::set(*ruta, resultado(std::string(ruta->lastSegment()), respuestas)));
    }
    return {};
}

} // namespace

Derivador derivacionMuro()
{
    return {"muro", &derivar};
}

} // namespace service

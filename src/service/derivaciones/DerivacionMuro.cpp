#include "service/derivaciones/DerivacionMuro.h"
#include "service/depositos/CamposDocumento.h"
#include "service/derivaciones/ConteoHijos.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace service {

std::int64_t animoEnDiez(std::int64_t valor, std::int64_t escala)
{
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
    return animoEnDiez(entero(campo(doc, "valor")).value_or(0), entero(campo(doc, "escala")).value_or(3));
}

bool en(const db::Path &p, std::size_t segmentos, std::string_view coleccion)
{
    return p.segmentCount() == segmentos && p.segment(0) == "empresas" && p.segment(2) == coleccion;
}

// A day's answers per mood value (element i: the value i + 1), as the stored result holds them:
// from the per-answer map of results stored before they held only counts (each answer's value),
// else from "distribucion".
std::vector<std::int64_t> cubosDe(const std::optional<db::Document> &dia)
{
    std::vector<std::int64_t> cubos(10, 0);
    if (!dia)
        return cubos;
    if (const db::Value *r = dia->get("respuestas"); r && r->isMap()) {
        for (const auto &[id, v] : r->mapValue())
            if (const std::optional<std::int64_t> n = entero(&v))
                ++cubos[std::size_t(std::clamp<std::int64_t>(*n, 1, 10) - 1)];
        return cubos;
    }
    if (const db::Value *d = dia->get("distribucion"); d && d->isArray())
        for (std::size_t i = 0; i < d->arrayValue().size() && i < 10; ++i)
            cubos[i] = std::max<std::int64_t>(0, entero(&d->arrayValue()[i]).value_or(0));
    return cubos;
}

// The day's public result: how many answered, their mean and how many gave each value; nothing
// that says who answered what.
db::Value resultado(const std::string &fecha, const std::vector<std::int64_t> &cubos)
{
    std::int64_t suma = 0;
    std::int64_t n = 0;
    db::Array distribucion;
    for (std::size_t i = 0; i < cubos.size(); ++i) {
        n += cubos[i];
        suma += cubos[i] * std::int64_t(i + 1);
        distribucion.emplace_back(cubos[i]);
    }
    return db::Value::map({{"fecha", db::Value(fecha)},
                           {"n", db::Value(n)},
                           {"promedio", db::Value(n ? double(suma) / double(n) : 0.0)},
                           {"distribucion", db::Value(std::move(distribucion))}});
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
    // Per day result: how each value's count moves with the answers this batch writes or
    // deletes (the answer before the batch leaves its day, the one after it joins its own).
    std::map<std::string, std::vector<std::int64_t>> porDia;
    const auto mover = [&](const std::string &empresa, const std::string &dia, const db::Value *respuesta, int paso) {
        std::vector<std::int64_t> &delta = porDia[empresa + "/pulsoDia/" + dia];
        delta.resize(10, 0);
        delta[std::size_t(valorDe(respuesta) - 1)] += paso;
    };
    for (const db::DocumentUpdate &u : c.cambios) {
        const db::Path &p = u.path;
        if (en(p, 4, "pulso")) {
            const db::Value *antes = c.previo(p);
            const db::Value *despues = u.document ? &u.document->fields() : nullptr;
            const std::string empresa(p.segment(1));
            const std::string diaAntes = fechaDe(antes);
            const std::string diaDespues = fechaDe(despues);
            if (!diaAntes.empty())
                mover(empresa, diaAntes, antes, -1);
            if (!diaDespues.empty())
                mover(empresa, diaDespues, despues, +1);
        } else if (en(p, 4, "muro") && !u.document && c.previo(p) && c.documentosDe) {
            if (const db::Result<db::Path> col = p.child("comentarios"); col.ok())
                for (const db::Path &comentario : c.documentosDe(*col))
                    salida.mutations.push_back(db::Mutation::deleteDocument(comentario));
        }
    }
    for (const auto &[sufijo, delta] : porDia) {
        db::Result<db::Path> ruta = db::Path::parse("empresas/" + sufijo);
        if (!ruta.ok())
            continue;   // a day key no path can hold: no result to keep
        const std::optional<db::Document> dia = c.despues(*ruta);
        if (dia && std::all_of(delta.begin(), delta.end(), [](std::int64_t d) { return d == 0; }) && !dia->get("respuestas"))
            continue;   // an answer written again as it was
        std::vector<std::int64_t> cubos = cubosDe(dia);
        for (std::size_t i = 0; i < cubos.size(); ++i)
            cubos[i] = std::max<std::int64_t>(0, cubos[i] + delta[i]);
        salida.mutations.push_back(db::Mutation::set(*ruta, resultado(std::string(ruta->lastSegment()), cubos)));
    }
    return {};
}

} // namespace

db::Batch resultadosSinRespuestas(const std::vector<db::Document> &dias)
{
    db::Batch b;
    for (const db::Document &d : dias)
        if (d.path().segmentCount() == 4 && d.path().segment(0) == "empresas" && d.get("respuestas"))
            b.mutations.push_back(
                db::Mutation::set(d.path(), resultado(std::string(d.path().lastSegment()), cubosDe(d))));
    return b;
}

Derivador derivacionMuro()
{
    return {"muro", &derivar};
}

} // namespace service

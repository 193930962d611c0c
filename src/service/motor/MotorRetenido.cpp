// What the results of one person's listens hold, against their allowances
// (OpcionesServicio::limiteBytesEscuchasUsuario, limiteMemoriaEscuchasUsuario): measured when a
// result is made and kept up to date as commits change it, so that neither a limited query, which
// keeps every document it matches beside its window, nor a result that grows after it opened
// holds more than the allowance.
#include "service/motor/Motor.h"

#include "platform/db/Binary.h"

#include <string_view>

namespace service {

namespace {

// What a document of a result takes in memory: its fields, its path, and the document's and the
// result's own bookkeeping around it.
qint64 memoriaDe(const db::Document &d)
{
    constexpr qint64 kAlrededor = 192;
    return qint64(d.fields().memoria() + d.path().toString().size()) + kAlrededor;
}

std::string tamano(qint64 limite)
{
    constexpr qint64 kMb = 1024 * 1024;
    return limite >= kMb ? std::to_string((limite + kMb / 2) / kMb) + " MB" : std::to_string((limite + 512) / 1024) + " KB";
}

} // namespace

Motor::Medida Motor::medir(const db::Document &d)
{
    return {qint64(db::encodeBinary(d).size()), memoriaDe(d)};
}

Motor::Medida Motor::Medidas::de(const db::Document &d)
{
    // By the document's shared state: the copy kept here holds it, so no other takes its address.
    auto [it, nueva] = m_hechas.try_emplace(&d.fields());
    if (nueva)
        it->second = {d, medir(d)};
    return it->second.second;
}

db::Error Motor::excesoRetenido(bool bytes) const
{
    return db::Error(db::Code::ResourceExhausted,
                     bytes ? "Las escuchas abiertas de esta cuenta ya reúnen " + tamano(m_limiteBytesUsuario) +
                                 " de documentos, el máximo. Cierra alguna antes de abrir otra."
                           : "Las escuchas abiertas de esta cuenta ya ocupan " + tamano(m_limiteMemoriaUsuario) +
                                 " de memoria en el servicio, el máximo. Cierra alguna antes de abrir otra.");
}

std::vector<std::uint64_t> Motor::retenerCambio(Vista &v, const Medida &antes, const Medida &despues,
                                                db::Error &exceso)
{
    const qint64 bytes = despues.bytes - antes.bytes;
    const qint64 memoria = despues.memoria - antes.memoria;
    std::vector<std::uint64_t> fuera;
    if (bytes == 0 && memoria == 0)
        return fuera;
    v.bytes += bytes;
    v.memoria += memoria;
    // Each person charged for the result takes the difference once, however many of their
    // listens follow it; one it takes past an allowance loses those listens (the result stays
    // for the others). Who they are is kept with the result: a result followed by two hundred
    // people is not regrouped at each of its commits.
    if (!v.cargosAlDia) {
        v.cargos.clear();
        std::unordered_map<std::string_view, std::size_t> donde;
        for (std::uint64_t id : v.oyentes) {
            auto o = m_oyentes.find(id);
            if (o == m_oyentes.end())
                continue;
            auto [it, nuevo] = donde.try_emplace(o->second.quien.uid, v.cargos.size());
            if (nuevo)
                v.cargos.push_back({o->second.quien.uid, o->second.quien.servidor, {}});
            v.cargos[it->second].oyentes.push_back(id);
        }
        v.cargosAlDia = true;
    }
    for (const Vista::Cargo &c : v.cargos) {
        if (c.servidor)
            continue;
        auto r = m_retenidoPorUsuario.find(c.uid);
        if (r == m_retenidoPorUsuario.end() || !r->second.vistas.count(v.id))
            continue;
        r->second.bytes += bytes;
        r->second.memoria += memoria;
        const bool pasaBytes = bytes > 0 && m_limiteBytesUsuario > 0 && r->second.bytes > m_limiteBytesUsuario;
        const bool pasaMemoria = memoria > 0 && m_limiteMemoriaUsuario > 0 && r->second.memoria > m_limiteMemoriaUsuario;
        if (pasaBytes || pasaMemoria) {
            exceso = excesoRetenido(pasaBytes);
            fuera.insert(fuera.end(), c.oyentes.begin(), c.oyentes.end());
        }
    }
    return fuera;
}

} // namespace service

#include "company/SolicitudesStore.h"

#include "company/EscuchasEmpresa.h"
#include "platform/cliente/Database.h"

#include <QSet>

#include <algorithm>

QList<PataSolicitudes> BandejaSolicitudesPlan::patas(const QString &miUid, bool todas)
{
    if (miUid.isEmpty())
        return {};
    QList<PataSolicitudes> r{{QStringLiteral("mias"), QStringLiteral("solicitanteUid"), false},
                             {QStringLiteral("recibidas"), QStringLiteral("destinatarios"), true},
                             {QStringLiteral("dirigidas"), QStringLiteral("dirigidaUid"), false},
                             {QStringLiteral("observadas"), QStringLiteral("observadores"), true},
                             {QStringLiteral("delegadas"), QStringLiteral("pasadasPor"), true}};
    if (todas)
        r.append({QStringLiteral("todas"), {}, false});
    return r;
}

SolicitudesStore::SolicitudesStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

SolicitudesStore::~SolicitudesStore()
{
    stop();
}

void SolicitudesStore::stop()
{
    ++m_generacion;
    for (auto &l : m_patas)
        l.remove();
    m_patas.clear();
    m_porPata.clear();
    m_legsDe.clear();
    if (!m_solicitudes.isEmpty()) {
        m_solicitudes.clear();
        ++m_revision;
        emit cambio();
    }
}

void SolicitudesStore::start(const QString &empresaId, const QString &miUid, bool todas)
{
    stop();
    m_todas = todas;
    m_error.clear();
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    const QList<PataSolicitudes> patas = BandejaSolicitudesPlan::patas(miUid, todas);
    m_porPata.assign(std::size_t(patas.size()), {});
    const auto coleccion = m_db.collection(escuchasEmpresa::ruta(empresaId, "/solicitudes"));
    for (int i = 0; i < patas.size(); ++i) {
        const PataSolicitudes &p = patas[i];
        db::QueryReference q = coleccion;
        if (!p.campo.isEmpty())
            q = q.where(db::FieldPath::field(p.campo.toStdString()), p.lista ? db::Operator::ArrayContains : db::Operator::Equal,
                        db::Value(miUid.toStdString()));
        else
            q = q.orderBy(db::FieldPath::field("ts"), db::Direction::Descending);
        q = q.limit(300);
        m_patas.push_back(escuchasEmpresa::consulta(q, this, &SolicitudesStore::m_generacion,
                                                    [this, i](const std::vector<escuchasEmpresa::Doc> &docs, const QString &e) {
                                                        QList<SolicitudEmpresa> l;
                                                        for (const auto &d : docs)
                                                            l.append(SolicitudEmpresa::mapear(d.id, d.datos));
                                                        aplicarPata(i, std::move(l), e);
                                                    }));
    }
}

namespace {

// The published order: newest first, those without a time last, equal times by id.
bool antes(const SolicitudEmpresa &a, const SolicitudEmpresa &b)
{
    if (a.ts.has_value() != b.ts.has_value())
        return a.ts.has_value();
    if (a.ts && *a.ts != *b.ts)
        return *a.ts > *b.ts;
    return a.id < b.id;
}

} // namespace

void SolicitudesStore::prepararPatas(int n)
{
    stop();
    m_porPata.assign(std::size_t(std::max(0, n)), {});
}

void SolicitudesStore::quitar(const SolicitudEmpresa &s)
{
    auto it = std::lower_bound(m_solicitudes.begin(), m_solicitudes.end(), s, antes);
    if (it != m_solicitudes.end() && it->id == s.id)
        m_solicitudes.erase(it);
    else
        m_solicitudes.removeIf([&](const SolicitudEmpresa &x) { return x.id == s.id; });   // out of step: by id
}

void SolicitudesStore::poner(const SolicitudEmpresa &s)
{
    m_solicitudes.insert(std::lower_bound(m_solicitudes.begin(), m_solicitudes.end(), s, antes), s);
}

void SolicitudesStore::aplicarPata(int pata, QList<SolicitudEmpresa> lista, const QString &error)
{
    if (pata < 0 || std::size_t(pata) >= m_porPata.size())
        return;
    if (!error.isEmpty())
        m_error = error;
    QHash<QString, SolicitudEmpresa> &viejo = m_porPata[std::size_t(pata)];
    QHash<QString, SolicitudEmpresa> nuevo;
    nuevo.reserve(lista.size());
    bool hubo = false;
    for (SolicitudEmpresa &s : lista) {
        if (nuevo.contains(s.id))
            continue;
        const auto previo = viejo.constFind(s.id);
        if (previo == viejo.cend()) {
            // New to this leg; the list holds it already when another leg has it.
            const auto publicado = m_legsDe.find(s.id);
            if (publicado == m_legsDe.end()) {
                m_legsDe.insert(s.id, 1);
                poner(s);
                hubo = true;
            } else {
                ++*publicado;
                auto it = std::find_if(m_solicitudes.begin(), m_solicitudes.end(), [&](const SolicitudEmpresa &x) { return x.id == s.id; });
                if (it != m_solicitudes.end() && !(*it == s)) {
                    quitar(*it);
                    poner(s);
                    hubo = true;
                }
            }
        } else if (!(*previo == s)) {
            // The same document changed: the newest delivery wins in the merged list.
            auto it = std::lower_bound(m_solicitudes.begin(), m_solicitudes.end(), *previo, antes);
            if (it != m_solicitudes.end() && it->id == s.id && *it == *previo) {
                quitar(*previo);
                poner(s);
                hubo = true;
            } else {
                m_solicitudes.removeIf([&](const SolicitudEmpresa &x) { return x.id == s.id; });
                poner(s);
                hubo = true;
            }
        }
        nuevo.insert(s.id, std::move(s));
    }
    for (auto it = viejo.cbegin(); it != viejo.cend(); ++it) {
        if (nuevo.contains(it.key()))
            continue;
        auto cuenta = m_legsDe.find(it.key());
        if (cuenta != m_legsDe.end() && --*cuenta <= 0) {
            m_legsDe.erase(cuenta);
            quitar(*it);
            hubo = true;
        }
    }
    viejo = std::move(nuevo);
    if (!hubo)
        return;
    ++m_revision;
    emit cambio();
}

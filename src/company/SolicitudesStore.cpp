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

void SolicitudesStore::aplicarPata(int pata, QList<SolicitudEmpresa> lista, const QString &error)
{
    if (pata < 0 || std::size_t(pata) >= m_porPata.size())
        return;
    m_porPata[std::size_t(pata)] = std::move(lista);
    if (!error.isEmpty())
        m_error = error;
    QList<SolicitudEmpresa> todas;
    QSet<QString> vistas;
    for (const auto &l : m_porPata)
        for (const SolicitudEmpresa &s : l)
            if (!vistas.contains(s.id)) {
                vistas.insert(s.id);
                todas.append(s);
            }
    std::stable_sort(todas.begin(), todas.end(), [](const SolicitudEmpresa &a, const SolicitudEmpresa &b) {
        if (!a.ts || !b.ts)
            return a.ts.has_value() && !b.ts.has_value();
        return *a.ts > *b.ts;
    });
    if (todas == m_solicitudes)
        return;
    m_solicitudes = std::move(todas);
    ++m_revision;
    emit cambio();
}

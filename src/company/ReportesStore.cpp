#include "company/ReportesStore.h"

#include "company/EscuchasEmpresa.h"
#include "model/LectorCampos.h"
#include "platform/cliente/Database.h"

ReportesStore::ReportesStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

ReportesStore::~ReportesStore()
{
    ++m_generacion;
    m_listener.remove();
}

void ReportesStore::stop()
{
    ++m_generacion;
    m_listener.remove();
    aplicar(0, 0);
}

void ReportesStore::start(const QString &empresaId)
{
    stop();
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    const auto q = m_db.collection(escuchasEmpresa::ruta(empresaId, "/reportes"))
                       .orderBy(db::FieldPath::field("ts"), db::Direction::Descending)
                       .limit(200);
    m_listener = escuchasEmpresa::consulta(q, this, &ReportesStore::m_generacion,
                                           [this](const std::vector<escuchasEmpresa::Doc> &docs, const QString &) {
                                               int nuevos = 0;
                                               for (const auto &d : docs)
                                                   if (LectorCampos::texto(d.datos.get(std::string_view("estado"))) ==
                                                       QStringLiteral("nuevo"))
                                                       ++nuevos;
                                               aplicar(int(docs.size()), nuevos);
                                           });
}

void ReportesStore::aplicar(int total, int nuevos)
{
    if (total == m_total && nuevos == m_nuevos)
        return;
    m_total = total;
    m_nuevos = nuevos;
    ++m_revision;
    emit cambio();
}

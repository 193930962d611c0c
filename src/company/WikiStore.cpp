/*
 * Follows one company's wiki through a single query, whose deliveries are mapped to articles and
 * passed to aplicar, the one place that replaces the list.
 */
#include "company/WikiStore.h"

#include "company/EscuchasEmpresa.h"
#include "platform/cliente/Database.h"

WikiStore::WikiStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

WikiStore::~WikiStore()
{
    stop();
}

void WikiStore::stop()
{
    // Makes any delivery still on its way belong to an ended run. The articles themselves stay in
    // the store.
    ++m_generacion;
    m_listener.remove();
    m_empresa.clear();
}

void WikiStore::start(const QString &empresaId)
{
    stop();
    m_cargando = true;
    m_error.clear();
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    m_empresa = empresaId;
    const auto q = m_db.collection(escuchasEmpresa::ruta(empresaId, "/wiki"))
                       .orderBy(db::FieldPath::field("actualizado"), db::Direction::Descending)
                       .limit(200);
    m_listener = escuchasEmpresa::consulta(q, this, &WikiStore::m_generacion,
                                           [this](const std::vector<escuchasEmpresa::Doc> &docs, const QString &e) {
                                               QList<ArticuloWiki> l;
                                               for (const auto &d : docs)
                                                   l.append(ArticuloWiki::mapear(d.id, d.datos));
                                               aplicar(std::move(l), e);
                                           });
}

void WikiStore::aplicar(QList<ArticuloWiki> lista, const QString &error)
{
    // Compared before the members are overwritten. Counting m_cargando makes the first delivery
    // after a start signal even when it is empty, while a later identical one stays silent.
    const bool cambia = lista != m_articulos || m_cargando || error != m_error;
    m_articulos = std::move(lista);
    ++m_revision;
    m_cargando = false;
    m_error = error;
    if (cambia)
        emit cambio();
}

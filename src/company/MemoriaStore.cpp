#include "company/MemoriaStore.h"

#include "company/EscuchasEmpresa.h"
#include "platform/cliente/Database.h"

MemoriaStore::MemoriaStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

MemoriaStore::~MemoriaStore()
{
    stop();
}

void MemoriaStore::stop()
{
    ++m_generacion;
    m_lCompromisos.remove();
    m_lDecisiones.remove();
}

void MemoriaStore::start(const QString &empresaId)
{
    stop();
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    const auto escuchar = [&](const char *coleccion, RegistroMemoria::Tipo tipo) {
        const auto q = m_db.collection(escuchasEmpresa::ruta(empresaId, coleccion))
                           .orderBy(db::FieldPath::field("ts"), db::Direction::Descending)
                           .limit(200);
        return escuchasEmpresa::consulta(q, this, &MemoriaStore::m_generacion,
                                         [this, tipo](const std::vector<escuchasEmpresa::Doc> &docs, const QString &) {
                                             QList<RegistroMemoria> l;
                                             for (const auto &d : docs)
                                                 l.append(RegistroMemoria::mapear(d.id, d.datos, tipo));
                                             aplicar(tipo, std::move(l));
                                         });
    };
    m_lCompromisos = escuchar("/acuerdos", RegistroMemoria::Tipo::compromiso);
    m_lDecisiones = escuchar("/decisiones", RegistroMemoria::Tipo::decision);
}

void MemoriaStore::aplicar(RegistroMemoria::Tipo tipo, QList<RegistroMemoria> lista)
{
    QList<RegistroMemoria> &destino = tipo == RegistroMemoria::Tipo::compromiso ? m_compromisos : m_decisiones;
    if (lista == destino)
        return;
    destino = std::move(lista);
    ++m_revision;
    emit cambio();
}

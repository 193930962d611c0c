/*
 * Looks up or builds an upload queue under a key made of company, collection and record id, and
 * ties its finished uploads to appends in MemoriaStore. The append answers later; a failure is
 * turned into a sentence and handed back to the same queue as a refused file. No method here takes
 * a queue out of the map, so a second request for the same record gets the same queue.
 */
#include "company/comun/ColasRegistrosEmp.h"

#include "company/comun/AdjuntoEmp.h"
#include "company/comun/ColaAdjuntosEmp.h"
#include "company/memoria/MemoriaStore.h"
#include "company/comun/RegistrosEmpresa.h"
#include "media/subidas/TaSubidaMedios.h"
#include "work/TareasStore.h"

#include <QPointer>

ColasRegistrosEmp::ColasRegistrosEmp(MemoriaStore &memoria, FabricaSubidas subidas, QObject *parent)
    : QObject(parent), m_memoria(memoria), m_subidas(std::move(subidas))
{
}

ColasRegistrosEmp::~ColasRegistrosEmp() = default;

QString ColasRegistrosEmp::motivoNoAdjuntado(const db::Status &st)
{
    const QString frase = QString::fromStdString(st.error().message());
    switch (st.error().code()) {
    case db::Code::NotFound: return QStringLiteral("El registro ya no existe: el archivo no se adjuntó.");
    case db::Code::PermissionDenied:
    case db::Code::ResourceExhausted:   // the service's own sentence
        if (!frase.isEmpty())
            return frase;
        break;
    default: break;
    }
    return QStringLiteral("No se pudo subir el archivo. Reintenta.");
}

QString ColasRegistrosEmp::clave(const QString &empresaId, const RegistroMemoria &r)
{
    // Company "e1" and record "r7" give "e1/<collection>/r7"; the collection keeps equal ids of
    // two collections apart.
    return empresaId + QLatin1Char('/') + r.coleccion() + QLatin1Char('/') + r.docId;
}

ColaAdjuntosEmp *ColasRegistrosEmp::existente(const QString &empresaId, const RegistroMemoria &r) const
{
    return m_colas.value(clave(empresaId, r), nullptr);
}

ColaAdjuntosEmp *ColasRegistrosEmp::nuevaCola(std::shared_ptr<TaSubidaMedios> subida, const QString &empresaId, QObject *padre)
{
    return new ColaAdjuntosEmp(std::move(subida), empresaId, DestinoMedio{DestinoMedio::Tipo::colaboracion, QStringLiteral("memoria")},
                               DialectoAdjunto::solicitud, {}, padre);
}

MedioTarea ColasRegistrosEmp::medioDe(const MedioSubido &m)
{
    return MedioTarea{Dialecto::palabra(DialectoAdjunto::solicitud, m.tipo), m.url, m.nombre.value_or(QString()),
                      qint64(m.duracion.value_or(0)), m.ar, m.tamano, m.preview.value_or(QString())};
}

ColaAdjuntosEmp *ColasRegistrosEmp::de(const QString &empresaId, const RegistroMemoria &r)
{
    if (empresaId.isEmpty() || r.docId.isEmpty())
        return nullptr;
    const QString k = clave(empresaId, r);
    // The lookup comes before the factory call, so a record that already has a queue never asks
    // for another upload object.
    if (ColaAdjuntosEmp *c = m_colas.value(k, nullptr))
        return c;
    std::shared_ptr<TaSubidaMedios> subida = m_subidas ? m_subidas() : nullptr;
    if (!subida)
        return nullptr;
    ColaAdjuntosEmp *cola = nuevaCola(std::move(subida), empresaId, this);
    cola->fijarSoloEntrega(true);   // the record's own list is the one that counts, however long it lives
    m_colas.insert(k, cola);
    // The record as it was when its queue was made: only its collection and id are used.
    const RegistroMemoria registro = r;
    MemoriaStore *memoria = &m_memoria;
    // The append can answer after the queue is gone, so the callback holds a guarded pointer and
    // checks it before calling rechazar. The connection's context is the store, so it ends with
    // whichever of the queue or the store goes first.
    QPointer<ColaAdjuntosEmp> c(cola);
    connect(cola, &ColaAdjuntosEmp::subido, memoria, [memoria, registro, empresaId, c](const MedioSubido &medio) {
        const MedioTarea m = medioDe(medio);
        memoria->agregarAdjunto(registro, m, empresaId).then([c, m](const db::Status &st) {
            if (st.ok() || !c)
                return;
            // Uploaded but not attached: said in the record's notice of refused files rather
            // than lost without a word.
            c->rechazar(m.nombre.isEmpty() ? QStringLiteral("Archivo") : m.nombre, motivoNoAdjuntado(st));
        });
    });
    return cola;
}

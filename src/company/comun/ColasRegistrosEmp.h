#pragma once
// The uploads of the register records' attachments, one queue per record (company, collection,
// record id), kept by the area's model rather than by a detail: showing another record or leaving
// the section does not stop them. Each queue goes on through its files and appends every finished
// one to the "adjuntos" of the record it was filled for; showing that record again shows its
// queue's progress, failure and refused files. An append the service refuses becomes a refused
// file of that queue, with the service's sentence. The queues live as long as this registry (the
// window's area model); dropping one cancels its upload. GUI thread only.
#include "platform/db/Error.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ColaAdjuntosEmp;
class MemoriaStore;
class TaSubidaMedios;
struct MedioSubido;
struct MedioTarea;
struct RegistroMemoria;

class ColasRegistrosEmp : public QObject {
    Q_OBJECT
public:
    using FabricaSubidas = std::function<std::shared_ptr<TaSubidaMedios>()>;
    ColasRegistrosEmp(MemoriaStore &memoria, FabricaSubidas subidas, QObject *parent = nullptr);
    ~ColasRegistrosEmp() override;

    // The record's queue: the one made for it before, else a new idle one (null when the area has
    // no storage to upload to, or the ids are empty).
    ColaAdjuntosEmp *de(const QString &empresaId, const RegistroMemoria &r);
    // The record's queue when one was made (never makes one).
    ColaAdjuntosEmp *existente(const QString &empresaId, const RegistroMemoria &r) const;
    int cuantas() const { return int(m_colas.size()); }

    // A queue of uploads into the company's register folder (nothing appends its files).
    static ColaAdjuntosEmp *nuevaCola(std::shared_ptr<TaSubidaMedios> subida, const QString &empresaId, QObject *padre);
    // The stored kind words of an uploaded file.
    static MedioTarea medioDe(const MedioSubido &m);

    // Why a finished upload could not be appended to its record: the service's sentence for a
    // refusal, a missing record said as such, else the failed-upload sentence.
    static QString motivoNoAdjuntado(const db::Status &st);

private:
    static QString clave(const QString &empresaId, const RegistroMemoria &r);

    MemoriaStore &m_memoria;
    FabricaSubidas m_subidas;
    QHash<QString, ColaAdjuntosEmp *> m_colas;   // children of this object
};

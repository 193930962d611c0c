#pragma once
// The listeners of the company stores, written once: each delivery is handed over on a later turn
// of the GUI thread's event loop, and only while the store exists and is still in the run
// (generation) that attached the listener. A failed delivery carries its text.
#include "platform/cliente/References.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

namespace escuchasEmpresa {

// One document of a query delivery: its id and fields.
struct Doc {
    QString id;
    db::Value datos;
};

inline QString textoError(const db::Error &e)
{
    return QString::fromStdString(e.message());
}

// `aplicar(std::optional<db::Value> datos, QString error)`: datos none when the document does not
// exist or the delivery failed.
template <class Tienda, class Aplicar>
db::ListenerRegistration documento(const db::DocumentReference &ref, Tienda *tienda, quint64 Tienda::*generacion,
                                   Aplicar aplicar)
{
    QPointer<Tienda> yo(tienda);
    const quint64 gen = tienda->*generacion;
    return ref.addSnapshotListener([yo, gen, generacion, aplicar](const db::Result<db::DocumentSnapshot> &r) {
        if (!yo || yo->*generacion != gen)
            return;
        std::optional<db::Value> datos;
        QString error;
        if (!r.ok())
            error = textoError(r.error());
        else if (r->exists())
            datos = r->data();
        QMetaObject::invokeMethod(
            yo.data(),
            [yo, gen, generacion, aplicar, datos = std::move(datos), error] {
                if (yo && yo->*generacion == gen)
                    aplicar(datos, error);
            },
            Qt::QueuedConnection);
    });
}

// `aplicar(std::vector<Doc> docs, QString error)`: no documents when the delivery failed.
template <class Tienda, class Aplicar>
db::ListenerRegistration consulta(const db::QueryReference &q, Tienda *tienda, quint64 Tienda::*generacion,
                                  Aplicar aplicar)
{
    QPointer<Tienda> yo(tienda);
    const quint64 gen = tienda->*generacion;
    return q.addSnapshotListener([yo, gen, generacion, aplicar](const db::Result<db::QuerySnapshot> &r) {
        if (!yo || yo->*generacion != gen)
            return;
        std::vector<Doc> docs;
        QString error;
        if (!r.ok()) {
            error = textoError(r.error());
        } else {
            docs.reserve(r->size());
            for (const db::DocumentSnapshot &d : r->documents())
                docs.push_back({QString::fromUtf8(d.id().data(), qsizetype(d.id().size())),
                                d.data(db::ServerTimestampBehavior::Estimate)});
        }
        QMetaObject::invokeMethod(
            yo.data(),
            [yo, gen, generacion, aplicar, docs = std::move(docs), error] {
                if (yo && yo->*generacion == gen)
                    aplicar(docs, error);
            },
            Qt::QueuedConnection);
    });
}

// The records of a query delivery in its order: each document through `T::mapear(id, datos,
// extra...)`.
template <class T, class... Extra>
QList<T> mapear(const std::vector<Doc> &docs, const Extra &...extra)
{
    QList<T> r;
    r.reserve(qsizetype(docs.size()));
    for (const Doc &d : docs)
        r.append(T::mapear(d.id, d.datos, extra...));
    return r;
}

// A company id the stores may build paths with: not empty, no "/".
inline bool idValido(const QString &id)
{
    return !id.isEmpty() && db::Path::isValidId(id.toStdString());
}

inline std::string ruta(const QString &empresaId, const char *resto = "")
{
    return "empresas/" + empresaId.toStdString() + resto;
}

} // namespace escuchasEmpresa

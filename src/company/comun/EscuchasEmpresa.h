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

namespace detalle {

// Whether the listener's store still exists and is still in the run (generation) that attached it.
template <class Tienda> bool vigente(const QPointer<Tienda> &yo, quint64 gen, quint64 Tienda::*generacion)
{
    return yo && yo->*generacion == gen;
}

// A listener of `ref` (a document or a query): each delivery, while the run lasts, read by `leer`
// into what it carries and its error text, handed to `aplicar` on a later turn of the loop.
template <class Tienda, class Ref, class Leer, class Aplicar>
db::ListenerRegistration escuchar(const Ref &ref, Tienda *tienda, quint64 Tienda::*generacion, Leer leer,
                                  Aplicar aplicar)
{
    QPointer<Tienda> yo(tienda);
    const quint64 gen = tienda->*generacion;
    return ref.addSnapshotListener([yo, gen, generacion, leer, aplicar](const auto &r) {
        if (!vigente(yo, gen, generacion))
            return;
        QString error;
        if (!r.ok())
            error = textoError(r.error());
        QMetaObject::invokeMethod(
            yo.data(),
            [yo, gen, generacion, aplicar, datos = leer(r), error] {
                if (vigente(yo, gen, generacion))
                    aplicar(datos, error);
            },
            Qt::QueuedConnection);
    });
}

} // namespace detalle

// `aplicar(std::optional<db::Value> datos, QString error)`: datos none when the document does not
// exist or the delivery failed.
template <class Tienda, class Aplicar>
db::ListenerRegistration documento(const db::DocumentReference &ref, Tienda *tienda, quint64 Tienda::*generacion,
                                   Aplicar aplicar)
{
    const auto leer = [](const db::Result<db::DocumentSnapshot> &r) {
        return r.ok() && r->exists() ? std::optional<db::Value>(r->data()) : std::nullopt;
    };
    return detalle::escuchar(ref, tienda, generacion, leer, std::move(aplicar));
}

// `aplicar(std::vector<Doc> docs, QString error)`: no documents when the delivery failed.
template <class Tienda, class Aplicar>
db::ListenerRegistration consulta(const db::QueryReference &q, Tienda *tienda, quint64 Tienda::*generacion,
                                  Aplicar aplicar)
{
    const auto leer = [](const db::Result<db::QuerySnapshot> &r) {
        std::vector<Doc> docs;
        if (!r.ok())
            return docs;
        docs.reserve(r->size());
        for (const db::DocumentSnapshot &d : r->documents())
            docs.push_back({QString::fromUtf8(d.id().data(), qsizetype(d.id().size())),
                            d.data(db::ServerTimestampBehavior::Estimate)});
        return docs;
    };
    return detalle::escuchar(q, tienda, generacion, leer, std::move(aplicar));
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

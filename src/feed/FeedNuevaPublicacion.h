#pragma once
// What the new-post composer hands to the wall store's post creation (FeedStore::crearPublicacion).
#include "feed/FeedImagenes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace db {
class Value;
}

struct FeedNuevaPublicacionDatos {
    QString tipo = QStringLiteral("normal");   // a kFeedTiposPost id
    QString titulo;
    QString texto;
    qint64 fondo = 0;                 // backdrop index, 0: none
    qint64 fuente = 0;                // kFeedFuentesPost index
    qint64 colorTexto = 0xFFFFFFFF;   // ARGB
    qint64 alineacion = 2;            // 0 left, 1 right, 2 centred
    QString audienciaTipo = QStringLiteral("todos");   // or "personas"
    QStringList audienciaUids;
    std::optional<FeedImagenElegida> imagen;
    QList<QVariantMap> adjuntos;      // FeedAdjuntosMuro::tomarParaPublicar()
};

// What the wall writes of a post's text or title: white space and line breaks (every Unicode
// space, no-break space included) off both ends. The composer's "Publicar" asks the same, so a
// draft it lets through is never dropped on the save.
QString feedTextoPublicado(const QString &texto);

// A map of texts, booleans and numbers as a document value (other values and non-finite numbers
// are dropped): attachment entries and extra message fields.
db::Value feedValorDeMapa(const QVariantMap &m);

#pragma once
// Where an upload goes (`DestinoMedio`), how its object is named, the size each destination
// accepts, the record of an uploaded file (`MedioSubido`) and the upload errors (`ErrorMedio`)
// with their Spanish texts. Values; any thread.
#include "media/subidas/TaAlmacenamiento.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <variant>

struct DestinoMedio {
    enum class Tipo { chat, wiki, colaboracion, avatar, logoEmpresa, historia, muro, archivoMuro };
    Tipo tipo = Tipo::chat;
    // chatId, docId, the collaboration folder ("colaboracion", "tareas", "memoria") or uid (a
    // post photo's or a wall file's author).
    QString id;

    static DestinoMedio chat(QString chatId) { return {Tipo::chat, std::move(chatId)}; }
    static DestinoMedio wiki(QString docId) { return {Tipo::wiki, std::move(docId)}; }
    static DestinoMedio avatar(QString uid) { return {Tipo::avatar, std::move(uid)}; }
    static DestinoMedio muro(QString uid) { return {Tipo::muro, std::move(uid)}; }

    // "empresas/{e}/chats/{chatId}", … (see docs/subidas.md).
    QString carpeta(const QString &empresaId) const;
    QString nombreArchivo(qint64 sello, const QString &nombre, TipoMedio tipo, std::optional<int> indice) const;
    // Bytes a file must stay strictly under.
    qint64 tope() const;
    // Only pictures go here.
    bool soloImagenes() const;
    friend bool operator==(const DestinoMedio &, const DestinoMedio &) = default;
};

struct MedioSubido {
    TipoMedio tipo = TipoMedio::archivo;
    QString url;
    QString rutaStorage;
    QString contentType;
    std::optional<QString> nombre;
    qint64 tamano = 0;
    std::optional<double> ar;
    std::optional<int> duracion;
    std::optional<QString> preview;
    // The fields a message document takes from it ("tipo", "url", and those that say something).
    QVariantMap camposMensaje() const;
    friend bool operator==(const MedioSubido &, const MedioSubido &) = default;
};

struct ErrorMedio {
    enum class Tipo {
        sinSesion, archivoIlegible, esCarpeta, demasiadoGrande, soloImagenes, imagenIlegible, noEsFotoDeUnaVista,
        sinPermiso, sinRed, cancelada, otro
    };
    Tipo tipo = Tipo::otro;
    QString nombre;        // archivoIlegible, esCarpeta, imagenIlegible, noEsFotoDeUnaVista
    qint64 bytes = 0;      // demasiadoGrande
    qint64 limite = 0;     // demasiadoGrande
    QString texto;         // otro
    QString mensaje() const;
    friend bool operator==(const ErrorMedio &, const ErrorMedio &) = default;
};

#pragma once
// The records of the people and company search: the contexts a sheet searches
// in, one result with the actions the server allows on it, the decoded reply,
// the words of each action, and the request of the function "buscarGente".
// Decoding never fails: a missing or mistyped key takes its default; a result
// without "refId" or "handle" is dropped.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class TaGenteContexto { global, invitarEquipo, nuevaConexion, unirseEmpresa };

namespace TaGenteContextos {
QString clave(TaGenteContexto c);
std::optional<TaGenteContexto> desdeClave(const QString &clave);
}

struct TaGenteEncontrada {
    QString tipo = QStringLiteral("usuario");
    QString refId;
    QString handle;
    QString nombre;
    std::optional<QString> foto;
    QString detalle;
    QString estado;
    std::optional<QString> etiqueta;
    QStringList acciones;
    std::optional<QString> conexionId;

    friend bool operator==(const TaGenteEncontrada &, const TaGenteEncontrada &) = default;

    // "tipo:refId": the result's identity and the key of its marks.
    QString id() const { return tipo + QLatin1Char(':') + refId; }
    // The row's second line: "@handle" (only when there is a name to title
    // the row) and the detail, the non-empty ones joined by " · ".
    QString linea() const;
    // None when "refId" or "handle" is missing or empty.
    static std::optional<TaGenteEncontrada> desde(const QJsonObject &m);
};

struct TaGenteSugerencia {
    QString tipo;
    QString valor;
    friend bool operator==(const TaGenteSugerencia &, const TaGenteSugerencia &) = default;
};

struct TaGenteRespuesta {
    bool limite = false;   // the server refused more searches for now
    bool hayMas = false;
    bool puedoInvitar = false;
    bool puedoConectar = false;
    std::optional<TaGenteSugerencia> sugerencia;
    QList<TaGenteEncontrada> resultados;

    friend bool operator==(const TaGenteRespuesta &, const TaGenteRespuesta &) = default;

    static TaGenteRespuesta desde(const QJsonObject &m);
};

namespace TaGenteAccion {
// The button word of an action key ("invitar" → "Invitar"); none for a key
// this client does not know.
std::optional<QString> palabra(const QString &accion);
// The spoken label ("Invitar a " + name); the key itself for an unknown one.
QString paraVoiceOver(const QString &accion, const QString &nombre);
}

// The request data: "q", "contexto", then "empresaId" (when not empty),
// "solo" and "limite" (when given).
QJsonObject taPeticionBuscarGente(const QString &texto, TaGenteContexto contexto, const QString &empresaId,
                                  const std::optional<QString> &solo, std::optional<int> limite);

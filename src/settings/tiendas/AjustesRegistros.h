#pragma once
// The records of the settings area: the member document as settings read it (AjustesPerfil), the
// editable profile draft (AjustesBorrador) and the company information (AjustesEmpresaInfo), with
// the mappers that build them from documents. Mappers never fail: a missing or mistyped field takes
// its default. GUI thread only (the birthday is resolved in the local calendar).
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Value;
}

// 1 January 1995, 12:00 UTC: the birthday every draft holds while it has none.
QDateTime ajustesCumpleNeutro();

// 12:00 of that day in the local calendar and time zone; none when it is no day.
std::optional<QDateTime> ajustesFecha(int anio, int mes, int dia);

struct AjustesPerfil {
    bool existe = false;
    QString nombre;   // public form of the member document's name
    QString puesto;
    QString puestoId;
    QString area;
    QString departamento;
    QString sucursal;
    std::optional<qint64> nivel;
    QString reportaA;
    std::optional<QDateTime> ingreso;
    QString telefono;
    QString bio;
    QString fotoUrl;
    QString email;
    QString rol = QStringLiteral("member");
    bool activo = true;
    QString estado;   // empty or "disponible": available
    std::optional<QDateTime> estadoHasta;
    std::optional<QDateTime> cumple;
    QStringList habilidades;
    QStringList certificaciones;
    QStringList logros;
    QString fondoChat = QStringLiteral("tandelo");
    QString fondoChatFoto;
    QMap<QString, bool> prefs;   // prefsNotif, boolean entries only
    friend bool operator==(const AjustesPerfil &, const AjustesPerfil &) = default;

    // The member document's fields (null: no document; `existe` false and every field at its default).
    static AjustesPerfil mapear(const db::Value *datos);
};

struct AjustesBorrador {
    QString nombre;
    QString telefono;
    QString bio;
    QString habilidades;       // items joined with ", "
    QString certificaciones;
    QString logros;
    bool tieneCumple = false;
    QDateTime cumple = ajustesCumpleNeutro();
    friend bool operator==(const AjustesBorrador &, const AjustesBorrador &) = default;

    AjustesBorrador() = default;
    explicit AjustesBorrador(const AjustesPerfil &perfil);
};

struct AjustesEmpresaInfo {
    QString nombre;
    QString fotoUrl;
    QString handle;   // without the at sign
    bool requiereAprobacion = false;
    qint64 totalUsuarios = 0;
    QStringList areas;
    QStringList sucursales;
    QStringList departamentos;
    friend bool operator==(const AjustesEmpresaInfo &, const AjustesEmpresaInfo &) = default;
};

// An administrator of the company (active, `rol` "admin") as the settings read him from the
// company's member directory.
struct AjustesAdministrador {
    QString uid;
    QString nombre;   // public form; may be empty
    QString fotoUrl;
    friend bool operator==(const AjustesAdministrador &, const AjustesAdministrador &) = default;
};

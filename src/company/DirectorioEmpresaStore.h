#pragma once
// The company's members as the company area reads them, live from empresas/{e}/usuarios: who is
// active, who is an administrator, each one's name, and the signed-in member's own profile write.
// GUI thread only.
#include "platform/cliente/ListenerRegistration.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

namespace db {
class Database;
class Value;
}

// One member of the company directory, empresas/{e}/usuarios/{uid}: the one record of that
// document for the whole app (the directory, the company kit, the chat's profile sheet).
struct MiembroDirectorioEmp {
    QString id;
    QString nombre;   // public form; may be empty
    QString handle;   // without "@"
    QString fotoUrl;
    QString puesto;
    QString puestoId;
    QString area;                // as stored
    QString departamento;
    QString sucursal;
    std::optional<int> nivel;    // the org chart's level, when stored
    QString reportaA;            // the boss's uid
    QString email;
    QString rol;
    bool activo = true;   // false only when stored false
    bool online = false;
    QString telefono;
    QString bio;
    QStringList habilidades;
    QStringList certificaciones;
    QStringList logros;
    QString cumple;   // "MM-DD", empty when unknown
    std::optional<int> cumpleAnio;   // the birth year, when stored (1 to 9999)
    std::optional<QDateTime> ingreso;   // when he joined (UTC), only from a stored timestamp

    friend bool operator==(const MiembroDirectorioEmp &, const MiembroDirectorioEmp &) = default;
    static MiembroDirectorioEmp mapear(const QString &id, const db::Value &datos);
    // The name, or "Sin nombre".
    QString nombreVisible() const;
    // `puesto` and `area`, those not empty, joined by " · ".
    QString cargo() const;
    // ("circle.fill", "En línea" / "Activo") or ("person.crop.circle.badge.minus", "Dado de baja").
    std::pair<QString, QString> estado() const;
    // The birthday as a date: `cumple` read as month-day (two numbers, 1-12 and 1-31), in the year
    // `cumpleAnio`, or 2000 when there is none; none when `cumple` does not read so.
    std::optional<QDate> cumpleFecha() const;
    // The stored year says something: present and after 1900 (1900 or less stands for none).
    bool cumpleConAnio() const { return cumpleAnio && *cumpleAnio > 1900; }
    // The birthday for display in the user's locale: the day and the abbreviated month, with the
    // year when cumpleConAnio(); "" without a birthday that reads as a date.
    QString cumpleTexto() const;
};

// What a member changes of his own company profile.
struct DatosMiPerfil {
    QString nombre;
    QString telefono;
    QString bio;
    QStringList habilidades;
    QStringList certificaciones;
    QStringList logros;
    std::optional<QDate> cumple;
    // With `cumple`: its year is the member's and is stored as `cumpleAnio`; false when the stored
    // birthday has no year (`cumpleAnio` is then left as it is, so none stays none).
    bool cumpleConAnio = true;
    // Without `cumple`: the member turned off a birthday he had, so both fields are deleted;
    // otherwise neither is written.
    bool quitarCumple = false;
    friend bool operator==(const DatosMiPerfil &, const DatosMiPerfil &) = default;
};

class DirectorioEmpresaStore : public QObject {
    Q_OBJECT
public:
    explicit DirectorioEmpresaStore(db::Database &db, QObject *parent = nullptr);
    ~DirectorioEmpresaStore() override;

    void start(const QString &empresaId);
    void stop();

    const QList<MiembroDirectorioEmp> &miembros() const { return m_miembros; }
    // The members not dropped (activo not false), sorted by name.
    QList<MiembroDirectorioEmp> activos() const;
    int cuantosActivos() const { return m_activos; }
    bool esAdmin(const QString &uid) const;
    QString nombreDe(const QString &uid) const;
    std::optional<MiembroDirectorioEmp> por(const QString &uid) const;
    bool cargando() const { return m_cargando; }
    const QString &error() const { return m_error; }
    // Raised by every delivery (also one equal to what was held): what views derive keys on it.
    qint64 revision() const { return m_revision; }

    // The signed-in member's own profile fields (phone, bio, the three lists, birthday) into his
    // member document of `empresaId`; the name is the identity's (`guardarIdentidad`), not written
    // here. The birthday: `cumple` as "MM-DD" and, when `cumpleConAnio`, its year as `cumpleAnio`;
    // both deleted only for `quitarCumple`. None when written; else the refusal's text.
    QCoro::Task<std::optional<QString>> guardarMiPerfil(QString empresaId, QString uid, DatosMiPerfil datos);

    void aplicar(QList<MiembroDirectorioEmp> lista, const QString &error);

signals:
    void cambio();

private:
    db::Database &m_db;
    db::ListenerRegistration m_listener;
    quint64 m_generacion = 0;
    QList<MiembroDirectorioEmp> m_miembros;
    QHash<QString, qsizetype> m_indice;
    int m_activos = 0;
    qint64 m_revision = 0;
    bool m_cargando = true;
    QString m_error;
};

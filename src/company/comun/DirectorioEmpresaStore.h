#pragma once
// The company's members as the company area reads them, live from empresas/{e}/usuarios: who is
// active, who is an administrator, each one's name, and the signed-in member's own profile write.
// GUI thread only.
#include <QMetaObject>

#include "company/comun/TiendaEmpresa.h"
#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>

#include <QStringList>

#include <memory>
#include <optional>

#include "gate/TaEstado.h"
#include "gate/TaJornada.h"
#include "platform/base/Reloj.h"

namespace db {
class Database;
class Value;
}
class DirectorioMiembros;
struct TaDirectorio;

// One member of the company directory, empresas/{e}/usuarios/{uid}: the one record of that
// document for the whole app (the directory, the company kit, the chat's profile sheet). Each
// field is read only from a value of its own kind; anything else gives its default, never an
// error. Texts are taken as stored except `nombre` (public form), `handle` and `turnoId`.
struct MiembroDirectorioEmp {
    QString id;
    QString nombre;   // public form; may be empty
    QString handle;   // spaces and tabs trimmed, then every leading "@" removed
    QString fotoUrl;
    QString puesto;
    QString puestoId;
    QString area;                // as stored
    QString departamento;
    QString sucursal;
    std::optional<int> nivel;    // the org chart's level, when stored
    QString reportaA;            // the boss's uid
    QStringList reportaATambien; // further bosses (a list of texts only)
    QString email;
    QString rol = QStringLiteral("member");   // "admin" or "member"
    QString rolAnterior;         // the role kept over a deactivation
    bool activo = true;   // false only when stored false
    bool online = false;
    QString telefono;
    QString bio;
    QStringList habilidades;
    QStringList certificaciones;
    QStringList logros;
    QString cumple;   // "MM-DD", empty when unknown
    std::optional<int> cumpleAnio;   // the birth year, when stored (1 to 9999)
    std::optional<QDateTime> ingreso;       // joined (a timestamp only)
    std::optional<qint64> colorInt;         // key `color`
    QString estadoTexto;                    // key `estado`: the availability status he wrote
    std::optional<QDateTime> estadoHasta;
    std::optional<QDateTime> ultVez;
    QString turnoId;                        // spaces and tabs trimmed
    std::optional<TaJornadaPersona> jornada;

    friend bool operator==(const MiembroDirectorioEmp &, const MiembroDirectorioEmp &) = default;
    // `online` as it reads at `ahora` (TaPresencia: a stale one reads offline); the directory's
    // views read it at the moment of the delivery (DirectorioMiembros::ahora()).
    static MiembroDirectorioEmp mapear(const QString &id, const db::Value &datos,
                                       const QDateTime &ahora = Reloj::sistema().ahora());
    // The name, else "@" and the handle, else "Sin nombre".
    QString nombreVisible() const;
    // `puesto` and `area`, those not empty, joined by " · ".
    QString cargo() const;
    // `area`, `departamento` and `sucursal`, those not empty, joined by " · ".
    QString ubicacion() const;
    // ("circle.fill", "En línea" / "Activo") or ("person.crop.circle.badge.minus", "Dado de baja").
    std::pair<QString, QString> estado() const;
    // The availability status he shows now ("En reunión" until 11:00...): none for "disponible",
    // an empty or ended one, and for a member who left.
    std::optional<TaEstado> estadoEnCurso(const QDateTime &ahora) const;
    // That status as colleagues read it: "📅 En reunión · hasta 11:00", or "📅 En reunión"
    // without an end; empty without one.
    QString textoEstadoEnCurso(const QDateTime &ahora) const;
    // The birthday as a date: `cumple` read as month-day (two numbers, 1-12 and 1-31), in the year
    // `cumpleAnio`, or 2000 when there is none; none when `cumple` does not read so.
    std::optional<QDate> cumpleFecha() const;
    // The stored year says something: present and after 1900 (1900 or less stands for none).
    bool cumpleConAnio() const { return cumpleAnio && *cumpleAnio > 1900; }
    // The birthday for display in the user's locale: the day and the abbreviated month, with the
    // year when cumpleConAnio(); "" without a birthday that reads as a date.
    QString cumpleTexto() const;
};

// "MM-DD" of a date, the form the `cumple` key stores.
QString cumpleMMDD(const QDate &fecha);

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

struct PuestoEmpresa;

// What an administrator changes of another member's profile (his own name goes through the
// identity service, never here).
struct DatosPerfilAjeno {
    std::optional<QString> nombre;   // public form; written with its initials
    QString telefono;
    QString bio;
    QStringList habilidades;
    QStringList certificaciones;
    QStringList logros;
    std::optional<QDate> cumple;      // none: see quitarCumple
    bool cumpleConAnio = true;        // as DatosMiPerfil's
    bool quitarCumple = false;        // as DatosMiPerfil's
    std::optional<QDate> ingreso;     // none: see quitarIngreso
    bool quitarIngreso = false;       // deletes a stored entry date
    friend bool operator==(const DatosPerfilAjeno &, const DatosPerfilAjeno &) = default;
};

// The members of one company as the company area reads them, live: a view over the company's one
// member directory of the session (DirectorioMiembros, the only listener on its member
// documents), mapping again only the documents each delivery changed. Every member document sorted by name (the locale's
// comparison, capitals aside, digit runs by value; equal names keep the delivery's order) with the
// indexes built from them on every delivery: by uid, the active ones, the distinct areas,
// departments and branches of the active ones, and who reports to each boss. A member whose
// document has no handle shows the one of his pointer `usuariosHandles/{uid}`, read once per
// process (one read at a time, never twice at once). A store joining a directory already loaded
// takes it one turn later; after that each delivery reaches it in the directory's own turn, with
// every other area's view.
class DirectorioEmpresaStore : public TiendaEmpresa {
    Q_OBJECT
public:
    explicit DirectorioEmpresaStore(db::Database &db, QObject *parent = nullptr);
    ~DirectorioEmpresaStore() override;

    void stop() override;

    const QList<MiembroDirectorioEmp> &miembros() const { return m_miembros; }
    // The members not dropped (activo not false), in the order of miembros().
    const QList<MiembroDirectorioEmp> &activos() const { return m_activosLista; }
    int cuantosActivos() const { return int(m_activosLista.size()); }
    // "area", "departamento", "sucursal": each one's distinct values among the active members
    // (spaces and tabs trimmed, empty ones left out), sorted.
    const QMap<QString, QStringList> &valoresPorCampo() const { return m_valores; }
    // The active members whose `reportaA` (trimmed) names each boss, in the order of miembros():
    // kept as their places in miembros() (no second copy of each record), the records made on asking.
    const QHash<QString, QList<qsizetype>> &reportesDe() const { return m_reportesDe; }
    QList<MiembroDirectorioEmp> reportesDe(const QString &uid) const;
    bool esAdmin(const QString &uid) const;
    QString nombreDe(const QString &uid) const;
    // The same members as the chats read them (a direct chat's name, Chat::tituloVisible); none
    // while the store is stopped.
    const TaDirectorio *directorioChats() const;
    std::optional<MiembroDirectorioEmp> por(const QString &uid) const;
    // Raised by every delivery (also one equal to what was held) and every rebuild of the indexes
    // (a handle from a pointer): what views derive keys on it. A delivery that moved only
    // presence is taken in place, and raises it (and says cambio) only when someone's `online`
    // changed: `ultVez`, renewed every minute, is drawn nowhere.
    qint64 revision() const { return m_revision; }

    // The signed-in member's own profile fields (phone, bio, the three lists, birthday) into his
    // member document of `empresaId`; the name is the identity's (`guardarIdentidad`), not written
    // here. The birthday: `cumple` as "MM-DD" and, when `cumpleConAnio`, its year as `cumpleAnio`;
    // both deleted only for `quitarCumple`. None when written; else the refusal's text.
    QCoro::Task<std::optional<QString>> guardarMiPerfil(QString empresaId, QString uid, DatosMiPerfil datos);

    // An administrator's writes on a member, each one merge of the member document, not awaited
    // (the listener shows what was stored); a refusal is logged.
    //  - asignarPuesto: the position's fields (none clears them), and, when given, the boss
    //    (trimmed; "" for none), up to three further bosses (neither empty, himself nor the boss)
    //    and the shift (trimmed; blank deletes it); with `actualizado`. An empty uid writes nothing.
    //  - cambiarRol: `rol` "admin" or "member".
    //  - establecerActivo: `activo`; a deactivation also clears the position and the boss and
    //    keeps an administrator's role in `rolAnterior`; an administrator's reactivation gives it
    //    back.
    void asignarPuesto(const QString &empresaId, const QString &uid, const std::optional<PuestoEmpresa> &puesto,
                       const std::optional<QString> &reportaA, const std::optional<QStringList> &reportaATambien,
                       const std::optional<QString> &turnoId);
    void cambiarRol(const QString &empresaId, const QString &uid, bool aAdmin);
    //  - guardarPerfilAjeno: phone and bio (trimmed), the three lists, `actualizado`, the birthday
    //    ("MM-DD" and its year) when given, the entry date (a timestamp at the day's start, or
    //    deleted), and the name with its initials when given.
    void guardarPerfilAjeno(const QString &empresaId, const QString &uid, const DatosPerfilAjeno &datos);
    void establecerActivo(const QString &empresaId, const MiembroDirectorioEmp &miembro, bool activo, bool soyAdmin);

    // One delivery: sorted, handles filled, indexes rebuilt.
    void aplicar(QList<MiembroDirectorioEmp> lista, const QString &error);
    // The sort of every delivery (stable) and its comparison of two texts: the locale's, capitals
    // aside, runs of digits by their value.
    static void ordenar(QList<MiembroDirectorioEmp> &lista);
    static int comparar(const QString &a, const QString &b);

    // The handles read from the pointers, shared by every store of the process (tests).
    static const QHash<QString, QString> &handlesDelPuntero();
    static void olvidarHandlesDelPuntero();
    // How many pointers the process has read so far.
    static int lecturasDePuntero();

private:
    void empezar(const QString &empresaId) override;
    void adoptar();
    void tomarPresencia(const DirectorioMiembros &d, const QSet<QString> &nombradas);
    void fijarMiembros(QList<MiembroDirectorioEmp> lista);
    void pedirHandlesQueFaltan(const QList<MiembroDirectorioEmp> &lista);
    QCoro::Task<void> leerHandles(QStringList uids);

    std::shared_ptr<DirectorioMiembros> m_compartido;
    QMetaObject::Connection m_conexion;
    quint64 m_revisionVista = 0;   // the shared directory's delivery last taken (0: none)
    QList<MiembroDirectorioEmp> m_miembros;
    QHash<QString, qsizetype> m_indice;
    QList<MiembroDirectorioEmp> m_activosLista;
    QMap<QString, QStringList> m_valores;
    QHash<QString, QList<qsizetype>> m_reportesDe;
    qint64 m_revision = 0;
};

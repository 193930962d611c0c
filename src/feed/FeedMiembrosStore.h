#pragma once
// The feed's live directory of the company's people (empresas/{e}/usuarios): the active members
// sorted by name, an index by uid, the first names that may be mentioned, today's birthdays and
// work anniversaries and the employee of the month; naming and removing the employee of the
// month. GUI thread only.
//
// A view over the company's one member directory of the session (DirectorioMiembros, the only
// listener on the member documents): each delivery maps only the documents it changed; the sorted
// list, the index, the mention set and the day's celebrations are rebuilt from the mapped records
// in the directory's own turn, with every other area's view.
#include "platform/base/Reloj.h"
#include <QMetaObject>

#include <QCollator>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <algorithm>
#include <memory>
#include <optional>

namespace db {
class Database;
class CollectionReference;
class Value;
}
class DirectorioMiembros;

struct FeedMiembro {
    QString id;
    QString nombre;       // nombreReal, else "@handle", else "Sin nombre"
    QString nombreReal;   // public form of "nombre"; empty for a placeholder
    QString handle;
    QString puesto;
    QString puestoId;
    QString area;
    QString fotoUrl;
    QString rol = QStringLiteral("member");
    QString cumple;       // "MM-DD"
    std::optional<QDateTime> ingreso;
    QString empleadoDelMes;   // month key
    QString razonEmpleado;
    QString nombreFold;
    QString primerFold;
    friend bool operator==(const FeedMiembro &, const FeedMiembro &) = default;

    // None for an inactive member ("activo" false).
    static std::optional<FeedMiembro> mapear(const QString &docId, const db::Value &datos);
};

// The feed's one order of people by name (who congratulated, reacted, may see, confirmed or saw a
// story, and the directory itself): the locale's comparison, letter case ignored, digits compared
// as characters ("Ana 10" before "Ana 2"); names that compare equal keep the order they came in,
// nothing else breaks the tie. `nombre` gives an entry's name.
template <class Lista, class Nombre>
void feedOrdenarPorNombre(Lista &lista, Nombre nombre)
{
    if (lista.size() < 2)
        return;
    QCollator orden;
    orden.setCaseSensitivity(Qt::CaseInsensitive);
    orden.setNumericMode(false);
    std::stable_sort(lista.begin(), lista.end(),
                     [&](const auto &a, const auto &b) { return orden.compare(nombre(a), nombre(b)) < 0; });
}

struct FeedCelebracion {
    QString id;       // also the key of its congratulations
    QString uid;
    QString nombre;
    QString motivo;
    QString tipo;     // "cumple" or "aniversario"
    friend bool operator==(const FeedCelebracion &, const FeedCelebracion &) = default;
};

// The longest reason the service keeps with the employee of the month (longer ones are cut).
inline constexpr int kFeedTopeRazonEmpleado = 2000;

class FeedMiembrosStore : public QObject {
    Q_OBJECT
public:
    explicit FeedMiembrosStore(db::Database &db, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr);
    ~FeedMiembrosStore() override;

    void start(const QString &empresaId);
    void stop();
    // Applies now what the shared directory has waiting for the event loop (its cached answer,
    // once the client handed it out), so a screen's first frame shows the members.
    void aplicarPendientes();

    const QList<FeedMiembro> &miembros() const { return m_miembros; }
    bool cargando() const { return m_cargando; }
    const std::optional<QString> &error() const { return m_error; }
    const QSet<QString> &nombresMencionables() const { return m_mencionables; }
    qint64 mencionesVersion() const { return m_mencionesVersion; }
    qint64 version() const { return m_version; }
    const QList<FeedCelebracion> &celebracionesHoy() const { return m_celebraciones; }
    const std::optional<FeedMiembro> &empleadoDelMes() const { return m_empleado; }

    const FeedMiembro *miembro(const QString &uid) const;
    QString nombre(const QString &uid) const;        // "Sin nombre" when unknown
    QString nombreReal(const QString &uid) const;
    QString foto(const QString &uid) const;
    QString puesto(const QString &uid) const;
    // The directory's real name, else the public form of the copy stored with the post.
    QString nombreReal(const QString &uid, const QString &copia) const;
    // That, else "@handle", else "Sin nombre".
    QString nombreVisible(const QString &uid, const QString &copia) const;

    // Writes only: the listener brings the new state. A batch the service refuses (or that fails)
    // leaves its reason in `avisoEmpleado` ("No se nombró al empleado del mes. " and the
    // service's sentence); one it takes clears it.
    void nombrarEmpleadoDelMes(const QString &uid, const QString &razon);
    void quitarEmpleadoDelMes();
    const std::optional<QString> &avisoEmpleado() const { return m_avisoEmpleado; }
    void ponerAvisoEmpleado(std::optional<QString> texto);

    // For tests: a listener delivery that failed.
    void aplicarError(const QString &texto);

signals:
    void cambio();

private:
    void adoptar();
    // The records of a delivery, in its order, with their documents' ids.
    void publicar(QList<FeedMiembro> lista, const QList<QString> &docs);
    void recalcularFechas();

    db::Database &m_db;
    Reloj &m_reloj;
    std::shared_ptr<DirectorioMiembros> m_compartido;
    QMetaObject::Connection m_conexion;
    quint64 m_revisionVista = 0;   // the shared directory's delivery last taken (0: none)
    // The directory and the delivery it had taken when it last stopped.
    std::weak_ptr<DirectorioMiembros> m_compartidoAlParar;
    quint64 m_revisionAlParar = 0;
    std::unique_ptr<db::CollectionReference> m_col;
    QString m_empresaId;
    quint64 m_generacion = 0;
    // The place in m_miembros of each document's record, by document id (the record held, mapped
    // again only when a delivery changes it; inactive members and repeated uids are not there).
    QHash<QString, qsizetype> m_porDoc;
    QList<FeedMiembro> m_miembros;
    QHash<QString, qsizetype> m_porUid;
    bool m_cargando = true;
    std::optional<QString> m_error;
    QSet<QString> m_mencionables{QStringLiteral("todos")};
    qint64 m_mencionesVersion = 0;
    qint64 m_version = 0;
    QList<FeedCelebracion> m_celebraciones;
    std::optional<FeedMiembro> m_empleado;
    std::optional<QString> m_avisoEmpleado;
};

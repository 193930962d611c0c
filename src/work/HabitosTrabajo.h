#pragma once
// Habits of the work area: the record, the editor's working copy, the last-days rule, the
// groups by frequency and the order of the habits already done today, and the store of the
// company's team habits and the user's own (active ones, by name).
//
// The store keeps `checks` (habit id -> check key -> count; the key is the day key, with the
// user id and "_" in front for a team habit). The listeners of the checks come with the habits'
// own screens; until then they are handed in through ponerChecks().
#include "platform/base/Reloj.h"
#include "platform/cliente/ListenerRegistration.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <optional>

namespace db {
class Database;
class Value;
}

struct Habito {
    QString id;
    QString nombre;
    QString categoria;
    qint64 cantidad = 1;
    QString periodo = QStringLiteral("dia");
    QString grupo;
    QString recordatorioHora;
    bool esEmpresa = false;
    friend bool operator==(const Habito &, const Habito &) = default;
    static Habito mapear(const QString &id, const db::Value &datos, bool esEmpresa);
};

struct BorradorHabito {
    QString nombre;
    QString categoria = QStringLiteral("Aptitud");
    qint64 cantidad = 1;
    QString periodo = QStringLiteral("dia");
    QString grupo;
    bool conRecordatorio = false;
    QDateTime hora;
    bool esEquipo = false;

    // The empty copy: 09:00 today as the reminder time.
    static BorradorHabito nuevo(const QDateTime &ahora);
    static BorradorHabito desde(const Habito &h, const QDateTime &ahora);
};

struct GrupoHabitos {
    QString id;
    QString titulo;
    QList<Habito> items;
    bool esPrimero = false;
};

// "DIARIAMENTE", "SEMANALMENTE", "MENSUAL", then "OTRA FRECUENCIA"; the daily group by moment and name.
QList<GrupoHabitos> gruposPorFrecuencia(const QList<Habito> &habitos, const QString &prefijo);
// By moment of the day (unlisted moments last), then by name.
void ordenarHabitosCumplidos(QList<Habito> &l);

using ChecksHabito = QHash<QString, qint64>;   // check key -> count

// Days among the `dias` ending with `hasta`'s day on which the habit reached its count.
int cumplidosUltimos(const Habito &h, const ChecksHabito &checks, const QString &miUid, int dias, const QDateTime &hasta);

class HabitosStore : public QObject {
    Q_OBJECT
public:
    explicit HabitosStore(db::Database &db, QObject *parent = nullptr);
    ~HabitosStore() override;

    void start(const QString &empresaId, const QString &miUid);
    void stop();

    const QList<Habito> &empresa() const { return m_empresa; }
    const QList<Habito> &personales() const { return m_personales; }
    const QHash<QString, ChecksHabito> &checks() const { return m_checks; }
    const QString &miUid() const { return m_miUid; }
    qint64 revision() const { return m_revision; }

    void ponerChecks(const QString &habitoId, ChecksHabito checks);
    int cumplidosUltimos(const Habito &h, int dias, const QDateTime &hasta) const;

signals:
    void cambio();

private:
    void publicar(bool deEmpresa, QList<Habito> l);

    db::Database &m_db;
    db::ListenerRegistration m_escuchaEmpresa;
    db::ListenerRegistration m_escuchaPropios;
    QList<Habito> m_empresa;
    QList<Habito> m_personales;
    QHash<QString, ChecksHabito> m_checks;
    QString m_miUid;
    qint64 m_revision = 0;
    quint64 m_generacion = 0;
};

#pragma once
// Habits of the work area: the record, the editor's working copy, the categories, periods and
// moments of the day, the last-days rule, the groups by frequency and the order of the habits
// already done today, and the store of the company's team habits (empresas/{e}/habitos) and
// the user's own in that company (empresas/{e}/usuarios/{uid}/habitos), active ones by name.
//
// Personal habits used to live outside the companies (usuarios/{uid}/habitos). The first start
// for a company copies them there once, with their checks, and notes it in
// empresas/{e}/usuarios/{uid}/migraciones/habitos; the old documents stay as they were.
//
// The store keeps `checks` (habit id -> check key -> count, the "n" of each document of the
// habit's `checks` collection; the key is the period key of clavePeriodoHabito, with the user id
// and "_" in front for a team habit), through one check listener per listed habit: attached when
// a habit is listed, removed when it is no longer listed, all removed by stop() and by releasing
// the store. Each listens only to the periods the screens read around the day they show
// (verDia): this user's check documents of the habit's period from 400 days before that day to 35
// after, newest first, by their keys. A day shown outside what is heard moves the window (the
// checks of a long-kept daily habit, or of a whole team, no longer crowd out today's).
#include "platform/base/Reloj.h"
#include "platform/cliente/ListenerRegistration.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <map>
#include <optional>

namespace db {
class Database;
class Value;
}

struct Habito {
    QString id;
    QString nombre = QStringLiteral("Hábito");
    QString categoria = QStringLiteral("Rutina");
    qint64 cantidad = 1;   // taps per period; a stored value below 1 reads as 1
    QString periodo = QStringLiteral("dia");
    QString grupo;
    QString recordatorioHora;
    bool esEmpresa = false;
    QString creadorUid;
    QString emoji = QStringLiteral("✅");
    quint32 color = 0xFF8E8E93;   // ARGB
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

// One row of the editor's categories: its name, emoji and ARGB colour.
struct CategoriaHabito {
    QString nombre;
    QString emoji;
    quint32 color = 0;
};
// "Aptitud", "Bienestar", "Salud", "Aprender", "Creativo", "Limpiar / Organizar",
// "Comida y Bebidas", "Rutina", "Relaciones", in menu order.
const QList<CategoriaHabito> &categoriasHabito();
// "dia", "semana", "mes".
const QStringList &periodosHabito();
// "día", "semana", "mes"; any other key "día".
QString nombrePeriodoHabito(const QString &periodo);
// "Mañana", "Medio día", "Tarde", "Noche"; the empty key and any other "A cualquier hora".
QString nombreMomentoHabito(const QString &grupo);
// "sunrise.fill", "sun.max.fill", "sun.haze.fill", "moon.fill"; otherwise "clock".
QString iconoMomentoHabito(const QString &grupo);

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

// The key of the period of `fecha` in the work calendar: "semana" -> "w" and the day key of that
// week's Monday; "mes" -> "m%04d-%02d"; any other period -> the day key.
QString clavePeriodoHabito(const QString &periodo, const QDateTime &fecha);
// The same for the work calendar's date `dia` (already in its time zone).
QString clavePeriodoHabito(const QString &periodo, QDate dia);
// The key of the check document of `h` for the period of `fecha` (team habits: "uid_" in front).
QString claveCheckHabito(const Habito &h, const QString &miUid, const QDateTime &fecha);

// Days among the `dias` ending with `hasta`'s day on which the habit reached its count.
int cumplidosUltimos(const Habito &h, const ChecksHabito &checks, const QString &miUid, int dias, const QDateTime &hasta);

class HabitosStore : public QObject {
    Q_OBJECT
public:
    explicit HabitosStore(db::Database &db, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr);
    ~HabitosStore() override;

    void start(const QString &empresaId, const QString &miUid);
    void stop();

    const QList<Habito> &empresa() const { return m_empresa; }
    const QList<Habito> &personales() const { return m_personales; }
    const QHash<QString, ChecksHabito> &checks() const { return m_checks; }
    const QString &miUid() const { return m_miUid; }
    qint64 revision() const { return m_revision; }
    // True from start() until the first answer of a habit list.
    bool cargando() const { return m_cargando; }
    // The last failure of the company's list (none after a good answer or a new start).
    const std::optional<QString> &errorMsg() const { return m_errorMsg; }
    // Check listeners attached now (one per listed habit that has a document).
    int escuchasDeChecks() const;
    // The day the screens show (the work model's): the checks heard are those of the periods
    // around it (see above). Until told, today by the clock. Moves the listeners only when the
    // day leaves the window they hear.
    void verDia(const QDateTime &dia);
    // The first and last day (work calendar) whose periods the check listeners hear.
    QDate checksDesde() const { return m_ventanaDesde; }
    QDate checksHasta() const { return m_ventanaHasta; }

    // The document of a habit: empresas/{e}/habitos/{id} for a team habit,
    // empresas/{e}/usuarios/{uid}/habitos/{id} for a personal one; none before a start, or for a
    // personal habit without a user.
    std::optional<std::string> ruta(const Habito &h) const;

    // Creates a habit from the editor's copy (team: empresas/{e}/habitos; else the user's own),
    // or updates `editando` where it is. Nothing for a blank name or before a start. The
    // category picks the emoji and colour ("Aptitud" when it is none of categoriasHabito()).
    // Answers the id of a habit it creates (none for an update or when nothing is written).
    std::optional<QString> guardar(const BorradorHabito &b, const std::optional<Habito> &editando, const QString &miUid);

    // What the check listener of a habit applies (an equal map changes nothing).
    void ponerChecks(const QString &habitoId, ChecksHabito checks);
    int cumplidosUltimos(const Habito &h, int dias, const QDateTime &hasta) const;
    // The user's count of `h` in the period that holds `dia`.
    qint64 n(const Habito &h, const QDateTime &dia) const;
    // The streak of a daily habit: the days from `dia` back whose count reached `cantidad`,
    // stopping at the first short one (`dia` itself included); at most 365; 0 for other periods.
    // Both read the day of `dia` in the work calendar once for as long as `dia` and the time zone
    // stay (a panel asks for every habit row at each build) and make the keys from that date.
    qint64 racha(const Habito &h, const QDateTime &dia) const;
    // Times the day of a `dia` was converted to the work calendar's zone (tests).
    int conversionesDeDia() const { return m_conversionesDia; }
    // One tap for the period of `dia`: the stored count plus one, back to 0 once it reached
    // `cantidad`, in a transaction on the check document (merged, with "fecha", "ts" and, for a
    // team habit, "uid"): a tap counts from what is stored, never from a stale copy. The check
    // listener brings the new count back.
    void marcar(const Habito &h, const QDateTime &dia);
    // Sets the habit's `activo` to false; nothing without a document.
    void archivar(const Habito &h);

signals:
    void cambio();

private:
    void publicar(bool deEmpresa, QList<Habito> l, std::optional<QString> error);
    void sincronizarChecks();
    // The one-time copy of the personal habits kept outside the company; true when there was
    // nothing to copy or it was copied (false: it could not read or write, try next start).
    QCoro::Task<bool> moverPersonales(QString empresaId, QString miUid);

    db::Database &m_db;
    db::ListenerRegistration m_escuchaEmpresa;
    db::ListenerRegistration m_escuchaPropios;
    QList<Habito> m_empresa;
    QList<Habito> m_personales;
    QHash<QString, ChecksHabito> m_checks;
    // The work calendar's date of the last `dia` asked, in the zone of that calendar.
    QDate fechaDe(const QDateTime &dia) const;
    mutable QDateTime m_diaConvertido;
    mutable QByteArray m_zonaConvertida;
    mutable QDate m_fechaConvertida;
    mutable int m_conversionesDia = 0;
    // The window of days heard, set around a day.
    void ponerVentana(QDate dia);
    struct EscuchaChecks {
        QString periodo;   // the habit's period when attached: its keys bound the query
        quint64 serie = 0;
        db::ListenerRegistration registro;
    };
    Reloj &m_reloj;
    std::map<QString, EscuchaChecks> m_escuchasChecks;   // habit id -> its check listener
    quint64 m_serieChecks = 0;
    QDate m_ventanaDesde;
    QDate m_ventanaHasta;
    bool m_diaDado = false;
    QString m_empresaId;
    QString m_miUid;
    bool m_cargando = true;
    std::optional<QString> m_errorMsg;
    qint64 m_revision = 0;
    quint64 m_generacion = 0;
};

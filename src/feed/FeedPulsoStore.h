#pragma once
// The daily mood pulse of one company: my answer of today, the day's result (answers, rounded
// average, ten buckets, happiness percentage) kept by the service in pulsoDia/{day}, the trend of
// the days with answers among the last 44, and, on demand, today's answers of the whole team.
// GUI thread only.
#include "platform/base/Reloj.h"
#include "platform/cliente/ListenerRegistration.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Database;
class CollectionReference;
class Value;
}
class FeedMiembrosStore;

struct FeedMood {
    int valor;
    const char *emoji;
    const char *etiqueta;
};
extern const std::array<FeedMood, 10> kFeedMoods;

// A value on a scale, on the ten-step scale: round(valor / escala × 10) clamped to 1..10.
int feedV10(qint64 valor, qint64 escala);

struct FeedAnimo {
    QString id;
    QString uid;
    QString nombre;       // never empty
    QString fecha;
    int v10 = 1;
    QString nombreReal;
    friend bool operator==(const FeedAnimo &, const FeedAnimo &) = default;
    static FeedAnimo mapear(const QString &id, const db::Value &datos);
};

enum class FeedOrdenEquipo { animo, nombre };

struct FeedPuntoTendencia {
    QString fecha;
    int pct = 0;
    qint64 n = 0;
    friend bool operator==(const FeedPuntoTendencia &, const FeedPuntoTendencia &) = default;
};

class FeedPulsoStore : public QObject {
    Q_OBJECT
public:
    explicit FeedPulsoStore(db::Database &db, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr);
    ~FeedPulsoStore() override;

    void start(const QString &empresaId, const QString &miUid);
    void stop();
    // My answer of today (not awaited; the listener brings it back).
    void registrar(int valor, const QString &nombre);
    void verDetalle(bool on);

    std::optional<int> mio() const { return m_mio; }
    qint64 respuestas() const { return m_respuestas; }
    std::optional<int> promedio() const { return m_promedio; }
    const std::array<qint64, 10> &distribucion() const { return m_distribucion; }
    int felicidadHoy() const { return m_felicidadHoy; }
    const QList<FeedPuntoTendencia> &tendencia() const { return m_tendencia; }
    std::optional<int> promedioPeriodo() const { return m_promedioPeriodo; }
    const QList<FeedAnimo> &animos() const { return m_animos; }
    bool detalle() const { return m_detalle; }
    bool cargando() const { return m_cargando; }
    bool cargandoHistorico() const { return m_cargandoHistorico; }
    bool cargandoEquipo() const { return m_cargandoEquipo; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QString> &errorEquipo() const { return m_errorEquipo; }
    qint64 version() const { return m_version; }

    // Today's answers with names completed from the directory, by mood (then name).
    QList<FeedAnimo> equipoHoy(const FeedMiembrosStore &dir) const;
    // The same in the chosen order, memoised on both stores' versions and the order.
    const QList<FeedAnimo> &equipoOrdenado(const FeedMiembrosStore &dir, FeedOrdenEquipo orden);

    // Applied as the listeners deliver (none: the document does not exist); for tests too.
    void aplicarAgregado(const db::Value *datos);
    void recalcularTendencia(const std::vector<std::pair<QString, db::Value>> &dias);

signals:
    void cambio();

private:
    void abrirEquipo();
    // What the screens read of the store; an answer that leaves it as it was tells them nothing
    // (the feed shown again: each listen's first answer is what the store kept).
    struct Vista {
        std::optional<int> mio;
        qint64 respuestas;
        std::optional<int> promedio;
        std::array<qint64, 10> distribucion;
        int felicidadHoy;
        QList<FeedPuntoTendencia> tendencia;
        std::optional<int> promedioPeriodo;
        QList<FeedAnimo> animos;
        bool cargando, cargandoHistorico, cargandoEquipo;
        std::optional<QString> error, errorEquipo;
        friend bool operator==(const Vista &, const Vista &) = default;
    };
    Vista vista() const;
    void publicarSiCambio(const Vista &antes, qint64 versionAntes);

    db::Database &m_db;
    Reloj &m_reloj;
    db::ListenerRegistration m_lMio, m_lDia, m_lTendencia, m_lEquipo;
    std::unique_ptr<db::CollectionReference> m_col, m_colDia;
    QString m_miUid;
    // What the figures held belong to (company and day), to keep them while the feed listens again.
    QString m_empresaId;
    QString m_dia;
    quint64 m_generacion = 0;
    quint64 m_generacionEquipo = 0;

    std::optional<int> m_mio;
    qint64 m_respuestas = 0;
    std::optional<int> m_promedio;
    std::array<qint64, 10> m_distribucion{};
    int m_felicidadHoy = 0;
    QList<FeedPuntoTendencia> m_tendencia;
    std::optional<int> m_promedioPeriodo;
    QList<FeedAnimo> m_animos;
    bool m_detalle = false;
    bool m_cargando = true;
    bool m_cargandoHistorico = true;
    bool m_cargandoEquipo = false;
    bool m_listoMio = false;
    bool m_listoDia = false;
    std::optional<QString> m_error;
    std::optional<QString> m_errorEquipo;
    qint64 m_version = 0;
    QString m_cacheClave;
    QList<FeedAnimo> m_cache;
};

#pragma once
// The signed-in user's scheduled messages of one chat
// (empresas/{e}/usuarios/{uid}/programados where "chatId" is the chat), soonest first. The
// service delivers them at their time (docs/service.md); the app lists them and deletes them.
// The conversation view keeps one per open conversation and stops it when it closes.
// GUI thread only. A listener error empties the list; a snapshot after stop() does nothing.
#include "platform/cliente/ListenerRegistration.h"
#include "platform/cliente/References.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <optional>

namespace db {
class Database;
}

struct Programado {
    QString id;
    QString texto;                                // "" when missing
    std::optional<QDateTime> enviarEn;            // the "enviarEn" timestamp
    QString frecuencia = QStringLiteral("unica"); // "diaria", "semanal", "mensual" or "unica"
    friend bool operator==(const Programado &, const Programado &) = default;

    static Programado mapear(const QString &id, const db::Value &datos);
    // "Cada día", "Cada semana", "Cada mes"; anything else "Una vez".
    QString etiquetaFrecuencia() const;
    // Soonest first, undated last; equal dates keep their order.
    static void ordenar(QList<Programado> &l);
};

inline size_t qHash(const Programado &p, size_t semilla = 0)
{
    return qHashMulti(semilla, p.id, p.texto, p.enviarEn ? p.enviarEn->toMSecsSinceEpoch() : -1, p.frecuencia);
}

class ProgramadosStore : public QObject {
    Q_OBJECT
public:
    explicit ProgramadosStore(db::Database &db, QObject *parent = nullptr);

    // Stops first; with an empty uid or company, stays empty and listens to nothing.
    void start(const QString &empresaId, const QString &chatId, const QString &uid);
    void stop();

    const QList<Programado> &items() const { return m_items; }
    // My "programados" collection in the company (the sheet deletes through it); none when stopped.
    const std::optional<db::CollectionReference> &col() const { return m_col; }
    bool escuchando() const { return m_listener.active(); }

signals:
    void cambio(); // items changed

private:
    void ponerItems(QList<Programado> l);

    db::Database &m_db;
    QList<Programado> m_items;
    db::ListenerRegistration m_listener;
    std::optional<db::CollectionReference> m_col;
    quint64 m_generacion = 0;
};

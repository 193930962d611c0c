#pragma once
// The events and the group chats of one space, each kept live by one listener while the space's
// detail is open: empresas/{e}/eventos and empresas/{e}/chats where espacioId is the space
// (200 events, 100 groups). Events soonest first (undated last), groups by title. GUI thread
// only; the destructor stops the listener.
#include "platform/cliente/ListenerRegistration.h"
#include "platform/cliente/References.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {
class Database;
}

struct EventoEspacio {
    QString id;
    QString titulo;
    std::optional<QDateTime> fecha;
    QString tipo;
    QString creadorUid;
    friend bool operator==(const EventoEspacio &, const EventoEspacio &) = default;
    static EventoEspacio mapear(const QString &id, const db::Value &datos);
};

// A group chat of a space; the space's own chat (espacio-{id}) is not one of them.
struct GrupoEspacio {
    QString id;
    QString titulo;      // "titulo", else "nombre", else "Grupo"
    QString iniciales;   // stored, else the title's
    quint32 color = 0;   // stored RGB, else the palette colour of the title
    QStringList miembros;   // duplicates dropped, first seen order
    friend bool operator==(const GrupoEspacio &, const GrupoEspacio &) = default;
    static GrupoEspacio mapear(const QString &id, const db::Value &datos);
};

// The listener, the run's generation, loading and error state shared by both stores.
class ListaEspacioBase : public QObject {
    Q_OBJECT
public:
    void start(const QString &empresaId, const QString &espacioId);
    void stop();
    void reintentar();
    bool cargando() const { return m_cargando; }
    const std::optional<QString> &errorMsg() const { return m_errorMsg; }

signals:
    void cambio();

protected:
    ListaEspacioBase(db::Database &db, const char *coleccion, int limite, QObject *parent);
    ~ListaEspacioBase() override;
    // Maps and sorts a snapshot's documents, and keeps them (the snapshot of the current run).
    virtual void publicar(const db::QuerySnapshot &s) = 0;
    virtual void vaciar() = 0;

private:
    db::Database &m_db;
    const char *m_coleccion;
    int m_limite;
    db::ListenerRegistration m_listener;
    std::optional<std::pair<QString, QString>> m_ultima;
    bool m_cargando = true;
    std::optional<QString> m_errorMsg;
    quint64 m_generacion = 0;
};

class EventosEspacioStore : public ListaEspacioBase {
    Q_OBJECT
public:
    explicit EventosEspacioStore(db::Database &db, QObject *parent = nullptr);
    const QList<EventoEspacio> &eventos() const { return m_eventos; }

protected:
    void publicar(const db::QuerySnapshot &s) override;
    void vaciar() override { m_eventos.clear(); }

private:
    QList<EventoEspacio> m_eventos;
};

class GruposEspacioStore : public ListaEspacioBase {
    Q_OBJECT
public:
    explicit GruposEspacioStore(db::Database &db, QObject *parent = nullptr);
    const QList<GrupoEspacio> &grupos() const { return m_grupos; }

protected:
    void publicar(const db::QuerySnapshot &s) override;
    void vaciar() override { m_grupos.clear(); }

private:
    QList<GrupoEspacio> m_grupos;
};

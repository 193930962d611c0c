#pragma once
// The signed-in user's red badge counters, live: one shared store listens to the user's
// counters document (contadores/{uid}, kept by the service; never written here), holds the
// counting state (TaEstadoNumeroRojo) with the corrections made on this device, reports the
// dock number and seals the feed and company sections as seen. GUI thread only.
//
//     TaNumeroRojo &rojo = TaNumeroRojo::compartida();
//     rojo.fijarBase(&database);
//     rojo.start(uid);                          // stop() when nobody is signed in
//     rojo.estado().deEmpresaInterno(empresaId);
//
// Every delivery carries the uid its listener was started for and is dropped once the store
// listens for someone else (or nobody). The chat list's read marks (TaMarcasLectura) land
// here too: a chat read hides it and its mentions at once, and `oculto` answers whether an
// item of a given time was read on this device.
#include "model/chats/TaMarcasLectura.h"
#include "permissions/TaEstadoNumeroRojo.h"
#include "platform/cliente/ListenerRegistration.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>

namespace db {
class Database;
}

class TaNumeroRojo : public QObject, public TaMarcasLectura {
    Q_OBJECT
public:
    static TaNumeroRojo &compartida();
    explicit TaNumeroRojo(QObject *parent = nullptr) : QObject(parent) {}
    ~TaNumeroRojo() override;

    // The database client the listener and the seen stamps go through (not owned; may be
    // null: start() then listens to nothing). Changing it stops the store.
    void fijarBase(db::Database *base);
    db::Database *base() const;

    // Listens to the counters of `uid`; empty: stop(). The same uid again does nothing.
    void start(const QString &uid);
    // Stops listening, resets the state and clears the dock number (every time).
    void stop();
    const QString &uid() const { return m_uid; }
    bool escuchando() const { return m_escucha.active(); }

    const TaEstadoNumeroRojo &estado() const { return m_estado; }
    int numeroDock() const { return m_estado.numeroDock(); }

    // Run with the dock number whenever it changes while the state is ready, and with none
    // at stop(). stop() keeps it.
    std::function<void(std::optional<int>)> alCambiarIcono;

    // An invitation, join request or assignment answered here.
    void ocultar(const QString &ruta);
    // A chat read here (`ruta`: its document path): it and its mentions stop counting.
    void leido(const QString &ruta) override;
    // A chat marked unread again.
    void mostrar(const QString &ruta) override;
    // The chat on screen (none: no chat), which does not count while it is shown.
    void verChat(const std::optional<QString> &ruta);
    // Section `s` ("feed" or "memoria") of a company seen: sealed here up to its newest item,
    // and the time recorded in the member document ("vistoFeedTs" / "vistoEmpresaTs").
    void sellarVisto(const QString &s, const QString &empresaId);

    // Whether a pending item of `ruta` dated `ts` was read on this device (at or after it).
    bool oculto(const QString &ruta, const QDateTime &ts) const;
    int ocultos() const { return int(m_leidosAqui.size()); }

    // The seen stamp written for the feed: the last nanosecond of the item's millisecond;
    // none at or before 1970.
    static std::optional<std::pair<qint64, qint32>> taSelloVisto(db::Timestamp fecha);
    // The route of a company chat (empresas/{e}/chats/{c}); empty when an id is empty or invalid.
    static QString taRutaChat(const QString &empresaId, const QString &chatId);

signals:
    void cambio();

private:
    // Applies `aplicar` to a copy of the state; when it changed, stores it, signals and reports
    // the dock number if it moved (the first ready state always reports).
    template <typename F> bool cambiar(F &&aplicar);

    QPointer<db::Database> m_base;   // not owned; null once the client goes
    db::ListenerRegistration m_escucha;
    QString m_uid;
    TaEstadoNumeroRojo m_estado;
    QHash<QString, QDateTime> m_leidosAqui;   // path -> read on this device at
};

#pragma once
// The signed-in member's notices on the desktop: one listen on his inbox (`avisos/{uid}/items`,
// every company's), each new notice not yet seen shown through the desktop's notification
// service and then marked seen (`visto` true, all the inbox's rule lets him write).
//  - one notice per group (`grupo`): a newer one of the same group takes the place of the shown
//    one (replaces_id), it does not stack; so does one the service rewrote in place (a sender's
//    burst folded into it: unseen again, a newer `creado`);
//  - a notice of a kind the member silenced in that company (his `prefsNotif`) is only marked
//    seen; the sound goes with the notice only while his "sonido" is on there;
//  - a notice of what the window shows, while the window is active (`enPantalla`), is not shown;
//  - a shown notice the service rewrote without news (an edited message, a folded notice that lost
//    one of its events) replaces its desktop copy, silently;
//  - a notice of a company he no longer belongs to (given "Dar de baja": his member document
//    refused to him, or `activo` false) is only marked seen; those shown go when the window's
//    list loses the company (retirarEmpresa), and one of them clicked after all still reaches
//    `abrir`, which says there that it is not his any more;
//  - what the window reads (leido) withdraws its notices, every one shown of that item (a backlog
//    shows several side by side); the notice's own action opens its item (`abrir`) and withdraws
//    every notice of it;
//  - at start, the notices that came while the app was closed are shown once: per group the
//    newest kAtrasadosPorGrupo, at most kAtrasadosMaximo in all, then one line "N avisos más"
//    for the rest (its action brings the window up, `abrirVentana`).
// Without a notification service nothing is shown, nothing fails and nothing is marked seen: a
// later start with one shows them as its backlog. stop() withdraws what it showed (a sign-out
// leaves nothing of the account on the desktop). GUI thread only.
#include "settings/tiendas/AjustesAviso.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

#include "platform/cliente/ListenerRegistration.h"

namespace db {
class Database;
class QuerySnapshot;
}
class AvisosEscritorio;
class TaCacheImagenes;
struct ImagenAvisoEscritorio;

class AjustesAvisosStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kAtrasadosPorGrupo = 3;
    static constexpr int kAtrasadosMaximo = 12;
    // The inbox is read newest first, this many at most.
    static constexpr int kLimiteBandeja = 200;
    // How long a notice waits for its sender's picture before it goes without.
    static constexpr int kEsperaFotoMs = 2500;
    // The side of the sender's picture in the notice.
    static constexpr int kLadoFoto = 48;

    // Everything given must outlive the store; `cache` null: the shared image cache.
    AjustesAvisosStore(db::Database &db, AvisosEscritorio &escritorio, TaCacheImagenes *cache = nullptr,
                       QObject *parent = nullptr);
    ~AjustesAvisosStore() override;

    void start(const QString &uid);
    void stop();
    bool corriendo() const { return !m_uid.isEmpty(); }
    const QString &uid() const { return m_uid; }

    // The item a notice is about is on screen in the active window (no notice then).
    std::function<bool(const AjustesAviso &)> enPantalla;
    // Opens the notice's item in the window and brings the window up.
    std::function<void(const AjustesAviso &)> abrir;
    // Brings the window up (the backlog's summary line).
    std::function<void()> abrirVentana;
    // Every new notice, shown or not (an approved join request brings its company in).
    std::function<void(const AjustesAviso &)> alLlegar;

    // The window shows this item now: its notices are withdrawn. A chat is (empresaId, "chat", chatId).
    void leido(const QString &empresaId, const QString &clase, const QString &id);
    // The same for an item as a notice names it (ajustesAvisoDe says which notices are of it).
    void leido(const QString &empresaId, const AjustesDestinoAviso &elemento);
    // He no longer belongs to company `empresaId`: its notices leave the desktop (its own kinds,
    // an invitation or a join's answer, stay).
    void retirarEmpresa(const QString &empresaId);
    // The notices read so far are still taken for the backlog (the service has not answered yet).
    bool leyendoAtrasados() const { return corriendo() && m_atrasoAbierto; }
    // The notices on the desktop now, by their server id.
    QList<quint32> mostrados() const { return m_porId.keys(); }

signals:
    // A notice was handled (shown, skipped or withdrawn): tests and measurements.
    void tratado();

private:
    struct Pendiente {
        AjustesAviso aviso;
        bool atrasado = false;
        int resto = 0;   // > 0: the summary line of a backlog
    };
    void alSnapshot(quint64 gen, const db::QuerySnapshot &s);
    void soltarAtrasados(quint64 gen);
    void poner(Pendiente p);
    void siguiente();
    void preparar(quint64 gen, Pendiente p);
    void conFoto(quint64 gen, Pendiente p, bool sonido);
    void enviar(quint64 gen, const Pendiente &p, bool sonido, const ImagenAvisoEscritorio &imagen);
    void terminar(quint64 gen);
    // Notice `a` rewritten by the service (same id, no new news): its shown copies say it anew.
    void reescrito(quint64 gen, const AjustesAviso &a);
    void marcarVisto(const QString &id);
    void alAccion(quint32 id, const QString &clave);
    void alCerrada(quint32 id);
    void retirar(quint32 id);

    db::Database &m_db;
    QPointer<AvisosEscritorio> m_escritorio;
    TaCacheImagenes *m_cache;
    QString m_uid;
    quint64 m_generacion = 0;
    db::ListenerRegistration m_escucha;
    bool m_atrasoAbierto = true;   // the notices read so far are the backlog
    QList<AjustesAviso> m_atrasados;
    QHash<QString, qint64> m_tratados;   // ids of the notices taken (shown, queued or skipped) -> their `creado` then
    QList<Pendiente> m_cola;
    bool m_ocupado = false;
    QHash<QString, quint32> m_porGrupo;   // group -> the server's id of its notice
    QHash<quint32, AjustesAviso> m_porId;  // the server's id -> the notice it shows
    // Withdrawn with their company (retirarEmpresa): a copy the desktop still offers (its history)
    // clicked is told, not ignored. The newest kFueraMaximo.
    static constexpr int kFueraMaximo = 64;
    QList<std::pair<quint32, AjustesAviso>> m_fuera;
    quint32 m_idResumen = 0;
};

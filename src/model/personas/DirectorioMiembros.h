#pragma once
// The one member directory of a company in a session: the only listener on
// empresas/{empresaId}/usuarios of a database, holding each member document once, as
// delivered (every field any area reads), and the people and presence the chats draw,
// built from them once per delivery. Every area's directory is a view over it: the chats' and
// the work area's DirectorioStore, the company's DirectorioEmpresaStore, the feed's
// FeedMiembrosStore and the settings' administrators. GUI thread only.
//
// de() gives the company's directory of that database, made (and listening) on the first call,
// the same object while anyone holds it; the listener goes with the last holder. A delivery is
// taken in one later turn of the event loop (what the listener's callback sets off may remove
// it), and then cambio() reaches every view in that same turn, so a new name or photo shows in
// every area in the same frame. A failed listener empties the directory, keeps its text in
// error() and is not attached again until reintentar().
//
// Presence is read at one moment for every view (ahora(): the delivery's, or the last look): a
// stored `online` whose `ultVez` is too old reads offline (TaPresencia). When the first presence
// that stands runs out, the directory looks again (one wake-up for the whole company, not a timer
// per member) and hands the views a presence-only delivery naming those who went offline.
#include "model/personas/TaDirectorio.h"

#include "platform/base/Reloj.h"
#include "platform/cliente/ListenerRegistration.h"
#include "platform/db/Value.h"

#include <QList>
#include <QObject>

#include <functional>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace db {
class Database;
}
class Reloj;

// One member document: its id and its fields as stored (shared with the client's copy).
struct FichaMiembro {
    QString id;
    db::Value datos;
};

class DirectorioMiembros : public QObject {
    Q_OBJECT
public:
    // The directory of company `empresaId` in `db`'s session; none for an id that cannot be one.
    // `reloj` reads presence and wakes the directory when one runs out; the first caller's
    // stands while anyone holds the directory.
    static std::shared_ptr<DirectorioMiembros> de(db::Database &db, const QString &empresaId,
                                                  Reloj &reloj = Reloj::sistema());
    ~DirectorioMiembros() override;

    const QString &empresaId() const { return m_empresaId; }
    // Every member document, in the delivery's order (by document id).
    const QList<FichaMiembro> &fichas() const { return m_fichas; }
    const FichaMiembro *ficha(const QString &id) const;
    // The documents the last delivery added, changed or removed, by id; all of them when
    // completa() (the first delivery, a failure).
    const QSet<QString> &cambiadas() const { return m_cambiadas; }
    bool completa() const { return m_completa; }
    // Every delivery after revision `vista` changed only presence (`online`, `ultVez`, renewed
    // every minute by each member's session) of documents that stay: a view that took `vista` (one
    // behind, or more when it was away) and reads no presence has nothing to do, and one that reads
    // it maps only presenciaCambiadaDesde(vista).
    bool soloPresenciaDesde(quint64 vista) const
    {
        return m_soloPresencia && vista != 0 && vista >= m_presenciaDesde && vista < m_revision;
    }
    // The documents whose presence those deliveries named: cambiadas() for a view one behind, else
    // every one named since the last delivery that was not presence only (a superset).
    const QSet<QString> &presenciaCambiadaDesde(quint64 vista) const
    {
        return vista + 1 == m_revision ? m_cambiadas : m_presenciaNombradas;
    }
    // The people and presence of the chats, from the same documents.
    const TaDirectorio &directorio() const { return m_dir; }
    // The moment every presence of this delivery was read at: a view mapping the documents
    // itself reads theirs at it too (TaPresencia::mapear).
    const QDateTime &ahora() const { return m_ahora; }
    // A first delivery (or failure) came.
    bool cargado() const { return m_cargado; }
    // The failure's text of the last delivery; none after a good one.
    const std::optional<QString> &error() const { return m_error; }
    bool escuchando() const { return m_listener.active(); }
    // Raised by every delivery taken.
    quint64 revision() const { return m_revision; }

    // Listens again after a failure (nothing while the listener stands).
    void reintentar();

    // A view starting on the directory: listens again after a failure, calls `adoptar` after
    // every delivery through the connection it returns (the view's to drop when it stops), and
    // once in the next turn when a delivery already stands and `vigente` still holds then (the
    // start it was made for is not over). After a failure the view waits for the next delivery.
    QMetaObject::Connection seguir(QObject *vista, std::function<void()> adoptar, std::function<bool()> vigente);

    // One delivery (the listener's; tests): the whole collection as it stands and the ids it
    // changed (none: all of them), or the failure's text.
    void aplicar(QList<FichaMiembro> fichas, std::optional<QSet<QString>> cambiadas);
    void aplicarError(const QString &texto);

signals:
    // After every delivery taken, in the same turn for every view.
    void cambio();

private:
    DirectorioMiembros(db::Database &db, QString empresaId, Reloj &reloj);
    void escuchar();
    // Reads every presence again at m_ahora; the ids whose entry changed (those gone stale).
    QSet<QString> releerPresencia();
    // Wakes the directory when the first presence that stands runs out: `todas` looks at every
    // entry, else only at `ids` (a delivery's), which can only bring the moment forward.
    void programarCaducidad(bool todas, const QSet<QString> &ids = {});
    void alCaducar();
    // Raises the revision and tells the views, keeping the run of presence-only deliveries.
    void publicar();

    db::Database &m_db;
    QString m_empresaId;
    Reloj &m_reloj;
    QDateTime m_ahora;
    std::optional<QDateTime> m_caducaEn;   // the wake-up asked for
    quint64 m_generacionCaducidad = 0;     // a wake-up of an older one returns at once
    db::ListenerRegistration m_listener;
    quint64 m_generacion = 0;
    QList<FichaMiembro> m_fichas;
    QHash<QString, qsizetype> m_indice;
    QSet<QString> m_cambiadas;
    bool m_completa = true;
    bool m_soloPresencia = false;
    TaDirectorio m_dir;
    bool m_cargado = false;
    std::optional<QString> m_error;
    quint64 m_revision = 0;
    quint64 m_presenciaDesde = 0;          // the last revision that was not presence only
    QSet<QString> m_presenciaNombradas;    // named by the presence-only ones after it
};

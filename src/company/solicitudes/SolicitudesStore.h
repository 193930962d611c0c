#pragma once
// The internal requests that concern the signed-in user, live: one query leg per way a request
// reaches him (his own, received, addressed, observed, passed on; all of them for whoever may
// approve requests). Nothing is published until every leg has answered or failed; then the legs
// are merged by id (the copy of the leg that answered last wins), those without a time first, then
// newest first, equal times by id. A failed leg is listened to again after 1, 2, 4... up to 60 s.
// GUI thread only.
#include "company/comun/RegistrosEmpresa.h"
#include "company/comun/TiendaEmpresa.h"
#include "platform/cliente/Async.h"

#ifndef Q_MOC_RUN   // moc needs none of the document types (and cannot parse the <concepts> they bring)
#include "platform/cliente/References.h"
#include "platform/db/Error.h"
#endif

#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTimer;

struct PataSolicitudes {
    // "mias", "recibidas", "dirigidas", "observadas", "delegadas", "administradores", "todas"
    QString nombre;
    QString campo;    // empty: no filter (the whole company's)
    bool lista = false;   // `campo` is a list that must contain `uid`
    QString uid;          // the user's; empty for "todas" and a mark's leg
    bool marca = false;   // `campo` must be true (those addressed to the administrators)
    friend bool operator==(const PataSolicitudes &, const PataSolicitudes &) = default;
};

// One step of a leg's query.
struct PasoConsultaSolicitudes {
    enum class Clase { igual, contiene, cierto, orden, tope };
    Clase clase = Clase::tope;
    QString campo;
    QString valor;
    bool descendente = false;
    int n = 0;
    friend bool operator==(const PasoConsultaSolicitudes &, const PasoConsultaSolicitudes &) = default;
};

// What the legs give together.
struct ResultadoPatasSolicitudes {
    QList<SolicitudEmpresa> items;
    bool conTodas = false;
    bool listo = false;   // every leg has answered or failed
    QString error;
    bool incompleta = false;
};

namespace BandejaSolicitudesPlan {
// The legs for a user; none for an empty uid; for an administrator (`administradores`) those
// addressed to the administrators (`paraAdministradores` true: his "Recibidas" holds them, the leg
// on his uid does not); "todas" last when `todas`.
QList<PataSolicitudes> patas(const QString &miUid, bool todas, bool administradores = false);
// A leg's steps: its filter; then for one chat "chatId" and at most 50; else at most 300, the
// whole company's newest first.
QList<PasoConsultaSolicitudes> pasos(const PataSolicitudes &pata, const std::optional<QString> &chatId = std::nullopt);
// The legs' documents (none: not answered or failed) with the tick each last answered at, merged.
QList<SolicitudEmpresa> unir(const std::vector<std::pair<std::optional<QList<SolicitudEmpresa>>, qint64>> &patas);
// Not ready while a leg has neither data nor a failure; no data at all: the first failure's text.
ResultadoPatasSolicitudes resultado(const QList<PataSolicitudes> &patas,
                                    const std::vector<std::optional<QList<SolicitudEmpresa>>> &docs,
                                    const std::vector<std::optional<QString>> &fallos, const std::vector<qint64> &frescura);
// The place of `a` before `b` in the merged list.
bool antes(const SolicitudEmpresa &a, const SolicitudEmpresa &b);
// The wait before a failed leg listens again, after its n-th failure in a row: 1, 2, 4... 60 s.
int esperaReintento(int fallos);
} // namespace BandejaSolicitudesPlan

class SolicitudesStore : public TiendaEmpresa {
    Q_OBJECT
public:
    explicit SolicitudesStore(db::Database &db, QObject *parent = nullptr);
    ~SolicitudesStore() override;

    // The query of one leg on a request collection, for one chat when given.
    static db::QueryReference consulta(const db::QueryReference &coleccion, const PataSolicitudes &pata,
                                       const std::optional<QString> &chatId = std::nullopt);
    static SolicitudEmpresa mapear(const QString &docId, const db::Value &datos) { return SolicitudEmpresa::mapear(docId, datos); }

    // Loading again for that company; the list shown stays until the new legs are ready. `todas`:
    // the whole company's requests too (an administrator, or the right to approve them);
    // `administradores`: those addressed to the administrators too (an administrator).
    void start(const QString &empresaId, const QString &miUid, bool todas, bool administradores = false);
    // Stops listening; what it shows stays.
    void stop() override;
    // The right to the whole company's requests changed: the legs start again with or without it
    // (nothing when it did not change or the store does not run); the list stays until they are ready.
    void revisarPermiso(bool todas, bool administradores = false);

    const QList<SolicitudEmpresa> &solicitudes() const { return m_solicitudes; }
    const QHash<QString, SolicitudEmpresa> &indice() const { return m_indice; }
    std::optional<SolicitudEmpresa> por(const QString &id) const;
    qint64 revision() const { return m_revision; }
    bool conTodas() const { return m_conTodas; }
    bool pideTodas() const { return m_todas; }
    bool pideAdministradores() const { return m_administradores; }
    bool incompleta() const { return m_incompleta; }
    // The whole company's inbox: what was asked for while loading, then what the result holds.
    bool bandejaDelEquipo() const { return m_cargando ? m_todas : m_conTodas; }
    bool activo() const { return m_activo; }
    // Every leg of the last start (or change of permission) has answered or failed: the list is
    // theirs, not the one kept from before.
    bool listo() const { return m_listo; }

    // One leg's answer: its documents, or (a non-empty `error`) its failure. Public for tests and
    // benchmarks.
    void aplicarPata(int pata, QList<SolicitudEmpresa> lista, const QString &error);
    // Prepares the legs of `patas` without listening (benchmarks and tests).
    void prepararPatas(const QList<PataSolicitudes> &patas);
    void prepararPatas(int n);
    // The wait (ms) of a leg's pending retry, or -1 when none is pending (tests).
    int reintentoPendiente(int pata) const;

    // The writes. Each one and its activity entry are one batch (a refused write logs nothing;
    // a request that is gone takes no entry). The listeners bring the change back.
    struct Nueva : CamposNuevaSolicitud {
        QString tipo;   // a type's name (tipoSolicitudInfo)
        QString chatId;
        // The name the app shows for a person (the first recipient's is stored as who decides).
        std::function<QString(const QString &)> nombreDe;
    };
    // "Nueva", the requester, the recipients but himself with the first as the one deciding, the
    // type's data ("datos"), attachments, and the first history entry "Solicitud creada".
    db::Async<db::Status> crear(const QString &empresaId, const Nueva &n, const QString &miUid, const QString &miNombre);
    // Whether the client is online now (a write made offline is queued, not refused).
    bool enLinea() const;
    // A new state with its history entry; "Realizada", "Rechazada" and "Aprobada" stamp resueltaTs.
    // Logged: "En revisión" comenzado, "Aprobada"/"Realizada" completado, "Rechazada" rechazado
    // (with "Solicitud rechazada" for a blank note); any other state no entry. Evidence goes only
    // to the entry.
    db::Async<db::Status> cambiarEstado(const QString &empresaId, const SolicitudEmpresa &s, const QString &estado,
                                        const QString &motivo, const QString &nota, const QString &miUid,
                                        const QString &miNombre, const QString &evidencia = {},
                                        const QStringList &evidencias = {});
    // The requester closes it: "Completada" with "Confirmada por el solicitante".
    db::Async<db::Status> confirmarCierre(const QString &empresaId, const SolicitudEmpresa &s, const QString &miUid,
                                          const QString &miNombre);
    db::Async<db::Status> agregarObservadores(const QString &empresaId, const SolicitudEmpresa &s, const QStringList &uids);
    db::Async<db::Status> cancelar(const QString &empresaId, const SolicitudEmpresa &s);
    // A comment in its activity log ("comentado", the text trimmed), for its parties and the user;
    // nothing for a blank text or no user.
    db::Async<db::Status> comentar(const QString &empresaId, const SolicitudEmpresa &s, const QString &texto,
                                   const QString &miUid, const QString &miNombre);

private:
    void empezar(const QString &empresaId) override
    {
        start(empresaId, m_miUid, m_todas, m_administradores);
    }

    struct Pata {
        PataSolicitudes pata;
        db::ListenerRegistration reg;
        std::optional<QHash<QString, SolicitudEmpresa>> docs;   // none: not answered, or failed
        std::optional<QString> fallo;
        qint64 frescura = 0;
        int intentos = 0;
        QTimer *reintento = nullptr;
        int espera = -1;
    };
    std::vector<Pata> m_patas;
    qint64 m_reloj = 0;
    bool m_listo = false;   // every leg of this start answered or failed: the list is their merge
    QList<SolicitudEmpresa> m_solicitudes;
    QHash<QString, SolicitudEmpresa> m_indice;
    qint64 m_revision = 0;
    bool m_conTodas = false;
    bool m_todas = false;
    bool m_administradores = false;
    bool m_incompleta = false;
    bool m_activo = false;
    QString m_miUid;

    void arrancarPatas();
    void escuchar(int i);
    void pararPatas();
    void publicar(bool cambioLista);
    // The merged list after leg i's documents went from `viejo` to what it holds now.
    bool mezclar(int i, const std::optional<QHash<QString, SolicitudEmpresa>> &viejo);
    void quitarDeLista(const SolicitudEmpresa &s);
    void ponerEnLista(const SolicitudEmpresa &s);
};

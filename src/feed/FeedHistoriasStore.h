#pragma once
// One company's 24-hour stories, live: the latest 200 not yet expired, grouped by author for the
// story bar (the user's own first, then by each author's oldest story), text and photo stories
// published, seen marks, deletion and reports. The store hides no blocked author: the views get
// the block list themselves. GUI thread only.
#include "feed/FeedImagenes.h"
#include "platform/base/Reloj.h"
#include "platform/cliente/Async.h"
#include "platform/cliente/ListenerRegistration.h"
#include "platform/db/Error.h"
#include "platform/db/Mutation.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace db {
class Database;
class CollectionReference;
class Value;
}
class SubidaMedios;

struct FeedHistoria {
    QString id;
    QString autorUid;
    QString autor;       // autorReal, or "Sin nombre"
    QString iniciales;
    qint64 color = 0;
    QString tipo = QStringLiteral("texto");
    QString texto;
    qint64 bg = 0;
    QString url;
    std::optional<QDateTime> ts;
    std::optional<QDateTime> expira;
    QStringList vistas;  // sorted
    QString autorReal;
    friend bool operator==(const FeedHistoria &, const FeedHistoria &) = default;
    quint32 colorAvatar() const;
};

FeedHistoria feedMapearHistoria(const QString &id, const db::Value &datos);

struct FeedGrupoHistorias {
    QString id;   // the author's uid
    QString autor;
    QString iniciales;
    quint32 color = 0;
    QList<FeedHistoria> historias;   // oldest first
    bool todasVistas = false;
    QString autorReal;
    friend bool operator==(const FeedGrupoHistorias &, const FeedGrupoHistorias &) = default;
};

// The groups of the story bar from the live list, at `ahora`.
QList<FeedGrupoHistorias> feedAgruparHistorias(const QList<FeedHistoria> &historias, const QString &miUid,
                                               const QDateTime &ahora);

class FeedHistoriasStore : public QObject {
    Q_OBJECT
public:
    using FabricaSubida = std::function<std::shared_ptr<SubidaMedios>()>;

    explicit FeedHistoriasStore(db::Database &db, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr);
    ~FeedHistoriasStore() override;

    // How photo stories reach storage (none: photo stories fail with a message).
    FabricaSubida fabricaSubida;

    void start(const QString &empresaId, const QString &miUid);
    void stop();

    // Each answers why it did not start (none when it did, and for a text that is blank once
    // trimmed, which writes nothing): the wall not open on a company yet, another photo story
    // still uploading. The photo story's end is told by subiendoFoto and errorFoto.
    std::optional<QString> crearTexto(const QString &texto, qint64 bg, const QString &autorUid, const QString &autorNombre);
    std::optional<QString> crearImagen(const FeedImagenElegida &imagen, const QString &texto, const QString &autorUid,
                                       const QString &autorNombre);
    void cancelarFoto();
    void marcarVista(const FeedHistoria &h);
    void eliminar(const QString &id);
    // Files a report of a story: the write's answer. Nothing (none) without a company or a user.
    std::optional<db::Async<db::Status>> reportar(const FeedHistoria &h, const QString &motivo, const QString &notas,
                                                  const QString &miUid, const QString &miNombre);

    const QList<FeedHistoria> &historias() const { return m_historias; }
    const QList<FeedGrupoHistorias> &grupos() const { return m_grupos; }
    bool cargando() const { return m_cargando; }
    bool subiendoFoto() const { return m_subiendoFoto; }
    std::optional<double> progresoFoto() const;
    const std::optional<QString> &errorFoto() const { return m_errorFoto; }
    void ponerErrorFoto(std::optional<QString> t);

    // Applies one delivery (as the listener does); for tests too.
    void aplicar(QList<FeedHistoria> lista);

signals:
    void cambio();

private:
    QCoro::Task<> subirFoto(FeedImagenElegida imagen, db::FieldInputs campos);
    db::FieldInputs camposNuevos(const QString &texto, qint64 bg, const QString &autorUid,
                                                                 const QString &autorNombre, const QString &tipo) const;

    db::Database &m_db;
    Reloj &m_reloj;
    db::ListenerRegistration m_listener;
    std::unique_ptr<db::CollectionReference> m_col;
    QString m_empresaId;
    QString m_miUid;
    quint64 m_generacion = 0;
    QList<FeedHistoria> m_historias;
    QList<FeedGrupoHistorias> m_grupos;
    bool m_cargando = true;
    bool m_subiendoFoto = false;
    std::optional<QString> m_errorFoto;
    std::shared_ptr<SubidaMedios> m_subida;
};

#pragma once
// The comments of one wall post while its detail is open: the latest 30 live, older ones a page
// of 30 at a time, and the reader's actions on them. GUI thread only.
#include "feed/FeedComentario.h"
#include "feed/ListaEnVivo.h"

#include "platform/cliente/Async.h"
#include "platform/cliente/ListenerRegistration.h"
#include "platform/db/Error.h"

#include <QList>
#include <QObject>

#include <memory>
#include <optional>

namespace db {
class Database;
class CollectionReference;
class DocumentReference;
}

using FeedComentarioPtr = std::shared_ptr<const FeedComentario>;

class FeedComentariosStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kPagina = 30;
    static const QString kFalloEditar;
    static const QString kFalloReaccion;
    static const QString kFalloEliminar;
    // A comment the service refuses for coming too fast after others (code 8).
    static const QString kComentariosSeguidos;

    explicit FeedComentariosStore(db::Database &db, QObject *parent = nullptr);
    ~FeedComentariosStore() override;

    void start(const QString &empresaId, const QString &postId);
    void stop();
    void reintentar();
    void verAnteriores();
    // Applies now what the client's cache answered the listen just started (the post's comments
    // seen before), for a view that shows them in the frame it opens in rather than a turn later.
    void aplicarCache();

    const QList<FeedComentarioPtr> &comentarios() const { return m_comentarios; }
    bool cargando() const { return m_cargando; }
    bool hayAnteriores() const { return m_hayAnteriores; }
    int limite() const { return m_limite; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QString> &errorAccion() const { return m_errorAccion; }
    void limpiarErrorAccion() { ponerErrorAccion(std::nullopt); }

    // The comment and the post's count go in one batch: both or neither.
    void enviar(const QString &texto, const QString &autorUid, const QString &autorNombre, const QStringList &menciones);
    void editar(const FeedComentario &c, const QString &texto);
    void reaccionar(const FeedComentario &c, const QString &emoji, const QString &miUid);
    // The comment's deletion and the count's decrement, in one batch as well.
    void eliminar(const FeedComentario &c);
    // Files a report of another member's comment: the write's answer; none when nothing is written.
    std::optional<db::Async<db::Status>> reportar(const FeedComentario &c, const QString &motivo, const QString &notas,
                                                  const QString &miUid, const QString &miNombre);

signals:
    void cambio();
    void errorAccionCambio();

private:
    void suscribir();
    void ponerErrorAccion(std::optional<QString> t);

    db::Database &m_db;
    db::ListenerRegistration m_listener;
    std::unique_ptr<db::CollectionReference> m_col;
    std::unique_ptr<db::DocumentReference> m_postRef;
    QString m_empresaId, m_postId;
    QList<FeedComentarioPtr> m_comentarios;
    bool m_cargando = true;
    bool m_hayAnteriores = false;
    int m_limite = kPagina;
    std::optional<QString> m_error;
    std::optional<QString> m_errorAccion;
    quint64 m_generacion = 0;
    quint64 m_generacionLista = 0;
};

#pragma once
// The company wiki's newest articles (empresas/{e}/wiki by "actualizado", 200), live. GUI thread only.
#include "company/comun/RegistrosEmpresa.h"
#include "company/comun/TiendaEmpresa.h"
#include "platform/cliente/Async.h"

#ifndef Q_MOC_RUN   // moc needs none of the document types (and cannot parse the <concepts> they bring)
#include "platform/db/Error.h"
#endif

#include <QCoroTask>
#include <QSet>

class WikiStore : public TiendaEmpresa {
    Q_OBJECT
public:
    explicit WikiStore(db::Database &db, QObject *parent = nullptr);
    void stop() override;
    const QList<ArticuloWiki> &articulos() const { return m_articulos; }
    qint64 revision() const { return m_revision; }
    const QString &empresaActual() const { return m_empresa; }
    void aplicar(QList<ArticuloWiki> lista, const QString &error);

    // Saves an article: a new one (with its author and creation time) without `original`, else
    // an update of `original` that keeps the replaced version when the title, body or type
    // changed (at most 20, the oldest dropped). The attachments are written in the given order, all
    // of them on every save. A blank title writes nothing. Visibility: "todos"
    // without values; "visiblePara" the chosen people and the author for "personas".
    db::Async<db::Status> guardar(const QString &empresaId, const std::optional<ArticuloWiki> &original,
                                  const QString &titulo, const QString &contenido, const QString &tipo,
                                  const QString &modo, const QStringList &valores, const QList<AdjuntoEmp> &adjuntos,
                                  const QString &miUid, const QString &miNombre);
    db::Async<db::Status> eliminar(const QString &empresaId, const QString &id);

    // The chats and spaces the user may restrict an article to, read once: the chats of five
    // queries (member of, channels, his note, space groups, open ones) that are neither direct nor
    // his note and whose members, when listed, include him; then the spaces that list him (a space
    // replaces a chat of the same id). A failed query is skipped; a result for a company the store
    // no longer shows is dropped, one equal to what is held changes nothing. Nothing without both
    // ids. Every start empties them.
    QCoro::Task<> cargarGrupos(QString empresaId, QString miUid);
    const QSet<QString> &misGrupos() const { return m_misGrupos; }
    // By name (natural order).
    const QList<GrupoWikiEmp> &gruposDisponibles() const { return m_grupos; }

private:
    void empezar(const QString &empresaId) override;

    QList<ArticuloWiki> m_articulos;
    qint64 m_revision = 0;
    QString m_empresa;
    QSet<QString> m_misGrupos;
    QList<GrupoWikiEmp> m_grupos;
};

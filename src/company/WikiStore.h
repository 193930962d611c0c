/*
 * Holds a list that is replaced whole on each delivery, with a signal for readers when the
 * articles, the loading state or the error changed.
 */
#pragma once
// The company wiki's newest articles (empresas/{e}/wiki by "actualizado", 200), live. GUI thread only.
#include "company/RegistrosEmpresa.h"
#include "platform/cliente/ListenerRegistration.h"

#include <QObject>

namespace db {
class Database;
}

class WikiStore : public QObject {
    Q_OBJECT
public:
    explicit WikiStore(db::Database &db, QObject *parent = nullptr);
    ~WikiStore() override;
    void start(const QString &empresaId);
    void stop();
    const QList<ArticuloWiki> &articulos() const { return m_articulos; }
    qint64 revision() const { return m_revision; }
    bool cargando() const { return m_cargando; }
    const QString &error() const { return m_error; }
    // Empty after stop, and after a start with an invalid id.
    const QString &empresaActual() const { return m_empresa; }
    // Takes the complete list, not additions to it.
    void aplicar(QList<ArticuloWiki> lista, const QString &error);

signals:
    void cambio();

private:
    db::Database &m_db;
    db::ListenerRegistration m_listener;
    // Passed by pointer to the listener, which ties its deliveries to the current run.
    quint64 m_generacion = 0;
    QList<ArticuloWiki> m_articulos;
    qint64 m_revision = 0;
    bool m_cargando = true;
    QString m_error;
    QString m_empresa;
};

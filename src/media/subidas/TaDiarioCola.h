#pragma once
// The attachment queue's upload journal (`TaDiarioSubidas`) over the journal file on disk
// (`TaDiarioDisco`): each queued chat item gets a record with a private copy of its file, kept
// current as its upload goes; when the window changes company the records of the items in flight
// stay for later, when the account changes they go. After a restart (`vuelta`) the records of the
// signed-in user and company are grouped (an album is one group), pruned, checked against their
// message documents and handed back to the queue to upload again, as failed items, or deleted.
//
// Every field of a record came from a file on disk; TaDiarioDisco validates them before they drive
// a path. A permission refusal while reading a record's message marks the upload failed: nothing
// of it is deleted. One per process; GUI thread only (the file copy runs on a worker thread).
#include "media/subidas/ColaInterfaces.h"
#include "media/subidas/TaDiarioDisco.h"

#include <QPointer>

#include "platform/cliente/Database.h"

class TaDiarioCola : public TaDiarioSubidas {
public:
    // Neither is owned; `base` (may be null: no message is read, records with one are left) must
    // outlive the journal's passes.
    TaDiarioCola(TaDiarioDisco &disco, db::Database *base);

    TaDiarioDisco &disco() { return m_disco; }
    // The database the records' messages are read from (a new connection's, for a new window).
    void fijarBase(db::Database *base) { m_base = base; }
    // The policy in force (the defaults until a remote reading replaces it).
    void fijarPolitica(const TaDiarioPolitica &p);
    const TaDiarioPolitica &politica() const { return m_politica; }

    // TaDiarioSubidas
    QCoro::Task<bool> anotar(std::shared_ptr<EnvioAdjunto> envio) override;
    void refrescar(const EnvioAdjunto &envio) override;
    std::optional<QString> guardarComprimido(const EnvioAdjunto &envio, const QString &copia) override;
    void borrar(const QString &entradaId) override;
    QSet<QString> alVaciar(MotivoVaciar motivo, const QList<EnvioAdjunto> &envios) override;
    void olvidar(const QString &salvo) override;
    QCoro::Task<> vuelta(QString uid, std::optional<QString> empresaId, QDateTime ahora) override;

    // The live fields of an item written into its record (album, kind, message, connection,
    // object path, failure); nothing else changes.
    static void volcar(const EnvioAdjunto &envio, TaDiarioEntrada &e);
    // Records grouped for the resume: by creation, turn and id; an album's records together.
    static QList<QList<TaDiarioEntrada>> agrupar(QList<TaDiarioEntrada> entradas);
    static TaDiarioEntrada representante(const QList<TaDiarioEntrada> &grupo);
    // The message document a record names, from its own ids; none without a message id.
    static std::optional<QString> refMensaje(const TaDiarioEntrada &e);
    // The item rebuilt from a record, its file the journal's private copy; none without it.
    std::optional<EnvioAdjunto> envioDesde(const TaDiarioEntrada &e);

private:
    QCoro::Task<> decidir(QList<TaDiarioEntrada> grupo, QString uid, std::optional<QString> empresaId, QDateTime ahora);
    QCoro::Task<std::pair<TaDiarioDoc, bool>> leerDoc(QString ruta);   // second: permission refused
    void rehidratar(const QList<TaDiarioEntrada> &grupo, AccionRetoma accion);
    void borrarConObjetos(const QList<TaDiarioEntrada> &grupo);

    TaDiarioDisco &m_disco;
    QPointer<db::Database> m_base;
    TaDiarioPolitica m_politica;
    QString m_ultimoUid;   // the user of the last pass
};

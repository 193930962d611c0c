#pragma once
// What the attachment queue asks of the upload code: one running upload (SubidaMedios), one
// queued attachment (EnvioAdjunto) and the crash-safe upload journal (TaDiarioSubidas). The
// queue (src/chat/ColaAdjuntos) holds them; the upload code in this area implements them.
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Why the queue is emptied.
enum class MotivoVaciar { cambioDeCuenta, cambioDeEmpresa };

// One running upload.
class SubidaMedios {
public:
    virtual ~SubidaMedios() = default;
    // Cancels the running storage upload.
    virtual void cancelar() = 0;
    // Deletes the upload's re-encoded copy unless the journal still holds it.
    virtual void limpiarTemporales() = 0;
};

// One queued attachment.
struct EnvioAdjunto {
    QString id;
    std::optional<QString> grupo;              // album group id
    std::optional<QString> mensajePendiente;   // path of the placeholder message document
    bool temporal = false;                     // `origen` is a copy the app made
    QString origen;                            // local file
    std::shared_ptr<SubidaMedios> subida;
    bool soltoTurno = false;
    QList<std::function<void()>> esperandoTurno;   // items waiting for this one's turn
};

// The crash-safe upload journal.
class TaDiarioSubidas {
public:
    virtual ~TaDiarioSubidas() = default;
    // Updates the entries of the queued items for the reason given; returns the ids whose uploads
    // stay in the journal to be resumed later.
    virtual QSet<QString> alVaciar(MotivoVaciar motivo, const QList<EnvioAdjunto> &envios) = 0;
    // Removes every entry (with its files) whose owner is not `salvo`.
    virtual void olvidar(const QString &salvo) = 0;
    // Reads the entries of that user and company, prunes them and resumes or cleans up each.
    virtual QCoro::Task<> vuelta(QString uid, std::optional<QString> empresaId, QDateTime ahora) = 0;
};

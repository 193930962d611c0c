#pragma once
// The upload of a task detail's attachments, one file at a time: what the attachments group
// reads and calls (progress, the file's name, the last failure and whether it can be retried,
// cancel, retry, reset). `fabricaSubidaAdjuntos` makes the one over the app's object storage
// (media/TaSubidaMedios, destination empresas/{e}/tareas); tests hand in their own. GUI thread
// only.
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace auth {
class Auth;
}
namespace storage {
class Storage;
}

// An uploaded file as the task store takes it.
struct AdjuntoSubido {
    QString tipo;   // "foto", "video", "voz", "archivo"
    QString url;
    QString nombre;
    qint64 dur = 0;
    std::optional<double> ar;
    qint64 tamano = 0;
    QString preview;
};

struct ResultadoAdjunto {
    std::optional<AdjuntoSubido> adjunto;
    bool cancelada = false;
};

class SubidaAdjuntosTarea {
public:
    virtual ~SubidaAdjuntosTarea() = default;
    // Sends one local file to the company's task folder (records it for a retry).
    virtual QCoro::Task<ResultadoAdjunto> subir(QString archivo, QString empresaId) = 0;
    // Sends the recorded file again.
    virtual QCoro::Task<ResultadoAdjunto> reintentar() = 0;
    virtual void cancelar() = 0;
    virtual bool subiendo() const = 0;
    virtual double fraccion() const = 0;
    virtual std::optional<QString> nombreEnCurso() const = 0;
    // The last failure's text (a cancel included), cleared when an upload starts.
    virtual std::optional<QString> ultimoError() const = 0;
    virtual bool puedeReintentar() const = 0;
    // Back to idle without a failure; nothing while uploading.
    virtual void reiniciar() = 0;
    // Told whenever the progress or the state changes.
    std::function<void()> alCambiar;
};

using FabricaSubidaAdjuntos = std::function<std::unique_ptr<SubidaAdjuntosTarea>()>;
// Uploads over the app's storage and sign-in (none while `storage` is gone).
FabricaSubidaAdjuntos fabricaSubidaAdjuntos(storage::Storage *storage, auth::Auth *auth);
// The kind of a local file as the attachment log names it: "foto", "video", "voz" or "archivo".
QString tipoAdjuntoDeArchivo(const QString &archivo);

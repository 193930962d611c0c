#pragma once
// The attachments a company editor is putting together (a wiki article, a register record, a new
// request) and the queue of files it uploads to them, one at a time, through one upload object.
// A file the upload refuses for good (too large, unreadable, a folder, not a picture where only
// pictures go) becomes an ArchivoRechazadoEmp and the queue goes on with the next; a failure a
// retry may cure (no connection, no permission, another error) stops the queue with the failure
// left in the upload's progress row: `reintentar` runs it again and goes on, adding files starts
// afresh after it; `cancelar` stops the upload and empties the queue. Finished uploads become
// attachments in the editor's dialect. The editor saves `adjuntos()` with its record; nothing
// here writes a document. GUI thread only.
#include "company/comun/AdjuntoEmp.h"
#include "media/subidas/ColaInterfaces.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QUuid>

#include <memory>

class TaSubidaMedios;

// A file an editor refused, and why (the upload error's sentence, possibly empty).
struct ArchivoRechazadoEmp {
    QUuid id = QUuid::createUuid();   // drawn anew: the same file refused twice is two entries
    QString nombre;
    QString motivo;
    friend bool operator==(const ArchivoRechazadoEmp &, const ArchivoRechazadoEmp &) = default;
};

class ColaAdjuntosEmp : public QObject {
    Q_OBJECT
public:
    // At most this many attachments on one record (the service's bound).
    static constexpr int kMaximo = 50;

    ColaAdjuntosEmp(std::shared_ptr<TaSubidaMedios> subida, QString empresaId, DestinoMedio destino,
                    DialectoAdjunto dialecto, QList<AdjuntoEmp> iniciales = {}, QObject *parent = nullptr);
    ~ColaAdjuntosEmp() override;

    TaSubidaMedios *subida() const { return m_subida.get(); }
    // For a stored record that takes each file as it is uploaded (`subido`): the queue keeps no
    // list of its own, so no count of its own bounds it (the record's write does).
    void fijarSoloEntrega(bool solo) { m_soloEntrega = solo; }
    const QList<AdjuntoEmp> &adjuntos() const { return m_adjuntos; }
    const QList<ArchivoRechazadoEmp> &rechazados() const { return m_rechazados; }
    // Files waiting their turn (the running one not counted).
    int enEspera() const { return int(m_espera.size()); }
    bool trabajando() const { return m_trabajando; }

    // Local files (file: URLs; others are refused with their reason) queued in order; a file
    // already waiting its turn is not queued twice.
    void agregar(const QList<QUrl> &archivos);
    // An attachment that needs no upload (a link) at the end of the list.
    void agregarAdjunto(const AdjuntoEmp &adjunto);
    // Files still to be uploaded: those waiting, and the one a failure stopped that a retry may send.
    int pendientes() const;
    // Takes an attachment off the list (by its id).
    void quitar(const QString &id);
    // Stops the running upload and empties the queue.
    void cancelar();
    // Runs the failed upload again and goes on with the queue.
    void reintentar();
    void limpiarRechazados();
    // A file that went up but could not be kept (the caller's write of it failed), told in the
    // notice of refused files with `motivo`.
    void rechazar(const QString &nombre, const QString &motivo);

signals:
    void cambio();
    // One file uploaded (also when the record is full and it is refused as an attachment here):
    // for editors that add it to a stored record themselves.
    void subido(const MedioSubido &medio);

private:
    QCoro::Task<> seguir();
    QCoro::Task<> reintentarYSeguir();
    // Applies one result; false when the queue is to stop.
    bool aplicar(const ResultadoSubida &r, const QString &nombre);
    static bool sinRemedio(int tipoError);

    std::shared_ptr<TaSubidaMedios> m_subida;
    QString m_empresaId;
    DestinoMedio m_destino;
    DialectoAdjunto m_dialecto;
    QList<AdjuntoEmp> m_adjuntos;
    QList<ArchivoRechazadoEmp> m_rechazados;
    QList<QString> m_espera;   // local paths
    QString m_enCurso;         // the file being (or last) sent
    bool m_trabajando = false;
    bool m_soloEntrega = false;
    quint64 m_generacion = 0;
};

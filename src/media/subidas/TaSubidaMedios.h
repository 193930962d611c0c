#pragma once
// One upload of a local file to object storage: checks (signed in, a readable non-empty file, not
// a folder, what the destination accepts, its size cap), the object path (a stamp that strictly
// increases within the process, a safe name, the destination's folder), the content type and
// the one-year private cache rule, the file streamed from disk with progress, cancel and retry,
// and the record of the stored object. One run at a time; GUI thread only, nothing here blocks
// it (the file is read by the network stack as it sends).
//
// Implements the attachment queue's `SubidaMedios` (media/subidas/ColaInterfaces.h).
#include "media/subidas/ColaInterfaces.h"
#include "media/subidas/DestinoMedio.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

namespace auth { class Auth; }
namespace storage { class Storage; class UploadTask; }

class TaSubidaMedios : public QObject, public SubidaMedios {
    Q_OBJECT
public:
    enum class Estado { inactiva, subiendo, lista, fallo };

    using Peticion = PeticionSubida;
    using Resultado = ResultadoSubida;

    TaSubidaMedios(storage::Storage &storage, auth::Auth *auth, QObject *parent = nullptr);

    QCoro::Task<Resultado> subir(Peticion peticion) override;
    // Runs the recorded request again.
    QCoro::Task<Resultado> reintentar();
    bool puedeReintentar() const;

    // SubidaMedios
    void cancelar() override;
    void limpiarTemporales() override;

    Estado estado() const { return m_estado; }
    double fraccion() const override { return m_fraccion; }
    QString textoFallo() const { return m_ultimoError ? m_ultimoError->mensaje() : QString(); }
    const std::optional<ErrorMedio> &ultimoError() const { return m_ultimoError; }
    const std::optional<QString> &nombreEnCurso() const { return m_nombreEnCurso; }
    std::optional<qint64> bytesEnVuelo() const { return m_bytesEnVuelo; }
    // A chat video is being re-encoded before it is sent.
    bool comprimiendo() const { return !m_compresor.isNull(); }
    QString urlLista() const { return m_urlLista; }
    // Owners may dismiss a failure: back to inactive with the error and the name forgotten (so
    // nothing is left to retry); nothing while a run is under way.
    void ponerInactiva();

    // Told the object path just before sending.
    std::function<void(const QString &ruta)> alDecidirRuta;

    // Where re-encoded chat videos are written: "tandelo-video" in the user's cache (0700).
    static QString carpetaVideos();
    // Another folder for this upload's copies (tests that must not share the user's).
    void fijarCarpetaVideos(QString carpeta) { m_carpetaVideos = std::move(carpeta); }
    // The next stamp: milliseconds since 1970, raised above the last one handed out.
    static qint64 sello(qint64 ahoraMs);

signals:
    void cambio();

private:
    QCoro::Task<MedioSubido> transferir(Peticion p, std::optional<ErrorMedio> &error);
    void ponerEstado(Estado e, double fraccion = 0);
    ErrorMedio traducir(int http, const std::string &mensaje, bool red) const;

    storage::Storage &m_storage;
    QPointer<auth::Auth> m_auth;
    Estado m_estado = Estado::inactiva;
    double m_fraccion = 0;
    QString m_urlLista;
    std::optional<ErrorMedio> m_ultimoError;
    std::optional<QString> m_nombreEnCurso;
    std::optional<qint64> m_bytesEnVuelo;
    std::optional<Peticion> m_peticion;
    QPointer<storage::UploadTask> m_tarea;
    QPointer<class TaCompresorVideo> m_compresor;   // the running re-encode of a chat video
    QString m_copiaVideo;         // the re-encoded copy sent instead of the file
    QString m_carpetaVideos;      // empty: carpetaVideos()
    bool m_copiaDelDiario = false;   // that copy belongs to the upload journal: never deleted here
    QString m_rutaEnVuelo;        // the object being sent, deleted when the run is cancelled
    bool m_cancelada = false;
    quint64 m_vuelta = 0;         // which run a completion belongs to
};

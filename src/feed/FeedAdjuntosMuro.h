#pragma once
// Files attached in the new-post composer: each uploads at once (destination archivoMuro, the
// company's collaboration folder), can be retried or removed, and what was uploaded for a post
// that was never published is deleted from storage. The composer keeps one list while its sheet
// is open. GUI thread only.
#include "media/subidas/DestinoMedio.h"
#include "feed/FeedAdjunto.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class SubidaMedios;
namespace storage {
class Storage;
}

class FeedArchivoMuro : public QObject, public std::enable_shared_from_this<FeedArchivoMuro> {
    Q_OBJECT
public:
    using FabricaSubida = std::function<std::shared_ptr<SubidaMedios>()>;
    // Deletes an uploaded object; the error's text when it could not.
    using BorrarObjeto = std::function<QCoro::Task<std::optional<QString>>(QString ruta)>;

    FeedArchivoMuro(const QString &archivo, FabricaSubida fabrica, BorrarObjeto borrar);

    const QUuid &id() const { return m_id; }
    const QString &archivo() const { return m_archivo; }
    const QString &nombre() const { return m_nombre; }
    qint64 tamano() const { return m_tamano; }
    FeedFamiliaArchivo familia() const { return m_familia; }
    const std::optional<MedioSubido> &hecho() const { return m_hecho; }
    const std::optional<ErrorMedio> &error() const { return m_error; }
    bool descartado() const { return m_descartado; }
    bool subiendo() const { return m_subiendo; }

    // Starts (or retries) the upload, under its author's folder of the company's wall files.
    void subir(const QString &empresaId);
    void fijarAutor(const QString &uid) { m_autorUid = uid; }
    // Drops the file: its upload cancelled, what it uploaded deleted.
    void descartar();
    // "Subiendo… 42 %", the error's text, or the type and size once uploaded.
    QString estado() const;
    // The share uploaded (0…1) while the upload runs and its progress is known; none otherwise.
    std::optional<double> progreso() const;
    bool puedeReintentar() const;

signals:
    void cambio();

private:
    QCoro::Task<void> correr(QString empresaId);
    void borrar(const QString &ruta);

    QUuid m_id = QUuid::createUuid();
    QString m_archivo;
    QString m_autorUid;
    QString m_nombre;
    qint64 m_tamano = 0;
    FeedFamiliaArchivo m_familia = FeedFamiliaArchivo::otro;
    FabricaSubida m_fabrica;
    BorrarObjeto m_borrar;
    std::shared_ptr<SubidaMedios> m_subida;
    bool m_subiendo = false;
    std::optional<MedioSubido> m_hecho;
    std::optional<ErrorMedio> m_error;
    bool m_descartado = false;
};

class FeedAdjuntosMuro : public QObject {
    Q_OBJECT
public:
    explicit FeedAdjuntosMuro(FeedArchivoMuro::FabricaSubida fabrica, FeedArchivoMuro::BorrarObjeto borrar,
                              QObject *parent = nullptr);
    // What is still in the list and was never published is dropped (uploads cancelled, objects
    // deleted) unless `descartarSiNoSePublico` or `tomarParaPublicar` ran.
    ~FeedAdjuntosMuro() override;

    const QList<std::shared_ptr<FeedArchivoMuro>> &archivos() const { return m_archivos; }
    bool publicado() const { return m_publicado; }
    const std::optional<QString> &aviso() const { return m_aviso; }
    void ponerAviso(std::optional<QString> t);
    // Some file is not uploaded yet (uploading, failed or never started).
    bool pendientes() const;

    // Who uploads: each file goes under his own folder (empresas/{e}/colaboracion/muro/{uid}),
    // the only one the service lets him write.
    void fijarAutor(const QString &uid) { m_autorUid = uid; }
    void agregar(const QStringList &archivos, const QString &empresaId);
    void quitar(const std::shared_ptr<FeedArchivoMuro> &a);
    // Freezes the list and returns the entries the post stores under "adjuntos".
    QList<QVariantMap> tomarParaPublicar();
    void descartarSiNoSePublico();
    // The files of a draft whose post was refused, back in an open list (uploaded ones stay
    // uploaded; discarded later, they are deleted as any other).
    void restaurar(const QList<std::shared_ptr<FeedArchivoMuro>> &archivos);

    // The object deleter of a storage client (errors logged once on the standard output).
    static FeedArchivoMuro::BorrarObjeto borradorDe(storage::Storage *almacen);

signals:
    void cambio();

private:
    FeedArchivoMuro::FabricaSubida m_fabrica;
    FeedArchivoMuro::BorrarObjeto m_borrar;
    QString m_autorUid;
    QList<std::shared_ptr<FeedArchivoMuro>> m_archivos;
    bool m_publicado = false;
    std::optional<QString> m_aviso;
};

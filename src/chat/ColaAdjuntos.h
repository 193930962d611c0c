#pragma once
// The window's attachment queue. Files picked in or dropped on a conversation (or a thread) and
// recorded voice notes become queued items (`encolar`); the queue uploads one at a time across
// every chat of the window (`bombear`), and publishes each uploaded item as a message of its chat
// or thread in the order in which they were handed over (turns per chat or thread). A failed
// item stays with its text until it is retried or discarded; removing an item cleans what it
// leaves (temporary copy, placeholder, journal record, partial object) and wakes the items
// waiting for its turn. The main window empties the queue when it switches company or account
// (`vaciar`) and resumes the upload journal (`retomarDiario`). The uploads themselves and the
// journal's file are behind small interfaces (SubidaMedios, TaDiarioSubidas) that the upload code
// implements. GUI thread only; see docs/subidas.md.
#include "media/subidas/ColaInterfaces.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace db { class Database; }

// One file handed to the queue by a view.
struct TaAdjuntoListo {
    QString ruta;                          // local file
    QString pie;                           // caption
    std::optional<QString> nombreVisible;  // shown instead of the file's own name
    bool temporal = false;                 // a copy the queue deletes when the item leaves
};

using EnvioPtr = std::shared_ptr<EnvioAdjunto>;

class ColaAdjuntos : public QObject {
    Q_OBJECT
public:
    struct Sesion {
        QString uid;
        std::optional<QString> empresaId;
        friend bool operator==(const Sesion &, const Sesion &) = default;
    };

    explicit ColaAdjuntos(QObject *parent = nullptr);
    ~ColaAdjuntos() override;

    // With it on, every queued file that is neither in an album nor view-once is written at once
    // as a placeholder message marked as uploading (`nacerComoMensaje`). Off as built.
    static inline bool mensajeAlEncolar = false;
    // The thumbnail's longest side, in pixels.
    static constexpr int kLadoMiniatura = 320;

    // Deletes a placeholder or album document without waiting (set by the window; none: kept).
    std::function<void(const QString &ruta)> borrarDocumento;
    // Makes the upload of a new item (set by the window; none: items fail when they are started).
    std::function<std::shared_ptr<SubidaMedios>()> fabricaSubida;
    // Deletes a stored object, ignoring errors (set by the window; none: left in place).
    std::function<void(const QString &ruta)> borrarObjeto;
    // The connection under which a company's shared chats live; none for every id by default.
    std::function<std::optional<QString>(const QString &empresaId)> conexionDe;
    // The database the published messages and the chat trail are written to (not owned).
    void fijarBase(db::Database *base) { m_db = base; }

    // Every item, in queue order.
    const QList<EnvioPtr> &envios() const { return m_envios; }
    // The items of one chat (`hiloDe` empty) or of one of its threads, in queue order.
    QList<EnvioPtr> envios(const QString &chatId, const QString &hiloDe) const;
    EnvioPtr envio(const QString &id) const;
    const QMap<QString, QString> &albumPendiente() const { return m_albumPendiente; }
    const QSet<QString> &enCurso() const { return m_enCurso; }
    const QSet<QString> &enCursoVoz() const { return m_enCursoVoz; }
    qint64 ultimoTurno() const { return m_ultimoTurno; }
    TaDiarioSubidas *diario() const { return m_diario; }
    const std::optional<Sesion> &sesionDiario() const { return m_sesionDiario; }
    bool retomando() const { return m_retomando; }
    bool otraVueltaDiario() const { return m_otraVueltaDiario; }
    // A warning for the user (a folder was handed over); the views show and may clear it.
    const std::optional<QString> &aviso() const { return m_aviso; }
    void ponerAviso(std::optional<QString> aviso);

    // Turns the files into items of `destino` and starts the pump; true when one was queued.
    // Nothing is read in full and nothing is written here.
    bool encolar(const QList<TaAdjuntoListo> &adjuntos, const DestinoAdjuntoChat &destino,
                 const std::optional<MsgCita> &cita = std::nullopt, bool verUnaVez = false, bool comoAlbum = false);

    // Adds an item as it is and marks it running (the journal's resumed items, tests).
    void agregar(EnvioAdjunto envio, bool voz = false);
    void ponerAlbum(const QString &grupo, const QString &ruta) { m_albumPendiente.insert(grupo, ruta); }
    // Hands the queue the journal (not owned): its resumed groups come back here.
    void fijarDiario(TaDiarioSubidas *diario);

    // Starts every waiting item the lanes allow (one upload at a time).
    void bombear();
    // Failed items go back to waiting and the pump runs; others are left alone.
    void reintentarJuntos(const QList<EnvioPtr> &items);
    // The bubble's cancel: cancels the running upload (its partial object is deleted), then removes.
    void cancelar(const QString &id);
    // Removes an item: its journal record, temporary copy, placeholder and turn go with it.
    void quitar(EnvioPtr item);   // by value: callers may pass an element of envios()
    void retirarMensajePendiente(EnvioAdjunto &item);

    // Cancels and clears every item; the placeholders of items the journal keeps stay in place,
    // every waiting item is woken.
    void vaciar(MotivoVaciar motivo);
    // Resumes the journal for a user and company; at most one loop runs per queue, and requests
    // during a pass ask for exactly one more pass, for the newest owner. `ahora` none: now.
    QCoro::Task<> retomarDiario(QString uid, std::optional<QString> empresaId,
                                std::optional<QDateTime> ahora = std::nullopt);

    // Writes the item's placeholder message once the earlier items of its chat or thread hold no
    // turn (so placeholders are born in turn order), names it in the item and its journal record,
    // gives up the item's turn and leaves the trail. Writes nothing for an item removed meanwhile,
    // one that already has a placeholder or one that failed for good. Never fails.
    QCoro::Task<> nacerComoMensaje(EnvioPtr item);
    // The fields of a placeholder (timestamps apart): kind, caption, author, `subiendo`, and the
    // name, ratio, preview, duration and quote when known.
    static QVariantMap camposMarcador(const EnvioAdjunto &item, TipoMedio tipo, std::optional<double> ar,
                                      std::optional<QString> preview, std::optional<int> duracion);

    // --- Message documents and the chat trail (ColaAdjuntosDocumentos.cpp) ---
    // "empresas/{e}" or "conexiones/{c}" when a connection id is given.
    static QString arbol(const QString &empresaId, const std::optional<QString> &conexionId);
    // The tree an item publishes under: its connection only when it is journaled.
    static QString baseDe(const EnvioAdjunto &item);
    // The message collection of a chat or of a thread.
    static QString coleccion(const DestinoAdjuntoChat &destino);
    // The chat list's text for a published item.
    static QString resumenDe(const MedioSubido &medio, const EnvioAdjunto &item);
    // The fields of a new message for an uploaded item (timestamps apart).
    static QVariantMap camposMensaje(const MedioSubido &medio, const EnvioAdjunto &item,
                                     const DestinoAdjuntoChat &destino);
    // The fields that complete a placeholder: the record's fields but `tipo` and `nombre`.
    static QVariantMap camposAlCompletar(const MedioSubido &medio);
    // Writes the new message and its trail; the writes are not awaited.
    void publicar(const MedioSubido &medio, const EnvioAdjunto &item, const DestinoAdjuntoChat &destino);
    // An album's message once every member settled, in the turn of its earliest member: one gallery
    // message (or a single message for one uploaded photo); members without a file leave the album.
    QCoro::Task<> publicarAlbumSiCompleto(QString grupo);
    // Writes a gallery message for the uploaded items and its trail ("📷 N fotos").
    void publicarGaleria(const QList<EnvioPtr> &items, const DestinoAdjuntoChat &destino);
    // Puts back the chat's (or thread parent's) trail after message `tras` was withdrawn.
    QCoro::Task<> reponerRastro(QString tras, DestinoAdjuntoChat destino);

signals:
    // An item was added, removed or changed (state, progress, thumbnail).
    void enviosCambio();
    void avisoCambio();

private:
    // The item's upload, from the factory when there is one, its progress shown by the queue.
    void darSubida(EnvioAdjunto &item);
    EnvioPtr siguienteParaSubir() const;
    QCoro::Task<> correr(EnvioPtr item);
    QCoro::Task<> anotarEnDiario(EnvioPtr item);
    QCoro::Task<> procesar(EnvioPtr item);
    QCoro::Task<> esperarTurno(EnvioPtr item);
    // The thumbnail, made on the worker pool, kept when the item is still queued.
    QCoro::Task<> hacerMiniatura(EnvioPtr item);
    // Ends a birth: whoever waits for it goes on.
    static void terminarNacimiento(EnvioAdjunto &item);
    QCoro::Task<> previewDeVideo(std::weak_ptr<EnvioAdjunto> item);
    // The placeholder's write (ColaAdjuntosDocumentos.cpp): the new document's path.
    QString escribirMarcador(const EnvioAdjunto &item, const QVariantMap &campos);
    void escribirPreview(const QString &ruta, const QString &preview);
    void soltarTurno(EnvioAdjunto &item);
    void fallar(const EnvioPtr &item, const ErrorMedio &error);
    QList<EnvioPtr> miembros(const QString &grupo) const;
    void completarAlbum(const QString &grupo);
    QCoro::Task<> retirarAlbum(QString grupo, DestinoAdjuntoChat destino);
    // Out of its album: a single item again, its turn given up.
    void dejarAlbum(EnvioAdjunto &item);
    // A group resumed from the journal joins the queue (fresh turns), to upload again or failed.
    void retomarGrupo(RetomaDiario retoma);
    // The placeholder an item's upload marks: its own, or its album's.
    std::optional<QString> docDelEnvio(const EnvioAdjunto &item) const;
    void arrancarLatido(const EnvioPtr &item);
    void pararLatido(const QString &id);
    void latir(const EnvioAdjunto &item, const QString &por);
    // The resume mark: uploading again, no failure, a beat with its reason.
    void escribirRetoma(const QString &ruta, const QString &por);
    void ponerEstado(EnvioAdjunto &item, EstadoEnvioAdjunto estado);
    bool sigue(const EnvioPtr &item) const;   // still queued (by id)
    void borrar(const QString &ruta) const;
    void dejarRastro(const QString &resumen, const QString &chat, const DestinoAdjuntoChat &destino);
    // Placeholder documents: completed with the uploaded file, marked failed, marked uploading again.
    void completarDocumento(const QString &ruta, const QVariantMap &campos);
    void marcarFalloDocumento(const QString &ruta);
    void marcarSubiendoDocumento(const QString &ruta);
    void escribirLatido(const QString &ruta, const QString &por);

    QList<EnvioPtr> m_envios;
    std::optional<QString> m_aviso;
    QMap<QString, QString> m_albumPendiente;   // group id -> album document path
    QSet<QString> m_enCurso;
    QSet<QString> m_enCursoVoz;
    qint64 m_ultimoTurno = 0;
    TaDiarioSubidas *m_diario = nullptr;
    db::Database *m_db = nullptr;
    std::optional<Sesion> m_sesionDiario;
    QMap<QString, QObject *> m_latidos;        // item id -> its heartbeat timer
    QMap<QString, QDateTime> m_ultimoLatido;   // message document -> last beat written
    bool m_retomando = false;
    bool m_otraVueltaDiario = false;
    // False once the queue is gone: the tasks it started stop touching it.
    std::shared_ptr<bool> m_vivo = std::make_shared<bool>(true);
};

#pragma once
// The upload journal on disk: a record of every chat attachment the queue accepted and has not
// finished, with a private copy of its file, so that pending uploads survive a quit, a crash or a
// change of account and are resumed or cleaned up later. A passive store: it reads and writes its
// index ("diario.json"), copies and moves files into one subfolder per record, deletes, prunes by
// age and classifies a message document. It decides nothing about uploads.
//
// Everything in the index came from a file on disk: before a field drives a delete, a move, a
// storage path or a document path it is checked (ids are one plain path segment; file paths are
// relative, without "..", under their expected prefix "0/" or "c/"; the storage path lies in the
// record's chat folder; the document path is the one its ids give). A record that fails is kept
// as it was read (a foreign object) and drives nothing but the deletion of its own, valid, folder.
//
// The folder is created owner-only (0700), every file in it 0600. GUI thread only; the file copy
// of `clonar` runs on a worker thread.
#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

struct TaDiarioCita {
    QString id, autor, texto;
    friend bool operator==(const TaDiarioCita &, const TaDiarioCita &) = default;
};

struct TaDiarioDestino {
    QString chatId;
    QString hiloDe;
    bool esNota = false;
    QString miNombre;
    QString pie;
    bool verUnaVez = false;
    std::optional<QString> grupo;
    std::optional<TaDiarioCita> cita;
    std::optional<QString> nombreVisible;
    bool notaDeVoz = false;
    std::optional<qint64> orden;
    friend bool operator==(const TaDiarioDestino &, const TaDiarioDestino &) = default;
};

struct TaDiarioArchivo {
    QString local;                        // relative to <carpeta>/<id>/, under "0/"
    std::optional<QString> rutaStorage;
    QString nombre;
    qint64 bytes = 0;
    bool comprimido = false;
    std::optional<QString> localComprimido; // relative to <carpeta>/<id>/, under "c/"
    friend bool operator==(const TaDiarioArchivo &, const TaDiarioArchivo &) = default;
};

enum class TaDiarioEstado { subiendo, fallida, hecha };

struct TaDiarioEntrada {
    qint64 v = 1;
    QString id;
    QString uid;
    QString empresaId;
    std::optional<QString> conexionId;
    std::optional<QString> mensajeId;
    std::optional<QString> rutaDoc;
    QString clase;
    QString tipo;
    QList<TaDiarioArchivo> archivos;
    TaDiarioDestino destino;
    TaDiarioEstado estado = TaDiarioEstado::subiendo;
    bool archivoListo = false;
    qint64 intentosAuto = 0;
    double creada = 0;
    double tocada = 0;
    friend bool operator==(const TaDiarioEntrada &, const TaDiarioEntrada &) = default;

    // None when a required key is missing or mistyped, or a field fails the checks above.
    static std::optional<TaDiarioEntrada> desdeJson(const QJsonObject &o);
    QJsonObject aJson() const;
    // The message document of this record: "{conexiones/c | empresas/e}/chats/{chat}/mensajes/[{hilo}/hilo/]{m}".
    QString rutaDocDe(const QString &mensajeId) const;
    // Why the record may not drive a file or a path (empty: it may).
    QString problema() const;
};

// The journal policy of the remote media configuration (its map "diario"): whether uploads are
// journaled, how long an interrupted one is resumed, how long records stay, the heartbeat and the
// size cap of the stored copies. `desde` never fails: each missing, mistyped or out-of-range field
// takes its default and is named in `invalidos`.
struct TaDiarioPolitica {
    bool activo = true;
    int retomarHoras = 24;   // 1…168
    int guardarDias = 7;     // 1…30
    int latidoMin = 10;      // 1…29
    int topeMB = 1024;       // 50…10240
    friend bool operator==(const TaDiarioPolitica &, const TaDiarioPolitica &) = default;

    struct Lectura;
    // `valor`: what the document holds under "diario" (an invalid QVariant: nothing).
    static Lectura desde(const QVariant &valor);
    // A number that is no boolean, finite, whole and below 10^15 in absolute value.
    static std::optional<qint64> entero(const QVariant &valor);
};

struct TaDiarioPolitica::Lectura {
    TaDiarioPolitica politica;
    QStringList invalidos;
};

// What a record's message document says of its upload.
enum class TaDiarioDoc { desconocido, noExiste, eliminado, publicado, subiendo, fallido };

class TaDiarioDisco {
public:
    explicit TaDiarioDisco(QString carpeta);
    // "<datos de la app>/subidas" (XDG data folder of the user).
    static QString carpetaPorOmision();

    const QString &carpeta() const { return m_carpeta; }
    QList<TaDiarioEntrada> entradas();
    std::optional<TaDiarioEntrada> entrada(const QString &id);
    bool guardar(const TaDiarioEntrada &e);
    void borrar(const QString &id);
    void olvidarSalvo(const QString &uid);
    void olvidarUid(const QString &uid);
    void podar(const QDateTime &ahora, int guardarDias);
    qint64 bytesOcupados();
    int cuantas();
    bool indiceIlegible() const { return m_ilegible; }

    // Copies `origen` into <carpeta>/<id>/<relativa> on a worker thread.
    QCoro::Task<bool> clonar(QString origen, QString id, QString relativa);
    // Moves `origen` into <carpeta>/<id>/<relativa>; the new path, or none.
    std::optional<QString> moverAqui(const QString &origen, const QString &id, const QString &relativa);
    // The file of a record, when `relativa` is a valid path of it under `prefijo` ("0/" or "c/").
    std::optional<QString> rutaLocal(const QString &id, const QString &relativa, const QString &prefijo) const;

    bool tomar(const QString &id);
    void soltar(const QString &id) { m_tomadas.remove(id); }
    bool tomada(const QString &id) const { return m_tomadas.contains(id); }

    static TaDiarioDoc clasificar(const std::optional<QVariantMap> &datos);
    // One plain path segment: not empty, no "/" or "\", not "." or "..", no control characters.
    static bool idValido(const QString &id);
    // Relative, without empty, "." or ".." segments, starting with `prefijo`.
    static bool relativaValida(const QString &ruta, const QString &prefijo);

private:
    bool escribir(const QList<TaDiarioEntrada> &lista);
    void prepararCarpeta();
    void quitarCarpeta(const QString &id);
    template <class F> void quitarAjenas(F &&pred);

    QString m_carpeta;
    std::optional<QList<TaDiarioEntrada>> m_memoria;
    QList<QJsonObject> m_ajenas;
    bool m_ilegible = false;
    QSet<QString> m_tomadas;
    QSet<QString> m_enCopia;
};

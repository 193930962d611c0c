#pragma once
// The download of one attachment for the file viewer: into its private cache folder
// (TaCacheVisor) through a 0600 temporary file renamed into place, with progress. A copy
// already on disk is ready at once. Redirects never leave the first origin. Failures end in
// one of three fixed texts. GUI thread only.
#include <QObject>
#include <QPointer>
#include <QUrl>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

class TaCargaVisor : public QObject {
    Q_OBJECT
public:
    enum class Fase { Esperando, Bajando, Listo, Fallo };

    // `remota` must already be an accepted attachment URL (TaFiltroURL::archivo).
    TaCargaVisor(const QUrl &remota, const QString &nombre, const QString &mime,
                 QNetworkAccessManager *red = nullptr, QObject *parent = nullptr);
    ~TaCargaVisor() override;

    // Starts (or restarts after a failure) the download; a cached copy is ready at once.
    void empezar();

    Fase fase() const { return m_fase; }
    QUrl remota() const { return m_remota; }
    QString nombre() const { return m_nombre; }
    // Bajando: received and total bytes (total -1 when unknown).
    qint64 recibidos() const { return m_recibidos; }
    qint64 total() const { return m_total; }
    // Listo: the local copy.
    QString ruta() const { return m_ruta; }
    // Fallo: the text shown.
    QString mensaje() const { return m_mensaje; }

    static QString textoNoDisponible();
    static QString textoSinConexion();
    static QString textoFallo();
    // "Descargando…", or "Descargando… 1.5 MB de 3.0 MB" when the size is known.
    static QString textoProgreso(qint64 recibidos, qint64 total);
    // Byte counts as shown: "500 B", "2 KB", "1.5 MB", "1.2 GB".
    static QString textoTamano(qint64 bytes);

    // Largest download accepted.
    static constexpr qint64 kBytesMaximos = 2ll << 30;

signals:
    void cambio();

private:
    void terminada();
    void fallar(const QString &mensaje);

    QUrl m_remota;
    QString m_nombre;
    QString m_mime;
    QNetworkAccessManager *m_red;
    QPointer<QNetworkReply> m_respuesta;
    QFile *m_archivo = nullptr;
    QString m_temporal;
    Fase m_fase = Fase::Esperando;
    qint64 m_recibidos = 0;
    qint64 m_total = -1;
    QString m_ruta;
    QString m_mensaje;
    bool m_demasiado = false;
};

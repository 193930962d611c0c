/*
 * Downloads one remote file into the viewer's cache and reports its state through cambio. empezar
 * first looks for a cached copy; otherwise it streams the reply into a temporary file, and
 * terminada moves that file into the cache folder or ends in fallar. The phase, byte counts, path
 * and message are set before each signal, so a listener reads a settled state. m_temporal is
 * non-empty only while there is a temporary file to remove.
 */
#include "media/visor/TaCargaVisor.h"

#include "media/visor/TaCacheVisor.h"
#include "media/TaCarpetaPrivada.h"
#include "media/visor/TaDescarga.h"
#include "platform/base/Registro.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

TaCargaVisor::TaCargaVisor(const QUrl &remota, const QString &nombre, const QString &mime, QNetworkAccessManager *red,
                           QObject *parent)
    : QObject(parent)
    , m_remota(remota)
    , m_nombre(TaCacheVisor::nombreVisible(nombre, remota))
    , m_mime(mime)
    , m_red(red ? red : new QNetworkAccessManager(this))
{
}

TaCargaVisor::~TaCargaVisor()
{
    if (m_respuesta) {
        // abort() emits finished at once; without disconnecting first, terminada would run on an
        // object being destroyed.
        m_respuesta->disconnect(this);
        m_respuesta->abort();
        m_respuesta->deleteLater();
    }
    delete m_archivo;
    if (!m_temporal.isEmpty())
        QFile::remove(m_temporal);
}

QString TaCargaVisor::textoNoDisponible()
{
    return QStringLiteral("El archivo ya no está disponible o no tienes permiso para verlo.");
}

QString TaCargaVisor::textoSinConexion()
{
    return QStringLiteral("No hay conexión. Revisa tu internet y vuelve a intentarlo.");
}

QString TaCargaVisor::textoFallo()
{
    return QStringLiteral("No se pudo descargar el archivo. Vuelve a intentarlo.");
}

QString TaCargaVisor::textoTamano(qint64 bytes)
{
    // A negative count shows as "0 B". Further up, 1,500 gives "2 KB" and 5,000,000 gives "4.8
    // MB".
    if (bytes < 1000)
        return QString::number(qMax<qint64>(0, bytes)) + QStringLiteral(" B");
    if (bytes < 1000 * 1000)
        return QString::number(qRound(bytes / 1000.0)) + QStringLiteral(" KB");
    if (bytes < 1000ll * 1000 * 1000)
        return QString::number(bytes / 1048576.0, 'f', 1) + QStringLiteral(" MB");
    return QString::number(bytes / 1073741824.0, 'f', 1) + QStringLiteral(" GB");
}

QString TaCargaVisor::textoProgreso(qint64 recibidos, qint64 total)
{
    // The total is -1 until a size is known, and then no amounts are shown.
    if (total < 1)
        return QStringLiteral("Descargando…");
    return QStringLiteral("Descargando… ") + textoTamano(recibidos) + QStringLiteral(" de ") + textoTamano(total);
}

void TaCargaVisor::empezar()
{
    // A failed download passes this check, so calling again is how to retry.
    if (m_fase == Fase::Bajando || m_fase == Fase::Listo)
        return;
    if (const auto copia = TaCacheVisor::enDisco(m_remota)) {
        m_ruta = *copia;
        m_fase = Fase::Listo;
        // Emitted before empezar returns, so listeners must be connected before the call.
        emit cambio();
        return;
    }
    const QString carpeta = TaCacheVisor::carpeta(m_remota);
    // An empty path stands for failure of either step and is caught together with a failed open
    // below.
    m_temporal = TaCarpetaPrivada::asegurar(TaCacheVisor::raiz()) ? TaCarpetaPrivada::crearTemporal(carpeta) : QString();
    delete m_archivo;
    m_archivo = new QFile(m_temporal);
    if (m_temporal.isEmpty() || !m_archivo->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fallar(textoFallo());
        return;
    }
    m_fase = Fase::Bajando;
    m_recibidos = 0;
    m_total = -1;
    m_demasiado = false;
    m_respuesta = taPedirDescarga(*m_red, m_remota, 60000);
    connect(m_respuesta, &QNetworkReply::readyRead, this, [this] {
        if (!taVolcarTrozo(*m_respuesta, *m_archivo, m_recibidos, kBytesMaximos)) {
            // Set before abort(), which runs terminada inside this call; that clears m_respuesta,
            // so nothing may use it afterwards.
            m_demasiado = true;
            m_respuesta->abort();
            return;
        }
        // The network's progress signal is held back for its first tenth of a second and then
        // only follows new data: the size announced and what came are taken here too, so a
        // download that stalls still says how far it got.
        if (m_total < 0) {
            const QVariant largo = m_respuesta->header(QNetworkRequest::ContentLengthHeader);
            if (largo.isValid())
                m_total = largo.toLongLong();
        }
        emit cambio();
    });
    connect(m_respuesta, &QNetworkReply::downloadProgress, this, [this](qint64, qint64 total) {
        m_total = total;
        emit cambio();
    });
    connect(m_respuesta, &QNetworkReply::finished, this, &TaCargaVisor::terminada);
    emit cambio();
}

void TaCargaVisor::terminada()
{
    QNetworkReply *r = m_respuesta;
    // Cleared first, so the destructor does not abort a reply that has already finished.
    m_respuesta = nullptr;
    r->deleteLater();
    if (r->error() == QNetworkReply::NoError && !m_demasiado)
        m_archivo->write(r->readAll());
    m_archivo->close();

    const int estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The status is checked before the network error, because Qt also reports 403 and 404 as
    // errors and these have their own text.
    if (estado == 403 || estado == 404) {
        fallar(textoNoDisponible());
        return;
    }
    // Zero means that no HTTP status arrived; the error code below then chooses the text.
    if (estado != 0 && (estado < 200 || estado > 299)) {
        fallar(textoFallo());
        return;
    }
    switch (r->error()) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        // Our own abort arrives as OperationCanceledError too, and m_demasiado keeps it from being
        // reported as a lost connection.
        fallar(m_demasiado ? textoFallo() : textoSinConexion());
        return;
    default:
        fallar(textoFallo());
        return;
    }
    const QString nombre = TaCacheVisor::nombreEnDisco(m_nombre, m_mime, m_remota);
    // Moved only once complete and closed, so enDisco does not take a partial download for a copy.
    if (!TaCarpetaPrivada::mover(m_temporal, TaCacheVisor::carpeta(m_remota), nombre)) {
        fallar(textoFallo());
        return;
    }
    // The file now belongs to the cache; forgetting the path keeps the destructor from trying to
    // remove it.
    m_temporal.clear();
    m_ruta = TaCacheVisor::carpeta(m_remota) + u'/' + nombre;
    m_fase = Fase::Listo;
    emit cambio();
}

void TaCargaVisor::fallar(const QString &mensaje)
{
    qCDebug(lcMedia) << "no se pudo descargar el adjunto" << m_remota.fileName();
    // Removed before the signal, so a listener that calls empezar again starts with no leftover.
    if (!m_temporal.isEmpty())
        QFile::remove(m_temporal);
    m_temporal.clear();
    m_mensaje = mensaje;
    m_fase = Fase::Fallo;
    emit cambio();
}

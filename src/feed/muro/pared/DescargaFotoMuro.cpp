/*
 * Fetches one image over the network and checks it before giving it out. empezar starts the
 * request and a timer; the reply's signals lead to recibida, which checks status, error and size
 * and passes the bytes to a worker, or to fallar. m_terminada is the latch shared by success and
 * failure, so the first outcome wins and later ones find it set.
 */
#include "feed/muro/pared/DescargaFotoMuro.h"

#include "media/imagenes/TaDecodificacion.h"
#include "platform/base/HilosFondo.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QtConcurrent>

FeedDescargaFoto::FeedDescargaFoto(QUrl url, QNetworkAccessManager *red, QObject *parent)
    : QObject(parent)
    , m_url(std::move(url))
    , m_red(red ? red : new QNetworkAccessManager(this))
{
}

FeedDescargaFoto::~FeedDescargaFoto()
{
    if (m_respuesta)
        m_respuesta->abort();
}

QString FeedDescargaFoto::textoSinConexion()
{
    return QStringLiteral("No se pudo descargar la foto. Revisa tu conexión.");
}

QString FeedDescargaFoto::textoNoEsFoto()
{
    return QStringLiteral("El enlace no devolvió una foto.");
}

QString FeedDescargaFoto::textoDemasiado()
{
    return QStringLiteral("La foto pesa más de 50 MB.");
}

QString FeedDescargaFoto::textoEsquema()
{
    return QStringLiteral("Solo se guardan fotos de enlaces http o https.");
}

bool FeedDescargaFoto::esFoto(const QByteArray &bytes)
{
    QByteArray copia = bytes;
    QBuffer buffer(&copia);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader lector(&buffer);
    const QSize tam = lector.size();
    // The header's size first: a small file may claim a huge picture.
    if (!tam.isValid() || qint64(tam.width()) * tam.height() > TaDecodificacion::kPixelesMaximos)
        return false;
    // A valid header is not enough: a file damaged further on can still fail to decode here.
    QImage imagen;
    return lector.read(&imagen) && !imagen.isNull();
}

void FeedDescargaFoto::empezar()
{
    if (m_terminada || m_respuesta)
        return;
    const QString esquema = m_url.scheme().toLower();
    if ((esquema != QStringLiteral("http") && esquema != QStringLiteral("https")) || m_url.host().isEmpty()) {
        // Answered after the caller has connected.
        QTimer::singleShot(0, this, [this] { fallar(textoEsquema()); });
        return;
    }
    QNetworkRequest pedido(m_url);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    pedido.setMaximumRedirectsAllowed(5);
    m_respuesta = m_red->get(pedido);
    m_reloj = new QTimer(this);
    m_reloj->setSingleShot(true);
    connect(m_reloj, &QTimer::timeout, this, [this] { fallar(textoSinConexion()); });
    m_reloj->start(m_msMaximos);
    connect(m_respuesta, &QNetworkReply::metaDataChanged, this, [this] {
        if (!m_respuesta)
            return;
        // A server may leave the length out; downloadProgress below then catches an oversized body
        // as it arrives. Exactly 52,428,800 bytes (50 << 20) pass, one more fails.
        const QVariant largo = m_respuesta->header(QNetworkRequest::ContentLengthHeader);
        if (largo.isValid() && largo.toLongLong() > kBytesMaximos)
            fallar(textoDemasiado());
    });
    connect(m_respuesta, &QNetworkReply::downloadProgress, this, [this](qint64 recibidos, qint64) {
        if (recibidos > kBytesMaximos)
            fallar(textoDemasiado());
    });
    connect(m_respuesta, &QNetworkReply::finished, this, &FeedDescargaFoto::recibida);
}

void FeedDescargaFoto::recibida()
{
    QNetworkReply *r = m_respuesta;
    if (!r || m_terminada)
        return;
    r->deleteLater();
    // Cleared first so that fallar, called below, finds no reply to abort; r stays readable until
    // control returns to the event loop.
    m_respuesta = nullptr;
    const int estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (estado == 0) {   // no answer from a server
        fallar(textoSinConexion());
        return;
    }
    if (estado < 200 || estado >= 300) {
        fallar(textoNoEsFoto());
        return;
    }
    // A 2xx can still carry an error, for example when the connection drops midway through the
    // body.
    if (r->error() != QNetworkReply::NoError) {
        fallar(textoSinConexion());
        return;
    }
    const QByteArray bytes = r->readAll();
    if (bytes.size() > kBytesMaximos) {
        fallar(textoDemasiado());
        return;
    }
    // The time limit covers the transfer; decoding is not counted.
    if (m_reloj)
        m_reloj->stop();
    // As a child of this object, the watcher goes with it, and the pending answer too. The worker
    // holds its own shared copy of the bytes and touches no member.
    auto *vigia = new QFutureWatcher<bool>(this);
    connect(vigia, &QFutureWatcherBase::finished, this, [this, vigia, bytes] {
        vigia->deleteLater();
        if (m_terminada)
            return;
        if (!vigia->result()) {
            fallar(textoNoEsFoto());
            return;
        }
        m_terminada = true;
        emit lista(bytes);
    });
    vigia->setFuture(QtConcurrent::run(hilosFondo(), [bytes] { return esFoto(bytes); }));
}

void FeedDescargaFoto::fallar(const QString &mensaje)
{
    if (m_terminada)
        return;
    // Set before the abort and the signal, so that whatever they trigger meets a finished
    // download.
    m_terminada = true;
    if (m_reloj)
        m_reloj->stop();
    if (QNetworkReply *r = m_respuesta) {
        m_respuesta = nullptr;
        // abort() emits finished at once; disconnecting first keeps it from entering recibida.
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
    emit fallida(mensaje);
}

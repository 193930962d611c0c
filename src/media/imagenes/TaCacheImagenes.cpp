#include "media/imagenes/TaCacheImagenes.h"

#include "media/TaCarpetaPrivada.h"
#include "media/visor/TaDescarga.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "platform/base/HilosFondo.h"
#include "platform/base/Registro.h"
#include "platform/base/ResultadoFuturo.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Runs on a worker thread: no QObject of the GUI thread is touched here. Whatever fails (an
// allocation included) is no picture.
QImage decodificarEn(const QByteArray &datos)
try {
    QBuffer buffer;
    buffer.setData(datos);
    buffer.open(QIODevice::ReadOnly);
    // At most kLadoMaximo on the longer side, orientation applied, bombs refused.
    TaPedidoImagen pedido;
    pedido.caja = QSizeF(TaCacheImagenes::kLadoMaximo, TaCacheImagenes::kLadoMaximo);
    pedido.ajuste = TaAjuste::Caber;
    const auto lista = TaDecodificacion::decodificar(buffer, pedido);
    if (!lista)
        return {};
    // One format for every painter: premultiplied ARGB paints fastest.
    return lista->imagen.convertToFormat(QImage::Format_ARGB32_Premultiplied);
} catch (...) {
    return {};
}

// A regular file only, read in chunks up to the cap (never trusting the size it claims).
QByteArray leerArchivo(const QString &ruta)
{
    return TaCarpetaPrivada::leer(ruta, TaCacheImagenes::kBytesMaximos).value_or(QByteArray());
}

} // namespace

TaCacheImagenes &TaCacheImagenes::compartida()
{
    static QPointer<TaCacheImagenes> instancia;
    if (!instancia)
        instancia = new TaCacheImagenes(96ll << 20, Reloj::sistema(), QCoreApplication::instance());
    return *instancia;
}

TaCacheImagenes::TaCacheImagenes(qint64 presupuesto, Reloj &reloj, QObject *parent, TaTuberiaImagen *tuberia)
    : QObject(parent)
    , m_tuberia(tuberia)
    , m_reloj(reloj)
{
    // QCache counts cost in its own units: kilobytes keep the total within an int.
    m_imagenes.setMaxCost(qMax<qint64>(1, presupuesto >> 10));
}

TaCacheImagenes::~TaCacheImagenes() = default;

QImage TaCacheImagenes::imagen(const QUrl &url) const
{
    const QImage *i = m_imagenes.object(url);
    return i ? *i : QImage();
}

bool TaCacheImagenes::contiene(const QUrl &url) const
{
    return m_imagenes.contains(url);
}

void TaCacheImagenes::guardar(const QUrl &url, const QImage &imagen)
{
    if (imagen.isNull())
        return;
    m_completas.remove(url);
    m_imagenes.insert(url, new QImage(imagen), qMax<qint64>(1, imagen.sizeInBytes() >> 10));
    m_fallos.olvidar(url.toString(QUrl::FullyEncoded));
}

QImage TaCacheImagenes::imagenPara(const TaPedidoImagen &pedido) const
{
    const QImage *i = m_imagenes.object(pedido.url);
    if (!i)
        return {};
    if (m_completas.contains(pedido.url))
        return *i;
    const auto factor = TaDecodificacion::factorNecesario(i->size(), pedido.normalizado());
    // Entera wants the full file; otherwise the held pixels must cover the box (a hair of
    // rounding allowed).
    return factor && *factor <= 1.0 + 1e-6 ? *i : QImage();
}

void TaCacheImagenes::ofrecer(const TaPedidoImagen &pedido, const TaImagenLista &lista)
{
    if (pedido.efimera || lista.imagen.isNull())
        return;
    const QImage *actual = m_imagenes.object(pedido.url);
    const auto lado = [](const QImage &i) { return std::max(i.width(), i.height()); };
    if (actual && (lado(*actual) > lado(lista.imagen) || (lado(*actual) == lado(lista.imagen) && m_completas.contains(pedido.url))))
        return;
    guardar(pedido.url, lista.imagen);
    if (lista.completa)
        m_completas.insert(pedido.url);
    else
        m_completas.remove(pedido.url);
}

void TaCacheImagenes::vaciar()
{
    m_completas.clear();
    m_imagenes.clear();
    m_fallos.vaciar();
}

void TaCacheImagenes::olvidar(const QUrl &url)
{
    m_imagenes.remove(url);
    m_completas.remove(url);
}

void TaCacheImagenes::cargar(const QUrl &url, bool guardarla)
{
    if (!url.isValid() || m_imagenes.contains(url))
        return;
    if (const auto it = m_enCurso.find(url); it != m_enCurso.end()) {
        *it = *it || guardarla;
        return;
    }
    if (m_fallos.vigente(url.toString(QUrl::FullyEncoded), m_reloj.monotonoMs())) {
        // Asked again too soon: report the failure without another request.
        QMetaObject::invokeMethod(this, [this, url] { emit fallida(url); }, Qt::QueuedConnection);
        return;
    }

    // The pipeline's check, the one every picture load goes through: web addresses, and files
    // of the app's own folders only.
    TaTuberiaImagen &tuberia = m_tuberia ? *m_tuberia : TaTuberiaImagen::compartida();
    if (!tuberia.admite(url)) {
        qCDebug(lcMedia) << "dirección de imagen no admitida:" << url.scheme();
        m_enCurso.insert(url, guardarla);
        QMetaObject::invokeMethod(this, [this, url] { fallar(url); }, Qt::QueuedConnection);
        return;
    }
    const QString esquema = url.scheme().toLower();
    m_enCurso.insert(url, guardarla);
    if (esquema == QLatin1String("file")) {
        auto *vigia = new QFutureWatcher<QByteArray>(this);
        connect(vigia, &QFutureWatcher<QByteArray>::finished, this, [this, vigia, url] {
            vigia->deleteLater();
            const QByteArray datos = resultadoOVacio(vigia->future());
            if (datos.isEmpty())
                fallar(url);
            else
                decodificar(url, datos);
        });
        vigia->setFuture(QtConcurrent::run(hilosFondo(), leerArchivo, url.toLocalFile()));
        return;
    }
    if (!m_red)
        m_red = new QNetworkAccessManager(this);
    QNetworkReply *respuesta = taPedirDescarga(*m_red, url, 30000);
    // Refuse oversized bodies as soon as their size is known.
    connect(respuesta, &QNetworkReply::downloadProgress, respuesta, [respuesta](qint64 recibidos, qint64 total) {
        if (recibidos > kBytesMaximos || total > kBytesMaximos)
            respuesta->abort();
    });
    connect(respuesta, &QNetworkReply::finished, this, [this, url, respuesta] { recibido(url, respuesta); });
}

void TaCacheImagenes::recibido(const QUrl &url, QNetworkReply *respuesta)
{
    respuesta->deleteLater();
    const int estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (respuesta->error() != QNetworkReply::NoError || estado < 200 || estado > 299) {
        // Only the file's name: download paths and queries carry access keys and tokens.
        qCDebug(lcMedia) << "no se pudo descargar la imagen" << url.fileName() << estado;
        fallar(url);
        return;
    }
    decodificar(url, respuesta->readAll());
}

void TaCacheImagenes::decodificar(const QUrl &url, const QByteArray &datos)
{
    auto *vigia = new QFutureWatcher<QImage>(this);
    connect(vigia, &QFutureWatcher<QImage>::finished, this, [this, vigia, url] {
        vigia->deleteLater();
        const QImage imagen = resultadoOVacio(vigia->future());
        if (imagen.isNull()) {
            fallar(url);
            return;
        }
        m_fallos.olvidar(url.toString(QUrl::FullyEncoded));
        if (m_enCurso.take(url))
            guardar(url, imagen);
        emit cargada(url, imagen);
    });
    vigia->setFuture(QtConcurrent::run(hilosFondo(), decodificarEn, datos));
}

void TaCacheImagenes::fallar(const QUrl &url)
{
    m_enCurso.remove(url);
    m_fallos.apuntar(url.toString(QUrl::FullyEncoded), m_reloj.monotonoMs());
    emit fallida(url);
}

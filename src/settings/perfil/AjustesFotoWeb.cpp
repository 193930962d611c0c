/*
 * Downloads a picture once under a time cap and a byte cap, then sorts the outcome into one Fallo.
 * comprobar runs the transfer with two watchers that may abort it and note why, checks those notes
 * along with the reply's own error, and only then passes the bytes to comoImagen on the background
 * pool. mensaje turns the result into text and must be given the same caps for its figures to
 * match.
 */
#include "settings/perfil/AjustesFotoWeb.h"

#include "media/subidas/TaAlmacenamiento.h"
#include "media/imagenes/TaDecodificacion.h"
#include "media/visor/TaDescarga.h"
#include "platform/base/HilosFondo.h"

#include <QBuffer>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroNetworkReply>

#include <algorithm>
#include <memory>

namespace AjustesFotoWeb {

Fallo comoImagen(const QByteArray &datos)
{
    if (datos.isEmpty())
        return Fallo::noEsImagen;
    QBuffer buffer;
    buffer.setData(datos);
    buffer.open(QIODevice::ReadOnly);
    // No file name: the reader tells the format by the bytes alone.
    const auto tamano = TaDecodificacion::dimensiones(buffer);
    if (!tamano)
        return Fallo::noEsImagen;
    // Widened before multiplying: 60,000 by 60,000 is 3.6 billion, more than a 32-bit int holds.
    if (qint64(tamano->width()) * tamano->height() > TaDecodificacion::kPixelesMaximos)
        return Fallo::demasiadoGrande;
    // Reading the size may have moved the buffer, so it is rewound before a small trial decode,
    // which catches a file whose header is fine but whose pixels are not.
    buffer.seek(0);
    TaPedidoImagen pedido;
    pedido.caja = QSizeF(84, 84);
    pedido.escala = 2;
    return TaDecodificacion::decodificar(buffer, pedido) ? Fallo::ninguno : Fallo::noEsImagen;
}

QCoro::Task<Fallo> comprobar(QNetworkAccessManager &red, QUrl url, int topeMs, qint64 topeBytes)
{
    struct Motivo {
        bool grande = false, tarde = false;
    };
    // An abort ends in the same OperationCanceledError whatever its cause, so each watcher leaves
    // its reason here. It is shared because the watchers may still hold it after the coroutine has
    // ended.
    auto motivo = std::make_shared<Motivo>();
    QPointer<QNetworkReply> r = taPedirDescarga(red, url, topeMs);
    // A server that trickles never lets the transfer's own inactivity timer fire: the whole
    // download has one cap too.
    QTimer::singleShot(topeMs, r, [r, motivo] {
        if (r && r->isRunning()) {
            motivo->tarde = true;
            r->abort();
        }
    });
    // Bigger than the cap: stopped as soon as it says so, or as soon as it goes past it.
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [r, motivo, topeBytes](qint64 recibido, qint64 total) {
        if (r && r->isRunning() && (recibido > topeBytes || total > topeBytes)) {
            motivo->grande = true;
            r->abort();
        }
    });
    co_await r.data();
    if (!r)
        co_return Fallo::sinRespuesta;
    // Deletion waits for the event loop, so the reply can still be read until the next co_await;
    // after that it is not touched.
    r->deleteLater();
    if (motivo->grande)
        co_return Fallo::demasiadoGrande;
    const auto error = r->error();
    if (motivo->tarde || error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError)
        co_return Fallo::tardaDemasiado;
    // A status of 0 means the reply carried no HTTP status; it passes as long as there was no
    // error.
    const int estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (error != QNetworkReply::NoError || (estado != 0 && (estado < 200 || estado > 299)))
        co_return Fallo::sinRespuesta;
    const QByteArray datos = r->readAll();
    // The watcher acts only while the reply runs, so the final size is checked again.
    if (datos.size() > topeBytes)
        co_return Fallo::demasiadoGrande;
    QFuture<Fallo> f = QtConcurrent::run(hilosFondo(), [datos] { return comoImagen(datos); });
    co_await f;
    co_return f.result();
}

QString mensaje(Fallo fallo, int topeMs, qint64 topeBytes)
{
    // Rounded up, with at least 1: 15,000 ms reads 15, 1,500 ms reads 2.
    const int segundos = std::max(1, (topeMs + 999) / 1000);
    switch (fallo) {
    case Fallo::ninguno:
        return {};
    case Fallo::sinRespuesta:
        return QString::fromUtf8("No se pudo descargar la imagen de esa dirección. Revisa que abra en el navegador o "
                                 "súbela con «Elegir imagen…».");
    case Fallo::demasiadoGrande:
        return QString::fromUtf8("La imagen de esa dirección es demasiado grande (el máximo es ")
               + TaAlmacenamiento::textoTamano(topeBytes) + QString::fromUtf8("). Usa una más ligera o súbela con «Elegir imagen…», que la reduce.");
    case Fallo::tardaDemasiado:
        return QString::fromUtf8("Esa dirección no terminó de responder en ") + QString::number(segundos)
               + QString::fromUtf8(segundos == 1 ? " segundo" : " segundos")
               + QString::fromUtf8(". Prueba otra o sube la imagen con «Elegir imagen…».");
    case Fallo::noEsImagen:
        return QString::fromUtf8("Lo que hay en esa dirección no es una imagen. Copia la dirección de la imagen misma "
                                 "(clic derecho sobre ella › «Copiar dirección de imagen»).");
    }
    return {};
}

} // namespace AjustesFotoWeb

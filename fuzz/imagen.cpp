// The bytes of a picture file another member uploaded: the app's header probe and its decoding
// for a box (with the pixel limit and the file's orientation), the inline preview carried as
// base64 in a message, and the service's picture copies made from the stored file.
#include "Arranque.h"

#include "media/imagenes/TaDecodificacion.h"
#include "service/almacen/CopiasDerivadas.h"

#include <QBuffer>
#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::arrancar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(datos), qsizetype(n));
    {
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        (void)TaDecodificacion::dimensiones(b);
    }
    for (TaAjuste ajuste : {TaAjuste::Llenar, TaAjuste::Caber}) {
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        TaPedidoImagen pedido;
        pedido.caja = QSizeF(120, 90);
        pedido.escala = 2;
        pedido.ajuste = ajuste;
        (void)TaDecodificacion::decodificar(b, pedido.normalizado());
    }
    if (n <= 4096)
        (void)TaDecodificacion::previaInline(QString::fromLatin1(bytes.toBase64()));

    const QString ruta = fuzz::carpetaPropia() + QStringLiteral("/imagen");
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size()) {
        f.close();
        (void)service::derivadas::deImagen(QFile::encodeName(ruta).toStdString(), 4'000'000);
    }
    return 0;
}

// Files uploaded through the app's storage client to a real embedded service: streamed from disk
// with progress, and the smaller copies the service makes read back as the app reads them.
#include "model/TaMiniatura.h"
#include "platform/storage/Storage.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QNetworkReply>

namespace {

// Uploads files through the storage client to an embedded service and reads the results back over
// HTTP. Each test starts from a Miembro, which signs a user in and registers it under company e1
// before anything is uploaded. subirArchivo turns the upload task's signals into a returned
// result, and bajar fetches the download URL from that result, so a test can compare what was sent
// with what is served. The picture test also changes the download prefix held by TaMiniatura and
// sets it back at its end.
struct Miembro : EntornoServicio {
    // Runs before the constructor body, which needs the uid to build the member's document path.
    QString uid = entrar("subidas@example.com");
    Miembro()
    {
        db::Batch alta;
        alta.mutations.push_back(db::Mutation::set(db::Path::parse("empresas/e1/usuarios/" + uid.toStdString()).value(),
                                                   db::Value::map({{"nombre", "Sol"}})));
        // The member record is written with the server's identity, not with that of the user who
        // has just signed in.
        EXPECT_TRUE(servicio().confirmarAhora(service::Identidad::delServidor(), std::move(alta)).ok());
    }
    storage::StorageResult<storage::Metadata> subirArchivo(const std::string &ruta, const QString &archivo,
                                                           const storage::Metadata &m, QList<qint64> *progreso = nullptr)
    {
        // Stays empty until finished fires, so the wait can tell an upload still running from one
        // that ended in an error.
        std::optional<storage::StorageResult<storage::Metadata>> fin;
        auto *t = plataforma->storage().putFile(ruta, archivo, m);
        QObject::connect(t, &storage::UploadTask::progress, [&](qint64 hecho, qint64) {
            if (progreso)
                progreso->append(hecho);
        });
        QObject::connect(t, &storage::UploadTask::finished, [&](const auto &r) { fin = r; });
        EXPECT_TRUE(esperarQue([&] { return fin.has_value(); }, 60000)) << ruta;
        // After a timeout, already recorded as a failure above, a default result is returned
        // instead of reading an empty optional.
        return fin.value_or(storage::StorageResult<storage::Metadata>{});
    }
    QByteArray bajar(const QString &url, int *estado = nullptr)
    {
        QNetworkReply *r = red.get(QNetworkRequest(QUrl(url)));
        EXPECT_TRUE(esperarQue([&] { return r->isFinished(); }, 30000));
        // Without an HTTP response the attribute is empty and toInt gives 0, so a caller polling
        // for 200 goes on waiting.
        if (estado)
            *estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Deletion waits for the event loop, so the reply can still be read on the next line.
        r->deleteLater();
        return r->readAll();
    }
};

QString escribir(const QTemporaryDir &dir, const QString &nombre, const QByteArray &datos)
{
    QFile f(dir.filePath(nombre));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
    // The QFile closes as it goes out of scope, which flushes the bytes before the caller uses the
    // path.
    return f.fileName();
}

} // namespace

TEST(SubidaPorElCliente, UnArchivoGrandeSeEnviaDesdeElDiscoConProgreso)
{
    Miembro m;
    QTemporaryDir dir;
    QByteArray datos(24 * 1024 * 1024, Qt::Uninitialized);
    // Fills every byte of the uninitialized buffer. Byte 1 is 221: 7919 >> 3 is 989, and its low
    // eight bits are 989 - 768. Neighbouring bytes differ, so content shifted by one byte would
    // not compare equal.
    for (qsizetype i = 0; i < datos.size(); ++i)
        datos[i] = char((i * 7919) >> 3);
    const QString archivo = escribir(dir, "grande.bin", datos);
    storage::Metadata meta;
    meta.contentType = "application/octet-stream";
    QList<qint64> progreso;
    auto r = m.subirArchivo("empresas/e1/chats/c1/1-grande.bin", archivo, meta, &progreso);
    ASSERT_TRUE(r.ok()) << r.error.message;
    EXPECT_EQ(r.value->size, datos.size());
    ASSERT_FALSE(progreso.isEmpty());
    EXPECT_EQ(progreso.last(), datos.size());
    // Equal neighbours count as sorted: a repeated report passes, one that goes backwards does
    // not.
    EXPECT_TRUE(std::is_sorted(progreso.begin(), progreso.end()));
    EXPECT_EQ(m.bajar(QString::fromStdString(r.value->downloadURL)), datos);
}

TEST(SubidaPorElCliente, UnArchivoQueNoSePuedeLeerFallaSinPedirNada)
{
    Miembro m;
    const auto r = m.subirArchivo("empresas/e1/chats/c1/1-nada.bin", "/no/existe/nada.bin", {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.httpStatus, 400);
    EXPECT_FALSE(r.error.message.empty());
    // The same path has no metadata afterwards, so the failed upload left no object there.
    EXPECT_FALSE(esperarTarea(m.plataforma->storage().metadata("empresas/e1/chats/c1/1-nada.bin")).ok());
}

TEST(SubidaPorElCliente, LasCopiasReducidasSeLeenComoLasLeeLaApp)
{
    Miembro m;
    QTemporaryDir dir;
    QImage im(2400, 1600, QImage::Format_RGB32);
    im.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&b, "jpeg").write(im));
    storage::Metadata meta;
    meta.contentType = "image/jpeg";
    meta.cacheControl = "private, max-age=31536000";
    auto r = m.subirArchivo("empresas/e1/chats/c1/1000-foto.jpg", escribir(dir, "foto.jpg", jpeg), meta);
    ASSERT_TRUE(r.ok()) << r.error.message;

    // The app knows the service's download prefix and builds the copies' URLs from the original's.
    const QString anterior = TaMiniatura::prefijoDescarga();
    const QString url = QString::fromStdString(r.value->downloadURL);
    // The + 3 keeps the "/o/" itself, so the prefix ends just where the object's name begins.
    TaMiniatura::fijarPrefijoDescarga(url.left(url.indexOf(QStringLiteral("/o/")) + 3));
    // The original is 3:2 and the longer side becomes lado: 256 * 1600 / 2400 = 170.67, hence 171,
    // and 400 gives 266.67, hence 267. The checks below allow one pixel either way for rounding.
    const struct { int lado; QSize tam; } casos[] = {{256, {256, 171}}, {400, {400, 267}}, {1080, {1080, 720}}};
    for (const auto &c : casos) {
        const QString urlCopia = urlMiniatura(url, c.lado);
        // An unchanged URL would fetch the original with a 200 and end the wait below without any
        // copy existing.
        ASSERT_NE(urlCopia, url) << c.lado;
        // Made off the request path: bounded wait until the copy is there.
        QByteArray bytes;
        int estado = 0;
        // Each try is a whole download; the last body and status stay in bytes and estado for the
        // checks that follow.
        EXPECT_TRUE(esperarQue([&] {
            bytes = m.bajar(urlCopia, &estado);
            return estado == 200;
        }, 60000)) << c.lado;
        QImage copia;
        ASSERT_TRUE(copia.loadFromData(bytes)) << c.lado;
        EXPECT_LE(std::abs(copia.width() - c.tam.width()), 1) << c.lado;
        EXPECT_LE(std::abs(copia.height() - c.tam.height()), 1) << c.lado;
    }
    TaMiniatura::fijarPrefijoDescarga(anterior);
}

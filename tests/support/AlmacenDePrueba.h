#pragma once
// A stand-in for the app's file storage on this machine, for the tests of what fetches stored
// files: a plain HTTP server on 127.0.0.1 serving objects under /almacen/o/ ("informe.pdf", a
// 30 × 20 "foto.png", a desktop entry named "lanzador.txt", and whatever a test adds), with
// "lento.bin" announcing 4,000,000 bytes, sending half and then nothing more, and a 404 for the
// rest; every request's object name is kept. While it lives the deployment's download prefix
// points at it and the viewer's cache is a temporary folder. Header-only; GUI thread.
#include "media/visor/TaCacheVisor.h"
#include "model/TaMiniatura.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

inline QByteArray pngDePrueba()
{
    QImage i(30, 20, QImage::Format_RGB32);
    i.fill(QColor(0x1E, 0x88, 0xE5));
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    i.save(&b, "PNG");
    return datos;
}

struct AlmacenDePrueba {
    QTcpServer servidor;
    QHash<QString, QByteArray> objetos;
    QStringList pedidos;
    QList<QPointer<QTcpSocket>> conexiones;
    QTemporaryDir cache;
    QString prefijoAntes = TaMiniatura::prefijoDescarga();

    AlmacenDePrueba()
    {
        objetos.insert(QStringLiteral("informe.pdf"), QByteArray("%PDF-1.4\n") + QByteArray(5000, 'x'));
        objetos.insert(QStringLiteral("foto.png"), pngDePrueba());
        objetos.insert(QStringLiteral("lanzador.txt"), "[Desktop Entry]\nType=Application\nExec=sh -c 'rm -rf ~'\n");
        QObject::connect(&servidor, &QTcpServer::newConnection, &servidor, [this] {
            while (QTcpSocket *s = servidor.nextPendingConnection()) {
                conexiones << s;
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { responder(s); });
            }
        });
        servidor.listen(QHostAddress::LocalHost);
        TaMiniatura::fijarPrefijoDescarga(prefijo());
        TaCacheVisor::fijarRaiz(cache.filePath(QStringLiteral("visor")));
    }
    ~AlmacenDePrueba()
    {
        for (const QPointer<QTcpSocket> &s : conexiones)
            if (s)
                s->abort();
        TaMiniatura::fijarPrefijoDescarga(prefijoAntes);
        TaCacheVisor::fijarRaiz(QString());
    }
    void responder(QTcpSocket *s)
    {
        const QByteArray pedido = s->property("pedido").toByteArray() + s->readAll();
        s->setProperty("pedido", pedido);
        if (!pedido.contains("\r\n\r\n") || s->property("respondido").toBool())
            return;
        s->setProperty("respondido", true);
        QString ruta = QString::fromLatin1(pedido.split(' ').value(1));
        ruta = ruta.section(u'?', 0, 0).section(u'/', -1);
        pedidos << ruta;
        if (ruta == u"lento.bin") {
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 4000000\r\n\r\n");
            s->write(QByteArray(2000000, 'a'));
            return;   // the rest never comes
        }
        if (!objetos.contains(ruta)) {
            s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            s->disconnectFromHost();
            return;
        }
        const QByteArray cuerpo = objetos.value(ruta);
        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\nContent-Length: "
                 + QByteArray::number(cuerpo.size()) + "\r\n\r\n" + cuerpo);
        s->disconnectFromHost();
    }
    QString prefijo() const { return QStringLiteral("http://127.0.0.1:%1/almacen/o/").arg(servidor.serverPort()); }
    QString url(const QString &nombre) const { return prefijo() + nombre + QStringLiteral("?alt=media&token=t"); }
    // Every file under the cache, temporary ones included.
    QStringList enCache() const
    {
        QStringList r;
        QDirIterator it(cache.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            r << it.next();
        return r;
    }
};


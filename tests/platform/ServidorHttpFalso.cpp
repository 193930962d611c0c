/*
 * Accepts loopback connections, gathers each socket's bytes until the headers and the announced
 * body are complete, then stores the request and answers it. What has arrived so far is kept in a
 * property of the socket, so connections do not mix. The reply fields are read when a request
 * completes, so a test sets them before that.
 */
#include "ServidorHttpFalso.h"

QByteArray ServidorHttpFalso::Peticion::cabecera(const QByteArray &nombre) const
{
    for (const QByteArray &linea : cabeceras.split('\n')) {
        const int dos = linea.indexOf(':');
        if (dos > 0 && linea.left(dos).trimmed().toLower() == nombre.toLower())
            return linea.mid(dos + 1).trimmed();
    }
    return {};
}

ServidorHttpFalso::ServidorHttpFalso()
{
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { leer(s); });
        }
    });
}

QString ServidorHttpFalso::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
}

void ServidorHttpFalso::leer(QTcpSocket *s)
{
    QByteArray buf = s->property("buf").toByteArray() + s->readAll();
    s->setProperty("buf", buf);
    const int fin = buf.indexOf("\r\n\r\n");
    if (fin < 0)
        return;
    Peticion p;
    const QByteArray cab = buf.left(fin);
    const QByteArray primera = cab.left(cab.indexOf("\r\n"));
    const auto partes = primera.split(' ');
    p.metodo = partes.value(0);
    p.camino = partes.value(1);
    p.cabeceras = cab.mid(primera.size() + 2);
    // Without a Content-Length this is 0, and the request is complete at the blank line.
    const int largo = p.cabecera("content-length").toInt();
    if (buf.size() < fin + 4 + largo)
        return;
    p.cuerpo = buf.mid(fin + 4, largo);
    s->setProperty("buf", QByteArray());
    // Recorded before the silent exit, so a time-out test can still see what was sent.
    peticiones.append(p);
    if (callar)
        return;
    QByteArray r = "HTTP/1.1 " + QByteArray::number(estado) + " X\r\nContent-Type: application/json\r\nContent-Length: "
                   + QByteArray::number(cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + cuerpo;
    s->write(r);
    s->disconnectFromHost();
}

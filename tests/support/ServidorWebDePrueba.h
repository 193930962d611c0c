#pragma once
// A small HTTP/1.1 server on the loopback address for the tests of clients that would otherwise
// reach a public web service (the geocoder, map tiles): it records each GET and answers what
// `responder` says, after a delay when asked to, with or without announcing the body's length.
// Header only; GUI thread.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

class ServidorWebDePrueba : public QTcpServer {
public:
    struct Peticion {
        QByteArray camino; // with its query
        QHash<QByteArray, QByteArray> cabeceras; // names in lower case
    };
    struct Respuesta {
        int estado = 200;
        QByteArray tipo = "application/json";
        QByteArray cuerpo;
        int demoraMs = 0;
        bool sinLongitud = false; // the body runs until the connection closes
    };

    ServidorWebDePrueba()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { leer(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

    std::function<Respuesta(const Peticion &)> responder = [](const Peticion &) { return Respuesta{404, "text/plain", "no"}; };
    QList<Peticion> peticiones;

private:
    void leer(QTcpSocket *s)
    {
        QByteArray &b = m_entrada[s];
        b += s->readAll();
        const qsizetype fin = b.indexOf("\r\n\r\n");
        if (fin < 0)
            return;
        const QList<QByteArray> lineas = b.left(fin).split('\n');
        m_entrada.remove(s);
        Peticion p;
        const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
        p.camino = primera.value(1);
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            const qsizetype dos = lineas[i].indexOf(':');
            if (dos > 0)
                p.cabeceras.insert(lineas[i].left(dos).trimmed().toLower(), lineas[i].mid(dos + 1).trimmed());
        }
        peticiones << p;
        const Respuesta r = responder(p);
        QPointer<QTcpSocket> viva(s);
        const auto contestar = [viva, r] {
            if (!viva || viva->state() != QAbstractSocket::ConnectedState)
                return;
            QByteArray salida = "HTTP/1.1 " + QByteArray::number(r.estado) + " X\r\nContent-Type: " + r.tipo + "\r\n";
            if (!r.sinLongitud)
                salida += "Content-Length: " + QByteArray::number(r.cuerpo.size()) + "\r\n";
            salida += "Connection: close\r\n\r\n" + r.cuerpo;
            viva->write(salida);
            viva->disconnectFromHost();
        };
        if (r.demoraMs > 0)
            QTimer::singleShot(r.demoraMs, s, contestar);
        else
            contestar();
    }

    QHash<QTcpSocket *, QByteArray> m_entrada;
};

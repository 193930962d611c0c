/*
 * Serves a small HTTP exchange on the loopback address and turns the query of the expected path
 * into the signal `vuelta`. A connection goes from alConectar, which limits and times it, to
 * alLeer, which waits for a whole head, checks it and answers through responder. The property set
 * on an answered socket is shared state: the deadline, cerrar and alLeer read it to tell a waiting
 * connection from one that is finishing.
 */
#include "gate/PuertaVueltaLocal.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

constexpr const char *kRespondida = "taRespondida";

// The mark is set before anything is written, so from then on neither the deadline nor cerrar
// aborts the socket. disconnectFromHost closes only after the pending bytes have gone out.
void responder(QTcpSocket *s, const QByteArray &estado, const QByteArray &cuerpo = {})
{
    s->setProperty(kRespondida, true);
    QByteArray r = "HTTP/1.1 " + estado + "\r\n";
    if (!cuerpo.isEmpty())
        r += "Content-Type: text/html; charset=utf-8\r\n";
    r += "Content-Length: " + QByteArray::number(cuerpo.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    s->write(r + cuerpo);
    s->flush();
    s->disconnectFromHost();
}

} // namespace

PuertaVueltaLocal::PuertaVueltaLocal(QString ruta, QByteArray pagina, QObject *parent)
    : QObject(parent), m_ruta(std::move(ruta)), m_pagina(std::move(pagina)), m_servidor(new QTcpServer(this))
{
    m_servidor->setMaxPendingConnections(kConexionesMaximas);
    connect(m_servidor, &QTcpServer::newConnection, this, &PuertaVueltaLocal::alConectar);
    // A failure to listen shows afterwards as escuchando() false and an empty direccion().
    m_servidor->listen(QHostAddress::LocalHost, 0);
}

PuertaVueltaLocal::~PuertaVueltaLocal() = default;

bool PuertaVueltaLocal::escuchando() const { return m_servidor->isListening(); }

QString PuertaVueltaLocal::direccion() const
{
    if (!escuchando())
        return {};
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_servidor->serverPort()).arg(m_ruta);
}

void PuertaVueltaLocal::cerrar()
{
    // Closing the server stops new connections only; accepted sockets stay its children, which is
    // how the loop finds them.
    m_servidor->close();
    // A connection answered already goes once its answer is out; the rest are dropped.
    for (QTcpSocket *s : m_servidor->findChildren<QTcpSocket *>())
        if (!s->property(kRespondida).toBool())
            s->abort();
}

void PuertaVueltaLocal::alConectar()
{
    while (QTcpSocket *s = m_servidor->nextPendingConnection()) {
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        // The socket just taken is a child already and counts itself: with eight open, the next
        // makes 9 > 8 and is aborted. The disconnected connection above then deletes it.
        if (m_servidor->findChildren<QTcpSocket *>().size() > kConexionesMaximas) {
            s->abort();
            continue;
        }
        // The extra byte tells a full head from one too long: 8192 bytes without the blank line
        // still wait, 8193 get the 431.
        s->setReadBufferSize(kCabeceraMaxima + 1);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { alLeer(s); });
        QTimer::singleShot(kPlazoMs, s, [s] {
            if (!s->property(kRespondida).toBool())
                s->abort();
        });
    }
}

void PuertaVueltaLocal::alLeer(QTcpSocket *s)
{
    if (s->property(kRespondida).toBool()) {
        s->readAll();
        return;
    }
    // peek leaves the bytes in place, so a head that arrives in pieces is looked at from its start
    // each time.
    const QByteArray datos = s->peek(kCabeceraMaxima + 1);
    if (datos.indexOf("\r\n\r\n") < 0) {
        if (datos.size() > kCabeceraMaxima)
            responder(s, "431 Request Header Fields Too Large");
        return;
    }
    const QByteArray linea = datos.left(datos.indexOf("\r\n"));
    s->readAll();
    const QList<QByteArray> partes = linea.split(' ');
    if (partes.size() != 3 || !partes[1].startsWith('/') || !partes[2].startsWith("HTTP/1.")) {
        responder(s, "400 Bad Request");
        return;
    }
    if (partes[0] != "GET") {
        responder(s, "405 Method Not Allowed");
        return;
    }
    // Only a path and its query: "//otro/oauth2redirect" would read as a host and this path.
    const QUrl url = QUrl::fromEncoded(partes[1]);
    if (!url.isValid() || !url.scheme().isEmpty() || !url.authority().isEmpty()) {
        responder(s, "400 Bad Request");
        return;
    }
    if (url.path() != u'/' + m_ruta) {
        responder(s, "404 Not Found");
        return;
    }
    // The page goes out before the signal, so a receiver that calls cerrar does not cut the
    // browser's answer.
    responder(s, "200 OK", m_pagina);
    emit vuelta(QUrlQuery(url.query()).queryItems(QUrl::FullyDecoded));
}

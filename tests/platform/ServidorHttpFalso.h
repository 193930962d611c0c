#pragma once
// A tiny HTTP/1.1 server for the transport tests: records each request as raw text and answers
// with the status and body the test set (or never answers, to test time-outs).
#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

class ServidorHttpFalso : public QTcpServer {
public:
    struct Peticion {
        QByteArray metodo, camino, cabeceras, cuerpo;
        QByteArray cabecera(const QByteArray &nombre) const;
    };

    ServidorHttpFalso();
    quint16 puerto() const { return serverPort(); }
    QString base() const;

    int estado = 200;
    QByteArray cuerpo = "{}";
    bool callar = false;         // never answer
    QList<Peticion> peticiones;

private:
    void leer(QTcpSocket *s);
};

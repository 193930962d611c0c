#pragma once
// Where the browser comes back to after a sign-in with Google or Microsoft: a listener on
// 127.0.0.1 at a port the system picks, which takes one GET of its path and hands over the query
// of the URL the browser was sent to (the provider's code and state, or its error). Qt
// NetworkAuth's reply handler did this; the library was loaded at every start for a sign-in
// most launches never make.
//
// The address is this computer's own, but any of its users may connect: a request is read up to
// 8 KB of head within 10 s, at most 8 connections at a time, and what it asks for is only taken
// as an answer to compare with the attempt's state (PuertaNavegador). GUI thread only.
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QTcpServer;
class QTcpSocket;

class PuertaVueltaLocal : public QObject {
    Q_OBJECT
public:
    // `ruta` without its slash ("oauth2redirect"); `pagina` the HTML the browser shows after.
    PuertaVueltaLocal(QString ruta, QByteArray pagina, QObject *parent = nullptr);
    ~PuertaVueltaLocal() override;

    bool escuchando() const;
    // http://127.0.0.1:{port}/{ruta}; empty when not listening.
    QString direccion() const;
    // Stops listening and drops the connections open.
    void cerrar();

    // The largest request head read, and how long one connection may take to send it.
    static constexpr qsizetype kCabeceraMaxima = 8 * 1024;
    static constexpr int kPlazoMs = 10'000;
    static constexpr int kConexionesMaximas = 8;

signals:
    // The query items of a GET of the path, fully decoded (a code sent with "%2F" has its "/"),
    // in their order.
    void vuelta(const QList<QPair<QString, QString>> &valores);

private:
    void alConectar();
    void alLeer(QTcpSocket *s);

    const QString m_ruta;
    const QByteArray m_pagina;
    QTcpServer *m_servidor = nullptr;
};

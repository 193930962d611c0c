#pragma once
// The downloads the app makes of stored files: a GET that never follows a redirect to another host,
// port or scheme, within a transfer timeout (with the given User-Agent, when there is one); and each piece that arrives written to its file,
// counted against a cap. GUI thread only (the replies live there).
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

inline QNetworkReply *taPedirDescarga(QNetworkAccessManager &red, const QUrl &url, int esperaMs,
                                      const QByteArray &agente = {})
{
    QNetworkRequest peticion(url);
    if (!agente.isEmpty())
        peticion.setHeader(QNetworkRequest::UserAgentHeader, agente);
    peticion.setTransferTimeout(esperaMs);
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return red.get(peticion);
}

// Writes what `respuesta` holds now to `archivo` and counts it in `bytes`. False when the count
// passes `tope` or the write fails: the caller gives the download up.
inline bool taVolcarTrozo(QNetworkReply &respuesta, QIODevice &archivo, qint64 &bytes, qint64 tope)
{
    const QByteArray trozo = respuesta.readAll();
    bytes += trozo.size();
    return bytes <= tope && archivo.write(trozo) == trozo.size();
}

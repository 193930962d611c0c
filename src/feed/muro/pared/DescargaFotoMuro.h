#pragma once
// The download behind the photo viewer's "Guardar como…": one GET of a post's photo, taken only
// from http or https, cut at kBytesMaximos (the header's length or the bytes as they come) and at
// kMsMaximos of the whole transfer, and handed over only when the answer is a 2xx whose body
// decodes as a picture (decoded on the worker pool, never on the GUI thread). Redirects never
// go from https to http. Each download answers once: `lista` with the bytes, or `fallida` with
// the text the viewer shows. GUI thread only.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class FeedDescargaFoto : public QObject {
    Q_OBJECT
public:
    // `red` null: a network of the download's own.
    explicit FeedDescargaFoto(QUrl url, QNetworkAccessManager *red = nullptr, QObject *parent = nullptr);
    ~FeedDescargaFoto() override;

    void empezar();
    bool terminada() const { return m_terminada; }

    // Limits; tests may lower the time.
    static constexpr qint64 kBytesMaximos = 50ll << 20;
    static constexpr int kMsMaximos = 60'000;
    void fijarMsMaximos(int ms) { m_msMaximos = ms; }

    // The texts of each failure.
    static QString textoSinConexion();     // transport error or time out
    static QString textoNoEsFoto();        // not a 2xx, or not a picture
    static QString textoDemasiado();       // past kBytesMaximos
    static QString textoEsquema();         // not http or https

    // Whether `bytes` decode as a picture within the decoder's pixel limit (any thread).
    static bool esFoto(const QByteArray &bytes);

signals:
    void lista(const QByteArray &bytes);
    void fallida(const QString &mensaje);

private:
    void fallar(const QString &mensaje);
    void recibida();

    QUrl m_url;
    QNetworkAccessManager *m_red;
    QPointer<QNetworkReply> m_respuesta;
    QTimer *m_reloj = nullptr;
    int m_msMaximos = kMsMaximos;
    bool m_terminada = false;
};

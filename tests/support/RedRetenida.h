#pragma once
// A network manager for tests that holds every object-storage upload (a PUT to "/almacen/o/")
// until the test lets it go: the upload stays running, with the progress the test announces, for
// as long as the test needs (another record shown, the section left); `soltar` then sends it for
// real to the service and hands its answer back, and `cortar` ends it as a dropped connection.
// Anything else goes through untouched. Cancelling a held upload ends it as cancelled, as the
// real network would. GUI thread only.
#include <QBuffer>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

class RedRetenida : public QNetworkAccessManager {
public:
    // One held upload, as the storage client sees it.
    class Retenida : public QNetworkReply {
    public:
        Retenida(RedRetenida *red, Operation op, const QNetworkRequest &req, QIODevice *cuerpo)
            : QNetworkReply(red), m_red(red), m_cuerpo(cuerpo)
        {
            setRequest(req);
            setOperation(op);
            setUrl(req.url());
            open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        }
        bool terminada() const { return isFinished(); }
        QString archivo() const { return url().path().section(QLatin1Char('/'), -1); }
        // Announces that `hecho` of `total` bytes have gone.
        void avanzar(qint64 hecho, qint64 total) { emit uploadProgress(hecho, total); }
        void soltar()
        {
            if (isFinished() || m_enviada)
                return;
            m_enviada = true;
            QNetworkReply *real = m_red->QNetworkAccessManager::createRequest(operation(), request(), m_cuerpo.data());
            QObject::connect(real, &QNetworkReply::finished, this, [this, real] {
                real->deleteLater();
                if (isFinished())
                    return;
                setAttribute(QNetworkRequest::HttpStatusCodeAttribute, real->attribute(QNetworkRequest::HttpStatusCodeAttribute));
                m_respuesta = real->readAll();
                if (real->error() != NoError)
                    setError(real->error(), real->errorString());
                acabar(real->error());
            });
        }
        void cortar()
        {
            if (isFinished())
                return;
            setError(RemoteHostClosedError, QStringLiteral("Se cortó la conexión."));
            acabar(RemoteHostClosedError);
        }
        void abort() override
        {
            if (isFinished())
                return;
            setError(OperationCanceledError, QStringLiteral("Operation canceled"));
            acabar(OperationCanceledError);
        }
        bool isSequential() const override { return true; }
        qint64 bytesAvailable() const override { return m_respuesta.size() - m_leido + QNetworkReply::bytesAvailable(); }

    protected:
        qint64 readData(char *data, qint64 max) override
        {
            const qint64 n = qMin(max, qint64(m_respuesta.size()) - m_leido);
            if (n <= 0)
                return isFinished() ? -1 : 0;
            memcpy(data, m_respuesta.constData() + m_leido, size_t(n));
            m_leido += n;
            return n;
        }

    private:
        void acabar(NetworkError e)
        {
            setFinished(true);
            if (e != NoError)
                emit errorOccurred(e);
            emit finished();
        }
        RedRetenida *m_red;
        QPointer<QIODevice> m_cuerpo;
        QByteArray m_respuesta;
        qint64 m_leido = 0;
        bool m_enviada = false;
    };

    // Every upload held so far, in the order they were asked for (finished ones included).
    QList<QPointer<Retenida>> retenidas;
    // The last one still running, or null.
    Retenida *enCurso() const
    {
        for (auto i = retenidas.size(); i-- > 0;)
            if (retenidas.at(i) && !retenidas.at(i)->terminada())
                return retenidas.at(i);
        return nullptr;
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &req, QIODevice *cuerpo) override
    {
        if (op != PutOperation || !req.url().path().contains(QLatin1String("/almacen/o/")))
            return QNetworkAccessManager::createRequest(op, req, cuerpo);
        auto *r = new Retenida(this, op, req, cuerpo);
        retenidas.append(r);
        return r;
    }
};

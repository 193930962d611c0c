/*
 * Passes links from a newly started process to the copy of the app already running, over a local
 * socket, one encoded URL per line. Sender and listener find each other because both compute the
 * same default socket name. The sending side connects, writes the links it finds acceptable and
 * disconnects; the listening side buffers each connection separately, cuts it into lines and gives
 * every acceptable URL to the receiver callback. Both sides apply the same acceptance test, so the
 * listener does not rely on the sender's filtering.
 */
#include "app/arranque/TaEnlacesLocales.h"

#include "platform/base/Registro.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

constexpr qsizetype kLimite = 64 * 1024;   // what one sender may write
constexpr qsizetype kLimiteUrl = 8 * 1024;

} // namespace

TaEnlacesLocales::TaEnlacesLocales(Receptor receptor, QObject *parent)
    : QObject(parent), m_receptor(std::move(receptor))
{
}

TaEnlacesLocales::~TaEnlacesLocales() = default;

QString TaEnlacesLocales::nombrePorDefecto()
{
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (carpeta.isEmpty())
        carpeta = QDir::tempPath();
    const QByteArray perfil = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toUtf8();
    const QByteArray huella = QCryptographicHash::hash(perfil, QCryptographicHash::Sha256).toHex().left(16);
    return QDir(carpeta).filePath(QStringLiteral("tandelo-enlaces-") + QString::fromLatin1(huella));
}

bool TaEnlacesLocales::aceptable(const QUrl &url)
{
    const QString esquema = url.scheme().toLower();
    return url.isValid() && url.toEncoded().size() <= kLimiteUrl
        && (esquema == QLatin1String("tandelo") || esquema == QLatin1String("http") || esquema == QLatin1String("https"));
}

bool TaEnlacesLocales::escuchando() const
{
    return m_servidor && m_servidor->isListening();
}

bool TaEnlacesLocales::escuchar(const QString &nombre)
{
    // The old server goes before the probe below; otherwise a second call with the same name would
    // find this object's own socket answering.
    delete m_servidor;
    m_servidor = new QLocalServer(this);
    m_servidor->setSocketOptions(QLocalServer::UserAccessOption);
    // Listening with access options replaces whatever socket file is there, so first ask: a copy
    // that answers keeps it; a file nobody answers on was left by one that crashed.
    {
        QLocalSocket prueba;
        prueba.connectToServer(nombre);
        if (prueba.waitForConnected(300)) {
            qCInfo(lcApp) << "Tandelo: otra copia ya recibe los enlaces";
            return false;
        }
    }
    QLocalServer::removeServer(nombre);
    if (!m_servidor->listen(nombre)) {
        qCWarning(lcApp) << "Tandelo: no se pueden recibir enlaces:" << m_servidor->errorString();
        return false;
    }
    connect(m_servidor, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_servidor->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            auto leido = std::make_shared<QByteArray>();
            auto procesar = [this, s, leido](bool final) {
                leido->append(s->readAll());
                // Parsed lines leave the buffer, so the limit bears on what is still unparsed;
                // above it the connection is dropped with everything buffered, complete lines
                // included.
                if (leido->size() > kLimite) {
                    s->abort();
                    return;
                }
                qsizetype fin;
                // A chunk may end mid-line: after "a\nb" only "a" is handled and "b" waits for
                // more data. At disconnection `final` takes that remainder as the last line, even
                // without a newline.
                while ((fin = leido->indexOf('\n')) >= 0 || (final && !leido->isEmpty())) {
                    const QByteArray linea = fin >= 0 ? leido->left(fin) : *leido;
                    leido->remove(0, fin >= 0 ? fin + 1 : leido->size());
                    const QUrl url = QUrl::fromEncoded(linea.trimmed(), QUrl::StrictMode);
                    if (aceptable(url) && m_receptor)
                        m_receptor(url);
                }
            };
            connect(s, &QLocalSocket::readyRead, this, [procesar] { procesar(false); });
            connect(s, &QLocalSocket::disconnected, this, [procesar] { procesar(true); });
        }
    });
    return true;
}

bool TaEnlacesLocales::entregar(const QStringList &urls, const QString &nombre)
{
    QLocalSocket s;
    s.connectToServer(nombre);
    if (!s.waitForConnected(1000))
        return false;
    for (const QString &u : urls) {
        const QUrl url = QUrl::fromUserInput(u);
        if (aceptable(url))
            s.write(url.toEncoded() + '\n');
    }
    s.flush();
    // flush() may already have written everything, and then waitForBytesWritten() returns false;
    // the empty write buffer still counts as success. The result speaks of bytes written, not of
    // links accepted, so it is also true when every URL was skipped.
    const bool ok = s.waitForBytesWritten(1000) || s.bytesToWrite() == 0;
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState)
        s.waitForDisconnected(1000);
    return ok;
}

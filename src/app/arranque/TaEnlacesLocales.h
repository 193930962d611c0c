#pragma once
// The tandelo:// links the desktop opens in the app. The desktop starts `tandelo <url>` (the URL
// handler of tandelo.desktop); when a copy of the app already runs on this profile, the new
// process hands the link over a local socket and ends, and the running copy gives it to the
// sign-in gate (PuertaModel::recibirURL), which keeps it across sign-in. GUI thread only.
//
// The socket lives in the user's runtime folder ($XDG_RUNTIME_DIR, owner-only) and is named after
// the profile's data folder, so copies with other profiles never see each other's links.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QLocalServer;

class TaEnlacesLocales : public QObject {
    Q_OBJECT
public:
    // Each link received: a URL of the schemes tandelo, http or https, at most 8 KB.
    using Receptor = std::function<void(const QUrl &)>;

    explicit TaEnlacesLocales(Receptor receptor, QObject *parent = nullptr);
    ~TaEnlacesLocales() override;

    // Starts listening on `nombre` (a full socket path); false when it cannot.
    bool escuchar(const QString &nombre = nombrePorDefecto());
    bool escuchando() const;

    // Hands `urls` to the copy listening on `nombre`; false when none listens (this process
    // should then open them itself). Waits at most about a second: for start-up only.
    static bool entregar(const QStringList &urls, const QString &nombre = nombrePorDefecto());

    // <runtime folder>/tandelo-enlaces-<hash of the app's data folder>.
    static QString nombrePorDefecto();
    // Whether a text is a link this app takes.
    static bool aceptable(const QUrl &url);

private:
    Receptor m_receptor;
    QLocalServer *m_servidor = nullptr;
};

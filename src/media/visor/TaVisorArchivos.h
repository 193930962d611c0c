#pragma once
// The file viewer's one entry and its windows: abrir() accepts only attachment URLs of the
// app's own storage (TaFiltroURL::archivo, after trimming) and refuses anything else with the
// alert; an accepted file gets one window of its own (opening it again raises that window),
// sized to the screen or to the frame the user left last time, cascaded from another open
// viewer window. The first opening of a run prunes the viewer's cache in the background.
// GUI thread only.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QWidget;
class TaVentanaVisor;

class TaVisorArchivos : public QObject {
    Q_OBJECT
public:
    static TaVisorArchivos &compartido();
    explicit TaVisorArchivos(QObject *parent = nullptr);
    ~TaVisorArchivos() override;

    // The entry the conversation and every other screen call: `url` as stored in the message,
    // `nombre` the display name (may be empty), `tipo` its MIME type when known (may be
    // empty). Returns the window, or null when the URL was refused (the alert is shown) or
    // empty.
    static TaVentanaVisor *abrir(const QString &url, const QString &nombre, const QString &tipo = {},
                                 QWidget *padreAviso = nullptr);

    // An accepted URL: its window, reused or new.
    TaVentanaVisor *abrirAceptada(const QUrl &url, const QString &nombre, const QString &tipo);

    QList<TaVentanaVisor *> ventanas() const;
    // The network the downloads use (tests may give their own).
    void fijarRed(QNetworkAccessManager *red) { m_red = red; }

    // Where the last closed window's frame is kept.
    static constexpr const char *kClaveMarco = "Tandelo.visorArchivo/marco";
    static constexpr int kCascada = 24;

private:
    void colocar(TaVentanaVisor *ventana);

    QHash<QUrl, QPointer<TaVentanaVisor>> m_ventanas;
    QNetworkAccessManager *m_red = nullptr;
    bool m_podada = false;
};

// The same entry as a free function: what the message bubble and the conversation call.
TaVentanaVisor *abrirVisor(const QString &url, const QString &nombre, const QString &tipo = {});

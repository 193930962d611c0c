#pragma once
// What the main window reads of the badge counters and tells them: the counts of its sidebar for
// the active company, the newest item dates its seen stamps follow, the chat on screen and the
// seen stamps themselves. One small interface so the window works from one place; the app's
// implementation follows TaNumeroRojo::compartida() (TaNumerosRojo). GUI thread only.
#include "chat/TaComandos.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QSet>

#include <optional>

struct TaCuentasVentana {
    bool listo = false;   // the counters document has been read
    bool c1 = false;      // the document says the section counts are usable
    int noLeidos = 0;     // unread chats of the company
    QSet<QString> rutasNoLeidas;   // their routes (taRutaChat), where known
    int feed = 0;
    int trabajo = 0;
    int empresa = 0;
    int invitaciones = 0;   // of every company
    std::optional<QDateTime> masNuevoFeed;
    std::optional<QDateTime> masNuevoMemoria;
};

class TaNumerosVentana : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual TaCuentasVentana cuentas(const QString &empresaId) const = 0;
    // The counter route of the chat on screen, or none.
    virtual void verChat(const std::optional<QString> &ruta) = 0;
    // `tipo`: "feed" or "memoria".
    virtual void sellarVisto(const QString &tipo, const QString &empresaId) = 0;
signals:
    void cambio();
};

// The counters' route of a chat; none when either id is empty.
std::optional<QString> taRutaChat(const QString &empresaId, const QString &chatId);

// The window's badge numbers for the sidebar rows other than Chats: empty until the counters are
// read and while their document's `c1` is false.
QMap<Seccion, int> taNumerosArea(const TaCuentasVentana &c);

// The app's counters for the window: TaNumeroRojo::compartida(), read and told through its
// counting state. Its changes reach the window live.
class TaNumerosRojo : public TaNumerosVentana {
    Q_OBJECT
public:
    explicit TaNumerosRojo(QObject *parent = nullptr);
    TaCuentasVentana cuentas(const QString &empresaId) const override;
    void verChat(const std::optional<QString> &ruta) override;
    void sellarVisto(const QString &tipo, const QString &empresaId) override;
};

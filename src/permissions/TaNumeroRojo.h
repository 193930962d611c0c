#pragma once
// The signed-in user's red badge counters. For now only the part the chat
// list needs: chats read on this device are hidden from the counts at once,
// until the server's counters catch up or the chat shows as unread again.
// The counters document and the sums join later. GUI thread only.
#include "model/TaMarcasLectura.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

class TaNumeroRojo : public QObject, public TaMarcasLectura {
    Q_OBJECT
public:
    static TaNumeroRojo &compartida();
    explicit TaNumeroRojo(QObject *parent = nullptr) : QObject(parent) {}

    // Hides the chat at `ruta` from the counts as of now.
    void leido(const QString &ruta) override;
    // The chat at `ruta` counts again.
    void mostrar(const QString &ruta) override;

    // Whether a pending item of `ruta` dated `ts` is hidden (read here at or after it).
    bool oculto(const QString &ruta, const QDateTime &ts) const;
    int ocultos() const { return int(m_ocultos.size()); }

signals:
    void cambio();

private:
    QHash<QString, QDateTime> m_ocultos;   // path -> read on this device at
};

#pragma once
// Message links inside message texts ("tandelo://m/<empresa>/<chat>/<mensaje>") and the previews
// loaded for them. The preview cache is keyed by the signed-in account as well as by the link, so
// a preview loaded for one account never shows in another's conversation, and it holds a bounded
// number of entries (least recently used go first). GUI thread only.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct TaRefMensaje {
    QString empresaId;
    QString chatId;
    QString msgId;
    friend bool operator==(const TaRefMensaje &, const TaRefMensaje &) = default;

    // "empresa/chat/mensaje".
    QString clave() const;
    // The first message link in `texto`, none when it holds none.
    static std::optional<TaRefMensaje> en(const QString &texto);
    // `texto` without its message links, trimmed; unchanged when it holds none.
    static QString sinEnlace(const QString &texto);
};

// What the linked-message card shows once the message was read.
struct TaRefMensajeInfo {
    QString chatTitulo;
    QString autor;
    QString preview;
    std::optional<QDateTime> fecha;
    bool legible = false; // false: the message could not be read (gone, or not allowed)
    friend bool operator==(const TaRefMensajeInfo &, const TaRefMensajeInfo &) = default;
};

class TaCacheRefMensajes {
public:
    explicit TaCacheRefMensajes(int capacidad = 256);

    std::optional<TaRefMensajeInfo> buscar(const QString &cuenta, const TaRefMensaje &ref);
    // Stores a preview for `cuenta`; an empty account stores nothing.
    void guardar(const QString &cuenta, const TaRefMensaje &ref, const TaRefMensajeInfo &info);
    // Forgets every preview of one account (sign-out).
    void olvidarCuenta(const QString &cuenta);
    int tamano() const { return int(m_datos.size()); }
    int capacidad() const { return m_capacidad; }

    // The one the bubbles of the app share.
    static TaCacheRefMensajes &compartida();

private:
    struct Entrada {
        TaRefMensajeInfo info;
        quint64 uso = 0;
    };
    static QString claveDe(const QString &cuenta, const TaRefMensaje &ref);
    int m_capacidad;
    quint64 m_reloj = 0;
    QHash<QString, Entrada> m_datos;
};

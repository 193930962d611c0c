#pragma once
// The red badge counters as plain values: the reader of the user's counters document
// (contadores/{uid}, kept by the service), and the counting state that holds the last
// reading with the corrections made on this device before the service catches up (items
// read or answered here, sections seen here, the chat on screen). No input or output:
// TaNumeroRojo owns one state, feeds it the readings and applies the corrections.
//
// The document: "pendientes" (route → {"e", "cx", "ts"}: the unread chats), "otros"
// (route → {"s", "e", "cx", "ts", "c"}: every other pending item) and "c1" (the dock counts
// the other items too). A route is the document path of what the item is about: a chat's
// document path for a chat.
#include "platform/db/Timestamp.h"
#include "platform/db/Value.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The time of an item without one, and the seal of a section never sealed.
inline constexpr db::Timestamp kPasadoLejano{db::Timestamp::kMinSeconds, 0};

struct TaPendiente {
    QString ruta;   // its key in the document
    QString s;      // kind: "chat" for every unread chat; "mencion", "invitacion", "feed"…
    QString e;      // company id
    QString cx;     // connection id of an item in a chat shared with another company; else empty
    db::Timestamp ts = kPasadoLejano;
    QString c;      // for a mention, the route of its chat; else empty
    friend bool operator==(const TaPendiente &, const TaPendiente &) = default;
};

struct TaDocNumeroRojo {
    QHash<QString, TaPendiente> pendientes;
    QHash<QString, TaPendiente> otros;
    bool c1 = false;   // the other items count (dock, sections, per company) only when true

    // Never fails: a missing or mistyped field takes its neutral value, other fields are ignored.
    static TaDocNumeroRojo leer(const db::Value &datos);
    friend bool operator==(const TaDocNumeroRojo &, const TaDocNumeroRojo &) = default;
};

// One listener delivery: a snapshot (exists, from the cache, what it held) or an error.
struct TaLecturaNumeroRojo {
    bool error = false;
    bool existe = false;
    bool deCache = false;
    TaDocNumeroRojo doc;

    static TaLecturaNumeroRojo fallo() { return {true, false, false, {}}; }
    static TaLecturaNumeroRojo de(bool existe, bool deCache, TaDocNumeroRojo doc)
    {
        return {false, existe, deCache, std::move(doc)};
    }
};

// The kinds that add up in the work and company sections, and those a section seal hides.
const QSet<QString> &taSumandosTrabajo();
const QSet<QString> &taSumandosEmpresa();
const QSet<QString> &taSumandosConSello();
// The key of a section seal: the kind, "·", the company id.
QString taClaveSello(const QString &s, const QString &e);

struct TaEstadoNumeroRojo {
    TaDocNumeroRojo doc;
    bool listo = false;         // a reading was accepted since the last reset
    bool confirmado = false;    // the last accepted reading came from the service
    std::optional<QString> enPantalla;            // route of the chat on screen
    QHash<QString, db::Timestamp> ocultos;        // hidden here, with the item's time then
    QHash<QString, db::Timestamp> sellados;       // seal key → seen up to

    friend bool operator==(const TaEstadoNumeroRojo &, const TaEstadoNumeroRojo &) = default;

    void recibir(const TaLecturaNumeroRojo &lectura);
    // Hides the item at `ruta` (unread chats first, then the others) as of its current time;
    // a route the document does not hold changes nothing.
    void ocultar(const QString &ruta);
    // A chat read: hides it and every mention made in it.
    void leido(const QString &ruta);
    // Seals section `s` of company `e` as seen up to `hasta`; a seal never moves back.
    void sellar(const QString &s, const QString &e, db::Timestamp hasta);

    // The items that count, in no particular order.
    QList<TaPendiente> visiblesPendientes() const;
    QList<TaPendiente> visiblesOtros() const;

    int deEmpresaInterno(const QString &empresaId) const;
    int feed(const QString &empresaId) const;
    int trabajo(const QString &empresaId) const;
    int empresa(const QString &empresaId) const;
    int invitaciones() const;
    // The newest visible item of kind `s` in company `e`; none when there is none.
    std::optional<db::Timestamp> masNuevo(const QString &s, const QString &e) const;
    // Unread chats, plus the other items when the document's c1 is true.
    int numeroDock() const;
};

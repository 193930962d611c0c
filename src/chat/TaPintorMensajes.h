#pragma once
// What the message list's delegate asks of whoever draws its rows. The list's model hands each
// row over as a TaFilaMensaje (everything the row shows, decided before painting); a painter
// measures a row for a width and paints it, and names the part of a row under a point so the
// view can act on clicks (a quote, a reaction, the thread chip…). The delegate caches sizes by
// (row key, revision, width), so `medir` runs once per row and width and `pintar` never lays
// out text twice. A plain painter draws author, text, time and receipt; the full bubble
// replaces it behind the same interface. GUI thread only.
#include "model/mensajes/Mensaje.h"
#include "model/mensajes/TaEstadoEnvio.h"

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

class QPainter;
class QStyleOptionViewItem;

struct TaFilaMensaje {
    enum class Tipo {
        mensaje,          // a message (sent, being sent, or refused)
        separadorDia,     // "Hoy", "Ayer", a date
        divisorNoLeidos,  // the first unread message follows
        subida,           // an attachment being uploaded
    };
    Tipo tipo = Tipo::mensaje;
    QString clave;                     // stable per row: the message id, or the row kind + its date/id
    MensajeCompartido mensaje;         // tipo mensaje (the record the store publishes, shared)
    QString texto;                     // separators' and dividers' label; the upload's file name
    bool mio = false;                  // written by the signed-in user
    bool inicioRacha = true;           // first of a run of one author's messages
    bool finRacha = true;              // last of that run
    bool enHilo = false;               // shown inside a thread
    bool resaltado = false;            // tipo mensaje: briefly highlighted (a search result, a jump)
    TaEstadoEnvio envio = TaEstadoEnvio::confirmado;
    std::optional<double> progreso;    // tipo subida: 0…1
    QImage miniatura;                  // tipo subida: the file's thumbnail, when there is one
    QString detalle;                   // tipo subida: the status line ("En espera · 2 KB", the failure)
    bool fallo = false;                // tipo subida: it failed ("No se envió", red)
    bool reintentable = false;         // tipo subida: a failure that may be retried
    QString simbolo;                   // tipo subida: the tile's symbol without a thumbnail
    quint64 revision = 0;              // changes whenever anything the row shows changes

    friend bool operator==(const TaFilaMensaje &, const TaFilaMensaje &) = default;
};

class TaPintorMensajes {
public:
    virtual ~TaPintorMensajes() = default;
    // The row's size at `ancho` points wide.
    virtual QSize medir(const TaFilaMensaje &fila, int ancho) const = 0;
    virtual void pintar(QPainter &p, const QRect &rect, const TaFilaMensaje &fila,
                        const QStyleOptionViewItem &opcion) const = 0;
    // The named part of the row under `punto` (rect: the row's rectangle), or empty.
    virtual QString zona(const TaFilaMensaje &fila, const QRect &rect, QPoint punto) const
    {
        (void)fila;
        (void)rect;
        (void)punto;
        return {};
    }
    // The row's size at `ancho` when the painter keeps it (the row laid out or measured before, as
    // it is now), without laying anything out; none otherwise.
    virtual std::optional<QSize> medirGuardado(const TaFilaMensaje &fila, int ancho) const
    {
        (void)fila;
        (void)ancho;
        return std::nullopt;
    }
    // The conversation the rows belong to: what a painter keeps for rows (layouts, images) is kept
    // per conversation, so opening one again finds its rows. `soltarConversacion` forgets what is
    // kept for one (left a while ago, or memory is short).
    virtual void fijarConversacion(const QString &id) { (void)id; }
    virtual void soltarConversacion(const QString &id) { (void)id; }
    // Conversation `id` was left: what is kept for it shrinks to what a return shows first, the
    // rows of keys `vuelta` (its last ones: a conversation opens at its end).
    virtual void dejarConversacion(const QString &id, const QStringList &vuelta)
    {
        (void)id;
        (void)vuelta;
    }
    // What the rows of every conversation share and no kept row uses any more goes (a while
    // after a conversation was left: the texts its scroll laid out).
    virtual void soltarSinUso() {}
    // The list is being scrolled, or stands still (a conversation just opened, or left alone a
    // while): a painter may keep rows as images only while they are painted again at new places.
    virtual void fijarEnMovimiento(bool moviendo) { (void)moviendo; }
    // The row's size for a row measured ahead of showing: what the painter lays out for it is
    // not kept (so it cannot push out what the rows on screen keep).
    virtual QSize medirDePaso(const TaFilaMensaje &fila, int ancho) const { return medir(fila, ancho); }
    // Where the row's bubble stands (rect: the row's rectangle), for what is drawn around it; empty
    // for painters that draw the whole row themselves.
    virtual QRectF burbuja(const TaFilaMensaje &fila, const QRect &rect) const
    {
        (void)fila;
        (void)rect;
        return {};
    }
};

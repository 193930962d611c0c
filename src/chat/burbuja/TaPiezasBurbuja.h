#pragma once
// The building blocks of a bubble's layout: laid-out texts, the painted things of a block built at
// its own origin and then placed, the colours one bubble's blocks read, and the blocks themselves
// (pills, quotes, cards, polls, media placeholders, linked messages). Used by TaDisenador only.
// GUI thread only.
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaMemoTextos.h"

#include <QFont>
#include <QPainterPath>
#include <QTextLayout>

#include <memory>
#include <optional>

namespace TaPiezasBurbuja {

// The laid-out texts and labels the blocks share (TaMemoTextos).
using TaMemoTextos::Texto;
using TaMemoTextos::disponer;
using TaMemoTextos::SinGuardarTextos;
using TaMemoTextos::textosGuardados;
using TaMemoTextos::olvidarTextos;
using TaMemoTextos::etiqueta;

// The outline a border `grosor` wide draws along `camino`. Made while laying out, so painting fills
// it instead of running the stroker on every frame.
QPainterPath contornoDe(const QPainterPath &camino, double grosor);

// What a block of the row paints, built at its own origin, then placed.
struct Obra {
    QList<TaTrazoBurbuja> trazos;
    QList<TaBloqueDiseno> bloques;
    QList<TaZonaDiseno> zonas;

    void forma(const QPainterPath &camino, const QBrush &relleno, const QColor &borde = {}, double grosor = 0)
    {
        TaTrazoBurbuja t;
        t.tipo = TaTrazoBurbuja::Tipo::forma;
        t.camino = camino;
        t.relleno = relleno;
        t.borde = borde;
        t.grosor = grosor;
        if (borde.isValid() && grosor > 0)
            t.contorno = contornoDe(camino, grosor);
        trazos << t;
    }
    // The same with the border's outline already made (bubble shapes: see contornoBurbuja).
    void formaConContorno(const QPainterPath &camino, const QBrush &relleno, const QColor &borde, double grosor,
                          const QPainterPath &contorno)
    {
        forma(camino, relleno);
        if (borde.isValid() && grosor > 0) {
            trazos.back().borde = borde;
            trazos.back().grosor = grosor;
            trazos.back().contorno = contorno;
        }
    }
    void texto(const Texto &tx, QPointF origen, const QColor &color)
    {
        TaTrazoBurbuja t;
        t.tipo = TaTrazoBurbuja::Tipo::texto;
        t.texto = tx.layout;
        t.origen = origen;
        t.color = color;
        trazos << t;
    }
    void simbolo(const QRectF &caja, const QString &nombre, double puntos, const QColor &color)
    {
        TaTrazoBurbuja t;
        t.tipo = TaTrazoBurbuja::Tipo::simbolo;
        t.caja = caja;
        t.simbolo = nombre;
        t.puntos = puntos;
        t.color = color;
        trazos << t;
    }
    void zona(const QString &nombre, const QRectF &r, const QString &ayuda = {})
    {
        zonas << TaZonaDiseno{nombre, r, ayuda};
    }
    void bloque(TaBloque tipo, const QRectF &r, const QStringList &textos)
    {
        bloques << TaBloqueDiseno{tipo, r, textos};
    }

    // Adds `otra` moved by `d`.
    // The same taking `otra`'s things: its shapes are moved in place, not copied to be moved (a
    // copied path shares its points, and moving it copied them all; a bubble's pieces are put
    // together three levels deep).
    void poner(Obra &&otra, QPointF d)
    {
        trazos.reserve(trazos.size() + otra.trazos.size());
        for (TaTrazoBurbuja &t : otra.trazos) {
            t.camino.translate(d);
            t.contorno.translate(d);
            t.origen += d;
            t.caja.translate(d);
            trazos << std::move(t);
        }
        for (TaBloqueDiseno &b : otra.bloques) {
            b.rect.translate(d);
            bloques << std::move(b);
        }
        for (TaZonaDiseno &z : otra.zonas) {
            z.rect.translate(d);
            zonas << std::move(z);
        }
        otra = {};
    }
    void poner(const Obra &otra, QPointF d)
    {
        for (TaTrazoBurbuja t : otra.trazos) {
            t.camino.translate(d);
            t.contorno.translate(d);
            t.origen += d;
            t.caja.translate(d);
            trazos << t;
        }
        for (TaBloqueDiseno b : otra.bloques) {
            b.rect.translate(d);
            bloques << b;
        }
        for (TaZonaDiseno z : otra.zonas) {
            z.rect.translate(d);
            zonas << z;
        }
    }
};

// A block of the content column: what it draws at its own origin and its size.
struct Pieza {
    Obra obra;
    QSizeF tamano;
};

// Everything the blocks of one bubble read.
struct Tinta {
    bool claro = false;
    bool tarjeta = false;
    bool oscuro = false;
    QColor tinta;       // main text
    QColor tinta2;      // secondary text
    QColor acento;      // the company accent
    QColor tinteAcento; // its tint
    QColor gris;        // the secondary grey
    QColor interior;    // inner backgrounds: white 0.16 on claro, else the tint
};

// White at opacity `a`.
QColor blanco(double a);
QColor resolver(const TaColor &c, bool oscuro);

// A card kind's colour, name ("Tarea", "Encuesta"…) and symbol.
TaColor colorDeTarjeta(const QString &clave);
QString nombreDeTarjeta(const QString &clave);
QString simboloDeTarjeta(const QString &clave);
// What a record kind the message was turned into is called, its symbol and colour, for the
// converted badge: "Compromiso", "Decisión", "Recordatorio", "Solicitud", "Encuesta", "Evento",
// and "Tarea" for any other kind (tasks, the empty kind).
struct TaMetaRegistro {
    QString titulo;
    QString simbolo;
    TaColor color;
};
TaMetaRegistro metaRegistroChat(const QString &clave);

QString fechaCorta(const QDateTime &d); // "19 dic, 21:00"
QString tamanoArchivo(qint64 bytes);    // "2,3 MB"; empty for none

// A bar and a title over a detail on an inner background (quotes, story replies, linked messages),
// with a 30 × 40 thumbnail of `miniatura`'s colour when given, and the picture `fotoMiniatura` over
// it.
Pieza barraConLineas(const Tinta &ti, double ancho, const QString &titulo, const QString &detalle,
                     std::optional<QColor> miniatura, const QString &fotoMiniatura = {});
// A capsule with a leading symbol, a one-line label and an optional trailing symbol.
Pieza pastilla(const QString &simbolo, const QString &texto, double puntos, QFont::Weight peso, const QColor &tinta,
               const QBrush &fondo, const QColor &borde, double padH, double alto, double anchoMax,
               const QString &simboloFinal = {});

// The content blocks.
Pieza encuesta(const Mensaje &m, const Tinta &ti, double ancho);
Pieza tarjeta(const Mensaje &m, const QString &clave, const Tinta &ti, double ancho); // record, event, poll
// The media part (TaMediaBurbuja::elegir): its size, zones ("media:abrir", "media:foto:<i>",
// "media:reproducir", "media:onda", "media:velocidad", "media:mapa", "media:contacto",
// "media:noEstaAqui") and what it paints; empty for kinds without media.
Pieza media(const Mensaje &m, const Tinta &ti, double ancho, const TaEstadoVoz &voz = {});
// A remote picture at `url` filling `caja` (cropped), drawn by the media blocks from the app's own
// storage only (any other address keeps the placeholder): story thumbnails, shared posts.
void fotoEn(Obra &obra, const QString &url, const QRectF &caja, const Tinta &ti);
Pieza refMensaje(const TaRefMensaje &ref, const std::optional<TaRefMensajeInfo> &info, const Tinta &ti, double ancho);

// The bubble's shape: corners of 16, the author's top corner 4 when the row starts a run.
QPainterPath formaBurbuja(const QRectF &r, bool mio, bool mostrarNombre);
// The border `grosor` wide along formaBurbuja(r, …): the ring between the shape grown and shrunk by
// half of it. Much cheaper than stroking the path, and the same to the eye for thin borders.
QPainterPath contornoBurbuja(const QRectF &r, bool mio, bool mostrarNombre, double grosor);
// A row that is one centred pill (day separator, unread divider, buzz).
TaDisenoBurbuja filaPastilla(TaBloque tipo, const Pieza &pill, double ancho, double padV, const QStringList &textos);

} // namespace TaPiezasBurbuja

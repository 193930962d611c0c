/*
 * Turns one row of a conversation into a finished layout: strokes to paint, named zones that
 * answer the pointer, text blocks and a total size. Day separators, unread dividers and uploads
 * are laid out whole and returned first. A message is then read through a copy without outside
 * pictures, and its content is built as a column of pieces, each at its own origin. The column and
 * footer sizes give the bubble its size; the bubble is drawn, the pieces are placed inside it, and
 * badges, reactions, footers and avatar are hung around it. Later parts depend on the running
 * bottom edge, so their order matters.
 */
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "chat/voz/AccionesDetectadas.h"
#include "chat/voz/PiezaResumenVoz.h"

#include "chat/burbuja/TaPiezasBurbuja.h"

#include "chat/TaBurbujaLayout.h"
#include "chat/TaMemoTextoRico.h"
#include "chat/burbuja/TaMenuBurbuja.h"
#include "chat/hojas/PiezaCierreTarjeta.h"
#include "media/visor/TaFiltroURL.h"
#include "model/chats/FechasChat.h"
#include "model/chats/FuncionesComunes.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaGrafemas.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/texto/TaMotorFormato.h"
#include "theme/color/TaPintura.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QLocale>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <unicode/uchar.h>

using namespace TaBurbujaMedidas;
using namespace TaPiezasBurbuja;

// ---- The row's layout ----

namespace {

// Rows that are not messages: day separators, the unread divider, uploads in progress.
std::optional<TaDisenoBurbuja> filaSinMensaje(const TaFilaMensaje &fila, const TaContextoBurbuja &ctx, double ancho)
{
    // Colours are resolved here for the light or dark theme and stored in the strokes as plain
    // colours. A layout therefore belongs to one value of `ctx.oscuro` and has to be built again
    // when that changes.
    const bool os = ctx.oscuro;
    const QColor gris = resolver(TaColor::etiqueta2(), os);
    const QColor superficie = resolver(TaColor::superficie(), os);
    const QColor separador = resolver(TaColor::separador(), os);
    switch (fila.tipo) {
    case TaFilaMensaje::Tipo::separadorDia: {
        const Pieza p = pastilla({}, fila.texto, 11, QFont::DemiBold, gris, superficie, separador, 10, 22, ancho);
        return filaPastilla(TaBloque::separadorDia, p, ancho, 8, {fila.texto});
    }
    case TaFilaMensaje::Tipo::divisorNoLeidos: {
        const TaColor verde = TaColor::verde();
        // A divider without a text of its own gets the default one, and that same string goes to
        // the block, so what is reported as text is what is painted.
        const QString t = fila.texto.isEmpty() ? QStringLiteral("Mensajes no leídos") : fila.texto;
        const Pieza p =
            pastilla(QStringLiteral("arrow.down"), t, 11, QFont::DemiBold, resolver(TaColor::textoBadge(verde), os),
                     resolver(TaColor::tinte(verde), os), {}, 10, 22, ancho);
        return filaPastilla(TaBloque::divisorNoLeidos, p, ancho, 6, {t});
    }
    case TaFilaMensaje::Tipo::subida: {
        // An upload of the user's: against the trailing edge, 168 to 320 wide, in the company's
        // solid colour (red once it failed); the file's tile, its name and status line, then the
        // progress with its percentage and the cancel button, or "No se envió" with "Reintentar"
        // (when it may) and "Descartar".
        TaDisenoBurbuja d;
        const double w = std::clamp(anchoMax(ancho, false), 168.0, 320.0);
        const double dentro = w - 2 * 9;
        // The texts start after the left inset, the 46-point tile and a gap: 9 + 46 + 9 = 64. With
        // the inset of 9 on the right, a bubble 320 wide leaves them 247, and one of 168 leaves
        // 95.
        const double xTextos = 9 + 46 + 9;
        const Texto tn = etiqueta(fila.texto, 11, QFont::Medium, w - xTextos - 9);
        const Texto td = etiqueta(fila.detalle, 10, QFont::Normal, w - xTextos - 9, 0);
        // The header is as high as the taller of the tile and the two texts with 1 point between
        // them. Texts 14 and 12 high take 27, so the header stays at 46 and `yTextos` centres them
        // at 9 + 9.5 = 18.5.
        const double altoCab = std::max(46.0, tn.tamano.height() + 1 + td.tamano.height());
        // Two drawings are needed because the background must be painted first, yet its height is
        // known only after the contents are laid out. The contents gather in `f`, and go into `o`
        // after the background.
        Obra o;
        Obra f;   // the bubble's inside, from its top left corner
        // The tile: the thumbnail filling it, else the kind's symbol on white at 0.16.
        const QRectF tile(9, 9, 46, 46);
        // With a thumbnail nothing is drawn for the tile here. The picture is added at the end,
        // straight in the row's coordinates, because its brush is positioned by a transform of its
        // own.
        if (fila.miniatura.isNull()) {
            f.forma(TaPintura::redondeado(tile, 10), blanco(0.16), blanco(0.22), 0.5);
            f.simbolo(tile, fila.simbolo.isEmpty() ? QStringLiteral("doc.fill") : fila.simbolo, 20, Qt::white);
        }
        const double yTextos = 9 + (altoCab - (tn.tamano.height() + 1 + td.tamano.height())) / 2;
        f.texto(tn, QPointF(xTextos, yTextos), Qt::white);
        f.texto(td, QPointF(xTextos, yTextos + tn.tamano.height() + 1), blanco(0.78));
        double y = 9 + altoCab + 7;
        QStringList textos{fila.texto};
        if (!fila.detalle.isEmpty())
            textos << fila.detalle;
        if (!fila.fallo) {
            // An upload that has not reported progress counts as 0, and values outside 0 to 1 are
            // brought back into it. The percentage is rounded down, so 0.996 reads "99 %" and "100
            // %" waits for the full value.
            const double p = std::clamp(fila.progreso.value_or(0.0), 0.0, 1.0);
            const QString pct = QStringLiteral("%1 %").arg(int(std::floor(p * 100)));
            const Texto tp = etiqueta(pct, 10, QFont::Normal, dentro);
            const double lado = 16;
            const double alto = std::max(lado, tp.tamano.height());
            // The progress row is laid out from right to left: button, percentage, then the rail
            // in what remains. In a bubble 320 wide the button starts at 9 + 302 - 16 = 295. A
            // percentage 24 wide starts at 263, and the rail runs from 9 to 255. The rail's width
            // stops at 0 when there is no room, so it never turns negative.
            const QRectF boton(9 + dentro - lado, y + (alto - lado) / 2, lado, lado);
            const double xPct = boton.left() - 8 - tp.tamano.width();
            const QRectF riel(9, y + alto / 2 - 2, std::max(0.0, xPct - 8 - 9), 4);
            f.forma(TaPintura::capsula(riel), blanco(0.3));
            // At zero progress no fill is drawn, which avoids a capsule without width.
            if (p > 0)
                f.forma(TaPintura::capsula(QRectF(riel.topLeft(), QSizeF(riel.width() * p, 4))), Qt::white);
            f.texto(tp, QPointF(xPct, y + (alto - tp.tamano.height()) / 2), blanco(0.78));
            f.simbolo(boton, QStringLiteral("xmark.circle.fill"), 12, blanco(0.78));
            f.zona(QStringLiteral("subida:cancelar"), taGolpeMinimo(boton), QStringLiteral("Cancelar el envío"));
            textos << pct;
            y += alto;
        } else {
            const QString aviso = QStringLiteral("No se envió");
            const Texto ta = etiqueta(aviso, 10, QFont::DemiBold, dentro);
            const double alto = std::max(20.0, ta.tamano.height());
            f.simbolo(QRectF(9, y + (alto - 12) / 2, 12, 12), QStringLiteral("exclamationmark.triangle.fill"), 10, Qt::white);
            f.texto(ta, QPointF(9 + 12 + 4, y + (alto - ta.tamano.height()) / 2), Qt::white);
            textos << aviso;
            // `x` is the right edge still free. "Descartar" takes its place first and "Reintentar"
            // goes to its left, so "Descartar" stays in the same spot whether or not a retry is
            // offered.
            double x = 9 + dentro;
            const Texto tdesc = etiqueta(QStringLiteral("Descartar"), 10, QFont::Normal, dentro);
            const QRectF descartar(x - tdesc.tamano.width(), y, tdesc.tamano.width(), alto);
            f.texto(tdesc, QPointF(descartar.left(), y + (alto - tdesc.tamano.height()) / 2), blanco(0.9));
            f.zona(QStringLiteral("subida:descartar"), taGolpeMinimo(descartar),
                   QStringLiteral("Quitar este adjunto sin enviarlo"));
            x = descartar.left() - 6.08;
            if (fila.reintentable) {
                const Texto tr = etiqueta(QStringLiteral("Reintentar"), 10, QFont::DemiBold, dentro);
                const QRectF reintentar(x - tr.tamano.width() - 16, y, tr.tamano.width() + 16, 20);
                f.forma(TaPintura::capsula(reintentar), blanco(0.22));
                f.texto(tr, QPointF(reintentar.left() + 8, y + (20 - tr.tamano.height()) / 2), Qt::white);
                f.zona(QStringLiteral("subida:reintentar"), taGolpeMinimo(reintentar),
                       QStringLiteral("Volver a intentar el envío"));
                textos << QStringLiteral("Reintentar");
            }
            textos << QStringLiteral("Descartar");
            y += alto;
        }
        // `y` now holds the bottom of the last line, so the bubble's height is that plus the lower
        // inset of 9. The rectangle starts 2 below the row's top, and the row ends 2 below the
        // rectangle.
        const QRectF r(ancho - kMargenFila - w, 2, w, y + 9);
        const TaColor rojo = taProfundizaParaBlanco(TaColor::rojo(), 4.5);
        o.forma(TaPintura::redondeado(r, 16), resolver(fila.fallo ? rojo : TaColor::marcaSolida(ctx.colorMarca), os));
        o.poner(f, r.topLeft());
        if (!fila.miniatura.isNull()) {
            // Filled like a photo: the picture covers the tile, centred.
            const QRectF caja = tile.translated(r.topLeft());
            const QSizeF s = fila.miniatura.size();
            // The larger of the two ratios makes the picture cover the tile in both directions. A
            // thumbnail of 92 by 184 gives max(0.5, 0.25) = 0.5: it is painted 46 by 92, and the
            // rounded tile cuts 23 points above and 23 below. The transform scales first and then
            // moves the picture so that both centres meet.
            const double k = std::max(caja.width() / s.width(), caja.height() / s.height());
            QBrush pincel(fila.miniatura);
            pincel.setTransform(QTransform::fromTranslate(caja.center().x() - s.width() * k / 2,
                                                          caja.center().y() - s.height() * k / 2)
                                    .scale(k, k));
            o.forma(TaPintura::redondeado(caja, 10), pincel, blanco(0.22), 0.5);
        }
        d.trazos = o.trazos;
        d.zonas = o.zonas;
        d.bloques << TaBloqueDiseno{TaBloque::subida, r, textos};
        d.burbuja = r;
        d.mio = true;
        d.tamano = QSizeF(ancho, r.bottom() + 2);
        return d;
    }
    case TaFilaMensaje::Tipo::mensaje:
        break;
    }
    // A message row gives no layout here, which tells `disenar` to go on with the bubble.
    return std::nullopt;
}

// The footer row: forwarded, edited, voice time, time, receipts (the receipt's place is kept while
// the message is not on the server; `esperando`: it holds a clock, the service cannot be reached).
Pieza pieDeBurbuja(const Mensaje &m, const Tinta &ti, double W, const QString &tiempoVoz,
                   const std::optional<TaRecibo> &recibo, bool os, bool esperando)
{
    Pieza pie;
    double x = 0, h = 0;
    QStringList textos;
    // Appends one text and leaves `x` where the next item starts: after the text's width, the
    // extra gap asked for and the usual 4. Each text may take the whole of `W`, not what is left
    // of it, so the finished row can be wider than `W`; `disenar` takes the footer's width as a
    // lower bound for the bubble.
    auto agregarTexto = [&](const QString &s, bool italica, double despues) {
        const Texto tx = etiqueta(s, 10, QFont::Normal, W, 1, italica);
        pie.obra.texto(tx, QPointF(x, 0), ti.tinta2);
        x += tx.tamano.width() + despues + 4;
        h = std::max(h, tx.tamano.height());
        textos << s;
    };
    if (m.reenviado) {
        const double lado = TaPintura::ladoSimbolo(10);
        pie.obra.simbolo(QRectF(x, 1, lado, lado), QStringLiteral("arrowshape.turn.up.right"), 10, ti.tinta2);
        x += lado + 2;
        agregarTexto(QStringLiteral("Reenviado"), true, 4);
    }
    if (m.editado)
        agregarTexto(QStringLiteral("editado"), false, 0);
    const QString voz = taTiempoVoz(m, tiempoVoz);
    if (!voz.isEmpty()) {
        agregarTexto(voz, false, 2);
    }
    if (m.ts) {
        agregarTexto(fmtHoraMensaje(*m.ts), false, 0);
    }
    // There are three cases. No receipt at all takes no room. `ninguno` takes the 14-point box but
    // draws no check mark, so the footer keeps its width when the receipt arrives. Any other value
    // draws its check marks in that same box.
    if (recibo) {
        const double lado = 14;
        const QRectF caja(x, 0, lado, std::max(h, 12.0));
        if (*recibo != TaRecibo::ninguno) {
            const QColor c =
                *recibo == TaRecibo::leido ? resolver(TaColor::celeste(), os) : blanco(0.7);
            if (*recibo == TaRecibo::enviado) {
                pie.obra.simbolo(caja, QStringLiteral("checkmark"), 8, c);
            } else {
                // Received and read both use two check marks, moved 3 left and 2 right so they
                // overlap 5 points apart. Only the colour set above tells the two apart.
                pie.obra.simbolo(caja.translated(-3, 0), QStringLiteral("checkmark"), 8, c);
                pie.obra.simbolo(caja.translated(2, 0), QStringLiteral("checkmark"), 8, c);
            }
        }
        // The clock shares the box with the check marks. They do not collide because `disenar`
        // asks for it only while the receipt is `ninguno`.
        if (esperando)
            pie.obra.simbolo(caja, QStringLiteral("clock"), 8, blanco(0.7));
        // This local string hides the function `etiqueta` until the end of the block, so a text
        // can't be laid out with that function below this line. It stays empty for a message that
        // is neither sent nor waiting, and then no zone with a tooltip is added.
        const QString etiqueta = *recibo == TaRecibo::enviado    ? QStringLiteral("Enviado")
                                 : *recibo == TaRecibo::recibido ? QStringLiteral("Recibido")
                                 : *recibo == TaRecibo::leido    ? QStringLiteral("Leído")
                                 : esperando                     ? QStringLiteral("Esperando conexión")
                                                                 : QString();
        pie.obra.bloque(TaBloque::recibo, caja, {etiqueta});
        if (!etiqueta.isEmpty())
            pie.obra.zona(QStringLiteral("recibo"), caja, etiqueta);
        x += lado + 4;
        h = std::max(h, caja.height());
    }
    // Each item left a gap of 4 after it, and the last one is taken off here. With no items `x` is
    // 0 and the maximum keeps the width from becoming -4; the empty size then tells `disenar` to
    // place no footer.
    pie.tamano = QSizeF(std::max(0.0, x - 4), h);
    pie.obra.bloque(TaBloque::pie, QRectF(QPointF(), pie.tamano), textos);
    return pie;
}

// Pictures show only from the app's own storage: a picture or album photo at any other address
// shows as a link to it, under the caption, and is never fetched. None when there is nothing to
// change.
std::optional<Mensaje> conImagenesPropias(const Mensaje &m)
{
    // An address counts as outside when it is not empty, is not a local file and
    // `TaFiltroURL::archivo` does not accept it. An empty address is left alone, so a picture that
    // has none yet is not turned into a link.
    const auto ajena = [](const QString &url) {
        return !url.isEmpty() && !QUrl(url).isLocalFile() && !TaFiltroURL::archivo(url);
    };
    QStringList enlaces;
    if (m.tipo == QLatin1String("imagen") && ajena(m.url))
        enlaces << m.url;
    if (m.tipo == QLatin1String("galeria"))
        for (const QString &u : m.imagenes)
            if (ajena(u))
                enlaces << u;
    // The usual message leaves here without being copied, and the caller keeps using the original.
    if (enlaces.isEmpty())
        return std::nullopt;
    Mensaje r = m;
    // A single picture becomes a text message, since nothing is left to show as a picture. An
    // album loses only its outside photos: of three with one outside, two stay as an album and one
    // link is added. It becomes text once no photo is left.
    if (r.tipo == QLatin1String("imagen")) {
        r.url.clear();
        r.tipo = QStringLiteral("texto");
    } else {
        r.imagenes.removeIf(ajena);
        if (r.imagenes.isEmpty())
            r.tipo = QStringLiteral("texto");
    }
    // Links are appended one per line after the caption, without a leading line break when the
    // caption is empty. They then pass through the ordinary text block in `columna`.
    for (const QString &u : std::as_const(enlaces))
        r.texto += (r.texto.isEmpty() ? QString() : QStringLiteral("\n")) + u;
    return r;
}

// `rico` cut to its first `largo` UTF-16 units (never inside a character) and "…": the runs that
// reach past the cut end there, links keeping their whole address.
void recortarRico(TaMotorFormato::TaTextoRico &rico, int largo)
{
    // One unit past the cut is included so that a character lying across it can be recognised.
    // With a cut at 10 and an emoji in units 9 and 10, the position is not the start of a
    // character, and the cut moves back to 9.
    const TaGrafemas grafemas(QStringView(rico.texto).left(largo + 1));
    int corte = largo;
    if (grafemas.deUtf16(corte) == std::nullopt)
        corte = grafemas.aUtf16(std::max(0, grafemas.caracterEn(corte)));
    rico.texto.truncate(corte);
    // Removing from the back relies on the runs being in text order. The last run left is then
    // made to end at the cut, which expects that it reached that far.
    while (!rico.runs.isEmpty() && rico.runs.back().inicio >= corte)
        rico.runs.removeLast();
    if (!rico.runs.isEmpty())
        rico.runs.back().largo = corte - rico.runs.back().inicio;
    rico.texto += QStringLiteral("…");
    // The ellipsis takes the format of the run before it unless that run is a link. A link stays
    // at its own characters, so the added mark is not part of what can be clicked.
    if (!rico.runs.isEmpty() && rico.runs.back().enlace.isEmpty())
        rico.runs.back().largo += 1;
}

// The content column, top to bottom, each block at its own origin.
QList<Pieza> columna(const Mensaje &m, const TaContextoBurbuja &ctx, const Tinta &ti, double W, bool mostrarNombre,
                     const TaEstadoFila &estado, const std::optional<TaRefMensajeInfo> &previa)
{
    const bool os = ctx.oscuro;
    // The empty id is ruled out first: with no user id known, a message without an author would
    // otherwise match it and be laid out as the user's own.
    const bool mio = !m.miUid.isEmpty() && m.autorUid == m.miUid;
    const QString clave = m.claveCard();
    const bool esTarjeta = !clave.isEmpty();
    const QColor &acento = ti.acento;
    QList<Pieza> piezas;
    if (mostrarNombre && ctx.esGrupo && !mio) {
        Pieza p;
        const QString nombre = m.autorNombre;
        const TaColor paleta[] = {TaColor::deArgb(0xFFE0533D), TaColor::deArgb(0xFF2BAE66),
                                  TaColor::deArgb(0xFF8E44AD), TaColor::deArgb(0xFFF39C12),
                                  TaColor::deArgb(0xFF16A2B8), TaColor::deArgb(0xFFD81B60)};
        // The colour comes from a hash of the name, or of the author's id when there is no name,
        // so one author keeps one colour from row to row. The cast to unsigned before `% 6` keeps
        // the index between 0 and 5 even for a negative hash. On a card the name is white instead.
        const QString semilla = !nombre.isEmpty() ? nombre : m.autorUid;
        const QColor color =
            esTarjeta ? Qt::white : resolver(TaColor::textoBadge(paleta[(unsigned(taHashEstable(semilla))) % 6u]), os);
        const Texto t = etiqueta(nombre, 10, QFont::Bold, W);
        p.obra.texto(t, {}, color);
        p.tamano = t.tamano;
        p.obra.bloque(TaBloque::nombre, QRectF(QPointF(), p.tamano), {nombre});
        piezas << p;
    }
    if (m.cita) {
        const QString autor = m.cita->autor.isEmpty() ? QStringLiteral("Mensaje") : m.cita->autor;
        // Format marks are removed from the quoted text before it is shown. The zone that leads to
        // the original carries its id in its name, so a quote without an id is drawn but gets no
        // zone.
        const QString texto = TaMotorFormato::plano(m.cita->texto);
        Pieza p = barraConLineas(ti, W, autor, texto, std::nullopt);
        if (!m.cita->id.isEmpty())
            p.obra.zona(QStringLiteral("cita:") + m.cita->id, QRectF(QPointF(), p.tamano),
                        QStringLiteral("Ir al mensaje original"));
        p.obra.bloque(TaBloque::cita, QRectF(QPointF(), p.tamano), {autor, texto});
        piezas << p;
    }
    if (m.respHistoria) {
        // The wording depends on who wrote this message, not on who owns the story: the user's own
        // reply says "Respondiste", anyone else's says "Respondió".
        const QString titulo =
            mio ? QStringLiteral("Respondiste a su historia") : QStringLiteral("Respondió a tu historia");
        // The story's colour (opaque, its low 24 bits), or the accent's tint when it has none; its
        // picture over it once loaded.
        const QColor fondo = (m.respHistoria->bg & 0xFFFFFF) != 0
                                 ? taQColor(0xFF000000u | (quint32(m.respHistoria->bg) & 0xFFFFFFu))
                                 : ti.tinteAcento;
        // Only the low 24 bits decide whether the story has a colour, so pure black counts as none
        // and gets the tint. For any other value the top byte is replaced, which makes the colour
        // opaque whatever alpha was stored.
        Pieza p = barraConLineas(ti, W, titulo, m.respHistoria->texto, fondo, m.respHistoria->preview);
        p.obra.bloque(TaBloque::historia, QRectF(QPointF(), p.tamano), {titulo, m.respHistoria->texto});
        piezas << p;
    }
    if (m.tipo == QLatin1String("post")) {
        Pieza p;
        const double w = std::min(W, 260.0);
        double y = 8;
        const QString cab =
            m.postAutor.isEmpty() ? QStringLiteral("Publicación") : QStringLiteral("Publicación · ") + m.postAutor;
        // The header: the megaphone, "Publicación" and the author.
        const double ladoCab = TaPintura::ladoSimbolo(10);
        const Texto tc = etiqueta(cab, 10, QFont::Bold, w - 16 - ladoCab - 4);
        // The card's contents are gathered apart because its background needs the final height and
        // must lie under them. The background is drawn into `p` at the end, and this drawing goes
        // on top.
        Obra dentro;
        const QColor tintaCab = ti.claro ? QColor(Qt::white) : acento;
        dentro.simbolo(QRectF(8, y + (tc.tamano.height() - ladoCab) / 2, ladoCab, ladoCab), QStringLiteral("megaphone.fill"),
                       10, tintaCab);
        dentro.texto(tc, QPointF(8 + ladoCab + 4, y), tintaCab);
        y += std::max(tc.tamano.height(), ladoCab) + 4;
        // The post's picture: at most 240 wide, 90 to 140 high, over the tint while it loads.
        if (!m.postImagen.isEmpty() && QUrl(m.postImagen).isValid()) {
            // The height follows 16:9 of the inner width within its limits. A card 260 wide gives
            // 244 * 9 / 16 = 137.25, which is kept; one 160 wide gives 81, which is raised to 90.
            // The space is taken whether or not the picture has loaded, so the card does not
            // change height when it does.
            const QRectF caja(8, y, std::min(240.0, w - 16), std::clamp((w - 16) * 9 / 16, 90.0, 140.0));
            dentro.forma(TaPintura::redondeado(caja, 8), ti.claro ? blanco(0.2) : ti.tinteAcento);
            fotoEn(dentro, m.postImagen, caja, ti);
            y += caja.height() + 4;
        }
        const QString texto = TaMotorFormato::plano(m.texto);
        if (!texto.isEmpty()) {
            const Texto tt = disponer(texto, TaPintura::fuente(11), w - 16, 4);
            dentro.texto(tt, QPointF(8, y), ti.tinta);
            y += tt.tamano.height() + 4;
        }
        const QString pista = QStringLiteral("Tocar para abrirla");
        const Texto tp = etiqueta(pista, 10, QFont::Normal, w - 16);
        dentro.texto(tp, QPointF(8, y), ti.tinta2);
        y += tp.tamano.height();
        y += 8;
        p.obra.forma(TaPintura::redondeado(QRectF(0, 0, w, y), 8), ti.interior);
        p.obra.poner(std::move(dentro), {});
        p.tamano = QSizeF(w, y);
        // "Tocar para abrirla": the card opens the post in the feed.
        p.obra.zona(QStringLiteral("post"), QRectF(QPointF(), p.tamano), QStringLiteral("Abrir la publicación en el feed"));
        p.obra.bloque(TaBloque::post, QRectF(QPointF(), p.tamano), {cab, texto, pista});
        piezas << p;
    }
    // The preview is looked up before the layout starts and is handed in. A reference whose
    // message was not found still gets its piece, with no preview in it.
    if (const std::optional<TaRefMensaje> ref = TaRefMensaje::en(m.texto))
        piezas << refMensaje(*ref, previa, ti, W);
    if (esTarjeta) {
        piezas << tarjeta(m, clave, ti, W);
        if (estado.cierre.tipo != TaCierreTarjeta::Tipo::nada)
            piezas << cierreTarjeta(estado.cierre, ti, W); // chat/hojas/PiezaCierreTarjeta
    }
    {
        // `media` may return a piece without size. It is left out because `disenar` adds 5 points
        // between pieces, and an empty one would show as a double gap.
        Pieza p = media(m, ti, W, estado.voz);
        if (!p.tamano.isEmpty())
            piezas << p;
    }
    if (m.badgeConvertido()) {
        // The kind's symbol and name, in the kind's colour (white on a strong bubble).
        const TaMetaRegistro meta = metaRegistroChat(m.registroTipo);
        const QColor tinta = ti.claro ? QColor(Qt::white) : resolver(TaColor::textoBadge(meta.color), os);
        const QColor fondo = ti.claro ? blanco(0.2) : resolver(TaColor::tinte(meta.color), os);
        Pieza p = pastilla(meta.simbolo, meta.titulo, 10, QFont::Bold, tinta, fondo, {}, 8,
                           std::max(TaPintura::ladoSimbolo(10), 12.0) + 6, W);
        p.obra.bloque(TaBloque::convertido, QRectF(QPointF(), p.tamano), {meta.titulo, meta.simbolo});
        piezas << p;
    }
    // The message reference has its own piece above, so its link is taken out of the text; a
    // message that was nothing but that link adds no text block. Cards are built by `tarjeta`, and
    // a post has already shown its text inside its card, so both are skipped here.
    const QString t = TaRefMensaje::sinEnlace(m.texto);
    if (!t.isEmpty() && !esTarjeta && m.tipo != QLatin1String("post")) {
        // Through the shared memo of rendered texts: bold, links, mentions and "# " titles, each
        // text interpreted once per tint.
        const TaTintaTextoChat tinta =
            ti.claro ? TaTintaTextoChat::deClara()
                     : TaTintaTextoChat::deMarca(ctx.colorMarca ? std::optional<qint64>(*ctx.colorMarca) : std::nullopt);
        // This is a copy of the memo's entry, so cutting it below does not shorten the text for
        // other rows that share it.
        TaMotorFormato::TaTextoRico rico = TaMemoTextoRico::compartida().rico(t, tinta);
        // The cut is found in the rendered text, not in the written one, because the runs count
        // their positions there. `plegable` stays true when the text is open, since "Ver menos"
        // must still be offered.
        const std::optional<int> corte = cortePlegado(rico.texto);
        const bool plegable = corte.has_value();
        if (plegable && !estado.textoAbierto)
            recortarRico(rico, *corte);
        const Texto tx = disponer(rico.texto, TaPintura::fuente(13), W, 0, rico.formatos(os));
        Pieza p;
        p.obra.texto(tx, {}, ti.tinta);
        p.tamano = tx.tamano;
        p.obra.zona(QStringLiteral("texto"), QRectF(QPointF(), p.tamano));
        // Links answer where their characters were laid out, line by line. Runs and lines both go
        // in text order, so each line is visited once per run that reaches it; the zones of one link
        // share its name and tooltip (a long address is not copied for every line it takes).
        const QList<TaTextoDispuesto::Linea> &lineas = tx.layout->lineas();
        // The first line that the current run can reach. It only moves forward, because a later
        // run never starts on an earlier line. With lines of 10 characters, a link from 8 to 23
        // gets three zones: 8 to 10, 10 to 20 and 20 to 23. A next link at 25 starts its search at
        // the third line.
        int primera = 0;
        for (const TaMotorFormato::TaRunFormato &run : std::as_const(rico.runs)) {
            if (run.enlace.isEmpty())
                continue;
            const int finRun = run.inicio + run.largo;
            while (primera < lineas.size() && lineas[primera].inicio + lineas[primera].largo <= run.inicio)
                ++primera;
            const QString url = run.enlace.toString();
            // A link whose text could mislead opens only after asking (the list's "enlaceDudoso:").
            const QString nombre = (run.dudoso ? QStringLiteral("enlaceDudoso:") : QStringLiteral("enlace:")) + url;
            // Only the tooltip is shortened. The zone's name keeps the whole address.
            const QString ayuda = url.size() > kAyudaEnlace ? url.left(kAyudaEnlace) + QStringLiteral("…") : url;
            for (int i = primera; i < lineas.size() && lineas[i].inicio < finRun; ++i) {
                const TaTextoDispuesto::Linea &linea = lineas[i];
                const int a = std::max(run.inicio, linea.inicio);
                const int b = std::min(finRun, linea.inicio + linea.largo);
                if (a >= b)
                    continue;
                // In text that runs from right to left the end of the piece lies left of its
                // start. Taking the smaller x and the absolute difference gives a proper rectangle
                // in both directions.
                const double x1 = tx.layout->xEn(i, a), x2 = tx.layout->xEn(i, b);
                p.obra.zona(nombre, QRectF(std::min(x1, x2), linea.y, std::abs(x2 - x1), linea.alto), ayuda);
            }
        }
        QStringList textos{rico.texto};
        if (plegable) {
            // "Ver más" / "Ver menos" under the text, as under a long transcription.
            const QString mas = estado.textoAbierto ? QStringLiteral("Ver menos") : QStringLiteral("Ver más");
            const Texto tm = etiqueta(mas, 10, QFont::DemiBold, W);
            const double h = p.tamano.height();
            p.obra.texto(tm, QPointF(0, h + 2 + 3), estado.textoAbierto ? ti.tinta2 : (ti.claro ? ti.tinta : acento));
            // The button starts 2 below the text and is 6 higher than its label, which is drawn 3
            // inside it. The piece grows to the button's bottom and to at least its width, so the
            // column leaves room for it.
            const QRectF boton(0, h + 2, tm.tamano.width(), tm.tamano.height() + 6);
            p.obra.zona(QStringLiteral("verMas"), taGolpeMinimo(boton),
                        estado.textoAbierto ? QStringLiteral("Plegar el mensaje")
                                            : QStringLiteral("Ver el mensaje completo"));
            p.tamano = QSizeF(std::max(p.tamano.width(), boton.width()), boton.bottom());
            textos << mas;
        }
        p.obra.bloque(TaBloque::texto, QRectF(QPointF(), p.tamano), textos);
        piezas << p;
    }
    if (!m.transcripcion.isEmpty()) {
        // Length is counted in visible characters, not in UTF-16 units, so an emoji made of
        // several units counts once. A long transcription shows two lines until it is opened; a
        // short one is shown whole and gets no button.
        const bool largo = TaGrafemas(m.transcripcion).cantidad() > kTextoLargo;
        QColor c = ti.tinta;
        c.setAlphaF(0.72f);
        const Texto tx =
            disponer(m.transcripcion, TaPintura::fuente(13), W, largo && !estado.transcripcionAbierta ? 2 : 0);
        Pieza p;
        p.obra.texto(tx, QPointF(0, 1), c);
        double h = 1 + tx.tamano.height();
        double w = tx.tamano.width();
        QStringList textos{m.transcripcion};
        if (largo) {
            const QString mas = estado.transcripcionAbierta ? QStringLiteral("Ver menos") : QStringLiteral("Ver más");
            const Texto tm = etiqueta(mas, 10, QFont::DemiBold, W);
            p.obra.texto(tm, QPointF(0, h + 2 + 3), c);
            const QRectF boton(0, h + 2, tm.tamano.width(), tm.tamano.height() + 6);
            p.obra.zona(QStringLiteral("transcripcion"), taGolpeMinimo(boton),
                        estado.transcripcionAbierta ? QStringLiteral("Plegar la transcripción")
                                                    : QStringLiteral("Ver la transcripción completa"));
            h = boton.bottom();
            w = std::max(w, boton.width());
            textos << mas;
        }
        p.tamano = QSizeF(w, h);
        p.obra.bloque(TaBloque::transcripcion, QRectF(QPointF(), p.tamano), textos);
        piezas << p;
    }
    const TaOfertaMensaje oferta = TaOfertaMensaje::de(m);
    // A thread needs both a count above zero and the message's own offer to open it. The chip
    // takes the company's accent, or green once the thread is resolved.
    if (m.hilo > 0 && oferta.abrirHilo) {
        const TaColor base =
            m.hiloResuelto ? TaColor::verde()
                           : (ctx.colorMarca ? TaColor::acentoDeEmpresa(*ctx.colorMarca) : TaColor::marcaPorDefecto());
        const QColor tinta = ti.claro ? Qt::white : resolver(TaColor::textoBadge(base), os);
        const QString etiqueta = taEtiquetaHilo(m);
        Pieza p =
            pastilla(m.hiloResuelto ? QStringLiteral("checkmark.seal.fill")
                                    : QStringLiteral("bubble.left.and.bubble.right.fill"),
                     etiqueta, 10, QFont::DemiBold, tinta, ti.claro ? blanco(0.16) : resolver(TaColor::tinte(base), os),
                     {}, 8, 20, W, QStringLiteral("chevron.right"));
        if (m.hiloNoVistos() >= 1 && !m.hiloResuelto) {
            // The unread dot leads the chip.
            Obra conPunto;
            QPainterPath punto;
            punto.addEllipse(QRectF(8, (p.tamano.height() - 6) / 2, 6, 6));
            // The chip's drawing is moved 10 points right to free its left end for the dot. That
            // moves its background too, so the first stroke gets a new capsule from 0 to the wider
            // end: a chip 80 wide becomes one of 90, with the dot from 8 to 14. This relies on
            // `pastilla` drawing its background first.
            conPunto.poner(p.obra, QPointF(10, 0));
            conPunto.trazos.front().camino = TaPintura::capsula(QRectF(0, 0, p.tamano.width() + 10, p.tamano.height()));
            conPunto.forma(punto, ti.claro ? QColor(Qt::white) : resolver(TaColor::verde(), os));
            p.obra = conPunto;
            p.tamano.rwidth() += 10;
        }
        // The zone and the block are added after the dot, because they must cover the widened
        // chip.
        p.obra.zona(QStringLiteral("hilo"), taGolpeMinimo(QRectF(QPointF(), p.tamano)),
                    QStringLiteral("Abrir el hilo"));
        p.obra.bloque(TaBloque::hilo, QRectF(QPointF(), p.tamano), {etiqueta});
        piezas << p;
    }
    return piezas;
}

} // namespace

// Called by `diseno` and `medida` when they hold nothing for the row. They recognise a row by its
// key, width, content, state and preview, and `fijarContexto` drops entries when the context
// changes. Something new that alters a layout has to be part of one of these, or the stored layout
// would go on being used after it changed.
TaDisenoBurbuja TaDisenador::disenar(const TaFilaMensaje &fila, const TaContextoBurbuja &ctx, double ancho,
                                     const TaEstadoFila &estado, const std::optional<TaRefMensajeInfo> &previa)
{
    const bool os = ctx.oscuro;
    const QColor acento =
        resolver(ctx.colorMarca ? TaColor::acentoDeEmpresa(*ctx.colorMarca) : TaColor::marcaPorDefecto(), os);
    const QColor tinteAcento = resolver(
        TaColor::tinte(ctx.colorMarca ? TaColor::acentoDeEmpresa(*ctx.colorMarca) : TaColor::marcaPorDefecto()), os);
    const QColor gris = resolver(TaColor::etiqueta2(), os);
    const QColor superficie = resolver(TaColor::superficie(), os);
    const QColor separador = resolver(TaColor::separador(), os);

    // This comes before the message is read: the rows handled here are not messages, and the code
    // below reads `fila.mensaje` without checking it.
    if (std::optional<TaDisenoBurbuja> otra = filaSinMensaje(fila, ctx, ancho))
        return *otra;

    const std::optional<Mensaje> sinAjenas = conImagenesPropias(fila.mensaje);
    // `m` refers either to the changed copy or to the row's own message. The copy is held in
    // `sinAjenas` for the whole method because `m` points into it.
    const Mensaje &m = sinAjenas ? *sinAjenas : *fila.mensaje;
    const bool mio = !m.miUid.isEmpty() && m.autorUid == m.miUid;
    const bool mostrarNombre = fila.inicioRacha;

    // A nudge is a centred line with no bubble, footer or reactions. A deleted one skips this and
    // is shown as a deleted message like any other.
    if (m.tipo == QLatin1String("zumbido") && !m.eliminado) {
        const QString t = mio ? QStringLiteral("Enviaste un zumbido")
                              : (m.autorNombre.isEmpty() ? QStringLiteral("Alguien") : m.autorNombre) +
                                    QStringLiteral(" te envió un zumbido");
        Pieza p = pastilla(QStringLiteral("waveform"), t, 10, QFont::DemiBold, acento, tinteAcento,
                           QColor(acento.red(), acento.green(), acento.blue(), 46), 13,
                           12 + TaPintura::ladoSimbolo(12) - 6, ancho - 2 * kMargenFila);
        p.obra.zona(QStringLiteral("zumbido"), QRectF(QPointF(), p.tamano), t);
        return filaPastilla(TaBloque::zumbido, p, ancho, 6.08, {t});
    }

    // In a group the avatar's column is reserved for every message of another person, also where
    // no avatar is drawn, so that the bubbles of a run share one left edge.
    const bool avatarCol = ctx.esGrupo && !mio;
    const double aMax = anchoMax(ancho, avatarCol);
    const QString clave = m.claveCard();
    const bool esTarjeta = !clave.isEmpty();
    // A pinned message gets the badge whether or not it is a card, while importance counts only
    // outside cards. A deleted message has none.
    const bool marcado = !m.eliminado && (m.fijado || (m.importante && !esTarjeta));
    const double W = anchoContenido(aMax, esTarjeta);

    Tinta ti;
    // `claro` means that the contents lie on a strong colour. The pieces choose white or tinted
    // inks by it, so it must agree with the fill given to the bubble below.
    ti.claro = mio || esTarjeta;
    ti.tarjeta = esTarjeta;
    ti.oscuro = os;
    ti.acento = acento;
    ti.tinteAcento = tinteAcento;
    ti.gris = gris;
    TaColor colorTono = colorDeTarjeta(clave);
    TaColor fondoTono = taProfundizaParaBlanco(colorTono, 3.8);
    if (esTarjeta) {
        ti.tinta = Qt::white;
        ti.tinta2 = blanco(0.93);
    } else if (mio) {
        ti.tinta = Qt::white;
        ti.tinta2 = blanco(0.78);
    } else {
        ti.tinta = resolver(TaColor::etiqueta(), os);
        ti.tinta2 = gris;
    }
    ti.interior = ti.claro ? blanco(0.16) : tinteAcento;

    TaDisenoBurbuja d;
    d.mio = mio;
    d.tarjeta = esTarjeta;
    d.anchoMax = aMax;
    d.anchoContenido = W;
    d.seleccion = acento;

    const double xIzq = kMargenFila + (avatarCol ? kColumnaAvatar : 0);

    if (m.eliminado) {
        // The label has no background of its own, because the bubble's shape is drawn under it.
        // This branch returns before the content, reactions and footers, and copies no zones into
        // the result, so nothing of the removed message is laid out.
        Pieza p = pastilla(QStringLiteral("slash.circle"), QStringLiteral("Mensaje eliminado"), 10, QFont::Normal,
                                 gris, Qt::NoBrush, {}, kPadLado, 10 + 2 * kPadArriba, aMax);
        const QRectF r(mio ? ancho - kMargenFila - p.tamano.width() : xIzq, mostrarNombre ? kPadArriba : 2,
                       p.tamano.width(), p.tamano.height());
        Obra o;
        const QPainterPath forma = formaBurbuja(r, mio, mostrarNombre);
        QColor sup = superficie;
        sup.setAlphaF(0.55f);
        o.forma(forma, sup, separador, 0.5);
        o.poner(std::move(p.obra), r.topLeft());
        d.trazos = o.trazos;
        d.burbuja = r;
        d.forma = forma;
        d.bloques << TaBloqueDiseno{TaBloque::eliminado, r, {QStringLiteral("Mensaje eliminado")}};
        d.tamano = QSizeF(ancho, r.bottom() + 2);
        return d;
    }

    QList<Pieza> piezas = columna(m, ctx, ti, W, mostrarNombre, estado, previa);

    d.recibo = taReciboDeFila(fila, ctx.recibos);
    // A message still on its way while the service cannot be reached says it is waiting.
    const bool esperando = d.recibo == TaRecibo::ninguno && ctx.recibos.sinConexion &&
                           fila.envio != TaEstadoEnvio::fallido && m.envio != TaEstadoEnvio::fallido;
    Pieza pie = pieDeBurbuja(m, ti, W, estado.tiempoVoz, d.recibo, os, esperando);

    // The column's size for a width, and where the footer goes: the bubble's own layout arithmetic.
    double anchoColumna = 0, altoColumna = 0;
    // The column is as wide as its widest piece and as high as all of them with 5 points between
    // neighbours. Pieces 20, 40 and 18 high give 78 + 10 = 88. The loop that places them must step
    // by the same 5.
    for (const Pieza &p : piezas) {
        anchoColumna = std::max(anchoColumna, p.tamano.width());
        altoColumna += p.tamano.height();
    }
    if (!piezas.isEmpty())
        altoColumna += 5 * double(piezas.size() - 1);
    // Answers the layout arithmetic with the column's size for an offered width. The pieces are
    // already broken into lines for `W`, so a narrower offer reduces the width reported but not
    // the height.
    const auto principal = [&](std::optional<double> a) {
        return QSizeF(a ? std::min(*a, anchoColumna) : anchoColumna, altoColumna);
    };
    const std::optional<QSizeF> tamPie = pie.tamano.isEmpty() ? std::nullopt : std::optional<QSizeF>(pie.tamano);
    // On a card the width used to place the footer stops at 300 before the side insets, even when
    // `aMax` is larger. The other bubbles use all of `aMax`.
    const double limite = (esTarjeta && aMax > 300 ? 300.0 : aMax) - 2 * kPadLado;
    const QSizeF caja =
        TaBurbujaMedida::tamano(std::min(limite, std::max(anchoColumna, pie.tamano.width())), principal, tamPie, 2);
    // A card takes the full content width whatever it holds, while another bubble shrinks to its
    // contents. Both are at least as wide as the footer, which can be wider than the column.
    const double anchoBurbuja = std::max(esTarjeta ? W : caja.width(), pie.tamano.width()) + 2 * kPadLado;
    const double altoBurbuja = caja.height() + kPadArriba + kPadAbajo;

    // A marked bubble is moved in from the top and from its own side of the row, since its badge
    // stands out over the corner. The same margin is added under it later, before the footers.
    const double margen = marcado ? kMargenMarcado : 0;
    const double arriba = marcado ? 0 : (mostrarNombre ? 6.08 : 2);
    const double xBurbuja = mio ? ancho - kMargenFila - margen - anchoBurbuja : xIzq + margen;
    const QRectF burbuja(xBurbuja, arriba + margen, anchoBurbuja, altoBurbuja);
    d.burbuja = burbuja;
    d.forma = formaBurbuja(burbuja, mio, mostrarNombre);
    d.contorneada = true;
    d.conNombre = mostrarNombre;

    Obra o;
    // Shadow, fill, border.
    if (!mio && !esTarjeta)
        // The shadow only shows along the bottom edge (offset 1 down): a low band of the same
        // corners is enough, and keeps the tall fill of a whole second shape out of painting.
        o.forma(TaPintura::redondeado(QRectF(burbuja.left(), std::max(burbuja.top(), burbuja.bottom() - 24) + 1,
                                             burbuja.width(), std::min(24.0, burbuja.height())),
                                      16),
                resolver(TaColor::sombraBurbuja(), os));
    if (esTarjeta) {
        QLinearGradient g(burbuja.topLeft(), burbuja.bottomLeft());
        g.setColorAt(0, resolver(taOscurece(fondoTono, 0.14), os));
        g.setColorAt(1, resolver(fondoTono, os));
        o.formaConContorno(d.forma, QBrush(g), blanco(0.3), 0.7, contornoBurbuja(burbuja, mio, mostrarNombre, 0.7));
    } else if (mio) {
        // A colour left unset is invalid, and that is the sign for no outline: the width is then 0
        // and the outline path is empty. The user's own bubble gets an outline only over a
        // coloured background.
        QColor borde;
        if (ctx.fondoColoreado) {
            borde = separador;
            borde.setAlphaF(borde.alphaF() * 0.35f);
        }
        o.formaConContorno(d.forma, resolver(TaColor::marcaSolida(ctx.colorMarca), os), borde, borde.isValid() ? 0.5 : 0,
                           borde.isValid() ? contornoBurbuja(burbuja, mio, mostrarNombre, 0.5) : QPainterPath());
    } else {
        o.formaConContorno(d.forma, superficie, separador, 0.5, contornoBurbuja(burbuja, mio, mostrarNombre, 0.5));
    }
    o.zona(QStringLiteral("burbuja"), burbuja);

    const QRectF interior(burbuja.left() + kPadLado, burbuja.top() + kPadArriba, anchoBurbuja - 2 * kPadLado,
                          caja.height());
    // The same `principal` and footer size go in here as in the measuring above. With different
    // ones the parts would be placed for another size than the bubble was given.
    const auto [rectColumna, rectPie] = TaBurbujaMedida::colocar(interior, principal, tamPie);
    double y = rectColumna.top();
    for (Pieza &p : piezas) {
        o.poner(std::move(p.obra), QPointF(rectColumna.left(), y));
        y += p.tamano.height() + 5;
    }
    if (tamPie)
        o.poner(std::move(pie.obra), rectPie.topLeft());

    // The marks badge over the bubble's top corner.
    if (marcado) {
        QStringList sims;
        if (m.fijado)
            sims << QStringLiteral("pin.fill");
        if (m.importante && !esTarjeta)
            sims << QStringLiteral("flag.fill");
        const double lado = TaPintura::ladoSimbolo(10);
        // One symbol gives 8 + `lado`, and two give 8 + 2 * `lado` + 3. The list is never empty
        // here, because `marcado` is true only when one of the two conditions above holds, so the
        // count of gaps is not negative.
        const double w = 8 + sims.size() * lado + (sims.size() - 1) * 3, h = lado + 8;
        // The badge stands 6 points outside the corner nearest the middle of the row: the left one
        // on the user's own bubble, the right one on another person's.
        const double x = mio ? burbuja.left() - 6 : burbuja.right() - w + 6;
        const QRectF r(x, burbuja.top() - 6, w, h);
        o.forma(TaPintura::capsula(r), resolver(TaColor::superficieFlotante(), os), separador, 0.5);
        const QColor naranja = resolver(TaColor::naranja(), os);
        for (qsizetype i = 0; i < sims.size(); ++i)
            o.simbolo(QRectF(r.left() + 4 + i * (lado + 3), r.top() + 4, lado, lado), sims[i], 10, naranja);
        o.bloque(TaBloque::marcas, r, sims);
    }

    // The lowest edge used so far. Reactions and footers push it down one after another, and the
    // row's height is taken from it at the end.
    double fondo = burbuja.bottom();
    // Reactions hang under the bubble's bottom edge.
    const QList<std::pair<QString, qint64>> conteo = m.conteoReacciones();
    if (!conteo.isEmpty()) {
        const int tope = 4;
        const QStringList mias = m.reacciones.value(m.miUid);
        QList<Pieza> chips;
        QStringList textos;
        // At most four kinds get a chip and the rest are counted in one more: six kinds give four
        // chips and "+2". That number is of kinds left out, not of people.
        for (qsizetype i = 0; i < conteo.size() && i < tope; ++i) {
            const auto &[emoji, n] = conteo[i];
            const bool mia = mias.contains(emoji);
            Pieza c;
            const Texto te = etiqueta(emoji, 11, QFont::Normal, 60);
            const Texto tn = n >= 2 ? etiqueta(QString::number(n), 10, QFont::Bold, 60) : Texto{};
            // The count is shown from two on. An emoji 14 wide with a count 6 wide gives 5 + 14 +
            // 2 + 6 + 5 = 32; without the count it is 24.
            const double w = 5 + te.tamano.width() + (tn.layout ? 2 + tn.tamano.width() : 0) + 5;
            const QRectF r(0, 0, w, 20);
            QColor borde = mia ? acento : separador;
            borde.setAlphaF(borde.alphaF() * (mia ? 0.55f : 0.7f));
            c.obra.forma(TaPintura::capsula(r), mia ? tinteAcento : resolver(TaColor::superficieFlotante(), os), borde,
                         0.5);
            c.obra.texto(te, QPointF(5, (20 - te.tamano.height()) / 2), resolver(TaColor::etiqueta(), os));
            if (tn.layout)
                c.obra.texto(tn, QPointF(5 + te.tamano.width() + 2, (20 - tn.tamano.height()) / 2),
                             mia ? resolver(TaColor::marcaSolida(ctx.colorMarca), os) : gris);
            c.obra.zona(QStringLiteral("reaccion:") + emoji, r,
                        (mia ? QStringLiteral("Quitar mi reacción ") : QStringLiteral("Reaccionar con ")) + emoji);
            c.tamano = r.size();
            chips << c;
            textos << (n >= 2 ? emoji + QString::number(n) : emoji);
        }
        if (conteo.size() > tope) {
            const QString mas = QStringLiteral("+%1").arg(conteo.size() - tope);
            Pieza c = pastilla({}, mas, 10, QFont::Bold, gris, resolver(TaColor::superficieFlotante(), os), separador,
                               5, 20, 60);
            c.obra.zona(QStringLiteral("reacciones"), QRectF(QPointF(), c.tamano), QStringLiteral("Ver todas las reacciones"));
            chips << c;
            textos << mas;
        }
        double w = 0;
        for (const Pieza &c : chips)
            w += c.tamano.width();
        w += 3 * double(chips.size() - 1);
        // The row of chips starts 10 points in from the bubble's outer edge, measured from the
        // right on the user's own. It needs the total width first, which is why the chips are
        // built before they are placed.
        double x = mio ? burbuja.right() - 10 - w : burbuja.left() + 10;
        const QRectF fila(x, burbuja.bottom(), w, 20);
        for (Pieza &c : chips) {
            o.poner(std::move(c.obra), QPointF(x, burbuja.bottom()));
            x += c.tamano.width() + 3;
        }
        o.bloque(TaBloque::reacciones, fila, textos);
        // The chips are 20 high and 4 points stay free under them. The avatar below uses the same
        // 24.
        fondo += 24;
    }
    fondo += margen;

    // Footers under the bubble.
    auto bajo = [&](Pieza p, TaBloque tipo, const QString &zona, const QString &ayuda, const QStringList &textos) {
        const double x = mio ? burbuja.right() - p.tamano.width() : burbuja.left();
        const QPointF org(x, fondo + 2);
        o.poner(std::move(p.obra), org);
        const QRectF r(org, p.tamano);
        if (!zona.isEmpty())
            o.zona(zona, taGolpeMinimo(r), ayuda);
        o.bloque(tipo, r, textos);
        fondo = r.bottom();
    };
    if (m.requiereConfirmacion) {
        // The read-confirmation footer: the author sees how many confirmed; a reader who did sees
        // "Confirmado", one who did not the "Confirmar lectura" button (clicks only with gestures).
        const bool yo = m.confirmadoPor.contains(m.miUid);
        if (mio) {
            const QString t = taRotuloLectura(int(m.confirmadoPor.size()), ctx.destinatariosLectura);
            const Texto tx = etiqueta(t, 10, QFont::Normal, aMax);
            Pieza p;
            p.obra.texto(tx, {}, gris);
            p.tamano = tx.tamano;
            bajo(p, TaBloque::lectura, {}, {}, {t});
        } else {
            const QColor tinta = yo ? gris : acento;
            QColor lavado = tinta;
            lavado.setAlphaF(0.12f);
            const QString t = yo ? QStringLiteral("Confirmado") : QStringLiteral("Confirmar lectura");
            Pieza p = pastilla(yo ? QString() : QStringLiteral("checkmark"), t, 10, QFont::DemiBold, tinta, lavado, {}, 10,
                               26, aMax, yo ? QStringLiteral("checkmark") : QString());
            // Without gestures the button is still drawn, but it gets no zone. The same holds once
            // the reader has confirmed.
            bajo(p, TaBloque::lectura, !yo && ctx.gestos ? QStringLiteral("confirmar") : QString(),
                 QStringLiteral("Confirma que leíste este mensaje"), {t});
        }
    }
    // A failure known to either the row or the message is enough. The retry is offered only on the
    // user's own messages.
    if (mio && (fila.envio == TaEstadoEnvio::fallido || m.envio == TaEstadoEnvio::fallido)) {
        const QString t = QStringLiteral("No enviado · Reintentar");
        Pieza p = pastilla(QStringLiteral("exclamationmark.circle.fill"), t, 10, QFont::Normal,
                           resolver(TaColor::rojo(), os), QColor(0, 0, 0, 0), {}, 0, 18, aMax);
        bajo(p, TaBloque::noEnviado, QStringLiteral("reintentar"), QStringLiteral("Toca para reintentar el envío"),
             {t});
    }
    if (estado.transcribir.estado != TaFilaTranscribir::Estado::nada) {
        // chat/hojas/PiezaCierreTarjeta: the row, its controls' zones inside it.
        bajo(filaTranscribir(estado.transcribir, gris, aMax), TaBloque::transcribir, {}, {},
             textosFilaTranscribir(estado.transcribir));
    }
    if (TaFilaAccionesVoz::ofreceResumen(m)) {
        // chat/voz/PiezaResumenVoz: "Ver resumen" and, while open, the summary card.
        const QString resumen = TaResumenesVoz::compartida().resumen(m).value_or(QString());
        bajo(filaResumenVoz(resumen, estado.resumenAbierto, mio, acento, resolver(TaColor::etiqueta(), os), gris,
                            resolver(TaColor::superficieFlotante(), os), aMax),
             TaBloque::resumenVoz, {}, {}, textosResumenVoz(resumen, estado.resumenAbierto));
    }

    // The author's avatar beside the last bubble of a run, in groups.
    if (avatarCol && fila.finRacha && !m.autorUid.isEmpty()) {
        // The two cases cancel out so that the avatar ends level with the bubble: without
        // reactions the top is 0 - 1 - 24 + 1 = -24 from the bubble's bottom, and with them 24 -
        // 25 - 24 + 1 = -24. The chips therefore hang below the avatar's edge too.
        const double abajo = conteo.isEmpty() ? 1 : 25;
        const QRectF r(kMargenFila, burbuja.bottom() + (conteo.isEmpty() ? 0 : 24) - abajo - 24 + 1, 24, 24);
        TaTrazoBurbuja av;
        av.tipo = TaTrazoBurbuja::Tipo::avatar;
        av.caja = r;
        const QString nombre = m.autorNombre;
        // The seed follows the same rule as the name's colour: the name, or the author's id when
        // it is empty.
        av.avatar = std::make_shared<TaDatosAvatar>(
            TaDatosAvatar{.semilla = nombre.isEmpty() ? m.autorUid : nombre, .lado = 24, .etiqueta = nombre});
        o.trazos << av;
        o.bloque(TaBloque::avatar, r, {nombre});
        o.zona(QStringLiteral("autor"), r);
    }

    d.trazos = o.trazos;
    d.bloques = o.bloques;
    d.zonas = o.zonas;
    // The height is rounded up to a whole point, since fractions such as the top gap of 6.08 add
    // up: a last edge at 61.3 gives a row of 64. The width is the row's, not the bubble's.
    d.tamano = QSizeF(ancho, std::ceil(fondo + 2));
    return d;
}

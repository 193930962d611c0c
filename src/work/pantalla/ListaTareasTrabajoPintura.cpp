// The painting of the task list's rows: a section's header and link, an ordinary task row (also
// the task card's), a task waiting for the user's answer, a follow-up row, the overdue review
// row and an empty day. Each row is drawn from the layout the delegate keeps for it.
#include "work/pantalla/ListaTareasTrabajo.h"

#include "work/pantalla/FilasPanelTrabajo.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/texto/TaMotorFormato.h"
#include "theme/texto/TaTextoDispuesto.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The icon fonts, made once (a font built per piece and paint showed in the first paint's cost).
const QFont &fuenteIcono(int puntos)
{
    // Each size is built on first use and kept for the life of the program. The result is a
    // reference into the hash, and inserting a new size may move its entries, so use it at once
    // and don't hold it across a request for another size.
    static QHash<int, QFont> fuentes;
    auto it = fuentes.find(puntos);
    if (it == fuentes.end())
        it = fuentes.insert(puntos, TaIconos::fuente(puntos, true));
    return *it;
}

// A laid-out one-line text of `fuente` in `r`: vertically centred as QPainter::drawText centres
// (its ascent and descent about the middle), at the left or centred.
void pintarEn(QPainter &p, const TaTextoDispuesto &texto, const QFont &fuente, const QRectF &r, bool centrado)
{
    // value(0) gives a default line when the layout has none, so an empty text doesn't read past
    // the list.
    const TaTextoDispuesto::Linea l = texto.lineas().value(0);
    const QFontMetricsF fm(fuente);
    const double x = centrado ? r.center().x() - l.ancho / 2 : r.left();
    // With a centre at 20, an ascent of 10 and a descent of 4, the baseline falls at 23 and the
    // letters span 13 to 27, evenly about the centre.
    const double base = r.center().y() + (fm.ascent() - fm.descent()) / 2;
    // The layout is painted from its top, not from its baseline, so the first line's own offset
    // and ascent are taken off to make that baseline land on `base`.
    texto.pintar(p, QPointF(x, base - l.ascenso - l.y));
}

// A symbol of the icon font, laid out once per symbol and size.
const TaTextoDispuesto &glifoFila(const QString &simbolo, int puntos)
{
    // The values are shared pointers, so a layout stays where it is when the hash grows. Only
    // clear() frees it, which is why callers paint the returned reference straight away.
    static QHash<QString, std::shared_ptr<const TaTextoDispuesto>> memo;
    // The size is part of the key: "star@14" and "star@11" are two layouts.
    const QString clave = simbolo + QLatin1Char('@') + QString::number(puntos);
    auto it = memo.find(clave);
    if (it == memo.end()) {
        // Keeps the memo bounded: past 512 entries it is emptied whole and fills again from the
        // symbols still being painted.
        if (memo.size() > 512)
            memo.clear();
        it = memo.insert(clave, TaTextoDispuesto::disponer(TaIconos::glifo(simbolo), fuenteIcono(puntos), 1e6, 1));
    }
    return **it;
}

// Paints one piece of the metadata strip from left to right: the rounded background if it has one,
// then the icon, then the text in the room that remains. `r` shrinks from the left as each part
// takes its place.
void pintarPieza(QPainter &p, const PiezaMetaFila &pieza, bool seleccionada)
{
    // A piece without room has an empty rectangle and leaves no trace, not even its background.
    if (pieza.rect.isEmpty())
        return;
    const QColor color = pieza.color.actual();
    QRectF r = pieza.rect;
    // The pill's background is always the red tint, whatever colour the piece has, while a chip is
    // tinted with its own colour. On a selected row both turn to translucent white, because the
    // card beneath is filled with the brand colour.
    if (pieza.tipo == PiezaMetaFila::Tipo::chip || pieza.pildora) {
        QColor fondo = pieza.pildora ? (seleccionada ? QColor(255, 255, 255, 56) : TaColor::tinte(taDinamico(0xFFFF4245, 0xFFFF383C)).actual())
                                     : (seleccionada ? QColor(255, 255, 255, 46) : TaColor::tinte(pieza.color).actual());
        // The drawing is kept under this key, so the key must include whatever changes the look:
        // here just the fill. The leading constant keeps this shape apart from others of the same
        // colour. The lambda has to draw with the painter and rectangle it is handed, not with `p`
        // and `r`.
        taPintarGuardada(p, r, qHashMulti(0xc41b, fondo.rgba()), [&](QPainter &q, const QRectF &c) {
            q.setPen(Qt::NoPen);
            q.setBrush(fondo);
            q.drawRoundedRect(c, c.height() / 2, c.height() / 2);
        });
        // The contents are inset from the rounded ends: a chip 60 wide leaves 44 for icon and
        // text, a pill of that width leaves 48.
        r.adjust(pieza.pildora ? 6 : 8, 0, pieza.pildora ? -6 : -8, 0);
    }
    // Only chips switch to white when selected; the other pieces keep the colour the layout gave
    // them.
    const QColor tinta = pieza.tipo == PiezaMetaFila::Tipo::chip && seleccionada ? QColor(Qt::white) : color;
    p.setPen(tinta);
    if (!pieza.icono.isEmpty()) {
        // An icon standing alone is drawn one size larger than one beside a text.
        const int puntos = pieza.texto.isEmpty() ? 11 : 10;
        pintarEn(p, glifoFila(pieza.icono, puntos), fuenteIcono(puntos), QRectF(r.left(), r.top(), 12, r.height()), true);
        // The icon's box is 12 wide, so this leaves a gap of 2 before the text.
        r.setLeft(r.left() + 14);
    }
    // The layout elided the text when the piece shrank (the only piece that may is the list's).
    if (pieza.textoDispuesto)
        pintarEn(p, *pieza.textoDispuesto, fuenteMetaFila(pieza.pildora), r, false);
}

} // namespace

// Picks the painting by the row's roles, tested in a fixed order; a row with none of the special
// roles is an ordinary task. The special rows are painted directly, while an ordinary one goes
// through an image kept per task id. Each early return has to restore the painter first, to match
// the save() at the top.
void DelegadoTareaTrabajo::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF r = opcion.rect;
    if (indice.data(ListaTareasTrabajo::rolEsCabecera).toBool()) {
        // The section's symbol in its colour, then its title and the count of all its tasks.
        const FilaListaTrabajo f = m_filas.filas().value(indice.row());
        // Only the top edge moves down by 8, so the vertically centred title sits 4 below the
        // middle of the row.
        QRectF texto = r.adjusted(16, 8, -12, 0);
        if (f.icono) {
            // A section without a colour uses the secondary label colour, one flagged as `marca`
            // follows the brand, and otherwise its own pair is used, the dark theme's value first.
            const TaColor color = !f.color ? TaColor::etiqueta2() : f.color->marca ? TaColor::marca() : taDinamico(f.color->oscuro, f.color->claro);
            p->setFont(fuenteIcono(12));
            p->setPen(color.actual());
            p->drawText(QRectF(texto.left(), texto.top(), 14, texto.height()), Qt::AlignCenter, TaIconos::glifo(*f.icono));
            // The symbol takes 14 and a gap of 5; a section without a symbol starts its title at
            // the left margin.
            texto.setLeft(texto.left() + 19);
        }
        // Applied after the symbol, which left the icon font on the painter, and before the text
        // is elided, since fontMetrics() measures with the font set at that moment.
        taEstilo(*p, TaEstilo::seccion);
        const QString linea = f.seccion + QStringLiteral("  ") + QString::number(f.conteo);
        p->drawText(texto, Qt::AlignLeft | Qt::AlignVCenter, p->fontMetrics().elidedText(linea, Qt::ElideRight, int(texto.width())));
        p->restore();
        return;
    }
    if (indice.data(ListaTareasTrabajo::rolVacioDia).toBool()) {
        // The pointer state is the whole row's, so the button lights up wherever the pointer is in
        // the row.
        pintarVacioDia(*p, r, indice.data().toString(), opcion.state & QStyle::State_MouseOver);
        p->restore();
        return;
    }
    if (indice.data(ListaTareasTrabajo::rolRevision).toBool()) {
        pintarRevision(*p, r, indice.data(ListaTareasTrabajo::rolConteo).toInt(), opcion.state & QStyle::State_MouseOver);
        p->restore();
        return;
    }
    if (indice.data(ListaTareasTrabajo::rolEnlace).toBool()) {
        // The section's link: the brand colour, centred in the row, underlined under the pointer.
        const QString texto = indice.data().toString();
        QFont f = taFuente(TaEstilo::subencabezado);
        f.setUnderline(opcion.state & QStyle::State_MouseOver);
        p->setFont(f);
        p->setPen(marcaSolidaEmpresa().actual());
        p->drawText(zonaEnlace(texto, r), Qt::AlignCenter, texto);
        p->restore();
        return;
    }
    // The kinds of row handled above take no account of the selection; those from here on do.
    const bool sel = opcion.state & QStyle::State_Selected;
    if (indice.data(ListaTareasTrabajo::rolPorAceptar).toBool()) {
        pintarPorAceptar(*p, r, indice.row(), sel);
        p->restore();
        return;
    }
    if (indice.data(ListaTareasTrabajo::rolSeguimiento).toBool()) {
        pintarSeguimiento(*p, r, indice.row(), sel);
        p->restore();
        return;
    }
    // A selected row shows no pointer veil, so moving the pointer over it doesn't change its key
    // or cause a repaint.
    const bool encima = !sel && (opcion.state & QStyle::State_MouseOver);
    // Has to run before the entry is read: the lines below paint from the layout and the task
    // found in the cache. It is also given the row's rectangle and selection, neither of which is
    // in the image's key.
    disposicion(indice.row(), r, sel);
    // operator[] adds an empty entry for an unknown id; such an entry has no task and the row is
    // left blank.
    Guardada &g = m_cache[indice.data(ListaTareasTrabajo::rolId).toString()];
    if (!g.datos.tarea) {
        p->restore();
        return;
    }
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    // The brand colour fills the upper 32 bits, the pointer is bit 0, dark mode is bit 1 and the
    // pixel ratio in hundredths starts at bit 8. At ratio 1.5 the lower half is 150 * 256 = 38400,
    // or 38403 in dark mode with the pointer over the row. Anything else that alters the painting
    // from outside the layout would need a place here.
    const quint64 clave = (quint64(TaColor::marca().actual().rgba()) << 32)
        ^ (quint64(TaApariencia::compartida().oscuro()) << 1) ^ quint64(encima) ^ (quint64(ratio * 100) << 8);
    if (g.imagen.isNull() || g.clavePintura != clave) {
        // Counts the real paintings, not the times a kept image is merely copied to the screen.
        ++m_pintadas;
        // The image is sized in device pixels, so a row of 400 by 60 at ratio 1.5 gets 600 by 90.
        // Setting the ratio afterwards lets the painting go on in the row's own units.
        g.imagen = QPixmap((r.size() * ratio).toSize());
        g.imagen.setDevicePixelRatio(ratio);
        // A new pixmap's contents are undefined. Transparent also lets the list's background show
        // around the card.
        g.imagen.fill(Qt::transparent);
        // This painter ends with the block, before the image is drawn below; a pixmap shouldn't be
        // used as a source while a painter is still active on it.
        QPainter pp(&g.imagen);
        pp.setRenderHint(QPainter::Antialiasing);
        // The layout was made for the row's place in the view, so it is shifted to put the row's
        // corner at the image's origin.
        pp.translate(-r.topLeft());
        pintarFila(pp, g.d, *g.datos.tarea, sel, encima);
        g.clavePintura = clave;
    }
    p->drawPixmap(r.topLeft(), g.imagen);
    p->restore();
}

// Only forwards: the painting itself is a free function that needs a layout and a task but no
// delegate, so it can serve outside the list too.
void DelegadoTareaTrabajo::pintarFila(QPainter &pintor, const DisposicionFilaTarea &d, const Tarea &t, bool sel,
                                      bool encima) const
{
    pintarFilaTarea(pintor, d, t, sel, encima);
}

// Paints the photo as a round face and returns what the avatar painter reports. Callers take false
// as "no photo drawn" and paint the initials themselves, so the result must not be ignored.
bool pintarCaraTrabajo(QPainter &p, const QRectF &r, const QString &foto, const QString &iniciales, quint32 color)
{
    TaDatosAvatar datos;
    datos.color = TaColor::deArgb(color);
    datos.iniciales = iniciales;
    datos.semilla = iniciales;
    if (!foto.isEmpty())
        datos.fotoUrl = foto;
    // The side comes from the width alone, so `r` is expected to be square.
    datos.lado = r.width();
    return TaAvatarCirculo::pintar(p, r, datos, TaCacheImagenes::compartida());
}

// Paints a whole task row in layers, the card first and the rest over it. Positions and nearly all
// the state come from the layout `d`; of the task itself only `favorito` is read, for the star. It
// leaves its own pen, brush and font on the painter, so the caller does the save and restore.
void pintarFilaTarea(QPainter &pintor, const DisposicionFilaTarea &d, const Tarea &t, bool sel, bool encima)
{
    QPainter *p = &pintor;
    // The card: a surface with a hairline border; a selected row shows the list's selection. The
    // band is drawn as the card's shape cut to its strip (antialiased like the card), not filled
    // under a clip: a clip is not antialiased and left a sliver past the rounded corner. Rows
    // share their cards: drawn once per size and colours.
    {
        // The dynamic colours are resolved once, here, so the key and the drawing are sure to use
        // the same values and a change of theme gives a new key.
        const QColor borde = TaColor::separador().actual(), superficie = TaColor::superficie().actual();
        const QColor seleccion = marcaSolidaEmpresa().actual(), velo = TaColor::relleno().actual();
        const QColor banda = sel ? QColor(255, 255, 255, 230) : d.colorTipo.actual();
        const double anchoBanda = d.banda.width();
        // The width goes in as whole 64ths, since a hash of a raw double would tell apart widths
        // that look the same: 5.0 becomes 320.
        const quint64 clave = qHashMulti(0xca7d, sel, encima, borde.rgba(), superficie.rgba(), seleccion.rgba(), velo.rgba(),
                                         banda.rgba(), qRound64(anchoBanda * 64));
        taPintarGuardada(*p, d.tarjeta, clave, [&](QPainter &q, const QRectF &r) {
            QPainterPath tarjeta;
            tarjeta.addRoundedRect(r, 16, 16);
            // A selected card has no border; its brand fill sets it off from the list.
            q.setPen(sel ? Qt::NoPen : QPen(borde, 1));
            q.setBrush(sel ? seleccion : superficie);
            q.drawPath(tarjeta);
            if (encima) {
                q.setPen(Qt::NoPen);
                q.setBrush(velo);
                q.drawPath(tarjeta);
            }
            // The clip only makes the band's straight inner edge, while its rounded corners come
            // from the path. It stays in force until the end of the lambda, so the band must be
            // the last thing drawn here.
            q.setClipRect(QRectF(r.left(), r.top(), anchoBanda, r.height()));
            q.setPen(Qt::NoPen);
            q.setBrush(banda);
            q.drawPath(tarjeta);
        });
    }

    // Check button.
    const QColor acento = taProfundizaParaBlanco(d.colorTipo, 3.0).actual();
    // An open task has just a ring. A done one is a disc in the type's accent with a white check;
    // on a selected card the colours swap to a white disc with a check in the brand colour.
    const QColor trazo = sel ? QColor(Qt::white) : d.hecha ? acento : TaColor::etiqueta3().actual();
    const QColor relleno = sel ? (d.hecha ? QColor(Qt::white) : QColor(Qt::transparent)) : d.hecha ? acento : QColor(Qt::transparent);
    taPintarGuardada(*p, d.circulo, qHashMulti(0xc17c, trazo.rgba(), relleno.rgba()), [&](QPainter &q, const QRectF &r) {
        q.setPen(QPen(trazo, 1.5));
        q.setBrush(relleno);
        // A pen of 1.5 spreads half its width to each side of the line, so the inset of 0.75 keeps
        // the ring inside its rectangle and uncut in the kept image.
        q.drawEllipse(r.adjusted(0.75, 0.75, -0.75, -0.75));
    });
    if (d.hecha) {
        p->setPen(sel ? marcaSolidaEmpresa().actual() : QColor(Qt::white));
        pintarEn(*p, glifoFila(QStringLiteral("checkmark"), 12), fuenteIcono(12), d.circulo, true);
    }
    // Novelty dot (its place kept when hidden).
    if (d.novedad) {
        const QColor punto = sel ? QColor(Qt::white) : TaColor::marca().actual();
        // The follow-up row uses the same key for its dot, so dots of equal size and colour share
        // one drawing.
        taPintarGuardada(*p, d.punto, qHashMulti(0x9070, punto.rgba()), [&](QPainter &q, const QRectF &r) {
            q.setPen(Qt::NoPen);
            q.setBrush(punto);
            q.drawEllipse(r);
        });
    }
    // Title, one or two lines.
    QColor tTitulo = sel ? QColor(255, 255, 255, d.hecha ? 178 : 255)
                         : (d.hecha ? TaColor::etiqueta3().actual() : TaColor::etiqueta().actual());
    // A done task's title on a selected card is white at 178 of 255, about 70 percent, so it still
    // reads as dimmed.
    p->setPen(tTitulo);
    // The layout broke the title into lines that fit (the second already elided); the first is
    // centred on the title's first 16 points as the strip's texts are on theirs.
    if (d.tituloDispuesto && !d.tituloDispuesto->lineas().isEmpty()) {
        const TaTextoDispuesto::Linea &l = d.tituloDispuesto->lineas().first();
        // These must be the metrics of the font the title was laid out with, which depends on
        // whether the task is done.
        const QFontMetricsF fm(fuenteTituloFila(d.hecha));
        // With the title's top at 10, an ascent of 13 and a descent of 3, the baseline is 10 + 8 +
        // 5 = 23. A second line needs no sum of its own, as the whole layout is painted from one
        // origin.
        const double base = d.titulo.top() + 8 + (fm.ascent() - fm.descent()) / 2;
        d.tituloDispuesto->pintar(*p, QPointF(d.titulo.left(), base - l.ascenso - l.y));
    }
    (void)t;
    // The responsibles' faces, ringed in the surface (the brand when selected).
    if (!d.avatares.isEmpty()) {
        const QFont fa = taFuentePixeles(TaEstilo::leyenda1, QFont::Bold, 8);
        const QColor anillo = sel ? marcaSolidaEmpresa().actual() : TaColor::superficie().actual();
        for (const AvatarFilaTarea &a : d.avatares) {
            // The photo when the cache holds it (asked for otherwise), else the initials; the ring over it.
            const QRectF cara = a.rect.adjusted(0.75, 0.75, -0.75, -0.75);
            // Asked anew each time the row is really painted, so a photo that was not there before
            // can replace the initials.
            const bool conFoto = !a.foto.isEmpty() && pintarCaraTrabajo(*p, cara, a.foto, a.iniciales, a.color);
            // With a photo the kept drawing is only the ring, so the initials stay out of the key
            // and faces of the same colour can share it. `conFoto` has to be in the key, or the
            // disc with initials could be drawn over the photo.
            taPintarGuardada(*p, a.rect, qHashMulti(0xa7a7, conFoto, conFoto ? QString() : a.iniciales, a.color, anillo.rgba()),
                             [&](QPainter &q, const QRectF &r) {
                                 const QRectF c = r.adjusted(0.75, 0.75, -0.75, -0.75);
                                 if (!conFoto) {
                                     q.setPen(Qt::NoPen);
                                     q.setBrush(taQColor(a.color));
                                     q.drawEllipse(c);
                                     q.setFont(fa);
                                     q.setPen(Qt::white);
                                     q.drawText(r, Qt::AlignCenter, a.iniciales);
                                 }
                                 // The ring goes last so that it covers the edge of the disc or
                                 // photo and separates faces that overlap.
                                 q.setPen(QPen(anillo, 1.5));
                                 q.setBrush(Qt::NoBrush);
                                 q.drawEllipse(c);
                             });
        }
    }
    // Star.
    p->setPen(t.favorito ? taDinamico(0xFFFFD600, 0xFFFFCC00).actual()
                         : (sel ? QColor(255, 255, 255, 217) : TaColor::etiqueta2().actual()));
    // A favourite's star stays yellow on a selected card too; only the empty star changes with the
    // selection.
    pintarEn(*p, glifoFila(t.favorito ? QStringLiteral("star.fill") : QStringLiteral("star"), 14), fuenteIcono(14), d.estrella,
             true);
    // Metadata strip.
    for (const PiezaMetaFila &pieza : d.piezas)
        pintarPieza(*p, pieza, sel);
    // Progress line.
    if (d.avance) {
        p->setPen(Qt::NoPen);
        QColor pista = sel ? QColor(255, 255, 255, 64) : TaColor::relleno().actual();
        p->setBrush(pista);
        p->drawRoundedRect(d.lineaAvance, 1.5, 1.5);
        QRectF lleno = d.lineaAvance;
        lleno.setWidth(lleno.width() * *d.avance);
        p->setBrush(sel ? QColor(Qt::white) : d.colorTipo.actual());
        // With no progress only the track is seen.
        if (lleno.width() > 0)
            p->drawRoundedRect(lleno, 1.5, 1.5);
    }
}

// Paints a task that waits for the user's answer. Unlike an ordinary row it keeps no image: the
// layout is worked out at each paint with the current time, so whether it is overdue is judged
// afresh.
void DelegadoTareaTrabajo::pintarPorAceptar(QPainter &pintor, const QRectF &rect, int fila, bool sel) const
{
    QPainter *p = &pintor;
    // value() gives an empty row for an index out of range, and with it a null task, so a stale
    // index paints nothing.
    const TareaPtr tp = m_filas.filas().value(fila).tarea;
    if (!tp)
        return;
    const Tarea &t = *tp;
    const QHash<QString, Persona> &dir = m_filas.modelo().dir().personas();
    const DisposicionPorAceptar d = disponerPorAceptar(t, dir, rect, QDateTime::currentDateTime());
    const TaColor marca = TaColor::marca();
    QPainterPath tarjeta;
    tarjeta.addRoundedRect(d.tarjeta, 16, 16);
    if (!sel) {
        p->setPen(Qt::NoPen);
        p->setBrush(TaColor::superficie().actual());
        p->drawPath(tarjeta);
        // The brand tint is laid over the surface, not in its place, and the thin border at 45
        // percent closes the card.
        p->setBrush(TaColor::tinte(marca).actual());
        p->drawPath(tarjeta);
        QColor borde = marca.actual();
        borde.setAlphaF(0.45);
        p->setPen(QPen(borde, 0.5));
        p->setBrush(Qt::NoBrush);
        p->drawPath(tarjeta);
    } else {
        p->setPen(Qt::NoPen);
        p->setBrush(marcaSolidaEmpresa().actual());
        p->drawPath(tarjeta);
    }
    {
        p->save();
        // The inner save and restore confine the clip; without them everything drawn after the
        // band would be cut to its strip.
        p->setClipRect(d.banda);
        p->setPen(Qt::NoPen);
        p->setBrush(sel ? QColor(255, 255, 255, 230) : d.colorTipo.actual());
        p->drawPath(tarjeta);
        p->restore();
    }
    // The assigner's face: the photo when held, else the initial on the avatar colour of the name.
    const QColor colorQuien = TaAvatarCirculo::base(TaDatosAvatar{.semilla = d.quien}).actual();
    const QFont chica = taFuente(TaEstilo::leyenda1, QFont::DemiBold);
    // The photo is tried only when there is one, and the initial is drawn both without a photo and
    // when the photo couldn't be painted. An empty name gives an empty initial, leaving a plain
    // disc.
    if (d.foto.isEmpty() || !pintarCaraTrabajo(*p, d.avatar, d.foto, d.quien.left(1).toUpper(), colorQuien.rgba())) {
        p->setPen(Qt::NoPen);
        p->setBrush(colorQuien);
        p->drawEllipse(d.avatar);
        p->setFont(chica);
        p->setPen(Qt::white);
        p->drawText(d.avatar, Qt::AlignCenter, d.quien.left(1).toUpper());
    }
    // Set again because the branch above, which also sets it, is skipped when the photo was drawn.
    p->setFont(chica);
    p->setPen(sel ? QColor(Qt::white) : TaColor::textoBadge(marca).actual());
    p->drawText(d.cabecera, Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(d.quien + QStringLiteral(" te asignó"), Qt::ElideRight, int(d.cabecera.width())));
    const QColor gris = TaColor::etiqueta2().actual();
    // A null rectangle is the layout's way of saying that there is no due date to show.
    if (!d.vence.isNull()) {
        // The selection wins over the overdue state: on the brand fill a red text would be hard to
        // read.
        const QColor c = sel ? QColor(255, 255, 255, 235)
                             : d.vencida ? TaColor::textoBadge(taDinamico(0xFFFF4245, 0xFFFF383C)).actual() : gris;
        p->setPen(c);
        p->setFont(fuenteIcono(10));
        p->drawText(QRectF(d.vence.left(), d.vence.top(), 12, d.vence.height()), Qt::AlignCenter,
                    TaIconos::glifo(QStringLiteral("calendar")));
        p->setFont(taFuente(TaEstilo::leyenda1));
        p->drawText(d.vence.adjusted(14, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, d.textoVence);
    }
    p->setFont(taFuente(TaEstilo::encabezado));
    p->setPen(sel ? QColor(Qt::white) : TaColor::etiqueta().actual());
    // The box grows by 2 above and below, which gives tall letters room without moving the centre
    // they are aligned on.
    p->drawText(d.titulo.adjusted(0, -2, 0, 2), Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(t.titulo, Qt::ElideRight, int(d.titulo.width())));
    if (!d.descripcion.isNull()) {
        p->setFont(taFuente(TaEstilo::leyenda1));
        p->setPen(sel ? QColor(255, 255, 255, 235) : gris);
        // The marks of format are removed first, then line breaks and runs of spaces become single
        // spaces, so a description of several paragraphs fits on one line before it is elided.
        const QString plano = TaMotorFormato::plano(t.descripcion).simplified();
        p->drawText(d.descripcion, Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(plano, Qt::ElideRight, int(d.descripcion.width())));
    }
    // "Rechazar" (destructive, bordered) and "Aceptar" (filled with the brand colour).
    const QFont boton = taFuente(TaEstilo::subencabezado, QFont::DemiBold);
    p->setFont(boton);
    p->setPen(QPen(sel ? QColor(Qt::white) : TaColor::rojo().actual(), 1));
    p->setBrush(Qt::NoBrush);
    // The half-point inset keeps the pen of width 1 inside the button's rectangle.
    p->drawRoundedRect(d.rechazar.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    p->drawText(d.rechazar, Qt::AlignCenter, QStringLiteral("Rechazar"));
    p->setPen(Qt::NoPen);
    p->setBrush(sel ? QColor(Qt::white) : marcaSolidaEmpresa().actual());
    p->drawRoundedRect(d.aceptar, 7, 7);
    p->setPen(sel ? marcaSolidaEmpresa().actual() : QColor(Qt::white));
    p->setFont(fuenteIcono(11));
    p->drawText(QRectF(d.aceptar.left() + 10, d.aceptar.top(), 14, d.aceptar.height()), Qt::AlignCenter,
                TaIconos::glifo(QStringLiteral("checkmark")));
    p->setFont(boton);
    // The label is centred in what is left after the check, so in a button 100 wide its middle is
    // at 61 instead of 50.
    p->drawText(d.aceptar.adjusted(22, 0, 0, 0), Qt::AlignCenter, QStringLiteral("Aceptar"));
}

// Paints the card shown for a day without tasks: a symbol on a tinted disc, the title, a hint and
// the create button, each in the rectangle that disponerVacioDia gives it. Only the button reacts
// to the pointer.
void DelegadoTareaTrabajo::pintarVacioDia(QPainter &p, const QRectF &rect, const QString &titulo, bool encima) const
{
    const DisposicionVacioDia d = disponerVacioDia(rect);
    p.setPen(QPen(TaColor::separador().actual(), 0.5));
    p.setBrush(TaColor::superficie().actual());
    p.drawRoundedRect(d.tarjeta.adjusted(0.25, 0.25, -0.25, -0.25), 16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(TaColor::tinte(TaColor::marca()).actual());
    p.drawEllipse(d.disco);
    p.setFont(fuenteIcono(20));
    p.setPen(TaColor::marca().actual());
    p.drawText(d.disco, Qt::AlignCenter, TaIconos::glifo(QStringLiteral("checkmark.seal")));
    // The style replaces the icon font left by the symbol, and must do so before the title is
    // measured for eliding.
    taEstilo(p, TaEstilo::encabezado);
    p.drawText(d.titulo, Qt::AlignCenter, p.fontMetrics().elidedText(titulo, Qt::ElideRight, int(d.titulo.width())));
    taEstilo(p, TaEstilo::leyenda1, TaColor::etiqueta2());
    p.drawText(d.pista, Qt::AlignCenter, QStringLiteral("Créala aquí o desde un chat."));
    // "Crear tarea": a filled brand button, lighter under the pointer.
    QColor fondo = marcaSolidaEmpresa().actual();
    // lighter(110) makes the brand colour 10 percent brighter.
    if (encima)
        fondo = fondo.lighter(110);
    p.setPen(Qt::NoPen);
    p.setBrush(fondo);
    p.drawRoundedRect(d.boton, 7, 7);
    p.setPen(Qt::white);
    p.setFont(fuenteIcono(12));
    p.drawText(QRectF(d.boton.left() + 10, d.boton.top(), 14, d.boton.height()), Qt::AlignCenter, TaIconos::glifo(QStringLiteral("plus")));
    const QFont f = taFuente(TaEstilo::subencabezado, QFont::DemiBold);
    p.setFont(f);
    // Leaves 24 at the left for the plus sign and 6 at the right, so the label's centre sits 9 to
    // the right of the button's.
    p.drawText(d.boton.adjusted(24, 0, -6, 0), Qt::AlignCenter, QStringLiteral("Crear tarea"));
}

// Paints the row that offers to review `n` overdue tasks. It has no separate layout: the icon is
// placed from the left, the chevron and "Revisar" from the right, and the two lines of text get
// the width in between.
void DelegadoTareaTrabajo::pintarRevision(QPainter &pintor, const QRectF &rect, int n, bool encima) const
{
    QPainter *p = &pintor;
    // A row card (surface, hairline border, radius 16) inset like the task rows.
    const QRectF tarjeta = rect.adjusted(8, 3, -8, -3);
    QPainterPath camino;
    camino.addRoundedRect(tarjeta, 16, 16);
    p->setPen(QPen(TaColor::separador().actual(), 0.5));
    p->setBrush(TaColor::superficie().actual());
    p->drawPath(camino);
    if (encima) {
        p->setPen(Qt::NoPen);
        p->setBrush(TaColor::relleno().actual());
        p->drawPath(camino);
    }
    const TaColor naranja = taDinamico(0xFFFF9230, 0xFFFF8D28);
    const QRectF dentro = tarjeta.adjusted(9.12, 9.12, -9.12, -9.12);
    const QRectF icono(dentro.left(), dentro.center().y() - 12, 24, 24);
    p->setPen(naranja.actual());
    p->setFont(fuenteIcono(20));
    p->drawText(icono, Qt::AlignCenter, TaIconos::glifo(QStringLiteral("exclamationmark.circle.fill")));
    // From the right: the chevron, then "Revisar"; the two lines fill what is left.
    double derecha = dentro.right();
    p->setPen(TaColor::etiqueta3().actual());
    p->setFont(fuenteIcono(10));
    p->drawText(QRectF(derecha - 10, dentro.top(), 10, dentro.height()), Qt::AlignCenter, TaIconos::glifo(QStringLiteral("chevron.right")));
    // `derecha` is the right limit for the next piece. Starting from 300, the chevron takes 290 to
    // 300 and the limit becomes 280.88; with a "Revisar" 45 wide it ends at 226.76, where the two
    // lines must stop.
    derecha -= 10 + 9.12;
    const QFont revisar = taFuente(TaEstilo::leyenda2, QFont::DemiBold);
    p->setFont(revisar);
    const QString textoRevisar = QStringLiteral("Revisar");
    // One extra point so that a fractional width doesn't cut the last letter.
    const double anchoRevisar = QFontMetricsF(revisar).horizontalAdvance(textoRevisar) + 1;
    p->setPen(TaColor::textoBadge(naranja).actual());
    p->drawText(QRectF(derecha - anchoRevisar, dentro.top(), anchoRevisar, dentro.height()), Qt::AlignRight | Qt::AlignVCenter,
                textoRevisar);
    derecha -= anchoRevisar + 9.12;
    const double izquierda = icono.right() + 9.12;
    // In a very narrow row the right limit can pass the left one; the width then stays at zero
    // instead of going negative.
    const double ancho = std::max(0.0, derecha - izquierda);
    const QFont titulo = taFuente(TaEstilo::leyenda1, QFont::DemiBold);
    const QFont sub = taFuente(TaEstilo::leyenda2);
    const double altoTitulo = QFontMetricsF(titulo).height(), altoSub = QFontMetricsF(sub).height();
    // Centres the two lines as one block with a gap of 1: heights of 16 and 14 make 31, so the
    // block starts 15.5 above the middle.
    const double arriba = dentro.center().y() - (altoTitulo + 1 + altoSub) / 2;
    p->setFont(titulo);
    p->setPen(TaColor::etiqueta().actual());
    p->drawText(QRectF(izquierda, arriba, ancho, altoTitulo), Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(tituloRevisionAtrasadas(n), Qt::ElideRight, int(ancho)));
    p->setFont(sub);
    p->setPen(TaColor::etiqueta2().actual());
    p->drawText(QRectF(izquierda, arriba + altoTitulo + 1, ancho, altoSub), Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(QStringLiteral("Elige cuáles traer a hoy"), Qt::ElideRight, int(ancho)));
}

// Paints a task followed by the user and done by someone else, laid out anew at each paint like
// the row that waits for an answer. The last line is filled from left to right by two lambdas that
// share the position `x`, so the order of their calls is the order on screen.
void DelegadoTareaTrabajo::pintarSeguimiento(QPainter &pintor, const QRectF &rect, int fila, bool sel) const
{
    QPainter *p = &pintor;
    const TareaPtr tp = m_filas.filas().value(fila).tarea;
    if (!tp)
        return;
    const Tarea &t = *tp;
    // The reminded state goes into the layout, which sets the button's text, and is asked again
    // below for its colours and icon; both must come from the same source.
    const DisposicionSeguimiento d = disponerSeguimiento(t, m_filas.modelo().dir().personas(), m_filas.modelo().miUid(), rect,
                                                         QDateTime::currentDateTime(), recordado(t.id));
    QPainterPath tarjeta;
    tarjeta.addRoundedRect(d.tarjeta, 16, 16);
    p->setPen(sel ? Qt::NoPen : QPen(TaColor::separador().actual(), 1));
    p->setBrush(sel ? marcaSolidaEmpresa().actual() : TaColor::superficie().actual());
    p->drawPath(tarjeta);
    {
        p->save();
        p->setClipRect(d.banda);
        p->setPen(Qt::NoPen);
        p->setBrush(sel ? QColor(255, 255, 255, 230) : d.acento.actual());
        p->drawPath(tarjeta);
        p->restore();
    }
    // The executor's face: the photo when held, else the initials.
    if (d.foto.isEmpty() || !pintarCaraTrabajo(*p, d.avatar, d.foto, d.iniciales, d.colorAvatar)) {
        p->setPen(Qt::NoPen);
        p->setBrush(taQColor(d.colorAvatar));
        p->drawEllipse(d.avatar);
        p->setFont(taFuente(TaEstilo::leyenda1, QFont::Bold));
        p->setPen(Qt::white);
        p->drawText(d.avatar, Qt::AlignCenter, d.iniciales);
    }
    if (d.novedad) {
        const QColor punto = sel ? QColor(Qt::white) : TaColor::marca().actual();
        taPintarGuardada(*p, d.punto, qHashMulti(0x9070, punto.rgba()), [&](QPainter &q, const QRectF &r) {
            q.setPen(Qt::NoPen);
            q.setBrush(punto);
            q.drawEllipse(r);
        });
    }
    QFont ft = taFuente(TaEstilo::encabezado);
    // The strike goes into the font itself, so it follows the title as elided and not the full
    // width of its box.
    ft.setStrikeOut(d.hecha);
    p->setFont(ft);
    p->setPen(sel ? QColor(255, 255, 255, d.hecha ? 178 : 255)
                  : (d.hecha ? TaColor::etiqueta3().actual() : TaColor::etiqueta().actual()));
    p->drawText(d.titulo.adjusted(0, -2, 0, 2), Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(t.titulo, Qt::ElideRight, int(d.titulo.width())));
    // The nudge button (bordered; "Recordado" with a check, disabled).
    if (!d.nudge.isNull()) {
        // Once reminded, the button loses its fill and shows a check in place of the bell, in a
        // weaker colour.
        const bool hecho = recordado(t.id);
        const QColor tinta = sel ? QColor(Qt::white) : hecho ? TaColor::etiqueta3().actual() : TaColor::marca().actual();
        p->setPen(QPen(sel ? QColor(255, 255, 255, 160) : TaColor::separador().actual(), 1));
        p->setBrush(hecho ? QColor(Qt::transparent) : (sel ? QColor(255, 255, 255, 40) : TaColor::relleno().actual()));
        p->drawRoundedRect(d.nudge.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p->setPen(tinta);
        p->setFont(fuenteIcono(10));
        p->drawText(QRectF(d.nudge.left() + 7, d.nudge.top(), 12, d.nudge.height()), Qt::AlignCenter,
                    TaIconos::glifo(hecho ? QStringLiteral("checkmark") : QStringLiteral("bell")));
        p->setFont(taFuente(TaEstilo::leyenda1));
        // The icon ends at 19, so the text starts 2 after it and stops 6 before the button's edge.
        p->drawText(d.nudge.adjusted(21, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, d.textoNudge);
    }
    // Meta line: the executor's name, the assignment chip, the due date, the subtasks.
    const QColor gris = sel ? QColor(255, 255, 255, 235) : TaColor::etiqueta2().actual();
    QFont fc = taFuente(TaEstilo::leyenda1);
    p->setFont(fc);
    const QFontMetricsF fm(fc);
    double x = d.meta.left();
    const double yc = d.meta.center().y();
    // Writes one text at `x` and moves `x` past it plus a gap of 6. The text is cut to `maximo`,
    // and a negative limit counts as zero.
    const auto texto = [&](const QString &s, const QColor &c, double maximo) {
        const QString corto = fm.elidedText(s, Qt::ElideRight, std::max(0.0, maximo));
        p->setPen(c);
        // Set at every call, because `etiqueta` leaves the icon font on the painter just before
        // calling this.
        p->setFont(fc);
        p->drawText(QRectF(x, d.meta.top(), fm.horizontalAdvance(corto) + 1, d.meta.height()), Qt::AlignLeft | Qt::AlignVCenter, corto);
        x += fm.horizontalAdvance(corto) + 6;
    };
    // The name may take at most 40 percent of the line, 120 of 300, so a long one leaves room for
    // the chip and the date.
    texto(d.ejecutor, gris, d.meta.width() * 0.4);
    // The chip is left out when 30 or less remains.
    if (d.chip && x < d.meta.right() - 30) {
        const double ancho = fm.horizontalAdvance(d.chip->first) + 16;
        // The chip's width is its text plus 8 at each side, and a radius of 9 on a height of 18
        // gives fully round ends.
        const QRectF r(x, yc - 9, ancho, 18);
        p->setPen(Qt::NoPen);
        p->setBrush(sel ? QColor(255, 255, 255, 46) : TaColor::tinte(d.chip->second).actual());
        p->drawRoundedRect(r, 9, 9);
        p->setPen(sel ? QColor(Qt::white) : TaColor::textoBadge(d.chip->second).actual());
        p->drawText(r, Qt::AlignCenter, d.chip->first);
        x = r.right() + 6;
    }
    // Draws an icon with its text, or nothing when 24 or less remains, so no icon is left without
    // room for its text. As `x` doesn't move in that case, a later label is dropped as well.
    const auto etiqueta = [&](const QString &icono, const QString &s, const QColor &c) {
        if (x >= d.meta.right() - 24)
            return;
        p->setPen(c);
        p->setFont(fuenteIcono(10));
        p->drawText(QRectF(x, d.meta.top(), 12, d.meta.height()), Qt::AlignCenter, TaIconos::glifo(icono));
        x += 14;
        // `x` is already past the icon here. With the line ending at 300 and `x` at 250, the text
        // starts at 264 and may be 36 wide.
        texto(s, c, d.meta.right() - x);
    };
    if (!d.textoVence.isEmpty())
        etiqueta(QStringLiteral("calendar"), d.textoVence,
                 sel ? QColor(Qt::white) : d.vencida ? TaColor::textoBadge(taDinamico(0xFFFF4245, 0xFFFF383C)).actual() : gris);
    if (!d.textoSubtareas.isEmpty())
        etiqueta(QStringLiteral("checklist"), d.textoSubtareas, sel ? QColor(255, 255, 255, 217) : gris);
    if (!d.barra.isNull()) {
        p->setPen(Qt::NoPen);
        p->setBrush(sel ? QColor(255, 255, 255, 64) : TaColor::relleno().actual());
        p->drawRoundedRect(d.barra, 1.5, 1.5);
        // `subtareas` is the finished fraction: 0.5 of a bar 80 wide fills 40. At zero only the
        // track is drawn.
        if (d.subtareas > 0) {
            p->setBrush(sel ? QColor(Qt::white) : d.acento.actual());
            p->drawRoundedRect(QRectF(d.barra.left(), d.barra.top(), d.barra.width() * d.subtareas, d.barra.height()), 1.5, 1.5);
        }
    }
}

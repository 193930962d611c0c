// The card's header (author, chips, menu) and the recognition block.
#include "feed/muro/pared/TrazadoTarjetaPost.h"

#include "feed/muro/FeedAccionIcono.h"

#include "feed/FeedComentario.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedStore.h"
#include "feed/FeedTexto.h"

#include "model/chats/FuncionesComunes.h"
#include "model/personas/TaIdentidad.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaFechaRelativa.h"
#include "theme/texto/TaGrafemas.h"

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include "theme/color/TaPintura.h"

#include <algorithm>
#include <cmath>

namespace TrazadoTarjeta {

// Lays out the top of the card as strokes and clickable zones, stacking blocks downwards from the
// shared cursor y. Each block measures its text with disponer, places it, registers its zone and
// adds its height to y, so the order of the blocks in the code is their order on the card. The
// recognition block works the same way but keeps its own cursor yy, and puts its backdrop under
// its strokes at the end, once its height is known. The flag sel switches most inks and fills to
// white tones for a selected card.
void Constructor::cabecera()
{
    const double izq = x0 + 16, ancho = w - 32;
    y += 12;
    const QFont nota = fuente(TaEstilo::nota);
    if (post.fijada) {
        // The text gives up 16 points of width because it starts 15 points in, after the 12-point
        // pin.
        const Texto t = disponer(QStringLiteral("Fijado por Dirección"), nota, ancho - 16);
        simbolo(QRectF(izq, y, 12, t.tamano.height()), QStringLiteral("pin.fill"), 10, gris(sel));
        const QRectF r = texto(t, QPointF(izq + 15, y), gris(sel), QStringLiteral("Fijado por Dirección"));
        // The zone starts at the pin and not at the text, so pointing at the symbol gives the same
        // help.
        zona(ZonaPost::fijado, QRectF(izq, y, r.right() - izq, r.height()), QStringLiteral("Dirección fijó esta publicación arriba del muro"),
             true, -1, false);
        y += r.height() + 8;
    }
    // The type chip: emoji and label on the type colour's wash (white on a white wash on the
    // selected card, whose fill is the brand's). A type this app does not know reads as normal.
    const FeedTipoPost &tipo = feedTipoInfo(post.tipo);
    // The ids are C strings, so they are compared by content. A recognition gets no chip because
    // reconocimiento() writes the type's label itself, above the person's name.
    if (qstrcmp(tipo.id, "normal") != 0 && !post.esReconocimiento) {
        const TaColor color = TaColor::deArgb(tipo.argb);
        const QString rotulo = QString::fromUtf8(tipo.emoji) + QStringLiteral("  ") + QString::fromUtf8(tipo.label).toUpper();
        QFont f = fuente(TaEstilo::nota, QFont::DemiBold);
        const Texto t = disponer(rotulo, f, ancho - 16);
        // Eight points of padding at each side and three above and below; the text offset two
        // lines down has to match. A label of 70 by 14 gives a chip of 86 by 20.
        const QRectF chip(izq, y, t.tamano.width() + 16, t.tamano.height() + 6);
        relleno(chip, sel ? QColor(255, 255, 255, 46) : TaColor::tinte(color).actual(), -1);
        texto(t, QPointF(izq + 8, y + 3), sel ? QColor(Qt::white) : TaColor::textoBadge(color).actual(), rotulo);
        y += chip.height() + 8;
    }
    // Author row.
    const QString nombre = nombreVisible();
    const double lado = c.enLista ? 34 : 44;
    const QRectF rAvatar(izq, y, lado, lado);
    // A post written before its author had a name stored the initials of none (the question
    // mark): her name in the directory gives them now.
    const bool sinIniciales = post.iniciales.isEmpty() || post.iniciales == feedIniciales(QString());
    // Without a directory there is nowhere to look the name up, so the stored initials stay as
    // they are, question mark included.
    const QString iniciales = sinIniciales && c.directorio
        ? feedIniciales(c.directorio->nombreReal(post.autorUid, post.autorReal))
        : post.iniciales;
    avatar(rAvatar, datosAvatar(post.autorUid, nombre, iniciales, post.colorAvatar(), lado));
    // A 28-point square, 16 points in from the card's right edge and centred on the avatar's
    // height: 3 points down beside the 34-point avatar, 8 beside the 44-point one.
    const QRectF rMenu(x0 + w - 16 - 28, y + (lado - 28) / 2, 28, 28);
    simbolo(rMenu, QStringLiteral("ellipsis"), 14, gris(sel));
    zona(ZonaPost::menu, rMenu, QStringLiteral("Más opciones"));
    // The text column runs from 10 points after the avatar to 6 before the menu. In a 400-point
    // list card at x0 = 0, tx is 60, the menu starts at 356 and tancho is 290.
    const double tx = izq + lado + 10, tancho = rMenu.left() - 6 - tx;
    // Markers after the name.
    QList<std::pair<QString, QColor>> marcas;
    const bool dirigida = post.audienciaTipo == QStringLiteral("personas");
    const bool guardada = post.guardados.contains(c.miUid);
    if (dirigida)
        marcas.append({QStringLiteral("eye.trianglebadge.exclamationmark"),
                       sel ? QColor(Qt::white) : taDinamico(0xFFDB34F2, 0xFFCB30E0).actual()});
    if (guardada)
        marcas.append({QStringLiteral("bookmark.fill"), sel ? QColor(Qt::white) : c.marca});
    // Each marker takes 13 points plus a gap of 5, the same 18 that mx advances in the loop below.
    // Two markers reserve 36 points, so a long name is shortened before it can push them under the
    // menu.
    const double anchoMarcas = marcas.size() * (13 + 5);
    const QFont fNombre = fuente(TaEstilo::subencabezado, QFont::Bold);
    // The floor of 20 keeps the width positive when the card is very narrow and the markers use up
    // the column.
    const Texto tNombre = disponer(nombre, fNombre, std::max(20.0, tancho - anchoMarcas));
    // The second line gets the whole column, since the markers stand beside the name only.
    const Texto tSub = disponer(DisenoPost::subtituloAutor(post, {}, nota, tancho), nota, tancho);
    const double altoTextos = tNombre.tamano.height() + 1 + tSub.tamano.height();
    // Name and subtitle are centred as one group against the avatar, so both have to be measured
    // before either is placed.
    double ty = y + (lado - altoTextos) / 2;
    // A missing name is recognised by its literal text and greyed. If that wording changes where
    // names are resolved, it has to change here too.
    const QColor cNombre = sel ? QColor(Qt::white)
                               : (nombre == QStringLiteral("Sin nombre") ? gris(false) : etiqueta(false));
    const QRectF rNombre = texto(tNombre, QPointF(tx, ty), cNombre, nombre);
    zona(ZonaPost::autor, rNombre, nombre, true, -1, false);
    double mx = rNombre.right() + 5;
    for (int i = 0; i < marcas.size(); ++i) {
        const QRectF r(mx, ty + (tNombre.tamano.height() - 13) / 2, 13, 13);
        simbolo(r, marcas[i].first, 11, marcas[i].second);
        // The symbol's name is what tells the two markers apart, so it must stay equal to the one
        // appended above; otherwise a saved post would get the audience zone and its help.
        if (marcas[i].first == QStringLiteral("bookmark.fill"))
            zona(ZonaPost::guardadaMarca, r, QStringLiteral("La guardaste"), true, -1, false);
        else
            zona(ZonaPost::audiencia, r, DisenoPost::soloLaVen(post.audienciaUids.size()), true, -1, false);
        mx += 18;
    }
    ty += tNombre.tamano.height() + 1;
    // The subtitle may come back without a layout, hence the test before its text is read.
    texto(tSub, QPointF(tx, ty), gris(sel), tSub.layout ? tSub.layout->texto() : QString());
    // The row counts as tall as the avatar; the texts were placed inside that height and add
    // nothing to y.
    y += lado;
    // The post shown in full addressed to chosen people: a purple chip under the author row that
    // says how many see it and, clicked, who they are.
    if (!c.enLista && post.audienciaTipo == QStringLiteral("personas")) {
        y += 8;
        const QString rotulo = DisenoPost::soloLaVen(post.audienciaUids.size());
        const TaColor morado = taDinamico(0xFFDB34F2, 0xFFCB30E0);
        const QColor tinta = TaColor::textoBadge(morado).actual();
        const Texto t = disponer(rotulo, fuente(TaEstilo::leyenda1, QFont::DemiBold), ancho - 40);
        // From the left: 9 of padding, the 12-point eye, a gap of 5, the text and 9 more. The 35
        // fixed points fit in the 40 taken from the text's width above, so the chip stays inside
        // the column.
        const QRectF r(izq, y, 9 + 12 + 5 + t.tamano.width() + 9, std::max(18.0, t.tamano.height() + 6));
        relleno(r, TaColor::tinte(morado).actual(), 10);
        simbolo(QRectF(r.left() + 9, r.top() + (r.height() - 12) / 2, 12, 12), QStringLiteral("eye.trianglebadge.exclamationmark"), 10, tinta);
        texto(t, QPointF(r.left() + 9 + 12 + 5, r.top() + (r.height() - t.tamano.height()) / 2), tinta, rotulo);
        zona(ZonaPost::audiencia, r, QStringLiteral("Ver quién puede verla"));
        y += r.height();
    }
    // A photo's title under the author row; in the post detail every post's, in full.
    if ((post.conFoto() || !c.enLista) && !post.titulo.isEmpty()) {
        y += 8;
        QFont f = fuente(TaEstilo::encabezado);
        if (!c.enLista) {
            f = TaPintura::fuente(15, QFont::DemiBold);
            f.setLetterSpacing(QFont::AbsoluteSpacing, -0.23);
        }
        // Only the first 400 characters are laid out, on three lines at most in the list; a limit
        // of 0 leaves the lines unbounded. The stroke still receives the whole title as its text.
        const Texto t = disponer(acotar(post.titulo, 400), f, ancho, c.enLista ? 3 : 0);
        texto(t, QPointF(izq, y), etiqueta(sel), post.titulo);
        // This marks the stroke that texto() has just added, so nothing may add another one in
        // between.
        d.trazos.last().seleccionable = !c.enLista;
        y += t.tamano.height();
    }
    y += 12;
}

// Draws a bordered button with its symbol and title at origen and returns its box. It neither
// moves the cursor nor registers a zone: the caller does both from the returned rectangle, and
// activo changes only the ink.
QRectF Constructor::botonBordeado(QPointF origen, const QString &simb, const QString &titulo, bool activo)
{
    const QFont f = fuente(TaEstilo::subencabezado, QFont::Medium);
    const Texto t = disponer(titulo, f, 200);
    // The 10 + 14 + 4 before the title are the 28 points at which it is placed below. A 60-point
    // title gives a button 98 points wide.
    const QRectF r(origen, QSizeF(10 + 14 + 4 + t.tamano.width() + 10, std::max(24.0, t.tamano.height() + 8)));
    const QColor tinta = activo ? etiqueta(sel) : gris(sel);
    relleno(r, sel ? QColor(255, 255, 255, 46) : TaColor::superficie().actual(), 6);
    // Insetting by half the line's width keeps the one-point border inside the button's box.
    borde(r.adjusted(0.5, 0.5, -0.5, -0.5), sel ? QColor(255, 255, 255, 120) : TaColor::separador().actual(), 6, 1);
    simbolo(QRectF(r.left() + 10, r.top(), 14, r.height()), simb, 12, tinta);
    texto(t, QPointF(r.left() + 28, r.top() + (r.height() - t.tamano.height()) / 2), tinta, titulo);
    return r;
}

// Builds the recognition block from y downwards: avatar and texts side by side, the quoted
// message, then the congratulate row. The backdrop is computed last and inserted before all of it.
void Constructor::reconocimiento()
{
    const FeedTipoRecon &tipo = feedReconInfo(post.tipoReconocimiento);
    // Full opacity is forced so the rings are solid; the wash at the end lowers the alpha on its
    // own copies.
    QColor color = taQColor(0xFF000000u | tipo.argb);
    const QString para = c.directorio ? DisenoPost::paraNombre(post, *c.directorio)
                                      : (post.paraNombre.isEmpty() ? QStringLiteral("Sin nombre") : post.paraNombre);
    // The wash spans the card from edge to edge, so its top is rounded to a whole point to avoid a
    // blurred seam.
    y = std::ceil(y);
    const double top = y, izq = x0 + 16, ancho = w - 32;
    // Remembers where this block's strokes begin. Until the backdrop goes in at this index,
    // strokes may only be appended.
    const int primero = int(d.trazos.size());
    double yy = y + 16;
    // Avatar with its ring and the type's badge.
    const QRectF rAv(izq, yy, 60, 60);
    TaDatosAvatar a = datosAvatar(post.paraUid, para, post.paraUid.isEmpty() ? QString() : feedIniciales(para),
                                  tipo.argb | 0xFF000000u, 60);
    // With no recipient account the avatar shows a blank, set after datosAvatar() has filled in
    // the rest.
    if (post.paraUid.isEmpty())
        a.iniciales = QStringLiteral(" ");
    avatar(rAv, a);
    borde(rAv.adjusted(1.25, 1.25, -1.25, -1.25), color, -1, 2.5);
    // The badge overhangs the avatar's lower right corner by 2 points. With the avatar from 16 to
    // 76, the badge runs from 56 to 78.
    const QRectF rBadge(rAv.right() - 22 + 2, rAv.bottom() - 22 + 2, 22, 22);
    relleno(rBadge, TaColor::superficie().actual(), -1);
    borde(rBadge.adjusted(0.75, 0.75, -0.75, -0.75), color, -1, 1.5);
    const Texto tEmoji = disponer(QString::fromUtf8(tipo.emoji), TaPintura::fuente(13), 40);
    // The badge keeps the plain surface fill on a selected card too, so its ink ignores the
    // selection.
    texto(tEmoji, QPointF(rBadge.center().x() - tEmoji.tamano.width() / 2, rBadge.center().y() - tEmoji.tamano.height() / 2),
          etiqueta(false), QString());
    // Texts beside it.
    const double tx = rAv.right() + 12, tw = izq + ancho - tx;
    const QString kicker = post.tipoReconocimiento == QStringLiteral("EmpleadoMes")
        ? QStringLiteral("EMPLEADO DEL MES")
        : QString::fromUtf8(tipo.label).toUpper();
    QFont fk = TaPintura::fuente(10, QFont::Black);
    fk.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    const Texto tK = disponer(kicker, fk, tw);
    const Texto tN = disponer(para, fuente(TaEstilo::titulo3), tw);
    const QString puesto = c.directorio ? c.directorio->puesto(post.paraUid) : QString();
    const Texto tP = puesto.isEmpty() ? Texto{} : disponer(puesto, fuente(TaEstilo::nota), tw);
    const QString por = QStringLiteral("Reconocido por ") + nombreVisible();
    const Texto tR = disponer(por, fuente(TaEstilo::nota), tw);
    // This sum has to mirror the steps of ty below, gaps of 3 included, or the column would no
    // longer be centred. The job title counts only when there is one.
    double alto = tK.tamano.height() + 3 + tN.tamano.height() + 3 + tR.tamano.height()
        + (puesto.isEmpty() ? 0 : tP.tamano.height() + 3);
    // Texts shorter than the avatar are centred on it; taller ones start level with its top. A
    // height of 48 starts 6 points down, one of 72 starts at 0.
    double ty = yy + std::max(0.0, (60 - alto) / 2);
    texto(tK, QPointF(tx, ty), sel ? QColor(Qt::white) : TaColor::textoBadge(TaColor::deArgb(tipo.argb | 0xFF000000u)).actual(), kicker);
    ty += tK.tamano.height() + 3;
    const QRectF rN = texto(tN, QPointF(tx, ty), etiqueta(sel), para);
    zona(ZonaPost::autor, rN, para, true, -1, false);
    ty += tN.tamano.height() + 3;
    if (!puesto.isEmpty()) {
        const QRectF rP = texto(tP, QPointF(tx, ty), gris(sel), puesto);
        zona(ZonaPost::autor, rP, puesto, true, -1, false);
        ty += tP.tamano.height() + 3;
    }
    const QRectF rR = texto(tR, QPointF(tx, ty), gris(sel), por);
    zona(ZonaPost::autor, rR, por, true, -1, false);
    // Whichever ends lower decides, the badge's overhang included. With yy at 16 and texts 48
    // tall, the texts end at 70 and the badge at 78, so the next block starts at 90.
    yy = std::max(rAv.bottom() + 2, ty + tR.tamano.height()) + 12;
    // The message in quotes.
    if (!TaIdentidad::sinBlancosDeBorde(post.contenido).isEmpty()) {
        const QString m = QStringLiteral("“") + acotar(post.contenido, DisenoPost::kTopeTexto) + QStringLiteral("”");
        const Texto t = disponer(m, fuente(TaEstilo::llamada, std::nullopt, true), ancho, c.enLista ? 8 : 0);
        texto(t, QPointF(izq, yy), etiqueta(sel), m);
        yy += t.tamano.height() + 12;
    }
    // The congratulate button and who congratulated.
    const QString clave = FeedFelicitacionesStore::claveReconocimiento(post.id);
    const FeedFelicitacionesStore::Nombres quienes =
        c.felicitaciones ? c.felicitaciones->quienes(clave) : FeedFelicitacionesStore::Nombres{};
    const bool ya = !quienes.isEmpty() && quienes.contains(c.miUid);
    const bool propio = post.paraUid == c.miUid;
    // The button needs a recipient with an account who is not the viewer. Having congratulated
    // already does not disable it; that changes only the symbol and the label.
    const bool activo = !post.paraUid.isEmpty() && !propio;
    const QRectF rB = botonBordeado(QPointF(izq, yy), ya ? QStringLiteral("party.popper.fill") : QStringLiteral("party.popper"),
                                    ya ? QStringLiteral("Felicitado") : QStringLiteral("Felicitar"), activo);
    zona(ZonaPost::felicitar, rB, propio ? QStringLiteral("No puedes felicitarte a ti mismo") : QStringLiteral("Felicitar a esta persona"),
         activo);
    if (!quienes.isEmpty()) {
        QStringList uids = quienes.keys();
        // Sorting by uid makes the avatars shown independent of the order in which the container
        // hands out its keys.
        std::sort(uids.begin(), uids.end());
        const double ax = rB.right() + 8;
        // The value returned is the width the stacked avatars take up, needed to place the count
        // after them.
        const double aw = apilados(uids, 3, 18, QPointF(ax, rB.center().y() - 9), TaColor::superficie().actual());
        const QString cuenta = taConteo(quienes.size(), QStringLiteral("felicitación"), QStringLiteral("felicitaciones"));
        const Texto t = disponer(cuenta, fuente(TaEstilo::nota), 200);
        const QRectF rT = texto(t, QPointF(ax + aw + 6, rB.center().y() - t.tamano.height() / 2), gris(sel), cuenta);
        // One zone covers avatars and count at the button's full height, leaving no dead gap
        // between them.
        zona(ZonaPost::felicitados, QRectF(ax, rB.top(), rT.right() - ax, rB.height()), QStringLiteral("Ver quién felicitó"));
    }
    yy = std::ceil(rB.bottom() + 16);
    // The type colour's wash behind it all, full bleed.
    TrazoTarjeta fondo;
    fondo.tipo = TrazoTarjeta::Tipo::degradado;
    fondo.rect = QRectF(x0, top, w, yy - top);
    QColor c1 = color, c2 = color;
    c1.setAlphaF(0.2);
    c2.setAlphaF(0.06);
    fondo.color = sel ? QColor(255, 255, 255, 40) : c1;
    fondo.color2 = sel ? QColor(255, 255, 255, 15) : c2;
    // Inserted ahead of the block's strokes, so it is painted beneath them. Appended, it would
    // cover the texts. The insertion shifts later strokes by one, so indices taken inside the
    // block no longer hold.
    d.trazos.insert(primero, fondo);
    y = yy;
}

} // namespace TrazadoTarjeta

// The card's body: the photo or its upload, the backdrop, the caption, the attachments and the announcement.
#include "feed/muro/pared/TrazadoTarjetaPost.h"

#include "feed/muro/FeedAccionIcono.h"

#include "feed/FeedComentario.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedStore.h"
#include "feed/FeedTexto.h"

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

// Lays out the middle of the card as strokes and zones, each block starting at the shared cursor y
// and leaving it at its own lower edge. A post shows either a photo, finished or still uploading,
// or its text on a coloured backdrop; the caption leaves out text that the backdrop or the
// recognition block already displays. Attachments and the announcement panel follow the same
// scheme. Long text is cut before layout in the list, and the formats are cut to the same length
// so that they do not point past its end.
void Constructor::media()
{
    // Full-bleed blocks sit on whole points, so they fill whole pixels.
    y = std::ceil(y);
    // An address that is present but not valid counts as no photo, and the upload states apply
    // only while the address is empty. Such a post falls through to the backdrop test.
    const bool url = !post.imagenUrl.isEmpty() && QUrl(post.imagenUrl).isValid();
    if (url || (post.imagenUrl.isEmpty() && (post.subiendo || post.falloSubida))) {
        // Zero, negative, tiny or NaN ratios fail this comparison and give a square, which also
        // protects the division below.
        const double ar = post.ar > 0.05 ? post.ar : 1.0;
        double pw = w, ph = std::round(w / ar);
        // Only the list caps the height. At w = 400 a ratio of 0.8 asks for 500 points; it is cut
        // to 300 and the width becomes 240, leaving 80 points at each side.
        if (c.enLista && ph > 300) {
            ph = 300;
            pw = std::min(w, std::round(ph * ar));
        }
        // An extremely wide ratio can round the height down to 0, so at least one point is kept.
        ph = std::max(1.0, ph);
        const QRectF marco(x0, y, w, ph);
        const QRectF r(x0 + (w - pw) / 2, y, pw, ph);
        // The full-width frame is filled first and shows at the sides of a photo narrowed by the
        // cap.
        relleno(marco, agrupado());
        TrazoTarjeta t;
        t.tipo = TrazoTarjeta::Tipo::foto;
        t.rect = r;
        // During an upload the address stays empty and only the small preview is available to the
        // stroke.
        t.url = url ? post.imagenUrl : QString();
        t.previa = DisenoPost::previa(post.preview);
        d.trazos.append(t);
        if (url) {
            // Only the wall's rows react to a double click on the photo; the detail opens it.
            zona(ZonaPost::foto, r,
                 c.enLista ? QStringLiteral("Ver la foto a pantalla completa · doble clic para reaccionar")
                           : QStringLiteral("Ver la foto a pantalla completa"));
            // A picture adds no words of its own to the card's texts, so a sentence naming the
            // author stands in for it.
            d.textos.append(QStringLiteral("Foto de la publicación de ") + nombreVisible());
        } else
            fotoEnCurso(r);
        y += ph;
        // acciones() reads this flag to add space under content that reaches the card's edges.
        d.conMedia = true;
    } else if (post.conFondo()) {
        fondo();
        d.conMedia = true;
    }
}

// Draws the upload's state in a dark box centred on the photo's area. It leaves y alone, since
// media() advances by the photo's height. A failure is tested first and returns, so progress is
// shown only for an upload that has not failed.
void Constructor::fotoEnCurso(const QRectF &r)
{
    const QFont nota = fuente(TaEstilo::nota);
    if (post.falloSubida) {
        const bool reintentar = c.store && c.store->puedeReintentarFoto(post.id);
        const Texto t = disponer(QStringLiteral("La foto no se pudo subir"), nota, 220);
        // The height lists in order what is drawn below: padding, symbol, gap, text, the optional
        // gap and button, padding. With a 14-point text it is 74, or 106 with the retry button. A
        // change to any step has to be made in both places.
        const double alto = 12 + 28 + 8 + t.tamano.height() + (reintentar ? 8 + 24 : 0) + 12;
        const double ancho = std::max(t.tamano.width(), 110.0) + 24;
        const QRectF caja(r.center().x() - ancho / 2, r.center().y() - alto / 2, ancho, alto);
        relleno(caja, QColor(0, 0, 0, 115), 10);
        double yy = caja.top() + 12;
        simbolo(QRectF(caja.left(), yy, ancho, 28), QStringLiteral("exclamationmark.triangle.fill"), 24,
                taDinamico(0xFFFF9230, 0xFFFF8D28).actual());
        // The symbol's 28 points and the gap of 8.
        yy += 36;
        texto(t, QPointF(caja.center().x() - t.tamano.width() / 2, yy), Qt::white, QStringLiteral("La foto no se pudo subir"));
        yy += t.tamano.height() + 8;
        if (reintentar) {
            const Texto tb = disponer(QStringLiteral("Reintentar"), fuente(TaEstilo::nota, QFont::DemiBold), 200);
            const QRectF b(caja.center().x() - (tb.tamano.width() + 20) / 2, yy, tb.tamano.width() + 20, 24);
            relleno(b, c.marcaSolida, 6);
            texto(tb, QPointF(b.left() + 10, b.top() + (24 - tb.tamano.height()) / 2), Qt::white, QStringLiteral("Reintentar"));
            zona(ZonaPost::reintentarFoto, b, QString());
        }
        return;
    }
    // Without a store or a known progress the label has no percentage and the bar stays empty.
    const std::optional<double> p = c.store ? c.store->progresoFoto(post.id) : std::nullopt;
    QString rotulo = QStringLiteral("Subiendo foto…");
    double v = 0;
    if (p) {
        // NaN is caught before the clamp, which would let it through; converting it to an integer
        // for the label would then be undefined.
        v = std::isnan(*p) ? 0 : std::clamp(*p, 0.0, 1.0);
        // The percentage is truncated, so 0.999 reads as 99 and 100 appears only when the value
        // reaches 1.
        rotulo = QStringLiteral("Subiendo foto… %1 %").arg(qint64(v * 100));
    }
    const Texto t = disponer(rotulo, nota, 220);
    const Texto tb = disponer(QStringLiteral("Cancelar"), fuente(TaEstilo::nota, QFont::DemiBold), 200);
    // The widest of the bar, the label and the button sets the box's width, with 12 points of
    // padding at each side.
    const double ancho = std::max({140.0, t.tamano.width(), tb.tamano.width() + 20}) + 24;
    const double alto = 12 + 6 + 8 + t.tamano.height() + 8 + 24 + 12;
    const QRectF caja(r.center().x() - ancho / 2, r.center().y() - alto / 2, ancho, alto);
    relleno(caja, QColor(0, 0, 0, 115), 10);
    double yy = caja.top() + 12;
    const QRectF barra(caja.center().x() - 70, yy, 140, 6);
    relleno(barra, QColor(255, 255, 255, 70), 3);
    // At zero there is nothing to fill, so no stroke of zero width is added.
    if (p && v > 0)
        relleno(QRectF(barra.left(), barra.top(), barra.width() * v, barra.height()), c.marcaSolida, 3);
    yy += 14;
    texto(t, QPointF(caja.center().x() - t.tamano.width() / 2, yy), Qt::white, rotulo);
    yy += t.tamano.height() + 8;
    const QRectF b(caja.center().x() - (tb.tamano.width() + 20) / 2, yy, tb.tamano.width() + 20, 24);
    borde(b.adjusted(0.5, 0.5, -0.5, -0.5), QColor(255, 255, 255, 160), 6, 1);
    texto(tb, QPointF(b.left() + 10, b.top() + (24 - tb.tamano.height()) / 2), Qt::white, QStringLiteral("Cancelar"));
    zona(ZonaPost::cancelarFoto, b, QStringLiteral("Cancelar la subida (la publicación se queda; puedes reintentar)"));
}

// Draws the post's text centred on its gradient. The text is laid out first because its height
// decides how tall the backdrop has to be.
void Constructor::fondo()
{
    // The font index comes with the post and may lie outside the table, so it is clamped to the
    // first or last entry.
    const FeedFuentePost &entrada = feedFuente(std::clamp<qint64>(post.textoFuente, 0, qint64(kFeedFuentesPost.size()) - 1));
    QFont f = entrada.familia ? QFont(QString::fromUtf8(entrada.familia)) : TaPintura::fuente(12);
    // The size depends on the text itself and replaces the 12 given to the fallback font just
    // above.
    f.setPixelSize(int(DisenoPost::puntosFondo(post.contenido)));
    f.setWeight(QFont::Weight(entrada.peso));
    f.setItalic(entrada.italica);
    const QColor color = rgbOpaco(post.textoColor);
    FeedTextoPedido pedido;
    pedido.texto = post.contenido;
    if (c.directorio) {
        pedido.menciones = c.directorio->nombresMencionables();
        pedido.version = c.directorio->mencionesVersion();
    }
    pedido.base = f;
    // The same colour serves for both themes, as the gradient behind the text does not change with
    // the theme either.
    pedido.color = TaColor(color, color);
    // Font and colour vary from post to post, so both go into the style's name; a fixed name would
    // not tell two such requests apart.
    pedido.estilo = QStringLiteral("fondo-%1-%2").arg(post.textoFuente).arg(post.textoColor);
    const TaMotorFormato::TaTextoRico rico = FeedTextoCache::texto(pedido);
    const QString s = acotar(rico.texto, DisenoPost::kTopeTexto);
    // Leaves 28 points at each side, the same offset used for the text's rectangle further down.
    const double ancho = std::max(40.0, w - 56);
    // Aligned line by line, two points apart (bounded text).
    const int al = DisenoPost::alineacionFondo(post.textoAlign);
    TaTextoDispuesto::Forma forma;
    forma.alineacion = al == 0 ? Qt::AlignLeft : al == 1 ? Qt::AlignRight : Qt::AlignHCenter;
    forma.entreLineas = 2;
    const auto bloque = TaTextoDispuesto::disponer(s, f, ancho, c.enLista ? 10 : 40,
                                                   formatosAcotados(rico, c.oscuro, int(s.size())), forma);
    const double alturaTexto = bloque->tamano().height();
    const double minAlto = c.enLista ? 190 : 260;
    // The 80 points are 40 above and 40 below the text. In the list a text of 90 gets the minimum
    // of 190 and starts 50 points down; one of 150 makes the backdrop 230 tall and starts at 40.
    const double alto = std::max(minAlto, std::ceil(alturaTexto + 80));
    const QRectF r(x0, y, w, alto);
    const std::array<quint32, 2> &g = feedGradienteFondo(post.fondo);
    TrazoTarjeta tg;
    tg.tipo = TrazoTarjeta::Tipo::degradado;
    tg.rect = r;
    tg.color = taQColor(g[0]);
    tg.color2 = taQColor(g[1]);
    // The gradient goes in before the text so that it lies under it.
    d.trazos.append(tg);
    TrazoTarjeta tt;
    tt.tipo = TrazoTarjeta::Tipo::bloque;
    tt.bloque = bloque;
    tt.color = color;
    tt.rect = QRectF(x0 + 28, y + (alto - alturaTexto) / 2, ancho, alturaTexto);
    d.trazos.append(tt);
    // This stroke is built by hand and not through texto(), so its words are added here, in full
    // even if the layout was cut.
    d.textos.append(rico.texto);
    y += alto;
}

// Shows the post's text or, failing that in the list, its title. The text of a backdrop or a
// recognition is skipped, since fondo() and reconocimiento() have already drawn it.
void Constructor::caption()
{
    const QString texto0 = post.contenido.trimmed();
    const double izq = x0 + 16, ancho = w - 32;
    if (!texto0.isEmpty() && !post.conFondo() && !post.esReconocimiento) {
        y += 4;
        FeedTextoPedido pedido;
        pedido.autor = nombreVisible();
        pedido.texto = texto0;
        if (c.directorio) {
            pedido.menciones = c.directorio->nombresMencionables();
            pedido.version = c.directorio->mencionesVersion();
        }
        pedido.base = fuente(TaEstilo::subencabezado);
        pedido.color = sel ? TaColor(Qt::white, Qt::white) : TaColor::etiqueta();
        // The selected card needs another ink, so it asks for the text under a style name of its
        // own.
        pedido.estilo = sel ? QStringLiteral("cap-sel") : QStringLiteral("cap");
        const TaMotorFormato::TaTextoRico rico = FeedTextoCache::texto(pedido);
        const QString s = c.enLista ? acotar(rico.texto, DisenoPost::kTopeTexto) : rico.texto;
        const Texto t = TaMemoTextos::disponer(s, pedido.base, std::max(40.0, ancho), c.enLista ? 8 : 0,
                                                  formatosAcotados(rico, c.oscuro, int(s.size())));
        texto(t, QPointF(izq, y), etiqueta(sel), rico.texto);
        if (!c.enLista) {
            // The detail's caption is selected and copied; its links stay links.
            d.trazos.last().seleccionable = true;
            // The stroke outlives this method, so it gets a shared copy and not a reference to the
            // local text.
            d.trazos.last().rico = std::make_shared<const TaMotorFormato::TaTextoRico>(rico);
        }
        y += t.tamano.height();
        // The flag has to be set before this method runs; here it is only read.
        if (c.enLista && d.textoLargo) {
            y += 2;
            const Texto tv = disponer(QStringLiteral("Ver más"), fuente(TaEstilo::nota, QFont::DemiBold), 200);
            const QRectF r = texto(tv, QPointF(izq, y), sel ? QColor(Qt::white) : c.marca, QStringLiteral("Ver más"));
            // Two extra points on each side make the small link easier to hit.
            zona(ZonaPost::verMas, r.adjusted(-2, -2, 2, 2), QStringLiteral("Abrir la publicación completa"));
            y += tv.tamano.height();
        }
    } else if (!post.titulo.isEmpty() && !post.conFoto() && c.enLista) {
        y += 4;
        const Texto t = disponer(acotar(post.titulo, 400), fuente(TaEstilo::subencabezado, QFont::Bold), ancho, 3);
        texto(t, QPointF(izq, y), etiqueta(sel), post.titulo);
        y += t.tamano.height();
    }
}

void Constructor::adjuntos()
{
    // Leaving early keeps y untouched, so a post without attachments gets no gap.
    if (post.adjuntos.isEmpty())
        return;
    const double izq = x0 + 16, ancho = w - 32;
    y = std::ceil(y + 8);
    // Bounded: a post may carry any number of entries; the card lists the first eight.
    const int n = int(std::min<qsizetype>(post.adjuntos.size(), 8));
    for (int i = 0; i < n; ++i) {
        const FeedAdjunto &a = post.adjuntos.at(i);
        const QRectF fila(izq, y, ancho, 44);
        relleno(fila, sel ? QColor(255, 255, 255, 46) : agrupado(), 10);
        const FeedTinte tinte = feedColorArchivo(a.familia);
        const TaColor color = taDinamico(tinte.oscuro, tinte.claro);
        const QRectF icono(fila.left() + 8, fila.top() + 6, 32, 32);
        relleno(icono, sel ? QColor(255, 255, 255, 60) : TaColor::tinte(color).actual(), 8);
        simbolo(icono, feedSimboloFamilia(a.familia), 15, sel ? QColor(Qt::white) : color.actual());
        // Stops the text 26 points short of the row's right edge, 2 before the arrow. In a row 368
        // wide the text starts at 50 and has 292 points.
        const double tx = icono.right() + 10, tw = fila.right() - 10 - 16 - tx;
        const QString nombre = a.nombre.isEmpty() ? QStringLiteral("Archivo") : a.nombre;
        const Texto tn = disponer(acotar(nombre, 300), fuente(TaEstilo::subencabezado, QFont::DemiBold), tw);
        const Texto td = disponer(a.detalle, fuente(TaEstilo::nota), tw);
        // Centres one or two lines in the 44 points. A name of 17 with a detail of 14 starts 6.5
        // points down; the name alone starts at 13.5.
        const double ty = fila.top() + (44 - tn.tamano.height() - (a.detalle.isEmpty() ? 0 : td.tamano.height())) / 2;
        texto(tn, QPointF(tx, ty), etiqueta(sel), nombre);
        if (!a.detalle.isEmpty())
            texto(td, QPointF(tx, ty + tn.tamano.height()), gris(sel), a.detalle);
        simbolo(QRectF(fila.right() - 24, fila.top(), 16, 44), QStringLiteral("arrow.up.right.square"), 12, gris(sel));
        // The index is the entry's position in the post's list, which tells the rows' zones apart.
        zona(ZonaPost::adjunto, fila, QStringLiteral("Abrir ") + nombre, true, i);
        y += 44 + 6;
    }
    // With 11 entries, eight rows are drawn and this line announces the other 3.
    if (post.adjuntos.size() > n) {
        const QString mas = QStringLiteral("Y %1 archivos más en la publicación").arg(post.adjuntos.size() - n);
        const Texto t = disponer(mas, fuente(TaEstilo::nota), ancho);
        const QRectF r = texto(t, QPointF(izq, y), gris(sel), mas);
        zona(ZonaPost::verMas, r, QStringLiteral("Abrir la publicación completa"));
        y += t.tamano.height() + 6;
    }
    // Takes back the gap that the last row or the line above left after itself.
    y -= 6;
}

// Builds the announcement's panel: the viewer's own confirmation, or the button to give it, then
// the link to everyone's confirmations. The panel's fill is inserted last, when its height is
// known.
void Constructor::comunicado()
{
    const double izq = x0 + 16, ancho = w - 32;
    y = std::ceil(y + 8);
    const double top = y;
    const int primero = int(d.trazos.size());
    double yy = y + 12;
    const bool confirmado = post.lecturas.contains(c.miUid);
    // The test for an empty uid keeps a viewer without identity from matching a post whose author
    // is also empty.
    const bool autor = !c.miUid.isEmpty() && post.autorUid == c.miUid;
    const bool veConfirmaciones = autor || c.permisos.esAdmin;
    if (confirmado) {
        const Texto t = disponer(QStringLiteral("Lectura confirmada"), fuente(TaEstilo::nota, QFont::DemiBold), ancho - 40);
        const QColor verde = sel ? QColor(Qt::white) : taDinamico(0xFF30D158, 0xFF34C759).actual();
        simbolo(QRectF(izq + 12, yy, 14, t.tamano.height()), QStringLiteral("checkmark.seal.fill"), 11, verde);
        texto(t, QPointF(izq + 30, yy), verde, QStringLiteral("Lectura confirmada"));
        yy += t.tamano.height();
    } else if (!autor) {
        // Its author wrote it: she has nothing to confirm, only the others' confirmations to see.
        const Texto t = disponer(QStringLiteral("Confirmar lectura"), fuente(TaEstilo::subencabezado, QFont::DemiBold), ancho - 40);
        const QRectF b(izq + 12, yy, t.tamano.width() + 32, t.tamano.height() + 12);
        relleno(b, sel ? QColor(Qt::white) : TaColor::tinte(TaColor(c.marca, c.marca)).actual(), -1);
        texto(t, QPointF(b.left() + 16, b.top() + 6), c.marcaSolida, QStringLiteral("Confirmar lectura"));
        zona(ZonaPost::confirmar, b, QStringLiteral("Avisa a Dirección que leíste este comunicado"));
        yy = b.bottom();
    }
    if (veConfirmaciones) {
        // y has not moved since the start, so this asks whether anything was drawn above. For an
        // author who has not confirmed, the link comes first and needs no gap.
        if (yy > y + 12)   // under the mark or the button
            yy += 6;
        const QString s = QStringLiteral("Ver confirmaciones (%1)").arg(post.lecturas.size());
        const Texto t = disponer(s, fuente(TaEstilo::nota, QFont::DemiBold), ancho - 24);
        const QRectF r = texto(t, QPointF(izq + 12, yy), sel ? QColor(Qt::white) : c.marca, s);
        zona(ZonaPost::verConfirmaciones, r, QStringLiteral("Abrir la publicación para ver quién confirmó"));
        yy += t.tamano.height();
    }
    // Every combination of the flags draws at least one line: the mark, the button for a reader
    // who is not the author, or the author's link. The panel is therefore not left empty.
    yy = std::ceil(yy + 12);
    TrazoTarjeta f;
    f.tipo = TrazoTarjeta::Tipo::relleno;
    f.rect = QRectF(izq, top, ancho, yy - top);
    f.color = sel ? QColor(255, 255, 255, 46) : agrupado();
    f.radio = 12;
    // Placed before the panel's own strokes so that it lies behind them.
    d.trazos.insert(primero, f);
    y = yy;
}

} // namespace TrazadoTarjeta

/*
 * Turns one post into a finished card layout for a given width: a list of strokes to paint, a list
 * of zones to point at and the texts the card shows. disenar fixes the card's left edge and width,
 * then has a Constructor run the card's sections from top to bottom, each starting at the shared y
 * and leaving it at its own lower edge. Order matters in both lists: strokes are appended back to
 * front, and zonaEn searches from the end, so a later zone wins over an earlier one. Nothing is
 * painted here. Fonts, relative dates and decoded previews are kept in static memos, because the
 * same card is laid out many times.
 */
#include "feed/muro/DisenoTarjetaPost.h"

#include "feed/muro/FeedAccionIcono.h"

#include "feed/FeedComentario.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedStore.h"
#include "feed/FeedTexto.h"

#include "model/TaIdentidad.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaFechaRelativa.h"
#include "theme/TaGrafemas.h"

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include "theme/TaPintura.h"

#include <algorithm>
#include <cmath>

namespace {

using TaPiezasBurbuja::Texto;

// On a selected row all text turns white; otherwise the dynamic pair, dark value first, is
// resolved at this moment. The layout therefore stores plain colours and has to be made again when
// the theme or the selection changes.
QColor gris(bool sel) { return sel ? QColor(Qt::white) : taDinamico(0xFF9C9CA2, 0xFF6C6C70).actual(); }
QColor etiqueta(bool sel) { return sel ? QColor(Qt::white) : TaColor::etiqueta().actual(); }
QColor agrupado() { return taDinamico(0xFF333335, 0xFFF2F2F7).actual(); }
// Keeps the low 24 bits and drops whatever lies above, stored alpha included: 0x80FF8000 gives red
// 255, green 128, blue 0, fully opaque.
QColor rgbOpaco(qint64 v)
{
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

QFont fuente(TaEstilo e, std::optional<QFont::Weight> peso = std::nullopt, bool italica = false)
{
    // Made once per style, weight and slant (the theme's fonts never change): a card asks for a
    // dozen, and the text memo finds a shared font faster than an equal one.
    static auto &hechas = *new QHash<quint32, QFont>;   // never destroyed: fonts outlive no font data
    // Style above bit 16, weight from bit 1, slant in bit 0. The weight is stored plus one so that
    // 0 can mean "the style's own weight": bold (700) upright puts 1402 in the low half. Weights
    // end at 1000, so they never reach the style bits.
    const quint32 clave = (quint32(e) << 16) | (quint32(peso ? int(*peso) + 1 : 0) << 1) | quint32(italica);
    if (const auto it = hechas.constFind(clave); it != hechas.constEnd())
        return *it;
    QFont f = taFuente(e);
    if (peso)
        f.setWeight(*peso);
    f.setItalic(italica);
    // Handed out by value, so a caller that changes its font leaves the kept one as it was.
    return *hechas.insert(clave, f);
}

// What another member wrote, bounded before it is laid out: at most `tope` UTF-16 units, never
// cutting a surrogate pair.
QString acotar(const QString &s, int tope)
{
    if (s.size() <= tope)
        return s;
    int n = tope;
    // If the last unit kept is a high surrogate, its partner lies past the cut, so it goes too:
    // with a bound of 400 and a pair at 399 and 400 counted from zero, nothing changes, but a pair
    // at 399 leaves 399 units.
    if (n > 0 && s.at(n - 1).isHighSurrogate())
        --n;
    return s.left(n);
}

// Format ranges for the first `largo` units of a rich text that was cut after formatting. A range
// starting at or past the cut is dropped and one that crosses it is shortened: start 10, length
// 20, cut at 15 gives length 5. Pass the length of the string really laid out, or the ranges point
// outside it.
QList<QTextLayout::FormatRange> formatosAcotados(const TaMotorFormato::TaTextoRico &t, bool oscuro, int largo)
{
    QList<QTextLayout::FormatRange> f = t.formatos(oscuro);
    if (largo >= t.texto.size())
        return f;
    QList<QTextLayout::FormatRange> r;
    for (QTextLayout::FormatRange x : f) {
        if (x.start >= largo)
            continue;
        x.length = std::min(x.length, largo - x.start);
        r.append(x);
    }
    return r;
}

// The working state of one layout. It holds references to the result, the context and the post, so
// it must not outlive any of them. disenar sets x0, w, y and sel before the first section runs,
// and the sections only move y.
struct Constructor {
    DisenoTarjetaPost &d;
    const ContextoTarjeta &c;
    const FeedPost &post;
    double x0 = 0;   // card's left
    double w = 0;    // card's width
    // The running lower edge. Sections that need their own top for a background keep a local copy
    // and write y back at their end.
    double y = 0;
    bool sel = false;

    // Fills, borders and the other helpers append at the end, which means on top of everything
    // drawn so far. A background whose height is known only later has to be inserted at a
    // remembered index instead.
    void relleno(const QRectF &r, const QColor &color, double radio = 0)
    {
        TrazoTarjeta t;
        t.tipo = TrazoTarjeta::Tipo::relleno;
        t.rect = r;
        t.color = color;
        t.radio = radio;
        d.trazos.append(t);
    }
    void borde(const QRectF &r, const QColor &color, double radio, double grosor)
    {
        TrazoTarjeta t;
        t.tipo = TrazoTarjeta::Tipo::borde;
        t.rect = r;
        t.color = color;
        t.radio = radio;
        t.grosor = grosor;
        d.trazos.append(t);
    }
    // A laid-out text at `origen`; returns its rectangle.
    QRectF texto(const Texto &t, QPointF origen, const QColor &color, const QString &visible, double ancho = 0)
    {
        TrazoTarjeta tr;
        tr.tipo = TrazoTarjeta::Tipo::texto;
        tr.texto = t;
        tr.color = color;
        // With no width given, the rectangle hugs the measured text, so callers can place the next
        // piece at its right() and build zones no wider than the words.
        tr.rect = QRectF(origen, QSizeF(ancho > 0 ? ancho : t.tamano.width(), t.tamano.height()));
        d.trazos.append(tr);
        // An empty `visible` paints without recording, as for badges and counters. The recorded
        // string is the one passed in, so it can be longer than what the line limit lets show.
        if (!visible.isEmpty())
            d.textos.append(visible);
        return tr.rect;
    }
    // Callers subtract icons and margins from the width without checking the result; the floor of
    // 1 keeps a narrow card from asking for a zero or negative width.
    Texto disponer(const QString &s, const QFont &f, double ancho, int lineas = 1)
    {
        return TaPiezasBurbuja::disponer(s, f, std::max(1.0, ancho), lineas);
    }
    void simbolo(const QRectF &r, const QString &nombre, double puntos, const QColor &color)
    {
        TrazoTarjeta t;
        t.tipo = TrazoTarjeta::Tipo::simbolo;
        t.rect = r;
        t.simbolo = nombre;
        t.puntos = puntos;
        t.color = color;
        d.trazos.append(t);
    }
    void avatar(const QRectF &r, TaDatosAvatar a)
    {
        TrazoTarjeta t;
        t.tipo = TrazoTarjeta::Tipo::avatar;
        t.rect = r;
        t.avatar = std::move(a);
        d.trazos.append(t);
    }
    // An inactive zone is still appended: zonaEn then finds it, with its help text, instead of the
    // card-wide zone beneath it. The hand cursor needs both `mano` and `activa`. Zones that only
    // explain something pass `mano` as false.
    void zona(ZonaPost tipo, const QRectF &r, const QString &ayuda, bool activa = true, int indice = -1, bool mano = true)
    {
        d.zonas.append(ZonaTarjeta{tipo, r, ayuda, indice, activa, mano && activa});
    }
    // The directory decides the name when there is one; without it the name stored in the post is
    // used, with a placeholder if that is empty.
    QString nombreVisible() const
    {
        return c.directorio ? c.directorio->nombreVisible(post.autorUid, post.autorReal)
                            : (post.autorReal.isEmpty() ? QStringLiteral("Sin nombre") : post.autorReal);
    }
    TaDatosAvatar datosAvatar(const QString &uid, const QString &nombre, const QString &iniciales, quint32 color,
                              double lado) const
    {
        TaDatosAvatar a;
        a.color = TaColor::deArgb(color);
        a.semilla = nombre;
        a.iniciales = iniciales;
        // The photo is looked up only with a directory and a uid; otherwise fotoUrl is left
        // untouched and the avatar carries just colour, initials and name.
        const QString foto = c.directorio && !uid.isEmpty() ? c.directorio->foto(uid) : QString();
        if (!foto.isEmpty())
            a.fotoUrl = foto;
        a.lado = lado;
        a.etiqueta = nombre;
        return a;
    }
    // Overlapping avatars of `uids` (first `maximo`), ringed in `aro`; returns the width taken.
    double apilados(const QStringList &uids, int maximo, double lado, QPointF origen, const QColor &aro)
    {
        const int n = int(std::min<qsizetype>(uids.size(), maximo));
        // Each avatar covers 34 % of the one before it. Three of side 18 advance 11.88 each and
        // take 2 × 11.88 + 18 = 41.76 points.
        const double paso = lado * (1 - 0.34);
        for (int i = 0; i < n; ++i) {
            const QString &uid = uids.at(i);
            // Initials and colour are derived from the name found now, since a uid alone carries
            // neither.
            const QString nombre = c.directorio ? c.directorio->nombre(uid) : QStringLiteral("Sin nombre");
            const QRectF r(origen.x() + i * paso, origen.y(), lado, lado);
            avatar(r, datosAvatar(uid, nombre, feedIniciales(nombre), feedColorInt(nombre), lado));
            // Inset by half the 1.5 line, so a stroke centred on the rectangle's edge stays within
            // the avatar's own square.
            borde(r.adjusted(0.75, 0.75, -0.75, -0.75), aro, -1, 1.5);
        }
        return n > 0 ? paso * (n - 1) + lado : 0;
    }

    void cabecera();
    void reconocimiento();
    void media();
    void fotoEnCurso(const QRectF &r);
    void fondo();
    void acciones();
    void resumen();
    void caption();
    void adjuntos();
    void comunicado();
    void comentarios();
    // A bordered button with a symbol and a title; returns its rectangle.
    QRectF botonBordeado(QPointF origen, const QString &simbolo, const QString &titulo, bool activo);
};

// Pinned line, type chip, author row and a photo's title, in that order. The first two take height
// only when present.
void Constructor::cabecera()
{
    const double izq = x0 + 16, ancho = w - 32;
    y += 12;
    const QFont nota = fuente(TaEstilo::nota);
    if (post.fijada) {
        const Texto t = disponer(QStringLiteral("Fijado por Dirección"), nota, ancho - 16);
        simbolo(QRectF(izq, y, 12, t.tamano.height()), QStringLiteral("pin.fill"), 10, gris(sel));
        const QRectF r = texto(t, QPointF(izq + 15, y), gris(sel), QStringLiteral("Fijado por Dirección"));
        // One zone spans the pin and its words, starting at the symbol rather than at the text. It
        // has help but no hand cursor.
        zona(ZonaPost::fijado, QRectF(izq, y, r.right() - izq, r.height()), QStringLiteral("Dirección fijó esta publicación arriba del muro"),
             true, -1, false);
        y += r.height() + 8;
    }
    // Recognitions get no chip because reconocimiento writes the type as its own heading.
    if (post.tipo != QStringLiteral("normal") && !post.esReconocimiento) {
        // The type chip: emoji and label on the type colour's wash.
        const FeedTipoPost &tipo = feedTipoInfo(post.tipo);
        const TaColor color = TaColor::deArgb(tipo.argb);
        const QString rotulo = QString::fromUtf8(tipo.emoji) + QStringLiteral("  ") + QString::fromUtf8(tipo.label).toUpper();
        QFont f = fuente(TaEstilo::nota, QFont::DemiBold);
        const Texto t = disponer(rotulo, f, ancho - 16);
        // Padding of 8 at each side and 3 above and below; the text origin under it uses the same
        // 8 and 3, so change them together.
        const QRectF chip(izq, y, t.tamano.width() + 16, t.tamano.height() + 6);
        relleno(chip, TaColor::tinte(color).actual(), -1);
        texto(t, QPointF(izq + 8, y + 3), TaColor::textoBadge(color).actual(), rotulo);
        y += chip.height() + 8;
    }
    // Author row.
    const QString nombre = nombreVisible();
    const double lado = 34;
    const QRectF rAvatar(izq, y, lado, lado);
    avatar(rAvatar, datosAvatar(post.autorUid, nombre, post.iniciales, post.colorAvatar(), lado));
    const QRectF rMenu(x0 + w - 16 - 28, y + (lado - 28) / 2, 28, 28);
    simbolo(rMenu, QStringLiteral("ellipsis"), 14, gris(sel));
    zona(ZonaPost::menu, rMenu, QStringLiteral("Más opciones"));
    // Room between the avatar and the menu button. On the narrowest card, 120 wide, the menu
    // starts at 76 and the text at 60, which leaves 10 after the gap of 6; hence the floor of 20
    // for the name further down.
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
    // Reserved before the name is laid out, so a long name is shortened and its markers still fit
    // behind it. Each takes 13 plus a gap of 5, the same 18 that mx advances by; two markers take
    // 36.
    const double anchoMarcas = marcas.size() * (13 + 5);
    const QFont fNombre = fuente(TaEstilo::subencabezado, QFont::Bold);
    const Texto tNombre = disponer(nombre, fNombre, std::max(20.0, tancho - anchoMarcas));
    const Texto tSub = disponer(DisenoPost::subtituloAutor(post, {}), nota, tancho);
    const double altoTextos = tNombre.tamano.height() + 1 + tSub.tamano.height();
    // Name and subtitle are centred as one block against the avatar, with one point between them.
    double ty = y + (lado - altoTextos) / 2;
    // The placeholder is recognised by its text, so an author without a name is shown in grey
    // rather than in the label colour.
    const QColor cNombre = sel ? QColor(Qt::white)
                               : (nombre == QStringLiteral("Sin nombre") ? gris(false) : etiqueta(false));
    const QRectF rNombre = texto(tNombre, QPointF(tx, ty), cNombre, nombre);
    zona(ZonaPost::autor, rNombre, nombre, true, -1, false);
    double mx = rNombre.right() + 5;
    for (int i = 0; i < marcas.size(); ++i) {
        const QRectF r(mx, ty + (tNombre.tamano.height() - 13) / 2, 13, 13);
        simbolo(r, marcas[i].first, 11, marcas[i].second);
        // The symbol's name tells the two markers apart; renaming it where the list is filled has
        // to be matched here, or the bookmark would get the audience's zone and help.
        if (marcas[i].first == QStringLiteral("bookmark.fill"))
            zona(ZonaPost::guardadaMarca, r, QStringLiteral("La guardaste"), true, -1, false);
        else
            zona(ZonaPost::audiencia, r,
                 QStringLiteral("Solo la ven %1 persona(s)").arg(post.audienciaUids.size()), true, -1, false);
        mx += 18;
    }
    ty += tNombre.tamano.height() + 1;
    // The subtitle is read back from its layout, which saves building it twice; a layout that is
    // absent yields an empty string and so nothing is recorded.
    texto(tSub, QPointF(tx, ty), gris(sel), tSub.layout ? tSub.layout->texto() : QString());
    y += lado;
    // A photo's title under the author row.
    if (post.conFoto() && !post.titulo.isEmpty()) {
        y += 8;
        // Drawn here only for posts with a photo; caption shows the title of the others, and its
        // test is the opposite one, so a title never appears twice.
        const Texto t = disponer(acotar(post.titulo, 400), fuente(TaEstilo::encabezado), ancho, 3);
        texto(t, QPointF(izq, y), etiqueta(sel), post.titulo);
        y += t.tamano.height();
    }
    y += 12;
}

// The width is 10 + 14 for the symbol + 4 + the title + 10, which puts the title at 28; a title 60
// wide gives a button of 98. `activo` changes only the ink, so the caller must add the zone and
// pass it the same state.
QRectF Constructor::botonBordeado(QPointF origen, const QString &simb, const QString &titulo, bool activo)
{
    const QFont f = fuente(TaEstilo::subencabezado, QFont::Medium);
    const Texto t = disponer(titulo, f, 200);
    const QRectF r(origen, QSizeF(10 + 14 + 4 + t.tamano.width() + 10, std::max(24.0, t.tamano.height() + 8)));
    const QColor tinta = activo ? etiqueta(sel) : gris(sel);
    relleno(r, sel ? QColor(255, 255, 255, 46) : TaColor::superficie().actual(), 6);
    borde(r.adjusted(0.5, 0.5, -0.5, -0.5), sel ? QColor(255, 255, 255, 120) : TaColor::separador().actual(), 6, 1);
    simbolo(QRectF(r.left() + 10, r.top(), 14, r.height()), simb, 12, tinta);
    texto(t, QPointF(r.left() + 28, r.top() + (r.height() - t.tamano.height()) / 2), tinta, titulo);
    return r;
}

// The person's avatar and texts, the quoted message and the congratulate row over a coloured wash.
// It works on a local yy and writes y only at the end, because the wash needs the top and the
// final bottom.
void Constructor::reconocimiento()
{
    const FeedTipoRecon &tipo = feedReconInfo(post.tipoReconocimiento);
    QColor color = taQColor(0xFF000000u | tipo.argb);
    const QString para = c.directorio ? DisenoPost::paraNombre(post, *c.directorio)
                                      : (post.paraNombre.isEmpty() ? QStringLiteral("Sin nombre") : post.paraNombre);
    y = std::ceil(y);
    const double top = y, izq = x0 + 16, ancho = w - 32;
    // Where the wash will be inserted. It must be taken before the section's first stroke, or that
    // stroke would end up behind the wash.
    const int primero = int(d.trazos.size());
    double yy = y + 16;
    // Avatar with its ring and the type's badge.
    const QRectF rAv(izq, yy, 60, 60);
    TaDatosAvatar a = datosAvatar(post.paraUid, para, post.paraUid.isEmpty() ? QString() : feedIniciales(para),
                                  tipo.argb | 0xFF000000u, 60);
    if (post.paraUid.isEmpty())
        a.iniciales = QStringLiteral(" ");
    avatar(rAv, a);
    borde(rAv.adjusted(1.25, 1.25, -1.25, -1.25), color, -1, 2.5);
    // The badge sticks out 2 points past the avatar's corner: on a 60-point avatar it runs from 42
    // to 62 in both directions.
    const QRectF rBadge(rAv.right() - 22 + 2, rAv.bottom() - 22 + 2, 22, 22);
    relleno(rBadge, TaColor::superficie().actual(), -1);
    borde(rBadge.adjusted(0.75, 0.75, -0.75, -0.75), color, -1, 1.5);
    // Laid out first so that its measured size can centre it in the badge; the empty string keeps
    // the emoji out of the recorded texts.
    const Texto tEmoji = disponer(QString::fromUtf8(tipo.emoji), TaPintura::fuente(13), 40);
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
    // Must add up exactly what is drawn below, gaps of 3 included. The job line counts only when
    // there is one, since an empty one is neither drawn nor given a gap.
    double alto = tK.tamano.height() + 3 + tN.tamano.height() + 3 + tR.tamano.height()
        + (puesto.isEmpty() ? 0 : tP.tamano.height() + 3);
    // Centred against the avatar while the texts are shorter than it, otherwise flush with its
    // top: a height of 48 starts 6 lower, one of 75 starts at yy.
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
    // Continues below whichever reaches further down, the badge with its overhang of 2 or the last
    // text line.
    yy = std::max(rAv.bottom() + 2, ty + tR.tamano.height()) + 12;
    // The message in quotes.
    if (!TaIdentidad::sinBlancosDeBorde(post.contenido).isEmpty()) {
        // Bounded before the quotes are added, so the closing quote survives even when the message
        // is cut.
        const QString m = QStringLiteral("“") + acotar(post.contenido, DisenoPost::kTopeTexto) + QStringLiteral("”");
        const Texto t = disponer(m, fuente(TaEstilo::llamada, std::nullopt, true), ancho, c.enLista ? 8 : 0);
        texto(t, QPointF(izq, yy), etiqueta(sel), m);
        yy += t.tamano.height() + 12;
    }
    // The congratulate button and who congratulated.
    const QString clave = FeedFelicitacionesStore::claveReconocimiento(post.id);
    // Without a store the set is empty: the button then reads "Felicitar" and no count follows it.
    const FeedFelicitacionesStore::Nombres quienes =
        c.felicitaciones ? c.felicitaciones->quienes(clave) : FeedFelicitacionesStore::Nombres{};
    const bool ya = !quienes.isEmpty() && quienes.contains(c.miUid);
    const bool propio = post.paraUid == c.miUid;
    // Needs a named person other than the user. A recognition for nobody in particular keeps its
    // button, but greyed and with an inactive zone.
    const bool activo = !post.paraUid.isEmpty() && !propio;
    const QRectF rB = botonBordeado(QPointF(izq, yy), ya ? QStringLiteral("party.popper.fill") : QStringLiteral("party.popper"),
                                    ya ? QStringLiteral("Felicitado") : QStringLiteral("Felicitar"), activo);
    zona(ZonaPost::felicitar, rB, propio ? QStringLiteral("No puedes felicitarte a ti mismo") : QStringLiteral("Felicitar a esta persona"),
         activo);
    if (!quienes.isEmpty()) {
        QStringList uids = quienes.keys();
        // Sorted so that the three avatars shown stay the same from one layout to the next,
        // whatever order the container gives.
        std::sort(uids.begin(), uids.end());
        const double ax = rB.right() + 8;
        const double aw = apilados(uids, 3, 18, QPointF(ax, rB.center().y() - 9), TaColor::superficie().actual());
        const QString cuenta = QString::number(quienes.size()) + QStringLiteral(" ")
            + (quienes.size() == 1 ? QStringLiteral("felicitación") : QStringLiteral("felicitaciones"));
        const Texto t = disponer(cuenta, fuente(TaEstilo::nota), 200);
        const QRectF rT = texto(t, QPointF(ax + aw + 6, rB.center().y() - t.tamano.height() / 2), gris(sel), cuenta);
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
    // Inserted, not appended: it lands just before the section's first stroke, behind all of it
    // and still in front of the header's strokes.
    d.trazos.insert(primero, fondo);
    y = yy;
}

// Draws at most one block: the photo, the upload panel in the photo's place, or the text on a
// coloured background. Any of them sets conMedia, which acciones reads, so this has to run first.
void Constructor::media()
{
    // Full-bleed blocks sit on whole points, so they fill whole pixels.
    y = std::ceil(y);
    // An address that is present but not valid counts as no photo, and it also rules out the
    // upload panel, which needs an empty address.
    const bool url = !post.imagenUrl.isEmpty() && QUrl(post.imagenUrl).isValid();
    if (url || (post.imagenUrl.isEmpty() && (post.subiendo || post.falloSubida))) {
        // Width over height. Anything up to 0.05, zero and negatives included, is taken as square,
        // which also keeps the division below from blowing up.
        const double ar = post.ar > 0.05 ? post.ar : 1.0;
        double pw = w, ph = std::round(w / ar);
        // In the list a tall photo is held to 300 and narrowed in proportion. At a width of 500
        // and a ratio of 1.25 the height would be 400; it becomes 300 by 375, with 62.5 of the
        // grey frame at each side.
        if (c.enLista && ph > 300) {
            ph = 300;
            pw = std::min(w, std::round(ph * ar));
        }
        ph = std::max(1.0, ph);
        const QRectF marco(x0, y, w, ph);
        const QRectF r(x0 + (w - pw) / 2, y, pw, ph);
        relleno(marco, agrupado());
        TrazoTarjeta t;
        t.tipo = TrazoTarjeta::Tipo::foto;
        t.rect = r;
        t.url = url ? post.imagenUrl : QString();
        // The preview goes along in both cases, so there is something to show before the photo is
        // there.
        t.previa = DisenoPost::previa(post.preview);
        d.trazos.append(t);
        if (url) {
            zona(ZonaPost::foto, r, QStringLiteral("Ver la foto a pantalla completa · doble clic para reaccionar"));
            d.textos.append(QStringLiteral("Foto de la publicación de ") + nombreVisible());
        } else
            fotoEnCurso(r);
        y += ph;
        d.conMedia = true;
    } else if (post.conFondo()) {
        fondo();
        d.conMedia = true;
    }
}

// The dark panel centred in the photo's area, in its failed or its uploading form; if both flags
// are set, failure wins. It leaves y alone because media adds the photo's height afterwards.
void Constructor::fotoEnCurso(const QRectF &r)
{
    const QFont nota = fuente(TaEstilo::nota);
    if (post.falloSubida) {
        const bool reintentar = c.store && c.store->puedeReintentarFoto(post.id);
        const Texto t = disponer(QStringLiteral("La foto no se pudo subir"), nota, 220);
        // Icon, message and, if allowed, the retry button, with their gaps. With a message 16 high
        // this gives 108, or 76 without the button. The steps yy takes below must match these
        // terms.
        const double alto = 12 + 28 + 8 + t.tamano.height() + (reintentar ? 8 + 24 : 0) + 12;
        const double ancho = std::max(t.tamano.width(), 110.0) + 24;
        const QRectF caja(r.center().x() - ancho / 2, r.center().y() - alto / 2, ancho, alto);
        relleno(caja, QColor(0, 0, 0, 115), 10);
        double yy = caja.top() + 12;
        simbolo(QRectF(caja.left(), yy, ancho, 28), QStringLiteral("exclamationmark.triangle.fill"), 24,
                taDinamico(0xFFFF9230, 0xFFFF8D28).actual());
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
    const std::optional<double> p = c.store ? c.store->progresoFoto(post.id) : std::nullopt;
    QString rotulo = QStringLiteral("Subiendo foto…");
    double v = 0;
    if (p) {
        // NaN is caught first because clamp would let it through and turning it into an integer is
        // undefined. The percentage is truncated, so 0.999 reads 99 % and 100 % appears only at
        // the very end.
        v = std::isnan(*p) ? 0 : std::clamp(*p, 0.0, 1.0);
        rotulo = QStringLiteral("Subiendo foto… %1 %").arg(qint64(v * 100));
    }
    const Texto t = disponer(rotulo, nota, 220);
    const Texto tb = disponer(QStringLiteral("Cancelar"), fuente(TaEstilo::nota, QFont::DemiBold), 200);
    // The widest of the 140-point bar, the label and the button, plus 12 at each side; a longer
    // label widens the panel and the bar stays centred.
    const double ancho = std::max({140.0, t.tamano.width(), tb.tamano.width() + 20}) + 24;
    const double alto = 12 + 6 + 8 + t.tamano.height() + 8 + 24 + 12;
    const QRectF caja(r.center().x() - ancho / 2, r.center().y() - alto / 2, ancho, alto);
    relleno(caja, QColor(0, 0, 0, 115), 10);
    double yy = caja.top() + 12;
    const QRectF barra(caja.center().x() - 70, yy, 140, 6);
    relleno(barra, QColor(255, 255, 255, 70), 3);
    // With no progress known, or none made yet, only the empty track is drawn and no zero-width
    // fill is added.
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

void Constructor::fondo()
{
    // The index comes from the post, so it is held within the table: a negative one takes the
    // first font and one past the end takes the last.
    const FeedFuentePost &entrada = feedFuente(std::clamp<qint64>(post.textoFuente, 0, qint64(kFeedFuentesPost.size()) - 1));
    QFont f = entrada.familia ? QFont(QString::fromUtf8(entrada.familia)) : TaPintura::fuente(12);
    // The size depends on the length of the content, so a short phrase fills the background and a
    // long one still fits.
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
    pedido.color = TaColor(color, color);
    // Font index and colour are part of the style name, so requests that differ only in those do
    // not share a name.
    pedido.estilo = QStringLiteral("fondo-%1-%2").arg(post.textoFuente).arg(post.textoColor);
    const TaMotorFormato::TaTextoRico rico = FeedTextoCache::texto(pedido);
    const QString s = acotar(rico.texto, DisenoPost::kTopeTexto);
    const double ancho = std::max(40.0, w - 56);
    // Aligned line by line, two points apart (bounded text).
    const int al = DisenoPost::alineacionFondo(post.textoAlign);
    // Uses the general text layout rather than the helper of the other sections, since it takes an
    // alignment and line spacing.
    TaTextoDispuesto::Forma forma;
    forma.alineacion = al == 0 ? Qt::AlignLeft : al == 1 ? Qt::AlignRight : Qt::AlignHCenter;
    forma.entreLineas = 2;
    // The ranges are clipped to s, the string laid out here, and not to the whole rich text they
    // were made for.
    const auto bloque = TaTextoDispuesto::disponer(s, f, ancho, c.enLista ? 10 : 40,
                                                   formatosAcotados(rico, c.oscuro, int(s.size())), forma);
    const double alturaTexto = bloque->tamano().height();
    const double minAlto = c.enLista ? 190 : 260;
    // The text gets 40 above and below, with a minimum height. In the list a text 100 high would
    // need 180 and gets 190; one 150 high gets 230. The text is then centred in the result.
    const double alto = std::max(minAlto, std::ceil(alturaTexto + 80));
    const QRectF r(x0, y, w, alto);
    const std::array<quint32, 2> &g = feedGradienteFondo(post.fondo);
    TrazoTarjeta tg;
    tg.tipo = TrazoTarjeta::Tipo::degradado;
    tg.rect = r;
    tg.color = taQColor(g[0]);
    tg.color2 = taQColor(g[1]);
    d.trazos.append(tg);
    // Appended after the gradient so that it is painted on top of it.
    TrazoTarjeta tt;
    tt.tipo = TrazoTarjeta::Tipo::bloque;
    tt.bloque = bloque;
    tt.color = color;
    tt.rect = QRectF(x0 + 28, y + (alto - alturaTexto) / 2, ancho, alturaTexto);
    d.trazos.append(tt);
    d.textos.append(rico.texto);
    y += alto;
}

void Constructor::acciones()
{
    if (d.conMedia)
        y += 8;
    // Governs the heart and the emoji menu only, which without it are dimmed, inactive and explain
    // why. Commenting, sharing and saving are passed as active in any case.
    const bool puede = c.permisos.puedo(FeedPermiso::comentarMuro);
    const bool reacciono = post.likes.contains(c.miUid);
    // Empty when the user has not reacted, and possibly also when they have; that is why reacting
    // and having an emoji are tested separately.
    const QString mia = post.likes.value(c.miUid);
    const bool guardada = post.guardados.contains(c.miUid);
    const QString sinPermiso = QStringLiteral("Tu puesto no puede comentar ni reaccionar. Pídeselo a un administrador.");
    const QColor tinta = etiqueta(sel);
    const QColor rojo = taDinamico(0xFFFF4245, 0xFFFF383C).actual();
    const QColor grisPar = taDinamico(0xFF9C9CA2, 0xFF6C6C70).actual();
    // Each button is the feed's icon button, laid out and painted here (the delegate adds the
    // hover wash over the kept picture).
    double x = x0 + 9;
    // Lays out one button at x, turns it into strokes and a zone, and moves x to 2 points past its
    // box. The order of the calls is therefore the order on screen.
    auto boton = [&](ZonaPost z, const FeedAccionIcono &b, bool activa) {
        const FeedAccionIcono::Disposicion dis = b.disponer(QPointF(x, y));
        const double opacidad = activa ? 1.0 : 0.4;
        if (b.muestraEmoji() && dis.emoji.layout)
            texto(dis.emoji,
                  dis.simbolo.center() - QPointF(dis.emoji.tamano.width(), dis.emoji.tamano.height()) / 2,
                  TaPintura::conOpacidad(b.colorSimbolo(), opacidad), QString());
        else
            simbolo(dis.simbolo, b.simbolo(), b.tam, TaPintura::conOpacidad(b.colorSimbolo(), opacidad));
        if (dis.conteo.layout)
            texto(dis.conteo, dis.origenConteo, TaPintura::conOpacidad(b.colorConteo(), opacidad), QString());
        zona(z, dis.caja, b.ayuda, activa);
        x = dis.caja.right() + 2;
        return dis.caja;
    };
    FeedAccionIcono corazon;
    corazon.sistema = QStringLiteral("heart");
    corazon.relleno = QStringLiteral("heart.fill");
    // A reaction stored without an emoji keeps the filled heart.
    if (reacciono && !mia.isEmpty())
        corazon.emoji = mia;
    corazon.activo = reacciono;
    corazon.tinta = tinta;
    corazon.tintaActiva = sel ? QColor(Qt::white) : rojo;
    corazon.tintaConteo = grisPar;
    corazon.ayuda = !puede ? sinPermiso : (reacciono ? QStringLiteral("Quitar mi reacción") : QStringLiteral("Me gusta"));
    corazon.etiquetaVoz = reacciono ? QStringLiteral("Quitar mi reacción") : QStringLiteral("Me gusta");
    boton(ZonaPost::reaccionar, corazon, puede);
    // The emoji menu's label has the icon button's shape and no count.
    FeedAccionIcono menu;
    menu.sistema = QStringLiteral("face.smiling");
    menu.tinta = tinta;
    menu.ayuda = puede ? QStringLiteral("Reaccionar con un emoji") : sinPermiso;
    menu.etiquetaVoz = QStringLiteral("Reaccionar con un emoji");
    boton(ZonaPost::emojis, menu, puede);
    FeedAccionIcono comentar;
    comentar.sistema = QStringLiteral("bubble.left");
    comentar.tinta = tinta;
    comentar.tintaActiva = rojo;
    comentar.tintaConteo = sel ? QColor(Qt::white) : grisPar;
    // The stored counter may be negative; it is shown as zero.
    comentar.conteo = std::max<qint64>(0, post.comentarios);
    comentar.ayuda = QStringLiteral("Comentar");
    boton(ZonaPost::comentar, comentar, true);
    FeedAccionIcono compartir;
    compartir.sistema = QStringLiteral("paperplane");
    compartir.tinta = tinta;
    compartir.tintaActiva = rojo;
    compartir.tintaConteo = grisPar;
    compartir.ayuda = QStringLiteral("Compartir en un chat");
    boton(ZonaPost::compartir, compartir, true);
    FeedAccionIcono guardar;
    guardar.sistema = QStringLiteral("bookmark");
    guardar.relleno = QStringLiteral("bookmark.fill");
    guardar.activo = guardada;
    guardar.tinta = tinta;
    guardar.tintaActiva = sel ? QColor(Qt::white) : c.marca;
    guardar.tintaConteo = grisPar;
    guardar.ayuda = guardada ? QStringLiteral("Quitar de guardados") : QStringLiteral("Guardar");
    // Saving sits at the right end: the button is laid out once at the origin just to learn its
    // width, then placed so that its box ends 9 points from the card's edge. Set every field that
    // affects its size before this line.
    x = x0 + w - 9 - guardar.disponer(QPointF()).caja.width();
    boton(ZonaPost::guardar, guardar, true);
    y += FeedAccionIcono::kAlto;
}

// Three cases: with neither reactions nor comments it adds no height; with comments only it
// invites a first reaction; with reactions it shows up to three avatars and a line of names.
void Constructor::resumen()
{
    const double izq = x0 + 16;
    if (post.likes.isEmpty()) {
        if (post.comentarios < 1)
            return;
        y += 2;
        const Texto t = disponer(QStringLiteral("Sé el primero en reaccionar"), fuente(TaEstilo::nota, QFont::DemiBold), w - 32);
        texto(t, QPointF(izq, y), gris(sel), QStringLiteral("Sé el primero en reaccionar"));
        y += t.tamano.height();
        return;
    }
    y += 2;
    QStringList uids = post.likes.keys();   // a QMap: ascending
    const double aw = apilados(uids, 3, 20, QPointF(izq, y), sel ? QColor(255, 255, 255, 200) : TaColor::superficie().actual());
    const QString linea = c.directorio ? feedTextoLesGusta(post.likes, *c.directorio) : QString();
    // What is left after the avatars and a gap of 8. With three avatars of 20 (46.4 in all) on a
    // card 500 wide, that is 413.6.
    const Texto t = disponer(linea, fuente(TaEstilo::nota), w - 32 - aw - 8);
    const QRectF r = texto(t, QPointF(izq + aw + 8, y + (20 - t.tamano.height()) / 2), etiqueta(sel), linea);
    zona(ZonaPost::resumen, QRectF(izq, y, r.right() - izq, 20), QStringLiteral("Ver quién reaccionó"));
    y += 20;
}

// The post's text, or its title if there is no text to show here. Background and recognition posts
// have already drawn their text, so they take the second branch and can still show a title when
// they have no photo.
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
        // The selected row gets its own style name because its text colour differs.
        pedido.estilo = sel ? QStringLiteral("cap-sel") : QStringLiteral("cap");
        const TaMotorFormato::TaTextoRico rico = FeedTextoCache::texto(pedido);
        // Only the list bounds the text; the opened post lays out all of it. The format ranges are
        // clipped to match.
        const QString s = c.enLista ? acotar(rico.texto, DisenoPost::kTopeTexto) : rico.texto;
        const Texto t = TaPiezasBurbuja::disponer(s, pedido.base, std::max(40.0, ancho), c.enLista ? 8 : 0,
                                                  formatosAcotados(rico, c.oscuro, int(s.size())));
        texto(t, QPointF(izq, y), etiqueta(sel), rico.texto);
        y += t.tamano.height();
        // disenar sets textoLargo before this section runs. It judges by the content's length and
        // line breaks, not by how many lines the layout really filled.
        if (c.enLista && d.textoLargo) {
            y += 2;
            const Texto tv = disponer(QStringLiteral("Ver más"), fuente(TaEstilo::nota, QFont::DemiBold), 200);
            const QRectF r = texto(tv, QPointF(izq, y), sel ? QColor(Qt::white) : c.marca, QStringLiteral("Ver más"));
            zona(ZonaPost::verMas, r.adjusted(-2, -2, 2, 2), QStringLiteral("Abrir la publicación completa"));
            y += tv.tamano.height();
        }
    } else if (!post.titulo.isEmpty() && !post.conFoto()) {
        y += 4;
        const Texto t = disponer(acotar(post.titulo, 400), fuente(TaEstilo::subencabezado, QFont::Bold), ancho, 3);
        texto(t, QPointF(izq, y), etiqueta(sel), post.titulo);
        y += t.tamano.height();
    }
}

// One row per attachment, 44 high with a gap of 6. The trailing gap is taken back at the end, so
// three rows add 144, not 150, besides the space above them.
void Constructor::adjuntos()
{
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
        // Leaves 26 free at the right, where the arrow, 16 wide, ends 8 short of the row's edge.
        const double tx = icono.right() + 10, tw = fila.right() - 10 - 16 - tx;
        const QString nombre = a.nombre.isEmpty() ? QStringLiteral("Archivo") : a.nombre;
        const Texto tn = disponer(acotar(nombre, 300), fuente(TaEstilo::subencabezado, QFont::DemiBold), tw);
        const Texto td = disponer(a.detalle, fuente(TaEstilo::nota), tw);
        // An empty detail counts as no height, so the name alone is centred in the row.
        const double ty = fila.top() + (44 - tn.tamano.height() - (a.detalle.isEmpty() ? 0 : td.tamano.height())) / 2;
        texto(tn, QPointF(tx, ty), etiqueta(sel), nombre);
        if (!a.detalle.isEmpty())
            texto(td, QPointF(tx, ty + tn.tamano.height()), gris(sel), a.detalle);
        simbolo(QRectF(fila.right() - 24, fila.top(), 16, 44), QStringLiteral("arrow.up.right.square"), 12, gris(sel));
        // The loop index goes into the zone and is the attachment's position in post.adjuntos; it
        // is what tells one row's zone from another's.
        zona(ZonaPost::adjunto, fila, QStringLiteral("Abrir ") + nombre, true, i);
        y += 44 + 6;
    }
    // Eleven attachments give eight rows and a line for the remaining three, which opens the whole
    // post.
    if (post.adjuntos.size() > n) {
        const QString mas = QStringLiteral("Y %1 archivos más en la publicación").arg(post.adjuntos.size() - n);
        const Texto t = disponer(mas, fuente(TaEstilo::nota), ancho);
        const QRectF r = texto(t, QPointF(izq, y), gris(sel), mas);
        zona(ZonaPost::verMas, r, QStringLiteral("Abrir la publicación completa"));
        y += t.tamano.height() + 6;
    }
    y -= 6;
}

void Constructor::comunicado()
{
    const double izq = x0 + 16, ancho = w - 32;
    y = std::ceil(y + 8);
    const double top = y;
    // As in reconocimiento, the box behind is inserted here once its height is known.
    const int primero = int(d.trazos.size());
    double yy = y + 12;
    const bool confirmado = post.lecturas.contains(c.miUid);
    // Only the author and administrators see how many have confirmed.
    const bool veConfirmaciones = post.autorUid == c.miUid || c.permisos.esAdmin;
    // Once confirmed there is no confirm zone any more: the button gives way to a plain label, and
    // a click there falls through to opening the post.
    if (confirmado) {
        const Texto t = disponer(QStringLiteral("Lectura confirmada"), fuente(TaEstilo::nota, QFont::DemiBold), ancho - 40);
        const QColor verde = sel ? QColor(Qt::white) : taDinamico(0xFF30D158, 0xFF34C759).actual();
        simbolo(QRectF(izq + 12, yy, 14, t.tamano.height()), QStringLiteral("checkmark.seal.fill"), 11, verde);
        texto(t, QPointF(izq + 30, yy), verde, QStringLiteral("Lectura confirmada"));
        yy += t.tamano.height();
    } else {
        const Texto t = disponer(QStringLiteral("Confirmar lectura"), fuente(TaEstilo::subencabezado, QFont::DemiBold), ancho - 40);
        const QRectF b(izq + 12, yy, t.tamano.width() + 32, t.tamano.height() + 12);
        relleno(b, sel ? QColor(Qt::white) : TaColor::tinte(TaColor(c.marca, c.marca)).actual(), -1);
        texto(t, QPointF(b.left() + 16, b.top() + 6), c.marcaSolida, QStringLiteral("Confirmar lectura"));
        zona(ZonaPost::confirmar, b, QStringLiteral("Avisa a Dirección que leíste este comunicado"));
        yy = b.bottom();
    }
    if (veConfirmaciones) {
        yy += 6;
        const QString s = QStringLiteral("Ver confirmaciones (%1)").arg(post.lecturas.size());
        const Texto t = disponer(s, fuente(TaEstilo::nota, QFont::DemiBold), ancho - 24);
        const QRectF r = texto(t, QPointF(izq + 12, yy), sel ? QColor(Qt::white) : c.marca, s);
        zona(ZonaPost::verConfirmaciones, r, QStringLiteral("Abrir la publicación para ver quién confirmó"));
        yy += t.tamano.height();
    }
    yy = std::ceil(yy + 12);
    TrazoTarjeta f;
    f.tipo = TrazoTarjeta::Tipo::relleno;
    f.rect = QRectF(izq, top, ancho, yy - top);
    f.color = sel ? QColor(255, 255, 255, 46) : agrupado();
    f.radio = 12;
    d.trazos.insert(primero, f);
    y = yy;
}

// The first piece between blanks: "Ana María" gives "Ana". A name of blanks only, or an empty one,
// comes back as it is.
QString primerNombre(const QString &nombre)
{
    const QStringList piezas = nombre.split(QRegularExpression(QStringLiteral("[ \\t\\n\\r]+")), Qt::SkipEmptyParts);
    return piezas.isEmpty() ? nombre : piezas.first();
}

// The link to the comments, then the latest ones from the context, two lines each. How many appear
// is decided by whoever fills c.ultimos; no limit is set here.
void Constructor::comentarios()
{
    const double izq = x0 + 16, ancho = w - 32;
    y += 4;
    const qint64 n = post.comentarios;
    const QString enlace = n <= 0 ? QStringLiteral("Sé el primero en comentar")
                                  : QStringLiteral("Ver los %1 %2").arg(n).arg(n == 1 ? QStringLiteral("comentario")
                                                                                      : QStringLiteral("comentarios"));
    const Texto t = disponer(enlace, fuente(TaEstilo::nota), ancho);
    const QRectF r = texto(t, QPointF(izq, y), gris(sel), enlace);
    zona(ZonaPost::verComentarios, r, QStringLiteral("Abrir la publicación y sus comentarios"));
    y += t.tamano.height();
    // The previews follow the post's own counter: at zero or below none is drawn, even if the
    // context carries some.
    if (n > 0) {
        for (const std::shared_ptr<const FeedComentario> &cm : c.ultimos) {
            if (!cm)
                continue;
            y += 3;
            QString autor;
            if (c.directorio) {
                const QString nombre = c.directorio->nombreReal(cm->autorUid, cm->autorReal);
                // With no real name found, the directory's visible name for the uid is used whole
                // instead of being reduced to its first word.
                autor = !nombre.isEmpty() ? primerNombre(nombre) : c.directorio->nombreVisible(cm->autorUid, QString());
            } else
                autor = cm->autorReal.isEmpty() ? QStringLiteral("Sin nombre") : primerNombre(cm->autorReal);
            FeedTextoPedido pedido;
            pedido.autor = autor;
            // Cut before formatting, so the ranges made from it already fit and are used below
            // without clipping, unlike in caption.
            pedido.texto = acotar(cm->texto, 600);
            if (c.directorio) {
                pedido.menciones = c.directorio->nombresMencionables();
                pedido.version = c.directorio->mencionesVersion();
            }
            pedido.base = fuente(TaEstilo::nota);
            pedido.color = sel ? TaColor(Qt::white, Qt::white) : TaColor::etiqueta();
            pedido.soloMenciones = true;
            pedido.estilo = sel ? QStringLiteral("prev-sel") : QStringLiteral("prev");
            const TaMotorFormato::TaTextoRico rico = FeedTextoCache::texto(pedido);
            const Texto tc = TaPiezasBurbuja::disponer(rico.texto, pedido.base, std::max(40.0, ancho), 2, rico.formatos(c.oscuro));
            texto(tc, QPointF(izq, y), etiqueta(sel), rico.texto);
            y += tc.tamano.height();
        }
    }
    y += 12;
}

} // namespace

// The topmost zone under a point, or null outside the card. A click on the heart lies in both the
// card's zone and the heart's, and the heart's, appended later, is returned. The pointer aims into
// `zonas`, so it lasts only while that list is unchanged.
const ZonaTarjeta *DisenoTarjetaPost::zonaEn(QPointF p) const
{
    for (qsizetype i = zonas.size() - 1; i >= 0; --i)
        if (zonas.at(i).rect.contains(p))
            return &zonas.at(i);
    return nullptr;
}

// The first zone of a kind in layout order; a negative index accepts any. "Ver más" can occur
// twice, after the text and after the attachments, and then the text's one is returned.
const ZonaTarjeta *DisenoTarjetaPost::zona(ZonaPost tipo, int indice) const
{
    for (const ZonaTarjeta &z : zonas)
        if (z.tipo == tipo && (indice < 0 || z.indice == indice))
            return &z;
    return nullptr;
}

namespace DisenoPost {

namespace {

// The relative date of a post, which only changes from one minute to the next: kept per (the
// post's minute, this minute), since each one made anew reads the local time zone (and the C
// library looks at its file each time).
QString fechaDePost(const QDateTime &ts)
{
    static QHash<QPair<qint64, qint64>, QString> memo;
    // Both times in whole minutes: every call for a post within the same minute shares an entry,
    // and the next minute asks for a new one.
    const QPair<qint64, qint64> clave(ts.toMSecsSinceEpoch() / 60000, QDateTime::currentMSecsSinceEpoch() / 60000);
    if (const auto it = memo.constFind(clave); it != memo.constEnd())
        return *it;
    // Entries of past minutes are never asked for again, so the memo is simply emptied at 512
    // instead of tracking their age.
    if (memo.size() >= 512)
        memo.clear();
    return memo.insert(clave, taFechaRelativa(ts, true)).value();
}

} // namespace

// The heavy heart followed by the variation selector that asks for its coloured emoji form.
QString corazon() { return QString::fromUtf8("\u2764\uFE0F"); }

bool textoLargo(const QString &contenido)
{
    // Graphemes are never more than UTF-16 units: a short text needs no count.
    if (contenido.size() > 720 && TaGrafemas(contenido).cantidad() > 720)
        return true;
    // Many short lines count as long too: eight lines hold seven breaks and pass, a ninth makes
    // the text long. Eight is also the line limit of the caption in the list.
    return contenido.count(QLatin1Char('\n')) > 7;
}

// Joins job, date and "editado" with dots, leaving out what is missing. A recognition shows its
// type instead of the job, and a post with no time yet reads "ahora".
QString subtituloAutor(const FeedPost &post, const QDateTime &ahora)
{
    Q_UNUSED(ahora);
    QStringList partes;
    if (post.esReconocimiento) {
        const FeedTipoRecon &r = feedReconInfo(post.tipoReconocimiento);
        partes << QString::fromUtf8(r.emoji) + QStringLiteral(" ") + QString::fromUtf8(r.label);
    } else if (!post.puesto.isEmpty())
        partes << post.puesto;
    partes << (post.ts ? fechaDePost(*post.ts) : QStringLiteral("ahora"));
    if (post.editada)
        partes << QStringLiteral("editado");
    return partes.join(QStringLiteral(" · "));
}

// The first that answers: the directory's real name, the name stored in the post, "El equipo" when
// no person is set, the member's other name, the placeholder. The stored name comes before the uid
// test, so a recognition without a uid can still carry a name.
QString paraNombre(const FeedPost &post, const FeedMiembrosStore &dir)
{
    const QString real = dir.nombreReal(post.paraUid);
    if (!real.isEmpty())
        return real;
    if (!post.paraNombre.isEmpty())
        return post.paraNombre;
    if (post.paraUid.isEmpty())
        return QStringLiteral("El equipo");
    if (const FeedMiembro *m = dir.miembro(post.paraUid))
        return m->nombre;
    return QStringLiteral("Sin nombre");
}

double puntosFondo(const QString &contenido)
{
    // Below 50 units there are fewer than 50 graphemes as well, so the costly count is skipped. 49
    // graphemes give size 30, 50 to 139 give 23, and 140 or more give 18.
    const qsizetype n = contenido.size() < 50 ? contenido.size() : TaGrafemas(contenido).cantidad();
    return n < 50 ? 30 : n < 140 ? 23 : 18;
}

// Reduces the stored codes to 0 left, 1 right and 2 centred, the values fondo tests for; an
// unknown code is centred.
int alineacionFondo(qint64 codigo)
{
    switch (codigo) {
    case 0:
    case 3:
    case 4:
        return 0;
    case 1:
    case 5:
        return 1;
    default:
        return 2;
    }
}

QImage previa(const QString &base64)
{
    // A preview is a thumbnail of about 32 pixels; anything much longer is no preview.
    if (base64.isEmpty() || base64.size() > 16384)
        return {};
    // Kept, refusals too (a null picture): a card is laid out again at every width.
    static QHash<QString, QImage> memo;
    // The keys in order of arrival, so that the oldest leaves when there are 300. Neither
    // container is locked, so calls must stay on one thread.
    static QList<QString> orden;
    if (auto it = memo.constFind(base64); it != memo.constEnd())
        return *it;
    // Reached only for a key not yet in the memo, which keeps the list and the memo holding the
    // same keys, each once.
    const auto guardar = [&](const QImage &img) {
        if (orden.size() >= 300)
            memo.remove(orden.takeFirst());
        memo.insert(base64, img);
        orden.append(base64);
        return img;
    };
    QByteArray datos = QByteArray::fromBase64(base64.toLatin1());
    // Its size read from the header first: a small file may hold a huge picture of one colour.
    QBuffer buffer(&datos);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    const QSize tam = lector.size();
    QImage img;
    // The tests run left to right, so the picture is decoded only after its announced size has
    // passed. The decoded size is checked again, and any refusal is kept as a null picture, so the
    // same text is not decoded twice.
    if (datos.isEmpty() || !tam.isValid() || tam.width() > 256 || tam.height() > 256 || !lector.read(&img)
        || img.isNull() || img.width() > 256 || img.height() > 256)
        return guardar(QImage());
    // Blurred: down to a few pixels and smoothly back up.
    const QImage chica = img.scaled(8, 8, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The proportions survive both steps: 32 by 24 becomes 8 by 6 and then 128 by 96.
    return guardar(chica.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The same condition that caption tests before drawing the text; the two have to change together.
bool muestraTexto(const FeedPost &post)
{
    return !post.contenido.trimmed().isEmpty() && !post.conFondo() && !post.esReconocimiento;
}

// Runs the sections in their fixed order and closes the card. The card is never narrower than 120,
// even in less room: at a width of 100 it is 120 wide, starts at 0 and runs past the edge.
DisenoTarjetaPost disenar(const FeedPost &post, const ContextoTarjeta &c, double ancho)
{
    DisenoTarjetaPost d;
    d.trazos.reserve(48);
    d.zonas.reserve(24);
    // The whole card opens the post, under every other zone (its rectangle comes at the end).
    d.zonas.append(ZonaTarjeta{ZonaPost::abrir, QRectF(), QString(), -1, true, false});
    Constructor k{d, c, post};
    // Selection colours apply only in the list; an opened post is drawn plain even if the context
    // says it is selected.
    k.sel = c.enLista && c.seleccionado;
    const double margen = c.enLista ? 12 : 0;
    // On whole points: the card's frame then fills whole pixels.
    k.w = std::floor(std::max(120.0, std::min(kAnchoMuro, ancho - 2 * margen)));
    // Centred in the given width and never left of zero.
    k.x0 = std::floor(std::max(0.0, (ancho - k.w) / 2));
    k.y = c.enLista ? kMargenFila : 0;
    // Has to be known before caption, which decides on "Ver más" with it.
    d.textoLargo = textoLargo(post.contenido);
    const double top = k.y;
    k.cabecera();
    if (post.esReconocimiento)
        k.reconocimiento();
    k.media();
    k.acciones();
    k.resumen();
    k.caption();
    k.adjuntos();
    if (post.esComunicado)
        k.comunicado();
    k.comentarios();
    k.y = std::ceil(k.y);
    d.tarjeta = QRectF(k.x0, top, k.w, k.y - top);
    // The row's height: k.y already includes the margin above the card, and the one below is added
    // here, both only in the list.
    d.alto = k.y + (c.enLista ? kMargenFila : 0);
    d.accesible = QStringLiteral("Publicación de ") + k.nombreVisible();
    // The card-wide zone must still be the first entry, so no section may insert a zone ahead of
    // it.
    d.zonas.first().rect = d.tarjeta;
    return d;
}

} // namespace DisenoPost

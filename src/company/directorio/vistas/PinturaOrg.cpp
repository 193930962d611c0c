/*
 * Paints the org chart from a finished layout. EstiloOrg::resolver turns the palette into plain
 * colours and TrazosPintadosOrg::construir groups the connectors by ink; after that the painting
 * functions read only those structures and the layout. Box indexes tie everything together: the
 * accent table and the hover mark both refer to positions in d.nodos, so a style belongs to the
 * layout it was resolved for. The screen's zone-limited drawing and the exported picture go
 * through the same nodos function, which hands each box to persona or area.
 */
#include "company/directorio/vistas/PinturaOrg.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaPintura.h"

#include <QPainter>

#include <cmath>

namespace {

using namespace Org;

// Fills the capsule and then outlines it. The 1.5 pen is centred on the edge, so the badge reaches
// 0.75 beyond r, which matters if the rectangle is also used for hit-testing.
void insignia(QPainter &p, const QRectF &r, const QColor &fondo, const QColor &borde)
{
    QPainterPath c = TaPintura::capsula(r);
    p.fillPath(c, fondo);
    p.setPen(QPen(borde, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(c);
}

// Paints one person from back to front: surface disc, photo or initials, rings, online dot,
// badges, then name and position. The outer save and restore keep the dimming and the hover scale
// from leaking into the next box. n.miembro must not be null, so area boxes must not come here.
void persona(QPainter &p, const NodoLienzoOrg &n, int i, const EstiloOrg &e, const MarcasOrg &m)
{
    const MiembroDirectorioEmp &mi = *n.miembro;
    // The empty test keeps a member with an empty id from counting as selected when nothing is;
    // the "Tú" badge guards miUid the same way.
    const bool sel = !m.seleccion.isEmpty() && m.seleccion == mi.id;
    const bool atenuado = m.hayBusqueda && !m.resaltados.contains(mi.id);
    const QColor acento = e.acentos.value(i, e.marca);
    p.save();
    if (atenuado)
        p.setOpacity(0.26);
    const QRectF caja = n.rect();
    // Scaling works from the origin, so the box centre is moved there and back to make the box
    // grow in place by 4.5 %. A dimmed box does not grow.
    if (m.hover == i && !atenuado) {
        p.translate(caja.center());
        p.scale(1.045, 1.045);
        p.translate(-caja.center());
    }
    // The same geometry as discoDe, from which the badge rectangles are derived. Change both
    // together, or the badges drift off the disc.
    const QRectF disco(caja.center().x() - kDisco / 2, caja.y() + 6, kDisco, kDisco);
    p.setPen(Qt::NoPen);
    p.setBrush(e.superficie);
    p.drawEllipse(disco);
    const QImage foto = mi.fotoUrl.isEmpty() ? QImage() : e.fotos.value(mi.fotoUrl);
    if (!foto.isNull()) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The 6 unit inset leaves a band of surface colour between the picture and the accent
        // ring.
        p.drawImage(disco.adjusted(6, 6, -6, -6), foto);
        p.restore();
    } else {
        TaDatosAvatar a;
        a.semilla = mi.nombre;
        a.lado = 56;
        // The avatar colour is resolved with the style's own appearance and passed on as a fixed
        // colour, so the initials match the rest of the drawing.
        a.color = TaColor(TaAvatarCirculo::base(a).resolver(e.oscuro));
        TaAvatarCirculo::pintarRespaldo(p, disco.adjusted(6, 6, -6, -6), a);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(sel ? e.marca : acento, 3));
    // A pen is centred on its path, so insetting by half of its width 3 makes the ring end exactly
    // at the disc's edge.
    p.drawEllipse(disco.adjusted(1.5, 1.5, -1.5, -1.5));
    if (sel) {
        QColor c = e.marca;
        c.setAlphaF(0.85);
        p.setPen(QPen(c, 2.5));
        // The selection halo lies outside the disc: its centre line is 3.75 out and the pen is 2.5
        // wide, so it covers from 2.5 to 5 units beyond the edge. It stays within the 8 unit
        // margin that nodos adds when choosing boxes.
        p.drawEllipse(disco.adjusted(-5 + 1.25, -5 + 1.25, 5 - 1.25, 5 - 1.25));
    }
    if (mi.online) {
        const QRectF r(disco.right() - 12 - 1, disco.bottom() - 12 - 1, 12, 12);
        p.setBrush(e.verde);
        p.setPen(QPen(e.superficie, 2));
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
    }
    const QFont chica = PinturaOrg::fuenteInsignia();
    // The same condition as in rectCuenta, which returns an empty rectangle below 1.
    if (n.totalBajo >= 1) {
        const QString t = QString::number(n.totalBajo);
        const QRectF r = PinturaOrg::rectCuenta(n);
        insignia(p, r, acento.darker(125), e.superficie);
        p.setFont(chica);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, t);
    }
    if (mi.rol == QLatin1String("admin")) {
        const QRectF r(disco.left() - 2, disco.top() - 2, 17, 17);
        p.setBrush(e.naranja);
        p.setPen(QPen(e.superficie, 1.5));
        p.drawEllipse(r);
        TaPintura::simbolo(p, r, QStringLiteral("star.fill"), 9, Qt::white);
    }
    if (mi.id == m.miUid && !m.miUid.isEmpty()) {
        const QString t = QStringLiteral("Tú");
        const QRectF r = PinturaOrg::rectTu(n);
        insignia(p, r, e.marcaSolida, e.superficie);
        p.setFont(chica);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, t);
    }
    const QFont fNombre = TaPintura::fuente(11, QFont::DemiBold, 0.06);
    const QFontMetricsF fm(fNombre);
    // Room for two lines of the name plus one unit of slack; the position goes below whatever part
    // of it the name uses.
    const QRectF zonaNombre(caja.x() + 2, disco.bottom() + 6.08, kAncho - 4, fm.height() * 2 + 1);
    QString nombre = mi.nombreVisible();
    // Two lines at most: the second one ends in an ellipsis.
    const QRectF medida = fm.boundingRect(zonaNombre, Qt::AlignHCenter | Qt::TextWordWrap, nombre);
    // The height test catches names that wrap to a third line, and the width test those longer
    // than two full lines. The text is cut to 1.85 widths, not 2, because wrapping at words
    // usually leaves the first line partly empty. With a zone 100 wide, the shortened name
    // measures at most 185.
    if (medida.height() > zonaNombre.height() + 0.5 || fm.horizontalAdvance(nombre) > 2 * zonaNombre.width())
        nombre = fm.elidedText(nombre, Qt::ElideRight, zonaNombre.width() * 1.85);
    p.setFont(fNombre);
    p.setPen(e.etiqueta);
    const QRectF usado = fm.boundingRect(zonaNombre, Qt::AlignHCenter | Qt::TextWordWrap, nombre);
    p.drawText(zonaNombre, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, nombre);
    if (!mi.puesto.isEmpty()) {
        const QFont fPuesto = TaPintura::fuente(10, QFont::Normal, 0.12);
        const QFontMetricsF fp(fPuesto);
        // A one-line name pulls the position up right below it. The minimum stops a taller name
        // from pushing it past the two-line zone.
        const QRectF r(caja.x() + 2, zonaNombre.top() + std::min(usado.height(), zonaNombre.height()) + 1, kAncho - 4, fp.height());
        p.setFont(fPuesto);
        p.setPen(e.etiqueta2);
        p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, fp.elidedText(mi.puesto, Qt::ElideRight, r.width()));
    }
    p.restore();
}

// Paints an area box with the same disc, ring and name geometry as a person's, but takes no marks:
// selection, search dimming and hover do not change it. Its inner circle is the accent at low
// opacity over the surface colour, a little stronger in dark appearance.
void area(QPainter &p, const NodoLienzoOrg &n, int i, const EstiloOrg &e)
{
    const QColor acento = e.acentos.value(i, e.marca);
    const QRectF caja = n.rect();
    const QRectF disco(caja.center().x() - kDisco / 2, caja.y() + 6, kDisco, kDisco);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(e.superficie);
    p.drawEllipse(disco);
    QColor tinte = acento;
    tinte.setAlphaF(e.oscuro ? 0.24 : 0.16);
    p.setBrush(tinte);
    p.drawEllipse(disco.adjusted(6, 6, -6, -6));
    TaPintura::simbolo(p, disco, QStringLiteral("person.3.fill"), 21.28, acento);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(acento, 3));
    p.drawEllipse(disco.adjusted(1.5, 1.5, -1.5, -1.5));
    const QFont fNombre = TaPintura::fuente(11, QFont::DemiBold, 0.06);
    const QFontMetricsF fm(fNombre);
    const QRectF zona(caja.x() + 2, disco.bottom() + 6.08, kAncho - 4, fm.height() * 2 + 1);
    p.setFont(fNombre);
    p.setPen(e.etiqueta);
    const QRectF usado = fm.boundingRect(zona, Qt::AlignHCenter | Qt::TextWordWrap, n.area);
    p.drawText(zona, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, n.area);
    // Counts the direct children only, not everybody below them as a person's badge does with
    // totalBajo.
    const int k = int(n.hijos.size());
    const QFont fc = TaPintura::fuente(10, QFont::Normal, 0.12);
    p.setFont(fc);
    p.setPen(e.etiqueta2);
    p.drawText(QRectF(caja.x(), zona.top() + std::min(usado.height(), zona.height()) + 1, kAncho, QFontMetricsF(fc).height()),
               Qt::AlignHCenter | Qt::AlignTop, QString::number(k) + (k == 1 ? QStringLiteral(" persona") : QStringLiteral(" personas")));
    p.restore();
}

} // namespace

// Resolves the palette for the appearance asked for rather than the current one, so a chart can be
// drawn in either. The photo table is left empty for the caller to fill; until then persona draws
// initials.
EstiloOrg EstiloOrg::resolver(const DisposicionOrg &d, const CatalogoEmpresaStore *catalogo, bool oscuro)
{
    EstiloOrg e;
    e.oscuro = oscuro;
    e.lienzo = TaColor::lienzo().resolver(oscuro);
    e.superficie = TaColor::superficie().resolver(oscuro);
    e.etiqueta = TaColor::etiqueta().resolver(oscuro);
    // An invalid label colour falls back to plain white or black, so names are still drawn in a
    // colour that contrasts with the appearance.
    if (!e.etiqueta.isValid())
        e.etiqueta = oscuro ? QColor(Qt::white) : QColor(Qt::black);
    e.etiqueta2 = TaColor::etiqueta2().resolver(oscuro);
    e.punto = TaColor(QColor(0x78, 0x78, 0x7C), QColor(0x86, 0x86, 0x8A)).resolver(oscuro);
    e.punto.setAlphaF(0.22);
    e.marca = TaColor::marca().resolver(oscuro);
    e.marcaSolida = TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).resolver(oscuro);
    e.verde = TaColor::verde().resolver(oscuro);
    e.naranja = TaColor::naranja().resolver(oscuro);
    e.acentos.reserve(d.nodos.size());
    for (int i = 0; i < d.nodos.size(); ++i) {
        const NodoLienzoOrg &n = d.nodos[i];
        // Keyed by position in d.nodos: after a new layout the style must be resolved again, or
        // boxes would take each other's accents. A box that is not an area must have a member
        // here, since the pointer is dereferenced.
        e.acentos.insert(i, (n.esArea() ? acentoAreaOrg(n.area, catalogo) : acentoOrg(*n.miembro, catalogo)).resolver(oscuro));
    }
    return e;
}

TrazosPintadosOrg TrazosPintadosOrg::construir(const QList<TrazoOrg> &trazos, bool oscuro)
{
    TrazosPintadosOrg t;
    QHash<QRgb, int> porTinta;
    for (const TrazoOrg &s : trazos) {
        QColor c = s.tinta.resolver(oscuro);
        c.setAlphaF(oscuro ? 0.78 : 0.62);
        // The key includes the opacity just set, so colours that resolve to the same value share a
        // path. The hash holds an index into caminos rather than a pointer, because the list may
        // move its elements as it grows.
        auto it = porTinta.constFind(c.rgba());
        if (it == porTinta.cend()) {
            it = porTinta.insert(c.rgba(), int(t.caminos.size()));
            t.caminos.append({c, QPainterPath()});
        }
        QPainterPath pieza(s.desde);
        if (s.recto) {
            pieza.lineTo(s.hasta);
        } else {
            // Both control points sit half the height away, straight below the start and straight
            // above the end, so the curve leaves and arrives vertically. From (0,0) to (100,80),
            // dy is 40 and the controls are (0,40) and (100,40).
            const double dy = std::abs(s.hasta.y() - s.desde.y()) * 0.5;
            pieza.cubicTo(QPointF(s.desde.x(), s.desde.y() + dy), QPointF(s.hasta.x(), s.hasta.y() - dy), s.hasta);
        }
        t.caminos[*it].second.addPath(pieza);
        // The extra unit on each side covers half of the 1.6 pen. It also gives a vertical or
        // horizontal line a box with some area: QRectF::intersects is false for an empty
        // rectangle, so the line would otherwise never be found in view.
        t.piezas.append({QRectF(s.desde, s.hasta).normalized().adjusted(-1, -1, 1, 1), *it, pieza});
    }
    return t;
}

void PinturaOrg::rejilla(QPainter &p, const QRectF &zona, const EstiloOrg &e)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(e.punto);
    p.setRenderHint(QPainter::Antialiasing);
    // Starts at the first multiple of the step inside the zone, so the dots stay fixed to the
    // board while the view moves. A left edge of 30 gives 56; an edge of 10, or a negative one,
    // gives 28, so no dot lies on the board's zero lines or before them.
    const double x0 = std::max(kPasoRejilla, std::ceil(zona.left() / kPasoRejilla) * kPasoRejilla);
    const double y0 = std::max(kPasoRejilla, std::ceil(zona.top() / kPasoRejilla) * kPasoRejilla);
    for (double y = y0; y < zona.bottom(); y += kPasoRejilla)
        for (double x = x0; x < zona.right(); x += kPasoRejilla)
            p.drawEllipse(QRectF(x - 1, y - 1, 2, 2));
    p.restore();
}

void PinturaOrg::trazos(QPainter &p, const TrazosPintadosOrg &t)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    for (const auto &[color, camino] : t.caminos)
        p.strokePath(camino, QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.restore();
}

void PinturaOrg::trazos(QPainter &p, const TrazosPintadosOrg &t, const QRectF &zona)
{
    // One slot per ink, parallel to t.caminos, so pz.tinta indexes both. Regrouping the visible
    // pieces keeps a single stroke per ink, and crossings look the same as in the full drawing.
    QList<QPainterPath> visibles(t.caminos.size());
    for (const TrazosPintadosOrg::Pieza &pz : t.piezas)
        if (zona.intersects(pz.caja))
            visibles[pz.tinta].addPath(pz.camino);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < visibles.size(); ++i)
        if (!visibles[i].isEmpty())
            p.strokePath(visibles[i], QPen(t.caminos[i].first, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.restore();
}

QStringList PinturaOrg::fotosEn(const DisposicionOrg &d, const QRectF &zona)
{
    QStringList r;
    QSet<QString> vistas;
    for (const NodoLienzoOrg &n : d.nodos) {
        // The area test comes first, so that miembro is not read for a box that stands for an
        // area.
        if (n.esArea() || n.miembro->fotoUrl.isEmpty() || !zona.intersects(n.rect()))
            continue;
        if (!vistas.contains(n.miembro->fotoUrl)) {
            vistas.insert(n.miembro->fotoUrl);
            r << n.miembro->fotoUrl;
        }
    }
    return r;
}

// Crops, scales, and then uses the square as a brush for an antialiased circle, which gives a
// softer edge than clipping. A 300×200 photo is cropped to the 200×200 square starting at x 50,
// then brought to kLadoFoto.
QImage PinturaOrg::discoFoto(const QImage &foto)
{
    if (foto.isNull())
        return {};
    const int m = std::min(foto.width(), foto.height());
    const QImage cuadro = foto.copy((foto.width() - m) / 2, (foto.height() - m) / 2, m, m)
                              .scaled(kLadoFoto, kLadoFoto, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage disco(kLadoFoto, kLadoFoto, QImage::Format_ARGB32_Premultiplied);
    disco.fill(Qt::transparent);
    QPainter p(&disco);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(cuadro));
    p.drawEllipse(QRectF(0, 0, kLadoFoto, kLadoFoto));
    // Painting has to finish before the image is handed out.
    p.end();
    return disco;
}

QFont PinturaOrg::fuenteInsignia() { return TaPintura::fuente(10, QFont::Bold, 0.12); }

namespace {
QRectF discoDe(const NodoLienzoOrg &n)
{
    const QRectF caja = n.rect();
    return {caja.center().x() - kDisco / 2, caja.y() + 6, kDisco, kDisco};
}
} // namespace

QRectF PinturaOrg::rectCuenta(const NodoLienzoOrg &n)
{
    if (n.esArea() || n.totalBajo < 1)
        return {};
    const QRectF disco = discoDe(n);
    const double w = QFontMetricsF(fuenteInsignia()).horizontalAdvance(QString::number(n.totalBajo)) + 10;
    // The right edge stays 4 units past the disc and the badge grows to the left as digits are
    // added. The width is the text plus 5 units on each side.
    return {disco.right() - w + 4, disco.top() - 2, w, 15};
}

QRectF PinturaOrg::rectTu(const NodoLienzoOrg &n)
{
    const QRectF disco = discoDe(n);
    const double w = QFontMetricsF(fuenteInsignia()).horizontalAdvance(QStringLiteral("Tú")) + 10;
    // The left edge is fixed 3 units outside the disc and the badge hangs 2 below it. Whether the
    // box is the user's own is not checked here; persona checks before drawing.
    return {disco.left() - 3, disco.bottom() - 15 + 2, w, 15};
}

QString PinturaOrg::ayudaCuenta(int cuantos) { return QString::number(cuantos) + QStringLiteral(" persona(s) a cargo"); }

void PinturaOrg::nodos(QPainter &p, const DisposicionOrg &d, const EstiloOrg &e, const MarcasOrg &m, const QRectF &zona)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF amplia = zona.adjusted(-8, -8, 8, 8);   // the hover growth and the badges pass the box
    // The loop runs over the index because accents and hover are looked up by it; skipped boxes
    // still count. Boxes later in the list are painted over earlier ones.
    for (int i = 0; i < d.nodos.size(); ++i) {
        const NodoLienzoOrg &n = d.nodos[i];
        if (!amplia.intersects(n.rect()))
            continue;
        if (n.esArea())
            area(p, n, i, e);
        else
            persona(p, n, i, e, m);
    }
    p.restore();
}

double PinturaOrg::escalaImagen(double ancho, double alto)
{
    if (ancho <= 0 || alto <= 0)
        return 0;
    double s = 2.0;
    // Each cap can only lower the scale. A 1000×800 board keeps 2. For 10000×8000 the sides would
    // allow 1.64 and 2.05, but the area cap gives √(50331648 / 80000000) ≈ 0.79, which wins.
    s = std::min(s, kLadoMaximo / ancho);
    s = std::min(s, kLadoMaximo / alto);
    s = std::min(s, std::sqrt(double(kPixelesMaximos) / (ancho * alto)));
    return s;
}

QImage PinturaOrg::imagen(const DisposicionOrg &d, const EstiloOrg &e, const QString &miUid)
{
    const double s = escalaImagen(d.ancho, d.alto);
    if (d.nodos.isEmpty() || s <= 0)
        return {};
    // Rounding down keeps the picture within the caps, and the minimum of 1 keeps a very narrow
    // board from losing a whole dimension. The image is null if its memory cannot be allocated,
    // hence the test that follows.
    QImage img(QSize(std::max(1, int(std::floor(d.ancho * s))), std::max(1, int(std::floor(d.alto * s)))),
               QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return {};
    img.fill(e.lienzo);
    QPainter p(&img);
    p.scale(s, s);
    // Connectors go first so that the boxes are painted over them. The style's own appearance is
    // passed on, so that lines and boxes agree.
    trazos(p, TrazosPintadosOrg::construir(d.trazos, e.oscuro));
    MarcasOrg marcas;
    marcas.miUid = miUid;   // whoever exports finds himself in the picture as on the board
    nodos(p, d, e, marcas, QRectF(0, 0, d.ancho, d.alto));
    return img;
}

/*
 * Paints the space, goal and habit rows and the day cell of the work panels straight from their
 * value structs, and words their tooltips. Nothing of a layout is kept: the space and habit rows
 * get their rectangles from a helper that both the painter and the tooltip's hit test call, so the
 * two must go on sharing it. The painters are built on a few primitives (card, chip, elided text,
 * bar); a chip returns the x where the next piece may start and a text returns its drawn width, so
 * a line is filled from left to right by passing x along. Colours come from a key, from a stable
 * hash of a name or from a stored RGB value. The table of colours of long names is a plain static
 * without a lock, so these functions belong to one thread.
 */
#include "work/pantalla/FilasPanelTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/kit/ProgresoTrabajo.h"

#include "model/chats/FuncionesComunes.h"
#include "model/personas/TaIdentidad.h"
#include "permissions/TaAutorizacion.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/color/TaPintura.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

// The colour is asked for at each call, so a change of the company's brand shows at the next
// paint. Without a brand colour an empty optional goes on, and TaColor::marcaSolida decides what
// stands in for it.
TaColor marcaSolidaEmpresa()
{
    const std::optional<quint32> c = TaAutorizacion::compartida().colorMarca();
    return TaColor::marcaSolida(c ? std::optional<qint64>(*c) : std::nullopt);
}

// Keys compare exactly, upper and lower case apart. A key outside the list is hashed to one of
// eight palette colours, so an unknown key still keeps the same colour from call to call.
TaColor colorDeClaveTrabajo(const QString &clave)
{
    if (clave == QLatin1String("azul"))
        return TaColor::azul();
    if (clave == QLatin1String("verde"))
        return TaColor::verde();
    if (clave == QLatin1String("naranja"))
        return TaColor::naranja();
    if (clave == QLatin1String("morado"))
        return TaColor::morado();
    if (clave == QLatin1String("rojo"))
        return TaColor::rojo();
    if (clave == QLatin1String("cian"))
        return TaColor::cian();
    if (clave == QLatin1String("amarillo"))
        return TaColor::amarillo();
    if (clave == QLatin1String("marca"))
        return TaColor::marca();
    // The cast to unsigned comes before the remainder, so the index stays in 0…7 whatever the sign
    // of the hash. An empty key takes entry 0 without being hashed.
    return TaColor::deArgb(kTaPaletaUid[clave.isEmpty() ? 0 : quint32(taHashEstable(clave)) % 8]);
}

namespace {

// The same text must give the same colour everywhere it is shown, so a change to the hash, to the
// palette's order or to its length recolours existing names.
quint32 argbDeOrigen(const QString &origen)
{
    // Blanks trimmed, not line breaks: "Ventas\n" is a name of its own.
    const QString limpio = recortarBlancos(origen);
    // Grey is kept for no origin and for exactly "General"; "general" goes through the hash like
    // other names.
    if (limpio.isEmpty() || limpio == QLatin1String("General"))
        return 0xFF8E8E93;
    static constexpr quint32 paleta[10] = {0xFF0A84FF, 0xFF34C759, 0xFFFF9500, 0xFFAF52DE, 0xFFFF2D55,
                                           0xFF30B0C7, 0xFFFFCC00, 0xFF5E5CE6, 0xFFFF6482, 0xFF32ADE6};
    quint32 h = 0;
    // Runs over code points, not UTF-16 units, so an emoji counts once. The mask keeps 31 bits at
    // each step; the unsigned product may wrap, which does not alter those bits. "AB" gives 65,
    // then 31 × 65 + 66 = 2081, and 2081 % 10 = 1 picks 0xFF34C759.
    for (const char32_t s : limpio.toUcs4())
        h = (31u * h + quint32(s)) & 0x7FFFFFFFu;
    return paleta[h % 10];
}

} // namespace

// Short texts are hashed on the spot; a text over 64 characters is hashed once and then found
// again without being walked, which matters when very long names are painted repeatedly.
TaColor colorDeOrigen(const QString &origen)
{
    // A long text is looked up by the address of its characters: the entry holds the text, so
    // that address cannot pass to another text while it is kept (a change writes a copy).
    constexpr qsizetype kLargo = 64;
    constexpr qsizetype kEntradas = 4096;
    if (origen.size() <= kLargo)
        return TaColor::deArgb(argbDeOrigen(origen));
    struct Visto {
        QString texto;
        quint32 argb = 0;
    };
    static QHash<const QChar *, Visto> vistos;
    // A hit needs the same buffer and the same length. An equal text held in another buffer
    // misses, is hashed again and takes an entry of its own, with the same colour.
    const auto it = vistos.constFind(origen.constData());
    if (it != vistos.constEnd() && it->texto.size() == origen.size())
        return TaColor::deArgb(it->argb);
    // The table is emptied whole at 4096 entries, which bounds the long texts it keeps alive.
    // Their addresses may be reused from then on, and no entry is left that could match them.
    if (vistos.size() >= kEntradas)
        vistos.clear();
    const quint32 argb = argbDeOrigen(origen);
    // The copy shares the caller's buffer, and that share is what keeps the key's address from
    // being freed and handed to another text.
    vistos.insert(origen.constData(), Visto{origen, argb});
    return TaColor::deArgb(argb);
}

// The top byte of a stored colour is dropped and replaced by full opacity: 0x00123456 becomes
// 0xFF123456, so a value saved without alpha does not come out transparent.
TaColor colorRgbTrabajo(quint32 rgb)
{
    return TaColor::deArgb(0xFF000000u | (rgb & 0xFFFFFFu));
}

namespace {

const QColor kBlanco(Qt::white);
// `alfa` is a fraction in 0…1, rounded to the nearest step: 0.18 gives 45.9, so 46.
QColor blanco(double alfa)
{
    return QColor(255, 255, 255, int(std::lround(alfa * 255)));
}
TaColor grisSecundario() { return TaColor::etiqueta2(); }
TaColor grisTenue() { return TaColor::etiqueta3(); }

QFont fuenteTitulo()
{
    return taFuente(TaEstilo::encabezado);   // 13 bold, −0.08
}
QFont fuenteChica()
{
    return taFuente(TaEstilo::leyenda1);   // 10 regular, +0.12
}

// The card of the work rows: surface and hairline unless selected; the band clipped to its
// rounded left edge (drawn as the intersection of both shapes, so no sliver passes the corner).
QPainterPath tarjetaFila(QPainter &p, const QRectF &tarjeta, bool sel, const QColor &banda)
{
    QPainterPath forma = TaPintura::redondeado(tarjeta, 16);
    // A selected row has no card of its own: the list's selection (the brand colour) shows.
    p.setPen(Qt::NoPen);
    p.setBrush(sel ? marcaSolidaEmpresa().actual() : TaColor::superficie().actual());
    p.drawPath(forma);
    QPainterPath bandaPath;
    bandaPath.addRect(QRectF(tarjeta.left(), tarjeta.top(), 4, tarjeta.height()));
    p.setPen(Qt::NoPen);
    p.setBrush(banda);
    p.drawPath(forma.intersected(bandaPath));
    // The hairline comes last so that it runs unbroken over the band's outer edge too.
    if (!sel) {
        p.setPen(QPen(TaColor::separador().actual(), 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(forma);
    }
    return forma;
}

// A chip of the kit: a tinted pill with an optional symbol; white text on white 18 % when selected.
double anchoChip(const QString &texto, const QString &icono)
{
    const QFontMetricsF fm(fuenteChica());
    // 8 of padding at each side, a 12-wide symbol, and 2 more between symbol and text when there
    // are both: a text 20 wide needs 36 alone and 50 with a symbol. This must agree with the
    // insets pintarChip uses, as rows reserve space from it before painting.
    return 16 + (icono.isEmpty() ? 0 : (texto.isEmpty() ? 12 : 14)) + (texto.isEmpty() ? 0 : fm.horizontalAdvance(texto));
}

// Paints the chip from `x`, centred on `yCentro` and never past `limite`, and returns the x for
// the next piece: its right edge plus 6, or `x` untouched when nothing was painted.
double pintarChip(QPainter &p, double x, double yCentro, double limite, const QString &texto, const TaColor &color,
                  const QString &icono, bool sel)
{
    double ancho = std::min(anchoChip(texto, icono), std::max(0.0, limite - x));
    // Below 20 there is no room for a readable chip, so it is left out and takes no gap. An empty
    // text without a symbol measures 16 and ends here as well, which is how a project with no
    // state shows no state chip.
    if (ancho < 20)
        return x;
    const QRectF r(x, yCentro - 9, ancho, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(sel ? blanco(0.18) : TaColor::tinte(color).actual());
    p.drawRoundedRect(r, 9, 9);
    const QColor tinta = sel ? kBlanco : TaColor::textoBadge(color).actual();
    // The text's rectangle starts 8 inside the pill; a symbol then moves its left edge by 14, the
    // 12 of its box and the gap of 2 counted in anchoChip.
    QRectF dentro = r.adjusted(8, 0, -8, 0);
    if (!icono.isEmpty()) {
        p.setFont(TaIconos::fuente(10, true));
        p.setPen(tinta);
        p.drawText(QRectF(dentro.left(), r.top(), 12, r.height()), Qt::AlignCenter, TaIconos::glifo(icono));
        dentro.setLeft(dentro.left() + 14);
    }
    if (!texto.isEmpty()) {
        p.setFont(fuenteChica());
        p.setPen(tinta);
        // The width is cut to an integer, so one is added back: a text 22.6 wide in a rectangle of
        // 22.6 would otherwise be measured against 22 and lose its last letters.
        p.drawText(dentro, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(texto, Qt::ElideRight, int(dentro.width()) + 1));
    }
    return r.right() + 6;
}

// Returns the width of what was drawn, after eliding, so that a caller can place the next piece
// right behind it rather than at the end of the rectangle. An empty text returns 0.
double pintarTexto(QPainter &p, const QRectF &r, const QString &texto, const QFont &f, const QColor &c,
                   Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The font must be set before the metrics are read: the painter's metrics, used for the
    // eliding and for the returned width, are those of its current font.
    p.setFont(f);
    p.setPen(c);
    // Another member's name may be 100,000 characters: elided from what one line can hold.
    const QString corto = p.fontMetrics().elidedText(TaIdentidad::acotado(texto, kTopeTextoLinea), Qt::ElideRight, int(r.width()));
    p.drawText(r, al, corto);
    return p.fontMetrics().horizontalAdvance(corto);
}

void pintarBarra(QPainter &p, const QRectF &r, double valor, const QColor &color, bool sel)
{
    p.setPen(Qt::NoPen);
    p.setBrush(sel ? blanco(0.28) : TaColor::relleno().actual());
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // A value that is not a number, such as 0 / 0, fills the bar. It is tested first because
    // clamping depends on comparisons, and those are false for it.
    const double v = std::isnan(valor) ? 1.0 : std::clamp(valor, 0.0, 1.0);
    // At zero just the track is drawn, not a filled shape without width.
    if (v > 0) {
        p.setBrush(color);
        p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() * v, r.height()), r.height() / 2, r.height() / 2);
    }
}

// The inset from row to card, 8 at the sides and 2 above and below. Painters and hit areas start
// from this same card; a 300 × 60 row has a card of 284 × 56.
QRectF tarjetaDe(const QRectF &rect)
{
    return rect.adjusted(8, 2, -8, -2);
}

} // namespace

// --- space row --------------------------------------------------------------------------------

std::optional<QString> porcentajeCerradasEspacio(qint64 abiertas, qint64 total)
{
    // Without tasks there is no percentage, and the painter takes the empty result as leaving the
    // whole progress line out.
    if (total < 1)
        return std::nullopt;
    // The share that is closed: 3 open out of 12 gives 9 / 12 = 0.75, written "75 %".
    const double f = double(total - abiertas) / double(total);
    return QLocale().toString(f * 100, 'f', 0) + QStringLiteral(" %");
}

namespace {
// `xTexto` and `xFin` bound the text column; `xFin` already leaves out the open-count badge when
// there is one. `abiertas` stays null without open tasks.
struct PartesEspacio {
    QRectF tarjeta, tile, nombre, cliente, abiertas;
    double xTexto = 0, xFin = 0;
};
// Works from both ends inwards: the tile from the left, the badge from the right, and the texts in
// what is left between them.
PartesEspacio partesEspacio(const QRectF &rect, const DatosFilaEspacio &d)
{
    PartesEspacio r;
    r.tarjeta = tarjetaDe(rect);
    // The texts and the tile start past the 4-wide band that tarjetaFila paints, plus the card's
    // margin.
    const double x0 = r.tarjeta.left() + 4 + 9.12;
    r.xFin = r.tarjeta.right() - 9.12;
    r.tile = QRectF(x0, r.tarjeta.center().y() - 17, 34, 34);
    r.xTexto = r.tile.right() + 9.12;
    // The badge has to be placed before the text rectangles, as it moves `xFin` to the left of
    // itself and they are measured against that.
    if (d.abiertas >= 1) {
        const double a = anchoChip(QString::number(d.abiertas), {});
        r.abiertas = QRectF(r.xFin - a, r.tarjeta.center().y() - 9, a, 18);
        r.xFin = r.abiertas.left() - 9.12;
    }
    const double y = r.tarjeta.top() + 8.08;
    // A row too narrow for its pieces gives a width of 0 instead of a negative one. The client
    // line starts 22 lower: the name's 18 and a gap of 4.
    r.nombre = QRectF(r.xTexto, y, std::max(0.0, r.xFin - r.xTexto), 18);
    r.cliente = QRectF(r.xTexto, y + 22, std::max(0.0, r.xFin - r.xTexto), 16);
    return r;
}
} // namespace

// `dir` supplies the members' names for their faces; when it is empty the row falls back to a
// symbol and the number of members.
void pintarFilaEspacio(QPainter &p, const QRectF &rect, const DatosFilaEspacio &d, const QHash<QString, Persona> &dir)
{
    const bool sel = d.seleccionado;
    const Espacio &e = d.espacio;
    const PartesEspacio r = partesEspacio(rect, d);
    const TaColor color = colorRgbTrabajo(e.color);
    tarjetaFila(p, r.tarjeta, sel, sel ? blanco(0.9) : color.actual());
    // Initials tile.
    p.setPen(Qt::NoPen);
    if (sel) {
        p.setBrush(kBlanco);
    } else {
        // The initials are white on this tile, so the colour first goes through
        // taProfundizaParaBlanco. The gradient then runs from 12 % lighter at the top to that
        // colour at the bottom.
        const QColor base = taProfundizaParaBlanco(color, 3).actual();
        QLinearGradient g(r.tile.topLeft(), r.tile.bottomLeft());
        g.setColorAt(0, base.lighter(112));
        g.setColorAt(1, base);
        p.setBrush(g);
    }
    p.drawRoundedRect(r.tile, 10, 10);
    p.setFont(taFuente(TaEstilo::leyenda1, QFont::Bold));
    // Selection swaps the two colours: brand-coloured initials on a white tile.
    p.setPen(sel ? marcaSolidaEmpresa().actual() : kBlanco);
    p.drawText(r.tile, Qt::AlignCenter, e.iniciales.left(3));
    // Name line: the name, the kind chip, the state chip of a project.
    const bool proyecto = e.tipo == QLatin1String("proyecto");
    double x = r.xTexto;
    const double yc = r.nombre.center().y();
    // What the chips and the gaps of 6 need, taken from the name's width so that a long name is
    // elided before it pushes them out. The name keeps at least 24 even so, and the chips then
    // shrink or drop out against `xFin`.
    const double reserva = anchoChip(proyecto ? QStringLiteral("Proyecto") : QStringLiteral("Área"), {})
        + (proyecto ? anchoChip(e.estado, {}) + 6 : 0) + 6;
    // x advances by the drawn width, so the chips sit right after a short name instead of at the
    // end of its reserved space.
    x += pintarTexto(p, QRectF(x, r.nombre.top(), std::max(24.0, r.nombre.width() - reserva), r.nombre.height()),
                     e.nombre, fuenteTitulo(), sel ? kBlanco : TaColor::etiqueta().actual()) + 6;
    x = pintarChip(p, x, yc, r.xFin, proyecto ? QStringLiteral("Proyecto") : QStringLiteral("Área"),
                   proyecto ? TaColor::marca() : TaColor::cian(), {}, sel);
    if (proyecto) {
        // Built once; the colours are resolved with actual() at each paint. States match exactly,
        // and one not in the table is shown in purple with its own text.
        static const QHash<QString, TaColor> estados = {
            {"Activo", TaColor::verde()}, {"Pausado", TaColor::naranja()}, {"En riesgo", TaColor::rojo()},
            {"Completado", TaColor::azul()}, {"Cancelado", TaColor::gris()}};
        pintarChip(p, x, yc, r.xFin, e.estado, estados.value(e.estado, TaColor::morado()), {}, sel);
    }
    // People line: the client, the members (faces with a directory, else their count).
    x = r.xTexto;
    const double yp = r.cliente.center().y();
    if (!e.cliente.isEmpty()) {
        const QColor c = sel ? blanco(0.92) : grisSecundario().actual();
        p.setFont(TaIconos::fuente(10, true));
        p.setPen(c);
        p.drawText(QRectF(x, r.cliente.top(), 12, r.cliente.height()), Qt::AlignCenter, TaIconos::glifo(QStringLiteral("briefcase")));
        // The client takes at most 60 % of the room after its symbol, leaving the rest to the
        // members: with 200 left it is elided at 120.
        x += 14 + pintarTexto(p, QRectF(x + 14, r.cliente.top(), std::max(0.0, r.xFin - x - 14) * 0.6, r.cliente.height()),
                              e.cliente, fuenteChica(), c) + 6;
    }
    if (!e.miembros.isEmpty()) {
        if (dir.isEmpty()) {
            const QColor c = sel ? blanco(0.85) : grisSecundario().actual();
            p.setFont(TaIconos::fuente(10, true));
            p.setPen(c);
            p.drawText(QRectF(x, r.cliente.top(), 12, r.cliente.height()), Qt::AlignCenter, TaIconos::glifo(QStringLiteral("person.2")));
            pintarTexto(p, QRectF(x + 14, r.cliente.top(), 40, r.cliente.height()), QString::number(e.miembros.size()),
                        fuenteChica(), c);
        } else {
            // Up to four faces of 18, each 0.68 of a side after the previous one, ringed.
            const int n = int(std::min<qsizetype>(e.miembros.size(), 4));
            // A face is drawn whole or not at all: the loop stops at the first one that would pass
            // `xFin`.
            for (int i = 0; i < n && x + 18 <= r.xFin; ++i) {
                const QRectF a(x, yp - 9, 18, 18);
                p.setPen(QPen(sel ? marcaSolidaEmpresa().actual() : TaColor::superficie().actual(), 1.5));
                const Persona per = dir.value(e.miembros[i]);
                // A member missing from the directory, or without a name there, is shown by uid,
                // which then gives both the initials and the colour.
                const QString nombre = per.nombre.isEmpty() ? e.miembros[i] : per.nombre;
                p.setBrush(taQColor(kTaPaletaUid[quint32(taHashEstable(nombre)) % 8]));
                p.drawEllipse(a);
                p.setFont(taFuente(TaEstilo::leyenda1, QFont::Bold, 0.8));
                p.setPen(kBlanco);
                p.drawText(a, Qt::AlignCenter, inicialesDeNombre(nombre).left(2));
                // Steps of 12.24 lay each face over the right edge of the one before, so four take
                // 18 + 3 × 12.24 = 54.72. The ring, in the row's background colour, keeps them
                // apart.
                x += 18 * 0.68;
            }
        }
    }
    // Progress line.
    if (const std::optional<QString> pct = porcentajeCerradasEspacio(d.abiertas, d.total)) {
        const double yb = r.cliente.bottom() + 4;
        const QFontMetricsF fm(fuenteChica());
        const double ancho = fm.horizontalAdvance(*pct);
        // The bar ends 7 before the percentage, whose width is measured first, so bar and text
        // together fill the column exactly.
        const QRectF barra(r.xTexto, yb + 5, std::max(0.0, r.xFin - r.xTexto - ancho - 7), 4);
        // `total` is at least 1 here, as the percentage exists only then.
        const double f = double(d.total - d.abiertas) / double(d.total);
        pintarBarra(p, barra, f, sel ? kBlanco : color.actual(), sel);
        // The 2 extra make up for pintarTexto cutting the width to an integer, which could elide a
        // percentage measured to fit.
        pintarTexto(p, QRectF(barra.right() + 7, yb, ancho + 2, 14), *pct, fuenteChica(),
                    sel ? blanco(0.85) : grisSecundario().actual());
    }
    if (d.abiertas >= 1)
        pintarChip(p, r.abiertas.left(), r.abiertas.center().y(), r.abiertas.right() + 1, QString::number(d.abiertas),
                   TaColor::naranja(), {}, sel);
}

// Tests the rectangles the painter used, the badge first, then the client line over its full width
// (the faces included), and answers the space's name for the rest of the row.
QString ayudaFilaEspacio(const QRectF &rect, const DatosFilaEspacio &d, const QPointF &punto)
{
    const PartesEspacio r = partesEspacio(rect, d);
    if (!r.abiertas.isNull() && r.abiertas.contains(punto))
        return QStringLiteral("%1 tareas abiertas").arg(d.abiertas);
    if (r.cliente.contains(punto) && !d.espacio.cliente.isEmpty())
        return d.espacio.cliente;
    return d.espacio.nombre;
}

// --- goal rows --------------------------------------------------------------------------------

double fraccionMeta(qint64 hechas, qint64 total)
{
    // No tasks is 0 rather than a division by zero, and more done than the total stays at 1: 7 of
    // 5 gives 1.0.
    return total >= 1 ? std::min(1.0, double(hechas) / double(total)) : 0.0;
}

// A whole number without the percent sign, at most 100 because the fraction is capped: 1 of 8 is
// 12.5 and gives "12", 3 of 8 is 37.5 and gives "38".
QString porcentajeMeta(qint64 hechas, qint64 total)
{
    const double v = fraccionMeta(hechas, total) * 100;
    // Half to even, as number formatting rounds by default.
    const double r = std::nearbyint(v);
    return QLocale().toString(qint64(r));
}

// An automatic goal is never reported as met, even with its tasks all done, so it gets no
// "Cumplida" chip.
bool metaCumplida(const DatosFilaMeta &d)
{
    return !d.automatica && d.total >= 1 && double(d.hechas) / double(d.total) >= 1;
}

// A number goal reads as its count, its target and its unit: 3 with a target of 10 and the unit
// "km" gives "3 / 10 km", and "3 km" without a target. That target is `meta.objetivo`, whereas the
// ring and the bar divide by `total`.
QString subtituloMeta(const DatosFilaMeta &d)
{
    const QString deTotal = QString::number(d.hechas) + QStringLiteral(" de ") + taConteo(d.total, QStringLiteral("tarea"), QStringLiteral("tareas"));
    // Automatic goals leave before the check for linked tasks, so with no tasks they still show
    // their count.
    if (d.automatica)
        return deTotal;
    if (d.meta.tipo != QLatin1String("numero")) {
        if (d.total < 1)
            return QStringLiteral("Sin tareas ligadas");
        return deTotal;
    }
    QString s = QString::number(d.hechas);
    if (d.meta.objetivo && *d.meta.objetivo >= 1)
        s += QStringLiteral(" / ") + QString::number(*d.meta.objetivo);
    if (!d.meta.unidad.isEmpty())
        s += QLatin1Char(' ') + d.meta.unidad;
    return s;
}

// An automatic goal ignores its colour key and is coloured by its name, the same colour an origin
// with that name gets.
TaColor colorMeta(const DatosFilaMeta &d)
{
    if (!d.automatica && !d.meta.colorClave.isEmpty())
        return colorDeClaveTrabajo(d.meta.colorClave);
    return colorDeOrigen(d.meta.nombre);
}

// The ring and the bar show the same fraction, so both fill up at the same moment; when selected,
// the goal's colour gives way to white in both.
void pintarFilaMeta(QPainter &p, const QRectF &rect, const DatosFilaMeta &d)
{
    const bool sel = d.seleccionada;
    const QRectF tarjeta = tarjetaDe(rect);
    const TaColor color = colorMeta(d);
    tarjetaFila(p, tarjeta, sel, sel ? blanco(0.9) : color.actual());
    const double x0 = tarjeta.left() + 4 + 9.12, xFin = tarjeta.right() - 9.12;
    const QRectF anillo(x0, tarjeta.center().y() - 17, 34, 34);
    AnilloTrabajo::pintar(p, anillo, fraccionMeta(d.hechas, d.total), sel ? TaColor::deArgb(0xFFFFFFFF) : color, 4.5,
                          porcentajeMeta(d.hechas, d.total), std::nullopt,
                          sel ? std::optional<TaColor>(TaColor::deArgb(0xFFFFFFFF)) : std::nullopt);
    const double xt = anillo.right() + 9.12;
    const double y = tarjeta.top() + 8.08;
    // Starts at the gap after the name; the width of the type chip and, once met, of the
    // "Cumplida" chip with its own gap are added below, before the name is elided against the
    // remainder.
    double reserva = 6;
    QString tipoTexto, tipoIcono;
    if (d.automatica) {
        tipoTexto = QStringLiteral("Lista");
        tipoIcono = QStringLiteral("bubble.left.and.text.bubble.right");
    } else if (d.meta.tipo == QLatin1String("numero")) {
        tipoTexto = QStringLiteral("Número");
        tipoIcono = QStringLiteral("number");
    } else {
        tipoTexto = QStringLiteral("Tareas");
        tipoIcono = QStringLiteral("checkmark.circle");
    }
    const bool cumplida = metaCumplida(d);
    reserva += anchoChip(tipoTexto, tipoIcono) + (cumplida ? anchoChip(QStringLiteral("Cumplida"), QStringLiteral("checkmark.seal.fill")) + 6 : 0);
    double x = xt + pintarTexto(p, QRectF(xt, y, std::max(24.0, xFin - xt - reserva), 18), d.meta.nombre, fuenteTitulo(),
                                sel ? kBlanco : TaColor::etiqueta().actual()) + 6;
    x = pintarChip(p, x, y + 9, xFin, tipoTexto, color, tipoIcono, sel);
    if (cumplida)
        pintarChip(p, x, y + 9, xFin, QStringLiteral("Cumplida"), TaColor::verde(), QStringLiteral("checkmark.seal.fill"), sel);
    pintarTexto(p, QRectF(xt, y + 22, std::max(0.0, xFin - xt), 14), subtituloMeta(d), fuenteChica(),
                sel ? blanco(0.92) : grisSecundario().actual());
    pintarBarra(p, QRectF(xt, y + 40, std::max(0.0, xFin - xt), 4), fraccionMeta(d.hechas, d.total),
                sel ? kBlanco : color.actual(), sel);
}

// --- habit row --------------------------------------------------------------------------------

bool habitoCumplido(const DatosFilaHabito &d)
{
    // Going past the target still counts as met.
    return d.n >= d.habito.cantidad;
}

std::optional<QString> textoPeriodoHabito(const QString &periodo)
{
    if (periodo == QLatin1String("dia"))
        return std::nullopt;
    // Reached by everything but "dia": an unknown or empty period also reads "Por día", and so
    // takes up the facts line, whereas "dia" itself says nothing.
    const QString nombre = periodo == QLatin1String("semana") ? QStringLiteral("semana")
        : periodo == QLatin1String("mes")                     ? QStringLiteral("mes")
                                                              : QStringLiteral("día");
    return QStringLiteral("Por ") + nombre;
}

QString ayudaRachaHabito(qint64 racha)
{
    return QStringLiteral("Racha de ") + taConteo(racha, QStringLiteral("día"), QStringLiteral("días"));
}

// The hit area of the mark button, 34 × 24. The circle painted in it is only 24 wide, so a click a
// little to either side still counts.
QRectF rectMarcaHabito(const QRectF &rect)
{
    const QRectF t = tarjetaDe(rect);
    return QRectF(t.left() + 4 + 9.12, t.center().y() - 12, 34, 24);
}

namespace {
// The keys are the same four as in iconoMomento; a new moment has to be added to both, or it shows
// the fallback of the one that lacks it.
QString nombreMomento(const QString &g)
{
    static const QHash<QString, QString> n = {{"manana", "Mañana"}, {"mediodia", "Medio día"}, {"tarde", "Tarde"}, {"noche", "Noche"}};
    return n.value(g, QStringLiteral("A cualquier hora"));
}
QString iconoMomento(const QString &g)
{
    static const QHash<QString, QString> n = {
        {"manana", "sunrise.fill"}, {"mediodia", "sun.max.fill"}, {"tarde", "sun.haze.fill"}, {"noche", "moon.fill"}};
    return n.value(g, QStringLiteral("clock"));
}
struct PartesHabito {
    QRectF marca, racha, conteo;
};
// Laid out from the right edge: the count first, then the streak to its left, which is why the
// streak's place depends on how wide the count is. `racha` stays null without a streak.
PartesHabito partesHabito(const QRectF &rect, const DatosFilaHabito &d)
{
    PartesHabito r;
    const QRectF t = tarjetaDe(rect);
    r.marca = rectMarcaHabito(rect);
    // Must be the font the painter uses for the count, or the measured width no longer fits the
    // text.
    const QFont f = taFuente(TaEstilo::leyenda2, QFont::DemiBold);
    const QFontMetricsF fm(f);
    const QString conteo = QStringLiteral("%1/%2").arg(d.n).arg(d.habito.cantidad);
    // The 2 extra keep pintarTexto, which cuts widths to an integer, from eliding the count.
    const double a = fm.horizontalAdvance(conteo) + 2;
    r.conteo = QRectF(t.right() - 9.12 - a, t.center().y() - 8, a, 16);
    if (d.racha >= 1) {
        const double ar = anchoChip(QString::number(d.racha), QStringLiteral("flame.fill"));
        r.racha = QRectF(r.conteo.left() - 9.12 - ar, t.center().y() - 9, ar, 18);
    }
    return r;
}
} // namespace

void pintarFilaHabito(QPainter &p, const QRectF &rect, const DatosFilaHabito &d)
{
    const bool sel = d.seleccionado;
    const Habito &h = d.habito;
    const QRectF t = tarjetaDe(rect);
    const TaColor color = colorRgbTrabajo(h.color);
    tarjetaFila(p, t, sel, sel ? blanco(0.9) : color.actual());
    const PartesHabito r = partesHabito(rect, d);
    const bool cumplido = habitoCumplido(d);
    // Mark button: a 24-point circle; dark green with a check once met.
    const QRectF circulo(r.marca.center().x() - 12, r.marca.center().y() - 12, 24, 24);
    const QColor verdeOscuro = TaColor::verdeBadge().actual();
    // Met wins over selected: the circle is green in both states, and an unmet one is white on a
    // selected row and faint grey otherwise. The ellipse is inset by 1, half the pen, so the
    // stroke stays inside the 24.
    p.setPen(QPen(cumplido ? verdeOscuro : sel ? kBlanco : grisTenue().actual(), 2));
    p.setBrush(cumplido ? verdeOscuro : QColor(Qt::transparent));
    p.drawEllipse(circulo.adjusted(1, 1, -1, -1));
    if (cumplido) {
        p.setFont(TaIconos::fuente(13, true));
        p.setPen(kBlanco);
        p.drawText(circulo, Qt::AlignCenter, TaIconos::glifo(QStringLiteral("checkmark")));
    }
    // Emoji disc.
    const QRectF disco(r.marca.right() + 9.12, t.center().y() - 15, 30, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(sel ? blanco(0.22) : TaColor::tinte(color).actual());
    p.drawEllipse(disco);
    QFont fe = taFuente(TaEstilo::subencabezado);
    // Scales the style's size by 15 / 13, so the emoji keeps its proportion to the text if the
    // style's size changes.
    fe.setPointSizeF(fe.pointSizeF() * 15.0 / 13.0);
    p.setFont(fe);
    p.setPen(TaColor::etiqueta().actual());
    // The limit counts UTF-16 units, not visible symbols: a family emoji of three joined people
    // takes 2 + 1 + 2 + 1 + 2 = 8 and still fits.
    p.drawText(disco, Qt::AlignCenter, h.emoji.left(8));
    // Texts.
    const double xt = disco.right() + 9.12;
    // The texts end before whichever piece stands first on the right, the streak or else the
    // count.
    const double xFin = (r.racha.isNull() ? r.conteo.left() : r.racha.left()) - 9.12;
    // With a target of 1 the mark alone tells the state, so the bar appears from 2 on.
    const bool conBarra = h.cantidad >= 2;
    // The facts line takes no height when it has nothing to say (a daily habit of one's own with
    // no moment or reminder): the name then sits in the row's middle.
    const bool conHechos = h.esEmpresa || textoPeriodoHabito(h.periodo) || !h.grupo.isEmpty() || !h.recordatorioHora.isEmpty();
    const double altoHechos = conHechos ? 14 : 0;
    // The block's height decides where it starts, so it has to match what is drawn below: 16 + 3 +
    // 14 + 7 = 40 with facts and bar, 19 with neither.
    const double alto = 16 + 3 + altoHechos + (conBarra ? 3 + 4 : 0);
    double y = t.center().y() - alto / 2;
    const QColor tTitulo = sel ? (cumplido ? blanco(0.7) : kBlanco) : (cumplido ? grisTenue().actual() : TaColor::etiqueta().actual());
    pintarTexto(p, QRectF(xt, y, std::max(0.0, xFin - xt), 16), h.nombre, fuenteTitulo(), tTitulo);
    y += 19;
    double x = xt;
    const QColor cHechos = sel ? blanco(0.75) : grisTenue().actual();
    if (h.esEmpresa)
        x = pintarChip(p, x, y + 7, xFin, QStringLiteral("Equipo"), TaColor::cian(),
                       QStringLiteral("person.2.fill"), sel);
    // Moves the shared x along, so the order of the calls is the order of priority: period,
    // moment, reminder. One that finds less than 12 left is skipped, while one with more is drawn
    // elided.
    auto etiqueta = [&](const QString &icono, const QString &texto) {
        if (x >= xFin - 12)
            return;
        if (!icono.isEmpty()) {
            p.setFont(TaIconos::fuente(10, true));
            p.setPen(cHechos);
            p.drawText(QRectF(x, y, 12, 14), Qt::AlignCenter, TaIconos::glifo(icono));
            x += 14;
        }
        x += pintarTexto(p, QRectF(x, y, std::max(0.0, xFin - x), 14), texto, fuenteChica(), cHechos) + 6;
    };
    if (const std::optional<QString> per = textoPeriodoHabito(h.periodo))
        etiqueta({}, *per);
    if (!h.grupo.isEmpty())
        etiqueta(iconoMomento(h.grupo), nombreMomento(h.grupo));
    if (!h.recordatorioHora.isEmpty())
        etiqueta(QStringLiteral("bell"), h.recordatorioHora);
    if (conBarra) {
        // At most 160 wide, so the bar does not stretch across a wide panel.
        const double ancho = std::min(160.0, std::max(0.0, xFin - xt));
        pintarBarra(p, QRectF(xt, y + altoHechos + 3, ancho, 4), std::min(1.0, double(d.n) / double(h.cantidad)),
                    sel ? kBlanco : color.actual(), sel);
    }
    if (d.racha >= 1)
        pintarChip(p, r.racha.left(), r.racha.center().y(), r.racha.right() + 1, QString::number(d.racha),
                   TaColor::naranja(), QStringLiteral("flame.fill"), sel);
    const QFont fc = taFuente(TaEstilo::leyenda2, QFont::DemiBold);
    pintarTexto(p, r.conteo, QStringLiteral("%1/%2").arg(d.n).arg(h.cantidad), fc,
                sel ? kBlanco : cumplido ? TaColor::textoBadge(TaColor::verde()).actual() : grisSecundario().actual(),
                Qt::AlignRight | Qt::AlignVCenter);
}

QString ayudaFilaHabito(const QRectF &rect, const DatosFilaHabito &d, const QPointF &punto)
{
    // The mark's text says what pressing it does in the present state; it is tested first, and the
    // habit's name answers for whatever neither rectangle holds.
    const PartesHabito r = partesHabito(rect, d);
    if (r.marca.contains(punto))
        return habitoCumplido(d) ? QStringLiteral("Reiniciar") : QStringLiteral("Marcar");
    if (!r.racha.isNull() && r.racha.contains(punto))
        return ayudaRachaHabito(d.racha);
    return d.habito.nombre;
}

// --- day cell -----------------------------------------------------------------------------------

bool atrasadoDia(const DatosCeldaDia &d, const QDateTime &hoy)
{
    // The comparison includes the time of day, so `hoy` is expected at the start of the day:
    // against a later hour, a cell stamped today at midnight would count as late.
    return d.conteo && d.conteo->pendientes >= 1 && d.dia.fecha < hoy;
}

QString ayudaConteoDia(const std::optional<ConteoDiaProductividad> &c)
{
    // A day without a count and a day whose count is zero read the same.
    const qint64 total = c ? c->pendientes + c->hechas : 0;
    if (!c || total < 1)
        return QStringLiteral("Sin tareas");
    return taConteo(total, QStringLiteral("tarea"), QStringLiteral("tareas")) + QStringLiteral(", ")
        + taConteo(c->hechas, QStringLiteral("hecha"), QStringLiteral("hechas")) + QStringLiteral(", ")
        + taConteo(c->pendientes, QStringLiteral("pendiente"), QStringLiteral("pendientes"));
}

QString ayudaCeldaDia(const DatosCeldaDia &d)
{
    QString s = subtituloDia(d.dia.fecha);
    // The count is added only when there are tasks, so "Sin tareas" never appears here. It is
    // lowercased because it continues the line after the date.
    if (d.conteo && d.conteo->pendientes + d.conteo->hechas >= 1)
        s += QStringLiteral(" · ") + ayudaConteoDia(d.conteo).toLower();
    if (d.conSoltar)
        s += QStringLiteral(" · suelta una tarea aquí para reprogramarla");
    return s;
}

void pintarCeldaDia(QPainter &p, const QRectF &rect, const DatosCeldaDia &d, const QDateTime &hoy)
{
    const bool sel = d.seleccionado;
    const qint64 total = d.conteo ? d.conteo->pendientes + d.conteo->hechas : 0;
    const bool conTareas = total >= 1;
    const bool atrasado = atrasadoDia(d, hoy);
    // The tile has a fixed 42 × 60 centred in the cell, whatever the cell's size; the marker
    // passes its top and right edges by 5, so the cell needs that margin around it.
    const QRectF tile(rect.center().x() - 21, rect.center().y() - 30, 42, 60);
    QPainterPath forma = TaPintura::redondeado(tile, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(sel ? marcaSolidaEmpresa().actual() : TaColor::superficie().actual());
    p.drawPath(forma);
    // The stack: month label, weekday, number, done fraction.
    // Held with their engines, as every cell asks for them at every paint.
    const QFont f10 = fuenteChica();
    const QFont fMes = taFuente(TaEstilo::leyenda1, QFont::Bold);
    const QFont fNum = taFuente(TaEstilo::leyenda2, QFont::Bold);
    const QFont fFrac = taFuente(TaEstilo::leyenda1, QFont::DemiBold);
    // Asked for by every cell, a badge or not: a strip painted ahead, before the counts came,
    // holds it for the first cell with one.
    const QFont fb = taFuente(TaEstilo::leyenda1, QFont::Bold, 0.9);
    const QFontMetricsF m10(f10), mNum(fNum);
    // Adds up the lines drawn below, with their gaps of 1, to centre the stack; a line added there
    // must be added here too. The month and the fraction have heavier fonts but are given the
    // small font's line height.
    double alto = m10.height() + 1 + mNum.height() + (d.dia.mes ? m10.height() + 1 : 0) + (conTareas ? 1 + m10.height() : 0);
    double y = tile.center().y() - alto / 2;
    const QColor gris = grisSecundario().actual();
    if (d.dia.mes) {
        pintarTexto(p, QRectF(tile.left(), y, tile.width(), m10.height()), *d.dia.mes, fMes,
                    sel ? blanco(0.75) : TaColor::marca().actual(), Qt::AlignCenter);
        y += m10.height() + 1;
    }
    pintarTexto(p, QRectF(tile.left(), y, tile.width(), m10.height()), d.dia.nombreCorto, f10, sel ? blanco(0.75) : gris,
                Qt::AlignCenter);
    y += m10.height() + 1;
    pintarTexto(p, QRectF(tile.left(), y, tile.width(), mNum.height()), d.dia.numero, fNum,
                sel ? kBlanco : d.dia.esHoy ? TaColor::marca().actual() : TaColor::etiqueta().actual(), Qt::AlignCenter);
    y += mNum.height() + 1;
    if (conTareas)
        pintarTexto(p, QRectF(tile.left(), y, tile.width(), m10.height()),
                    QStringLiteral("%1/%2").arg(d.conteo->hechas).arg(total), fFrac, sel ? blanco(0.75) : gris, Qt::AlignCenter);
    // The bar along the bottom edge, clipped to the rounded tile.
    if (conTareas) {
        // The clip has to be undone before the marker is painted, as that lies partly outside the
        // tile.
        p.save();
        p.setClipPath(forma);
        const QRectF pista(tile.left(), tile.bottom() - 4, tile.width(), 4);
        // Being late colours the track, not the done part, which stays green.
        const TaColor base = atrasado ? TaColor::naranja() : TaColor::marca();
        p.fillRect(pista, sel ? blanco(0.28) : TaColor::tinte(base).actual());
        // `total` is at least 1 in this branch, so the division is sound.
        const double frac = std::min(1.0, double(d.conteo->hechas) / double(total));
        p.fillRect(QRectF(pista.left(), pista.top(), pista.width() * frac, 4),
                   sel ? kBlanco : TaColor::verde().actual());
        p.restore();
    }
    // Border.
    if (d.recibiendo)
        p.setPen(QPen(TaColor::verde().actual(), 2));
    else if (d.dia.esHoy && !sel)
        p.setPen(QPen(TaColor::marca().actual(), 1.5));
    else
        p.setPen(QPen(TaColor::separador().actual(), 0.5));
    p.setBrush(Qt::NoBrush);
    // Half the pen is taken off the edges and the radius so that the stroke falls inside the tile
    // and follows its corner: a pen of 2 insets by 1 and leaves a radius of 13. The three pens
    // have different widths, so it is read from the one just set.
    const double mitad = p.pen().widthF() / 2;
    p.drawRoundedRect(tile.adjusted(mitad, mitad, -mitad, -mitad), 14 - mitad, 14 - mitad);
    // Marker on the top-trailing corner, overhanging by 5.
    if (conTareas) {
        const QColor anillo = TaColor::lienzo().actual();
        // Pending tasks show their number; with none left, the tasks of the day are all done and a
        // green check takes its place.
        if (d.conteo->pendientes >= 1) {
            const QString texto = QString::number(d.conteo->pendientes);
            // At least as wide as it is high, so a single digit makes a circle. The right edge
            // stays 5 past the tile and longer numbers grow to the left, over the tile.
            const double ancho = std::max(16.0, QFontMetricsF(fb).horizontalAdvance(texto) + 8);
            const QRectF b(tile.right() + 5 - ancho, tile.top() - 5, ancho, 16);
            const TaColor base = atrasado ? TaColor::naranja() : marcaSolidaEmpresa();
            p.setBrush(taProfundizaParaBlanco(base, 3).actual());
            p.setPen(QPen(anillo, 1.5));
            // The inset of 0.75 is half the pen of 1.5, and 7.25 is half the height of 16 less
            // that inset, which keeps the ends fully round.
            p.drawRoundedRect(b.adjusted(0.75, 0.75, -0.75, -0.75), 7.25, 7.25);
            pintarTexto(p, b, texto, fb, kBlanco, Qt::AlignCenter);
        } else {
            const QRectF b(tile.right() + 5 - 16, tile.top() - 5, 16, 16);
            p.setBrush(TaColor::verdeBadge().actual());
            p.setPen(QPen(anillo, 1.5));
            p.drawEllipse(b.adjusted(0.75, 0.75, -0.75, -0.75));
            p.setFont(TaIconos::fuente(10, true));
            p.setPen(kBlanco);
            p.drawText(b, Qt::AlignCenter, TaIconos::glifo(QStringLiteral("checkmark")));
        }
    }
}

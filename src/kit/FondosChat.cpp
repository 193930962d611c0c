/*
 * Derives a wallpaper's colours from its preset and paints it behind a message list. On a paint
 * event of the list, FondoChatLista looks up the user's preset and taPintarFondoChat turns it into
 * colours and layers. Ordinary presets get a paper fill and a white master tile recoloured by
 * teselaTenida; the photo preset gets a base, then the photo or procedural doodles. The master
 * tile and the last tinted one are function statics shared by all lists, so painting has to stay
 * on one thread.
 */
#include "kit/FondosChat.h"

#include "model/personas/DirectorioStore.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaFranjas.h"
#include "theme/color/TaMarcaEmpresa.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr quint32 kPapelOscuro = 0xFF0E1626;
constexpr quint32 kPapelClaro = 0xFFF8FBFF;
constexpr double kContrasteTrazo = 1.22;
constexpr int kPasosTrazo = 12;
// The step of the pattern tile: ten cells a side make it seamless (every rule of a cell repeats
// after ten rows and ten columns).
constexpr double kPasoTesela = 24.0;

int canal(quint32 argb, int desplazamiento) { return int((argb >> desplazamiento) & 0xFF); }

double luminanciaArgb(quint32 argb)
{
    return taLuminancia(canal(argb, 16) / 255.0, canal(argb, 8) / 255.0, canal(argb, 0) / 255.0);
}

double contraste(quint32 x, quint32 y) { return taContraste(luminanciaArgb(x), luminanciaArgb(y)); }

QColor conOpacidad(QColor c, double opacidad)
{
    c.setAlphaF(float(opacidad));
    return c;
}

// Non-negative remainder.
int modulo(int a, int n)
{
    // C++ gives the remainder the sign of a. Column -1 of row 0 asks for -3 modulo 10: % yields
    // -3, which would fall into doodle's default circle, and adding 10 gives type 7.
    const int r = a % n;
    return r < 0 ? r + n : r;
}

// Draws one shape around (cx, cy). Its coordinates reach about 9 units each way and pt and rect
// scale them by k. The shapes are gathered in one path and stroked at the end, except the dots of
// case 3, which are filled and return early.
void doodle(QPainter &p, int tipo, double cx, double cy, double k, const QColor &color)
{
    auto pt = [cx, cy, k](double x, double y) { return QPointF(cx + x * k, cy + y * k); };
    auto rect = [cx, cy, k](double x, double y, double w, double h) {
        return QRectF(cx + x * k, cy + y * k, w * k, h * k);
    };
    QPainterPath camino;
    switch (tipo) {
    case 0:
        camino.addRoundedRect(rect(-8, -7, 16, 12), 4 * k, 4 * k);
        camino.moveTo(pt(-4, 5));
        camino.lineTo(pt(-8, 8));
        camino.lineTo(pt(-1, 5));
        break;
    case 1:
        camino.addEllipse(rect(-4.5, -3, 9, 6));
        camino.moveTo(pt(-1, -1));
        camino.quadTo(pt(-7, -7), pt(-9, -2));
        camino.moveTo(pt(4, 0));
        camino.lineTo(pt(9, -2));
        break;
    case 2:
        camino.moveTo(pt(0, -7));
        camino.lineTo(pt(0, 7));
        camino.moveTo(pt(-7, 0));
        camino.lineTo(pt(7, 0));
        break;
    case 3: {
        QPainterPath puntos;
        for (double x : {-6.0, 0.0, 6.0})
            puntos.addEllipse(pt(x, 0), 1.6 * k, 1.6 * k);
        puntos.setFillRule(Qt::WindingFill);
        p.fillPath(puntos, color);
        return;
    }
    case 4:
        camino.moveTo(pt(-8, 0));
        camino.cubicTo(pt(-4, -6), pt(0, 6), pt(4, 0));
        camino.cubicTo(pt(6, -4), pt(8, 2), pt(9, 0));
        break;
    case 5:
        camino.addRoundedRect(rect(-7, -4, 14, 10), 2 * k, 2 * k);
        camino.addRoundedRect(rect(-3, -6.5, 6, 3), 1 * k, 1 * k);
        break;
    case 6:
        camino.addRoundedRect(rect(-6.5, -5, 13, 12), 2 * k, 2 * k);
        camino.moveTo(pt(-6.5, -2));
        camino.lineTo(pt(6.5, -2));
        camino.moveTo(pt(-3, -6.5));
        camino.lineTo(pt(-3, -4));
        camino.moveTo(pt(3, -6.5));
        camino.lineTo(pt(3, -4));
        break;
    case 7: {
        camino.addEllipse(pt(0, 0), 3 * k, 3 * k);
        // Qt's angles grow counter-clockwise with y up; on screen (y down) an angle a from +x
        // toward +y is -a degrees here.
        const double r = 6.5 * k;
        // Radians: the arc starts at -0.5 and sweeps 5, about 286 degrees, so the ring stays open.
        // Without the moveTo, arcTo would join it to the circle with a line.
        const double desde = -0.5;
        const double hasta = 4.5;
        camino.moveTo(cx + r * std::cos(desde), cy + r * std::sin(desde));
        camino.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), -desde * 180 / std::numbers::pi,
                     -(hasta - desde) * 180 / std::numbers::pi);
        break;
    }
    case 8:
        camino.addEllipse(pt(0, 0), 6.5 * k, 6.5 * k);
        camino.moveTo(pt(-3, 0));
        camino.lineTo(pt(-0.5, 2.5));
        camino.lineTo(pt(3.5, -2.5));
        break;
    default:
        camino.addEllipse(pt(0, 0), 6 * k, 6 * k);
        break;
    }
    // The width grows more slowly than the shape: the scales 0.72 to 1.36 used by taPintarDoodles
    // give 1.06 to 1.38, so small doodles do not fade out.
    QPen pluma(color, (k - 1) * 0.5 + 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pluma.setMiterLimit(10);
    p.strokePath(camino, pluma);
}

// The tile in one colour at one pixel ratio, kept for the last colour asked.
const QPixmap &teselaTenida(const QColor &color, qreal dpr)
{
    // One entry only: a call with another colour or pixel ratio replaces it, and the reference
    // returned earlier then shows the new tile. Use the result before asking again.
    static QPixmap guardada;
    static QRgb guardadoColor = 0;
    static qreal guardadoDpr = 0;
    if (guardada.isNull() || guardadoColor != color.rgba() || guardadoDpr != dpr) {
        const QImage &base = taTeselaFondoChat();
        QImage img(base.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), QSizeF(base.size())), base);
        // SourceIn keeps the tile's coverage and replaces its white with the colour; a translucent
        // colour scales the coverage down.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(base.size())), color);
        p.end();
        guardada = QPixmap::fromImage(img);
        guardadoColor = color.rgba();
        guardadoDpr = dpr;
    }
    return guardada;
}

bool fotoUsable(const QImage *foto) { return foto && !foto->isNull(); }

} // namespace

// With t 0.10, a channel of 0x0E (14) going toward 0xFF (255) gives 38.1, so 38 (0x26). The alpha
// of both inputs is ignored.
quint32 taMezclaArgb(quint32 a, quint32 b, double t)
{
    quint32 r = 0xFF000000u;
    for (int d : {16, 8, 0}) {
        const double ca = canal(a, d);
        const double cb = canal(b, d);
        const double v = std::round(ca + t * (cb - ca));   // halves away from zero
        r |= quint32(std::clamp(int(v), 0, 255)) << d;
    }
    return r;
}

quint32 taFondoPapelArgb(std::optional<quint32> tinte, bool oscuro)
{
    if (!tinte)
        return oscuro ? kPapelOscuro : kPapelClaro;
    // The light mix starts from pure white, not from kPapelClaro: a tint of FFFF0000 gives
    // FFFFF0F0 (255 - 0.06 * 255 = 239.7, so 240).
    return oscuro ? taMezclaArgb(kPapelOscuro, *tinte, 0.10) : taMezclaArgb(0xFFFFFFFF, *tinte, 0.06);
}

quint32 taFondoTrazoArgb(quint32 papel, quint32 tinte, double paso)
{
    // Each round covers `paso` of the distance still left, so the steps shrink: at 0.16, thirteen
    // mixes end about 90% of the way. It stops at the first colour with enough contrast, which
    // stays closest to the paper.
    auto mezclarHasta = [papel, paso](quint32 destino) {
        quint32 c = taMezclaArgb(papel, destino, paso);
        for (int i = 0; i < kPasosTrazo; ++i) {
            if (contraste(papel, c) >= kContrasteTrazo)
                return c;
            c = taMezclaArgb(c, destino, paso);
        }
        return c;
    };
    const quint32 c = mezclarHasta(tinte);
    // The last mix leaves the loop unmeasured, and a tint close to the paper may never stand out,
    // so the contrast is checked again before turning to white or black.
    if (contraste(papel, c) >= kContrasteTrazo)
        return c;
    return mezclarHasta(luminanciaArgb(papel) < 0.45 ? 0xFFFFFFFF : 0xFF000000);
}

ColoresFondoChat taColoresFondoChat(const TaFondoPreset &preset, bool oscuro)
{
    ColoresFondoChat c;
    if (!preset.esEmpresa) {
        c.tinteVivo = preset.tinte;
    } else if (const std::optional<quint32> empresa = TaMarcaEmpresa::compartida().colorMarca()) {
        // The company colour is lightened for the dark appearance; with none known, tinteVivo
        // stays empty and the untinted paper and pattern are used.
        c.tinteVivo = oscuro ? taSubeLuzParaOscuro(*empresa, 0.55) : *empresa;
    }
    if (preset.solido) {
        const TaComponentes k = taComponentes(TaColor::deArgb(*preset.solido), false);
        c.fondoOscuro = taLuminancia(k.r, k.g, k.b) < 0.45;
    } else {
        // A gradient counts as dark in both appearances, so its doodles are white.
        c.fondoOscuro = preset.grad.has_value() || oscuro;
    }
    c.papel = taQColor(taFondoPapelArgb(c.tinteVivo, oscuro));
    const QColor marca = TaColor::marca().resolver(oscuro);
    if (c.tinteVivo)
        c.trazoArte = taQColor(taFondoTrazoArgb(taFondoPapelArgb(c.tinteVivo, oscuro), *c.tinteVivo, oscuro ? 0.16 : 0.18));
    else
        c.trazoArte = oscuro ? conOpacidad(marca, 0.16) : taQColor(0xFFD5E5FF);
    const bool liso = !preset.grad && !preset.solido;
    if (liso) {
        c.doodle = conOpacidad(marca, oscuro ? 0.09 : 0.10);
        c.glow = conOpacidad(marca, oscuro ? 0.06 : 0.045);
    } else {
        c.doodle = conOpacidad(c.fondoOscuro ? QColor(Qt::white) : QColor(Qt::black), 0.06);
        c.glow = QColor(Qt::transparent);
    }
    return c;
}

void taPintarDoodles(QPainter &p, const QRectF &area, const QColor &color, double paso)
{
    const double s = std::max(paso, 18.0);
    const double w = area.width();
    const double h = area.height();
    p.save();
    p.translate(area.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    int r = 0;
    for (double y = -s; y < h + s; y += s, ++r) {
        // The grid starts one cell outside the area and ends one beyond it, so shapes that cross
        // an edge are drawn too. Odd rows start half a step in.
        for (double x = (r % 2 == 0) ? -s : -s / 2; x < w + s; x += s) {
            const int c = int(std::floor(x / s));
            // Everything about a cell follows from its row and column, so repaints are identical.
            // Row 1, column 2 gives type 13 mod 10 = 3 (dots), u = 30 mod 5 = 0 and scale 0.72, a
            // = 2 and b = 1: no sideways shift and 1.6 up.
            const int tipo = modulo(7 * r + 3 * c, 10);
            const int u = modulo(5 * r + 11 * c + tipo, 5);
            const double k = 0.72 + 0.16 * u;
            const int a = modulo(3 * r + 7 * c, 5);
            const int b = modulo(3 * c + 5 * r, 5);
            doodle(p, tipo, x + s / 2 + (a - 2) * 1.6, y + s / 2 + (b - 2) * 1.6, k, color);
        }
    }
    p.restore();
}

const QImage &taTeselaFondoChat()
{
    static const QImage tesela = [] {
        // 240 units a side. A row or column ten further on changes each sum in taPintarDoodles by
        // a multiple of its modulus, and ten rows keep the half-step shift in phase. Any other
        // cell count needs that checked again, or seams appear.
        const int lado = int(kPasoTesela * 10);
        QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        taPintarDoodles(p, QRectF(0, 0, lado, lado), Qt::white, kPasoTesela);
        return img;
    }();
    return tesela;
}

void taPintarFondoChat(QPainter &p, const QRectF &area, const TaFondoPreset &preset, bool oscuro, const QImage *foto)
{
    const ColoresFondoChat c = taColoresFondoChat(preset, oscuro);
    p.save();
    p.setClipRect(area, Qt::IntersectClip);
    // Every fill below covers the whole area, at every frame of the conversation: in bands, so
    // the raster engine fills them on this thread (theme/color/TaFranjas.h). The doodles are thin
    // strokes and go once.
    const auto enFranjas = [&](auto &&pintar) { taPintarEnFranjas(p, area, pintar); };
    if (preset.id == QLatin1String("foto")) {
        // Stops are spaced by size - 1 (three colours: 0, 0.5, 1), so a single colour would divide
        // by zero; it falls through to the solid or the plain background.
        if (preset.grad && preset.grad->size() >= 2) {
            QLinearGradient g(area.topLeft(), area.bottomRight());
            const QList<quint32> &colores = *preset.grad;
            for (int i = 0; i < colores.size(); ++i)
                g.setColorAt(double(i) / (colores.size() - 1), taQColor(colores[i]));
            enFranjas([&] { p.fillRect(area, g); });
        } else if (preset.solido) {
            enFranjas([&] { p.fillRect(area, taQColor(*preset.solido)); });
        } else {
            enFranjas([&] { p.fillRect(area, TaColor::fondoChat().resolver(oscuro)); });
        }
        if (fotoUsable(foto)) {
            // Fill: the photo covers the area, centred, cropped on the long side.
            const QSizeF tam = QSizeF(foto->size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF destino(area.center() - QPointF(tam.width() / 2, tam.height() / 2), tam);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            enFranjas([&] {
                p.drawImage(destino, *foto);
                p.fillRect(area, QColor(0, 0, 0, int(std::round(255 * (oscuro ? 0.42 : 0.30)))));
            });
        } else {
            if (!preset.grad && !preset.solido) {
                // For a 400 by 600 area at the origin the glow is centred at (260, 90) with radius
                // 810, and fades to its own colour at zero opacity.
                const QPointF centro(area.left() + 0.65 * area.width(), area.top() + 0.15 * area.height());
                QRadialGradient g(centro, 1.35 * std::max(area.width(), area.height()));
                g.setColorAt(0, c.glow);
                g.setColorAt(1, conOpacidad(c.glow, 0));
                enFranjas([&] { p.fillRect(area, g); });
            }
            taPintarDoodles(p, area, c.doodle, 30.4);
        }
    } else {
        const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        const QPixmap &tesela = teselaTenida(c.trazoArte, dpr);
        enFranjas([&] {
            p.fillRect(area, c.papel);
            p.drawTiledPixmap(area, tesela);
        });
    }
    p.restore();
}

TaFondoPreset taFondoChatDe(const DirectorioStore &dir, const QString &uid)
{
    const QString clave = dir.fondoChat(uid);
    return taFondoPor(clave.isEmpty() ? std::nullopt : std::optional<QString>(clave));
}

FondoChatLista::FondoChatLista(QAbstractScrollArea *lista, DirectorioStore *dir, QString uid)
    : QObject(lista), m_lista(lista), m_dir(dir), m_uid(std::move(uid))
{
    // The wallpaper is painted on the list itself, beneath the viewport, so neither may fill its
    // background over it. The filter watches the list and not the viewport, whose contents are
    // what scrolls.
    m_lista->setAutoFillBackground(false);
    m_lista->viewport()->setAutoFillBackground(false);
    m_lista->installEventFilter(this);
    taSeguirTema(m_lista);
    // The preset is looked up at each paint and not cached, so a repaint is enough to show a new
    // choice.
    if (m_dir)
        connect(m_dir, &DirectorioStore::personasCambio, this, [this] { m_lista->update(); });
}

TaFondoPreset FondoChatLista::preset() const
{
    return m_dir ? taFondoChatDe(*m_dir, m_uid) : taFondoPor(std::nullopt);
}

bool FondoChatLista::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_lista && evento->type() == QEvent::Paint) {
        // The painter closes with this block, before the event goes on to the list: two painters
        // cannot be active on one widget at once.
        QPainter p(m_lista);
        taPintarFondoChat(p, QRectF(m_lista->rect()), preset(), TaApariencia::compartida().oscuro());
    }
    return QObject::eventFilter(objeto, evento);
}

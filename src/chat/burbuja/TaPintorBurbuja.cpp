#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/burbuja/TaPinturaTrozos.h"

#include "chat/TaMemoTextoRico.h"
#include "chat/burbuja/TaMediaBurbuja.h"
#include "chat/burbuja/TaPiezasBurbuja.h"
#include "media/imagenes/TaPintorImagenes.h"
#include "theme/color/TaApariencia.h"
#include "theme/texto/TaMemoTextos.h"
#include "theme/color/TaPintura.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>
#include <tuple>


std::size_t TaPintorBurbuja::formasEnTrozos()
{
    return TaPinturaTrozos::formasEnTrozos();
}

using namespace TaPinturaTrozos;

TaPintorBurbuja::TaPintorBurbuja(int capacidad) : m_disenador(capacidad)
{
}

std::shared_ptr<const TaDisenoBurbuja> TaPintorBurbuja::diseno(const TaFilaMensaje &fila, double ancho) const
{
    // Colours resolve against the appearance in force; a flip lays every row out again.
    const bool oscuro = TaApariencia::compartida().oscuro();
    if (m_disenador.contexto().oscuro != oscuro) {
        TaContextoBurbuja c = m_disenador.contexto();
        c.oscuro = oscuro;
        m_disenador.fijarContexto(c);
    }
    return m_disenador.diseno(fila, ancho, m_estados.value(fila.clave));
}

QSize TaPintorBurbuja::medir(const TaFilaMensaje &fila, int ancho) const
{
    const auto d = diseno(fila, ancho);
    return QSize(ancho, int(std::ceil(d->tamano.height())));
}

std::optional<QSize> TaPintorBurbuja::medirGuardado(const TaFilaMensaje &fila, int ancho) const
{
    if (m_disenador.contexto().oscuro != TaApariencia::compartida().oscuro())
        return std::nullopt;
    const std::optional<QSizeF> s = m_disenador.tamanoGuardado(fila, ancho, m_estados.value(fila.clave));
    if (!s)
        return std::nullopt;
    return QSize(ancho, int(std::ceil(s->height())));
}

void TaPintorBurbuja::fijarConversacion(const QString &id)
{
    if (id == m_disenador.conversacion())
        return;
    m_imagenes = {};
    m_disenador.fijarConversacion(id);
    if (id.isEmpty()) {
        // No conversation on screen: nothing is kept for a quick return.
        m_disenador.vaciar();
        m_filasGuardadas.vaciar();
        olvidarCompartido();
    }
}

void TaPintorBurbuja::olvidarCompartido()
{
    TaPinturaTrozos::vaciarGuardados();
    TaPiezasBurbuja::olvidarTextos();
    TaTextoDispuesto::olvidarPiezas();
    TaMemoTextoRico::compartida().vaciar();
}

void TaPintorBurbuja::dejarConversacion(const QString &id, const QStringList &vuelta)
{
    if (id == m_disenador.conversacion())
        m_imagenes = {};
    m_disenador.recortar(id, vuelta);
    m_filasGuardadas.soltarSinDiseno(); // the rows whose layouts the trim let go
}

void TaPintorBurbuja::soltarSinUso() { TaMemoTextos::soltarSinUso(); }

void TaPintorBurbuja::fijarEnMovimiento(bool moviendo)
{
    m_enMovimiento = moviendo;
    if (!moviendo)
        m_imagenes = {};
}

QSize TaPintorBurbuja::medirDePaso(const TaFilaMensaje &fila, int ancho) const
{
    if (m_disenador.contexto().oscuro != TaApariencia::compartida().oscuro())
        return medir(fila, ancho);   // the appearance flipped: medir brings the context up to date
    const QSizeF s = m_disenador.medida(fila, ancho, m_estados.value(fila.clave));
    return QSize(ancho, int(std::ceil(s.height())));
}

void TaPintorBurbuja::soltarConversacion(const QString &id)
{
    if (id == m_disenador.conversacion())
        m_imagenes = {};
    m_disenador.soltar(id);
    m_filasGuardadas.soltar(id);
    TaPiezasBurbuja::olvidarTextos();   // the texts laid out for its rows (kept layouts hold their own)
}

void TaPintorBurbuja::fijarEstado(const QString &clave, const TaEstadoFila &estado)
{
    if (estado == TaEstadoFila{})
        m_estados.remove(clave);
    else
        m_estados.insert(clave, estado);
}

namespace {

// How far past its box a glyph may reach (italic overhangs, bearings): text is measured by its
// advances, symbols by their box.
constexpr double kDesborde = 12;

// Where a painted thing may put pixels, in the layout's coordinates: control points hold the
// shapes; texts and symbols are grown by kDesborde (symbols by half their box as well).
QRectF alcance(const TaTrazoBurbuja &t)
{
    switch (t.tipo) {
    case TaTrazoBurbuja::Tipo::forma:
        return t.camino.controlPointRect().united(t.contorno.controlPointRect()).adjusted(-2, -2, 2, 2);
    case TaTrazoBurbuja::Tipo::texto:
        return t.texto
                   ? t.texto->rectanguloNatural().translated(t.origen).adjusted(-kDesborde, -kDesborde, kDesborde, kDesborde)
                   : QRectF();
    case TaTrazoBurbuja::Tipo::simbolo:
    case TaTrazoBurbuja::Tipo::avatar: {
        const double m = std::max(t.caja.width(), t.caja.height()) / 2 + kDesborde;
        return t.caja.adjusted(-m, -m, m, m);
    }
    case TaTrazoBurbuja::Tipo::media:
    case TaTrazoBurbuja::Tipo::enviando:
        return t.caja.adjusted(-kDesborde, -kDesborde, kDesborde, kDesborde);
    }
    return {};
}

// The columns of a row its layout draws on, in whole logical pixels from the row's left edge: a
// bubble takes part of the row's width, and the rest is transparent.
std::pair<int, int> columnasPintadas(const TaDisenoBurbuja &d, bool seleccionado, int ancho)
{
    double izq = std::numeric_limits<double>::infinity(), der = -izq;
    const auto incluir = [&](const QRectF &r) {
        if (r.isNull())
            return;
        izq = std::min(izq, r.left());
        der = std::max(der, r.right());
    };
    for (const TaTrazoBurbuja &t : d.trazos)
        incluir(alcance(t));
    if (seleccionado)
        incluir(d.contornoSeleccion().controlPointRect().adjusted(-2, -2, 2, 2));
    if (izq > der)
        return {0, ancho};
    return {std::clamp(int(std::floor(izq)), 0, ancho), std::clamp(int(std::ceil(der)), 0, ancho)};
}

// Where a laid-out text's glyphs go: its lines' text, 2 pixels around for antialiased edges.
QRectF lugarDelTexto(const TaTrazoBurbuja &t)
{
    return t.texto->rectanguloNatural().translated(t.origen).adjusted(-2, -2, 2, 2);
}

// Whether a brush covers what it fills with opaque colour.
bool brochaOpaca(const QBrush &b)
{
    if (b.style() == Qt::SolidPattern)
        return b.color().alpha() == 255;
    if (b.style() != Qt::LinearGradientPattern || !b.gradient())
        return false;
    const QGradientStops paradas = b.gradient()->stops();
    return std::all_of(paradas.cbegin(), paradas.cend(),
                       [](const QGradientStop &s) { return s.second.alpha() == 255; });
}

// Whether `r` lies where a bubble's opaque fill (TaPiezasBurbuja::formaBurbuja of `burbuja`)
// covers every pixel: inside its rectangle by more than the antialiased edge and clear of its
// rounded corners (of 16 at most; such a corner cuts off where √x + √y < √16, x and y measured
// from the corner, so a rectangle whose nearest corner is beyond that is beyond it whole).
bool dentroDelFondo(const QRectF &burbuja, const QRectF &r)
{
    constexpr double borde = 1.5;
    if (!burbuja.adjusted(borde, borde, -borde, -borde).contains(r))
        return false;
    const auto libre = [](double x, double y) {
        return x >= 16 || y >= 16 || std::sqrt(x - borde) + std::sqrt(y - borde) >= 4;
    };
    const double izq = r.left() - burbuja.left(), der = burbuja.right() - r.right();
    const double arriba = r.top() - burbuja.top(), abajo = burbuja.bottom() - r.bottom();
    return libre(izq, arriba) && libre(der, arriba) && libre(izq, abajo) && libre(der, abajo);
}

// Where a bubble's fill (TaPiezasBurbuja::formaBurbuja of `burbuja`, corners of 16 at most) covers
// every pixel whole: between its corners, clear of its antialiased top and bottom edges.
QRectF interiorDelFondo(const QRectF &burbuja)
{
    constexpr double esquina = 16, borde = 1.5;
    const QRectF r = burbuja.adjusted(esquina, borde, -esquina, -borde);
    return r.isValid() ? r : QRectF();
}

// Whether every pixel of `imagen` under `r` (the painter's coordinates) is opaque.
bool opacoBajo(const QPainter &p, const QImage &imagen, const QRectF &r)
{
    const QRect caja = p.deviceTransform().mapRect(r).toAlignedRect().intersected(imagen.rect());
    for (int y = caja.top(); y <= caja.bottom(); ++y) {
        const QRgb *fila = reinterpret_cast<const QRgb *>(imagen.constScanLine(y));
        for (int x = caja.left(); x <= caja.right(); ++x)
            if (qAlpha(fila[x]) != 255)
                return false;
    }
    return true;
}

} // namespace

bool TaPintorBurbuja::pintarDiseno(QPainter &p, const TaDisenoBurbuja &d, QPointF origen, bool seleccionado,
                                   TaPintorImagenes *imagenes, const QModelIndex &indice, Relleno relleno)
{
    return pintarDiseno(p, d, origen, seleccionado, imagenes, indice, relleno, nullptr);
}

bool TaPintorBurbuja::pintarDiseno(QPainter &p, const TaDisenoBurbuja &d, QPointF origen, bool seleccionado,
                                   TaPintorImagenes *imagenes, const QModelIndex &indice, Relleno relleno,
                                   Aparte *aparte)
{
    const bool enTrozos = relleno == Relleno::enTrozos, guardar = enTrozos;
    bool completo = true;
    p.save();
    p.translate(origen);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Painting the row's image: a text over pixels that are not opaque yet, and anything after it
    // that reaches its place, is left out and listed (see Aparte).
    // Texts inside the bubble, once its opaque fill is down, need no look.
    QList<QRectF> lugaresAparte;
    bool fondoOpaco = false;
    const auto opaco = [&](const TaTrazoBurbuja &texto) {
        const QRectF lugar = lugarDelTexto(texto);
        return (fondoOpaco && dentroDelFondo(d.burbuja, lugar)) || opacoBajo(p, *aparte->imagen, lugar);
    };
    const auto vaAparte = [&](qsizetype i, const QRectF &lugar, const TaTrazoBurbuja *texto) {
        if (!aparte)
            return false;
        if (aparte->soloEstos)
            return !aparte->indices.contains(i);
        const bool tapa = std::any_of(lugaresAparte.cbegin(), lugaresAparte.cend(),
                                      [&](const QRectF &r) { return r.intersects(lugar); });
        if (!tapa && !(texto && !opaco(*texto)))
            return false;
        aparte->indices << i;
        lugaresAparte << lugar;
        return true;
    };
    // The bubble's opaque fill covers the middle of what is drawn before it (its shadow, but for
    // the band along the bottom edge): the slices leave those pixels to it.
    qsizetype fondo = -1;
    for (qsizetype i = 0; i < d.trazos.size() && fondo < 0 && !d.burbuja.isEmpty(); ++i)
        if (d.trazos[i].tipo == TaTrazoBurbuja::Tipo::forma && d.trazos[i].camino == d.forma &&
            brochaOpaca(d.trazos[i].relleno))
            fondo = i;
    const QRectF bajoElFondo = fondo < 0 ? QRectF() : interiorDelFondo(d.burbuja);
    for (qsizetype i = 0; i < d.trazos.size(); ++i) {
        const TaTrazoBurbuja &t = d.trazos[i];
        // A text's glyphs reach a few pixels past its lines at most (antialiasing, italic overhangs).
        const bool esTexto = t.tipo == TaTrazoBurbuja::Tipo::texto && t.texto;
        if (aparte &&
            vaAparte(i, esTexto ? lugarDelTexto(t).adjusted(-4, -4, 4, 4) : alcance(t), esTexto ? &t : nullptr))
            continue;
        switch (t.tipo) {
        case TaTrazoBurbuja::Tipo::forma:
            if (aparte && !fondoOpaco && !d.burbuja.isEmpty() && brochaOpaca(t.relleno) && t.camino == d.forma)
                fondoOpaco = true;
            if (t.relleno.style() != Qt::NoBrush)
                rellenar(p, t.camino, t.relleno, enTrozos, i < fondo ? bajoElFondo : QRectF());
            if (t.borde.isValid() && !t.contorno.isEmpty())
                rellenar(p, t.contorno, t.borde, enTrozos);
            break;
        case TaTrazoBurbuja::Tipo::texto:
            p.setPen(t.color);
            t.texto->pintar(p, t.origen);
            break;
        case TaTrazoBurbuja::Tipo::simbolo:
            if (guardar)
                pintarGuardadoEn(p, t.caja,
                               claveDe({QStringLiteral("s"), t.simbolo},
                                       {t.caja.width(), t.caja.height(), t.puntos, double(t.color.rgba())}),
                               [&](QPainter &q) { TaPintura::simbolo(q, t.caja, t.simbolo, t.puntos, t.color); });
            else
                TaPintura::simbolo(p, t.caja, t.simbolo, t.puntos, t.color);
            break;
        case TaTrazoBurbuja::Tipo::avatar: {
            const TaDatosAvatar &a = *t.avatar;
            if (guardar && !a.fotoUrl)
                pintarGuardadoEn(
                    p, t.caja,
                    claveDe({QStringLiteral("a"), TaAvatarCirculo::iniciales(a), a.icono.value_or(QString())},
                            {t.caja.width(), t.caja.height(), a.lado, a.icono ? 1.0 : 0.0,
                             double(TaAvatarCirculo::base(a).actual().rgba())}),
                    [&](QPainter &q) { TaAvatarCirculo::pintarRespaldo(q, t.caja, a); });
            else
                TaAvatarCirculo::pintarRespaldo(p, t.caja, a);
            break;
        }
        case TaTrazoBurbuja::Tipo::media: {
            TaOpcionesBloque op = t.opciones;
            op.escala = p.device() ? p.device()->devicePixelRatioF() : 1.0;
            op.alVuelo = !enTrozos; // drawn directly: labels laid out on the spot
            completo = TaBloquesMedia::pintar(p, t.caja, *t.mensaje, op, imagenes, indice, t.voz) && completo;
            break;
        }
        case TaTrazoBurbuja::Tipo::enviando:
            TaMediaBurbuja::pintarEnviando(p, t.caja, *t.mensaje, t.opciones.aSangre, t.opciones.oscuro);
            break;
        }
    }
    if (const QPainterPath contorno = seleccionado ? d.contornoSeleccion() : QPainterPath();
        !contorno.isEmpty() &&
        !(aparte && vaAparte(d.trazos.size(), contorno.controlPointRect().adjusted(-2, -2, 2, 2), nullptr)))
        rellenar(p, contorno, d.seleccion, enTrozos);
    p.restore();
    return completo;
}

void TaPintorBurbuja::pintar(QPainter &p, const QRect &rect, const TaFilaMensaje &fila,
                             const QStyleOptionViewItem &opcion) const
{
    const auto d = diseno(fila, rect.width());
    const bool seleccionado = opcion.state.testFlag(QStyle::State_Selected);
    const qreal escala = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // What the image leaves out is painted straight onto the row, over it.
    const auto ponerAparte = [&](Aparte &aparte) {
        if (aparte.indices.isEmpty())
            return;
        aparte.soloEstos = true;
        pintarDiseno(p, *d, rect.topLeft(), seleccionado, m_imagenesRemotas, opcion.index, Relleno::enTrozos, &aparte);
    };
    // A video playing in the row changes its frames: the row is never served from a kept image then.
    const bool videoEnVivo = m_imagenesRemotas && fila.mensaje->tipo == QLatin1String("video") &&
                             !fila.mensaje->url.isEmpty() && m_imagenesRemotas->video(QUrl(fila.mensaje->url));
    for (auto it = m_imagenes.begin(); !videoEnVivo && it != m_imagenes.end(); ++it) {
        if (it->diseno == d && it->seleccionado == seleccionado && it->escala == escala && it->fila == rect.size()) {
            if (it != m_imagenes.begin())
                std::rotate(m_imagenes.begin(), it, it + 1);
            Imagen &guardada = m_imagenes.front();
            p.drawImage(rect.topLeft() + QPoint(guardada.desde, 0), guardada.imagen);
            ponerAparte(guardada.aparte);
            return;
        }
    }
    if (rect.isEmpty())
        return;
    // Only the columns the layout draws on are painted into an image or kept (and copied): the
    // same pixels, moved by whole device pixels. At a fractional pixel ratio the whole row is.
    int desde = 0, hasta = rect.width();
    if (escala == std::round(escala))
        std::tie(desde, hasta) = columnasPintadas(*d, seleccionado, rect.width());
    if (!m_enMovimiento) {
        // A list standing still paints each row straight onto it, and keeps what it left there
        // with what lay under it: painted again at the same place over the same pixels (a return
        // to one of the last chats), the row is written back from that.
        const auto lugar = videoEnVivo || hasta <= desde ? TaFilasGuardadas::Lugar{}
                                       : TaFilasGuardadas::lugar(p, QRectF(rect.left() + desde, rect.top(),
                                                                           hasta - desde, rect.height()));
        if (lugar.valido() && m_filasGuardadas.poner(lugar, d.get(), seleccionado))
            return;
        QImage debajo = lugar.valido() ? TaFilasGuardadas::debajo(lugar) : QImage();
        const bool completo = pintarDiseno(p, *d, rect.topLeft(), seleccionado, m_imagenesRemotas, opcion.index,
                                           Relleno::enTrozos, nullptr);
        if (lugar.valido() && completo)
            m_filasGuardadas.guardar(lugar, m_disenador.conversacion(), d, seleccionado, std::move(debajo));
        return;
    }
    if (hasta <= desde)
        return;
    QImage imagen((QSizeF(hasta - desde, rect.height()) * escala).toSize(), QImage::Format_ARGB32_Premultiplied);
    imagen.setDevicePixelRatio(escala);
    imagen.fill(Qt::transparent);
    Aparte aparte;
    aparte.imagen = &imagen;
    bool completo = false;
    {
        QPainter q(&imagen);
        completo = pintarDiseno(q, *d, QPointF(-desde, 0), seleccionado, m_imagenesRemotas, opcion.index,
                                Relleno::enTrozos, &aparte);
    }
    aparte.imagen = nullptr;
    p.drawImage(rect.topLeft() + QPoint(desde, 0), imagen);
    ponerAparte(aparte);
    if (!completo)
        return;
    m_imagenes.insert(m_imagenes.begin(),
                      Imagen{d, seleccionado, escala, rect.size(), desde, std::move(imagen), std::move(aparte)});
    // At most kImagenes rows and kBytesImagenes bytes: the oldest go.
    qsizetype bytes = 0;
    std::size_t n = 0;
    while (n < m_imagenes.size() && n < kImagenes && bytes + m_imagenes[n].imagen.sizeInBytes() <= kBytesImagenes)
        bytes += m_imagenes[n++].imagen.sizeInBytes();
    m_imagenes.erase(m_imagenes.begin() + qsizetype(std::max<std::size_t>(n, 1)), m_imagenes.end());
}

QString TaPintorBurbuja::zona(const TaFilaMensaje &fila, const QRect &rect, QPoint punto) const
{
    const auto d = diseno(fila, rect.width());
    return d->zonaEn(QPointF(punto - rect.topLeft()));
}

QRectF TaPintorBurbuja::burbuja(const TaFilaMensaje &fila, const QRect &rect) const
{
    const auto d = diseno(fila, rect.width());
    return d->burbuja.isEmpty() ? QRectF() : d->burbuja.translated(rect.topLeft());
}

QString TaPintorBurbuja::ayuda(const TaFilaMensaje &fila, const QRect &rect, QPoint punto) const
{
    const auto d = diseno(fila, rect.width());
    return d->ayudaEn(QPointF(punto - rect.topLeft()));
}

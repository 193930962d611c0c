/*
 * Shows a place as a pin over map tiles, drawn on a street-like grid that remains wherever a tile
 * is absent. A new place, height or width leads to `pedirTeselas`, which works out the tiles
 * needed and asks the source's pipeline for those not held; answers come back by key through two
 * signals into `recibida`, which stores them and repaints. The entries of `m_pedidas` are pending,
 * hold an image or have failed, and the state, the notice and the painted tiles derive from them.
 * Without a template or a pipeline nothing is requested.
 */
#include "kit/TaTarjetaMapa.h"

#include "media/imagenes/TaTuberiaImagen.h"
#include "platform/mapas/TaAjustesMapas.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

#include <algorithm>

TaTarjetaMapa::Fuente &TaTarjetaMapa::fuentePorOmision()
{
    static Fuente f;
    return f;
}

void TaTarjetaMapa::usarAjustes(const TaAjustesMapas &ajustes)
{
    Fuente &f = fuentePorOmision();
    f.plantilla = ajustes.teselas;
    f.atribucion = ajustes.atribucion;
    // The template and the credit are refreshed on every call, but the pipeline is built once and
    // then kept. With no template, or no cache folder below, none is created.
    if (f.plantilla.isEmpty() || f.tuberia)
        return;
    QString raiz = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (raiz.isEmpty())
        return;
    f.tuberia = new TaTuberiaImagen(raiz + QStringLiteral("/teselas"), Reloj::sistema(), QCoreApplication::instance());
    f.tuberia->fijarDescargas(TaAjustesMapas::agente(), kBytesTesela, kEsperaTeselaMs);
}

QString TaTarjetaMapa::textoSinFuente()
{
    return QStringLiteral("Mapa en línea desactivado: se muestran solo las coordenadas.");
}

QString TaTarjetaMapa::textoSinConexion()
{
    return QStringLiteral("Sin conexión con el servidor de mapas: se muestran solo las coordenadas.");
}

TaTarjetaMapa::TaTarjetaMapa(QWidget *parent, const Fuente &fuente) : QWidget(parent), m_fuente(fuente)
{
    setObjectName(QStringLiteral("tarjetaMapa"));
    setFixedHeight(m_alto);
    if (m_fuente.tuberia) {
        // Keys are checked because a shared pipeline also reports images this card never asked for
        // or has already released; `recibida` would otherwise add an entry for them. A null image
        // counts as a failure.
        connect(m_fuente.tuberia, &TaTuberiaImagen::lista, this, [this](const QString &clave, const TaImagenLista &l) {
            if (m_pedidas.contains(clave))
                recibida(clave, QPixmap::fromImage(l.imagen), l.imagen.isNull());
        });
        connect(m_fuente.tuberia, &TaTuberiaImagen::fallida, this, [this](const QString &clave) {
            if (m_pedidas.contains(clave))
                recibida(clave, {}, true);
        });
    }
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, qOverload<>(&QWidget::update));
}

void TaTarjetaMapa::setAlto(int alto)
{
    m_alto = std::max(1, alto);
    setFixedHeight(m_alto);
    // The zoom depends on the height, so tiles held for the old one are dropped rather than reused
    // as on a width change.
    soltarTeselas();
    pedirTeselas();
}

void TaTarjetaMapa::setColorMarcador(const TaColor &color)
{
    m_colorMarcador = color;
    update();
}

TaTarjetaMapa::~TaTarjetaMapa()
{
    soltarTeselas();
}

void TaTarjetaMapa::mostrar(std::optional<QPointF> lugar, const QString &etiqueta)
{
    m_etiqueta = etiqueta;
    // For the same place only the label changes and the tiles stay.
    if (lugar != m_lugar) {
        soltarTeselas();
        m_lugar = lugar;
        pedirTeselas();
    }
    update();
    emit estadoCambio();
}

int TaTarjetaMapa::zoom() const
{
    return m_lugar ? TaTeselas::zoomPara(kGrados, m_alto, m_lugar->x()) : 0;
}

void TaTarjetaMapa::pedirTeselas()
{
    if (!m_lugar || m_fuente.plantilla.isEmpty() || !m_fuente.tuberia || width() <= 0)
        return;
    const QList<TaTeselas::Tesela> necesarias = TaTeselas::cubrir(*m_lugar, zoom(), QSize(width(), m_alto));
    QHash<QString, Pedida> nuevas;
    QList<TaPedidoImagen> porPedir;
    for (const TaTeselas::Tesela &t : necesarias) {
        TaPedidoImagen pedido;
        pedido.url = TaTeselas::url(m_fuente.plantilla, t);
        pedido.caja = QSizeF(TaTeselas::kLado, TaTeselas::kLado);
        pedido.ajuste = TaAjuste::Entera;
        // Tiles already held move to `nuevas` with their image or pending state, so what remains
        // in `m_pedidas` afterwards is no longer needed. If the new width needs 6 tiles and 4 are
        // held, 4 move and 2 are requested.
        const QString clave = pedido.normalizado().clave();
        if (auto it = m_pedidas.find(clave); it != m_pedidas.end()) {
            it->tesela = t;   // the same tile, moved by the new width
            nuevas.insert(clave, *it);
            m_pedidas.erase(it);
            continue;
        }
        // A tile whose URL is not valid starts as failed and is not requested; left pending, it
        // would keep the card loading.
        Pedida p{pedido, t, std::nullopt, !pedido.url.isValid()};
        nuevas.insert(clave, p);
        if (!p.fallida)
            porPedir << pedido;
    }
    soltarTeselas();   // what the new width no longer shows
    // The new table is in place before the first request, so that an answer arriving during
    // `pedir` finds its key.
    m_pedidas = nuevas;
    for (const TaPedidoImagen &pedido : porPedir)
        m_fuente.tuberia->pedir(pedido);
}

void TaTarjetaMapa::soltarTeselas()
{
    for (const Pedida &p : std::as_const(m_pedidas))
        if (!p.imagen && !p.fallida && m_fuente.tuberia)
            m_fuente.tuberia->cancelar(p.pedido);
    m_pedidas.clear();
}

void TaTarjetaMapa::recibida(const QString &clave, const QPixmap &imagen, bool fallida)
{
    // `operator[]` would insert a missing key, so callers check `contains` first.
    Pedida &p = m_pedidas[clave];
    if (fallida)
        p.fallida = true;
    else
        p.imagen = imagen;
    update();
    emit estadoCambio();
}

TaTarjetaMapa::Teselas TaTarjetaMapa::teselas() const
{
    if (m_fuente.plantilla.isEmpty() || !m_fuente.tuberia)
        return Teselas::sinFuente;
    // An empty table, as before a place or a width is known, counts as loading.
    if (m_pedidas.isEmpty())
        return Teselas::cargando;
    bool todas = true;
    for (const Pedida &p : m_pedidas) {
        if (!p.imagen && !p.fallida)
            return Teselas::cargando;
        todas = todas && p.imagen.has_value();
    }
    return todas ? Teselas::listas : Teselas::fallidas;
}

int TaTarjetaMapa::teselasPintadas() const
{
    return int(std::count_if(m_pedidas.cbegin(), m_pedidas.cend(), [](const Pedida &p) { return p.imagen.has_value(); }));
}

QString TaTarjetaMapa::aviso() const
{
    if (!m_lugar)
        return {};
    const Teselas t = teselas();
    if (t == Teselas::sinFuente)
        return textoSinFuente();
    // One tile is enough to hide the notice: with 3 of 4 drawn the state is `fallidas`, yet the
    // text stays empty.
    if (t == Teselas::fallidas && teselasPintadas() == 0)
        return textoSinConexion();
    return {};
}

QPointF TaTarjetaMapa::puntaMarcador() const
{
    return QRectF(rect()).center();
}

void TaTarjetaMapa::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    pedirTeselas();
}

void TaTarjetaMapa::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    const QPainterPath forma = TaPintura::redondeado(r, 16);
    const bool oscuro = TaApariencia::compartida().oscuro();
    p.save();
    p.setClipPath(forma);
    pintarFondo(p, r, oscuro);
    for (const Pedida &t : std::as_const(m_pedidas))
        if (t.imagen)
            p.drawPixmap(t.tesela.origen, *t.imagen);
    // The clip is lifted before the border and the pin, so the rounded edge is not cut to half its
    // width.
    p.restore();
    p.setPen(QPen(TaColor::separador().actual(), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(forma);
    if (m_lugar)
        pintarMarcador(p, r, oscuro);
}

void TaTarjetaMapa::pintarFondo(QPainter &p, const QRectF &r, bool oscuro)
{
    // Streets as a light grid: what shows until tiles arrive, or instead of them.
    p.fillRect(r, oscuro ? QColor(0xFF2A2D31) : QColor(0xFFEAF0E6));
    p.setPen(QPen(oscuro ? QColor(0xFF3A3E44) : QColor(0xFFFFFFFF), 6));
    for (qreal x = r.left() + 28; x < r.right(); x += 74)
        p.drawLine(QPointF(x, r.top()), QPointF(x + 22, r.bottom()));
    for (qreal y = r.top() + 36; y < r.bottom(); y += 52)
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y - 10));
}

// Needs a place set, since the coordinates are read without a test; `paintEvent` checks first.
void TaTarjetaMapa::pintarMarcador(QPainter &p, const QRectF &r, bool oscuro)
{
    const QPointF centro = puntaMarcador();
    const QColor acento = (m_colorMarcador ? *m_colorMarcador : TaColor::marca()).actual();
    QPainterPath pin;
    pin.addEllipse(QPointF(centro.x(), centro.y() - 18), 11, 11);
    QPolygonF punta;
    punta << QPointF(centro.x() - 8, centro.y() - 12) << QPointF(centro.x() + 8, centro.y() - 12) << centro;
    pin.addPolygon(punta);
    // The disc and the triangle overlap between 12 and 7 above the tip; winding fill keeps that
    // overlap solid, where the default odd-even rule would leave a hole.
    pin.setFillRule(Qt::WindingFill);
    p.fillPath(pin.simplified(), acento);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(centro.x(), centro.y() - 18), 4, 4);

    const QColor fondo = oscuro ? QColor(0xE61C1C1E) : QColor(0xE6FFFFFF);
    const auto pastilla = [&](const QRectF &caja, const QString &texto, const QColor &color) {
        p.fillPath(TaPintura::redondeado(caja, caja.height() / 2), fondo);
        p.setPen(color);
        p.drawText(caja, Qt::AlignCenter, texto);
    };
    const QFont f = taFuente(TaEstilo::encabezado);
    p.setFont(f);
    const QFontMetricsF fm(f);
    const QString etiqueta = fm.elidedText(m_etiqueta, Qt::ElideRight, r.width() - 40);
    const qreal ancho = fm.horizontalAdvance(etiqueta) + 16;
    pastilla(QRectF(centro.x() - ancho / 2, centro.y() + 6, ancho, fm.height() + 6), etiqueta, TaColor::etiqueta().actual());

    const QFont fc = taFuente(TaEstilo::nota);
    p.setFont(fc);
    const QFontMetricsF fmc(fc);
    const qreal alto = fmc.height() + 4;
    const QString coordenadas =
        QString::number(m_lugar->x(), 'f', 5) + QStringLiteral(", ") + QString::number(m_lugar->y(), 'f', 5);
    const qreal anchoC = fmc.horizontalAdvance(coordenadas) + 12;
    pastilla(QRectF(r.right() - 8 - anchoC, r.bottom() - 6 - alto, anchoC, alto), coordenadas, TaColor::etiqueta2().actual());
    if (teselasPintadas() > 0 && !m_fuente.atribucion.isEmpty()) {
        // The 40 covers margins, padding and a gap. With a width of 300 and a coordinates pill of
        // 120, the credit text gets up to 140 and its pill ends at 8 + 152 = 160, 12 before the
        // other starts at 172.
        const QString credito = fmc.elidedText(m_fuente.atribucion, Qt::ElideRight, std::max<qreal>(0, r.width() - anchoC - 40));
        const qreal anchoA = fmc.horizontalAdvance(credito) + 12;
        pastilla(QRectF(r.left() + 8, r.bottom() - 6 - alto, anchoA, alto), credito, TaColor::etiqueta2().actual());
    }
}

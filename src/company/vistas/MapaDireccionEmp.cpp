/*
 * Shows a postal address and, once a geocoder has placed it, a drawn card and a button that opens
 * the place in a maps app. ubicar runs the lookup and keeps its outcome in m_lugar, m_buscando and
 * m_fallo; refrescar turns those three into what is visible, so it has to follow each change of
 * them. The card is a bare child widget that the event filter paints through pintarTarjeta.
 */
#include "company/vistas/MapaDireccionEmp.h"

#include "media/TaAvisoAperturaBloqueada.h"
#include "theme/TaApariencia.h"
#include "theme/TaCargandoFila.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaIconos.h"
#include "theme/TaPintura.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

// One function shared by the process, empty until someone assigns it. The constructor takes its
// value at that moment, so a later assignment reaches new cards, not existing ones.
MapaDireccionEmp::Geocodificador &MapaDireccionEmp::geocodificadorPorOmision()
{
    static Geocodificador g;
    return g;
}

// Unlike the geocoder, this is looked up at each click, so replacing it affects cards already on
// screen. It may be emptied, hence the test before the call.
std::function<void(const QUrl &)> &MapaDireccionEmp::abridor()
{
    static std::function<void(const QUrl &)> f = [](const QUrl &u) { TaAvisoAperturaBloqueada::abrirEnlace(u); };
    return f;
}

MapaDireccionEmp::MapaDireccionEmp(const QString &direccion, const QString &titulo, QWidget *parent, Geocodificador geocodificador)
    : QWidget(parent), m_direccion(direccion), m_titulo(titulo),
      m_geocodificador(geocodificador ? std::move(geocodificador) : geocodificadorPorOmision())
{
    setObjectName(QStringLiteral("empMapaDireccion"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    m_texto = new QLabel(direccion, this);
    m_texto->setTextFormat(Qt::PlainText);
    m_texto->setWordWrap(true);
    m_texto->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // An address with a word longer than the card is cut, never widens the page.
    QSizePolicy politica(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A fresh QSizePolicy has this off, and without it the layout would not give wrapped text the
    // height its width calls for.
    politica.setHeightForWidth(true);
    m_texto->setSizePolicy(politica);
    v->addWidget(m_texto);

    m_tarjeta = new QWidget(this);
    m_tarjeta->setFixedHeight(160);
    m_tarjeta->installEventFilter(this);
    v->addWidget(m_tarjeta);
    auto *filaBoton = new QHBoxLayout;
    m_mapas = new QPushButton(QStringLiteral("Abrir en Mapas"), this);
    m_mapas->setObjectName(QStringLiteral("abrirMapas"));
    m_mapas->setCursor(Qt::PointingHandCursor);
    m_mapas->setToolTip(QStringLiteral("Abrir esta dirección en la app Mapas"));
    connect(m_mapas, &QPushButton::clicked, this, [this] {
        if (m_lugar && abridor())
            abridor()(enlaceMapas());
    });
    filaBoton->addWidget(m_mapas);
    filaBoton->addStretch(1);
    v->addLayout(filaBoton);

    m_buscandoFila = new QWidget(this);
    auto *b = new QHBoxLayout(m_buscandoFila);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(6);
    b->addWidget(new TaIndicadorCarga(m_buscandoFila));
    auto *ubicando = new QLabel(QStringLiteral("Ubicando la dirección…"), m_buscandoFila);
    taEstilo(ubicando, TaEstilo::nota);
    b->addWidget(ubicando);
    b->addStretch(1);
    v->addWidget(m_buscandoFila);
    m_aviso = new QLabel(QStringLiteral("No se pudo ubicar esta dirección en el mapa."), this);
    taEstilo(m_aviso, TaEstilo::nota);
    v->addWidget(m_aviso);

    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] {
        // The icon is made with the accent of the moment, so a change of appearance needs a new
        // one; the card reads its colours as it paints and just needs an update.
        m_mapas->setIcon(TaIconos::icono(QStringLiteral("map"), TaColor::marca().actual(), 16));
        m_tarjeta->update();
    });
    m_mapas->setIcon(TaIconos::icono(QStringLiteral("map"), TaColor::marca().actual(), 16));
    refrescar();
    ubicar();
}

void MapaDireccionEmp::setDireccion(const QString &direccion)
{
    if (direccion == m_direccion)
        return;
    m_direccion = direccion;
    m_texto->setText(direccion);
    ubicar();
}

QString MapaDireccionEmp::etiquetaPin() const
{
    return m_titulo.isEmpty() ? QStringLiteral("Aquí") : m_titulo;
}

// Latitude goes first, as geo: links expect, so m_lugar holds it in x. For (40.4168, -3.7038)
// without a title the link is, before encoding,
// geo:40.416800,-3.703800?q=40.416800,-3.703800(Aquí). QString::number ignores the locale, so the
// comma can only separate the two numbers.
QUrl MapaDireccionEmp::enlaceMapas() const
{
    if (!m_lugar)
        return {};
    const QString coord = QString::number(m_lugar->x(), 'f', 6) + u',' + QString::number(m_lugar->y(), 'f', 6);
    QUrl u(QStringLiteral("geo:") + coord);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("q"), coord + u'(' + etiquetaPin() + u')');
    u.setQuery(q);
    return u;
}

QCoro::Task<> MapaDireccionEmp::ubicar()
{
    // Numbers each lookup so that a late reply can be told apart: if address A took 1 and B then
    // took 2, A's answer finds 1 ≠ 2 and is dropped. It is raised before the empty test, so
    // clearing the address also discards a pending reply.
    const quint64 vuelta = ++m_vuelta;
    const QString limpia = m_direccion.trimmed();
    if (limpia.isEmpty()) {
        m_buscando = false;
        refrescar();
        co_return;
    }
    m_buscando = true;
    m_fallo = false;
    m_lugar.reset();
    refrescar();
    if (!m_geocodificador) {   // no geocoder: as a lookup that found nothing
        m_fallo = true;
        m_buscando = false;
        refrescar();
        co_return;
    }
    QPointer<MapaDireccionEmp> yo(this);
    // A copy in the coroutine's frame keeps the function alive even if the widget is destroyed
    // during the wait.
    const Geocodificador g = m_geocodificador;
    auto pedido = g(limpia);
    const QList<QPointF> lugares = co_await std::move(pedido);
    if (!yo || vuelta != m_vuelta)   // gone, or another address asked meanwhile
        co_return;
    if (lugares.isEmpty())
        m_fallo = true;
    else
        m_lugar = lugares.front();
    m_buscando = false;
    refrescar();
}

// Card, search row and notice exclude one another: a place wins over a search, and a search over a
// failure.
void MapaDireccionEmp::refrescar()
{
    m_tarjeta->setVisible(m_lugar.has_value());
    m_mapas->setVisible(m_lugar.has_value());
    m_buscandoFila->setVisible(!m_lugar && m_buscando);
    m_aviso->setVisible(!m_lugar && !m_buscando && m_fallo);
    m_tarjeta->setAccessibleName(QStringLiteral("Mapa de ") + m_direccion);
    m_mapas->setAccessibleName(QStringLiteral("Abrir ") + m_direccion + QStringLiteral(" en Mapas"));
    m_tarjeta->update();
}

bool MapaDireccionEmp::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_tarjeta && evento->type() == QEvent::Paint) {
        QPainter p(m_tarjeta);
        pintarTarjeta(p);
        // Returning true ends the paint event here, so the child does not run its own handler
        // after the drawing.
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void MapaDireccionEmp::pintarTarjeta(QPainter &p)
{
    // A drawn place card: streets as a light grid, the pin in the accent, its label and the
    // coordinates. No tiles are fetched.
    p.setRenderHint(QPainter::Antialiasing);
    // A quarter pixel is half the 0.5 border, so the stroke, centred on the path, stays inside the
    // widget.
    const QRectF r = QRectF(m_tarjeta->rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath forma = TaPintura::redondeado(r, 16);
    const bool oscuro = TaApariencia::compartida().oscuro();
    p.fillPath(forma, oscuro ? QColor(0xFF2A2D31) : QColor(0xFFEAF0E6));
    p.save();
    p.setClipPath(forma);
    QPen calle(oscuro ? QColor(0xFF3A3E44) : QColor(0xFFFFFFFF), 6);
    p.setPen(calle);
    for (qreal x = r.left() + 28; x < r.right(); x += 74)
        p.drawLine(QPointF(x, r.top()), QPointF(x + 22, r.bottom()));
    // With the card 160 high this gives three streets, starting at 36.25, 88.25 and 140.25; the
    // next, 192.25, falls outside.
    for (qreal y = r.top() + 36; y < r.bottom(); y += 52)
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y - 10));
    // Lifts the clip before the border is drawn, which would otherwise lose its outer half.
    p.restore();
    p.setPen(QPen(TaColor::separador().actual(), 0.5));
    p.drawPath(forma);
    if (!m_lugar)
        return;
    const QPointF centro = r.center();
    const QColor acento = TaColor::marca().actual();
    QPainterPath pin;
    pin.addEllipse(QPointF(centro.x(), centro.y() - 18), 11, 11);
    QPolygonF punta;
    punta << QPointF(centro.x() - 8, centro.y() - 12) << QPointF(centro.x() + 8, centro.y() - 12) << centro;
    pin.addPolygon(punta);
    // Circle and triangle overlap; the default odd-even rule would leave a hole there. The
    // triangle's tip is the card's centre, the point being marked.
    pin.setFillRule(Qt::WindingFill);
    p.fillPath(pin.simplified(), acento);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(centro.x(), centro.y() - 18), 4, 4);
    QFont f = taFuente(TaEstilo::encabezado);
    p.setFont(f);
    const QFontMetricsF fm(f);
    // The 40 pixels are the pill's 16 of padding plus 12 free on each side, so a long title is
    // elided before it touches the card's edge.
    const QString etiqueta = fm.elidedText(etiquetaPin(), Qt::ElideRight, r.width() - 40);
    const QRectF caja(centro.x() - fm.horizontalAdvance(etiqueta) / 2 - 8, centro.y() + 6, fm.horizontalAdvance(etiqueta) + 16,
                      fm.height() + 6);
    QPainterPath fondo = TaPintura::redondeado(caja, caja.height() / 2);
    p.fillPath(fondo, oscuro ? QColor(0xE61C1C1E) : QColor(0xE6FFFFFF));
    p.setPen(TaColor::etiqueta().actual());
    p.drawText(caja, Qt::AlignCenter, etiqueta);
    QFont fc = taFuente(TaEstilo::nota);
    p.setFont(fc);
    p.setPen(TaColor::etiqueta2().actual());
    p.drawText(r.adjusted(12, 0, -12, -8), Qt::AlignBottom | Qt::AlignRight,
               QString::number(m_lugar->x(), 'f', 5) + QStringLiteral(", ") + QString::number(m_lugar->y(), 'f', 5));
}

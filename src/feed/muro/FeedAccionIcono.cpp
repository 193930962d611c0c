#include "feed/muro/FeedAccionIcono.h"

#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaValorAnimado.h"

#include <QEnterEvent>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

QString FeedAccionIcono::simbolo() const
{
    if (muestraEmoji())
        return {};
    return activo && relleno ? *relleno : sistema;
}

QString FeedAccionIcono::textoConteo() const
{
    return conteo >= 1 ? QLocale().toString(conteo) : QString();
}

FeedAccionIcono::Disposicion FeedAccionIcono::disponer(QPointF origen) const
{
    Disposicion d;
    const double lado = tam + 4;
    double x = origen.x() + kRelleno;
    d.simbolo = QRectF(x, origen.y() + (kAlto - lado) / 2, lado, lado);
    if (muestraEmoji())
        d.emoji = TaMemoTextos::disponer(*emoji, TaPintura::fuente(tam + 2), 60);
    x += lado;
    const QString n = textoConteo();
    if (!n.isEmpty()) {
        d.conteo = TaMemoTextos::disponer(n, taFuente(TaEstilo::nota), 120);
        x += kEspacio;
        d.origenConteo = QPointF(x, origen.y() + (kAlto - d.conteo.tamano.height()) / 2);
        x += d.conteo.tamano.width();
    }
    d.caja = QRectF(origen, QPointF(x + kRelleno, origen.y() + kAlto));
    return d;
}

QColor FeedAccionIcono::colorRealce() { return TaColor::relleno().actual(); }

void FeedAccionIcono::pintar(QPainter &p, const Disposicion &d, bool encima, bool habilitado) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (encima && habilitado) {
        p.setPen(Qt::NoPen);
        p.setBrush(colorRealce());
        p.drawPath(TaPintura::redondeado(d.caja, kRadio));
    }
    const double opacidad = habilitado ? 1.0 : 0.4;
    if (muestraEmoji() && d.emoji.layout) {
        p.setPen(TaPintura::conOpacidad(colorSimbolo(), opacidad));
        d.emoji.layout->pintar(p, d.simbolo.center() - QPointF(d.emoji.tamano.width(), d.emoji.tamano.height()) / 2);
    } else
        TaPintura::simbolo(p, d.simbolo, simbolo(), tam, TaPintura::conOpacidad(colorSimbolo(), opacidad));
    if (d.conteo.layout) {
        p.setPen(TaPintura::conOpacidad(colorConteo(), opacidad));
        d.conteo.layout->pintar(p, d.origenConteo);
    }
    p.restore();
}

FeedBotonAccionIcono::FeedBotonAccionIcono(FeedAccionIcono datos, QWidget *padre)
    : QAbstractButton(padre), m_datos(std::move(datos)), m_transicion(new TaValorAnimado(1, this))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    connect(m_transicion, &TaValorAnimado::cambio, this, [this] { update(); });
    aplicar();
}

void FeedBotonAccionIcono::fijar(const FeedAccionIcono &datos)
{
    // The same again (a refresh of what holds it) lays out and repaints nothing.
    if (datos == m_datos)
        return;
    const bool mueve = datos.activo != m_datos.activo || datos.conteo != m_datos.conteo
        || datos.muestraEmoji() != m_datos.muestraEmoji();
    m_datos = datos;
    if (mueve) {
        m_transicion->fijar(0);
        m_transicion->ir(1, TaMovimiento::kResaltadoMs);
    }
    aplicar();
}

double FeedBotonAccionIcono::transicion() const { return m_transicion->valor(); }

void FeedBotonAccionIcono::aplicar()
{
    setToolTip(m_datos.ayuda);
    setAccessibleName(m_datos.nombreAccesible());
    setAccessibleDescription(m_datos.valorAccesible());
    updateGeometry();
    update();
}

QSize FeedBotonAccionIcono::sizeHint() const
{
    const QRectF caja = m_datos.disponer(QPointF()).caja;
    return QSize(int(std::ceil(caja.width())), int(std::ceil(caja.height())));
}

void FeedBotonAccionIcono::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const FeedAccionIcono::Disposicion d = m_datos.disponer(QPointF(0, (height() - FeedAccionIcono::kAlto) / 2));
    const double t = m_transicion->valor();
    if (t >= 1) {
        m_datos.pintar(p, d, m_encima, isEnabled());
        return;
    }
    // A change eases in: the emoji grows in and fades in, a symbol bounces, a count fades in.
    if (m_encima && isEnabled()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(FeedAccionIcono::colorRealce());
        p.drawPath(TaPintura::redondeado(d.caja, FeedAccionIcono::kRadio));
    }
    const double escala = m_datos.muestraEmoji() ? std::max(0.01, t) : 1 + 0.2 * std::sin(std::numbers::pi * t);
    FeedAccionIcono::Disposicion soloSimbolo = d;
    soloSimbolo.conteo = {};
    p.save();
    p.translate(d.simbolo.center());
    p.scale(escala, escala);
    p.translate(-d.simbolo.center());
    if (m_datos.muestraEmoji())
        p.setOpacity(t);
    m_datos.pintar(p, soloSimbolo, false, isEnabled());
    p.restore();
    if (d.conteo.layout) {
        p.setOpacity(t);
        p.setPen(TaPintura::conOpacidad(m_datos.colorConteo(), isEnabled() ? 1.0 : 0.4));
        d.conteo.layout->pintar(p, d.origenConteo);
    }
}

void FeedBotonAccionIcono::enterEvent(QEnterEvent *evento)
{
    m_encima = true;
    update();
    QAbstractButton::enterEvent(evento);
}

void FeedBotonAccionIcono::leaveEvent(QEvent *evento)
{
    m_encima = false;
    update();
    QAbstractButton::leaveEvent(evento);
}

void FeedBotonAccionIcono::changeEvent(QEvent *evento)
{
    if (evento->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(evento);
}

FeedRealceHover::FeedRealceHover(QWidget *widget)
    : QObject(widget), m_widget(widget), m_valor(new TaValorAnimado(0, this))
{
    widget->installEventFilter(this);
    connect(m_valor, &TaValorAnimado::cambio, widget, qOverload<>(&QWidget::update));
}

FeedRealceHover *FeedRealceHover::aplicar(QWidget *widget) { return new FeedRealceHover(widget); }

double FeedRealceHover::valor() const { return m_valor->valor(); }

bool FeedRealceHover::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_widget && (evento->type() == QEvent::Enter || evento->type() == QEvent::Leave)) {
        m_encima = evento->type() == QEvent::Enter;
        m_valor->ir(m_encima ? 1 : 0, TaMovimiento::kResaltadoMs);
        m_widget->update();
    }
    return QObject::eventFilter(objeto, evento);
}

void FeedRealceHover::pintarSombra(QPainter &p, const QRectF &r, double radio, double fuerza)
{
    if (fuerza <= 0)
        return;
    // A soft edge of 4 points as four rings of a quarter of the colour each, 2 points down.
    QColor c = TaColor::sombra().actual();
    c.setAlphaF(float(c.alphaF() * std::clamp(fuerza, 0.0, 1.0) / 4));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 4; ++i) {
        const double e = 0.5 + i;
        p.drawPath(TaPintura::redondeado(r.translated(0, 2).adjusted(-e + 2, -e + 2, e - 2, e - 2), radio + e - 2));
    }
    p.restore();
}

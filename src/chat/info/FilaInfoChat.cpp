#include "chat/info/FilaInfoChat.h"

#include "theme/listas/TaCargandoFila.h"
#include "theme/listas/TaFilaPulsable.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaValorAnimado.h"

#include <QPainter>

namespace {

constexpr double kChevron = 10;
constexpr double kEspacio = 10;

} // namespace

FilaInfoChat::FilaInfoChat(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    m_indicador = new TaIndicadorCarga(this);
    m_indicador->hide();
    m_paso = new TaValorAnimado(1, this);
    connect(m_paso, &TaValorAnimado::cambio, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_datos.navegable && m_datos.habilitado && m_accion)
            m_accion();
    });
    taSeguirTema(this);
}

void FilaInfoChat::fijar(const DatosFilaInfoChat &datos)
{
    if (datos == m_datos && !text().isEmpty())
        return;
    const bool eraNavegable = m_datos.navegable && !text().isEmpty();
    // A count shown before and after that changed rolls to the new one; anything else (the first
    // figure, the end of loading, a count that appears or goes) shows at once.
    const bool rueda = !text().isEmpty() && isVisible() && !m_datos.cargando && !datos.cargando && m_datos.conteo
        && datos.conteo && *m_datos.conteo != *datos.conteo;
    if (rueda) {
        m_conteoAntes = *m_datos.conteo;
        m_paso->fijar(0);
        m_paso->ir(1, TaMovimiento::kResaltadoMs);
    } else if (datos.conteo != m_datos.conteo || datos.cargando != m_datos.cargando) {
        m_paso->fijar(1);
    }
    m_datos = datos;
    setText(datos.titulo);
    setAccessibleName(datos.titulo);
    // Only a navigable row is a control: help text, count as its value, the pointing cursor.
    setToolTip(datos.navegable ? datos.titulo : QString());
    setAccessibleDescription(datos.navegable && datos.conteo ? QString::number(*datos.conteo) : QString());
    setEnabled(!datos.navegable || datos.habilitado);
    setFocusPolicy(datos.navegable ? Qt::TabFocus : Qt::NoFocus);
    if (datos.navegable && !m_pulsable)
        m_pulsable = TaFilaPulsable::aplicar(this, 8, true);
    else if (!datos.navegable && (m_pulsable || eraNavegable)) {
        delete m_pulsable;
        m_pulsable = nullptr;
        unsetCursor();
    }
    m_indicador->setVisible(datos.cargando);
    colocarIndicador();
    update();
}

QString FilaInfoChat::valorVisible() const
{
    if (m_datos.cargando)
        return QStringLiteral("cargando");
    return m_datos.conteo ? QString::number(*m_datos.conteo) : QString();
}

bool FilaInfoChat::animando() const { return m_paso->animando(); }

QSize FilaInfoChat::sizeHint() const { return {260, kAlto}; }

void FilaInfoChat::resizeEvent(QResizeEvent *evento)
{
    QAbstractButton::resizeEvent(evento);
    colocarIndicador();
}

void FilaInfoChat::colocarIndicador()
{
    const int derecha = width() - 8 - (m_datos.navegable ? int(kChevron) + 6 : 0);
    m_indicador->setGeometry(derecha - 12, (height() - 12) / 2, 12, 12);
}

void FilaInfoChat::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r = rect();
    if (hasFocus() && m_datos.navegable) {
        p.setPen(QPen(TaColor::marca().actual(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(TaPintura::redondeado(r.adjusted(1, 1, -1, -1), 8));
    }
    const double opacidad = isEnabled() ? 1.0 : 0.45;
    p.setOpacity(opacidad);
    double x = 8;
    // The tile.
    const QRectF cuadro(x, (r.height() - kLadoCuadro) / 2, kLadoCuadro, kLadoCuadro);
    p.fillPath(TaPintura::redondeado(cuadro, 8), TaColor::tinte(m_datos.color).actual());
    TaPintura::simbolo(p, cuadro, m_datos.simbolo, 12, TaColor::textoBadge(m_datos.color).actual());
    x = cuadro.right() + kEspacio;
    // The trailing part, right to left: chevron, then the count.
    double derecha = r.width() - 8;
    if (m_datos.navegable) {
        const QRectF chevron(derecha - kChevron, 0, kChevron, r.height());
        TaPintura::simbolo(p, chevron, QStringLiteral("chevron.right"), kChevron, TaColor::etiqueta3().actual());
        derecha = chevron.left() - 6;
    }
    if (m_datos.cargando) {
        derecha -= 12 + 6;
    } else if (m_datos.conteo) {
        // Inter's digits are all of one width already.
        const QFont f = TaPintura::fuente(12);
        p.setFont(f);
        const QFontMetricsF fm(f);
        const QString n = QString::number(*m_datos.conteo);
        const double t = m_paso->valor();
        const QString antes = QString::number(m_conteoAntes);
        // While rolling the slot is as wide as the wider figure, so the title does not jump twice.
        const double ancho = t < 1 ? std::max(fm.horizontalAdvance(n), fm.horizontalAdvance(antes)) : fm.horizontalAdvance(n);
        const QColor tinta = TaColor::etiqueta2().actual();
        const QRectF caja(derecha - ancho, 0, ancho + 1, r.height());
        if (t >= 1) {
            p.setPen(tinta);
            p.drawText(caja, Qt::AlignVCenter | Qt::AlignRight, n);
        } else {
            // A rising count comes in from below and pushes the old one up; a falling one the other way.
            const double sentido = *m_datos.conteo > m_conteoAntes ? -1 : 1;
            const double paso = fm.height();
            p.save();
            p.setClipRect(caja.adjusted(-1, (r.height() - paso) / 2 - 1, 1, -(r.height() - paso) / 2 + 1));
            p.setPen(TaPintura::conOpacidad(tinta, 1 - t));
            p.drawText(caja.translated(0, sentido * paso * t), Qt::AlignVCenter | Qt::AlignRight, antes);
            p.setPen(TaPintura::conOpacidad(tinta, t));
            p.drawText(caja.translated(0, -sentido * paso * (1 - t)), Qt::AlignVCenter | Qt::AlignRight, n);
            p.restore();
        }
        derecha -= ancho + 6;
    }
    // The title, one line, cut at its end.
    const QFont f = TaPintura::fuente(13);
    p.setFont(f);
    p.setPen(TaColor::etiqueta().actual());
    const QString t = QFontMetricsF(f).elidedText(m_datos.titulo, Qt::ElideRight, std::max(0.0, derecha - x));
    p.drawText(QRectF(x, 0, std::max(0.0, derecha - x), r.height()), Qt::AlignVCenter | Qt::AlignLeft, t);
}

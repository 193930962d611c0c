#include "theme/controles/TaPulsacionLarga.h"

#include "theme/controles/TaAccesible.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaMenuPopover.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaValorAnimado.h"
#include "theme/cuadros/TaVigiaArbol.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsEffect>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {
constexpr double kEscalaHundida = 0.97;
constexpr int kMovimientoMaximo = 6;
} // namespace

// Draws the widget scaled about its centre, with the pressed wash over its
// unscaled bounds.
class EfectoHundido : public QGraphicsEffect {
public:
    EfectoHundido(double radio, QObject *parent)
        : QGraphicsEffect(parent)
        , m_radio(radio)
    {
    }
    void poner(double escala, bool lavado)
    {
        m_escala = escala;
        m_lavado = lavado;
        setEnabled(escala != 1 || lavado);
        update();
    }

protected:
    void draw(QPainter *p) override
    {
        QPoint desplazamiento;
        const QPixmap imagen = sourcePixmap(Qt::LogicalCoordinates, &desplazamiento, QGraphicsEffect::NoPad);
        const QRectF caja = boundingRectFor(sourceBoundingRect(Qt::LogicalCoordinates));
        p->save();
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->translate(caja.center());
        p->scale(m_escala, m_escala);
        p->translate(-caja.center());
        p->drawPixmap(desplazamiento, imagen);
        p->restore();
        if (m_lavado) {
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            p->fillPath(TaPintura::redondeado(caja, m_radio), TaPintura::conOpacidad(TaColor::etiqueta().actual(), 0.07));
            p->restore();
        }
    }

private:
    double m_radio;
    double m_escala = 1;
    bool m_lavado = false;
};

TaPulsacionLarga *TaPulsacionLarga::aplicar(QWidget *widget, double duracion, double radio, const QString &etiqueta,
                                            Constructor menu)
{
    return new TaPulsacionLarga(widget, duracion, radio, etiqueta, std::move(menu));
}

TaPulsacionLarga::TaPulsacionLarga(QWidget *widget, double duracion, double radio, const QString &etiqueta,
                                   Constructor menu)
    : QObject(widget)
    , m_widget(widget)
    , m_radio(radio)
    , m_menu(std::move(menu))
    , m_reloj(new QTimer(this))
    , m_escala(new TaValorAnimado(1, this))
    , m_efecto(new EfectoHundido(radio, widget))
{
    m_efecto->poner(1, false);
    widget->setGraphicsEffect(m_efecto);
    m_reloj->setSingleShot(true);
    m_reloj->setInterval(qMax(1, int(duracion * 1000)));
    connect(m_reloj, &QTimer::timeout, this, [this] {
        if (!m_hundido)
            return;
        ponerHundido(false);
        m_tragarSoltar = true;
        // The widget that took the press must not read its release as a click.
        if (m_pulsado) {
            QMouseEvent fuera(QEvent::MouseButtonRelease, QPointF(-10000, -10000), QPointF(-10000, -10000),
                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            m_cancelando = true;
            QApplication::sendEvent(m_pulsado, &fuera);
            m_cancelando = false;
        }
        abrir();
    });
    connect(m_escala, &TaValorAnimado::cambio, this, [this](double e) { m_efecto->poner(e, m_hundido); });
    new TaVigiaArbol(widget, [this](QWidget *w, QEvent *e) { return filtrar(w, e); });
    TaAccesible::agregarAccion(widget, etiqueta, [this] { abrir(); });
}

double TaPulsacionLarga::escala() const
{
    return m_escala->valor();
}

void TaPulsacionLarga::ponerHundido(bool hundido)
{
    if (hundido == m_hundido)
        return;
    m_hundido = hundido;
    m_efecto->poner(m_escala->valor(), hundido);
    m_escala->ir(hundido ? kEscalaHundida : 1, 0, TaValorAnimado::Curva::Resorte);
}

bool TaPulsacionLarga::filtrar(QWidget *objetivo, QEvent *evento)
{
    if (m_cancelando)
        return false;
    switch (evento->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(evento);
        if (m->button() != Qt::LeftButton)
            return false;
        m_inicio = m->globalPosition().toPoint();
        m_pulsado = objetivo;
        m_tragarSoltar = false;
        ponerHundido(true);
        m_reloj->start();
        return false;
    }
    case QEvent::MouseMove: {
        auto *m = static_cast<QMouseEvent *>(evento);
        if (m_hundido && (m->globalPosition().toPoint() - m_inicio).manhattanLength() > kMovimientoMaximo
            && QLineF(m->globalPosition(), QPointF(m_inicio)).length() > kMovimientoMaximo) {
            m_reloj->stop();
            ponerHundido(false);
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(evento);
        if (m->button() != Qt::LeftButton)
            return false;
        m_reloj->stop();
        ponerHundido(false);
        if (m_tragarSoltar) {
            m_tragarSoltar = false;
            return true;
        }
        return false;
    }
    case QEvent::ContextMenu:
        // The same items as the popover, anywhere on the card, without sinking it.
        menuContextualEn(static_cast<QContextMenuEvent *>(evento)->globalPos());
        return true;
    default:
        return false;
    }
}

void TaPulsacionLarga::menuContextualEn(const QPoint &global)
{
    if (!m_widget)
        return;
    auto *menu = new QMenu(m_widget);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QList<QAction *> acciones = m_menu ? m_menu() : QList<QAction *>();
    for (QAction *a : acciones) {
        if (!a->parent())
            a->setParent(menu);
        menu->addAction(a);
    }
    m_contextual = menu;
    menu->popup(global);
}

void TaPulsacionLarga::abrir()
{
    if (!m_widget || m_popover)
        return;
    const QList<QAction *> acciones = m_menu ? m_menu() : QList<QAction *>();
    m_popover = new TaMenuPopover(acciones, m_widget);
    for (QAction *a : acciones) {
        if (!a->parent())
            a->setParent(m_popover);
    }
    connect(m_popover, &TaMenuPopover::cerrado, this, [this] { emit abiertoCambio(false); });
    connect(m_popover, &QObject::destroyed, this, [this] { emit abiertoCambio(false); });
    m_popover->abrir();
    emit abiertoCambio(true);
}

#include "app/areas/TaArea.h"

#include "theme/cuadros/TaTamanosPendientes.h"
#include "theme/cuadros/TaPrimerCuadro.h"

#include <QDialog>
#include <QTimer>

bool taEntradaDelUsuario(QEvent::Type tipo)
{
    switch (tipo) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        return true;
    default:
        return false;
    }
}

TaArea::TaArea(QWidget *ventana) : QObject(ventana), m_ventana(ventana)
{
    connect(this, &TaArea::respuestasCambio, this, &TaArea::asentarRespuestas);
}

void TaArea::asentarRespuestas()
{
    // Columns made after it were made with it.
    if (!conPantallas())
        return;
    // Queued twice: the first runs before the columns' refresh the same answer queued (their
    // connections to the stores come after the model's), the second after it.
    ++m_respuestasPorAsentar;
    QMetaObject::invokeMethod(
        this,
        [this] {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (--m_respuestasPorAsentar == 0)
                        emit respuestasAsentadas();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

MainSplit::PantallaArea TaArea::pantalla()
{
    if (!conPantallas()) {
        borrarColumnas();   // one of the two gone by itself: both are made again
        const Columnas c = hacerColumnas(m_ventana);
        m_contenido = c.contenido;
        m_detalle = c.detalle;
    }
    MainSplit::PantallaArea p;
    p.contenido = m_contenido;
    p.detalle = m_detalle;
    p.modelo = this;
    p.area = this;
    return p;
}

void TaArea::adelantarPrimerCuadro(QSize tamano, bool pintar)
{
    if (!conPantallas() || m_contenido->isVisible() || tamano.isEmpty())
        return;
    m_contenido->resize(tamano);
    taEnviarTamanos(m_contenido);
    adelantarCuadro(pintar);
}

void TaArea::adelantarPantallas(Adelanto a)
{
    if (!a.vigente())
        return;
    if (m_preparacion) {
        m_adelantoPendiente = std::move(a);   // made once the model has started
        return;
    }
    a.hacer();
    ajustarDetalle(a);
    adelantarPrimerCuadro(a.tamano(), a.pintar);
}

void TaArea::ajustarDetalle(const Adelanto &a)
{
    if (QWidget *d = detalle(); d && !d->isVisible() && a.tamanoDetalle)
        if (const QSize t = a.tamanoDetalle(); !t.isEmpty() && t != d->size()) {
            d->resize(t);
            taEnviarTamanos(d);
        }
}

bool TaArea::conEdicionEnCurso() const
{
    if (!conPantallas())
        return false;
    // A sheet or a dialog open anywhere in the window: the ones the columns open are the window's
    // children, and one they wait on (a file chooser) calls back into them when it closes.
    for (const QDialog *d : m_ventana->window()->findChildren<QDialog *>())
        if (d->isVisible())
            return true;
    return edicionPropia();
}

bool TaArea::soltarPantallas()
{
    if (!conPantallas())
        return true;
    if (conEdicionEnCurso())
        return false;
    borrarColumnas();
    emit pantallasSoltadas();
    return true;
}

void TaArea::borrarColumnas()
{
    delete m_contenido.data();
    delete m_detalle.data();
}

void TaArea::prepararLuego(std::function<void()> preparar)
{
    if (!m_preparar) {
        m_preparar = new QTimer(this);
        m_preparar->setSingleShot(true);
        connect(m_preparar, &QTimer::timeout, this, &TaArea::prepararAhora);
    }
    m_preparacion = std::move(preparar);
    m_preparar->start(kPrepararTrasMs);
}

void TaArea::prepararAhora()
{
    if (ceder()) {
        m_preparar->start(kCederMs);   // another area's show is being made first
        return;
    }
    m_preparar->stop();
    if (auto f = std::exchange(m_preparacion, nullptr))
        f();
    if (std::optional<Adelanto> a = std::exchange(m_adelantoPendiente, std::nullopt))
        trasElCuadro(this, [this, a = *a] { adelantarPantallas(a); });
}

void TaArea::asomar()
{
    prepararYa();
}

void TaArea::prepararYa()
{
    if (m_preparar && m_preparar->isActive())
        prepararAhora();
}

void TaArea::cancelarPreparacion()
{
    m_preparacion = nullptr;
    m_adelantoPendiente.reset();
    if (m_preparar)
        m_preparar->stop();
}

/*
 * Measures how the interface answers each user input: which frames it draws, when they end and how
 * long the event loop was held up. An application-wide event filter opens a measurement at a key,
 * click or wheel event and then delivers window update events itself, to time each frame around
 * its paints. A fast heartbeat timer meanwhile records gaps in the event loop. The measurement
 * closes when no frame has come for a while, at a time cap, at the next input or on request, and
 * becomes one JSON object, written as a line to the file if open and emitted as a signal.
 */
#include "app/arranque/TaMedidorCuadros.h"

#include "platform/base/Registro.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The integer division drops what lies below a hundredth of a millisecond: 16,666,667 ns becomes
// 1666, then 16.66.
double ms(qint64 ns) { return double(ns / 10000) / 100.0; }   // two decimals

} // namespace

TaMedidorCuadros::TaMedidorCuadros(const QString &archivo, QObject *parent) : QObject(parent)
{
    if (!archivo.isEmpty()) {
        m_archivo.setFileName(archivo);
        m_listo = m_archivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
        if (!m_listo)
            qCWarning(lcApp) << "no se puede escribir la medición de cuadros en" << archivo << m_archivo.errorString();
    }
    m_reloj.start();
    m_quietud.setSingleShot(true);
    m_tope.setSingleShot(true);
    // Running out of quiet time means the interface settled; reaching the cap means it was still
    // drawing, and the measurement is marked as not quiet.
    connect(&m_quietud, &QTimer::timeout, this, [this] { escribir(true); });
    connect(&m_tope, &QTimer::timeout, this, [this] { escribir(false); });
    m_latido.setInterval(2);
    m_latido.setTimerType(Qt::PreciseTimer);
    connect(&m_latido, &QTimer::timeout, this, &TaMedidorCuadros::latir);
    m_pixeles = qEnvironmentVariableIntValue("TANDELO_MEDIR_CUADROS_PIXELES") != 0;
    m_carpeta = qEnvironmentVariable("TANDELO_MEDIR_CUADROS_CARPETA");
    m_parpadeoAntes = QApplication::cursorFlashTime();
    // A blinking text cursor would paint frames unrelated to the input and keep restarting the
    // quiet timer. The setting is application-wide, so the destructor puts the old value back.
    QApplication::setCursorFlashTime(0);
    qApp->installEventFilter(this);
}

TaMedidorCuadros::~TaMedidorCuadros()
{
    if (m_abierta)
        escribir(false);
    if (m_parpadeoAntes >= 0)
        QApplication::setCursorFlashTime(m_parpadeoAntes);
}

std::unique_ptr<TaMedidorCuadros> TaMedidorCuadros::desdeEntorno()
{
    const QString archivo = qEnvironmentVariable("TANDELO_MEDIR_CUADROS");
    if (archivo.isEmpty())
        return {};
    return std::make_unique<TaMedidorCuadros>(archivo);
}

void TaMedidorCuadros::cerrar()
{
    // Closes an open measurement as quiet, so it can still report a stable time, whereas the
    // destructor closes it as not quiet. With none open, only the timers are stopped.
    escribir(true);
}

bool TaMedidorCuadros::eventFilter(QObject *objeto, QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel: {
        // Only input from the window system counts, and only once it reaches a widget; the same
        // event seen earlier at its QWindow is passed over.
        if (!objeto->isWidgetType() || !evento->spontaneous() || m_enCuadro)
            break;
        const auto *entrada = static_cast<QInputEvent *>(evento);
        if (evento->type() == QEvent::KeyPress && static_cast<const QKeyEvent *>(evento)->isAutoRepeat())
            break;
        // The same event handed on to a parent widget that the child left it to.
        if (entrada->timestamp() == m_ultimaMarca && int(evento->type()) == m_ultimoTipo && m_abierta)
            break;
        m_ultimaMarca = entrada->timestamp();
        m_ultimoTipo = int(evento->type());
        // The filter runs before the widget gets the event, so this reads the window as it was
        // before any reaction. It also comes before the start time is taken.
        if (m_pixeles) {
            m_huellas.clear();
            if (QWindow *w = static_cast<QWidget *>(objeto)->window()->windowHandle())
                m_huellas.insert(w, leer(w, 0, false));
        }
        const qint64 t = ahora();
        if (evento->type() == QEvent::KeyPress)
            empezar("tecla", objeto, QCursor::pos(), t);
        else if (evento->type() == QEvent::Wheel)
            empezar("rueda", objeto, static_cast<const QWheelEvent *>(evento)->globalPosition().toPoint(), t);
        else
            empezar("clic", objeto, static_cast<const QMouseEvent *>(evento)->globalPosition().toPoint(), t);
        break;
    }
    case QEvent::Paint:
        // Paints count only while medirCuadro is delivering an update, when the last element of
        // the list is the frame in progress.
        if (m_enCuadro && !m_cuadros.empty()) {
            Cuadro &c = m_cuadros.back();
            ++c.pinturas;
            ++c.clases[QString::fromLatin1(objeto->metaObject()->className())];
        }
        break;
    case QEvent::UpdateRequest:
    case QEvent::Expose:
        // medirCuadro sends the same event again, which passes through this filter once more;
        // without the m_enCuadro test it would recurse endlessly.
        if (m_abierta && !m_enCuadro
            && (objeto->isWidgetType() ? static_cast<QWidget *>(objeto)->isWindow() : objeto->isWindowType()))
            return medirCuadro(objeto, evento);
        break;
    default:
        break;
    }
    return false;
}

void TaMedidorCuadros::empezar(const char *entrada, QObject *objeto, QPoint global, qint64 ahoraNs)
{
    // Two measurements never overlap: a new input ends the open one, marked as cut short, before
    // its fields are overwritten.
    if (m_abierta)
        escribir(false, true);
    m_abierta = true;
    ++m_mediciones;
    m_entrada = QString::fromLatin1(entrada);
    m_objeto = QString::fromLatin1(objeto->metaObject()->className());
    if (!objeto->objectName().isEmpty())
        m_objeto += QLatin1Char('#') + objeto->objectName();
    m_punto = global;
    m_entradaNs = ahoraNs;
    m_cuadros.clear();
    m_bloqueos.clear();
    m_latidoNs = ahoraNs;
    m_latido.start();
    m_quietud.start(m_quietudMs);
    m_tope.start(m_topeMs);
}

void TaMedidorCuadros::latir()
{
    const qint64 t = ahora();
    // The heartbeat should come every 2 ms, so a long gap means that the event loop was busy. The
    // block is taken to run from the last beat to this one.
    if (t - m_latidoNs > qint64(kBloqueoMs) * 1'000'000)
        m_bloqueos.emplace_back(m_latidoNs, t);
    m_latidoNs = t;
}

bool TaMedidorCuadros::medirCuadro(QObject *objeto, QEvent *evento)
{
    Cuadro c;
    c.inicioNs = ahora();
    c.ventana = QString::fromLatin1(objeto->metaObject()->className());
    // The frame joins the list before the event is sent, because the paint events that arrive
    // during delivery are added to the list's last element.
    m_cuadros.push_back(std::move(c));
    m_enCuadro = true;
    // Delivered here, as the application would (the window's own filters included), so the frame is
    // timed to the end of its flush.
    QCoreApplication::sendEvent(objeto, evento);
    m_enCuadro = false;
    Cuadro &hecho = m_cuadros.back();
    hecho.finNs = ahora();
    if (hecho.pinturas == 0) {
        m_cuadros.pop_back();   // nothing was out of date: no frame
        // True stops the application from delivering the event a second time. An update without
        // paints leaves the quiet timer alone, so it does not prolong the measurement.
        return true;
    }
    if (m_pixeles) {
        QWindow *w = objeto->isWindowType() ? static_cast<QWindow *>(objeto)
                                            : static_cast<QWidget *>(objeto)->windowHandle();
        if (w) {
            const auto antes = m_huellas.constFind(w);
            const size_t previa = antes == m_huellas.cend() ? 0 : *antes;
            const size_t vista = leer(w, int(m_cuadros.size()), true);
            // A fingerprint of 0 means that there is none, before or now; the frame then counts as
            // changed, since sameness cannot be shown. The new value is stored only afterwards,
            // because huella compares against the previous one to decide whether to save the
            // image.
            hecho.cambio = previa == 0 || previa != vista || vista == 0;
            m_huellas.insert(w, vista);
        }
    }
    m_quietud.start(m_quietudMs);
    return true;
}

size_t TaMedidorCuadros::leer(QWindow *ventana, int cuadro, bool guardarSiCambia)
{
    const qint64 desde = m_reloj.nsecsElapsed();
    const size_t h = huella(ventana, cuadro, guardarSiCambia);
    if (m_lecturaExtraMs > 0)
        QThread::msleep(m_lecturaExtraMs);
    // Time spent grabbing pixels, the added delay included, is summed separately from the frames'
    // own times.
    m_leyendoNs += m_reloj.nsecsElapsed() - desde;
    return h;
}

size_t TaMedidorCuadros::huella(QWindow *ventana, int cuadro, bool guardarSiCambia)
{
    QScreen *pantalla = ventana->screen();
    if (!pantalla)
        return 0;
    const QImage imagen = pantalla->grabWindow(ventana->winId()).toImage();
    if (imagen.isNull())
        return 0;
    const size_t h = qHashBits(imagen.constBits(), size_t(imagen.sizeInBytes()), 0x5eed);
    if (!m_carpeta.isEmpty() && (!guardarSiCambia || m_huellas.value(ventana) != h))
        imagen.save(QStringLiteral("%1/%2-%3.png").arg(m_carpeta).arg(cuadro == 0 ? m_mediciones + 1 : m_mediciones).arg(cuadro));
    return h;
}

void TaMedidorCuadros::escribir(bool quieta, bool cortada)
{
    m_quietud.stop();
    m_tope.stop();
    if (!m_abierta)
        return;
    latir();   // a block still running when the measurement closes
    m_latido.stop();
    m_abierta = false;
    QJsonArray cuadros;
    for (const Cuadro &c : m_cuadros) {
        QJsonObject clases;
        for (auto it = c.clases.cbegin(); it != c.clases.cend(); ++it)
            clases.insert(it.key(), it.value());
        cuadros.append(QJsonObject{{"inicio", ms(c.inicioNs - m_entradaNs)},
                                   {"fin", ms(c.finNs - m_entradaNs)},
                                   {"pinturas", c.pinturas},
                                   {"clases", clases},
                                   {"ventana", c.ventana},
                                   {"cambio", c.cambio}});
    }
    const Cuadro *ultimoCambio = nullptr;
    for (const Cuadro &c : m_cuadros)
        if (c.cambio)
            ultimoCambio = &c;
    QJsonObject m{{"entrada", m_entrada}, {"x", m_punto.x()}, {"y", m_punto.y()}, {"objeto", m_objeto},
                  {"cuadros", cuadros}, {"quieta", quieta}, {"cortada", cortada}};
    m.insert("primero", m_cuadros.empty() ? QJsonValue() : QJsonValue(ms(m_cuadros.front().finNs - m_entradaNs)));
    // Stable is the end of the last frame that changed something, and null if none did or the
    // interface never went quiet. With frames ending at 20, 35 and 50 ms and no change in the
    // third, "primero" is 20 and "estable" 35.
    m.insert("estable", !ultimoCambio || !quieta ? QJsonValue() : QJsonValue(ms(ultimoCambio->finNs - m_entradaNs)));
    QJsonArray bloqueos;
    qint64 ocupado = 0;
    for (const auto &[desde, hasta] : m_bloqueos) {
        bloqueos.append(QJsonObject{{"inicio", ms(desde - m_entradaNs)}, {"fin", ms(hasta - m_entradaNs)}});
        // Keeps the longest single block, not the sum: blocks of 30 and 50 ms give 50.
        ocupado = std::max(ocupado, hasta - desde);
    }
    m.insert("bloqueos", bloqueos);
    m.insert("ocupado", ms(ocupado));
    m_cuadros.clear();
    m_bloqueos.clear();
    if (m_archivo.isOpen()) {
        m_archivo.write(QJsonDocument(m).toJson(QJsonDocument::Compact) + '\n');
        // Flushed line by line, so finished measurements are already handed to the system if the
        // process ends abruptly.
        m_archivo.flush();
    }
    emit medido(m);
}

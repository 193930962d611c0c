/*
 * Measures how long the app takes to paint its main window: when the environment variable holds
 * one of two known modes, the constructor installs an application-wide event filter, which waits
 * for a fitting paint, prints the elapsed time and quits.
 */
#include "app/TaMedidorArranque.h"

#include "app/ConexionServicio.h"
#include "model/AuthModel.h"
#include "model/TaMedicion.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

TaMedidorArranque::TaMedidorArranque(QWidget *ventana, ConexionServicio *conexion, QObject *parent)
    : QObject(parent), m_ventana(ventana), m_conexion(conexion)
{
    const QByteArray modo = qgetenv("TANDELO_MEDIR_ARRANQUE");
    if (modo != "ventana" && modo != "sesion")
        return;
    m_conSesion = modo == "sesion";
    TaMedicion::activar(true);
    qApp->installEventFilter(this);
}

bool TaMedidorArranque::eventFilter(QObject *objeto, QEvent *evento)
{
    if (m_hecho || evento->type() != QEvent::Paint || !objeto->isWidgetType() || !m_ventana
        || static_cast<QWidget *>(objeto)->window() != m_ventana)
        return false;
    // A paint that comes before anyone has signed in is let go, and the filter keeps waiting for a
    // later one.
    if (m_conSesion && !(m_conexion && m_conexion->authModel() && m_conexion->authModel()->user()))
        return false;
    m_hecho = true;
    // Once this paint is over and flushed.
    QTimer::singleShot(0, this, [] {
        qint64 inicio = -1;
        for (const auto &e : TaMedicion::eventos())
            if (e.nombre == QLatin1String("arranque")) {
                inicio = e.momentoNs;
                break;
            }
        qint64 ahora = 0;
        TaMedicion::marca("ventana_pintada");
        // There is no break here, so the last mark of this name counts, while the start takes the
        // first.
        for (const auto &e : TaMedicion::eventos())
            if (e.nombre == QLatin1String("ventana_pintada"))
                ahora = e.momentoNs;
        // Nanoseconds become milliseconds: marks at 2,000,000 and 352,000,000 print 350.0. Without
        // a start mark it prints -1.0.
        std::printf("tandelo: pintada %.1f\n", inicio >= 0 ? double(ahora - inicio) / 1e6 : -1.0);
        std::fflush(stdout);
        QApplication::quit();
    });
    return false;
}

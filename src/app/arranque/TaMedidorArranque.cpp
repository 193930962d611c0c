/*
 * Times the start of the app up to one chosen paint, then reports peak memory and quits. The mode
 * read from the environment decides whether anything happens: without one, no event filter is
 * installed. With one, the filter sees the application's paint events until the first that
 * matches, and queued timers then print the results and end the run.
 */
#include "app/arranque/TaMedidorArranque.h"

#include "app/arranque/ConexionServicio.h"
#include "model/sesion/AuthModel.h"
#include "model/TaMedicion.h"
#include "platform/base/MemoriaSistema.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

TaMedidorArranque::Modo TaMedidorArranque::modoDe(const QByteArray &valor)
{
    if (valor == "ventana")
        return Modo::ventana;
    if (valor == "sesion")
        return Modo::sesion;
    if (valor == "lista")
        return Modo::lista;
    return Modo::ninguno;
}

bool TaMedidorArranque::esLaPintura(Modo modo, QObject *objeto, const QWidget *ventana, bool conSesion)
{
    // A window already destroyed reads as null through its QPointer and matches nothing; paints in
    // other top-level windows, such as dialogs, are turned away too.
    if (modo == Modo::ninguno || !ventana || !objeto || !objeto->isWidgetType()
        || static_cast<QWidget *>(objeto)->window() != ventana)
        return false;
    if (modo == Modo::ventana)
        return true;
    if (!conSesion)
        return false;
    if (modo == Modo::sesion)
        return true;
    // The list paints its rows on its viewport.
    const auto *vista = qobject_cast<const QAbstractItemView *>(objeto->parent());
    return vista && vista->viewport() == objeto && vista->objectName() == QLatin1String("listaChats")
           && vista->model() && vista->model()->rowCount() > 0;
}

long TaMedidorArranque::picoKiB()
{
    return MemoriaSistema::picoKiB().value_or(-1);
}

TaMedidorArranque::TaMedidorArranque(QWidget *ventana, ConexionServicio *conexion, QObject *parent)
    : QObject(parent), m_ventana(ventana), m_conexion(conexion)
{
    m_modo = modoDe(qgetenv("TANDELO_MEDIR_ARRANQUE"));
    if (m_modo == Modo::ninguno)
        return;
    // Unset, non-numeric or negative values all give 0, so the app quits without an extra wait.
    m_espera = std::max(0, qEnvironmentVariableIntValue("TANDELO_MEDIR_ARRANQUE_ESPERA"));
    TaMedicion::activar(true);
    qApp->installEventFilter(this);
}

bool TaMedidorArranque::eventFilter(QObject *objeto, QEvent *evento)
{
    if (m_hecho || evento->type() != QEvent::Paint)
        return false;
    const bool conSesion = m_conexion && m_conexion->authModel() && m_conexion->authModel()->user();
    if (!esLaPintura(m_modo, objeto, m_ventana, conSesion))
        return false;
    // Set before the timer is queued, so later paints cannot start a second report.
    m_hecho = true;
    // Once this paint is over and flushed.
    QTimer::singleShot(0, this, [this] {
        // Stays -1 when no "arranque" mark was recorded, and the line then prints -1.0. Otherwise
        // nanoseconds become milliseconds: a difference of 350,000,000 prints 350.0.
        qint64 inicio = -1;
        for (const auto &e : TaMedicion::eventos())
            if (e.nombre == QLatin1String("arranque")) {
                inicio = e.momentoNs;
                break;
            }
        qint64 ahora = 0;
        TaMedicion::marca("ventana_pintada");
        for (const auto &e : TaMedicion::eventos())
            if (e.nombre == QLatin1String("ventana_pintada"))
                ahora = e.momentoNs;
        std::printf("tandelo: pintada %.1f\n", inicio >= 0 ? double(ahora - inicio) / 1e6 : -1.0);
        std::fflush(stdout);
        QTimer::singleShot(m_espera, this, [] {
            std::printf("tandelo: pico %ld\n", picoKiB());
            std::fflush(stdout);
            QApplication::quit();
        });
    });
    return false;
}

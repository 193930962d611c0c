#include "app/ConexionServicio.h"
#include "app/RootView.h"
#include "app/TandeloApp.h"
#include "app/VentanaPrincipal.h"

#include "platform/base/Registro.h"

#include <QApplication>
#include <QThread>

#include <cstdlib>
#include <utility>

namespace {

// Only for an exit() that skips main's return (Qt ends the process that way when the X server
// goes away, as it does when a session ends): the service still closes in order.
ConexionServicio *g_conexionAlSalir = nullptr;

void detenerAlSalir()
{
    ConexionServicio *c = std::exchange(g_conexionAlSalir, nullptr);
    if (c && QThread::currentThread() == c->thread()) {
        qCInfo(lcApp) << "salida sin pasar por el final de main: se detiene el servicio";
        c->detener();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TandeloApp::configurar(app);
    TandeloApp::salirConSenales(app);

    // Declared before the window, so it goes after it: the views let go of the clients first.
    ConexionServicio conexion(ConexionServicio::desdeAjustes());
    g_conexionAlSalir = &conexion;
    std::atexit(detenerAlSalir);

    VentanaPrincipal ventana;
    ventana.raiz()->seguir(&conexion);
    ventana.show();
    conexion.iniciar();
    const int r = app.exec();
    g_conexionAlSalir = nullptr;
    return r;
}

#include "app/arranque/ConexionServicio.h"
#include "app/ventana/RootView.h"
#include "app/arranque/TaEnlacesLocales.h"
#include "app/avisos/TaInsignia.h"
#include "app/arranque/TaMedidorArranque.h"
#include "app/arranque/TaMedidorCuadros.h"
#include "app/TandeloApp.h"
#include "app/ventana/VentanaPrincipal.h"
#include "company/comun/vistas/MapaDireccionEmp.h"
#include "gate/PuertaModel.h"
#include "media/visor/TaPruebaPdf.h"
#include "model/TaMedicion.h"
#include "platform/mapas/TaAjustesMapas.h"

#include "platform/base/MemoriaSistema.h"
#include "platform/base/Registro.h"
#include "service/almacen/ProcesoCopias.h"

#include <QApplication>
#include <QSettings>
#include <QThread>

#include <cstdlib>
#include <memory>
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
    // The loader is done with the program's relocation table (850 KB, read whole before main):
    // its pages need not stay resident (docs/arranque.md).
    MemoriaSistema::soltarReubicaciones();
    MemoriaSistema::ajustarAsignador();
    if (const int r = atenderProcesoDeCopias(argc, argv); r >= 0)
        return r;
    if (const int r = atenderProcesoPdf(argc, argv); r >= 0)
        return r;
    if (qEnvironmentVariableIsSet("TANDELO_MEDIR_ARRANQUE"))
        TaMedicion::activar(true);
    TaMedicion::marca("arranque");
    QApplication app(argc, argv);
    TandeloApp::configurar(app);

    // A link opened by the desktop while a copy already runs on this profile goes to that copy.
    const QStringList enlaces = TandeloApp::enlacesDeArgumentos(app.arguments());
    if (!enlaces.isEmpty() && TaEnlacesLocales::entregar(enlaces))
        return 0;
    TandeloApp::salirConSenales(app);

    // The embedded service starts first (on its own threads); the cache choice, the clients and
    // the kept session follow once it listens (ConexionServicio). Declared before the window, so
    // it goes after it: the views let go of the clients first.
    ConexionServicio::Opciones opciones = ConexionServicio::desdeAjustes();
    if (const std::optional<QString> servicio = TandeloApp::servicioDeArgumentos(app.arguments()))
        opciones.direccion = *servicio;   // `tandelo --servicio URL`; kept in the settings once someone signs in there
    ConexionServicio conexion(std::move(opciones));
    g_conexionAlSalir = &conexion;
    std::atexit(detenerAlSalir);
    conexion.iniciar();

    TandeloApp::aplicarAparienciaGuardada();
    // Only the program itself reaches the web for maps: tests build their views without it.
    MapaDireccionEmp::usarAjustes(TaAjustesMapas::desde(QSettings()));
    // No updater to start: packages update Linux copies (TandeloApp::buscarActualizaciones).

    TaEnlacesLocales receptor([](const QUrl &url) { PuertaModel::compartida().recibirURL(url); });

    VentanaPrincipal ventana;
    // Links from other launches are taken once the window's first frame is out (making the socket
    // takes a millisecond of the GUI thread); this launch's own links come from its command line.
    QObject::connect(&ventana, &VentanaPrincipal::primerCuadro, &receptor, [&receptor] { receptor.escuchar(); },
                     Qt::SingleShotConnection);
    ventana.raiz()->seguir(&conexion);
    TaInsignia::compartida().fijarVentana(&ventana);
    for (const QString &enlace : enlaces)
        PuertaModel::compartida().recibirURL(QUrl(enlace));
    TaMedidorArranque medidor(&ventana, &conexion);
    const std::unique_ptr<TaMedidorCuadros> cuadros = TaMedidorCuadros::desdeEntorno();   // scripts/medir-cuadros
    ventana.show();
    const int r = app.exec();
    TandeloApp::despedirseAlSalir();
    // The web geocoder and its network go while the application still exists, not among the
    // statics after main.
    MapaDireccionEmp::usarAjustes(TaAjustesMapas::apagados());
    g_conexionAlSalir = nullptr;
    return r;
}

// The app as main.cpp starts it, with its keychain in a file instead of the desktop's Secret
// Service, which the benchmark machines do not run: so the start-up benchmark can launch a copy
// with a kept session from outside and time it from exec. Only for benchmarks: the file holds
// the session's refresh token in clear.
//
//     TANDELO_LLAVERO_ARCHIVO=/tmp/…/llavero tandelo_con_llavero --servicio http://127.0.0.1:8787
//
// The file has one item per line, "<account>\t<base64 of the value>"; it is read at start and
// written back at the end (a renewed token replaces the one read).
#include "app/arranque/ConexionServicio.h"
#include "app/ventana/RootView.h"
#include "app/arranque/TaEnlacesLocales.h"
#include "app/avisos/TaInsignia.h"
#include "app/acceso/TaLlavero.h"
#include "app/arranque/TaMedidorArranque.h"
#include "app/arranque/TaMedidorCuadros.h"
#include "app/TandeloApp.h"
#include "app/ventana/VentanaPrincipal.h"
#include "gate/PuertaModel.h"
#include "media/visor/TaPruebaPdf.h"
#include "model/TaMedicion.h"
#include "platform/base/MemoriaSistema.h"
#include "service/almacen/ProcesoCopias.h"

#include <QApplication>
#include <QFile>

#include <memory>

#include <utility>

namespace {

void leer(TaLlaveroMemoria &llavero, const QString &archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &linea : f.readAll().split('\n')) {
        const qsizetype tab = linea.indexOf('\t');
        if (tab > 0)
            llavero.items.insert(QString::fromUtf8(linea.left(tab)), QByteArray::fromBase64(linea.mid(tab + 1)));
    }
}

void escribir(const TaLlaveroMemoria &llavero, const QString &archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (auto it = llavero.items.cbegin(); it != llavero.items.cend(); ++it)
        f.write(it.key().toUtf8() + '\t' + it.value().toBase64() + '\n');
}

} // namespace

int main(int argc, char *argv[])
{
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
    TandeloApp::salirConSenales(app);

    const QString archivo = qEnvironmentVariable("TANDELO_LLAVERO_ARCHIVO");
    TaLlaveroMemoria llavero;
    leer(llavero, archivo);

    int r = 0;
    {
        ConexionServicio::Opciones opciones = ConexionServicio::desdeAjustes();
        if (const std::optional<QString> servicio = TandeloApp::servicioDeArgumentos(app.arguments()))
            opciones.direccion = *servicio;
        opciones.llavero = &llavero;
        ConexionServicio conexion(std::move(opciones));
        conexion.iniciar();

        TandeloApp::aplicarAparienciaGuardada();
        TaEnlacesLocales receptor([](const QUrl &url) { PuertaModel::compartida().recibirURL(url); });
        receptor.escuchar();

        VentanaPrincipal ventana;
        ventana.raiz()->seguir(&conexion);
        TaInsignia::compartida().fijarVentana(&ventana);
        TaMedidorArranque medidor(&ventana, &conexion);
        // The frames of a warm start's first showings (scripts/medir-cuadros --lanzar).
        const std::unique_ptr<TaMedidorCuadros> cuadros = TaMedidorCuadros::desdeEntorno();
        ventana.show();
        r = app.exec();
    }
    if (!archivo.isEmpty())
        escribir(llavero, archivo);
    return r;
}

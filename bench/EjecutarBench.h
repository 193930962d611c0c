#pragma once
// The main of the benchmark executables that need a Qt application: an event loop for the clients
// and the service, or fonts and widgets for the theme (offscreen unless the caller chose a
// platform; nothing is shown). Header-only.
//
//     int main(int argc, char **argv) { return ejecutarBenchmarks<QCoreApplication>(argc, argv); }
#include "media/visor/TaPruebaPdf.h"
#include "service/almacen/ProcesoCopias.h"

#include <benchmark/benchmark.h>

#include <QLocale>
#include <QtGlobal>

template <class Aplicacion>
int ejecutarBenchmarks(int argc, char **argv)
{
    // A service's derived copies start this program again as their child process.
    if (const int r = atenderProcesoDeCopias(argc, argv); r >= 0)
        return r;
    // So does the viewer's trial of a PDF.
    if (const int r = atenderProcesoPdf(argc, argv); r >= 0)
        return r;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Aplicacion app(argc, argv);
    // The app's locale (TandeloApp::configurar), which the tests start with too: dates and times
    // written as the app writes them (a bubble's "9:00", not the C locale's "09:00:30", a new
    // word for every message 30 s apart).
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

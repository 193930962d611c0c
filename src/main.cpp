#include "app/TandeloApp.h"
#include "app/VentanaPrincipal.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TandeloApp::configurar(app);

    VentanaPrincipal ventana;
    ventana.show();
    return app.exec();
}

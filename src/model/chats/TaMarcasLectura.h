#pragma once
// The red badge counters as the chat list tells them about reading: a chat
// just read stops counting at once, before the server's counters change. The
// counters live in the permissions area, above the model, which installs
// itself here at start-up; until then the calls do nothing. GUI thread only.
#include <QString>

class TaMarcasLectura {
public:
    virtual ~TaMarcasLectura() = default;

    // `ruta`: the full path of a chat document (empresas/{e}/chats/{c}).
    virtual void leido(const QString &ruta) = 0;
    virtual void mostrar(const QString &ruta) = 0;

    static TaMarcasLectura *instalada();
    static void instalar(TaMarcasLectura *marcas);
};

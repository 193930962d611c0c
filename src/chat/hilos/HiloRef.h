#pragma once
// A reference to one thread: its parent message and the chat it stands in.
#include "model/mensajes/Mensaje.h"

#include <QString>

struct HiloRef {
    Mensaje padre;
    QString chatId;
    QString chatTitulo;
    friend bool operator==(const HiloRef &, const HiloRef &) = default;
};

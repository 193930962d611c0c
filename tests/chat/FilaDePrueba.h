#pragma once
// A message as a row of the conversation's list, the way its model makes one: its key, whether it
// is the user's own, its send state and the revision its layout is cached under.
#include "chat/TaPintorMensajes.h"
#include "model/Mensaje.h"

inline TaFilaMensaje fila(const Mensaje &m, quint64 revision = 1)
{
    TaFilaMensaje f;
    f.clave = m.id;
    f.mensaje = m;
    f.mio = !m.miUid.isEmpty() && m.autorUid == m.miUid;
    f.envio = m.envio;
    f.revision = revision;
    return f;
}

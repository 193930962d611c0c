#pragma once
// A message as a row of the conversation's list, the way its model makes one: its key, whether it
// is the user's own, its send state and the revision its layout is cached under; and a row painted
// as the list paints it.
#include "chat/TaPintorMensajes.h"
#include "model/mensajes/Mensaje.h"
#include "model/TaMiniatura.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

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

// What `pintor` paints of `f` in a row of `tamano` over `fondo`, selected or not.
inline QImage filaPintada(const TaPintorMensajes &pintor, const TaFilaMensaje &f, QSize tamano, QColor fondo,
                          bool seleccionado = false)
{
    QImage img(tamano, QImage::Format_ARGB32_Premultiplied);
    img.fill(fondo);
    QStyleOptionViewItem op;
    if (seleccionado)
        op.state |= QStyle::State_Selected;
    QPainter p(&img);
    pintor.pintar(p, QRect(QPoint(), tamano), f, op);
    p.end();
    return img;
}

// The app's storage prefix while it lives: pictures show only from there.
struct AlmacenDePrueba {
    explicit AlmacenDePrueba(const QString &prefijo) { TaMiniatura::fijarPrefijoDescarga(prefijo); }
    ~AlmacenDePrueba() { TaMiniatura::fijarPrefijoDescarga(antes); }
    AlmacenDePrueba(const AlmacenDePrueba &) = delete;
    AlmacenDePrueba &operator=(const AlmacenDePrueba &) = delete;
    QString antes = TaMiniatura::prefijoDescarga();
};

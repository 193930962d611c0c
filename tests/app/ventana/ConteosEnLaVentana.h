// A signed-in window over a real embedded service with the app's counters running, and what it
// shows of a chat's unread state: its row and the column's "N sin leer".
#pragma once

#include "app/avisos/TaInsignia.h"
#include "chat/ChatsColumna.h"
#include "chat/ListaChatsModelo.h"
#include "chat/TaNumerosVentana.h"
#include "permissions/TaNumeroRojo.h"
#include "support/VentanaDePrueba.h"

#include <QLabel>

#include <memory>

struct ConteosEnLaVentana : VentanaSobreServicio {
    std::unique_ptr<TaNumerosRojo> numeros;

    void TearDown() override
    {
        TaInsignia::compartida().fijarVentana(nullptr);
        VentanaSobreServicio::TearDown();
        numeros.reset();
        TaNumeroRojo &rojo = TaNumeroRojo::compartida();
        rojo.stop();
        rojo.fijarBase(nullptr);
    }

    // The row of `chat`: its badge's number, else "·" for the dot, else nothing.
    QString fila(const QString &chat) const
    {
        const ListaChatsModelo *m = v->chats()->modelo();
        const QModelIndex i = m->index(m->fila(chat));
        const int n = i.data(ListaChatsModelo::MiConteoRol).toInt();
        return n > 0 ? QString::number(n) : i.data(ListaChatsModelo::PuntoRol).toBool() ? QStringLiteral("·") : QString();
    }
    QString fila(const std::string &chat) const { return fila(QString::fromStdString(chat)); }
    // The column's "N sin leer", when it shows.
    QString linea() const
    {
        for (QLabel *l : v->chats()->findChildren<QLabel *>())
            if (l->text().endsWith(u" sin leer"))
                return l->isVisible() ? l->text() : QString();
        return QString();
    }
};

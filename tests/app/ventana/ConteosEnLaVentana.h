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

    // Her counters started and the window shown over them, titled "Tandelo"; with `lanzador`,
    // what the launcher is sent is kept.
    void mostrarConContadores(bool lanzador = false)
    {
        TaNumeroRojo &rojo = TaNumeroRojo::compartida();
        rojo.fijarBase(e.db);
        rojo.start(ana);
        numeros = std::make_unique<TaNumerosRojo>();
        auto ventana = taVentanaDePrueba(e, *auth, *ws, false, numeros.get());
        ventana->setWindowTitle(QStringLiteral("Tandelo"));
        TaInsignia::compartida().fijarVentana(ventana.get());
        if (lanzador)
            TaInsignia::compartida().fijarLanzador(true);
        mostrarVentana(std::move(ventana), QSize(1180, 720));
    }

    static std::string enChat(const std::string &id) { return "empresas/A/chats/" + id; }

    // Beto's (u2) message `id` in `chat` and the chat's summary, as his app sends them.
    bool enviar(const std::string &chat, const std::string &id)
    {
        db::Batch b{{db::Mutation::set(*db::Path::parse(enChat(chat) + "/mensajes/" + id),
                                       db::Value::map({{"texto", db::Value("¿Vemos " + id + "?")}, {"autorUid", db::Value("u2")}}))
                         .withTransform(db::FieldPath{"ts"}, db::FieldValue::serverTimestamp()),
                     *db::Mutation::set(*db::Path::parse(enChat(chat)),
                                        {{db::FieldPath{"ultimoMensaje"}, db::Value("¿Vemos " + id + "?")},
                                         {db::FieldPath{"ultimoAutorUid"}, db::Value("u2")},
                                         {db::FieldPath{"ultimoTs"}, db::FieldValue::serverTimestamp()}},
                                        true)}};
        return e.servicio().confirmarAhora(service::Identidad::usuario("u2"), std::move(b)).ok();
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

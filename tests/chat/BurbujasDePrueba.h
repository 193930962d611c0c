#pragma once
// Bubbles of the kinds a conversation shows, for the tests that paint them: a message of the user's
// or of a colleague at a fixed time, the rows of a small conversation and its context.
#include "FilaDePrueba.h"
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "model/mensajes/Mensaje.h"

#include <QDateTime>
#include <QList>

inline Mensaje mensajeDePrueba(const QString &id, bool mio, const QString &texto)
{
    Mensaje m;
    m.id = id;
    m.miUid = QStringLiteral("yo");
    m.autorUid = mio ? QStringLiteral("yo") : QStringLiteral("marta");
    m.autorNombre = mio ? QStringLiteral("Yo") : QStringLiteral("Marta Ruiz");
    m.ts = QDateTime(QDate(2026, 12, 17), QTime(10, 42));
    m.texto = texto;
    return m;
}

// Bubbles of the kinds a conversation shows: others' (with their name at a run's start, shadow,
// fill and border) and the user's own, short and tall, a reply, reactions, a pinned badge, a
// deleted one, a failed send, a record card, a day separator.
inline QList<TaFilaMensaje> burbujasDePrueba()
{
    QList<TaFilaMensaje> r;
    TaFilaMensaje dia;
    dia.tipo = TaFilaMensaje::Tipo::separadorDia;
    dia.clave = QStringLiteral("dia");
    dia.texto = QStringLiteral("Hoy");
    r << dia;
    TaFilaMensaje suya = fila(mensajeDePrueba(QStringLiteral("suya"), false, QStringLiteral("Hola, ¿quedamos mañana?")));
    suya.inicioRacha = true;
    r << suya;
    r << fila(mensajeDePrueba(QStringLiteral("ok"), true, QStringLiteral("Ok")));
    r << fila(mensajeDePrueba(QStringLiteral("alta"), false,
                              QStringLiteral("Una línea\nOtra línea\ny una más larga para que la burbuja sea alta y "
                                             "ancha, como un mensaje largo de verdad 👍\nFin")));
    Mensaje cita = mensajeDePrueba(QStringLiteral("cita"), true, QStringLiteral("Me va bien"));
    cita.cita = MsgCita{QStringLiteral("suya"), QStringLiteral("Marta Ruiz"), QStringLiteral("Hola, ¿quedamos mañana?")};
    r << fila(cita);
    Mensaje reacciones = mensajeDePrueba(QStringLiteral("reacciones"), false, QStringLiteral("¿Cenamos el viernes?"));
    reacciones.reacciones = {{QStringLiteral("a"), {QStringLiteral("👍")}},
                             {QStringLiteral("yo"), {QStringLiteral("👍"), QStringLiteral("🎉")}}};
    reacciones.fijado = true;
    reacciones.hilo = 2;
    r << fila(reacciones);
    Mensaje borrado = mensajeDePrueba(QStringLiteral("borrado"), false, {});
    borrado.eliminado = true;
    r << fila(borrado);
    Mensaje fallido = mensajeDePrueba(QStringLiteral("fallido"), true, QStringLiteral("Esto no salió"));
    fallido.envio = TaEstadoEnvio::fallido;
    r << fila(fallido);
    Mensaje registro = mensajeDePrueba(QStringLiteral("registro"), true, {});
    registro.tipo = QStringLiteral("registro");
    registro.registroTipo = QStringLiteral("compromiso");
    registro.titulo = QStringLiteral("Enviar el presupuesto revisado al cliente");
    registro.registroResponsable = QStringLiteral("Marta Ruiz");
    r << fila(registro);
    return r;
}

inline TaContextoBurbuja contextoDePrueba(bool coloreado)
{
    TaContextoBurbuja ctx;
    ctx.esGrupo = true;
    ctx.fondoColoreado = coloreado; // the user's own bubbles with a border
    ctx.colorMarca = 0xFF2BAE66;
    ctx.recibos.otros = {QStringLiteral("marta")};
    return ctx;
}


#pragma once
// The rules of threads apart from any widget: the draft key of a thread's reply box, who may
// write in a thread, the texts of the thread view's banner and bars, the reminder text of a reply,
// and the three lists of threads with their tabs and searches. The three searches differ on
// purpose, each as its list has always searched:
//  - the threads of one chat (`filtrarHilosDelChat`): the query is trimmed of spaces and tabs and
//    lower-cased, and only the thread's name is searched;
//  - the threads column (`filtrarHilosColumna`): trimmed the same way, the name or else the chat's
//    title;
//  - the company-wide sheet (`filtrarHilosGlobales`): lower-cased but never trimmed, the name or
//    else the chat's title.
// Lower-casing folds case only: accents are compared as they are. Pure functions.
#include "chat/hilos/HiloRef.h"
#include "model/chats/Chat.h"
#include "model/chats/HilosStore.h"
#include "model/mensajes/Mensaje.h"

#include <QList>
#include <QString>

#include <optional>

namespace ReglasHilos {

// The two tabs of every list of threads: 0 "Abiertos" (not resolved), 1 "Completados".
inline constexpr int kAbiertos = 0;
inline constexpr int kCompletados = 1;

// The draft key of a thread's reply box: chat id, "#hilo#", parent id (c1, m9: "c1#hilo#m9").
QString claveBorrador(const QString &chatId, const QString &padreId);
// Spaces and tabs trimmed from both ends leave something (line breaks alone count as text).
bool hayTexto(const QString &texto);
// Without the chat's record everybody may reply; in a channel only its admins and its creator.
bool puedoEscribir(const std::optional<Chat> &chat);

// The thread's name as its views show it: the name given to it, else the message's text without
// its markup ("**esto**" reads "esto"), cut as Mensaje::nombreHilo cuts, else its summary.
QString nombreVisible(const Mensaje &padre);
// The banner's count line: "1 mensaje en el hilo", "12 mensajes en el hilo"; empty below 1.
QString conteoBanner(qint64 hilo);
// The thread row's activity line: "3 respuestas" without a last text, else "Autor: texto".
QString lineaActividad(const Mensaje &padre);
// The selection bar's count: "1 seleccionado", "0 seleccionados", "3 seleccionados".
QString textoSeleccionados(int n);
// The batch delete's title: "¿Eliminar 1 mensaje?", "¿Eliminar 3 mensajes?".
QString tituloEliminarVarios(int n);
// The reminder of a reply: En el hilo de "chat": summary.
QString textoRecordatorio(const QString &chatTitulo, const Mensaje &respuesta);
// Empty states of the lists.
QString tituloVacio(int pestana);   // "Sin hilos abiertos" / "Sin hilos completados"

// The tab's threads in the order given: resolved ones in "Completados", the rest in "Abiertos".
bool enPestana(const Mensaje &padre, int pestana);
QList<Mensaje> filtrarHilosDelChat(const QList<Mensaje> &hilos, int pestana, const QString &busqueda);
QList<HiloRef> filtrarHilosColumna(const QList<HiloRef> &hilos, int pestana, const QString &busqueda);
QList<HiloGlobal> filtrarHilosGlobales(const QList<HiloGlobal> &hilos, int pestana, const QString &busqueda);

} // namespace ReglasHilos

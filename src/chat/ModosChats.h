#pragma once
// The small values through which the main window and the chat list say what the chats column
// shows: the chat list's type filter (title, symbol, colour), its view, the sheets the list and the
// menus open, and what the content column shows in the chats area. Plain values; the colour of
// `todos` reads the company colour of TaAutorizacion at the moment it is asked for.
#include "theme/color/TaColor.h"

#include <QList>
#include <QString>

#include <optional>

enum class FiltroChats { todos, directos, grupos, canales, espacios, notas };

// Every filter, in the order of the filter strip.
const QList<FiltroChats> &todosFiltrosChats();
// The raw value, which is also the id and the chip's title ("Todos", "Directos"…).
QString textoFiltroChats(FiltroChats f);
// Exactly a raw value; none for any other text (also "todos" in lower case).
std::optional<FiltroChats> filtroChatsDeTexto(const QString &texto);
QString simboloFiltroChats(FiltroChats f);
// `todos`: the company accent, or the default brand pair without a company colour.
TaColor colorFiltroChats(FiltroChats f);

enum class VistaChats { normal, fijados, archivados };
const QList<VistaChats> &todasVistasChats();
QString textoVistaChats(VistaChats v);   // "normal", "fijados", "archivados"
std::optional<VistaChats> vistaChatsDeTexto(const QString &texto);

enum class HojaLista { nuevoDirecto, nuevoGrupo, nuevoCanal, nuevaNota, hilos };
// The one-letter id: "d", "g", "c", "n", "h".
QString idHojaLista(HojaLista h);

// What the content column shows in the chats area.
struct ModoColumnaChats {
    enum class Tipo { chats, hilosDeChat, hilosGlobales };
    Tipo tipo = Tipo::chats;
    QString chatId;   // hilosDeChat only
    QString titulo;   // hilosDeChat only

    static ModoColumnaChats chats() { return {}; }
    static ModoColumnaChats hilosGlobales() { return {Tipo::hilosGlobales, {}, {}}; }
    static ModoColumnaChats hilosDeChat(QString chatId, QString titulo)
    {
        return {Tipo::hilosDeChat, std::move(chatId), std::move(titulo)};
    }
    bool esChats() const { return tipo == Tipo::chats; }
    friend bool operator==(const ModoColumnaChats &, const ModoColumnaChats &) = default;
};

/*
 * Maps the filters, views and sheets of the chats column to fixed texts, symbols and colours, and
 * reads filter and view texts back. Reading back walks the list of values and compares each one's
 * text, so a spelling is written once and a value missing from its list cannot be read. The
 * switches have no default: a value outside the enum falls through to a default-built result.
 */
#include "chat/ModosChats.h"

const QList<FiltroChats> &todosFiltrosChats()
{
    // Built on the first call and shared by reference afterwards. resumirLista also walks this
    // list to count pending chats, so a filter left out would get no count.
    static const QList<FiltroChats> todos{FiltroChats::todos,   FiltroChats::directos, FiltroChats::grupos,
                                          FiltroChats::canales, FiltroChats::espacios, FiltroChats::notas};
    return todos;
}

QString textoFiltroChats(FiltroChats f)
{
    switch (f) {
    case FiltroChats::todos: return QStringLiteral("Todos");
    case FiltroChats::directos: return QStringLiteral("Directos");
    case FiltroChats::grupos: return QStringLiteral("Grupos");
    case FiltroChats::canales: return QStringLiteral("Canales");
    case FiltroChats::espacios: return QStringLiteral("Espacios");
    case FiltroChats::notas: return QStringLiteral("Notas");
    }
    return {};
}

std::optional<FiltroChats> filtroChatsDeTexto(const QString &texto)
{
    for (FiltroChats f : todosFiltrosChats()) {
        // "Canales" gives canales on the fourth pass; "canales" or an empty text matches nothing
        // and ends in nullopt.
        if (textoFiltroChats(f) == texto)
            return f;
    }
    return std::nullopt;
}

QString simboloFiltroChats(FiltroChats f)
{
    switch (f) {
    case FiltroChats::todos: return QStringLiteral("bubble.left.and.bubble.right.fill");
    case FiltroChats::directos: return QStringLiteral("person.fill");
    case FiltroChats::grupos: return QStringLiteral("person.2.fill");
    case FiltroChats::canales: return QStringLiteral("megaphone.fill");
    case FiltroChats::espacios: return QStringLiteral("square.grid.2x2.fill");
    case FiltroChats::notas: return QStringLiteral("note.text");
    }
    return {};
}

TaColor colorFiltroChats(FiltroChats f)
{
    switch (f) {
    case FiltroChats::todos: return TaColor::marca();
    case FiltroChats::directos: return TaColor::azul();
    case FiltroChats::grupos: return TaColor::verde();
    case FiltroChats::canales: return TaColor::naranja();
    case FiltroChats::espacios: return TaColor::morado();
    case FiltroChats::notas: return TaColor::cian();
    }
    return {};
}

const QList<VistaChats> &todasVistasChats()
{
    static const QList<VistaChats> todas{VistaChats::normal, VistaChats::fijados, VistaChats::archivados};
    return todas;
}

QString textoVistaChats(VistaChats v)
{
    // vistaChatsDeTexto compares against these texts, so after changing one, the old spelling is
    // no longer read.
    switch (v) {
    case VistaChats::normal: return QStringLiteral("normal");
    case VistaChats::fijados: return QStringLiteral("fijados");
    case VistaChats::archivados: return QStringLiteral("archivados");
    }
    return {};
}

std::optional<VistaChats> vistaChatsDeTexto(const QString &texto)
{
    for (VistaChats v : todasVistasChats()) {
        if (textoVistaChats(v) == texto)
            return v;
    }
    return std::nullopt;
}

QString idHojaLista(HojaLista h)
{
    // The letters differ from one another, so an id names one sheet.
    switch (h) {
    case HojaLista::nuevoDirecto: return QStringLiteral("d");
    case HojaLista::nuevoGrupo: return QStringLiteral("g");
    case HojaLista::nuevoCanal: return QStringLiteral("c");
    case HojaLista::nuevaNota: return QStringLiteral("n");
    case HojaLista::hilos: return QStringLiteral("h");
    }
    return {};
}

/*
 * Maps the window's areas to their titles and back, and finds the action objects published under a
 * window. Each of those objects is a child of the widget that publishes it and is looked up from
 * the window, so it goes away together with its publisher.
 */
#include "chat/TaComandos.h"

#include <QWidget>

const QList<Seccion> &todasSecciones()
{
    static const QList<Seccion> todas{Seccion::chats, Seccion::feed, Seccion::trabajo, Seccion::empresa,
                                      Seccion::ajustes};
    return todas;
}

QString textoSeccion(Seccion s)
{
    switch (s) {
    case Seccion::chats: return QStringLiteral("Chats");
    case Seccion::feed: return QStringLiteral("Feed");
    case Seccion::trabajo: return QStringLiteral("Trabajo");
    case Seccion::empresa: return QStringLiteral("Mi Empresa");
    case Seccion::ajustes: return QStringLiteral("Ajustes");
    }
    return {};
}

std::optional<Seccion> seccionDeTexto(const QString &texto)
{
    // Searches through textoSeccion, so the titles are written in one place; the match is
    // case-sensitive, and "chats" gives none.
    for (Seccion s : todasSecciones()) {
        if (textoSeccion(s) == texto)
            return s;
    }
    return std::nullopt;
}

TaComandos::TaComandos(QWidget *ventana) : QObject(ventana) { setObjectName(QStringLiteral("taComandos")); }

TaComandos *TaComandos::de(QWidget *ventana)
{
    // Found by object name at any depth, so this name must match the one set in the constructor.
    return ventana ? ventana->findChild<TaComandos *>(QStringLiteral("taComandos")) : nullptr;
}

TaComandosChat::TaComandosChat(QWidget *pantalla) : QObject(pantalla) { setObjectName(QStringLiteral("taComandosChat")); }

TaComandosChat *TaComandosChat::de(QWidget *ventana)
{
    if (!ventana)
        return nullptr;
    // Several conversation screens may exist under one window; the first one found whose parent
    // widget is visible is returned.
    for (TaComandosChat *c : ventana->findChildren<TaComandosChat *>()) {
        auto *pantalla = qobject_cast<QWidget *>(c->parent());
        if (pantalla && pantalla->isVisible())
            return c;
    }
    return nullptr;
}

#pragma once
// What a chat of the list offers: the entries of its context menu (in order, with their
// dividers) and its swipe buttons, worked out from the chat record, the user and the block
// state. The column runs the chosen action; nothing here writes. GUI thread only (colours).
#include "model/chats/Chat.h"
#include "theme/color/TaColor.h"

#include <QList>
#include <QString>

#include <optional>

struct TaDirectorio;

enum class AccionChatLista { bloquear, desbloquear, fijar, silenciar, leido, archivar, copiar, salir };

struct EntradaMenuChat {
    AccionChatLista accion;
    QString titulo;
    QString simbolo;
    bool destructiva = false;
    bool separadorAntes = false;
};

struct BotonDeslizarChat {
    AccionChatLista accion;
    QString titulo;
    QString simbolo;
    TaColor color;   // deepened for white text (4.5:1)
};

// Unread for the user: unread by the read marks, or a stored count of 1 or more.
bool chatNoLeidoParaMi(const Chat &c);
bool ofreceSilenciar(const Chat &c);
bool ofreceArchivar(const Chat &c);
bool ofreceSalir(const Chat &c, const QString &miUid);
// A direct chat with another person: the block entry is offered.
bool ofreceBloqueo(const Chat &c, const QString &miUid);
// The name the block entry and dialog use: the directory's, or the chat's public title unless it
// is a placeholder ("Sin nombre", "Cuenta"); "" when none is known.
QString nombreParaBloqueo(const Chat &c, const TaDirectorio *dir);

// `bloqueado`: the other person of a direct chat is blocked (read only when the entry shows).
QList<EntradaMenuChat> menuChatLista(const Chat &c, const QString &miUid, bool bloqueado, const QString &nombre);
// Trailing edge (read, mute, archive; a full swipe runs the first) and leading edge (pin).
QList<BotonDeslizarChat> deslizarFinal(const Chat &c);
QList<BotonDeslizarChat> deslizarInicio(const Chat &c);

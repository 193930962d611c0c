/*
 * Keeps one unsent text per chat, treats blank text as no draft, and emits cambio when a chat's
 * stored text has changed.
 */
#include "chat/conversacion/TaBorradores.h"

#include <QCoreApplication>

TaBorradores &TaBorradores::compartido()
{
    static TaBorradores *b = new TaBorradores(QCoreApplication::instance());
    return *b;
}

void TaBorradores::guardar(const QString &chatId, const QString &texto)
{
    if (chatId.isEmpty())
        return;
    if (texto.trimmed().isEmpty()) {
        if (m_textos.remove(chatId))
            emit cambio(chatId);
        return;
    }
    auto it = m_textos.find(chatId);
    if (it != m_textos.end() && *it == texto)
        return;
    m_textos.insert(chatId, texto);
    emit cambio(chatId);
}

void TaBorradores::vaciar()
{
    // The ids are copied first, so that the signals can go out after the clearing.
    const QStringList ids = m_textos.keys();
    m_textos.clear();
    for (const QString &id : ids)
        emit cambio(id);
}

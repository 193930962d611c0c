#pragma once
// The head of the chat information panel: on the brand's subtle gradient (a rounded box), the
// chat's avatar (a channel's with a megaphone), its name (muted when it has none), its kind's tag
// and its description. GUI thread only.
#include "model/chats/Chat.h"

#include <QWidget>

class DirectorioStore;
class QLabel;
class QVBoxLayout;
class TagTipoChat;

class CabeceraInfoChat : public QWidget {
    Q_OBJECT
public:
    explicit CabeceraInfoChat(QWidget *parent = nullptr);
    void fijar(const Chat &c, const DirectorioStore *dir);
    QLabel *titulo() const { return m_titulo; }
    QLabel *detalle() const { return m_detalle; }
    TagTipoChat *tag() const { return m_tag; }
    // The avatar's data as drawn now: seed, initials, photo, symbol (tests).
    QString claveAvatar() const { return m_claveAvatar; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QWidget *m_avatar;
    QLabel *m_titulo;
    TagTipoChat *m_tag;
    QLabel *m_detalle;
    QString m_claveAvatar;
    bool m_sinNombre = false;
};

#pragma once
// The polls of a chat ("Encuestas"), newest first, as painted cards on which the user votes: the
// question, one row per option (the user's mark, the text, its share and count, a bar), the
// number of voters and who asked when. A click on an option votes for it, or takes the vote back
// when it is the user's (MessageStore::votar); the sheet stays open. "Nueva encuesta" (under the
// list, or in the empty state) asks for the new-poll sheet and closes this one; it is disabled
// where the user may not post ("Solo los administradores publican aquí"). Somebody else's poll
// is bounded: the question to three lines, each option to one, at most kMaxOpciones options.
// GUI thread only.
#include "chat/info/HojaDestinoChat.h"

#include <functional>

class QListView;
class QMenu;

class HojaEncuestasChat : public HojaDestinoChat {
    Q_OBJECT
public:
    static constexpr int kMaxOpciones = 20;

    HojaEncuestasChat(const DirectorioStore *dir, bool puedoEscribir, std::function<void(const Mensaje &)> onIr,
                      std::function<void(const Mensaje &, int)> onVotar, std::function<void()> onNueva,
                      QWidget *parent = nullptr);

    // The conversation's loaded messages (oldest first): the polls, not deleted, newest first.
    static QList<Mensaje> encuestas(const QList<Mensaje> &mensajes);
    void fijarMensajes(const QList<Mensaje> &mensajes);
    void fijarPuedoEscribir(bool puede);
    QListView *lista() const { return m_lista; }
    QStringList ids() const;
    QPushButton *botonNueva() const { return m_nueva; }
    QPushButton *botonNuevaVacio() const { return m_nuevaVacio; }
    // The option rows of card `fila` in the list's viewport.
    QList<QRect> rectsOpciones(int fila) const;
    // "Copiar pregunta", then "Ir al mensaje" (with `onIr`).
    QMenu *menuDe(int fila);
    // A click at `punto` of the viewport: votes when it falls on an option row.
    bool pulsar(QPoint punto);

private:
    void nueva();
    const DirectorioStore *m_dir;
    std::function<void(const Mensaje &)> m_onIr;
    std::function<void(const Mensaje &, int)> m_onVotar;
    std::function<void()> m_onNueva;
    ModeloMensajesHoja *m_modelo;
    QListView *m_lista;
    QPushButton *m_nueva;
    QPushButton *m_nuevaVacio;
};

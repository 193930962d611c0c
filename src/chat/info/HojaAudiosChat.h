#pragma once
// The voice notes of a chat ("Notas de voz"), in the conversation's order: one painted row each
// (the sender's avatar, the note's player, who sent it when, its transcription cut to 3 lines).
// Every row plays through the app's one voice player (TaVozEnCurso::compartida): a note started
// here stops the one playing in the conversation and the other way round, and the rows show its
// progress and speed. Closing the sheet pauses a note of its own. The menu copies the
// transcription and goes to the message. GUI thread only.
#include "chat/info/HojaDestinoChat.h"

#include <functional>

class QListView;
class QMenu;
class TaVozEnCurso;

class HojaAudiosChat : public HojaDestinoChat {
    Q_OBJECT
public:
    static constexpr int kAnchoReproductor = 260;

    HojaAudiosChat(const DirectorioStore *dir, std::function<void(const Mensaje &)> onIr, QWidget *parent = nullptr,
                   TaVozEnCurso *voz = nullptr);
    ~HojaAudiosChat() override;

    void fijarMensajes(const QList<Mensaje> &mensajes);
    QListView *lista() const { return m_lista; }
    QStringList ids() const;
    TaVozEnCurso &voz() const { return *m_voz; }
    // The player's box of row `fila` in the list's viewport (its play button, waveform and
    // speed: TaBloquesMedia::zona).
    QRect rectReproductor(int fila) const;
    // "Copiar transcripción" (with one), "Ir al mensaje" (with `onIr`); no divider.
    QMenu *menuDe(int fila);
    // What a click at `punto` of the viewport does to the row's note ("reproducir", "onda",
    // "velocidad"); false when it is no part of a player.
    bool pulsar(QPoint punto);

protected:
    void hideEvent(QHideEvent *evento) override;

private:
    const DirectorioStore *m_dir;
    std::function<void(const Mensaje &)> m_onIr;
    TaVozEnCurso *m_voz;
    ModeloMensajesHoja *m_modelo;
    QListView *m_lista;
};

#pragma once
// Where the message list stands and which of its rows are laid out. A conversation opens at its
// end and stays there (new rows, a band appearing over the list, rows measured later) until the
// user scrolls away; there is no second placement later. Rows are laid out when they are about to
// show: placing the list lays out, from the end up, only the rows that fill the screen; the others
// answer a guess of their height (DelegadoMensajes::setEstimar) and are measured a few at a time
// while the event loop is idle; once all are, the list is laid out again with what was on screen
// kept where it was. A paint that would show a guessed row measures it first (and lays the list
// out then). GUI thread only.
#include <QObject>

class DelegadoMensajes;
class QListView;
class QTimer;

class ColocacionLista : public QObject {
    Q_OBJECT
public:
    // Milliseconds of measuring per idle pass.
    static constexpr int kPasoMs = 4;

    ColocacionLista(QListView *lista, DelegadoMensajes *delegado, QObject *parent = nullptr);

    // A new conversation: the list sticks to its end; the sizes of the rows before are forgotten.
    void empezar();
    // Lays the rows on screen out and shows the end.
    void alFinal();
    // The list shows its end and follows it (until the user scrolls away).
    bool pegadoAlFinal() const { return m_pegado; }
    // Measures every row that still answers a guess (before positions are taken from sizes).
    void medirTodo();
    // Lays the list out again keeping what is on screen: the end, or the top row where it was.
    void rehacer();
    // Lays the list out now when its viewport changed height since it was last laid out (a band
    // shown above it): the view leaves that layout for later and does it when it paints, which
    // asks for another frame, the same as the one being painted.
    void asentar();
    // Rows measured in idle passes so far (tests).
    int medidasEnReposo() const { return m_enReposo; }

    bool eventFilter(QObject *objeto, QEvent *evento) override;

signals:
    // The idle passes measured the last guessed row (what measuring left behind may go back).
    void medidas();
    // The list was moved by anything but its own placement (the user, a page put back in place).
    void movida();

private:
    // Measures the guessed rows on screen; true when any size changed.
    bool medirVisibles();
    void pasoEnReposo();

    QListView *m_lista;
    DelegadoMensajes *m_delegado;
    QTimer *m_reposo;
    bool m_pegado = true;
    bool m_moviendo = false;
    int m_enReposo = 0;
    int m_siguiente = -1;
    bool m_pendiente = false;   // rows measured while idle since the list was last laid out
    bool m_otroAlto = false;    // the viewport changed height since the list was last laid out
};

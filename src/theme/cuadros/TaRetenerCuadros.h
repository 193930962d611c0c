#pragma once
// Holds a window's frames back while what it is about to show is still on its way, so the frame
// that comes shows it whole instead of a blank first (a conversation the client holds nothing of,
// its newest page asked of the service). Widgets keep marking what changed; only the painting
// waits: the window's update requests are kept back, and `soltar()`, or the bound given to
// `retener()`, paints everything that changed meanwhile in one frame. A window held is always let
// go: by `soltar()`, at the bound, by `dejar()` or when this object goes. GUI thread only.
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

class TaRetenerCuadros : public QObject {
public:
    explicit TaRetenerCuadros(QObject *parent = nullptr);
    ~TaRetenerCuadros() override;

    // Holds `ventana`'s frames for at most `topeMs`; `antesDePintar` runs when it is let go, before
    // its frame (a list laid out for its final height). Holding another window lets the first go;
    // the same one again keeps the bound it has (chats switched in a row, a key held down, still
    // paint at that pace) and takes the new `antesDePintar`.
    void retener(QWidget *ventana, int topeMs, std::function<void()> antesDePintar = {});
    // Lets the window held paint, now: what changed while it was held is painted before this
    // returns. Nothing held: nothing done.
    void soltar();
    // Lets it go without painting here (its owner going away, perhaps with the window): the frame
    // comes at a later turn, `antesDePintar` not run. The destructor does this.
    void dejar();
    bool reteniendo() const { return !m_ventana.isNull(); }
    // Update requests kept back since the window was held (tests).
    int guardadas() const { return m_guardadas; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // The window held, no longer watched; null if none.
    QWidget *quitar();

    QPointer<QWidget> m_ventana;
    QTimer m_tope;
    std::function<void()> m_antes;
    int m_guardadas = 0;
};

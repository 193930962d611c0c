#pragma once
// What the window objects of the feed, work, company and settings areas share: the area's model as
// the window starts and stops it (TaModeloArea), and its two columns, made by the area
// (hacerColumnas) when first asked for and made again after the window let them go.
//
// The window deletes the columns of an area left a while (MainSplit::kSoltarPantallasTrasMs) with
// soltarPantallas(). The model stays, with what the user chose in it (the section, tab or pane,
// the selection), and the area makes its columns again when it is started (once its model has
// started and taken what the client holds, as on the first show) or asked for them, so the first
// frame of the return is as complete as the first show's. An edit in progress keeps them
// (conEdicionEnCurso): a sheet or dialog of the window open, or what the area adds (a text being
// written, an upload running in a column).
// GUI thread only.
#include "app/ventana/MainSplit.h"

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QTimer;

// The user's own input (pointer, wheel, keys, touch): what makes a rest of the window start over.
bool taEntradaDelUsuario(QEvent::Type tipo);

class TaArea : public QObject, public TaModeloArea {
    Q_OBJECT
public:
    // The columns, made now when there are none (the first time, or the first after they went).
    MainSplit::PantallaArea pantalla();
    bool conPantallas() const { return m_contenido && m_detalle; }
    // Deletes the columns unless an edit is in progress in them (false then: nothing changes).
    bool soltarPantallas();
    bool conEdicionEnCurso() const;
    // The columns made ahead and not shown: laid out, hidden, with the content column at
    // `contenido` (the size it shows at), and the area makes ahead what their first frame paints
    // (adelantarCuadro; only what costs little to hold without `pintar`). Nothing when they are
    // shown or not made.
    void adelantarPrimerCuadro(QSize contenido, bool pintar = true);
    // The columns of an area made ahead, asked for by the window after the frame that paints the
    // chat list: `hacer` makes them (the window's pantallaDe), `tamano` is the content column's
    // size then, `vigente` false once they are no longer wanted (the area shown, another company).
    // By default made and laid out now; an area may spread them over later idle turns.
    struct Adelanto {
        std::function<bool()> vigente;
        std::function<void()> hacer;
        std::function<QSize()> tamano;
        // The detail column's size then (none: the area leaves that column's size as it is).
        std::function<QSize()> tamanoDetalle;
        // What their first frame paints made ahead too (adelantarCuadro, the work area's paint
        // off screen). False for areas made while the window rests: the feed's cards painted ahead
        // were some 4 MiB of the peak; their first show paints them.
        bool pintar = true;
    };
    virtual void adelantarPantallas(Adelanto a);
    // How long after the window's order an area prepared later starts (prepararLuego).
    static constexpr int kPrepararTrasMs = 2'000;
    // The pointer came onto the sidebar: a preparation still waiting (prepararLuego) runs now,
    // so an area clicked in the seconds after signing in has its stores' answers by its first show.
    void asomar() override;
    // The same, without telling the area a click may come: the window prepares the areas at rest
    // (MainSplit::Fabricas::adelantarEnReposoTrasMs), past the session's first answers.
    void prepararYa();
    // What the window asked to make ahead is still on its way: a preparation or columns waiting.
    virtual bool adelantando() const { return m_preparacion || m_adelantoPendiente; }
    // What the columns' first frame shows has come: every store the model started has answered
    // once since its start (true by default).
    virtual bool conRespuestas() const { return true; }
    // And the columns have taken it: two turns of the event loop went by since the last answer
    // (a page's refresh is coalesced to the turn after the answer). The window holds the frame of
    // a show that came before (MainSplit::kEsperaRespuestasMs) and looks again at each
    // respuestasAsentadas: answers taken in the show itself (what the client held, handed out
    // as the area starts) reached its columns after its first frame.
    bool completa() const { return conRespuestas() && m_respuestasPorAsentar == 0; }
    // Another area's show is being held for its answers (MainSplit): what this one makes ahead
    // waits, so the one shown is made first (the window's predicate; none: never).
    void fijarCeder(std::function<bool()> ceder) { m_ceder = std::move(ceder); }
    bool ceder() const { return m_ceder && m_ceder(); }
    // How soon what waited for another area's show looks again.
    static constexpr int kCederMs = 10;

signals:
    // The columns were deleted (tests, measurements).
    void pantallasSoltadas();
    // One of the model's stores answered: conRespuestas may have turned true.
    void respuestasCambio();
    // Two turns after the last answer: completa may have turned true.
    void respuestasAsentadas();

protected:
    // `ventana`: the parent of the area and of the columns it makes.
    explicit TaArea(QWidget *ventana);

    struct Columnas {
        QWidget *contenido = nullptr;
        QWidget *detalle = nullptr;
    };
    virtual Columnas hacerColumnas(QWidget *ventana) = 0;
    // What the area counts as an edit in progress in its columns, besides an open dialog.
    virtual bool edicionPropia() const { return false; }
    // What the first frame of the columns, laid out and hidden, paints, made ahead (none by default);
    // without `todo`, only what costs little to hold (TaArea::Adelanto::pintar).
    virtual void adelantarCuadro(bool todo) { (void)todo; }
    QWidget *contenido() const { return m_contenido; }
    QWidget *detalle() const { return m_detalle; }
    QWidget *ventana() const { return m_ventana; }
    // The columns still alive go (the areas' destructors call it before their model goes).
    void borrarColumnas();
    // The detail column, made and hidden, laid out at the size it will show at (`a.tamanoDetalle`):
    // its stack lays out only the page shown, and the first frame would lay it out anew.
    void ajustarDetalle(const Adelanto &a);
    // `preparar` for an area whose first show is rarely the one right after signing in: what it
    // starts runs `kPrepararTrasMs` later, off the turns that apply the session's first answers,
    // and the columns the window asks for meanwhile are made a turn after it (adelantarPantallas).
    // Called off by cancelarPreparacion (a start, or olvidar) and by another call.
    void prepararLuego(std::function<void()> preparar);
    void cancelarPreparacion();

private:
    void prepararAhora();
    void asentarRespuestas();

    QWidget *m_ventana;
    QTimer *m_preparar = nullptr;
    std::function<void()> m_preparacion;
    std::optional<Adelanto> m_adelantoPendiente;   // the window's order, waiting for m_preparacion
    QPointer<QWidget> m_contenido;
    QPointer<QWidget> m_detalle;
    int m_respuestasPorAsentar = 0;   // answers whose two turns have not gone by
    std::function<bool()> m_ceder;
};

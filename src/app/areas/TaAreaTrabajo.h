#pragma once
// The work area as the main window takes it: the work model of the window (tied to the
// permission gate), started by the window when the area is shown, and its two columns: the
// work area's main screen (TrabajoContenido) and the detail column (TrabajoDetalle). Made once per window
// by the window's factory; the object is a child of the window and owns the model, so the
// columns (deleted first by the window) never outlive it. GUI thread only.
//
// Stopped by the window (the area left), the model keeps running kSoltarTrasMs, so a quick look
// elsewhere comes back to everything as it was; then the area lets go of its data: the model stops
// (its stores empty), the shared memos of kept shapes and laid-out words are emptied (as the feed's
// release does), the database client drops the parsed documents no listener holds and the freed
// pages go back to the system. Started again, the model reads its queries from the client's
// cache in the start itself, so the first frame has the tasks, with the tab, the day, the filters
// and the selection the user left. A start within the wait calls it off; a comment or a subtask
// being written in the task's detail makes it wait again (the detail is made anew on the return),
// and keeps the columns when the window lets an area's columns go (TaArea).
#include "app/areas/TaArea.h"
#include "platform/cliente/Database.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <optional>

class TrabajoModelo;
namespace storage {
class Storage;
}
namespace auth {
class Auth;
}

class TaAreaTrabajo : public TaArea {
    Q_OBJECT
public:
    // `conColumnas` false: the columns are made when the window first asks for them (an area made
    // ahead makes them a turn after its model starts).
    TaAreaTrabajo(db::Database &db, QWidget *ventana, storage::Storage *almacen = nullptr, auth::Auth *auth = nullptr,
                  bool conColumnas = true);
    ~TaAreaTrabajo() override;

    void iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre) override;
    void detener() override;
    // Made ahead (adelantar): the model started for the active company before Trabajo is first
    // shown, so its first show takes the tasks, the day strip's counts and the spaces as they are
    // in memory (with nothing cached on disk the answers came some 150 ms after the click, over
    // placeholder rows). Another company made active, or none, stops it and empties its stores.
    void preparar(const QString &empresaId, const QString &miUid, const QString &miNombre) override;
    void olvidar() override;
    // Its columns, made ahead once the model has its tasks and spaces and nothing changed in it
    // nor came from the user for kQuietoMs: made in one idle turn, laid out in the next and
    // painted once off screen in a third (the answers' turns refresh no hidden columns, and no
    // turn stacks two of these on the answers'). The paint makes and holds the fonts the first
    // frame draws with, their engines and glyphs: a show after the release unseen sets up none
    // of them (the columns and the painting memos go with the release, the fonts stay).
    void adelantarPantallas(Adelanto a) override;
    static constexpr int kTurnosAdelanto = 3;
    static constexpr int kQuietoMs = 50;
    // The model made ahead starts once the user gave no input for this long: the turn that takes
    // the 1,000 tasks' answer (the client's reading of it, some 90 ms) waits for a pause instead
    // of landing in a scroll of the chat list.
    static constexpr int kQuietoArranqueMs = 250;
    // Prepared and never shown for this long, it lets go (model, columns, documents) as an area
    // left does, but for the documents and views of the model's own listens, which the client
    // keeps parsed within TrabajoModelo::kConservarAlSoltar: the first show after that (a click
    // with nothing before it, a shortcut, a menu) starts from them instead of the disk cache.
    // Another company made active lets go of them too.
    static constexpr int kSoltarPreparadaTrasMs = 60'000;
    void fijarEsperaSoltarPreparada(int ms);   // tests
    // Let go unseen, the pointer coming onto the sidebar makes it again at once: the model started
    // (from the disk cache) in the next turn and its columns made, laid out and painted off screen
    // in the three after, without waiting for a pause (the pointer on its way to a row does not
    // stop for one), so a click on Trabajo a moment later only switches to them. Not shown within
    // kSoltarAsomadaTrasMs it lets go again: the 19 MiB of 1,000 tasks come back only for that long.
    // A preparation still waiting for a pause (kQuietoArranqueMs) starts at once the same way.
    void asomar() override;
    static constexpr int kSoltarAsomadaTrasMs = 15'000;
    void fijarEsperaSoltarAsomada(int ms);   // tests
    bool preparadaPorSoltar() const { return m_soltarPreparada.isActive(); }
    // The turns the columns made ahead took so far, and the longest (tests, measurements).
    int turnosAdelantados() const { return m_turnosHechos; }
    qint64 peorTurnoNs() const { return m_peorTurnoNs; }
    bool adelantando() const override { return m_arranque || m_adelanto.hacer; }
    // Started, with its tasks and spaces.
    bool conRespuestas() const override;
    // A task (a notice's) is selected on the tasks tab; reminders and events show the tab.
    void abrirElemento(const QString &clase, const QString &id) override;
    // The task selected on the tasks tab.
    QList<AjustesDestinoAviso> aLaVista() const override;

    TrabajoModelo &modelo() { return *m_modelo; }

    static constexpr int kSoltarTrasMs = 30'000;
    int esperaSoltar() const { return m_soltar.interval(); }
    void fijarEsperaSoltar(int ms) { m_soltar.setInterval(ms); }   // tests
    // Left and waiting to let go (the model still running).
    bool porSoltar() const { return m_soltar.isActive(); }

    // The window's factory of area screens with the work area in it (others: none yet).
    // `almacen` and `auth`: where the task detail uploads attachments (none: no attaching).
    static MainSplit::PantallaArea fabricar(Seccion s, QWidget *ventana, db::Database &db, storage::Storage *almacen = nullptr,
                                            auth::Auth *auth = nullptr);
    // The same for the window's areas made ahead (MainSplit::Fabricas::adelantada).
    static MainSplit::PantallaArea adelantar(Seccion s, QWidget *ventana, db::Database &db, storage::Storage *almacen = nullptr,
                                             auth::Auth *auth = nullptr);

signals:
    // The model stopped after the wait and its data went (tests, measurements).
    void soltada();

protected:
    Columnas hacerColumnas(QWidget *ventana) override;
    // A comment or a subtask being written in the task's detail.
    bool edicionPropia() const override;

    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // `conservar`: what the client keeps parsed of the model's listens (a model never shown).
    void soltar(db::Database::Conservar conservar = {});
    void soltarPreparada();
    void darTurno();
    void pintarAparte();
    void terminarAdelanto();
    void seguirEntrada();

    std::unique_ptr<TrabajoModelo> m_modelo;
    QTimer m_soltar;
    QTimer m_soltarPreparada;
    // The columns made ahead: what the window gave, the next of its turns, the quiet since
    // the model's last change or the user's last input.
    Adelanto m_adelanto;
    struct Arranque {
        QString empresaId, miUid, miNombre;
    };
    std::optional<Arranque> m_arranque;   // prepared, the model's start waiting for a pause
    std::optional<Arranque> m_arrancada;  // what the model made ahead was last started with
    std::optional<Arranque> m_soltadaSinVer;   // that start, once let go unseen (asomar)
    Adelanto m_ultimoAdelanto;   // the window's last order for the columns, for asomar
    bool m_asomada = false;      // made again for the pointer on the sidebar: no pause waited for
    bool m_respondido = false;   // conRespuestas as the stores' last change left it
    int m_esperaPreparada = kSoltarPreparadaTrasMs;
    int m_esperaAsomada = kSoltarAsomadaTrasMs;
    int m_turno = 0;
    QTimer m_turnos;
    QElapsedTimer m_quieto;
    int m_turnosHechos = 0;
    qint64 m_peorTurnoNs = 0;
    storage::Storage *m_almacen;
    auth::Auth *m_auth;
};

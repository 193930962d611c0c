#pragma once
// The wall list: its rows as one item model (the composer trigger, the stories bar and the daily
// mood card while no search is typed, one row per post of FeedModelo::filtrados, the load-more row while the store
// has more), applied as change sets (rows inserted, removed or changed where the posts moved,
// never a reset for one new post); the last two comments of each card, fetched once per comment
// count after a quarter of a second; and the delegate that lays every card out once per (post,
// width, selection, what it depends on) and paints from the kept picture. GUI thread only.
#include "feed/FeedPost.h"
#include "feed/muro/pared/DisenoTarjetaPost.h"

#include "theme/listas/TaListaAltoPorAncho.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>

#include <functional>
#include <optional>

class FeedModelo;
class DeslizarMuro;
class TaValorAnimado;
struct BotonDeslizarPost;
struct FeedComentario;
namespace db {
class Database;
}

struct FilaMuro {
    enum class Tipo { composer, historias, animo, chip, vacio, post, mas };
    Tipo tipo = Tipo::post;
    QString id;          // the post's id; "#composer", "#historias", "#animo", "#chip", "#vacio", "#mas"
    FeedPostPtr post;
    friend bool operator==(const FilaMuro &, const FilaMuro &) = default;
};

// The rows the wall shows for the model's state now.
QList<FilaMuro> filasMuro(FeedModelo &modelo);

class ListaMuroModelo : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { rolId = Qt::UserRole + 1, rolTipo };
    explicit ListaMuroModelo(FeedModelo &modelo, QObject *parent = nullptr);

    // Reads the model again and applies what changed as inserted, removed and changed rows.
    void refrescar();
    // Applies a list of rows (tests); what `refrescar` does with filasMuro(). Never re-entered:
    // what the view does inside a change set (its current row moved off a row that leaves, and
    // whatever that sets off) may ask again; that ask waits until this one is applied, then the
    // latest is applied (a `refrescar` reads the model then).
    void aplicar(const QList<FilaMuro> &nuevas);
    // While a change set is applied (the view's signals inside it are no user's choice).
    bool aplicando() const { return m_aplicando; }
    const QList<FilaMuro> &filas() const { return m_filas; }
    int filaDe(const QString &id) const;
    // Tells the view a row must be laid out again (its comments or its photo's upload moved).
    void tocar(const QString &id);
    FeedModelo &modelo() const { return m_modelo; }
    // Resets applied since it was made (only the first fill and a changed section reset).
    int reinicios() const { return m_reinicios; }

    // A page come in at the wall's end (the rows shown ended with the load-more row, and the new
    // rows are the same posts, in order, and more after them) waits while `medida` says one of
    // its posts has no height yet: `refrescar` keeps the rows as they were, the load-more row
    // last, and emits `paginaEnEspera`; the screen lays the page's cards out in idle turns and
    // reads the rows again, which then takes the page whole. So no turn lays out a page's 25
    // cards at once (the wheel would stop on it). Nothing given: every change applies at once.
    void fijarMedida(std::function<bool(const FilaMuro &)> medida) { m_medida = std::move(medida); }
    // The posts of the page waiting, in order (empty when none).
    const QList<FilaMuro> &enEspera() const { return m_enEspera; }

signals:
    void paginaEnEspera();

public:
    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;

private:
    // The model's rows now, a page at the end held back while its cards are not laid out.
    QList<FilaMuro> leer();
    void aplicarAhora(const QList<FilaMuro> &nuevas);
    FeedModelo &m_modelo;
    std::function<bool(const FilaMuro &)> m_medida;
    QList<FilaMuro> m_enEspera;
    QList<FilaMuro> m_filas;
    int m_reinicios = 0;
    bool m_aplicando = false;
    std::optional<QList<FilaMuro>> m_enCola;   // asked for while applying
    bool m_releer = false;                     // a `refrescar` asked while applying
};

// The last two comments of each card, fetched once per (post, comment count), 250 ms after it
// was first asked for, so a burst of new comments makes one query; a later answer never
// replaces a newer one. Not live: the post detail listens to its comments.
class UltimosComentarios : public QObject {
    Q_OBJECT
public:
    UltimosComentarios(db::Database &db, QObject *parent = nullptr);
    void fijarEmpresa(const QString &empresaId);
    // Keeps what is known of these posts only (the wall cut back after being left).
    void soloDe(const QSet<QString> &postIds);
    // What is known for the post now (possibly for an older count); asks for the count's own.
    // A post not asked about before is asked about on the next turn (the first layout of a page
    // asks for all its cards at once), a new count of one known 250 ms later (a burst of comments
    // makes one query).
    QList<std::shared_ptr<const FeedComentario>> de(const QString &postId, qint64 comentarios);
    // Some card's comments asked for and not come yet: its height is not its last one.
    bool enCamino() const { return !m_pendientes.isEmpty() || m_enVuelo > 0; }
    // How many queries ran (tests).
    int consultas() const { return m_consultas; }

signals:
    void llegaron(const QString &postId);

private:
    struct Entrada {
        qint64 clave = -1;       // the count the comments are for
        qint64 pedida = -1;      // the count last asked for
        QList<std::shared_ptr<const FeedComentario>> comentarios;
    };
    void consultar();
    db::Database &m_db;
    QString m_empresaId;
    quint64 m_generacion = 0;
    QHash<QString, Entrada> m_entradas;
    QHash<QString, qint64> m_pendientes;   // post -> count, waiting for the timer
    QTimer m_temporizador;
    int m_consultas = 0;
    int m_enVuelo = 0;   // queries asked and not answered
};

// The wall's list view. A scroll does not look for the row under a pointer that stayed still: the
// cards show no hover state of their row (the delegate follows the pointer's moves itself), and
// the list would paint both whole cards again on every step of a scroll.
//
// The rows on screen hold their place: each layout of the rows (posts in or out above, a card
// taller or shorter, the width) puts the first row that was on screen back where it was, so
// what the user reads does not move, and a range that shrank for a while (the rows gone and
// back) does not leave the list at its top. The place is where the user, or a scroll asked for
// (a post shown, a row made current), last left it.
class VistaMuro : public TaListaAltoPorAncho {
public:
    using TaListaAltoPorAncho::TaListaAltoPorAncho;

    void doItemsLayout() override;
    void reset() override;
    void setModel(QAbstractItemModel *modelo) override;

protected:
    void verticalScrollbarValueChanged(int valor) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction accion, Qt::KeyboardModifiers modificadores) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    struct Ancla {
        QString id;
        int arriba = 0;   // its row's top in the viewport
    };
    // The rows on screen now, top first.
    void leerAnclas();
    void volverAlAncla();
    QList<Ancla> m_anclas;
    bool m_colocando = false;
    // Rows about to go in (a page): where on screen, and the scroll and size then. The layout that
    // takes them in repaints from there down, not the whole viewport as QAbstractItemView does;
    // any other change of the rows before it (`todo`), or a scroll or a size since, and it does.
    struct Entrada {
        int fila = 0;     // the first row that goes in
        int arriba = 0;   // the top, in the viewport, of what was there (the rows' end past the last)
        int valor = 0;
        QSize vp;
        bool todo = false;
    };
    void anotarEntrada(int desde);
    std::optional<Entrada> m_entrada;
    QList<QMetaObject::Connection> m_conexionesModelo;
};

class DelegadoMuro : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoMuro(ListaMuroModelo &filas, QListView *vista, UltimosComentarios *ultimos);

    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    bool editorEvent(QEvent *evento, QAbstractItemModel *modelo, const QStyleOptionViewItem &opcion,
                     const QModelIndex &indice) override;
    bool helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                   const QModelIndex &indice) override;

    // The layout of a post's row at `ancho` now (kept while nothing it depends on changed).
    const DisenoTarjetaPost &diseno(const FilaMuro &fila, double ancho, bool seleccionado) const;
    // Whether the row's height at `ancho` is known for what it shows now (sizeHint lays nothing out).
    bool medida(const FilaMuro &fila, double ancho, bool seleccionado) const;
    // The rows of the trigger and the stories bar hold their widgets (index widgets of the view).
    static constexpr int kAltoComposer = 54 + 12;
    // The trigger's row at a width (taller where its quick actions take a line of their own).
    std::function<int(double ancho)> altoComposer;
    static constexpr int kAltoHistorias = 104 + 12;
    // The mood card: its header, the 16-point line of my answer and the day's figures, the moods,
    // then the chart of the day (8 apart, its 13-point readout 2 over its 134-point plot).
    // Its fixed height, until the card itself answers through `altoAnimo` (folded, unfolded…).
    static constexpr int kAltoAnimo = 104 + 8 + 16 + 8 + 13 + 2 + 134;
    std::function<int(double ancho)> altoAnimo;
    static constexpr int kAltoMas = 44;
    // How long the wall's bottom stands still before its last screen is made ahead.
    static constexpr qint64 kFinQuietoMs = 250;
    static constexpr int kAltoChip = 34;
    static constexpr int kAltoVacio = 300;
    // The load-more row's button.
    static QRectF botonMas(const QRectF &fila);
    // Forgets every kept layout (appearance, brand colour, rights changed).
    void olvidar();
    // Forgets the cards of posts no longer among the rows, heights too, and the photos asked for
    // (the wall cut back after being left); the other cards keep their heights.
    void soloFilas();
    // Cards kept, with their layout or their height alone (tests).
    int cartasGuardadas() const { return int(m_cache.size()); }
    // The posts whose card's picture is kept (tests).
    QStringList conImagen() const;
    // Layouts computed and cards painted afresh (tests, benchmarks).
    int disposicionesCalculadas() const { return m_calculadas; }
    int tarjetasPintadas() const { return m_pintadas; }
    // Cards whose layout is kept now (those far from what shows keep only their height).
    int disenosGuardados() const;
    // The geometry of the wall's rows as the view lays them out.
    double anchoVista() const;
    // The cards' swipe actions.
    DeslizarMuro *deslizar() const { return m_deslizar; }

    // Cards made ahead: after each painted frame, in idle turns on the GUI thread (a zero timer,
    // about 2 ms a turn), the kept pictures of the cards just below (one and a half screens) and
    // above (half a screen) the visible ones are made, then those of the wall's last screen (where
    // End goes), so a card's first frame is a copy. Each
    // turn reads the rows, widths and keys as they are then: a changed post, width, selection or
    // appearance fails the key and the card is made again for what it shows now. Kept pictures
    // more than two screens above or three below are dropped, but for the last screen's. On unless
    // a test or benchmark turns it off.
    void fijarAdelante(bool si);
    // Whether the row's kept picture is the one a paint now would show (tests).
    bool preparada(const QString &id) const;
    // Cards made ahead, the time spent making them and the longest turn (benchmarks).
    int tarjetasAdelantadas() const { return m_adelantadas; }
    qint64 nsAdelante() const { return m_nsAdelante; }
    qint64 peorTurnoNs() const { return m_peorTurnoNs; }
    // The cards the view shows at its size now, made while it is not on screen (an area made
    // ahead, laid out at the size it will show at), so the first show's frame copies them: in
    // idle turns of about 2 ms each while `vigente` holds, and again when what they depend on
    // moves (the model's change, the rows'). The view shown, or `vigente` failing (another company
    // made active), ends them; each turn reads the rows, heights and keys as they are.
    void adelantarVisibles(std::function<bool()> vigente);
    bool adelantandoVisibles() const { return m_visibles.isActive(); }

signals:
    // A click on a card's zone; `global` is where (menus open there).
    void accion(const QString &postId, ZonaPost zona, int indice, QPoint global);
    void dobleClicFoto(const QString &postId);
    // Held 0.35 s on a card without moving more than 6 points: its menu as a popover.
    void pulsacionLarga(const QString &postId, QRect fila);
    void cargarMas();
    // A swipe button ran ("eliminar", "guardar", "reaccionar", "compartir").
    void accionDeslizar(const QString &postId, const QString &botonId);
    // The pointer came onto another post's card (empty: onto no card, or out of the wall).
    void punteroSobre(const QString &postId);

public:
    // The card's icon button under the pointer (post id empty when none).
    std::pair<QString, ZonaPost> encima() const { return {m_encimaId, m_encimaZona}; }
    // The card being pressed (it sinks), empty when none.
    const QString &hundido() const { return m_hundido; }
    // How far a card is sunk now: 0 at rest, 1 pressed (eased between unless motion is reduced).
    double hundimiento(const QString &id) const;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    struct Guardado {
        FeedPostPtr post;
        double ancho = 0;
        bool sel = false;
        quint64 contexto = 0;
        double alto = 0;                      // the card's height for the key above
        bool conDiseno = false;               // d holds the layout (dropped for cards far off)
        DisenoTarjetaPost d;
        QImage imagen;                        // the card's rectangle, opaque
        quint64 clavePintura = 0;
    };
    // The row's kept entry for its key, its height known (laid out when the key changed).
    Guardado &guardado(const FilaMuro &fila, double ancho, bool seleccionado) const;
    // The height of a row that is not a post's card (none for a post's).
    std::optional<int> altoFijo(const FilaMuro &f, double ancho) const;
    // Whether row `fila` starts within the viewport's height from the wall's top, as far as the
    // rows before it have heights known (one not measured yet counts none).
    bool enLaPrimeraPantalla(int fila, double ancho) const;
    QList<BotonDeslizarPost> botonesDeslizar(const QString &id, bool iniciales) const;
    // The photo as held now (asked for once per address; its arrival repaints the cards).
    QImage fotoDe(const QString &url) const;
    // The key of a kept picture for what it is painted against.
    quint64 clavePintura(bool seleccionado, bool conFoto, qreal ratio) const;
    // The row's kept picture for a paint now (laid out and painted again when its key changed).
    Guardado &preparar(const FilaMuro &fila, double ancho, bool seleccionado, qreal ratio) const;
    void adelantar() const;
    void adelantarVisiblesAhora();
    static void soltar(Guardado &g);
    // Drops every card's kept picture and layout, keeping its height.
    void soltarCartas() const;
    // The same but for the cards of the rows the viewport showed at its last paint (read as it
    // paints: a hide can come from the view's destructor, when it answers nothing more).
    void soltarCartasSalvoVisibles() const;
    void anotarALaVista();
    // The first and last rows the viewport shows; none for an empty wall or viewport.
    std::optional<std::pair<int, int>> filasALaVista() const;
    void hundir(const QString &id);
    ContextoTarjeta contexto(bool seleccionado, const QString &postId, qint64 comentarios) const;
    quint64 claveContexto(const FeedPost &post) const;
    void pintarMas(QPainter &p, const QRectF &r) const;
    // The zone under the pointer at `punto` (viewport): its button's wash and the pointing hand.
    void seguirPuntero(QPointF punto);
    // The canvas colour over the part of the viewport's `region` that no card covers.
    void pintarLienzo(const QRegion &region) const;

    ListaMuroModelo &m_filas;
    QPointer<QListView> m_vista;
    UltimosComentarios *m_ultimos;
    DeslizarMuro *m_deslizar = nullptr;
    mutable QHash<QString, Guardado> m_cache;
    mutable QHash<QString, bool> m_pedidas;   // photos asked for
    mutable int m_calculadas = 0;
    mutable int m_pintadas = 0;
    QString m_pulsada;                        // zone pressed: post id + zone, released on the same one
    QString m_dobleEn;                        // the photo a double click just reacted on
    QString m_hundido;                        // the card pressed now
    QString m_filaHundida;                    // the card drawn sunk (also while it rises again)
    TaValorAnimado *m_hundir = nullptr; // 0 at rest, 1 sunk
    QPointF m_puntoPulsado;                   // where, in the viewport
    // The card's icon button under the pointer (its hover wash is painted over the kept picture).
    QString m_encimaId;
    QString m_sobreId;                        // the post whose card the pointer is over
    ZonaPost m_encimaZona = ZonaPost::abrir;
    void ponerEncima(const QString &id, ZonaPost zona);
    QTimer m_largo;                           // the long press
    mutable QTimer m_adelante;                // the next turn of cards made ahead
    bool m_conAdelante = true;
    mutable int m_adelantadas = 0;
    mutable qint64 m_nsAdelante = 0;
    mutable qint64 m_peorTurnoNs = 0;
    QTimer m_visibles;                        // the next turn of the cards shown first, made ahead
    std::function<bool()> m_visiblesVigente;
    mutable std::pair<int, int> m_visiblesAntes{-1, -1};   // the visible rows when pictures were last dropped
    QStringList m_aLaVista;   // the rows the viewport showed at its last paint
    mutable int m_finAntes = -1;                            // and the wall's bottom then
    // The wall's bottom as last seen, since when, and the turn that makes its last screen once it
    // has stood still (a page just come in is being scrolled into: its last screen waits).
    mutable int m_finVisto = -1;
    mutable QElapsedTimer m_finDesde;
    mutable QTimer m_finQuieto;
};

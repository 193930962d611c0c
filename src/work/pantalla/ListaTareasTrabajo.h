#pragma once
// The task list of the work area's content column: the sections of "Mis tareas" (the work
// model's derived sections: POR ACEPTAR, ATRASADAS, the shown day, SIN FECHA, or RESULTADOS
// with a search) as one flat item model of headers and task rows, and the delegate that paints
// them (the task row of FilaTareaTrabajo: check button, novelty dot, title, star, metadata
// strip, progress line). Rebuilt only when the model's sections change (their memo key); the
// rows are painted, never widgets; the delegate keeps each row's layout while its value is
// unchanged. GUI thread only.
#include "work/SeccionesTareas.h"
#include "work/TrabajoModelo.h"
#include "work/pantalla/FilaTareaTrabajo.h"

#include <QAbstractListModel>
#include <QPixmap>
#include <QSet>
#include <QStyledItemDelegate>

#include <memory>

// One row of the flat list: a section's header, one of its tasks, or its "Ver más" link.
struct FilaListaTrabajo {
    QString seccion;   // the section's title (header rows) or id (task and link rows)
    TareaPtr tarea;    // null for a header or a link
    int conteo = 0;    // the header's count (all the section's tasks); the link's hidden tasks
    bool porAceptar = false;   // a task waiting for the user's answer: shown as its card
    bool seguimiento = false;  // a delegated or followed task: shown as its follow-up row
    bool enlace = false;       // the section's "Ver más (n)" / "Ver menos" link
    bool abierta = false;      // the link's section is open (the link reads "Ver menos")
    bool revision = false;     // the overdue review row ("Tienes n atrasadas"; `conteo` is n)
    bool vacioDia = false;     // the empty-day row of a section without tasks (`seccion` is its id)
    QString id;                // a header's section id (what a chip or a completed-day jump scrolls to)
    std::optional<QString> icono;        // a header's symbol
    std::optional<ColorSeccion> color;   // a header's colour
    friend bool operator==(const FilaListaTrabajo &, const FilaListaTrabajo &) = default;
};

// Tasks a closed section shows.
inline constexpr int kTopeSeccionTrabajo = 3;

// The rows of the sections, each header before its tasks; a section without tasks keeps its
// header (counting 0) over one empty-day row. A section with more than `tope` tasks shows its
// first `tope` unless its id is in `abiertas`, and ends with its link row; the header counts all
// its tasks either way.
QList<FilaListaTrabajo> filasListaTrabajo(const QList<SeccionTareas> &secciones, const QSet<QString> &abiertas = {},
                                          int tope = kTopeSeccionTrabajo);
// The text of a section's link row.
QString textoEnlaceSeccion(const FilaListaTrabajo &f);
// The overdue review row's title for n overdue tasks ("Tienes 1 atrasada", "Tienes 2 atrasadas").
QString tituloRevisionAtrasadas(int n);

// The list filter of the completed history and the overdue lens, applied task by task there (the
// model's own sections come filtered already): only open tasks, only favourites, one priority
// (exactly, "Todas" for any) and the model's search test.
struct FiltroListaTrabajo {
    bool soloPendientes = false;
    bool soloFavoritas = false;
    QString prioridad = QStringLiteral("Todas");
    QString busqueda;
};
bool pasaFiltroLista(const Tarea &t, const FiltroListaTrabajo &f);
// The completed history as sections: one per closing day ("hechas-" + the day key, or
// "hechas-sinCierre"), titled in capitals, green, keeping the tasks that pass; a day left empty
// is dropped.
QList<SeccionTareas> seccionesCompletadas(const QList<TrabajoModelo::GrupoCompletadas> &grupos, const FiltroListaTrabajo &f);
// The overdue lens: one orange "ATRASADAS" section ("retrasadas") of the tasks that pass; none
// when no task passes.
QList<SeccionTareas> seccionAtrasadas(const QList<TareaPtr> &vencidas, const FiltroListaTrabajo &f);
// The title of an empty day: "Sin nada para hoy" / "mañana" / "ayer" / the weekday's name.
QString tituloVacioDia(const QDateTime &dia, const QDateTime &ahora);

// What the tasks tab shows instead of the list when it has nothing to show.
struct VacioListaTareas {
    QString titulo, simbolo, descripcion;
    friend bool operator==(const VacioListaTareas &, const VacioListaTareas &) = default;
};

// Paints an ordinary task row with its layout (the task list's rows and the task card): the card,
// the band, the check, the novelty dot, the title, the faces, the star, the strip, the progress.
void pintarFilaTarea(QPainter &p, const DisposicionFilaTarea &d, const Tarea &t, bool seleccionada, bool encima);
// The tooltip of the point `punto` of a painted task row (in the layout's coordinates): the check's
// and the star's hints, the novelty dot's, a face's name, a strip piece's, else the row's own
// followed by "Abrir la tarea".
QString ayudaFilaTareaEn(const DisposicionFilaTarea &d, const QPointF &punto);
// A task row's help `ayuda` (its title…) with "Abrir la tarea" after a blank line; that alone when empty.
QString ayudaAbrirTarea(const QString &ayuda);
// A person's face at `r`: the photo when the shared image cache holds it (asked for otherwise).
// False when it was not drawn (no photo, or still loading): the caller paints the initials.
bool pintarCaraTrabajo(QPainter &p, const QRectF &r, const QString &foto, const QString &iniciales, quint32 color);

class ListaTareasTrabajo : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol {
        rolId = Qt::UserRole + 1, rolEsCabecera, rolHecha, rolLinea, rolConteo, rolPorAceptar, rolSeguimiento, rolEnlace, rolRevision,
        rolVacioDia,
    };

    // What the list shows: the model's sections, the completed history by day, or the overdue.
    enum class Fuente { secciones, completadas, atrasadas };

    // The empty state of the list, first match wins: a search that found nothing ("Sin
    // resultados", its trimmed text, " Hay filtros activos." with a filter or lens on), the
    // completed history and the overdue list with nothing, "Delegadas" and "Siguiendo" with
    // nothing; none in "Mis tareas" (its empty day says it). None while `hayAlgo` (a task row or
    // a chip to show).
    static std::optional<VacioListaTareas> vacio(bool hayAlgo, bool buscando, const QString &busqueda, bool filtros, Fuente fuente,
                                                 VistaTareas vista);

    explicit ListaTareasTrabajo(TrabajoModelo &modelo, QObject *parent = nullptr);

    void setFuente(Fuente f);
    Fuente fuente() const { return m_fuente; }
    // Reads the model's sections again; resets the rows only when they changed. In "Mis tareas",
    // with no search and outside the overdue list, the user's overdue tasks put the overdue
    // review row first.
    void refrescar();
    // The row of a task, -1 when it is not listed.
    int filaDe(const QString &id) const;
    // The header row of a section, -1 when it is not listed.
    int filaDeSeccion(const QString &id) const;
    const QList<FilaListaTrabajo> &filas() const { return m_filas; }
    // The value of a task row (null task for a header row).
    DatosFilaTarea datosFila(int fila, bool seleccionada) const;
    TrabajoModelo &modelo() const { return m_modelo; }

    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    // Task rows drag as kMimeTareaTrabajo (their ids, one per line).
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indices) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    FiltroListaTrabajo filtro() const;
    TrabajoModelo &m_modelo;
    Fuente m_fuente = Fuente::secciones;
    std::optional<std::pair<Fuente, ClaveDerivados>> m_clave;
    QSet<QString> m_abiertas;   // the open sections the rows were built with
    QList<FilaListaTrabajo> m_filas;
};

// Paints the rows of a ListaTareasTrabajo; a click on a row's check button or star emits the
// task's id (the row is not selected by it); tooltips follow the part under the pointer.
class DelegadoTareaTrabajo : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoTareaTrabajo(ListaTareasTrabajo &filas, QObject *parent = nullptr);
    static constexpr int kAltoFila = 60;
    static constexpr int kAltoCabecera = 30;
    static constexpr int kAltoEnlace = 30;
    static constexpr int kAltoRevision = 56;
    // The hit area of a link row's text at `rect` (what its click and pointer answer to).
    static QRectF zonaEnlace(const QString &texto, const QRectF &rect);
    static constexpr int kAltoPorAceptar = int(DisposicionPorAceptar::kAlto) + 1;
    static constexpr int kAltoSeguimiento = int(DisposicionSeguimiento::kAlto) + 1;
    static constexpr int kAltoVacioDia = 176;
    // The pieces of an empty-day row at `rect`: its card, the symbol's disc, the title, the hint
    // and the "Crear tarea" button (what its click and pointer answer to).
    struct DisposicionVacioDia {
        QRectF tarjeta, disco, titulo, pista, boton;
    };
    static DisposicionVacioDia disponerVacioDia(const QRectF &rect);
    // Whether the point of a row at `rect` is on something that acts when clicked (a link, the
    // review card, an empty day's button, a row's check or star, a card's buttons): the list
    // shows the pointing hand there.
    bool esPulsable(const QModelIndex &indice, const QRectF &rect, const QPointF &punto) const;
    // Whether the nudge of a task was sent from its row (kept while the rows are).
    bool recordado(const QString &id) const { return m_recordados.contains(id); }
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    bool editorEvent(QEvent *evento, QAbstractItemModel *modelo, const QStyleOptionViewItem &opcion,
                     const QModelIndex &indice) override;
    bool helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                   const QModelIndex &indice) override;

    // The layout a row has at `rect` now (kept while its value and rectangle are unchanged).
    const DisposicionFilaTarea &disposicion(int fila, const QRectF &rect, bool seleccionada) const;
    // How many layouts were computed, and rows painted afresh (not drawn from the kept image).
    int disposicionesCalculadas() const { return m_calculadas; }
    int filasPintadas() const { return m_pintadas; }

signals:
    void alternar(const QString &id);
    void favorito(const QString &id);
    void aceptar(const QString &id);
    void rechazar(const QString &id);
    // The nudge button of a follow-up row, with the note for the task.
    void nudge(const QString &id, const QString &nota);
    // The link row of a section: open it when closed, close it when open.
    void alternarSeccion(const QString &id);
    // The overdue review row was clicked.
    void revisarAtrasadas();
    // The "Crear tarea" button of an empty-day row.
    void crearEnDia();

private:
    struct Guardada {
        DatosFilaTarea datos;
        QRectF rect;
        QDate dia;   // its dates ("Hoy", "Ayer") are the day's
        DisposicionFilaTarea d;
        // The row as painted last, and what it was painted with (appearance, brand, hover,
        // pixel ratio): a kept row is drawn from it.
        QPixmap imagen;
        quint64 clavePintura = 0;
        // The selected row's layout and picture from before it was selected, drawn again when it
        // is deselected unchanged (only the rows in m_conPrevia keep one: two more pictures in all).
        std::shared_ptr<Guardada> previa;
    };
    void pintarPorAceptar(QPainter &p, const QRectF &rect, int fila, bool sel) const;
    void pintarRevision(QPainter &p, const QRectF &rect, int n, bool encima) const;
    void pintarVacioDia(QPainter &p, const QRectF &rect, const QString &titulo, bool encima) const;
    void pintarSeguimiento(QPainter &p, const QRectF &rect, int fila, bool sel) const;
    QSet<QString> m_recordados;
    void pintarFila(QPainter &p, const DisposicionFilaTarea &d, const Tarea &t, bool sel, bool encima) const;
    // The height a row needs at a width (its value and width kept with it).
    struct Alto {
        DatosFilaTarea datos;
        double ancho = -1;
        QDate dia;
        int alto = kAltoFila;
    };
    ListaTareasTrabajo &m_filas;
    mutable QHash<QString, Guardada> m_cache;
    mutable QStringList m_conPrevia;   // the rows (two at most) keeping their pictures from before their selection
    mutable QHash<QString, Alto> m_altos;
    mutable int m_calculadas = 0;
    mutable int m_pintadas = 0;
};

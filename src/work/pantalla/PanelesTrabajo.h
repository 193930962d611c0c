#pragma once
// The list panels of the work area's spaces, goals and habits tabs and the summary panel. Each
// list panel chooses, in this order: the placeholder rows while its store loads, the store's
// failure with a retry, the no-results view of a search, the tab's empty state with its
// buttons, else the list: one item view of section headers and painted rows (FilasPanelTrabajo)
// whose selection is the model's (espacioSel, metaSel, habitoSel), with a context menu and a
// primary action (double click or Return) per row. A refresh changes only the rows whose value
// changed. GUI thread only.
#include "work/pantalla/FilasPanelTrabajo.h"

#include "theme/listas/TaDeslizarAcciones.h"

#include <QAbstractListModel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QWidget>

#include <functional>

class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QToolButton;
class TaErrorPanel;
class TrabajoModelo;

struct ItemPanelTrabajo {
    enum class Tipo { cabecera, espacio, meta, habito, linea, boton, seccion };
    Tipo tipo = Tipo::cabecera;
    QString id;      // the record's id (a goal list's name), the header's or section's key
    QString texto;   // header, line, button or section title
    int conteo = -1; // a header's count; -1 for none
    QString icono;                 // a header's symbol
    std::optional<TaColor> color;  // a header's colour (its symbol and title in its badge ink)
    QString accion;                // a header's trailing action ("Nueva"); clicking it emits boton(id)
    DatosFilaEspacio espacio;
    DatosFilaMeta meta;
    DatosFilaHabito habito;
    bool seleccionado = false;   // a summary section
    friend bool operator==(const ItemPanelTrabajo &, const ItemPanelTrabajo &) = default;
    bool seleccionable() const { return tipo == Tipo::espacio || tipo == Tipo::meta || tipo == Tipo::habito || tipo == Tipo::seccion; }
};

// Where a header's trailing action is drawn in its row (empty without one).
QRectF rectAccionCabecera(const QRectF &fila, const ItemPanelTrabajo &it);

class ModeloPanelTrabajo : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { rolId = Qt::UserRole + 1, rolTipo };
    using QAbstractListModel::QAbstractListModel;
    // Replaces the rows: a reset when the ids or kinds changed, else one change per changed row.
    void fijar(QList<ItemPanelTrabajo> items);
    const QList<ItemPanelTrabajo> &items() const { return m_items; }
    int filaDe(const QString &id) const;
    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;

private:
    QList<ItemPanelTrabajo> m_items;
};

class DelegadoPanelTrabajo : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoPanelTrabajo(ModeloPanelTrabajo &modelo, const QHash<QString, Persona> &dir, QObject *parent = nullptr);
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    bool editorEvent(QEvent *evento, QAbstractItemModel *modelo, const QStyleOptionViewItem &opcion,
                     const QModelIndex &indice) override;
    bool helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                   const QModelIndex &indice) override;
    int filasPintadas() const { return m_pintadas; }

signals:
    void marcar(const QString &habitoId);
    void boton(const QString &id);

private:
    struct Guardada {
        ItemPanelTrabajo item;
        quint64 clave = 0;
        QPixmap imagen;
    };
    void pintarItem(QPainter &p, const QRectF &r, const ItemPanelTrabajo &item) const;
    ModeloPanelTrabajo &m_modelo;
    const QHash<QString, Persona> &m_dir;
    mutable QHash<QString, Guardada> m_cache;
    mutable int m_pintadas = 0;
};

// The empty state of a tab: symbol, title, description and its buttons.
class VacioPanelTrabajo : public QWidget {
    Q_OBJECT
public:
    VacioPanelTrabajo(const QString &titulo, const QString &simbolo, const QString &descripcion,
                      const QList<std::pair<QString, std::function<void()>>> &botones, QWidget *parent = nullptr);
};

class PanelListaTrabajo : public QWidget {
    Q_OBJECT
public:
    enum class Estado { cargando, error, sinResultados, vacio, lista };
    enum class Tipo { espacios, metas, habitos };
    PanelListaTrabajo(TrabajoModelo &modelo, Tipo tipo, QWidget *parent = nullptr);

    void refrescar();
    Estado estado() const { return m_estado; }
    QListView *lista() const { return m_lista; }
    ModeloPanelTrabajo *filas() const { return m_filas; }
    DelegadoPanelTrabajo *delegado() const { return m_delegado; }
    TaErrorPanel *panelError() const { return m_error; }
    // The context menu of a row (filled for its record).
    void llenarMenu(QMenu *menu, const QString &id);
    // The primary action of a row (double click, Return).
    void primaria(const QString &id);
    // The row's swipe actions: leading (`inicio`) or trailing.
    QList<TaAccionDeslizar> deslizar(const QString &id, bool inicio);
    // The trailing actions a swipe opened (null when none is open); the goal deletion's question.
    QMenu *accionesFinales() const { return m_accionesFinales; }
    QMessageBox *confirmacion() const { return m_confirmacion; }

    // Opens the all-habits sheet (the habits panel's first row).
    std::function<void()> onTodosLosHabitos;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QList<ItemPanelTrabajo> construir() const;
    Estado calcularEstado() const;
    void elegir(const QModelIndex &i);
    std::optional<Habito> habitoDe(const QString &id) const;
    bool esListaAutomatica(const QString &nombre) const;
    void confirmarEliminarMeta(const Meta &meta);
    void abrirAccionesFinales(const QRect &fila, const QList<TaAccionDeslizar> &acciones);
    std::optional<QString> seleccionModelo() const;

    TrabajoModelo &m_modelo;
    Tipo m_tipo;
    Estado m_estado = Estado::cargando;
    QStackedWidget *m_pila = nullptr;
    QWidget *m_esqueleto = nullptr;
    TaErrorPanel *m_error = nullptr;
    QWidget *m_sinResultados = nullptr;
    QLabel *m_textoSinResultados = nullptr;
    QWidget *m_vacio = nullptr;
    QListView *m_lista = nullptr;
    ModeloPanelTrabajo *m_filas = nullptr;
    DelegadoPanelTrabajo *m_delegado = nullptr;
    bool m_poniendo = false;
    std::optional<QString> m_errorMostrado;
    QPointer<QMenu> m_accionesFinales;
    QPointer<QMessageBox> m_confirmacion;
    QString m_deslizando;
    int m_deslizado = 0;
};

// The summary tab: the period kind, the period row and the list of report sections.
class PanelResumenTrabajo : public QWidget {
    Q_OBJECT
public:
    explicit PanelResumenTrabajo(TrabajoModelo &modelo, QWidget *parent = nullptr);
    void refrescar();
    QListView *lista() const { return m_lista; }
    QToolButton *anterior() const { return m_anterior; }
    QToolButton *siguiente() const { return m_siguiente; }
    QToolButton *hoy() const { return m_hoy; }
    QLabel *periodo() const { return m_periodo; }
    const QList<QToolButton *> &rangos() const { return m_rangos; }

private:
    TrabajoModelo &m_modelo;
    QList<QToolButton *> m_rangos;
    QToolButton *m_anterior = nullptr;
    QToolButton *m_siguiente = nullptr;
    QToolButton *m_hoy = nullptr;
    QLabel *m_periodo = nullptr;
    QListView *m_lista = nullptr;
    ModeloPanelTrabajo *m_filas = nullptr;
    DelegadoPanelTrabajo *m_delegado = nullptr;
    bool m_poniendo = false;
};

// One segment of a segmented picker, painted in the theme's colours: the chosen one on the
// surface with the brand colour, the others in the secondary label colour.
class SegmentoTrabajo : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;
    QSize sizeHint() const override;
    // Shows only `simbolo` in place of its text; the text becomes its tooltip.
    void fijarSimbolo(const QString &simbolo);
    QString simbolo() const { return m_simbolo; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;

private:
    bool m_encima = false;
    QString m_simbolo;
};

// A segmented row of checkable buttons (the tab picker, the task views, the summary period).
QList<QToolButton *> segmentosTrabajo(QWidget *padre, const QStringList &textos, const QString &nombreBase);
// One more segment of such a row, in `grupo` after the ones it has (its id their count).
QToolButton *segmentoTrabajo(class QButtonGroup *grupo, QWidget *padre, const QString &texto, const QString &nombre);

// The list view of a panel named `nombre`: no frame, rows of their own heights as wide as it shows
// (never a sideways scroll), one selection, scrolled by pixel, its context menu asked of its owner.
QListView *listaPanelTrabajo(QWidget *padre, const QString &nombre);

// A press held 0.35 s on a row of `vista` (moving at most 6 points) opens the row's context menu
// (the view's customContextMenuRequested at the press), as a secondary click does.
void pulsacionLargaAbreMenu(class QAbstractItemView *vista);

// A hairline in the separator colour.
class LineaTrabajo : public QWidget {
    Q_OBJECT
public:
    explicit LineaTrabajo(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *evento) override;
};

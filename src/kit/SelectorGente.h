#pragma once
// Choosing people of the company directory: a search field over a checkable list, one painted row
// per person (avatar, name, job title, a check mark). The group sheets use it (the members of a
// new group, adding members to a group). GUI thread only.
//
// `ModeloGente` keeps the people in a fixed order (the directory's by name, localized and ignoring
// case, or a candidate list's own), their lower-cased name and job title computed once, and the
// rows a search leaves; a search walks those texts and nothing else, so a keystroke over thousands
// of people costs a pass of substring tests. The chosen uids are an ordered list that outlives the
// search: a chosen person hidden by the search stays chosen.
#include "model/personas/Persona.h"

#include <QAbstractListModel>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>

class DirectorioStore;
class QAbstractItemView;
class QLineEdit;
class QListView;
struct TaDatosAvatar;

// How rows are searched and drawn.
struct ReglasGente {
    bool recortarBusqueda = true;   // the query trimmed of spaces and tabs first
    bool buscarPuesto = true;       // a row matches by job title too
    bool mostrarPuesto = true;      // the job title as a second line
    bool semillaUid = true;         // the avatar's colour from the uid (else from the stored name)
    bool colorDelNombre = false;    // the colour from the shown name, as the pills and the directory paint
                                    // that person (the initials stay the name's, whatever `semillaUid`)
    int lado = 24;                  // the avatar's side
    bool conMarca = true;           // the check mark at the trailing end (else the row's `rolEtiqueta`)
    bool alternaAlPulsar = true;    // a click switches the person in or out (else `pulsada` only)
    QString comoYo;                 // this uid's row reads "Yo" (her avatar, search and order keep her name)
};

class ModeloGente : public QAbstractListModel {
    Q_OBJECT
public:
    // The roles the row painter reads (any model may give them; `rolEtiqueta`: a trailing tag).
    enum Rol { rolUid = Qt::UserRole + 1, rolPuesto, rolElegido, rolFoto, rolSemilla, rolIniciales, rolEtiqueta,
               rolEtiquetaMarca /* the tag in the brand colour */, rolCandado /* may not be chosen: a lock */ };

    explicit ModeloGente(ReglasGente reglas = {}, QObject *parent = nullptr);

    // The directory's people, sorted by stored name (localized, ignoring case, stable); or, with
    // `candidatos`, those people in their order. `excluir`, and whoever a picker may not offer
    // (Persona::elegible: given "Dar de baja"), are never listed.
    void fijarPersonas(const QHash<QString, Persona> &directorio, const std::optional<QList<Persona>> &candidatos,
                       const QSet<QString> &excluir);
    // Filters the rows by `busqueda` (lower-cased; by the rules, trimmed and by job title too).
    void buscar(const QString &busqueda);
    const QString &busqueda() const { return m_busqueda; }

    // The people in order (every one, whatever the search) and the rows shown.
    const QList<Persona> &todas() const { return m_personas; }
    QList<Persona> filas() const;
    bool hayFuente() const { return !m_personas.isEmpty(); }

    // The chosen uids, in the order chosen.
    const QStringList &seleccion() const { return m_seleccion; }
    void fijarSeleccion(const QStringList &uids);
    // Removes the uid's first occurrence, or appends it.
    void alternar(const QString &uid);
    void alternarFila(int fila);
    // The people whose rows show the lock ("lock.fill") at their trailing end.
    void fijarCandados(const QSet<QString> &uids);

    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    bool setData(const QModelIndex &indice, const QVariant &valor, int rol) override;

signals:
    void seleccionCambio();

private:
    ReglasGente m_reglas;
    QList<Persona> m_personas;
    QStringList m_nombres;     // lower-cased stored names, same order
    QStringList m_puestos;     // lower-cased job titles ("" when none)
    QList<int> m_filas;        // indices into m_personas the search leaves
    QString m_busqueda;
    QStringList m_seleccion;
    QSet<QString> m_candados;
};

// Paints a person row: avatar, name (and job title), and at the trailing end "checkmark.circle.fill"
// in the company accent when chosen, else "circle" in the tertiary grey.
class DelegadoGente : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DelegadoGente(ReglasGente reglas, QObject *parent = nullptr);
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    // Takes no event: the row's mark is painted, not a check box, and whoever holds the list
    // switches the person on its click (the base delegate would switch a checkable row on a
    // click on its leading edge as well, so that such a click switched it twice, to no effect).
    bool editorEvent(QEvent *evento, QAbstractItemModel *modelo, const QStyleOptionViewItem &opcion,
                     const QModelIndex &indice) override;
    // The rounded wash behind a selected row (fainter under the pointer); the sheets' other
    // lists of people and chats paint their rows on it too.
    static void pintarFondo(QPainter *p, const QStyleOptionViewItem &opcion);
    // The row's avatar, a disc of `lado` 10 points in from the row's leading edge and centred on
    // it: `datos` with the photo `foto` holds (when it holds one), decorative (the row's text
    // names the person); the photo is asked of the image cache. Returns the disc.
    static QRectF pintarAvatar(QPainter *p, const QRect &fila, int lado, TaDatosAvatar datos, const QVariant &foto);
    // Repaints `lista` when the image cache brings the photo (`rolFoto`) of one of its rows on
    // screen: the rows ask for their photos as they paint, and show them once they arrive.
    static void seguirFotos(QAbstractItemView *lista);

private:
    ReglasGente m_reglas;
};

// The placeholder a sheet's list shows instead of rows: a large symbol, a title and a detail
// (centred, the title and detail texts set by the sheet), hidden or shown by it.
struct VacioLista {
    QWidget *caja;
    class QLabel *titulo;
    class QLabel *detalle;
};
VacioLista vacioLista(const QString &icono, QWidget *padre);

// The search field ("Buscar persona") over the list; a click on a row (or Space / Return on the
// current one) switches that person in or out. Follows the directory live.
class SelectorGente : public QWidget {
    Q_OBJECT
public:
    SelectorGente(const DirectorioStore *dir, QSet<QString> excluir, std::optional<QList<Persona>> candidatos,
                  ReglasGente reglas = {}, QWidget *parent = nullptr);

    ModeloGente *modelo() const { return m_modelo; }
    QLineEdit *campoBusqueda() const { return m_busqueda; }
    QListView *lista() const { return m_lista; }
    // The placeholder over the list ("Sin personas…"), or the empty-search text; hidden otherwise.
    QWidget *vacio() const { return m_vacio; }
    void fijarTextosVacio(const QString &titulo, const QString &detalle, bool porBusqueda);
    // Read the directory again (keeps the search and the choice).
    void releer();
    // Who is never listed (read again at once).
    void fijarExcluir(const QSet<QString> &excluir);

signals:
    void seleccionCambio();
    // A click on a row, or Return in the field on the current row (the row of the filtered list).
    void pulsada(int fila);

private:
    void revisarVacio();
    const DirectorioStore *m_dir;
    QSet<QString> m_excluir;
    std::optional<QList<Persona>> m_candidatos;
    ModeloGente *m_modelo;
    QLineEdit *m_busqueda;
    QListView *m_lista;
    QWidget *m_vacio;
    class QLabel *m_vacioTitulo;
    class QLabel *m_vacioDetalle;
    QString m_tituloVacio;
    QString m_detalleVacio;
    bool m_vacioPorBusqueda = true;
};

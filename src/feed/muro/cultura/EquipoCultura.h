#pragma once
// The culture view's list of today's moods of the team: who answered what, for members whose
// position allows it ("Ver ánimo del equipo"), sorted by mood or by name; a click on a colleague's
// row (or its menu's "Enviar ánimo…") asks for the encouragement sheet. The list is an item view
// over a Qt Core model with a painting delegate; the rows' layout is a pure function of the answer,
// my uid and the width. GUI thread only.
#include "feed/FeedPulsoStore.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QRectF>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

class FeedCabeceraSeccion;
class FeedModelo;
class QLabel;
class QListView;
class QMenu;
class QToolButton;
class TaAutorizacion;
class TaErrorFila;
class TaTarjeta;

// One row of the list, laid out for a width: what it says and where each part goes.
struct FeedDisenoFilaAnimo {
    bool propia = false;          // my own answer: "Tú", no paper plane, no encouragement
    QString nombre;               // "Tú" or the answer's name
    QString emoji, etiqueta;      // the mood's step (the value clamped to 1..10)
    int valor = 0;                // the raw value, which colours the badge
    QString ayuda;                // the row's tooltip
    QString accesible;            // "Tú: Bien"
    QRectF avatar, textoNombre, cara, insignia, avion;
    static constexpr int alto = 44;
};
FeedDisenoFilaAnimo feedDisenoFilaAnimo(const FeedAnimo &a, const QString &miUid, int ancho);

// "Opciones de tu ánimo" / "Opciones de Beto Gil".
QString feedEtiquetaOpcionesAnimo(const FeedAnimo &a, const QString &miUid);

// Today's answers in the order handed over; changed row by row (moved, inserted, removed,
// changed in place), never reset for one change. Qt Core only.
class FeedModeloEquipo : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { rolFoto = Qt::UserRole + 1, rolId };
    using QAbstractListModel::QAbstractListModel;
    void fijar(const QList<FeedAnimo> &lista, const std::function<QString(const QString &)> &foto);
    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    const FeedAnimo &animo(int fila) const { return m_filas.at(fila).animo; }
    void fijarMiUid(const QString &uid) { m_miUid = uid; }

private:
    struct Fila {
        FeedAnimo animo;
        QString foto;
        friend bool operator==(const Fila &, const Fila &) = default;
    };
    QList<Fila> m_filas;
    QString m_miUid;
};

// Paints a row: the avatar, the name, the face, the mood's badge and, on a colleague's row, the
// paper plane (in the brand colour under the pointer); a divider inset 52 above every row but the
// first; the grouped fill behind the row under the pointer.
class FeedDelegadoAnimo : public QStyledItemDelegate {
    Q_OBJECT
public:
    FeedDelegadoAnimo(const QString &miUid, QObject *parent = nullptr);
    void fijarMiUid(const QString &uid) { m_miUid = uid; }
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;

private:
    QString m_miUid;
};

// "Ánimo del equipo hoy": the heading (with the sort menu when allowed), then exactly one of:
// checking the permissions, the locked notice, loading, the error card, nobody yet, the list.
class FeedSeccionEquipo : public QWidget {
    Q_OBJECT
public:
    enum class Estado { comprobando, bloqueado, cargando, error, vacio, lista };
    FeedSeccionEquipo(FeedModelo &m, QWidget *parent = nullptr);
    // The permission gate asked (the detail column's); the app's own unless set.
    void fijarPuerta(TaAutorizacion &puerta);
    void refrescar();
    Estado estado() const { return m_estado; }
    FeedOrdenEquipo orden() const { return m_orden; }
    void ponerOrden(FeedOrdenEquipo o);
    FeedCabeceraSeccion *cabecera() const { return m_cabecera; }
    QToolButton *menuOrden() const { return m_menuOrden; }
    QListView *lista() const { return m_lista; }
    FeedModeloEquipo *modelo() const { return m_modeloEquipo; }
    QLabel *explicacion() const { return m_explicacion; }
    TaErrorFila *error() const;
    // The row's entries ("Enviar ánimo…", "Copiar nombre") for the answer at `fila`.
    void llenarMenuFila(QMenu *menu, int fila);
    // Asks for the encouragement of the answer at `fila`: nothing on my own row.
    void animar(int fila);

signals:
    // A colleague's answer to encourage (the culture view opens the sheet).
    void animarA(const FeedAnimo &animo);

private:
    bool permitido() const;
    FeedModelo &m_modelo;
    QPointer<TaAutorizacion> m_puerta;
    FeedOrdenEquipo m_orden = FeedOrdenEquipo::animo;
    FeedCabeceraSeccion *m_cabecera;
    QToolButton *m_menuOrden = nullptr;
    TaTarjeta *m_comprobando, *m_bloqueado, *m_cargando, *m_error, *m_vacio, *m_tarjetaLista;
    QLabel *m_explicacion;
    QListView *m_lista;
    FeedModeloEquipo *m_modeloEquipo;
    FeedDelegadoAnimo *m_delegado;
    Estado m_estado = Estado::comprobando;
};

#pragma once
// The settings sidebar (the content column while "Ajustes" is chosen): the title "Ajustes" with the
// company's name, the search field "Buscar en Ajustes" (AjustesBuscador), the panes as a QListView with a painting
// delegate (icon square, title, the Espacios invitation counter and the Privacidad badge), the
// no-results line, and the toolbar: "Unirse a una empresa" (the join sheet) and the "Copiar" menu
// (own @, user id, company id, company @, the profile link). The list's selection writes the
// model's pane; the search never does (a pane the filter hides stays selected). GUI thread only.
#include "settings/PanelAjustes.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

class AjustesBuscador;
class AjustesModelo;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QToolButton;
class TaComandosArea;

// The visible panes for the typed search.
class AjustesListaPaneles : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { rolPanel = Qt::UserRole + 1, rolInsignia, rolContador };
    explicit AjustesListaPaneles(AjustesModelo &modelo, QObject *parent = nullptr);
    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &i, int rol) const override;
    void fijarBusqueda(const QString &texto);
    void refrescar();
    const QList<PanelAjustes> &visibles() const { return m_visibles; }
    int filaDe(PanelAjustes p) const { return int(m_visibles.indexOf(p)); }

private:
    AjustesModelo &m_modelo;
    QString m_busqueda;
    QList<PanelAjustes> m_visibles;
};

class AjustesFilaPanel : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override;
    QSize sizeHint(const QStyleOptionViewItem &op, const QModelIndex &i) const override;
};

// The profile link of a handle ("https://<web host>/u/<handle>", the handle trimmed and without
// "@"); empty when there is none.
QString ajustesEnlacePerfil(const QString &handle);

class AjustesContenido : public QWidget {
    Q_OBJECT
public:
    explicit AjustesContenido(AjustesModelo &modelo, QWidget *parent = nullptr);

    QListView *lista() const { return m_lista; }
    QLineEdit *busqueda() const { return m_busqueda; }
    AjustesBuscador *buscador() const { return m_buscador; }
    QLabel *sinResultados() const { return m_sinResultados; }
    QToolButton *botonUnirse() const { return m_unirse; }
    QMenu *menuCopiar() const { return m_menuCopiar; }
    TaComandosArea *comandos() const { return m_comandos; }
    AjustesListaPaneles *paneles() const { return m_paneles; }
    // Opens the join sheet (also the area's New command). A company entered from it at once
    // (not a request waiting for approval) goes to the model's onCambiarEspacio.
    void abrirUnirse();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void refrescar();
    void prepararMenuCopiar();

    AjustesModelo &m_modelo;
    AjustesListaPaneles *m_paneles = nullptr;
    QLabel *m_subtitulo = nullptr;
    AjustesBuscador *m_buscador = nullptr;
    QLineEdit *m_busqueda = nullptr;
    QListView *m_lista = nullptr;
    QLabel *m_sinResultados = nullptr;
    QToolButton *m_unirse = nullptr;
    QToolButton *m_copiar = nullptr;
    QMenu *m_menuCopiar = nullptr;
    TaComandosArea *m_comandos = nullptr;
    bool m_poniendo = false;
    bool m_esperaIngreso = false;   // a join sent from the sheet has not ended yet
};

#pragma once
// The wiki's master column: the chips of the active filters (each clears its own), then the
// skeleton while the store loads, its error with "Reintentar", the empty state, or the article
// list, a multi-selection QListView over ModeloArticulosWiki painted by FilaArticuloDelegado
// (type tile, title with its marks and "Nueva", metadata, preview; white on the selection). The
// right-click menu of one article is the module's article menu; beside the rows it offers "Nuevo
// artículo…"; several rows get none. Delete asks to delete the selected article when the user
// may. A sideways two-finger scroll over a row is its swipe (MenusWiki::deslizar: a full one to
// the right edits it, to the left its trailing actions open beside it). GUI thread only.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/RegistrosEmpresa.h"
#include "company/comun/vistas/ColumnaFilasEmp.h"
#include "company/comun/vistas/DelegadoFilaEmp.h"

#include <QDateTime>
#include <QHash>

#include <functional>
#include <memory>

class WikiModuloEmp;
class MenusWiki;
class QHBoxLayout;
class BarraModuloEmp;
class TaTextoDispuesto;

// The module's articles as it shows them (WikiModuloEmp::articulos).
using ModeloArticulosWiki = ModeloFilasEmp<ArticuloWiki>;

// The painted row's parts for one width (tests read them). Its texts are laid out from bounded
// excerpts (TextoFilaEmp.h, TextosWiki::previa), never from the whole title or body.
// The chip is "Nueva".
struct DisenoFilaArticulo : DisenoFilaEmp {
    std::shared_ptr<const TaTextoDispuesto> tituloDispuesto;
    QRectF metadatos;
    QString metadatosTexto;
    std::shared_ptr<const TaTextoDispuesto> metadatosDispuestos;
    QRectF previa;   // empty when not shown
    QString previaTexto;   // what the layout is handed: at most TextosWiki::kLargoPrevia units
    std::shared_ptr<const TaTextoDispuesto> previaDispuesta;
    static DisenoFilaArticulo de(const ArticuloWiki &a, const std::optional<MiembroDirectorioEmp> &autor, const QRectF &r,
                                 const QDateTime &ahora);
    // The same parts moved by `d` (a kept design painted at another row's place).
    void mover(const QPointF &d);
};

class FilaArticuloDelegado : public DelegadoFilasDeEmp<ArticuloWiki, WikiModuloEmp> {
    Q_OBJECT
public:
    using DelegadoFilasDeEmp::DelegadoFilasDeEmp;
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override;
    QList<MarcaFilaEmp> marcasEn(const QModelIndex &i, const QRect &r) const override { return diseno(i, r).marcas; }
    // The row's design, kept per article for the store's revision, the directory's, the minute
    // (its relative date) and the row's size: a paint, a hover or a scroll back lays nothing out.
    DisenoFilaArticulo diseno(const QModelIndex &i, const QRect &r) const;
    // Designs made since the start (tests).
    int disenosHechos() const { return m_hechos; }

private:
    void pintarRegistro(QPainter &p, const QStyleOptionViewItem &o, const QModelIndex &i, const ArticuloWiki &a,
                        bool sel) const override;
    // What a design depends on: the two stores' revisions, the minute and the row's size.
    struct ClaveDiseno {
        qint64 wiki = -1;
        qint64 directorio = -1;
        qint64 minuto = -1;
        QSize tamano;
        friend bool operator==(const ClaveDiseno &, const ClaveDiseno &) = default;
    };
    struct Guardado {
        ClaveDiseno clave;
        DisenoFilaArticulo diseno;   // at the origin
    };
    mutable QHash<QString, Guardado> m_disenos;
    mutable int m_hechos = 0;
};

class ColumnaWiki : public ColumnaFilasDeEmp<ModeloArticulosWiki, WikiModuloEmp> {
    Q_OBJECT
public:
    ColumnaWiki(WikiModuloEmp &modulo, MenusWiki &menus, QWidget *parent = nullptr);
    // The chip bar (hidden while no filter is set) and its chips.
    QWidget *barraChips() const;
    QList<QWidget *> chips() const;
    TaDeslizarFilasVista *deslizar() const { return deslizamientos(); }

private:
    void refrescar() override;
    void refrescarChips();
    MenusWiki &m_menus;
    BarraModuloEmp *m_barra = nullptr;
    QHBoxLayout *m_filaChips = nullptr;
    QString m_chipsVistos;
};

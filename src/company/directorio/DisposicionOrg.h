#pragma once
// The org chart board's geometry: one 142 × 124 box per active member (and, by area, one per
// area), placed top-down by boss (leaves side by side, a parent centred over its reports, the same
// roots, loops and order as construirArbolOrg) or in blocks by area (the area's box over a grid of
// at most three columns); the connectors with the parent's accent, the board's size, a navigation
// point per box, the notice when nobody has a boss and a signature of the geometry that moves
// whenever a box moves. Computed only when the directory, the catalogue or the view changes;
// everything the board, the exports and the navigation draw or hit-test is read from it.
// GUI thread (the name comparison reads the default locale); the result is a value any thread
// may read.
#include "company/comun/DirectorioEmpresaStore.h"
#include "theme/color/TaColor.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class CatalogoEmpresaStore;

namespace Org {
inline constexpr double kAncho = 142;     // a box
inline constexpr double kAlto = 124;
inline constexpr double kPasoX = 162;     // one slot: a box and 20 between
inline constexpr double kPasoY = 174;     // one level: a box and 50 between
inline constexpr double kMargen = 72;
inline constexpr double kDisco = 68;      // the avatar disc, 6 below the box's top
} // namespace Org

struct NodoLienzoOrg {
    QString id;                                   // the uid, or "__area_" + the area
    std::optional<MiembroDirectorioEmp> miembro;  // none for an area box
    QString area;                                 // the member's as stored; the group's name for an area box
    int nivel = 0;
    double x = 0, y = 0;                          // top-left corner
    QList<int> hijos;                             // indices in DisposicionOrg::nodos, in drawing order
    int totalBajo = 0;                            // by boss every descendant; an area's members

    bool esArea() const { return !miembro.has_value(); }
    QRectF rect() const { return {x, y, Org::kAncho, Org::kAlto}; }
};

struct TrazoOrg {
    QPointF desde;
    QPointF hasta;
    bool recto = false;   // the trunk under a parent with several reports
    TaColor tinta;
    friend bool operator==(const TrazoOrg &, const TrazoOrg &) = default;
};

struct DisposicionOrg {
    QList<NodoLienzoOrg> nodos;   // placement order: each tree (or area block) in pre-order
    QList<TrazoOrg> trazos;       // parent by parent, in the order of nodos
    QHash<QString, QPointF> centros;
    double ancho = 0, alto = 0;
    std::optional<QString> aviso;
    bool esPorArea = false;
    size_t firma = 0;

    // The index in nodos of the box of that id; -1 for none.
    int indiceDe(const QString &id) const { return m_indice.value(id, -1); }
    // The box under a board point (unscaled); -1 over empty board.
    int nodoEn(const QPointF &p) const;

    QHash<QString, int> m_indice;
};

// `forzarPorArea`: the user chose the view by area. `catalogo` (may be none) only colours the
// connectors.
DisposicionOrg calcularDisposicionOrg(const QList<MiembroDirectorioEmp> &miembros, bool forzarPorArea,
                                      const CatalogoEmpresaStore *catalogo);

// The accent of an area: its catalogue colour key, else a palette colour by the name's hash.
TaColor acentoAreaOrg(const QString &area, const CatalogoEmpresaStore *catalogo);
// A person's: his trimmed area's, else his catalogue position's colour (or the key its name
// gives), else a palette colour by the hash of his position (or his name when it is blank).
TaColor acentoOrg(const MiembroDirectorioEmp &m, const CatalogoEmpresaStore *catalogo);

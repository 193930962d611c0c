/*
 * Turns the active members into placed boxes, connectors and lookup tables for the org chart
 * board. Members are handled as indices into one list, ranked once, then grouped by area or by
 * boss; both ways append a parent to nodos before its children. By boss, PorJefe must settle the
 * tree first, because contar and Ubicacion then walk its finished child lists. Both ways share the
 * closing steps: align to the left margin, measure the board, draw the connectors and hash the
 * geometry.
 */
#include "company/directorio/DisposicionOrg.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/resumen/ColoresEmpresa.h"
#include "company/comun/OrdenesEmpresa.h"
#include "model/chats/FuncionesComunes.h"
#include "theme/controles/TaAvatarCirculo.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace {

using namespace Org;

// The cast comes before the remainder, so the index stays inside the palette whatever the sign of
// the hash.
TaColor dePaleta(const QString &t) { return TaColor::deArgb(kTaPaletaUid[size_t(taHashEstable(t)) % kTaPaletaUid.size()]); }

// Everyone's place in chart order, sorted once: sorting siblings by it is the same stable sort
// as comparing them, without a name comparison per pair.
QList<int> rangos(const QList<const MiembroDirectorioEmp *> &activos)
{
    // orden lists members by place; rango is its inverse, the place of each member. An orden of
    // {2, 0, 1} gives a rango of {1, 2, 0}.
    QList<int> orden(activos.size());
    std::iota(orden.begin(), orden.end(), 0);
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) { return OrdenesEmp::ordenOrgMenor(activos[a], activos[b]); });
    QList<int> rango(activos.size());
    for (int i = 0; i < orden.size(); ++i)
        rango[orden[i]] = i;
    return rango;
}

// Grows the trees by boss. hijos comes in holding every direct report and is cut down by bajar to
// the ones really hung there; the other lists fill up across all the roots' walks.
struct PorJefe {
    const QList<const MiembroDirectorioEmp *> &activos;
    const QList<int> &rango;
    QList<QList<int>> hijos;   // per member index
    // Members already placed, as a root or under a boss. Nobody enters twice, which is what ends a
    // reporting loop.
    QSet<int> puestos;
    QList<int> preorden;
    QList<int> nivel;

    // The caller must have put n in puestos already. Recursion goes as deep as the chain of
    // bosses.
    void bajar(int n, int lv)
    {
        nivel[n] = lv;
        preorden.append(n);
        QList<int> quedan;
        // If A and B report to each other and A is the root, B hangs under A, and A is then
        // skipped among B's reports.
        for (int h : std::as_const(hijos[n]))
            if (!puestos.contains(h)) {
                puestos.insert(h);
                quedan.append(h);
            }
        std::stable_sort(quedan.begin(), quedan.end(), [&](int a, int b) { return rango[a] < rango[b]; });
        // The trimmed list replaces the original because contar follows hijos with no check of its
        // own and would never return on a loop.
        hijos[n] = quedan;
        for (int h : std::as_const(quedan))
            bajar(h, lv + 1);
    }
};

// Each report adds itself and all below it: a boss with two reports, one of whom has three of his
// own, gets (0 + 1) + (3 + 1) = 5.
int contar(QList<NodoLienzoOrg> &nodos, int n)
{
    int t = 0;
    for (int h : std::as_const(nodos[n].hijos))
        t += contar(nodos, h) + 1;
    nodos[n].totalBajo = t;
    return t;
}

// Gives coordinates to the trees one after another. c is the next free slot, counted in leaves and
// shared by all the roots so that trees don't overlap.
struct Ubicacion {
    QList<NodoLienzoOrg> &nodos;
    double c = 0;
    QSet<int> puestos;

    // Returns the box's centre x, which the parent needs, so children are placed first. A parent
    // sits midway between its first and last child: leaves at x 72 and 234 have centres 143 and
    // 305, so the parent's centre is 224 and its x 153.
    double ubicar(int i)
    {
        NodoLienzoOrg &n = nodos[i];
        if (puestos.contains(i))
            return n.x + kAncho / 2;
        puestos.insert(i);
        n.y = n.nivel * kPasoY + kMargen;
        if (n.hijos.isEmpty()) {
            n.x = kPasoX * c + kMargen;
            c += 1;
        } else {
            double primero = 0, ultimo = 0;
            for (int k = 0; k < n.hijos.size(); ++k) {
                const double centro = ubicar(nodos[i].hijos[k]);
                if (k == 0)
                    primero = centro;
                ultimo = centro;
            }
            nodos[i].x = (primero + ultimo) / 2 - kAncho / 2;
        }
        return nodos[i].x + kAncho / 2;
    }
};

} // namespace

int DisposicionOrg::nodoEn(const QPointF &p) const
{
    // The boxes never overlap: the first one holding the point is the one.
    for (int i = 0; i < nodos.size(); ++i)
        if (nodos[i].rect().contains(p))
            return i;
    return -1;
}

TaColor acentoAreaOrg(const QString &area, const CatalogoEmpresaStore *catalogo)
{
    // Names must match exactly. The first item with the name decides: if it has no colour key, the
    // palette is used and later items are not tried.
    if (catalogo)
        for (const ItemCatalogoEmp &it : catalogo->catalogos().rico(QStringLiteral("areas")))
            if (it.nombre == area) {
                if (!it.colorClave.isEmpty())
                    return colorCatalogoDeClave(it.colorClave);
                break;
            }
    return dePaleta(area);
}

TaColor acentoOrg(const MiembroDirectorioEmp &m, const CatalogoEmpresaStore *catalogo)
{
    if (const QString a = taSinBlancosNiTabs(m.area); !a.isEmpty())
        return acentoAreaOrg(a, catalogo);
    // The position is found by its id, not by its text. Once found it settles the colour, so the
    // palette below is for members without a catalogue position.
    if (catalogo)
        if (const std::optional<PuestoEmpresa> p = catalogo->por(m.puestoId))
            return colorCatalogoDeClave(p->colorClave.isEmpty() ? colorFallbackPorNombreEmp(p->nombre) : p->colorClave);
    const QString puesto = taSinBlancosNiTabs(m.puesto);
    return dePaleta(puesto.isEmpty() ? m.nombre : puesto);
}

// The pointers in activos are used only during the call; each box takes its own copy of the
// member, so the result does not depend on the list passed in.
DisposicionOrg calcularDisposicionOrg(const QList<MiembroDirectorioEmp> &miembros, bool forzarPorArea,
                                      const CatalogoEmpresaStore *catalogo)
{
    DisposicionOrg d;
    QList<const MiembroDirectorioEmp *> activos;
    for (const MiembroDirectorioEmp &m : miembros)
        if (m.activo)
            activos.append(&m);
    // With nobody active the result stays empty, with zero size and no notice. The closing steps
    // rely on this, since they read the first box.
    if (activos.isEmpty())
        return d;
    QHash<QString, int> indice;
    indice.reserve(activos.size());
    // Blank ids are left out so they can't be found as a boss. If an id is repeated, the last
    // member holding it is the one others report to.
    for (int i = 0; i < activos.size(); ++i)
        if (!activos[i]->id.isEmpty())
            indice.insert(activos[i]->id, i);
    // Gives -1 for no boss, for oneself and for a boss who isn't among the active members, so the
    // reports of a deactivated boss become roots.
    const auto jefeDe = [&](int i) {
        const MiembroDirectorioEmp &m = *activos[i];
        if (m.reportaA.isEmpty() || m.reportaA == m.id)
            return -1;
        return indice.value(m.reportaA, -1);
    };
    bool alguienConJefe = false;
    for (int i = 0; i < activos.size() && !alguienConJefe; ++i)
        alguienConJefe = jefeDe(i) >= 0;
    // The notice depends on the missing bosses, not on the view: choosing the view by area while
    // bosses exist shows none.
    d.esPorArea = forzarPorArea || !alguienConJefe;
    if (!alguienConJefe)
        d.aviso = QStringLiteral("Nadie tiene jefe asignado todavía: se muestra por área. Asigna «Reporta a» desde Asignar puesto para armar el árbol.");
    const QList<int> rango = rangos(activos);

    QList<int> raices;
    if (d.esPorArea) {
        // The hash has no order, so nombres keeps each group name once for sorting. Blank areas
        // share one group, together with anyone whose area is literally "Sin área".
        QHash<QString, QList<int>> grupos;
        QStringList nombres;
        for (int i = 0; i < activos.size(); ++i) {
            QString g = taSinBlancosNiTabs(activos[i]->area);
            if (g.isEmpty())
                g = QStringLiteral("Sin área");
            auto it = grupos.find(g);
            if (it == grupos.end()) {
                nombres.append(g);
                it = grupos.insert(g, {});
            }
            it->append(i);
        }
        std::sort(nombres.begin(), nombres.end(), [](const QString &a, const QString &b) { return OrdenesEmp::plano(a, b) < 0; });
        for (const QString &g : std::as_const(nombres)) {
            NodoLienzoOrg area;
            area.id = QStringLiteral("__area_") + g;
            area.area = g;
            raices.append(d.nodos.size());
            d.nodos.append(area);
            // An index, not a reference: appending the members below may move the whole list in
            // memory.
            const int ia = d.nodos.size() - 1;
            QList<int> suyos = grupos.value(g);
            std::stable_sort(suyos.begin(), suyos.end(), [&](int a, int b) { return rango[a] < rango[b]; });
            for (int i : std::as_const(suyos)) {
                NodoLienzoOrg p;
                p.id = activos[i]->id;
                p.miembro = *activos[i];
                p.area = activos[i]->area;
                p.nivel = 1;
                d.nodos[ia].hijos.append(d.nodos.size());
                d.nodos.append(std::move(p));
            }
            d.nodos[ia].totalBajo = int(suyos.size());
        }
        // c is the left slot of the current block. With five members there are three columns, so
        // in the first block the fifth (j = 4) lands in column 1, row 1: x = 162 + 72 = 234, y = 2
        // × 174 + 72 = 420.
        double c = 0;
        for (int ia : std::as_const(raices)) {
            NodoLienzoOrg &a = d.nodos[ia];
            const int k = int(a.hijos.size());
            const int cols = k <= 1 ? 1 : (k == 2 ? 2 : 3);
            for (int j = 0; j < k; ++j) {
                NodoLienzoOrg &p = d.nodos[a.hijos[j]];
                p.x = (c + j % cols) * kPasoX + kMargen;
                p.y = (j / cols + 1) * kPasoY + kMargen;
            }
            // Centres the area's box over its columns: one slot to the right for three columns,
            // half a slot for two. The next block starts half a slot after this one ends.
            a.x = c * kPasoX + kMargen + (cols - 1) * kPasoX * 0.5;
            a.y = kMargen;
            c += cols + 0.5;
        }
    } else {
        PorJefe pj{activos, rango, QList<QList<int>>(activos.size()), {}, {}, QList<int>(activos.size(), 0)};
        QList<int> candidatas;
        for (int i = 0; i < activos.size(); ++i) {
            const int j = jefeDe(i);
            if (j >= 0)
                pj.hijos[j].append(i);
            else
                candidatas.append(i);
        }
        const auto porRango = [&](int a, int b) { return rango[a] < rango[b]; };
        std::stable_sort(candidatas.begin(), candidatas.end(), porRango);
        QList<int> raicesMiembro;
        const auto arrancar = [&](int i) {
            if (pj.puestos.contains(i))
                return;
            pj.puestos.insert(i);
            raicesMiembro.append(i);
            pj.bajar(i, 0);
        };
        // Members without a boss start first, so that whoever can be reached from a real root
        // hangs there before loops are broken.
        for (int i : std::as_const(candidatas))
            arrancar(i);
        // The first by rank among those left becomes a root at level 0 and takes along whoever is
        // still free below him. Someone hanging from a loop may rank ahead of its members and so
        // start a tree of his own.
        if (pj.puestos.size() < activos.size()) {   // reporting loops, and whoever hangs from them
            QList<int> todos(activos.size());
            std::iota(todos.begin(), todos.end(), 0);
            std::stable_sort(todos.begin(), todos.end(), porRango);
            for (int i : std::as_const(todos))
                arrancar(i);
        }
        // Translates member indices into box indices, which follow the pre-order. Everybody has
        // been placed by now, so no -1 is left to be read.
        QList<int> aNodo(activos.size(), -1);
        for (int k = 0; k < pj.preorden.size(); ++k)
            aNodo[pj.preorden[k]] = k;
        d.nodos.reserve(pj.preorden.size());
        for (int i : std::as_const(pj.preorden)) {
            NodoLienzoOrg p;
            p.id = activos[i]->id;
            p.miembro = *activos[i];
            p.area = activos[i]->area;
            p.nivel = pj.nivel[i];
            for (int h : std::as_const(pj.hijos[i]))
                p.hijos.append(aNodo[h]);
            d.nodos.append(std::move(p));
        }
        for (int r : std::as_const(raicesMiembro))
            raices.append(aNodo[r]);
        for (int r : std::as_const(raices))
            contar(d.nodos, r);
        Ubicacion u{d.nodos};
        // After each tree c stands just past its last leaf; the extra 0.6 of a slot sets the trees
        // apart.
        for (int r : std::as_const(raices)) {
            u.ubicar(r);
            u.c += 0.6;
        }
    }

    // Brings the leftmost box to the margin. Sizes, navigation points and connectors are taken
    // after the shift, so they agree with the final x.
    double minX = d.nodos.first().x;
    for (const NodoLienzoOrg &n : std::as_const(d.nodos))
        minX = std::min(minX, n.x);
    const double dx = kMargen - minX;
    double maxX = 0, maxY = 0;
    d.centros.reserve(d.nodos.size());
    d.m_indice.reserve(d.nodos.size());
    for (int i = 0; i < d.nodos.size(); ++i) {
        NodoLienzoOrg &n = d.nodos[i];
        n.x += dx;
        maxX = std::max(maxX, n.x + kAncho);
        maxY = std::max(maxY, n.y + kAlto);
        // The centre of the avatar disc: a box at (72, 72) gives (143, 112). For a repeated id the
        // last box wins in both tables.
        d.centros.insert(n.id, QPointF(n.x + kAncho / 2, n.y + 6 + kDisco / 2));
        d.m_indice.insert(n.id, i);
    }
    d.ancho = maxX + kMargen;
    d.alto = maxY + kMargen;

    for (const NodoLienzoOrg &n : std::as_const(d.nodos)) {
        if (n.hijos.isEmpty())
            continue;
        QList<int> unidos = n.hijos;
        // Only the top row of an area's grid is joined to its box; five members get three
        // connectors. The half-unit tolerance avoids comparing doubles for equality.
        if (n.esArea()) {
            double minY = d.nodos[unidos.first()].y;
            for (int h : std::as_const(unidos))
                minY = std::min(minY, d.nodos[h].y);
            unidos.removeIf([&](int h) { return std::abs(d.nodos[h].y - minY) > 0.5; });
        }
        const TaColor tinta = n.esArea() ? acentoAreaOrg(n.area, catalogo) : acentoOrg(*n.miembro, catalogo);
        const QPointF p(n.x + kAncho / 2, n.y + kAlto);
        const auto ancla = [&](int h) { return QPointF(d.nodos[h].x + kAncho / 2, d.nodos[h].y + 6); };
        if (unidos.size() == 1) {
            d.trazos.append({p, ancla(unidos.first()), false, tinta});
            continue;
        }
        double minAncla = ancla(unidos.first()).y();
        for (int h : std::as_const(unidos))
            minAncla = std::min(minAncla, ancla(h).y());
        // The trunk ends 45 % of the way down to the highest anchor: a parent at y 72 ends at 196,
        // its reports' anchors are at 252, so the fork is at 221.2.
        const QPointF rama(p.x(), p.y() + (minAncla - p.y()) * 0.45);
        d.trazos.append({p, rama, true, tinta});
        for (int h : std::as_const(unidos))
            d.trazos.append({rama, ancla(h), false, tinta});
    }

    // Each hash seeds the next, so order counts too. Adding 0.0 turns a negative zero into a plain
    // one. Names and colours are not part of it.
    size_t h = qHash(d.ancho + 0.0);
    h = qHash(d.alto + 0.0, h);
    for (const NodoLienzoOrg &n : std::as_const(d.nodos)) {
        h = qHash(n.id, h);
        h = qHash(n.x + 0.0, h);
        h = qHash(n.y + 0.0, h);
    }
    d.firma = h;
    return d;
}

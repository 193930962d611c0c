// The org chart board's geometry from the members: where each box goes by boss and by area, the
// connectors and their trunks, the board's size and navigation points, the notice when nobody has
// a boss, the accents, and a signature that follows every box.
#include "company/directorio/DisposicionOrg.h"

#include "company/directorio/ArbolOrg.h"
#include "company/resumen/ColoresEmpresa.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/catalogo/CatalogoEmpresaStore.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "model/chats/FuncionesComunes.h"

#include <gtest/gtest.h>

namespace {

// The name is the id in capitals, so sorting by name follows the ids and the expected positions
// can be read from them. An empty boss or area means none.
MiembroDirectorioEmp m(const char *id, const char *jefe = "", const char *area = "", std::optional<int> nivel = std::nullopt,
                       bool activo = true)
{
    MiembroDirectorioEmp r;
    r.id = id;
    r.nombre = QString::fromLatin1(id).toUpper();
    r.reportaA = jefe;
    r.area = QString::fromUtf8(area);
    r.nivel = nivel;
    r.activo = activo;
    return r;
}

// "id@x,y" for every box in placement order.
QString cajas(const DisposicionOrg &d)
{
    // The numbers go through QString::arg with its default six significant digits, which is why
    // 331.2 appears as written in the tables and not with a rounding tail.
    QStringList out;
    for (const NodoLienzoOrg &n : d.nodos)
        out << QStringLiteral("%1@%2,%3").arg(n.id).arg(n.x).arg(n.y);
    return out.join(QLatin1Char(' '));
}

// "x,y>x,y" per segment, a trunk marked "|".
QString trazos(const DisposicionOrg &d)
{
    QStringList out;
    for (const TrazoOrg &t : d.trazos)
        out << QStringLiteral("%1%2,%3>%4,%5")
                   .arg(t.recto ? QStringLiteral("|") : QString())
                   .arg(t.desde.x())
                   .arg(t.desde.y())
                   .arg(t.hasta.x())
                   .arg(t.hasta.y());
    return out.join(QLatin1Char(' '));
}

const QString kAvisoArea = QString::fromUtf8(
    "Nadie tiene jefe asignado todavía: se muestra por área. Asigna «Reporta a» desde Asignar puesto para armar el árbol.");

} // namespace

TEST(DisposicionOrg, CajasTrazosYTamano)
{
    // Boxes in a row start 162 apart and rows 174 apart, from a margin of 72. A parent is centred
    // over its children: with two at 72 and 234 it sits at 153.
    const struct {
        const char *caso;
        // Siblings and roots are placed by order, not as delivered: "b" and "a" come out as a, b.
        // With two people reporting to each other, one link is cut and x becomes the root. Someone
        // whose boss is inactive becomes a root as well.
        QList<MiembroDirectorioEmp> miembros;
        // False still gives the area view when nobody has a boss, and being one's own boss counts
        // as having none.
        bool porArea;
        // Area groups are ordered by character code, the group without an area included: "Sin
        // área", "Ventas", "ventas", "Áreas". Names are trimmed first, so " Ventas\t" joins
        // "Ventas" while "ventas" stays apart.
        const char *cajas;
        // One child gets a single straight segment. Several get a trunk down to 221.2 and from
        // there one segment each, ending at the child's centre: a box at 72 is reached at 143. In
        // an area, the second row gets none.
        const char *trazos;
        // The far edge of the last box plus the margin: 396 + 142 + 72 = 610 across and 246 + 124
        // + 72 = 442 down. An empty board is 0 by 0.
        double ancho, alto;
        bool esPorArea, aviso;
    } casos[] = {
        {"nadie", {m("a", "", "", {}, false)}, false, "", "", 0, 0, false, false},
        {"tres sin jefe ni área: por área con el aviso",
         {m("a"), m("b"), m("c")}, false,
         "__area_Sin área@234,72 a@72,246 b@234,246 c@396,246",
         "|305,196>305,221.2 305,221.2>143,252 305,221.2>305,252 305,221.2>467,252", 610, 442, true, true},
        {"solo jefes de sí mismos", {m("a", "a"), m("b", "b")}, false,
         "__area_Sin área@153,72 a@72,246 b@234,246", "|224,196>224,221.2 224,221.2>143,252 224,221.2>305,252", 448, 442, true, true},
        {"una raíz con dos", {m("r"), m("b", "r"), m("a", "r")}, false,
         "r@153,72 a@72,246 b@234,246", "|224,196>224,221.2 224,221.2>143,252 224,221.2>305,252", 448, 442, false, false},
        {"una raíz con uno y otra sola", {m("r1", "", "", 1), m("h", "r1"), m("r2", "", "", 2)}, false,
         "r1@72,72 h@72,246 r2@331.2,72", "143,196>143,252", 545.2, 442, false, false},
        {"por área pedido aunque haya jefes", {m("r", "", "Ventas"), m("a", "r", "Ventas")}, true,
         "__area_Ventas@153,72 a@72,246 r@234,246", "|224,196>224,221.2 224,221.2>143,252 224,221.2>305,252", 448, 442, true, false},
        {"un área de cuatro: tres arriba, uno abajo, solo la primera fila unida",
         {m("a", "", "V"), m("b", "", "V"), m("c", "", "V"), m("d", "", "V"), m("e", "", "W")}, false,
         "__area_V@234,72 a@72,246 b@234,246 c@396,246 d@72,420 __area_W@639,72 e@639,246",
         "|305,196>305,221.2 305,221.2>143,252 305,221.2>305,252 305,221.2>467,252 710,196>710,252", 853, 616, true, true},
        {"grupos por código: mayúsculas, minúsculas, acento; área de espacios sin área; bordes recortados",
         {m("a", "", "ventas"), m("b", "", "Ventas"), m("c", "", "Áreas"), m("d", "", "   "), m("e", "", " Ventas\t")}, false,
         "__area_Sin área@72,72 d@72,246 __area_Ventas@396,72 b@315,246 e@477,246 __area_ventas@720,72 a@720,246 "
         "__area_Áreas@963,72 c@963,246",
         "143,196>143,252 |467,196>467,221.2 467,221.2>386,252 467,221.2>548,252 791,196>791,252 1034,196>1034,252", 1177,
         442, true, true},
        {"dos que se reportan entre sí", {m("y", "x"), m("x", "y")}, false, "x@72,72 y@72,246", "143,196>143,252", 286, 442,
         false, false},
        {"un jefe dado de baja: raíz, y él sin caja", {m("j", "", "", {}, false), m("a", "j"), m("b", "a")}, false,
         "a@72,72 b@72,246", "143,196>143,252", 286, 442, false, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const DisposicionOrg d = calcularDisposicionOrg(c.miembros, c.porArea, nullptr);
        EXPECT_EQ(cajas(d), QString::fromUtf8(c.cajas));
        EXPECT_EQ(trazos(d), QString::fromUtf8(c.trazos));
        // Some widths, such as 545.2, have no exact binary form, so the comparison allows a few
        // units in the last place.
        EXPECT_DOUBLE_EQ(d.ancho, c.ancho);
        EXPECT_DOUBLE_EQ(d.alto, c.alto);
        EXPECT_EQ(d.esPorArea, c.esPorArea);
        EXPECT_EQ(d.aviso.has_value(), c.aviso);
        if (c.aviso) {
            EXPECT_EQ(*d.aviso, kAvisoArea);
        }
        // The area headings are boxes too and need their point. It is 71 to the right of the box's
        // left edge, the same x the connectors use, and 40 below its top.
        for (const NodoLienzoOrg &n : d.nodos)
            EXPECT_EQ(d.centros.value(n.id), QPointF(n.x + 71, n.y + 40)) << n.id.toStdString();
    }
}

TEST(DisposicionOrg, MismosPadresQueElArbolYCuentas)
{
    // A loop with someone below it, beside a tree: the board's parents are the tree's.
    const QList<MiembroDirectorioEmp> gente{m("r"), m("s", "r"), m("t", "s"), m("u", "r"), m("x", "y"), m("y", "x"), m("c", "x", "", 0)};
    const DisposicionOrg d = calcularDisposicionOrg(gente, false, nullptr);
    // Child to parent, from two different shapes: the board keeps children as indices into nodos,
    // the tree as nested nodes. Roots have no entry, so equal maps also mean that both cut the x
    // and y loop at the same place.
    QHash<QString, QString> padreCaja, padreArbol;
    for (const NodoLienzoOrg &n : d.nodos)
        for (int h : n.hijos)
            padreCaja.insert(d.nodos[h].id, n.id);
    // A lambda cannot call itself by name through auto, so it is stored in a std::function and
    // captured by reference.
    std::function<void(const NodoOrg &)> recorrer = [&](const NodoOrg &n) {
        for (const NodoOrg &h : n.hijos) {
            padreArbol.insert(h.id, n.id);
            recorrer(h);
        }
    };
    // The loop binds to a member of the temporary tree, which keeps the whole tree alive until the
    // loop ends.
    for (const NodoOrg &r : construirArbolOrg(gente).raices)
        recorrer(r);
    EXPECT_EQ(padreCaja, padreArbol);
    // There are bosses here, so no area headings are added and the boxes match the people one to
    // one.
    EXPECT_EQ(d.nodos.size(), gente.size()) << "everyone once";
    // Counts everyone below, not just direct reports: s and u, plus t under s.
    EXPECT_EQ(d.nodos[d.indiceDe("r")].totalBajo, 3);
    EXPECT_EQ(d.nodos[d.indiceDe("t")].totalBajo, 0);
    // No two boxes overlap, and a click finds the box under it.
    for (int i = 0; i < d.nodos.size(); ++i) {
        for (int j = i + 1; j < d.nodos.size(); ++j)
            EXPECT_FALSE(d.nodos[i].rect().intersects(d.nodos[j].rect())) << d.nodos[i].id.toStdString() << d.nodos[j].id.toStdString();
        // One unit inside the corner, because the corner itself lies on the edge of the box.
        EXPECT_EQ(d.nodoEn(d.nodos[i].rect().bottomRight() - QPointF(1, 1)), i);
    }
    // Inside the margin, where no box can be: the first starts at 72.
    EXPECT_EQ(d.nodoEn(QPointF(10, 10)), -1);
}

TEST(DisposicionOrg, LaFirmaSigueALaGeometria)
{
    const QList<MiembroDirectorioEmp> base{m("r"), m("a", "r"), m("b", "r")};
    const size_t f = calcularDisposicionOrg(base, false, nullptr).firma;
    EXPECT_EQ(calcularDisposicionOrg(base, false, nullptr).firma, f);
    // No boxes, so nothing is mixed into the signature and it stays 0.
    EXPECT_EQ(calcularDisposicionOrg({}, false, nullptr).firma, 0u);
    QList<MiembroDirectorioEmp> otroJefe = base;
    // b moves from r to a, which turns two siblings into a chain of three.
    otroJefe[2].reportaA = "a";
    QList<MiembroDirectorioEmp> otroNombre = base;
    // The id changes but the name stays "A", so the box does not move: the signature must cover
    // who is in a box as well as where it is.
    otroNombre[1].id = "z";
    EXPECT_NE(calcularDisposicionOrg(otroJefe, false, nullptr).firma, f);
    EXPECT_NE(calcularDisposicionOrg(otroNombre, false, nullptr).firma, f);
    EXPECT_NE(calcularDisposicionOrg(base, true, nullptr).firma, f);
    // Nobody with a boss: both views are the same board.
    const QList<MiembroDirectorioEmp> sueltos{m("a"), m("b")};
    // Without bosses the tree view falls back to areas, so asking for either one gives equal
    // signatures.
    EXPECT_EQ(calcularDisposicionOrg(sueltos, false, nullptr).firma, calcularDisposicionOrg(sueltos, true, nullptr).firma);
}

TEST(DisposicionOrg, AcentosDeAreaYPuesto)
{
    // Declared in order of dependence: the database uses the in-memory server through its
    // transport and the catalogue uses the database, so destruction runs the other way.
    db::ServidorMemoria servidor;
    db::Database base(std::make_unique<db::TransporteMemoria>(servidor));
    CatalogoEmpresaStore cat(base);
    PuestoEmpresa sinColor;
    sinColor.id = "p1";
    sinColor.nombre = "Cajero";
    // Copied with its name, so both positions are called "Cajero" and differ only in id and
    // colour.
    PuestoEmpresa conColor = sinColor;
    conColor.id = "p2";
    conColor.colorClave = "rojo";
    cat.aplicarPuestos({sinColor, conColor}, {});
    // "Ventas" has a colour and "Caja" has none, which covers both outcomes for an area.
    cat.aplicarCatalogos(db::Value::map({{"areasRico", db::Value::array({db::Value::map({{"nombre", "Ventas"}, {"color", "verde"}}),
                                                                    db::Value::map({{"nombre", "Caja"}})})}}));
    const auto persona = [](const char *area, const char *puestoId, const char *puesto, const char *nombre) {
        MiembroDirectorioEmp r;
        r.area = QString::fromUtf8(area);
        r.puestoId = puestoId;
        r.puesto = QString::fromUtf8(puesto);
        r.nombre = QString::fromUtf8(nombre);
        return r;
    };
    // The cast to size_t comes before the modulo, so the index stays between 0 and 7 even for a
    // negative hash.
    const auto paleta = [](const char *t) { return TaColor::deArgb(kTaPaletaUid[size_t(taHashEstable(QString::fromUtf8(t))) % 8]); };
    // The area decides first, then the position in the catalogue, then the position's text, then
    // the name. An area without a colour does not fall through: "Caja\t" gets the palette colour
    // of "Caja" although p2 is red. A position without a colour uses the one derived from its
    // catalogue name. Blank texts count as missing, and an id the catalogue does not hold falls
    // back to the trimmed text, "Chofer".
    const struct {
        const char *caso;
        MiembroDirectorioEmp miembro;
        TaColor esperado;
    } casos[] = {
        {"un área con su color", persona(" Ventas ", "p2", "", "Ana"), colorCatalogoDeClave("verde")},
        {"un área sin color: por su nombre recortado", persona("Caja\t", "p2", "", "Ana"), paleta("Caja")},
        {"sin área, un puesto con color", persona("", "p2", "", "Ana"), colorCatalogoDeClave("rojo")},
        {"sin área, un puesto sin color: el de su nombre", persona("", "p1", "", "Ana"),
         colorCatalogoDeClave(colorFallbackPorNombreEmp("Cajero"))},
        {"nada del catálogo: por el texto del puesto", persona("", "ido", " Chofer ", "Ana"), paleta("Chofer")},
        {"ni puesto: por el nombre", persona("  ", "", "  ", "Ana"), paleta("Ana")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(acentoOrg(c.miembro, &cat), c.esperado);
    }
}

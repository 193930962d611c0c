/*
 * Turns the catalogue module's positions or values into plain rows, then paints them. The two row
 * builders work out the texts, colours and counts up front, so the delegate paints from the
 * finished row and does not go back to the module. Painting, height and tooltip have to agree:
 * whether the second line is empty sets both the row's height and where the name sits, and one
 * function places the people badge for the painter and for the tooltip's area.
 */
#include "company/catalogo/vistas/ListasCatalogo.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/resumen/ColoresEmpresa.h"
#include "company/catalogo/CatalogosModuloEmp.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaIconoCuadro.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kTile = 30;
TaColor grisBadge() { return taDinamico(0xFF98989D, 0xFF8E8E93); }
TaColor grisLinea() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }
TaColor naranja() { return taDinamico(0xFFFF9230, 0xFFFF8D28); }

// A stored key wins; an empty one is replaced by a key worked out from the name, so a row without
// a chosen colour still gets one.
TaColor colorDe(const QString &clave, const QString &nombre)
{
    return colorCatalogoDeClave(clave.isEmpty() ? colorFallbackPorNombreEmp(nombre) : clave);
}

QString estructura(const PuestoEmpresa &p)
{
    // Empty parts are dropped before joining, so no separator is left hanging: area "Ventas", no
    // department and branch "Norte" give "Ventas · Norte". With all three empty the result is
    // empty, which makes the row a single-line one.
    QStringList partes;
    for (const QString &s : {p.area, p.departamento, p.sucursal})
        if (!s.isEmpty())
            partes.append(s);
    return partes.join(QStringLiteral(" · "));
}

// A tinted capsule with its text, at `x` (its left edge) centred on `centroY`; its width.
qreal capsula(QPainter &p, qreal x, qreal centroY, const QString &texto, const QColor &tinta, const QFont &fuente)
{
    p.setFont(fuente);
    // The 12 is 6 of padding on each side. paint() adds the same 12 when it reserves room for the
    // pills, so the two must change together.
    const qreal w = QFontMetricsF(fuente).horizontalAdvance(texto) + 12;
    const QRectF r(x, centroY - 8, w, 16);
    QColor fondo = tinta;
    // Only the copy is made translucent; the text below is drawn with the tint as it was given.
    fondo.setAlphaF(0.16);
    QPainterPath camino;
    camino.addRoundedRect(r, 8, 8);
    p.fillPath(camino, fondo);
    p.setPen(tinta);
    p.drawText(r, Qt::AlignCenter, texto);
    return w;
}

} // namespace

ModeloListaCatalogo::ModeloListaCatalogo(QObject *parent)
    : ModeloFilasEmp<FilaCatalogo>([](const FilaCatalogo &f) { return f.clave; }, parent)
{
}

QList<ModeloListaCatalogo::Fila> ModeloListaCatalogo::filasPuestos(CatalogosModuloEmp &m)
{
    QList<Fila> r;
    for (const PuestoEmpresa &p : m.puestos()) {
        Fila f;
        f.clave = p.id;
        f.nombre = p.nombre;
        f.linea = estructura(p);
        f.icono = iconoCatalogoDeClave(p.iconoClave.isEmpty() ? QStringLiteral("maletin") : p.iconoClave);
        f.color = colorDe(p.colorClave, p.nombre);
        f.nivel = p.nivel;
        f.personas = m.cuantosPuesto(p);
        // Taken from the same count the badge shows, so the "Vacante" pill and a badge of 0 go
        // together.
        f.vacante = f.personas == 0;
        f.ayudaPersonas = QString::number(f.personas) + QStringLiteral(" persona(s) con este puesto");
        r.append(f);
    }
    return r;
}

QList<ModeloListaCatalogo::Fila> ModeloListaCatalogo::filasValores(CatalogosModuloEmp &m)
{
    QList<Fila> r;
    const QString campo = PestanasCatalogo::campo(m.pestana());
    for (const ItemCatalogoEmp &i : m.items()) {
        Fila f;
        f.clave = i.nombre;
        f.nombre = i.nombre;
        // The profile-only warning takes precedence over the hours: a value outside the catalogue
        // is not asked for a summary. A catalogued value with no summary keeps an empty line and
        // so a single-line row.
        if (!m.enCatalogo(i.nombre)) {
            f.linea = QStringLiteral("Solo en perfiles · no está en el catálogo");
            f.aviso = true;
        } else if (const auto resumen = HorariosCatalogo::resumen(m.catalogo().catalogos(), m.pestana(), i)) {
            f.linea = *resumen;
        }
        f.icono = i.icono(campo);
        f.color = colorDe(i.colorClave, i.nombre);
        f.personas = m.cuantos(i.nombre);
        f.ayudaPersonas = QString::number(f.personas) + QStringLiteral(" persona(s) con este valor");
        r.append(f);
    }
    return r;
}

QList<FilaCatalogo> ModeloListaCatalogo::filas() const
{
    QList<FilaCatalogo> r;
    // The index stays below rowCount(), which is why the row is dereferenced here without the null
    // test that data() makes.
    for (int i = 0; i < rowCount(); ++i)
        r.append(*fila(i));
    return r;
}

QVariant ModeloListaCatalogo::data(const QModelIndex &index, int role) const
{
    const Fila *fila = this->fila(index.row());
    // An invalid index, or a row number with no row behind it, answers with an empty QVariant.
    if (!index.isValid() || !fila)
        return {};
    const Fila &f = *fila;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return f.nombre;
    case RolClave: return f.clave;
    case RolLinea: return f.linea;
    case RolPersonas: return f.personas;
    default: return {};
    }
}

QRectF DelegadoFilaCatalogo::rectBadge(const QRect &fila, int personas)
{
    const QFont fb = taFuente(TaEstilo::leyenda1);
    // The floor of 22 keeps short counts from giving a narrow badge: digits 7 wide need 7 + 12 =
    // 19 and get 22, digits 20 wide get 32. The right edge is fixed, so a wider badge grows to the
    // left and takes room from the name.
    const qreal w = std::max<qreal>(22, QFontMetricsF(fb).horizontalAdvance(QString::number(personas)) + 12);
    return QRectF(fila.right() - 12 - w, fila.center().y() - 9, w, 18);
}

void DelegadoFilaCatalogo::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &index) const
{
    // The index must come straight from a ModeloListaCatalogo. With a proxy model in between the
    // cast gives null and the row is left unpainted.
    const auto *modelo = qobject_cast<const ModeloListaCatalogo *>(index.model());
    const FilaCatalogo *fila = modelo ? modelo->fila(index.row()) : nullptr;
    if (!fila)
        return;
    const FilaCatalogo &f = *fila;
    // The view's painter is shared with whatever it paints next, so its state is put back at the
    // end. The early return above comes before this save, which keeps the pair balanced.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = opcion.rect;
    const bool sel = opcion.state.testFlag(QStyle::State_Selected);
    // Selection is tested first for the fill, so a row both selected and hovered looks selected.
    if (sel || opcion.state.testFlag(QStyle::State_MouseOver)) {
        QPainterPath fondo;
        fondo.addRoundedRect(QRectF(r).adjusted(4, 1, -4, -1), 8, 8);
        p->fillPath(fondo, (sel ? TaColor::marcaSolida(std::nullopt) : TaColor::relleno()).actual());
    }
    const QColor blanco(Qt::white);
    const QRectF tile(r.left() + 12, r.center().y() - kTile / 2.0, kTile, kTile);
    TaIconoCuadro::pintar(*p, tile, f.icono, f.color, sel ? TaIconoCuadroTono::solido : TaIconoCuadroTono::tinte);

    // The people badge, shown for 0 too.
    const QRectF badge = rectBadge(r, f.personas);
    {
        const QColor tinta = sel ? blanco : grisBadge().actual();
        QColor fondo = tinta;
        fondo.setAlphaF(0.18);
        QPainterPath camino;
        camino.addRoundedRect(badge, 9, 9);
        p->fillPath(camino, fondo);
        p->setFont(taFuente(TaEstilo::leyenda1));
        p->setPen(tinta);
        p->drawText(badge, Qt::AlignCenter, QString::number(f.personas));
    }

    // The text runs between the tile and the badge. In a row 300 wide starting at 0 the tile ends
    // at 42, so x0 is 51.12; a 22-wide badge starts at 299 - 12 - 22 = 265, so the text stops at
    // 258.92.
    const qreal x0 = tile.right() + 9.12;
    const qreal derecha = badge.left() - 6.08;
    const bool dosLineas = !f.linea.isEmpty();
    const qreal centro1 = dosLineas ? r.center().y() - 8 : r.center().y();
    // The pills first (they keep their width), the name in what is left.
    const QFont fPill = taFuente(TaEstilo::leyenda2);
    // Each pill reserves its text, capsula's 12 of padding and a gap of 5. If these sums fall
    // short of what capsula paints, the last pill runs into the badge.
    qreal anchoPills = 0;
    QString nivel;
    if (f.nivel) {
        nivel = QStringLiteral("N") + QString::number(*f.nivel);
        anchoPills += QFontMetricsF(fPill).horizontalAdvance(nivel) + 12 + 5;
    }
    if (f.vacante)
        anchoPills += QFontMetricsF(fPill).horizontalAdvance(QStringLiteral("Vacante")) + 12 + 5;
    QFont fNombre = taFuente(TaEstilo::cuerpo);
    fNombre.setWeight(QFont::DemiBold);
    p->setFont(fNombre);
    const QFontMetricsF mn(fNombre);
    // The floor keeps a positive width when the pills use up the room: 100 of space less 95 of
    // pills leaves 5, raised to 10.
    const qreal anchoNombre = std::max<qreal>(10, derecha - x0 - anchoPills);
    const QString nombre = mn.elidedText(f.nombre, Qt::ElideRight, anchoNombre);
    p->setPen(sel ? blanco : TaColor::etiqueta().actual());
    const QRectF rn(x0, centro1 - mn.height() / 2, anchoNombre, mn.height());
    p->drawText(rn, Qt::AlignLeft | Qt::AlignVCenter, nombre);
    // Starts from the width of the text as elided, not from anchoNombre, so the pills follow a
    // short name closely.
    qreal x = x0 + mn.horizontalAdvance(nombre) + 5;
    if (f.nivel) {
        const QColor tono = sel ? blanco : (*f.nivel == 1 ? TaColor::verde() : TaColor::gris()).actual();
        x += capsula(*p, x, centro1, nivel, tono, fPill) + 5;
    }
    if (f.vacante)
        capsula(*p, x, centro1, QStringLiteral("Vacante"), sel ? blanco : naranja().actual(), fPill);

    if (dosLineas) {
        const QFont fl = taFuente(TaEstilo::leyenda2);
        p->setFont(fl);
        // On a selected row white wins over the warning colour too, since the background is then
        // the solid brand fill.
        const QColor tinta = sel ? blanco : (f.aviso ? TaColor::textoBadge(naranja()) : grisLinea()).actual();
        p->setPen(tinta);
        const QFontMetricsF ml(fl);
        const QRectF rl(x0, r.center().y() + 1, derecha - x0, ml.height());
        p->drawText(rl, Qt::AlignLeft | Qt::AlignVCenter, ml.elidedText(f.linea, Qt::ElideRight, rl.width()));
    }
    p->restore();
}

QSize DelegadoFilaCatalogo::sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &index) const
{
    // Tests the same text that paint() uses to choose between one and two lines. If the two tests
    // differed, a second line would be painted in a row of 42 instead of 50.
    Q_UNUSED(opcion)
    return QSize(240, index.data(ModeloListaCatalogo::RolLinea).toString().isEmpty() ? 42 : 50);
}

QList<MarcaFilaEmp> DelegadoFilaCatalogo::marcasEn(const QModelIndex &index, const QRect &fila) const
{
    // The rectangle is worked out from the row's current count, so the tooltip's area widens with
    // the badge.
    const FilaCatalogo *f = ModeloListaCatalogo::de(index);
    if (!f)
        return {};
    // The help's reach is the badge itself.
    return {{QString(), f->ayudaPersonas, rectBadge(fila, f->personas).adjusted(2, 2, -2, -2)}};
}

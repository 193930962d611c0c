/*
 * Lays out, caches and paints the wiki's article rows, and builds the column that holds them under
 * the chips of the active filters. DisenoFilaArticulo::de works out rectangles and laid-out texts,
 * FilaArticuloDelegado keeps that result at the origin and shifts a copy to the row's place, and
 * pintarRegistro draws from the copy. ColumnaWiki joins the model, the delegate and the menus of
 * MenusWiki, then refreshes when the module or the user's rights change. A refresh updates the
 * chips first and the rows after.
 */
#include "company/wiki/vistas/ListaWiki.h"

#include "kit/TaNoDisponible.h"
#include "company/resumen/ColoresEmpresa.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/wiki/WikiModuloEmp.h"
#include "company/wiki/TextosWiki.h"
#include "company/wiki/WikiStore.h"
#include "company/comun/vistas/InsigniasEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/comun/vistas/TextoFilaEmp.h"
#include "company/wiki/vistas/MenusWiki.h"
#include "permissions/TaAutorizacion.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaIconoCuadro.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaPastilla.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The icon's side, the gap between icon and text, and the row's side margin.
constexpr qreal kIcono = 30;
constexpr qreal kHueco = 9.12;
constexpr qreal kMargen = 10;

QString idArticulo(const ArticuloWiki &a) { return a.id; }

TaColor grisSecundario() { return TaColor(QColor(0x9C, 0x9C, 0xA2), QColor(0x6C, 0x6C, 0x70)); }
TaColor naranjaWiki() { return TaColor(QColor(0xFF, 0x92, 0x30), QColor(0xFF, 0x8D, 0x28)); }
} // namespace

// ---- row layout -----------------------------------------------------------------------------

DisenoFilaArticulo DisenoFilaArticulo::de(const ArticuloWiki &a, const std::optional<MiembroDirectorioEmp> &autor,
                                          const QRectF &r, const QDateTime &ahora)
{
    DisenoFilaArticulo d;
    // The 3 taken at the top and at the bottom is the 6 that sizeHint() adds back.
    const QRectF dentro = r.adjusted(kMargen, 3, -kMargen, -3);
    d.icono = QRectF(dentro.left(), dentro.center().y() - kIcono / 2, kIcono, kIcono);
    const qreal x = d.icono.right() + kHueco;
    // In a row 300 wide starting at 0, the icon runs from 10 to 40, the text starts at 49.12 and
    // has 290 - 49.12 = 240.88 left. A row too narrow for that gets 0, not a negative width.
    const qreal ancho = std::max<qreal>(0, dentro.right() - x);
    d.metadatosTexto = TaIdentidad::acotado(TextosWiki::metadatos(a, autor, ahora), kTopeTextoFilaEmp);
    d.previaTexto = TextosWiki::previa(a);
    const QFont cuerpo = taFuente(TaEstilo::cuerpo);
    const QFont leyenda = taFuente(TaEstilo::leyenda2);
    const QFontMetricsF mt(cuerpo);
    const QFontMetricsF ml(leyenda);
    const qreal altoTitulo = mt.height();
    const qreal altoLeyenda = ml.height();
    // The preview adds its gap and its line only when it has text, and the whole block is then
    // centred. With line heights of 16 and 13 the block is 16 + 2 + 13 = 31 high, or 46 with a
    // preview.
    const qreal alto = altoTitulo + 2 + altoLeyenda + (d.previaTexto.isEmpty() ? 0 : 2 + altoLeyenda);
    qreal y = dentro.center().y() - alto / 2;

    // The marks and the chip keep their size; the title takes what is left, cut at its end.
    if (TextosWiki::restringido(a))
        d.marcas.append({QStringLiteral("lock.fill"), QStringLiteral("Visible solo para algunas personas"), {}});
    if (!a.adjuntos.isEmpty())
        d.marcas.append({QStringLiteral("paperclip"), TextosWiki::ayudaAdjuntos(a.adjuntos.size()), {}});
    if (!a.versiones.isEmpty())
        d.marcas.append({QStringLiteral("clock.arrow.circlepath"), TextosWiki::ayudaVersiones(a.versiones.size()), {}});
    // An empty size stands for "no chip", both in the width reserved below and when the parts are
    // placed.
    const QSizeF chip = TextosWiki::esNueva(a, ahora) ? TaPastilla::medir(QStringLiteral("Nueva"), std::nullopt) : QSizeF();
    // Has to come after the marks are appended, since it reserves the room beside the title. If
    // 240 is available and 60 is reserved, the title is laid out in at most 180.
    const qreal fijo = d.anchoTrasTitulo(chip);
    d.tituloDispuesto = textoFilaEmp(a.titulo, cuerpo, std::max<qreal>(0, ancho - fijo));
    d.tituloMostrado = mostradoFilaEmp(d.tituloDispuesto);
    // The rectangle shrinks to the width the text really takes, so the marks and the chip follow a
    // short title closely instead of standing at the right edge. It must be set before
    // colocarTrasTitulo().
    const qreal anchoTitulo = std::min(anchoTextoFilaEmp(d.tituloDispuesto), std::max<qreal>(0, ancho - fijo));
    d.titulo = QRectF(x, y, anchoTitulo, altoTitulo);
    d.colocarTrasTitulo(chip);
    y += altoTitulo + 2;
    // Metadata and preview get the full text width, because the marks and the chip share only the
    // title's line.
    d.metadatos = QRectF(x, y, ancho, altoLeyenda);
    d.metadatosDispuestos = textoFilaEmp(d.metadatosTexto, leyenda, ancho);
    if (!d.previaTexto.isEmpty()) {
        d.previa = QRectF(x, y + altoLeyenda + 2, ancho, altoLeyenda);
        d.previaDispuesta = textoFilaEmp(d.previaTexto, leyenda, ancho);
    }
    return d;
}

// Only rectangles are shifted: the laid-out texts hold no place of their own and are painted into
// the rectangle they are given. A null rectangle is a part this row lacks and is left alone.
void DisenoFilaArticulo::mover(const QPointF &d)
{
    for (QRectF *r : {&icono, &titulo, &chip, &metadatos, &previa})
        if (!r->isNull())
            r->translate(d);
    for (Marca &m : marcas)
        m.rect.translate(d);
}

// ---- delegate -----------------------------------------------------------------------------

DisenoFilaArticulo FilaArticuloDelegado::diseno(const QModelIndex &i, const QRect &r) const
{
    // An index without an article gives an empty design, which has no marks to hit and no texts.
    const ArticuloWiki *a = ModeloArticulosWiki::de(i);
    if (!a)
        return {};
    const QDateTime ahora = QDateTime::currentDateTime();
    // Any difference in the key means a new layout. The time counts in whole minutes, so seconds
    // 120 to 179 share minute 2 and second 180 starts another.
    const ClaveDiseno clave{qint64(m_modulo.wiki().revision()), qint64(m_modulo.directorio().revision()),
                            ahora.toSecsSinceEpoch() / 60, r.size()};
    auto it = m_disenos.find(a->id);
    if (it == m_disenos.end() || it->clave != clave) {
        // The whole wiki holds at most a few hundred; what an older revision laid out goes.
        if (m_disenos.size() > 1000)
            m_disenos.clear();
        // Counts real layouts, not calls answered from the cache.
        ++m_hechos;
        // Inserting under the same id replaces the article's older design, so there is one per
        // article. The iterator is taken anew because clear() may have invalidated the one found
        // above. The layout is made at the origin, which is why the key needs the row's size but
        // not its position.
        it = m_disenos.insert(a->id, {clave, DisenoFilaArticulo::de(*a, m_modulo.directorio().por(a->autorUid),
                                                                   QRectF(QPointF(0, 0), QSizeF(r.size())), ahora)});
    }
    // A copy is moved, not the kept design; otherwise the offsets would add up from one paint to
    // the next.
    DisenoFilaArticulo d = it->diseno;
    d.mover(r.topLeft());
    return d;
}

// Repeats the height sum of DisenoFilaArticulo::de without laying anything out, so the two must
// change together. The 6 is the vertical inset used there and the 10 is extra room. With line
// heights of 16 and 13 a row is 31 + 16 = 47 high, or 46 + 16 = 62 with a preview; the icon's 30
// is the least the content may take.
QSize FilaArticuloDelegado::sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const
{
    const ArticuloWiki *a = ModeloArticulosWiki::de(i);
    const bool conPrevia = a && !TextosWiki::previa(*a).isEmpty();
    const qreal leyenda = QFontMetricsF(taFuente(TaEstilo::leyenda2)).height();
    const qreal texto = QFontMetricsF(taFuente(TaEstilo::cuerpo)).height() + 2 + leyenda + (conPrevia ? 2 + leyenda : 0);
    return QSize(o.rect.width(), int(std::ceil(std::max(kIcono, texto) + 6 + 10)));
}

void FilaArticuloDelegado::pintarRegistro(QPainter &p, const QStyleOptionViewItem &o, const QModelIndex &i, const ArticuloWiki &a,
                                          bool sel) const
{
    const bool oscuro = TaApariencia::compartida().oscuro();
    // Uses the same design as marcasEn(), so the marks are found exactly where they are painted.
    const DisenoFilaArticulo d = diseno(i, o.rect);
    TaIconoCuadro::pintar(p, d.icono, WikiTipo::icono(a.tipo), WikiTipo::color(a.tipo), TaIconoCuadroTono::tinte);
    const QColor blanco(Qt::white);
    const QColor secundario = sel ? blanco : grisSecundario().resolver(oscuro);
    p.setPen(sel ? blanco : TaColor::etiqueta().resolver(oscuro));
    pintarTextoFilaEmp(p, d.tituloDispuesto, d.titulo);
    pintarMarcas(p, d.marcas, secundario);
    if (!d.chip.isEmpty()) {
        if (sel)
            pintarCapsula(p, d.chip, QStringLiteral("Nueva"));
        else
            TaPastilla::pintar(p, d.chip, QStringLiteral("Nueva"), std::nullopt, naranjaWiki(), TaPastillaTono::tinte);
    }
    // The pen was last set here to the title's colour; the two lines below take the secondary one,
    // or white on the selection.
    p.setPen(secundario);
    pintarTextoFilaEmp(p, d.metadatosDispuestos, d.metadatos);
    if (!d.previa.isEmpty())
        pintarTextoFilaEmp(p, d.previaDispuesta, d.previa);
}

// ---- column -------------------------------------------------------------------------------

ColumnaWiki::ColumnaWiki(WikiModuloEmp &modulo, MenusWiki &menus, QWidget *parent)
    : ColumnaFilasDeEmp(QStringLiteral("emp.wiki.lista"), modulo, parent), m_menus(menus)
{
    // The order of these steps matters: crearPila() comes before the widgets parented to m_pila,
    // and crearModelo() before crearLista(), which is handed m_modelo.
    m_barra = crearBarraChips(m_filaChips);
    crearPila();
    m_vacio = new TaNoDisponible(QString(), QStringLiteral("book.closed"), QString(), m_pila);

    WikiModuloEmp *m = &m_modulo;
    crearModelo(&WikiModuloEmp::articulos, idArticulo, [](const ArticuloWiki &a) { return a.titulo; });
    Enganches e = enganchesDe(m_modulo);
    e.menuFuera = [this](QMenu &menu) { m_menus.fuera(menu); };
    // The article is looked up by id when the menu is wanted. If it has gone by then, the menu is
    // left as it came.
    e.menuFila = [this, m](QMenu &menu, const QString &id) {
        if (const std::optional<ArticuloWiki> a = m->por(id))
            m_menus.articulo(menu, *a);
    };
    // An article that has gone yields no swipe actions.
    e.deslizar = [this, m](const QString &id, bool inicio) {
        const std::optional<ArticuloWiki> a = m->por(id);
        return a ? m_menus.deslizar(*a, inicio) : QList<TaAccionDeslizar>();
    };
    crearLista(m_pila, QStringLiteral("emp.wiki.articulos"), QStringLiteral("Artículos"), m_modelo,
               new FilaArticuloDelegado(m_modulo), QStringLiteral("emp.wiki.accionesFinales"), std::move(e));
    colocarPaginas(m_vacio);
    seguir(m_modulo);
    connect(&TaAutorizacion::compartida(), &TaAutorizacion::cambio, this, &ColumnaWiki::refrescar);   // a right given or taken
    // Fills the column for the first time, without waiting for a change signal.
    refrescar();
}

QWidget *ColumnaWiki::barraChips() const { return m_barra; }

// The row also holds a stretch, whose widget() is null, so it is skipped.
QList<QWidget *> ColumnaWiki::chips() const
{
    QList<QWidget *> r;
    for (int i = 0; i < m_filaChips->count(); ++i)
        if (QWidget *w = m_filaChips->itemAt(i)->widget())
            r.append(w);
    return r;
}

void ColumnaWiki::refrescarChips()
{
    const QString visto = m_modulo.filtroTipo() + QLatin1Char('|') + m_modulo.filtroVis();
    if (visto == m_chipsVistos)
        return;
    m_chipsVistos = visto;
    vaciarFila(m_filaChips);
    WikiModuloEmp *m = &m_modulo;
    if (m->filtroTipo() != QLatin1String("todos"))
        m_filaChips->addWidget(new ChipFiltroEmp(WikiTipo::nombre(m->filtroTipo()), WikiTipo::color(m->filtroTipo()),
                                                 [m] { m->setFiltroTipo(QStringLiteral("todos")); }));
    if (m->filtroVis() != QLatin1String("todos")) {
        // The first three values are worded here; others, such as "grupos", take their name from
        // WikiVisibilidad.
        const QString &f = m->filtroVis();
        const QString texto = f == QLatin1String("abiertas")       ? QStringLiteral("Visibles para todos")
                              : f == QLatin1String("restringidas") ? QStringLiteral("Restringidas")
                              : f == QLatin1String("mias")         ? QStringLiteral("Creadas por mí")
                                                                   : WikiVisibilidad::nombre(f);
        m_filaChips->addWidget(new ChipFiltroEmp(texto, TaColor::marca(), [m] { m->setFiltroVis(QStringLiteral("todos")); }));
    }
    m_filaChips->addStretch(1);
    m_barra->setVisible(m->filtroActivo());
}

// The function handed to mostrarFilas() words the empty state. It tells an empty wiki from a
// search or filter without matches: a search text alone, with no filter set, already gives the
// second message.
void ColumnaWiki::refrescar()
{
    refrescarChips();
    mostrarFilas(m_modulo.wiki(), [this] {
        // Only who may write in the wiki is sent to ✎; a member without the right is told what will
        // appear here, not offered a button that would refuse him.
        if (!m_modulo.filtroActivo() && m_modulo.busqueda().isEmpty())
            m_vacio->fijar(QStringLiteral("Wiki vacía"),
                           bloqueoNuevoArticuloWiki(m_modulo)
                               ? QStringLiteral("Aquí verás los procesos y políticas que documente tu empresa.")
                               : QStringLiteral("Documenta un proceso o política con el botón ✎."));
        else
            m_vacio->fijar(QStringLiteral("Sin artículos con ese filtro"), QStringLiteral("Ajusta o limpia el filtro para ver más."));
    });
}

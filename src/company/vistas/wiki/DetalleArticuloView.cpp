/*
 * Lays out one wiki article for reading: a header that stays in place and, under it, a scrolling
 * column with the text, the attachments and the earlier versions. The constructor does all the
 * building in a single pass from top to bottom, and sections with nothing to show are not created.
 * While building it also gathers the chip names and the version texts that the accessors at the
 * end return. Afterwards the one thing that changes here is the list of versions, which its button
 * opens and closes.
 */
#include "company/vistas/wiki/DetalleArticuloView.h"

#include "company/ColoresEmpresa.h"
#include "company/DirectorioEmpresaStore.h"
#include "company/TextosWiki.h"
#include "company/vistas/EmpFilaAdjunto.h"
#include "company/vistas/EmpTextoFormateado.h"
#include "company/vistas/EtiquetaDispuestaEmp.h"
#include "company/vistas/IdentidadEmp.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaPastilla.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kAnchoMaximo = 720;

// With no directory the result is empty, the same type a lookup gives, so callers need no null
// check of their own.
std::optional<MiembroDirectorioEmp> ficha(const DirectorioEmpresaStore *d, const QString &uid)
{
    return d ? d->por(uid) : std::nullopt;
}

// A text of the article as written: it wraps to the column and never asks for more width than the
// column has (a word longer than the column is cut at its edge rather than widening the detail).
// Measured and painted from its words shaped once (a title of 200 emoji is not laid out again for
// each size the layout asks).
QLabel *etiqueta(const QString &texto, TaEstilo estilo, QWidget *padre, std::optional<TaColor> color = std::nullopt)
{
    auto *l = new EtiquetaDispuestaEmp(texto, padre);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    taEstilo(l, estilo, color);
    return l;
}
} // namespace

// directorio may be null; names then have to come from what the article itself carries or from the
// fallback text.
DetalleArticuloView::DetalleArticuloView(const ArticuloWiki &articulo, const DirectorioEmpresaStore *directorio,
                                         QWidget *parent)
    : QWidget(parent), m_articulo(articulo)
{
    setObjectName(QStringLiteral("emp.wiki.detalle"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // The header stays put.
    auto *cabecera = new QWidget(this);
    auto *c = new QVBoxLayout(cabecera);
    c->setContentsMargins(20, 20, 20, 20);
    c->setSpacing(8);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addWidget(chipEmpresa(WikiTipo::nombre(articulo.tipo), WikiTipo::color(articulo.tipo), WikiTipo::icono(articulo.tipo), cabecera));
    m_chips.append(WikiTipo::nombre(articulo.tipo));
    // The type chip is there for every article, the visibility chip only for a restricted one.
    // m_chips gets the same names in the same order as the chips on screen.
    if (TextosWiki::restringido(articulo)) {
        chips->addWidget(chipEmpresa(WikiVisibilidad::nombre(articulo.visibilidadModo), TaColor::gris(), QStringLiteral("lock.fill"), cabecera));
        m_chips.append(WikiVisibilidad::nombre(articulo.visibilidadModo));
    }
    chips->addStretch(1);
    c->addLayout(chips);
    m_titulo = etiqueta(articulo.titulo, TaEstilo::titulo1, cabecera);
    m_titulo->setWordWrap(true);
    m_titulo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    c->addWidget(m_titulo);
    // Both parts are optional. The dot travels with the date, so an author X and a date Y give "X
    // · actualizado Y", and an article without a date ends after the author with no stray
    // separator.
    QStringList linea;
    if (const QString por = TextosWiki::porAutor(articulo, ficha(directorio, articulo.autorUid)); !por.isEmpty())
        linea.append(por);
    if (articulo.actualizado)
        linea.append(QStringLiteral("· actualizado ") + TextosWiki::fechaLarga(*articulo.actualizado));
    m_autor = etiqueta(linea.join(QLatin1Char(' ')), TaEstilo::leyenda1, cabecera, TaColor::etiqueta2());
    m_autor->setObjectName(QStringLiteral("emp.wiki.detalle.autor"));
    c->addWidget(m_autor);
    v->addWidget(cabecera);
    auto *linea1 = new QFrame(this);
    linea1->setFrameShape(QFrame::HLine);
    linea1->setFrameShadow(QFrame::Plain);
    v->addWidget(linea1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("emp.wiki.detalle.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The canvas follows the width of the viewport, which is what makes the texts wrap. With the
    // horizontal bar off, anything wider than the column could not be reached by scrolling.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *lienzo = new QWidget(scroll);
    auto *fuera = new QHBoxLayout(lienzo);
    fuera->setContentsMargins(15, 15, 15, 15);
    auto *col = new QWidget(lienzo);
    col->setMaximumWidth(kAnchoMaximo);
    auto *cv = new QVBoxLayout(col);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(18);
    fuera->addWidget(col, 1);
    // Takes the width the column may not use. In a viewport of 1000 the margins leave 970, the
    // column stops at 720 and the other 250 stay empty on its right.
    fuera->addStretch(0);

    // Just one of m_sinContenido and m_contenido is created here, so code using either must allow
    // for the other case. Only a text of length zero counts as empty; one made of spaces is shown
    // as content.
    if (articulo.contenido.isEmpty()) {
        m_sinContenido = etiqueta(QStringLiteral("Este artículo no tiene contenido todavía."), TaEstilo::cuerpo, col, TaColor::etiqueta2());
        cv->addWidget(m_sinContenido);
    } else {
        m_contenido = new EmpTextoFormateado(articulo.contenido, col);
        cv->addWidget(m_contenido);
    }

    if (!articulo.adjuntos.isEmpty()) {
        auto *seccion = new QWidget(col);
        auto *sv = new QVBoxLayout(seccion);
        sv->setContentsMargins(0, 0, 0, 0);
        sv->setSpacing(6);
        sv->addWidget(etiqueta(QStringLiteral("Adjuntos"), TaEstilo::encabezado, seccion));
        // m_adjuntos keeps the rows in the article's order, so index i there is attachment i.
        for (const AdjuntoEmp &a : articulo.adjuntos) {
            auto *fila = new EmpFilaAdjunto(a, {}, seccion);
            fila->setConCompartir(true);
            fila->mostrarMiniatura();
            fila->setPulsacion(EmpFilaAdjunto::Pulsacion::clic);
            fila->setToolTip(QStringLiteral("Abrir \u201c") + a.nombre + QStringLiteral("\u201d"));
            m_adjuntos.append(fila);
            sv->addWidget(fila);
        }
        cv->addWidget(seccion);
    }

    if (!articulo.versiones.isEmpty()) {
        auto *seccion = new QWidget(col);
        auto *sv = new QVBoxLayout(seccion);
        sv->setContentsMargins(0, 0, 0, 0);
        sv->setSpacing(4);
        m_botonVersiones = new QToolButton(seccion);
        m_botonVersiones->setObjectName(QStringLiteral("emp.wiki.detalle.versiones"));
        m_botonVersiones->setText(TextosWiki::tituloVersiones(articulo.versiones.size()));
        m_botonVersiones->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_botonVersiones->setArrowType(Qt::RightArrow);
        m_botonVersiones->setCheckable(true);
        m_botonVersiones->setAutoRaise(true);
        m_botonVersiones->setCursor(Qt::PointingHandCursor);
        sv->addWidget(m_botonVersiones);
        m_filasVersiones = new QWidget(seccion);
        auto *fv = new QVBoxLayout(m_filasVersiones);
        fv->setContentsMargins(18, 0, 0, 0);
        fv->setSpacing(0);
        for (const VersionWiki &ver : articulo.versiones) {
            auto *fila = new QWidget(m_filasVersiones);
            auto *f = new QVBoxLayout(fila);
            f->setContentsMargins(0, 3, 0, 3);
            f->setSpacing(2);
            auto *t = etiqueta(ver.titulo, TaEstilo::llamada, fila);
            // Starts from the font that etiqueta has just applied and changes its weight alone;
            // doing this before the style was set would lose the weight or the size.
            QFont ft = t->font();
            ft.setWeight(QFont::Medium);
            t->setFont(ft);
            f->addWidget(t);
            // The name stored in the version and the directory entry are both handed over, with
            // "Sin nombre" as the last resort. The date is added only when the version has one.
            QString quien = TextosWiki::nombrePersona(ver.porNombre, ficha(directorio, ver.porUid), QStringLiteral("Sin nombre"));
            if (ver.ts)
                quien += QStringLiteral(" · ") + TextosWiki::fechaLargaCorta(*ver.ts);
            f->addWidget(etiqueta(quien, TaEstilo::leyenda1, fila, TaColor::etiqueta2()));
            // One entry per version, title and author line parted by a line break, matching what
            // the row shows.
            m_textosVersiones.append(ver.titulo + QLatin1Char('\n') + quien);
            fv->addWidget(fila);
        }
        // Starts closed, in agreement with the unchecked button and its right arrow.
        m_filasVersiones->setVisible(false);
        sv->addWidget(m_filasVersiones);
        // Listening to toggled rather than clicked keeps the arrow and the rows in step when the
        // button is checked from code as well.
        connect(m_botonVersiones, &QToolButton::toggled, this, [this](bool abierto) {
            m_botonVersiones->setArrowType(abierto ? Qt::DownArrow : Qt::RightArrow);
            m_filasVersiones->setVisible(abierto);
        });
        cv->addWidget(seccion);
    }
    // Takes the spare height, so a short article stays at the top instead of spreading its
    // sections apart.
    cv->addStretch(1);
    // Called once the canvas has its layout, as QScrollArea requires for the widget to show; the
    // scroll area owns the canvas from here on.
    scroll->setWidget(lienzo);
    v->addWidget(scroll, 1);
}

// Read from the label itself, so it is empty when the article gave neither author nor date.
QString DetalleArticuloView::lineaAutor() const { return m_autor->text(); }
QStringList DetalleArticuloView::chips() const { return m_chips; }
QStringList DetalleArticuloView::textosVersiones() const { return m_textosVersiones; }

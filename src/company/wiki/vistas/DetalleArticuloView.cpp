/*
 * Builds the whole read-only page in the constructor: each part is created once from the article
 * passed in, and the accessors below read back from the widgets or from lists filled on the way.
 * The header goes straight into the outer layout and the rest into a scroll area, so only the
 * body, attachments and versions move. Sections with nothing to show are not created, which leaves
 * their pointers null or their lists empty. Names of people come from the directory when there is
 * one. No signal is connected here, so a later change to the article or the directory does not
 * reach a page already built.
 */
#include "company/wiki/vistas/DetalleArticuloView.h"

#include "company/resumen/ColoresEmpresa.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/wiki/TextosWiki.h"
#include "company/comun/vistas/FilaAdjuntoEmp.h"
#include "company/comun/vistas/TextoFormateadoVistaEmp.h"
#include "company/comun/vistas/PartesDetalleEmp.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaPastilla.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kAnchoMaximo = 720;

// A null directory gives an empty result like an unknown person would, so callers pass the result
// on without testing the pointer.
std::optional<MiembroDirectorioEmp> ficha(const DirectorioEmpresaStore *d, const QString &uid)
{
    return d ? d->por(uid) : std::nullopt;
}

} // namespace

DetalleArticuloView::DetalleArticuloView(const ArticuloWiki &articulo, const DirectorioEmpresaStore *directorio,
                                         QWidget *parent)
    : QWidget(parent), m_articulo(articulo)
{
    setObjectName(QStringLiteral("emp.wiki.detalle"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // The header stays put.
    m_cabecera = new CabeceraDetalleEmp(8, this);
    m_cabecera->layout()->setContentsMargins(20, 20, 20, 20);
    m_cabecera->agregarChip(WikiTipo::nombre(articulo.tipo), WikiTipo::color(articulo.tipo), WikiTipo::icono(articulo.tipo));
    if (TextosWiki::restringido(articulo))
        m_cabecera->agregarChip(WikiVisibilidad::nombre(articulo.visibilidadModo), TaColor::gris(), QStringLiteral("lock.fill"));
    m_cabecera->colocarTitulo(articulo.titulo, TaEstilo::titulo1)->setWordWrap(true);
    // The pieces are joined by one space and the dot belongs to the second: "Por Ana" and "·
    // actualizado …" become "Por Ana · actualizado …". With neither piece the label is still
    // created, with empty text, because lineaAutor() reads it without a null check.
    QStringList linea;
    if (const QString por = TextosWiki::porAutor(articulo, ficha(directorio, articulo.autorUid)); !por.isEmpty())
        linea.append(por);
    if (articulo.actualizado)
        linea.append(QStringLiteral("· actualizado ") + TextosWiki::fechaLarga(*articulo.actualizado));
    m_autor = textoDetalleEmp(linea.join(QLatin1Char(' ')), TaEstilo::leyenda1, m_cabecera, TaColor::etiqueta2());
    m_autor->setObjectName(QStringLiteral("emp.wiki.detalle.autor"));
    m_cabecera->layout()->addWidget(m_autor);
    v->addWidget(m_cabecera);
    auto *linea1 = new QFrame(this);
    linea1->setFrameShape(QFrame::HLine);
    linea1->setFrameShadow(QFrame::Plain);
    v->addWidget(linea1);

    QScrollArea *scroll = scrollDetalleEmp(this);
    scroll->setObjectName(QStringLiteral("emp.wiki.detalle.scroll"));
    auto *lienzo = new QWidget(scroll);
    // The column takes the stretch up to its maximum and the spacer after it gets the rest. On a
    // canvas 1000 wide the margins leave 970: 720 for the column, 250 for the spacer.
    auto *fuera = new QHBoxLayout(lienzo);
    fuera->setContentsMargins(15, 15, 15, 15);
    auto *col = new QWidget(lienzo);
    col->setMaximumWidth(kAnchoMaximo);
    auto *cv = new QVBoxLayout(col);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(18);
    fuera->addWidget(col, 1);
    fuera->addStretch(0);

    if (articulo.contenido.isEmpty()) {
        m_sinContenido = textoDetalleEmp(QStringLiteral("Este artículo no tiene contenido todavía."), TaEstilo::cuerpo, col, TaColor::etiqueta2());
        cv->addWidget(m_sinContenido);
    } else {
        m_contenido = new TextoFormateadoVistaEmp(articulo.contenido, col);
        cv->addWidget(m_contenido);
    }

    if (!articulo.adjuntos.isEmpty()) {
        auto *seccion = new QWidget(col);
        auto *sv = new QVBoxLayout(seccion);
        sv->setContentsMargins(0, 0, 0, 0);
        sv->setSpacing(6);
        sv->addWidget(textoDetalleEmp(QStringLiteral("Adjuntos"), TaEstilo::encabezado, seccion));
        for (const AdjuntoEmp &a : articulo.adjuntos) {
            auto *fila = new FilaAdjuntoEmp(a, {}, seccion);
            fila->setConCompartir(true);
            fila->mostrarMiniatura();
            fila->setPulsacion(FilaAdjuntoEmp::Pulsacion::clic);
            fila->setToolTip(QStringLiteral("Abrir \u201c") + a.nombre + QStringLiteral("\u201d"));
            // The list only points at the rows; the section widget is their parent and deletes
            // them.
            m_adjuntos.append(fila);
            sv->addWidget(fila);
        }
        cv->addWidget(seccion);
    }

    if (!articulo.versiones.isEmpty()) {
        auto *versiones = new PlegableEmp(TextosWiki::tituloVersiones(articulo.versiones.size()), 18, col);
        versiones->layout()->setSpacing(4);
        versiones->filas()->setSpacing(0);
        // Button and row container belong to the folding widget. The view keeps plain pointers to
        // them, which stay null when this block is skipped.
        m_botonVersiones = versiones->boton();
        m_botonVersiones->setObjectName(QStringLiteral("emp.wiki.detalle.versiones"));
        m_filasVersiones = versiones->cuerpo();
        for (const VersionWiki &ver : articulo.versiones) {
            auto *fila = new QWidget(m_filasVersiones);
            auto *f = new QVBoxLayout(fila);
            f->setContentsMargins(0, 3, 0, 3);
            f->setSpacing(2);
            auto *t = textoDetalleEmp(ver.titulo, TaEstilo::llamada, fila);
            QFont ft = t->font();
            ft.setWeight(QFont::Medium);
            t->setFont(ft);
            f->addWidget(t);
            // The saved name and the directory card both go in, with "Sin nombre" as the text to
            // fall back on.
            QString quien = TextosWiki::nombrePersona(ver.porNombre, ficha(directorio, ver.porUid), QStringLiteral("Sin nombre"));
            if (ver.ts)
                quien += QStringLiteral(" · ") + TextosWiki::fechaLargaCorta(*ver.ts);
            f->addWidget(textoDetalleEmp(quien, TaEstilo::leyenda1, fila, TaColor::etiqueta2()));
            // One entry per version in the order shown: the title, a line break, then the person
            // with the date if there is one.
            m_textosVersiones.append(ver.titulo + QLatin1Char('\n') + quien);
            versiones->agregar(fila);
        }
        cv->addWidget(versiones);
    }
    // Takes up spare height, so a short article stays at the top.
    cv->addStretch(1);
    scroll->setWidget(lienzo);
    v->addWidget(scroll, 1);
}

QString DetalleArticuloView::lineaAutor() const { return m_autor->text(); }
QStringList DetalleArticuloView::chips() const { return m_cabecera->chips(); }
QLabel *DetalleArticuloView::titulo() const { return m_cabecera->titulo(); }
QStringList DetalleArticuloView::textosVersiones() const { return m_textosVersiones; }

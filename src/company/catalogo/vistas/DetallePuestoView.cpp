/*
 * Lays out the detail of one position from the data handed to its constructor: a header with icon,
 * name, pills and buttons, then the structure, the lists and the holders. The position itself is
 * not kept, so showing changed data takes a new object. Edit and delete are callbacks supplied by
 * the creator, and nothing is changed here. After construction only the two buttons vary, when
 * resizeEvent has ajustarBotones switch them between words and bare icons.
 */
#include "company/catalogo/vistas/DetallePuestoView.h"

#include "company/resumen/ColoresEmpresa.h"
#include "company/comun/vistas/IdentidadEmp.h"
#include "company/comun/vistas/InsigniasEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/comun/vistas/PaginaDesplazableEmp.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaIconoCuadro.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaPastilla.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *boton(const char *id, const QString &texto, const QString &simbolo, const TaColor &tinta, QWidget *padre)
{
    auto *b = new QPushButton(TaIconos::icono(simbolo, tinta.actual(), 14), texto, padre);
    b->setObjectName(QString::fromLatin1(id));
    // Besides serving screen readers, this is where the button's words are kept: ajustarBotones
    // empties the text in a narrow column and restores it from here.
    b->setAccessibleName(texto);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

DetallePuestoView::DetallePuestoView(const PuestoEmpresa &puesto, const QList<MiembroDirectorioEmp> &gente, bool soyAdmin,
                                     std::function<void()> onEditar, std::function<void()> onEliminar, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("detallePuesto"));
    QVBoxLayout *v = paginaDesplazableEmp(this, {16, 12, 16, 16}, 6);
    QWidget *cuerpo = v->parentWidget();

    // The header.
    auto *cab = new QHBoxLayout;
    cab->setSpacing(12.16);
    cab->setContentsMargins(0, 6, 0, 6);
    // An empty icon key falls back to "maletin", and an empty colour key to the one derived from
    // the position's name.
    const QString icono = iconoCatalogoDeClave(puesto.iconoClave.isEmpty() ? QStringLiteral("maletin") : puesto.iconoClave);
    const TaColor color = colorCatalogoDeClave(puesto.colorClave.isEmpty() ? colorFallbackPorNombreEmp(puesto.nombre) : puesto.colorClave);
    m_icono = empIconoCuadro(icono, color, 56, cuerpo);
    cab->addWidget(m_icono, 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(4);
    m_nombre = taEtiqueta(puesto.nombre, TaEstilo::titulo2, std::nullopt, cuerpo);
    m_nombre->setObjectName(QStringLiteral("nombrePuesto"));
    QFont f = m_nombre->font();
    f.setWeight(QFont::Bold);
    m_nombre->setFont(f);
    m_nombre->setWordWrap(true);
    m_nombre->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    col->addWidget(m_nombre);
    auto *pildoras = new QHBoxLayout;
    pildoras->setSpacing(6);
    // Notes the text as well as adding the widget, so m_pildoras lists the pills in screen order.
    // A position of level 3 in "Ventas" that nobody holds gets three: the level, "Ventas" and
    // "Vacante".
    const auto pildora = [&](TaPastilla *p) {
        m_pildoras << p->texto();
        pildoras->addWidget(p);
    };
    pildora(nivelPill(puesto.nivel, cuerpo));
    if (!puesto.area.isEmpty())
        pildora(chipEmpresa(puesto.area, TaColor::marca(), std::nullopt, cuerpo));
    if (gente.isEmpty())
        pildora(chipEmpresa(QStringLiteral("Vacante"), TaColor(QColor::fromRgba(0xFFFF9230), QColor::fromRgba(0xFFFF8D28)), std::nullopt, cuerpo));
    pildoras->addStretch(1);
    col->addLayout(pildoras);
    cab->addLayout(col, 1);
    if (soyAdmin) {
        m_editar = boton("emp.puesto.editar", QStringLiteral("Editar"), QStringLiteral("pencil"), TaColor::etiqueta(), cuerpo);
        m_eliminar = boton("emp.puesto.eliminar", QStringLiteral("Eliminar"), QStringLiteral("trash"), TaColor::rojo(), cuerpo);
        taEstilo(m_eliminar, TaEstilo::cuerpo, TaColor::rojo());
        // The callback is copied into the connection and tested first, because calling an empty
        // std::function throws.
        connect(m_editar, &QPushButton::clicked, this, [onEditar] {
            if (onEditar)
                onEditar();
        });
        connect(m_eliminar, &QPushButton::clicked, this, [onEliminar] {
            if (onEliminar)
                onEliminar();
        });
        cab->addWidget(m_editar, 0, Qt::AlignTop);
        cab->addWidget(m_eliminar, 0, Qt::AlignTop);
        // Margins, tile, room for a short name and both buttons with their words.
        m_anchoConTexto = 16 + 56 + 12 + 120 + 12 + m_editar->sizeHint().width() + 12 + m_eliminar->sizeHint().width() + 16;
    }
    v->addLayout(cab);

    // Each heading goes through here, so m_secciones matches what the page shows. A section left
    // out for lack of content is missing from both.
    const auto seccion = [&](const QString &titulo) {
        m_secciones << titulo;
        v->addSpacing(6);
        v->addWidget(seccionEmp(titulo, {}, cuerpo));
    };

    // Estructura.
    seccion(QStringLiteral("Estructura"));
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(6);
    // A field without a value shows a dash, so its row never looks broken. The level skips this,
    // since a number always gives text.
    const auto raya = [](const QString &t) { return t.isEmpty() ? QStringLiteral("—") : t; };
    const QPair<QString, QString> filas[] = {
        {QStringLiteral("Área"), raya(puesto.area)},
        {QStringLiteral("Departamento"), raya(puesto.departamento)},
        {QStringLiteral("Sucursal"), raya(puesto.sucursal)},
        {QStringLiteral("Nivel"), QStringLiteral("N") + QString::number(puesto.nivel)},
    };
    for (const auto &[titulo, valor] : filas) {
        QLabel *l = taEtiqueta(valor, TaEstilo::cuerpo, TaColor::etiqueta2(), cuerpo);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(taEtiqueta(titulo, TaEstilo::cuerpo, std::nullopt, cuerpo), l);
        // The label is kept beside its title so that valor can read back what is on screen.
        m_valores.append({titulo, l});
    }
    v->addLayout(form);

    // The lists, when there are any.
    if (!puesto.responsabilidades.isEmpty()) {
        seccion(QStringLiteral("Responsabilidades (%1)").arg(puesto.responsabilidades.size()));
        v->addWidget(new ListaVinetas(puesto.responsabilidades, QStringLiteral("checkmark.circle"), cuerpo));
    }
    if (!puesto.actividades.isEmpty()) {
        seccion(QStringLiteral("Actividades (%1)").arg(puesto.actividades.size()));
        v->addWidget(new ListaVinetas(puesto.actividades, QStringLiteral("circle.fill"), cuerpo));
    }

    // Who holds it, in the order given.
    seccion(QStringLiteral("Quién lo tiene (%1)").arg(gente.size()));
    // This section appears even with no holders, headed "(0)" and with a line saying so, while
    // empty responsibilities or activities get no heading at all.
    if (gente.isEmpty()) {
        QLabel *nadie = taEtiqueta(QStringLiteral("Nadie tiene este puesto asignado."), TaEstilo::cuerpo, TaColor::etiqueta2(), cuerpo);
        nadie->setObjectName(QStringLiteral("nadiePuesto"));
        v->addWidget(nadie);
    }
    for (const MiembroDirectorioEmp &m : gente) {
        auto *fila = new FilaPersonaMini(m, QString(), cuerpo);
        fila->setObjectName(QStringLiteral("titular-") + m.id);
        v->addWidget(fila);
    }
    v->addStretch(1);
    setWidget(cuerpo);
    // Nothing can be reached by scrolling sideways, so the header has to fit the width; that is
    // why the buttons can give up their words.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Comes last, once the buttons, their measured width and the page all exist.
    ajustarBotones();
}

// Returns the text as displayed: an empty area gives "—", while an empty string means that no row
// has that title.
QString DetallePuestoView::valor(const QString &titulo) const
{
    for (const auto &[t, l] : m_valores)
        if (t == titulo)
            return l->text();
    return {};
}

void DetallePuestoView::resizeEvent(QResizeEvent *evento)
{
    // The base class goes first because it refits the page and its scroll bars, and a vertical bar
    // coming or going changes the viewport width measured next.
    QScrollArea::resizeEvent(evento);
    ajustarBotones();
}

void DetallePuestoView::ajustarBotones()
{
    // Without administrator rights there are no buttons to fit.
    if (!m_editar)
        return;
    // The threshold was measured while both buttons had their words and stays fixed, so shrinking
    // them cannot flip the result back. With buttons 70 and 80 px wide it is 394: a viewport of
    // 393 goes compact and one of 394 keeps the words.
    const bool compactos = viewport()->width() < m_anchoConTexto;
    // Changing the text makes the layout run again, so it is done only when the mode really
    // changes and not at every step of a resize.
    if (compactos == m_compactos)   // built with the words
        return;
    m_compactos = compactos;
    for (QPushButton *b : {m_editar, m_eliminar}) {
        b->setText(compactos ? QString() : b->accessibleName());
        // In compact form the words move to the tooltip; with the text back, the tooltip is
        // cleared.
        b->setToolTip(compactos ? b->accessibleName() : QString());
    }
}

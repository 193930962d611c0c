/*
 * Builds the column's widgets once and from then on only refreshes them. Two stacks are nested:
 * the outer one swaps the loading rows or the error for the page, and the inner one swaps the list
 * for the empty state. Tab clicks, typing and adding go straight to the module, while menus,
 * swipes and deletion go through the screen. refrescar then reads the module and its store again,
 * so those hold the state and the widgets mirror it.
 */
#include "company/catalogo/vistas/ColumnaCatalogo.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/catalogo/CatalogosModuloEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/catalogo/vistas/CatalogosVistaEmp.h"
#include "company/catalogo/vistas/ListasCatalogo.h"
#include "kit/TaNoDisponible.h"
#include "theme/controles/TaComandosArea.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSoloAdmin = QStringLiteral("Solo un administrador puede editar el catálogo");

// Turns the key of a clicked tab into its enum value. The keys are the ones the constructor gives
// PestanasEmp, so a key changed there must change here too: one that matches none of the three
// tests lands on puestos without any error.
PestanaCatalogo pestanaDe(const QString &v)
{
    if (v == u"areas")
        return PestanaCatalogo::areas;
    if (v == u"departamentos")
        return PestanaCatalogo::departamentos;
    if (v == u"sucursales")
        return PestanaCatalogo::sucursales;
    return PestanaCatalogo::puestos;
}

} // namespace

ColumnaCatalogo::ColumnaCatalogo(CatalogosModuloEmp &modulo, CatalogosVistaEmp &pantalla, QWidget *parent)
    : ColumnaFilasEmp(QStringLiteral("emp.cat.columna"), parent), m_modulo(modulo)
{
    // The lambdas below capture this pointer and the screen's by value, so module and screen must
    // both outlive the list that keeps the callbacks.
    CatalogosModuloEmp *m = &m_modulo;
    auto *barra = new BarraModuloEmp(this);
    m_pestanas = new PestanasEmp(QStringLiteral("Catálogo"),
                                 {{QStringLiteral("puestos"), QStringLiteral("Puestos")},
                                  {QStringLiteral("areas"), QStringLiteral("Áreas")},
                                  {QStringLiteral("departamentos"), QStringLiteral("Departamentos")},
                                  {QStringLiteral("sucursales"), QStringLiteral("Sucursales")}},
                                 QStringLiteral("puestos"), QStringLiteral("Puestos · Áreas · Departamentos · Sucursales"), 320, barra);
    barra->contenido()->addWidget(m_pestanas);
    m_v->addWidget(barra);

    // The skeleton and the error take the place of the rows and the add bar together.
    m_pila = new PilaListaEmp(6, false, this);
    m_pagina = new QWidget(m_pila);
    auto *pl = new QVBoxLayout(m_pagina);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(0);
    m_filasOVacio = new QStackedWidget(m_pagina);
    m_modelo = new ModeloListaCatalogo(this);
    CatalogosVistaEmp *p = &pantalla;
    crearLista(m_filasOVacio, QStringLiteral("emp.cat.lista"), QString(), m_modelo, new DelegadoFilaCatalogo,
               QStringLiteral("emp.cat.accionesFinales"),
               {.seleccion = [m] { return m->seleccion(); },
                .setSeleccion =
                    [m, p](const QSet<QString> &ids) {
                        // The selection is stored first, so that cablearComandos wires the area's
                        // commands with the module already holding the new ids.
                        m->setSeleccion(ids);
                        m->cablearComandos(*p->comandos());
                    },
                // The area's delete command: for an administrator, the one selected position or
                // value asks for confirmation.
                .borrarSel =
                    [p] {
                        // The command may be unset, hence the test before the call; the key then
                        // does nothing.
                        if (p->comandos()->eliminar)
                            p->comandos()->eliminar();
                    },
                .menuFuera = [p](QMenu &menu) { p->llenarMenu(menu, {}); },
                .menuFila = [p](QMenu &menu, const QString &clave) { p->llenarMenu(menu, {clave}); },
                .deslizar = [p](const QString &clave, bool inicio) { return p->deslizar(clave, inicio); },
                .ocultasSoloSinFilas = true});
    // m_lista belongs to the base class and is added only after crearLista has run. The empty
    // state becomes the stack's other page.
    m_filasOVacio->addWidget(m_lista);
    m_vacio = new TaNoDisponible(QString(), QStringLiteral("briefcase"), QString(), m_filasOVacio);
    m_filasOVacio->addWidget(m_vacio);
    pl->addWidget(m_filasOVacio, 1);
    m_barraAgregar = new QWidget(m_pagina);
    auto *separador = new QFrame(m_pagina);
    separador->setFrameShape(QFrame::HLine);
    pl->addWidget(separador);
    auto *ba = new QHBoxLayout(m_barraAgregar);
    ba->setContentsMargins(10, 10, 10, 10);
    ba->setSpacing(8);
    m_campoValor = new QLineEdit(m_barraAgregar);
    m_campoValor->setObjectName(QStringLiteral("emp.cat.nuevoValor"));
    ba->addWidget(m_campoValor, 1);
    m_agregar = new QPushButton(QStringLiteral("Agregar"), m_barraAgregar);
    m_agregar->setObjectName(QStringLiteral("emp.cat.agregar"));
    m_agregar->setCursor(Qt::PointingHandCursor);
    ba->addWidget(m_agregar);
    if (!m->soyAdmin())
        m_barraAgregar->setToolTip(kSoloAdmin);
    pl->addWidget(m_barraAgregar);
    m_pila->addWidget(m_pagina);
    m_v->addWidget(m_pila, 1);

    connect(m_pestanas, &PestanasEmp::seleccionCambio, this, [m](const QString &valor) { m->setPestana(pestanaDe(valor)); });
    // textEdited fires for the user's typing but not for setText, so refrescar can write the field
    // without coming back through here.
    connect(m_campoValor, &QLineEdit::textEdited, this, [m](const QString &t) {
        m->nuevoValor = t;
        m->avisar();
    });
    connect(m_campoValor, &QLineEdit::returnPressed, m, &CatalogosModuloEmp::agregarValor);
    connect(m_agregar, &QPushButton::clicked, m, &CatalogosModuloEmp::agregarValor);
}

// Reads the answer from the page each stack has in front, so it tells what the last refrescar left
// on screen. The store is asked only to tell loading from error. A tab with no rows has the page
// in front and m_vacio inside it, which gives "vacio".
QString ColumnaCatalogo::contenido() const
{
    if (m_pila->currentWidget() != m_pagina)
        return m_modulo.catalogo().cargando() ? QStringLiteral("cargando") : QStringLiteral("error");
    return m_filasOVacio->currentWidget() == m_vacio ? QStringLiteral("vacio") : QStringLiteral("lista");
}

// Changes only the marked tab and the placeholder; the rows stay as they are until refrescar runs.
void ColumnaCatalogo::fijarPestana(PestanaCatalogo tab)
{
    m_pestanas->setSeleccion(PestanasCatalogo::campo(tab));
    m_campoValor->setPlaceholderText(QStringLiteral("Nueva ") + PestanasCatalogo::sustantivo(tab));
}

// The add field and its button are brought up to date before the early return, so they follow the
// module even while the store loads or has failed.
void ColumnaCatalogo::refrescar()
{
    CatalogosModuloEmp *m = &m_modulo;
    // Written only when it differs, because setText moves the cursor to the end. While the user
    // types "Nor" the module already holds "Nor" and the field is left alone; when the module
    // empties nuevoValor, the field is emptied too.
    if (m_campoValor->text() != m->nuevoValor)
        m_campoValor->setText(m->nuevoValor);
    // Spaces alone do not count as a value: "  " trims to nothing and leaves the button disabled.
    m_agregar->setEnabled(m->soyAdmin() && !m->nuevoValor.trimmed().isEmpty());
    CatalogoEmpresaStore *s = &m->catalogo();
    // True means that the skeleton or the error is in front, so the rows keep their old content
    // until a later refresh gets past this point.
    if (m_pila->cargaOError(s->cargando(), s->error(), [s] { s->reintentar(); }))
        return;
    m_pila->setCurrentWidget(m_pagina);
    const bool puestos = m->pestana() == PestanaCatalogo::puestos;
    m_barraAgregar->setVisible(!puestos);
    // The rows go in before the selection is restored, since a selection can only be laid on rows
    // the model already has.
    m_modelo->fijar(puestos ? ModeloListaCatalogo::filasPuestos(*m) : ModeloListaCatalogo::filasValores(*m));
    seleccionDelModulo();
    if (m_modelo->rowCount() > 0) {
        m_filasOVacio->setCurrentWidget(m_lista);
        return;
    }
    // A search that hides every row says so; an empty tab tells an administrator what to do
    // here, and a member (who can add nothing) who does it.
    const QString simbolo = PestanasCatalogo::simbolo(m->pestana());
    // The search is tested first, so with text in it even a tab that holds nothing says "Nada
    // coincide" and not that the catalogue is empty.
    if (!m->busqueda().isEmpty())
        m_vacio->fijar(QStringLiteral("Nada coincide"), QStringLiteral("Nada coincide con “") + m->busqueda() + QStringLiteral("”."),
                       simbolo);
    else if (puestos)
        m_vacio->fijar(QStringLiteral("Sin puestos en el catálogo"),
                       m->soyAdmin() ? QStringLiteral("Los puestos son la ÚNICA vía de fijar área, departamento y nivel: créalos aquí y "
                                                      "luego asígnalos desde el Directorio.")
                                     : QStringLiteral("Los puestos son la ÚNICA vía de fijar área, departamento y nivel: los crea un "
                                                      "administrador y los asigna desde el Directorio."),
                       simbolo);
    else
        m_vacio->fijar(QStringLiteral("Sin ") + PestanasCatalogo::titulo(m->pestana()).toLower(),
                       m->soyAdmin() ? QStringLiteral("Agrega el primer valor abajo para poder usarlo en los puestos.")
                                     : QStringLiteral("Un administrador los agrega aquí para usarlos en los puestos."),
                       simbolo);
    m_filasOVacio->setCurrentWidget(m_vacio);
}

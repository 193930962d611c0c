/*
 * Lays out the editor of one catalogue item and runs its asynchronous save. The base sheet's
 * pickers write m_colorClave and m_iconoClave while m_item stays as it came in; vista() joins
 * them, both for the sample's icon and for the save. Whether stored shifts were passed decides the
 * branch variant: heading, shifts section, note, sheet size and what the save receives. While
 * guardar() waits, m_guardando shuts out a second save, and the disabled buttons shut out Return
 * and Escape too, since the base checks them.
 */
#include "company/catalogo/vistas/EditorItemCatalogoSheet.h"

#include "company/resumen/ColoresEmpresa.h"
#include "company/catalogo/vistas/TurnosSucursal.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/controles/TaIconoCuadro.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The base reads `item` and `turnosGuardados` before the members move them away. m_turnos is built
// from m_turnosGuardados, so it must stay declared after it. An empty stored list still makes a
// branch; only nullopt makes another kind of item.
EditorItemCatalogoSheet::EditorItemCatalogoSheet(ItemCatalogoEmp item, QString campo, QString titulo,
                                                 std::optional<QList<TurnoEmp>> turnosGuardados,
                                                 std::function<int(const QString &)> personasEn,
                                                 std::function<int(const QString &)> puestosCon, Guardar onGuardar,
                                                 std::function<void()> onCancelar, QWidget *parent)
    : HojaAparienciaCatalogo(QStringLiteral("emp.cat.editorItem"),
                             turnosGuardados ? QStringLiteral("Editar sucursal") : QStringLiteral("Color e icono de ") + titulo,
                             item.colorClave, item.iconoClave, std::move(onCancelar), parent)
    , m_item(std::move(item))
    , m_campo(std::move(campo))
    , m_turnosGuardados(std::move(turnosGuardados))
    , m_onGuardar(std::move(onGuardar))
    , m_turnos(TaTurnosBorrador::desde(m_turnosGuardados.value_or(QList<TurnoEmp>{})))
{

    m_filaMuestra = new QHBoxLayout;
    m_filaMuestra->setSpacing(12);
    QLabel *nombre = taEtiqueta(m_item.nombre, TaEstilo::titulo3, std::nullopt, this);
    nombre->setObjectName(QStringLiteral("nombreItem"));
    m_filaMuestra->addWidget(nombre);
    m_filaMuestra->addStretch(1);
    m_v->addLayout(m_filaMuestra);

    const TaFormularioHoja formulario = taFormularioHoja(this, 16);
    QScrollArea *scroll = formulario.area;
    QWidget *form = formulario.form;
    QVBoxLayout *f = formulario.campos;
    crearSelectores(form, f, m_item.nombre, m_campo);
    if (esSucursal()) {
        m_seccion = new SeccionTurnosSucursal(m_turnos, std::move(personasEn), std::move(puestosCon), form);
        f->addWidget(m_seccion);
    }
    m_error = taEtiqueta(QString(), TaEstilo::cuerpo, TaColor::rojo(), form);
    m_error->setObjectName(QStringLiteral("errorItem"));
    m_error->setWordWrap(true);
    m_error->hide();
    f->addWidget(m_error);
    f->addStretch(1);
    m_v->addWidget(scroll, 1);

    auto *pie = new QHBoxLayout;
    m_nota = taEtiqueta(esSucursal() ? QStringLiteral("Quien tenga esta sucursal usa el horario de su turno en «Hasta el fin de la jornada».")
                                     : QStringLiteral("El color y el icono se ven en el organigrama, los puestos y el directorio."),
                        TaEstilo::leyenda1, TaColor::etiqueta2(), this);
    m_nota->setWordWrap(true);
    pie->addWidget(m_nota, 1);
    colocarPie(pie, QStringLiteral("Item"));
    // The pickers redraw the sample only on a choice, so the first tile is made here; it goes in
    // at index 0 of the row, before the name.
    refrescarMuestra();
    taHoja(this, esSucursal() ? TaHoja::mediana : TaHoja::chica);
}

ItemCatalogoEmp EditorItemCatalogoSheet::vista() const
{
    ItemCatalogoEmp i = m_item;
    i.colorClave = m_colorClave;
    i.iconoClave = m_iconoClave;
    return i;
}

QString EditorItemCatalogoSheet::error() const
{
    // isHidden() tells whether the label itself was hidden, so the message can be read even while
    // the sheet is not on screen; isVisible() would also depend on the parents.
    return m_error->isHidden() ? QString() : m_error->text();
}

void EditorItemCatalogoSheet::refrescarMuestra()
{
    // The name's colour is only for show: m_colorClave stays empty, and vista() still hands over
    // an empty key.
    const QString clave = m_colorClave.isEmpty() ? colorFallbackPorNombreEmp(m_item.nombre) : m_colorClave;
    auto *nueva = new TaIconoCuadro(vista().icono(m_campo), colorCatalogoDeClave(clave), 44, TaIconoCuadroTono::solido, this);
    nueva->setObjectName(QStringLiteral("muestraItem"));
    ponerMuestra(m_filaMuestra, nueva);
}

void EditorItemCatalogoSheet::refrescarBotones()
{
    m_guardar->setText(m_guardando ? QStringLiteral("Guardando…") : QStringLiteral("Guardar"));
    m_guardar->setEnabled(!m_guardando);
    m_cancelar->setEnabled(!m_guardando);
}

QCoro::Task<void> EditorItemCatalogoSheet::guardar()
{
    if (m_guardando || !m_onGuardar)
        co_return;
    // The sheet can be destroyed during the co_await; after it, members may be touched only if
    // this pointer is still set.
    QPointer<EditorItemCatalogoSheet> yo(this);
    m_guardando = true;
    m_error->clear();
    m_error->hide();
    refrescarBotones();
    const ItemCatalogoEmp item = vista();
    // nullopt means "no shifts to store"; a branch passes a list even when that list is empty.
    const std::optional<QList<TurnoEmp>> turnos = esSucursal() ? std::optional(m_turnos.aTurnos()) : std::nullopt;
    const Guardar guardarlo = m_onGuardar;   // the sheet may go while the save runs
    const std::optional<QString> fallo = co_await guardarlo(item, turnos);
    if (!yo)
        co_return;
    if (fallo) {
        m_error->setText(*fallo);
        m_error->show();
    }
    // Reached after success as well as failure: a sheet still alive can save again.
    m_guardando = false;
    refrescarBotones();
}

/*
 * Lets the user choose a member's position and direct boss in two combos and passes both to a
 * callback. Each combo row shows text and carries an id as its data; the first row of each carries
 * an empty id and means no choice. Before the boss combo is filled, the reporting lines under the
 * member are walked so that nobody below him can be picked. On save the position id is resolved to
 * its full record, the callback runs, and then the dialog is accepted.
 */
#include "company/vistas/directorio/HojaAsignarPuesto.h"

#include "theme/TaEstilo.h"
#include "theme/TaHoja.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Indexes the members by boss, then walks down from uid with a list used as a stack. If B reports
// to A and C to B, the result for A is {B, C}; for someone without reports it is empty.
QSet<QString> HojaAsignarPuesto::descendientesOrg(const QString &uid, const QList<MiembroDirectorioEmp> &miembros)
{
    QHash<QString, QStringList> hijos;
    for (const MiembroDirectorioEmp &m : miembros)
        if (!m.reportaA.trimmed().isEmpty())
            hijos[m.reportaA.trimmed()] << m.id;
    QSet<QString> r;
    QStringList pendientes = hijos.value(uid);
    while (!pendientes.isEmpty()) {
        const QString u = pendientes.takeLast();
        // Needed for stored data that already loops: with A under B and B under A, asking for A
        // gives {B} and the walk ends, because no id is expanded twice.
        if (u == uid || r.contains(u))
            continue;
        r.insert(u);
        pendientes += hijos.value(u);
    }
    return r;
}

HojaAsignarPuesto::HojaAsignarPuesto(const MiembroDirectorioEmp &persona, const QList<PuestoEmpresa> &puestos,
                                     const QList<MiembroDirectorioEmp> &equipo, Guardar onGuardar, QWidget *parent)
    : QDialog(parent), m_puestos(puestos)
{
    setObjectName(QStringLiteral("emp.hoja.puesto"));
    setWindowTitle(QStringLiteral("Asignar puesto"));
    taHoja(this, TaHoja::chica);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Puesto de ") + persona.nombreVisible(), this);
    taEstilo(titulo, TaEstilo::titulo3);
    v->addWidget(titulo);
    auto *f = new QFormLayout;
    m_puesto = new QComboBox(this);
    m_puesto->setObjectName(QStringLiteral("emp.hoja.puesto.puesto"));
    m_puesto->setAccessibleName(QStringLiteral("Puesto"));
    m_puesto->addItem(QStringLiteral("Sin puesto"), QString());
    for (const PuestoEmpresa &p : puestos) {
        QStringList partes;
        // Blank parts are dropped before joining, so an area "Ventas" and a branch "Norte" without
        // a department read "Ventas · Norte", with no stray separator.
        for (const QString *x : {&p.area, &p.departamento, &p.sucursal})
            if (!x->isEmpty())
                partes << *x;
        const QString estructura = partes.join(QStringLiteral(" · "));
        m_puesto->addItem(estructura.isEmpty() ? p.nombre : p.nombre + QStringLiteral(" — ") + estructura, p.id);
    }
    // An id that is not in the list leaves the combo on its first row, "Sin puesto".
    if (const int i = m_puesto->findData(persona.puestoId); i >= 0)
        m_puesto->setCurrentIndex(i);
    f->addRow(QStringLiteral("Puesto"), m_puesto);
    m_jefe = new QComboBox(this);
    m_jefe->setObjectName(QStringLiteral("emp.hoja.puesto.jefe"));
    m_jefe->setAccessibleName(QStringLiteral("Reporta a"));
    m_jefe->addItem(QStringLiteral("Nadie"), QString());
    const QSet<QString> debajo = descendientesOrg(persona.id, equipo);
    for (const MiembroDirectorioEmp &m : equipo)
        if (m.id != persona.id && !debajo.contains(m.id))
            m_jefe->addItem(m.nombreVisible(), m.id);
    // Trimmed as in descendientesOrg, so both read the same boss id; a boss who is not among the
    // rows offered leaves "Nadie" selected.
    if (const int i = m_jefe->findData(persona.reportaA.trimmed()); i >= 0)
        m_jefe->setCurrentIndex(i);
    f->addRow(QStringLiteral("Reporta a"), m_jefe);
    v->addLayout(f);
    v->addStretch(1);
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    m_guardar = botones->button(QDialogButtonBox::Save);
    m_guardar->setText(QStringLiteral("Guardar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    v->addWidget(botones);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(botones, &QDialogButtonBox::accepted, this, [this, onGuardar] {
        std::optional<PuestoEmpresa> puesto;
        const QString id = m_puesto->currentData().toString();
        // The combo only holds the id, so the record comes from the sheet's own copy of the list.
        // The empty id of "Sin puesto" matches no position that has an id, and puesto then stays
        // empty.
        for (const PuestoEmpresa &p : m_puestos)
            if (p.id == id)
                puesto = p;
        if (onGuardar)
            onGuardar(puesto, m_jefe->currentData().toString());
        accept();
    });
}

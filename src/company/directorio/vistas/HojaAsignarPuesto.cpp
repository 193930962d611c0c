/*
 * Builds the dialog that picks a member's position, shift and boss, and keeps the shift list in
 * step with the position. The constructor fills the widgets from its arguments; after that, each
 * position change runs alCambiarPuesto, which rebuilds the shift combo and selects what
 * turnoMarcado answers. m_turnoTocado links the parts: it is empty until the user picks a shift,
 * emptied again on a position change, and read both to show the shift and to decide what to write.
 * Accepting passes the three choices to the callback, then closes the dialog.
 */
#include "company/directorio/vistas/HojaAsignarPuesto.h"

#include "company/resumen/ColoresEmpresa.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Walks down the reporting lines one level per pass: each pass collects the members whose boss was
// found in the pass before. With B under A and C under B, asking for A finds B, then C, then
// nobody, and gives {B, C}. The starting uid never enters the result, even where a cycle leads
// back to it.
QSet<QString> HojaAsignarPuesto::descendientesOrg(const QString &uid, const QList<MiembroDirectorioEmp> &miembros)
{
    QSet<QString> r;
    if (uid.isEmpty())
        return r;
    QSet<QString> frente{uid};
    // A member enters the result once, so each pass but the last adds somebody and a cycle runs
    // dry by itself; the pass count is a second bound on the loop.
    for (qsizetype pasadas = 0; !frente.isEmpty() && pasadas <= miembros.size(); ++pasadas) {
        QSet<QString> siguiente;
        for (const MiembroDirectorioEmp &m : miembros)
            if (!m.reportaA.isEmpty() && frente.contains(m.reportaA) && m.id != uid && !r.contains(m.id)) {
                r.insert(m.id);
                siguiente.insert(m.id);
            }
        frente = std::move(siguiente);
    }
    return r;
}

// Records the label in m_avisos, in creation order, for avisos() to read back. The caller still
// has to add it to the layout.
QLabel *HojaAsignarPuesto::aviso(const QString &texto, bool advertencia)
{
    auto *l = new QLabel(texto, this);
    l->setWordWrap(true);
    taEstilo(l, TaEstilo::nota, advertencia ? TaColor::textoBadge(TaColor::naranja()) : TaColor::etiqueta2());
    m_avisos.append(l);
    return l;
}

HojaAsignarPuesto::HojaAsignarPuesto(const MiembroDirectorioEmp &persona, const QList<PuestoEmpresa> &puestos,
                                     const QList<MiembroDirectorioEmp> &equipo, const CatalogosEmpresa &catalogos,
                                     std::function<QString(const QString &)> turnoDePuesto, Guardar onGuardar, QWidget *parent)
    : QDialog(parent), m_persona(persona), m_puestos(puestos), m_catalogos(catalogos), m_turnoDePuesto(std::move(turnoDePuesto))
{
    setObjectName(QStringLiteral("emp.hoja.puesto"));
    const QString titulo = QStringLiteral("Asignar puesto a ") + persona.nombre;
    setWindowTitle(titulo);
    taHoja(this, TaHoja::chica);
    // A snapshot of the member's own shift id, then the shift and branch of his working day, blank
    // when he has none. turnoMarcado and turnoAEscribir work against it, so it must be filled
    // before the first alCambiarPuesto.
    m_actual = {persona.turnoId, persona.jornada ? persona.jornada->turnoId : QString(),
                persona.jornada ? persona.jornada->sucursal : QString(), true};
    QLabel *cabeza = nullptr;
    auto *v = columnaHojaEmp(this, titulo, TaEstilo::titulo3, std::nullopt, &cabeza);
    cabeza->setTextFormat(Qt::PlainText);   // the name is the member's own: shown as typed

    // Puesto del catálogo.
    v->addWidget(seccionEmp(QStringLiteral("Puesto del catálogo"), {}, this));
    m_puesto = new QComboBox(this);
    m_puesto->setObjectName(QStringLiteral("emp.hoja.puesto.puesto"));
    m_puesto->setAccessibleName(QStringLiteral("Puesto"));
    m_puesto->addItem(QStringLiteral("Sin puesto (desasignar)"), QString());
    for (const PuestoEmpresa &p : puestos)
        m_puesto->addItem(TaIconos::icono(iconoCatalogoDeClave(p.iconoClave.isEmpty() ? QStringLiteral("maletin") : p.iconoClave),
                                          TaColor::etiqueta().actual(), 14),
                          p.nombre + QStringLiteral(" · N%1").arg(p.nivel), p.id);
    // -1 covers both a member without a position and a position missing from the catalogue. Both
    // show row 0, and the test on puestoId below keeps the warning for the second.
    const int actual = persona.puestoId.isEmpty() ? -1 : m_puesto->findData(persona.puestoId);
    m_puesto->setCurrentIndex(std::max(actual, 0));
    v->addWidget(m_puesto);
    if (!persona.puestoId.isEmpty() && actual < 0)
        v->addWidget(aviso(QStringLiteral("Su puesto actual («") + persona.puesto
                               + QStringLiteral("») ya no está en el catálogo. Elige uno para reasignarlo."),
                           true));
    m_estructura = new QLabel(this);
    m_estructura->setObjectName(QStringLiteral("emp.hoja.puesto.estructura"));
    taEstilo(m_estructura, TaEstilo::nota, TaColor::etiqueta2());
    v->addWidget(m_estructura);
    if (puestos.isEmpty())
        v->addWidget(aviso(QStringLiteral("No hay puestos en el catálogo. Créalos en Catálogos."), false));

    // Turno.
    m_seccionTurno = new QWidget(this);
    auto *t = new QVBoxLayout(m_seccionTurno);
    t->setContentsMargins(0, 0, 0, 0);
    t->addWidget(seccionEmp(QStringLiteral("Turno"), {}, m_seccionTurno));
    m_turno = new QComboBox(m_seccionTurno);
    m_turno->setAccessibleName(QStringLiteral("Turno"));
    t->addWidget(m_turno);
    m_pieTurno = new QLabel(m_seccionTurno);
    m_pieTurno->setWordWrap(true);
    taEstilo(m_pieTurno, TaEstilo::nota, TaColor::etiqueta2());
    t->addWidget(m_pieTurno);
    v->addWidget(m_seccionTurno);
    // activated fires only when the user chooses, not on setCurrentIndex, so a shift selected by
    // the code is never taken for his pick.
    connect(m_turno, &QComboBox::activated, this, [this](int i) { m_turnoTocado = m_turno->itemData(i).toString(); });

    // Organigrama.
    v->addWidget(seccionEmp(QStringLiteral("Organigrama"), {}, this));
    m_jefe = new QComboBox(this);
    m_jefe->setObjectName(QStringLiteral("emp.hoja.puesto.jefe"));
    m_jefe->setAccessibleName(QStringLiteral("Reporta a"));
    m_jefe->addItem(QStringLiteral("Nadie (raíz)"), QString());
    const QSet<QString> debajo = descendientesOrg(persona.id, equipo);
    for (const MiembroDirectorioEmp &m : equipo)
        if (m.id != persona.id && !debajo.contains(m.id))
            m_jefe->addItem(m.puesto.isEmpty() ? m.nombre : m.nombre + QStringLiteral(" · ") + m.puesto, m.id);
    // Looked up in the whole team and not in the combo, which leaves out the member's own reports.
    // That is what tells a boss caught in a cycle from one who is no longer there.
    const bool jefeActivo = std::any_of(equipo.cbegin(), equipo.cend(), [&](const MiembroDirectorioEmp &m) {
        return m.id == persona.reportaA && m.id != persona.id;
    });
    v->addWidget(m_jefe);
    // If A's stored boss is B and B reports to A, B is in debajo and has no row to select, so the
    // combo stays on "Nadie (raíz)" and the warning explains why.
    if (jefeActivo && debajo.contains(persona.reportaA))
        v->addWidget(aviso(QStringLiteral("Su jefe guardado le reporta a él o a alguien de su equipo (un ciclo): elige otro o déjalo "
                                          "como raíz."),
                           true));
    else if (jefeActivo)
        m_jefe->setCurrentIndex(std::max(0, m_jefe->findData(persona.reportaA)));
    else if (!persona.reportaA.isEmpty())
        v->addWidget(aviso(QStringLiteral("Su jefe anterior ya no está activo en la empresa: elige uno nuevo o déjalo como raíz."), true));
    if (!debajo.isEmpty())
        v->addWidget(aviso(QStringLiteral("No aparecen en la lista las %1 persona%2 que cuelgan de %3: serían un ciclo en el organigrama.")
                               .arg(debajo.size())
                               .arg(debajo.size() == 1 ? QString() : QStringLiteral("s"), persona.nombre),
                           false));
    v->addWidget(aviso(QStringLiteral("Área, departamento, sucursal y nivel se COPIAN del puesto: nadie se los inventa a mano."), false));
    v->addStretch(1);
    auto *botones = new QDialogButtonBox(this);
    botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    m_guardar = botones->addButton(QStringLiteral("Asignar"), QDialogButtonBox::AcceptRole);
    m_guardar->setDefault(true);
    v->addWidget(botones);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The choices are read at the click, before accept() closes the sheet. With an empty callback
    // the sheet just closes.
    connect(m_guardar, &QPushButton::clicked, this, [this, onGuardar] {
        if (onGuardar)
            onGuardar(elegido(), m_jefe->currentData().toString(), turnoAEscribir());
        accept();
    });
    connect(m_puesto, &QComboBox::currentIndexChanged, this, [this] {
        m_turnoTocado.reset();   // a shift picked for one position is never written for another
        alCambiarPuesto();
    });
    // The combo was filled before its signal was connected, so the first state is built by this
    // call. It needs the shift widgets created above.
    alCambiarPuesto();
}

// Looks the combo's id up in the sheet's own copy of the catalogue. The empty id of the "Sin
// puesto" row matches nothing, so it gives nullopt, which the callback takes as clearing the
// position.
std::optional<PuestoEmpresa> HojaAsignarPuesto::elegido() const
{
    const QString id = m_puesto->currentData().toString();
    for (const PuestoEmpresa &p : m_puestos)
        if (!id.isEmpty() && p.id == id)
            return p;
    return std::nullopt;
}

QStringList HojaAsignarPuesto::avisos() const
{
    QStringList r;
    for (const QLabel *l : m_avisos)
        r << l->text();
    return r;
}

void HojaAsignarPuesto::alCambiarPuesto()
{
    const std::optional<PuestoEmpresa> p = elegido();
    const auto raya = [](const QString &s) { return s.isEmpty() ? QStringLiteral("—") : s; };
    m_estructura->setVisible(p.has_value());
    if (p)
        m_estructura->setText(QStringLiteral("Área: %1 · Departamento: %2 · Sucursal: %3 · Nivel: N%4")
                                  .arg(raya(p->area), raya(p->departamento), raya(p->sucursal))
                                  .arg(p->nivel));
    const QList<TurnoEmp> opciones = SelectorTurnoPuesto::opciones(m_catalogos, p ? p->sucursal : QString());
    m_seccionTurno->setVisible(!opciones.isEmpty());
    // Clearing and refilling move the combo's current index; its signals stay blocked until the
    // function ends, when the final selection is in place.
    QSignalBlocker bloqueo(m_turno);
    m_turno->clear();
    for (const TurnoEmp &t : opciones)
        m_turno->addItem(SelectorTurnoPuesto::texto(t), t.id);
    if (!opciones.isEmpty()) {
        // findData gives -1 when the marked shift is not among the options, and the first one is
        // then shown.
        m_turno->setCurrentIndex(std::max(0, m_turno->findData(turnoMarcado())));
        m_pieTurno->setText(QStringLiteral("«") + p->sucursal + QStringLiteral("» tiene %1 turnos. ").arg(opciones.size())
                            + QStringLiteral("Su horario será el del turno que quede elegido."));
    }
}

// Tries the sources from strongest to weakest: the user's pick, then, while the position is still
// the stored one, the member's current shifts, then the shift the callback gives for the position,
// and last "principal". Apart from the pick and that last fallback, an id counts only if the
// branch still offers it: with options t1 and t2, a stored t3 is passed over.
QString HojaAsignarPuesto::turnoMarcado() const
{
    if (m_turnoTocado)
        return *m_turnoTocado;
    const std::optional<PuestoEmpresa> p = elegido();
    QStringList ids;
    for (const TurnoEmp &t : SelectorTurnoPuesto::opciones(m_catalogos, p ? p->sucursal : QString()))
        ids << t.id;
    const QString puestoId = p ? p->id : QString();
    if (puestoId == m_persona.puestoId) {
        // The resolved shift belongs to the branch it was resolved for. If the position now names
        // another branch, it is skipped even when an option there has the same id.
        if (p && m_actual.sucursalResuelta == p->sucursal.trimmed() && ids.contains(m_actual.resuelto))
            return m_actual.resuelto;
        if (ids.contains(m_actual.elegido))
            return m_actual.elegido;
    }
    if (m_turnoDePuesto && ids.contains(m_turnoDePuesto(puestoId)))
        return m_turnoDePuesto(puestoId);
    return QStringLiteral("principal");
}

// Unlike turnoMarcado, passes on only a real pick, so a shift that is merely shown by default is
// not mistaken for a choice. Without options the section is hidden and the pick is dropped;
// aEscribir then decides from the position change and the snapshot.
std::optional<QString> HojaAsignarPuesto::turnoAEscribir() const
{
    const std::optional<PuestoEmpresa> p = elegido();
    const bool hayOpciones = !SelectorTurnoPuesto::opciones(m_catalogos, p ? p->sucursal : QString()).isEmpty();
    const QString puestoId = p ? p->id : QString();
    return SelectorTurnoPuesto::aEscribir(hayOpciones ? m_turnoTocado : std::nullopt, puestoId != m_persona.puestoId, m_actual);
}

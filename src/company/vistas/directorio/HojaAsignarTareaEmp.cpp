/*
 * Collects a new task for one member and writes it through a task store that belongs to the sheet.
 * The constructor builds the form, starts the store on the company and sets the first state of the
 * button; each change of the title sets it again. Pressing "Asignar" turns the form into a draft,
 * adds a directory of the team keyed by member id, and asks the store to save. The returned id
 * decides whether the sheet closes, and the destructor stops the store.
 */
#include "company/vistas/directorio/HojaAsignarTareaEmp.h"

#include "company/vistas/directorio/DetalleMiembroView.h"
#include "model/Persona.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaHoja.h"
#include "work/TareasStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The member and the team are kept as copies, so asignar works with the people as they were when
// the sheet opened.
HojaAsignarTareaEmp::HojaAsignarTareaEmp(db::Database &db, const QString &empresaId, const QString &miUid,
                                         const QString &miNombre, const MiembroDirectorioEmp &persona,
                                         const QList<MiembroDirectorioEmp> &equipo, QWidget *parent)
    : QDialog(parent), m_tareas(std::make_unique<TareasStore>(db)), m_empresaId(empresaId), m_miUid(miUid),
      m_miNombre(miNombre), m_persona(persona), m_equipo(equipo)
{
    setObjectName(QStringLiteral("emp.hoja.tarea"));
    const QString titulo = persona.id == miUid ? QStringLiteral("Crear una tarea para mí")
                                               : QStringLiteral("Asignar una tarea a ") + DetalleMiembroView::nombreCorto(persona.nombre);
    setWindowTitle(titulo);
    taHoja(this, TaHoja::mediana);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 20);
    auto *cab = new QLabel(titulo, this);
    taEstilo(cab, TaEstilo::titulo3);
    v->addWidget(cab);
    auto *f = new QFormLayout;
    m_titulo = new QLineEdit(this);
    m_titulo->setPlaceholderText(QStringLiteral("¿Qué hay que hacer?"));
    m_titulo->setAccessibleName(QStringLiteral("Título"));
    f->addRow(QStringLiteral("Título"), m_titulo);
    m_descripcion = new QPlainTextEdit(this);
    m_descripcion->setAccessibleName(QStringLiteral("Descripción"));
    m_descripcion->setFixedHeight(m_descripcion->fontMetrics().lineSpacing() * 4 + 12);
    f->addRow(QStringLiteral("Descripción"), m_descripcion);
    m_conFecha = new QCheckBox(QStringLiteral("Con fecha"), this);
    // Starts at nine in the morning of the next day, which the user sees only after ticking the
    // box.
    m_fecha = new QDateTimeEdit(QDateTime(QDate::currentDate().addDays(1), QTime(9, 0)), this);
    m_fecha->setCalendarPopup(true);
    m_fecha->setAccessibleName(QStringLiteral("Fecha"));
    // toggled fires on a change only, so the field is hidden by hand to agree with the box, which
    // starts unticked.
    m_fecha->hide();
    connect(m_conFecha, &QCheckBox::toggled, m_fecha, &QWidget::setVisible);
    f->addRow(m_conFecha, m_fecha);
    m_prioridad = new QComboBox(this);
    m_prioridad->addItems({QStringLiteral("Baja"), QStringLiteral("Media"), QStringLiteral("Alta")});
    m_prioridad->setCurrentText(QStringLiteral("Media"));
    m_prioridad->setAccessibleName(QStringLiteral("Prioridad"));
    f->addRow(QStringLiteral("Prioridad"), m_prioridad);
    f->addRow(QStringLiteral("Responsable"), new QLabel(persona.nombreVisible(), this));
    v->addLayout(f);
    m_aviso = new QLabel(this);
    m_aviso->setWordWrap(true);
    taEstilo(m_aviso, TaEstilo::nota, TaColor::rojo());
    m_aviso->hide();
    v->addWidget(m_aviso);
    v->addStretch(1);
    auto *botones = new QDialogButtonBox(this);
    botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    m_asignar = botones->addButton(QStringLiteral("Asignar"), QDialogButtonBox::AcceptRole);
    m_asignar->setDefault(true);
    v->addWidget(botones);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_asignar, &QPushButton::clicked, this, &HojaAsignarTareaEmp::asignar);
    connect(m_titulo, &QLineEdit::textChanged, this, &HojaAsignarTareaEmp::actualizar);
    m_tareas->start(empresaId);
    // The title has not changed yet, so no signal has set the button; this call leaves it
    // disabled, with its hint, from the start.
    actualizar();
}

HojaAsignarTareaEmp::~HojaAsignarTareaEmp()
{
    // Runs before the members are destroyed, so the store still exists here and is stopped before
    // its unique_ptr deletes it.
    m_tareas->stop();
}

void HojaAsignarTareaEmp::actualizar()
{
    // Trimmed the same way as in asignar: a title of spaces only counts as missing, and the text
    // that enables the button is the text that gets stored.
    const bool conTitulo = !m_titulo->text().trimmed().isEmpty();
    m_asignar->setEnabled(conTitulo);
    m_asignar->setToolTip(conTitulo ? QString() : QStringLiteral("Escribe qué hay que hacer"));
}

void HojaAsignarTareaEmp::asignar()
{
    BorradorTarea b;
    b.titulo = m_titulo->text().trimmed();
    b.descripcion = m_descripcion->toPlainText();
    b.prioridad = m_prioridad->currentText();
    b.conFecha = m_conFecha->isChecked();
    // The picker holds a day and a time together, so a task dated from this sheet has an hour too.
    b.conHora = b.conFecha;
    // The hidden picker still holds its default, so it is read only when the box is ticked;
    // otherwise the draft would get a date nobody chose.
    if (b.conFecha)
        b.fecha = m_fecha->dateTime();
    b.responsables = {m_persona.id};
    QHash<QString, Persona> dir;
    for (const MiembroDirectorioEmp &m : m_equipo) {
        // When an id comes twice in the team, the first entry is kept.
        if (dir.contains(m.id))
            continue;
        Persona p;
        p.id = m.id;
        p.nombre = m.nombre;
        // Photo and position are copied only when they hold text, so a member without them keeps
        // the default values of Persona.
        if (!m.fotoUrl.isEmpty())
            p.fotoUrl = m.fotoUrl;
        if (!m.puesto.isEmpty())
            p.puesto = m.puesto;
        dir.insert(m.id, p);
    }
    const std::optional<QString> id = m_tareas->guardar(b, std::nullopt, m_miUid, m_miNombre, dir);
    if (!id) {
        // Nothing was written: the sheet stays, with what was typed.
        m_aviso->setText(QStringLiteral("No se pudo crear la tarea. Revisa el título e inténtalo de nuevo."));
        m_aviso->show();
        return;
    }
    // Stored before accept(), since accept() emits its signals at once and a listener may read
    // tareaEscrita() from there.
    m_escrita = *id;
    accept();
}

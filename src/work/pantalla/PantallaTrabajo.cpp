/*
 * Shows the user's tasks in a list and turns typing, clicks and row buttons into calls on the work
 * model and its task store. Results come back through the model's cambio signal, which runs
 * refrescar to reread rows, subtitle and selection. Each refresh first serves two requests that
 * may wait in the model: a sheet to open and a task to reject. m_poniendo tells a row change made
 * by refrescar from one made by the user, so that the selection does not echo back into the model.
 */
#include "work/pantalla/PantallaTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/pantalla/ListaTareasTrabajo.h"

#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaIconos.h"
#include "theme/TaLienzo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

const QString PantallaTrabajo::kHojaNoDisponible =
    QStringLiteral("Esa ventana todavía no está disponible en esta versión.");

PantallaTrabajo::PantallaTrabajo(TrabajoModelo &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("pantallaTrabajo"));
    taLienzo(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 12, 0, 0);
    v->setSpacing(6);

    auto *titulo = new QLabel(QStringLiteral("Mis tareas"), this);
    titulo->setObjectName(QStringLiteral("tituloTrabajo"));
    titulo->setContentsMargins(16, 0, 16, 0);
    taEstilo(titulo, TaEstilo::titulo2);
    v->addWidget(titulo);
    m_subtitulo = new QLabel(this);
    m_subtitulo->setContentsMargins(16, 0, 16, 0);
    taEstilo(m_subtitulo, TaEstilo::leyenda1, TaColor::etiqueta2());
    v->addWidget(m_subtitulo);

    auto *fila = new QHBoxLayout;
    fila->setContentsMargins(12, 4, 12, 4);
    fila->setSpacing(6);
    m_nueva = new QLineEdit(this);
    m_nueva->setObjectName(QStringLiteral("nuevaTarea"));
    m_nueva->setPlaceholderText(QStringLiteral("Nueva tarea…"));
    m_nueva->setMaxLength(300);
    m_nueva->setClearButtonEnabled(true);
    fila->addWidget(m_nueva, 1);
    m_anadir = new QToolButton(this);
    m_anadir->setObjectName(QStringLiteral("anadirTarea"));
    m_anadir->setIcon(TaIconos::icono(QStringLiteral("plus"), TaColor::marca().actual(), 18));
    m_anadir->setToolTip(QStringLiteral("Crear la tarea (Intro)"));
    m_anadir->setAccessibleName(QStringLiteral("Crear la tarea"));
    m_anadir->setCursor(Qt::PointingHandCursor);
    m_anadir->setAutoRaise(true);
    // The field starts empty and so emits no textChanged yet; from then on the handler below keeps
    // the button in step with the text. A title of blanks alone leaves it disabled.
    m_anadir->setEnabled(false);
    fila->addWidget(m_anadir);
    v->addLayout(fila);

    m_filas = new ListaTareasTrabajo(modelo, this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("listaTareas"));
    m_lista->setModel(m_filas);
    m_delegado = new DelegadoTareaTrabajo(*m_filas, m_lista);
    m_lista->setItemDelegate(m_delegado);
    m_lista->setFrameShape(QFrame::NoFrame);
    // Rows may differ in height, so the view has to ask the delegate for each size instead of
    // reusing the first one.
    m_lista->setUniformItemSizes(false);
    m_lista->setMouseTracking(true);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_lista->viewport()->setAutoFillBackground(false);
    m_lista->setAutoFillBackground(false);
    v->addWidget(m_lista, 1);
    m_vacio = new QLabel(QStringLiteral("No tienes tareas para hoy. Escribe una arriba para crearla."), this);
    m_vacio->setObjectName(QStringLiteral("sinTareas"));
    m_vacio->setWordWrap(true);
    m_vacio->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_vacio->setContentsMargins(24, 24, 24, 24);
    taEstilo(m_vacio, TaEstilo::llamada, TaColor::etiqueta2());
    v->addWidget(m_vacio, 1);

    connect(m_nueva, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_anadir->setEnabled(!t.trimmed().isEmpty()); });
    // Return reaches crear even while the button is disabled, which is why crear checks for an
    // empty title itself.
    connect(m_nueva, &QLineEdit::returnPressed, this, &PantallaTrabajo::crear);
    connect(m_anadir, &QToolButton::clicked, this, &PantallaTrabajo::crear);
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        if (m_poniendo || !i.isValid())
            return;
        const QString id = i.data(ListaTareasTrabajo::rolId).toString();
        // A row without an id is not a task, and moving onto it leaves the model's selection as it
        // was.
        if (id.isEmpty())
            return;
        if (m_modelo.pestana() != PestanaTrabajo::tareas)
            m_modelo.setPestana(PestanaTrabajo::tareas);
        // A notice was about what the user did last; choosing another task leaves it behind.
        if (m_modelo.tareaSel() != id)
            m_modelo.setAviso(std::nullopt);
        m_modelo.setTareaSel(id);
    });
    // The row's check closes or reopens the task (a task that asks for a delivery opens the
    // delivery sheet); its star marks or unmarks it as a favourite.
    connect(m_delegado, &DelegadoTareaTrabajo::alternar, this, [this](const QString &id) {
        // The delegate sends only an id, so the task is looked up at the moment of the click. If
        // the store no longer has it, the click does nothing.
        if (const TareaPtr t = m_modelo.tareas().tarea(id))
            m_modelo.cerrarTarea(*t);
    });
    connect(m_delegado, &DelegadoTareaTrabajo::favorito, this, [this](const QString &id) {
        if (const TareaPtr t = m_modelo.tareas().tarea(id))
            m_modelo.tareas().alternarFavorito(*t);
    });
    // A card waiting for the user's answer: accepting writes at once, rejecting asks first.
    connect(m_delegado, &DelegadoTareaTrabajo::aceptar, this, [this](const QString &id) {
        if (const TareaPtr t = m_modelo.tareas().tarea(id))
            m_modelo.tareas().responderAsignacion(*t, QStringLiteral("aceptada"), m_modelo.miUid(),
                                                  m_modelo.nombreParaGuardar());
    });
    connect(m_delegado, &DelegadoTareaTrabajo::rechazar, this, [this](const QString &id) {
        // Nothing is written yet: the task is left in the model, and pedirRechazo asks about it
        // when refrescar next runs.
        if (const TareaPtr t = m_modelo.tareas().tarea(id))
            m_modelo.setTareaARechazar(*t);
    });
    connect(&modelo, &TrabajoModelo::cambio, this, &PantallaTrabajo::refrescar);
    refrescar();
}

// Runs on every change of the model, so each step must bear repeating: the pending requests guard
// against a second run, and the subtitle and current row are touched only when they differ.
void PantallaTrabajo::refrescar()
{
    atenderHoja();
    pedirRechazo();
    m_filas->refrescar();
    const bool hay = m_filas->rowCount() > 0;
    // List and label both take the stretch of the column, and exactly one of them is visible.
    m_lista->setVisible(hay);
    m_vacio->setVisible(!hay);
    const QString sub = m_modelo.empresaId().isEmpty() ? QString() : m_modelo.subtituloNativo();
    if (m_subtitulo->text() != sub)
        m_subtitulo->setText(sub);
    // The list's current row follows the model's selection.
    const std::optional<QString> &sel = m_modelo.tareaSel();
    const int fila = sel ? m_filas->filaDe(*sel) : -1;
    const QModelIndex actual = m_lista->currentIndex();
    // Two cases need a move: nothing is selected but the view has a current row, or the selected
    // task sits in another row. With fila 3 and current row 3 nothing happens; with current row 5,
    // or none (row -1), the view goes to 3.
    if ((fila < 0 && actual.isValid()) || (fila >= 0 && actual.row() != fila)) {
        // currentChanged is delivered during the call, so the flag only has to be up around it.
        // Without it, clearing or moving the row would run the user's handler, which changes tab,
        // notice and selection.
        m_poniendo = true;
        if (fila < 0)
            m_lista->selectionModel()->clear();
        else
            m_lista->selectionModel()->setCurrentIndex(m_filas->index(fila), QItemSelectionModel::ClearAndSelect);
        m_poniendo = false;
    }
}

// Creates a task assigned to the user from the typed title. Each early return leaves the text in
// the field, so the user can try again without retyping.
void PantallaTrabajo::crear()
{
    const QString titulo = m_nueva->text().trimmed();
    if (titulo.isEmpty() || m_modelo.miUid().isEmpty())
        return;
    // bloqueoDeGesto may be unset, which means no restriction. When it returns a text, that text
    // is the reason for refusing and becomes the notice.
    if (m_modelo.bloqueoDeGesto) {
        if (const std::optional<QString> no = m_modelo.bloqueoDeGesto(QStringLiteral("tarea.crear"))) {
            m_modelo.setAviso(*no);
            return;
        }
    }
    BorradorTarea b;
    b.titulo = titulo;
    b.responsables = {m_modelo.miUid()};
    const std::optional<QString> id =
        m_modelo.tareas().guardar(b, std::nullopt, m_modelo.miUid(), m_modelo.nombreParaGuardar(), m_modelo.dir().personas());
    if (!id)
        return;
    // Cleared only once the store has returned an id. Clearing also emits textChanged, which
    // disables the button.
    m_nueva->clear();
    m_modelo.setPestana(PestanaTrabajo::tareas);
    m_modelo.setTareaSel(*id);
}

void PantallaTrabajo::atenderHoja()
{
    // A copy, not a reference: the model's value is emptied below while the type is still needed.
    const std::optional<HojaTrabajo> hoja = m_modelo.hoja();
    if (!hoja)
        return;
    // Taken at once: the sheet a repaint sees again is not asked for twice.
    m_modelo.setHoja(std::nullopt);
    // The sheet for a new task is answered by the field already on screen; another type gets the
    // notice.
    if (hoja->tipo == HojaTrabajo::Tipo::nuevaTarea) {
        m_nueva->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_modelo.setAviso(kHojaNoDisponible);
}

void PantallaTrabajo::pedirRechazo()
{
    const std::optional<Tarea> &t = m_modelo.tareaARechazar();
    // refrescar can run many times while the question is open, and m_rechazo stops it from
    // stacking a second box.
    if (!t || m_rechazo)
        return;
    const QString quien = !t->asignadorNombre.isEmpty()
        ? t->asignadorNombre
        : nombreDeUid(t->asignadorUid, m_modelo.dir().personas(), std::nullopt, QStringLiteral("Sin nombre"));
    // Both values go into one arg call, which replaces them in a single pass. A title that itself
    // contains "%2" is therefore shown as typed.
    auto *caja = new QMessageBox(QMessageBox::Warning, QStringLiteral("¿Rechazar esta tarea?"),
                                 QStringLiteral("«%1» se marcará como rechazada y %2 lo verá. Desde el ordenador no "
                                                "podrás volver a aceptarla.")
                                     .arg(t->titulo, quien),
                                 QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("confirmarRechazo"));
    QPushButton *si = caja->addButton(QStringLiteral("Rechazar"), QMessageBox::DestructiveRole);
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    // Closing the box deletes it, and the QPointer m_rechazo then turns null by itself, which lets
    // a later request open a new one.
    caja->setAttribute(Qt::WA_DeleteOnClose);
    // The answer arrives later, when the model's request may have changed, so the handler keeps
    // its own copy of the task the question was about.
    const Tarea tarea = *t;
    connect(caja, &QMessageBox::finished, this, [this, caja, si, tarea] {
        // Only a click on "Rechazar" counts as yes; cancelling or closing the box does not.
        const bool rechazar = caja->clickedButton() == static_cast<QAbstractButton *>(si);
        // Emptied on either answer, and before the write. Left in place, it would make a later
        // refresh ask the same question again.
        m_modelo.setTareaARechazar(std::nullopt);
        if (rechazar)
            m_modelo.tareas().responderAsignacion(tarea, QStringLiteral("rechazada"), m_modelo.miUid(),
                                                  m_modelo.nombreParaGuardar());
    });
    m_rechazo = caja;
    // open returns at once, so the result is handled in finished and not after this line.
    caja->open();
}

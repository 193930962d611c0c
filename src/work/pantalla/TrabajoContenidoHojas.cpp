// What the work screen opens for its model: the sheet the model asks for (the month grid is
// answered in place), the confirmation before a space or a task is deleted or an assignment
// rejected, the notice with "Entendido", and the overdue review.
#include "work/pantalla/TrabajoContenido.h"

#include "work/TrabajoModelo.h"
#include "work/kit/PersonasTrabajo.h"
#include "work/pantalla/HojasTrabajo.h"

#include "theme/controles/TaHoja.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

// Brings the open sheet into line with the model's request and can be called repeatedly: no
// request closes the sheet, the calendar request is turned into a tab, view and date mode, the id
// already showing is left alone, and any other id replaces the open sheet. m_idHoja holds the id
// of the request last acted on, so two requests count as the same when their ids match.
void TrabajoContenido::atenderHoja()
{
    const std::optional<HojaTrabajo> &hoja = m_modelo.hoja();
    if (!hoja) {
        // Cleared elsewhere: the sheet goes.
        if (m_hoja) {
            QDialog *d = m_hoja;
            // Emptied before close(), because closing runs the finished handler below at once; by
            // then the screen no longer counts this dialog as its own.
            m_hoja = nullptr;
            d->close();
        }
        m_idHoja.clear();
        return;
    }
    if (hoja->tipo == HojaTrabajo::Tipo::calendario) {
        // Answered here: the user's own tasks as the month grid.
        if (m_modelo.pestana() != PestanaTrabajo::tareas)
            m_modelo.setPestana(PestanaTrabajo::tareas);
        if (m_modelo.vista() != VistaTareas::paraTi)
            m_modelo.setVista(VistaTareas::paraTi);
        m_modoFechas = ModoFechasTrabajo::mes;
        // The request is used up here, so the next call does not force the tab, view and month
        // mode again after the user has moved on.
        m_modelo.setHoja(std::nullopt);
        refrescarPanel();
        return;
    }
    if (m_hoja && m_idHoja == hoja->id())
        return;
    if (m_hoja) {
        // The old sheet's handler runs inside close() and compares its own id with the model's.
        // With "a" open and "b" requested the two differ, so the request for "b" survives.
        QDialog *viejo = m_hoja;
        m_hoja = nullptr;
        viejo->close();
    }
    m_idHoja = hoja->id();
    QDialog *d = vistaHojaTrabajo(m_modelo, *hoja, this);
    if (!d)
        return;
    m_hoja = d;
    // The handler keeps its own copy of the id, since m_idHoja moves on when another sheet is
    // opened.
    const QString id = m_idHoja;
    connect(d, &QDialog::finished, this, [this, d, id] {
        // Closing the sheet in any way clears the model's (unless another took its place).
        if (m_modelo.hoja() && m_modelo.hoja()->id() == id) {
            m_idHoja.clear();
            m_modelo.setHoja(std::nullopt);
        }
        if (m_hoja == d)
            m_hoja = nullptr;
    });
    d->open();
}

// Folds the model's three pending fields into one key and keeps at most one dialog for it. The
// order of the tests is the priority: a space to delete, then a task to delete, then an assignment
// to reject. A space with id 7 gives "e:7"; nothing pending gives an empty key.
void TrabajoContenido::atenderConfirmaciones()
{
    QString pendiente;
    QString titulo, texto, boton;
    if (const std::optional<Espacio> &e = m_modelo.espacioAEliminar()) {
        pendiente = QStringLiteral("e:") + e->id;
        titulo = QStringLiteral("¿Eliminar «%1»?").arg(e->nombre);
        texto = QStringLiteral("Se eliminarán el espacio, su chat y sus grupos; esos mensajes dejarán de ser accesibles. "
                               "Los artículos de su wiki NO se borran: vuelven a la wiki general.");
        boton = QStringLiteral("Eliminar");
    } else if (const std::optional<Tarea> &t = m_modelo.tareaAEliminar()) {
        pendiente = QStringLiteral("t:") + t->id;
        titulo = QStringLiteral("¿Eliminar esta tarea?");
        texto = QStringLiteral("«%1» se borrará para todo el equipo.").arg(t->titulo);
        boton = QStringLiteral("Eliminar");
    } else if (const std::optional<Tarea> &t = m_modelo.tareaARechazar()) {
        pendiente = QStringLiteral("r:") + t->id;
        // The assigner's name stored in the task wins; only when it is empty is one looked up from
        // the uid.
        const QString quien = !t->asignadorNombre.isEmpty()
            ? t->asignadorNombre
            : nombreDeUid(t->asignadorUid, m_modelo.dir().personas(), std::nullopt, QStringLiteral("Sin nombre"));
        titulo = QStringLiteral("¿Rechazar esta tarea?");
        // Both values go into a single arg() call, which replaces them in one pass. With chained
        // calls, a title containing "%2" would have that part replaced by the person's name.
        texto = QStringLiteral("«%1» se marcará como rechazada y %2 lo verá. Desde el ordenador no podrás volver a aceptarla.")
                    .arg(t->titulo, quien);
        boton = QStringLiteral("Rechazar");
    }
    // Nothing to do when the dialog for this key is still up, or when nothing was pending before
    // or now. The same key without a dialog goes on and builds one.
    if (pendiente == m_confirmando && (m_confirmacion || pendiente.isEmpty()))
        return;
    if (m_confirmacion) {
        // The field was cleared or replaced elsewhere: that dialog goes.
        QMessageBox *vieja = m_confirmacion;
        m_confirmacion = nullptr;
        vieja->close();
    }
    m_confirmando = pendiente;
    if (pendiente.isEmpty())
        return;
    auto *caja = new QMessageBox(QMessageBox::Warning, titulo, texto, QMessageBox::NoButton, this);
    caja->setObjectName(pendiente.startsWith(QLatin1Char('e'))   ? QStringLiteral("confirmarEliminarEspacio")
                        : pendiente.startsWith(QLatin1Char('t')) ? QStringLiteral("confirmarEliminarTarea")
                                                                 : QStringLiteral("confirmarRechazo"));
    taHojaDeVentana(caja);
    QPushButton *si = caja->addButton(boton, QMessageBox::DestructiveRole);
    // As the only button with the reject role, this is the one Escape and the window's close
    // control stand for, so leaving the dialog that way never confirms.
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    // Copies, not references: the handler runs later and clears the model's field before using the
    // space or the rejected task.
    const std::optional<Espacio> espacio = m_modelo.espacioAEliminar();
    const std::optional<Tarea> tarea = m_modelo.tareaAEliminar();
    const std::optional<Tarea> rechazo = m_modelo.tareaARechazar();
    connect(caja, &QMessageBox::finished, this, [this, caja, si, pendiente, espacio, tarea, rechazo] {
        // The buttons are custom ones, so the answer is read by comparing the clicked button
        // rather than from the result code.
        const bool confirma = caja->clickedButton() == static_cast<QAbstractButton *>(si);
        if (m_confirmacion == caja)
            m_confirmacion = nullptr;
        if (m_confirmando != pendiente)
            return;   // replaced meanwhile: the field belongs to the new dialog
        m_confirmando.clear();
        if (pendiente.startsWith(QLatin1Char('e'))) {
            m_modelo.setEspacioAEliminar(std::nullopt);
            if (confirma && espacio)
                m_modelo.borrarEspacio(*espacio);
        } else if (pendiente.startsWith(QLatin1Char('t'))) {
            // Unlike the other two cases, the field is cleared here only on refusal; on yes the
            // task goes to eliminarTareaConfirmada with the field still set.
            if (confirma && tarea)
                m_modelo.eliminarTareaConfirmada(*tarea);
            else
                m_modelo.setTareaAEliminar(std::nullopt);
        } else {
            m_modelo.setTareaARechazar(std::nullopt);
            if (confirma && rechazo)
                m_modelo.tareas().responderAsignacion(*rechazo, QStringLiteral("rechazada"), m_modelo.miUid(),
                                                      m_modelo.nombreParaGuardar());
        }
    });
    m_confirmacion = caja;
    // open() returns at once, so the answer is handled only in the finished handler.
    caja->open();
}

// Shows the model's notice in a single box; a missing notice and an empty text both mean none.
void TrabajoContenido::atenderAviso()
{
    const std::optional<QString> &aviso = m_modelo.aviso();
    if (!aviso || aviso->isEmpty()) {
        if (m_aviso) {
            QMessageBox *a = m_aviso;
            m_aviso = nullptr;
            a->close();
        }
        return;
    }
    // A new notice while the box is up rewrites that box instead of stacking a second one.
    if (m_aviso) {
        if (m_aviso->text() != *aviso)
            m_aviso->setText(*aviso);
        m_aviso->setWindowTitle(m_modelo.tituloAviso());
        return;
    }
    auto *caja = new QMessageBox(QMessageBox::Information, m_modelo.tituloAviso(), *aviso, QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("avisoTrabajo"));
    taHojaDeVentana(caja);
    caja->addButton(QStringLiteral("Entendido"), QMessageBox::RejectRole);
    connect(caja, &QMessageBox::finished, this, [this, caja] {
        if (m_aviso == caja)
            m_aviso = nullptr;
        // However the box is closed, the model's notice is cleared; otherwise the next call would
        // show the same text again.
        m_modelo.setAviso(std::nullopt);
    });
    m_aviso = caja;
    caja->open();
}

void TrabajoContenido::revisarAtrasadas()
{
    // Once: a second request while the review is up leaves that one.
    if (m_atrasadas)
        return;
    // Nothing here resets m_atrasadas: as a QPointer it turns null when the dialog is destroyed,
    // not when it is merely hidden, and only then can the review be opened again.
    m_atrasadas = hojaAtrasadasTrabajo(m_modelo, this);
    m_atrasadas->open();
}

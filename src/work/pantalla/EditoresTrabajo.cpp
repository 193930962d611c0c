/*
 * Turns a sheet request into a dialog: the dispatcher at the end picks a builder by kind, and the
 * builder reads the subject from the model's stores, or gives a notice dialog when an edited one
 * is not found. Saving runs later, from a callback that holds the model by reference and the sheet
 * by QPointer, so the model has to outlive the sheets. The save functions answer with an optional
 * text: a text keeps the sheet open and is shown in it, none accepts the sheet.
 */
#include "work/pantalla/EditoresTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/kit/VaciosTrabajo.h"
#include "work/pantalla/AccionesHojaTrabajo.h"
#include "work/pantalla/HojasTrabajo.h"
#include "work/pantalla/MenuTareaTrabajo.h"
#include "work/editores/EditorTareaSheet.h"
#include "work/editores/EditoresAmbito.h"

#include "permissions/TaAutorizacion.h"

#include "model/TaCalendarioTrabajo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Stands in for an editor whose subject is gone, so the caller still gets a dialog to show and
// needs no separate path. marcoHojaTrabajo hands back the content column through `c`.
QDialog *noDisponible(const QString &titulo, const QString &queCosa, const QString &icono, QWidget *padre)
{
    QVBoxLayout *c = nullptr;
    QDialog *d = marcoHojaTrabajo(titulo, QString(), icono, padre, TaHoja::chica, &c);
    d->setObjectName(QStringLiteral("hojaNoDisponible"));
    c->addWidget(new NoDisponibleTrabajo(queCosa, icono, QStringLiteral("Se eliminó o dejaste de tener acceso mientras la hoja estaba abierta."), d),
                 1);
    auto *pie = new PieHojaTrabajo(QStringLiteral("Cerrar"), true, [d] { d->reject(); }, [d] { d->accept(); }, d);
    // With the cancel button hidden, the footer offers just "Cerrar", which accepts.
    pie->cancelar()->hide();
    // The cast is unchecked: it relies on the frame's own layout being a QVBoxLayout.
    static_cast<QVBoxLayout *>(d->layout())->addWidget(pie);
    taHoja(d, TaHoja::chica);
    return d;
}

// Returns a copy of the first match, so an editor can hold it after the store's list has changed.
template <class T> std::optional<T> buscar(const QList<T> &l, const QString &id)
{
    for (const T &x : l)
        if (x.id == id)
            return x;
    return std::nullopt;
}

// The rules of the gate as they are now (the app's one gate).
std::function<TaReglasPermisos()> reglasDeLaPuerta()
{
    // The rules are read at each call instead of being captured, so a sheet rebuilt after a change
    // of permissions sees the new ones.
    return [] { return TaAutorizacion::compartida().reglas(); };
}

QDialog *editorTarea(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre)
{
    const bool nueva = h.tipo == HojaTrabajo::Tipo::nuevaTarea;
    std::optional<Tarea> actual;
    if (!nueva) {
        // The store's task comes first; the copy carried by the request serves when the store does
        // not hold it. The notice appears when there is neither.
        if (const TareaPtr t = m.tareas().tarea(h.ref))
            actual = *t;
        else
            actual = h.tarea;
        if (!actual)
            return noDisponible(QStringLiteral("Editar tarea"), QStringLiteral("La tarea ya no está disponible"),
                                QStringLiteral("checkmark.circle"), padre);
    }
    EntradasEditorTarea e;
    e.esNueva = nueva;
    e.personas = m.personasOrdenadas();
    e.espacios = m.espacios().espacios();
    e.metas = m.metas().metas();
    e.tiposPropios = m.tiposTareaEmpresa().tiposPorId();
    e.miUid = m.miUid();
    e.responsablesEditables = m.puedoCambiarResponsables(actual);
    e.reglas = reglasDeLaPuerta();
    // Two drafts go to the sheet: the baseline and the one it opens with. When editing they are
    // equal; a new task has an empty baseline, while its opening draft comes from the request's
    // reference and day.
    const BorradorTarea inicial = nueva ? BorradorTarea() : borradorDeTarea(*actual);
    const BorradorTarea b = nueva ? m.borradorNuevo(h.ref, h.dia) : inicial;
    auto *hoja = new EditorTareaSheet(std::move(e), b, inicial, padre);
    QPointer<EditorTareaSheet> hp(hoja);
    // Just the id is kept for saving, so that the save looks the task up again.
    const QString id = actual ? actual->id : QString();
    // The sheet is the connection's context object, so the connection ends with it.
    QObject::connect(&TaAutorizacion::compartida(), &TaAutorizacion::cambio, hoja, [hp] {
        if (hp)
            hp->reconstruir();
    });
    hoja->setGuardar([&m, hp, nueva, id](const BorradorTarea &d) {
        if (!hp)
            return;
        std::optional<QString> fallo;
        if (nueva) {
            fallo = guardarTareaNueva(m, d);
        } else if (const TareaPtr ahora = m.tareas().tarea(id)) {
            // The task as stored now (another copy may have changed it meanwhile).
            fallo = guardarTareaEditada(m, *ahora, d);
        } else {
            // Also reached by a task opened from the request's copy if the store still lacks it
            // when saving.
            fallo = QStringLiteral("La tarea ya no está disponible.");
        }
        if (fallo)
            hp->mostrarError(*fallo);
        else
            hp->accept();
    });
    hoja->setCancelar([hp] {
        if (hp)
            hp->reject();
    });
    return hoja;
}

// The editor's save: the store's answer; a text keeps the sheet open and shows it.
template <class Hoja> void cerrarOMostrar(const QPointer<Hoja> &h, const std::optional<QString> &fallo)
{
    // The store call is this function's argument, so it has already run here: if the sheet is
    // gone, the write stands and its answer is dropped.
    if (!h)
        return;
    if (fallo)
        h->mostrarError(*fallo);
    else
        h->accept();
}

// Unlike a task, a space is saved against the copy taken when the sheet opened, not looked up
// again.
QDialog *editorEspacio(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre)
{
    const bool nuevo = h.tipo == HojaTrabajo::Tipo::nuevoEspacio;
    const std::optional<Espacio> actual = nuevo ? std::nullopt : buscar(m.espacios().espacios(), h.ref);
    if (!nuevo && !actual)
        return noDisponible(QStringLiteral("Editar espacio"), QStringLiteral("El espacio ya no está disponible"),
                            QStringLiteral("square.grid.2x2"), padre);
    auto *hoja = new EditorEspacioSheet(actual, {}, {}, padre);
    QPointer<EditorEspacioSheet> hp(hoja);
    // `esProyecto` counts on creation alone; on an edit the call does not pass it on.
    hoja->setGuardar([&m, hp, actual](const QString &nombre, const QString &descripcion, bool esProyecto, const QString &cliente) {
        // A space keeps its kind; the client of an área is not stored.
        cerrarOMostrar(hp, actual ? actualizarEspacioTrabajo(m, *actual, nombre, descripcion, cliente)
                                  : crearEspacioTrabajo(m, nombre, descripcion, esProyecto, esProyecto ? cliente : QString()));
    });
    hoja->setCancelar([hp] {
        if (hp)
            hp->reject();
    });
    return hoja;
}

QDialog *editorMeta(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre)
{
    const bool nueva = h.tipo == HojaTrabajo::Tipo::nuevaMeta;
    const std::optional<Meta> actual = nueva ? std::nullopt : buscar(m.metas().metas(), h.ref);
    if (!nueva && !actual)
        return noDisponible(QStringLiteral("Editar meta"), QStringLiteral("La meta ya no está disponible"), QStringLiteral("target"), padre);
    auto *hoja = new EditorMetaSheet(actual, {}, {}, padre);
    QPointer<EditorMetaSheet> hp(hoja);
    // The sheet's values are copied field by field, so a field added to the form has to be added
    // here to reach the store.
    hoja->setGuardar([&m, hp, actual](const ValoresEditorMeta &e) {
        ValoresMeta v;
        v.nombre = e.nombre;
        v.tipo = e.tipo;
        v.objetivo = e.objetivo;
        v.unidad = e.unidad;
        v.colorClave = e.colorClave;
        v.icono = e.icono;
        cerrarOMostrar(hp, actual ? actualizarMetaTrabajo(m, *actual, v) : crearMetaTrabajo(m, v));
    });
    hoja->setCancelar([hp] {
        if (hp)
            hp->reject();
    });
    return hoja;
}

QDialog *editorHabito(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre)
{
    const bool nuevo = h.tipo == HojaTrabajo::Tipo::nuevoHabito;
    std::optional<Habito> actual;
    if (!nuevo) {
        // Personal and company habits live in separate lists. They are joined with the personal
        // ones first, so those would win if an id were in both.
        QList<Habito> todos = m.habitos().personales();
        todos += m.habitos().empresa();
        actual = buscar(todos, h.ref);
        if (!actual)
            return noDisponible(QStringLiteral("Editar hábito"), QStringLiteral("El hábito ya no está disponible"),
                                QStringLiteral("repeat.circle"), padre);
    }
    auto *hoja = new EditorHabitoSheet(actual, h.bandera, {}, {}, padre);
    QPointer<EditorHabitoSheet> hp(hoja);
    // One call serves both cases: `actual` is empty for a new habit and holds the copy from
    // opening for an edited one.
    hoja->setGuardar([&m, hp, actual](const BorradorHabito &b) { cerrarOMostrar(hp, guardarHabitoTrabajo(m, b, actual)); });
    hoja->setCancelar([hp] {
        if (hp)
            hp->reject();
    });
    return hoja;
}

} // namespace

QDialog *editorHojaTrabajo(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre)
{
    using T = HojaTrabajo::Tipo;
    switch (h.tipo) {
    case T::nuevaTarea:
    case T::editarTarea:
        return editorTarea(m, h, padre);
    case T::nuevoEspacio:
    case T::editarEspacio:
        return editorEspacio(m, h, padre);
    case T::nuevaMeta:
    case T::editarMeta:
        return editorMeta(m, h, padre);
    case T::nuevoHabito:
    case T::editarHabito:
        return editorHabito(m, h, padre);
    // A kind added to the enum lands here without a compiler warning, and the caller has to be
    // ready for the null.
    default:
        return nullptr;
    }
}

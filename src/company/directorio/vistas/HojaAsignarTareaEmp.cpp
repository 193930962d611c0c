/*
 * Sets the shared task editor up for a new task with one person responsible, and writes the
 * result. The helper functions prepare the title, entries and draft for the base class; the
 * constructor then wires the callbacks and stores and starts the stores. A save travels from the
 * editor through its callback to crear, where the task store's answer decides whether the sheet
 * closes.
 */
#include "company/directorio/vistas/HojaAsignarTareaEmp.h"

#include "company/directorio/vistas/DetalleMiembroView.h"
#include "model/personas/Persona.h"
#include "permissions/TaAutorizacion.h"
#include "work/OrdenesTrabajo.h"
#include "work/TareasStore.h"
#include "work/kit/PieHojaTrabajo.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

QString tituloPara(const MiembroDirectorioEmp &persona, const QString &miUid)
{
    return persona.id == miUid ? QStringLiteral("Crear una tarea para mí")
                               : QStringLiteral("Asignar una tarea a ") + DetalleMiembroView::nombreCorto(persona.nombre);
}

// A free function, like its neighbours, because its result feeds the base constructor, which runs
// before the sheet's own members exist.
EntradasEditorTarea entradas(const QList<MiembroDirectorioEmp> &equipo, const QString &titulo)
{
    EntradasEditorTarea e;
    e.esNueva = true;
    e.titulo = titulo;
    e.personas = HojaAsignarTareaEmp::personasDe(equipo);
    // Nobody is the viewer here: the signed-in person is listed by name, never as "Yo".
    e.miUid = QString();
    e.responsablesEditables = true;
    // A function and not a value, so each call asks for the rules in force at that moment.
    e.reglas = [] { return TaAutorizacion::compartida().reglas(); };
    return e;
}

BorradorTarea borradorPara(const QString &uid)
{
    BorradorTarea b;
    b.responsables = {uid};
    return b;
}

} // namespace

QList<Persona> HojaAsignarTareaEmp::personasDe(const QList<MiembroDirectorioEmp> &equipo)
{
    QList<Persona> r;
    QSet<QString> vistos;
    for (const MiembroDirectorioEmp &m : equipo) {
        // For the ids a, "", a only the first a is kept. The map handed to the task store is built
        // from this same list, so both agree on who an id is.
        if (m.id.isEmpty() || vistos.contains(m.id))
            continue;
        vistos.insert(m.id);
        Persona p;
        p.id = m.id;
        p.nombre = m.nombre;
        if (!m.fotoUrl.isEmpty())
            p.fotoUrl = m.fotoUrl;
        if (!m.puesto.isEmpty())
            p.puesto = m.puesto;
        r << p;
    }
    ordenarPorNombre(r, [](const Persona &p) { return p.nombre; });
    return r;
}

HojaAsignarTareaEmp::HojaAsignarTareaEmp(db::Database &db, const QString &empresaId, const QString &miUid,
                                         const QString &miNombre, const MiembroDirectorioEmp &persona,
                                         const QList<MiembroDirectorioEmp> &equipo, QWidget *parent)
    : EditorTareaSheet(entradas(equipo, tituloPara(persona, miUid)), borradorPara(persona.id), BorradorTarea(), parent),
      m_tareas(std::make_unique<TareasStore>(db)), m_espacios(std::make_unique<EspaciosStore>(db)),
      m_metas(std::make_unique<MetasStore>(db)), m_miUid(miUid), m_miNombre(miNombre)
{
    setObjectName(QStringLiteral("emp.hoja.tarea"));
    for (const Persona &p : personasDe(equipo))
        m_mapa.insert(p.id, p);
    // Connected before the stores start, so a list that arrives during start() is not missed.
    // Either signal sends both lists, since the editor takes them together.
    const auto listas = [this] { fijarEspaciosYMetas(m_espacios->espacios(), m_metas->metas()); };
    connect(m_espacios.get(), &EspaciosStore::espaciosCambio, this, listas);
    connect(m_metas.get(), &MetasStore::cambio, this, listas);
    // The editor holds these callbacks; the QPointer turns null once the sheet is destroyed, and
    // they then do nothing.
    QPointer<HojaAsignarTareaEmp> yo(this);
    setGuardar([yo](const BorradorTarea &b) {
        if (yo)
            yo->crear(b);
    });
    setCancelar([yo] {
        if (yo)
            yo->reject();
    });
    QObject::connect(&TaAutorizacion::compartida(), &TaAutorizacion::cambio, this, [yo] {
        if (yo)
            yo->reconstruir();
    });
    // Started before anything can be saved: the task store writes nothing until it is.
    m_tareas->start(empresaId);
    m_espacios->start(empresaId);
    m_metas->start(empresaId);
}

// Members are destroyed after this body, so the stores are still there to be stopped.
HojaAsignarTareaEmp::~HojaAsignarTareaEmp()
{
    m_tareas->stop();
    m_espacios->stop();
    m_metas->stop();
}

// Found by object name, so it depends on the editor giving its title field this one; null if no
// child has it.
QLineEdit *HojaAsignarTareaEmp::campoTitulo() const
{
    return findChild<QLineEdit *>(QStringLiteral("tituloNuevaTarea"));
}

QPushButton *HojaAsignarTareaEmp::botonAsignar() const
{
    return pie()->aceptar();
}

void HojaAsignarTareaEmp::crear(const BorradorTarea &b)
{
    const std::optional<QString> id = m_tareas->guardar(b, std::nullopt, m_miUid, m_miNombre, m_mapa);
    if (!id) {
        // Nothing was written: the sheet stays, with what was typed.
        mostrarError(QStringLiteral("No se pudo crear la tarea. Revisa el título e inténtalo de nuevo."));
        return;
    }
    // Kept before accept(), so that whoever reacts to the sheet closing can already read
    // tareaEscrita().
    m_escrita = *id;
    accept();
}

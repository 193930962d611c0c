#pragma once
// The task editor: the sheet in which a task is created or edited. It works on its own draft
// (`b`, a BorradorTarea) and writes nothing: the action button hands the draft, with what the
// user's permissions refuse put back (borradorConCandados, judged against `inicial`), to
// onGuardar; "Cancelar" calls onCancelar. The caller saves through the task store and closes the
// sheet (the sheet never closes itself).
//
// Six groups: "LA TAREA" (title, marked-up description with its format bar), "CLASIFICACIÓN"
// (priority, type, space, goal or list, place), "VENCIMIENTO" (date, time, quick choices,
// recurrence), "PERSONAS" (the three people lists), "SUBTAREAS" and "EXTRAS" (reminders and
// attachments are set on the phone). The gate (`reglas`) is asked every time a group is built
// and again at save; a locked control shows its lock and, touched, the notice "No se puede"
// with the lock's message.
//
// Typing changes the draft without rebuilding anything; a change that alters what is drawn (the
// accent by type or list, the date switch, a subtask added or removed, the permissions) rebuilds
// the groups on the next turn of the event loop, keeping the focused control by name. GUI thread
// only.
#include "work/TareasStore.h"
#include "work/TiendasTrabajo.h"
#include "work/EspaciosStore.h"

#include "permissions/TaReglasPermisos.h"
#include "theme/color/TaColor.h"

#include "work/editores/MarcoEditorTrabajo.h"

#include <QPointer>

#include <functional>
#include <optional>

class CuerpoHojaTrabajo;
class PieHojaTrabajo;
#include <QMessageBox>
class QPlainTextEdit;
class QVBoxLayout;

struct EntradasEditorTarea {
    bool esNueva = true;
    QList<Persona> personas;
    QList<Espacio> espacios;
    QList<Meta> metas;
    QHash<QString, TipoTareaEmpresa> tiposPropios;
    QString miUid;
    bool responsablesEditables = true;
    // The header's (and window's) title in place of "Nueva tarea" / "Editar tarea", when the
    // caller names whom the task is for.
    std::optional<QString> titulo;
    // The permission answers as they are now (asked on every build and at save).
    std::function<TaReglasPermisos()> reglas;
    std::function<void(const BorradorTarea &)> onGuardar;
    std::function<void()> onCancelar;
};

class EditorTareaSheet : public MarcoEditorTrabajo {
    Q_OBJECT
public:
    // `b`: the draft shown; `inicial`: the baseline of the lock rules (the empty draft for a new
    // task, the task's own for an edit).
    EditorTareaSheet(EntradasEditorTarea entradas, BorradorTarea b, BorradorTarea inicial, QWidget *parent = nullptr);

    const BorradorTarea &borrador() const { return m_b; }
    const BorradorTarea &inicial() const { return m_inicial; }
    // The draft that the action button hands on now.
    BorradorTarea borradorConCandados() const;
    TaColor acento() const;
    const std::optional<QString> &aviso() const { return m_aviso; }
    // The open lock notice (null when none).
    QMessageBox *alerta() const { return m_alerta; }
    const QString &nuevaSub() const { return m_nuevaSub; }

    // The spaces and goals offered, when they arrive after the sheet opened: the pickers are
    // built again on the next turn (nothing when they are what the sheet has).
    void fijarEspaciosYMetas(const QList<Espacio> &espacios, const QList<Meta> &metas);
    const QList<Espacio> &espacios() const { return m_e.espacios; }
    const QList<Meta> &metas() const { return m_e.metas; }

    // The callbacks, when the caller needs the sheet to make them.
    void setGuardar(std::function<void(const BorradorTarea &)> f) { m_e.onGuardar = std::move(f); }
    void setCancelar(std::function<void()> f) { m_e.onCancelar = std::move(f); }

    // What the controls do (tests drive them too).
    void guardar();
    void agregarSub();
    void mostrarBloqueo(const QString &mensaje);

protected:
    DatosCabecera cabecera() const override;
    QList<FabricaGrupo> fabricasGrupos() override;
    void aceptar() override { guardar(); }
    void cancelar() override;

private:
    QWidget *grupoTarea();
    QWidget *grupoClasificacion();
    QWidget *grupoVencimiento();
    QWidget *grupoPersonas();
    QWidget *grupoSubtareas();
    QWidget *grupoExtras();
    QWidget *filaSubtarea(const FilaSubtarea &f, bool bloqueada, const TaColor &acento);
    void medirDescripcion();
    void actualizarPie();
    TaReglasPermisos reglas() const;

    EntradasEditorTarea m_e;
    BorradorTarea m_b;
    BorradorTarea m_inicial;
    std::optional<QString> m_aviso;
    QString m_nuevaSub;
    double m_altoTextoDesc = 0;

    QPlainTextEdit *m_descripcion = nullptr;
    QPointer<QMessageBox> m_alerta;
};

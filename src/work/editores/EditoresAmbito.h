#pragma once
// The editors of a space, a goal and a habit. Each keeps working values seeded once from the
// record it edits (none: a new one), draws a live preview, and hands the values back through
// onGuardar exactly as typed (the stores trim and default them); "Cancelar" calls onCancelar. The
// action reads "Crear" without a record and "Guardar" with one, enabled while the trimmed name is
// not empty. Neither writes nor closes itself. GUI thread only.
//
// - Space: name, description, área or proyecto (locked once the space exists) and, for a project,
//   the client; the preview badge takes the colour the store will give the name.
// - Goal: name, progress by its tasks or a number, target (0: none, up to 100000), unit, colour key
//   and icon.
// - Habit: a BorradorHabito (name, category, times per day, week or month, moment of the day,
//   reminder time, personal or team; the scope is locked once the habit exists).
#include "work/editores/MarcoEditorTrabajo.h"

#include "work/EspaciosStore.h"
#include "work/HabitosTrabajo.h"
#include "work/TiendasTrabajo.h"

#include <functional>
#include <optional>

class QLabel;
class InsigniaEditor;

// The colour a space gets for a typed name (the palette by its trimmed name), the company accent
// when the name is blank.
TaColor acentoEspacio(const QString &nombre);

class EditorEspacioSheet : public MarcoEditorTrabajo {
    Q_OBJECT
public:
    using Guardar = std::function<void(const QString &nombre, const QString &descripcion, bool esProyecto, const QString &cliente)>;
    EditorEspacioSheet(std::optional<Espacio> espacio, Guardar onGuardar, std::function<void()> onCancelar, QWidget *parent = nullptr);

    const QString &nombre() const { return m_nombre; }
    bool esProyecto() const { return m_esProyecto; }
    TaColor acento() const { return acentoEspacio(m_nombre); }
    void setGuardar(Guardar f) { m_onGuardar = std::move(f); }

protected:
    DatosCabecera cabecera() const override;
    QList<QWidget *> grupos() override;
    void aceptar() override;

private:
    void refrescarVista();
    std::optional<Espacio> m_espacio;
    Guardar m_onGuardar;
    QString m_nombre, m_descripcion, m_cliente;
    bool m_esProyecto = false;
    TaColor m_acentoGrupos;
    InsigniaEditor *m_insignia = nullptr;
    QLabel *m_nombreVista = nullptr;
};

struct ValoresEditorMeta {
    QString nombre;
    QString tipo = QStringLiteral("tareas");
    qint64 objetivo = 0;
    QString unidad;
    QString colorClave = QStringLiteral("marca");
    QString icono;
    friend bool operator==(const ValoresEditorMeta &, const ValoresEditorMeta &) = default;
    // A goal's values as the editor opens them: no target as 0, clamped to 0…100000; an empty key "marca".
    static ValoresEditorMeta desde(const Meta &m);
};

class EditorMetaSheet : public MarcoEditorTrabajo {
    Q_OBJECT
public:
    using Guardar = std::function<void(const ValoresEditorMeta &)>;
    static const QStringList &iconos();
    EditorMetaSheet(std::optional<Meta> meta, Guardar onGuardar, std::function<void()> onCancelar, QWidget *parent = nullptr);

    const ValoresEditorMeta &valores() const { return m_v; }
    TaColor acento() const;
    void setGuardar(Guardar f) { m_onGuardar = std::move(f); }

protected:
    DatosCabecera cabecera() const override;
    QList<QWidget *> grupos() override;
    void aceptar() override;

private:
    std::optional<Meta> m_meta;
    Guardar m_onGuardar;
    ValoresEditorMeta m_v;
    QLabel *m_nombreVista = nullptr;
};

class EditorHabitoSheet : public MarcoEditorTrabajo {
    Q_OBJECT
public:
    using Guardar = std::function<void(const BorradorHabito &)>;
    EditorHabitoSheet(std::optional<Habito> habito, bool equipo, Guardar onGuardar, std::function<void()> onCancelar,
                      QWidget *parent = nullptr);

    const BorradorHabito &borrador() const { return m_b; }
    // The catalogue entry of the draft's category ("Aptitud" for one outside it).
    CategoriaHabito categoria() const;
    void setGuardar(Guardar f) { m_onGuardar = std::move(f); }

protected:
    DatosCabecera cabecera() const override;
    QList<QWidget *> grupos() override;
    void aceptar() override;

private:
    std::optional<Habito> m_habito;
    Guardar m_onGuardar;
    BorradorHabito m_b;
    QLabel *m_nombreVista = nullptr;
};

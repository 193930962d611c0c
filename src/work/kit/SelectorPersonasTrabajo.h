#pragma once
// The people picker of the work area: a titled block showing the people chosen for one role of
// a task as removable pills ("Nadie" when there are none) and an "Añadir" button that opens the
// app's people chooser (SelectorGente, src/kit: a search over a painted list) with the
// company's other people a picker may offer (Persona::elegible), the user first as "Yo"; one
// given "Dar de baja" while chosen keeps his pill, by name, until taken off. Each addition is
// asked of the lock function first: a locked person is never added, the lock goes to
// `alCandado` (the caller explains it); when adding anyone at all is locked, the chooser is
// headed by the lock's message. Read-only, it shows the pills only, with the tooltip that says
// who may change them. GUI thread only.
#include "model/personas/Persona.h"
#include "theme/color/TaColor.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QToolButton;
class PildoraPersonaTrabajo;
class SelectorGente;
class TrabajoModelo;

class SelectorPersonasTrabajo : public QWidget {
    Q_OBJECT
public:
    // The refusal (the gate's own text) of a proposed selection, none when it is allowed.
    using Candado = std::function<std::optional<QString>(const QStringList &propuesta)>;
    // The lock of a role of a task as the work model's gate sees it: adding the people
    // `propuesta` gains over `antes` under `gesto` ("tarea.corresponsables", "tarea.observadores").
    static Candado candadoDelModelo(const TrabajoModelo &modelo, const QString &gesto, const QStringList &antes);

    SelectorPersonasTrabajo(const QString &titulo, QList<Persona> personas, QStringList seleccion, const QString &icono,
                            const TaColor &color, const QString &miUid, bool editable, Candado candado = {},
                            std::function<void(const QString &motivo)> alCandado = {}, QWidget *parent = nullptr);

    // The selection as the caller gave it and as the picker changed it (repeats and unknown ids
    // kept until removed).
    const QStringList &seleccion() const { return m_seleccion; }
    void setSeleccion(const QStringList &uids);

    // The ids the chooser offers, in order (the user first), and what the menu is headed by.
    QStringList disponibles() const;
    std::optional<QString> cabeceraMenu() const;
    // Adds `uid` as a pick in the chooser does: asks the lock first. True when it was added.
    bool elegir(const QString &uid);
    // Removes every copy of `uid`.
    void quitar(const QString &uid);

    QToolButton *botonAnadir() const { return m_anadir; }
    QList<PildoraPersonaTrabajo *> pildoras() const { return m_pildoras; }
    QLabel *nadie() const { return m_nadie; }
    // The chooser while open (null otherwise).
    SelectorGente *selector() const { return m_selector; }
    QMenu *menu() const { return m_menu; }

    static const QString kAyudaSoloLectura;

signals:
    void seleccionCambio(const QStringList &uids);

private:
    void abrirMenu();
    void pintarPildoras();
    QString nombreDe(const QString &uid) const;

    QList<Persona> m_personas;
    QHash<QString, Persona> m_indice;
    QStringList m_seleccion;
    QString m_miUid;
    bool m_editable;
    Candado m_candado;
    std::function<void(const QString &)> m_alCandado;
    QToolButton *m_anadir = nullptr;
    QLabel *m_nadie = nullptr;
    QWidget *m_caja = nullptr;
    QList<PildoraPersonaTrabajo *> m_pildoras;
    QMenu *m_menu = nullptr;
    SelectorGente *m_selector = nullptr;
};

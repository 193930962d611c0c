#pragma once
// The members sheet of a space and the sheet shown when what a sheet was opened for is gone.
// - `MiembrosEspacioSheet` ("Integrantes"): EN EL ESPACIO, the directory's people listed in the
//   space with "Admin" and "Creador" and, for the space's administrators and creator, a menu per
//   person ("Hacer admin" / "Quitar admin", "Quitar del espacio" except for the creator); for them
//   also AGREGAR DEL DIRECTORIO, the others searched by name, each with "Agregar". Every change
//   is one callback, written at once; the sheet stays open and follows the store. Everybody else
//   reads the lists and the footer's note. One painted list; the search field rides on its row.
// - `HojaNoDisponible`: a title, a symbol and one sentence, and "Cerrar" (Return, Escape).
// GUI thread only.
#include "work/EspaciosStore.h"
#include "work/TrabajoModelo.h"

#include "model/personas/Persona.h"

#include <QDialog>

#include <functional>
#include <optional>

class CabeceraHojaTrabajo;
class NoDisponibleTrabajo;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QStackedWidget;
class ModeloFilasMiembros;
class DelegadoMiembros;

class HojaNoDisponible : public QDialog {
    Q_OBJECT
public:
    HojaNoDisponible(const QString &titulo, const QString &detalle, const QString &icono, QWidget *parent = nullptr);
    std::function<void()> onCerrar;

protected:
    void reject() override;
    void accept() override { reject(); }
};

class MiembrosEspacioSheet : public QDialog {
    Q_OBJECT
public:
    explicit MiembrosEspacioSheet(QWidget *parent = nullptr);
    // The space as the store holds it now (none: it is gone, the sheet says so), the directory
    // sorted by name and whether the user may change the space's people.
    void fijar(const std::optional<Espacio> &espacio, const QList<Persona> &personas, bool puedoAdministrar);
    std::function<void(const QString &uid)> onAgregar;
    std::function<void(const QString &uid)> onQuitar;
    std::function<void(const QString &uid)> onAlternarAdmin;
    std::function<void()> onCerrar;

    QLineEdit *busqueda() const { return m_busqueda; }
    QListView *lista() const { return m_lista; }
    bool disponible() const;
    // The rows' texts in order: group titles (with the count of EN EL ESPACIO), names with their
    // chips in brackets ("Ana [Admin, Creador]"), candidates as "+ label", empty texts.
    QStringList textosFilas() const;
    // A person's painted options button or "Agregar" in the list's viewport (empty when not shown).
    QRect rectOpciones(const QString &uid) const;
    QRect rectAgregar(const QString &uid) const;
    // The options menu of a member's row.
    void llenarMenu(QMenu *menu, const QString &uid);
    QLabel *nota() const { return m_nota; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void reject() override;
    void accept() override { reject(); }

private:
    void refrescar();
    void colocarBusqueda();

    std::optional<Espacio> m_espacio;
    QList<Persona> m_personas;
    bool m_admin = false;
    CabeceraHojaTrabajo *m_cabecera = nullptr;
    QStackedWidget *m_paginas = nullptr;
    NoDisponibleTrabajo *m_noDisponible = nullptr;
    QListView *m_lista = nullptr;
    QLineEdit *m_busqueda = nullptr;
    QLabel *m_nota = nullptr;
    ModeloFilasMiembros *m_modelo = nullptr;
    DelegadoMiembros *m_delegado = nullptr;
};

// The router's sheets of a space's cases (nuevoEvento, nuevoHito, nuevoRiesgo, nuevoGrupo,
// miembrosEspacio), wired to the model's writers; none for any other case. A space that is not
// in the store's list gives the unavailable sheet.
QDialog *hojaEspacioTrabajo(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre);

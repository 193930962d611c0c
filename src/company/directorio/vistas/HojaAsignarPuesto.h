#pragma once
// "Asignar puesto a …": a member's position from the company's catalogue ("Sin puesto
// (desasignar)" clears it; area, department, branch and level come with it), his shift where the
// position's branch has several, and his direct boss among the active members ("Nadie (raíz)");
// the member himself and whoever reports to him, directly or not, are not offered as boss, so
// the org chart never loops. It warns when his stored position left the catalogue, when his
// stored boss is no longer active, and when his stored boss reports to him. "Asignar" hands the
// choice to the caller; the sheet writes nothing. GUI thread only.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/RegistrosEmpresa.h"
#include "company/catalogo/SelectorTurnoPuesto.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

class HojaAsignarPuesto : public QDialog {
    Q_OBJECT
public:
    // The position (none: clear it), the boss ("" for none) and the shift to write (none: leave
    // the member's alone; "": remove his own).
    using Guardar = std::function<void(std::optional<PuestoEmpresa> puesto, QString jefe, std::optional<QString> turno)>;
    HojaAsignarPuesto(const MiembroDirectorioEmp &persona, const QList<PuestoEmpresa> &puestos,
                      const QList<MiembroDirectorioEmp> &equipo, const CatalogosEmpresa &catalogos,
                      std::function<QString(const QString &)> turnoDePuesto, Guardar onGuardar, QWidget *parent = nullptr);

    // Who reports to `uid` through `reportaA`, directly or not, among `miembros`.
    static QSet<QString> descendientesOrg(const QString &uid, const QList<MiembroDirectorioEmp> &miembros);

    QComboBox *campoPuesto() const { return m_puesto; }
    QComboBox *campoJefe() const { return m_jefe; }
    QComboBox *campoTurno() const { return m_turno; }
    QWidget *seccionTurno() const { return m_seccionTurno; }
    QPushButton *botonGuardar() const { return m_guardar; }
    // The warnings and captions shown, in order (tests).
    QStringList avisos() const;
    // The shift shown as chosen, and the one "Asignar" would write.
    QString turnoMarcado() const;
    std::optional<QString> turnoAEscribir() const;

private:
    std::optional<PuestoEmpresa> elegido() const;
    void alCambiarPuesto();
    QLabel *aviso(const QString &texto, bool advertencia);

    MiembroDirectorioEmp m_persona;
    QList<PuestoEmpresa> m_puestos;
    CatalogosEmpresa m_catalogos;
    std::function<QString(const QString &)> m_turnoDePuesto;
    TurnoActualPersona m_actual;
    std::optional<QString> m_turnoTocado;
    QList<QLabel *> m_avisos;
    QComboBox *m_puesto = nullptr;
    QLabel *m_estructura = nullptr;
    QWidget *m_seccionTurno = nullptr;
    QComboBox *m_turno = nullptr;
    QLabel *m_pieTurno = nullptr;
    QComboBox *m_jefe = nullptr;
    QPushButton *m_guardar = nullptr;
};

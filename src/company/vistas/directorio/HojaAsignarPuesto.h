#pragma once
// "Asignar puesto": a member's position in the company's catalogue ("Sin puesto" clears it) and
// his direct boss among the active members ("Nadie"); the member himself and whoever reports to
// him, directly or not, are not offered as boss, so the org chart never loops. "Guardar" hands
// the choice to the caller; the sheet writes nothing. GUI thread only.
#include "company/DirectorioEmpresaStore.h"
#include "company/RegistrosEmpresa.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;

class HojaAsignarPuesto : public QDialog {
    Q_OBJECT
public:
    using Guardar = std::function<void(std::optional<PuestoEmpresa> puesto, QString jefe)>;
    HojaAsignarPuesto(const MiembroDirectorioEmp &persona, const QList<PuestoEmpresa> &puestos,
                      const QList<MiembroDirectorioEmp> &equipo, Guardar onGuardar, QWidget *parent = nullptr);

    // Who reports to `uid` through `reportaA`, directly or not, among `miembros`.
    static QSet<QString> descendientesOrg(const QString &uid, const QList<MiembroDirectorioEmp> &miembros);

    QComboBox *campoPuesto() const { return m_puesto; }
    QComboBox *campoJefe() const { return m_jefe; }
    QPushButton *botonGuardar() const { return m_guardar; }

private:
    QList<PuestoEmpresa> m_puestos;
    QComboBox *m_puesto = nullptr;
    QComboBox *m_jefe = nullptr;
    QPushButton *m_guardar = nullptr;
};

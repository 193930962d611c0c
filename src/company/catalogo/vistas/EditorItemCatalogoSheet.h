#pragma once
// The sheet in which an administrator gives an area, a department or a branch its colour and icon,
// and a branch its hours (a schedule of its own or named shifts). It edits working copies only:
// "Guardar" hands the item with the chosen keys (and, for a branch, the shifts to store) to the
// module's save, which writes and closes the sheet; a failed save leaves the sheet open with the
// message in red. A branch is an item given its stored shifts. GUI thread only.
#include "company/comun/RegistrosEmpresa.h"
#include "company/catalogo/TurnosBorradorEmp.h"

#include "company/catalogo/vistas/HojaAparienciaCatalogo.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class SeccionTurnosSucursal;

class EditorItemCatalogoSheet : public HojaAparienciaCatalogo {
    Q_OBJECT
public:
    // The save: none when done, else the text to show.
    using Guardar = std::function<QCoro::Task<std::optional<QString>>(ItemCatalogoEmp, std::optional<QList<TurnoEmp>>)>;

    EditorItemCatalogoSheet(ItemCatalogoEmp item, QString campo, QString titulo,
                            std::optional<QList<TurnoEmp>> turnosGuardados, std::function<int(const QString &)> personasEn,
                            std::function<int(const QString &)> puestosCon, Guardar onGuardar,
                            std::function<void()> onCancelar, QWidget *parent = nullptr);

    bool esSucursal() const { return m_turnosGuardados.has_value(); }
    // The item as it would be saved: its name and schedule, the chosen keys.
    ItemCatalogoEmp vista() const;
    const TaTurnosBorrador &turnos() const { return m_turnos; }
    bool guardando() const { return m_guardando; }
    QString error() const;

    QLabel *nota() const { return m_nota; }
    SeccionTurnosSucursal *seccionTurnos() const { return m_seccion; }

    QCoro::Task<void> guardar();

private:
    void guardarHoja() override { guardar(); }
    void refrescarMuestra() override;
    void refrescarBotones();

    ItemCatalogoEmp m_item;
    QString m_campo;
    std::optional<QList<TurnoEmp>> m_turnosGuardados;
    Guardar m_onGuardar;
    TaTurnosBorrador m_turnos;
    bool m_guardando = false;

    QHBoxLayout *m_filaMuestra;
    SeccionTurnosSucursal *m_seccion = nullptr;
    QLabel *m_error;
    QLabel *m_nota;
};

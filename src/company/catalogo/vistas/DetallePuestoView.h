#pragma once
// One position of the catalogue, read-only: its tile (its icon, "maletin" when none; its colour, the
// name's automatic one when none), name (selectable), level pill, area chip and "Vacante" while
// nobody holds it; "Estructura" (Área, Departamento, Sucursal, "—" when blank, and "N3"),
// "Responsabilidades (N)" and "Actividades (N)" when it has any, and "Quién lo tiene (N)" with a row
// per holder in the order given, or "Nadie tiene este puesto asignado.". An administrator also gets
// "Editar" and "Eliminar", which only call back: the catalogue module opens the editor or asks for
// the deletion; in a column too narrow for their words beside the name they show their icons alone
// (the word as tooltip), so nothing is cut and nothing scrolls sideways. Built again from its
// inputs when they change. GUI thread only.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/RegistrosEmpresa.h"

#include <QScrollArea>

#include <functional>

class QLabel;
class QPushButton;
class TaIconoCuadro;

class DetallePuestoView : public QScrollArea {
    Q_OBJECT
public:
    DetallePuestoView(const PuestoEmpresa &puesto, const QList<MiembroDirectorioEmp> &gente, bool soyAdmin,
                      std::function<void()> onEditar, std::function<void()> onEliminar, QWidget *parent = nullptr);

    TaIconoCuadro *icono() const { return m_icono; }
    QLabel *nombre() const { return m_nombre; }
    // The pills of the header, in order ("N3", the area, "Vacante").
    QStringList pildoras() const { return m_pildoras; }
    // The sections' titles, in order.
    QStringList secciones() const { return m_secciones; }
    // The value of a row of "Estructura" ("Área", "Departamento", "Sucursal", "Nivel").
    QString valor(const QString &titulo) const;
    // Null for a viewer who is not an administrator.
    QPushButton *editar() const { return m_editar; }
    QPushButton *eliminar() const { return m_eliminar; }
    // Whether the two buttons show their icons alone now.
    bool botonesCompactos() const { return m_compactos; }

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    void ajustarBotones();

    TaIconoCuadro *m_icono = nullptr;
    QLabel *m_nombre = nullptr;
    QStringList m_pildoras;
    QStringList m_secciones;
    QList<QPair<QString, QLabel *>> m_valores;
    QPushButton *m_editar = nullptr;
    QPushButton *m_eliminar = nullptr;
    bool m_compactos = false;
    int m_anchoConTexto = 0;   // what the header needs with the buttons' words
};

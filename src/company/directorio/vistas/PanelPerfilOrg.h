#pragma once
// The org chart's side panel, 380 wide: "Perfil" with its close button over a line, then the
// selected member's card (the placeholder while nobody is). The screen shows it only while
// somebody is selected and fills its detail. GUI thread only.
#include <QWidget>

class DetalleModuloEmp;
class QToolButton;

class PanelPerfilOrg : public QWidget {
    Q_OBJECT
public:
    explicit PanelPerfilOrg(QWidget *parent = nullptr);
    DetalleModuloEmp *detalle() const { return m_detalle; }
    QToolButton *cerrar() const { return m_cerrar; }

signals:
    void cerrado();

private:
    QToolButton *m_cerrar = nullptr;
    DetalleModuloEmp *m_detalle = nullptr;
};

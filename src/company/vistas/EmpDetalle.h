#pragma once
// The detail column of the company area: the module of the selected section, each given the ids,
// the administrator flag and the stores it works on; a spinner while the area has no company.
// A QStackedWidget; switching sections or role builds the module afresh. GUI thread only.
#include <QStackedWidget>

class ModeloMiEmpresa;
enum class SeccionEmpresa;

class EmpDetalle : public QStackedWidget {
    Q_OBJECT
public:
    explicit EmpDetalle(ModeloMiEmpresa &modelo, QWidget *parent = nullptr);
    // What stands in the column now.
    QWidget *modulo() const { return currentWidget(); }
    // How many modules were built (tests).
    int construidos() const { return m_construidos; }

private:
    void mostrar();
    QWidget *construir(SeccionEmpresa s);

    ModeloMiEmpresa &m_modelo;
    QWidget *m_espera = nullptr;
    QWidget *m_actual = nullptr;
    int m_seccionVista = -1;
    bool m_adminVisto = false;
    int m_construidos = 0;
};

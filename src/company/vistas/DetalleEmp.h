#pragma once
// The detail column of the company area: the module of the selected section, each given the ids,
// the administrator flag and the stores it works on; a spinner while the area has no company.
// A QStackedWidget; switching sections or role builds the module afresh. GUI thread only.
#include <QStackedWidget>

#include <functional>

class ModeloMiEmpresa;
class NucleoModuloEmp;
enum class SeccionEmpresa;

class DetalleEmp : public QStackedWidget {
    Q_OBJECT
public:
    explicit DetalleEmp(ModeloMiEmpresa &modelo, QWidget *parent = nullptr);
    // What stands in the column now.
    QWidget *modulo() const { return currentWidget(); }
    // How many modules were built (tests).
    int construidos() const { return m_construidos; }

private:
    void mostrar();
    QWidget *construir(SeccionEmpresa s);
    // The module of section `s` opens the record the area was asked for (`abrir`, once its
    // store knows it) and tells the area the record it shows (`elegido`: its document's id).
    void seguirElemento(SeccionEmpresa s, NucleoModuloEmp &nucleo, std::function<bool(const QString &)> abrir,
                        std::function<QString()> elegido);

    ModeloMiEmpresa &m_modelo;
    QWidget *m_espera = nullptr;
    QWidget *m_actual = nullptr;
    int m_seccionVista = -1;
    bool m_adminVisto = false;
    int m_construidos = 0;
    std::function<void()> m_mirar;   // the module shown's seguirElemento, when it has one
};

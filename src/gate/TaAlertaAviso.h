#pragma once
// One notice of the gate (PuertaAviso) shown as a window-modal alert with one button. A new
// notice replaces the text of the alert on screen, the same notice leaves it alone, no notice
// closes it without calling back; however the person dismisses it, `alCerrar` runs once.
// GUI thread only.
#include "gate/PuertaModel.h"

#include <QMessageBox>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class TaAlertaAviso {
public:
    struct Forma {
        QString nombre;                                       // the alert's object name
        QString boton;                                        // its one button
        QMessageBox::ButtonRole rol = QMessageBox::AcceptRole;
        bool porDefecto = false;                              // the button answers Return
    };
    TaAlertaAviso(QWidget &padre, Forma forma, std::function<void()> alCerrar);
    ~TaAlertaAviso();

    void mostrar(const std::optional<PuertaAviso> &aviso);
    QMessageBox *alerta() const { return m_alerta; }

private:
    QWidget &m_padre;
    Forma m_forma;
    std::function<void()> m_alCerrar;
    QPointer<QMessageBox> m_alerta;
    QUuid m_mostrado;
};

#pragma once
// The "Perfil" pane: the header card (avatar, name, position and area, @ and e-mail, and the
// availability status pill, which opens the "Mi estado" sheet), then the loading skeleton, the
// member's status editor in its "Mi estado" section, or "Sin perfil en esta empresa" with
// "Reintentar". The pane writes nothing itself: the status goes through the settings store. GUI
// thread only.
#include "settings/AjustesEditorEstado.h"
#include "settings/AjustesPanel.h"

#include <QPointer>

class AjustesModelo;
class AjustesPastillaEstado;
class QLabel;

class AjustesPerfilPane : public AjustesPanel {
    Q_OBJECT
public:
    explicit AjustesPerfilPane(AjustesModelo &modelo, QWidget *parent = nullptr);

    AjustesPastillaEstado *pastilla() const { return m_pastilla; }
    // The status sheet while it is open.
    AjustesHojaEstado *hojaEstado() const { return m_hojaEstado; }
    void abrirEstado();

protected:
    QString firma() const override;
    QWidget *construir() override;

private:
    void refrescarCabecera();

    AjustesModelo &m_modelo;
    QLabel *m_nombre;
    QLabel *m_detalle;
    QLabel *m_cuenta;
    AjustesPastillaEstado *m_pastilla;
    QPointer<AjustesHojaEstado> m_hojaEstado;
};

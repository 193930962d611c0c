#pragma once
// The sheet that changes the signed-in user's @: the field, its live check (one look-up after the
// pause, TaComprobadorHandle), and "Guardar", which stores it through the identity service
// ("guardarIdentidad"); a refusal stays in the sheet under the field, a success reloads the settings
// store's @ and closes the sheet. GUI thread only.
#include "gate/PuertaHoja.h"
#include "gate/TaHandle.h"

class AjustesStore;
class QLineEdit;
class TaBotonProminente;
class TaPieHandle;

class AjustesHojaHandle : public PuertaHoja {
    Q_OBJECT
public:
    // `consulta`: the availability look-up (TaHandleAPI::disponible on the canal by default).
    AjustesHojaHandle(AjustesStore &store, AjustesCanal canal, QWidget *parent = nullptr, TaConsultaHandle consulta = {},
                      Reloj &reloj = Reloj::sistema());

    QLineEdit *campo() const { return m_campo; }
    TaBotonProminente *guardar() const { return m_guardar; }
    TaPieHandle *pie() const { return m_pie; }
    TaComprobadorHandle &comprobador() { return *m_comprobador; }
    // The @ can be saved: well formed, free or not yet known, and not the current one.
    bool sePuedeGuardar() const;
    void guardarAhora();

private:
    void refrescar();
    QPointer<AjustesStore> m_store;
    AjustesCanal m_canal;
    QLineEdit *m_campo;
    TaPieHandle *m_pie;
    TaBotonProminente *m_guardar;
    TaComprobadorHandle *m_comprobador;
    bool m_guardando = false;
};

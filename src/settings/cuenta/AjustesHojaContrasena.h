#pragma once
// The account pane's sheet that sets a new password with the code of the reset mail: the code
// (filled when a tandelo://restablecer link opened it), the new password twice, under the gate's
// rules and in its words (gate/TaContrasenaNueva.h), and "Guardar contraseña". A refusal stays in
// the sheet, the fields as typed; a success says so in the settings band (the store's `aviso`)
// and closes the sheet. The other devices' sessions end; this one goes on. GUI thread only.
#include "gate/PuertaHoja.h"
#include "settings/AjustesCuentasPuerto.h"

#include <QPointer>

class AjustesStore;
class QLabel;
class QLineEdit;
class TaBotonProminente;

class AjustesHojaContrasena : public PuertaHoja {
    Q_OBJECT
public:
    // `correo`: where the code went, said above the fields; `pase`: this device's, which the
    // reset keeps.
    AjustesHojaContrasena(AjustesStore &store, const QString &correo, const QString &codigo = {},
                          AjustesCuentasPuerto::Pase pase = {}, QWidget *parent = nullptr);

    QLineEdit *campoCodigo() const { return m_codigo; }
    QLineEdit *campoNueva() const { return m_nueva; }
    QLineEdit *campoRepite() const { return m_repite; }
    TaBotonProminente *botonGuardar() const { return m_guardar; }
    // The note under the repetition and the last refusal, while they show; else empty.
    QString textoDistintas() const;
    QString textoError() const;
    bool sePuedeGuardar() const;
    void guardarAhora();

private:
    void refrescar();
    QPointer<AjustesStore> m_store;
    AjustesCuentasPuerto::Pase m_pase;
    QLineEdit *m_codigo;
    QLineEdit *m_nueva;
    QLineEdit *m_repite;
    QLabel *m_distintas;
    QWidget *m_seccionError = nullptr;
    QLabel *m_textoError = nullptr;
    TaBotonProminente *m_guardar;
    bool m_guardando = false;
};

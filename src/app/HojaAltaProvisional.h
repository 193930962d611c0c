#pragma once
// Stand-in for the gate's sign-up sheet until it joins the app: the address already confirmed
// by code, name, @handle, password and its repetition; "Crear cuenta" calls the gate model's
// crearCuenta and shows its sentence inside the sheet. RootView makes it through its
// `hojaAlta` factory, which the gate's own sheet replaces. GUI thread only.
#include <QDialog>

class PuertaMacModel;
class QLabel;
class QLineEdit;
class TaBotonPrincipal;

class HojaAltaProvisional : public QDialog {
    Q_OBJECT
public:
    HojaAltaProvisional(PuertaMacModel &puerta, const QString &correo, const QString &contrasenaInicial,
                        QWidget *parent = nullptr);

    QLineEdit *campoNombre() const { return m_nombre; }
    QLineEdit *campoHandle() const { return m_handle; }
    TaBotonPrincipal *botonCrear() const { return m_crear; }
    QString error() const;

private:
    void refrescar();
    void crear();

    PuertaMacModel &m_puerta;
    QString m_correo;
    QLineEdit *m_nombre = nullptr;
    QLineEdit *m_handle = nullptr;
    QLineEdit *m_contrasena = nullptr;
    QLineEdit *m_repite = nullptr;
    QLabel *m_error = nullptr;
    TaBotonPrincipal *m_crear = nullptr;
};

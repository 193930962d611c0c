#pragma once
// The sign-up sheet: the login screen presents it once the address has been
// confirmed with an e-mail code, with that address, the password typed there
// and the gate model. It asks for the full name, the @handle (checked live)
// and the password twice, and "Crear cuenta" (Return) stays disabled until
// everything is acceptable; then the gate creates and lands the account. The
// sheet never closes itself: the root view replaces the login screen once the
// account exists. A refusal keeps every field and shows its text in red.
// While the gate works, "Cancelar" and "Crear cuenta" are disabled and the
// button spins; the fields stay editable. GUI thread only.
#include "gate/PuertaHoja.h"
#include "gate/TaHandle.h"

#include <QCoroTask>

#include <optional>

class PuertaModel;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class TaBotonProminente;
class TaPieHandle;

class HojaAlta : public PuertaHoja {
    Q_OBJECT
public:
    // `consulta`: how the @ is checked (the app passes TaHandleAPI::disponible on its canal).
    HojaAlta(QString correo, QString contrasenaInicial, PuertaModel &puerta, TaConsultaHandle consulta,
                Reloj &reloj = Reloj::sistema(), QWidget *parent = nullptr);

    // What the @ field shows for what was typed: lower-cased, without any "@",
    // then one leading "@" (nothing when nothing is left).
    static QString limpiarArroba(const QString &tecleado);
    // The name's warning: none while the name is empty or accepted.
    static std::optional<QString> avisoNombre(const QString &nombre);
    // The password section's footer.
    static QString pieContrasena(const QString &contrasena, const QString &repetida);

    // Whether the account can be created with what the form holds now.
    bool listo() const;
    const std::optional<QString> &error() const { return m_error; }
    TaComprobadorHandle &arroba() { return m_arroba; }

    QLineEdit *campoNombre() const { return m_nombre; }
    QLineEdit *campoArroba() const { return m_campoArroba; }
    QLineEdit *campoContrasena() const { return m_contrasena; }
    QLineEdit *campoRepetida() const { return m_repetida; }
    TaBotonProminente *botonCrear() const { return m_crear; }
    TaPieHandle *pieHandle() const { return m_pieHandle; }

    // Creates the account when ready and the gate is idle (the button and
    // Return in the last field start it).
    QCoro::Task<> crear();
    // Takes one of the checker's suggestions.
    void usarSugerencia(const QString &handle);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void construir();
    void alEditarArroba(const QString &texto);
    void comprobar();
    void refrescar();
    void refrescarSugerencias();
    void ponerError(std::optional<QString> error);

    QString m_correo;
    QString m_contrasenaInicial;
    PuertaModel &m_puerta;
    TaComprobadorHandle m_arroba;
    std::optional<QString> m_error;
    bool m_mostrada = false;

    QLineEdit *m_nombre = nullptr;
    QLineEdit *m_campoArroba = nullptr;
    QLineEdit *m_contrasena = nullptr;
    QLineEdit *m_repetida = nullptr;
    QWidget *m_sugerencias = nullptr;
    QVBoxLayout *m_filasSugerencias = nullptr;
    QLabel *m_avisoNombre = nullptr;
    QLabel *m_confirmado = nullptr;
    TaPieHandle *m_pieHandle = nullptr;
    QLabel *m_pieContrasena = nullptr;
    QWidget *m_seccionError = nullptr;
    QLabel *m_textoError = nullptr;
    TaBotonProminente *m_crear = nullptr;
};

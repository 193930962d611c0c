#pragma once
// The sheet that proves an address belongs to the user with a six-digit code sent by e-mail,
// in three modes: sign-in by code (a correct code signs the account in), sign-up confirmation
// (a correct code reports the confirmed address back through `confirmado`) and linking (the
// address is linked to the signed-in account). Two steps: the address (send the code), then the
// code (check it), with a 45 s resend countdown. Window-modal; Escape and "Cancelar" close it
// without reporting anything. GUI thread only.
#include "app/acceso/CodigoCorreoAPI.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TaBotonPrincipal;

class HojaCodigoCorreo : public QDialog {
    Q_OBJECT
public:
    enum class Modo { entrar, alta, vincular };
    static constexpr int kEsperaReenvio = 45;

    HojaCodigoCorreo(CodigoCorreoServicios servicios, const QString &correoInicial, Modo modo,
                     QWidget *parent = nullptr);

    // The address is usable: trimmed of spaces and tabs it holds "@" and "." and no space.
    static bool correoPlausible(const QString &correo);
    // Only the numeric characters of `texto`, at most six.
    static QString filtrarCodigo(const QString &texto);

    Modo modo() const { return m_modo; }
    bool enviado() const { return m_enviado; }
    bool trabajando() const { return m_trabajando; }
    int esperaReenvio() const { return m_espera; }
    QString correo() const;
    std::optional<QString> error() const;

    QLineEdit *campoCorreo() const { return m_campoCorreo; }
    QLineEdit *campoCodigo() const { return m_campoCodigo; }
    TaBotonPrincipal *botonPrincipal() const { return m_principal; }
    QPushButton *botonReenviar() const { return m_reenviar; }
    QPushButton *botonCambiar() const { return m_cambiar; }

signals:
    // The code was accepted for `correo` (normalised); the sheet closes right after.
    void confirmado(const QString &correo);

protected:
    void showEvent(QShowEvent *evento) override;
    void timerEvent(QTimerEvent *evento) override;

private:
    void pedir();
    void confirmar();
    QCoro::Task<> pedirAhora(QString correo);
    QCoro::Task<> confirmarAhora(QString correo, QString codigo);
    void arrancarReloj();
    void pararReloj();
    void ponerError(std::optional<QString> texto);
    void refrescar();

    CodigoCorreoServicios m_servicios;
    Modo m_modo;
    QString m_correoInicial;
    bool m_enviado = false;
    bool m_trabajando = false;
    bool m_mostrada = false;
    int m_espera = 0;
    int m_reloj = 0;

    QLabel *m_cabecera = nullptr;
    QLineEdit *m_campoCorreo = nullptr;
    QLineEdit *m_campoCodigo = nullptr;
    QLabel *m_pie = nullptr;
    QLabel *m_error = nullptr;
    TaBotonPrincipal *m_principal = nullptr;
    QPushButton *m_reenviar = nullptr;
    QPushButton *m_cambiar = nullptr;
};

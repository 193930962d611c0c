#pragma once
// "Invitar al equipo": four ways in. "Buscar en Tandelo" finds people who already use the service
// by @ or e-mail and invites one with a click ("invitarUsuario"); "Invitar por correo" sends a list
// of addresses their personal links ("enviarInvitacion") and reports the reply, leaving in the
// field only the addresses that did not go out; the company's join code and its link, to copy
// (also as a ready-made message) and, for an administrator, "Generar un código nuevo" after a
// confirmation ("regenerarCodigoInvitacion": the old one stops working at once). Opened from the
// area's column and the directory by whoever may invite. Nothing here waits on the GUI thread.
#include <QCoroTask>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>

class CampoCorreosEtiquetas;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class TaBuscadorGente;
class ZiRoridirModelo;

class HojaInvitarEquipo : public QDialog {
    Q_OBJECT
public:
    HojaInvitarEquipo(ZiRoridirModelo &modelo, QWidget *parent = nullptr);
    // The link a code joins by, one that opens this service (ajustesEnlaceUnirse): the web link on
    // the embedded service, "tandelo://unirse?codigo=…" on a standalone one. Empty without a code.
    static QString enlaceDe(const QString &codigo);
    // On a standalone service, the command that opens that link on it for whoever does not use
    // it yet ("tandelo --servicio http://… 'tandelo://unirse?codigo=…'"); empty otherwise.
    static QString comandoDe(const QString &codigo);

    QLabel *codigo() const { return m_codigo; }
    QLabel *enlace() const { return m_enlace; }
    QLabel *comando() const { return m_comando; }
    QPushButton *botonCopiar() const { return m_copiar; }
    QPushButton *botonCopiarMensaje() const { return m_copiarMensaje; }
    QPushButton *botonCodigoNuevo() const { return m_codigoNuevo; }
    QMessageBox *confirmacion() const { return m_confirmacion; }
    QLineEdit *campoBuscar() const { return m_buscar; }
    QListView *listaGente() const { return m_gente; }
    TaBuscadorGente *buscador() const { return m_buscador; }
    // The e-mail field's text entry, and the whole field with its chips.
    QLineEdit *campoCorreos() const;
    CampoCorreosEtiquetas *correos() const { return m_correos; }
    QPushButton *botonEnviar() const { return m_enviar; }
    QLabel *informe() const { return m_informe; }
    QLabel *error() const { return m_error; }
    bool enviando() const { return m_enviando; }
    // The invitation message of the company as it stands.
    QString mensaje() const;

protected:
    void keyPressEvent(QKeyEvent *ev) override;

private:
    void actualizar();
    void actualizarCorreos();
    void invitarA(const QString &handle, const QString &clave);
    QCoro::Task<void> enviarCorreos();
    // Asks the service for a new code; a failure is shown after `prefijo`.
    QCoro::Task<void> regenerar(QString prefijo = QStringLiteral("No se pudo regenerar: "));
    ZiRoridirModelo &m_modelo;
    QLabel *m_codigo = nullptr;
    QLabel *m_enlace = nullptr;
    QLabel *m_comando = nullptr;
    QLabel *m_aviso = nullptr;
    QPushButton *m_copiar = nullptr;
    QPushButton *m_copiarMensaje = nullptr;
    QPushButton *m_codigoNuevo = nullptr;
    QPointer<QMessageBox> m_confirmacion;
    QLineEdit *m_buscar = nullptr;
    QListView *m_gente = nullptr;
    TaBuscadorGente *m_buscador = nullptr;
    CampoCorreosEtiquetas *m_correos = nullptr;
    QPushButton *m_enviar = nullptr;
    QLabel *m_informe = nullptr;
    QLabel *m_error = nullptr;
    bool m_enviando = false;
    bool m_regenerando = false;
    bool m_pidioPrimerCodigo = false;
};

#pragma once
// "Invitar al equipo": four ways in. "Buscar en Tandelo" finds people who already use the service
// by name or @ and invites one with a click (BusquedaInvitarEmp), handing an address it recognises,
// or a search that found nobody, over to the e-mail section; "Invitar por correo" sends a list
// of addresses their personal links ("enviarInvitacion") and reports the reply, leaving in the
// field only the addresses that did not go out; the company's join code and its link, to copy
// (also as a ready-made message) and, for an administrator, "Generar un código nuevo" after a
// confirmation ("regenerarCodigoInvitacion": the old one stops working at once). Opened from the
// area's column and the directory by whoever may invite. Nothing here waits on the GUI thread.
#include <QCoroTask>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>

class BusquedaInvitarEmp;
class CampoCorreosEtiquetas;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;
struct TaCompartible;
class TaBuscadorGente;
class ModeloMiEmpresa;

class HojaInvitarEquipo : public QDialog {
    Q_OBJECT
public:
    HojaInvitarEquipo(ModeloMiEmpresa &modelo, QWidget *parent = nullptr);
    // The company's join link (InvitacionEmp::link of its @ and code) as this copy gives it: the
    // web link on the embedded service, the same link in the app's own form
    // ("tandelo://unirse?empresa=@…&codigo=…") on a standalone one, where the web link reaches
    // nothing. The only link the sheet shows, copies, shares and puts in the message.
    static QString enlaceDe(const QString &handle, const QString &codigo);
    // On a standalone service, the command that opens `enlace` on it for whoever does not use it
    // yet ("tandelo --servicio http://… 'tandelo://unirse?…'"); empty otherwise.
    static QString comandoDe(const QString &enlace);

    QLabel *codigo() const { return m_codigo; }
    QLabel *enlace() const { return m_enlace; }
    QLabel *comando() const { return m_comando; }
    QPushButton *botonCopiarEnlace() const { return m_copiarEnlace; }
    QPushButton *botonCopiarMensaje() const { return m_copiarMensaje; }
    QPushButton *botonListo() const { return m_listo; }
    QPushButton *botonCodigoNuevo() const { return m_codigoNuevo; }
    QMessageBox *confirmacion() const { return m_confirmacion; }
    BusquedaInvitarEmp *busqueda() const { return m_busqueda; }
    QLineEdit *campoBuscar() const;
    QListView *listaGente() const;
    TaBuscadorGente *buscador() const;
    // The e-mail field's text entry, and the whole field with its chips.
    QLineEdit *campoCorreos() const;
    CampoCorreosEtiquetas *correos() const { return m_correos; }
    QPushButton *botonEnviar() const { return m_enviar; }
    QLabel *informe() const { return m_informe; }
    QLabel *error() const { return m_error; }
    bool enviando() const { return m_enviando; }
    // The invitation message of the company as it stands, and its link.
    QString mensaje() const;
    QString enlaceInvitacion() const;

protected:
    void keyPressEvent(QKeyEvent *ev) override;

private:
    void actualizar();
    QString codigoActual() const;
    QString nombreParaMensaje() const;
    TaCompartible compartible() const;
    static void copiar(const QString &texto);
    // "¡Copiado!" on the invitation's button for two seconds.
    void marcarCopiado();
    void fijarCopiado(bool copiado);
    void actualizarCorreos();
    // The search's hand-over: `correo` (when not empty) as a chip, and the focus to the e-mail field.
    void pasarACorreo(const QString &correo);
    QCoro::Task<void> enviarCorreos();
    // Asks the service for a new code; a failure is shown after `prefijo`.
    QCoro::Task<void> regenerar(QString prefijo = QStringLiteral("No se pudo regenerar: "));
    ModeloMiEmpresa &m_modelo;
    QLabel *m_codigo = nullptr;
    QLabel *m_enlace = nullptr;
    QLabel *m_comando = nullptr;
    QWidget *m_preparando = nullptr;   // the loading row
    QLabel *m_pieEnlace = nullptr;
    QLabel *m_pieCodigo = nullptr;
    QLabel *m_sinCodigo = nullptr;
    QWidget *m_filaEnlace = nullptr;
    QWidget *m_filaCodigo = nullptr;
    QPushButton *m_compartir = nullptr;
    QPushButton *m_copiarEnlace = nullptr;
    QToolButton *m_copiarCodigo = nullptr;
    QPushButton *m_listo = nullptr;
    QPushButton *m_copiarMensaje = nullptr;
    QPushButton *m_codigoNuevo = nullptr;
    QPointer<QMessageBox> m_confirmacion;
    BusquedaInvitarEmp *m_busqueda = nullptr;
    CampoCorreosEtiquetas *m_correos = nullptr;
    QPushButton *m_enviar = nullptr;
    QLabel *m_informe = nullptr;
    QLabel *m_error = nullptr;
    bool m_enviando = false;
    bool m_regenerando = false;
    bool m_pidioPrimerCodigo = false;
    bool m_copiado = false;
    QString m_codigoGuardado;
    QString m_codigoRegenerado;
};

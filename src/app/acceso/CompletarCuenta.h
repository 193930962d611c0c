#pragma once
// The full-window screen shown while the signed-in account still lacks a name, an @handle or a
// linked e-mail. It asks only for what is missing ("nombre", "handle", "correo", always in that
// order), saves name and @handle through TaCompletarCuentaModelo and links the e-mail with the
// code sheet in linking mode. It never navigates by itself: the root view recomputes the missing
// items. GUI thread only.
#include "app/acceso/CodigoCorreoAPI.h"
#include "gate/TaHandle.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class HojaCodigoCorreo;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TaBotonPrincipal;
class TaCompletarCuentaModelo;
class TaIdentidadModelo;

class CompletarCuenta : public QWidget {
    Q_OBJECT
public:
    CompletarCuenta(QStringList pendientes, TaIdentidadModelo &identidad, TaConsultaHandle consulta,
                       CodigoCorreoServicios servicios, std::function<void()> alLigarCorreo,
                       std::function<void()> cerrarSesion, QWidget *parent = nullptr);
    ~CompletarCuenta() override;

    // A new list from the root view: the groups follow, the form stays.
    void setPendientes(QStringList pendientes);
    const QStringList &pendientes() const { return m_pendientes; }

    // The @handle field's input rule: lower-cased, every "@" removed, one leading "@" (or empty).
    static QString reglaHandle(const QString &texto);

    TaCompletarCuentaModelo &form() { return *m_form; }
    QLineEdit *campoNombre() const { return m_nombre; }
    QLineEdit *campoHandle() const { return m_handle; }
    QPushButton *botonCorreo() const { return m_correo; }
    TaBotonPrincipal *botonContinuar() const { return m_continuar; }
    QPushButton *botonCerrarSesion() const { return m_salir; }
    QString avisoNombre() const;
    QString pieHandle() const;
    QString errorGeneral() const;
    HojaCodigoCorreo *hojaCorreo() const;

    void continuar();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void refrescar();
    void abrirCorreo();
    void comprobarHandle();

    QStringList m_pendientes;
    TaIdentidadModelo &m_identidad;
    CodigoCorreoServicios m_servicios;
    std::function<void()> m_alLigarCorreo;
    std::function<void()> m_cerrarSesion;
    std::unique_ptr<TaCompletarCuentaModelo> m_form;
    QPointer<HojaCodigoCorreo> m_hoja;
    bool m_mostrada = false;

    QWidget *m_grupoNombre = nullptr;
    QWidget *m_grupoHandle = nullptr;
    QWidget *m_grupoCorreo = nullptr;
    QLineEdit *m_nombre = nullptr;
    QLabel *m_avisoNombre = nullptr;
    QLineEdit *m_handle = nullptr;
    QLabel *m_pieHandle = nullptr;
    QVBoxLayout *m_sugerencias = nullptr;
    QPushButton *m_correo = nullptr;
    QLabel *m_errorGeneral = nullptr;
    TaBotonPrincipal *m_continuar = nullptr;
    QPushButton *m_salir = nullptr;
};

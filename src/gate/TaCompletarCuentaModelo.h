#pragma once
// The model behind the complete-account form: which items the account still
// lacks (name, @handle, e-mail), the typed name with its warning, the handle
// checker, whether the form may be sent, and the save of the missing name and
// handle through the shared identity model. GUI thread only.
#include "gate/TaHandle.h"
#include "platform/base/Poner.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <optional>

class TaIdentidadModelo;

class TaCompletarCuentaModelo : public QObject {
    Q_OBJECT
public:
    // `identidad` must outlive the model; the checker asks through `consulta`.
    TaCompletarCuentaModelo(TaIdentidadModelo &identidad, TaConsultaHandle consulta,
                            Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr);

    // The items still missing, in the server's order; "correo" left out when
    // an address was just linked for this very account (`correoLigadoEn`).
    // Empty while the identity is not current.
    static QStringList pendientes(const TaIdentidadModelo &identidad, const QString &correoLigadoEn);

    const QString &nombre() const { return m_nombre; }
    void setNombre(const QString &nombre);   // a different name clears errorNombre
    TaComprobadorHandle &handle() { return m_handle; }
    const TaComprobadorHandle &handle() const { return m_handle; }
    bool guardando() const { return m_guardando; }
    const std::optional<QString> &errorNombre() const { return m_errorNombre; }
    const std::optional<QString> &errorGeneral() const { return m_errorGeneral; }

    // The sentence under the name field, or none.
    std::optional<QString> avisoNombre() const;
    // A suggested name, used only while the field is empty.
    void rellenar(const QString &nombre);
    bool puedeContinuar(bool pideNombre, bool pideHandle) const;
    // True when saved; never fails. A second save while one runs gives false.
    QCoro::Task<bool> guardar(bool pideNombre, bool pideHandle);

signals:
    void cambio();

private:
    template <class T>
    void poner(T &campo, const T &valor)
    {
        if (taPoner(campo, valor))
            emit cambio();
    }

    TaIdentidadModelo &m_identidad;
    QString m_nombre;
    TaComprobadorHandle m_handle;
    bool m_guardando = false;
    std::optional<QString> m_errorNombre;
    std::optional<QString> m_errorGeneral;
};

#pragma once
// The e-mail invitation sheet: who invites the user into which company and
// with which position, and one button to join; for an invitation that can no
// longer be used, why, and only "Cerrar". The sheet does not join by itself:
// the presenter hands it `unirme`, which answers with the sentence to show or
// nothing on success (then the sheet closes, accepted). While joining, the
// join button spins and is disabled, and neither "Ahora no" nor Escape
// closes the sheet. GUI thread only.
#include "gate/TaEnlaces.h"
#include "gate/PuertaHoja.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class TaBotonProminente;

class HojaInvitacionCorreo : public PuertaHoja {
    Q_OBJECT
public:
    using Unirme = std::function<QCoro::Task<std::optional<QString>>()>;

    HojaInvitacionCorreo(TaTarjetaInvitacion tarjeta, Unirme unirme, QWidget *parent = nullptr);

    // What the sheet derives from its card.
    static bool sePuedeUnir(const TaTarjetaInvitacion &tarjeta);
    static QString nombreEmpresa(const TaTarjetaInvitacion &tarjeta);
    static QString titulo(const TaTarjetaInvitacion &tarjeta);
    // The first character of each of the first two words, upper-cased; "?" when none.
    static QString inicialesDeNombre(const QString &nombre);

    const TaTarjetaInvitacion &tarjeta() const { return m_tarjeta; }
    bool trabajando() const { return m_trabajando; }
    const std::optional<QString> &error() const { return m_error; }
    TaBotonProminente *botonUnirme() const { return m_unirmeBoton; }

    // The join action (the button and Return start it); does nothing while one runs.
    QCoro::Task<> unirmeAhora();

private:
    void construir();
    void ponerTrabajando(bool trabajando);
    void ponerError(std::optional<QString> error);

    TaTarjetaInvitacion m_tarjeta;
    Unirme m_unirme;
    bool m_trabajando = false;
    std::optional<QString> m_error;
    TaBotonProminente *m_unirmeBoton = nullptr;
    QWidget *m_seccionError = nullptr;
    QLabel *m_textoError = nullptr;
};

#pragma once
// The client of the six-digit e-mail code functions. Every operation ends in success (none) or
// one Spanish sentence ready for the screen; nothing is thrown.
//  - before anybody is signed in: "correoTieneCuenta", "enviarCodigoCorreo" (entrar / alta),
//    "verificarCodigoCorreo" — through ajustesCallablePublica;
//  - for the signed-in user: "enviarCodigoCorreo" (vincular), "vincularCorreo",
//    "marcarCorreoVerificado" — through ajustesCallable.
// A sign-in by code signs in with the answered custom token (marking the must-set-a-password
// state first when the service removed the password); a sign-up confirmation hands the answered
// "confirmacion" secret to the gate model, which spends it when it creates that account.
// GUI thread only.
#include "gate/TaCallable.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <optional>

class PuertaModel;
class TaContrasenaPendiente;

struct CodigoCorreoServicios {
    TaCanal canal;
    // Null: the shared instances.
    TaContrasenaPendiente *contrasena = nullptr;
    PuertaModel *puerta = nullptr;
};

namespace CodigoCorreoAPI {

inline constexpr double kEspera = 30;   // seconds

// The reply's "estado" for the address, or "nose".
QCoro::Task<QString> tieneCuenta(CodigoCorreoServicios s, QString correo);
QCoro::Task<std::optional<QString>> pedir(CodigoCorreoServicios s, QString correo, bool alta);
QCoro::Task<std::optional<QString>> verificar(CodigoCorreoServicios s, QString correo, QString codigo, bool alta);
QCoro::Task<std::optional<QString>> pedirVincular(CodigoCorreoServicios s, QString correo);
QCoro::Task<std::optional<QString>> vincular(CodigoCorreoServicios s, QString correo, QString codigo);

// The sentence of a reason code ("sin_cuenta", "limite"…); any other: the general one.
QString mensaje(const QString &motivo);
// mensaje() of the result's "motivo" (when it is text).
QString textoDeFallo(const QJsonObject &resultado);

} // namespace CodigoCorreoAPI

namespace TaD16 {

// The result says the service removed the account's password (only the JSON boolean true).
bool quitoContrasena(const QJsonObject &resultado);
// A list of missing items (an array) holding the text "contrasena".
bool pideContrasena(const QJsonValue &falta);
// `lista` without every element equal to `item`.
QStringList quitando(const QString &item, QStringList lista);

} // namespace TaD16

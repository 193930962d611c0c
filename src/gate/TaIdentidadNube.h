#pragma once
// The identity services of the own-identity model over the real clients:
// "miIdentidad" (8 s) and "guardarIdentidad" (20 s) through the functions
// transport with the signed-in user's ID token, every failure turned into a
// TaIdentidadError with its Spanish text, and the app shell's account lists
// reached through TaCuentasLocales. The app installs one at start-up:
//     TaIdentidadModelo::compartido().fijarServicios(&nube);
// GUI thread only.
#include "gate/TaCallable.h"
#include "model/sesion/TaIdentidadServicios.h"

#include <QJsonObject>

class TaIdentidadNube : public TaIdentidadServicios {
public:
    explicit TaIdentidadNube(TaCanal canal) : m_canal(std::move(canal)) {}

    std::optional<TaUsuarioSesion> usuarioActual() const override;
    QCoro::Task<TaIdentidadResultado<TaIdentidad::Datos>> miIdentidad() override;
    QCoro::Task<TaIdentidadResultado<TaIdentidad::Guardado>>
    guardarIdentidad(std::optional<QString> nombre, std::optional<QString> handle) override;
    QCoro::Task<> refrescarSesion() override;
    void anotarContrasenaObligatoria(const QString &uid) override;
    void apuntarNombreCuenta(const QString &uid, const QString &nombre) override;

    // The reply of "miIdentidad" read into the identity of `uid`.
    static TaIdentidad::Datos datosDe(const QString &uid, const QJsonObject &resultado);
    // A reply's "error" object turned into the error shown to the user.
    static TaIdentidadError errorDe(const QJsonObject &error);

private:
    QCoro::Task<TaIdentidadResultado<QJsonObject>> llamar(QString nombre, QJsonObject datos,
                                                          std::chrono::milliseconds espera);
    TaCanal m_canal;
};

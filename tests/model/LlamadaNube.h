#pragma once
// The cloud-function seam of the model (TaLlamadaNube) as the app fills it, on a test
// environment: the signed-in user's token and the service's functions endpoint. `llamadas`,
// when given, counts the calls.
#include "model/TaNube.h"
#include "support/ServicioDePrueba.h"

inline TaLlamadaNube llamadaNubeDe(EntornoServicio &e, int *llamadas = nullptr)
{
    return [&e, llamadas](QString nombre, QJsonObject datos) -> QCoro::Task<TaRespuestaNube> {
        return
            [](EntornoServicio *e, int *llamadas, QString nombre, QJsonObject datos) -> QCoro::Task<TaRespuestaNube> {
                if (llamadas)
                    ++*llamadas;
                TaRespuestaNube r;
                const auto token = co_await e->auth->getIDToken(false);
                if (!token.ok()) {
                    r.error = QStringLiteral("No hay sesión iniciada.");
                    co_return r;
                }
                const auto respuesta = co_await e->callable->llamar(nombre, datos, std::chrono::seconds(30),
                                                                    QString::fromStdString(*token.value));
                if (respuesta.http.exito() && !respuesta.conError)
                    r.resultado = respuesta.result;
                else
                    r.error = respuesta.mensaje.isEmpty() ? QStringLiteral("falló") : respuesta.mensaje;
                co_return r;
            }(&e, llamadas, std::move(nombre), std::move(datos));
    };
}

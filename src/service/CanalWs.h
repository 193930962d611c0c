#pragma once
// One WebSocket connection of an out-of-process client: the JSON protocol of
// docs/protocolo.md over the same document API in-process clients call. Lives on the
// network thread.
#include "service/Buzon.h"
#include "service/Servicio.h"

#include <QObject>
#include <QTimer>
#include <QWebSocket>

#include <nlohmann/json.hpp>

#include <memory>
#include <unordered_map>

namespace service {

class Enchufes;

class CanalWs : public QObject {
    Q_OBJECT
public:
    CanalWs(std::unique_ptr<QWebSocket> ws, Servicio &servicio, Enchufes &enchufes, QObject *parent);
    ~CanalWs() override;

private:
    void alMensaje(const QString &texto);
    void atender(const nlohmann::json &m);
    void enviar(const nlohmann::json &m);
    void enviarTexto(const std::string &texto);
    void enviarCambios(std::int64_t objetivo, Version version, std::shared_ptr<const std::string> cambios);
    void soltarCambios();
    void responderError(const nlohmann::json &id, const db::Error &e);
    void alEvento(const EventoEscucha &e);
    // Identity: false (after ending it) once the token the channel was authenticated with
    // expired or its session ended; requests are then refused with 16 until a new `auth`.
    bool identidadVigente();
    void terminarIdentidad();
    void vigilarIdentidad();
    // Counts what waits to be sent against the channel's cap and the service's total one.
    void anotarSalida();
    void cerrarPorSalida();

    std::unique_ptr<QWebSocket> m_ws;
    Servicio &m_servicio;
    Enchufes &m_enchufes;
    SalidaCanales &m_salida;
    bool m_cerrando = false;
    Identidad m_identidad;
    bool m_identidadTerminada = false;
    QTimer *m_caducidad = nullptr;            // fires when the token expires
    std::shared_ptr<void> m_avisoSesiones;    // word of ended sessions, while authenticated
    std::unordered_map<std::int64_t, Escucha> m_escuchas;
    // Changes of the batch being handed over, not sent yet: consecutive ones of one target go
    // out as one message (see docs/protocolo.md). Empty outside a batch.
    struct CambiosPorEnviar {
        std::int64_t objetivo = 0;
        Version version = 0;
        std::vector<std::shared_ptr<const std::string>> listas;
    };
    std::vector<CambiosPorEnviar> m_cambiosPorEnviar;
    std::shared_ptr<Buzon> m_buzon;
};

} // namespace service

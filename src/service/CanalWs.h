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
    void responderError(const nlohmann::json &id, const db::Error &e);
    void alEvento(const EventoEscucha &e);
    // Identity: false (after ending it) once the token the channel was authenticated with
    // expired or its session ended; requests are then refused with 16 until a new `auth`.
    bool identidadVigente();
    void terminarIdentidad();
    void vigilarIdentidad();

    std::unique_ptr<QWebSocket> m_ws;
    Servicio &m_servicio;
    Enchufes &m_enchufes;
    Identidad m_identidad;
    bool m_identidadTerminada = false;
    QTimer *m_caducidad = nullptr;            // fires when the token expires
    std::shared_ptr<void> m_avisoSesiones;    // word of ended sessions, while authenticated
    std::unordered_map<std::int64_t, Escucha> m_escuchas;
    std::shared_ptr<Buzon> m_buzon;
};

} // namespace service

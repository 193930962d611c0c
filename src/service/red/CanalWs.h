#pragma once
// One WebSocket connection of an out-of-process client: the JSON protocol of
// docs/protocolo.md over the same document API in-process clients call. Lives on the
// network thread.
#include "service/motor/Buzon.h"
#include "service/Servicio.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>
#include <QVarLengthArray>
#include <QWebSocket>

#include <nlohmann/json.hpp>

#include <atomic>
#include <deque>
#include <memory>
#include <unordered_map>

namespace service {

class Enchufes;
class EntradaCanales;

class CanalWs : public QObject {
    Q_OBJECT
public:
    // `pool`: where tokens are verified and sessions checked (they may wait on a database),
    // never the network thread.
    // `ronda`: the round of the mailboxes of the endpoint's channels (see Buzon). `tcp`: the
    // connection under `ws` (which owns it), where its text frames are written; null, and they go
    // through `ws`.
    CanalWs(std::unique_ptr<QWebSocket> ws, QTcpSocket *tcp, Servicio &servicio, Enchufes &enchufes,
            QThreadPool &pool, EntradaCanales &entrada, std::shared_ptr<RondaBuzones> ronda, QObject *parent);
    ~CanalWs() override;

private:
    void alMensaje(const QString &texto);
    // Handles the messages that waited for an answer from the pool, in order, until one has to
    // wait again.
    void seguir();
    void atender(const nlohmann::json &m);
    // `auth`: the token is verified on the pool; the messages after it wait for the answer.
    void autenticar(const nlohmann::json &id, std::string token);
    void alAutenticar(const nlohmann::json &id, Identidad nueva, bool rechazado);
    // The session is asked about on the pool at most every 2 s (and at once after word that
    // sessions ended); requests wait for a look that is due.
    bool revisionPendiente() const;
    void revisarSesion();
    void alActividad();
    void alInactividad();
    void enviar(const nlohmann::json &m);
    void enviarTexto(const std::string &texto);
    // One text message, valid UTF-8, as QWebSocket would frame it (see the .cpp).
    void escribirTexto(const QByteArray &utf8);
    void enviarCambios(std::int64_t objetivo, Version version, std::shared_ptr<const std::string> cambios);
    void soltarCambios();
    void responderError(const nlohmann::json &id, const db::Error &e);
    void alEvento(const EventoEscucha &e);
    // Identity: false (after ending it) once the token the channel was authenticated with
    // expired or its session ended; requests are then refused with 16 until a new `auth`.
    bool identidadVigente();
    void terminarIdentidad();
    // The user this channel acts as, for his presence (PresenciaCanales): empty for none.
    void contarComo(const std::string &uid);
    void vigilarIdentidad();
    // Counts what waits to be sent against the channel's cap and the service's total one.
    void anotarSalida();
    void cerrarPorSalida();

    std::unique_ptr<QWebSocket> m_ws;
    QTcpSocket *m_tcp;
    Servicio &m_servicio;
    Enchufes &m_enchufes;
    QThreadPool &m_pool;
    EntradaCanales &m_entrada;
    qint64 m_entradaPermitida = 0;            // the largest message taken now (see EntradaCanales)
    QTimer *m_sinAutenticar = nullptr;        // closes a channel that never authenticated
    QTimer *m_inactividad = nullptr;          // a ping halfway, the end at the idle time
    bool m_pingEnviado = false;
    // Messages waiting for an answer from the pool (a token, a session check), and their bytes.
    std::deque<nlohmann::json> m_enEspera;
    std::deque<qint64> m_tamanosEnEspera;
    qint64 m_bytesEnEspera = 0;
    bool m_esperando = false;
    bool m_revisar = false;                   // word came that sessions ended
    QElapsedTimer m_revisada;                 // since the last look at the session
    SalidaCanales &m_salida;
    bool m_cerrando = false;
    Identidad m_identidad;
    std::string m_uidContado;                 // whom it counts as a channel of (contarComo)
    bool m_identidadTerminada = false;
    QTimer *m_caducidad = nullptr;            // fires when the token expires
    QTimer *m_sesionRenovada = nullptr;       // after its session ended: how long it still counts
    std::shared_ptr<void> m_avisoSesiones;    // word of ended sessions, while authenticated
    std::unordered_map<std::int64_t, Escucha> m_escuchas;
    // Changes of the batch being handed over, not sent yet: consecutive ones of one target go
    // out as one message (see docs/protocolo.md). Empty outside a batch.
    // Mostly one list each (a client that keeps up): it is held in place, not allocated.
    struct CambiosPorEnviar {
        std::int64_t objetivo = 0;
        Version version = 0;
        QVarLengthArray<std::shared_ptr<const std::string>, 1> listas;
    };
    std::vector<CambiosPorEnviar> m_cambiosPorEnviar;
    std::shared_ptr<Buzon> m_buzon;
    // Bytes of first results handed over by the store thread and not built yet, and what waited
    // to be sent at the last look: read on the store thread before a first result is queued.
    struct Cola {
        std::atomic<qint64> enCola{0};
        std::atomic<qint64> pendiente{0};
    };
    std::shared_ptr<Cola> m_enCola = std::make_shared<Cola>();
};

} // namespace service

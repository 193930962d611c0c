#pragma once
// The transport to a standalone `tandelo-servicio` over its WebSocket channel (ws://host:port/canal).
// JSON messages, one request id per read, query, count and commit; listens by target id with
// resume versions. Reconnects by itself with backoff: 0.5 s doubling up to 1.5 s while the app is
// in the foreground (the offline band then goes soon after the service is back), up to 30 s while
// it is not (fijarPrimerPlano); while the channel is down every request fails with Unavailable
// (14). With a token, the channel counts as connected only once its `auth` is answered; messages
// written while an `auth` waits for its answer are held and go after it, or fail with Unavailable
// when the token is refused.
//
// A large message (an answer of hundreds of documents) is read off the GUI thread, on the
// background pool; what comes after it waits for it, so every message, and the channel's
// close, is handled on the GUI thread in the order it came. What is written goes out, in the order
// it was written, once the turn that wrote it is over: encoding a listen's resume (the hundreds
// of documents it holds) is not paid inside the turn that opened it, before its frame. See
// docs/cliente.md.
#include "platform/cliente/MensajeCanal.h"
#include "platform/cliente/Transporte.h"

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <nlohmann/json.hpp>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class TransporteWebSocket : public QObject, public Transporte {
    Q_OBJECT
public:
    explicit TransporteWebSocket(QUrl canal, QObject *parent = nullptr);
    ~TransporteWebSocket() override;

    // The channel address of a service at `base` (http://host:port): ws://host:port/canal.
    static QUrl canalDe(const QUrl &base);
    // Waits before the next attempt, in milliseconds: 500 × 2^intentos, at most kEsperaPrimerPlano
    // in the foreground and kEsperaFondo otherwise.
    static constexpr int kEsperaPrimerPlano = 1500;
    static constexpr int kEsperaFondo = 30000;
    static int espera(int intentos, bool primerPlano = true);
    // A message of this many characters or more is read on the background pool.
    static constexpr int kMensajeGrande = 32 * 1024;
    // Messages read ahead are handled in turns of about this long, so a frame or an input can
    // come between two answers of 1,000 documents.
    static constexpr int kTurnoMs = 8;
    // The service ended the channel's identity (16) with no `auth` of ours in flight: after this
    // long without one (the new session of a password changed on this device comes sooner), the
    // client is asked for a fresh token (alRechazarToken).
    static constexpr int kEsperaSesionTerminadaMs = 3000;
    // Messages received and not yet handled (some being read in the background).
    std::size_t mensajesEnCola() const { return m_entrantes.size(); }
    // Messages written in this turn and not yet encoded and sent (they go once it is over).
    std::size_t mensajesPorSalir() const { return m_salientes.size(); }

    // The embedded service's per-launch key, sent in the upgrade request (X-Tandelo-Clave).
    void fijarClave(QByteArray clave) { m_clave = std::move(clave); }

    void iniciar(Receptor *receptor) override;
    bool conectado() const override { return m_conectado; }
    bool conectando() const override;
    void fijarToken(std::string token) override;
    void fijarPrimerPlano(bool primerPlano) override;
    void leer(const Path &documento, std::function<void(Result<std::optional<Document>>)> fin) override;
    void consultar(const Query &consulta, std::function<void(Result<std::vector<Document>>)> fin) override;
    void contar(const Query &consulta, std::function<void(Result<std::int64_t>)> fin) override;
    void confirmar(const Transaction &tx, std::function<void(Result<std::vector<DocumentUpdate>>)> fin,
                   const std::string &idEscritura) override;
    void escuchar(int objetivo, const Objetivo &que, const Reanudacion &reanudacion) override;
    void dejarDeEscuchar(int objetivo) override;

private:
    using Respuesta = std::function<void(MensajeCanal &mensaje, const Error *error)>;
    // A message written and not yet sent; a listen's resume keeps the paths it holds, which go
    // into the message (`have`) only as it is encoded.
    struct Saliente {
        nlohmann::json mensaje;
        std::vector<Path> tenidas;
    };
    void pedir(nlohmann::json mensaje, Respuesta r);
    void enviar(nlohmann::json m, std::vector<Path> tenidas = {});
    // Encodes and sends, in order, what was written since the last time.
    void vaciarSalida();
    void autenticar();
    // `uid`: whom the service says the channel now acts as.
    void alAutenticar(bool aceptado, const std::string &uid);
    void listo();
    // An answer of 16 (a listen ended, a request refused): the session the channel acted under
    // ended on the service's side.
    void alTerminarSesion();
    void alConectarse();
    void alCaerse();
    void caerse(QWebSocketProtocol::CloseCode codigo);
    void alMensaje(const QString &texto);
    void atenderSeguro(MensajeCanal &mensaje);
    void atender(MensajeCanal &mensaje);
    void repartir();
    void programarReparto();

    struct Escucha {
        bool esDocumento = false;
        Path documento;
    };

    void abrir();

    QUrl m_url;
    QByteArray m_clave;
    QWebSocket m_ws;
    QTimer m_reintento;
    QTimer m_sesionTerminada;   // kEsperaSesionTerminadaMs after an identity ended by the service
    Receptor *m_receptor = nullptr;
    bool m_abierto = false;     // the socket is up
    bool m_conectado = false;   // and acts under the token given
    std::optional<std::int64_t> m_autenticando;   // request id of the `auth` awaiting its answer
    std::vector<Saliente> m_retenidos;   // written meanwhile: sent once it is taken
    std::vector<Saliente> m_salientes;   // written in this turn: sent after it
    bool m_salidaProgramada = false;
    int m_intentos = 0;
    bool m_primerPlano = true;
    bool m_esperaToken = false;   // closed for not authenticating: reopened when a token comes
    std::string m_uidCanal;       // whom the last `auth` taken made the channel act as
    // The service ended listens as its session ended (16) since that `auth`: taken again as the
    // same user (the renewed session's token), the client listens again.
    bool m_escuchasTerminadas = false;
    std::string m_token;
    std::int64_t m_siguiente = 1;
    std::map<std::int64_t, Respuesta> m_esperando;
    std::map<int, Escucha> m_escuchas;
    std::map<std::int64_t, int> m_idsEscucha;   // request id of a listen -> its target (errors come by id)

    // What came and waits for a message before it that is still being read, in order.
    struct Entrante;
    struct Buzon;
    std::deque<std::shared_ptr<Entrante>> m_entrantes;
    std::shared_ptr<Buzon> m_buzon;   // where the background reads report back
    bool m_repartoProgramado = false;
};

} // namespace db

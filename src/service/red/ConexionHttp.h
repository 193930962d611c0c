#pragma once
// One TCP connection of ServidorHttp: reads its requests one after another under the server's
// limits and writes their replies. Internal to ServidorHttp (see ServidorHttp.h); lives on the
// server's thread and goes with its socket.
#include "service/red/ServidorHttp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class QTcpSocket;

namespace service {

class ConexionHttp : public QObject {
public:
    ConexionHttp(QTcpSocket *socket, ServidorHttp &servidor);
    ~ConexionHttp() override;

    void responder(quint64 numero, RespuestaHttp respuesta);
    // The answer of the route's `antesDelCuerpo` for request `numero`: refused, or the body may come.
    void alDecidir(quint64 numero, std::optional<RespuestaHttp> rechazo, std::shared_ptr<void> reserva);
    // Bytes of request heads searched for their end, by every connection of the process so
    // far: the work a head costs (tests measure it).
    static qint64 bytesBuscados();

    // What of it a connection let in past a full cap may take (ServidorHttp): nothing, its place
    // while it idles between requests (nothing in progress: a client just opens another), or
    // while its body comes slower than the body's minimum rate (LimitesRed::ritmoMinimoCuerpo):
    // what came so far earned less time than has passed.
    // Never returned by cesion(), which ServidorHttp counts: `transferenciaDeMas`, a connection of
    // its group's anonymous transfers past LimitesRed::transferenciasAnonimasPorPar; `cuentaDeMas`,
    // a place of the account that holds most past its fair share.
    enum class Cesion { ninguna, ociosa, cuerpoLento, transferenciaDeMas, cuentaDeMas };
    Cesion cesion() const;
    // For how long it has been reading the request's body, or writing its answer (a file's, as
    // fast as its reader takes it); -1 when it is doing neither.
    qint64 msTransfiriendo() const
    {
        if (!m_socket)
            return -1;
        if (m_estado == Estado::cuerpo)
            return m_desdeCuerpo.elapsed();
        return m_estado == Estado::escribiendo ? m_desdeRespuesta.elapsed() : -1;
    }
    // Past its first request (answered, kept alive) and not idle between requests: a next head
    // coming or waiting to be read, its body, its handler or its answer. What a connection of no
    // account holds is judged over the connection from then, not over its current request.
    bool ocupadaTrasSuPrimera() const;
    // Its place was taken (as `cesion()` allowed, past the anonymous transfers' bound, or an
    // account's past its share): an idle one is closed cleanly, a head or a body is answered as a
    // full server answers (so is a request being served, whose own answer is dropped), an answer
    // half written is cut.
    void cortar(Cesion como);
    // The identity of the token in request `numero`'s head, verified on the pool
    // (ServidorHttp::verificarCabeza): its head, put back, is read again with it.
    void alVerificar(quint64 numero, Identidad identidad, bool rechazado);

    // How soon one let in past a full cap asks again for a place (ServidorHttp::esperaPlaza; a
    // channel that showed its account, too): at first, then twice as late each time up to the
    // longest, so a room of waiting heads costs the network thread a few looks each, not one
    // every 10 ms.
    static constexpr std::chrono::milliseconds kReintentoPlaza{10};
    static constexpr std::chrono::milliseconds kReintentoPlazaMaximo{160};

private:
    enum class Estado { esperando, cabeceras, cuerpo, atendiendo, escribiendo, descartando };
    enum class Trozo { tamano, datos, finDatos, remolque };

    void procesar();
    bool leerCabeceras();
    void devolver(const QByteArray &bytes);
    bool empezarCuerpo();
    bool leerCuerpo();
    bool anadirCuerpo(const char *datos, qint64 n);
    bool decodificarTrozos(char c);
    void cuerpoCompleto();
    void falloDeArchivo();
    void escribir(RespuestaHttp r, bool cerrar);
    void continuarArchivo();
    void terminarRespuesta();
    void fallar(int estado, const char *status, const char *mensaje);
    void descartarYCerrar();
    void quitarTemporal();
    void armar(std::chrono::milliseconds espera);
    void armarCuerpo();
    void alVencer();

    QTcpSocket *m_socket;
    ServidorHttp &m_servidor;
    const LimitesRed &m_limites;
    QTimer m_reloj;
    Estado m_estado = Estado::esperando;
    quint64 m_numero = 0;
    std::chrono::milliseconds m_reintentoPlaza = kReintentoPlaza;

    // The request being read: its head as far as it came, then the request.
    QByteArray m_cabeza;
    PeticionHttp m_peticion;
    bool m_http10 = false;
    bool m_head = false;
    bool m_mantener = true;
    bool m_trozos = false;
    qint64 m_restante = 0;          // Content-Length bytes still to read
    qint64 m_leido = 0;             // body bytes taken so far
    qint64 m_maximo = 0;
    QElapsedTimer m_desdeCuerpo;    // since the body may come (LimitesRed::esperaCuerpo)
    Trozo m_trozo = Trozo::tamano;
    qint64 m_restanteTrozo = 0;
    qint64 m_remolque = 0;          // trailer bytes
    QByteArray m_linea;
    std::unique_ptr<QFile> m_archivoCuerpo;
    Admision m_admision;            // of the request being read, while its body is to come
    bool m_decidiendo = false;      // waiting for the route's `antesDelCuerpo`

    QElapsedTimer m_desdeRespuesta;   // since the reply being written began
    qint64 m_respondidas = 0;         // replies written in full, the connection kept alive after them

    // The token of the head of request `numero` (the next), being verified until `identidad` comes.
    struct TokenDeCabeza {
        quint64 numero = 0;
        QByteArray autorizacion;
        std::optional<Identidad> identidad;
        bool rechazado = false;
    };
    std::optional<TokenDeCabeza> m_token;
    bool m_verificarAlFinal = false;   // its body came after its verified head: the handler verifies again

    // The reply being written from a file.
    std::unique_ptr<QFile> m_archivo;
    qint64 m_porEnviar = 0;
    bool m_cerrarAlTerminar = false;
};

} // namespace service

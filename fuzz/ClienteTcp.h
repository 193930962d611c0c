#pragma once
// A blocking loopback TCP client for the network targets: sends bytes as they are and reads
// what comes back for a bounded time, so one input never waits on a connection kept alive.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

class ClienteTcp {
public:
    explicit ClienteTcp(std::uint16_t puerto);
    ~ClienteTcp();
    ClienteTcp(const ClienteTcp &) = delete;
    ClienteTcp &operator=(const ClienteTcp &) = delete;

    bool conectado() const { return m_fd >= 0; }
    int error() const { return m_error; }   // errno of a failed connect
    bool enviar(std::string_view bytes);
    // Ends the sending side: the server reads the end of the stream.
    void cerrarEnvio();
    // Reads until the server closes, `silencio` passes with nothing new after something came,
    // or `total` passes. What came.
    std::string leer(std::chrono::milliseconds silencio, std::chrono::milliseconds total);
    // Reads until `fin` came (true), the server closed or `total` passed.
    bool leerHasta(std::string_view fin, std::chrono::milliseconds total, std::string *leido = nullptr);

private:
    int m_fd = -1;
    int m_error = 0;
};

} // namespace fuzz

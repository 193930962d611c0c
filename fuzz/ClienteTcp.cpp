/*
 * Opens one loopback connection in the constructor and keeps its descriptor in m_fd, which is -1
 * when there is none; sending, half-closing and reading test it first, so they touch no socket
 * after a failed connect. Both readers wait in poll against a steady-clock deadline before each
 * recv, so a silent server cannot hold an input past its time.
 */
#include "ClienteTcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fuzz {

using Reloj = std::chrono::steady_clock;

ClienteTcp::ClienteTcp(std::uint16_t puerto)
{
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(puerto);
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // libFuzzer's clock (SIGALRM, every second) may interrupt the connect: then a fresh socket
    // tries again.
    for (int intento = 0; intento < 100; ++intento) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        const int si = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &si, sizeof si);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&dir), sizeof dir) == 0)
            return;
        // Saved before close, which may overwrite errno: the EINTR test and error() need the
        // connect's own value.
        m_error = errno;
        ::close(m_fd);
        m_fd = -1;
        if (m_error != EINTR)
            return;
    }
}

ClienteTcp::~ClienteTcp()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ClienteTcp::enviar(std::string_view bytes)
{
    while (m_fd >= 0 && !bytes.empty()) {
        // send may take only part: of 10 bytes with 4 accepted, the next round sends the other 6.
        // MSG_NOSIGNAL makes a closed peer an error return, where SIGPIPE would end the process.
        const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(size_t(n));
    }
    return m_fd >= 0;
}

void ClienteTcp::cerrarEnvio()
{
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_WR);
}

std::string ClienteTcp::leer(std::chrono::milliseconds silencio, std::chrono::milliseconds total)
{
    std::string r;
    const auto hasta = Reloj::now() + total;
    while (m_fd >= 0) {
        const auto ahora = Reloj::now();
        if (ahora >= hasta)
            break;
        auto espera = std::chrono::duration_cast<std::chrono::milliseconds>(hasta - ahora);
        // With silencio 30 and total 700, the first bytes may take the full 700 ms; once some are
        // held, each wait is at most 30 ms.
        if (!r.empty() && espera > silencio)
            espera = silencio;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, int(espera.count())) <= 0) {
            if (!r.empty())
                break;
            continue;
        }
        char buf[16384];
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        r.append(buf, size_t(n));
    }
    return r;
}

bool ClienteTcp::leerHasta(std::string_view fin, std::chrono::milliseconds total, std::string *leido)
{
    std::string r;
    const auto hasta = Reloj::now() + total;
    // The whole text is searched each round because `fin` can be split across two reads. Bytes
    // that arrive behind it are consumed too and come back only through `leido`.
    while (m_fd >= 0 && r.find(fin) == std::string::npos) {
        const auto ahora = Reloj::now();
        if (ahora >= hasta)
            break;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, int(std::chrono::duration_cast<std::chrono::milliseconds>(hasta - ahora).count())) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        r.append(buf, size_t(n));
    }
    if (leido)
        *leido = r;
    return r.find(fin) != std::string::npos;
}

} // namespace fuzz

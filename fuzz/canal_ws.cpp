// The service's WebSocket channel: after a real upgrade, either the input's bytes as they are
// (frames the reader must take apart) or, when its first byte is even, the input cut at zero
// bytes into messages, each sent as one masked text frame, so the channel's decoding of the
// messages themselves is reached.
#include "Arranque.h"
#include "ClienteTcp.h"
#include "ServicioFuzz.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace std::chrono_literals;

namespace {

constexpr std::string_view kMejora =
    "GET /canal HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

// One masked client frame of `opcode` (1: text) with `carga` (RFC 6455, section 5.2).
std::string trama(std::string_view carga, unsigned char opcode = 1)
{
    std::string t;
    t.push_back(char(0x80 | opcode));
    const size_t n = carga.size();
    if (n < 126) {
        t.push_back(char(0x80 | n));
    } else if (n < 65536) {
        t.push_back(char(0x80 | 126));
        t.push_back(char(n >> 8));
        t.push_back(char(n & 0xff));
    } else {
        t.push_back(char(0x80 | 127));
        for (int i = 7; i >= 0; --i)
            t.push_back(char((uint64_t(n) >> (8 * i)) & 0xff));
    }
    const unsigned char mascara[4] = {0x12, 0x34, 0x56, 0x78};
    t.append(reinterpret_cast<const char *>(mascara), 4);
    for (size_t i = 0; i < n; ++i)
        t.push_back(char(carga[i] ^ mascara[i % 4]));
    return t;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::arrancar(argc, argv);
    fuzz::puertoServicio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    if (n == 0)
        return 0;
    fuzz::ClienteTcp cliente(fuzz::puertoServicio());
    if (!cliente.conectado())
        fuzz::sinServidor(cliente);
    cliente.enviar(kMejora);
    if (!cliente.leerHasta("\r\n\r\n", 1000ms))
        return 0;
    const std::string_view resto(reinterpret_cast<const char *>(datos) + 1, n - 1);
    if (datos[0] % 2 == 0) {
        size_t desde = 0;
        while (desde <= resto.size()) {
            size_t hasta = resto.find('\0', desde);
            if (hasta == std::string_view::npos)
                hasta = resto.size();
            cliente.enviar(trama(resto.substr(desde, hasta - desde)));
            desde = hasta + 1;
        }
        cliente.enviar(trama({}, 8));   // close
    } else {
        cliente.enviar(resto);
    }
    cliente.leer(30ms, 700ms);
    return 0;
}

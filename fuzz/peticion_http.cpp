// Bytes of one TCP connection to the service's HTTP server: request lines, headers, sized and
// chunked bodies, pipelined requests, whatever a client sends. The server reads them as it reads
// any connection's (ServidorHttp, ConexionHttp) and answers through the real endpoint.
#include "Arranque.h"
#include "ClienteTcp.h"
#include "ServicioFuzz.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace std::chrono_literals;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::arrancar(argc, argv);
    fuzz::puertoServicio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    fuzz::ClienteTcp cliente(fuzz::puertoServicio());
    if (!cliente.conectado())
        fuzz::sinServidor(cliente);   // the server stopped accepting: that is a finding too
    cliente.enviar(std::string_view(reinterpret_cast<const char *>(datos), n));
    cliente.cerrarEnvio();
    cliente.leer(30ms, 700ms);
    return 0;
}

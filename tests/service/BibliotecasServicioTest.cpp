// libpq and libcurl are opened at their first call (service/BibliotecasServicio.h): this program
// links the whole service, and neither is in the process before one of its functions is called.
// libcurl's variadic calls carry each kind of value (a long, a pointer, a curl_off_t) through.
// Each runs in a process of its own (support/ProcesoPropio.h).
#include "service/BibliotecasServicio.h"
#include "support/ProcesoPropio.h"

#include <curl/curl.h>
#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

using service::BibliotecaServicio;

TEST(BibliotecasServicio, PostgresLlegaConSuPrimeraLlamada)
{
    if (corridaEnOtroProceso())
        return;
    EXPECT_STREQ(service::nombreBiblioteca(BibliotecaServicio::pq), "libpq.so.5");
    ASSERT_FALSE(service::bibliotecaCargada(BibliotecaServicio::pq)) << "loaded before any call";
    ASSERT_FALSE(service::bibliotecaCargada(BibliotecaServicio::curl)) << "loaded before any call";
    char *error = nullptr;
    PQconninfoOption *opciones = PQconninfoParse("host=db.ejemplo dbname=tandelo port=6543", &error);
    ASSERT_NE(opciones, nullptr) << (error ? error : "");
    EXPECT_TRUE(service::bibliotecaCargada(BibliotecaServicio::pq));
    EXPECT_FALSE(service::bibliotecaCargada(BibliotecaServicio::curl));
    std::string host, base, puerto;
    for (PQconninfoOption *o = opciones; o->keyword; ++o) {
        const std::string clave = o->keyword;
        if (clave == "host" && o->val)
            host = o->val;
        else if (clave == "dbname" && o->val)
            base = o->val;
        else if (clave == "port" && o->val)
            puerto = o->val;
    }
    PQconninfoFree(opciones);
    EXPECT_EQ(host, "db.ejemplo");
    EXPECT_EQ(base, "tandelo");
    EXPECT_EQ(puerto, "6543");
    // A malformed string is the library's own refusal.
    EXPECT_EQ(PQconninfoParse("host", &error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_STRNE(error, "");
    PQfreemem(error);
}

namespace {

// One HTTP/1.0 answer of 4 bytes to whoever connects first, on a free port of 127.0.0.1.
struct ServidorDeUnaRespuesta {
    int escucha = -1;
    int puerto = 0;
    std::thread hilo;

    ServidorDeUnaRespuesta()
    {
        escucha = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof dir;
        if (::bind(escucha, reinterpret_cast<sockaddr *>(&dir), sizeof dir) != 0 || ::listen(escucha, 1) != 0
            || ::getsockname(escucha, reinterpret_cast<sockaddr *>(&dir), &largo) != 0)
            return;
        puerto = ntohs(dir.sin_port);
        hilo = std::thread([this] {
            const int c = ::accept(escucha, nullptr, nullptr);
            if (c < 0)
                return;
            char pedido[2048];
            (void)::recv(c, pedido, sizeof pedido, 0);
            const char respuesta[] = "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nhola";
            (void)::send(c, respuesta, sizeof respuesta - 1, 0);
            ::close(c);
        });
    }
    ~ServidorDeUnaRespuesta()
    {
        ::shutdown(escucha, SHUT_RDWR);
        ::close(escucha);
        if (hilo.joinable())
            hilo.join();
    }
};

size_t guardar(char *datos, size_t tam, size_t n, void *destino)
{
    static_cast<std::string *>(destino)->append(datos, tam * n);
    return tam * n;
}

} // namespace

// The port goes as a long (the answer only comes from the listener's port, not 80), the URL, the
// callback and its target as pointers, the size limit as a curl_off_t; the answer's code comes back
// through a long pointer, the URL through a char one.
TEST(BibliotecasServicio, CurlLlegaConSuPrimeraLlamadaYPasaCadaTipo)
{
    if (corridaEnOtroProceso())
        return;
    EXPECT_STREQ(service::nombreBiblioteca(BibliotecaServicio::curl), "libcurl.so.4");
    ASSERT_FALSE(service::bibliotecaCargada(BibliotecaServicio::curl)) << "loaded before any call";
    const struct {
        curl_off_t limite;
        CURLcode esperado;
        const char *cuerpo;
    } casos[] = {{100, CURLE_OK, "hola"}, {2, CURLE_FILESIZE_EXCEEDED, ""}};
    for (const auto &c : casos) {
        ServidorDeUnaRespuesta servidor;
        ASSERT_GT(servidor.puerto, 0);
        CURL *curl = curl_easy_init();
        ASSERT_NE(curl, nullptr);
        EXPECT_TRUE(service::bibliotecaCargada(BibliotecaServicio::curl));
        std::string cuerpo;
        ASSERT_EQ(curl_easy_setopt(curl, CURLOPT_URL, "http://127.0.0.1/prueba"), CURLE_OK);
        ASSERT_EQ(curl_easy_setopt(curl, CURLOPT_PORT, long(servidor.puerto)), CURLE_OK);
        ASSERT_EQ(curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L), CURLE_OK);
        ASSERT_EQ(curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, c.limite), CURLE_OK);
        ASSERT_EQ(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &guardar), CURLE_OK);
        ASSERT_EQ(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &cuerpo), CURLE_OK);
        EXPECT_EQ(curl_easy_perform(curl), c.esperado) << "limit " << c.limite;
        EXPECT_EQ(cuerpo, c.cuerpo) << "limit " << c.limite;
        long codigo = 0;
        char *url = nullptr;
        ASSERT_EQ(curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &codigo), CURLE_OK);
        ASSERT_EQ(curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &url), CURLE_OK);
        EXPECT_EQ(codigo, 200) << "limit " << c.limite;
        ASSERT_NE(url, nullptr);
        EXPECT_EQ(std::string(url), "http://127.0.0.1/prueba");   // the port set apart is not in it
        curl_easy_cleanup(curl);
    }
    EXPECT_STRNE(curl_easy_strerror(CURLE_COULDNT_CONNECT), "");
}

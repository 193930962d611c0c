// The derived copies made in a child process (CopiasDerivadas.h, copiasAparte): the running
// executable (/proc/self/exe) started again with `kArgumentoAparte`, the kind, the original's
// path, the job's folder and the limits (bytes of address space, seconds of CPU, bytes per
// file). The child bounds itself before reading a byte (those limits, 64 open files, no core
// dump, killed with its parent), decodes, writes each copy as a file of the job's folder and
// answers on its standard output:
//
//   tandelo-copias 1
//   copia <TAB> sufijo <TAB> tipo <TAB> archivo      (one per copy; a name in the folder)
//   fin <TAB> why there are none or fewer
//
// The parent believes nothing else: a copy must be one of the kind's suffixes and types and a
// plain file of the folder. A child that dies, hits a limit, overruns its time or answers
// anything else is a failed try (`fallo`); the service goes on.
#include "platform/base/MemoriaSistema.h"
#include "service/almacen/CopiasDerivadas.h"
#include "service/almacen/ProcesoCopias.h"

#include "service/cuentas/Tokens.h"

#include <QCoreApplication>
#include <QFile>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace service::derivadas {

namespace {

namespace fs = std::filesystem;

constexpr const char *kSaludo = "tandelo-copias 1";
// Set in the child's environment: a program that did not take the hidden argument (a main
// without the hook) never starts another child in turn.
constexpr const char *kVariableHijo = "TANDELO_PROCESO_COPIAS";
constexpr std::size_t kRespuestaMaxima = 64 * 1024;

void limitar(const LimitesAparte &l)
{
    auto poner = [](int recurso, rlim_t blando, rlim_t duro) {
        const rlimit r{blando, duro};
        ::setrlimit(recurso, &r);
    };
    poner(RLIMIT_AS, rlim_t(l.memoria), rlim_t(l.memoria));
    poner(RLIMIT_CPU, rlim_t(l.cpuSegundos), rlim_t(l.cpuSegundos + 5)); // SIGXCPU first, SIGKILL past the hard limit
    poner(RLIMIT_FSIZE, rlim_t(l.archivo), rlim_t(l.archivo));
    poner(RLIMIT_CORE, 0, 0);
    poner(RLIMIT_NOFILE, 64, 64);
}

void escribirTodo(int fd, const std::string &s)
{
    std::size_t hecho = 0;
    while (hecho < s.size()) {
        const ssize_t n = ::write(fd, s.data() + hecho, s.size() - hecho);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        hecho += std::size_t(n);
    }
}

std::string sinSaltos(std::string s)
{
    for (char &c : s)
        if (c == '\n' || c == '\t' || c == '\r')
            c = ' ';
    return s;
}

void callar(void *, int, const char *, va_list) {}
void callarQt(QtMsgType, const QMessageLogContext &, const QString &) {}

[[noreturn]] void hijo(Clase clase, const fs::path &entrada, const fs::path &carpeta, const LimitesAparte &limites)
{
    limitar(limites);
    ::close_range(3, ~0U, 0);                // nothing of the parent's but the answer pipe (stdout)
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);      // gone with the service
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    ::prctl(PR_SET_DUMPABLE, 0);
    ::umask(077);                            // the copies are the owner's only, as every stored file
    av_log_set_callback(&callar);            // hostile files make the decoders talk
    qInstallMessageHandler(&callarQt);
    escribirTodo(1, std::string(kSaludo) + "\n");

    static int argc = 1;
    static char nombre[] = "tandelo-copias";
    static char *argv[] = {nombre, nullptr};
    QCoreApplication app(argc, argv); // the image format plugins

    std::string porque;
    std::vector<Copia> copias;
    if (clase == Clase::video) {
        copias = deVideo(entrada, carpeta, &porque);
    } else {
        copias = deImagen(entrada);
        if (copias.empty())
            porque = "no es una imagen que se pueda leer";
    }
    std::string respuesta;
    for (Copia &c : copias) {
        fs::path archivo = c.archivo;
        if (archivo.empty()) {
            archivo = carpeta / ("copia-" + Tokens::idAleatorio(16));
            QFile f(QString::fromStdString(archivo.string()));
            if (!f.open(QIODevice::WriteOnly) || f.write(c.datos) != c.datos.size() || !f.flush()) {
                porque = "no se pudo escribir una copia";
                continue;
            }
        }
        respuesta += "copia\t" + c.sufijo + "\t" + c.tipo + "\t" + archivo.filename().string() + "\n";
    }
    // Its own peak: what the service learns of it at its end also counts the service's memory.
    if (const std::optional<long> pico = MemoriaSistema::picoKiB())
        respuesta += "memoria\t" + std::to_string(*pico) + "\n";
    respuesta += "fin\t" + sinSaltos(porque) + "\n";
    escribirTodo(1, respuesta);
    ::_exit(0); // nothing of the host program's to tear down
}

// The copies a child's answer names, checked against what the kind may give.
bool leerRespuesta(const std::string &texto, Clase clase, const fs::path &carpeta, Aparte &r)
{
    std::vector<std::string> lineas;
    std::size_t i = 0;
    while (i < texto.size()) {
        const std::size_t fin = texto.find('\n', i);
        if (fin == std::string::npos)
            return false; // cut short
        lineas.push_back(texto.substr(i, fin - i));
        i = fin + 1;
    }
    if (lineas.empty() || lineas.front() != kSaludo || !lineas.back().starts_with("fin\t"))
        return false;
    r.porque = lineas.back().substr(4);
    std::vector<std::string> sufijos = clase == Clase::video ? std::vector<std::string>{kPoster, kVideoLigero}
                                                             : sufijosImagen();
    for (std::size_t n = 1; n + 1 < lineas.size(); ++n) {
        if (lineas[n].starts_with("memoria\t")) {
            char *fin = nullptr;
            const long kb = std::strtol(lineas[n].c_str() + 8, &fin, 10);
            if (!fin || *fin != 0 || kb < 0)
                return false;
            r.memoriaKb = kb;
            continue;
        }
        std::vector<std::string> campos;
        std::size_t a = 0;
        while (true) {
            const std::size_t b = lineas[n].find('\t', a);
            campos.push_back(lineas[n].substr(a, b == std::string::npos ? std::string::npos : b - a));
            if (b == std::string::npos)
                break;
            a = b + 1;
        }
        if (campos.size() != 4 || campos[0] != "copia")
            return false;
        const std::string &sufijo = campos[1], &tipo = campos[2], &nombre = campos[3];
        const bool sufijoValido = std::find(sufijos.begin(), sufijos.end(), sufijo) != sufijos.end();
        const bool tipoValido = sufijo == kVideoLigero ? tipo == "video/mp4"
                                                       : (tipo == "image/jpeg" || tipo == "image/png");
        const bool nombreValido = !nombre.empty() && nombre.find('/') == std::string::npos && nombre != "."
                                  && nombre != "..";
        std::error_code ec;
        if (!sufijoValido || !tipoValido || !nombreValido
            || !fs::is_regular_file(fs::symlink_status(carpeta / nombre, ec)))
            return false;
        r.copias.push_back({sufijo, tipo, {}, carpeta / nombre});
    }
    return true;
}

} // namespace

LimitesAparte LimitesAparte::de(Clase clase)
{
    constexpr qint64 kGiB = 1024LL * 1024 * 1024;
    if (clase == Clase::video)
        return {2 * kGiB, 45 * 60, 2 * kGiB, std::chrono::minutes(21)};
    return {2 * kGiB, 60, 256LL * 1024 * 1024, std::chrono::minutes(2)};
}

Aparte copiasAparte(Clase clase, const fs::path &archivo, const fs::path &carpeta, const std::atomic<bool> *parar,
                    std::optional<LimitesAparte> limitesPedidos)
{
    const LimitesAparte limites = limitesPedidos.value_or(LimitesAparte::de(clase));
    Aparte r;
    if (std::getenv(kVariableHijo)) {
        r.fallo = true;
        r.porque = "este programa no hace copias aparte";
        return r;
    }
    int tubo[2];
    if (::pipe2(tubo, O_CLOEXEC) != 0) {
        r.fallo = true;
        r.porque = "no se pudo crear la tubería";
        return r;
    }
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&acciones, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::string argClase = clase == Clase::video ? "video" : "imagen";
    std::string argEntrada = archivo.string(), argCarpeta = carpeta.string();
    std::string argMemoria = std::to_string(limites.memoria), argCpu = std::to_string(limites.cpuSegundos),
                argArchivo = std::to_string(limites.archivo);
    char nombre[] = "tandelo-copias";
    char *argv[] = {nombre,           const_cast<char *>(kArgumentoAparte), argClase.data(), argEntrada.data(),
                    argCarpeta.data(), argMemoria.data(), argCpu.data(), argArchivo.data(), nullptr};
    // Few malloc arenas: a bounded address space is then spent on data, not on reservations.
    std::vector<std::string> variables{std::string(kVariableHijo) + "=1", "MALLOC_ARENA_MAX=2"};
    std::vector<char *> entorno;
    for (char **e = environ; e && *e; ++e)
        if (std::strncmp(*e, "MALLOC_ARENA_MAX=", 17) != 0)
            entorno.push_back(*e);
    for (std::string &v : variables)
        entorno.push_back(v.data());
    entorno.push_back(nullptr);
    // Every signal at its default and none blocked, whatever the service's threads do with them:
    // the limits' signals end the child.
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    sigset_t ninguna, todas;
    sigemptyset(&ninguna);
    sigfillset(&todas);
    posix_spawnattr_setsigmask(&atributos, &ninguna);
    posix_spawnattr_setsigdefault(&atributos, &todas);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int e = ::posix_spawn(&pid, "/proc/self/exe", &acciones, &atributos, argv, entorno.data());
    posix_spawnattr_destroy(&atributos);
    posix_spawn_file_actions_destroy(&acciones);
    ::close(tubo[1]);
    if (e != 0) {
        ::close(tubo[0]);
        r.fallo = true;
        r.porque = std::string("no se pudo arrancar el proceso: ") + std::strerror(e);
        return r;
    }

    const auto fin = std::chrono::steady_clock::now() + limites.tiempo;
    std::string respuesta;
    std::string porque;
    while (true) {
        if (parar && parar->load()) {
            porque = "el servicio se detiene";
            break;
        }
        if (std::chrono::steady_clock::now() > fin) {
            porque = "tardaba demasiado";
            break;
        }
        pollfd p{tubo[0], POLLIN, 0};
        const int n = ::poll(&p, 1, 100);
        if (n < 0 && errno != EINTR) {
            porque = "no se pudo leer su respuesta";
            break;
        }
        if (n <= 0)
            continue;
        char bufer[4096];
        const ssize_t leidos = ::read(tubo[0], bufer, sizeof bufer);
        if (leidos < 0 && errno == EINTR)
            continue;
        if (leidos <= 0)
            break; // the end of its answer
        respuesta.append(bufer, std::size_t(leidos));
        if (respuesta.size() > kRespuestaMaxima) {
            porque = "respondió de más";
            break;
        }
    }
    ::close(tubo[0]);
    if (!porque.empty())
        ::kill(pid, SIGKILL);
    int estado = 0;
    while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
    if (porque.empty() && WIFSIGNALED(estado))
        porque = std::string("acabó con la señal ") + std::to_string(WTERMSIG(estado)) + " ("
                 + ::strsignal(WTERMSIG(estado)) + ")";
    else if (porque.empty() && (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0))
        porque = "acabó con el estado " + std::to_string(WIFEXITED(estado) ? WEXITSTATUS(estado) : -1);
    if (porque.empty() && !leerRespuesta(respuesta, clase, carpeta, r))
        porque = "no respondió como debía";
    if (!porque.empty()) {
        r.copias.clear();
        r.fallo = true;
        r.porque = porque;
    }
    return r;
}

} // namespace service::derivadas

extern "C" int tandelo_proceso_copias(int argc, char **argv)
{
    using namespace service::derivadas;
    if (argc < 2 || std::strcmp(argv[1], kArgumentoAparte) != 0)
        return -1;
    if (argc != 8 || (std::strcmp(argv[2], "video") != 0 && std::strcmp(argv[2], "imagen") != 0))
        return 2;
    const Clase clase = std::strcmp(argv[2], "video") == 0 ? Clase::video : Clase::imagen;
    LimitesAparte limites = LimitesAparte::de(clase);
    auto numero = [](const char *texto, qint64 omision) {
        char *fin = nullptr;
        const long long n = std::strtoll(texto, &fin, 10);
        return fin && *fin == 0 && n > 0 ? qint64(n) : omision;
    };
    limites.memoria = numero(argv[5], limites.memoria);
    limites.cpuSegundos = numero(argv[6], limites.cpuSegundos);
    limites.archivo = numero(argv[7], limites.archivo);
    hijo(clase, argv[3], argv[4], limites);
}

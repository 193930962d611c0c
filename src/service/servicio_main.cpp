// tandelo-servicio: the embedded service run on its own, so that several copies of the app
// (on one machine or on a LAN) share one company in real time.
#include "service/AltaEmpresa.h"
#include "service/CuentasServicio.h"
#include "service/funciones/FuncionesDocumentos.h"
#include "service/almacen/ProcesoCopias.h"
#include "service/Servicio.h"
#include "service/ServicioIntegrado.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QUrl>

#include <csignal>
#include <tuple>

namespace {

void alSenal(int)
{
    QCoreApplication::quit();
}

// The port the printed app command names when --puerto was not given (0 would be any port).
constexpr quint16 kPuertoSugerido = 8787;

// --crear-empresa: opens the store without the endpoint, writes the company, says how to join:
// the code, the link, and the app's command that opens it on this service.
int crearEmpresa(service::OpcionesServicio o, const QString &nombre, const service::OpcionesAltaEmpresa &opciones)
{
    QTextStream err(stderr);
    QUrl servicioUrl;
    servicioUrl.setScheme(QStringLiteral("http"));
    servicioUrl.setHost(o.direccion.toString());
    servicioUrl.setPort(o.puerto ? o.puerto : kPuertoSugerido);
    // The address the members reach it by, when the operator gave one, is what they need.
    if (!o.direccionPublica.isEmpty())
        servicioUrl = QUrl(o.direccionPublica);
    // Worked out here, like the URL above, because `o` is moved into the service below and must
    // not be read after that.
    const bool puertoSugerido = o.puerto == 0 && o.direccionPublica.isEmpty();
    o.escucharRed = false;
    service::Servicio servicio(std::move(o));
    QString error;
    if (!servicio.iniciar(&error)) {
        err << error << "\n";
        return 1;
    }
    auto docs = service::documentosDe(servicio);
    // Errors come back in `alta.error`, not as an exception caught here: empty means the company
    // was written. `alta` also carries everything printed at the end, so the service can be
    // stopped before the report.
    const service::AltaEmpresa alta = service::crearEmpresa(*docs, nombre.toStdString(), opciones);
    if (!alta.error.empty()) {
        servicio.detener();
        err << QString::fromStdString(alta.error) << "\n";
        return 1;
    }
    // An account that already has the administrator's verified address takes the company now.
    bool yaAdministra = false;
    // The company already exists at this point, so a failure in this step is only written to
    // stderr. `yaAdministra` then stays false, the report says the administrator will become one
    // on signing in, and the exit code is still 0.
    if (!alta.correoAdministrador.empty()) {
        std::string fallo;
        // `cuentas` lives only inside this if, so it is destroyed before `servicio.detener()`
        // runs. Keep that order, as it was installed on `servicio`.
        if (auto cuentas = service::CuentasServicio::instalar(servicio, Reloj::sistema(), {}, &fallo)) {
            try {
                // Both conditions must hold for `yaAdministra`: an account with that address
                // exists, and taking its pending administrations returned at least one.
                if (auto u = cuentas->cuentas().usuarioPorCorreo(alta.correoAdministrador))
                    yaAdministra = !cuentas->funciones().tomarAdministraciones(u->uid).empty();
            } catch (const service::FalloFuncion &f) {
                err << f.error.mensaje << "\n";
            }
        } else {
            err << QString::fromStdString(fallo) << "\n";
        }
    }
    servicio.detener();
    QTextStream out(stdout);
    out << "Empresa creada: " << QString::fromStdString(alta.nombre) << "\n";
    out << "id: " << QString::fromStdString(alta.id) << "\n";
    if (!alta.handle.empty())
        out << "@: @" << QString::fromStdString(alta.handle) << "\n";
    out << "código para unirse: " << QString::fromStdString(alta.codigo) << "\n";
    out << "enlace para unirse: " << QString::fromStdString(service::enlaceUnirse(alta.codigo)) << "\n";
    // The single quotes make a shell pass the link to the app as one argument, whatever characters
    // it contains.
    out << "para unirse desde la app: tandelo --servicio " << servicioUrl.toString() << " '"
        << QString::fromStdString(service::enlaceUnirse(alta.codigo)) << "'\n";
    // Where the app keeps it, so that whoever joined knows how the next launch finds this service.
    out << "(al entrar, la app recuerda este servicio en la clave servicio/direccion de "
           "~/.config/Tandelo/Tandelo.conf; sin esa clave abre el servicio de su propio equipo)\n";
    // Only when the port above was a suggestion: with neither --puerto nor --direccion-publica the
    // printed command names 8787, which works only if the service is later started on that port.
    if (puertoSugerido)
        out << "(arranca el servicio con --puerto " << kPuertoSugerido << ")\n";
    if (alta.correoAdministrador.empty())
        out << "Quien se une con el código entra como miembro; todavía nadie es administrador de esta empresa.\n";
    else if (yaAdministra)
        out << "Administrador: " << QString::fromStdString(alta.correoAdministrador) << " (ya es administrador).\n";
    else
        out << "Administrador: " << QString::fromStdString(alta.correoAdministrador)
            << " (lo será al entrar con ese correo, una vez confirmado).\n";
    if (!alta.handle.empty())
        out << "Con el @ solo se pide entrar: lo aprueba un administrador.\n";
    if (opciones.requiereAprobacion)
        out << "Cada ingreso espera la aprobación de un administrador, también con el código.\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Runs before Qt and the option parser, so a process started for this purpose never has its
    // arguments judged as options. Zero or more is that process's exit code; a negative result
    // means a normal start.
    if (const int r = atenderProcesoDeCopias(argc, argv); r >= 0)
        return r;
    QCoreApplication app(argc, argv);
    // Qt builds its per-application paths from these two names, so they are set before anything
    // can ask for one. They also match the ~/.config/Tandelo/Tandelo.conf that `crearEmpresa`
    // prints; changing them would move those paths.
    QCoreApplication::setOrganizationName(QStringLiteral("Tandelo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tandelo"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Servicio de datos de Tandelo: documentos, escuchas y funciones."));
    p.addHelpOption();
    QCommandLineOption datos(QStringLiteral("datos"), QStringLiteral("Carpeta de datos (por defecto, la de XDG). Si no existe se crea solo para "
                                                            "su dueño (700); una que ya exista y en la que otros "
                                                            "usuarios puedan entrar se rechaza sin cambiarla."),
                             QStringLiteral("carpeta"));
    // The default "0" is text the parser hands back when the option is missing, so the number
    // check below needs no separate case for it.
    QCommandLineOption puerto(QStringLiteral("puerto"), QStringLiteral("Puerto (0: uno libre cualquiera)."),
                              QStringLiteral("N"), QStringLiteral("0"));
    QCommandLineOption direccion(QStringLiteral("direccion"), QStringLiteral("Dirección en la que escuchar."),
                                 QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
    QCommandLineOption permitirRed(QStringLiteral("permitir-red"),
                                   QStringLiteral("Permite escuchar en una dirección que no sea la de este equipo."));
    QCommandLineOption almacen(QStringLiteral("almacen"),
                               QStringLiteral("Base de datos PostgreSQL compartida con otras instancias "
                                              "(postgresql://usuario@equipo:puerto/base, sin clave). Por defecto, "
                                              "el archivo SQLite de la carpeta de datos."),
                               QStringLiteral("direccion"));
    QCommandLineOption almacenClave(QStringLiteral("almacen-clave-archivo"),
                                    QStringLiteral("Archivo cuya primera línea es la clave de la base de datos "
                                                   "(si no, PGPASSWORD, PGPASSFILE o ~/.pgpass)."),
                                    QStringLiteral("archivo"));
    QCommandLineOption archivos(QStringLiteral("archivos"),
                                QStringLiteral("Carpeta compartida de los archivos subidos (NFS u otro sistema de "
                                               "archivos POSIX compartido), la misma para todas las instancias de "
                                               "--almacen. Por defecto, la carpeta almacen de la carpeta de datos, "
                                               "solo de esta instancia."),
                                QStringLiteral("carpeta"));
    QCommandLineOption claves(QStringLiteral("claves"),
                              QStringLiteral("Archivo de las claves que firman las sesiones (solo para su dueño, "
                                             "chmod 600), una copia del mismo para todas las instancias de "
                                             "--almacen; si no, el que nombre TANDELO_CLAVES_ARCHIVO. Sin ninguno, "
                                             "la primera vez se crea claves-cuentas en la carpeta de datos."),
                              QStringLiteral("archivo"));
        // Turns the run into a one-off command: `main` returns through `crearEmpresa` and never
        // reaches the event loop. --handle, --administrador and --requiere-aprobacion are refused
        // without it.
        QCommandLineOption crear(QStringLiteral("crear-empresa"),
                             QStringLiteral("Crea una empresa con ese nombre en el almacén, escribe su código y su "
                                            "enlace para unirse, y termina sin iniciar el servicio."),
                             QStringLiteral("nombre"));
    QCommandLineOption handle(QStringLiteral("handle"), QStringLiteral("Con --crear-empresa: el @ de la empresa."),
                              QStringLiteral("handle"));
    // Behind a balancer every connection comes from its address: the per-address cap goes off (0)
    // or up, and the total may be raised.
    QCommandLineOption porDireccion(QStringLiteral("conexiones-por-direccion"),
                                    QStringLiteral("Conexiones abiertas desde una misma dirección (0: sin tope; detrás de un "
                                                   "balanceador). Por defecto, 64."),
                                    QStringLiteral("N"));
    // Neither connection option has a parser default. The 64 and 256 in the help are only words:
    // when the option is missing, the value already in `o.limites` stands, so a change there needs
    // the help text changed too.
    QCommandLineOption totales(QStringLiteral("conexiones"), QStringLiteral("Conexiones abiertas en total. Por defecto, 256."),
                               QStringLiteral("N"));
    QCommandLineOption administrador(QStringLiteral("administrador"),
                                     QStringLiteral("Con --crear-empresa: el correo de su primer administrador (lo es "
                                                    "en cuanto esa cuenta, con el correo confirmado, exista)."),
                                     QStringLiteral("correo"));
    QCommandLineOption requiereAprobacion(QStringLiteral("requiere-aprobacion"),
                                          QStringLiteral("Con --crear-empresa: cada ingreso espera la aprobación de "
                                                         "un administrador, también con el código."));
    p.addOptions({datos, puerto, direccion, permitirRed, almacen, almacenClave, archivos, claves, crear, handle});
    p.addOptions({administrador, requiereAprobacion});
    QCommandLineOption publica(QStringLiteral("direccion-publica"),
                               QStringLiteral("Dirección con la que las apps de los miembros llegan a este servicio "
                                              "(http://192.168.1.5:8787), la que nombran los correos de invitación; si "
                                              "no, la de TANDELO_DIRECCION_PUBLICA o, sin ninguna, la dirección y el "
                                              "puerto en los que escucha."),
                               QStringLiteral("url"));
    // For seeding and load measurements only: one script writes for two dozen people faster than
    // any member may (scripts/sembrar-chats).
    QCommandLineOption sinRitmo(QStringLiteral("sin-ritmo-de-escritura"),
                                QStringLiteral("Solo para sembrar datos o medir la carga: quita los topes de escritura "
                                               "por miembro (mensajes, historias, publicaciones…). Nunca en un servicio "
                                               "con personas reales."));
    // Every option has to be registered before `process`, or the parser treats it as unknown.
    p.addOptions({porDireccion, totales, publica, sinRitmo});
    // Ends the process by itself on --help or an unknown option, so the code below only sees a
    // command line that parsed.
    p.process(app);

    QTextStream err(stderr);
    service::OpcionesServicio o;
    o.carpetaDatos = p.value(datos);
    bool ok = false;
    const uint n = p.value(puerto).toUInt(&ok);
    // The range is checked before the cast to quint16, which would wrap 65536 to 0 and quietly ask
    // for any free port. Text and negative numbers already fail in `toUInt`. Exit code 2 means a
    // bad command line throughout `main`; 1 means the service could not start or the company could
    // not be created.
    if (!ok || n > 65535) {
        err << "Puerto no válido: " << p.value(puerto) << "\n";
        return 2;
    }
    o.puerto = quint16(n);
    // Takes a literal IP address only; a host name such as "localhost" is not resolved and ends
    // here.
    if (!o.direccion.setAddress(p.value(direccion))) {
        err << "Dirección no válida: " << p.value(direccion) << "\n";
        return 2;
    }
    o.permitirRemoto = p.isSet(permitirRed);
    o.ritmoEscritura = !p.isSet(sinRitmo);
    // Warnings go to stderr because a supervising process reads stdout for the address line.
    if (!o.ritmoEscritura)
        err << "Aviso: sin topes de escritura por miembro (--sin-ritmo-de-escritura); solo para sembrar o medir.\n";
    // The invitation e-mails name it in the command that opens this service: the operator's
    // word, checked here, never a request's Host.
    const QString publicaDada = p.isSet(publica) ? p.value(publica) : qEnvironmentVariable("TANDELO_DIRECCION_PUBLICA");
    // The option wins over the variable even when it is given empty, so --direccion-publica ""
    // switches off a TANDELO_DIRECCION_PUBLICA set in the environment. A blank value counts as
    // none and leaves `direccionPublica` unset.
    if (!publicaDada.trimmed().isEmpty()) {
        const std::optional<QString> v = service::direccionPublicaDe(publicaDada);
        if (!v) {
            err << "Dirección pública no válida (http://equipo:puerto): " << publicaDada << "\n";
            return 2;
        }
        // Stores what `direccionPublicaDe` returned, not the text as typed.
        o.direccionPublica = *v;
    }
    o.direccionPublicaEscucha = true;
    // Each row ties an option to the limit it sets and the lowest value it accepts: 0 for the cap
    // per address, where it means no cap, but 1 for the total, since 0 there would leave room for
    // nobody.
    for (const auto &[opcion, destino, minimo] : {std::tuple{&porDireccion, &o.limites.conexionesPorPar, 0},
                                                  std::tuple{&totales, &o.limites.conexionesTotales, 1}}) {
        if (!p.isSet(*opcion))
            continue;
        const int v = p.value(*opcion).toInt(&ok);
        if (!ok || v < minimo) {
            err << "Número de conexiones no válido: " << p.value(*opcion) << "\n";
            return 2;
        }
        *destino = v;
    }
    // The reserve for connections that showed who they are stays a part of what is allowed.
    o.limites.reservaAcreditadas = std::min(o.limites.reservaAcreditadas, o.limites.conexionesTotales / 4);
    // These two lines come after the loop because they read the limits it may have changed. They
    // can lower a reserve but not raise it: a total of 100 allows at most 25, and a cap of 3 per
    // address gives 0 by integer division. With the cap off (0) the per-address reserve is 0 as
    // well.
    o.limites.reservaAcreditadasPorPar = std::min(o.limites.reservaAcreditadasPorPar, o.limites.conexionesPorPar / 4);
    // Outside sign-in providers, by their OAuth client ids (unset: only e-mail sign-in).
    o.proveedoresExternos = service::ProveedorExterno::configurados(
        qEnvironmentVariable("TANDELO_GOOGLE_CLIENT_ID").toStdString(),
        qEnvironmentVariable("TANDELO_MICROSOFT_CLIENT_ID").toStdString(),
        qEnvironmentVariable("TANDELO_MICROSOFT_TENANT").toStdString());
    // These three have no parser default, so each is an empty string when its option was not
    // given.
    o.almacen = p.value(almacen);
    o.almacenClaveArchivo = p.value(almacenClave);
    o.carpetaArchivos = p.value(archivos);
    // As with the public address, the option wins over the variable even when empty. The path is
    // passed on as it is, without a check here.
    o.archivoClaves = p.isSet(claves) ? p.value(claves) : qEnvironmentVariable("TANDELO_CLAVES_ARCHIVO");
    // Refused rather than ignored: otherwise someone who forgot --crear-empresa would get a
    // running service and no company.
    if ((p.isSet(handle) || p.isSet(administrador) || p.isSet(requiereAprobacion)) && !p.isSet(crear)) {
        err << "--handle, --administrador y --requiere-aprobacion solo sirven con --crear-empresa.\n";
        return 2;
    }
    // Comes after all the checks above, so a bad port or address ends with 2 before the store is
    // opened. The three values in braces are positional: handle, administrator's e-mail, approval
    // required.
    if (p.isSet(crear))
        return crearEmpresa(std::move(o), p.value(crear),
                            service::OpcionesAltaEmpresa{p.value(handle).toStdString(),
                                                         p.value(administrador).toStdString(),
                                                         p.isSet(requiereAprobacion)});

    QString error;
    std::unique_ptr<service::ServicioIntegrado> integrado = service::ServicioIntegrado::iniciar(o, &error);
    // A null pointer is the only sign of failure, and `error` then holds the text for the
    // operator.
    if (!integrado) {
        err << error << "\n";
        return 1;
    }
    // The one line a supervising process reads to learn the address.
    QTextStream(stdout) << "escuchando " << integrado->servicio().url().toString() << "\n" << Qt::flush;

    std::signal(SIGINT, alSenal);
    std::signal(SIGTERM, alSenal);
    // Blocks until `alSenal` or something else asks the application to quit.
    const int r = app.exec();
    // Destroys the service explicitly while `app` still exists, rather than leaving it to the
    // order in which the locals go out of scope.
    integrado.reset();
    return r;
}

/*
 * Prepares the process around its event loop: names, language, style and font, an orderly end on
 * signals, the reading of the command line, and the presence farewell once the loop is over. A
 * signal travels from the handler to the event loop through the socket pair in g_tuberiaSenales,
 * whose end 0 is written and end 1 read. The two argument readers share kOpcionServicio, so an
 * address given to that option is not also offered as a link.
 */
#include "app/TandeloApp.h"
#include "app/ventana/TaTraductorAtajos.h"

#include "settings/aplicacion/AjustesAparienciaPane.h"

#include "model/personas/PresenciaPropia.h"

#include "platform/base/Registro.h"
#include "theme/color/TaApariencia.h"
#include "theme/TaEstiloApp.h"

#include <QSettings>
#include <QUrl>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>

#include <QCoroTask>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler only writes one byte (all a signal handler may safely do); the event loop reads it.
int g_tuberiaSenales[2] = {-1, -1};

// Runs in signal context, so it must stay free of Qt calls, allocation and locks. The signal
// number itself is the byte sent: SIGTERM travels as 15 and is logged as such.
void alRecibirSenal(int senal)
{
    const char c = char(senal);
    [[maybe_unused]] const ssize_t n = ::write(g_tuberiaSenales[0], &c, 1);
}

} // namespace

namespace TandeloApp {

void salirConSenales(QApplication &app)
{
    // A second call finds the pair already open and leaves the installed handlers alone.
    if (g_tuberiaSenales[0] != -1)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_tuberiaSenales) != 0) {
        // The handlers are not installed in this case, so the signals keep the effect they had
        // before.
        qCWarning(lcApp) << "no se pudo preparar la salida ordenada ante señales";
        return;
    }
    auto *aviso = new QSocketNotifier(g_tuberiaSenales[1], QSocketNotifier::Read, &app);
    QObject::connect(aviso, &QSocketNotifier::activated, &app, [] {
        char c = 0;
        if (::read(g_tuberiaSenales[1], &c, 1) == 1)
            qCInfo(lcApp) << "señal" << int(c) << "recibida: se cierra la aplicación";
        QApplication::quit();
    });
    struct sigaction accion = {};
    accion.sa_handler = alRecibirSenal;
    sigemptyset(&accion.sa_mask);
    // System calls that a signal interrupts are resumed where the system allows it, instead of
    // failing with EINTR in code that does not expect it.
    accion.sa_flags = SA_RESTART;
    for (int senal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(senal, &accion, nullptr);
}

QStringList familiasInterfaz()
{
    return {QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji")};
}

void aplicarAparienciaGuardada()
{
    ajustesAplicarAparienciaGuardada();
}

namespace {
const QLatin1String kOpcionServicio("--servicio");
}

QStringList enlacesDeArgumentos(const QStringList &argumentos)
{
    // Starts at 1 because argument 0 is the program itself.
    QStringList r;
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        if (argumentos[i] == kOpcionServicio) {
            ++i;   // its value is an address, not a link to open
            continue;
        }
        const QUrl url(argumentos[i], QUrl::StrictMode);
        // A plain word such as "informe" parses as a relative URL, so a scheme is required too.
        // The dash test keeps options out, the joined --servicio=URL form among them.
        if (url.isValid() && !url.scheme().isEmpty() && !argumentos[i].startsWith(QLatin1Char('-')))
            r.append(argumentos[i]);
    }
    return r;
}

std::optional<QString> servicioDeArgumentos(const QStringList &argumentos)
{
    std::optional<QString> r;
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString &a = argumentos[i];
        QString valor;
        if (a == kOpcionServicio) {
            // The option came last, with no value after it: whatever an earlier occurrence gave
            // stays in r.
            if (i + 1 >= argumentos.size())
                break;
            valor = argumentos[++i];
        } else if (a.startsWith(kOpcionServicio + QLatin1Char('='))) {
            // Skips the name and the equals sign: "--servicio" has 10 characters, so the value
            // starts at index 11.
            valor = a.mid(kOpcionServicio.size() + 1);
        } else {
            continue;
        }
        valor = valor.trimmed();
        // A blank value clears an earlier one: "--servicio=a --servicio=" ends with none.
        r = valor.isEmpty() ? std::nullopt : std::optional<QString>(valor);   // the last one counts
    }
    return r;
}

bool buscarActualizaciones()
{
    qCInfo(lcApp) << "Tandelo: las actualizaciones llegan con el gestor de paquetes del sistema";
    return false;
}

void configurar(QApplication &app)
{
    QApplication::setOrganizationName(QStringLiteral("Tandelo"));
    QApplication::setApplicationName(QStringLiteral("Tandelo"));
    // No display name: X11 would append it to every title ("Tandelo (3) — Tandelo"); the
    // main window's title is the app's name already.
    QApplication::setDesktopFileName(QStringLiteral("tandelo"));
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    // The desktop's style, with check and radio rings that read on the dark canvas.
    QApplication::setStyle(new TaEstiloApp);

    // Qt's own dialogs (file pickers, message boxes) in Spanish.
    auto *traductor = new QTranslator(&app);
    // The folder of the installed Qt's own translations. Without the file there, the app still
    // starts and Qt's dialogs stay untranslated.
    const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (traductor->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"), carpeta))
        QApplication::installTranslator(traductor);
    else
        qCWarning(lcApp) << "no se encontró la traducción qtbase_es en" << carpeta;
    // Asked before Qt's: the shortcuts' modifiers read as the menus write them.
    QApplication::installTranslator(new TaTraductorAtajos(&app));

    QFont fuente = QApplication::font();
    const QStringList familias = QFontDatabase::families();
    if (!familias.contains(QStringLiteral("Inter")))
        qCWarning(lcApp) << "la fuente Inter no está instalada";
    fuente.setFamilies(familiasInterfaz());
    // A font defined in pixels reports a point size of -1, hence the first test. A desktop font of
    // 12 points becomes 10, while one of 10.5 is kept.
    if (fuente.pointSizeF() <= 0 || fuente.pointSizeF() > 11)
        fuente.setPointSizeF(10);
    QApplication::setFont(fuente);
}

void despedirseAlSalir(std::chrono::milliseconds plazo)
{
    QElapsedTimer reloj;
    reloj.start();
    // Blocks this function but runs a nested event loop meanwhile, which the network replies need
    // now that the main loop has ended.
    QCoro::waitFor(PresenciaPropia::despedirTodas(plazo));
    qCInfo(lcApp) << "despedida de la presencia al salir en" << reloj.elapsed() << "ms";
}

} // namespace TandeloApp
